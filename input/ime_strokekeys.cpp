// The stroke keyboard: up to five typed stroke codes, the characters whose stroke sequence
// begins with them shown page by page in the candidate row, and after a pick the follow-on
// characters of the picked one in the same row. The row's list is either a run of the stroke
// table or the follow-on buffer; neither is copied.
#include <algorithm>
#include <cstring>

#include "input/ime.h"
#include "input/ime_internal.h"

namespace {

// Keeps the typed strokes, the candidate list and its page in the shared input state, and enables
// or disables the keys to match. A stroke or a backspace looks the codes up again and returns to
// page 1; a pick inserts a character and points the same list at its follow-ons. Paging moves only
// the page number, counted from 1, and the panel drawing turns page and list into key captions.
// The list pointer and its count are set together, and a non-zero pick count marks a list of
// follow-ons.
int pageSize(const InputState* s) { return std::clamp(s->stroke.pageSize, 0, IME_STROKE_PAGE_MAX); }

// Rounds up, so 11 candidates at 5 a page give (11 + 4) / 5 = 3 pages. A page size of 0 gives 0
// pages instead of a division by zero.
int pages(const InputState* s)
{
    int p = pageSize(s);
    return p > 0 ? (s->stroke.listCount + p - 1) / p : 0;
}

void redraw(InputState* s)
{
    if (s->port && s->port->redrawCurrentScreen) s->port->redrawCurrentScreen();
}

// With no codes typed the list becomes null, and a null list forces the count to 0, so callers may
// test either one.
void lookUp(InputState* s)
{
    StrokeTable table = qdx_ime_BuiltinStrokeTable();
    int n = 0;
    s->stroke.list = s->stroke.codeCount > 0 ? qdx_ime_LookupStrokeCandidates(&table, s->stroke.codes, &n) : nullptr;
    s->stroke.listCount = s->stroke.list ? n : 0;
}

}  // namespace

void qdx_ime_SetStrokeKeys(int firstStrokeKey, int firstCandidateKey, int prevKey, int nextKey, int pageSizeValue)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    s->stroke.firstStrokeKey = firstStrokeKey;
    s->stroke.firstCandidateKey = firstCandidateKey;
    s->stroke.prevKey = prevKey;
    s->stroke.nextKey = nextKey;
    s->stroke.pageSize = std::clamp(pageSizeValue, 0, IME_STROKE_PAGE_MAX);
}

// Leaves the key numbers, the page size and the remembered page count alone. The caller must pass
// a valid state.
void qdx_ime_ClearStrokeState(InputState* s)
{
    ImeStrokeState& st = s->stroke;
    std::memset(st.codes, 0, sizeof st.codes);
    st.codeCount = 0;
    st.list = nullptr;
    st.listCount = 0;
    st.pickCount = 0;
    st.page = 1;
}

void qdx_ime_StrokeKey(int code)
{
    InputState* s = qdx_ime_State();
    if (!s || code < 0 || code >= IME_STROKE_KEYS) return;
    ImeStrokeState& st = s->stroke;
    st.list = nullptr;
    st.listCount = 0;
    st.pickCount = 0;
    st.page = 1;
    if (st.codeCount >= IME_STROKE_MAX_CODES) st.codeCount = IME_STROKE_MAX_CODES - 1;  // a sixth replaces the fifth
    // Codes are stored as letters from 'h' on, so code 2 becomes 'j'. The terminator on the next
    // line needs one element beyond the maximum count.
    st.codes[st.codeCount++] = (char)('h' + code);
    st.codes[st.codeCount] = 0;
    // Disabled first because the lookup may leave one page or none. At 5 a page, 5 matches keep
    // the key disabled and 6 enable it.
    qdx_ime_SetKeyState(s, st.nextKey, BUTTON_DISABLED);
    lookUp(s);
    if (st.listCount > pageSize(s)) qdx_ime_SetKeyState(s, st.nextKey, BUTTON_NORMAL);
    redraw(s);
}

void qdx_ime_StrokeBackspace()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    ImeStrokeState& st = s->stroke;
    // After a pick no codes are left, so backspace skips this block and the follow-on characters
    // stay in the row.
    if (st.codeCount >= 1 && st.codeCount <= IME_STROKE_MAX_CODES) {
        st.pickCount = 0;
        st.page = 1;
        st.codes[--st.codeCount] = 0;
        lookUp(s);  // no lookup of the empty string: the list stays empty
    }
    qdx_ime_RefreshCandidates();
    redraw(s);
}

void qdx_ime_PickStrokeCandidate(int key)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    ImeStrokeState& st = s->stroke;
    int i = key - st.firstCandidateKey;
    st.codeCount = 0;
    std::memset(st.codes, 0, sizeof st.codes);
    st.pickCount++;
    // Adds the pages before this one: the third key (i = 2) on page 2 at 5 a page picks entry 7.
    // The page must not be reset before this.
    i += pageSize(s) * (st.page - 1);
    // Read before the follow-on buffer is cleared, since the list may be that very buffer when one
    // follow-on is picked after another. A key beyond the list gives 0, which inserts nothing but
    // still empties the row.
    uint16_t picked = i >= 0 && i < st.listCount && st.list ? st.list[i] : 0;
    if (picked) qdx_ime_InsertChar(s, picked);
    std::fill_n(s->cand.followOn, 25, 0);
    st.list = nullptr;
    st.listCount = 0;
    if (picked) {
        uint16_t one[2] = {picked, 0};
        // In traditional mode the phrase lookup gets the simplified form, and its results are
        // converted back below through a terminated copy.
        if (s->config.traditionalText == 1 && s->port && s->port->toSimplified) s->port->toSimplified(one);
        int n = qdx_ime_GetFollowOnChars(s->phrase, one[0], s->cand.followOn);
        if (s->config.traditionalText == 1 && s->port && s->port->toTraditional) {
            uint16_t t[IME_FOLLOW_ON_MAX + 1];
            std::copy_n(s->cand.followOn, n, t);
            t[n] = 0;
            s->port->toTraditional(t);
            std::copy_n(t, n, s->cand.followOn);
        }
        st.list = s->cand.followOn;
        st.listCount = n;
    }
    st.page = 1;
    redraw(s);
    qdx_ime_RefreshCandidates();
}

