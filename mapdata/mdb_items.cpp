// Decoded layer items (see mdb_items.h).
//
// Every part is checked against its block before a field is read: a part, point run or
// name that would reach past the block ends the walk of that item, so a damaged block gives
// less, never a read outside it. Offsets are measured from the block start before a
// pointer is formed.
#include "mapdata/mdb_items.h"

#include <bit>
#include <climits>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"

namespace {

bool Fits(const TileLayerView* v, const uint8_t* p, uint64_t n)
{
    return p >= v->block && (uint64_t)(p - v->block) + n <= v->length;
}

// The view's packing in locals, so that the per-point loop reads no view fields and calls
// nothing.
struct Unpacker {
    int32_t x0, x1, y0, y1, xUnit, yUnit, shift;

    explicit Unpacker(const TileLayerView* v)
        : x0(v->x0), x1(v->x1), y0(v->y0), y1(v->y1), xUnit(v->xUnit), yUnit(v->yUnit), shift(v->shift)
    {
    }
    void Point(const uint8_t* p, int32_t* x, int32_t* y) const
    {
        *x = qdx_mdb_UnpackCoord(x0, x1, xUnit, shift, qdx_core_GetLeU16(p));
        *y = qdx_mdb_UnpackCoord(y0, y1, yUnit, shift, qdx_core_GetLeU16(p + 2));
    }
};

// The packing is copied into locals first: the stores into the buffer could otherwise alias
// it, and every point would read it again.
void DecodePoints(const Unpacker& u, const uint8_t* p, int n, MdbPartBuffers* b, MdbLayerPart* o)
{
    const int32_t x0 = u.x0, x1 = u.x1, y0 = u.y0, y1 = u.y1, xUnit = u.xUnit, yUnit = u.yUnit, shift = u.shift;
    int32_t* xy = b->xy;
    for (int i = 0; i < n; i++, p += 4) {
        xy[2 * i] = qdx_mdb_UnpackCoord(x0, x1, xUnit, shift, qdx_core_GetLeU16(p));
        xy[2 * i + 1] = qdx_mdb_UnpackCoord(y0, y1, yUnit, shift, qdx_core_GetLeU16(p + 2));
    }
    o->xy = xy;
}

struct Box {
    int32_t minX, minY, maxX, maxY;
};

Box DecodeBox(const Unpacker& u, const uint8_t* p)
{
    Box b;
    u.Point(p, &b.minX, &b.minY);
    u.Point(p + 4, &b.maxX, &b.maxY);
    return b;
}

void CopyName(const uint8_t* t, int chars, MdbPartBuffers* b, MdbLayerPart* o)
{
    o->name = qdx_mdb_CopyPartName(t, chars, b->name);
}

// The least packed value of an axis that unpacks to at least bound (65536 when none does),
// or the greatest that unpacks to at most bound (-1 when none does), on an axis whose
// unpacking never decreases.
int32_t FirstPackedAtLeast(int32_t origin, int32_t far, int32_t unit, int32_t shift, int32_t bound)
{
    int32_t lo = 0, hi = 65536;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (qdx_mdb_UnpackCoord(origin, far, unit, shift, (uint16_t)mid) >= bound)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int32_t LastPackedAtMost(int32_t origin, int32_t far, int32_t unit, int32_t shift, int32_t bound)
{
    if (bound == INT32_MAX) return 65535;  // every value unpacks to at most that
    return FirstPackedAtLeast(origin, far, unit, shift, bound + 1) - 1;
}

// Packed values unpack in their order when the unit is not negative, the shift is one the
// product can take and the last inside value neither wraps nor passes the far edge's.
bool UnpacksInOrder(int32_t origin, int32_t far, int32_t unit, int32_t shift)
{
    if (unit < 0 || shift < 0 || shift >= 63) return false;
    const int64_t last = (int64_t)origin + (((int64_t)(MDB_PACK_FAR_EDGE - 1) * unit) >> shift);
    return last <= INT32_MAX && last <= far;
}

// What stays the same over the walk of one tile's layer.
struct Walk {
    const TileLayerView* v;
    Unpacker u;
    GeoRect keep;  // the whole plane when every part is wanted
    // The keep rectangle as packed values of this block, so that a stored box is tested
    // before it is unpacked, which a part passed over then never is. Exact only where the
    // packing unpacks in order (any block the map compiler wrote); a damaged block header
    // leaves the test to the unpacked box.
    bool packedExact;
    int32_t xFirst, xLast, yFirst, yLast;
    const MdbKeepEdge* edges;  // the half-planes a kept part's box must meet, edgeCount of them
    int edgeCount;

    Walk(const TileLayerView* view, const GeoRect* k, const MdbKeepEdge* e = nullptr, int ne = 0)
        : v(view), u(view), keep(k ? *k : GeoRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}),
          packedExact(UnpacksInOrder(u.x0, u.x1, u.xUnit, u.shift) && UnpacksInOrder(u.y0, u.y1, u.yUnit, u.shift)),
          xFirst(0), xLast(MDB_PACK_FAR_EDGE), yFirst(0), yLast(MDB_PACK_FAR_EDGE), edges(e), edgeCount(e ? ne : 0)
    {
        if (!packedExact || !k) return;
        xFirst = FirstPackedAtLeast(u.x0, u.x1, u.xUnit, u.shift, keep.xMin);
        xLast = LastPackedAtMost(u.x0, u.x1, u.xUnit, u.shift, keep.xMax);
        yFirst = FirstPackedAtLeast(u.y0, u.y1, u.yUnit, u.shift, keep.yMin);
        yLast = LastPackedAtMost(u.y0, u.y1, u.yUnit, u.shift, keep.yMax);
    }
    // The same test as the drawer's (both bounds inside, so an inverted box behaves alike).
    bool Misses(const Box& b) const
    {
        return b.maxX < keep.xMin || keep.xMax < b.minX || b.maxY < keep.yMin || keep.yMax < b.minY;
    }
    // Whether the box lies wholly outside one of the half-planes. Every edge is tested, the
    // answers joined without a branch: which parts lie beside a view's ground follows the
    // map, not a pattern a branch could learn.
    bool OutsideEdges(const Box& b) const
    {
        bool outside = false;
        for (int i = 0; i < edgeCount; i++) outside |= qdx_mdb_BoxOutsideEdge(edges[i], b.minX, b.minY, b.maxX, b.maxY);
        return outside;
    }
    // The test of a stored box (packed minimum and maximum corners; the same place for a
    // point), which unpacks it into *box only when it meets the rectangle.
    bool MissesStored(const uint8_t* minCorner, const uint8_t* maxCorner, Box* box) const
    {
        if (packedExact) {
            // The four compares joined without a branch each: which parts miss follows the map.
            const int32_t x0 = qdx_core_GetLeU16(minCorner), y0 = qdx_core_GetLeU16(minCorner + 2);
            const int32_t x1 = qdx_core_GetLeU16(maxCorner), y1 = qdx_core_GetLeU16(maxCorner + 2);
            if ((x1 < xFirst) | (x0 > xLast) | (y1 < yFirst) | (y0 > yLast)) return true;
            u.Point(minCorner, &box->minX, &box->minY);
            u.Point(maxCorner, &box->maxX, &box->maxY);
            return edgeCount > 0 && OutsideEdges(*box);
        }
        u.Point(minCorner, &box->minX, &box->minY);
        u.Point(maxCorner, &box->maxX, &box->maxY);
        return Misses(*box) || (edgeCount > 0 && OutsideEdges(*box));
    }
    // The same for a box given unpacked.
    bool MissesArea(const Box& b) const { return Misses(b) || (edgeCount > 0 && OutsideEdges(b)); }
};

void PartBox(const Unpacker& u, const uint8_t* p, int32_t* minX, int32_t* minY, int32_t* maxX, int32_t* maxY)
{
    Box b = DecodeBox(u, p);
    *minX = b.minX, *minY = b.minY, *maxX = b.maxX, *maxY = b.maxY;
}

enum class Decoded { kStop, kVisit, kPassOver };

// The fields every kind sets alike, and the box.
void Begin(const TileLayerView* v, const uint8_t* part, const Box& box, int32_t count, MdbLayerPart* o)
{
    o->kind = v->itemKind;
    o->classCode = (int32_t)v->itemMore[0];
    o->attr = 0;
    o->oneWay = 0;
    o->roadFlags = 0;
    o->link = 0;
    o->tile = v->tile;
    o->offset = (int32_t)(part - v->block);
    o->xy = nullptr;
    o->name = nullptr;
    o->nameText = nullptr;
    o->nameChars = 0;
    o->count = count;
    o->minX = box.minX, o->minY = box.minY, o->maxX = box.maxX, o->maxY = box.maxY;
}

// A part is checked whole against its block (header, point run, name) before it is passed
// over for its box, so a damaged part ends its item's walk whether or not it is in view;
// only a part that is visited has its fields filled. Kind is the item's kind (areas stand
// for lines too), known before the walk of an item's parts, so each kind's walk has its own
// decoder with no choice left in it.
template <uint16_t Kind>
[[gnu::always_inline]] inline Decoded DecodeAs(const Walk& w, const uint8_t* part, MdbPartBuffers* b, MdbLayerPart* o)
{
    const TileLayerView* v = w.v;
    switch (Kind) {
    case MDB_KIND_AREA:
    case MDB_KIND_LINE: {
        if (!Fits(v, part, MDB_AP_HEADER_BYTES)) return Decoded::kStop;
        int n = qdx_core_GetLeU16(part + MDB_AP_COUNT);
        // A part longer than the maximum goes out without points; the drawer refuses it with
        // its own code.
        bool points = n <= MDB_MAX_PART_POINTS;
        if (points && !Fits(v, part + MDB_AP_POINTS, 4ull * n)) return Decoded::kStop;
        Box box;
        if (w.MissesStored(part + MDB_AP_BBOX, part + MDB_AP_BBOX + 4, &box)) return Decoded::kPassOver;
        Begin(v, part, box, n, o);
        if (points) DecodePoints(w.u, part + MDB_AP_POINTS, n, b, o);
        return Decoded::kVisit;
    }
    case MDB_KIND_NAMED_POINT: {
        if (!Fits(v, part, MDB_NP_HEADER_BYTES)) return Decoded::kStop;
        int bytes = qdx_core_GetLeU16(part + MDB_NP_NAME_BYTES);
        if (!Fits(v, part + MDB_NP_NAME, (uint64_t)bytes)) return Decoded::kStop;
        Box box;
        if (w.MissesStored(part + MDB_NP_POS, part + MDB_NP_POS, &box)) return Decoded::kPassOver;
        Begin(v, part, box, 1, o);
        b->xy[0] = box.minX, b->xy[1] = box.minY;
        o->xy = b->xy;
        o->classCode = (int32_t)qdx_core_GetLeU32(part + MDB_NP_CLASS);
        o->attr = v->itemMore[1];
        CopyName(part + MDB_NP_NAME, bytes / 2, b, o);
        return Decoded::kVisit;
    }
    case MDB_KIND_ROAD: {
        if (!Fits(v, part, MDB_ROAD_RECORD_BYTES) || !v->points) return Decoded::kStop;
        int n = qdx_core_GetLeU16(part + MDB_RR_POINTS);
        uint32_t pointOfs = qdx_core_GetLeU32(part + MDB_RR_POINT_OFS);
        bool points = n <= MDB_MAX_PART_POINTS;
        if (points && !Fits(v, v->points + pointOfs, 4ull * n)) return Decoded::kStop;
        Box box;
        if (w.MissesStored(part + MDB_RR_BBOX, part + MDB_RR_BBOX + 4, &box)) return Decoded::kPassOver;
        Begin(v, part, box, n, o);
        uint32_t flags = qdx_core_GetLeU32(part + MDB_RR_FLAGS);
        o->roadFlags = flags;
        o->link = qdx_core_GetLeU16(part + MDB_RR_ID);
        o->attr = flags & 0xF00F;  // name kind and road form
        o->oneWay = (int32_t)((flags >> MDB_RF_ONEWAY_SHIFT) & 3);
        if (!points) return Decoded::kVisit;
        DecodePoints(w.u, v->points + pointOfs, n, b, o);
        int16_t nameOfs = qdx_core_GetLeS16(part + MDB_RR_NAME_OFS);
        int nameLen = part[MDB_RR_NAME_LEN];
        if (nameOfs >= 0 && v->texts && nameLen > 0) {
            const uint8_t* t = v->texts + nameOfs;
            int chars = nameLen < MDB_PART_NAME_CHARS ? nameLen : MDB_PART_NAME_CHARS;
            if (Fits(v, t, 2ull * chars)) {
                o->nameText = t;
                o->nameChars = chars;
                if (!b->roadNamesInBlock) CopyName(t, chars, b, o);
            }
        }
        return Decoded::kVisit;
    }
    case MDB_KIND_POI: {
        // A point of interest: its exact place, its category as its class and its name.
        if (!Fits(v, part, MDB_POI_RECORD_BYTES)) return Decoded::kStop;
        Box box;
        box.minX = box.maxX = qdx_core_GetLeS32(part + MDB_POI_X);
        box.minY = box.maxY = qdx_core_GetLeS32(part + MDB_POI_Y);
        if (w.MissesArea(box)) return Decoded::kPassOver;
        Begin(v, part, box, 1, o);
        b->xy[0] = box.minX, b->xy[1] = box.minY;
        o->xy = b->xy;
        o->classCode = (int32_t)qdx_core_GetLeU32(part + MDB_POI_CATEGORY);
        TileLayerView at = *v;
        at.part = part;
        if (qdx_mdb_GetItemText(&at, b->name, MDB_PART_NAME_CHARS + 1) > 0) o->name = b->name;
        return Decoded::kVisit;
    }
    case MDB_KIND_WARNING: {
        // A warning point: its exact place and its name.
        if (!Fits(v, part, MDB_WARN_RECORD_BYTES)) return Decoded::kStop;
        Box box;
        box.minX = box.maxX = qdx_core_GetLeS32(part + MDB_WARN_X);
        box.minY = box.maxY = qdx_core_GetLeS32(part + MDB_WARN_Y);
        if (w.MissesArea(box)) return Decoded::kPassOver;
        Begin(v, part, box, 1, o);
        b->xy[0] = box.minX, b->xy[1] = box.minY;
        o->xy = b->xy;
        return Decoded::kVisit;
    }
    default: return Decoded::kStop;
    }
}

// The one choice over item kinds: runs the form given, compiled for the decoder of the kind
// (areas stand for lines), or for kind 0 when the kind has no decoder. Decoding one part and
// walking an item's parts both pass their own form, so each runs with no choice left in it.
template <class Form>
[[gnu::always_inline]] inline auto ByItemKind(uint16_t kind, Form&& form)
{
    switch (kind) {
    case MDB_KIND_AREA:
    case MDB_KIND_LINE: return form.template operator()<MDB_KIND_AREA>();
    case MDB_KIND_NAMED_POINT: return form.template operator()<MDB_KIND_NAMED_POINT>();
    case MDB_KIND_ROAD: return form.template operator()<MDB_KIND_ROAD>();
    case MDB_KIND_POI: return form.template operator()<MDB_KIND_POI>();
    case MDB_KIND_WARNING: return form.template operator()<MDB_KIND_WARNING>();
    default: return form.template operator()<0>();
    }
}

// The parts of the view's current item, decoded as Kind, until one does not fit its block
// or the visitor stops the walk (its value).
template <uint16_t Kind>
int32_t VisitParts(const Walk& w, TileLayerView* v, MdbPartBuffers* b, MdbLayerPart* o, MdbPartVisitor visit, void* user)
{
    if constexpr (Kind == 0) return 0;  // a kind without a decoder has no parts to give
    while (const uint8_t* part = qdx_mdb_StepPart(v)) {
        const Decoded d = DecodeAs<Kind>(w, part, b, o);
        if (d == Decoded::kStop) break;
        if (d == Decoded::kPassOver) continue;
        if (const int32_t rc = visit(user, o)) return rc;
    }
    return 0;
}

}  // namespace

