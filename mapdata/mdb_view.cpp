// Layer views: a tile's block of one kind, locked in the cache and described by a
// TileLayerView (tables found from the block header, an item cursor over the 20-byte item
// directory, packed points decoded against the tile), and the tile lists over the indexes.
//
// Everything a view points at is checked to lie inside its block: an offset in a block
// header that reaches past the block leaves that table absent, and the item cursor stops
// rather than step outside. A damaged block can give an empty view, never a stray read.
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"
#include "mapdata/mdb_query_internal.h"

namespace {

int32_t typeOfKind(int32_t kind)
{
    static const int8_t types[MDB_KIND_COUNT] = {0, 1, 2, 6, 3, 2, 4, 8, 7};
    return types[kind];
}

const uint8_t* tableAt(const uint8_t* block, uint32_t length, int32_t offset)
{
    if (offset <= 0 || (uint32_t)offset >= length) return nullptr;
    return block + offset;
}

bool hasOwnBlock(MapDataStore* s, TileId tile, int32_t type)
{
    MdbBlockPlace place;
    return qdx_mdb_FindBlockPlace(s, tile, type, &place) == MDB_OK && place.tile == tile;
}

void releaseEntries(MapDataStore* s, TileLayerView* v)
{
    for (CacheEntry*& e : v->entries) {
        if (e && e->locks > 0) e->locks--;
        e = nullptr;
    }
}

}  // namespace

int32_t qdx_mdb_TileHasNetwork(MapDataStore* s, TileId tile, int32_t* flag)
{
    if (flag) *flag = 0;
    if (!s) return MDB_ERR_NOT_FOUND;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level != 1 && level != 2) return MDB_OK;
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    bool has = hasOwnBlock(s, tile, 5);
    qdx_mdb_Unlock(s);
    if (flag) *flag = has ? 1 : 0;
    return MDB_OK;
}