void qdx_ime_StrokePrevPage()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    ImeStrokeState& st = s->stroke;
    if (st.page > 1) {
        st.page--;
        qdx_ime_SetKeyState(s, st.prevKey, st.page > 1 ? BUTTON_NORMAL : BUTTON_DISABLED);
        if (st.page < pages(s)) qdx_ime_SetKeyState(s, st.nextKey, BUTTON_NORMAL);
        // Only a stroke lookup list is refreshed on paging; a follow-on list just gets the redraw.
        if (st.pickCount == 0) qdx_ime_RefreshCandidates();
    }
    redraw(s);
}

void qdx_ime_StrokeNextPage()
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    ImeStrokeState& st = s->stroke;
    // An empty list has 0 pages, so the page stays at 1.
    if (st.page < pages(s)) {
        st.page++;
        qdx_ime_SetKeyState(s, st.nextKey, st.page < pages(s) ? BUTTON_NORMAL : BUTTON_DISABLED);
        if (st.page > 1) qdx_ime_SetKeyState(s, st.prevKey, BUTTON_NORMAL);
        if (st.pickCount == 0) qdx_ime_RefreshCandidates();
    }
    redraw(s);
}

void qdx_ime_UpdateCandidatePageKeys()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || s->field.state->panelType != PANEL_STROKES || s->field.state->panelHidden) return;
    ImeStrokeState& st = s->stroke;
    int n = pages(s);
    // A changed page count means a different list, so paging restarts at 1. The paging keys do not
    // write this remembered count.
    if (n != st.pageCount) {
        st.pageCount = n;
        st.page = 1;
    }
    // Re-enabling touches only a disabled key, so another state, such as a press in progress, is
    // kept. Key numbers outside the button array are ignored.
    auto enable = [&](int key, bool disabled) {
        if (!s->field.buttons || key < 0 || key >= MAX_SCREEN_BUTTONS) return;
        uint8_t& state = s->field.buttons[key].state;
        if (disabled) state = BUTTON_DISABLED;
        else if (state == BUTTON_DISABLED) state = BUTTON_NORMAL;
    };
    enable(st.prevKey, st.page <= 1);
    enable(st.nextKey, n <= st.page);
}

// The pointer refers to the live state, so its text changes with the next stroke, backspace or
// pick.
const char* qdx_ime_TypedStrokes()
{
    InputState* s = qdx_ime_State();
    return s ? s->stroke.codes : "";
}

int qdx_ime_StrokePage()
{
    InputState* s = qdx_ime_State();
    return s ? s->stroke.page : 1;
}

// The candidate keys of the current page get their characters, the rest stay disabled; the
// typed codes are drawn by the screen's layout pictures (qdx_ime_TypedStrokes).
void qdx_ime_DrawStrokePanel(InputState* s)
{
    ImeStrokeState& st = s->stroke;
    int p = pageSize(s);
    qdx_ime_SetKeyState(s, st.prevKey, BUTTON_DISABLED);
    qdx_ime_SetKeyState(s, st.nextKey, BUTTON_DISABLED);
    for (int j = 0; j < p; j++) qdx_ime_SetKeyState(s, st.firstCandidateKey + j, BUTTON_DISABLED);
    if (!st.list || st.listCount <= 0 || p <= 0 || st.firstCandidateKey < 0) return;
    int n = pages(s);
    // The last page holds the remainder: 11 entries at 5 a page leave 1 key on page 3. With 10
    // entries the remainder is 0 and page 2 is full.
    int onPage = st.page < n || st.listCount % p == 0 ? p : st.listCount % p;
    for (int j = 0; j < onPage; j++) {
        int at = p * (st.page - 1) + j;
        if (at < 0 || at >= st.listCount) break;
        int key = st.firstCandidateKey + j;
        qdx_ime_SetKeyState(s, key, BUTTON_NORMAL);
        // A terminated copy of one character, so the conversion never writes into the list, which
        // may be the stroke table itself.
        uint16_t text[2] = {st.list[at], 0};
        if (s->config.traditionalText == 1 && s->port && s->port->toTraditional) s->port->toTraditional(text);
        if (s->port && s->port->drawTextCentred && s->field.buttons && key < MAX_SCREEN_BUTTONS) {
            const ScreenButton& b = s->field.buttons[key];
            s->port->drawTextCentred(b.x1, b.y1, b.x2, b.y2, text, 0, 3, s->field.surface);
        }
    }
    if (st.page > 1) qdx_ime_SetKeyState(s, st.prevKey, BUTTON_NORMAL);
    if (st.page < n) qdx_ime_SetKeyState(s, st.nextKey, BUTTON_NORMAL);
}
