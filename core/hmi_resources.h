// Resource containers, skins and layout selection: the resource folder of the screen size,
// the screen class, the main layout container with its picture table and pictures, the
// decoded-picture cache, the colour container with colour schemes and style sets, the
// skin style files, the start-up pictures, and the loading of the UI for an orientation
// (container, colour-set pictures, layout set, post-layout tables).
//
// Every byte layout is defined here once; the resource builder in tools/ writes the same
// offsets with the same helpers. A load builds the new picture table and pixels beside the
// old ones and takes them over only when everything was read, so a failed load changes
// nothing of the layout in use. Pictures are checked against their declared size before
// they are decoded, and a picture whose data does not decode to exactly width x height
// pixels counts as no picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "layouts/lay.h"

struct QdxFile;

// The image buffer's elements are left as the system hands them out: it is sized at twice the
// pictures it holds, and zeroing it would make the unused half resident for nothing.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PictureBuffer = std::vector<uint16_t, UninitialisedAllocator<uint16_t>>;

// ---- main layout container "WendmarkNaviMain.dll" ----
constexpr uint32_t RES_MAGIC = 0x0BF4EE53;
constexpr uint32_t RES_HEADER_SIZE = 156;
constexpr uint32_t RES_OFF_MAGIC = 44;
constexpr uint32_t RES_OFF_TABLE_BYTES = 60;   // the container's own picture table (records 0..149)
constexpr uint32_t RES_OFF_TABLE_OFFSET = 68;
constexpr uint32_t RES_OFF_SECTION_COUNT = 84;
constexpr uint32_t RES_OFF_SECTION_DIR = 88;
constexpr uint32_t RES_OFF_GROUP_BYTES = 92;   // first picture group
constexpr uint32_t RES_OFF_GROUP_OFFSET = 100;
constexpr uint32_t RES_OFF_GROUP_ZLIB = 104;
constexpr uint32_t RES_OFF_ZLIB = 120;         // sections and pictures
constexpr uint32_t RES_OFF_STRIP_A = 124;      // +0 bytes, +8 offset, +12 int16 w, +14 int16 h
constexpr uint32_t RES_OFF_STRIP_B = 140;
constexpr uint32_t RES_STRIP_PICTURES = 138;
constexpr uint32_t RES_SECTION_ENTRY_SIZE = 52;
constexpr uint32_t RES_SECTION_MAX = 64;
constexpr uint32_t RES_PICTURE_RECORD_SIZE = 8;  // int16 w, int16 h, int32 file offset
constexpr uint32_t RES_OWN_PICTURES = 150;       // records 0..149
constexpr uint32_t RES_BASE_PICTURE = 150;       // record 150: the base section
constexpr uint32_t RES_SKIN_BLOCK_SIZE = 15032;  // records 151..2029
constexpr uint32_t RES_SKIN_FIRST_PICTURE = 151;
constexpr uint32_t RES_IMAGE_EXTRA_PIXELS = 114818;
constexpr uint32_t RES_COLOUR_SET_AREA = 620450;
// Pictures of colour set s (0..2): records RES_COLOUR_SET_FIRST + 3 s + k, k = 0..2.
constexpr uint32_t RES_COLOUR_SET_FIRST = 2021;
constexpr int RES_ORIENT_LANDSCAPE = 1;
constexpr int RES_ORIENT_PORTRAIT = 2;
#define RES_MAIN_CONTAINER "WendmarkNaviMain.dll"

// Results of qdx_hmi_LoadLayoutResource.
enum {
    RES_OK = 0,
    RES_ERR_OPEN = 1,
    RES_ERR_MAGIC = 2,
    RES_ERR_NO_SKIN = 3,
    RES_ERR_NO_BASE = 4,
    RES_ERR_DATA = 5,  // a flag is neither 0 nor 1, or a block cannot be read
};

// ---- file pictures ----
// The help's pictures: a full screen or a page each, many of them, and only one shown at a
// time. The loader leaves them encoded in the open container (their record keeps its file
// offset, without pixels) and every draw decodes the one shown through the working
// buffers, so they take no room in the image buffer; the picture cache leaves them out.
bool qdx_hmi_IsFilePicture(int index);

// ---- picture cache "GuiBitmap.dll" ----
constexpr uint32_t CACHE_ENTRIES = 4;
constexpr uint32_t CACHE_ENTRY_SIZE = 16;  // key (skin, -1 free), count, data bytes, data offset
#define RES_PICTURE_CACHE "GuiBitmap.dll"