int32_t qdx_mdb_LockTileLayer(MapDataStore* s, TileId tile, int32_t kind, TileLayerView* v)
{
    if (!v) return MDB_ERR_BAD_ARG;
    std::memset(v, 0, sizeof *v);
    v->partIndex = -1;
    if (!s) return MDB_ERR_NOT_FOUND;
    if (tile == 0 || tile == -1 || kind < 0 || kind >= MDB_KIND_COUNT) return MDB_ERR_BAD_ARG;
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level < 0) return MDB_ERR_BAD_ARG;
    if (kind == MDB_KIND_ROAD_NETWORK) {
        if (level > 2) return MDB_ERR_BAD_ARG;
        int32_t has = 0;
        int32_t rc = qdx_mdb_TileHasNetwork(s, tile, &has);
        if (rc != MDB_OK) return rc;
        if (!has) return MDB_ERR_NOT_FOUND;
    }
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    v->kind = kind;

    const int32_t netTypes[3] = {3, 2, 5};
    int32_t count = kind == MDB_KIND_ROAD_NETWORK ? 3 : 1;
    for (int32_t i = 0; i < count; i++) {
        int32_t type = kind == MDB_KIND_ROAD_NETWORK ? netTypes[i] : typeOfKind(kind);
        rc = qdx_mdb_CacheGetBlockLocked(s, tile, type, &v->entries[i]);
        if (rc != MDB_OK) {
            releaseEntries(s, v);
            qdx_mdb_Unlock(s);
            TileLayerView empty{};
            *v = empty;
            v->partIndex = -1;
            return rc;
        }
    }
    CacheEntry* main = v->entries[0];
    v->tile = main->tile;
    // Packed points are offsets in the tile the block belongs to: a level-2 tile standing in
    // for a level-1 tile brings its own rectangle and packing.
    int32_t blockLevel = qdx_mdb_TileRectAnyLevel(main->tile, &v->x0, &v->y0, &v->x1, &v->y1);
    const LevelPacking& pk = s->levelPacking[blockLevel >= 0 ? blockLevel : level];
    v->xUnit = pk.xUnit;
    v->yUnit = pk.yUnit;
    v->shift = pk.shift;
    v->block = main->block;
    v->length = main->length;
    if (count == 3) {
        v->lineBlock = v->entries[1]->block;
        v->lineLength = v->entries[1]->length;
        v->netBlock = v->entries[2]->block;
        v->netLength = v->entries[2]->length;
    }
    const uint8_t* b = v->block;
    uint32_t n = v->length;
    bool topoKind = kind == MDB_KIND_TOPOLOGY || kind == MDB_KIND_ROAD_NETWORK;
    bool ok = n >= MDB_BLK_HEADER_SIZE;
    if (ok && topoKind) ok = b[MDB_BLK_HAS_TOPOLOGY] != 0 && n >= MDB_BLK_TOPOLOGY + MDB_TOPO_HEADER_SIZE;
    if (!ok) {
        // No header of the kind asked for: nothing to show, nothing held.
        releaseEntries(s, v);
        qdx_mdb_Unlock(s);
        TileLayerView empty{};
        *v = empty;
        v->partIndex = -1;
        return MDB_OK;
    }
    v->x0 = qdx_core_GetLeS32(b + MDB_BLK_RECT);
    v->y0 = qdx_core_GetLeS32(b + MDB_BLK_RECT + 4);
    v->x1 = qdx_core_GetLeS32(b + MDB_BLK_RECT + 8);
    v->y1 = qdx_core_GetLeS32(b + MDB_BLK_RECT + 12);
    v->table = tableAt(b, n, qdx_core_GetLeS32(b + MDB_BLK_TABLE_OFFSET));
    v->points = tableAt(b, n, qdx_core_GetLeS32(b + MDB_BLK_POINTS_OFFSET));
    v->texts = tableAt(b, n, qdx_core_GetLeS32(b + MDB_BLK_TEXTS_OFFSET));
    v->itemCount = qdx_core_GetLeU16(b + MDB_BLK_ITEM_COUNT);
    v->secondCount = qdx_core_GetLeU16(b + MDB_BLK_SECOND_COUNT);
    v->itemDir = tableAt(b, n, qdx_core_GetLeU16(b + MDB_BLK_DIR_OFFSET));
    // The directory counts its own entries: a road block's item count is its road records
    // (its link numbers run over them), and it holds one directory item per class, so that
    // count would read the road table as directory entries.
    if (v->itemDir) v->groupCount = qdx_core_GetLeU16(b + MDB_BH_DIR_COUNT);
    if (b[MDB_BLK_HAS_TOPOLOGY] && n >= MDB_BLK_TOPOLOGY + MDB_TOPO_HEADER_SIZE) {
        const uint8_t* t = b + MDB_BLK_TOPOLOGY;
        const uint32_t at[6] = {0, 4, 8, 12, 20, 24};
        for (int i = 0; i < 6; i++) v->topoTables[i] = tableAt(b, n, qdx_core_GetLeS32(t + at[i]));
        v->nodeCount = qdx_core_GetLeU16(t + MDB_TOPO_NODE_COUNT);
        v->linkCount = qdx_core_GetLeU16(t + MDB_TOPO_LINK_COUNT);
        v->extraCount = qdx_core_GetLeU16(t + MDB_TOPO_EXTRA_COUNT);
        v->extraCount2 = qdx_core_GetLeU16(t + MDB_TOPO_EXTRA_COUNT2);
        v->topoFlags = t[MDB_TOPO_FLAGS];
    }
    qdx_mdb_Unlock(s);
    return MDB_OK;
}

int32_t qdx_mdb_LockRoadLayers(MapDataStore* s, TileId tile, TileLayerView* v, TileLayerView* roads)
{
    if (roads) *roads = TileLayerView{};
    int32_t rc = qdx_mdb_LockTileLayer(s, tile, MDB_KIND_ROAD_NETWORK, v);
    if (rc != MDB_ERR_NOT_FOUND || !roads || qdx_mdb_TileLevelOfId(tile) != 2) return rc;
    constexpr int32_t kRoadsKind = 2;  // the road block (type 2) alone
    rc = qdx_mdb_LockTileLayer(s, tile, MDB_KIND_TOPOLOGY, v);
    if (rc != MDB_OK) return rc;
    rc = qdx_mdb_LockTileLayer(s, tile, kRoadsKind, roads);
    if (rc != MDB_OK || !roads->block) {
        qdx_mdb_ReleaseTileLayer(s, v);
        if (rc == MDB_OK) qdx_mdb_ReleaseTileLayer(s, roads);
        *v = TileLayerView{};
        v->partIndex = -1;
        return rc == MDB_OK ? MDB_ERR_NOT_FOUND : rc;
    }
    v->kind = MDB_KIND_ROAD_NETWORK;
    v->lineBlock = roads->block;
    v->lineLength = roads->length;
    return MDB_OK;
}

