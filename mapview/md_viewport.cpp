// The viewport the map screens hand to the map view for a frame: the map's rectangle on the
// screen, where the centre is shown inside it, the scale of the zoom level and the heading
// of the view mode; and the rectangle of the junction view beside or above a split map.
#include "mapview/md_internal.h"
#include "base/navi_position.h"

namespace {

const int32_t kPanelWidth = 166;  // the guidance panel's width when the layout gives none

}  // namespace

int32_t qdx_md_BuildViewport(MapViewport* vp, int split, int withBar, const MdViewportLayout* layout)
{
    if (!vp) return MD_ERR_NOT_READY;
    *vp = MapViewport{};
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    MdViewportLayout lay{0, kPanelWidth, 0, 0};
    if (layout) lay = *layout;
    MdRect r{};
    qdx_md_GetMapViewRect(&r, split, lay.topMargin > 0, lay.topMargin);
    vp->left = r.left, vp->top = r.top, vp->right = r.right, vp->bottom = r.bottom;

    const MdRecordViews& rec = mv->env.records;
    const CurrentPosition* pos = mv->env.position;
    const int viewMode = rec.viewMode ? (int)*rec.viewMode : (int)MD_VIEW_NORTH_UP;
    // The course is counted counter-clockwise from east; the view turns clockwise from north.
    int32_t course = pos ? pos->heading : 90;
    int32_t heading = 450 - course;
    if (heading < 0) heading = -heading;
    vp->heading = (int16_t)(viewMode == MD_VIEW_NORTH_UP ? 0 : heading % 360);
    if (rec.zoomLevel && mv->env.scaleLevelCount > 0) {
        int32_t z = *rec.zoomLevel < 0 ? 0 : *rec.zoomLevel;
        if (z >= mv->env.scaleLevelCount) z = mv->env.scaleLevelCount - 1;
        vp->scale = mv->env.scaleLevels[z];
    }

    const bool portrait = mv->viewOptions.portrait == 1;
    if (withBar) {
        // The centre is shown in the part of the map the guidance panel leaves free.
        if (portrait) {
            vp->anchorX = lay.panelX + lay.panelWidth;
            vp->anchorY = (lay.panelY + r.bottom) / 2;
        } else {
            int32_t free = r.left + lay.panelWidth;
            vp->anchorX = (free < r.right ? (free + r.right) : (r.left + r.right)) / 2;
            vp->anchorY = (r.top + r.bottom) / 2;
        }
    } else {
        vp->anchorX = (r.left + r.right) / 2;
        vp->anchorY = (r.top + r.bottom) / 2;
    }
    if (viewMode == MD_VIEW_3D) vp->anchorY += portrait ? 20 : 30;
    // Whatever the layout says, the anchor stays on the map's rectangle.
    if (vp->anchorX < r.left) vp->anchorX = r.left;
    if (vp->anchorX > r.right) vp->anchorX = r.right;
    if (vp->anchorY < r.top) vp->anchorY = r.top;
    if (vp->anchorY > r.bottom) vp->anchorY = r.bottom;
    return MD_OK;
}

MdRect* qdx_md_GetSecondViewRect(const MapViewport* vp, MdRect* rect)
{
    if (!rect) return rect;
    *rect = MdRect{0, 0, -1, -1};
    const MapViewState* mv = qdx_md_GetMapView();
    if (!vp || !mv) return rect;
    if (mv->viewOptions.portrait == 1)
        *rect = MdRect{vp->left, 0, vp->right, vp->top - 1};  // above the map
    else
        *rect = MdRect{0, vp->top, vp->left - 1, vp->bottom};  // left of the map
    return rect;
}
