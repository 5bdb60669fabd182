// What the map screens draw over the rendered map from the program's own records (the
// recorded tracks), the map's screen rectangle and view options, and the zoom to fit of
// the planned route.
#include <cmath>
#include <cstdio>

#include "gfx/gfx.h"
#include "mapdata/geo.h"
#include "mapview/md_internal.h"
#include "routing/rp.h"

namespace {

const int32_t kWideSpan = 28800000;  // 8 degrees: wider boxes are shown as they are
// Measured between two successive track points on the screen, so whether a given gap is bridged
// depends on the zoom: the same two points may be joined at a coarse scale and parted at a fine
// one.
const int32_t kTrackJumpPixels = 220;
const int32_t kTrackScreenMargin = 50;
// Indexed by track slot in qdx_md_DrawTracks, so the order here fixes which slot gets which
// colour.
const uint32_t kTrackColours[MD_TRACK_SLOTS] = {0xBD8187, 0x993300, 0x00FF66, 0xFFFF00, 0x99B2C7};
const uint32_t kRecordingColour = 0x336633;

void Widen(const MdRect& r, int32_t by, MdRect* out)
{
    *out = MdRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The four edges count as inside, which suits screen rectangles whose right and bottom are the
// last pixel, as qdx_md_GetMapViewRect makes them.
bool Inside(const MdRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

// Boxes the route's points, adds a margin, and turns the box's ground size into the scale at which
// it fits the screen. Returns 0 without a present route, without a leg that has points, or without
// a usable screen size; the outputs are then left as they were. A caller may pass null for an
// output it does not want.
int32_t qdx_md_GetRouteBounds(int32_t* centreX, int32_t* centreY, int32_t* scale)
{
    const MapViewState* mv = qdx_md_GetMapView();
    const PlannedRoute* r = mv ? mv->env.plannedRoute : nullptr;
    if (!r || !r->present) return 0;
    // The box starts inside out, so the first point added sets both ends of each axis, and x0 > x1
    // afterwards means that no point was added. 64 bits keep the spans, margins and sums below
    // from overflowing.
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    auto add = [&](int32_t x, int32_t y) {
        x0 = std::min<int64_t>(x0, x), x1 = std::max<int64_t>(x1, x);
        y0 = std::min<int64_t>(y0, y), y1 = std::max<int64_t>(y1, y);
    };
    int32_t legs = r->legCount < 0 ? 0 : r->legCount > (int32_t)RP_MAX_LEGS ? (int32_t)RP_MAX_LEGS : r->legCount;
    for (int32_t l = 0; l < legs; l++) {
        const RouteLeg& leg = r->legs[l];
        int32_t n = qdx_rp_LegPointCount(&leg);
        if (n < 1 || !leg.points) continue;
        // The requested start and end are added beside the nodes, since they need not coincide
        // with one and would otherwise fall outside the box.
        add(leg.start.x, leg.start.y);
        add(leg.end.x, leg.end.y);
        for (int32_t i = 0; i < n; i++) add(leg.points[i].nodeX, leg.points[i].nodeY);
    }
    if (x0 > x1) return 0;
    int64_t sx = x1 - x0, sy = y1 - y0;
    // An eighth of the span goes on each side, so a span of 8000 becomes 10000. The axes are
    // judged separately: a long narrow route may get the margin on its short axis alone.
    if (sx < kWideSpan) x0 -= sx / 8, x1 += sx / 8;
    if (sy < kWideSpan) y0 -= sy / 8, y1 += sy / 8;
    int32_t cx = (int32_t)((x1 + x0) >> 1), cy = (int32_t)((y1 + y0) >> 1);
    // The width is measured along the middle parallel and the height along the middle meridian, so
    // a box far from the equator gets its real width there and not the width its longitudes would
    // have at the equator.
    double wm = qdx_geo_GeodesicDistance((int32_t)x0, cy, (int32_t)x1, cy);
    double hm = qdx_geo_GeodesicDistance(cx, (int32_t)y0, cx, (int32_t)y1);
    int32_t dpiX = mv->env.dpiX > 0 ? mv->env.dpiX : 90, dpiY = mv->env.dpiY > 0 ? mv->env.dpiY : 90;
    // The screen's size in tenths of a millimetre, 254 to the inch: 800 pixels at 90 dpi give
    // 2257. A dpi that is not set counts as 90, which also keeps the division from failing.
    int32_t wt = mv->env.screenWidth * 254 / dpiX, ht = mv->env.screenHeight * 254 / dpiY;
    if (wt <= 0 || ht <= 0) return 0;
    // With wm 45140 and wt 2257, a is 200 and the scale 200000. Dividing before the multiplication
    // by 1000 makes the scale a whole number of thousands. The larger of the two axes decides, as
    // the other then fits as well.
    int64_t a = (int64_t)wm * 10 / wt, b = (int64_t)hm * 10 / ht;
    int64_t s = std::max(a, b) * 1000;
    if (centreX) *centreX = cx;
    if (centreY) *centreY = cy;
    // A route of a single spot still needs a scale the map can show.
    if (scale) *scale = (int32_t)std::min<int64_t>(std::max<int64_t>(s, 1000), INT32_MAX);
    return 1;
}

// Joins successive points by lines, dropping points in two stages: by map position before the
// projection, then by screen position after it. A line needs both of its ends to pass both tests.
// dx and dy shift the projected points to where the map lies on the surface.
void qdx_md_DrawTrack(const MdTrackView* track, const ViewTransform* view, const MdRect* geoRect,
                      const MdRect* screenRect, int32_t dx, int32_t dy, uint32_t colour, int surface)
{
    const RasterView* rv = qdx_gfx_SurfaceRecord(surface);
    if (!track || !track->pointCount || !track->points || !view || !geoRect || !screenRect || !rv) return;
    const int32_t count = *track->pointCount;
    int32_t n = count < 0 ? 0 : count > MD_TRACK_POINTS ? MD_TRACK_POINTS : count;
    MdRect geo, scr;
    // Half the longer side is added all round: a 1000 by 600 rectangle becomes 2000 by 1600.
    // Points somewhat outside the view are thus still projected, and a line that leaves the view
    // is drawn up to its edge.
    Widen(*geoRect, std::max((geoRect->right - geoRect->left) / 2, (geoRect->bottom - geoRect->top) / 2), &geo);
    Widen(*screenRect, kTrackScreenMargin, &scr);
    bool have = false;
    int32_t px = 0, py = 0;
    for (int32_t i = 0; i < n; i++) {
        const GeoPoint& p = track->points[i];
        if (!Inside(geo, p.x, p.y)) {
            have = false;  // a point far outside breaks the line
            continue;
        }
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreenPrecise(view, p.x, p.y, &sx, &sy);
        sx += dx, sy += dy;
        if (have && Inside(scr, sx, sy) && Inside(scr, px, py)) {
            // A jump (a gap in the recording) starts a new line instead of crossing the map.
            if (std::hypot((double)sx - px, (double)sy - py) <= kTrackJumpPixels)
                qdx_gfx_RasterDrawLine(px, py, sx, sy, (int32_t)colour, 4, rv);
        }
        // Kept even when no line was drawn to this point, so after a jump or an off-screen stretch
        // the next line starts from here and not from the last point drawn.
        px = sx, py = sy;
        have = true;
    }
}

// The flag is read through a pointer at each drawing; a track without one counts as hidden.
static bool Shown(const MdTrackView& t) { return t.shown && *t.shown; }

// The track being recorded is drawn last and so lies over the stored ones where they cross; among
// those, a higher slot covers a lower one.
void qdx_md_DrawTracks(const MdRecordViews* records, const ViewTransform* view, const MdRect* geoRect,
                       const MdRect* screenRect, int32_t dx, int32_t dy, int surface)
{
    if (!records) return;
    for (int32_t i = 0; i < MD_TRACK_SLOTS; i++)
        if (Shown(records->tracks[i]))
            qdx_md_DrawTrack(&records->tracks[i], view, geoRect, screenRect, dx, dy, kTrackColours[i], surface);
    if (Shown(records->recording))
        qdx_md_DrawTrack(&records->recording, view, geoRect, screenRect, dx, dy, kRecordingColour, surface);
}

// The right and bottom are the last pixel, not one past it. A split screen gives the map the lower
// half in portrait and the right half otherwise: 800 by 480 gives 400 to 799 across. The portrait
// split ignores withTop and topMargin, since the map starts at mid-height there. The caller's own
// pointer comes back, null included.
MdRect* qdx_md_GetMapViewRect(MdRect* rect, int split, int withTop, int32_t topMargin)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!rect) return rect;
    int32_t w = mv ? mv->env.screenWidth : 0, h = mv ? mv->env.screenHeight : 0;
    if (mv && mv->viewOptions.portrait == 1 && split) {
        *rect = MdRect{0, h >> 1, w - 1, h - 1};
        return rect;
    }
    *rect = MdRect{split ? w >> 1 : 0, withTop ? topMargin : 0, w - 1, h - 1};
    return rect;
}

// Portrait is derived from the screen's current size, so this has to run again when that size
// changes. A square screen counts as portrait.
int32_t qdx_md_SetViewOrientation()
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    ViewOptionBlock b{20, 24, mv->env.screenHeight >= mv->env.screenWidth ? 1 : 0};
    return qdx_md_SetViewOptions(&b);
}

