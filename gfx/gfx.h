// Drawing and text: five drawing surfaces addressed by a SurfaceId 0..4, the software
// rasterisers that draw on their RGB565 pixels, alpha, keyed and shadow blits, text in the
// bitmap fonts ("QDXFONT.BIN", "QDXFNT24.PRF", "QDXFNT28.PRF" with their ".PCH" subsets),
// GBK / UTF-16 / UTF-8 conversion, the thick-line map rasteriser and a TrueType path.
//
// Surface 0 is the window. It is drawn with the same software rasterisers as the off-screen
// surfaces, straight into the window's back buffer, which the port reaches through the two
// window hooks of GfxPort; with no window attached (tests, headless tools) surface 0 draws
// into a buffer of its own so that it can still be read back.
//
// All port state lives in one GfxPort record that the owner of the engine context allocates
// and attaches with qdx_gfx_AttachPort; every drawing call runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Result codes ---------------------------------------------------------------------------
enum : int {
    QDX_GFX_OK = 0,
    QDX_GFX_ERR_MEMORY = -1,        // a work buffer could not be had
    QDX_GFX_ERR_FONT_OPEN = 8,      // "QDXFONT.BIN" cannot be opened (the loader's own code)
    QDX_GFX_ERR_FONT_SHORT = 9,     // a font file is shorter than its layout needs
    QDX_GFX_ERR_FONT_HEADER = 10,   // a ".PRF" header names a range or size that cannot be right
    QDX_GFX_ERR_PCH_INVALID = 11,   // a ".PCH" does not fit its ".PRF" (it is then ignored)
    QDX_GFX_ERR_PCH_MEMORY = -2,    // the ".PCH" glyph store could not be had
};

enum { QDX_GFX_SURFACES = 5 };

struct QdxWindow;  // the platform's window; only the window hooks look inside

// Width, height, row pitch in bytes and RGB565 pixels of a surface, as the rasterisers take it.
struct RasterView {
    int width;
    int height;
    int pitch;  // bytes per row
    uint16_t* pixels;
};

struct DrawSurface {
    uint32_t penColour;    // COLORREF, default 0 (black)
    uint32_t brushColour;  // COLORREF, default 0xFFFFFF (white)
    int16_t penWidth;      // default 1
    uint32_t reserved;
    RasterView view;
};

struct GfxPoint {
    int32_t x;
    int32_t y;
};

struct GfxRect16 {
    int16_t left, top, right, bottom;
};

// The window's back buffer as the platform hands it out (pitch in pixels).
struct GfxWindowPixels {
    uint16_t* pixels;
    int width;
    int height;
    int pitch;
};

// How the port reaches the window. lock returns 0 with the back buffer; unlock shows the
// rectangle that was drawn. Both null: surface 0 keeps its own buffer.
struct GfxWindowOps {
    int (*lock)(QdxWindow* w, GfxWindowPixels* out);
    void (*unlock)(QdxWindow* w, int x, int y, int cx, int cy);
};

// ---- Fonts ----------------------------------------------------------------------------------
enum {
    QDX_GFX_CJK_FIRST = 0x4E00,
    QDX_GFX_CJK_LAST = 0x9FA5,
    QDX_GFX_CJK_COUNT = 20902,
    QDX_GFX_PRF_MAX_GLYPH = 64,  // largest glyph side a ".PRF" may declare
};

struct PrfFont {
    uint8_t header[32];
    bool present;
    uint16_t firstCode, lastCode, glyphWidth, glyphHeight;
    uint32_t glyphBytes;       // width x height
    uint32_t glyphBase;        // file offset of the glyph of firstCode
    int64_t fileSize;
    struct QdxFile* file;      // kept open: glyphs that are not preloaded are read on use
    uint8_t* halfWidth;        // 128 glyphs of (width / 2) x height, or null
    uint32_t preloadCount;
    uint16_t* codes;           // preload code list, ascending (own list per font)
    uint8_t* store;            // preloaded glyphs in list order
    char path[128];
};

