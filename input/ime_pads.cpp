// The writing pads of the handwriting panel: the ink of the current character captured pen
// event by pen event, recognition after every stroke, and the commit of the best candidate
// when the pen rests for the writing delay or goes down in the other pad.
//
// The pads are rectangles over the pad buttons of the handwriting area; the panel's pen hooks
// hand them their events (pad client coordinates), and a pad that took a pen-down holds the
// pen until the pen-up. Every stroke is ended at its pen-up, also when the 1024 raw points are
// used up, so the ink the recogniser gets is always well formed; the recogniser gets a copy,
// cut at 800 points with the cut stroke ended there, never the raw ink itself.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "input/ime.h"
#include "input/ime_internal.h"

namespace {

constexpr int32_t kPadGrey = 0xC8C8C8;  // RGB (200, 200, 200)
constexpr int32_t kInk = 0x141414;      // RGB (20, 20, 20)
constexpr int kMoveStep = 3;            // pixels a pen must move before a point is kept
constexpr int kRecognizeMode = 511;

bool isMarker(InkPoint p) { return p.x < 0 && p.y < 0; }

InkPoint clampPoint(int x, int y) { return InkPoint{(int16_t)std::clamp(x, 0, 32767), (int16_t)std::clamp(y, 0, 32767)}; }

const ScreenButton* areaButton(const InputState* s)
{
    const TextFieldState* t = s->field.state;
    if (!t || !s->field.buttons || t->handwritingAreaButton < 0 || t->handwritingAreaButton >= MAX_SCREEN_BUTTONS)
        return nullptr;
    return &s->field.buttons[t->handwritingAreaButton];
}

bool padUsable(const InputState* s, int pad)
{
    return s->hw.windowPlaced && pad >= 0 && pad < s->hw.padCount && s->hw.padRects[pad][0] >= 0 &&
           s->hw.padRects[pad][1] >= 0 && s->hw.padRects[pad][2] >= 0 && s->hw.padRects[pad][3] >= 0;
}

void repaint(InputState* s)
{
    if (s->field.redraw) s->field.redraw();
}

// Message "the character is finished": the best candidate goes into the field.
void finishCharacter(InputState* s)
{
    repaint(s);
    s->hw.commitInField = 0;
    if (s->cand.count >= 1 && s->cand.cells[0].text[0]) {
        s->hw.commitInField = qdx_ime_InsertChar(s, s->cand.cells[0].text[0]);
        qdx_ime_RefreshCandidates();
    }
}

// Message "a stroke ended": recognise the whole character.
void strokeEnded(InputState* s)
{
    ImeHandwriting& h = s->hw;
    if (h.strokeStart < 0 || !h.recognizerReady || !s->recognizer) return;
    const RecognizerLibrary* r = s->recognizer;
    const InkPoint* stroke = r->POS ? r->POS(h.work, &h.raw[h.strokeStart]) : nullptr;
    if (!stroke) return;
    for (int i = 0; h.processedCount < IME_INK_MAX; i++) {
        h.processed[h.processedCount++] = stroke[i];
        if (stroke[i].x == -1) break;
        if (i > IME_INK_MAX) break;
    }
    h.processed[h.processedCount] = InkPoint{-2, -2};
    const InkPoint* ink = h.processed;
    if (h.strokeCount < 6) {
        std::copy_n(h.raw, h.rawCount, h.recognized);
        qdx_ime_EndInkForRecognition(h.recognized, h.rawCount, IME_INK_RECOGNIZED_MAX);
        ink = h.recognized;
    }
    const uint16_t* answer = r->SUB ? r->SUB(h.work, kRecognizeMode, IME_RECOGNIZER_MAX_CANDIDATES, ink) : nullptr;
    qdx_ime_EmptyCandidateCells();
    if (answer) {
        int n = std::min<int>(answer[0], IME_RECOGNIZER_MAX_CANDIDATES);
        int cap = std::clamp(s->cand.capacity, 0, IME_MAX_CELLS);
        int kept = 0;
        for (int i = 1; i <= n && kept < cap; i++) {
            uint16_t c = answer[i];
            if ((c >= 0x21 && c <= 0x7E) || (c >= 0x4E00 && c <= 0x9FA5) || c == 0x3007) s->cand.cells[kept++].text[0] = c;
        }
        s->cand.count = kept;
    }
    repaint(s);
}

}  // namespace

