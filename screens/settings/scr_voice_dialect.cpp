// The voice dialect (screen 770076): one of the four speakers of the text-to-speech engine
// for spoken prompts. The choice is applied to the engine on OK only when it changed; OK
// saves the settings record either way. Back leaves speaker and setting untouched. Any
// relayout (an orientation change) puts the focus back on back.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Runs a page of four radio rows through one ScreenTemplate, to which the screen entry's functions
// hand over drawing, input, entry and relayout. The picked row is held in page().dialect, a
// working copy: entering loads it from the settings record, the action changes it, marks shows it
// and OK writes it back. The button indexes tie these steps together, captions 0 to 3 and marks 4
// to 7 in the same row order.
enum : int16_t { LABEL_FIRST = 0, MARK_FIRST = 4, BACK = 8, OK = 9, BUTTONS = 10 };
constexpr int32_t FAMILY[4] = {610, 614, 618, 622};

VoiceDialectState& page() { return qdx_scr_State()->settings.dialect; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const VoiceDialectGeometry& g = qdx_lay_Store()->settingsPages.voiceDialect;
    // Row order here must match FAMILY, since k picks the position, the picture family and the
    // stored speaker number alike.
    const int16_t x[4] = {g.row1CaptionX, g.row2CaptionX, g.row3CaptionX, g.row4CaptionX};
    const int16_t y[4] = {g.row1CaptionY, g.row2CaptionY, g.row3CaptionY, g.row4CaptionY};
    const int16_t mx[4] = {g.row1MarkX, g.row2MarkX, g.row3MarkX, g.row4MarkX};
    const int16_t my[4] = {g.row1MarkY, g.row2MarkY, g.row3MarkY, g.row4MarkY};
    qdx_hmi_ClearButtonStore();
    for (int k = 0; k < 4; ++k) {
        qdx_scr_PlaceFamily(LABEL_FIRST + k, x[k], y[k], FAMILY[k]);
        qdx_scr_PlaceRadioMark(MARK_FIRST + k, mx[k], my[k]);
    }
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    return BUTTONS;
}

int32_t qdx_scr_VoiceDialectAction(int16_t index)
{
    // The remainder gives caption and mark the same row only because MARK_FIRST is a multiple of
    // 4: indexes 2 and 6 both give 2.
    if (index >= LABEL_FIRST && index < MARK_FIRST + 4) {
        page().dialect = (int16_t)(index % 4);
        return SCREEN_VOICE_DIALECT;
    }
    if (index == OK) {
        // Without a settings record the pick is dropped, yet the save call and the return to the
        // caller still run.
        if (NaviParamRecord* p = qdx_hmi_GetParamRecord(); p && p->dialect != page().dialect) {
            p->dialect = page().dialect;
            qdx_vc_SetTtsSpeaker(p->dialect);
        }
        qdx_scr_SaveSettings(PARAMS_PART_RECORD);
        return qdx_hmi_SwitchScreen(SCREEN_VOICE_DIALECT, state().callerId);
    }
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_VOICE_DIALECT, state().callerId);
    return SCREEN_VOICE_DIALECT;
}

void marks()
{
    for (int k = 0; k < 4; ++k) qdx_scr_ShowRadioMark(MARK_FIRST + k, page().dialect == k);
}

// The state pointer is the same record that state() returns, so the template works on the focus
// and caller set here.
const ScreenTemplate kPage = {
    .id = SCREEN_VOICE_DIALECT,
    .state = &qdx_scr_State()->settings.dialect.screen,
    .layout = layout,
    .action = qdx_scr_VoiceDialectAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1669,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = marks,
    .hintText = nullptr,
    .drawContent = nullptr,
};

int32_t qdx_scr_VoiceDialectEnter()
{
    qdx_scr_TemplateEnter(&kPage);
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // A missing record or a stored value outside 0 to 3 selects row 0. A stored 5 shows as 0, and
    // OK then replaces it, because the two differ.
    page().dialect = p && p->dialect >= 0 && p->dialect <= 3 ? p->dialect : 0;
    return 0;
}
int32_t qdx_scr_VoiceDialectOpen(int32_t callerId, intptr_t argument)
{
    // Set here and not in enter, as OK and back return to this screen.
    state().callerId = callerId;
    state().argument = argument;
    return qdx_scr_VoiceDialectEnter();
}
int32_t qdx_scr_VoiceDialectRelayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kPage, previousId);
    // Must follow the template call to have the last word on focus. The record is not read again
    // here, so an unsaved pick stays.
    state().focus = BACK;
    return 0;
}
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_VoiceDialectScreen = {
    .id = SCREEN_VOICE_DIALECT,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_VoiceDialectEnter,
    .open = qdx_scr_VoiceDialectOpen,
    .relayout = qdx_scr_VoiceDialectRelayout,
};
