// The junction view: before a maneuver the map screens show the roads around its junction
// at a fixed large scale, turned so that the road of approach points up, with the maneuver
// drawn as an arrow along the route through the junction.
#include <cmath>
#include <cstring>

#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_query.h"
#include "mapview/md_internal.h"
#include "mapview/md_roadwalk.h"
#include "routing/rp.h"

namespace {

const int kTileCapacity = MD_TILE_LIST_BYTES / 4;
const int kRingPoints = 8;
const int kMaxJunctionLinks = 32;
const double kWalkMetres = 500.0;
const int32_t kDefaultJunctionScale = 8000;

struct JunctionRoads {
    int32_t tile;  // the junction's level-1 tile
    int32_t count;
    uint16_t links[kMaxJunctionLinks];
};

bool IsJunctionRoad(const JunctionRoads& j, int32_t tile, uint16_t id)
{
    if (tile != j.tile) return false;
    for (int32_t i = 0; i < j.count; i++)
        if (j.links[i] == id) return true;
    return false;
}

// Selects the pen of a fixed rule code's render record; false when there is none.
bool SelectPen(MapViewState* mv, int32_t code, uint32_t* colour)
{
    const RenderRecord* r = qdx_md_GetRenderRecord(0, code, 0, MD_STYLE_PEN);
    const PenStyle* main = r ? static_cast<const PenStyle*>(qdx_md_GetStyle(MD_STYLE_PEN, r->mainPen)) : nullptr;
    if (colour) *colour = qdx_md_GetPaletteColor(main ? main->colour : 220);
    if (!main) return false;
    const PenStyle* outline =
        r->outlinePen >= 0 ? static_cast<const PenStyle*>(qdx_md_GetStyle(MD_STYLE_PEN, r->outlinePen)) : nullptr;
    qdx_gfx_SetMapPen(&mv->raster, main->colour, main->width, main->pattern, outline ? outline->colour : -1,
                      outline ? outline->width : 0);
    return true;
}

// One pass over one tile's roads (passes 0, 1 and 3).
void qdx_md_DrawJunctionRoads(int pass, const ViewTransform* view, MapDataStore* store, int32_t tile, const JunctionRoads& j,
                       int surface)
{
    // The junction's own roads lie in its tile only.
    if (pass == 1 && tile != j.tile) return;
    qdx_md_WalkRoadParts(store, tile, [&](const MdRoadPart& rp) {
        const MdMapObject& o = rp.obj;
        if (o.count < 2 || o.count > MD_MAX_PART_POINTS || !o.xy) return false;
        if (!qdx_md_RectsMeet(o.minX, o.minY, o.maxX, o.maxY, view->geoMinX, view->geoMinY, view->geoMaxX,
                              view->geoMaxY))
            return false;
        bool own = IsJunctionRoad(j, tile, rp.part->link);
        if ((pass == 0 && own) || (pass == 1 && !own)) return false;
        qdx_md_DrawWorldPolyline(surface, view, o.xy, o.count, 0);
        return false;
    });
}

// Metres along a shape of (x, y) pairs.
double ShapeMetres(const int32_t* xy, int32_t n)
{
    double m = 0;
    for (int32_t i = 0; i + 1 < n; i++)
        m += qdx_geo_GeodesicDistance(xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]);
    return m;
}

// A route point's link in travel order; the point count.
int32_t RouteLinkInTravelOrder(MapDataStore* store, const RoutePoint& p, int32_t* xy, int32_t cap)
{
    int32_t n = cap;
    n = qdx_mdb_GetRoadShape(store, p.tile, p.link, &n, reinterpret_cast<GeoPoint*>(xy));
    if (n < 2) return 0;
    if (qdx_rp_PointReversed(&p))
        for (int32_t i = 0, k = n - 1; i < k; i++, k--) {
            std::swap(xy[2 * i], xy[2 * k]);
            std::swap(xy[2 * i + 1], xy[2 * k + 1]);
        }
    return n;
}

