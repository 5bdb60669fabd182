// The skin and map colour settings (screen 99999901), drawn over the live map: the skin of
// the screens (two of the three can be chosen) and the map colour set (0..2). Each choice
// shows at once; back puts the skin and colours of entry back, OK keeps them and saves.
//
// Loading a skin stores its number in the settings record, so the record no longer tells
// which skin the page was entered with: back compares with the skin it noted on entry and
// puts the stored number back as it was.
#include <algorithm>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/settings/scr_settings.h"

namespace {

enum : int16_t {
    SKIN_HEADER = 0,
    SKIN1 = 1,
    SKIN2 = 2,
    SKIN3 = 3,
    SET2 = 4,
    SET1 = 5,
    SET0 = 6,
    SET_HEADER = 7,
    BACK = 8,
    OK = 9,
    PICTURES_FIRST = 10,
    BUTTONS = 17,
};
// The option rows: normal, focused and pressed of a row not chosen, then of the chosen one.
constexpr int32_t PIC_OTHER = 1721, PIC_CHOSEN = 1724;
constexpr int MAX_SETS = 3;
constexpr uint32_t UNUSABLE_NAME_COLOUR = 0x909090;

SkinSettingsState& page() { return qdx_scr_State()->settings.skin; }
ScreenState& state() { return page().screen; }

ResourceState* resources()
{
    HmiSystem* sys = qdx_hmi_System();
    return sys ? sys->resources : nullptr;
}

int skinsPresent()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return qdx_hmi_SkinCount(resources(), p && p->portrait);
}

int setsPresent()
{
    const ResourceState* rs = resources();
    return rs ? std::clamp(rs->styleSetCount, 0, MAX_SETS) : 0;
}

int16_t setOfButton(int16_t index) { return (int16_t)(SET0 - index); }  // 4, 5, 6: sets 2, 1, 0

int16_t layout()
{
    const SkinSettingsGeometry& g = qdx_lay_Store()->settingsPages.skinSettings;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(SKIN_HEADER, g.skinHeaderX, g.skinHeaderY, 709)->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily3(SKIN1, g.skin1ItemX, g.skin1ItemY, PIC_OTHER);
    qdx_scr_PlaceFamily3(SKIN2, g.skin2ItemX, g.skin2ItemY, PIC_OTHER);
    // The third skin has its slot but is not offered.
    qdx_scr_PlaceArea(SKIN3, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily3(SET2, g.mapColour3ItemX, g.mapColour3ItemY, PIC_OTHER);
    qdx_scr_PlaceFamily3(SET1, g.mapColour2ItemX, g.mapColour2ItemY, PIC_OTHER);
    qdx_scr_PlaceFamily3(SET0, g.mapColour1ItemX, g.mapColour1ItemY, PIC_OTHER);
    qdx_scr_PlaceFamily(SET_HEADER, g.mapColourHeaderX, g.mapColourHeaderY, 713)->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 606);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    for (int16_t i = PICTURES_FIRST; i < BUTTONS; ++i) qdx_scr_PlaceArea(i, 0, 0, 0, 0, false)->enabled = 0;
    return BUTTONS;
}

void loadStyles(int set)
{
    const ResourceState* rs = resources();
    if (!rs || set < 0 || set >= MAX_SETS || !rs->styleSets[set].renderPath[0]) return;
    qdx_md_LoadStylesFrom(rs->styleSets[set].symbolPath, rs->styleSets[set].renderPath);
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
}

void loadSkin(int skin);

void undoPreview()
{
    SkinSettingsState& d = page();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return;
    if (d.loadedSkin != d.skinOnEntry) loadSkin(d.skinOnEntry);
    p->skin = d.storedSkin;
    if (d.colourSet != p->mapColorSet) loadStyles(p->mapColorSet);
}

int32_t back()
{
    undoPreview();
    return qdx_hmi_SwitchScreen(SCREEN_SKIN_SETTINGS, state().callerId);
}

int32_t ok()
{
    SkinSettingsState& d = page();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p) return back();
    p->skin = d.skin;
    p->mapColorSet = d.colourSet;
    loadStyles(p->mapColorSet);
    if (ResourceState* rs = resources()) qdx_hmi_LoadImageGroup(rs, p->mapColorSet);
    p->mapRedraw = 1;
    qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
    return qdx_hmi_SwitchScreen(SCREEN_SKIN_SETTINGS, state().callerId);
}

int32_t action(int16_t index)
{
    SkinSettingsState& d = page();
    switch (index) {
    case SKIN1:
    case SKIN2:
    case SKIN3:
        d.skin = index;
        if (d.skin != d.loadedSkin) loadSkin(d.skin);
        break;
    case SET2:
    case SET1:
    case SET0:
        d.colourSet = setOfButton(index);
        loadStyles(d.colourSet);
        break;
    case BACK: return back();
    case OK: return ok();
    default: break;
    }
    return SCREEN_SKIN_SETTINGS;
}

void setRowPictures(int16_t index, bool chosen)
{
    int32_t n = chosen ? PIC_CHOSEN : PIC_OTHER;
    qdx_hmi_SetButtonPictures(&qdx_hmi_ButtonStore()[index], qdx_scr_Picture(n), qdx_scr_Picture(n + 1),
                              qdx_scr_Picture(n + 2), qdx_scr_Picture(n));
}

