// Drawing primitives of the frame passes: map object parts projected through the frame's
// view transform, cut at the near edge of the visible ground in 3D (nothing behind the
// viewer is ever projected), and handed to the rasterisers of the drawing module.
//
// Screen points of one part go through a fixed buffer sized for the largest part plus the
// crossings the near-edge cut can add; a part above 2000 points is refused.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gfx.h"
#include "mapdata/geo.h"
#include "mapview/md_internal.h"

namespace {

const int kScreenCap = MD_SCREEN_CAP;

const RasterView* SurfaceView(int surface)
{
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    return (v && v->pixels) ? v : nullptr;
}

int ClipToScreen(const ViewTransform* v, const int32_t* xy, int count, GfxPoint* out, int32_t* partSizes, int cap);

bool BoxMeetsView(const ViewTransform* v, const MdMapObject* o)
{
    return qdx_md_RectsMeet(o->minX, o->minY, o->maxX, o->maxY, v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY);
}

// A turned view's geographic box is the box around the turned surface, which at 30 degrees
// holds about twice the surface's ground: a part whose own box lies wholly beyond the
// rasteriser's clip rectangle, by more than what its pens draw beside the line (reach
// pixels), has no pixel to draw, and its points are neither projected nor handed on.
bool PastTurnedView(const ViewTransform* v, const MdMapObject* o, int reach)
{
    if (v->mode != MD_VIEW_ROTATED || o->minX > o->maxX || o->minY > o->maxY) return false;
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || v->unitsPerPixelX <= 0 || v->unitsPerPixelY <= 0) return false;
    const MapRasterState& rs = mv->raster;
    const double rx = 1.0 / v->unitsPerPixelX, ry = 1.0 / v->unitsPerPixelY;
    const double c = v->cosine / 1024.0, s = v->sine / 1024.0;
    const double px0 = ((double)o->minX - v->centreX) * rx, px1 = ((double)o->maxX - v->centreX) * rx;
    const double py0 = ((double)o->minY - v->centreY) * ry, py1 = ((double)o->maxY - v->centreY) * ry;
    // A point's pixel is (anchorX + floor(u), anchorY - floor(w)) with u = px c - py s and
    // w = py c + px s, linear in the point: over the box they keep within these bounds.
    const double uLo = std::min(px0 * c, px1 * c) - std::max(py0 * s, py1 * s);
    const double uHi = std::max(px0 * c, px1 * c) - std::min(py0 * s, py1 * s);
    const double wLo = std::min(py0 * c, py1 * c) + std::min(px0 * s, px1 * s);
    const double wHi = std::max(py0 * c, py1 * c) + std::max(px0 * s, px1 * s);
    // Two pixels more for the floors and the rounding of these bounds.
    const double m = reach + 2.0;
    return v->anchorX + uHi < rs.clipLeft - m || v->anchorX + uLo > rs.clipRight + m ||
           v->anchorY - wLo < rs.clipTop - m || v->anchorY - wHi > rs.clipBottom + m;
}

// Whether a road has a name to label it with, and that name: the one handed out, or the one
// still in the map data, copied out into the working buffers.
bool HasName(const MdMapObject* o)
{
    if (o->name) return o->name[0] != 0;
    return o->nameText && o->nameChars > 0 && (o->nameText[0] | o->nameText[1]) != 0;
}
const uint16_t* NameOf(const MdMapObject* o, MapViewScratch* sc)
{
    if (o->name || !o->nameText || !sc) return o->name;
    return qdx_mdb_CopyPartName(o->nameText, o->nameChars, sc->roadName);
}

// What a road's or line's pens draw beside its points: the outline and the core with their
// joins, widened by up to a diagonal's stretch, the one-way arrows of up to 10 pixels.
int PenReach(const PenStyle* pen, const PenStyle* outline)
{
    return 2 * ((pen ? pen->width : 0) + (outline ? outline->width : 0)) + 16;
}

int ProjectFlat(const ViewTransform* v, const int32_t* xy, int count, GfxPoint* out)
{
    qdx_md_ProjectFlatPoints(v, xy, count, out);
    return count;
}

// Draws every part of a polyline with the rasteriser's current pen (outline ring, round
// joins, one-way arrows): cut at the near row in 3D, projected flat otherwise.
void StrokeShape(int surface, const ViewTransform* v, const MdMapObject* o, int oneWay)
{
    MapViewState* mv = qdx_md_GetMapView();
    MapViewScratch* sc = qdx_md_Scratch();
    if (!mv || !sc) return;
    if (v->mode == MD_VIEW_3D) {
        int32_t sizes[MD_MAX_CLIP_PARTS];
        const int np = ClipToScreen(v, o->xy, o->count, sc->screen, sizes, MD_MAX_CLIP_PARTS);
        for (int p = 0, at = 0; p < np; at += sizes[p], p++)
            qdx_gfx_DrawMapPolyline(&mv->raster, surface, sc->screen + at, sizes[p], oneWay);
        return;
    }
    int n = ProjectFlat(v, o->xy, o->count, sc->screen);
    qdx_gfx_DrawMapPolyline(&mv->raster, surface, sc->screen, n, oneWay);
}

