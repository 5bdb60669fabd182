// Map view: the view state, projections, styles, labels and the frame render.
//
// This header is what other modules, the tools and the benchmarks call: initialisation, the
// view settings, the frame and overlay draws, the style files. The calls the files of the
// map view share among themselves are in mapview/md_internal.h.
//
// The map view is one record (`MapViewState`) allocated at start-up, with its working
// buffers in a second block; every public function reaches it through the current map view,
// which `qdx_md_MapViewInit` sets. The values the map view reads from the engine context (screen resolution, data
// folder, display options, scale levels, the drawing surfaces) are copied or pointed to in
// its environment block at initialisation, so this header needs nothing of the context's
// own layout.
//
// Coordinates are `GeoPoint` units (1/3,600,000 degree, x east, y north); screen points are
// pixels of a drawing surface (x right, y down). Fixed-point factors use 1024 as 1.0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/navi_context.h"
#include "base/navi_display.h"  // MapDisplayOptions
#include "gfx/gfx.h"

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_md_GetMapViewStateSize();
// Bytes of the map view's working buffers (the points of the part being drawn, its screen
// points and cuts, the style rows being read): a second block the engine context allocates,
// as they do not fit the fixed state record.
uint32_t qdx_md_GetMapViewScratchSize();

// ---------------------------------------------------------------------------------------
// Result codes
enum : int32_t {
    MD_OK = 0,
    MD_ERR_NOT_READY = -1,                       // view not initialised, or a missing part
    MD_ERR_PART_TOO_LARGE = (int32_t)0x80041002,  // a part of more than 2000 points
    MD_ERR_NO_TILES = (int32_t)0x80041003,        // no tile for the view (or no polygon buffer)
    MD_ERR_CANCELLED = (int32_t)0x80041005,       // the frame render was cancelled
    MD_ERR_NO_MEMORY = (int32_t)0x80041006,       // no memory for the frame's work buffers
    MD_ERR_VIEW_OUTSIDE = (int32_t)0x80041007,    // anchor outside the rectangle, or frame short
};

enum {
    MD_VIEW_NORTH_UP = 0,
    MD_VIEW_ROTATED = 1,
    MD_VIEW_3D = 2,
};

enum {
    MD_MAX_PART_POINTS = 2000,
    MD_MAX_CLIP_PARTS = 128,
    MAX_MAP_LABELS = 200,
    MD_MAX_SYMBOL_BOXES = 200,
    MD_LABEL_TEXT_CHARS = 19,
    MD_MAX_SCALE_LEVELS = 12,
    MD_MAX_LEVEL_GROUPS = 32,
    MD_MAX_DISPLAY_CLASSES = QDX_DISPLAY_CLASSES,
    MD_COLOR_ROWS = 256,
    MD_PEN_ROWS = 640,
    MD_FILL_ROWS = 128,
    MD_TEXT_ROWS = 128,
    MD_RENDER_ROWS = 1024,
    MD_SPECIAL_ROWS = 256,
    MD_TEXT_RULE_ROWS = 256,
    MD_POINT_BUFFER_BYTES = 16000,
    MD_TILE_LIST_BYTES = 800,
    MD_POLYGON_BUFFER_BYTES = 128000,
};

struct MapViewState;
struct ViewTransform;

// Hooks the engine context offers to the map display; all optional.
typedef int (*AreaFillHook)(const int32_t* screenXY, int count, int32_t classCode, int surface);
typedef void (*MdPreFrameHook)(int surface, const ViewTransform* view);
typedef void (*MdProgressHook)(int surface, const ViewTransform* view, int code);

// One drawable part of a map object, as the frame passes see it: geographic points, the
// part's bounding box and the attributes the styles and filters read.
struct MdMapObject {
    int32_t kind;          // 1 area, 2 line, 4 named point, 5 and 8 roads, 11 and 12 points of interest
    int32_t classCode;     // style class (roads: 100 x h + kind 51..66)
    uint32_t attr;         // roads: bits 12-15 form (1 = not drawn), 4-5 line style, 0-3 name kind;
                           // named points: scale band bits
    int32_t oneWay;        // roads: 0 both, 1 forward, 2 backward, 3 closed
    const int32_t* xy;     // count x (x, y)
    int32_t count;
    int32_t minX, minY, maxX, maxY;
    const uint16_t* name;  // UTF-16, NUL-ended; null for none
    // A road's name still where the map data keeps it, name then null: nameChars
    // little-endian UTF-16 characters, valid while the visit lasts. The frame's road walk
    // hands names out so, since it labels few of its roads.
    const uint8_t* nameText;
    int32_t nameChars;
};

