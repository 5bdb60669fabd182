// The overlay passes that draw what the map overlays own (recorded tracks, guidance
// markers) and the two passes that draw nothing. The tracks and markers come from the
// track records and the guidance output, which the overlays read; until those are drawn
// here these passes leave the copied frame as it is, so the pass order stays in place.
#include "mapview/md_internal.h"

void qdx_md_PassEmpty(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}
void qdx_md_PassNone(int32_t, int32_t, const ViewportRecord*, int32_t, int, int) {}

void qdx_md_PassTracks(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                       int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !vp || !mv->env.tracks) return;
    // The tracks are drawn on the screen surface in the screen's own view of the map.
    ViewTransform view{};
    qdx_md_SetupView(centreX, centreY, vp, scale, heading, mv->is3D, mv->pitch3D, &view, nullptr);
    MdRect geo{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
    MdRect screen{vp->left, vp->top, vp->right, vp->bottom};
    qdx_md_DrawTracks(static_cast<const TrackStore*>(mv->env.tracks), &view, &geo, &screen, 0, 0, surface);
}

void qdx_md_PassGuidanceMarkers(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                                int heading, int surface)
{
    // Markers are not shown beyond 1:50,000, where a junction is a few pixels.
    if (scale > 50000) return;
    qdx_md_PassNone(centreX, centreY, vp, scale, heading, surface);
}