// Arrow marks along a thin one-way road, in its direction of travel.
void ArrowMarks(int surface, const GfxPoint* pts, int n, int oneWay)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return;
    int32_t* xy = sc->arrowXY;
    for (int i = 0; i < n; i++) {
        const GfxPoint& q = oneWay == 2 ? pts[n - 1 - i] : pts[i];
        xy[2 * i] = q.x;
        xy[2 * i + 1] = q.y;
    }
    qdx_md_DrawDirectionArrows(surface, xy, n, 5, 10, 0x804020);
}

bool ShadedBands(const MapViewState* mv) { return mv->raster.lineMode >= 1 && mv->raster.lineMode <= 3; }

void DrawQueuedCores(int surface, const ViewTransform* v)
{
    MapViewState* mv = qdx_md_GetMapView();
    MapViewScratch* sc = qdx_md_Scratch();
    if (!mv || !sc) return;
    MdRoadQueue& q = sc->roadQueue;
    // A counting sort on the rank keeps the layer's order within a class.
    int start[257] = {};
    for (int i = 0; i < q.roadCount; i++) start[q.roads[i].rank + 1]++;
    for (int r = 1; r <= 256; r++) start[r] += start[r - 1];
    for (int i = 0; i < q.roadCount; i++) q.order[start[q.roads[i].rank]++] = (uint16_t)i;
    MapRasterState* rs = &mv->raster;
    const int saved = rs->bandPart;
    rs->bandPart = ShadedBands(mv) ? GFX_BAND_WHOLE : GFX_BAND_CORE;
    // Roads of one class come in runs of one pen: the pen (and in 3D its row widths) is set
    // where it changes, nothing else between two cores touching the rasteriser's pen, and the
    // cores of a run go to the rasteriser together. A road with arrow marks ends its run, so
    // that its marks come right after its core, under the cores after it.
    constexpr int kRunParts = 64;
    MapPolylinePart run[kRunParts];
    int runCount = 0;
    auto drawRun = [&]() {
        if (runCount > 0) qdx_gfx_DrawMapPolylines(rs, surface, q.points, run, runCount);
        runCount = 0;
    };
    const MdQueuedRoad* last = nullptr;
    for (int i = 0; i < q.roadCount; i++) {
        const MdQueuedRoad& r = q.roads[q.order[i]];
        if (!last || r.colour != last->colour || r.width != last->width || r.pattern != last->pattern ||
            r.outlineColour != last->outlineColour || r.outerWidth != last->outerWidth) {
            drawRun();
            if (v->mode == MD_VIEW_3D) qdx_gfx_BuildRowWidthTable(rs, true, v->top, v->bottom, r.width);
            qdx_gfx_SetMapPen(rs, r.colour, r.width, r.pattern, r.outlineColour, r.outerWidth);
        }
        last = &r;
        run[runCount++] = MapPolylinePart{r.first, r.count, r.oneWay};
        if (r.marks || runCount == kRunParts) drawRun();
        if (r.marks) ArrowMarks(surface, q.points + r.first, r.count, r.oneWay);
    }
    drawRun();
    rs->bandPart = saved;
    q.roadCount = 0;
    q.pointCount = 0;
}

// One part of a road in screen points: its ring now (the pen is set), its core queued.
void QueuePart(int surface, const ViewTransform* v, const GfxPoint* pts, int n, const MdQueuedRoad& road)
{
    MapViewState* mv = qdx_md_GetMapView();
    MapViewScratch* sc = qdx_md_Scratch();
    if (n < 2) return;
    MdRoadQueue& q = sc->roadQueue;
    if (road.outlineColour >= 0 && !ShadedBands(mv)) {
        mv->raster.bandPart = GFX_BAND_RING;
        qdx_gfx_DrawMapPolyline(&mv->raster, surface, pts, n, 0);
        mv->raster.bandPart = GFX_BAND_WHOLE;
    }
    if (q.roadCount >= MD_ROAD_QUEUE_ROADS || q.pointCount + n > MD_ROAD_QUEUE_POINTS) {
        // Drawing the held cores now keeps the order within what was held; the pen of this
        // part is set again, since the cores took the rasteriser's pen.
        DrawQueuedCores(surface, v);
        if (v->mode == MD_VIEW_3D) qdx_gfx_BuildRowWidthTable(&mv->raster, true, v->top, v->bottom, road.width);
        qdx_gfx_SetMapPen(&mv->raster, road.colour, road.width, road.pattern, road.outlineColour, road.outerWidth);
    }
    if (n > MD_ROAD_QUEUE_POINTS) return;
    MdQueuedRoad& r = q.roads[q.roadCount++];
    r = road;
    r.first = q.pointCount;
    r.count = n;
    if (pts != q.points + q.pointCount) std::memcpy(q.points + q.pointCount, pts, sizeof(GfxPoint) * (size_t)n);
    q.pointCount += n;
}

