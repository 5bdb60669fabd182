// The text field controller: the one installed field record with its screen's callbacks, the
// drawn field it places, fills and reads, and the notifications that tell the screen of a
// changed text or input mode.
//
// The field is always the application's drawn edit line: where the record asks for a system
// edit window, the drawn field serves with that window's 19-character limit. A busy flag keeps
// a screen callback that changes the field (by writing a shortened text back, say) from
// re-entering the callbacks. On the handwriting panel the screen is not told of characters
// written by hand (each one would start a search); the search key or clearing the field does.
#include <algorithm>
#include <cstring>

#include "base/navi_context.h"
#include "input/ime.h"
#include "input/ime_internal.h"

static_assert(sizeof(InputState) <= (size_t)2 * 1024 * 1024, "the input state outgrows its block");

namespace {

constexpr int32_t kFieldGrey = 0xC8C8C8;  // RGB (200, 200, 200) in 0x00BBGGRR

size_t textLength(const uint16_t* t, size_t cap)
{
    size_t n = 0;
    while (n < cap && t[n]) n++;
    return n;
}

// The characters the field holds: the edit window's 19 where the record asks for one, the
// screen's own bound when it set one, else what the read buffers hold.
size_t fieldLimit(const InputState* s)
{
    size_t limit = s->field.state && s->field.state->useEditWindow ? IME_FIELD_MAX_CHARS : IME_FIELD_BUFFER - 1;
    if (s->field.charLimit > 0 && (size_t)s->field.charLimit < limit) limit = (size_t)s->field.charLimit;
    return limit;
}

// Reads the field into out (IME_FIELD_BUFFER units), cut to the characters it holds.
size_t readField(InputState* s, uint16_t* out)
{
    out[0] = 0;
    if (!s->field.fieldExists || !s->port || !s->port->fieldGetText) return 0;
    s->port->fieldGetText(out, IME_FIELD_BUFFER);
    out[IME_FIELD_BUFFER - 1] = 0;
    size_t n = textLength(out, fieldLimit(s));
    out[n] = 0;
    return n;
}

void createField(InputState* s, const ScreenButton& b)
{
    if (!s->port || !s->port->fieldCreate) return;
    s->port->fieldCreate(b.x1, b.y1, b.x2 - b.x1 - 1, b.y2 - b.y1, s->field.surface, !s->field.fieldMade);
    s->field.fieldMade = 1;
    s->field.fieldExists = 1;
}

bool validButton(const InputState* s, int i) { return s->field.buttons && i >= 0 && i < MAX_SCREEN_BUTTONS; }

}  // namespace

size_t qdx_ime_InputStateSize() { return 2 * 1024 * 1024; }
static_assert(sizeof(InputState) <= 2 * 1024 * 1024, "the input record outgrew its block");

InputState* qdx_ime_State()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    InputState* s = ctx ? ctx->input : nullptr;
    if (s && !s->initialised) {
        s->initialised = 1;
        s->dict.selection = -1;
        s->dict.cachedEntry = -1;
        s->phrase = qdx_ime_PhraseNextChars;
        s->recognizer = &IME_ZINNIA_RECOGNIZER;
        s->config.writingDelayMs = 500;
        s->panel.penDownKey = 1;
        s->stroke.page = 1;
        s->stroke.pageCount = -1;
        s->stroke.firstStrokeKey = s->stroke.firstCandidateKey = s->stroke.prevKey = s->stroke.nextKey = -1;
        s->cand.capacity = 8;
        s->hw.activePad = -1;
        s->hw.strokeStart = -1;
    }
    return s;
}

void qdx_ime_SetHostPort(const ImeHostPort* port, const ImeConfig* config)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    s->port = port;
    if (config) {
        s->config = *config;
        // A stored 6 is read as 0; nothing else lies outside 0..5.
        if (s->config.textInputVariant < 0 || s->config.textInputVariant > 5) s->config.textInputVariant = 0;
        if (s->config.writingDelayMs <= 0) s->config.writingDelayMs = 500;
    }
}

void qdx_ime_SetPhraseLibrary(PhraseLibraryNextChars library)
{
    if (InputState* s = qdx_ime_State()) s->phrase = library;
}

