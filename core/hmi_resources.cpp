// Resource containers, skins and layout selection. See hmi_resources.h for the layouts.
//
// A block in a container is an int32 stored length followed by that many bytes, a zlib
// stream when the container's flag says so. The reader always knows how many bytes a block
// must decode to (a picture's width x height x 2, a section's fixed size, the first group's
// declared size), and takes a block only when it decodes to exactly that; a stored length
// is never trusted beyond the file or a bound derived from that expected size.
#include "core/hmi_resources.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_list.h"
#include "gfx/gfx.h"
#include "mapview/md.h"
#include "platform/plat_file.h"

namespace {

constexpr int32_t MAX_PICTURE_SIDE = 4096;
// The largest image buffer a container may ask for (pixels of all its pictures): every
// picture of a skin is decoded at load, and the builder's 800x480 skins with the menu, list
// and help pictures need about nineteen million, so a table asking for more than
// thirty-two is damaged.
constexpr uint64_t MAX_IMAGE_PIXELS = 32ull << 20;
// The first picture group's declared size: the largest container's is far below this.
constexpr uint32_t RES_GROUP_MAX_BYTES = 16u << 20;

bool readAt(QdxFile* f, uint64_t offset, void* buf, uint32_t n)
{
    if (!f || qdx_plat_FileSeek(f, (int64_t)offset, QDX_SEEK_SET) != 0) return false;
    return qdx_plat_FileRead(f, buf, n) == (int32_t)n;
}

// The stored length of the block at offset when that block can decode to `expected` bytes:
// its bytes lie inside the file, a plain block holds at least `expected` bytes, and a zlib
// stream is neither longer than its bound nor shorter than the deflate ratio allows
// (at most 1032 to 1). Checked before anything is allocated for the block.
bool blockFits(QdxFile* f, uint32_t offset, int32_t zlibFlag, uint32_t expected, uint32_t* stored)
{
    uint8_t len4[4];
    if (!readAt(f, offset, len4, 4)) return false;
    *stored = qdx_core_GetLeU32(len4);
    if ((int64_t)offset + 4 + (int64_t)*stored > qdx_plat_FileSize(f)) return false;
    if (!zlibFlag) return *stored >= expected;
    return *stored != 0 && *stored <= compressBound(expected) + 64 && (uint64_t)expected <= (uint64_t)*stored * 1032 + 64;
}

// Reads the block at offset and decodes it into exactly `expected` bytes.
bool readBlock(QdxFile* f, uint32_t offset, int32_t zlibFlag, uint8_t* out, uint32_t expected)
{
    uint32_t stored = 0;
    if (!blockFits(f, offset, zlibFlag, expected, &stored)) return false;
    if (!zlibFlag) return readAt(f, (uint64_t)offset + 4, out, expected);
    std::vector<uint8_t> packed(stored);
    if (!readAt(f, (uint64_t)offset + 4, packed.data(), stored)) return false;
    uLongf n = expected;
    return uncompress(out, &n, packed.data(), stored) == Z_OK && n == expected;
}

SkinPicture decodeRecord(const uint8_t* p)
{
    SkinPicture s{};
    s.width = qdx_core_GetLeS16(p);
    s.height = qdx_core_GetLeS16(p + 2);
    s.fileOffset = qdx_core_GetLeU32(p + 4);
    s.pixels = nullptr;
    return s;
}

bool hasPicture(const SkinPicture& s)
{
    return s.fileOffset != 0 && s.width > 0 && s.height > 0 && s.width <= MAX_PICTURE_SIDE && s.height <= MAX_PICTURE_SIDE;
}

// A picture the loader decodes into the image buffer (and the cache holds).
bool heldDecoded(const SkinPicture* table, int i) { return hasPicture(table[i]) && !qdx_hmi_IsFilePicture(i); }

bool readStrip(QdxFile* f, const uint8_t* hdr, uint32_t at, int32_t zlibFlag, DecodedPicture* out)
{
    uint32_t bytes = qdx_core_GetLeU32(hdr + at);
    uint32_t offset = qdx_core_GetLeU32(hdr + at + 8);
    int32_t w = qdx_core_GetLeS16(hdr + at + 12), h = qdx_core_GetLeS16(hdr + at + 14);
    out->width = 0;
    out->height = 0;
    out->pixels.clear();
    if (bytes == 0 && offset == 0) return true;  // the container has no such strip
    if (w <= 0 || h <= 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) return false;
    uint64_t want = (uint64_t)w * h * 2 * RES_STRIP_PICTURES;
    if (want != bytes || want > MAX_IMAGE_PIXELS) return false;
    out->pixels.resize(want / 2);
    if (!readBlock(f, offset, zlibFlag, reinterpret_cast<uint8_t*>(out->pixels.data()), (uint32_t)want)) return false;
    // Pixels are little-endian in the file.
    for (uint16_t& px : out->pixels) px = qdx_core_GetLeU16(reinterpret_cast<uint8_t*>(&px));
    out->width = w;
    out->height = h;
    return true;
}

void fixEndian(uint16_t* px, size_t n)
{
    for (size_t i = 0; i < n; i++) px[i] = qdx_core_GetLeU16(reinterpret_cast<uint8_t*>(px + i));
}

// Takes the decoded pictures of the skin from the cache when its entry fits the table
// exactly; false means decoding from the container.
bool loadFromCache(const char* folder, int skin, SkinPicture* table, PictureBuffer* image)
{
    char path[300];
    if (qdx_hmi_BuildParamPath(path, sizeof path, folder, RES_PICTURE_CACHE, nullptr) != 0) return false;
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return false;
    bool ok = false;
    uint8_t index[CACHE_ENTRIES * CACHE_ENTRY_SIZE];
    if (readAt(f, 0, index, sizeof index)) {
        for (uint32_t e = 0; e < CACHE_ENTRIES && !ok; e++) {
            const uint8_t* p = index + e * CACHE_ENTRY_SIZE;
            if (qdx_core_GetLeS32(p) != skin) continue;
            uint32_t count = qdx_core_GetLeU32(p + 4), bytes = qdx_core_GetLeU32(p + 8), offset = qdx_core_GetLeU32(p + 12);
            std::vector<int> slots;
            uint64_t pixels = 0;
            for (int i = 0; i < SKIN_PICTURE_COUNT; i++)
                if (heldDecoded(table, i)) {
                    slots.push_back(i);
                    pixels += (uint64_t)table[i].width * table[i].height;
                }
            if (count != slots.size() || bytes != 4ull * count + 2 * pixels) break;
            std::vector<uint8_t> sizes(4ull * count);
            if (count && !readAt(f, offset, sizes.data(), (uint32_t)sizes.size())) break;
            bool sizesOk = true;
            for (uint32_t k = 0; k < count && sizesOk; k++)
                sizesOk = qdx_core_GetLeU32(sizes.data() + 4 * k) == 2u * table[slots[k]].width * table[slots[k]].height;
            if (!sizesOk) break;
            PictureBuffer img(pixels * 2 + RES_IMAGE_EXTRA_PIXELS);
            if (pixels && !readAt(f, (uint64_t)offset + sizes.size(), img.data(), (uint32_t)(pixels * 2))) break;
            fixEndian(img.data(), pixels);
            size_t at = 0;
            for (int i : slots) {
                table[i].pixels = img.data() + at;
                at += (size_t)table[i].width * table[i].height;
            }
            *image = std::move(img);
            ok = true;
        }
    }
    qdx_plat_FileClose(f);
    return ok;
}

std::string toLower(std::string s)
{
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

}  // namespace

bool qdx_hmi_IsFilePicture(int index)
{
    // Explanation pictures of the button guides, the quick start's steps, the two
    // introduction pages, the guides' last four pictures and the answer pages.
    static const int kRanges[][2] = {{1551, 1586}, {1597, 1610}, {1797, 1828}, {1845, 1850}, {1879, 1887}};
    for (const auto& r : kRanges)
        if (index >= r[0] && index <= r[1]) return true;
    return false;
}

int qdx_hmi_ResourceFolder(const char* dataFolder, int width, int height, char* out, size_t cap)
{
    bool widthFirst = width > height || (width == 480 && height == 640);
    int a = widthFirst ? width : height, b = widthFirst ? height : width;
    int n = std::snprintf(out, cap, "%s\\RES_%dx%d_C", dataFolder, a, b);
    return n < 0 || (size_t)n >= cap ? -1 : 0;
}

int32_t qdx_hmi_ScreenClassForSize(int width, int height, int32_t forced, int32_t previous)
{
    if (forced == 0 && width > height) std::swap(width, height);
    if (forced == 1 && width < height) std::swap(width, height);
    // The size table is the device configuration's, which sizes the window from it.
    int cls = qdx_hmi_ScreenClassForSize(width, height);
    return cls >= 0 ? cls : previous;
}

void qdx_hmi_ComputeScreenClass(ResourceState* rs, int width, int height)
{
    if (width == 0 && height == 0) {
        width = rs->screenWidth;
        height = rs->screenHeight;
    }
    rs->screenWidth = (int16_t)width;
    rs->screenHeight = (int16_t)height;
    rs->screenClass = qdx_hmi_ScreenClassForSize(width, height, rs->forcedOrientation, rs->screenClass);
}

void qdx_hmi_CloseLayoutResource(ResourceState* rs)
{
    if (rs->container) qdx_plat_FileClose(rs->container);
    rs->container = nullptr;
}

int qdx_hmi_OpenMainResource(ResourceState* rs, const char* folder)
{
    // A handle held from before (a card taken out and put back) is given up for a new one.
    qdx_hmi_CloseLayoutResource(rs);
    char path[300];
    if (!folder || qdx_hmi_BuildParamPath(path, sizeof path, folder, RES_MAIN_CONTAINER, nullptr) != 0)
        return RES_ERR_OPEN;
    rs->container = qdx_plat_FileOpen(path, QDX_FILE_READ);
    return rs->container ? 0 : RES_ERR_OPEN;
}

int qdx_hmi_SkinCount(ResourceState* rs, bool portrait)
{
    if (!rs || !rs->container) return 0;
    uint8_t hdr[RES_HEADER_SIZE];
    if (!readAt(rs->container, 0, hdr, sizeof hdr) || qdx_core_GetLeU32(hdr + RES_OFF_MAGIC) != RES_MAGIC) return 0;
    uint32_t sections = qdx_core_GetLeU32(hdr + RES_OFF_SECTION_COUNT);
    if (sections > RES_SECTION_MAX) return 0;
    std::vector<uint8_t> dir(sections * RES_SECTION_ENTRY_SIZE);
    if (sections && !readAt(rs->container, qdx_core_GetLeU32(hdr + RES_OFF_SECTION_DIR), dir.data(), (uint32_t)dir.size()))
        return 0;
    int kind = portrait ? RES_ORIENT_PORTRAIT : RES_ORIENT_LANDSCAPE, count = 0;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < sections; i++) {
        const uint8_t* e = dir.data() + i * RES_SECTION_ENTRY_SIZE;
        int32_t skin = qdx_core_GetLeS32(e + 4);
        if (qdx_core_GetLeS32(e) != kind || skin < 1 || skin > 31 || (seen & (1u << skin))) continue;
        seen |= 1u << skin;
        count++;
    }
    return count;
}

