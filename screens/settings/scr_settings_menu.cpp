// The settings menu (screen 770700): the hub of every settings page. Twenty buttons: map,
// back, then eighteen tiles of which the current page (of three) shows its six; a page
// indicator "n/3" and a hint line for the focused tile. The page is kept while a settings
// page is open, so coming back shows the page the user left from; only opening the menu
// afresh starts on page 1.
//
// The orientation tile is laid out as an empty, disabled tile: the display switch is not
// offered from the menu. Restoring the factory settings asks first and keeps what the user
// has collected (stored places, their groups, tracks, routes, the destination history).
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_resources.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

// The values are slots in the button store, and their order carries meaning. From DISPLAY on, each
// run of six is one page: 2 to 7, 8 to 13 and 14 to 19. pageOf() relies on this, and
// HINT_OF_BUTTON is indexed by the same numbers, so moving or inserting a tile means changing both
// along with BUTTONS.
enum : int16_t {
    MAP = 0,
    BACK = 1,
    DISPLAY = 2,
    SOUND = 3,
    ROUTE_PREFERENCE = 4,
    VOICE_DIALECT = 5,
    SKIN = 6,
    NEXT_TO_2 = 7,
    SPEED_ALERT = 8,
    POI_CLASSES = 9,
    NAVIGATION_OPTIONS = 10,
    SEARCH_OPTIONS = 11,
    ADDRESS_VOICE = 12,
    NEXT_TO_3 = 13,
    GPS = 14,
    GUIDE_PROMPT = 15,
    FIRST_PAGE = 16,
    RESTORE = 17,
    ORIENTATION = 18,
    EMPTY = 19,
    BUTTONS = 20,
};
constexpr int32_t PIC_TITLE = 1649;
constexpr int32_t PIC_PANEL = 1468;
constexpr int32_t PIC_EMPTY_SLOT = 1904;

// The hint of each tile: its index in the message table's settings hints, -1 for none.
constexpr int8_t HINT_OF_BUTTON[BUTTONS] = {-1, -1, 0, 1, 2, 6, 4, -1, 5, 7, 10, 8, 11, -1, 3, 9, -1, 12, 13, -1};

SettingsMenuState& menu() { return qdx_scr_State()->settings.menu; }
// The same object that kMenu.state points to, so a focus or caller set through here is what the
// template functions work with.
ScreenState& state() { return menu().screen; }

// A drive counts as running only in demoState 2; a missing context or missing display options
// count as no drive. The paused drive is a separate flag, read by demoPaused(), which decides
// where the map and back buttons lead.
bool demoRunning()
{
    const NaviContext* c = qdx_hmi_Context();
    return c && c->displayOptions && c->displayOptions->demoState == 2;
}

bool demoPaused() { return qdx_hmi_State()->routeDemoPaused; }

// The receiver's port and rate are fixed by the device configuration: no GPS page.
bool gpsPortFixed()
{
    // Both must hold: a non-zero rate alone, or the flag alone, leaves the receiver tile in the
    // menu.
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    return cfg->gpsBaud != 0 && cfg->gpsPortFlag;
}