// Returns non-zero to stop the walk (a cancel request).
typedef int (*MdObjectVisitor)(void* ctx, const MdMapObject* obj);
// Asked (with the visitor's ctx) before the parts of an item of a layer are read, with what
// they all share: the item's kind and class, which is every part's class for areas, lines and
// roads. 0 passes over the whole item: a source may leave such a filter out, so the visitor
// still decides alone.
typedef int (*MdItemFilter)(void* ctx, int32_t kind, int32_t classCode);

// Where the frame passes get their map data from: the map data store in the program, small
// hand-made sources in the tests. Categories: 0 areas and points, 1 roads, 2 points of
// interest. Layers: 0 areas and lines, 1 point features, 2 roads with names, 3 and 7 points
// of interest.
struct MdMapSourceOps {
    // The tiles of a category at the view's data level (along the ground ring in 3D);
    // capacity in *count, number out. MD_ERR_NO_TILES when there are none.
    int32_t (*collectTiles)(void* user, int category, const ViewTransform* view, int32_t* tiles, int32_t* count);
    // Visits every part of the tile's layer whose box meets the view's geographic box (none
    // when the tile has 0 or more than 3000 items), of the items keepItem takes when it is
    // given; MD_ERR_CANCELLED when the visitor stopped it.
    int32_t (*visitLayer)(void* user, int32_t tile, int layer, const ViewTransform* view, MdItemFilter keepItem,
                          MdObjectVisitor visit, void* ctx);
    void* (*alloc)(void* user, uint32_t bytes);
    void (*release)(void* user, void* block);
};
struct MdMapSource {
    const MdMapSourceOps* ops;
    void* user;
};

// The map source over the program's map data store (the tiles and layer views of the
// compiled map).
struct MapDataStore;
MdMapSource qdx_md_MapDataSource(MapDataStore* store);

// What the map view draws of the application's own records: the settings (view mode, zoom
// level, the route points the markers show), the stored tracks and the one being recorded,
// the stored places. The application owns these records and changes them at any time, so
// the map view keeps typed views into them and reads through them at every frame; it never
// knows the records themselves. A null field draws nothing of that kind.
enum { MD_TRACK_SLOTS = 5, MD_TRACK_POINTS = 1000, MD_MARKED_VIAS = 3, MD_USER_POINTS = 2000 };
struct GeoPoint;        // mapdata/geo.h
struct RouteWaypoint;   // routing/rp.h
// One track: where its point count, its shown flag and its points are kept.
struct MdTrackView {
    const int16_t* pointCount;  // at most MD_TRACK_POINTS are read
    const int16_t* shown;       // non-zero: the track is drawn
    const GeoPoint* points;
};
// One stored place as the user points show it.
struct MdUserPoint {
    int32_t x, y;
    int32_t iconIndex;  // 0: a numbered pin, else an icon of the place icon table
};
struct MdRecordViews {
    const int16_t* viewMode;   // MD_VIEW_*; null: north-up
    const int16_t* zoomLevel;  // index into the scale levels; null: the viewport keeps no scale
    const RouteWaypoint* routeStart;        // flag 1: a marker is drawn
    const RouteWaypoint* routeDestination;
    const RouteWaypoint* routeVias;         // the first MD_MARKED_VIAS of them are marked
    MdTrackView tracks[MD_TRACK_SLOTS];     // the stored tracks in their slot colours
    MdTrackView recording;                  // the track being recorded
    // The stored places: how many there are (at most MD_USER_POINTS are asked for) and one
    // of them, index below that count.
    int32_t (*placeCount)();
    void (*placeAt)(int32_t index, MdUserPoint* out);
};

struct PlannedRoute;     // routing/rp.h
struct RouteRequest;     // routing/rp.h
struct CurrentPosition;  // positioning/loc.h
struct GuidanceOutput;   // guidance/gd.h