// A kept text picture: the glyph cells, block and scale it was built from (with their hash)
// and its rows in the mono blit's stride (a map label's text at the 12 and 14 pixel sizes
// fits); lastUse orders the pictures of a set by their last use.
inline constexpr int GFX_TEXT_PICTURE_SETS = 16, GFX_TEXT_PICTURE_WAYS = 8;
inline constexpr int GFX_TEXT_PICTURE_CELLS = 24, GFX_TEXT_PICTURE_BYTES = 512;
struct GfxTextPicture {
    bool used;
    int8_t block, scale;
    uint8_t length;
    uint32_t hash;
    uint32_t lastUse;
    uint16_t cells[GFX_TEXT_PICTURE_CELLS];
    uint8_t rows[GFX_TEXT_PICTURE_BYTES];
};

struct GfxFonts {
    uint8_t* builtin[3];       // 12, 14, 16 pixel blocks of "QDXFONT.BIN"
    PrfFont prf[2];            // 24 and 28 pixels
    uint32_t preloadCount;     // 2000, or 1200 on the large screens
    bool prfEnabled;
    bool lowMemory;
    // Working space of one text drawing call: the caller's text is never edited in place.
    uint16_t textCopy[257];
    uint8_t textBitmap[32768];  // 256 cells of up to 32 pixels, 32 rows
    uint8_t haloBitmap[8192];   // textBitmap grown by a pixel all round: a label's text and more
    // What textBitmap holds: the glyph cells of textCopy (textLength of them) in this block
    // and size, so the next call with the same text (a label's halo draws it nine times)
    // blits it again without building it. A font load or free clears textBuilt.
    bool textBuilt;
    int8_t textBlock, textScale;
    uint16_t textLength;
    uint8_t glyph[QDX_GFX_PRF_MAX_GLYPH * QDX_GFX_PRF_MAX_GLYPH];
    // The pictures of short texts drawn lately, kept between calls: the map draws the same
    // few dozen label texts in every frame. The set is chosen by a hash of the cells, and a
    // new picture takes the place of the set's least lately used; a font load or free
    // empties them.
    GfxTextPicture textPictures[GFX_TEXT_PICTURE_SETS][GFX_TEXT_PICTURE_WAYS];
    uint32_t textPictureClock;  // counts the uses of kept pictures
};

// ---- Thick-line map rasteriser ---------------------------------------------------------------
// The per-row width tables of the 3D view last built, by their inputs (viewport top and
// bottom row, pen width): a frame draws roads of a handful of widths over one viewport, so a
// table is computed once per frame and width and then copied back from here.
inline constexpr int GFX_ROW_WIDTH_SLOTS = 8;
struct RowWidthSlot {
    int32_t top, bottom, width;
    uint8_t rows[1024];
    uint8_t widest;  // the largest of rows
};

// What a polyline call's plain path takes from the pen, the view and the surface, worked out
// once while they stay the same (see MapRasterState's penSetUp).
inline constexpr int GFX_SMALL_JOIN_OUTLINES = 4;  // the outlines the compiled small joins cover
struct MapPlainPen {
    uint16_t* pixels;
    ptrdiff_t stride;  // pixels per row
    uint16_t pen, edge, marker;
    bool blendOuter;
    int outline;
    int width2d;          // the flat view's band width
    const uint8_t* rows;  // 3D: the width of each row
    // The clip rectangle less the reach of the view's widest band: a segment with both ends
    // in it takes the plain path (one box for the two tests it stands for). Held as its
    // corner and its numbers of columns and rows (0 for an empty box), so that a point is
    // tested with one unsigned compare a coordinate.
    int left, top;
    uint32_t boxColumns, boxRows;
    // The flat view's join when it is one of the small ones (else null), and its gentle-bend
    // bound (VertexSpan's t) with its square (flat view only): the same for every vertex.
    void (*disc2d)(uint16_t*, ptrdiff_t, uint16_t, uint16_t);
    // 3D: the small joins of the pass kind by radius, each of the pen's outline (else null).
    void (*const (*discs3d)[GFX_SMALL_JOIN_OUTLINES])(uint16_t*, ptrdiff_t, uint16_t, uint16_t);
    double bend2d, bend2dSquared;
    int bendOutline;  // the outline a vertex span's sliver counts (0 without an outline colour)
};

