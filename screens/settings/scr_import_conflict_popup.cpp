// The import conflict popup (screen 99999910), over an importer (stored places, routes or
// tracks) whose imported record has a name that is already taken: overwrite it, skip it,
// overwrite all later ones, or stop. Each answer runs the importer's callback for it with
// the index of the record that has the name, then goes back to the importer, whose import
// loop goes on unless the answer was stop. The back key answers stop.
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

void drawTexts()
{
    const ImportConflictPopupGeometry& g = qdx_lay_Store()->importConflictPopup;
    const MessageBoxGeometry& m = qdx_lay_Store()->messageBox;
    const ImportConflictRequest& r = qdx_scr_State()->importConflict;
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, g.conflictTitleX, g.conflictTitleY,
                           g.conflictTitleX + g.conflictTitleWidth, g.conflictTitleY + g.conflictTitleHeight, r.title,
                           (int32_t)m.titleTextColour, -1, m.titleTextSize, qdx_scr_Surface());
    qdx_hmi_DrawWrappedText(qdx_scr_Surface(), r.text, m.messageTextSize, (int32_t)m.messageTextColour, -1, 0,
                            g.conflictMessageX, g.conflictMessageY, g.conflictMessageX + g.conflictMessageWidth,
                            g.conflictMessageY + g.conflictMessageHeight);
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