// Places all twenty buttons whatever page is showing; qdx_scr_SettingsMenuShowPage() then enables
// the tiles of one page. Tiles of different pages can therefore share a position, as the two
// next-page tiles do.
int16_t qdx_scr_SettingsMenuLayout()
{
    const SettingsMenuGeometry& g = qdx_lay_Store()->settingsMenu;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(DISPLAY, g.displayItemX, g.displayItemY, 342);
    qdx_scr_PlaceFamily(SOUND, g.soundItemX, g.soundItemY, 346);
    qdx_scr_PlaceFamily(ROUTE_PREFERENCE, g.routePreferenceItemX, g.routePreferenceItemY, 350);
    qdx_scr_PlaceFamily(VOICE_DIALECT, g.voiceDialectItemX, g.voiceDialectItemY, 378);
    qdx_scr_PlaceFamily(SKIN, g.skinItemX, g.skinItemY, 358);
    qdx_scr_PlaceFamily(NEXT_TO_2, g.nextPageItemX, g.nextPageItemY, 362);
    qdx_scr_PlaceFamily(SPEED_ALERT, g.speedAlertItemX, g.speedAlertItemY, 370);
    qdx_scr_PlaceFamily(POI_CLASSES, g.poiClassesItemX, g.poiClassesItemY, 374);
    qdx_scr_PlaceFamily(NAVIGATION_OPTIONS, g.navigationOptionsItemX, g.navigationOptionsItemY, 1469);
    qdx_scr_PlaceFamily(SEARCH_OPTIONS, g.searchOptionsItemX, g.searchOptionsItemY, 382);
    qdx_scr_PlaceFamily(ADDRESS_VOICE, g.addressVoiceItemX, g.addressVoiceItemY, 1489);
    qdx_scr_PlaceFamily(NEXT_TO_3, g.nextPageItemX, g.nextPageItemY, 362);
    // Only positions are exchanged here, the slot numbers stay. GPS keeps slot 14 even as an empty
    // tile, so the page arithmetic and the actions hold in both arrangements.
    if (gpsPortFixed()) {
        // The receiver tile gives its place to the guide prompt tile, which gives its own to
        // the restore tile; an empty tile stands where the restore tile was.
        qdx_scr_PlaceFamily(GUIDE_PROMPT, g.receiverItemX, g.receiverItemY, 1473);
        qdx_scr_PlaceFamily(RESTORE, g.guidePromptItemX, g.guidePromptItemY, 386);
        qdx_scr_PlaceEmptySlot(GPS, g.restoreDefaultsItemX, g.restoreDefaultsItemY, PIC_EMPTY_SLOT);
    } else {
        qdx_scr_PlaceFamily(GPS, g.receiverItemX, g.receiverItemY, 354);
        qdx_scr_PlaceFamily(GUIDE_PROMPT, g.guidePromptItemX, g.guidePromptItemY, 1473);
        qdx_scr_PlaceFamily(RESTORE, g.restoreDefaultsItemX, g.restoreDefaultsItemY, 386);
    }
    qdx_scr_PlaceFamily(FIRST_PAGE, g.firstPageItemX, g.firstPageItemY, 366);
    qdx_scr_PlaceEmptySlot(ORIENTATION, g.orientationSlotX, g.orientationSlotY, PIC_EMPTY_SLOT);
    qdx_scr_PlaceEmptySlot(EMPTY, g.emptySlotX, g.emptySlotY, PIC_EMPTY_SLOT);
    // What a running demonstration drive must not be disturbed by: a new route, another
    // receiver, a reset.
    if (demoRunning()) {
        // This must follow the placing of the tiles, whose state it overrides. It sets state and
        // not enabled, because showing a page rewrites enabled for every tile and would undo it.
        ScreenButton* b = qdx_hmi_ButtonStore();
        for (int16_t i : {ROUTE_PREFERENCE, GPS, RESTORE}) b[i].state = BUTTON_DISABLED;
    }
    return BUTTONS;
}

// DISPLAY (2) gives 1 + 0 / 6 = 1, NEXT_TO_2 (7) gives 1 + 5 / 6 = 1, SPEED_ALERT (8) gives 1 + 6
// / 6 = 2 and EMPTY (19) gives 1 + 17 / 6 = 3. MAP and BACK give 0, which matches no page number.
int pageOf(int16_t index)
{
    if (index < DISPLAY) return 0;  // both pages
    return 1 + (index - DISPLAY) / 6;
}

// Enables the tiles of the given page and disables the rest, without storing the page: callers set
// menu().page themselves. The map and back buttons are never touched.
void qdx_scr_SettingsMenuShowPage(int16_t page)
{
    ScreenState& s = state();
    // Until the menu has been laid out, the state holds fewer buttons than the loops below index.
    if (s.buttons.count < BUTTONS) return;
    for (int16_t i = DISPLAY; i < BUTTONS; ++i) s.buttons.buttons[i].enabled = pageOf(i) == page ? 1 : 0;
    // The dialect choice only matters while prompts are spoken by text-to-speech.
    ScreenButton& dialect = s.buttons.buttons[VOICE_DIALECT];
    // Only a disabled tile is set back to normal, so any other state the tile is in survives
    // repeated calls.
    if (!qdx_vc_UsesTtsVoice())
        dialect.state = BUTTON_DISABLED;
    else if (dialect.state == BUTTON_DISABLED)
        dialect.state = BUTTON_NORMAL;
    // A focus left on a tile of another page would sit on a hidden button; back is present on all
    // three pages.
    if (s.focus >= DISPLAY && (s.buttons.buttons[s.focus].enabled == 0)) s.focus = BACK;
}

// Applies the kept page again, which also brings the dialect tile into line when the voice has
// changed on another page.
void updateButtons() { qdx_scr_SettingsMenuShowPage(menu().page); }

void drawContent()
{
    const PageIndicatorGeometry& g = qdx_lay_Store()->pageIndicator;
    // One digit is enough because the page stays within 1 to 3: page 2 gives "2/3" and the closing
    // zero, filling all four units.
    uint16_t text[4] = {uint16_t('0' + menu().page), '/', '3', 0};
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, g.x, g.y, g.x + g.width - 1, g.y + g.height - 1, text,
                         (int32_t)g.textColour, -1, g.textSize, qdx_scr_Surface());
}