struct MapRasterState {
    uint8_t rowWidth[1024];
    // The largest of rowWidth, kept with it by the calls that write it: a band's reach from
    // its centre line in 3D, known without reading its rows.
    uint8_t rowWidthWidest;
    RowWidthSlot rowWidthSlots[GFX_ROW_WIDTH_SLOTS];
    int32_t rowWidthSlotCount, rowWidthNextSlot;
    int32_t rowWidthActive;  // slot whose rows rowWidth holds, -1 none
    uint8_t disc[128][128];
    int16_t slope[89][64];
    uint16_t penColour;
    int32_t outlineColour;  // RGB565, -1 for none
    int16_t outlineWidth;
    bool is3d;
    int32_t surfaceId;
    int32_t frameWidth, frameHeight;
    int16_t penIndex, innerWidthOdd, penAux;
    int32_t clipLeft, clipTop, clipRight, clipBottom;
    uint32_t areaFill, areaOutline;
    int16_t innerWidth;     // the pen's inner width as given (one-way arrows need 5 or more)
    // Set by the map view: its day or night colour table (COLORREF per palette index) and
    // the display line mode (1..3 shaded bands).
    const uint32_t* palette;
    int paletteCount;
    int lineMode;
    // The part of a band the drawing calls write (GfxBandPart): the map view draws every
    // road's outline ring first and the cores after them, so that no ring cuts a core.
    int bandPart;
    // The polyline calls' set-up of the pen above (penSetUpKind: which pass draws it), kept
    // from call to call: the setters of its inputs clear penSetUpValid; bandPart and lineMode,
    // which the map view writes itself, and the surface's frame, which may move, are compared.
    bool penSetUpValid;
    int32_t penSetUpKind, penSetUpBandPart, penSetUpLineMode;
    RasterView penSetUpFrame;
    MapPlainPen penSetUp;
};

enum GfxBandPart { GFX_BAND_WHOLE = 0, GFX_BAND_RING = 1, GFX_BAND_CORE = 2 };

// ---- The port -------------------------------------------------------------------------------
struct GfxTrueType;
struct GfxSound;

struct GfxPolygonScratch;
struct GfxPort {
    int screenWidth, screenHeight;
    QdxWindow* window;
    GfxWindowOps windowOps;
    DrawSurface surfaces[QDX_GFX_SURFACES];
    uint8_t* workBuffers[QDX_GFX_SURFACES];
    bool initialised;
    GfxFonts fonts;
    GfxTrueType* tt;
    // The key table of the window procedure (63 signed virtual-key codes, -1 empty), set by
    // the application so that polled keys map to the same key codes.
    const int16_t* keyTable;
    int keyRows;
    // Device configuration: the window takes 24-bit pixels, widened from RGB565 on the way.
    bool output24;
    GfxSound* sound;  // wave playback, made on first use
    bool waitCursor;  // the wait cursor is showing
    GfxPolygonScratch* polygonScratch;  // the rasteriser's clip rings and edges, made on first use
};

// Makes port the one the drawing calls use (owned by the engine context).
void qdx_gfx_AttachPort(GfxPort* port);
GfxPort* qdx_gfx_Port();

// ---- Colours --------------------------------------------------------------------------------
// Drawing conversion (pens, fills, text, the image blit's transparent colour): green keeps
// its top five bits in bits 6..10, so bit 5 is always 0.
uint16_t qdx_gfx_DrawColour565(uint32_t colorref);
// Key conversion (colour keys of the alpha and keyed blits, map pens): full six green bits.
uint16_t qdx_gfx_KeyColour565(uint32_t colorref);
// Widens RGB565 pixels to three bytes blue, green, red each (rows packed at 3 x width).
void qdx_gfx_WidenRgb565(const uint16_t* src, int count, uint8_t* bgr);

// ---- Port layer -----------------------------------------------------------------------------
void qdx_gfx_SetScreen(int width, int height, QdxWindow* window);
int qdx_gfx_AllocWorkBuffers(int width, int height, int factor);
// Allocates the surfaces and loads the fonts of the program folder; the built-in font
// loader's result.
int qdx_gfx_PortInit();
// 24-bit window output (off by default): images presented to the window pass through the
// 24-bit staging buffer, three bytes blue, green, red a pixel.
void qdx_gfx_SetWindowOutput24(bool on);
// The staging buffer: the last presented rectangle, rows packed at 3 x its width.
const uint8_t* qdx_gfx_WindowStaging24();
void qdx_gfx_PortShutdown();

