// Stored places on the map: picking one with the pen and its name label, the place the
// vehicle is approaching and its announcement, and two pictures the map view leaves to
// the screens, the junction view's name panel and the full-screen overlay of the 3D view.
//
// A place is announced once as the vehicle comes within the announcement window, and not
// again until the vehicle has been at least twice the window away on one axis: that keeps
// a driver circling the block from hearing it on every lap. The destination and start of a
// route are never announced; the arrival prompt speaks for them.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_resources.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "mapdata/mdb.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr_state.h"

namespace {

MapPlacesState& S() { return qdx_scr_State()->map.places; }
int32_t& lastAnnounced() { return qdx_scr_State()->routeStart.lastAnnouncedPlace; }

constexpr int32_t WINDOW_UNITS_PER_STEP = 33;
constexpr int32_t PROMPT_SPEAK_NAME = 999;
constexpr int32_t PROMPT_SPEAK_TEXT = 1000;
constexpr int32_t SPOKEN_TEXT_ROW = 15;  // the prompt choices' row whose caption is spoken
constexpr int16_t PICK_MAX_ZOOM = 4;
constexpr int PIC_PLACE_ICON = 218;      // the default icon: the size of a pin on the map
// The 3D view's full-screen overlays, keyed so the map shows through; a skin without them
// draws nothing.
constexpr int PIC_OVERLAY_DAY = 1997;
constexpr int PIC_OVERLAY_NIGHT = 1998;
constexpr int32_t KEY_COLOUR = 0xFF0000;
// Below this height the split view leaves no room for the 3D overlay's sky.
constexpr int32_t SMALL_SCREEN_HEIGHT = 320;

const AddressBook* book()
{
    const AddressBook* b = qdx_hmi_System()->book;
    return b && b->count > 0 ? b : nullptr;
}

int32_t placeCount(const AddressBook* b)
{
    if (!b) return 0;
    return b->count > PLACE_CAPACITY ? PLACE_CAPACITY : b->count;
}

bool routePresent()
{
    const PlannedRoute* r = qdx_rp_Route();
    return r && r->present == 1;
}

bool isSpokenText(int16_t alert) { return alert == PROMPT_SPEAK_NAME || alert == PROMPT_SPEAK_TEXT; }

// The text the current-address prompts speak: the caption of the prompt choices' last row.
uint16_t* spokenCaption() { return qdx_lay_PostLayoutTables()->voicePromptChoices[SPOKEN_TEXT_ROW].caption; }

void copyName(const uint16_t* from, size_t units, uint16_t* to, size_t capacity)
{
    size_t n = 0;
    for (; n < units && n + 1 < capacity && from[n]; ++n) to[n] = from[n];
    to[n] = 0;
}

bool sameName(const uint16_t* a, const uint16_t* b, size_t units)
{
    for (size_t i = 0; i < units; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// The marker of a place as the map view draws it, relative to the place's point: an icon
// of the icon table centred on the point, any other place a pin standing on it at the
// default icon's size.
MdRect markerBox(int32_t iconIndex)
{
    if (qdx_md_PlaceIconCentred(iconIndex)) {
        const int32_t r = MD_PLACE_ICON_HALF;
        return MdRect{-r, -r, r, r};
    }
    int w = qdx_scr_PictureWidth(PIC_PLACE_ICON), h = qdx_scr_PictureHeight(PIC_PLACE_ICON);
    if (w <= 0 || h <= 0) w = 24, h = 24;
    return MdRect{-(w / 2), -h, w / 2, 0};
}

void project(int32_t x, int32_t y, int16_t* sx, int16_t* sy)
{
    const MapFrameState& f = qdx_scr_State()->map.frame;
    qdx_scr_MapToScreen(x, y, f.lastCentreX, f.lastCentreY, sx, sy);
}

bool zoomAllowsPlaces()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    return p && p->zoomLevel >= 0 && p->zoomLevel <= PICK_MAX_ZOOM;
}

}  // namespace

int32_t qdx_scr_IsRouteEndPoint(int32_t x, int32_t y)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || !routePresent()) return 0;
    return (x == p->start.x && y == p->start.y) || (x == p->destination.x && y == p->destination.y) ? 1 : 0;
}