// What the map view reads of the engine context, filled at initialisation.
struct MapViewEnv {
    int16_t dpiX, dpiY;            // screen resolution, 90 by default
    int16_t screenWidth, screenHeight;
    int16_t renderSurface;         // double-size render surface, 1
    int16_t screenSurface;         // surface the screens draw on, 2
    int16_t junctionSurface;       // junction-view surface, 4
    const char* dataPath;          // data folder of the style files (device path)
    const MapDisplayOptions* options;
    int32_t scaleLevelCount;       // 12
    int32_t scaleLevels[MD_MAX_SCALE_LEVELS];
    int32_t hiddenKindCount;       // kinds hidden whatever the option flags say
    const int32_t* hiddenKinds;
    int32_t roadLevelCount;        // entries of the road-class threshold table, 0 = none
    const int32_t* roadLevelThresholds;
    int32_t* junctionViewScale;    // context word the initialiser sets to 8000
    MdMapSource source;            // map data the frame render reads (ops null: none)
    AreaFillHook areaHook;         // offered every area polygon first
    const PlannedRoute* plannedRoute;  // route overlay input; null without a route
    // What the route overlay, the junction view and the picking queries read besides the
    // map source; each may be null.
    MapDataStore* store;                // road shapes by link number
    const CurrentPosition* position;
    const RouteRequest* routeRequest;   // its start point
    MdRecordViews records;              // the application's records (qdx_md_SetRecordViews)
    const GuidanceOutput* guidance;     // the maneuvers the markers pass shows
    const struct MdLandmark* landmark;  // the one landmark text shown with the user points
    // The map screens' junction name panel: a junction picture with the two road names
    // (UTF-16, either may be null), drawn on the surface; null: the map view's own panel.
    int (*junctionPanelHook)(const void* picture, const uint16_t* name1, const uint16_t* name2, int surface);
    // Draws a skin picture: set MD_PICTURES_PLACE (icon 1..63 of the place icon table
    // centred on (x, y), or the numbered pin for numbers below 100, 1000 and from 1000: 64,
    // 65, 66, standing on (x, y)) or MD_PICTURES_ROUTE_MARKER (marker type 0, 2..5 with its
    // left edge at x - 4 and its bottom at y), MD_PICTURES_GUIDANCE_MARKER (the
    // application's marker picture of type 4, 5 or any other, centred above (x, y) with its
    // bottom on it). 0 when the skin has none: the map view then draws a marker of its own.
    int (*pictureHook)(int set, int32_t x, int32_t y, int32_t code, int surface);
    // The working buffers: a block of qdx_md_GetMapViewScratchSize() bytes that outlives
    // the map view. Without it nothing is drawn or picked.
    void* scratch;
};

// ---------------------------------------------------------------------------------------
// Styles. Every colour is a palette index resolved through the day or night table.
struct PenStyle {
    int16_t colour;   // palette index
    int16_t width;    // pixels
    int16_t pattern;  // 0 plain, 1 dashed 5/5, 20 outlined dashed
    int16_t fourth;   // carried, not read
};
struct FillStyle {
    int16_t fillColour;
    int16_t outlineColour;
    int16_t outlineWidth;
    int16_t reserved;
    int32_t reserved2;
};
struct TextStyle {
    int16_t sizeCode;    // 1 = 12 px, 2 = 14 px, 10 = 24 px, other 16 px
    int16_t textColour;  // palette index
    int16_t haloColour;  // palette index, -1 none
    int16_t reserved;
};
struct RenderRecord {
    int32_t classCode;
    int32_t groupCode;   // 0 = fixed elements matched exactly, else a scale group (mod-100 match)
    int16_t mainPen;
    int16_t secondPen;
    int16_t outlineFlag;
    int16_t outlinePen;  // -1 none
};
struct SpecialStyle {
    int32_t code;
    int16_t fillStyle;
    int16_t reserved;
};
struct TextStyleRule {
    int32_t code;
    int16_t textStyle;
    int16_t reserved;
};

enum {  // StyleKind: which table a style index names
    MD_STYLE_PEN = 1,
    MD_STYLE_FILL = 2,
    MD_STYLE_TEXT = 3,
    MD_STYLE_PEN_ROAD_ALT = 4,
    MD_STYLE_PEN_ROAD = 5,
};

