// The draw entry of the map screens: decides between a new frame and the last one, renders
// into the double-size render surface when needed, copies the part that shows the request
// onto the screen surface and draws the per-draw overlays on top. A pan that stays within
// the rendered area only copies from a shifted rectangle.
//
// A cancelled frame is not copied: the screen surface keeps the last finished frame, and
// the next draw renders again.
#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "mapview/md_internal.h"

namespace {

// Inclusive pixel rectangle of a surface: 800 by 480 gives 0, 0, 799, 479. Without a surface
// record the right and bottom edges are -1, so width and height work out as 0 and the callers'
// range checks reject it.
MdRect SurfaceRect(int surface)
{
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    if (!v) return MdRect{0, 0, -1, -1};
    return MdRect{0, 0, v->width - 1, v->height - 1};
}

void Progress(MapViewState* mv, int surface, const ViewTransform* view, int code)
{
    if (mv->progressHook) mv->progressHook(surface, view, code);
}

// Clearing the request lets the next draw run, and setting dirty makes it render again. The 3D
// path passes releaseBusy as false because qdx_md_DrawMap, which calls it, holds the busy word and
// releases it itself.
int32_t Cancelled(MapViewState* mv, bool releaseBusy)
{
    Progress(mv, mv->env.screenSurface, nullptr, -1);
    mv->cancelRequest = 0;
    mv->dirty = 1;
    if (releaseBusy) qdx_md_ReleaseBusy(mv);
    return MD_ERR_CANCELLED;
}

// The centre is deliberately not an argument: a pan alone does not ask for a new frame here.
// qdx_md_DrawMap checks afterwards whether the shifted view still lies on the rendered surface.
bool FrameNeeded(MapViewState* mv, const MapViewport& vp, int heading)
{
    return vp.force != 0 || mv->dirty ||
           !qdx_md_IsViewUnchanged(&mv->mainView, vp.scale, heading, mv->is3D, mv->colourScheme, mv->pitch3D);
}

// Tracks and guidance markers come first, then the labels with their symbols.
const MdOverlayPass kOverlayPasses[] = {
    qdx_md_PassTracks,
    qdx_md_PassGuidanceMarkers,
    qdx_md_PassSymbols,
};

// Overlays go onto the screen surface after the copy, so a separate render surface stays free of
// them and can be copied from again.
void DrawOverlays(MapViewState* mv, int32_t cx, int32_t cy, const ViewportRecord* rec, const MapViewport& vp,
                  int heading)
{
    for (MdOverlayPass pass : kOverlayPasses) pass(cx, cy, rec, vp.scale, heading, mv->env.screenSurface);
}

bool Inside(const MdRect& r, const MdRect& s)
{
    return r.left >= s.left && r.top >= s.top && r.right <= s.right && r.bottom <= s.bottom;
}

}  // namespace

// Moves a block of 16-bit pixels inside one surface, where source and target may overlap. A block
// that sticks out of the surface on either side of the move is not clipped: nothing is copied at
// all.
void qdx_md_BlitWithinSurface(int surface, int sx, int sy, int width, int height, int tx, int ty, int targetSurface)
{
    if (surface != targetSurface || (sx == tx && sy == ty) || width <= 0 || height <= 0) return;
    const RasterView* v = qdx_gfx_SurfaceRecord(surface);
    if (!v || !v->pixels) return;
    auto fits = [&](int x, int y) { return x >= 0 && y >= 0 && x + width <= v->width && y + height <= v->height; };
    if (!fits(sx, sy) || !fits(tx, ty)) return;
    uint8_t* base = reinterpret_cast<uint8_t*>(v->pixels);
    size_t rowBytes = (size_t)width * 2;
    // A block as wide as the surface can only start at x = 0, as fits() has checked, so its rows
    // follow each other in memory and one memmove takes them all, row padding included.
    if (width == v->width) {
        std::memmove(base + (size_t)ty * v->pitch, base + (size_t)sy * v->pitch, (size_t)height * v->pitch);
        return;
    }
    // Rows in the order that never reads a row already overwritten.
    if (ty < sy) {
        // Moving up from row 10 to row 8 copies 10 to 8, 11 to 9, then 12 to 10, and row 10 has
        // been read by then.
        for (int i = 0; i < height; i++)
            std::memmove(base + (size_t)(ty + i) * v->pitch + (size_t)tx * 2,
                         base + (size_t)(sy + i) * v->pitch + (size_t)sx * 2, rowBytes);
    } else {
        // Moving down starts with the last row for the same reason. With ty equal to sy each row
        // only shifts sideways, and memmove copes with the overlap within it.
        for (int i = height - 1; i >= 0; i--)
            std::memmove(base + (size_t)(ty + i) * v->pitch + (size_t)tx * 2,
                         base + (size_t)(sy + i) * v->pitch + (size_t)sx * 2, rowBytes);
    }
}