namespace {

const int32_t kUserPointScale = 50000;
// Lets a symbol whose point lies just off the screen still be drawn, as part of it may reach in.
const int32_t kUserPointMargin = 12;

// The pin the map view draws when the skin gives none: a round head on a stem, the number
// in the head.
void DrawPin(int32_t x, int32_t y, int32_t number, int surface)
{
    char digits[12];
    // Twelve characters hold the longest 32-bit number, its sign and the closing zero, so n stays
    // below the size of both buffers.
    int n = std::snprintf(digits, sizeof digits, "%d", number);
    uint16_t text[12];
    // Runs one step past the digits to write the closing zero that the text drawing needs.
    for (int i = 0; i <= n && i < 12; i++) text[i] = (uint16_t)(i < n ? digits[i] : 0);
    // The head grows 3 pixels a side for each digit: one digit gives a half width of 7, three give
    // 13. The text starts 3 pixels per digit left of x, which centres it for digits 6 pixels wide.
    int half = 4 + 3 * n;
    int top = y - 24;
    qdx_gfx_DrawRect(x - 1, y - 8, x + 1, y, 1, 0x202020, 0x202020, surface);
    qdx_gfx_DrawRect(x - half, top, x + half, y - 8, 2, 0x202020, 0x2050D0, surface);
    qdx_gfx_DrawText(x - 3 * n, top + 2, text, 0xFFFFFF, -1, 1, surface);
}

}  // namespace

