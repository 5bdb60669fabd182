// The import conflict popup (screen 99999910), over an importer (stored places, routes or
// tracks) whose imported record has a name that is already taken: overwrite it, skip it,
// overwrite all later ones, or stop. Each answer runs the importer's callback for it with
// the index of the record that has the name, then goes back to the importer, whose import
// loop goes on unless the answer was stop. The back key answers stop.
#include <algorithm>

#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "screens/scr.h"
#include "layouts/lay.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { FRAME = 0, ICON = 1, OVERWRITE = 2, SKIP = 3, OVERWRITE_ALL = 4, STOP = 5 };

ScreenState& state() { return qdx_scr_State()->importConflictPopup; }

int16_t qdx_scr_ImportConflictPopupLayout()
{
    const ImportConflictPopupGeometry& g = qdx_lay_Store()->importConflictPopup;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceStill(FRAME, g.popupX, g.popupY, 1835);
    qdx_scr_PlaceStill(ICON, g.conflictIconX, g.conflictIconY, 316);
    qdx_scr_PlaceFamily(OVERWRITE, g.overwriteButtonX, g.overwriteButtonY, 1477);
    qdx_scr_PlaceFamily(SKIP, g.skipButtonX, g.skipButtonY, 1481);
    qdx_scr_PlaceFamily(OVERWRITE_ALL, g.overwriteAllButtonX, g.overwriteAllButtonY, 1836);
    qdx_scr_PlaceFamily(STOP, g.stopButtonX, g.stopButtonY, 1764);
    return 6;
}

int32_t qdx_scr_ImportConflictPopupAction(int16_t index)
{
    const ImportConflictRequest& r = qdx_scr_State()->importConflict;
    void (*answer)(int16_t) = index == OVERWRITE       ? r.onOverwrite
                              : index == SKIP          ? r.onSkip
                              : index == OVERWRITE_ALL ? r.onOverwriteAll
                              : index == STOP          ? r.onStop
                                                       : nullptr;
    if (index < OVERWRITE || index > STOP) return SCREEN_IMPORT_CONFLICT;
    if (answer) answer(r.existingIndex);
    return qdx_hmi_SwitchScreen(SCREEN_IMPORT_CONFLICT, state().callerId);
}

constexpr int TEXT_UNITS = 2 * DIALOG_TEXT_UNITS;

// How many lines the text takes when cut every `units` half-width units.
int linesFor(const uint16_t* text, int units)
{
    uint16_t line[TEXT_UNITS + 1];
    int n = 0;
    for (const uint16_t* rest = text; rest && *rest; ++n) {
        const uint16_t* next = qdx_hmi_CutLine(rest, line, units, 0);
        if (next == rest) return TEXT_UNITS;  // a character wider than the line
        rest = next;
    }
    return n;
}

// The question as it fits `lines` lines: a name too long for them is shortened with "..."
// so that what the question asks is shown whole. False when even that does not fit.
bool fitQuestion(const uint16_t* text, int units, int lines, uint16_t* out)
{
    qdx_hmi_WideCopy(out, TEXT_UNITS, text);
    if (linesFor(out, units) <= lines) return true;
    const uint16_t* ask = qdx_hmi_TextW(&qdx_hmi_MessageTexts()->importConflict[0]);
    int length = qdx_hmi_WideLength(text), askLength = qdx_hmi_WideLength(ask);
    int nameEnd = length - askLength;  // the opening quote and the name come first
    if (askLength == 0 || nameEnd < 1 || !std::equal(ask, ask + askLength, text + nameEnd)) return false;
    static const uint16_t DOTS[] = {'.', '.', '.', 0};
    for (int keep = nameEnd - 1; keep >= 1; --keep) {
        std::fill(out, out + TEXT_UNITS, 0);
        std::copy(text, text + keep, out);
        qdx_hmi_WideAppend(out, TEXT_UNITS, DOTS);
        qdx_hmi_WideAppend(out, TEXT_UNITS, ask);
        if (linesFor(out, units) <= lines) return true;
    }
    return false;
}

void drawTexts()
{
    const ImportConflictPopupGeometry& g = qdx_lay_Store()->importConflictPopup;
    const MessageBoxGeometry& m = qdx_lay_Store()->messageBox;
    const ImportConflictRequest& r = qdx_scr_State()->importConflict;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, g.conflictTitleX, g.conflictTitleY,
                           g.conflictTitleX + g.conflictTitleWidth, g.conflictTitleY + g.conflictTitleHeight, r.title,
                           (int32_t)m.titleTextColour, -1, m.titleTextSize, qdx_scr_Surface());
    // The message rectangle reaches down over the first row of answers in most sizes, and up
    // into the title in the smallest landscape ones: the question keeps to the lines between
    // the title's text and every answer under it.
    const int x1 = g.conflictMessageX, x2 = g.conflictMessageX + g.conflictMessageWidth;
    int top = g.conflictMessageY, bottom = g.conflictMessageY + g.conflictMessageHeight;
    if (g.conflictTitleX < x2 && g.conflictTitleX + g.conflictTitleWidth > x1) {
        int w = 0, h = 0;
        qdx_hmi_TextExtent(r.title, m.titleTextSize, &w, &h);
        top = std::max(top, g.conflictTitleY + (g.conflictTitleHeight - h) / 2 + h);
    }
    for (int slot = OVERWRITE; slot <= STOP; ++slot) {
        const ScreenButton& b = qdx_hmi_ButtonStore()[slot];
        if (b.x1 < x2 && b.x2 >= x1 && b.y1 > top) bottom = std::min(bottom, (int)b.y1);
    }
    // Where the message's own text size leaves too few lines for the question, the smaller
    // text size takes it whole.
    uint16_t question[TEXT_UNITS + 1] = {};
    int kind = m.messageTextSize;
    for (int k : {(int)m.messageTextSize, 1}) {
        const int size = qdx_hmi_FontSizeForKind(k);
        const int units = std::min(qdx_hmi_UnitsPerLine(g.conflictMessageWidth, size), TEXT_UNITS);
        kind = k;
        if (fitQuestion(r.text, units, qdx_hmi_LinesPerBox(bottom - top, size), question)) break;
    }
    qdx_hmi_DrawWrappedText(qdx_scr_Surface(), question, kind, (int32_t)m.messageTextColour, -1, 0, x1, top, x2,
                            bottom);
}

const ScreenTemplate kPopup = {
    .id = SCREEN_IMPORT_CONFLICT,
    .state = &qdx_scr_State()->importConflictPopup,
    .layout = qdx_scr_ImportConflictPopupLayout,
    .action = qdx_scr_ImportConflictPopupAction,
    .initialFocus = STOP,
    .defaultOkIndex = STOP,
    .backIndex = STOP,
    .okNeedsEnabled = true,
    .commonKeys = 0,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = drawTexts,
};

int32_t enter() { return qdx_scr_TemplateEnter(&kPopup); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_ImportConflictPopupOpen(caller, argument); }
int32_t relayout(int32_t)
{
    // The importer underneath first, then the popup over it.
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_IMPORT_CONFLICT, state().callerId);
    qdx_scr_TemplateLayout(&kPopup);
    return 0;
}
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPopup, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPopup); }

}  // namespace

int32_t qdx_scr_ImportConflictPopupOpen(int32_t callerId, intptr_t argument)
{
    qdx_scr_TemplateOpen(&kPopup, callerId, argument);
    return SCREEN_IMPORT_CONFLICT;
}

const ScreenEntry qdx_scr_ImportConflictPopupScreen = {
    .id = SCREEN_IMPORT_CONFLICT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
