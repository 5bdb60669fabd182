// Ending the raw ink for the recogniser. The recogniser gets at most the first 800 raw points;
// cutting there can fall inside a stroke, and a stroke without its end marker would run
// into the ink end, so the cut stroke is ended cleanly at the limit.
#include "input/ime.h"

#include <algorithm>

int qdx_ime_EndInkForRecognition(InkPoint* ink, int count, int limit)
{
    int end = std::clamp(count, 0, std::max(limit, 0));
    bool open = end > 0 && !(ink[end - 1].x == -1 && ink[end - 1].y == -1);
    if (open && end < count) {
        // The stroke goes on past the limit: its end marker takes the last kept point's place
        // when the limit is reached, so the given ink never exceeds the limit.
        if (end == limit) --end;
        if (!(end > 0 && ink[end - 1].x == -1 && ink[end - 1].y == -1)) ink[end++] = InkPoint{-1, -1};
    }
    ink[end] = InkPoint{-2, -2};
    return end;
}