void QueueRoad(int surface, const ViewTransform* v, const MdMapObject* o, const PenStyle* pen, const PenStyle* outline,
               int oneWay, bool marks)
{
    MapViewScratch* sc = qdx_md_Scratch();
    MdQueuedRoad road{};
    road.colour = pen->colour;
    road.width = pen->width;
    road.pattern = pen->pattern;
    road.outlineColour = outline ? outline->colour : -1;
    road.outerWidth = outline ? outline->width : 0;
    road.rank = (uint8_t)qdx_md_RoadRank(o->classCode);
    road.oneWay = (int8_t)oneWay;
    road.marks = marks;
    if (v->mode == MD_VIEW_3D) {
        int32_t sizes[MD_MAX_CLIP_PARTS];
        const int np = ClipToScreen(v, o->xy, o->count, sc->screen, sizes, MD_MAX_CLIP_PARTS);
        for (int p = 0, at = 0; p < np; at += sizes[p], p++) QueuePart(surface, v, sc->screen + at, sizes[p], road);
        return;
    }
    // A flat part is projected straight into the queue where it has room: its ring is drawn
    // from the queued points, which its core then keeps, with no copy between.
    MdRoadQueue& q = sc->roadQueue;
    GfxPoint* pts = q.roadCount < MD_ROAD_QUEUE_ROADS && q.pointCount + o->count <= MD_ROAD_QUEUE_POINTS
                        ? q.points + q.pointCount
                        : sc->screen;
    QueuePart(surface, v, pts, ProjectFlat(v, o->xy, o->count, pts), road);
}

int32_t CrossNearRow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t nearRow)
{
    if (y1 == y0) return x0;
    return (int32_t)(x0 + (int64_t)(nearRow - y0) * (x1 - x0) / (y1 - y0));
}

// One step of polygon clipping (the geometry layer's edge clip): keeps the part of a ring
// with y >= edge. The clip takes and gives rings whose first slot repeats the last point.
int ClipRingToRow(const int32_t* in, int n, int32_t edge, int32_t* out, int cap)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return 0;
    GeoPoint* ring = sc->ring;
    GeoPoint* clipped = sc->clipped;
    if (n + 1 > kScreenCap) n = kScreenCap - 1;
    ring[0] = GeoPoint{in[2 * (n - 1)], in[2 * (n - 1) + 1]};
    for (int i = 0; i < n; i++) ring[i + 1] = GeoPoint{in[2 * i], in[2 * i + 1]};
    int k = qdx_geo_ClipPolylineEdge(edge, n + 1, ring, clipped);
    int m = 0;
    for (int i = 1; i < k && m < cap; i++, m++) {
        out[2 * m] = clipped[i].x;
        out[2 * m + 1] = clipped[i].y;
    }
    return m;
}

// The near-row cut of a line's ground points g (x, y pairs): the runs in front of the
// viewer, each entered and left through its crossing of the near row, projected into out
// one after the other; parts of a single point draw nothing and are dropped. Returns the
// number of parts (at most cap >= 1) with their sizes in partSizes.
int CutGroundLine(const ViewTransform* v, const int32_t* g, int count, GfxPoint* out, int32_t* partSizes, int cap)
{
    // The nearest ground row of the line, found without a branch on each point: whether a
    // line lies wholly in front follows the map, not a pattern a branch could learn.
    const int32_t nearRow = v->nearRow;
    int32_t lowest = INT32_MAX;
    for (int i = 0; i < count; i++) lowest = std::min(lowest, g[2 * i + 1]);
    if (lowest >= nearRow) {
        // The usual case, a line wholly in front: one part, projected in one pass.
        if (count < 2) return 0;
        qdx_md_ProjectGroundPoints(v, g, count, out);
        partSizes[0] = count;
        return 1;
    }
    int parts = 0, n = 0, inPart = 0;
    auto emit = [&](int32_t gx, int32_t gy) {
        qdx_md_ProjectPerspective(v, gx, gy, &out[n].x, &out[n].y);
        n++;
        inPart++;
    };
    auto close = [&]() {
        if (inPart > 0) partSizes[parts++] = inPart;
        inPart = 0;
    };
    for (int i = 0; i < count && parts < cap; i++) {
        bool front = g[2 * i + 1] >= nearRow;
        bool prevFront = i > 0 && g[2 * i - 1] >= nearRow;
        if (front) {
            // Entering from behind: the crossing of the near row comes first.
            if (i > 0 && !prevFront)
                emit(CrossNearRow(g[2 * i - 2], g[2 * i - 1], g[2 * i], g[2 * i + 1], nearRow), nearRow);
            emit(g[2 * i], g[2 * i + 1]);
        } else if (prevFront) {
            emit(CrossNearRow(g[2 * i - 2], g[2 * i - 1], g[2 * i], g[2 * i + 1], nearRow), nearRow);
            close();
        }
    }
    if (parts < cap) close();
    int k = 0, src = 0, dst = 0;
    for (int p = 0; p < parts; p++) {
        if (partSizes[p] >= 2) {
            if (src != dst) std::memmove(out + dst, out + src, sizeof(GfxPoint) * partSizes[p]);
            dst += partSizes[p];
            partSizes[k++] = partSizes[p];
        }
        src += partSizes[p];
    }
    return k;
}