void qdx_md_BlitMapToScreen(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t anchorX,
                            int32_t anchorY, const MdRect* source)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !vp) return;
    MdRect src;
    // The rectangle worked out from the last rendered view wins; the caller's source counts only
    // while the map view is not ready.
    if (qdx_md_IsMapViewReady())
        qdx_md_ViewRectOnSurface(&src, centreX, centreY, &mv->mainView, vp);
    else if (source)
        src = *source;
    else
        return;
    int render = mv->env.renderSurface, screen = mv->env.screenSurface;
    MdRect surf = SurfaceRect(render), scr = SurfaceRect(screen);
    int32_t ox = std::max(src.left, surf.left), oy = std::max(src.top, surf.top);
    // Exactly the viewport's width and height (inclusive rectangle), cut to both surfaces.
    int32_t w = std::min(std::min(src.right, surf.right) - ox + 1, vp->right - vp->left + 1);
    int32_t h = std::min(std::min(src.bottom, surf.bottom) - oy + 1, vp->bottom - vp->top + 1);
    // These are the screen surface's width and height. A missing screen surface gives 0 here and
    // ends the copy below.
    w = std::min(w, scr.right + 1);
    h = std::min(h, scr.bottom + 1);
    h = std::min(h, surf.bottom + 1 - oy);
    if (w <= 0 || h <= 0) return;
    // A frame rendered straight onto the screen surface may overlap its own target, so it needs
    // the copy that orders its rows.
    if (render != screen)
        qdx_gfx_CopySurfaceRect(render, ox, oy, w, h, vp->left, vp->top, screen);
    else
        qdx_md_BlitWithinSurface(render, ox, oy, w, h, vp->left, vp->top, screen);
}

// Passes no fallback rectangle, so nothing is copied while the map view is not ready.
void qdx_md_BlitViewport(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t anchorX, int32_t anchorY)
{
    qdx_md_BlitMapToScreen(centreX, centreY, vp, anchorX, anchorY, nullptr);
}

int32_t qdx_md_DrawMap3D(int32_t centreX, int32_t centreY, MapViewport vp)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !mv->ready) return MD_ERR_NOT_READY;
    mv->frameDrawn = 0;
    int heading = qdx_md_ReduceHeading(vp.heading);
    // The 3D frame is rendered at the viewport's own coordinates, not centred on the render
    // surface as the flat path does it, since no later pan copies from a margin around it.
    ViewportRecord rec = qdx_md_MakeViewportRecord(vp.left, vp.top, vp.right, vp.bottom, vp.anchorX, vp.anchorY);
    if (FrameNeeded(mv, vp, heading)) mv->dirty = 1;
    if (mv->dirty)
        qdx_md_DrawMajorVSN(centreX, centreY, &rec, vp.scale, heading, qdx_md_Options(mv)->roadNames,
                            mv->env.renderSurface, 1);
    if (mv->cancelRequest) return Cancelled(mv, false);
    qdx_md_BlitMapToScreen(centreX, centreY, &rec, vp.anchorX, vp.anchorY, nullptr);
    Progress(mv, mv->env.screenSurface, nullptr, 0);
    DrawOverlays(mv, centreX, centreY, &rec, vp, heading);
    Progress(mv, mv->env.screenSurface, nullptr, 0);
    // Every 3D draw renders anew: the perspective is set up around the requested anchor.
    mv->dirty = 1;
    return MD_OK;
}