DrawSurface* qdx_gfx_SetPenBrush(int32_t pen, int32_t fill, int penWidth, int id);
void qdx_gfx_DrawRect(int left, int top, int right, int bottom, int penWidth, int32_t pen, int32_t fill, int id);
void qdx_gfx_DrawPolyline(int x1, int y1, int x2, int y2, int id);
void qdx_gfx_DrawPolylinePoints(const GfxPoint* points, int count, int id);
void qdx_gfx_DrawPolygon(const GfxPoint* points, int count, int id);
void qdx_gfx_FillPolygonRaster(const GfxPoint* points, int count, int patW, int patH, const uint16_t* pattern, int id);
void qdx_gfx_DrawMonoBitmap(int x, int y, int w, int h, const uint8_t* rows, int32_t colour, int32_t background, int id);
void qdx_gfx_FillSurface(uint8_t r, uint8_t g, uint8_t b, int id);
void qdx_gfx_SurfaceBlitImage(int x, int y, int w, int h, const uint16_t* pixels, int32_t transparent, int id);
void qdx_gfx_CopySurface(int source, int target);
void qdx_gfx_CopySurfaceRect(int source, int sx, int sy, int w, int h, int tx, int ty, int target);
void qdx_gfx_RotateSurfaces(bool landscape);
void qdx_gfx_GetSurfaceRect(GfxRect16* out, int id);
uint16_t* qdx_gfx_GetSurfaceBuffer(int id);
const RasterView* qdx_gfx_SurfaceRecord(int id);
intptr_t qdx_gfx_SurfaceNoOp(intptr_t value);

uint32_t qdx_gfx_GetTickCount();
void qdx_gfx_Sleep(uint32_t ms);
void qdx_gfx_GetLocalTime(uint16_t out[8]);
void* qdx_gfx_VirtualAlloc(size_t bytes);
void* qdx_gfx_VirtualFree(void* block);

// ---- System wrappers ------------------------------------------------------------------------
// A GBK text (cut at 768 bytes) in a message box titled "DEBUG POPUP MESSAGE".
void qdx_gfx_DebugPopup(const char* gbk);
// Kind 1 or 2: the memory error message boxes; other kinds nothing.
void qdx_gfx_ShowMemoryError(int kind);
// Names matching a GBK pattern ("folder\*.ext"), each in a record of 261 bytes (cut at 260,
// always terminated), up to capacity records. Returns the number stored.
int qdx_gfx_ListFiles(const char* gbkPattern, char* records, int capacity);
// The first key table index whose entry equals the virtual key, else -1.
int qdx_gfx_KeyIndex(int virtualKey);
bool qdx_gfx_IsDirectionKeyIndex(int code);
struct GfxPolledInput {
    int16_t kind;  // 0 key, 1 pen down, 2 pen up, -1 nothing
    int16_t key;   // key code, 0 for the pen, -1 for nothing
    int x, y;
};
// Takes the next key or pen message of the main window from its queue. 1 for a key release
// or a pen press or release; a pen move fills kind 1 and the point but gives 0; else 0.
int qdx_gfx_PollInput(GfxPolledInput* out);

// ---- Sound and cursor -------------------------------------------------------------------
// Plays an in-memory RIFF/WAVE image (PCM, 8 or 16 bits, 1 or 2 channels) on its own thread
// and returns at once; a new call stops the sound that is playing, null stops it only. The
// image is copied, so the caller may free it. False for an image that is not such a wave.
bool qdx_gfx_PlayWaveMemory(const uint8_t* image, size_t size);
// Stops the sound and waits for its thread (also done by qdx_gfx_PortShutdown).
void qdx_gfx_StopWave();
// True while a wave is playing.
bool qdx_gfx_IsWavePlaying();
// Device volume: left channel in the low 16 bits, right in the high 16 bits.
void qdx_gfx_SetWaveVolume(uint32_t volume);
// 0 when there is no output device.
uint32_t qdx_gfx_GetWaveVolume();
void qdx_gfx_ShowWaitCursor();
void qdx_gfx_HideCursor();

