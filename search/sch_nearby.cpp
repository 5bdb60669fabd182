// Map objects near a point, read from the tiles themselves: points of interest of chosen
// categories (optionally by keyword, optionally sorted by distance), the distinct
// categories present around a point, and warning points near the vehicle for guidance.
//
// Tiles covering the search square are visited nearest first; when sorting, a full list
// shrinks the radius to its farthest entry, so whole tiles drop out by their rectangle
// before their layers are read. Each layer is locked only while its groups are read. Item
// records and their texts are checked to lie inside the layer block before they are read.
//
// Unlike the unsorted search of the design this follows, a list that fills up is a
// success: the caller gets the capacity's worth of hits, nearest tiles first, and 0.
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "search/sch_internal.h"

namespace {

const int32_t kPoiTiles = 256;
const int32_t kWarningTiles = 100;
const int32_t kMaxWarningRadius = 10000;
const int32_t kWarningIndex = 3;  // level index of block type 8

struct Square {
    int32_t x, y, hx, hy;
    bool contains(int32_t px, int32_t py) const
    {
        return (int64_t)px >= (int64_t)x - hx && (int64_t)px <= (int64_t)x + hx && (int64_t)py >= (int64_t)y - hy &&
               (int64_t)py <= (int64_t)y + hy;
    }
};

bool itemFits(const TileLayerView* v, const uint8_t* item, uint32_t bytes)
{
    return item && item >= v->block && (uint64_t)(item - v->block) + bytes <= v->length;
}

// A UCS-2 text of the block copied out aligned, at most cap - 1 characters; empty when
// it does not lie inside the block.
void blockWide(const TileLayerView* v, int64_t at, int32_t bytes, uint16_t* out, int32_t cap)
{
    out[0] = 0;
    int32_t n = 0;
    for (int64_t p = at; n < cap - 1 && p >= 0 && p + 2 <= (int64_t)v->length && (bytes < 0 || p < at + bytes); p += 2) {
        uint16_t c = qdx_core_GetLeU16(v->block + p);
        if (!c) break;
        out[n++] = c;
    }
    out[n] = 0;
}

int64_t textAreaAt(const TileLayerView* v, const uint8_t* item)
{
    if (!v->texts) return -1;
    return (int64_t)(v->texts - v->block) + qdx_core_GetLeS32(item + SCH_ITEM_TEXT_OFFSET);
}

bool categoryWanted(int32_t code, int32_t count, const int32_t* codes)
{
    if (count <= 0 || !codes) return true;
    for (int32_t i = 0; i < count; i++)
        if (codes[i] == code) return true;
    return false;
}

bool poiDataPresent(MapDataStore* store) { return store && store->mainFile && store->index[2].loaded; }

// The insertion rule of the distance lists: a binary search that stops on an equal entry.
template <typename R>
int32_t insertPos(int32_t d, const R* list, int32_t count)
{
    if (count <= 0) return 0;
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (mid == lo) break;
        if (d == list[mid].distance) return mid;
        if (d > list[mid].distance) lo = mid;
        else hi = mid;
    }
    if (d > list[hi].distance) return hi + 1;
    return lo + (d >= list[lo].distance ? 1 : 0);
}

// Inserts a hit by distance; a full list drops its last entry and the radius shrinks to
// the new last entry's distance.
template <typename R>
void insertByDistance(R* list, int32_t* count, int32_t capacity, const R& hit, int32_t* radius)
{
    int32_t at = insertPos(hit.distance, list, *count);
    if (*count < capacity) {
        std::memmove(list + at + 1, list + at, sizeof(R) * (size_t)(*count - at));
        list[at] = hit;
        (*count)++;
        return;
    }
    if (at >= capacity) return;
    std::memmove(list + at + 1, list + at, sizeof(R) * (size_t)(capacity - 1 - at));
    list[at] = hit;
    *radius = list[capacity - 1].distance;
}

}  // namespace

int32_t qdx_sch_ResultInsertPos(int32_t distance, const SearchResult* results, int32_t count)
{
    return insertPos(distance, results, count);
}

int32_t qdx_sch_WarningInsertPos(int32_t distance, const WarningPointResult* results, int32_t count)
{
    return insertPos(distance, results, count);
}

