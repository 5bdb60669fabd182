// The map frame composer: every map screen builds its map through qdx_scr_DrawMapFrame,
// which first decides whether anything has to be drawn at all. A frame whose centre, zoom
// level and view mode equal the last one's, with no redraw asked for, stops after one
// comparison and leaves the last picture on the surface; that is what keeps a map screen
// cheap while fixes arrive without the vehicle moving. Otherwise it keeps the map view in
// step with the settings, renders the map and lays the map-bound overlays over it.
//
// The composer also keeps the redraw flags the whole program shares: the full-redraw flag
// is the core's (`HmiScreenDrawState::fullRedrawPending`), so the framework's own redraws
// and the composer's agree, and the button marks let a frame that drew nothing new skip
// the buttons that did not change.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "screens/map/scr_gps.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_points.h"
#include "screens/scr_state.h"

namespace {

MapFrameState& F() { return qdx_scr_State()->map.frame; }

constexpr int32_t VIEW_DISTANCE_3D = 200;
// Half the map shows through the dimming while the position is only estimated.
constexpr int DIMMING_OPACITY = 50;
constexpr int32_t FOOTER_COLOUR = 250;  // COLORREF: red
constexpr int FOOTER_FONT = 3;

const int32_t kMapViewScreens[] = {650100, 650200, 650500, 650600, 660001, 660010, 660200, 660300, 660400, 660600, 660800,
                                   661300, 661400, 661500, 670100, 670200, 670300, 670400, 680004, 770503, 820200};
const int32_t kVehicleScreens[] = {650100, 650200, 650500, 650600, 660200};

bool listed(const int32_t* ids, size_t n, int32_t id)
{
    for (size_t i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

int32_t scaleOfLevel(int16_t level)
{
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || ctx->scaleLevelCount <= 0) return 10000;
    int z = level < 0 ? 0 : level >= ctx->scaleLevelCount ? ctx->scaleLevelCount - 1 : level;
    return ctx->scaleLevels[z];
}

MdViewportLayout viewportLayout()
{
    const GuidancePanelGeometry& g = qdx_lay_Store()->guidancePanel;
    // The panel is as wide as its widest row picture (the first row's, 170).
    int32_t width = qdx_lay_Sources()->pictures[170].width;
    return MdViewportLayout{0, width > 0 ? width : 166, g.row1PictureX, g.row1PictureY};
}

// The vehicle as an arrow pointing along its course, in the size of a vehicle picture:
// the skin holds no vehicle picture set, so the arrow stands in for the picture the
// number below chooses.
void drawVehicleArrow(int cx, int cy, int32_t screenAngle, int size)
{
    // Screen angle: degrees clockwise from straight up.
    static const double kShape[4][2] = {{0.0, -0.5}, {0.36, 0.42}, {0.0, 0.22}, {-0.36, 0.42}};
    double a = screenAngle * 3.14159265358979 / 180.0;
    double s = __builtin_sin(a), c = __builtin_cos(a);
    GfxPoint pts[4];
    for (int i = 0; i < 4; ++i) {
        double x = kShape[i][0] * size, y = kShape[i][1] * size;
        pts[i].x = cx + (int32_t)(x * c - y * s);
        pts[i].y = cy + (int32_t)(x * s + y * c);
    }
    int surface = qdx_scr_Surface();
    qdx_gfx_SetPenBrush(0xFFFFFF, 0x0000E0, 2, surface);  // COLORREF: white pen, red fill
    qdx_gfx_DrawPolygon(pts, 4, surface);
}

int vehicleSymbolSize()
{
    int w = qdx_hmi_Context() ? qdx_hmi_Context()->screenWidth : 800;
    return w >= 640 ? 40 : 28;
}

// Lines of the footer notice: the longest a line may be, the most lines drawn.
constexpr int FOOTER_MAX_UNITS = 127;
constexpr int FOOTER_MAX_LINES = 4;
constexpr int FOOTER_BOX_WIDTH = 100;  // the least the notice's box is
constexpr int FOOTER_BAND_TOP = 90, FOOTER_BAND_BOTTOM = 60;  // above the screen's foot
constexpr int FOOTER_LINE_LEAD = 2;   // between a stack's lines
constexpr int FOOTER_SYMBOL_GAP = 2;  // between the lines and the symbol they keep clear of
// The bottom-middle buttons' pictures: the main map's corner indicator, the map browse's bar toggle.
constexpr int32_t CORNER_INDICATOR_PICTURE = 840, BAR_TOGGLE_PICTURE = 836;
// The strip across the foot of the map screens, under their bar of buttons.
constexpr int32_t BOTTOM_STRIP_PICTURE = 391;

// How many lines text takes at up to units half-width units a line (the cut of
// qdx_hmi_CutLine), or FOOTER_MAX_LINES + 1 when more.
int footerLines(const uint16_t* text, int units)
{
    uint16_t line[FOOTER_MAX_UNITS + 1];
    int n = 0;
    for (const uint16_t* rest = text; rest && *rest && n <= FOOTER_MAX_LINES; ++n) {
        const uint16_t* next = qdx_hmi_CutLine(rest, line, units, 0);
        if (next == rest) return FOOTER_MAX_LINES + 1;  // a character wider than the line
        rest = next;
    }
    return n;
}

}  // namespace

void qdx_scr_DrawFooterNotice(const uint16_t* text, int w, int h, int surface, int symbolLeft, int symbolTop,
                              int symbolRight, int symbolBottom, const LayoutRect* above, int count)
{
    if (!text || !*text || w <= 0 || h <= 0) return;
    int size = qdx_hmi_FontSizeForKind(FOOTER_FONT);
    int half = std::max(1, size / 2);
    // The notice is centred on the screen's middle; the map buttons down the right edge
    // bound it on that side, and being centred, on the other side too.
    int centre = w / 2;
    int right = qdx_lay_Store()->commonMapButtons.zoomInButtonX;
    if (right <= centre || right > w) right = w;
    int room = std::max(FOOTER_BOX_WIDTH, 2 * (right - centre - 4));
    int maxUnits = std::clamp(room / half, 2, FOOTER_MAX_UNITS);
    // As few lines as the room allows, then the shortest line length that keeps that many,
    // so the lines come out about even rather than one long and a short rest.
    int lines = footerLines(text, maxUnits);
    if (lines > FOOTER_MAX_LINES) lines = FOOTER_MAX_LINES;
    int units = maxUnits;
    for (int u = (qdx_hmi_HalfWidthUnits(text) + lines - 1) / lines; u < maxUnits; ++u)
        if (footerLines(text, u) <= lines) {
            units = u;
            break;
        }
    const int band = FOOTER_BAND_TOP - FOOTER_BAND_BOTTOM;
    // The lines of a stack close up to the font's size and a little lead: the band's own
    // height between lines would lift the first one into the middle of a small screen.
    const int pitch = size + FOOTER_LINE_LEAD;
    int boxHalf = std::max(FOOTER_BOX_WIDTH, units * half + 4) / 2;
    // The portrait sets put a button at the bottom middle of the map screens that reaches
    // up into the band (the main map's corner indicator; the map browse's bar toggle, whose
    // place the screens of points and results share), and it is drawn over the notice: there
    // the last line ends on the button's top instead.
    // The caller's areas (the bottom strip, the clock, the remaining distance and time) are
    // drawn over the notice too: the band goes up over each that reaches into it, until none
    // does; raised over one it may meet another standing higher.
    int bottom = h - FOOTER_BAND_BOTTOM;
    const LayoutStore* st = qdx_lay_Store();
    std::vector<LayoutRect> over(above, above + (above && count > 0 ? count : 0));
    const MainMapGeometry& mm = st->mainMap;
    const MapBrowseGeometry& mb = st->mapBrowse;
    for (auto [x, y, picture] : {std::tuple{mm.cornerIndicatorX, mm.cornerIndicatorY, CORNER_INDICATOR_PICTURE},
                                 std::tuple{mb.barToggleX, mb.barToggleY, BAR_TOGGLE_PICTURE}}) {
        const SkinPicture& pic = qdx_lay_Sources()->pictures[picture];  // each is as large as its picture
        over.push_back({x, y, pic.width, pic.height});
    }
    for (bool raised = true; raised;) {
        raised = false;
        for (const LayoutRect& r : over) {
            bool across = r.width > 0 && r.x < centre + boxHalf && centre - boxHalf < r.x + r.width;
            if (!across || r.height <= 0 || r.y >= bottom || r.y + r.height <= bottom - band) continue;
            int top = std::max((int)r.y, band);
            if (top < bottom) bottom = top, raised = true;
        }
    }
    // The last line centred in its band as a lone line is; the others stacked above it.
    int lastTop = bottom - band + (band - size) / 2;
    int firstTop = lastTop - (lines - 1) * pitch;
    bool besideSymbol = symbolLeft <= symbolRight && symbolLeft < centre + boxHalf && centre - boxHalf <= symbolRight;
    if (besideSymbol && firstTop < symbolBottom + 1 + FOOTER_SYMBOL_GAP && lastTop + size > symbolTop - FOOTER_SYMBOL_GAP) {
        // It would cover the symbol: just above it, where there is room for the whole stack.
        int aboveTop = symbolTop - FOOTER_SYMBOL_GAP - size - (lines - 1) * pitch;
        if (aboveTop >= 0) firstTop = aboveTop;
    }
    uint16_t line[FOOTER_MAX_UNITS + 1];
    const uint16_t* rest = text;
    for (int i = 0; i < lines && rest && *rest; ++i) {
        const uint16_t* next = qdx_hmi_CutLine(rest, line, units, 0);
        int top = firstTop + i * pitch;
        qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, centre - boxHalf, top, centre + boxHalf, top + size, line,
                             FOOTER_COLOUR, -1, FOOTER_FONT, surface);
        if (next == rest) break;
        rest = next;
    }
}