void qdx_ime_SetRecognizer(const RecognizerLibrary* library)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    if (s->hw.recognizerReady && s->recognizer && s->recognizer->HWRRelease) s->recognizer->HWRRelease(s->hw.work);
    s->hw.recognizerReady = 0;
    s->recognizer = library;
}

int qdx_ime_LoadRecognizer()
{
    InputState* s = qdx_ime_State();
    if (!s) return 0;
    if (s->hw.recognizerReady) return 1;
    const RecognizerLibrary* r = s->recognizer;
    if (!r || !r->HWRInitialize || !r->GetRAMSize || !r->POS || !r->SUB) return 0;
    r->GetRAMSize();
    if (r->HWRInitialize(s->hw.work, 0, 0, 0) != 0) return 0;
    s->hw.recognizerReady = 1;
    // Warm-up: one short stroke, so the first real character does not pay the model's start.
    InkPoint warm[4] = {{0, 0}, {50, 0}, {-1, -1}, {-2, -2}};
    r->SUB(s->hw.work, kRecognizeMode, 1, warm);
    return 1;
}

void qdx_ime_UnloadRecognizer()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->hw.recognizerReady) return;
    if (s->recognizer && s->recognizer->HWRRelease) s->recognizer->HWRRelease(s->hw.work);
    s->hw.recognizerReady = 0;
}

void qdx_ime_ResetInk(InputState* s)
{
    ImeHandwriting& h = s->hw;
    h.rawCount = 0;
    h.processedCount = 0;
    h.strokeCount = 0;
    h.strokeStart = -1;
    h.strokeInProgress = 0;
    h.capturePad = -1;
}

void qdx_ime_CreateHandwriting(InputState* s)
{
    const TextFieldState* t = s->field.state;
    const ScreenButton* area = areaButton(s);
    if (!t || !area) return;
    ImeHandwriting& h = s->hw;
    s->cand.capacity = std::clamp<int>(t->candidateCount, 0, IME_MAX_CELLS);
    h.padCount = std::clamp<int>(t->padCount, 0, IME_MAX_PADS);
    s->field.areaPaints = 0;
    if (t->padCount <= IME_MAX_PADS)
        for (int i = 0; i < h.padCount; i++) {
            int k = t->padFirst + i;
            const ScreenButton* b = k >= 0 && k < MAX_SCREEN_BUTTONS ? &s->field.buttons[k] : nullptr;
            int v[4] = {b ? b->x1 - area->x1 : -1, b ? b->y1 - area->y1 : -1, b ? b->x2 - area->x1 : -1,
                        b ? b->y2 - area->y1 : -1};
            for (int j = 0; j < 4; j++) h.padRects[i][j] = v[j] < 0 ? -1 : v[j];
        }
    std::memset(s->cand.cells, 0, sizeof s->cand.cells);
    s->cand.count = 0;
    if (t->candidateCount <= IME_MAX_CELLS)
        for (int i = 0; i < s->cand.capacity; i++) {
            int k = t->candidateFirst + i;
            if (k < 0 || k >= MAX_SCREEN_BUTTONS) continue;
            const ScreenButton& b = s->field.buttons[k];
            s->cand.cells[i] = CandidateCell{b.x1, b.y1, b.x2, b.y2, {0, 0}};
        }
    if (!h.windowPlaced) {
        h.activePad = -1;
        qdx_ime_ResetInk(s);
    }
    h.windowPlaced = 1;
    qdx_ime_LoadRecognizer();
    if (s->port && s->port->requestFullRedraw) s->port->requestFullRedraw();
}

void qdx_ime_DestroyHandwriting(InputState* s)
{
    ImeHandwriting& h = s->hw;
    if (!h.windowPlaced) return;
    if (s->port && s->port->killTimer) s->port->killTimer(IME_WRITING_TIMER);
    h.windowPlaced = 0;
    h.activePad = -1;
    qdx_ime_ResetInk(s);
}