double LinkMetres(const RoutePoint& p, const int32_t* xy, int32_t n)
{
    uint32_t m = qdx_rp_PointLengthMetres(&p);
    return m > 0 ? (double)m : ShapeMetres(xy, n);
}

bool BoxMeetsView(const ViewTransform* v, const int32_t* xy, int32_t n)
{
    int32_t x0 = xy[0], y0 = xy[1], x1 = xy[0], y1 = xy[1];
    for (int32_t i = 1; i < n; i++) {
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    return qdx_md_RectsMeet(x0, y0, x1, y1, v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY);
}

int32_t Project(const ViewTransform* view, const int32_t* xy, int32_t n, GfxPoint* out)
{
    for (int32_t i = 0; i < n; i++) {
        int32_t sx = 0, sy = 0;
        qdx_md_WorldToScreen(view, xy[2 * i], xy[2 * i + 1], &sx, &sy);
        out[i] = GfxPoint{sx, sy};
    }
    return n;
}

// The route point before or after (leg, point), across leg boundaries; false at the ends.
bool StepRoute(const PlannedRoute* r, int32_t* leg, int32_t* point, int dir)
{
    int32_t l = *leg, i = *point + dir;
    while (l >= 0 && l < r->legCount && l < (int32_t)RP_MAX_LEGS) {
        int32_t n = qdx_rp_LegPointCount(&r->legs[l]);
        if (i >= 0 && i < n && r->legs[l].points) {
            *leg = l, *point = i;
            return true;
        }
        l += dir;
        if (l < 0 || l >= r->legCount) return false;
        i = dir > 0 ? 0 : qdx_rp_LegPointCount(&r->legs[l]) - 1;
    }
    return false;
}

}  // namespace

int32_t qdx_md_PointOnRectEdge(int32_t x, int32_t y, const MdRect* r)
{
    if (!r) return 0;
    return (x == r->left || x == r->right || y == r->top || y == r->bottom) ? 1 : 0;
}

int32_t qdx_md_ArrowTipPoints(const RecordRing* ring, int32_t* tipX, int32_t* tipY, int32_t* angle)
{
    if (angle) *angle = -1;
    if (!ring || ring->count < 2) return -1;
    GfxPoint tip, prev;
    qdx_md_RingGet(ring, ring->count - 1, &tip);
    qdx_md_RingGet(ring, ring->count - 2, &prev);
    int32_t a = 90;
    if (tip.x != prev.x || tip.y != prev.y) {
        a = qdx_geo_Atan2Deg(tip.y - prev.y, tip.x - prev.x);
        if (a < 0) a += 360;
    }
    if (tipX) *tipX = tip.x;
    if (tipY) *tipY = tip.y;
    if (angle) *angle = a;
    return a;
}

void qdx_md_DrawArrowHead(int length, int width, int32_t x, int32_t y, int32_t colour, const ViewTransform*,
                          int32_t angle, int surface)
{
    GfxPoint p[4] = {{x + length, y}, {x, y - width / 2}, {x, y}, {x, y + width / 2}};
    if (angle != 0) {
        int32_t s = qdx_md_SinDeg(angle), c = qdx_md_CosDeg(angle);
        for (GfxPoint& q : p) qdx_geo_RotatePointFixed(x, y, s, c, q.x, q.y, &q.x, &q.y);
    }
    GfxPoint poly[4] = {p[0], p[1], p[2], p[3]};
    qdx_gfx_SetPenBrush(-1, colour, 0, surface);
    qdx_gfx_DrawPolygon(poly, 4, surface);
}

