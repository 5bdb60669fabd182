// Small services of the map view: dashed and patterned lines, the fixed-record ring buffer,
// the busy word and rectangle helpers, and the fix conversion and calendar calls that other
// modules carry out.
#include <cmath>
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_calendar.h"
#include "gfx/gfx.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapview/md_internal.h"
#include "positioning/gps.h"

namespace {

// Walks a screen polyline in pieces of `dash` pixels separated by `gap` pixels; a dash or
// gap that does not fit a segment carries over into the next one. A segment that shown()
// rules out is still walked, so that the pattern stays where it was on the segments after
// it, but hands on no piece: a dashed line crossing a detailed view runs on far beyond the
// frame, and most of its dashes there were drawn only to be clipped away.
template <typename Shown, typename Fn>
void WalkDashes(int count, const int32_t* xy, double dash, double gap, Shown shown, Fn drawPiece)
{
    bool drawing = true;
    double left = dash;  // what remains of the current dash or gap
    for (int i = 0; i + 1 < count; i++) {
        double x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * i + 2], y1 = xy[2 * i + 3];
        double len = std::hypot(x1 - x0, y1 - y0);
        if (len < 0.00001) continue;
        double ux = (x1 - x0) / len, uy = (y1 - y0) / len, at = 0;
        const bool visible = shown(xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]);
        while (at < len) {
            double step = left < len - at ? left : len - at;
            if (drawing && visible)
                drawPiece((int32_t)std::lround(x0 + ux * at), (int32_t)std::lround(y0 + uy * at),
                          (int32_t)std::lround(x0 + ux * (at + step)), (int32_t)std::lround(y0 + uy * (at + step)));
            at += step;
            left -= step;
            if (left <= 0) {
                drawing = !drawing;
                left = drawing ? dash : gap;
            }
        }
    }
}

}  // namespace

void qdx_md_DrawSegment(int surface, const ViewTransform*, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || qdx_gfx_MapSegmentClippedAway(&mv->raster, surface, x1, y1, x2, y2)) return;
    GfxPoint p[2] = {{x1, y1}, {x2, y2}};
    qdx_gfx_DrawMapPolyline(&mv->raster, surface, p, 2, 0);
}

int32_t qdx_md_DrawDashedLine(int surface, const ViewTransform* view, int count, const int32_t* xy, int dash, int gap)
{
    if (!xy || count < 2) return -1;
    if (dash < 1) dash = 1;
    if (gap < 0) gap = 0;
    // Every piece lies on its segment, so none of a segment clipped away can be drawn.
    MapViewState* mv = qdx_md_GetMapView();
    auto shown = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        return !mv || !qdx_gfx_MapSegmentClippedAway(&mv->raster, surface, a, b, c, d);
    };
    WalkDashes(count, xy, dash, gap, shown,
               [&](int32_t a, int32_t b, int32_t c, int32_t d) { qdx_md_DrawSegment(surface, view, a, b, c, d); });
    return 0;
}

int32_t qdx_md_DrawOutlinedDashedLine(int surface, const ViewTransform* view, int count, const int32_t* xy, int gap,
                                      int dash, const PenStyle* underPen, const PenStyle* overPen)
{
    if (!xy || count < 2) return -1;
    const RasterView* rv = qdx_gfx_SurfaceRecord(surface);
    if (underPen) {
        qdx_md_ApplyLineStylePen(surface, underPen);
        for (int i = 0; i + 1 < count; i++)
            qdx_md_DrawSegment(surface, view, xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]);
    } else if (rv) {
        for (int i = 0; i + 1 < count; i++)
            qdx_gfx_RasterDrawLine(xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], 0x000000, 6, rv);
    }
    if (dash <= 0) dash = 20;
    if (gap <= 0) gap = 25;
    if (overPen) {
        qdx_md_ApplyLineStylePen(surface, overPen);
        return qdx_md_DrawDashedLine(surface, view, count, xy, dash, gap);
    }
    if (rv)
        WalkDashes(count, xy, dash, gap, [](int32_t, int32_t, int32_t, int32_t) { return true; },
                   [&](int32_t a, int32_t b, int32_t c, int32_t d) {
            qdx_gfx_RasterDrawLine(a, b, c, d, 0xFFFFFF, 4, rv);
        });
    return 0;
}