// ---- Software rasteriser --------------------------------------------------------------------
bool qdx_gfx_RasterClipLine(int* x1, int* y1, int* x2, int* y2, const RasterView* v);
void qdx_gfx_RasterDrawLine(int x1, int y1, int x2, int y2, int32_t colour, int width, const RasterView* v);
void qdx_gfx_RasterPolylinePoints(const GfxPoint* points, int count, int32_t colour, int width, const RasterView* v);
void qdx_gfx_RasterHLine(int x1, int x2, int y, int32_t colour, int width, const RasterView* v);
void qdx_gfx_RasterVLine(int y1, int y2, int x, int32_t colour, int width, const RasterView* v);
void qdx_gfx_RasterWideDot(int x, int y, int side, int32_t colour, const RasterView* v);
void qdx_gfx_RasterRect(int left, int top, int right, int bottom, int penWidth, int32_t pen, int32_t fill, const RasterView* v);
void qdx_gfx_RasterFill(uint8_t r, uint8_t g, uint8_t b, const RasterView* v);
// Clips a ring to one pixel beyond the surface on every side. Returns the point count of
// the closed result (first slot = last point), 0 when nothing is left, or -1 when the ring
// would outgrow cap points.
int qdx_gfx_ClipPolygonToRect(const GfxPoint* points, int n, GfxPoint* out, GfxPoint* work, int cap, const RasterView* v);
void qdx_gfx_RasterPolygon(const GfxPoint* points, int n, int32_t pen, int penWidth, int32_t fill, const RasterView* v);
// Seams of a polygon cut out of a larger area: outline edges lying on x = xa, x = xb,
// y = ya or y = yb are drawn in the fill colour so that neighbouring pieces join unseen.
struct PolygonSeams {
    int32_t xa, xb, ya, yb;
};
void qdx_gfx_RasterPolygonSeams(const GfxPoint* points, int n, int32_t pen, int penWidth, int32_t fill,
                                const PolygonSeams* seams, const RasterView* v);
void qdx_gfx_RasterFillPolygon(const GfxPoint* points, int n, int32_t pen, int penWidth, int patW, int patH,
                               const uint16_t* pattern, const RasterView* v);
void qdx_gfx_RasterBlitImage(int x, int y, int w, int h, const uint16_t* pixels, int32_t transparent, const RasterView* v);
void qdx_gfx_RasterDrawMonoBitmap(int x, int y, int w, int h, const uint8_t* rows, int32_t colour, int32_t background,
                                  const RasterView* v);
void qdx_gfx_RasterCopySurface(const RasterView* source, const RasterView* target);

// ---- Blits ----------------------------------------------------------------------------------
struct GfxClipRect {
    int left, top, right, bottom;  // inclusive; empty when right < left or bottom < top
};
GfxClipRect qdx_gfx_ClipRectCorners(const GfxClipRect& surface, const GfxClipRect& image);
void qdx_gfx_BlitAlpha(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity);
void qdx_gfx_BlitKeyed(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id);
void qdx_gfx_BlitKeyedAlpha(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity);
// Tints count RGB565 pixels into out: each channel is multiplied by the tint's channel
// (COLORREF, 0xFFFFFF leaves the picture as it is). Pixels equal to the key (key conversion,
// < 0 none) are copied unchanged so that a keyed blit still leaves them out.
void qdx_gfx_TintImage(const uint16_t* image, size_t count, uint32_t tint, int32_t key, uint16_t* out);
void qdx_gfx_DrawDropShadow(int x, int y, int w, int h, const uint16_t* image, int32_t key, int id, int opacity,
                            int offset, int radius);