// Returns null for a focus outside the buttons and for those marked -1, such as the page-turning
// tiles. GPS (14), for example, takes hint 3, so hint numbers do not follow slot order.
const uint16_t* hint(int focus)
{
    if (focus < 0 || focus >= BUTTONS || HINT_OF_BUTTON[focus] < 0) return nullptr;
    return qdx_hmi_TextW(&qdx_hmi_MessageTexts()->settingsMenuHint[HINT_OF_BUTTON[focus]]);
}

// The focus goes to back before the tiles are switched, since the page-turning tile just used is
// not on the new page. The screen itself stays the same, hence the request for a full redraw.
int32_t changePage(int16_t page)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    menu().page = page;
    state().focus = BACK;
    qdx_scr_SettingsMenuShowPage(page);
    return SCREEN_SETTINGS_MENU;
}

// Only prepares and shows the question; the reset runs from onOk. Clearing the whole request first
// keeps callbacks and texts of an earlier dialog out of this one.
int32_t askRestore()
{
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts->confirm[12]));
    d->onOk = [](int) { qdx_scr_RestoreFactorySettings(); };
    d->okArg = 0;
    d->icon = 0;
    d->buttonStyle = 0;
    d->returnScreen = SCREEN_SETTINGS_MENU;
    return qdx_scr_MessageBoxShow(SCREEN_SETTINGS_MENU, 2);
}

int32_t open(int32_t target)
{
    return qdx_hmi_OpenScreen(SCREEN_SETTINGS_MENU, target, 0);
}

// Returns the id of the screen to be current next. Tiles without an action, such as EMPTY, fall to
// the default and stay on the menu.
int32_t qdx_scr_SettingsMenuAction(int16_t index)
{
    switch (index) {
    case MAP:
        // With a demonstration drive paused, both map and back return to the drive's screen, not
        // to the map or the caller.
        if (demoPaused()) return qdx_hmi_SwitchScreen(SCREEN_SETTINGS_MENU, SCREEN_ROUTE_DEMO);
        return qdx_hmi_ReturnToMap();
    case BACK:
        if (demoPaused()) return qdx_hmi_SwitchScreen(SCREEN_SETTINGS_MENU, SCREEN_ROUTE_DEMO);
        // Without a recorded caller, back leads to the main menu; the id is stored so that it
        // holds from then on.
        if (state().callerId == 0) state().callerId = SCREEN_MAIN_MENU;
        return qdx_hmi_SwitchScreen(SCREEN_SETTINGS_MENU, state().callerId);
    case NEXT_TO_2: return changePage(2);
    case NEXT_TO_3: return changePage(3);
    case FIRST_PAGE: return changePage(1);
    case DISPLAY: return open(SCREEN_DISPLAY_SETTINGS);
    case SOUND: return open(SCREEN_SOUND_SETTINGS);
    case ROUTE_PREFERENCE: return open(SCREEN_ROUTE_PREFERENCE);
    case VOICE_DIALECT: return open(SCREEN_VOICE_DIALECT);
    case SKIN: return open(SCREEN_SKIN_SETTINGS);
    case SPEED_ALERT: return open(SCREEN_SPEED_ALERT_SETTINGS);
    case POI_CLASSES: return open(SCREEN_MAP_POI_CLASSES);
    case NAVIGATION_OPTIONS: return open(SCREEN_NAVIGATION_OPTIONS);
    case SEARCH_OPTIONS: return open(SCREEN_SEARCH_OPTIONS);
    case ADDRESS_VOICE: return open(SCREEN_ADDRESS_VOICE_SETTINGS);
    case GPS: return open(qdx_hmi_DeviceConfig()->gpsReaderChoice != 0 ? 800005 : 800004);
    case GUIDE_PROMPT: return open(SCREEN_GUIDE_PROMPT_OPTIONS);
    case RESTORE: return askRestore();
    case ORIENTATION: return open(SCREEN_ORIENTATION_SETTINGS);
    default: return SCREEN_SETTINGS_MENU;
    }
}

// The state address is taken once, when this constant is initialised, while menu() asks
// qdx_scr_State() each time. Both agree only as long as that function keeps returning the same
// object.
const ScreenTemplate kMenu = {
    .id = SCREEN_SETTINGS_MENU,
    .state = &qdx_scr_State()->settings.menu.screen,
    .layout = qdx_scr_SettingsMenuLayout,
    .action = qdx_scr_SettingsMenuAction,
    .initialFocus = BACK,
    .defaultOkIndex = DISPLAY,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = PIC_PANEL,
    .titlePicture = PIC_TITLE,
    .bottomBar = BOTTOM_BAR_EVERY_REDRAW,
    .updateButtons = updateButtons,
    .hintText = hint,
    .drawContent = drawContent,
};