// ---- queries and flags

uint8_t qdx_scr_IsFullRedrawPending() { return qdx_hmi_ScreenDraw()->fullRedrawPending ? 1 : 0; }

void qdx_scr_RequestFullRedraw(uint8_t on)
{
    if (on) {
        std::memset(F().buttonTextMarks, 0, sizeof F().buttonTextMarks);
        std::memset(F().buttonVisibleMarks, 255, sizeof F().buttonVisibleMarks);
    }
    qdx_hmi_ScreenDraw()->fullRedrawPending = on != 0;
}

bool qdx_scr_ButtonNeedsRedraw(int slot, const void* text, uint8_t visible, uint8_t alwaysRedraw)
{
    if (slot < 0 || slot >= 200) return visible != 0;
    bool becameVisible = F().buttonVisibleMarks[slot] != visible;
    bool textChanged = slot < 50 && F().buttonTextMarks[slot] != text;
    F().buttonVisibleMarks[slot] = visible;
    if (slot < 50) F().buttonTextMarks[slot] = text;
    if (!visible) return false;
    // Off the map screens every frame is drawn whole: nothing stays from the last one.
    if (!qdx_scr_IsMapViewScreen()) return true;
    return textChanged || becameVisible || qdx_scr_IsFullRedrawPending() || alwaysRedraw == 1;
}