void qdx_mdb_ReleaseRoadLayers(MapDataStore* s, TileLayerView* v, TileLayerView* roads)
{
    qdx_mdb_ReleaseTileLayer(s, v);
    if (roads && roads->block) qdx_mdb_ReleaseTileLayer(s, roads);
}

void qdx_mdb_ReleaseTileLayer(MapDataStore* s, TileLayerView* v)
{
    if (!s || !v) return;
    if (qdx_mdb_Lock(s) != MDB_OK) return;
    releaseEntries(s, v);
    qdx_mdb_Unlock(s);
    v->block = nullptr;
    v->length = 0;
}

int32_t qdx_mdb_LayerItemCount(const TileLayerView* v, int32_t* count)
{
    if (count) *count = v ? v->groupCount : 0;
    return v ? MDB_OK : MDB_ERR_BAD_ARG;
}

int32_t qdx_mdb_LayerItemAt(int32_t index, TileLayerView* v) { return qdx_mdb_SelectItem(index, v); }

const uint8_t* qdx_mdb_LayerNextPart(TileLayerView* v) { return qdx_mdb_StepPart(v); }

void qdx_mdb_DecodeBlockPoint(const TileLayerView* v, uint16_t x, uint16_t y, int32_t* outX, int32_t* outY)
{
    if (outX) *outX = qdx_mdb_UnpackCoord(v->x0, v->x1, v->xUnit, v->shift, x);
    if (outY) *outY = qdx_mdb_UnpackCoord(v->y0, v->y1, v->yUnit, v->shift, y);
}

int32_t qdx_mdb_GetItemPoints(const TileLayerView* v, int32_t* count, GeoPoint* points)
{
    int32_t capacity = count ? *count : 0;
    if (count) *count = 0;
    if (!v || !v->block || !v->part || !points || capacity <= 0) return 0;
    // Everything is measured as offsets from the block start before a pointer is formed.
    const uint64_t at = (uint64_t)(v->part - v->block);
    uint64_t runAt = 0, n = 0;
    switch (v->itemKind) {
    case MDB_KIND_AREA:
    case MDB_KIND_LINE:
        if (at + MDB_AP_HEADER_BYTES > v->length) return 0;
        n = qdx_core_GetLeU16(v->part + MDB_AP_COUNT);
        runAt = at + MDB_AP_POINTS;
        break;
    case MDB_KIND_NAMED_POINT:
        if (at + MDB_NP_HEADER_BYTES > v->length) return 0;
        n = 1;
        runAt = at + MDB_NP_POS;
        break;
    case MDB_KIND_ROAD:
        if (at + MDB_ROAD_RECORD_BYTES > v->length || !v->points) return 0;
        n = qdx_core_GetLeU16(v->part + MDB_RR_POINTS);
        runAt = (uint64_t)(v->points - v->block) + qdx_core_GetLeU32(v->part + MDB_RR_POINT_OFS);
        break;
    default: return 0;
    }
    if (runAt + 4 * n > v->length) return 0;
    const uint8_t* run = v->block + runAt;
    int32_t take = n < (uint64_t)capacity ? (int32_t)n : capacity;
    for (int32_t i = 0; i < take; i++) {
        int32_t x, y;
        qdx_mdb_DecodeBlockPoint(v, qdx_core_GetLeU16(run + 4 * i), qdx_core_GetLeU16(run + 4 * i + 2), &x, &y);
        points[i] = GeoPoint{x, y};
    }
    if (count) *count = take;
    return take;
}