const uint16_t* qdx_mdb_CopyPartName(const uint8_t* t, int32_t chars, uint16_t* out)
{
    if (chars < 0) chars = 0;
    if (chars > MDB_PART_NAME_CHARS) chars = MDB_PART_NAME_CHARS;
    // The stored characters are little-endian UTF-16: a little-endian host takes them as they
    // are, eight at a time and then one by one (a copy of a length known only here would be
    // a string instruction whose start-up costs more than a short name).
    if constexpr (std::endian::native == std::endian::little) {
        uint8_t* to = reinterpret_cast<uint8_t*>(out);
        int i = 0;
        for (; i + 8 <= chars; i += 8) std::memcpy(to + 2 * i, t + 2 * i, 16);
        for (; i < chars; i++) std::memcpy(to + 2 * i, t + 2 * i, 2);
    } else {
        for (int i = 0; i < chars; i++) out[i] = qdx_core_GetLeU16(t + 2 * i);
    }
    out[chars] = 0;
    return out;
}

bool qdx_mdb_DecodeLayerPart(const TileLayerView* v, const uint8_t* part, MdbPartBuffers* b, MdbLayerPart* o)
{
    // A refused part leaves the item's own fields and no points.
    o->kind = v->itemKind;
    o->classCode = (int32_t)v->itemMore[0];
    o->attr = 0;
    o->oneWay = 0;
    o->roadFlags = 0;
    o->link = 0;
    o->tile = v->tile;
    o->offset = part && v->block ? (int32_t)(part - v->block) : 0;
    o->xy = nullptr;
    o->name = nullptr;
    o->nameText = nullptr;
    o->nameChars = 0;
    const Walk w(v, nullptr);
    return ByItemKind(v->itemKind, [&]<uint16_t Kind>() { return DecodeAs<Kind>(w, part, b, o); }) == Decoded::kVisit;
}