// ---- colour container "NaviColor.dll" ----
constexpr uint32_t COLOUR_OFF_STYLE_COUNT = 48;
constexpr uint32_t COLOUR_OFF_STYLE_OFFSET = 56;
constexpr uint32_t COLOUR_OFF_RECORD_COUNT = 60;
constexpr uint32_t COLOUR_OFF_VALUE = 64;
constexpr uint32_t COLOUR_OFF_BLOCK128 = 72;
constexpr uint32_t COLOUR_OFF_RECORD_OFFSET = 80;
constexpr uint32_t COLOUR_OFF_SCHEME_COUNT = 84;
constexpr uint32_t COLOUR_OFF_SCHEME_OFFSET = 92;
constexpr uint32_t COLOUR_HEADER_SIZE = 96;
constexpr uint32_t COLOUR_SCHEME_SIZE = 68;    // int32 id, 64-byte UTF-16 name
constexpr uint32_t COLOUR_STYLE_SIZE = 276;    // +24 20 int16 scheme ids, +68 stem, +196 name
constexpr uint32_t COLOUR_RECORD_SIZE = 2116;  // +2 int16 skin, +68 300-byte colour block
constexpr uint32_t COLOUR_BLOCK_BYTES = 300;
constexpr int COLOUR_MAX_SCHEMES = 10;
constexpr int COLOUR_MAX_RECORDS = 64;
#define RES_COLOUR_CONTAINER "NaviColor.dll"

// ---- start-up pictures "StartUpRes.dll" ----
constexpr uint32_t STARTUP_ENTRY_SIZE = 20;  // +0, +4 w, +8 h, +12 bytes, +16 present
constexpr uint32_t STARTUP_MAX_ENTRIES = 16;
#define RES_STARTUP_CONTAINER "StartUpRes.dll"

constexpr int STYLE_SET_MAX = 10;

struct ColourScheme {
    int32_t id;
    uint16_t name[32];
    int styleSet;  // index into the found style sets, -1 none
};

// A pair of style files found in the resource folder.
struct StyleSetRecord {
    uint16_t displayName[32];
    char renderPath[512];
    char symbolPath[512];
};

// A decoded picture outside the picture table (strips, start-up picture).
struct DecodedPicture {
    int32_t width, height;
    std::vector<uint16_t> pixels;
};

struct ResourceState {
    char dataFolder[128];
    char folder[260];  // the resource folder of the screen size
    int16_t screenWidth, screenHeight;  // fixed at start-up
    int32_t screenClass;
    int32_t forcedOrientation;          // device configuration: 0 portrait, 1 landscape, else none
    bool cardAway;                      // storage card removed: draw no resource picture
    bool showNotice;                    // the configuration's notice switch (start-up picture)
    int16_t mirrorTextEntry;            // the configuration word the layout sets test
    // The configuration's automatic screen size switch: the class is computed again from the
    // window's current size before every UI load, as the display may have changed since.
    bool recomputeClass;
    // The open main container and how its blocks are stored.
    QdxFile* container;
    int32_t containerZlib;
    // The loaded layout: picture pixels (owned here; the table in LayoutSources points in).
    PictureBuffer image;
    std::vector<uint8_t> firstGroup;
    DecodedPicture stripA, stripB;
    std::vector<uint16_t> colourSetArea;
    const uint16_t* colourSetPictures[3];
    int32_t skinIndex;  // skin - 1 of the last load
    bool fromCache;     // the last load took its pictures from the cache
    // Working buffers of (w + 1) x (h + 1) x 2 bytes for pictures read on each draw.
    std::vector<uint8_t> fileBuffer, decodeBuffer;
    std::vector<uint16_t> tintBuffer;  // the tinted copy of one picture
    // The colour container.
    ColourScheme schemes[COLOUR_MAX_SCHEMES];
    int schemeCount;
    std::vector<uint8_t> colourRecords;  // COLOUR_RECORD_SIZE each, distinct skin ids
    StyleSetRecord styleSets[STYLE_SET_MAX];
    int styleSetCount;
};

// Resource folder: data folder + "\RES" + "_%dx%d_C", larger dimension first except 480x640.
int qdx_hmi_ResourceFolder(const char* dataFolder, int width, int height, char* out, size_t cap);
// The class of a screen size after the forced orientation; previous when the size has none.
int32_t qdx_hmi_ScreenClassForSize(int width, int height, int32_t forcedOrientation, int32_t previous);
void qdx_hmi_ComputeScreenClass(ResourceState* rs, int width, int height);