// The picture hook is asked first, and the shapes drawn here stand in when there is no hook or it
// returns 0. An icon that is not a centred one is replaced by a picture chosen by index: 42 gives
// 64, 420 gives 65 and 4200 gives 66.
void qdx_md_DrawNumberedPointIcon(int32_t x, int32_t y, int32_t icon, int32_t index, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    int32_t picture = qdx_md_PlaceIconCentred(icon) ? icon : index < 100 ? 64 : index < 1000 ? 65 : 66;
    if (mv && mv->env.pictureHook && mv->env.pictureHook(MD_PICTURES_PLACE, x, y, picture, surface)) return;
    if (qdx_md_PlaceIconCentred(icon)) {
        // An icon without its picture: a small square of its own in place of the symbol.
        const int32_t r = MD_PLACE_ICON_HALF;
        qdx_gfx_DrawRect(x - r, y - r, x + r, y + r, 2, 0x202020, 0x20A0F0, surface);
        return;
    }
    // The index counts from 0, the number shown from 1.
    DrawPin(x, y, index + 1, surface);
}

// The landmark label comes after the places, so it lies over their symbols, and it is drawn even
// when there are no place records. Beyond the scale limit neither appears.
void qdx_md_DrawUserPoints(const ViewTransform* view, const MdRect* geoRect, const MdRect* screenRect, int32_t dx,
                           int32_t dy, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    const MdRecordViews* rec = mv ? &mv->env.records : nullptr;
    if (!view || !geoRect || !screenRect) return;
    // By the scale level the view's scale falls in: its threshold, not the scale itself.
    const int32_t level = qdx_md_DisplayLevelForScale(view->scale);
    const int32_t threshold = mv && mv->env.scaleLevelCount > 0 ? mv->env.scaleLevels[level] : view->scale;
    if (threshold > kUserPointScale) return;
    if (!rec || !rec->placeCount || !rec->placeAt) {
        qdx_md_DrawLandmarkLabel(view, geoRect, screenRect, dx, dy, surface);
        return;
    }
    MdRect geo, scr;
    Widen(*geoRect, std::max((geoRect->right - geoRect->left) / 2, (geoRect->bottom - geoRect->top) / 2), &geo);
    Widen(*screenRect, kUserPointMargin, &scr);
    const int32_t count = rec->placeCount();
    // The count comes from a callback, so it is brought into range before it drives the loop.
    int32_t n = count < 0 ? 0 : count > MD_USER_POINTS ? MD_USER_POINTS : count;
    for (int32_t i = 0; i < n; i++) {
        MdUserPoint p{};
        rec->placeAt(i, &p);
        if (!Inside(geo, p.x, p.y)) continue;
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreenPrecise(view, p.x, p.y, &sx, &sy);
        sx += dx, sy += dy;
        // i is the place's position in the records, not a count of those drawn, so a place keeps
        // its number while others scroll out of view.
        if (Inside(scr, sx, sy)) qdx_md_DrawNumberedPointIcon(sx, sy, p.iconIndex, i, surface);
    }
    qdx_md_DrawLandmarkLabel(view, geoRect, screenRect, dx, dy, surface);
}

