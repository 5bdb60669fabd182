// Where the input panel's 114 keys go, and the sizes its own drawing uses for the stroke
// sequence and the key labels, for a layout set whose input panel record is not written.
// The values are the 800x480 set's, written as rules over the screen size and the picture
// sizes: landscape sets keep the 800x480 arrangement (panel in the lower half, handwriting
// area on the right half), portrait sets the 240x320 one (six keys across, candidates in
// two columns left of the pad).
#pragma once

#include <cstdint>

#include "input/ime.h"

namespace standin {

struct SearchPanelGeometry {
    ImeSearchLayout layout;
    // Where the panel's own drawing puts the stroke sequence and the candidate texts.
    int16_t strokeSequenceX, strokeSequenceY, strokeSequenceStep;
    int16_t strokeCandidateTextX, strokeCandidateTextY, strokeCandidateTextPitch, strokeCandidateTextRowOffset;
    int16_t keyTextSize;
};

}  // namespace standin

// Worked out again on every call (a layout runs after every change of orientation or skin).
const standin::SearchPanelGeometry* qdx_scr_SearchPanelGeometry();
