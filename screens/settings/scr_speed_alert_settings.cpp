// The speed alert settings (screen 770708): a threshold and an on/off switch for each of
// the three road classes the over-speed check knows, and one switch for all three. The
// thresholds step by 5 km/h and wrap at their ends (a held step walks round the range
// rather than stopping). Working copies until OK; OK also writes the class-0 values to
// their two older places in the record, which files of earlier versions carry.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// Edits three limits and their off flags in the shared screen state: entering fills them from the
// parameter record, actions change them, and OK copies them back, while BACK leaves the record
// alone. The template calls the layout, action, update and drawing functions through kPage. They
// all find a class's buttons by adding the class number to the first index of a group, so the
// order of these indices, the layout and the arithmetic in the action must change together.
enum : int16_t {
    SWITCH_FIRST = 0,  // classes 0, 1, 2
    STEP_FIRST = 3,    // up, down of class 0, then 1, then 2
    OK = 9,
    BACK = 10,
    FIELD_FIRST = 11,
    ALL_LABEL = 14,
    ALL_MARK = 15,
    MARK_FIRST = 16,
    BUTTONS = 19,
};
// Indexed by road class. The ends must lie a multiple of 5 apart, otherwise stepping would run
// past HIGH before it wraps.
constexpr int16_t LOW[3] = {60, 40, 40}, HIGH[3] = {150, 120, 90};
constexpr int32_t FAMILY[3] = {721, 725, 729};
constexpr int32_t PIC_FIELD = 654, PIC_FIELD_OFF = 655;

SpeedAlertState& page() { return qdx_scr_State()->settings.speedAlert; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const SpeedAlertGeometry& g = qdx_lay_Store()->settingsPages.speedAlert;
    const int16_t ix[3] = {g.alert1ItemX, g.alert2ItemX, g.alert3ItemX};
    const int16_t iy[3] = {g.alert1ItemY, g.alert2ItemY, g.alert3ItemY};
    const int16_t cx[3] = {g.alert1CheckX, g.alert2CheckX, g.alert3CheckX};
    const int16_t cy[3] = {g.alert1CheckY, g.alert2CheckY, g.alert3CheckY};
    const int16_t lx[3] = {g.alert1LowerX, g.alert2LowerX, g.alert3LowerX};
    const int16_t ly[3] = {g.alert1LowerY, g.alert2LowerY, g.alert3LowerY};
    const int16_t hx[3] = {g.alert1HigherX, g.alert2HigherX, g.alert3HigherX};
    const int16_t hy[3] = {g.alert1HigherY, g.alert2HigherY, g.alert3HigherY};
    const int16_t fx[3] = {g.alert1FieldX, g.alert2FieldX, g.alert3FieldX};
    const int16_t fy[3] = {g.alert1FieldY, g.alert2FieldY, g.alert3FieldY};
    qdx_hmi_ClearButtonStore();
    for (int k = 0; k < 3; ++k) {
        qdx_scr_PlaceFamily(SWITCH_FIRST + k, ix[k], iy[k], FAMILY[k]);
        // The raising button gets the even offset and the lowering one the odd offset; the action
        // derives the direction from that.
        qdx_scr_PlaceFamily(STEP_FIRST + 2 * k, hx[k], hy[k], 1252);
        qdx_scr_PlaceFamily(STEP_FIRST + 2 * k + 1, lx[k], ly[k], 1248);
        qdx_scr_PlaceStill(FIELD_FIRST + k, fx[k], fy[k], PIC_FIELD);
        qdx_scr_PlaceCheckMark(MARK_FIRST + k, cx[k], cy[k]);
    }
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    qdx_scr_PlaceFamily(ALL_LABEL, g.allAlertsItemX, g.allAlertsItemY, 717);
    qdx_scr_PlaceCheckMark(ALL_MARK, g.allAlertsCheckX, g.allAlertsCheckY);
    return BUTTONS;
}

// Class 2 goes 85, 90 and then 40 when raised, and from 40 straight to 90 when lowered. The limit
// is changed in place in the working copy.
void step(int k, int direction)
{
    int16_t& v = page().limit[k];
    if (direction > 0)
        v = v < HIGH[k] ? (int16_t)(v + 5) : LOW[k];
    else
        v = v > LOW[k] ? (int16_t)(v - 5) : HIGH[k];
}

void store()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // Without a record the choices are dropped, though OK still leaves the page.
    if (!p) return;
    const SpeedAlertState& s = page();
    p->speedLimitClass0 = s.limit[0];
    p->speedLimitClass1 = s.limit[1];
    p->speedLimitClass2 = s.limit[2];
    p->speedAlertOffClass0 = s.off[0];
    p->speedAlertOffClass1 = s.off[1];
    p->speedAlertOffClass2 = s.off[2];
    // The names do not follow the order: value 2 takes the limit of class 0 and value 1 its off
    // flag.
    p->speedAlertValue2 = s.limit[0];
    p->speedAlertValue1 = s.off[0];
}