void qdx_scr_RedrawButtonsOver(int x1, int y1, int x2, int y2)
{
    const ScreenButton* b = qdx_hmi_ButtonStore();
    for (int i = 0; b && i < MAX_SCREEN_BUTTONS && i < 200; ++i)
        if (b[i].enabled && b[i].x1 <= x2 && b[i].x2 >= x1 && b[i].y1 <= y2 && b[i].y2 >= y1)
            F().buttonVisibleMarks[i] = 255;  // neither shown nor hidden: the next pass draws it
}

int32_t qdx_scr_GetMapChangedFlag() { return F().mapChanged; }

void qdx_scr_RequestMapRedraw()
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
}

void qdx_scr_RequestMapRedrawAndSave()
{
    qdx_scr_RequestMapRedraw();
    const MapDisplayOptions* o = qdx_hmi_Context() ? qdx_hmi_Context()->displayOptions : nullptr;
    if (o && o->demoState != 0) return;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, 4);
}

void qdx_scr_SetCurrentScreenId(int32_t id) { qdx_hmi_SetCurrentScreenId(id); }
int32_t qdx_scr_GetCurrentScreenId() { return qdx_hmi_GetCurrentScreenId(); }

bool qdx_scr_IsMapViewScreenId(int32_t id)
{
    return listed(kMapViewScreens, sizeof kMapViewScreens / sizeof kMapViewScreens[0], id);
}

bool qdx_scr_IsMapViewScreen() { return qdx_scr_IsMapViewScreenId(qdx_scr_GetCurrentScreenId()); }

bool qdx_scr_IsVehicleMapScreen()
{
    int32_t id = qdx_scr_GetCurrentScreenId();
    if (id == 650500 && qdx_hmi_State()->routeDemoPaused) return false;
    return listed(kVehicleScreens, sizeof kVehicleScreens / sizeof kVehicleScreens[0], id);
}