int32_t qdx_mdb_VisitLayerPartsInRect(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems,
                                      const GeoRect* keep, MdbItemFilter keepItem, MdbPartBuffers* b,
                                      MdbPartVisitor visit, void* user)
{
    return qdx_mdb_VisitLayerPartsInArea(store, tile, layer, maxItems, keep, nullptr, 0, keepItem, b, visit, user);
}

int32_t qdx_mdb_VisitLayerPartsInArea(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems,
                                      const GeoRect* keep, const MdbKeepEdge* edges, int edgeCount,
                                      MdbItemFilter keepItem, MdbPartBuffers* b, MdbPartVisitor visit, void* user)
{
    if (!b || !visit) return 0;
    TileLayerView v;
    if (qdx_mdb_LockTileLayer(store, tile, layer, &v) != MDB_OK) return 0;
    int32_t items = 0;
    qdx_mdb_LayerItemCount(&v, &items);
    int32_t rc = 0;
    if (items >= 1 && items <= maxItems && v.block) {
        const Walk w(&v, keep, edges, edgeCount);
        MdbLayerPart o{};
        // The filter's answers by kind and class, kept for the tile: a tile's items share a few
        // classes, and the answer depends on nothing else.
        struct Answer {
            int32_t kind, classCode;
            bool known, keep;
        } answers[32]{};
        for (int32_t i = 0; i < items && rc == 0; i++) {
            if (qdx_mdb_SelectItem(i, &v) != MDB_OK) break;
            if (keepItem) {
                const int32_t classCode = (int32_t)v.itemMore[0];
                Answer& a = answers[((uint32_t)classCode ^ ((uint32_t)v.itemKind << 3)) % 32u];
                if (!a.known || a.kind != v.itemKind || a.classCode != classCode)
                    a = Answer{v.itemKind, classCode, true, keepItem(user, v.itemKind, classCode)};
                if (!a.keep) continue;
            }
            rc = ByItemKind(v.itemKind, [&]<uint16_t Kind>() { return VisitParts<Kind>(w, &v, b, &o, visit, user); });
        }
    }
    qdx_mdb_ReleaseTileLayer(store, &v);
    return rc;
}

