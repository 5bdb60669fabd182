// Internals shared by the files of the map view; nothing outside mapview/ includes this.
#pragma once

#include "mapdata/geo.h"
#include "mapdata/mdb_items.h"
#include "mapdata/mdb_netlink.h"
#include "mapdata/mdb_roadnet.h"
#include "mapview/md.h"

// Whole-degree sine and cosine x 1024, from the fixed tables of the geometry layer.
int16_t qdx_md_SinDeg(int degrees);
int16_t qdx_md_CosDeg(int degrees);
// Metre factors at a latitude (metres per map unit in x and y); 1 when y is off the table.
int qdx_md_MetresPerUnit(int32_t y, double* mx, double* my);
// Rotation about a centre with factors x 1024, counter-clockwise in a y-up frame.
void qdx_md_RotateFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y,
                        int32_t* ox, int32_t* oy);
// Rectangles that touch overlap.
inline bool qdx_md_RectsMeet(int32_t al, int32_t at, int32_t ar, int32_t ab, int32_t bl, int32_t bt,
                             int32_t br, int32_t bb)
{
    return !(ar < bl || br < al || ab < bt || bb < at);
}

inline int qdx_md_ReduceHeading(int heading)
{
    int h = heading % 360;
    return h < 0 ? h + 360 : h;
}

// The display options in force, or an all-zero block when the context gave none.
const MapDisplayOptions* qdx_md_Options(const MapViewState* mv);

// A part the map data decoded, as a map object (its points and name stay in the buffers the
// part was decoded into).
void qdx_md_MapObjectOfPart(const MdbLayerPart* part, MdMapObject* obj);

// ---------------------------------------------------------------------------------------
// Records only the map view's own calls take.

// Label drawing goes through a text and icon sink so the placement can be tested without
// a drawing surface; the frame passes give it the drawing module's text and symbol calls.
struct MdLabelSink {
    void (*drawText)(void* user, int32_t x, int32_t y, const uint16_t* text, int32_t colour,
                     int32_t background, int sizeCode, int surface);
    int (*drawIcon)(void* user, int32_t x, int32_t y, int32_t classCode, int sizeChoice, int surface);
    void* user;
    // The text over a one-pixel halo, as drawText would draw it in the halo colour at the
    // eight neighbouring places and then in its colour; without it the label does exactly that.
    void (*drawHaloText)(void* user, int32_t x, int32_t y, const uint16_t* text, int32_t colour, int32_t halo,
                         int sizeCode, int surface);
};

struct RecordRing {
    uint8_t* buffer;       // the caller's
    int32_t count;
    int32_t capacity;
    int32_t next;
    int32_t recordSize;
};


// A route link as one displayed tile sees it (the link reference layout of the hierarchy).
struct RouteLinkEntry {
    uint16_t link;
    uint8_t reversed;      // travelled against its stored direction
    uint8_t levelKind;     // level of the link's tile
    int32_t tile;
};

// Collects route pieces into one line (mode 1) or hands every piece to the drawer at once
// (no buffer).
struct RoutePointCollector {
    int32_t* xy;           // geographic (x, y) pairs
    int32_t mode;          // 1 one continuous line
    int32_t count;
    int32_t capacity;      // points
    int32_t* screen;       // screen work buffer for drawing
};


struct MdLandmark {
    int32_t x, y;
    uint16_t text[MD_LANDMARK_CHARS];  // UTF-16, ending with a zero character when shorter
};

// =======================================================================================
// The map view's own calls: the files of the module (and its tests) call these; other
// modules use md.h.
// ---------------------------------------------------------------------------------------
// Map view state and render entry
MapViewState* qdx_md_GetMapView();
int32_t qdx_md_Get3DMode(uint8_t* on, int16_t* pitch);
int32_t qdx_md_SetViewOptions(const ViewOptionBlock* block);
bool qdx_md_IsMapViewReady();
int32_t qdx_md_TakeBusy(MapViewState* mv);
void qdx_md_ReleaseBusy(MapViewState* mv);
int32_t qdx_md_DrawMap3D(int32_t centreX, int32_t centreY, MapViewport vp);
void qdx_md_BlitMapToScreen(int32_t centreX, int32_t centreY, const ViewportRecord* vp,
                            int32_t anchorX, int32_t anchorY, const MdRect* source);
void qdx_md_BlitViewport(int32_t centreX, int32_t centreY, const ViewportRecord* vp,
                         int32_t anchorX, int32_t anchorY);
void qdx_md_BlitWithinSurface(int surface, int sx, int sy, int width, int height, int tx, int ty,
                              int targetSurface);
// 1 when the view has this scale, heading, 3D byte and scheme (and pitch in 3D); the centre is
// the caller's to compare (a pan reuses the frame).
int qdx_md_IsViewUnchanged(const ViewTransform* view, int32_t scale, int heading, int threeD,
                           int scheme, int pitch);