int qdx_hmi_LoadLayoutResource(ResourceState* rs, const char* folder, int skin, int kind)
{
    // The open container serves later loads of the same folder only.
    if (rs->container && std::strcmp(rs->folder, folder) != 0) qdx_hmi_CloseLayoutResource(rs);
    if (!rs->container && qdx_hmi_OpenMainResource(rs, folder) != 0) return RES_ERR_OPEN;
    QdxFile* f = rs->container;
    auto fail = [rs](int code) {
        qdx_hmi_CloseLayoutResource(rs);
        return code;
    };
    uint8_t hdr[RES_HEADER_SIZE];
    if (!readAt(f, 0, hdr, sizeof hdr) || qdx_core_GetLeU32(hdr + RES_OFF_MAGIC) != RES_MAGIC) return fail(RES_ERR_MAGIC);

    uint32_t sections = qdx_core_GetLeU32(hdr + RES_OFF_SECTION_COUNT);
    uint32_t dirAt = qdx_core_GetLeU32(hdr + RES_OFF_SECTION_DIR);
    if (sections > RES_SECTION_MAX) return fail(RES_ERR_DATA);
    std::vector<uint8_t> dir(sections * RES_SECTION_ENTRY_SIZE);
    if (sections && !readAt(f, dirAt, dir.data(), (uint32_t)dir.size())) return fail(RES_ERR_DATA);
    int64_t baseAt = -1, skinAt = -1;
    for (uint32_t i = 0; i < sections; i++) {
        const uint8_t* e = dir.data() + i * RES_SECTION_ENTRY_SIZE;
        if (qdx_core_GetLeS32(e) != kind) continue;
        int32_t s = qdx_core_GetLeS32(e + 4);
        if (s == 0) baseAt = qdx_core_GetLeU32(e + 48);
        else if (s == skin) skinAt = qdx_core_GetLeU32(e + 48);
    }
    if (skinAt < 0) return fail(RES_ERR_NO_SKIN);
    if (baseAt < 0) return fail(RES_ERR_NO_BASE);
    int32_t groupZlib = qdx_core_GetLeS32(hdr + RES_OFF_GROUP_ZLIB), zlibFlag = qdx_core_GetLeS32(hdr + RES_OFF_ZLIB);
    if ((groupZlib != 0 && groupZlib != 1) || (zlibFlag != 0 && zlibFlag != 1)) return fail(RES_ERR_DATA);

    // The picture table: the container's own 150 records, the base section's one, the
    // skin section's 1879.
    std::vector<SkinPicture> table(SKIN_PICTURE_COUNT);
    uint32_t tableBytes = qdx_core_GetLeU32(hdr + RES_OFF_TABLE_BYTES);
    uint32_t tableAt = qdx_core_GetLeU32(hdr + RES_OFF_TABLE_OFFSET);
    if (tableBytes > RES_OWN_PICTURES * RES_PICTURE_RECORD_SIZE) return fail(RES_ERR_DATA);
    std::vector<uint8_t> raw(RES_SKIN_BLOCK_SIZE, 0);
    if (tableBytes && !readAt(f, tableAt, raw.data(), tableBytes)) return fail(RES_ERR_DATA);
    for (uint32_t i = 0; i < tableBytes / RES_PICTURE_RECORD_SIZE; i++) table[i] = decodeRecord(raw.data() + 8 * i);
    uint8_t base[8];
    if (!readBlock(f, (uint32_t)baseAt, zlibFlag, base, sizeof base)) return fail(RES_ERR_DATA);
    table[RES_BASE_PICTURE] = decodeRecord(base);
    std::fill(raw.begin(), raw.end(), 0);
    if (!readBlock(f, (uint32_t)skinAt, zlibFlag, raw.data(), RES_SKIN_BLOCK_SIZE)) return fail(RES_ERR_DATA);
    for (uint32_t i = 0; i < RES_SKIN_BLOCK_SIZE / RES_PICTURE_RECORD_SIZE; i++)
        table[RES_SKIN_FIRST_PICTURE + i] = decodeRecord(raw.data() + 8 * i);

    // The first picture group and the two strips.
    uint32_t groupBytes = qdx_core_GetLeU32(hdr + RES_OFF_GROUP_BYTES);
    uint32_t groupAt = qdx_core_GetLeU32(hdr + RES_OFF_GROUP_OFFSET), groupStored = 0;
    if (groupBytes > RES_GROUP_MAX_BYTES || (groupBytes && !blockFits(f, groupAt, groupZlib, groupBytes, &groupStored)))
        return fail(RES_ERR_DATA);
    std::vector<uint8_t> group(groupBytes);
    if (!group.empty() && !readBlock(f, groupAt, groupZlib, group.data(), groupBytes)) return fail(RES_ERR_DATA);
    DecodedPicture stripA, stripB;
    if (!readStrip(f, hdr, RES_OFF_STRIP_A, zlibFlag, &stripA) || !readStrip(f, hdr, RES_OFF_STRIP_B, zlibFlag, &stripB))
        return fail(RES_ERR_DATA);

    // The pixels: from the cache when it holds this skin, else decoded from the container.
    // A record whose block would start outside the file has no picture.
    int64_t fileSize = qdx_plat_FileSize(f);
    uint64_t pixels = 0;
    for (int i = 0; i < SKIN_PICTURE_COUNT; i++) {
        SkinPicture& s = table[i];
        if (s.fileOffset != 0 && (int64_t)s.fileOffset + 4 > fileSize) s.fileOffset = 0;
        if (heldDecoded(table.data(), i)) pixels += (uint64_t)s.width * s.height;
    }
    if (pixels > MAX_IMAGE_PIXELS) return fail(RES_ERR_DATA);
    PictureBuffer image;
    bool cached = loadFromCache(folder, skin, table.data(), &image);
    if (!cached) {
        image.resize(pixels * 2 + RES_IMAGE_EXTRA_PIXELS);
        size_t at = 0;
        for (int i = 0; i < SKIN_PICTURE_COUNT; i++) {
            SkinPicture& s = table[i];
            if (!heldDecoded(table.data(), i)) continue;
            uint32_t bytes = 2u * s.width * s.height;
            uint16_t* dst = image.data() + at;
            if (readBlock(f, s.fileOffset, zlibFlag, reinterpret_cast<uint8_t*>(dst), bytes)) {
                fixEndian(dst, bytes / 2);
                s.pixels = dst;
                at += bytes / 2;
            }
        }
    }

    // Everything was read: take it over.
    LayoutSources* src = qdx_lay_Sources();
    std::copy(table.begin(), table.end(), src->pictures);
    rs->image = std::move(image);
    rs->firstGroup = std::move(group);
    rs->stripA = std::move(stripA);
    rs->stripB = std::move(stripB);
    rs->containerZlib = zlibFlag;
    rs->fromCache = cached;
    std::snprintf(rs->folder, sizeof rs->folder, "%s", folder);
    // The skin's colours: the last colour record of the skin; none keeps the old words.
    for (size_t at = 0; at + COLOUR_RECORD_SIZE <= rs->colourRecords.size(); at += COLOUR_RECORD_SIZE) {
        const uint8_t* r = rs->colourRecords.data() + at;
        if (qdx_core_GetLeS16(r + 2) != skin) continue;
        for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = qdx_core_GetLeU32(r + 68 + 4 * i);
    }
    size_t work = (size_t)(rs->screenWidth + 1) * (size_t)(rs->screenHeight + 1) * 2;
    if (rs->fileBuffer.size() < work) rs->fileBuffer.resize(work);
    if (rs->decodeBuffer.size() < work) rs->decodeBuffer.resize(work);
    return RES_OK;
}