void qdx_sch_FillResultFromMapItem(const TileLayerView* v, const uint8_t* item, SearchResult* r)
{
    std::memset(r, 0, sizeof *r);
    r->category = (int32_t)qdx_core_GetLeU32(item + SCH_ITEM_CATEGORY);
    r->x = qdx_core_GetLeS32(item + SCH_ITEM_X);
    r->y = qdx_core_GetLeS32(item + SCH_ITEM_Y);
    r->district = qdx_core_GetLeS32(item + SCH_ITEM_DISTRICT);
    int64_t area = textAreaAt(v, item);
    if (area >= 0)
        blockWide(v, area + qdx_core_GetLeS16(item + SCH_ITEM_NAME_OFFSET), item[SCH_ITEM_NAME_BYTES], r->name,
                  SCH_NAME_CHARS);
    r->location = v->tile;
    r->kindWord = (int32_t)((uint32_t)(item - v->block) << 4) | SCH_KIND_MAP_OBJECT;
}

// The search square of a radius in metres around (x, y) and the level-1 tiles under it,
// nearest first, in a block of the map arena the caller frees: SCH_OK, SCH_NO_MEMORY, or
// SCH_NOT_FOUND when no tile (or more than the list holds) lies under the square.
static int32_t collectPoiTiles(MapDataStore* store, int32_t x, int32_t y, int32_t radius, Square* sq,
                               TileId** tiles, int32_t* n)
{
    double mx = 0, my = 0;
    qdx_geo_MetresPerUnitD(x, y, &mx, &my);
    *sq = Square{x, y, mx > 0 ? (int32_t)(radius / mx) : 0, my > 0 ? (int32_t)(radius / my) : 0};
    *tiles = (TileId*)qdx_mdb_Alloc(store, kPoiTiles * sizeof(TileId));
    if (!*tiles) return SCH_NO_MEMORY;
    *n = kPoiTiles;
    qdx_mdb_CollectTilesInRect(store, 2, 1, x - sq->hx, y - sq->hy, x + sq->hx, y + sq->hy, n, *tiles);
    if (*n <= 0 || *n > kPoiTiles) {
        qdx_mdb_Free(store, *tiles);
        return SCH_NOT_FOUND;
    }
    qdx_sch_SortTilesByDistance(x, y, *n, *tiles);
    return SCH_OK;
}