namespace {

// Copies UTF-16LE characters from block offset at (up to maxChars, or to a zero character
// when maxChars is negative) while they lie inside [0, length).
int32_t copyText(const uint8_t* block, uint32_t length, int64_t at, int64_t maxChars, uint16_t* text, int32_t capacity)
{
    int32_t n = 0;
    if (at >= 0)
        for (; n < capacity - 1 && (maxChars < 0 || n < maxChars) && at + 2 * n + 2 <= (int64_t)length; n++) {
            uint16_t c = qdx_core_GetLeU16(block + at + 2 * n);
            if (!c) break;
            text[n] = c;
        }
    text[n] = 0;
    return n;
}

}  // namespace

int32_t qdx_mdb_GetItemText(const TileLayerView* v, uint16_t* text, int32_t capacity)
{
    if (!text || capacity <= 0) return 0;
    text[0] = 0;
    if (!v || !v->block || !v->part) return 0;
    const uint8_t* block = v->block;
    uint32_t length = v->length;
    const uint8_t* texts = v->texts;
    // The road network view's road records sit in its road block, with that block's texts.
    if (v->kind == MDB_KIND_ROAD_NETWORK && v->lineBlock && v->part >= v->lineBlock &&
        v->part < v->lineBlock + v->lineLength) {
        block = v->lineBlock;
        length = v->lineLength;
        int32_t to = qdx_core_GetLeS32(block + MDB_BH_TEXTS);
        texts = to > 0 && (uint32_t)to <= length ? block + to : nullptr;
    }
    if (v->part < block || v->part >= block + length) return 0;
    const int64_t at = v->part - block;
    auto fits = [&](uint32_t n) { return at + (int64_t)n <= (int64_t)length; };
    switch (v->itemKind) {
    case MDB_KIND_ROAD: {
        if (!fits(MDB_ROAD_RECORD_BYTES) || !texts) return 0;
        int16_t ofs = qdx_core_GetLeS16(v->part + MDB_RR_NAME_OFS);
        int32_t chars = v->part[MDB_RR_NAME_LEN];
        if (ofs < 0 || chars == 0) return 0;
        return copyText(block, length, (texts - block) + ofs, chars, text, capacity);
    }
    case MDB_KIND_NAMED_POINT:
        if (!fits(MDB_NP_HEADER_BYTES)) return 0;
        return copyText(block, length, at + MDB_NP_NAME, qdx_core_GetLeU16(v->part + MDB_NP_NAME_BYTES) / 2, text,
                        capacity);
    case MDB_KIND_POI: {
        if (!fits(MDB_POI_RECORD_BYTES) || !texts) return 0;
        int16_t name = qdx_core_GetLeS16(v->part + MDB_POI_NAME_OFFSET);
        if (name < 0) return 0;
        int64_t area = (texts - block) + (int64_t)qdx_core_GetLeS32(v->part + MDB_POI_TEXT_OFFSET);
        return copyText(block, length, area + name, v->part[MDB_POI_NAME_BYTES] / 2, text, capacity);
    }
    case MDB_KIND_WARNING:
        if (!fits(MDB_WARN_RECORD_BYTES)) return 0;
        return copyText(block, length, qdx_core_GetLeS32(v->part + MDB_WARN_NAME_OFFSET), -1, text, capacity);
    default: return 0;
    }
}

int32_t qdx_mdb_AddUniqueTile(TileId tile, int32_t capacity, int32_t* count, TileId* tiles)
{
    if (!count || !tiles) return MDB_ERR_BAD_ARG;
    for (int32_t i = 0; i < *count; i++)
        if (tiles[i] == tile) return MDB_OK;
    if (*count >= capacity) return MDB_ERR_NO_MEMORY;
    tiles[(*count)++] = tile;
    return MDB_OK;
}