bool qdx_scr_IsPortraitScreen()
{
    const NaviContext* ctx = qdx_hmi_Context();
    return ctx && ctx->screenHeight >= ctx->screenWidth;
}

int qdx_scr_BarToggleY(int y, int height, bool barHidden)
{
    if (!barHidden || !qdx_scr_IsPortraitScreen()) return y;
    int lowest = qdx_hmi_Context()->screenHeight - height;
    return std::max(y, std::min(y + qdx_lay_Store()->mainMap.infoBarOffset, lowest));
}

int32_t qdx_scr_ShownSatelliteCount(int32_t inUse)
{
    if (inUse < 0) inUse = 0;
    if (inUse > 16) inUse = 16;
    return inUse < 3 ? 3 : inUse;
}

int32_t qdx_scr_VehiclePictureNumber(int16_t viewMode, int32_t heading)
{
    switch (viewMode) {
    case 0: return (std::abs(450 - heading) % 360) / 5 + 1;
    case 1: return 1;
    case 2: return 0;
    default: return -1;
    }
}

int32_t qdx_scr_GetSkinValueByIndex(int32_t index)
{
    // The six event-category pictures of the next-event strip, by category.
    static const int32_t kEventPictures[6] = {179, 180, 181, 182, 183, 203};
    return index >= 0 && index < 6 ? kEventPictures[index] : 0;
}

uint32_t qdx_scr_ComposedFrameCount() { return F().composedFrames; }

const MapViewport* qdx_scr_LastViewport() { return &F().viewport; }

int32_t qdx_scr_MapPitch3D() { return qdx_lay_MapPitch3D(); }

void qdx_scr_MapToScreen(int32_t x, int32_t y, int32_t centreX, int32_t centreY, int16_t* outX, int16_t* outY)
{
    const MapViewport& v = F().viewport;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int is3D = p && p->viewMode == 2;
    int32_t scale = scaleOfLevel(p ? p->zoomLevel : 2) + qdx_scr_FineZoomOffset();
    qdx_md_GeoToScreenPrecise(centreX, centreY, v.left, v.top, v.right, v.bottom, v.anchorX, v.anchorY, scale, is3D,
                              qdx_scr_MapPitch3D(), v.heading, x, y, outX, outY);
}

namespace {

// Far enough beyond any screen that the raster clip cuts the line, near enough that a
// screen coordinate still holds it.
constexpr int32_t SEGMENT_END_REACH = 16000;

bool withinReach(int16_t x, int16_t y)
{
    return x > -SEGMENT_END_REACH && x < SEGMENT_END_REACH && y > -SEGMENT_END_REACH && y < SEGMENT_END_REACH;
}

// The end `far` of a segment from `near` (whose screen point is within reach) brought along
// the segment towards `near` until its screen point is within reach too, so the two screen
// points keep the segment's direction.
void bringWithinReach(int32_t nearX, int32_t nearY, int32_t* farX, int32_t* farY, int32_t centreX, int32_t centreY,
                      int16_t* sx, int16_t* sy)
{
    int64_t dx = (int64_t)*farX - nearX, dy = (int64_t)*farY - nearY;
    for (int i = 0; i < 64 && !withinReach(*sx, *sy) && (dx != 0 || dy != 0); ++i) {
        dx /= 2, dy /= 2;
        *farX = (int32_t)(nearX + dx), *farY = (int32_t)(nearY + dy);
        qdx_scr_MapToScreen(*farX, *farY, centreX, centreY, sx, sy);
    }
}

}  // namespace

void qdx_scr_MapSegmentToScreen(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t centreX, int32_t centreY,
                                int32_t* sx0, int32_t* sy0, int32_t* sx1, int32_t* sy1)
{
    int16_t ax = 0, ay = 0, bx = 0, by = 0;
    qdx_scr_MapToScreen(x0, y0, centreX, centreY, &ax, &ay);
    qdx_scr_MapToScreen(x1, y1, centreX, centreY, &bx, &by);
    if (withinReach(ax, ay))
        bringWithinReach(x0, y0, &x1, &y1, centreX, centreY, &bx, &by);
    else if (withinReach(bx, by))
        bringWithinReach(x1, y1, &x0, &y0, centreX, centreY, &ax, &ay);
    *sx0 = ax, *sy0 = ay, *sx1 = bx, *sy1 = by;
}

// ---- what the composer draws