int32_t qdx_sch_FindPoisNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius, int32_t categoryCount,
                             const int32_t* categories, const void* keyword, int32_t keywordKind, int32_t sort,
                             int32_t* count, SearchResult* results)
{
    int32_t capacity = count ? *count : 0;
    if (count) *count = 0;
    if (!poiDataPresent(store)) return SCH_NO_DATA;
    if (radius > SCH_MAX_RADIUS) return SCH_BAD_ARG;
    if (!count || !results || capacity <= 0) return SCH_BAD_ARG;
    Square sq;
    TileId* tiles = nullptr;
    int32_t n = 0;
    int32_t rc0 = collectPoiTiles(store, x, y, radius, &sq, &tiles, &n);
    if (rc0 != SCH_OK) return rc0;
    int32_t sx, sy;
    qdx_sch_ScaleFactors(x, y, &sx, &sy);

    // The keyword folded once for Hong Kong and Macau names.
    uint16_t foldedKey[SCH_NAME_CHARS] = {0};
    if (keyword && keywordKind == SCH_MATCH_WIDE) {
        qdx_sch_CopyWideText((const uint16_t*)keyword, foldedKey, sizeof foldedKey);
        qdx_sch_ToSimplified(foldedKey);
    }
    int32_t current = radius;
    for (int32_t t = 0; t < n; t++) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(tiles[t], &x0, &y0, &x1, &y1);
        if (sort && !qdx_sch_RectInRadius(x, y, current, x0, y0, x1, y1, sx, sy)) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(store, tiles[t], SCH_LAYER_POI, &v) != MDB_OK || !v.block) continue;
        int32_t groups = 0;
        qdx_mdb_LayerItemCount(&v, &groups);
        for (int32_t g = 0; g < groups; g++) {
            if (qdx_mdb_LayerItemAt(g, &v) != MDB_OK || v.itemKind != SCH_GROUP_KIND_POI) continue;
            if (!categoryWanted((int32_t)v.itemMore[0], categoryCount, categories)) continue;
            for (const uint8_t* item = qdx_mdb_LayerNextPart(&v); item; item = qdx_mdb_LayerNextPart(&v)) {
                if (!itemFits(&v, item, SCH_ITEM_SIZE)) break;
                int32_t ix = qdx_core_GetLeS32(item + SCH_ITEM_X), iy = qdx_core_GetLeS32(item + SCH_ITEM_Y);
                if (!sq.contains(ix, iy)) continue;
                if (keyword) {
                    int64_t area = textAreaAt(&v, item);
                    int64_t nameAt = area + qdx_core_GetLeS16(item + SCH_ITEM_NAME_OFFSET);
                    bool match;
                    if (keywordKind == SCH_MATCH_WIDE) {
                        uint16_t name[1025];
                        blockWide(&v, nameAt, item[SCH_ITEM_NAME_BYTES], name, 1025);
                        int32_t district = qdx_core_GetLeS32(item + SCH_ITEM_DISTRICT);
                        qdx_sch_IsTraditionalRegion(&district, 1, &store->search.folding);
                        if (store->search.folding) qdx_sch_ToSimplified(name);
                        match = qdx_sch_MatchKeyword(SCH_MATCH_WIDE, name, store->search.folding ? foldedKey : keyword,
                                                     nullptr, nullptr, nullptr, nullptr) != 0;
                    } else {
                        // The 8-bit initials text follows the UCS-2 name inside the text area.
                        char text[512];
                        int64_t at = nameAt + item[SCH_ITEM_NAME_BYTES];
                        int32_t len = qdx_core_GetLeS16(item + SCH_ITEM_INITIALS_BYTES), k = 0;
                        for (; k < len && k < (int32_t)sizeof text - 1 && at + k >= 0 && at + k < (int64_t)v.length; k++) {
                            text[k] = (char)v.block[at + k];
                            if (!text[k]) break;
                        }
                        text[k] = 0;
                        match = qdx_sch_MatchKeyword(keywordKind, text, keyword, nullptr, nullptr, nullptr, nullptr) != 0;
                    }
                    if (!match) continue;
                }
                if (!sort) {
                    if (*count >= capacity) {
                        qdx_mdb_ReleaseTileLayer(store, &v);
                        qdx_mdb_Free(store, tiles);
                        return SCH_OK;  // a full list is a valid answer
                    }
                    qdx_sch_FillResultFromMapItem(&v, item, &results[(*count)++]);
                    continue;
                }
                int32_t d = qdx_sch_ScaledDistance(x, y, ix, iy, sx, sy);
                if (d > current) continue;
                SearchResult hit;
                qdx_sch_FillResultFromMapItem(&v, item, &hit);
                hit.distance = d;
                insertByDistance(results, count, capacity, hit, &current);
            }
        }
        qdx_mdb_ReleaseTileLayer(store, &v);
    }
    qdx_mdb_Free(store, tiles);
    return SCH_OK;
}

int32_t qdx_sch_FindCategoriesNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius, int32_t* count,
                                   int32_t* codes)
{
    int32_t capacity = count ? *count : 0;
    if (count) *count = 0;
    if (!poiDataPresent(store)) return SCH_NO_DATA;
    if (radius > SCH_MAX_RADIUS) return SCH_BAD_ARG;
    if (!count || !codes) return SCH_BAD_ARG;
    Square sq;
    TileId* tiles = nullptr;
    int32_t n = 0;
    int32_t rc0 = collectPoiTiles(store, x, y, radius, &sq, &tiles, &n);
    if (rc0 != SCH_OK) return rc0;
    int32_t sx, sy;
    qdx_sch_ScaleFactors(x, y, &sx, &sy);
    int32_t rc = SCH_OK;
    for (int32_t t = 0; t < n && rc == SCH_OK; t++) {
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(store, tiles[t], SCH_LAYER_POI, &v) != MDB_OK || !v.block) continue;
        int32_t groups = 0;
        qdx_mdb_LayerItemCount(&v, &groups);
        for (int32_t g = 0; g < groups && rc == SCH_OK; g++) {
            if (qdx_mdb_LayerItemAt(g, &v) != MDB_OK || v.itemKind != SCH_GROUP_KIND_POI) continue;
            int32_t code = (int32_t)v.itemMore[0];
            int32_t at = 0;
            while (at < *count && codes[at] < code) at++;
            if (at < *count && codes[at] == code) continue;
            for (const uint8_t* item = qdx_mdb_LayerNextPart(&v); item; item = qdx_mdb_LayerNextPart(&v)) {
                if (!itemFits(&v, item, SCH_ITEM_SIZE)) break;
                int32_t ix = qdx_core_GetLeS32(item + SCH_ITEM_X), iy = qdx_core_GetLeS32(item + SCH_ITEM_Y);
                if (!sq.contains(ix, iy) || qdx_sch_ScaledDistance(x, y, ix, iy, sx, sy) > radius) continue;
                if (*count >= capacity) {
                    rc = SCH_NO_MEMORY;
                    break;
                }
                std::memmove(codes + at + 1, codes + at, sizeof(int32_t) * (size_t)(*count - at));
                codes[at] = code;
                (*count)++;
                break;
            }
        }
        qdx_mdb_ReleaseTileLayer(store, &v);
    }
    qdx_mdb_Free(store, tiles);
    return rc;
}