struct MapStyleTables {
    uint32_t dayColours[MD_COLOR_ROWS];
    uint32_t nightColours[MD_COLOR_ROWS];
    PenStyle pens[MD_PEN_ROWS];
    FillStyle fills[MD_FILL_ROWS];
    TextStyle texts[MD_TEXT_ROWS];
    RenderRecord records[MD_RENDER_ROWS];
    SpecialStyle specials[MD_SPECIAL_ROWS];
    TextStyleRule textRules[MD_TEXT_RULE_ROWS];
    int16_t recordCount;
    int16_t specialCount;
    int16_t textRuleCount;
    int16_t reserved;
    int32_t levelGroups[MD_MAX_LEVEL_GROUPS];  // group code per display level
};

// ---------------------------------------------------------------------------------------
// View transform of one frame.
// Floor of n / units for 0 <= n < 2^64 / units is the high half of n x magic (magic =
// ceil(2^64 / units), 0 for one unit).
struct ViewUnitDivisor {
    int64_t units;
    uint64_t magic;
};

struct ViewTransform {
    int32_t scale;
    int32_t centreX, centreY;
    int32_t unitsPerPixelX, unitsPerPixelY;
    int32_t aspect;          // my / mx x 10000, kept for callers
    int16_t heading;         // 0..359
    int16_t surface;
    int16_t sine, cosine;    // of the heading, x 1024
    int16_t mode;            // MD_VIEW_*
    int16_t colourScheme;
    int16_t is3D;
    int16_t pitch;           // degrees (mode 2)
    int32_t anchorX, anchorY;
    int32_t left, top, right, bottom;  // inclusive screen rectangle
    int32_t boundsMinX, boundsMinY, boundsMaxX, boundsMaxY;  // modes 0 and 1
    int32_t geoMinX, geoMinY, geoMaxX, geoMaxY;              // every mode
    int32_t groundX[5], groundY[5];  // mode 2: near left, near right, far right, far left, first
    int32_t eyeOffset;       // -2
    int32_t viewDistance;    // pixels, 200 by default
    int32_t groundAnchorX, groundAnchorY;
    int32_t farLeftX, nearRow, farRightX, farRow;
    int32_t minusPitchSine, pitchCosine;  // x 1024
    int32_t labelColour, labelHalo;       // of label code 5000
    int16_t labelSize;
    int16_t label3D;
    int32_t labelColour5002, labelColour5004;
    int32_t labelUnit;       // pixels; a road shorter than 20 units gets no name
    int32_t displayLevel, levelGroupIndex;
    int32_t* points;         // 16,000-byte screen point buffer of the frame
    uint8_t* parts;          // 800-byte part buffer of the frame
    // The units per pixel as multipliers, formed once by the view set-up so that projecting
    // a part costs no division; each is used only while its units are still the view's
    // (a view whose units were changed afterwards forms its own).
    ViewUnitDivisor divisorX, divisorY;
};

// Viewport record of the engine: the rectangle and the anchor packed low x, high y.
struct ViewportRecord {
    int32_t left, top, right, bottom;
    int32_t anchor;
};

// What a map screen asks to draw.
struct MapViewport {
    int32_t left, top, right, bottom;  // inclusive, on the screen surface
    int32_t anchorX, anchorY;          // where the centre is shown
    int32_t scale;
    int16_t heading;                   // any value, reduced mod 360
    int16_t force;                     // non-zero forces a new frame
};

struct MdRect {
    int32_t left, top, right, bottom;
};

// ---------------------------------------------------------------------------------------
// Labels
struct PlacedLabel {
    int32_t x1, y1, x2, y2;   // screen rectangle
    int32_t geoX, geoY;       // geographic anchor
    uint16_t text[MD_LABEL_TEXT_CHARS + 1];
    int32_t textColour;       // COLORREF
    int32_t background;       // -1 none
    uint8_t sizeCode;
    uint8_t iconFlag;
    uint8_t drawn;
    uint8_t pointFlag;
    int16_t symbolSize;       // 0: 16 x 16 icons
    int32_t classCode;        // 0 for road labels
};

struct SymbolBox {
    int32_t x, y, value;
};

struct ViewOptionBlock {
    int16_t junctionSize20;
    int16_t junctionSize24;
    int32_t portrait;
};