// A map line cut at the near row in 3D and projected: its parts one after the other in out
// (which holds MD_SCREEN_CAP points), their sizes in partSizes (cap >= 1 of them).
int ClipToScreen(const ViewTransform* v, const int32_t* xy, int count, GfxPoint* out, int32_t* partSizes, int cap)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc || !xy || count <= 0 || cap <= 0) return 0;
    if (count > MD_MAX_PART_POINTS) count = MD_MAX_PART_POINTS;
    qdx_md_RotatePoints(v, xy, count, sc->ground);
    return CutGroundLine(v, sc->ground, count, out, partSizes, cap);
}

}  // namespace

int32_t qdx_md_ClipPolyline3D(const ViewTransform* v, const int32_t* xy, int count, int32_t* outXY,
                              int32_t* partSizes, int* partCount)
{
    int cap = partCount ? *partCount : 0;
    if (partCount) *partCount = 0;
    if (!v || v->mode != MD_VIEW_3D || !xy || count <= 0 || !outXY || !partSizes || cap <= 0) return 0;
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return 0;
    const int k = ClipToScreen(v, xy, count, sc->screen, partSizes, cap);
    int total = 0;
    for (int p = 0; p < k; p++) total += partSizes[p];
    for (int i = 0; i < total; i++) {
        outXY[2 * i] = sc->screen[i].x;
        outXY[2 * i + 1] = sc->screen[i].y;
    }
    if (partCount) *partCount = k;
    return k;
}

int qdx_md_ProjectIfVisible(const ViewTransform* v, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    if (!v || !qdx_md_RectsMeet(x, y, x, y, v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY)) return 0;
    if (v->mode == MD_VIEW_3D) {
        // The ground point that decides visibility is the one the perspective takes.
        int32_t gx, gy;
        qdx_md_RotatePoint(v, x, y, &gx, &gy);
        if (gx < v->farLeftX || gx > v->farRightX || gy < v->nearRow || gy > v->farRow) return 0;
        return qdx_md_ProjectPerspective(v, gx, gy, sx, sy) == 0 ? 1 : 0;
    }
    return qdx_md_WorldToScreen(v, x, y, sx, sy) == 0 ? 1 : 0;
}

void qdx_md_RectToView(const ViewTransform* v, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, MdRect* out)
{
    // The box's ring, its first corner again at the end; in 3D cut at the near row (a box
    // wholly behind the viewer stays as it is).
    const int32_t ring[10] = {minX, minY, maxX, minY, maxX, maxY, minX, maxY, minX, minY};
    GfxPoint pts[16];
    int n = 0;
    if (v->mode == MD_VIEW_3D) {
        if (qdx_md_ProjectAxisBox3D(v, minX, minY, maxX, maxY, out)) return;
        int32_t g[10], sizes[4];
        qdx_md_RotatePoints(v, ring, 4, g);
        g[8] = g[0];
        g[9] = g[1];
        if (g[1] >= v->nearRow && g[3] >= v->nearRow && g[5] >= v->nearRow && g[7] >= v->nearRow) {
            // Wholly in front: the ring's corners themselves (its closing point repeats the first).
            qdx_md_ProjectGroundPoints(v, g, 4, pts);
            n = 4;
        } else {
            const int np = CutGroundLine(v, g, 5, pts, sizes, 4);
            for (int p = 0; p < np; p++) n += sizes[p];
        }
        if (n == 0) {
            *out = MdRect{minX, minY, maxX, maxY};
            return;
        }
    } else if (v->mode == MD_VIEW_NORTH_UP) {
        // North-up, a pixel's column comes from the map x alone and its row from the map y
        // alone: the ring's corners take the columns of the two x and the rows of the two
        // y, which two opposite corners give.
        const int32_t corners[4] = {minX, minY, maxX, maxY};
        qdx_md_ProjectFlatPoints(v, corners, 2, pts);
        *out = MdRect{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                      std::max(pts[0].y, pts[1].y)};
        return;
    } else {
        qdx_md_ProjectFlatPoints(v, ring, 4, pts);
        n = 4;
    }
    *out = MdRect{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; i++) {
        out->left = std::min(out->left, pts[i].x);
        out->right = std::max(out->right, pts[i].x);
        out->top = std::min(out->top, pts[i].y);
        out->bottom = std::max(out->bottom, pts[i].y);
    }
}

int32_t qdx_md_DrawAreaObject(int surface, const ViewTransform* v, const MdMapObject* o, const PenStyle* pen)
{
    if (!v || !o) return MD_ERR_NOT_READY;
    if (o->count > MD_MAX_PART_POINTS) return MD_ERR_PART_TOO_LARGE;
    if (o->count < 1 || !o->xy) return MD_ERR_NOT_READY;
    if (!BoxMeetsView(v, o)) return MD_OK;
    if (v->mode == MD_VIEW_3D) {
        MdRect r;
        qdx_md_RectToView(v, o->minX, o->minY, o->maxX, o->maxY, &r);
        if (r.right - r.left < 3 && r.bottom - r.top < 3) return MD_OK;
    }
    if (!pen || PastTurnedView(v, o, PenReach(pen, nullptr))) return MD_OK;
    return qdx_md_DrawTileShape(surface, v, o, pen);
}