bool qdx_hmi_ReadPicture(ResourceState* rs, uint32_t offset, int width, int height, uint16_t* out)
{
    if (!rs->container || width <= 0 || height <= 0) return false;
    uint64_t bytes = 2ull * width * height;
    // Pictures read on each draw go through the two working buffers only, so a draw takes
    // no memory: the stored bytes into the file buffer, the decoded ones into the decode
    // buffer (out may be the file buffer: the stored bytes are spent by then).
    if (bytes > rs->decodeBuffer.size()) return false;
    uint8_t* decoded = rs->decodeBuffer.data();
    if (rs->containerZlib) {
        uint32_t stored = 0;
        if (!blockFits(rs->container, offset, 1, (uint32_t)bytes, &stored) || stored > rs->fileBuffer.size()) return false;
        if (!readAt(rs->container, (uint64_t)offset + 4, rs->fileBuffer.data(), stored)) return false;
        uLongf n = (uLongf)bytes;
        if (uncompress(decoded, &n, rs->fileBuffer.data(), stored) != Z_OK || n != bytes) return false;
    } else if (!readBlock(rs->container, offset, 0, decoded, (uint32_t)bytes)) {
        return false;
    }
    for (uint64_t i = 0; i < bytes / 2; i++) out[i] = qdx_core_GetLeU16(decoded + 2 * i);
    return true;
}