int32_t qdx_sch_FindWarningPointsNear(MapDataStore* store, int32_t x, int32_t y, int32_t radius,
                                      WarningPointResult* results, int32_t capacity)
{
    if (results && capacity > 0) std::memset(results, 0, sizeof(WarningPointResult) * (size_t)capacity);
    if (!store || !results || capacity <= 0) return 0;
    if (radius < 1) radius = 1;
    if (radius > kMaxWarningRadius) radius = kMaxWarningRadius;
    int32_t sx, sy;
    qdx_sch_ScaleFactors(x, y, &sx, &sy);
    Square sq{x, y, (int32_t)(((int64_t)radius * sx) >> 10), (int32_t)(((int64_t)radius * sy) >> 10)};
    TileId* tiles = (TileId*)qdx_mdb_Alloc(store, kWarningTiles * sizeof(TileId));
    if (!tiles) return -1;
    int32_t n = kWarningTiles;
    // The tiles of the level index that holds the warning layers (the design names the
    // area index, which our maps only have where a tile also has areas).
    qdx_mdb_CollectTilesInRect(store, kWarningIndex, 2, x - sq.hx, y - sq.hy, x + sq.hx, y + sq.hy, &n, tiles);
    if (n > kWarningTiles) n = 0;
    if (n > 0) qdx_sch_SortTilesByDistance(x, y, n, tiles);
    int32_t count = 0, current = radius;
    for (int32_t t = 0; t < n; t++) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(tiles[t], &x0, &y0, &x1, &y1);
        if (!qdx_sch_RectInRadius(x, y, current, x0, y0, x1, y1, sx, sy)) continue;
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(store, tiles[t], SCH_LAYER_WARNING, &v) != MDB_OK || !v.block) continue;
        int32_t groups = 0;
        qdx_mdb_LayerItemCount(&v, &groups);
        for (int32_t g = 0; g < groups; g++) {
            if (qdx_mdb_LayerItemAt(g, &v) != MDB_OK || v.itemKind != SCH_GROUP_KIND_WARNING) continue;
            for (const uint8_t* item = qdx_mdb_LayerNextPart(&v); item; item = qdx_mdb_LayerNextPart(&v)) {
                if (!itemFits(&v, item, SCH_WARN_ITEM_BYTES)) break;
                int32_t ix = qdx_core_GetLeS32(item + SCH_WARN_X), iy = qdx_core_GetLeS32(item + SCH_WARN_Y);
                if (!sq.contains(ix, iy)) continue;
                int32_t d = qdx_sch_ScaledDistance(x, y, ix, iy, sx, sy);
                if (d > current) continue;
                WarningPointResult hit{};
                hit.kindWord = qdx_core_GetLeU32(item + SCH_WARN_KIND);
                hit.x = ix;
                hit.y = iy;
                hit.attributes = qdx_core_GetLeU32(item + SCH_WARN_ATTRIBUTES);
                hit.attribute1 = qdx_core_GetLeS16(item + SCH_WARN_ATTRIBUTE1);
                hit.attribute2 = qdx_core_GetLeS16(item + SCH_WARN_ATTRIBUTE2);
                hit.distance = d;
                blockWide(&v, qdx_core_GetLeS32(item + SCH_WARN_NAME_OFFSET), -1, hit.name, SCH_NAME_CHARS);
                insertByDistance(results, &count, capacity, hit, &current);
            }
        }
        qdx_mdb_ReleaseTileLayer(store, &v);
    }
    qdx_mdb_Free(store, tiles);
    return count;
}