// ---- Fonts and text -------------------------------------------------------------------------
int qdx_gfx_LoadBuiltinFont(const char* path);
void qdx_gfx_FreeBuiltinFont();
int qdx_gfx_LoadPrfFonts(const char* folder);
void qdx_gfx_FreeFonts();
// The half-width cell a character outside the CJK block is drawn with: ASCII itself, the
// accented letters of code page 936 their own cells, other marked Latin letters their base
// letter, anything else (and control characters) a space; 0 for the terminating 0.
uint16_t qdx_gfx_HalfWidthCell(uint16_t c);
void qdx_gfx_DrawText(int x, int y, const uint16_t* text, int32_t colour, int32_t background, int sizeCode, int id);
// The text in colour over a one-pixel halo: the same pixels as drawing it with no background
// in the halo colour at the eight neighbouring places, (0, -1), (-1, -1), (-1, 0), (-1, 1),
// (0, 1), (1, 1), (1, 0), (1, -1) in that order, and then in its colour at (x, y).
void qdx_gfx_DrawHaloText(int x, int y, const uint16_t* text, int32_t colour, int32_t halo, int sizeCode, int id);
void qdx_gfx_DrawTextGbk(int x, int y, const char* gbk, int32_t colour, int32_t background, int sizeCode, int id);
void qdx_gfx_DrawPrfText(int x, int y, const uint16_t* text, int font, int32_t colour, int32_t background, int id);
int qdx_gfx_FindPrfGlyph(uint16_t code, int font, uint8_t* glyph);

// ---- Character sets (code page 936) ---------------------------------------------------------
size_t qdx_gfx_WideStrLen(const uint16_t* text);
char* qdx_gfx_UnicodeToGbk(const uint16_t* text, char* out);
uint16_t* qdx_gfx_GbkToUnicode(const char* gbk, uint16_t* out);
uint16_t* qdx_gfx_Utf8ToUtf16(const char* utf8, int capacity, uint16_t* out);

// ---- Thick-line map rasteriser ---------------------------------------------------------------
void qdx_gfx_MapRasterInit(MapRasterState* s);
void qdx_gfx_SetMapRasterSize(MapRasterState* s, int width, int height);
void qdx_gfx_SetMapClipRect(MapRasterState* s, int left, int top, int right, int bottom);
void qdx_gfx_SetViewRasterMode(MapRasterState* s, bool projection3d, int surfaceId);
void qdx_gfx_BuildRowWidthTable(MapRasterState* s, bool projection3d, int viewportTop, int viewportBottom, int width);
void qdx_gfx_SetMapPen(MapRasterState* s, int colourIndex, int innerWidth, int penAux, int outlineIndex, int outerWidth);
void qdx_gfx_SetMapAreaColours(MapRasterState* s, int surfaceId, uint32_t fill, uint32_t outline, int width);
void qdx_gfx_DrawJoinDisc(MapRasterState* s, const RasterView* frame, int x, int y, int width, bool side, int type);
void qdx_gfx_DrawBandSpan(MapRasterState* s, const RasterView* frame, int x, int y, bool vertical, int width);
void qdx_gfx_DrawMapPolyline(MapRasterState* s, int surfaceId, const GfxPoint* points, int count, int oneWay);
// One polyline of a run drawn with one pen: count points from points + first.
struct MapPolylinePart {
    int32_t first, count;
    int32_t oneWay;
};
// The parts one after the other, as that many calls of qdx_gfx_DrawMapPolyline would draw
// them, the pen's set-up looked up once for the run.
void qdx_gfx_DrawMapPolylines(MapRasterState* s, int surfaceId, const GfxPoint* points, const MapPolylinePart* parts,
                              int partCount);
// True when qdx_gfx_DrawMapPolyline would leave no pixel of the segment on the surface: both
// ends lie beyond one side of the clip rectangle of a surface the rasteriser writes itself.
bool qdx_gfx_MapSegmentClippedAway(const MapRasterState* s, int surfaceId, int x1, int y1, int x2, int y2);

// ---- TrueType text --------------------------------------------------------------------------
// The font image stays the caller's and must outlive the port.
void qdx_gfx_TtSetFontImage(const uint8_t* image, size_t size);
int qdx_gfx_TtDrawText(int x, int y, const uint16_t* text, int unused1, int32_t colour, int unused2, int size, int sin1024,
                       int cos1024, int flags, int id);
int qdx_gfx_TtDrawTextRotated(int x, int y, const uint16_t* text, int unused1, int32_t colour, int unused2, int size,
                              int angleDegrees, int id);
int qdx_gfx_TtMeasureText(const uint16_t* text, int size, int* width, int* height);
void qdx_gfx_TtRelease();