int qdx_hmi_LoadImageGroup(ResourceState* rs, int colourSet)
{
    if (colourSet < 0 || colourSet > 2) colourSet = 0;
    const LayoutSources* src = qdx_lay_Sources();
    rs->colourSetArea.assign(RES_COLOUR_SET_AREA / 2, 0);
    size_t at = 0;
    for (int k = 0; k < 3; k++) {
        const SkinPicture& p = src->pictures[RES_COLOUR_SET_FIRST + 3 * colourSet + k];
        rs->colourSetPictures[k] = nullptr;
        size_t n = (size_t)std::max<int>(p.width, 0) * (size_t)std::max<int>(p.height, 0);
        if (!p.pixels || at + n > rs->colourSetArea.size()) continue;
        std::copy(p.pixels, p.pixels + n, rs->colourSetArea.begin() + (ptrdiff_t)at);
        rs->colourSetPictures[k] = rs->colourSetArea.data() + at;
        at += n;
    }
    return 1;
}

static void fillLayoutSources(ResourceState* rs)
{
    LayoutSources* src = qdx_lay_Sources();
    src->screenWidth = rs->screenWidth;
    src->screenHeight = rs->screenHeight;
    src->screenClass = rs->screenClass;
    src->mirrorTextEntry = rs->mirrorTextEntry;
    const MessageTextTable* t = qdx_hmi_MessageTexts();
    for (int i = 0; i < 13; i++) src->promptCaptions[i] = qdx_hmi_TextW(&t->voicePromptChoice[i]);
    for (int i = 0; i < 3; i++) src->promptCaptions[13 + i] = qdx_hmi_TextW(&t->warningPoint[i]);
}

