// The display settings (screen 770701), two pages: page 1 day and night, automatic by the
// clock within a daytime window or fixed, the window's start (00:00..12:00) and end
// (12:30..23:30) in half-hour steps; page 2 the road names on the map, the district after a
// road name and the line to the chosen point. Working copies until OK; OK with the
// automatic mode leaves the stored day/night byte alone, the clock rule sets it.
//
// The line to the chosen point shows its mark clear while the line is on: the stored
// switch reads the other way round from the two switches above it, and the mark keeps
// the meaning files and the map screens already give it.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t {
    PREVIOUS = 0,
    NEXT = 1,
    OK = 2,
    BACK = 3,
    AUTO = 4,
    AUTO_MARK = 5,
    START_EARLIER = 6,
    START_FIELD = 7,
    START_LATER = 8,
    END_EARLIER = 9,
    END_FIELD = 10,
    END_LATER = 11,
    DAY = 12,
    DAY_MARK = 13,
    NIGHT = 14,
    NIGHT_MARK = 15,
    SPARE = 16,
    SPARE_MARK = 17,
    ROAD_NAMES = 18,
    ROAD_NAMES_MARK = 19,
    WITH_PLACE = 20,
    WITH_PLACE_MARK = 21,
    LINE_TO_POINT = 22,
    LINE_TO_POINT_MARK = 23,
    BUTTONS = 24,
};
constexpr int32_t PIC_FIELD = 834, PIC_FIELD_OFF = 835;

DisplaySettingsState& page() { return qdx_scr_State()->settings.display; }
ScreenState& state() { return page().screen; }