struct MapViewState {
    int32_t dpiX, dpiY;
    uint8_t cancelRequest;
    uint8_t ready;
    uint8_t dirty;
    uint8_t nightState;
    uint8_t colourScheme;
    uint8_t is3D;
    int16_t pitch3D;
    int16_t frameDrawn;
    int16_t labelCount[2];
    int16_t roadLabelMarks;   // symbol boxes reserved
    int32_t viewDistance3D;
    ViewTransform mainView;
    ViewTransform junctionView;
    PlacedLabel labels[2][MAX_MAP_LABELS];
    ViewOptionBlock viewOptions;
    MapStyleTables styles;
    SymbolBox symbolBoxes[MD_MAX_SYMBOL_BOXES];
    MapRasterState raster;      // the thick-line rasteriser's pen, widths and clip
    MdPreFrameHook preFrameHook;
    MdProgressHook progressHook;
    int32_t busy;
    int32_t junctionKey[3];
    MapViewEnv env;
    uint32_t backgroundRgb565;  // background of the last frame
    uint32_t framesRendered;    // frame renders since initialisation
    // Per-frame working state of the frame passes.
    void* polygonBuffer;        // 128,000 bytes while the area layer runs
    int32_t frameSurface;
};

// ---------------------------------------------------------------------------------------
// Map view state and render entry
// The start-up initialiser: the context's map view record, filled from the context.
int32_t qdx_md_MapViewInit(NaviContext* context);
// Initialises the record from the environment and makes it the current map view.
int32_t qdx_md_MapViewInitEnv(MapViewState* mv, const MapViewEnv* env);
// Hands the map view its views of the application's records (kept until the next call or
// initialisation); MD_ERR_NOT_READY before the initialisation.
int32_t qdx_md_SetRecordViews(const MdRecordViews* views);
// The views last set (all null before the first), so a caller can change one of them.
const MdRecordViews* qdx_md_RecordViews();
// The screens' junction name panel (MapViewEnv::junctionPanelHook); null: the map view's own.
int32_t qdx_md_SetJunctionPanelHook(int (*hook)(const void* picture, const uint16_t* name1, const uint16_t* name2,
                                                int surface));
// The application's skin pictures (MapViewEnv::pictureHook); null: the map view's own marks.
int32_t qdx_md_SetPictureHook(int (*hook)(int set, int32_t x, int32_t y, int32_t code, int surface));
// The guidance output whose maneuvers the markers pass shows (null: no markers), in place of
// the context's; answers the one shown before, so that a caller can put it back.
const GuidanceOutput* qdx_md_SetGuidanceOutput(const GuidanceOutput* out);
void qdx_md_SetMapView(MapViewState* mv);
int32_t qdx_md_SetColorScheme(int scheme);
int32_t qdx_md_Set3DMode(int on, int pitch);
int32_t qdx_md_Set3DViewParam(int32_t value);
int32_t qdx_md_GetViewOptions(ViewOptionBlock* out);
int32_t qdx_md_DrawMap(int32_t centreX, int32_t centreY, MapViewport vp);

// ---------------------------------------------------------------------------------------
// View transform and projections
ViewportRecord qdx_md_MakeViewportRecord(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         int32_t anchorX, int32_t anchorY);
int32_t qdx_md_SetupView(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                         int heading, int is3D, int pitch, ViewTransform* out, int16_t* outMode);

// ---------------------------------------------------------------------------------------
// What the map screens ask of the view: the viewport of a frame, the junction view's
// rectangle beside a split map, projections both ways, the distance to the route.
// What the screen layout tells the viewport: the top margin of the map (0: none), and the
// guidance panel's width and its first picture's position (portrait).
struct MdViewportLayout {
    int32_t topMargin;
    int32_t panelWidth;
    int32_t panelX, panelY;
};
int32_t qdx_md_ScreenToGeo(int32_t centreX, int32_t centreY, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t anchorX, int32_t anchorY, int32_t scale, int pitchFlag, int pitch, int heading,
                           int32_t sx, int32_t sy, int32_t* x, int32_t* y);
int32_t qdx_md_GeoToScreenPrecise(int32_t centreX, int32_t centreY, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom, int32_t anchorX, int32_t anchorY, int32_t scale, int pitchFlag,
                                  int pitch, int heading, int32_t x, int32_t y, int16_t* sx, int16_t* sy);