int qdx_hmi_LoadLayoutResource(ResourceState* rs, const char* folder, int skin, int kind);
// The skins the open container holds for an orientation (0 without a container).
int qdx_hmi_SkinCount(ResourceState* rs, bool portrait);
void qdx_hmi_CloseLayoutResource(ResourceState* rs);
// Opens the main resource container of the folder afresh (any open one is closed first):
// 0, or RES_ERR_OPEN. The layout loads read their sections from it.
int qdx_hmi_OpenMainResource(ResourceState* rs, const char* folder);
int qdx_hmi_LoadImageGroup(ResourceState* rs, int colourSet);
// The two choosers: run the set for the orientation; the set's id (LAYOUT_SET_NONE for none).
int qdx_hmi_SelectLayoutsPortrait(ResourceState* rs);
int qdx_hmi_SelectLayoutsLandscape(ResourceState* rs);
// 1 ok, 0 when the layout resource cannot be loaded or no set fits the screen.
int qdx_hmi_LoadUiPortrait(ResourceState* rs, int skin, int colourSet);
int qdx_hmi_LoadUiLandscape(ResourceState* rs, int skin, int colourSet);

int qdx_hmi_LoadColourSchemes(ResourceState* rs, const char* dataFolder);  // 1, 0 no file, -1 bad magic
int qdx_hmi_FindSkinSets(ResourceState* rs, StyleSetRecord* out, int count);

// Reads and decodes a picture block at a container offset into out (w x h pixels); false
// when it does not decode to exactly that size.
bool qdx_hmi_ReadPicture(ResourceState* rs, uint32_t offset, int width, int height, uint16_t* out);
// Draws a picture of the table at x, y on a drawing surface, the COLORREF `transparent`
// left out (-1: none). Nothing while the storage card is away or without pixels. With
// fromFile the picture is read and decoded from the open container first, through the
// working buffers; so is a file picture, which has no pixels of its own. A size larger than
// the picture is cut to the picture.
void qdx_hmi_DrawResourceImage(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic,
                               int32_t transparent, int surface, bool fromFile);
// The same through the opacity blit, keyed on `key`. The opacity is in percent as the blit
// takes it: 0..100, values outside are clamped (100 and 99 draw the plain picture).
void qdx_hmi_DrawResourceImageAlpha(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic, int32_t key,
                                    int surface, int opacity, bool fromFile);
// The tinted form: the picture multiplied by the tint colour (COLORREF; key pixels kept),
// then drawn as qdx_hmi_DrawResourceImageAlpha draws it.
void qdx_hmi_DrawResourceImageTinted(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic, int32_t key,
                                     int surface, int opacity, uint32_t tint, bool fromFile);
// The shadowed form: the drop shadow (shadow opacity, offset and radius, in this order, as
// a button keeps them) first, then the picture blended at `opacity`.
void qdx_hmi_DrawResourceImageShadowed(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic,
                                       int32_t key, int surface, bool fromFile, int opacity, int shadowOpacity,
                                       int shadowOffset, int shadowRadius);
// Draws the start-up picture of a variant at 0, 0; the result of qdx_hmi_LoadStartupImage.
int qdx_hmi_ShowStartupImage(ResourceState* rs, int variant, bool portrait, int skin, int surface);

struct NaviParamRecord;
// Stores the skin in the settings record and loads the UI for the record's orientation and
// colour set; 1 ok, 0 when the load failed (the old layout then stays).
int qdx_hmi_ReloadUi(ResourceState* rs, NaviParamRecord* params, int skin);
// Reloads the UI for the stored skin and reads the colour container again.
int qdx_hmi_ReloadSkin(ResourceState* rs, NaviParamRecord* params);

// The layout step of start-up: portrait first when the screen is at least as high as wide,
// else landscape, the other orientation when that fails. 0 with *portrait set to the one
// loaded, or -2 with *failText naming the failure ("System Initialization failed2!" when
// portrait was tried first, "System Initialization failed1!" otherwise).
int qdx_hmi_LoadStartupLayout(ResourceState* rs, int skin, int colourSet, bool* portrait, const char** failText);

// How the display is turned (the system services); true when it turned.
struct DisplayRotation {
    bool (*rotate)(void* user, bool portrait);
    void (*showMessage)(void* user, const uint16_t* text);  // the refusal message
    void* user;
    // After the surfaces turned: everything that keeps the screen's size takes the new one
    // and the screen shown is laid out again (none: the caller does it).
    void (*turned)(void* user) = nullptr;
};
// Loads the UI for the orientation in the record's portrait byte and turns the display and
// the drawing surfaces. When the display refuses, the byte goes back, the UI of the old
// orientation is loaded again and "System don't support the operation!(100)" is shown.
// 1 turned, 0 not.
int qdx_hmi_SwitchOrientation(ResourceState* rs, NaviParamRecord* params, int skin, const DisplayRotation* display);
// 1 when the display's landscape answer agrees with the screen's shape (width not larger
// than height means portrait), else 0.
int qdx_hmi_OrientationMatchesShape(bool displayLandscape, int width, int height);

// The start-up picture for a variant: 0 ok, -1 no file, -2 no entries, -3 no picture, -4 fewer entries.
int qdx_hmi_LoadStartupImage(ResourceState* rs, int variant, bool portrait, int skin, DecodedPicture* out);
