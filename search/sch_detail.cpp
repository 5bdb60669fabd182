// Detail texts of a point of interest: its telephone number, address, up to two extra
// texts and one number, for a hit from the map tiles (kind 0) or from a session (kind 1).
// The caller asks for the size first, allocates it, and gets pointers into its buffer.
//
// The item's text area is copied whole; every text inside it must lie inside the area and
// start on an even offset (they are UCS-2), else it counts as absent. The extra texts of a
// session hit live in its block's text part and are copied after the area.
#include <cstring>

#include "base/qdx_bytes.h"
#include "search/sch_internal.h"

namespace {

// Pointers into a locked tile or the session's buffer, owned by neither function that fills them.
// They hold until the tile is released or another block is loaded.
struct Area {
    const uint8_t* item;      // the 40-byte item record
    const uint8_t* bytes;     // the text area
    int32_t length;
    bool mapItem;
};

// Where the two extra texts are. For a session hit the offsets count from the block's text part,
// for a map hit from the item's own text area.
struct Reference {
    bool present;
    int32_t offset1, length1, offset2, length2;
};

uint32_t flags(const Area& a) { return qdx_core_GetLeU32(a.item + SCH_ITEM_FLAGS); }

Reference referenceOf(const Area& a)
{
    Reference r{};
    uint32_t f = flags(a);
    if (((f >> SCH_DF_REFERENCE_SHIFT) & 0xF) == 0) return r;
    // The reference has no offset of its own; its place is the sum of the lengths before it. Name
    // 12, phone 14, address 30 and value 4 put it at 60, and a map item with 6 bytes of initials
    // has it at 66.
    int64_t at = (int64_t)a.item[SCH_ITEM_NAME_BYTES] + a.item[SCH_ITEM_PHONE_BYTES] + (f & SCH_DF_ADDRESS_MASK) +
                 ((f >> SCH_DF_VALUE_SHIFT) & 0xF);
    if (a.mapItem) at += qdx_core_GetLeS16(a.item + SCH_ITEM_INITIALS_BYTES);
    // Four 16-bit numbers are read, so 8 bytes must remain; otherwise the reference counts as
    // absent.
    if (at < 0 || at + 8 > a.length) return r;
    r.present = true;
    r.offset1 = qdx_core_GetLeS16(a.bytes + at);
    r.length1 = qdx_core_GetLeS16(a.bytes + at + 2);
    r.offset2 = qdx_core_GetLeS16(a.bytes + at + 4);
    r.length2 = qdx_core_GetLeS16(a.bytes + at + 6);
    return r;
}

// Size and copy use the same two tests, which keeps the size promised to the caller large enough
// for what is copied.
bool extra1Wanted(const Area& a, const Reference& r) { return r.present && ((flags(a) >> SCH_DF_EXTRA1_SHIFT) & 0xF) && r.length1 > 0; }
bool extra2Wanted(const Area& a, const Reference& r) { return r.present && ((flags(a) >> SCH_DF_EXTRA2_SHIFT) & 0xF) && r.length2 > 0; }

// The item of a session hit and its text area inside the buffered item part.
bool sessionArea(MapDataStore* store, SearchSession* s, const SearchResult* result, Area* a)
{
    // Loading comes first because the item and its texts are read from s->buffer afterwards.
    if (!qdx_sch_LoadPoiBlock(store, s, result->location)) return false;
    const uint8_t* e = s->blocks + (size_t)result->location * SCH_POI_BLOCK_SIZE;
    uint32_t itemLength = qdx_core_GetLeU16(e + SCH_BLK_ITEM_LENGTH);
    // For a session hit the upper bits of kindWord are an item number: item 2 takes bytes 80 to
    // 119, so the item part must be at least 120 bytes long.
    int64_t k = (uint32_t)result->kindWord >> 4;
    if ((k + 1) * SCH_ITEM_SIZE > itemLength) return false;
    a->item = s->buffer + k * SCH_ITEM_SIZE;
    a->mapItem = false;
    int32_t at = qdx_core_GetLeS32(a->item + SCH_ITEM_TEXT_OFFSET);
    a->length = qdx_core_GetLeS32(a->item + SCH_ITEM_TEXT_LENGTH);
    // A text area that does not fit becomes empty and bytes falls back to the start of the buffer;
    // the item itself stays usable, so the result is still true.
    if (at < 0 || a->length < 0 || (int64_t)at + a->length > itemLength) a->length = 0;
    a->bytes = s->buffer + (a->length ? at : 0);
    return true;
}

bool mapArea(const TileLayerView* v, const SearchResult* result, Area* a)
{
    // For a map hit the same bits are a byte offset into the block, not an item number.
    int64_t itemAt = (uint32_t)result->kindWord >> 4;
    if (!v->block || itemAt + SCH_ITEM_SIZE > (int64_t)v->length || !v->texts) return false;
    a->item = v->block + itemAt;
    a->mapItem = true;
    // The stored offset counts from texts; it is turned into an offset from the block so that it
    // can be checked against the block's length.
    int64_t at = (int64_t)(v->texts - v->block) + qdx_core_GetLeS32(a->item + SCH_ITEM_TEXT_OFFSET);
    a->length = qdx_core_GetLeS32(a->item + SCH_ITEM_TEXT_LENGTH);
    if (at < 0 || a->length < 0 || at + a->length > (int64_t)v->length) a->length = 0;
    a->bytes = v->block + (a->length ? at : 0);
    return true;
}

const uint16_t* textIn(uint8_t* buffer, int32_t areaLength, int32_t offset, int32_t length)
{
    // In an area of 50 bytes, offset 20 with length 30 fits exactly, while offset 21 is refused as
    // odd.
    if (offset < 0 || (offset & 1) || length <= 0 || (int64_t)offset + length > areaLength) return nullptr;
    return (const uint16_t*)(buffer + offset);
}

// buffer must already hold the copy of the text area, and out must be zeroed, because fields
// without a valid text are left as they are.
void fillCommon(const Area& a, uint8_t* buffer, ResultDetail* out)
{
    uint32_t f = flags(a);
    int32_t telLength = a.item[SCH_ITEM_PHONE_BYTES];
    int32_t addrLength = (int32_t)(f & SCH_DF_ADDRESS_MASK);
    int32_t addrAt = qdx_core_GetLeS16(a.item + SCH_ITEM_ADDRESS_OFFSET);
    // A length of 2 or less is at most one UCS-2 unit and is treated as no text.
    if (telLength > 2) {
        out->telephone = textIn(buffer, a.length, qdx_core_GetLeS16(a.item + SCH_ITEM_PHONE_OFFSET), telLength);
        if (out->telephone) out->telephoneLength = (uint8_t)telLength;
    }
    if (addrLength > 2) {
        out->address = textIn(buffer, a.length, addrAt, addrLength);
        if (out->address) out->addressLength = (uint16_t)addrLength;
    }
    // The number is stored right behind the address. With the address at 20 and 30 bytes long it
    // takes bytes 50 to 53, so the area must have at least 54.
    if (((f >> SCH_DF_VALUE_SHIFT) & 0xF) == 4 && addrAt >= 0 && (int64_t)addrAt + addrLength + 4 <= a.length)
        out->value = qdx_core_GetLeS32(buffer + addrAt + addrLength);
}

}  // namespace