int qdx_hmi_SelectLayoutsPortrait(ResourceState* rs)
{
    fillLayoutSources(rs);
    return qdx_lay_RunSet(qdx_lay_ChooseSet(true, rs->screenWidth, rs->screenHeight, rs->screenClass));
}

int qdx_hmi_SelectLayoutsLandscape(ResourceState* rs)
{
    fillLayoutSources(rs);
    return qdx_lay_RunSet(qdx_lay_ChooseSet(false, rs->screenWidth, rs->screenHeight, rs->screenClass));
}

// A screen class without a set for the orientation counts as a failed load, so that
// start-up tries the other orientation and stops when neither has a set, instead of
// running every screen on an empty layout.
static int loadUi(ResourceState* rs, int skin, int colourSet, bool portrait)
{
    if (rs->recomputeClass) {
        // The window's surface follows the display; without a port the start-up size stays.
        const RasterView* v = qdx_gfx_SurfaceRecord(0);
        if (v && v->width > 0 && v->height > 0) qdx_hmi_ComputeScreenClass(rs, v->width, v->height);
        else qdx_hmi_ComputeScreenClass(rs, 0, 0);
    }
    bool fits = qdx_lay_ChooseSet(portrait, rs->screenWidth, rs->screenHeight, rs->screenClass) != LAYOUT_SET_NONE;
    if (!fits) return 0;
    char folder[260];
    if (qdx_hmi_ResourceFolder(rs->dataFolder, rs->screenWidth, rs->screenHeight, folder, sizeof folder) != 0) return 0;
    if (qdx_hmi_LoadLayoutResource(rs, folder, skin, portrait ? RES_ORIENT_PORTRAIT : RES_ORIENT_LANDSCAPE) != RES_OK)
        return 0;
    qdx_hmi_LoadImageGroup(rs, colourSet);
    rs->skinIndex = skin - 1;
    int set = portrait ? qdx_hmi_SelectLayoutsPortrait(rs) : qdx_hmi_SelectLayoutsLandscape(rs);
    qdx_lay_TakeLayoutResult(set);
    qdx_lay_BuildVoicePromptChoices();
    qdx_lay_CopyIconSlots();
    // The list styles take their sizes from the pictures just loaded.
    qdx_hmi_ListStylesRebuild();
    return 1;
}

int qdx_hmi_LoadUiPortrait(ResourceState* rs, int skin, int colourSet) { return loadUi(rs, skin, colourSet, true); }
int qdx_hmi_LoadUiLandscape(ResourceState* rs, int skin, int colourSet) { return loadUi(rs, skin, colourSet, false); }

static std::string wideToAscii(const uint8_t* p, size_t maxChars)
{
    std::string s;
    for (size_t i = 0; i < maxChars; i++) {
        uint16_t c = qdx_core_GetLeU16(p + 2 * i);
        if (!c) break;
        s.push_back(c < 0x80 ? (char)c : '?');
    }
    return s;
}