// The distance (map units) from a point to the planned route's legs; a segment nearer than
// nearEnough answers at once. 99999999999.0 without a route.
double qdx_md_DistanceToRoute(int32_t x, int32_t y, double nearEnough);
// The viewport of a frame: the map rectangle (lower or right half when split), the anchor at
// its centre or, with the guidance panel, in the part beside it (30 pixels lower in 3D, 20
// in portrait), the zoom level's scale and the heading (|450 - course| mod 360; 0 north-up).
// A null layout: no top margin and a 166-pixel panel at the left.
int32_t qdx_md_BuildViewport(MapViewport* vp, int split, int withBar, const MdViewportLayout* layout);
// The junction view's rectangle beside a split map: above it in portrait, left of it in
// landscape; empty (right < left or bottom < top) when the map leaves no room.
MdRect* qdx_md_GetSecondViewRect(const MapViewport* vp, MdRect* rect);

// ---------------------------------------------------------------------------------------
// Styles and style files
int32_t qdx_md_LoadStylesFrom(const char* symbolPath, const char* renderPath);
void qdx_md_LoadDefaultSymbolStyles();
void qdx_md_LoadDefaultRenderStyles();

// ---------------------------------------------------------------------------------------
// Label placement

// ---------------------------------------------------------------------------------------
// Drawing primitives and frame render
// The overlay passes drawn on the screen surface after every copy, in this order: tracks,
// guidance markers, then the placed labels with their symbols. Each takes the centre, the
// viewport record, scale, heading and the target surface.
typedef void (*MdOverlayPass)(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale, int heading,
                              int surface);
struct GuidanceOutput;

// ---------------------------------------------------------------------------------------
// Map view extras: patterned lines, the record ring.

struct TileLayerView;
struct GeoPoint;

// ---------------------------------------------------------------------------------------
// Picking queries
// Roads of the displayed map near a point, for naming a point and for the roads to avoid.
struct PickResult {
    int32_t tile;          // tile holding the road
    int32_t offset;        // offset of the road part inside the tile layer's block
    uint16_t link;         // link id
    int16_t kind;          // 2 = road
    int16_t flagBits;      // bits 6-7 of the road's flag word
    int16_t classBits;     // bits 8-11
    uint8_t name[38];      // first 38 bytes of the UTF-16 road name
    uint8_t zero[2];
    int32_t distance;      // map units
};
// Roads within radiusMetres of a point (level 1), at most capacity; their number.
int32_t qdx_md_PickNearestRoadGeo(int32_t x, int32_t y, int32_t radiusMetres, PickResult* results, int32_t capacity);
// The nearest road within the pixel tolerance names the point: 1 with its UTF-16 name and
// distance (map units), else 0 with an empty name and the largest distance.
int32_t qdx_md_PickNearestObject(int32_t x, int32_t y, int32_t tolerancePixels, uint8_t name[40], int32_t* distance);
int32_t qdx_md_PickNearestRoad(int32_t x, int32_t y, int32_t tolerancePixels, int32_t filterCount,
                               const int32_t* filterList, PickResult* result);

// ---------------------------------------------------------------------------------------
// Route overlay: the planned route drawn on the displayed road level, its legs cut at the
// requested start and end points, and from the vehicle on when it is on the route.
struct PlannedRoute;
struct RouteLeg;
struct RoutePoint;
struct CurrentPosition;
struct RouteRequest;


// ---------------------------------------------------------------------------------------
// Junction view: the roads around the next maneuver's junction at a fixed large scale,
// turned so that the road of approach points up, with the maneuver as an arrow.
// What the junction view reads of guidance's published output.
struct JunctionViewInput {
    int32_t node;              // junction node index in its tile; 0 or below: no junction
    int32_t x, y;              // junction point
    int32_t approachAngle;     // degrees, counter-clockwise from east
    int32_t keyWord;           // second key word of the maneuver
    const void* picture;       // junction picture, drawn instead of the roads when set
    const uint16_t* roadName1; // the road-name block's two texts (UTF-16, zero-ended; may be null)
    const uint16_t* roadName2;
    int32_t leg, point;        // the route point whose link arrives at the junction
};
int32_t qdx_md_DrawJunctionView(const JunctionViewInput* in, const ViewportRecord* vp, int force, int surface);
// The junction view of the published guidance output's next event in the rectangle with
// that anchor: drawn into the junction-view surface and copied onto the screen surface.
// 0, -1 without maneuvers or with an empty rectangle, or the junction view's result.
int32_t qdx_md_DrawGuidanceOverlay(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t anchorX,
                                   int32_t anchorY, int force);