int qdx_ime_InstallTextField(ScreenButton* buttons, TextFieldState* state, ImeTextChanged onTextChanged,
                             ImeInputModeChanged onInputModeChanged, ImeSetFocusKey setFocusKey,
                             ImeGetFocusKey getFocusKey, ImeRedraw redraw, int surface)
{
    InputState* s = qdx_ime_State();
    if (!s) return 0;
    ImeFieldControl* f = &s->field;
    // A field made for another screen is not reused.
    if (f->fieldExists && s->port && s->port->fieldDestroy) s->port->fieldDestroy();
    f->fieldExists = 0;
    f->buttons = buttons;
    f->state = state;
    f->onTextChanged = onTextChanged;
    f->onInputModeChanged = onInputModeChanged;
    f->setFocusKey = setFocusKey;
    f->getFocusKey = getFocusKey;
    f->redraw = redraw;
    f->surface = surface;
    f->screenId = s->port && s->port->currentScreenId ? s->port->currentScreenId() : 0;
    // The new field starts empty: the text length of the field before it must not enable the
    // search key; a text the screen puts back is counted by its change notification.
    f->fieldTextLength = 0;
    f->charLimit = 0;
    s->cand.count = 0;
    qdx_ime_LayoutTextField();
    return 1;
}

void qdx_ime_LayoutTextField()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state || !s->field.buttons) return;
    TextFieldState* t = s->field.state;
    if (!validButton(s, t->fieldButton)) return;
    ScreenButton& field = s->field.buttons[t->fieldButton];
    if (s->config.textInputVariant == 3 || s->config.textInputVariant == 4) field.x1 = (int16_t)(field.x1 + 5);
    if (t->panelHidden != 1 && t->panelType == PANEL_HANDWRITING && t->handwritingAreaCount == 1)
        qdx_ime_CreateHandwriting(s);
    if (t->fieldButtonCount == 1) createField(s, field);
}

void qdx_ime_RelayoutTextField(TextFieldState* state)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    s->field.state = state;
    qdx_ime_LayoutTextField();
    if (s->field.onInputModeChanged && state) s->field.onInputModeChanged(state->panelHidden, state->panelType);
}

int qdx_ime_CloseTextField()
{
    InputState* s = qdx_ime_State();
    if (!s) return 1;
    if (s->port && s->port->relayoutActive && s->port->relayoutActive()) {
        readField(s, s->field.holding);
        s->field.holdingSet = 1;
    }
    if (s->field.state) {
        if (s->field.fieldExists && s->port && s->port->fieldDestroy) s->port->fieldDestroy();
        s->field.fieldExists = 0;
        qdx_ime_DestroyHandwriting(s);
    }
    if (s->port && s->port->clearButtonDrawFlags) s->port->clearButtonDrawFlags();
    return 1;
}

int qdx_ime_SetFieldText(const uint16_t* text)
{
    InputState* s = qdx_ime_State();
    if (!s) return 0;
    uint16_t buf[IME_FIELD_BUFFER] = {};
    // During a relayout the text typed before it comes back from the holding buffer.
    const uint16_t* from = text;
    if (s->port && s->port->relayoutActive && s->port->relayoutActive() && s->field.holdingSet) from = s->field.holding;
    if (from) {
        size_t n = textLength(from, fieldLimit(s));
        std::copy_n(from, n, buf);
    }
    if (!s->field.fieldExists) return 0;
    if (s->port && s->port->fieldSetText) s->port->fieldSetText(buf);
    return 1;
}

void qdx_ime_LimitFieldText(int n)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    s->field.charLimit = n > 0 && n <= IME_FIELD_MAX_CHARS ? n : 0;
    uint16_t now[IME_FIELD_BUFFER];
    if (!s->field.fieldExists || !s->port || !s->port->fieldGetText) return;
    s->port->fieldGetText(now, IME_FIELD_BUFFER);
    now[IME_FIELD_BUFFER - 1] = 0;
    if (textLength(now, IME_FIELD_BUFFER - 1) > fieldLimit(s)) qdx_ime_SetFieldText(now);
}

int qdx_ime_SetFieldTextCaret(const uint16_t* text)
{
    int r = qdx_ime_SetFieldText(text);
    qdx_ime_RefreshCandidates();
    return r;
}

int qdx_ime_StoreFieldText(uint16_t* buffer)
{
    InputState* s = qdx_ime_State();
    if (!buffer) return 0;
    buffer[0] = 0;
    if (!s || !s->field.fieldExists) return 0;
    uint16_t buf[IME_FIELD_BUFFER];
    size_t n = std::min<size_t>(readField(s, buf), IME_FIELD_MAX_CHARS);
    // The edit window's wide punctuation is handed on in its ASCII form.
    if (s->field.state && s->field.state->useEditWindow)
        for (size_t i = 0; i < n; i++) {
            if (buf[i] >= 0xFF01 && buf[i] <= 0xFF5E) buf[i] = (uint16_t)(buf[i] - 0xFF01 + 0x21);
            else if (buf[i] == 0x3000) buf[i] = 0x20;
        }
    std::copy_n(buf, n, buffer);
    buffer[n] = 0;
    return 1;
}