int32_t qdx_scr_SettingsMenuEnter()
{
    qdx_scr_TemplateEnter(&kMenu);
    // A page never set, such as 0, becomes 1; a valid one is kept, unlike on opening, which always
    // starts at 1.
    if (menu().page < 1 || menu().page > 3) menu().page = 1;
    qdx_scr_SettingsMenuShowPage(menu().page);
    return 0;
}
int32_t openRow(int32_t callerId, intptr_t argument) { return qdx_scr_SettingsMenuOpen(callerId, argument); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kMenu, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kMenu); }

}  // namespace

int32_t qdx_scr_SettingsMenuOpen(int32_t callerId, intptr_t argument)
{
    menu().page = 1;
    qdx_scr_TemplateOpen(&kMenu, callerId, argument);
    qdx_scr_SettingsMenuShowPage(1);
    return SCREEN_SETTINGS_MENU;
}

// The focus is saved around the template's relayout and put back before the page is shown, because
// showing the page checks it and moves it to back if its tile is not there.
int32_t qdx_scr_SettingsMenuRelayout(int32_t previousId)
{
    int8_t focus = state().focus;
    qdx_scr_TemplateRelayout(&kMenu, previousId);
    state().focus = focus;
    qdx_scr_SettingsMenuShowPage(menu().page);
    return 0;
}

int32_t qdx_scr_SettingsMenuBack(int32_t fromId)
{
    qdx_scr_SettingsMenuRelayout(fromId);
    qdx_hmi_SetCurrentScreenId(SCREEN_SETTINGS_MENU);
    return SCREEN_SETTINGS_MENU;
}

// The order matters: defaults first, then the device configuration over them, then what is to be
// kept or emptied, and the save last. Without the files or the record nothing is changed.
void qdx_scr_RestoreFactorySettings()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!pf || !p) return;
    // What the user collected is not a setting: it survives the reset.
    int32_t places = pf->book ? pf->book->count : 0;
    // Only the counts of places and history are carried across the reset; the entries themselves
    // are not copied here.
    int16_t history = p->historyCount;
    qdx_hmi_ApplyParamDefaults(pf);
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    if (qdx_hmi_ApplyDeviceConfig(cfg) == 1) {
        // The device configuration is applied to the record's encoded bytes, so the record is
        // encoded, changed and decoded back into the same object. Decoding rewrites the record,
        // which is why the counts and flags are set only afterwards.
        std::vector<uint8_t> bytes(NAVI_PARAM_RECORD_SIZE);
        qdx_hmi_EncodeParamRecord(p, bytes.data());
        qdx_hmi_ApplyDeviceConfigToSettings(cfg, bytes.data(), bytes.size());
        qdx_hmi_DecodeParamRecord(bytes.data(), p);
    }
    qdx_vc_ReopenTts();
    // The planned route is marked absent before matching is reset and guidance updated, so that
    // guidance does not go on with the old route.
    if (PlannedRoute* r = qdx_rp_Route()) r->present = 0;
    qdx_loc_ResetMatching();
    qdx_gd_UpdateGuidance(1);
    p->mapRedraw = 1;
    qdx_scr_ClearRouteRequest();
    // Start, destination, via and avoid points are emptied by their flags and counts.
    p->start.flag = 0;
    p->destination.flag = 0;
    if (pf->book) pf->book->count = places;
    p->historyCount = history;
    p->viaCount = 0;
    p->avoidCount = 0;
    p->avoidEntries[0].flag = 0;
    p->viaPoints[0].flag = 0;
    p->viaPoints[1].flag = 0;
    p->mapRedraw = 1;
    // The defaults may name another skin than the one loaded. This is skipped when there are no
    // resources, but the save still follows.
    if (HmiSystem* sys = qdx_hmi_System(); sys && sys->resources) qdx_hmi_ReloadSkin(sys->resources, p);
    qdx_hmi_SaveParams(pf, SAVE_EVERYTHING);
}

// The three ways in differ in what they keep: open starts on page 1, enter keeps a valid page, and
// relayout keeps both page and focus.
const ScreenEntry qdx_scr_SettingsMenuScreen = {
    .id = SCREEN_SETTINGS_MENU,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_SettingsMenuEnter,
    .open = openRow,
    .relayout = qdx_scr_SettingsMenuRelayout,
};