int32_t action(int16_t index)
{
    SpeedAlertState& s = page();
    if (index >= SWITCH_FIRST && index < SWITCH_FIRST + 3) {
        s.off[index] = s.off[index] ? 0 : 1;
    } else if (index >= MARK_FIRST && index < MARK_FIRST + 3) {
        s.off[index - MARK_FIRST] = s.off[index - MARK_FIRST] ? 0 : 1;
    } else if (index >= STEP_FIRST && index < STEP_FIRST + 6) {
        // Index 5 gives (5 - 3) / 2 = 1 with remainder 0, so class 1 goes up; index 8 gives class
        // 2 with remainder 1, so it goes down.
        step((index - STEP_FIRST) / 2, (index - STEP_FIRST) % 2 == 0 ? +1 : -1);
    } else if (index == ALL_LABEL || index == ALL_MARK) {
        s.allOff = s.allOff ? 0 : 1;
        // The common switch overwrites the single flags and does not remember them: 1, 0, 0
        // becomes 1, 1, 1, and the next press makes it 0, 0, 0, with all three alerts on.
        for (int16_t& o : s.off) o = s.allOff;
    } else if (index == OK) {
        store();
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return qdx_scr_SettingsMenuBack(SCREEN_SPEED_ALERT_SETTINGS);
    } else if (index == BACK) {
        return qdx_scr_SettingsMenuBack(SCREEN_SPEED_ALERT_SETTINGS);
    }
    return SCREEN_SPEED_ALERT_SETTINGS;
}

void setField(int index, bool active)
{
    PictureRef pic = qdx_scr_Picture(active ? PIC_FIELD : PIC_FIELD_OFF);
    // The same picture serves all four button states, so the field's look depends only on whether
    // its alert is on.
    qdx_hmi_SetButtonPictures(&qdx_hmi_ButtonStore()[index], pic, pic, pic, pic);
}

void updateButtons()
{
    const SpeedAlertState& s = page();
    qdx_scr_ShowCheckMark(ALL_MARK, s.allOff == 0);
    for (int k = 0; k < 3; ++k) {
        // A class's alert counts as on only if neither the common switch nor its own flag is off.
        // Its step buttons follow this value, but its switch follows the common one alone;
        // otherwise an alert switched off by itself could not be switched on again.
        bool alertOn = s.allOff == 0 && s.off[k] == 0;
        qdx_scr_ShowCheckMark(MARK_FIRST + k, alertOn);
        qdx_scr_SetUsable(SWITCH_FIRST + k, s.allOff == 0);
        qdx_scr_SetUsable(STEP_FIRST + 2 * k, alertOn);
        qdx_scr_SetUsable(STEP_FIRST + 2 * k + 1, alertOn);
        setField(FIELD_FIRST + k, alertOn);
    }
}

void drawContent()
{
    static const uint16_t FORMAT[] = {'%', 'd', 'k', 'm', '/', 'h', 0};
    uint32_t colour = qdx_lay_Store()->settingsPages.speedAlert.valueTextColour;
    for (int k = 0; k < 3; ++k) {
        const ScreenButton& b = qdx_hmi_ButtonStore()[FIELD_FIRST + k];
        uint16_t text[16];
        // The longest text within the limits, 150km/h, takes seven units and the terminator, well
        // inside the 16.
        qdx_hmi_FormatWide(text, 16, FORMAT, (int)page().limit[k]);
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2 + 1, b.y2 + 1, text, (int32_t)colour, -1,
                               3, qdx_scr_Surface());
    }
}

const ScreenTemplate kPage = {
    .id = SCREEN_SPEED_ALERT_SETTINGS,
    .state = &qdx_scr_State()->settings.speedAlert.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1642,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    SpeedAlertState& s = page();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // Without a record the working copies keep what they held before. The off flags are reduced to
    // 0 or 1 here, while the limits are taken as stored.
    if (p) {
        s.limit[0] = p->speedLimitClass0;
        s.limit[1] = p->speedLimitClass1;
        s.limit[2] = p->speedLimitClass2;
        s.off[0] = p->speedAlertOffClass0 ? 1 : 0;
        s.off[1] = p->speedAlertOffClass1 ? 1 : 0;
        s.off[2] = p->speedAlertOffClass2 ? 1 : 0;
    }
    // The common switch has no place of its own in the record, so it is derived: flags 1, 1, 1
    // give 1, while 1, 0, 1 give 0.
    s.allOff = s.off[0] && s.off[1] && s.off[2] ? 1 : 0;
    return 0;
}
int32_t open(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return enter();
}
// Bypasses enter, which would reload the record over changes not yet confirmed with OK.
int32_t relayout(int32_t previousId) { return qdx_scr_TemplateRelayout(&kPage, previousId); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_SpeedAlertSettingsScreen = {
    .id = SCREEN_SPEED_ALERT_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