void qdx_ime_ShowTextField(int x, int y, int width, int height, const uint16_t* text)
{
    InputState* s = qdx_ime_State();
    if (!s) return;
    if (s->field.fieldExists && s->port && s->port->fieldDestroy) s->port->fieldDestroy();
    s->field.fieldExists = 0;
    ScreenButton b{};
    b.x1 = (int16_t)x;
    b.y1 = (int16_t)y;
    b.x2 = (int16_t)(x + width);
    b.y2 = (int16_t)(y + height);
    createField(s, b);
    qdx_ime_SetFieldText(text);
}

void qdx_ime_DrawTextField()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    if (s->field.fieldExists && s->port && s->port->fieldRedraw) s->port->fieldRedraw();
    qdx_ime_DrawPanel();
    TextFieldState* t = s->field.state;
    // The handwriting area is painted twice after it was placed (the pads cover it later).
    if (t->panelType == PANEL_HANDWRITING && t->panelHidden == 0 && s->field.areaPaints < 2 &&
        validButton(s, t->handwritingAreaButton)) {
        ScreenButton& a = s->field.buttons[t->handwritingAreaButton];
        if (s->config.screenWidth > 0 && a.x2 > s->config.screenWidth) a.x2 = (int16_t)s->config.screenWidth;
        if (s->port && s->port->fillRect) s->port->fillRect(a.x1, a.y1, a.x2 - 1, a.y2 - 1, kFieldGrey, 0, s->field.surface);
        s->field.areaPaints++;
    }
}

int qdx_ime_ShowEdit(int value) { return value; }

void qdx_ime_RefreshCandidates()
{
    InputState* s = qdx_ime_State();
    if (!s || !s->field.state) return;
    TextFieldState* t = s->field.state;
    uint16_t text[IME_FIELD_BUFFER];
    readField(s, text);
    if (s->config.traditionalText == 1 && s->port && s->port->toSimplified) s->port->toSimplified(text);
    int len = (int)textLength(text, IME_FIELD_BUFFER - 1);
    s->field.fieldTextLength = len;
    if (t->panelType == PANEL_HANDWRITING) {
        int search = t->functionKeyFirst + 6;
        if (validButton(s, search)) {
            ScreenButton& b = s->field.buttons[search];
            if (len < 2) b.state = BUTTON_DISABLED;
            else if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
        }
        if (!s->field.searchRequested && len > 0) {
            if (s->field.screenId == IME_SCREEN_KEYWORD_SEARCH && len <= 8 && s->port && s->port->setKeyword)
                s->port->setKeyword(text);
            qdx_ime_SetFieldText(text);
            if (s->port && s->port->redrawCurrentScreen) s->port->redrawCurrentScreen();
            return;
        }
    }
    s->field.searchRequested = 0;
    if (s->field.onTextChanged && !s->field.busy) {
        s->field.busy = 1;
        s->field.onTextChanged(text);
        s->field.busy = 0;
    }
}

void qdx_ime_NotifyInputMode(InputState* s)
{
    ImeFieldControl* f = &s->field;
    if (f->onInputModeChanged && !f->busy && f->state) {
        f->busy = 1;
        f->onInputModeChanged(f->state->panelHidden, f->state->panelType);
        f->busy = 0;
    }
}

void qdx_ime_NotifyRedraw(InputState* s)
{
    ImeFieldControl* f = &s->field;
    if (f->redraw && !f->busy) {
        f->busy = 1;
        f->redraw();
        f->busy = 0;
    }
}

bool qdx_ime_InsertChar(InputState* s, uint16_t c)
{
    if (!s->field.fieldExists || !s->port || !s->port->fieldType || !c) return false;
    uint16_t one[2] = {c, 0};
    uint16_t now[IME_FIELD_BUFFER];
    size_t before = readField(s, now);
    // The edit window's limit holds for the drawn field that stands in for it.
    if (before >= fieldLimit(s)) return false;
    s->port->fieldType(one);
    return readField(s, now) > before;
}

size_t qdx_ime_ReadField(InputState* s, uint16_t* out) { return readField(s, out); }

int qdx_ime_FieldTextLength()
{
    InputState* s = qdx_ime_State();
    return s ? s->field.fieldTextLength : 0;
}

void qdx_ime_SetFieldTextLength(int length)
{
    if (InputState* s = qdx_ime_State()) s->field.fieldTextLength = length;
}

int qdx_ime_SearchRequested()
{
    InputState* s = qdx_ime_State();
    return s ? s->field.searchRequested : 0;
}

void qdx_ime_ClearSearchRequested()
{
    if (InputState* s = qdx_ime_State()) s->field.searchRequested = 0;
}