int qdx_hmi_FindSkinSets(ResourceState* rs, StyleSetRecord* out, int count)
{
    struct Found {
        std::vector<std::string> render, symbol;
    } found;
    auto collect = [](const char* name, bool isDir, void* user) {
        auto* fd = static_cast<Found*>(user);
        std::string lower = toLower(name);
        if (isDir || lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".dll") != 0) return true;
        if (lower.find("wendmarknavirender") != std::string::npos && fd->render.size() < 10) fd->render.push_back(name);
        else if (lower.find("wendmarknavisymbol") != std::string::npos && fd->symbol.size() < 10) fd->symbol.push_back(name);
        return true;
    };
    if (qdx_plat_ListDir(rs->folder, collect, &found) != 0) return 0;
    auto suffix = [](const std::string& name, const char* prefix) {
        std::string lower = toLower(name);
        return lower.substr(lower.find(prefix) + std::strlen(prefix));
    };
    for (int i = 0; i < count; i++) out[i] = StyleSetRecord{};
    int placed = 0;
    for (const std::string& r : found.render) {
        std::string key = suffix(r, "wendmarknavirender");
        const std::string* sym = nullptr;
        for (const std::string& s : found.symbol)
            if (suffix(s, "wendmarknavisymbol") == key) sym = &s;
        if (!sym) continue;  // unpaired sets are dropped
        // The place comes from the number after "wendmarknavirender_".
        // Read in full width: a number past the int range must not wrap into 1..10.
        long long n = 0;
        if (key.size() > 1 && key[0] == '_') n = std::strtoll(key.c_str() + 1, nullptr, 10);
        if (n < 1 || n > 10 || n > count) continue;
        StyleSetRecord& rec = out[n - 1];
        std::snprintf(rec.renderPath, sizeof rec.renderPath, "%s\\%s", rs->folder, r.c_str());
        std::snprintf(rec.symbolPath, sizeof rec.symbolPath, "%s\\%s", rs->folder, sym->c_str());
        placed++;
    }
    return placed;
}

int qdx_hmi_LoadColourSchemes(ResourceState* rs, const char* dataFolder)
{
    char path[300];
    if (qdx_hmi_BuildParamPath(path, sizeof path, dataFolder, RES_COLOUR_CONTAINER, nullptr) != 0) return 0;
    std::vector<uint8_t> d;
    if (!qdx_hmi_ReadWholeFile(path, &d, 8u << 20)) return 0;
    if (d.size() < COLOUR_HEADER_SIZE || qdx_core_GetLeU32(d.data() + RES_OFF_MAGIC) != RES_MAGIC) return -1;
    // An array is taken only as far as its whole entries lie inside the file.
    auto entries = [&](uint32_t countAt, uint32_t offsetAt, uint32_t size, uint32_t cap) {
        uint32_t n = std::min(qdx_core_GetLeU32(d.data() + countAt), cap);
        uint64_t off = qdx_core_GetLeU32(d.data() + offsetAt);
        while (n && off + (uint64_t)n * size > d.size()) n--;
        return std::pair<uint32_t, uint64_t>(n, off);
    };
    auto [nSchemes, schemeAt] = entries(COLOUR_OFF_SCHEME_COUNT, COLOUR_OFF_SCHEME_OFFSET, COLOUR_SCHEME_SIZE, COLOUR_MAX_SCHEMES);
    rs->schemeCount = (int)nSchemes;
    for (uint32_t i = 0; i < nSchemes; i++) {
        const uint8_t* e = d.data() + schemeAt + i * COLOUR_SCHEME_SIZE;
        ColourScheme& s = rs->schemes[i];
        s.id = qdx_core_GetLeS32(e);
        for (int k = 0; k < 32; k++) s.name[k] = qdx_core_GetLeU16(e + 4 + 2 * k);
        s.name[31] = 0;
        s.styleSet = -1;
    }
    auto [nRecords, recordAt] = entries(COLOUR_OFF_RECORD_COUNT, COLOUR_OFF_RECORD_OFFSET, COLOUR_RECORD_SIZE, COLOUR_MAX_RECORDS);
    for (uint32_t i = 0; i < nRecords; i++) {
        const uint8_t* r = d.data() + recordAt + i * COLOUR_RECORD_SIZE;
        bool present = false;
        for (size_t at = 0; at + COLOUR_RECORD_SIZE <= rs->colourRecords.size(); at += COLOUR_RECORD_SIZE)
            present |= qdx_core_GetLeS16(rs->colourRecords.data() + at + 2) == qdx_core_GetLeS16(r + 2);
        if (!present) rs->colourRecords.insert(rs->colourRecords.end(), r, r + COLOUR_RECORD_SIZE);
    }
    // Style sets: the pairs of style files in the resource folder, named and tied to their
    // schemes by the container's style-set entries.
    rs->styleSetCount = qdx_hmi_FindSkinSets(rs, rs->styleSets, STYLE_SET_MAX);
    auto [nStyles, styleAt] = entries(COLOUR_OFF_STYLE_COUNT, COLOUR_OFF_STYLE_OFFSET, COLOUR_STYLE_SIZE, 64);
    for (uint32_t i = 0; i < nStyles; i++) {
        const uint8_t* e = d.data() + styleAt + i * COLOUR_STYLE_SIZE;
        std::string stem = toLower(wideToAscii(e + 68, 64)) + ".dll";
        for (int k = 0; k < STYLE_SET_MAX; k++) {
            std::string render = toLower(rs->styleSets[k].renderPath);
            if (render.empty() || render.size() < stem.size() || render.compare(render.size() - stem.size(), stem.size(), stem) != 0)
                continue;
            for (int c = 0; c < 32; c++) rs->styleSets[k].displayName[c] = qdx_core_GetLeU16(e + 196 + 2 * c);
            rs->styleSets[k].displayName[31] = 0;
            for (int j = 0; j < 20; j++) {
                int16_t id = qdx_core_GetLeS16(e + 24 + 2 * j);
                for (int s = 0; s < rs->schemeCount; s++)
                    if (id != 0 && rs->schemes[s].id == id) rs->schemes[s].styleSet = k;
            }
        }
    }
    std::stable_sort(rs->schemes, rs->schemes + rs->schemeCount,
                     [](const ColourScheme& a, const ColourScheme& b) { return a.id < b.id; });
    return 1;
}