// ---------------------------------------------------------------------------------------
// The fix conversion and the calendar under their names of the map view. The conversion's
// work and its mode byte belong to positioning (qdx_gps_ConvertFixByHost), the month rule to
// base/ (qdx_base_DaysInMonth); these answer as those do, except that a month outside 1..12
// has 31 days here.
struct GpsHostFix;
int32_t qdx_md_ConvertFixByHost(int enabled, GpsHostFix* fix);
int32_t qdx_md_GpsWeekOfDate(int32_t year, int32_t month, int32_t day);
int32_t qdx_md_DaysInMonth(int32_t year, int32_t month);

// ---------------------------------------------------------------------------------------
// Map overlays drawn from the program's own records, and the zoom to fit of a route.
// The centre and the scale denominator that show the whole planned route on the map's
// screen; 1, or 0 without a route or a point in it.
int32_t qdx_md_GetRouteBounds(int32_t* centreX, int32_t* centreY, int32_t* scale);
// Sends the view option block (the junction view sizes and the portrait flag) to the map
// view, which is marked dirty only when the block changed.
int32_t qdx_md_SetViewOrientation();
// Takes the screen size of the engine context again after the display turned; the view is
// marked dirty.
int32_t qdx_md_TakeScreenSize(const NaviContext* ctx);
enum {
    MD_PICTURES_PLACE = 0,
    MD_PICTURES_ROUTE_MARKER = 1,
    MD_PICTURES_SYMBOL_16 = 2,
    MD_PICTURES_SYMBOL_24 = 3,
    MD_PICTURES_MAP = 4,
    // The pictures of the classes that have one of their own (qdx_md_GetSymbolImage): 0..4
    // at 16 x 16, 5..9 at 24 x 24.
    MD_PICTURES_SYMBOL_OWN = 5,  // the map picture table: 98 the 16 x 16 flag icon
    // The guidance markers of the maneuvers ahead and of the junction view's junction: the
    // application's marker pictures, not the route points' (code: the marker type).
    MD_PICTURES_GUIDANCE_MARKER = 6,
};
// Route point markers: start (type 0), destination (2) and the first three via points
// (3, 4, 5) of the settings record, when set and inside the view.
void qdx_md_DrawRouteMarkers(const ViewTransform* view, const MdRect* geoRect, int32_t dx, int32_t dy, int surface);
// The area fill hook set at initialisation: area types 10, 11 and 12 are filled with a tiled
// picture (no outline) and give 1; any other type gives 0 and gets the plain fill.
int qdx_md_DrawIconCallback(const int32_t* screenXY, int count, int32_t type, int surface);
// The class icon of a point label centred on (x, y), 16 x 16 for size flag 0 and 24 x 24
// otherwise; 1 when drawn. Without the skin's symbol pictures a small marker stands in.
int32_t qdx_md_DrawSymbolIcon(int32_t x, int32_t y, int32_t classCode, int sizeFlag, int surface);
// The stored places inside the view as numbered points, at scales down to 1:50,000.
// A place of icon 1..63 is drawn centred on its point, a square of MD_PLACE_ICON_HALF
// pixels each side when the skin gives no picture; any other stands on its point as a pin.
enum : int32_t { MD_PLACE_ICON_HALF = 6 };
inline bool qdx_md_PlaceIconCentred(int32_t icon) { return icon >= 1 && icon <= 63; }
void qdx_md_DrawUserPoints(const ViewTransform* view, const MdRect* geoRect, const MdRect* screenRect, int32_t dx,
                           int32_t dy, int surface);
// The landmark text the user points show: only the landmark at its one fixed place is drawn.
enum : int32_t { MD_LANDMARK_X = 410965179, MD_LANDMARK_Y = 81385561, MD_LANDMARK_CHARS = 32 };