int32_t qdx_scr_NearestStoredPlace()
{
    MapPlacesState& s = S();
    s.nearest = -1;
    const AddressBook* b = book();
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!b || !ctx || !ctx->position || !p) return -1;
    const int64_t w = (int64_t)p->placeVoiceRange * WINDOW_UNITS_PER_STEP;
    const int64_t vx = ctx->position->x, vy = ctx->position->y;
    double best = 0;
    for (int32_t i = 0; i < placeCount(b); ++i) {
        const StoredPlace& place = b->places[i];
        int64_t dx = std::llabs(vx - place.x), dy = std::llabs(vy - place.y);
        if (dx < w && dy < w) {
            double d = std::sqrt((double)dx * dx + (double)dy * dy);
            if (s.nearest < 0 || d < best) s.nearest = i, best = d;
        } else if (i == s.remembered && (dx >= 2 * w || dy >= 2 * w)) {
            s.remembered = -1;
        }
    }
    if (s.nearest < 0) return -1;
    const StoredPlace& place = b->places[s.nearest];
    if (qdx_scr_IsRouteEndPoint(place.x, place.y) || s.nearest == s.remembered) return -1;
    s.remembered = -1;
    if (place.alertPrompt == PROMPT_SPEAK_NAME || place.alertPrompt == PROMPT_SPEAK_TEXT) {
        const uint16_t* text = place.alertPrompt == PROMPT_SPEAK_NAME ? place.name : place.alertText;
        copyName(text, 20, spokenCaption(), 20);
        copyName(text, 20, s.spokenText, sizeof s.spokenText / sizeof s.spokenText[0]);
        return place.alertPrompt;
    }
    // A row of the prompt choices; a value the choices do not have (a damaged or foreign
    // record) announces nothing.
    if (place.alertPrompt < 0 || place.alertPrompt >= SPOKEN_TEXT_ROW) return -1;
    return qdx_lay_PostLayoutTables()->voicePromptChoices[place.alertPrompt].promptId;
}

int16_t qdx_scr_NearestPlaceAlert()
{
    const AddressBook* b = book();
    int32_t i = S().nearest;
    return b && i >= 0 && i < placeCount(b) ? b->places[i].alertPrompt : -1;
}

void qdx_scr_AnnounceNearbyPlace()
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || p->muted || !p->placeVoice) return;
    int32_t item = qdx_scr_NearestStoredPlace();
    if (item == -1) return;
    MapPlacesState& s = S();
    if (item == lastAnnounced() && s.nearest == s.remembered && s.remembered != -1) return;
    lastAnnounced() = item;
    s.remembered = s.nearest;
    VoiceValue v = qdx_vc_GetPromptText(item);
    if (!qdx_vc_UsesTtsVoice() && isSpokenText(qdx_scr_NearestPlaceAlert())) {
        VoiceValue text = qdx_vc_TextValue(reinterpret_cast<const char16_t*>(s.spokenText));
        qdx_vc_SpeakTexts(1, &text);
    } else {
        qdx_scr_PlayPrompts(1, &v);
    }
}

int32_t qdx_scr_PlacePromptItem(VoiceValue* items, int32_t* count, int32_t capacity)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!p || !p->placeVoice) return 0;
    int32_t item = qdx_scr_NearestStoredPlace();
    if (item == -1) return 0;
    MapPlacesState& s = S();
    if (item == lastAnnounced() && s.nearest == s.remembered && s.remembered != -1) return 0;
    bool text = isSpokenText(qdx_scr_NearestPlaceAlert());
    if (text && !qdx_vc_UsesTtsVoice()) {
        // The clip voice cannot join a text to clips: the prompts collected so far go
        // first, and the place waits for a pass with nothing else to say.
        if (*count > 0) {
            qdx_scr_PlayPrompts(*count, items);
        } else {
            VoiceValue t = qdx_vc_TextValue(reinterpret_cast<const char16_t*>(s.spokenText));
            if (!p->muted) qdx_vc_SpeakTextIfIdle(1, &t);
            s.remembered = s.nearest;
            lastAnnounced() = -1;
        }
        *count = 0;
        return 1;
    }
    if (*count >= capacity) return 0;
    items[(*count)++] = qdx_vc_GetPromptText(item);
    lastAnnounced() = item;
    s.remembered = s.nearest;
    qdx_vc_SetPromptKind(1);
    return 0;
}