void qdx_scr_DrawVehicleSymbol()
{
    const NaviContext* ctx = qdx_hmi_Context();
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !ctx->position || !p) return;
    const CurrentPosition* pos = ctx->position;
    if (qdx_scr_VehiclePictureNumber(p->viewMode, pos->heading) < 0) return;
    int16_t sx = 0, sy = 0;
    qdx_scr_MapToScreen(pos->x, pos->y, F().lastCentreX, F().lastCentreY, &sx, &sy);
    // North-up turns the arrow with the course (counter-clockwise from east); heading-up
    // and 3D turn the map instead, so the arrow points up.
    int32_t angle = p->viewMode == 0 ? (450 - pos->heading) % 360 : 0;
    drawVehicleArrow(sx, sy, angle, vehicleSymbolSize());
}

void qdx_scr_DrawPositionMarker()
{
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx || !ctx->position) return;
    int16_t sx = 0, sy = 0;
    qdx_scr_MapToScreen(ctx->position->x, ctx->position->y, F().lastCentreX, F().lastCentreY, &sx, &sy);
    qdx_hmi_DrawMarkerPicture(qdx_scr_Surface(), sx, sy, 5);
}

void qdx_scr_DrawMapAtGpsPosition()
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p) return;
    // A preview at the receiver's own position, whatever the matching made of it.
    const HmiSystem* sys = qdx_hmi_System();
    MapViewport vp{};
    MdViewportLayout lay = viewportLayout();
    qdx_md_BuildViewport(&vp, 0, 0, &lay);
    vp.scale = scaleOfLevel(p->zoomLevel);
    vp.force = p->mapRedraw;
    qdx_md_DrawMap(sys->receivedX, sys->receivedY, vp);
    if (qdx_scr_VehiclePictureNumber(p->viewMode, ctx->position ? ctx->position->heading : 0) < 0) return;
    int32_t angle = p->viewMode == 0 && ctx->position ? (450 - ctx->position->heading) % 360 : 0;
    drawVehicleArrow(ctx->screenWidth / 2, ctx->screenHeight / 2, angle, vehicleSymbolSize());
}

bool qdx_scr_EditLineMayRedraw()
{
    MapFrameState& f = F();
    if (qdx_scr_GetCurrentScreenId() == 770016 && !f.editLineRedraw) return false;
    f.editLineRedraw = false;
    return true;
}

void qdx_scr_RaiseEditLineRedraw() { F().editLineRedraw = true; }

void qdx_scr_DimWhileDeadReckoning()
{
    // The skin has no dimming picture: a dark tile blended over the screen in its place.
    constexpr int TILE = 32;
    static uint16_t tile[TILE * TILE];
    if (tile[0] == 0) std::fill(tile, tile + TILE * TILE, (uint16_t)0x2104);  // RGB565 of a dark grey
    const NaviContext* ctx = qdx_hmi_Context();
    if (!ctx) return;
    int surface = qdx_scr_Surface();
    for (int y = 0; y < ctx->screenHeight; y += TILE)
        for (int x = 0; x < ctx->screenWidth; x += TILE)
            qdx_gfx_BlitAlpha(x, y, TILE, TILE, tile, -1, surface, DIMMING_OPACITY);
}

void qdx_scr_DrawMapBottomPicture()
{
    if (!qdx_scr_IsFullRedrawPending()) return;
    if (qdx_scr_IsDragInProgress() && !qdx_scr_State()->map.options.dragDecorations) return;
    const NaviContext* ctx = qdx_hmi_Context();
    int h = qdx_scr_PictureHeight(BOTTOM_STRIP_PICTURE);
    if (ctx && h > 0) qdx_scr_DrawPicture(BOTTOM_STRIP_PICTURE, 0, ctx->screenHeight - h, qdx_scr_Surface());
}

int32_t qdx_scr_SatelliteCountToDraw(int16_t variant)
{
    if (variant && qdx_scr_IsPortraitScreen()) return -1;
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    // The status word and the fix are the reader thread's to write: read under their guard.
    qdx_gps_LockRecords();
    bool known = p && p->gpsState == 0;
    int16_t satellites = qdx_hmi_System()->fix.satellites;
    qdx_gps_UnlockRecords();
    if (!known) return -1;
    // Receivers read in these modes give no count in use: the satellites with a signal
    // stand for it, as on the GPS status screen.
    const int32_t mode = qdx_hmi_DeviceConfig()->gpsReadMode;
    if (mode == 2 || mode == 3 || mode == 5) return qdx_scr_GpsUsedSatellites(nullptr, 0, 0);
    return qdx_scr_ShownSatelliteCount(satellites);
}