// ---------------------------------------------------------------------------------------
// View transform and projections
int32_t qdx_md_ViewportAnchorX(const ViewportRecord* vp);
int32_t qdx_md_ViewportAnchorY(const ViewportRecord* vp);
int32_t qdx_md_SetupViewFromDisplay(int surface, int32_t centreX, int32_t centreY,
                                    const ViewportRecord* vp, int32_t scale, int heading,
                                    const MapDisplayOptions* options, int mainFlag,
                                    ViewTransform* out);
void qdx_md_SetupMetricView(ViewTransform* view, int32_t width, int32_t height);
void qdx_md_ComputeViewGeoRect(ViewTransform* view);
void qdx_md_Compute3DViewLimits(ViewTransform* view);
int32_t qdx_md_WorldToScreen(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
int32_t qdx_md_WorldToScreenPrecise(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx,
                                    int32_t* sy);
int32_t qdx_md_ScreenToWorld(const ViewTransform* view, int32_t sx, int32_t sy, int32_t* x, int32_t* y);
int32_t qdx_md_RotatePoint(const ViewTransform* view, int32_t x, int32_t y, int32_t* gx, int32_t* gy);
int32_t qdx_md_ProjectPerspective(const ViewTransform* view, int32_t gx, int32_t gy, int32_t* sx,
                                  int32_t* sy);
// Many points at once, each exactly as the one-point calls give it: the ground points of
// qdx_md_RotatePoint (x, y pairs), and the screen points of qdx_md_WorldToScreen.
void qdx_md_RotatePoints(const ViewTransform* view, const int32_t* xy, int count, int32_t* gxy);
void qdx_md_ProjectFlatPoints(const ViewTransform* view, const int32_t* xy, int count, GfxPoint* out);
// Ground points (x, y pairs) through the perspective, each as qdx_md_ProjectPerspective gives it.
void qdx_md_ProjectGroundPoints(const ViewTransform* view, const int32_t* gxy, int count, GfxPoint* out);
// The screen box of a map box's corners in 3D as qdx_md_ProjectGroundPoints gives them, from
// the box's edges alone; false (out untouched) unless the heading lies along an axis and the
// box wholly in front of the viewer, where the corners must be cut and projected one by one.
bool qdx_md_ProjectAxisBox3D(const ViewTransform* view, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY,
                             MdRect* out);
// The half-plane of a 3D view's map where ku u + kw w + k0 >= 0, u and w a map point's ground
// offsets (in pixels, before they are floored) right of the ground anchor and away from it.
MdbKeepEdge qdx_md_GroundHalfPlane(const ViewTransform* view, double ku, double kw, double k0);
// A 3D view's ground right of the screen's left edge and left of its right edge, each moved
// out by margin pixels (in where negative): a ground point u right of the anchor and G rows past
// the near row lands D u / (E + G sin p) pixels right of the anchor (D the view distance, E the
// eye's, p the pitch), so it lands more than m pixels left of the screen, L columns left of the
// anchor, where D u + (L + m)(E + G sin p) < 0, and likewise on the right. Two half-planes in
// out, or 0 when the view has no such sides.
int qdx_md_GroundSideEdges(const ViewTransform* view, double margin, MdbKeepEdge* out);
// The three view modes one by one (the two above pick by the view's mode): north up,
// rotated by the heading, and 3D, whose steps are the ground point (rotate) and the
// perspective (project); the precise 3D path keeps the ground point in doubles.
int32_t qdx_md_WorldToScreenNorthUp(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
int32_t qdx_md_WorldToScreenRotated(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
int32_t qdx_md_WorldToScreen3D(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
int32_t qdx_md_WorldToScreen3DPrecise(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
int32_t qdx_md_RotatePointPrecise(const ViewTransform* view, int32_t x, int32_t y, double* gx, double* gy);
int32_t qdx_md_ProjectPerspectivePrecise(const ViewTransform* view, double gx, double gy, int32_t* sx, int32_t* sy);
int32_t qdx_md_ScreenToWorldNorthUp(const ViewTransform* view, int32_t sx, int32_t sy, int32_t* x, int32_t* y);
int32_t qdx_md_ScreenToWorldRotated(const ViewTransform* view, int32_t sx, int32_t sy, int32_t* x, int32_t* y);
int32_t qdx_md_ScreenToWorld3D(const ViewTransform* view, int32_t sx, int32_t sy, int32_t* x, int32_t* y);
void qdx_md_ViewRectOnSurface(MdRect* out, int32_t centreX, int32_t centreY, const ViewTransform* view,
                              const ViewportRecord* vp);
void qdx_md_ViewOriginOffset(MdRect* out, int32_t centreX, int32_t centreY, const ViewTransform* view,
                             const ViewportRecord* vp, const MdRect* surfaceRect);
int32_t qdx_md_DisplayLevelForScale(int32_t scale);
int32_t qdx_md_LevelGroupIndex(int32_t level);

// ---------------------------------------------------------------------------------------
// Styles and style files
int32_t qdx_md_LoadStyles();
int32_t qdx_md_LoadSymbolFile(const char* path);
int32_t qdx_md_LoadRenderFile(const char* path);
// Read the sections of a whole style file held in memory (bounded; never past size).
int32_t qdx_md_ReadSymbolTables(const uint8_t* file, size_t size);
int32_t qdx_md_ReadRenderTables(const uint8_t* file, size_t size);
void qdx_md_IndexRenderRecords();
uint32_t qdx_md_GetPaletteColor(int index);
const void* qdx_md_GetStyle(int kind, int index);
int32_t qdx_md_GetLevelGroup(int level);
const RenderRecord* qdx_md_GetRenderRecord(int start, int32_t code, int level, int kind);
int32_t qdx_md_GetRenderStyleIndices(int start, int32_t code, int level, int kind, int16_t* mainPen,
                                     int16_t* outlinePen, int16_t* secondPen);
int32_t qdx_md_GetSpecialStyleIndex(int32_t code, int level, int16_t* fillIndex);
const FillStyle* qdx_md_GetSpecialFillStyle(int32_t code, int level);
int32_t qdx_md_GetSpecialStyleParam(int32_t code, int level, int16_t* textIndex);
int qdx_md_CompareClassPriority(int32_t a, int32_t b);
void qdx_md_ApplyFillStyle(int surface, const FillStyle* fill);
void qdx_md_ApplyLineStylePen(int surface, const PenStyle* pen);
// Sets the rasteriser's pen for a line drawn by a fixed rule code (the route line: 10001);
// -1 when there are no render rules.
int32_t qdx_md_SetRouteLineStyle(const ViewTransform* view, int32_t code);
int32_t qdx_md_Trace(int32_t value, const char* message);

// ---------------------------------------------------------------------------------------
// Label placement
int qdx_md_FontPixelSize(int sizeCode);
int qdx_md_HasClassIcon(int32_t classCode);
bool qdx_md_IsNameEmpty(const uint16_t* text);
int qdx_md_CompareWideText(const uint16_t* a, const uint16_t* b);
void qdx_md_TextWidth(const uint16_t* text, int pixelSize, int32_t* width, int32_t* height);
int qdx_md_MeasureLabelText(const uint16_t* text, int sizeCode, uint16_t* buffer, int bufferBytes,
                            int32_t* width, int32_t* height);
PlacedLabel* qdx_md_AddPointLabel(const ViewTransform* view, int32_t sx, int32_t sy,
                                  const uint16_t* text, int sizeCode, int32_t classCode, int pointList);
PlacedLabel* qdx_md_AddRoadLabel(const ViewTransform* view, const int32_t* geoXY, int pointCount,
                                 const MdRect* screenBox, const uint16_t* text, int32_t textColour,
                                 int32_t haloColour, int sizeCode);
// What the size test of qdx_md_AddRoadLabel would make of a road's box projected on a flat
// view (qdx_md_RectToView), told from the box's map extent alone: 1 when the projected box is
// surely large enough for a name, 0 when it surely is not, -1 when only projecting it tells.
int qdx_md_RoadLabelRoom(const ViewTransform* view, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
void qdx_md_ResetLabels();
void qdx_md_ClearLabelFlags();
void qdx_md_ResetRoadLabelMarks();
void qdx_md_ReprojectLabels(const ViewTransform* view, int keepRoadLabels);
// The steps of placing and drawing labels. The icon is 16 x 16 (24 x 24 with the flag); a
// label's rectangle is its text centred on the anchor, with the icon centred on it and the
// text below when it has one. Overlaps search one list from *index on (1: found there); a
// duplicate is a point label of list 1 with the same text; the drawn list is the labels
// drawn so far in this pass, their rectangles one pixel smaller and moved by (-dx, -dy).
int qdx_md_GetSymbolSize(int flag, int32_t* width, int32_t* height);
void qdx_md_BuildLabelRect(MdRect* rect, int32_t width, int32_t height, int32_t x, int32_t y, int32_t iconHeight,
                           int withIcon);
int qdx_md_FindOverlappingLabel(const MdRect* rect, int32_t* index, int list);
int qdx_md_IsDuplicateLabel(const uint16_t* text, int count);
int qdx_md_IsLabelTextPlaced(const uint16_t* text, const PlacedLabel* const* drawn, int count);
int qdx_md_OverlapsDrawnLabel(const MdRect* rect, const PlacedLabel* const* drawn, int count, int32_t dx, int32_t dy);
int qdx_md_UseCentredLabel();  // 1: labels are centred on their anchor
void qdx_md_SegmentLabelAnchor(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* x, int32_t* y);
int qdx_md_OffsetRect(MdRect* rect, int32_t dx, int32_t dy);
int qdx_md_OffsetPoint(int32_t* x, int32_t* y, int32_t dx, int32_t dy);
int qdx_md_ReturnZero();  // the symbol size flag of new labels
// Two labels by the priority of their classes (null labels compare equal).
int qdx_md_CompareLabelClass(const void* a, const void* b);
// A polygon of screen points in a fill style (all 0 without one): offered first to the
// context's area hook (up to 64 points), else filled with the style's pen and brush.
void qdx_md_FillStyledPolygon(const GfxPoint* points, int count, const FillStyle* fill, int32_t classCode, int surface);
void qdx_md_SortLabels();
SymbolBox* qdx_md_ReserveSymbolBox(int32_t sx, int32_t sy, int32_t value);
// Draws the placed labels onto a target whose map shows the view moved by (dx, dy):
// every label rectangle is moved by (-dx, -dy) and must meet viewRect there.
void qdx_md_DrawLabels(int surface, const ViewTransform* view, const MdRect* viewRect, int32_t dx,
                       int32_t dy, int pointsOnly, const MdLabelSink* sink);
void qdx_md_DrawLabelText(int32_t x, int32_t y, const uint16_t* text, int32_t colour, int32_t halo,
                          int sizeCode, int surface, const MdLabelSink* sink);
// Sorts count records of size bytes in place, stably; compare < 0 puts a first.
void qdx_md_SortRecords(void* base, int count, int size, int (*compare)(const void* a, const void* b));

// ---------------------------------------------------------------------------------------
// Drawing primitives and frame render
int32_t qdx_md_ClipPolyline3D(const ViewTransform* view, const int32_t* xy, int count, int32_t* outXY,
                              int32_t* partSizes, int* partCount);
int qdx_md_ProjectIfVisible(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
void qdx_md_RectToView(const ViewTransform* view, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY,
                       MdRect* out);
int32_t qdx_md_DrawAreaObject(int surface, const ViewTransform* view, const MdMapObject* obj, const PenStyle* pen);
// One part's shape in its pen: the dashed pens (patterns 1 and 20) as a pattern line along
// the projected points (the near-edge cut parts in 3D), any other pen as the plain line.
int32_t qdx_md_DrawTileShape(int surface, const ViewTransform* view, const MdMapObject* obj, const PenStyle* pen);
// A road in its pen and outline pen, which it hands to the rasteriser (with the row widths
// in 3D) once the road is found in view; no pen draws only its name.
int32_t qdx_md_DrawRoadObject(int surface, const ViewTransform* view, const MdMapObject* obj, const PenStyle* pen,
                              const PenStyle* outline, int labelFlag);
// Between the two calls a road drawn by qdx_md_DrawRoadObject gets its outline ring at once
// and its core later: the end (or a full queue) draws the held cores by their class's
// importance, the least important first, so that a road is never drawn over by a lesser
// one and no ring cuts a core. drawCores 0 (a cancelled frame) drops them.
void qdx_md_BeginRoadQueue();
// The road walk of a 3D frame culls a road by its screen box, which it can only know by
// projecting the box's corners. A road whose box lies wholly between the screen's side edges
// (by 8 pixels) with a corner in front of the viewer, in a view whose horizon lies 12 rows
// below the screen's top, has its screen box on the screen and clear of the horizon, and a
// road without a label needs no box then. PrepareRoadCull(view) before the walk keeps what
// the test needs for that view, PrepareRoadCull(nullptr) after it drops it.
struct MdRoadCull {
    const ViewTransform* view;  // null when no road is sure
    MdbKeepEdge inside[2];      // between the side edges
    MdbKeepEdge front;          // a corner outside it: the box lies wholly behind the viewer
};
void qdx_md_PrepareRoadCull(const ViewTransform* view);
bool qdx_md_IsRoadSurelyShown(const MdRoadCull* cull, const ViewTransform* view, int32_t minX, int32_t minY,
                              int32_t maxX, int32_t maxY);
void qdx_md_EndRoadQueue(int surface, const ViewTransform* view, int drawCores);
// Rank of a road class's importance (by its kind, code % 100): higher is more important.
int qdx_md_RoadRank(int32_t classCode);
int32_t qdx_md_DrawTilePolygons(int surface, const ViewTransform* view, const MdMapObject* obj,
                                const FillStyle* fill);
int32_t qdx_md_DrawPointObject(int surface, const ViewTransform* view, const MdMapObject* obj,
                               const TextStyle* style, int labelFlag);
// Geographic polylines with the rasteriser's current pen (the route overlay draws with these).
void qdx_md_DrawWorldPolyline(int surface, const ViewTransform* view, const int32_t* xy, int count, int lineStyle);
void qdx_md_DrawWorldPolylinePlain(int surface, const ViewTransform* view, const int32_t* xy, int count, int width);
// Characters of a name as the label measure counts them: GBK bytes, or for UTF-16 (encoding
// 0) 2 for a character from U+0100 up and 1 below.
int qdx_md_NameLength(const void* text, int encoding);
// Arrow heads along a screen polyline, in the colour given or (negative) in the surface's
// pen and brush.
void qdx_md_DrawDirectionArrows(int surface, const int32_t* screenXY, int count, int width, int length,
                                int32_t colour);
void qdx_md_DrawGrid3D(const ViewTransform* view, int surface);
// The frame's layers, each over the tiles of its category: areas and lines (with the
// polygon buffer), roads (with their names when asked), point features (unless the point
// switch is set; the main view's flag passed on to the point drawing) and the selected classes of points of interest. 0, or the walk's code.
int32_t qdx_md_DrawAreaLayer(const ViewTransform* view, int surface);
int32_t qdx_md_DrawRoadLayer(const ViewTransform* view, int surface, int roadNames);
int32_t qdx_md_DrawPointLayer(const ViewTransform* view, int surface, int mainFlag);
int32_t qdx_md_DrawPoiLayerSelected(const ViewTransform* view, int surface);
// The warning points of the view drawn as flag icons (layer 7 of the category-3 tiles).
int32_t qdx_md_DrawPoiLayer(const ViewTransform* view, int surface);
// The 16 x 16 flag icon centred on a screen point, when the options' icon switch is 1: the
// map picture 98 through the picture hook, else a flag of the map view's own.
void qdx_md_DrawFlagIcon(int32_t x, int32_t y, int surface);
int32_t qdx_md_OverlayNoOp(int32_t a);  // an empty overlay pass: gives back a
// The tiles of a category for another rectangle (left..right = x, top..bottom = y) seen
// from the view (its data level and, in 3D, its ground ring).
int32_t qdx_md_FetchViewTilesRect(int category, const ViewTransform* view, const MdRect* rect, int32_t* tiles,
                                  int32_t* count);
int qdx_md_IsObjectKindShown(int32_t kind);
int qdx_md_IsVisibleAtScale(uint32_t bandBits, int32_t scale);
int qdx_md_IsClassSelected(int32_t code);
int qdx_md_IsLevelFiltered(int32_t code, int32_t displayLevel);
int32_t qdx_md_DrawMajorVSN(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                            int heading, int roadNames, int surface, int mainFlag);
// The tiles of a data category at the view's data level (along the ground ring in 3D);
// capacity in *count, number out; MD_ERR_NO_TILES when none.
int32_t qdx_md_FetchViewTiles(int category, const ViewTransform* view, int32_t* tiles, int32_t* count);
// A point feature of a point-of-interest layer: its symbol (as a symbol label when
// symbolLabel is set) and, when nameFlag's low byte is set, its name in the given colours.
int32_t qdx_md_DrawPointFeature(int surface, const ViewTransform* view, const MdMapObject* obj, int symbolLabel,
                                int nameFlag, int32_t colour, int32_t halo, int sizeCode);
// The view the overlay passes draw in: the frame's own (the main view), with the offset to
// add to its projections, as the copy of the frame onto the screen moved it. False while no
// frame was rendered.
bool qdx_md_CopiedFrameView(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t* dx, int32_t* dy);
void qdx_md_PassTracks(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                       int surface);
// A guidance marker at each upcoming maneuver of the output that lies ahead (distance 0 or
// more): type 4 and 5 maneuvers get markers 4 and 5, others 0; route points (type 7) and
// type 13 without bit 15 of its sub-type get none. Markers are kept inside screen; dx, dy
// are added to the view's projections.
void qdx_md_DrawGuidancePoints(const GuidanceOutput* out, const ViewTransform* view, const MdRect* screen, int32_t dx,
                               int32_t dy, int surface);
void qdx_md_PassGuidanceMarkers(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                                int heading, int surface);
// The route point markers of the settings record, drawn inside the frame render over its
// layers in the frame's own view.
void qdx_md_PassRouteMarkers(const ViewTransform* view, int surface);
void qdx_md_PassEmpty(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                      int surface);
void qdx_md_PassNone(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                     int surface);
void qdx_md_PassSymbols(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                        int surface);

// ---------------------------------------------------------------------------------------
// Map view extras: patterned lines, the record ring.
void qdx_md_DrawSegment(int surface, const ViewTransform* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Screen points as (x, y) pairs.
int32_t qdx_md_DrawDashedLine(int surface, const ViewTransform* view, int count, const int32_t* xy, int dash, int gap);
int32_t qdx_md_DrawOutlinedDashedLine(int surface, const ViewTransform* view, int count, const int32_t* xy, int gap,
                                      int dash, const PenStyle* underPen, const PenStyle* overPen);
void qdx_md_DrawPatternLine(int surface, const ViewTransform* view, int count, const int32_t* xy, const PenStyle* pen);
int32_t qdx_md_RingInit(RecordRing* ring, void* buffer, int32_t capacity, int32_t recordSize);
int32_t qdx_md_RingPush(RecordRing* ring, const void* records, int32_t n);
// Age 0 is the oldest record held.
int32_t qdx_md_RingGet(const RecordRing* ring, int32_t age, void* out);
int32_t qdx_md_TryBusy(NaviContext* ctx);
int32_t qdx_md_ReleaseBusyCount(NaviContext* ctx);
void qdx_md_SurfaceRect(MdRect* rect, int surface);
void qdx_md_TileRectToWorld(const TileLayerView* block, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                            MdRect* rect);
// The current part of a locked road or feature layer: its points decoded into the caller's
// array (at most capacity) and its stored bounding box as a map rectangle (a named point's
// own place). The point count; 0 without a current part or points.
int32_t qdx_md_GetObjectLabelRect(const TileLayerView* layer, GeoPoint* points, int32_t capacity, MdRect* rect);

// ---------------------------------------------------------------------------------------
// Picking queries
int32_t qdx_md_GeoToScreen(int32_t centreX, int32_t centreY, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t anchorX, int32_t anchorY, int32_t scale, int pitchFlag, int pitch, int heading,
                           int32_t x, int32_t y, int16_t* sx, int16_t* sy);
int32_t qdx_md_ConvertPointPrecise(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy);
// Whether any of the segment lies in the rectangle; its ends are moved onto the part inside.
int32_t qdx_md_IsSegmentVisible(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int32_t xMin, int32_t yMin,
                                int32_t xMax, int32_t yMax);
// A geographic segment clipped to the view these arguments set up (as qdx_md_GeoToScreen
// does) and its screen end points: 1 with the ends of the part inside the view's
// geographic rectangle, 0 (outputs untouched) when none of it is there.
int32_t qdx_md_ClipSegmentToView(int32_t centreX, int32_t centreY, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, int32_t anchorX, int32_t anchorY, int32_t scale, int pitchFlag,
                                 int pitch, int heading, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t* sx0,
                                 int16_t* sy0, int16_t* sx1, int16_t* sy1);
int32_t qdx_md_FindInList(int32_t value, int32_t count, const int32_t* list, int32_t* index);

// ---------------------------------------------------------------------------------------
// Route overlay: the planned route drawn on the displayed road level, its legs cut at the
// requested start and end points, and from the vehicle on when it is on the route.
// Null route: the planned route of the map view. 0; -1 without a route, a leg, points in the
// first and last leg or any route point; 3 without the entry buffer; MD_ERR_NO_TILES.
int32_t qdx_md_DrawRouteOverlay(const PlannedRoute* route, const ViewTransform* view, int surface, int32_t styleCode);
int32_t qdx_md_RouteLegTiles(const PlannedRoute* route, int32_t legIndex, int32_t tile, RouteLinkEntry* entries,
                             int32_t capacity, int vehicleFlag, int32_t vehiclePoint);
// Appends geographic points (last first when reversed) to the collector; a gap from the last
// collected point draws what was collected and starts anew. 0, or -1.
int32_t qdx_md_DrawRouteLinkShape(int surface, const ViewTransform* view, const int32_t* xy, int32_t count,
                                  RoutePointCollector* collector, int reverse, int width);
// Keeps the part of a polyline from the foot of p on (head) or up to it (tail): n - s or
// s + 2 points into out (room for count + 1). The count kept, or -1.
int32_t qdx_md_CutShapeAtPoint(const int32_t* xy, int32_t count, int32_t px, int32_t py, int head, int32_t* out,
                               int32_t* segment);
// 1 + the index of the first entry a level-1 link of `tile` belongs to: an entry of level
// kind 1 with the link's own number and tile, or of kind 2, 4 or 5 with the link's upper
// number at that level and the tile's covering tile there (upper: the link's row); 0 none.
int32_t qdx_md_FindEntryOfLink(const RouteLinkEntry* entries, int32_t count, TileId tile, TileId tile2, TileId tile4,
                               TileId tile5, int32_t link, const MdbNetworkLink* upper);
// Ascending order of two 16-bit entry indices, for qdx_md_SortRecords.
int qdx_md_CompareIndex(const void* a, const void* b);
// Route lookups of the road hierarchy. They read the planned route's records, which the map
// data layer below the planner cannot see, so they live with the route overlay.
// The index of the first route point of the leg from start on with that tile and link; -1
// when none (out stays untouched then).
int32_t qdx_mdb_FindRoutePointOfLink(const RouteLeg* leg, int32_t tile, int32_t link, int32_t start, int32_t* index);
// The leg and point index of the route point that carries a link; -1 when none does (both
// outputs -1 then).
int32_t qdx_mdb_FindRouteLegPoint(const PlannedRoute* route, int32_t tile, int32_t link, int32_t* leg, int32_t* point);
// True when b is at least as far from the point as a (the second argument is not read).
bool qdx_mdb_FirstIsNearer(GeoPoint point, GeoPoint ignored, GeoPoint a, GeoPoint b);
// The route point of the current map view's planned route that carries the vehicle's link
// (directionBit 1: driven in its stored order): the first route point of a leg not yet
// passed whose level kind names the link on its level, or the link's second route point
// when the vehicle's direction or its side of a via point on the link says it is there.
// 0 with both outputs set; -1 without a route or when no route point carries the link (both
// outputs -1), or the error of reading the vehicle's link.
int32_t qdx_mdb_LocateLinkOnRoute(TileId tile, int32_t link, int32_t directionBit, int16_t* leg, int16_t* point);

// ---------------------------------------------------------------------------------------
// Junction view: the roads around the next maneuver's junction at a fixed large scale,
// turned so that the road of approach points up, with the maneuver as an arrow.
// The maneuver arrow along the route through the junction (pass 2); 0, or -1 when the
// approach link cannot be read. Tip and angle are -1 when no arrow head is to be drawn.
int32_t qdx_md_DrawManeuverArrow(const JunctionViewInput* in, const ViewTransform* view, int surface, int margin,
                                 int32_t* tipX, int32_t* tipY, int32_t* angle);
// Tip = the newest point of a ring of GfxPoints; the angle from the point before it.
int32_t qdx_md_ArrowTipPoints(const RecordRing* ring, int32_t* tipX, int32_t* tipY, int32_t* angle);
int32_t qdx_md_PointOnRectEdge(int32_t x, int32_t y, const MdRect* rect);
void qdx_md_DrawArrowHead(int length, int width, int32_t x, int32_t y, int32_t colour, const ViewTransform* view,
                          int32_t angle, int surface);
// The application's marker picture of a type (4, 5, any other; MD_PICTURES_GUIDANCE_MARKER)
// at a map point inside the view's geographic rectangle, its screen point moved by (dx, dy), when
// that lies within the rectangle across and between its top + 8 and its bottom.
void qdx_md_DrawGuidanceMarker(int surface, int32_t x, int32_t y, int32_t dx, int32_t dy, const ViewTransform* view,
                               int type, const MdRect* rect);

// ---------------------------------------------------------------------------------------
// Map overlays drawn from the program's own records, and the zoom to fit of a route.
// A track's points over the map: points outside the geographic rectangle (widened by half
// its size) break the line, and so does a jump of more than 220 pixels.
void qdx_md_DrawTrack(const MdTrackView* track, const ViewTransform* view, const MdRect* geoRect,
                      const MdRect* screenRect, int32_t dx, int32_t dy, uint32_t colour, int surface);
// The shown stored tracks in their slot colours and the track being recorded.
void qdx_md_DrawTracks(const MdRecordViews* records, const ViewTransform* view, const MdRect* geoRect,
                       const MdRect* screenRect, int32_t dx, int32_t dy, int surface);
// The map's screen rectangle: the lower half in portrait or the right half in landscape
// when split; from the top margin down when withTop is set.
MdRect* qdx_md_GetMapViewRect(MdRect* rect, int split, int withTop, int32_t topMargin);
// The default class 1210 and the transit classes 1954..1957 have a picture of their own per
// size rather than one of the class table's: 1 with its number in MD_PICTURES_SYMBOL_OWN,
// else 0.
int32_t qdx_md_GetSymbolImage(int32_t classCode, int sizeFlag, int32_t* picture);
// The tile size of a patterned area type at a scale level: 16 (type 10) or 32 below level
// 8, 8 or 16 from level 8 on; 0 for a type without a pattern.
int qdx_md_PatternTileSize(int32_t type, int level);
// The UTF-16 name of route point n into out (capacity characters with the ending zero):
// the destination's name for the last point, else the point's name in the request's list.
// Empty without a route being asked for, for n with bit 15 set, or n outside the list.
void qdx_md_GetRoutePointName(int32_t n, uint16_t* out, int32_t capacity);
// Types 1 and 6 draw nothing.
void qdx_md_DrawSymbolByType(int32_t x, int32_t y, int type, int surface);
// The landmark's text in a box centred above its point (width = text width + text height):
// black on white by day, white on black at night, shadowed with the point label halo bit.
void qdx_md_DrawLandmarkLabel(const ViewTransform* view, const MdRect* geoRect, const MdRect* screenRect, int32_t dx,
                              int32_t dy, int surface);
// A place icon (1..63) centred on (x, y), else a pin standing on (x, y) with index + 1 in it.
void qdx_md_DrawNumberedPointIcon(int32_t x, int32_t y, int32_t icon, int32_t index, int surface);

// ---------------------------------------------------------------------------------------
// The working buffers of the map view (the block MapViewEnv::scratch points to). Each
// buffer serves one step, so steps that nest use different ones.
constexpr int MD_SCREEN_CAP = MD_MAX_PART_POINTS + 2 * MD_MAX_CLIP_PARTS + 2;  // a part, two crossings per cut part, a closing point
constexpr int MD_LOCATE_SHAPE_POINTS = 256;  // points of a via point's link read to place the vehicle
constexpr int MD_STYLE_ROW_BYTES = 16 * 1024;  // the largest style section: 1024 render records of 16 bytes
constexpr int MD_ROAD_QUEUE_ROADS = 4096;      // road cores a frame holds back before it must draw them
constexpr int MD_ROAD_QUEUE_POINTS = 32768;    // their screen points

// A road part whose core waits for the end of the road layer: its screen points in the
// queue's point block, its pen as the rasteriser takes it, its class's rank of importance.
struct MdQueuedRoad {
    int32_t first, count;
    int16_t colour, width, pattern, outlineColour, outerWidth;
    uint8_t rank;
    int8_t oneWay;  // passed to the rasteriser (its arrows inside wide pens)
    bool marks;     // arrow marks along a thin one-way road
};
struct MdRoadQueue {
    bool active;
    int32_t roadCount, pointCount;
    MdQueuedRoad roads[MD_ROAD_QUEUE_ROADS];
    uint16_t order[MD_ROAD_QUEUE_ROADS];
    GfxPoint points[MD_ROAD_QUEUE_POINTS];
};

// Label placement's index of the placed labels (md_labels.cpp): per list, which labels lie in
// each cell of a coarse grid (one bit per label index), and a hash of each point label's text,
// so a new label is checked against the few placed labels near it and the few in its hash's
// bucket rather than against every one. Derived data only: it is built again from the label lists
// whenever they changed other than by a placement (a count that differs, a label removed,
// the lists sorted or carried into a new view).
inline constexpr int MD_LABEL_GRID_COLS = 16, MD_LABEL_GRID_ROWS = 16;
inline constexpr int MD_LABEL_CELL_SHIFT_X = 7, MD_LABEL_CELL_SHIFT_Y = 6;  // cells of 128 x 64 pixels
inline constexpr int MD_LABEL_MASK_WORDS = (MAX_MAP_LABELS + 63) / 64;
inline constexpr int MD_LABEL_HASH_BUCKETS = 256;
struct MdLabelIndex {
    const MapViewState* owner;  // the state whose lists it holds; null: to be built
    int16_t count[2];
    uint32_t textHash[MAX_MAP_LABELS];  // list 0
    // List 0's labels chained by their hash's bucket: the last one indexed, -1 for none, and
    // for each label the one indexed before it in its bucket.
    int16_t hashHead[MD_LABEL_HASH_BUCKETS];
    int16_t hashNext[MAX_MAP_LABELS];
    uint64_t cells[2][MD_LABEL_GRID_ROWS * MD_LABEL_GRID_COLS][MD_LABEL_MASK_WORDS];
    // For each list the first and last column and row of the cells it indexed labels in since
    // it was built (first above last: none): no cell outside holds a bit of that list.
    int16_t used[2][4];
};

struct MapViewScratch {
    MdbPartBuffers parts;  // the part of the layer walk, as the map data decoded it
    // Drawing primitives: a part's screen points, its near-row cut, its ground points in 3D,
    // the ring and result of the polygon cut, the arrows of a one-way road and of a plain line.
    GfxPoint screen[MD_SCREEN_CAP];
    int32_t clipXY[2 * MD_SCREEN_CAP];
    int32_t ground[2 * MD_SCREEN_CAP];
    GeoPoint ring[MD_SCREEN_CAP + 1];
    GeoPoint clipped[2 * MD_SCREEN_CAP + 4];
    int32_t arrowXY[2 * MD_SCREEN_CAP];
    int32_t plainXY[2 * MD_SCREEN_CAP];
    // The frame passes' patterned lines (flat views only): their screen points.
    int32_t patternXY[2 * (MD_MAX_PART_POINTS + 1)];
    // The junction view's maneuver arrow: the link's points, screen points and a run of them.
    int32_t arrowLink[2 * (MD_MAX_PART_POINTS + 1)];
    GfxPoint arrowScreen[MD_MAX_PART_POINTS + 1];
    GfxPoint arrowRun[MD_MAX_PART_POINTS + 1];
    // The route overlay: a leg's shape cut at both of its ends, and the shape of the link a
    // via point lies on while the vehicle's place on the route is found.
    int32_t legCut[2 * (MD_MAX_PART_POINTS + 2)];
    int32_t locateShape[2 * MD_LOCATE_SHAPE_POINTS];
    // The style files: the rows of the section being read.
    uint8_t styleRows[MD_STYLE_ROW_BYTES];
    // The road layer's cores, drawn by importance once its walk is done.
    MdRoadQueue roadQueue;
    // The route overlay's network links of route links, kept from frame to frame (a zeroed
    // block is an empty cache).
    NetworkLinkCache linkCache;
    // The placed labels' index (a zeroed block is one to be built).
    MdLabelIndex labelIndex;
    // The road walk's cull of the roads surely shown in 3D.
    MdRoadCull roadCull;
    // The name of the road being labelled, copied out of the map data.
    uint16_t roadName[MDB_PART_NAME_CHARS + 1];
};

// The current map view's working buffers, or null (no map view, or none given).
MapViewScratch* qdx_md_Scratch();