void qdx_md_DrawGuidanceMarker(int surface, int32_t x, int32_t y, int32_t dx, int32_t dy, const ViewTransform* view,
                               int type, const MdRect* rect)
{
    if (!view || !rect) return;
    if (!qdx_md_RectsMeet(x, y, x, y, view->geoMinX, view->geoMinY, view->geoMaxX, view->geoMaxY)) return;
    int32_t sx = 0, sy = 0;
    if (qdx_md_WorldToScreen(view, x, y, &sx, &sy) != 0) return;
    sx += dx;
    sy += dy;
    // The marker picture stands on its point: it is kept clear of the top 8 rows, where it
    // would reach out of the rectangle.
    if (sx < rect->left || sx > rect->right || sy < rect->top + 8 || sy > rect->bottom) return;
    // The maneuvers' own pictures: the route points' flags would mark every turn ahead as a
    // start or a via point.
    const MapViewState* mv = qdx_md_GetMapView();
    if (mv && mv->env.pictureHook && mv->env.pictureHook(MD_PICTURES_GUIDANCE_MARKER, sx, sy, type, surface)) return;
    // Without the skin's pictures: a small pointer of the map view's own standing on the point.
    const RasterView* rv = qdx_gfx_SurfaceRecord(surface);
    if (!rv || !rv->pixels) return;
    const GfxPoint head[4] = {{sx - 5, sy - 10}, {sx + 5, sy - 10}, {sx, sy}, {sx - 5, sy - 10}};
    qdx_gfx_RasterPolygon(head, 4, 0x202020, 1, 0x00A0F0, rv);
}

int32_t qdx_md_DrawManeuverArrow(const JunctionViewInput* in, const ViewTransform* view, int surface, int margin,
                                 int32_t* tipX, int32_t* tipY, int32_t* angle)
{
    if (tipX) *tipX = -1;
    if (tipY) *tipY = -1;
    if (angle) *angle = -1;
    MapViewState* mv = qdx_md_GetMapView();
    const PlannedRoute* route = mv ? mv->env.plannedRoute : nullptr;
    if (!mv || !in || !view || !route || !mv->env.store || in->leg < 0 || in->leg >= route->legCount ||
        in->leg >= (int32_t)RP_MAX_LEGS)
        return -1;
    const RouteLeg& leg = route->legs[in->leg];
    if (!leg.points || in->point < 0 || in->point >= qdx_rp_LegPointCount(&leg)) return -1;
    MapDataStore* store = mv->env.store;
    GfxPoint ringBuf[kRingPoints];
    RecordRing ring;
    qdx_md_RingInit(&ring, ringBuf, kRingPoints, sizeof(GfxPoint));
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return -1;
    int32_t* xy = sc->arrowLink;
    GfxPoint* screen = sc->arrowScreen;
    GfxPoint* run = sc->arrowRun;
    // The approach link, ending at the junction.
    int32_t n = RouteLinkInTravelOrder(store, leg.points[in->point], xy, MD_MAX_PART_POINTS);
    if (n < 2) return -1;
    Project(view, xy, n, screen);
    qdx_md_RingPush(&ring, screen, n);
    qdx_gfx_DrawMapPolyline(&mv->raster, surface, screen, n, 0);
    // Back along the route, up to 500 m.
    double metres = 0;
    int32_t l = in->leg, i = in->point;
    while (metres < kWalkMetres && StepRoute(route, &l, &i, -1)) {
        const RoutePoint& p = route->legs[l].points[i];
        int32_t k = RouteLinkInTravelOrder(store, p, xy, MD_MAX_PART_POINTS);
        if (k < 2) break;
        metres += LinkMetres(p, xy, k);
        if (!BoxMeetsView(view, xy, k)) continue;
        Project(view, xy, k, screen);
        qdx_gfx_DrawMapPolyline(&mv->raster, surface, screen, k, 0);
    }
    // On from the junction: the run of each link inside the view shrunk by the margin; the
    // arrow ends where the route leaves that rectangle.
    MdRect shrunk{view->left + margin, view->top + margin, view->right - margin, view->bottom - margin};
    GeoRect rect{shrunk.left, shrunk.top, shrunk.right, shrunk.bottom};
    metres = 0;
    l = in->leg, i = in->point;
    while (metres < kWalkMetres && StepRoute(route, &l, &i, 1)) {
        const RoutePoint& p = route->legs[l].points[i];
        int32_t k = RouteLinkInTravelOrder(store, p, xy, MD_MAX_PART_POINTS);
        if (k < 2) break;
        metres += LinkMetres(p, xy, k);
        if (!BoxMeetsView(view, xy, k)) continue;
        Project(view, xy, k, screen);
        int32_t cap = MD_MAX_PART_POINTS;
        qdx_geo_ClipPolylineRun(reinterpret_cast<const GeoPoint*>(screen), k, rect, reinterpret_cast<GeoPoint*>(run),
                                &cap);
        if (cap > 1) {
            qdx_gfx_DrawMapPolyline(&mv->raster, surface, run, cap, 0);
            qdx_md_RingPush(&ring, run + 1, cap - 1);
            if (qdx_md_PointOnRectEdge(run[cap - 1].x, run[cap - 1].y, &shrunk)) break;
        }
    }
    qdx_md_ArrowTipPoints(&ring, tipX, tipY, angle);
    return 0;
}