int qdx_hmi_LoadStartupImage(ResourceState* rs, int variant, bool portrait, int skin, DecodedPicture* out)
{
    char folder[260], path[300];
    if (qdx_hmi_ResourceFolder(rs->dataFolder, rs->screenWidth, rs->screenHeight, folder, sizeof folder) != 0 ||
        qdx_hmi_BuildParamPath(path, sizeof path, folder, RES_STARTUP_CONTAINER, nullptr) != 0)
        return -1;
    if (rs->forcedOrientation == 0) portrait = true;
    else if (rs->forcedOrientation == 1) portrait = false;
    int index = (variant == 0 ? 0 : 2) + (portrait ? 0 : 4) + (skin == 1 ? 0 : 1);
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return -1;
    int result = -2;
    uint8_t b4[4];
    int64_t size = qdx_plat_FileSize(f);
    if (readAt(f, 0, b4, 4)) {
        uint32_t count = std::min(qdx_core_GetLeU32(b4), STARTUP_MAX_ENTRIES);
        if (count == 0) result = -2;
        else if ((uint32_t)index >= count) result = -4;
        else {
            uint64_t at = 4;
            result = -3;
            for (uint32_t i = 0; i < count; i++) {
                uint8_t e[STARTUP_ENTRY_SIZE];
                if (!readAt(f, at, e, sizeof e)) break;
                int32_t w = qdx_core_GetLeS32(e + 4), h = qdx_core_GetLeS32(e + 8);
                uint32_t bytes = qdx_core_GetLeU32(e + 12), present = qdx_core_GetLeU32(e + 16);
                at += STARTUP_ENTRY_SIZE;
                if (present == 1 && at + bytes > (uint64_t)size) break;
                if ((int)i == index) {
                    bool fits = present == 1 && w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE &&
                                bytes == 2u * (uint32_t)w * (uint32_t)h;
                    if (fits) {
                        out->pixels.resize((size_t)w * h);
                        if (readAt(f, at, out->pixels.data(), bytes)) {
                            fixEndian(out->pixels.data(), out->pixels.size());
                            out->width = w;
                            out->height = h;
                            result = 0;
                        }
                    }
                    break;
                }
                if (present == 1) at += bytes;
            }
        }
    }
    qdx_plat_FileClose(f);
    return result;
}

// The pixels to draw for a picture, or null; w and h are cut to the picture.
static const uint16_t* picturePixels(ResourceState* rs, const SkinPicture* pic, bool fromFile, int* w, int* h)
{
    if (rs->cardAway || !pic || pic->width <= 0 || pic->height <= 0) return nullptr;
    if (*w > pic->width || *h > pic->height || *w <= 0 || *h <= 0) {
        *w = pic->width;
        *h = pic->height;
    }
    if (!fromFile && pic->pixels) return pic->pixels;
    size_t n = (size_t)pic->width * pic->height;
    if (!pic->fileOffset || n * 2 > rs->fileBuffer.size()) return nullptr;
    uint16_t* out = reinterpret_cast<uint16_t*>(rs->fileBuffer.data());
    return qdx_hmi_ReadPicture(rs, pic->fileOffset, pic->width, pic->height, out) ? out : nullptr;
}

void qdx_hmi_DrawResourceImage(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic,
                               int32_t transparent, int surface, bool fromFile)
{
    const uint16_t* px = picturePixels(rs, pic, fromFile, &w, &h);
    if (px) qdx_gfx_SurfaceBlitImage(x, y, w, h, px, transparent, surface);
}

