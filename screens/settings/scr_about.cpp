// The about page (screen 770605): back and map, and a column of centred lines under the
// title: the product, the program and map-data versions, and where to learn more. The map
// data's version is seven characters of the map header's version text; without a map it is
// empty and the line shows the program version and the hyphen.
#include <cstring>

#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "mapdata/mdb.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, MAP = 1 };
constexpr int32_t TITLE_PICTURE = 1650;
// Where the maker can be reached: a setting of the product build.
constexpr char16_t WEB_ADDRESS[] = u"www.qdxnavi.com";

ScreenState& state() { return qdx_scr_State()->about; }

int16_t qdx_scr_AboutLayout()
{
    const AboutGeometry& g = qdx_lay_Store()->about;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily(MAP, g.mapButtonX, g.mapButtonY, 903);
    return 2;
}

int32_t qdx_scr_AboutAction(int16_t index)
{
    if (index == BACK) return qdx_hmi_SwitchScreen(SCREEN_ABOUT, state().callerId);
    if (index == MAP) return qdx_hmi_ReturnToMap();
    return SCREEN_ABOUT;
}

void drawLines()
{
    const AboutGeometry& g = qdx_lay_Store()->about;
    const LayoutStore* store = qdx_lay_Store();
    MessageTextTable* texts = qdx_hmi_MessageTexts();
    int T = store->common.titleBarHeight, H = store->common.screenHeight, L = g.lineHeight;
    int y0 = T + 15, pitch = (H - T - L - 40) / 4;
    // The version line joins the program's own version (the text start-up unscrambles) and
    // the map data's edition; "5.0 版" is the product's edition label, not a version.
    uint16_t version[256] = {}, data[256] = {};
    qdx_scr_AboutFormatDataVersion(data, 256);
    static const uint16_t FORMAT[] = {'%', 's', '-', '%', 's', 0};
    qdx_hmi_FormatWide(version, 256, FORMAT, qdx_hmi_TextW(&texts->about[ABOUT_VERSION]), data);
    const uint16_t* lines[5] = {qdx_hmi_TextW(&texts->about[2]), version, qdx_hmi_TextW(&texts->about[7]),
                                reinterpret_cast<const uint16_t*>(WEB_ADDRESS), qdx_hmi_TextW(&texts->about[8])};
    const int16_t x[5] = {g.productLineX, g.versionLineX, g.infoLineX, g.contactLinesX, g.contactLinesX};
    for (int k = 0; k < 5; ++k) {
        int y = y0 + k * pitch;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, x[k], y, x[k] + g.lineWidth, y + L, lines[k],
                               (int32_t)g.lineTextColour, -1, g.lineTextSize, qdx_scr_Surface());
    }
}

const ScreenTemplate kAbout = {
    .id = SCREEN_ABOUT,
    .state = &qdx_scr_State()->about,
    .layout = qdx_scr_AboutLayout,
    .action = qdx_scr_AboutAction,
    .initialFocus = BACK,
    .defaultOkIndex = 2,  // no button there: OK without a focus shows nothing
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = drawLines,
};

int32_t qdx_scr_AboutEnter()
{
    qdx_scr_TemplateLayout(&kAbout);
    return 0;
}
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_AboutOpen(caller, argument); }
int32_t qdx_scr_AboutRelayout(int32_t) { return qdx_scr_AboutEnter(); }
int32_t qdx_scr_AboutInput(const InputEvent* event) { return qdx_scr_TemplateInput(&kAbout, event); }
int32_t qdx_scr_AboutDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kAbout); }

}  // namespace

int32_t qdx_scr_AboutOpen(int32_t callerId, intptr_t argument)
{
    state().callerId = callerId;
    state().argument = argument;
    qdx_scr_AboutEnter();
    state().focus = BACK;
    state().penDown = -1;
    return 0;
}

void qdx_scr_AboutFormatDataVersion(uint16_t* out, size_t units)
{
    if (!out || units == 0) return;
    out[0] = 0;
    char gbk[16] = {};
    const char* version = nullptr;
    if (const MapDataStore* store = qdx_hmi_MapStore(); store && qdx_mdb_GetVersionText(store, &version) == 0)
        qdx_hmi_BuildVersionText(version, gbk);
    // The version text is ASCII: each byte one character.
    size_t n = 0;
    for (; gbk[n] && n + 1 < units; ++n) out[n] = (uint8_t)gbk[n];
    out[n] = 0;
}

void qdx_scr_AboutCheckVersionMarker()
{
    uint16_t text[16] = {};
    qdx_scr_AboutFormatDataVersion(text, 16);
    for (const uint16_t* c = text; *c; ++c)
        if (*c == 'T' || *c == 't') qdx_hmi_System()->footerNotice = 1;
}

const ScreenEntry qdx_scr_AboutScreen = {
    .id = SCREEN_ABOUT,
    .draw = qdx_scr_AboutDraw,
    .input = qdx_scr_AboutInput,
    .enter = qdx_scr_AboutEnter,
    .open = open,
    .relayout = qdx_scr_AboutRelayout,
};