int32_t qdx_md_DrawTileShape(int surface, const ViewTransform* v, const MdMapObject* o, const PenStyle* pen)
{
    if (!v || !o || !o->xy) return MD_ERR_NOT_READY;
    // Dashed pens draw their pattern along the projected points in place of the plain line on
    // the flat map. In 3D the line is drawn whole, cut at the near edge, on the rasteriser's
    // pen with its row widths: dashes of fixed pixels would not shrink with the distance.
    if (!pen || (pen->pattern != 1 && pen->pattern != 20) || v->mode == MD_VIEW_3D) {
        StrokeShape(surface, v, o, 0);
        return MD_OK;
    }
    if (o->count < 2 || o->count > MD_MAX_PART_POINTS) return MD_OK;
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return MD_ERR_NOT_READY;
    int32_t* screen = sc->patternXY;
    for (int i = 0; i < o->count; i++)
        qdx_md_WorldToScreen(v, o->xy[2 * i], o->xy[2 * i + 1], &screen[2 * i], &screen[2 * i + 1]);
    qdx_md_DrawPatternLine(surface, v, o->count, screen, pen);
    return MD_OK;
}

int32_t qdx_md_DrawRoadObject(int surface, const ViewTransform* v, const MdMapObject* o, const PenStyle* pen,
                              const PenStyle* outline, int labelFlag)
{
    if (!v || !o) return MD_ERR_NOT_READY;
    if (((o->attr >> 12) & 0xF) == 1) return MD_OK;  // road form 1 is never drawn
    if (o->count > MD_MAX_PART_POINTS) return MD_ERR_PART_TOO_LARGE;
    if (o->count < 2 || !o->xy) return MD_ERR_NOT_READY;
    if (!BoxMeetsView(v, o)) return MD_OK;
    int k = o->classCode % 100;
    // The screen box culls in 3D and places a label; a flat road without a label needs none.
    const bool labelled = labelFlag && (o->attr & 0xF) < 3 && HasName(o);
    // On a flat view the box only sizes the label, which the box's map extent mostly settles;
    // in 3D a road without a label that is surely shown needs none either.
    MapViewScratch* sc = qdx_md_Scratch();
    const bool culled3D = v->mode == MD_VIEW_3D &&
                          (labelled || !sc || !qdx_md_IsRoadSurelyShown(&sc->roadCull, v, o->minX, o->minY, o->maxX, o->maxY));
    MdRect box{};
    int room = -1;
    if (culled3D || (labelled && (room = qdx_md_RoadLabelRoom(v, o->minX, o->minY, o->maxX, o->maxY)) < 0))
        qdx_md_RectToView(v, o->minX, o->minY, o->maxX, o->maxY, &box);
    if (culled3D) {
        if (!qdx_md_RectsMeet(box.left, box.top, box.right, box.bottom, v->left, v->top, v->right, v->bottom))
            return MD_OK;
        // Near the horizon only the main roads are worth their pixels.
        if (box.bottom < v->top + 10 && !(k == 59 || k == 60 || k == 63 || k == 65 || k == 66)) return MD_OK;
    }
    // The line style of the minor roads (k below 59) carries their one-way arrows. The
    // rasteriser draws them inside pens of 5 pixels and more; thinner one-way roads get
    // arrow marks along them at the detailed scales, where a driver can read them.
    // A road beyond a turned view's surface keeps its label, which may lie over the surface.
    if (pen && PastTurnedView(v, o, PenReach(pen, outline))) pen = nullptr;
    int oneWay = k < 59 ? o->oneWay : 0;
    const bool marks =
        pen && (oneWay == 1 || oneWay == 2) && pen->width < 5 && v->scale <= 5000 && v->mode != MD_VIEW_3D;
    // The rasteriser takes the road's pens only once the road is known to be in view, and
    // only to draw now: a queued road without a ring now draws nothing until its core, whose
    // pen the queue sets.
    MapViewState* mv = qdx_md_GetMapView();
    const bool queued = pen && sc && sc->roadQueue.active;
    if (pen && mv && (!queued || (outline && outline->colour >= 0 && !ShadedBands(mv)))) {
        if (v->mode == MD_VIEW_3D) qdx_gfx_BuildRowWidthTable(&mv->raster, true, v->top, v->bottom, pen->width);
        qdx_gfx_SetMapPen(&mv->raster, pen->colour, pen->width, pen->pattern, outline ? outline->colour : -1,
                          outline ? outline->width : 0);
    }
    if (queued) {
        QueueRoad(surface, v, o, pen, outline, oneWay, marks);
    } else {
        if (pen) StrokeShape(surface, v, o, oneWay);
        if (marks) {
            if (!sc) return MD_ERR_NOT_READY;
            int n = ProjectFlat(v, o->xy, o->count, sc->screen);
            ArrowMarks(surface, sc->screen, n, oneWay);
        }
    }
    if (labelled && room != 0)
        qdx_md_AddRoadLabel(v, o->xy, o->count, room > 0 ? nullptr : &box, NameOf(o, sc), v->labelColour,
                            v->labelHalo, v->labelSize);
    return MD_OK;
}