// Once the busy word is taken, every way out must release it; the argument checks return before
// that point.
int32_t qdx_md_DrawMap(int32_t centreX, int32_t centreY, MapViewport vp)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return MD_ERR_NOT_READY;
    mv->frameDrawn = 0;
    if (!mv->ready) return MD_ERR_NOT_READY;
    if (vp.anchorX < vp.left || vp.anchorX > vp.right || vp.anchorY < vp.top || vp.anchorY > vp.bottom)
        return MD_ERR_VIEW_OUTSIDE;
    qdx_md_TakeBusy(mv);
    // Both the 3D switch and a positive pitch are needed; a pitch of 0 goes on through the flat
    // path.
    if (mv->is3D == 1 && mv->pitch3D > 0) {
        int32_t rc = qdx_md_DrawMap3D(centreX, centreY, vp);
        qdx_md_ReleaseBusy(mv);
        return rc;
    }
    int render = mv->env.renderSurface;
    MdRect surf = SurfaceRect(render);
    int32_t ax = vp.anchorX, ay = vp.anchorY;
    // Centres the viewport on the render surface to leave a margin for pans. With a surface 1600
    // wide, a viewport 0..799 and anchor 400, ax is 799 + 400 - 399 = 800, so the view lies at
    // 400..1199 with 400 pixels free on either side.
    if (render != mv->env.junctionSurface) {
        ax = ((surf.left + surf.right) >> 1) + vp.anchorX - ((vp.left + vp.right) >> 1);
        ay = ((surf.top + surf.bottom) >> 1) + vp.anchorY - ((vp.top + vp.bottom) >> 1);
    }
    // renderRec covers the whole render surface and serves the rendering; rec is the requested
    // part and serves the copy and the overlays.
    ViewportRecord renderRec = qdx_md_MakeViewportRecord(surf.left, surf.top, surf.right, surf.bottom, ax, ay);
    ViewportRecord rec = qdx_md_MakeViewportRecord(vp.left, vp.top, vp.right, vp.bottom, vp.anchorX, vp.anchorY);
    int heading = qdx_md_ReduceHeading(vp.heading);
    int roadNames = qdx_md_Options(mv)->roadNames;
    // dirty stays set through the render, which is how the reuse check below tells a fresh frame
    // from an old one.
    if (FrameNeeded(mv, vp, heading)) mv->dirty = 1;
    if (mv->dirty) qdx_md_DrawMajorVSN(centreX, centreY, &renderRec, vp.scale, vp.heading, roadNames, render, 1);
    if (mv->cancelRequest) return Cancelled(mv, true);
    // A frame can be reused while the requested part of the map lies inside it.
    mv->frameDrawn = 1;
    MdRect r;
    qdx_md_ViewRectOnSurface(&r, centreX, centreY, &mv->mainView, &rec);
    // With the numbers above, a pan of 300 pixels needs 700..1499 and fits; one of 500 needs
    // 900..1699 and does not. A frame on the screen surface itself is reusable only if it is
    // already in place.
    bool reusable = Inside(r, surf) && (render != mv->env.screenSurface || (r.left == vp.left && r.top == vp.top));
    if (!reusable) {
        // The frame was just rendered for this very centre, so rendering it again would not bring
        // the view inside.
        if (mv->dirty) {
            mv->dirty = 0;
            qdx_md_ReleaseBusy(mv);
            return MD_ERR_VIEW_OUTSIDE;
        }
        mv->dirty = 1;
        // Renders around the new centre, which also renews mainView, from which the copy below
        // works out its source rectangle.
        qdx_md_DrawMajorVSN(centreX, centreY, &renderRec, vp.scale, vp.heading, roadNames, render, 1);
        mv->frameDrawn = 1;
    }
    if (mv->cancelRequest) return Cancelled(mv, true);
    qdx_md_BlitMapToScreen(centreX, centreY, &rec, vp.anchorX, vp.anchorY, nullptr);
    Progress(mv, mv->env.screenSurface, nullptr, 8);
    mv->dirty = 0;
    DrawOverlays(mv, centreX, centreY, &rec, vp, heading);
    Progress(mv, mv->env.screenSurface, nullptr, 0);
    qdx_md_ReleaseBusy(mv);
    return MD_OK;
}

namespace {

// The three Sink functions fit the drawing calls to the MdLabelSink callbacks; the user pointer is
// ignored, and the sink is filled with a null one.
void SinkText(void*, int32_t x, int32_t y, const uint16_t* text, int32_t colour, int32_t background, int sizeCode,
              int surface)
{
    qdx_gfx_DrawText(x, y, text, colour, background, sizeCode, surface);
}

void SinkHaloText(void*, int32_t x, int32_t y, const uint16_t* text, int32_t colour, int32_t halo, int sizeCode,
                  int surface)
{
    qdx_gfx_DrawHaloText(x, y, text, colour, halo, sizeCode, surface);
}

int SinkIcon(void*, int32_t x, int32_t y, int32_t classCode, int sizeChoice, int surface)
{
    return qdx_md_DrawSymbolIcon(x, y, classCode, sizeChoice, surface);
}

}  // namespace

void qdx_md_PassSymbols(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t, int, int surface)
{
    MapViewState* mv = qdx_md_GetMapView();
    int32_t dx = 0, dy = 0;
    // dx and dy are the shift between the rendered frame and its copy on the screen; without a
    // matching copied frame nothing is drawn.
    if (!mv || !qdx_md_CopiedFrameView(centreX, centreY, vp, &dx, &dy)) return;
    MdRect viewRect{vp->left, vp->top, vp->right, vp->bottom};
    MdLabelSink sink{.drawText = SinkText, .drawIcon = SinkIcon, .user = nullptr, .drawHaloText = SinkHaloText};
    // Labels were placed in the render surface's pixels; the copy moved them by the offset.
    qdx_md_DrawLabels(surface, &mv->mainView, &viewRect, -dx, -dy, mv->mainView.mode == MD_VIEW_3D, &sink);
    Progress(mv, surface, &mv->mainView, 4);
    // The stored places last, over the labels, moved with the frame like them.
    const ViewTransform& view = mv->mainView;
    MdRect geo{view.geoMinX, view.geoMinY, view.geoMaxX, view.geoMaxY};
    // The offset goes in here with the opposite sign to the label call above, so the two calls
    // must not be made alike.
    qdx_md_DrawUserPoints(&view, &geo, &viewRect, dx, dy, surface);
}