namespace {

// Block types by which the tiles of a category are found. Category 0 is drawn by two layers,
// areas and lines (type 0) and named points (type 1), and a tile may hold either alone.
struct CategoryTypes {
    int8_t count;
    int8_t types[2];
};
const CategoryTypes kCategoryTypes[MDB_INDEX_COUNT] = {{2, {0, 1}}, {1, {2}}, {1, {6}}, {1, {8}}, {1, {7}}};

// The tiles of one grid tile for a category; *settled stays true unless a read failed, which
// another look-up might not repeat.
int32_t collectOfCategory(MapDataStore* s, int32_t category, TileId tile, int32_t capacity, int32_t* count,
                          TileId* tiles, bool* settled)
{
    const CategoryTypes& ct = kCategoryTypes[category];
    int32_t rc = MDB_ERR_NOT_FOUND;
    for (int32_t i = 0; i < ct.count; i++) {
        // A level-1 tile without blocks of its own is served by the level-2 tile above it;
        // that tile is listed in its place, once for all the tiles it serves, so a caller
        // reads each block once and decodes it against the tile it belongs to.
        MdbBlockPlace place;
        const int32_t found = qdx_mdb_FindBlockPlace(s, tile, ct.types[i], &place);
        if (found == MDB_ERR_SHORT_READ) *settled = false;
        if (found != MDB_OK) continue;
        if (qdx_mdb_AddUniqueTile(place.tile, capacity, count, tiles) != MDB_OK) return MDB_ERR_NO_MEMORY;
        rc = MDB_OK;
    }
    return rc;
}

}  // namespace

int32_t qdx_mdb_CollectTilesInRect(MapDataStore* s, int32_t category, int32_t level, int32_t x0, int32_t y0,
                                   int32_t x1, int32_t y1, int32_t* count, TileId* tiles)
{
    if (!count) return MDB_ERR_BAD_ARG;
    int32_t capacity = *count;
    *count = 0;
    if (!s || !tiles || capacity <= 0) return MDB_ERR_BAD_ARG;
    if (category < 0 || category >= MDB_INDEX_COUNT || level < 1 || level > 7) return MDB_ERR_BAD_ARG;
    if (x0 > x1 || y0 > y1) return MDB_OK;
    if (x0 < MDB_WORLD_X0) x0 = MDB_WORLD_X0;
    if (y0 < MDB_WORLD_Y0) y0 = MDB_WORLD_Y0;
    if (x1 > MDB_WORLD_X1) x1 = MDB_WORLD_X1;
    if (y1 > MDB_WORLD_Y1) y1 = MDB_WORLD_Y1;
    // A box wholly beyond an edge is empty once clamped: its corner outside the world has no
    // tile, and walking from there would list tiles far from the box.
    if (x0 > x1 || y0 > y1) return MDB_OK;
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    const MdbLevelGrid& g = MDB_LEVEL_GRID(level);
    TileId first = qdx_mdb_TileIdOfPoint(level, x0, y0), last = qdx_mdb_TileIdOfPoint(level, x1, y1);
    // The index does not change while the map is open: the same tiles give the same list.
    TileListMemo& memo = s->tileLists[category];
    if (memo.valid && memo.level == level && memo.capacity == capacity && memo.first == first && memo.last == last) {
        std::memcpy(tiles, memo.tiles, sizeof(TileId) * (size_t)memo.count);
        *count = memo.count;
        qdx_mdb_Unlock(s);
        return MDB_OK;
    }
    int64_t c0 = (first - g.firstId) % g.columns, r0 = (first - g.firstId) / g.columns;
    int64_t c1 = (last - g.firstId) % g.columns, r1 = (last - g.firstId) / g.columns;
    bool full = false, settled = true;
    for (int64_t r = r0; r <= r1 && !full; r++)
        for (int64_t c = c0; c <= c1 && !full; c++)
            full = collectOfCategory(s, category, (TileId)(g.firstId + r * g.columns + c), capacity, count, tiles,
                                     &settled) == MDB_ERR_NO_MEMORY;
    memo.valid = settled && *count <= (int32_t)(sizeof memo.tiles / sizeof memo.tiles[0]);
    if (memo.valid) {
        memo.level = level;
        memo.capacity = capacity;
        memo.first = first;
        memo.last = last;
        memo.count = *count;
        std::memcpy(memo.tiles, tiles, sizeof(TileId) * (size_t)*count);
    }
    qdx_mdb_Unlock(s);
    return MDB_OK;
}