// Labels the landmark when its position equals the two fixed coordinates exactly; a record with
// another position draws nothing.
void qdx_md_DrawLandmarkLabel(const ViewTransform* view, const MdRect* geoRect, const MdRect* screenRect, int32_t dx,
                              int32_t dy, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    const MdLandmark* lm = mv ? mv->env.landmark : nullptr;
    if (!lm || !view || !geoRect || !screenRect || lm->x != MD_LANDMARK_X || lm->y != MD_LANDMARK_Y) return;
    // The stored text need not end with a zero: a copy that does.
    uint16_t text[MD_LANDMARK_CHARS + 1];
    int n = 0;
    while (n < MD_LANDMARK_CHARS && lm->text[n]) text[n] = lm->text[n], n++;
    text[n] = 0;
    if (n == 0) return;
    MdRect geo, scr;
    Widen(*geoRect, std::max((geoRect->right - geoRect->left) / 2, (geoRect->bottom - geoRect->top) / 2), &geo);
    // The margin is half the screen rectangle's longer side, far more than for a place symbol,
    // because a wide label can reach into view from a point well outside it.
    Widen(*screenRect, std::max((screenRect->right - screenRect->left) / 2, (screenRect->bottom - screenRect->top) / 2),
          &scr);
    if (!Inside(geo, lm->x, lm->y)) return;
    int32_t sx = 0, sy = 0;
    qdx_md_WorldToScreenPrecise(view, lm->x, lm->y, &sx, &sy);
    sx += dx, sy += dy;
    if (!Inside(scr, sx, sy)) return;
    const int sizeCode = 0;
    int32_t tw = 0, th = 0;
    qdx_md_TextWidth(text, qdx_md_FontPixelSize(sizeCode), &tw, &th);
    // The box leaves half a text height free at either side and 2 pixels above and below. A text
    // of 60 by 12 gets a box of 72 by 16, with the text starting 6 pixels in and 2 down. The box
    // is centred over the point and ends one pixel above it.
    const int32_t w = tw + th, h = th + 4;
    const int32_t left = sx - w / 2, bottom = sy - 1, top = bottom - h;
    const bool night = mv->colourScheme == 1;
    const uint32_t ink = night ? 0xFFFFFF : 0x000000, paper = night ? 0x000000 : 0xFFFFFF;
    qdx_gfx_DrawRect(left, top, left + w, bottom, 1, (int32_t)ink, (int32_t)paper, surface);
    const int32_t tx = left + th / 2, ty = top + 2;
    // The grey copy, one pixel right and down, must come before the text itself, which would
    // otherwise be partly covered.
    if (qdx_md_Options(mv)->labelHaloBits & 1) qdx_gfx_DrawText(tx + 1, ty + 1, text, 0x808080, -1, sizeCode, surface);
    qdx_gfx_DrawText(tx, ty, text, (int32_t)ink, -1, sizeCode, surface);
}