void qdx_md_FillStyledPolygon(const GfxPoint* pts, int n, const FillStyle* fill, int32_t classCode, int surface)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (mv && mv->env.areaHook) {
        int32_t xy[2 * 64];
        // The hook is offered polygons of up to 64 points (what its copy holds); larger
        // ones are always drawn here.
        if (n <= 64) {
            for (int i = 0; i < n; i++) {
                xy[2 * i] = pts[i].x;
                xy[2 * i + 1] = pts[i].y;
            }
            if (mv->env.areaHook(xy, n, classCode, surface) != 0) return;
        }
    }
    int16_t fc = fill ? fill->fillColour : 0, oc = fill ? fill->outlineColour : 0, ow = fill ? fill->outlineWidth : 0;
    uint32_t fillColour = qdx_md_GetPaletteColor(fc);
    // An outline in the fill's own colour keeps neighbouring pieces of one area seamless.
    uint32_t outlineColour = ow > 0 ? qdx_md_GetPaletteColor(oc) : fillColour;
    qdx_gfx_SetPenBrush((int32_t)outlineColour, (int32_t)fillColour, ow > 0 ? ow : 1, surface);
    qdx_gfx_DrawPolygon(pts, n, surface);
}

int32_t qdx_md_DrawTilePolygons(int surface, const ViewTransform* v, const MdMapObject* o, const FillStyle* fill)
{
    if (!v || !o) return MD_ERR_NOT_READY;
    if (o->count > MD_MAX_PART_POINTS) return MD_ERR_PART_TOO_LARGE;
    if (o->count < 3 || !o->xy) return MD_ERR_NOT_READY;
    if (!BoxMeetsView(v, o)) return MD_OK;
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return MD_ERR_NOT_READY;
    int n = 0;
    if (v->mode == MD_VIEW_3D) {
        MdRect r;
        qdx_md_RectToView(v, o->minX, o->minY, o->maxX, o->maxY, &r);
        if (r.right - r.left < 3 && r.bottom - r.top < 3) return MD_OK;
        if (r.bottom < v->top + 20 && o->classCode != 6 && o->classCode != 7) return MD_OK;
        qdx_md_RotatePoints(v, o->xy, o->count, sc->ground);
        int m = ClipRingToRow(sc->ground, o->count, v->nearRow, sc->clipXY, kScreenCap);
        if (m < 3) return MD_OK;
        qdx_md_ProjectGroundPoints(v, sc->clipXY, m, sc->screen);
        n = m;
    } else {
        // The area hook is offered every polygon that meets the view's box, drawn or not.
        const MapViewState* mv = qdx_md_GetMapView();
        if (mv && !mv->env.areaHook && PastTurnedView(v, o, 2 * (fill ? std::max<int>(fill->outlineWidth, 1) : 1) + 16))
            return MD_OK;
        n = ProjectFlat(v, o->xy, o->count, sc->screen);
    }
    qdx_md_FillStyledPolygon(sc->screen, n, fill, o->classCode, surface);
    return MD_OK;
}

int32_t qdx_md_DrawPointObject(int surface, const ViewTransform* v, const MdMapObject* o, const TextStyle* style,
                               int labelFlag)
{
    if (!v || !o || o->count < 1 || !o->xy) return MD_ERR_NOT_READY;
    int32_t sx, sy;
    if (!qdx_md_ProjectIfVisible(v, o->xy[0], o->xy[1], &sx, &sy)) return MD_OK;
    if (qdx_md_IsNameEmpty(o->name)) return MD_OK;
    int sizeCode = style ? style->sizeCode : 1;
    int32_t colour = (int32_t)qdx_md_GetPaletteColor(style ? style->textColour : 0);
    // The halo word names a palette entry like every other colour of the style.
    int32_t halo = (style && style->haloColour >= 0) ? (int32_t)qdx_md_GetPaletteColor(style->haloColour) : -1;
    if (labelFlag) {
        PlacedLabel* l = qdx_md_AddPointLabel(v, sx, sy, o->name, sizeCode, o->classCode, 1);
        if (l) {
            l->pointFlag = 1;
            l->textColour = colour;
            l->background = halo;
            l->geoX = o->xy[0];
            l->geoY = o->xy[1];
        }
        return MD_OK;
    }
    int32_t w = 0, h = 0;
    qdx_md_TextWidth(o->name, qdx_md_FontPixelSize(sizeCode), &w, &h);
    qdx_gfx_DrawText(sx - w / 2, sy, o->name, colour, halo, sizeCode, surface);
    return MD_OK;
}