// The rows of skins and colour sets the resources do not hold are shown but cannot be chosen.
void updateButtons()
{
    const SkinSettingsState& d = page();
    int skins = skinsPresent(), sets = setsPresent();
    qdx_scr_SetUsable(SKIN2, skins >= 2);
    for (int16_t i : {SET2, SET1, SET0}) qdx_scr_SetUsable(i, setOfButton(i) < sets);
    qdx_hmi_ButtonStore()[SKIN_HEADER].state = BUTTON_DISABLED;
    qdx_hmi_ButtonStore()[SET_HEADER].state = BUTTON_DISABLED;
    for (int16_t i : {SKIN1, SKIN2}) setRowPictures(i, d.skin == i);
    for (int16_t i : {SET2, SET1, SET0}) setRowPictures(i, d.colourSet == setOfButton(i));
}

// "皮肤" or "表达" and the number, as the built-in name of a skin or a colour set.
void defaultName(const char16_t* word, int number, uint16_t* out)
{
    out[0] = word[0], out[1] = word[1];
    int n = 2;
    if (number >= 10) out[n++] = uint16_t('0' + number / 10);
    out[n++] = uint16_t('0' + number % 10);
    out[n] = 0;
}

// A row that cannot be chosen has its name in grey.
void drawLabel(int16_t index, const uint16_t* text)
{
    const SkinSettingsGeometry& g = qdx_lay_Store()->settingsPages.skinSettings;
    const ScreenButton& b = qdx_hmi_ButtonStore()[index];
    uint32_t colour = b.state == BUTTON_DISABLED ? UNUSABLE_NAME_COLOUR : g.optionNameColour;
    qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1 + g.optionNameInset, b.y1, b.x2 + g.optionNameInset, b.y2,
                         text, (int32_t)colour, -1, g.optionNameTextSize, qdx_scr_Surface());
}

void drawContent()
{
    uint16_t text[8];
    for (int16_t i : {SKIN1, SKIN2}) {
        defaultName(u"皮肤", i, text);
        drawLabel(i, text);
    }
    const ResourceState* rs = resources();
    for (int16_t i : {SET0, SET1, SET2}) {
        int set = setOfButton(i);
        if (rs && rs->styleSets[set].displayName[0]) {
            drawLabel(i, rs->styleSets[set].displayName);
        } else {
            defaultName(u"表达", set + 1, text);
            drawLabel(i, text);
        }
    }
}

const ScreenTemplate kPage = {
    .id = SCREEN_SKIN_SETTINGS,
    .state = &qdx_scr_State()->settings.skin.screen,
    .layout = layout,
    .action = action,
    .initialFocus = BACK,
    .defaultOkIndex = BACK,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    // The menu, settings, map and volume keys leave through the input handler, which puts
    // the skin and colours of entry back first; the search and view-mode keys do nothing
    // here: they would leave the previewed skin loaded and in the settings record.
    .commonKeys = 0,
    .background = false,  // the map is the background
    .panelPicture = 0,
    .titlePicture = 1633,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

// The screens of the skin: loaded with the busy indicator up, then this page laid out on
// the new pictures.
void loadSkin(int skin)
{
    ResourceState* rs = resources();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!rs || !p) return;
    qdx_hmi_ShowBusy();
    if (qdx_hmi_ReloadUi(rs, p, skin)) page().loadedSkin = (int16_t)skin;
    qdx_hmi_HideBusy();
    qdx_scr_TemplateLayout(&kPage);
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
}

int32_t input(const InputEvent* event)
{
    if (event && event->kind == QDX_INPUT_KEY) {
        int op = event->keyCode;
        bool always = op == 12 || op == 13, unlessDemo = op == 6 || op == 11 || op == 20;
        if (unlessDemo && qdx_scr_RouteDemoRunning()) return SCREEN_SKIN_SETTINGS;
        if (always || unlessDemo) {
            // The volume keys leave the page up: it shows the skin and colours given back.
            qdx_scr_SkinSettingsUndoPreview();
            return qdx_hmi_CommonKeyHandler(SCREEN_SKIN_SETTINGS, 0, op, qdx_hmi_DrawCurrentScreen);
        }
    }
    return qdx_scr_TemplateInput(&kPage, event);
}

int32_t draw(const ScreenEntry*)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    qdx_scr_DrawMapAtGpsPosition();
    return qdx_scr_TemplateDraw(&kPage);
}

int32_t enter()
{
    qdx_scr_TemplateEnter(&kPage);
    SkinSettingsState& d = page();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    d.storedSkin = p ? p->skin : 1;
    d.skin = (int16_t)std::max(1, std::min<int>(skinsPresent(), d.storedSkin));
    d.skinOnEntry = d.loadedSkin = d.skin;
    d.colourSet = p ? p->mapColorSet : 0;
    return 0;
}
int32_t open(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    return enter();
}
int32_t relayout(int32_t previousId) { return qdx_scr_TemplateRelayout(&kPage, previousId); }

}  // namespace

void qdx_scr_SkinSettingsUndoPreview()
{
    undoPreview();
    // The page may stay (a destination that cannot be planned): it shows what is loaded.
    SkinSettingsState& d = page();
    d.skin = d.skinOnEntry;
    if (const NaviParamRecord* p = qdx_hmi_GetParamRecord()) d.colourSet = p->mapColorSet;
}

const ScreenEntry qdx_scr_SkinSettingsScreen = {
    .id = SCREEN_SKIN_SETTINGS,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
