// The candidate cells of the handwriting panel: the recogniser's candidates, a pick that puts
// one into the field (in place of the automatically committed one on the first pick), and
// the follow-on characters that refill the cells after a pick: from the region name
// dictionary of the search district on the keyword search screen, from the phrase library
// everywhere else.
//
// The cells never claim more candidates than they hold: a follow-on count past the cells is
// cut to them, so a pick on a cell always finds the character drawn in it.
#include <algorithm>

#include "input/ime.h"
#include "input/ime_internal.h"

namespace {

size_t textLength(const uint16_t* t, size_t cap)
{
    size_t n = 0;
    while (n < cap && t[n]) n++;
    return n;
}

int capacity(const InputState* s) { return std::clamp(s->cand.capacity, 0, IME_MAX_CELLS); }

// Cells 0.. get chars[0..n) as far as they reach; the rest are emptied.
void fillCells(InputState* s, const uint16_t* chars, int n)
{
    int cap = capacity(s);
    int shown = std::clamp(n, 0, cap);
    for (int i = 0; i < IME_MAX_CELLS; i++) {
        s->cand.cells[i].text[0] = i < shown ? chars[i] : 0;
        s->cand.cells[i].text[1] = 0;
    }
    s->cand.count = shown;
}

void toTraditional(InputState* s, uint16_t* chars, int n)
{
    if (s->config.traditionalText != 1 || !s->port || !s->port->toTraditional || n <= 0) return;
    uint16_t t[IME_FOLLOW_ON_MAX + 1];
    n = std::min(n, IME_FOLLOW_ON_MAX);
    std::copy_n(chars, n, t);
    t[n] = 0;
    s->port->toTraditional(t);
    std::copy_n(t, n, chars);
}

void keyword(InputState* s, uint16_t* out, size_t cap)
{
    out[0] = 0;
    if (s->port && s->port->getKeyword) s->port->getKeyword(out, cap);
    out[cap - 1] = 0;
}

}  // namespace

void qdx_ime_EmptyCandidateCells()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    for (CandidateCell& c : s->cand.cells) c.text[0] = c.text[1] = 0;
    s->cand.count = 0;
}

uint16_t qdx_ime_CandidateCell(int i)
{
    InputState* s = qdx_ime_State();
    return s && i >= 0 && i < IME_MAX_CELLS ? s->cand.cells[i].text[0] : 0;
}

int qdx_ime_CandidateCount()
{
    InputState* s = qdx_ime_State();
    return s ? s->cand.count : 0;
}

void qdx_ime_PickCandidate(int key)
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || !s->field.fieldExists) return;
    const ImeHostPort* port = s->port;
    if (s->hw.activePad >= 0 && port && port->killTimer) port->killTimer(IME_WRITING_TIMER);
    int i = key - s->field.state->candidateFirst;
    qdx_ime_ResetInk(s);
    s->cand.pickCount++;
    bool inCells = i >= 0 && i < s->cand.count && i < IME_MAX_CELLS;
    uint16_t picked = inCells ? s->cand.cells[i].text[0] : 0;
    if (!s->hw.committed) {
        if (picked) {
            qdx_ime_InsertChar(s, picked);
            s->hw.committed = 1;
        }
    } else if (picked) {
        // The first pick replaces the character the writing delay committed; later ones append.
        // A commit the field refused (it was full) left nothing to replace: the character
        // before it is the user's own.
        if (s->cand.pickCount <= 1 && s->hw.commitInField && port && port->fieldBackspace) port->fieldBackspace();
        qdx_ime_InsertChar(s, picked);
    }
    std::fill_n(s->cand.followOn, 25, 0);
    int n = 0;
    if (picked) {
        uint16_t one[2] = {picked, 0};
        if (s->config.traditionalText == 1 && port && port->toSimplified) port->toSimplified(one);
        if (s->field.screenId == IME_SCREEN_KEYWORD_SEARCH) {
            if (port && port->searchDistrict && qdx_ime_SelectDictionaryRegion(port->searchDistrict())) {
                uint16_t kw[IME_FIELD_BUFFER];
                keyword(s, kw, IME_FIELD_BUFFER);
                size_t len = textLength(kw, IME_FIELD_BUFFER - 1);
                uint16_t text[20] = {};
                size_t at = 0;
                if (s->cand.pickCount <= 1) {
                    if (len > 1) at = len - 1;  // the keyword without the character now replaced
                } else {
                    at = len;
                }
                at = std::min<size_t>(at, 18);
                std::copy_n(kw, at, text);
                text[at] = one[0];
                text[at + 1] = 0;
                uint16_t out[IME_FOLLOW_ON_MAX];
                int found = 0;
                n = qdx_ime_GetNextCharCandidates(text, IME_FOLLOW_ON_MAX, out, &found);
                std::copy_n(out, n, s->cand.followOn);
            }
        } else {
            n = qdx_ime_GetFollowOnChars(s->phrase, one[0], s->cand.followOn);
        }
    }
    toTraditional(s, s->cand.followOn, n);
    fillCells(s, s->cand.followOn, n);
    if (port && port->redrawCurrentScreen) port->redrawCurrentScreen();
    qdx_ime_RefreshCandidates();
}

void qdx_ime_RefillFromKeyword(InputState* s)
{
    uint16_t kw[IME_FIELD_BUFFER];
    keyword(s, kw, IME_FIELD_BUFFER);
    size_t len = textLength(kw, IME_FIELD_BUFFER - 1);
    if (!len) return;
    int n = 0;
    if (s->port && s->port->searchDistrict && qdx_ime_SelectDictionaryRegion(s->port->searchDistrict())) {
        int found = 0;
        n = qdx_ime_GetNextCharCandidates(kw, IME_FOLLOW_ON_MAX, s->cand.followOn, &found);
    }
    toTraditional(s, s->cand.followOn, n);
    fillCells(s, s->cand.followOn, n);
    s->cand.pickCount = (int)len;
    if (s->port && s->port->redrawCurrentScreen) s->port->redrawCurrentScreen();
}

void qdx_ime_DrawCandidateCells(InputState* s)
{
    if (!s->field.state) return;
    int first = s->field.state->candidateFirst;
    for (int i = 0; i < capacity(s); i++) {
        const CandidateCell& c = s->cand.cells[i];
        int key = first + i;
        bool has = c.text[0] != 0;
        if (s->field.buttons && key >= 0 && key < MAX_SCREEN_BUTTONS) {
            uint8_t& state = s->field.buttons[key].state;
            if (!has) state = BUTTON_DISABLED;
            else if (state == BUTTON_DISABLED) state = BUTTON_NORMAL;
        }
        if (!has || !s->port || !s->port->drawTextCentred) continue;
        uint16_t text[2] = {c.text[0], 0};
        if (s->config.traditionalText == 1 && s->port->toTraditional) s->port->toTraditional(text);
        s->port->drawTextCentred(c.x1, c.y1, c.x2, c.y2, text, 0, 2, s->field.surface);
    }
}