void qdx_md_DrawPatternLine(int surface, const ViewTransform* view, int count, const int32_t* xy, const PenStyle* pen)
{
    if (!pen || !xy || count < 2) return;
    if (pen->pattern == 1)
        qdx_md_DrawDashedLine(surface, view, count, xy, 5, 5);
    else if (pen->pattern == 20)
        qdx_md_DrawOutlinedDashedLine(surface, view, count, xy, 0, 0, nullptr, nullptr);
}

int32_t qdx_md_RingInit(RecordRing* ring, void* buffer, int32_t capacity, int32_t recordSize)
{
    if (!ring) return -1;
    ring->buffer = static_cast<uint8_t*>(buffer);
    ring->count = 0;
    ring->capacity = capacity;
    ring->next = 0;
    ring->recordSize = recordSize;
    return 0;
}

int32_t qdx_md_RingPush(RecordRing* ring, const void* records, int32_t n)
{
    if (!ring || ring->capacity < 1 || !ring->buffer || ring->recordSize < 1) return -1;
    const uint8_t* src = static_cast<const uint8_t*>(records);
    for (int32_t i = 0; i < n && src; i++) {
        std::memcpy(ring->buffer + (size_t)ring->next * ring->recordSize, src + (size_t)i * ring->recordSize,
                    (size_t)ring->recordSize);
        ring->next = (ring->next + 1) % ring->capacity;
        if (ring->count < ring->capacity) ring->count++;
    }
    return 0;
}

int32_t qdx_md_RingGet(const RecordRing* ring, int32_t age, void* out)
{
    if (!ring || age < 0 || age >= ring->count || !out || ring->capacity < 1) return -1;
    int32_t slot = ring->count < ring->capacity ? age : (ring->next + age) % ring->capacity;
    std::memcpy(out, ring->buffer + (size_t)slot * ring->recordSize, (size_t)ring->recordSize);
    return 0;
}

int32_t qdx_md_TryBusy(NaviContext* ctx)
{
    MapViewState* mv = ctx ? ctx->mapView : nullptr;
    if (!mv) return 1;
    return qdx_md_TakeBusy(mv);
}

int32_t qdx_md_ReleaseBusyCount(NaviContext* ctx)
{
    if (ctx && ctx->mapView) qdx_md_ReleaseBusy(ctx->mapView);
    return 1;
}

void qdx_md_SurfaceRect(MdRect* rect, int surface)
{
    if (!rect) return;
    GfxRect16 r{};
    qdx_gfx_GetSurfaceRect(&r, surface);
    *rect = MdRect{r.left, r.top, r.right, r.bottom};
}

void qdx_md_TileRectToWorld(const TileLayerView* block, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                            MdRect* rect)
{
    if (!block || !rect) return;
    qdx_mdb_DecodeBlockPoint(block, x1, y1, &rect->left, &rect->top);
    qdx_mdb_DecodeBlockPoint(block, x2, y2, &rect->right, &rect->bottom);
}

int32_t qdx_md_GetObjectLabelRect(const TileLayerView* layer, GeoPoint* points, int32_t capacity, MdRect* rect)
{
    if (!layer || !layer->part || !points || capacity <= 0 || !rect) return 0;
    int32_t n = capacity;
    if (qdx_mdb_GetItemPoints(layer, &n, points) <= 0) return 0;
    if (!qdx_mdb_GetPartBox(layer, &rect->left, &rect->top, &rect->right, &rect->bottom))
        *rect = MdRect{points[0].x, points[0].y, points[0].x, points[0].y};
    return n;
}

int32_t qdx_md_ConvertFixByHost(int enabled, GpsHostFix* fix) { return qdx_gps_ConvertFixByHost(enabled, fix); }
int32_t qdx_md_GpsWeekOfDate(int32_t year, int32_t month, int32_t day) { return qdx_gps_WeekOfDate(year, month, day); }
// The map view's rule gives a month outside 1..12 31 days.
int32_t qdx_md_DaysInMonth(int32_t year, int32_t month)
{
    int32_t days = qdx_base_DaysInMonth(year, month);
    return days ? days : 31;
}