void qdx_md_DrawDirectionArrows(int surface, const int32_t* xy, int count, int width, int length, int32_t colour)
{
    const RasterView* rv = SurfaceView(surface);
    const MapViewState* mv = qdx_md_GetMapView();
    if (!rv || !mv || !xy || count < 2) return;
    if (width < 5) {
        width = 5;
        length = 10;
    }
    const MapRasterState& clip = mv->raster;
    // Products with the unit direction (x 1024) are rounded away from zero, as the one-way
    // arrows of wide roads are.
    auto mul = [](int32_t a, int32_t b) {
        const int64_t p = (int64_t)a * b;
        return (int32_t)(p >= 0 ? (p + 512) / 1024 : -((-p + 512) / 1024));
    };
    int32_t carry = 30;  // distance to the next mark, in |dx| + |dy|
    int32_t px = xy[0], py = xy[1];
    for (int i = 1; i < count; i++) {
        int32_t x0 = px, y0 = py, x1 = xy[2 * i], y1 = xy[2 * i + 1];
        if (std::abs(x1 - px) <= 2 && std::abs(y1 - py) <= 2) continue;
        px = x1;
        py = y1;
        if (!qdx_geo_ClipSegmentToRect(&x0, &y0, &x1, &y1, clip.clipLeft, clip.clipTop, clip.clipRight,
                                       clip.clipBottom))
            continue;
        const int32_t seg = std::abs(x1 - x0) + std::abs(y1 - y0);
        if (seg <= 0) continue;
        const double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
        const int32_t c = (int32_t)std::lround(dx / len * 1024), s = (int32_t)std::lround(dy / len * 1024);
        int32_t at = carry;
        while (at <= seg) {
            // The mark is the arrow's base: its tip lies a length ahead, its notch a quarter.
            const int32_t bx = x0 + (int32_t)std::lround(dx * at / seg), by = y0 + (int32_t)std::lround(dy * at / seg);
            const GfxPoint head[5] = {
                {bx + mul(length, c), by + mul(length, s)},
                {bx + mul(width / 2, -s), by + mul(width / 2, c)},
                {bx + mul(length / 4, c), by + mul(length / 4, s)},
                {bx - mul(width / 2, -s), by - mul(width / 2, c)},
                {bx + mul(length, c), by + mul(length, s)},
            };
            // Without a colour of its own the head takes the surface's pen and brush, which
            // the route overlay selected from the route's fill style.
            if (colour < 0)
                qdx_gfx_DrawPolygon(head, 5, surface);
            else
                qdx_gfx_RasterPolygon(head, 5, colour, 1, colour, rv);
            at += 60;
        }
        carry = at - seg;
    }
}

void qdx_md_DrawGrid3D(const ViewTransform* v, int surface)
{
    const RasterView* rv = SurfaceView(surface);
    if (!v || !rv || v->mode != MD_VIEW_3D) return;
    uint32_t colour = 0xE4E4BC;
    int width = 1;
    const RenderRecord* r = qdx_md_GetRenderRecord(0, 10019, 0, MD_STYLE_PEN);
    if (r && r->classCode == 10019) {
        const PenStyle* p = static_cast<const PenStyle*>(qdx_md_GetStyle(MD_STYLE_PEN, r->mainPen));
        if (p) {
            colour = qdx_md_GetPaletteColor(p->colour);
            width = p->width > 0 ? p->width : 1;
        }
    }
    int b = v->top < 6 ? 31 : 0;
    int f = (v->left + v->right) / 2;
    for (int i = 0; i <= (v->right - v->left) / 36; i++) {
        qdx_gfx_RasterDrawLine(f - 232 * i - 116, v->bottom, f - 18 * i - 9, 31 - b, (int32_t)colour, width, rv);
        qdx_gfx_RasterDrawLine(f + 232 * i + 116, v->bottom, f + 18 * i + 9, 31 - b, (int32_t)colour, width, rv);
    }
    static const int rows[14] = {33, 35, 37, 39, 42, 45, 49, 53, 59, 66, 76, 90, 110, 143};
    for (int row : rows) qdx_gfx_RasterDrawLine(v->left, row - b, v->right, row - b, (int32_t)colour, width, rv);
}

void qdx_md_DrawWorldPolyline(int surface, const ViewTransform* v, const int32_t* xy, int count, int lineStyle)
{
    if (!v || !xy || count < 2 || count > MD_MAX_PART_POINTS) return;
    MdMapObject o{};
    o.xy = xy;
    o.count = count;
    StrokeShape(surface, v, &o, lineStyle);
}

void qdx_md_DrawWorldPolylinePlain(int surface, const ViewTransform* v, const int32_t* xy, int count, int width)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !v || !xy || count < 2 || count > MD_MAX_PART_POINTS) return;
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return;
    int32_t* screen = sc->plainXY;
    auto drawPart = [&](const GfxPoint* pts, int n) {
        qdx_gfx_DrawMapPolyline(&mv->raster, surface, pts, n, 0);
        for (int i = 0; i < n; i++) {
            screen[2 * i] = pts[i].x;
            screen[2 * i + 1] = pts[i].y;
        }
        qdx_md_DrawDirectionArrows(surface, screen, n, width, 2 * width, -1);
    };
    if (v->mode == MD_VIEW_3D) {
        int32_t sizes[MD_MAX_CLIP_PARTS];
        const int np = ClipToScreen(v, xy, count, sc->screen, sizes, MD_MAX_CLIP_PARTS);
        for (int p = 0, at = 0; p < np; at += sizes[p], p++) drawPart(sc->screen + at, sizes[p]);
        return;
    }
    drawPart(sc->screen, ProjectFlat(v, xy, count, sc->screen));
}