int32_t qdx_mdb_CollectTilesOfCategory(MapDataStore* s, int32_t category, TileId tile, int32_t capacity,
                                       int32_t* count, TileId* tiles)
{
    if (!s || !count || !tiles || category < 0 || category >= MDB_INDEX_COUNT) return MDB_ERR_BAD_ARG;
    bool settled = true;
    return collectOfCategory(s, category, tile, capacity, count, tiles, &settled);
}

int32_t qdx_mdb_CacheMissingTiles(MapDataStore* s, int32_t category, int32_t count, const TileId* tiles,
                                  int32_t* read)
{
    if (read) *read = 0;
    if (!s || count < 0 || (count > 0 && !tiles) || category < 0 || category >= MDB_INDEX_COUNT)
        return MDB_ERR_BAD_ARG;
    int32_t rc = qdx_mdb_Lock(s);
    if (rc != MDB_OK) return rc;
    const CategoryTypes& ct = kCategoryTypes[category];
    for (int32_t k = 0; k < count && rc == MDB_OK; k++) {
        for (int32_t i = 0; i < ct.count && rc == MDB_OK; i++) {
            MdbBlockPlace place;
            if (qdx_mdb_FindBlockPlace(s, tiles[k], ct.types[i], &place) != MDB_OK) continue;
            bool cached = false;
            for (int32_t e = 0; e < s->cacheCapacity && !cached; e++) {
                const CacheEntry& c = s->cache[e];
                cached = c.block && !c.freed && c.tile == place.tile && c.type == ct.types[i];
            }
            if (cached) continue;
            CacheEntry* e = nullptr;
            int32_t got = qdx_mdb_CacheGetBlockLocked(s, place.tile, ct.types[i], &e);
            if (got == MDB_OK) {
                e->locks--;  // kept in the cache, held by nobody
                if (read) (*read)++;
            } else if (got == MDB_ERR_NO_MEMORY) {
                rc = got;  // the cache is full of locked blocks: the rest would fail alike
            }
        }
    }
    qdx_mdb_Unlock(s);
    return rc;
}

int32_t qdx_mdb_DataAmountInRect(MapDataStore* s, int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 int32_t* amount, int32_t* tilesWithData)
{
    if (amount) *amount = 0;
    if (tilesWithData) *tilesWithData = 0;
    if (level != 1 && level != 2 && level != 4 && level != 5) return MDB_ERR_BAD_ARG;
    if (!s) return MDB_ERR_NOT_FOUND;
    if (x0 > x1 || y0 > y1 || x1 < MDB_WORLD_X0 || x0 > MDB_WORLD_X1 || y1 < MDB_WORLD_Y0 || y0 > MDB_WORLD_Y1)
        return MDB_ERR_BAD_INDEX;
    // The road tiles that cover the rectangle, as the index lists them (a level-2 tile in the
    // place of the level-1 tiles it serves); without one there is nothing to measure.
    TileId tiles[256];
    int32_t n = 256;
    int32_t rc = qdx_mdb_CollectTilesInRect(s, 1, level, x0, y0, x1, y1, &n, tiles);
    if (rc != MDB_OK) return rc;
    if (n == 0) return MDB_ERR_BAD_INDEX;
    if ((rc = qdx_mdb_Lock(s)) != MDB_OK) return rc;
    int64_t total = 0;
    int32_t withData = 0;
    for (int32_t i = 0; i < n; i++) {
        const TileId t = tiles[i];
        const int32_t types[3] = {2, 3, qdx_mdb_TileLevelOfId(t) <= 2 ? 5 : 4};
        bool any = false;
        for (int32_t type : types) {
            MdbBlockPlace place;
            if (qdx_mdb_FindBlockPlace(s, t, type, &place) == MDB_OK && place.tile == t) {
                total += place.inflated;
                any = true;
            }
        }
        if (any) withData++;
    }
    qdx_mdb_Unlock(s);
    if (amount) *amount = (int32_t)(total > 0x7FFFFFFF ? 0x7FFFFFFF : total);
    if (tilesWithData) *tilesWithData = withData;
    return MDB_OK;
}