int32_t qdx_md_DrawJunctionView(const JunctionViewInput* in, const ViewportRecord* vp, int force, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!in || in->node <= 0) return -1;
    if (!mv || !vp) return MD_ERR_NOT_READY;
    int32_t key[3] = {qdx_mdb_TileIdOfPoint(1, in->x, in->y), in->node, in->keyWord};
    // A view kept from the other colour scheme would show day colours at night: the scheme
    // it was drawn in (kept with its transform) counts as part of the key.
    const bool sameScheme = in->picture || mv->junctionView.colourScheme == mv->colourScheme;
    if (surface != mv->env.renderSurface && !force && sameScheme && std::memcmp(key, mv->junctionKey, sizeof key) == 0)
        return 0;
    std::memcpy(mv->junctionKey, key, sizeof key);
    if (in->picture) {
        // A junction with a picture of its own shows that picture and the two road names
        // instead of the roads.
        if (mv->env.junctionPanelHook) {
            mv->env.junctionPanelHook(in->picture, in->roadName1, in->roadName2, surface);
        } else {
            // Without the screens' panel the names alone are shown on a plain panel.
            qdx_gfx_DrawRect(vp->left, vp->top, vp->right, vp->bottom, 1, 0x808080, 0xFFFFFF, surface);
            int32_t line = qdx_md_FontPixelSize(0) + 4;
            const uint16_t* names[2] = {in->roadName1, in->roadName2};
            for (int i = 0; i < 2; i++)
                if (!qdx_md_IsNameEmpty(names[i]))
                    qdx_gfx_DrawText(vp->left + 6, vp->top + 4 + i * line, names[i], 0x000000, -1, 0, surface);
        }
        if (surface == mv->env.renderSurface) mv->dirty = 1;
        return 0;
    }
    int heading = 90 - in->approachAngle;
    if (heading < 0) heading += 360;
    heading = qdx_md_ReduceHeading(heading);
    int32_t scale = mv->env.junctionViewScale && *mv->env.junctionViewScale > 0 ? *mv->env.junctionViewScale
                                                                               : kDefaultJunctionScale;
    ViewTransform view;
    qdx_md_SetupViewFromDisplay(surface, in->x, in->y, vp, scale, heading, qdx_md_Options(mv), 0, &view);
    const FillStyle* bg = mv->styles.specialCount > 0 ? qdx_md_GetSpecialFillStyle(20002, 0) : nullptr;
    uint32_t c = bg ? qdx_md_GetPaletteColor(bg->fillColour) : 0xFFFFFF;
    qdx_gfx_FillSurface((uint8_t)(c & 0xFF), (uint8_t)((c >> 8) & 0xFF), (uint8_t)((c >> 16) & 0xFF), surface);
    MapDataStore* store = mv->env.store;
    const MdMapSource& src = mv->env.source;
    if (!store || !src.ops || !src.ops->alloc) return 0;
    void* points = src.ops->alloc(src.user, MD_POINT_BUFFER_BYTES);
    int32_t* tiles = static_cast<int32_t*>(src.ops->alloc(src.user, MD_TILE_LIST_BYTES));
    auto giveBack = [&]() {
        if (points) src.ops->release(src.user, points);
        if (tiles) src.ops->release(src.user, tiles);
    };
    if (!points || !tiles) {
        giveBack();
        return 0;
    }
    int32_t count = kTileCapacity;
    if (qdx_mdb_CollectTilesInRect(store, 1, 1, view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY, &count,
                                   tiles) != MDB_OK ||
        count <= 0) {
        giveBack();
        return MD_ERR_NO_TILES;
    }
    view.points = static_cast<int32_t*>(points);
    view.parts = reinterpret_cast<uint8_t*>(tiles);
    // The junction's own roads: the links at its node in its tile.
    JunctionRoads j{};
    j.tile = key[0];
    NodeLinkEntry at[kMaxJunctionLinks];
    int32_t nl = 0;
    if (qdx_mdb_GetNodeLinks(store, j.tile, in->node, kMaxJunctionLinks, &nl, at) == 0)
        for (int32_t i = 0; i < nl; i++)
            if (at[i].tile == j.tile) j.links[j.count++] = at[i].link;
    const struct {
        int pass;
        int32_t code;
    } passes[] = {{0, 10016}, {1, 10017}, {3, 5}};
    for (const auto& p : passes) {
        if (!SelectPen(mv, p.code, nullptr)) continue;
        for (int32_t t = 0; t < count; t++) qdx_md_DrawJunctionRoads(p.pass, &view, store, tiles[t], j, surface);
    }
    uint32_t arrowColour = 0;
    SelectPen(mv, 10008, &arrowColour);
    int margin = mv->viewOptions.junctionSize20 > 0 ? mv->viewOptions.junctionSize20 : 20;
    int length = mv->viewOptions.junctionSize24 > 0 ? mv->viewOptions.junctionSize24 : 24;
    int32_t tipX = -1, tipY = -1, angle = -1;
    qdx_md_DrawManeuverArrow(in, &view, surface, margin, &tipX, &tipY, &angle);
    const MdRect junctionRect{view.left, view.top, view.right, view.bottom};
    qdx_md_DrawGuidanceMarker(surface, in->x, in->y, 0, 0, &view, 0, &junctionRect);
    if (angle >= 0) qdx_md_DrawArrowHead(length, margin, tipX, tipY, (int32_t)arrowColour, &view, angle, surface);
    MdRect geo{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
    qdx_md_DrawRouteMarkers(&view, &geo, 0, 0, surface);
    giveBack();
    mv->junctionView.points = nullptr;
    mv->junctionView.parts = nullptr;
    if (surface == mv->env.renderSurface) mv->dirty = 1;
    return 0;
}