int32_t qdx_mdb_VisitLayerParts(MapDataStore* store, TileId tile, int32_t layer, int32_t maxItems, MdbPartBuffers* b,
                                MdbPartVisitor visit, void* user)
{
    return qdx_mdb_VisitLayerPartsInRect(store, tile, layer, maxItems, nullptr, nullptr, b, visit, user);
}

bool qdx_mdb_GetPartBox(const TileLayerView* v, int32_t* minX, int32_t* minY, int32_t* maxX, int32_t* maxY)
{
    if (!v || !v->block || !v->part) return false;
    const uint8_t* p = v->part;
    switch (v->itemKind) {
    case MDB_KIND_ROAD:
        if (!Fits(v, p, MDB_ROAD_RECORD_BYTES)) return false;
        PartBox(Unpacker(v), p + MDB_RR_BBOX, minX, minY, maxX, maxY);
        return true;
    case MDB_KIND_AREA:
    case MDB_KIND_LINE:
        if (!Fits(v, p, MDB_AP_HEADER_BYTES)) return false;
        PartBox(Unpacker(v), p + MDB_AP_BBOX, minX, minY, maxX, maxY);
        return true;
    case MDB_KIND_NAMED_POINT:
        if (!Fits(v, p, MDB_NP_HEADER_BYTES)) return false;
        Unpacker(v).Point(p + MDB_NP_POS, minX, minY);
        *maxX = *minX;
        *maxY = *minY;
        return true;
    default: return false;
    }
}