int qdx_md_NameLength(const void* text, int encoding)
{
    if (!text) return 0;
    int n = 0;
    if (encoding == 0) {
        for (const uint16_t* t = static_cast<const uint16_t*>(text); *t; t++) n += *t >= 256 ? 2 : 1;
    } else {
        for (const char* t = static_cast<const char*>(text); *t; t++) n++;
    }
    return n;
}

int32_t qdx_md_DrawPointFeature(int surface, const ViewTransform* v, const MdMapObject* o, int symbolLabel,
                                int nameFlag, int32_t colour, int32_t halo, int sizeCode)
{
    if (!v || !o || o->count < 1 || !o->xy) return MD_ERR_NOT_READY;
    int32_t x = o->xy[0], y = o->xy[1];
    if (!qdx_md_RectsMeet(x, y, x, y, v->geoMinX, v->geoMinY, v->geoMaxX, v->geoMaxY)) return MD_OK;
    int32_t sx, sy;
    if (!qdx_md_ProjectIfVisible(v, x, y, &sx, &sy)) return MD_OK;
    // The symbol itself is the overlays' to draw; a symbol label keeps its box free of others.
    if (symbolLabel && !qdx_md_ReserveSymbolBox(sx, sy, o->classCode)) return MD_OK;
    if ((nameFlag & 0xFF) && !qdx_md_IsNameEmpty(o->name)) {
        int32_t w = 0, h = 0;
        qdx_md_TextWidth(o->name, qdx_md_FontPixelSize(sizeCode), &w, &h);
        qdx_gfx_DrawText(sx - w / 2, sy + 8, o->name, colour, halo, sizeCode, surface);
    }
    return MD_OK;
}

int qdx_md_RoadRank(int32_t classCode)
{
    // Kinds 51..66 from the least important up: the minor kinds, service roads, living
    // streets, the other ramps, residential, unclassified, tertiary, secondary, the motorway
    // and trunk ramps, primary, trunk, motorway. Anything else lies under them all.
    static const uint8_t kRank[16] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 7, 12, 13, 13, 14, 15};
    const int k = classCode % 100;
    return k >= 51 && k <= 66 ? kRank[k - 51] : 0;
}

void qdx_md_PrepareRoadCull(const ViewTransform* v)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return;
    MdRoadCull& c = sc->roadCull;
    c.view = nullptr;
    if (!v || v->mode != MD_VIEW_3D) return;
    const double D = v->viewDistance, E = D - v->eyeOffset, sinP = -(double)v->minusPitchSine;
    const double pc = v->pitchCosine;
    if (D <= 0 || E <= 0 || sinP <= 0 || pc < 0) return;
    // Every row in front of the viewer lies below the horizon, D pc / sin p rows above the
    // bottom (the rounded row within one of it): 12 rows below the top keeps every road's
    // screen box on the screen and clear of the main-roads-only rows.
    if ((double)v->bottom - v->top - 12 < D * pc / sinP) return;
    // A ground point floored, a near-row crossing cut and a pixel rounded move a point by at
    // most D / E, D / E and 1/2 pixels and the floored depth by (D + L sin p) / E (L the
    // columns beside the anchor): the margin keeps the corners' pixels inside the screen.
    const double L = std::max<double>(v->groundAnchorX - v->left, v->right - v->groundAnchorX);
    const double margin = std::max(8.0, 3 + (2 * D + L * sinP / 1024) / E);
    if (qdx_md_GroundSideEdges(v, -margin, c.inside) != 2) return;
    // A corner at least a row in front once floored: w + g0 - 1 >= 0, g0 the ground anchor's
    // row past the near row.
    c.front = qdx_md_GroundHalfPlane(v, 0, 1, (double)v->groundAnchorY - v->nearRow - 1);
    c.view = v;
}

bool qdx_md_IsRoadSurelyShown(const MdRoadCull* c, const ViewTransform* v, int32_t minX, int32_t minY, int32_t maxX,
                              int32_t maxY)
{
    if (!c || !v || c->view != v || minX > maxX || minY > maxY) return false;
    // Wholly between the sides, and not wholly behind the viewer: the three answers joined
    // without a branch, since which roads reach beside the ground follows the map.
    bool sure = !qdx_mdb_BoxOutsideEdge(c->front, minX, minY, maxX, maxY);
    for (const MdbKeepEdge& e : c->inside) sure &= qdx_mdb_BoxInsideEdge(e, minX, minY, maxX, maxY);
    return sure;
}

void qdx_md_BeginRoadQueue()
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return;
    sc->roadQueue.active = true;
    sc->roadQueue.roadCount = 0;
    sc->roadQueue.pointCount = 0;
}

void qdx_md_EndRoadQueue(int surface, const ViewTransform* view, int drawCores)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc || !sc->roadQueue.active) return;
    if (drawCores && view) DrawQueuedCores(surface, view);
    sc->roadQueue.active = false;
    sc->roadQueue.roadCount = 0;
    sc->roadQueue.pointCount = 0;
}