int32_t qdx_scr_FindStoredPlaceAtPen(int32_t x, int32_t y)
{
    MapPlacesState& s = S();
    s.selected = -1;
    const AddressBook* b = book();
    if (!b || !zoomAllowsPlaces()) return -1;
    for (int32_t i = 0; i < placeCount(b); ++i) {
        const StoredPlace& place = b->places[i];
        int16_t sx = 0, sy = 0;
        project(place.x, place.y, &sx, &sy);
        const MdRect m = markerBox(place.iconIndex);
        if (x >= sx + m.left && x <= sx + m.right && y >= sy + m.top && y <= sy + m.bottom) {
            s.selected = i;
            break;
        }
    }
    return s.selected;
}

void qdx_scr_SetSelectedPlace(int32_t index) { S().selected = index; }
int32_t qdx_scr_GetSelectedPlace() { return S().selected; }

void qdx_scr_DrawSelectedPlaceLabel()
{
    const AddressBook* b = book();
    int32_t i = S().selected;
    if (!qdx_scr_IsFullRedrawPending() || !b || i < 0 || i >= placeCount(b) || !zoomAllowsPlaces()) return;
    const StoredPlace& place = b->places[i];
    uint16_t name[21];
    copyName(place.name, 20, name, 21);
    if (!name[0]) return;
    // The point on map screen names its own point already: the same name is not said twice.
    int32_t id = qdx_scr_GetCurrentScreenId();
    if (id == 660300 || id == 670100 || id == 670300) {
        const uint16_t* shown = qdx_scr_RouteScreens()->pointOnMap.name;
        if (shown[0] && sameName(shown, name, 20)) return;
    }
    int16_t sx = 0, sy = 0;
    project(place.x, place.y, &sx, &sy);
    // The label points at the marker's top half: a pin's middle, an icon's upper edge.
    const MdRect m = markerBox(place.iconIndex);
    const PlaceLabelGeometry& g = qdx_lay_Store()->placeLabel;
    qdx_hmi_DrawCallout(0, sx, sy - (m.bottom - m.top) / 2, name, (int32_t)g.placeLabelTextColour, (int32_t)g.placeLabelFillColour,
                        (int32_t)g.placeLabelBorderColour, 0, g.placeLabelTextSize, qdx_scr_Surface());
}

int qdx_scr_DrawJunctionRoadNames(const void* picture, const uint16_t* name1, const uint16_t* name2, int surface)
{
    S().junctionPanelShown = true;
    const JunctionViewGeometry& g = qdx_lay_Store()->junctionView;
    const SkinPicture* pic = static_cast<const SkinPicture*>(picture);
    if (pic && pic->pixels && pic->width > 0 && pic->height > 0)
        qdx_gfx_BlitKeyed(g.junctionPictureX, g.junctionPictureY, pic->width, pic->height, pic->pixels, KEY_COLOUR,
                          surface);
    const ResourceState* rs = static_cast<const ResourceState*>(qdx_hmi_Widgets()->resources);
    int cls = rs ? rs->screenClass : 0;
    int size = cls == 4 || cls == 9 ? 10 : cls == 8 ? 3 : 2;
    const uint16_t* names[2] = {name1, name2};
    const int half = g.junctionPictureWidth / 2;
    for (int k = 0; k < 2; ++k) {
        if (!names[k] || !names[k][0]) continue;
        uint16_t text[GD_NAME_PART_CHARS * 2 + 1] = {};
        NameParts parts;
        if (qdx_gd_CutNameAtSeparator(names[k], GD_NAME_PART_CHARS * 2, &parts) == 0 && parts.main[0])
            copyName(parts.main, GD_NAME_PART_CHARS, text, sizeof text / sizeof text[0]);
        else
            copyName(names[k], GD_NAME_PART_CHARS * 2, text, sizeof text / sizeof text[0]);
        qdx_hmi_StripBrackets(text);
        if (!text[0]) continue;
        int left = g.junctionPictureX + k * half;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, left, g.junctionPictureY, left + half - 1,
                               g.junctionPictureY + g.junctionNameHeight - 1, text, (int32_t)g.junctionNameColour, -1,
                               size, surface);
    }
    return 0;
}

void qdx_scr_DrawMapOverlayPicture(int split)
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p || p->viewMode != 2) return;
    if (split == 1 && ctx->screenHeight < SMALL_SCREEN_HEIGHT) return;
    qdx_scr_DrawPicture(p->colorScheme ? PIC_OVERLAY_NIGHT : PIC_OVERLAY_DAY, 0, 0, qdx_scr_Surface());
}
