// The overlay passes that draw what the map overlays own (recorded tracks, guidance
// markers) and the two passes that draw nothing. The tracks and markers come from the
// track records and guidance's published output.
#include "guidance/gd.h"
#include "mapview/md_internal.h"

void qdx_md_PassEmpty(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}
void qdx_md_PassNone(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}

void qdx_md_PassTracks(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                       int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !vp) return;
    // The tracks are drawn on the screen surface in the screen's own view of the map.
    ViewTransform view{};
    qdx_md_SetupView(centreX, centreY, vp, scale, heading, mv->is3D, mv->pitch3D, &view, nullptr);
    MdRect geo{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
    MdRect screen{vp->left, vp->top, vp->right, vp->bottom};
    qdx_md_DrawTracks(&mv->env.records, &view, &geo, &screen, 0, 0, surface);
}

void qdx_md_PassRouteMarkers(const ViewTransform* view, int surface)
{
    if (!view) return;
    MdRect geo{view->geoMinX, view->geoMinY, view->geoMaxX, view->geoMaxY};
    qdx_md_DrawRouteMarkers(view, &geo, 0, 0, surface);
}

void qdx_md_PassGuidanceMarkers(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                                int heading, int surface)
{
    // Markers are not shown beyond 1:50,000, where a junction is a few pixels.
    if (scale > 50000) return;
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !vp || !mv->env.guidance) return;
    ViewTransform view{};
    qdx_md_SetupView(centreX, centreY, vp, scale, heading, mv->is3D, mv->pitch3D, &view, nullptr);
    qdx_md_DrawGuidancePoints(mv->env.guidance, &view, surface);
}

void qdx_md_DrawGuidancePoints(const GuidanceOutput* out, const ViewTransform* view, int surface)
{
    if (!out || !view) return;
    // The count comes from guidance's record; it never reaches past the four entries.
    int32_t n = out->count < 0 ? 0 : out->count > GD_MAX_MANEUVERS ? GD_MAX_MANEUVERS : out->count;
    const MdRect screen{view->left, view->top, view->right, view->bottom};
    for (int32_t i = 0; i < n; i++) {
        const Maneuver& m = out->maneuvers[i];
        if (m.distance < 0 || m.type == GD_MANEUVER_ROUTE_POINT) continue;
        if (m.type == 13 && !(m.subType & 0x8000u)) continue;
        int marker = m.type == 4 ? 4 : m.type == 5 ? 5 : 0;
        qdx_md_DrawGuidanceMarker(surface, m.point.x, m.point.y, 0, 0, view, marker, &screen);
    }
}