void qdx_hmi_DrawResourceImageAlpha(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic, int32_t key,
                                    int surface, int opacity, bool fromFile)
{
    const uint16_t* px = picturePixels(rs, pic, fromFile, &w, &h);
    if (px) qdx_gfx_BlitAlpha(x, y, w, h, px, key, surface, opacity);
}

void qdx_hmi_DrawResourceImageTinted(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic, int32_t key,
                                     int surface, int opacity, uint32_t tint, bool fromFile)
{
    const uint16_t* px = picturePixels(rs, pic, fromFile, &w, &h);
    if (!px) return;
    size_t n = (size_t)w * h;
    rs->tintBuffer.resize(n);
    qdx_gfx_TintImage(px, n, tint, key, rs->tintBuffer.data());
    qdx_gfx_BlitAlpha(x, y, w, h, rs->tintBuffer.data(), key, surface, opacity);
}

void qdx_hmi_DrawResourceImageShadowed(ResourceState* rs, int x, int y, int w, int h, const SkinPicture* pic,
                                       int32_t key, int surface, bool fromFile, int opacity, int shadowOpacity,
                                       int shadowOffset, int shadowRadius)
{
    const uint16_t* px = picturePixels(rs, pic, fromFile, &w, &h);
    if (!px) return;
    qdx_gfx_DrawDropShadow(x, y, w, h, px, key, surface, shadowOpacity, shadowOffset, shadowRadius);
    qdx_gfx_BlitAlpha(x, y, w, h, px, key, surface, opacity);
}

int qdx_hmi_ShowStartupImage(ResourceState* rs, int variant, bool portrait, int skin, int surface)
{
    DecodedPicture p;
    int r = qdx_hmi_LoadStartupImage(rs, variant, portrait, skin, &p);
    if (r != 0 || rs->cardAway) return r;
    qdx_gfx_SurfaceBlitImage(0, 0, p.width, p.height, p.pixels.data(), -1, surface);
    if (variant == 0 && rs->showNotice) {
        // The notice centred near the bottom, in the 14-pixel font (a character from
        // U+0100 up is two half-widths of 7 pixels).
        const uint16_t* text = qdx_hmi_TextW(&qdx_hmi_MessageTexts()->about[ABOUT_NOTICE]);
        int width = 0;
        for (const uint16_t* c = text; *c; c++) width += *c >= 0x100 ? 14 : 7;
        qdx_gfx_DrawText((p.width - width) / 2, p.height - 30, text, 0xFFFFFF, -1, 2, surface);
    }
    return r;
}

int qdx_hmi_LoadStartupLayout(ResourceState* rs, int skin, int colourSet, bool* portrait, const char** failText)
{
    bool first = rs->screenHeight >= rs->screenWidth;
    for (bool p : {first, !first}) {
        if (p ? qdx_hmi_LoadUiPortrait(rs, skin, colourSet) : qdx_hmi_LoadUiLandscape(rs, skin, colourSet)) {
            *portrait = p;
            return 0;
        }
    }
    *failText = first ? "System Initialization failed2!" : "System Initialization failed1!";
    return -2;
}

int qdx_hmi_SwitchOrientation(ResourceState* rs, NaviParamRecord* params, int skin, const DisplayRotation* display)
{
    bool portrait = params->portrait != 0;
    auto load = [&](bool p) {
        return p ? qdx_hmi_LoadUiPortrait(rs, skin, params->mapColorSet) : qdx_hmi_LoadUiLandscape(rs, skin, params->mapColorSet);
    };
    if (load(portrait) && display && display->rotate && display->rotate(display->user, portrait)) {
        qdx_gfx_RotateSurfaces(!portrait);
        if (display->turned) display->turned(display->user);
        return 1;
    }
    params->portrait = portrait ? 0 : 1;
    load(!portrait);
    if (display && display->showMessage) display->showMessage(display->user, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->systemError[1]));
    return 0;
}

int qdx_hmi_OrientationMatchesShape(bool displayLandscape, int width, int height)
{
    bool portraitShape = width <= height;
    return displayLandscape != portraitShape ? 1 : 0;
}

int qdx_hmi_ReloadUi(ResourceState* rs, NaviParamRecord* params, int skin)
{
    params->skin = (int16_t)skin;
    return params->portrait ? qdx_hmi_LoadUiPortrait(rs, skin, params->mapColorSet)
                            : qdx_hmi_LoadUiLandscape(rs, skin, params->mapColorSet);
}

int qdx_hmi_ReloadSkin(ResourceState* rs, NaviParamRecord* params)
{
    int ok = qdx_hmi_ReloadUi(rs, params, params->skin);
    qdx_hmi_LoadColourSchemes(rs, rs->dataFolder);
    // The map style files of the chosen colour set, when the folder has style sets.
    int set = params->mapColorSet;
    if (rs->styleSetCount > 0 && set >= 0 && set < STYLE_SET_MAX && rs->styleSets[set].renderPath[0])
        qdx_md_LoadStylesFrom(rs->styleSets[set].symbolPath, rs->styleSets[set].renderPath);
    return ok;
}