// Returns the bytes that qdx_sch_GetResultDetail may write: 0 when there is nothing to show, -1
// for a result of another kind.
int32_t qdx_sch_GetResultDetailSize(MapDataStore* store, const SearchResult* result)
{
    if (!store || !result) return 0;
    int32_t kind = result->kindWord & 0xF;
    if (result->kindWord < 0 || (kind != SCH_KIND_MAP_OBJECT && kind != SCH_KIND_POI_SESSION)) return -1;
    Area a{};
    if (kind == SCH_KIND_MAP_OBJECT) {
        TileLayerView v;
        if (qdx_mdb_LockTileLayer(store, result->location, SCH_LAYER_POI, &v) != MDB_OK) return 0;
        int32_t size = mapArea(&v, result, &a) ? a.length : 0;
        // The length is taken before the release, because the item lies inside the locked tile.
        qdx_mdb_ReleaseTileLayer(store, &v);
        return size;
    }
    SearchSession* s = qdx_sch_Session(store);
    if (!store->search.sessionFile || !s || store->search.sessionKind != SCH_SESSION_POI) return 0;
    if (!sessionArea(store, s, result, &a)) return 0;
    int32_t size = a.length;
    Reference r = referenceOf(a);
    // Extra texts are added by their stated length without checking the text part, so the size is
    // an upper limit. A map hit adds nothing, as its extras lie inside the area.
    if (extra1Wanted(a, r)) size += r.length1;
    if (extra2Wanted(a, r)) size += r.length2;
    return size;
}