// Types 1 and 6 have no marker, and an unknown type is turned into 0 before the hook is asked, so
// the hook sees just 0, 2, 3, 4 and 5. The flag's pole stands with its foot on the point.
void qdx_md_DrawSymbolByType(int32_t x, int32_t y, int type, int surface)
{
    if (type == 1 || type == 6) return;
    if (type != 2 && type != 3 && type != 4 && type != 5) type = 0;
    const MapViewState* mv = qdx_md_GetMapView();
    if (mv && mv->env.pictureHook && mv->env.pictureHook(MD_PICTURES_ROUTE_MARKER, x, y, type, surface)) return;
    // A flag of the map view's own: green start, red destination, blue via points.
    const uint32_t colour = type == 0 ? 0x20B020 : type == 2 ? 0x2020E0 : 0xD07020;
    qdx_gfx_DrawRect(x - 4, y - 20, x - 3, y, 1, 0x202020, 0x202020, surface);
    GfxPoint flag[3] = {{x - 3, y - 20}, {x + 10, y - 15}, {x - 3, y - 10}};
    qdx_gfx_SetPenBrush(0x202020, colour, 1, surface);
    qdx_gfx_DrawPolygon(flag, 3, surface);
}

// The table's order is the drawing order, so via points cover the start and destination where they
// overlap. The rectangle is not widened here, unlike for tracks and places: a marker goes as soon
// as its point leaves geoRect.
void qdx_md_DrawRouteMarkers(const ViewTransform* view, const MdRect* geoRect, int32_t dx, int32_t dy, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view || !geoRect) return;
    const MdRecordViews& rec = mv->env.records;
    const RouteWaypoint* via = rec.routeVias;
    static_assert(MD_MARKED_VIAS == 3, "three via points have markers of their own");
    const struct {
        const RouteWaypoint* point;
        int type;
    } markers[] = {{rec.routeStart, 0},
                   {rec.routeDestination, 2},
                   {via ? &via[0] : nullptr, 3},
                   {via ? &via[1] : nullptr, 4},
                   {via ? &via[2] : nullptr, 5}};
    // A null entry is a point the records do not supply; one whose flag is not 1 is passed over in
    // the same way.
    for (const auto& m : markers) {
        if (!m.point || m.point->flag != 1 || !Inside(*geoRect, m.point->x, m.point->y)) continue;
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreenPrecise(view, m.point->x, m.point->y, &sx, &sy);
        qdx_md_DrawSymbolByType(sx + dx, sy + dy, m.type, surface);
    }
}