int32_t qdx_md_DrawGuidanceOverlay(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t anchorX,
                                   int32_t anchorY, int force)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    const GuidanceOutput* out = mv->env.guidance;
    if (!out || out->count <= 0 || right <= left || bottom <= top) return -1;
    const GuidanceEvent& e = out->event;
    const Maneuver& m = out->maneuvers[0];
    JunctionViewInput in{};
    in.node = e.node;
    in.x = e.point.x, in.y = e.point.y;
    in.approachAngle = e.heading;
    in.keyWord = e.outgoingLink;
    // The names may fill their fields: zero-ended copies for the view.
    uint16_t behind[GD_TEXT_CHARS + 1] = {}, ahead[GD_TEXT_CHARS + 1] = {};
    std::memcpy(behind, m.nameBehind, sizeof m.nameBehind);
    std::memcpy(ahead, m.nameAhead, sizeof m.nameAhead);
    in.roadName1 = behind;
    in.roadName2 = ahead;
    in.leg = m.leg, in.point = m.routePoint;
    ViewportRecord vp = qdx_md_MakeViewportRecord(left, top, right, bottom, anchorX, anchorY);
    // Drawn into a surface of its own and copied, so a view drawn for the same junction
    // before is shown again without drawing its roads once more.
    const int32_t took = qdx_md_TakeBusy(mv);
    int32_t rc = qdx_md_DrawJunctionView(&in, &vp, force, mv->env.junctionSurface);
    if (rc == 0)
        qdx_gfx_CopySurfaceRect(mv->env.junctionSurface, left, top, right - left, bottom - top, left, top,
                                mv->env.screenSurface);
    if (took) qdx_md_ReleaseBusy(mv);
    return rc;
}