void qdx_scr_DrawSatelliteCount(int16_t variant)
{
    int32_t n = qdx_scr_SatelliteCountToDraw(variant);
    if (n < 0) return;
    const SatelliteCountGeometry& g = qdx_lay_Store()->satelliteCount;
    uint16_t text[8];
    text[0] = (uint16_t)(n >= 10 ? '0' + n / 10 : '0' + n);
    text[1] = (uint16_t)(n >= 10 ? '0' + n % 10 : 0);
    text[2] = 0;
    // Left-aligned (two pixels in) from half the GPS button's width, so one digit and two
    // start at the same place beside the button's picture. Drawn whole: the box's line
    // measure leaves room for one digit only on the large screens, where 12 would show "1".
    int left = g.satelliteCountX + qdx_scr_PictureWidth(1784) / 2;
    qdx_hmi_DrawWideText(TEXT_CENTRE_V, left, g.satelliteCountY, left + g.satelliteCountWidth,
                         g.satelliteCountY + g.satelliteCountHeight, text, (int32_t)g.satelliteCountColour, -1,
                         g.satelliteCountTextSize, qdx_scr_Surface());
}

uint8_t qdx_scr_MapViewChanged(int32_t centreX, int32_t centreY)
{
    MapFrameState& f = F();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    bool changed = false;
    if (f.lastCentreX != centreX || f.lastCentreY != centreY) {
        f.lastCentreX = centreX, f.lastCentreY = centreY;
        changed = true;
    }
    if (p && f.lastZoom != p->zoomLevel) f.lastZoom = p->zoomLevel, changed = true;
    if (p && f.lastViewMode != p->viewMode) f.lastViewMode = p->viewMode, changed = true;
    if (p && p->mapRedraw == 1) changed = true;
    f.mapChanged = changed ? 1 : 0;
    // While dead reckoning estimates the position the frame is drawn anyway (the dimming
    // and the estimate's texts change), without telling the voice the map moved.
    if (!changed && qdx_hmi_System()->drActive) changed = true;
    if (changed) qdx_scr_RequestFullRedraw(1);
    return qdx_scr_IsFullRedrawPending();
}