int qdx_ime_PadPenDown(int pad, int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !padUsable(s, pad)) return 0;
    ImeHandwriting& h = s->hw;
    if (h.activePad >= 0 && s->port && s->port->killTimer) s->port->killTimer(IME_WRITING_TIMER);
    if (h.activePad >= 0 && h.activePad != pad) {
        // Writing in the other pad finishes the pending character at once.
        if (!h.committed) {
            finishCharacter(s);
            h.committed = 1;
        }
        qdx_ime_ResetInk(s);
    }
    h.activePad = pad;
    h.committed = 0;
    if (h.rawCount >= IME_INK_MAX) {
        h.strokeInProgress = 0;
        return 1;
    }
    InkPoint p = clampPoint(x, y);
    h.last = p;
    h.strokeStart = h.rawCount;
    h.raw[h.rawCount++] = p;
    h.capturePad = pad;
    h.strokeInProgress = 1;
    return 1;
}

int qdx_ime_PadPenMove(int pad, int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->hw.strokeInProgress || s->hw.capturePad != pad) return 0;
    ImeHandwriting& h = s->hw;
    InkPoint p = clampPoint(x, y);
    if (h.rawCount < IME_INK_MAX && (std::abs(p.x - h.last.x) > kMoveStep || std::abs(p.y - h.last.y) > kMoveStep)) {
        h.raw[h.rawCount++] = p;
        h.last = p;
    }
    return 1;
}

int qdx_ime_PadPenUp(int pad, int x, int y)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->hw.strokeInProgress || s->hw.capturePad != pad) return 0;
    ImeHandwriting& h = s->hw;
    InkPoint p = clampPoint(x, y);
    if (h.rawCount < IME_INK_MAX && !(p.x == h.last.x && p.y == h.last.y)) h.raw[h.rawCount++] = p;
    // The stroke is ended even when the raw points ran out (the array keeps room for it).
    if (h.rawCount > 0 && !isMarker(h.raw[h.rawCount - 1])) h.raw[h.rawCount++] = InkPoint{-1, -1};
    h.strokeCount++;
    s->cand.pickCount = 0;
    h.strokeInProgress = 0;
    h.capturePad = -1;
    strokeEnded(s);
    if (s->port && s->port->setTimer) s->port->setTimer(IME_WRITING_TIMER, (uint32_t)s->config.writingDelayMs);
    return 1;
}

void qdx_ime_OnWritingTimer()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    if (s->port && s->port->killTimer) s->port->killTimer(IME_WRITING_TIMER);
    if (!s->hw.windowPlaced) return;
    finishCharacter(s);
    qdx_ime_ResetInk(s);
    s->hw.committed = 1;
    repaint(s);
}

const InkPoint* qdx_ime_RawInk(int* count)
{
    InputState* s = qdx_ime_State();
    if (count) *count = s ? s->hw.rawCount : 0;
    return s ? s->hw.raw : nullptr;
}

void qdx_ime_ShowHandwriting()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->hw.windowPlaced || !s->port || !s->port->fillRect) return;
    const ScreenButton* area = areaButton(s);
    if (!area) return;
    const ImeHandwriting& h = s->hw;
    // The pads may overlap (in landscape both take the whole area): the one written in is
    // painted last, over the others, so that its ink stays in view.
    auto paint = [&](int i) {
        if (!padUsable(s, i)) return;
        int x0 = area->x1 + h.padRects[i][0], y0 = area->y1 + h.padRects[i][1];
        // A pad's rectangle, like the area's, ends before its right and bottom edges, and as a
        // child of the handwriting window it shows only inside the area: the fill takes the last
        // pixels inside both (a landscape pad reaches a pixel past the screen, and a fill that
        // leaves the screen is not drawn at all).
        int x1 = std::min(area->x1 + h.padRects[i][2], (int)area->x2) - 1;
        int y1 = std::min(area->y1 + h.padRects[i][3], (int)area->y2) - 1;
        s->port->fillRect(x0, y0, x1, y1, kPadGrey, 0, s->field.surface);
        if (i != h.activePad || h.rawCount <= 1 || !s->port->drawLine) return;
        for (int k = 1; k < h.rawCount; k++) {
            InkPoint a = h.raw[k - 1], b = h.raw[k];
            if (isMarker(a) || isMarker(b)) continue;
            s->port->drawLine(x0 + a.x, y0 + a.y, x0 + b.x, y0 + b.y, 2, kInk, s->field.surface);
        }
    };
    for (int i = 0; i < h.padCount; i++)
        if (i != h.activePad) paint(i);
    if (h.activePad >= 0) paint(h.activePad);
}