// buffer must have at least the size given by qdx_sch_GetResultDetailSize for the same result. The
// pointers set in out lead into it and last as long as it does.
int32_t qdx_sch_GetResultDetail(MapDataStore* store, const SearchResult* result, ResultDetail* out, uint8_t* buffer)
{
    if (out) std::memset(out, 0, sizeof *out);
    if (!store || !result || !out || !buffer) return SCH_BAD_STATE;
    int32_t kind = result->kindWord & 0xF;
    Area a{};
    if (result->kindWord >= 0 && kind == SCH_KIND_POI_SESSION) {
        SearchSession* s = qdx_sch_Session(store);
        if (!store->search.sessionFile || !s || store->search.sessionKind != SCH_SESSION_POI) return SCH_BAD_STATE;
        if (!sessionArea(store, s, result, &a) || a.length <= 0 ||
            qdx_core_GetLeS32(a.item + SCH_ITEM_TEXT_OFFSET) <= 0)
            return SCH_BAD_STATE;
        std::memcpy(buffer, a.bytes, (size_t)a.length);
        fillCommon(a, buffer, out);
        Reference r = referenceOf(a);
        int32_t at = a.length;
        auto copyExtra = [&](int32_t offset, int32_t length, const uint16_t** text, uint16_t* len) {
            // An extra text outside the text part is left out and does not move at, so the next
            // one takes its place.
            if (!s->textPart || offset < 0 || (int64_t)offset + length > s->textLength) return;
            std::memcpy(buffer + at, s->textPart + offset, (size_t)length);
            *text = (at & 1) ? nullptr : (const uint16_t*)(buffer + at);
            if (*text) *len = (uint16_t)length;
            at += length;
        };
        if (extra1Wanted(a, r)) copyExtra(r.offset1, r.length1, &out->extra1, &out->extra1Length);
        if (extra2Wanted(a, r)) copyExtra(r.offset2, r.length2, &out->extra2, &out->extra2Length);
        return SCH_OK;
    }
    if (result->kindWord < 0 || kind != SCH_KIND_MAP_OBJECT) return SCH_BAD_STATE;
    TileLayerView v;
    int32_t rc = qdx_mdb_LockTileLayer(store, result->location, SCH_LAYER_POI, &v);
    if (rc != MDB_OK) return rc;
    if (mapArea(&v, result, &a)) {
        // A map item without texts still returns SCH_OK with out all zeros, whereas a session hit
        // with an empty area is SCH_BAD_STATE.
        if (a.length > 0 && qdx_core_GetLeS32(a.item + SCH_ITEM_TEXT_OFFSET) >= 0) {
            std::memcpy(buffer, a.bytes, (size_t)a.length);
            fillCommon(a, buffer, out);
            Reference r = referenceOf(a);
            if (extra1Wanted(a, r)) {
                out->extra1 = textIn(buffer, a.length, r.offset1, r.length1);
                if (out->extra1) out->extra1Length = (uint16_t)r.length1;
            }
            if (extra2Wanted(a, r)) {
                out->extra2 = textIn(buffer, a.length, r.offset2, r.length2);
                if (out->extra2) out->extra2Length = (uint16_t)r.length2;
            }
        }
    }
    // Released after the last use of the item; out points into the caller's copy, so it does not
    // depend on the tile.
    qdx_mdb_ReleaseTileLayer(store, &v);
    return SCH_OK;
}