void qdx_scr_DrawMapFrame(int32_t centreX, int32_t centreY, int split, int8_t eventPanel)
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    if (!ctx || !p) return;
    MapDisplayOptions* o = ctx->displayOptions;
    MapFrameState& f = F();

    // 1. Without the drag decorations the POIs wait for the drag to end.
    if (!qdx_scr_State()->map.options.dragDecorations && o) {
        if (qdx_scr_IsDragInProgress()) {
            o->showPois = 0;
            if (!f.poiDragSuppressed) p->mapRedraw = 1, f.poiDragSuppressed = 1;
        } else if (f.poiDragSuppressed) {
            p->mapRedraw = 1, f.poiDragSuppressed = 0, o->showPois = 1;
        }
    }
    // 2. The status items' marks of this frame.
    f.clockAreaSet = false;
    f.remainingDrawn = false;
    // 3. Continuous redraw on the main map and the route demonstration.
    int32_t id = qdx_scr_GetCurrentScreenId();
    if ((id == 650100 || id == 650500) && o && o->continuousRedraw) p->mapRedraw = 1;
    // 4. POIs only at the four closest levels.
    if (o) o->showPois = p->zoomLevel >= 4 ? 0 : 1;
    // 5. Unchanged: the last picture stays.
    if (!qdx_scr_MapViewChanged(centreX, centreY)) return;
    // 6..8. Automatic zoom, colours and the view mode.
    qdx_scr_UpdateAutoZoom();
    qdx_md_SetColorScheme(p->colorScheme);
    if (p->viewMode == 0 || p->viewMode == 1) {
        qdx_md_Set3DMode(0, 0);
    } else if (p->viewMode == 2) {
        qdx_md_Set3DViewParam(VIEW_DISTANCE_3D);
        qdx_md_Set3DMode(1, qdx_scr_MapPitch3D());
    }
    // 9..11. The viewport and the map.
    if (p->mapRedraw == 1) f.splitForce = 1;
    MapViewport vp{};
    MdViewportLayout lay = viewportLayout();
    qdx_md_BuildViewport(&vp, split, eventPanel != 0, &lay);
    vp.scale = scaleOfLevel(p->zoomLevel) + qdx_scr_FineZoomOffset();
    vp.force = p->mapRedraw;
    f.viewport = vp;
    qdx_md_DrawMap(centreX, centreY, vp);
    f.composedFrames++;
    // 12. The line to the chosen point.
    f.lineToPointCopy = p->showLineToPoint;
    if (f.lineToPointCopy) qdx_scr_DrawLineToChosenPoint(centreX, centreY);
    qdx_scr_DrawMapOverlayPicture(split);
    // 14. The junction view beside the map, at the next event's junction.
    MdRect second{0, 0, -1, -1};
    if (split) {
        qdx_md_GetSecondViewRect(&vp, &second);
        // The route demonstration keeps its bottom bar while the screen is split (the main
        // map hides its bars then): beside the map the junction view ends above the bar, so
        // that the junction stands in the middle of what is seen and the line under the view
        // is not covered.
        const int strip = qdx_scr_PictureHeight(BOTTOM_STRIP_PICTURE);
        if (id == 650500 && !qdx_scr_IsPortraitScreen() && strip > 0 && ctx->screenHeight - strip - 1 < second.bottom)
            second.bottom = ctx->screenHeight - strip - 1;
        const GuidanceOutput* out = qdx_gd_Output();
        if (out && out->count > 0 && second.right > second.left && second.bottom > second.top) {
            qdx_md_DrawGuidanceOverlay(second.left, second.top, second.right, second.bottom,
                                       (second.left + second.right) / 2, (second.top + second.bottom) / 2, f.splitForce);
            qdx_scr_DrawNextEventOnMap(&second);
        }
        f.splitForce = 0;
    }
    // 15. The map is drawn.
    p->mapRedraw = 0;
    // 16. The next turn of the split view, left out at the demonstration's fastest pace.
    if (split && !(id == 650500 && qdx_hmi_System()->demoFastest)) qdx_scr_DrawNextTurnInfo(&second);
    // 17. A test edition of the map data says so under the map, clear of the vehicle arrow (or
    // the chosen point) at the map's anchor, the arrow turned any way with its pen. Only the
    // arrow leaves room over it: a chosen point's pin, flag and name stand over the anchor, so
    // there the notice keeps to its band under the point. It keeps clear of what the screens
    // draw over it afterwards too, shown on this frame or not, so that it stays where it is
    // when the bar hides or a route is planned: the bottom strip, the clock, the remaining
    // distance and time.
    if (qdx_hmi_System()->footerNotice % 10 != 0 && !split) {
        int half = vehicleSymbolSize() / 2 + 2;
        int top = qdx_scr_IsVehicleMapScreen() ? vp.anchorY - half : 0;
        LayoutRect over[4];
        const int strip = qdx_scr_PictureHeight(BOTTOM_STRIP_PICTURE);
        over[0] = {0, (int16_t)(ctx->screenHeight - strip), (int16_t)ctx->screenWidth, (int16_t)strip};
        over[1] = qdx_lay_MainMapClockRect(qdx_scr_IsPortraitScreen(), qdx_scr_MainMapButtonsHidden());
        qdx_scr_RemainingDistanceTimeAreas(&over[2], &over[3]);
        qdx_scr_DrawFooterNotice(qdx_hmi_MessageTexts()->about[ABOUT_NOTICE].w, ctx->screenWidth, ctx->screenHeight,
                                 qdx_scr_Surface(), vp.anchorX - half, top, vp.anchorX + half, vp.anchorY + half, over,
                                 4);
    }
    // 18..19. The road-name bar and the vehicle.
    qdx_scr_DrawCurrentRoadName(centreX, centreY, eventPanel);
    if (qdx_scr_IsVehicleMapScreen())
        qdx_scr_DrawVehicleSymbol();
    else
        qdx_scr_DrawPositionMarker();
    // The warning point ahead comes last, over the map and the vehicle.
    qdx_scr_UpdateWarningPoints(eventPanel);
}

void qdx_scr_DrawMapFrameWithoutGuidance(int32_t centreX, int32_t centreY)
{
    const GuidanceOutput* shown = qdx_md_SetGuidanceOutput(nullptr);
    qdx_scr_DrawMapFrame(centreX, centreY, 0, 0);
    qdx_md_SetGuidanceOutput(shown);
}
