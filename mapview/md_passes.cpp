// The overlay passes that draw what the map overlays own (recorded tracks, guidance
// markers) and the two passes that draw nothing. The tracks and markers come from the
// track records and guidance's published output. They are drawn over the frame copied onto
// the screen, in the view that frame was rendered in, moved as the copy moved it: a fresh
// view of the screen would place them up to a pixel off the map under them after a pan
// that the last frame served.
#include "gfx/gfx.h"
#include "guidance/gd.h"
#include "mapview/md_internal.h"

void qdx_md_PassEmpty(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}
void qdx_md_PassNone(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}

bool qdx_md_CopiedFrameView(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t* dx, int32_t* dy)
{
    const MapViewState* mv = qdx_md_GetMapView();
    // No frame rendered yet: there is no map under an overlay.
    if (!mv || !vp || mv->mainView.unitsPerPixelX <= 0 || mv->mainView.unitsPerPixelY <= 0) return false;
    const RasterView* r = qdx_gfx_SurfaceRecord(mv->env.renderSurface);
    MdRect surf = r ? MdRect{0, 0, r->width - 1, r->height - 1} : MdRect{0, 0, -1, -1}, offset;
    qdx_md_ViewOriginOffset(&offset, centreX, centreY, &mv->mainView, vp, &surf);
    *dx = -offset.left;
    *dy = -offset.top;
    return true;
}

void qdx_md_PassTracks(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t, int, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    int32_t dx = 0, dy = 0;
    if (!qdx_md_CopiedFrameView(centreX, centreY, vp, &dx, &dy)) return;
    const ViewTransform& view = mv->mainView;
    MdRect geo{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
    MdRect screen{vp->left, vp->top, vp->right, vp->bottom};
    qdx_md_DrawTracks(&mv->env.records, &view, &geo, &screen, dx, dy, surface);
}

void qdx_md_PassRouteMarkers(const ViewTransform* view, int surface)
{
    if (!view) return;
    MdRect geo{view->geoMinX, view->geoMinY, view->geoMaxX, view->geoMaxY};
    qdx_md_DrawRouteMarkers(view, &geo, 0, 0, surface);
}

void qdx_md_PassGuidanceMarkers(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int,
                                int surface)
{
    // Markers are not shown beyond 1:50,000, where a junction is a few pixels.
    if (scale > 50000) return;
    MapViewState* mv = qdx_md_GetMapView();
    int32_t dx = 0, dy = 0;
    if (!mv || !mv->env.guidance || !qdx_md_CopiedFrameView(centreX, centreY, vp, &dx, &dy)) return;
    const MdRect screen{vp->left, vp->top, vp->right, vp->bottom};
    qdx_md_DrawGuidancePoints(mv->env.guidance, &mv->mainView, &screen, dx, dy, surface);
}

void qdx_md_DrawGuidancePoints(const GuidanceOutput* out, const ViewTransform* view, const MdRect* screen, int32_t dx,
                               int32_t dy, int surface)
{
    if (!out || !view || !screen) return;
    // The count comes from guidance's record; it never reaches past the four entries.
    int32_t n = out->count < 0 ? 0 : out->count > GD_MAX_MANEUVERS ? GD_MAX_MANEUVERS : out->count;
    for (int32_t i = 0; i < n; i++) {
        const Maneuver& m = out->maneuvers[i];
        if (m.distance < 0 || m.type == GD_MANEUVER_ROUTE_POINT) continue;
        if (m.type == 13 && !(m.subType & 0x8000u)) continue;
        int marker = m.type == 4 ? 4 : m.type == 5 ? 5 : 0;
        qdx_md_DrawGuidanceMarker(surface, m.point.x, m.point.y, dx, dy, view, marker, screen);
    }
}