// Depends on the poiIcons option being 1, which is tested before the picture hook, so the option
// hides the skin's picture too.
void qdx_md_DrawFlagIcon(int32_t x, int32_t y, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || qdx_md_Options(mv)->poiIcons != 1) return;
    if (mv->env.pictureHook && mv->env.pictureHook(MD_PICTURES_MAP, x, y, 98, surface)) return;
    // Without the skin's picture: a flag of our own, 16 x 16 centred on the point.
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    if (!v || !v->pixels) return;
    qdx_gfx_RasterRect(x - 7, y - 8, x - 6, y + 7, 1, 0x404040, 0x404040, v);
    qdx_gfx_RasterRect(x - 5, y - 8, x + 7, y - 1, 1, 0x802020, 0xE03030, v);
}

int32_t qdx_md_OverlayNoOp(int32_t a) { return a; }

// Class 1210 maps to 0 and 1954 to 1957 map to 1 to 4; a set sizeFlag adds 5, so 1955 gives 2 or
// 7. For other codes it returns 0 and leaves *picture alone, which qdx_md_DrawSymbolIcon relies
// on.
int32_t qdx_md_GetSymbolImage(int32_t classCode, int sizeFlag, int32_t* picture)
{
    int32_t index = classCode == 1210 ? 0 : classCode >= 1954 && classCode <= 1957 ? classCode - 1953 : -1;
    if (index < 0) return 0;
    if (picture) *picture = index + (sizeFlag ? 5 : 0);
    return 1;
}

// Returns 1 when the hook or the plain square has drawn the symbol, and 0 when the surface has no
// pixels to draw on.
int32_t qdx_md_DrawSymbolIcon(int32_t x, int32_t y, int32_t classCode, int sizeFlag, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    int set = sizeFlag ? MD_PICTURES_SYMBOL_24 : MD_PICTURES_SYMBOL_16;
    // Starts as the class code and keeps that value when the class has no picture of its own; the
    // hook then looks it up in the set for the size. Otherwise it becomes the index within the own
    // set.
    int32_t code = classCode;
    if (qdx_md_GetSymbolImage(classCode, sizeFlag, &code)) set = MD_PICTURES_SYMBOL_OWN;
    if (mv && mv->env.pictureHook && mv->env.pictureHook(set, x, y, code, surface)) return 1;
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    if (!v || !v->pixels) return 0;
    int r = sizeFlag ? 4 : 3;
    qdx_gfx_RasterRect(x - r, y - r, x + r, y + r, 1, 0x404040, 0x30A0F0, v);
    return 1;
}

// The output is emptied first, so with a usable buffer a caller gets a terminated string even when
// there is no name to give.
void qdx_md_GetRoutePointName(int32_t n, uint16_t* out, int32_t capacity)
{
    if (!out || capacity <= 0) return;
    out[0] = 0;
    const MapViewState* mv = qdx_md_GetMapView();
    const RouteRequest* req = mv ? mv->env.routeRequest : nullptr;
    // A number with bit 15 set, such as 0xFFFF for a 16-bit -1, is refused like a negative one.
    if (!req || req->state != 1 || (n & 0x8000) || n < 0) return;
    const int32_t listed = (int32_t)(sizeof(req->namedPoints) / sizeof(req->namedPoints[0]));
    const uint16_t* name = nullptr;
    // The last point takes the destination's name, and this is tested before the list. With 5
    // named points, 4 gives the destination and 0 to 3 come from the list, as far as it reaches.
    if (n + 1 == req->namedPointCount)
        name = req->destinationName;
    else if (n < req->namedPointCount && n < listed)
        name = req->namedPoints[n].name;
    if (!name) return;
    // The stored field need not end with a zero: at most its own length is copied.
    int32_t k = 0;
    // k + 1 keeps room for the closing zero: a capacity of 1 gives an empty string, and a longer
    // name is cut to fit.
    while (k < RP_POINT_NAME_CHARS && k + 1 < capacity && name[k]) {
        out[k] = name[k];
        k++;
    }
    out[k] = 0;
}