int16_t layout()
{
    const DisplaySettingsGeometry& g = qdx_lay_Store()->settingsPages.displaySettings;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(PREVIOUS, g.previousPageButtonX, g.previousPageButtonY, 626);
    qdx_scr_PlaceFamily(NEXT, g.nextPageButtonX, g.nextPageButtonY, 630);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    qdx_scr_PlaceFamily(AUTO, g.autoModeItemX, g.autoModeItemY, 634);
    qdx_scr_PlaceRadioMark(AUTO_MARK, g.autoModeRadioX, g.autoModeRadioY);
    qdx_scr_PlaceFamily(START_EARLIER, g.dayStartEarlierX, g.dayStartEarlierY, 646);
    qdx_scr_PlaceStill(START_FIELD, g.dayStartFieldX, g.dayStartFieldY, PIC_FIELD);
    qdx_scr_PlaceFamily(START_LATER, g.dayStartLaterX, g.dayStartLaterY, 650);
    qdx_scr_PlaceFamily(END_EARLIER, g.dayEndEarlierX, g.dayEndEarlierY, 646);
    qdx_scr_PlaceStill(END_FIELD, g.dayEndFieldX, g.dayEndFieldY, PIC_FIELD);
    qdx_scr_PlaceFamily(END_LATER, g.dayEndLaterX, g.dayEndLaterY, 650);
    qdx_scr_PlaceFamily(DAY, g.dayModeItemX, g.dayModeItemY, 638);
    qdx_scr_PlaceRadioMark(DAY_MARK, g.dayModeRadioX, g.dayModeRadioY);
    qdx_scr_PlaceFamily(NIGHT, g.nightModeItemX, g.nightModeItemY, 642);
    qdx_scr_PlaceRadioMark(NIGHT_MARK, g.nightModeRadioX, g.nightModeRadioY);
    // A fourth switch has its slots but is never offered.
    qdx_scr_PlaceArea(SPARE, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceArea(SPARE_MARK, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily(ROAD_NAMES, g.switch1ItemX, g.switch1ItemY, 660);
    qdx_scr_PlaceCheckMark(ROAD_NAMES_MARK, g.switch1CheckX, g.switch1CheckY);
    qdx_scr_PlaceFamily(WITH_PLACE, g.switch2ItemX, g.switch2ItemY, 664);
    qdx_scr_PlaceCheckMark(WITH_PLACE_MARK, g.switch2CheckX, g.switch2CheckY);
    qdx_scr_PlaceFamily(LINE_TO_POINT, g.switch3ItemX, g.switch3ItemY, 1831);
    qdx_scr_PlaceCheckMark(LINE_TO_POINT_MARK, g.switch3CheckX, g.switch3CheckY);
    return BUTTONS;
}

void qdx_scr_DisplaySettingsShowPage()
{
    ScreenState& s = state();
    if (s.buttons.count < BUTTONS) return;
    int16_t p = page().page;
    for (int16_t i = AUTO; i < BUTTONS; ++i) {
        bool shown = (p == 1 && i <= NIGHT_MARK) || (p == 2 && i >= ROAD_NAMES);
        s.buttons.buttons[i].enabled = shown ? 1 : 0;
    }
    int16_t dead = p == 1 ? PREVIOUS : NEXT, live = p == 1 ? NEXT : PREVIOUS;
    qdx_scr_SetUsable(dead, false);
    qdx_scr_SetUsable(live, true);
    if (s.focus == dead) s.focus = (int8_t)live;
    if (s.focus >= AUTO && s.buttons.buttons[s.focus].enabled == 0) s.focus = BACK;
}

int32_t choosePage(int16_t p)
{
    if (page().page == p) return SCREEN_DISPLAY_SETTINGS;
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    page().page = p;
    qdx_scr_DisplaySettingsShowPage();
    return SCREEN_DISPLAY_SETTINGS;
}

void earlier(int16_t& hour, int16_t& minute)
{
    if (minute == 30) {
        minute = 0;
    } else {
        minute = 30;
        --hour;
    }
}

void later(int16_t& hour, int16_t& minute)
{
    if (minute == 30) {
        ++hour;
        minute = 0;
    } else {
        minute = 30;
    }
}

int minutes(int16_t hour, int16_t minute) { return hour * 60 + minute; }

// The window's bounds hold whatever the buttons' states show (a hardware key may still
// reach a button the draw has not greyed yet).
bool canMove(int16_t index)
{
    const DisplaySettingsState& d = page();
    if (!d.automatic) return false;
    switch (index) {
    case START_EARLIER: return minutes(d.startHour, d.startMinute) > 0;
    case START_LATER: return minutes(d.startHour, d.startMinute) < 12 * 60;
    case END_EARLIER: return minutes(d.endHour, d.endMinute) > 12 * 60 + 30;
    case END_LATER: return minutes(d.endHour, d.endMinute) < 23 * 60 + 30;
    default: return false;
    }
}

void store()
{
    const DisplaySettingsState& d = page();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    p->dayStartHour = d.startHour;
    p->dayStartMinute = d.startMinute;
    p->dayEndHour = d.endHour;
    p->dayEndMinute = d.endMinute;
    p->dayNightAuto = d.automatic;
    if (!d.automatic) p->colorScheme = d.night;
    if (NaviContext* c = qdx_hmi_Context(); c && c->displayOptions) c->displayOptions->roadNames = d.roadNameLabels;
    p->guidancePanelOn = d.guidancePanelOn;
    p->mapRedraw = 1;
    p->roadNameWithPlace = d.roadNameWithPlace;
    p->districtFromPosition = d.districtFromPosition;
    p->showLineToPoint = d.lineToPoint;
}

int32_t qdx_scr_DisplaySettingsAction(int16_t index)
{
    DisplaySettingsState& d = page();
    switch (index) {
    case PREVIOUS: return choosePage(1);
    case NEXT: return choosePage(2);
    case AUTO:
    case AUTO_MARK: d.automatic = 1; break;
    case DAY:
    case DAY_MARK: d.automatic = 0, d.night = 0; break;
    case NIGHT:
    case NIGHT_MARK: d.automatic = 0, d.night = 1; break;
    case START_EARLIER:
        if (canMove(index)) earlier(d.startHour, d.startMinute);
        break;
    case START_LATER:
        if (canMove(index)) later(d.startHour, d.startMinute);
        break;
    case END_EARLIER:
        if (canMove(index)) earlier(d.endHour, d.endMinute);
        break;
    case END_LATER:
        if (canMove(index)) later(d.endHour, d.endMinute);
        break;
    case ROAD_NAMES:
    case ROAD_NAMES_MARK: d.roadNameLabels = d.roadNameLabels ? 0 : 1; break;
    case WITH_PLACE:
    case WITH_PLACE_MARK: d.roadNameWithPlace = d.roadNameWithPlace ? 0 : 1; break;
    case LINE_TO_POINT:
    case LINE_TO_POINT_MARK: d.lineToPoint = d.lineToPoint ? 0 : 1; break;
    case OK:
        store();
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return qdx_scr_SettingsMenuBack(SCREEN_DISPLAY_SETTINGS);
    case BACK: return qdx_scr_SettingsMenuBack(SCREEN_DISPLAY_SETTINGS);
    default: break;
    }
    return SCREEN_DISPLAY_SETTINGS;
}

void setField(int index, bool active)
{
    PictureRef pic = qdx_scr_Picture(active ? PIC_FIELD : PIC_FIELD_OFF);
    qdx_hmi_SetButtonPictures(&qdx_hmi_ButtonStore()[index], pic, pic, pic, pic);
    qdx_hmi_ButtonStore()[index].state = BUTTON_DISABLED;
}

void qdx_scr_DisplaySettingsUpdateItems()
{
    qdx_scr_DisplaySettingsShowPage();
    const DisplaySettingsState& d = page();
    qdx_scr_ShowRadioMark(AUTO_MARK, d.automatic != 0);
    qdx_scr_ShowRadioMark(DAY_MARK, !d.automatic && !d.night);
    qdx_scr_ShowRadioMark(NIGHT_MARK, !d.automatic && d.night == 1);
    for (int16_t i : {START_EARLIER, START_LATER, END_EARLIER, END_LATER}) qdx_scr_SetUsable(i, canMove(i));
    setField(START_FIELD, d.automatic != 0);
    setField(END_FIELD, d.automatic != 0);
    qdx_scr_ShowCheckMark(ROAD_NAMES_MARK, d.roadNameLabels != 0);
    qdx_scr_ShowCheckMark(WITH_PLACE_MARK, d.roadNameWithPlace != 0);
    qdx_scr_ShowCheckMark(LINE_TO_POINT_MARK, d.lineToPoint == 0);
}

// Two digits each, as 07:00; text has room for six units.
void qdx_scr_DisplaySettingsFormatTime(int16_t hour, int16_t minute, uint16_t* text)
{
    text[0] = uint16_t('0' + hour / 10 % 10);
    text[1] = uint16_t('0' + hour % 10);
    text[2] = ':';
    text[3] = uint16_t('0' + minute / 10 % 10);
    text[4] = uint16_t('0' + minute % 10);
    text[5] = 0;
}

void drawTime(int index, int16_t hour, int16_t minute)
{
    const ScreenButton& b = qdx_hmi_ButtonStore()[index];
    uint16_t text[8] = {};
    qdx_scr_DisplaySettingsFormatTime(hour, minute, text);
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1, b.y1, b.x2, b.y2, text,
                         (int32_t)qdx_lay_Store()->settingsPages.displaySettings.timeTextColour, -1, 3,
                         qdx_scr_Surface());
}

void drawContent()
{
    if (page().page != 1) return;
    drawTime(START_FIELD, page().startHour, page().startMinute);
    drawTime(END_FIELD, page().endHour, page().endMinute);
}

const ScreenTemplate kPage = {
    .id = SCREEN_DISPLAY_SETTINGS,
    .state = &qdx_scr_State()->settings.display.screen,
    .layout = layout,
    .action = qdx_scr_DisplaySettingsAction,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = 1644,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = qdx_scr_DisplaySettingsUpdateItems,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t qdx_scr_DisplaySettingsEnter()
{
    qdx_scr_TemplateEnter(&kPage);
    DisplaySettingsState& d = page();
    d.page = 1;
    if (const NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        d.automatic = p->dayNightAuto ? 1 : 0;
        d.night = p->colorScheme == 1 ? 1 : 0;
        d.startHour = p->dayStartHour;
        d.startMinute = p->dayStartMinute;
        d.endHour = p->dayEndHour;
        d.endMinute = p->dayEndMinute;
        d.roadNameWithPlace = p->roadNameWithPlace;
        d.lineToPoint = p->showLineToPoint;
        d.guidancePanelOn = p->guidancePanelOn;
        d.districtFromPosition = p->districtFromPosition;
    }
    const NaviContext* c = qdx_hmi_Context();
    d.roadNameLabels = c && c->displayOptions ? c->displayOptions->roadNames : 1;
    qdx_scr_DisplaySettingsShowPage();
    return 0;
}
int32_t qdx_scr_DisplaySettingsOpen(int32_t, intptr_t) { return qdx_scr_DisplaySettingsEnter(); }
int32_t qdx_scr_DisplaySettingsRelayout(int32_t previousId)
{
    qdx_scr_TemplateRelayout(&kPage, previousId);
    qdx_scr_DisplaySettingsShowPage();
    return 0;
}
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kPage, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kPage); }

}  // namespace

const ScreenEntry qdx_scr_DisplaySettingsScreen = {
    .id = SCREEN_DISPLAY_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_DisplaySettingsEnter,
    .open = qdx_scr_DisplaySettingsOpen,
    .relayout = qdx_scr_DisplaySettingsRelayout,
};
