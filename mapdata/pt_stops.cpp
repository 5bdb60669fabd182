// Transit stops: stop and member records, stop groups, names and the nearest-stop search.
//
// Every record is read through the read-ahead buffer (pt_file.cpp) at its place in the
// selected data set. The search scans the whole stop table once, keeps at most 32
// candidates ordered by planar distance and turns them into stop groups; continuation
// records and emptied stops (kinds -1 and -2) never come back as results.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/pt.h"
#include "mapdata/pt_format.h"

namespace {

uint32_t SetBase(const TransitPointDb* db) { return qdx_core_GetLeU32(db->entry + PT_DIR_OFFSET); }

// Table offsets in the header count from the data set, not the file: a set at 1000 with a table
// offset of 264 has that table at 1264.
uint32_t Table(const TransitPointDb* db, uint32_t at) { return SetBase(db) + qdx_core_GetLeU32(db->setHeader + at); }

// True only when all n bytes came.
bool ReadBytes(TransitPointDb* db, uint32_t at, void* dst, int32_t n)
{
    return qdx_pt_Seek(db, (int32_t)at, QDX_SEEK_SET) == 0 && qdx_pt_Read(db, dst, n) == n;
}

void Put16(TransitStopGroup* g, uint32_t at, uint16_t v) { qdx_core_PutLeU16(g->bytes + at, v); }
void Put32(TransitStopGroup* g, uint32_t at, int32_t v) { qdx_core_PutLeS32(g->bytes + at, v); }

// Appends the members of a stop record to a group (16 at most).
void AddMembers(TransitPointDb* db, const TransitStopRecord& r, int16_t kind, TransitStopGroup* g)
{
    // qdx_pt_ReadStop has already limited memberCount to 8, which keeps this index inside the
    // array.
    for (uint16_t i = 0; i < r.memberCount; i++) {
        // The count is taken from the group each time, so a second call for the continuation
        // record appends after the first one's members.
        int32_t count = qdx_pt_GroupMemberCount(g);
        if (count >= 16) return;
        int32_t x, y;
        // A member that cannot be read is dropped alone.
        if (qdx_pt_ReadLine(db, r.members[i], &x, &y) != 0) continue;
        // Slot 2 starts at 112: x at 120, y at 124, index at 128, kind at 130. The sixteenth
        // slot's last field ends at 860, below the stop's own position at 904.
        uint32_t slot = (uint32_t)count * 56;
        Put32(g, slot + 8, x);
        Put32(g, slot + 12, y);
        Put16(g, slot + 16, r.members[i]);
        Put16(g, slot + 18, (uint16_t)kind);
        // Raised only after the slot is filled, so a member that was skipped leaves no gap.
        Put16(g, 2, (uint16_t)(count + 1));
    }
}

// Does no range check; callers test n against the stop count first. Stop 10 lies 480 bytes into
// the table.
uint32_t StopAt(const TransitPointDb* db, int32_t n)
{
    return Table(db, PT_SET_STOP_TABLE) + (uint32_t)n * db->recordSizes[0];
}

}  // namespace

int32_t qdx_pt_ReadStop(TransitPointDb* db, int32_t n, TransitStopRecord* r)
{
    if (qdx_pt_IsClosed(db)) return PT_ERR_NOT_OPEN;
    if (n < 0 || n >= qdx_pt_StopCount(db)) return PT_ERR_FILE;
    uint8_t b[PT_STOP_BYTES];
    // 36 bytes reach the end of the last field used, the one at 32; the rest of b stays unset and
    // must not be read.
    if (!ReadBytes(db, StopAt(db, n), b, 36)) return PT_ERR_FILE;
    r->kind = qdx_core_GetLeS16(b + PT_STOP_KIND);
    // A stored count of 12 becomes 8, the number of slots in the record.
    r->memberCount = std::min<uint16_t>(qdx_core_GetLeU16(b + PT_STOP_MEMBER_COUNT), PT_STOP_MAX_MEMBERS);
    for (uint32_t i = 0; i < PT_STOP_MAX_MEMBERS; i++) r->members[i] = qdx_core_GetLeU16(b + PT_STOP_MEMBERS + 2 * i);
    r->next = qdx_core_GetLeU16(b + PT_STOP_NEXT);
    r->x = qdx_core_GetLeS32(b + PT_STOP_X);
    r->y = qdx_core_GetLeS32(b + PT_STOP_Y);
    r->third = qdx_core_GetLeS32(b + PT_STOP_THIRD);
    return 0;
}

int32_t qdx_pt_ReadStopPos(TransitPointDb* db, int32_t n, int32_t* x, int32_t* y)
{
    if (qdx_pt_IsClosed(db)) return PT_ERR_NOT_OPEN;
    if (!x || !y || n < 0 || n >= qdx_pt_StopCount(db)) return PT_ERR_FILE;
    if (qdx_pt_Seek(db, (int32_t)(StopAt(db, n) + PT_STOP_X), QDX_SEEK_SET) != 0) return PT_ERR_FILE;
    // One seek serves both values because y directly follows x in the record. If the second read
    // fails, *x has already been written.
    return qdx_pt_ReadI32(db, x) == 0 && qdx_pt_ReadI32(db, y) == 0 ? 0 : PT_ERR_FILE;
}

// Gives the stored kind as it is, including -1 and -2 for emptied records.
int32_t qdx_pt_ReadStopKind(TransitPointDb* db, int32_t n, int16_t* kind)
{
    if (qdx_pt_IsClosed(db)) return PT_ERR_NOT_OPEN;
    uint16_t k = 0;
    if (!kind || n < 0 || n >= qdx_pt_StopCount(db)) return PT_ERR_FILE;
    if (qdx_pt_Seek(db, (int32_t)(StopAt(db, n) + PT_STOP_KIND), QDX_SEEK_SET) != 0 || qdx_pt_ReadU16(db, &k) != 0)
        return PT_ERR_FILE;
    *kind = (int16_t)k;
    return 0;
}

int32_t qdx_pt_ReadLine(TransitPointDb* db, int32_t m, int32_t* x, int32_t* y)
{
    if (qdx_pt_IsClosed(db)) return PT_ERR_NOT_OPEN;
    // Twelve bytes cover the record up to the end of y; x and y are written only after the whole
    // read succeeded.
    uint8_t b[12];
    if (m < 0 || !ReadBytes(db, Table(db, PT_SET_MEMBER_TABLE) + (uint32_t)m * db->recordSizes[1], b, sizeof b))
        return PT_ERR_FILE;
    *x = qdx_core_GetLeS32(b + PT_MEMBER_X);
    *y = qdx_core_GetLeS32(b + PT_MEMBER_Y);
    return 0;
}

// The offset counts from the start of the file. Nothing is added here, so the caller includes the
// data set's base, as qdx_pt_GetItemName does through Table.
int32_t qdx_pt_ReadName(TransitPointDb* db, uint32_t offset, uint8_t* buffer, int32_t length)
{
    if (!buffer || length <= 0) return PT_ERR_ARG;
    if (qdx_pt_IsClosed(db)) return PT_ERR_NOT_OPEN;
    uint8_t name[PT_NAME_BYTES];
    if (!ReadBytes(db, offset, name, PT_NAME_BYTES)) return PT_ERR_FILE;
    // A length below 44 cuts the text without adding a terminator: 10 bytes give five UTF-16
    // units.
    std::memcpy(buffer, name, (size_t)std::min<int32_t>(length, PT_NAME_BYTES));
    return 0;
}

// Writes only the head fields, the stop position and the filled slots, so callers clear the group
// first.
int32_t qdx_pt_ReadStopGroup(TransitPointDb* db, int32_t n, TransitStopGroup* g)
{
    TransitStopRecord r;
    int32_t rc = qdx_pt_ReadStop(db, n, &r);
    if (rc != 0) return rc;
    Put16(g, 0, (uint16_t)r.kind);
    // Must come before AddMembers, which appends at this count.
    Put16(g, 2, 0);
    Put16(g, 4, (uint16_t)n);
    Put32(g, 904, r.x);
    Put32(g, 908, r.y);
    AddMembers(db, r, r.kind, g);
    // One continuation is followed and its own next is ignored, which gives at most 8 + 8 members.
    // They carry the first record's kind, and a continuation that cannot be read leaves a shorter
    // group, not an error.
    if (r.next != PT_NO_NEXT) {
        TransitStopRecord c;
        if (qdx_pt_ReadStop(db, r.next, &c) == 0) AddMembers(db, c, r.kind, g);
    }
    return 0;
}

int qdx_pt_CompareDistance(const void* a, const void* b)
{
    const TransitCandidate* x = static_cast<const TransitCandidate*>(a);
    const TransitCandidate* y = static_cast<const TransitCandidate*>(b);
    // Compared rather than subtracted, since a difference of two 32-bit values could overflow.
    return x->distance < y->distance ? -1 : x->distance > y->distance ? 1 : 0;
}

int16_t qdx_pt_GroupKind(const TransitStopGroup* g) { return qdx_core_GetLeS16(g->bytes); }
int32_t qdx_pt_GroupMemberCount(const TransitStopGroup* g) { return qdx_core_GetLeU16(g->bytes + 2); }
int32_t qdx_pt_GroupStopIndex(const TransitStopGroup* g) { return qdx_core_GetLeU16(g->bytes + 4); }
void qdx_pt_GroupStopPos(const TransitStopGroup* g, int32_t* x, int32_t* y)
{
    *x = qdx_core_GetLeS32(g->bytes + 904);
    *y = qdx_core_GetLeS32(g->bytes + 908);
}
// i must be below the member count; nothing is checked here.
void qdx_pt_GroupMemberPos(const TransitStopGroup* g, int32_t i, int32_t* x, int32_t* y)
{
    *x = qdx_core_GetLeS32(g->bytes + i * 56 + 8);
    *y = qdx_core_GetLeS32(g->bytes + i * 56 + 12);
}

int32_t qdx_pt_GetItemName(TransitPointDb* db, int32_t n, uint8_t* buffer, int32_t length)
{
    if (!buffer || length <= 0) return PT_ERR_ARG;
    if (!db || !db->open) return PT_ERR_NOT_OPEN;
    if (n == 0xFFFF || n < 0 || n >= qdx_pt_StopCount(db)) return PT_ERR_FILE;
    // Names run parallel to the stop table, so the stop index serves for both: name 3 is 132 bytes
    // into its table.
    return qdx_pt_ReadName(db, Table(db, PT_SET_NAME_TABLE) + (uint32_t)n * PT_NAME_BYTES, buffer, length);
}

int32_t qdx_pt_GetStopGroup(TransitPointDb* db, int32_t n, TransitStopGroup* group)
{
    if (!group) return PT_ERR_ARG;
    if (!db || !db->open) return PT_ERR_NOT_OPEN;
    std::memset(group, 0, sizeof *group);
    int32_t rc = qdx_pt_ReadStopGroup(db, n, group);
    if (rc != 0) return rc;
    int16_t k = qdx_pt_GroupKind(group);
    // An emptied stop answers -1 although the group has been filled by then; the contents count
    // only when the result is 0.
    return k == PT_KIND_EMPTY || k == PT_KIND_EMPTY2 ? PT_ERR_FILE : 0;
}

// Works in two passes: a scan of the stop table that collects the nearest candidates by index and
// distance, then a read of the full groups for those only. h is half the side of the square, in
// map units.
int32_t qdx_pt_FindNearest(TransitPointDb* db, int32_t x, int32_t y, int32_t h, TransitStopGroup* groups, int32_t capacity,
                           int32_t kind)
{
    if (capacity <= 0 || !groups) return PT_ERR_ARG;
    if (!db || !db->open) return PT_ERR_NOT_OPEN;
    if (capacity > (int32_t)TRANSIT_MAX_RESULTS) capacity = TRANSIT_MAX_RESULTS;
    // Holds 32 candidates even for a smaller capacity, so that when one is dropped below for its
    // empty kind the next nearest can take its place.
    TransitCandidate list[TRANSIT_MAX_RESULTS];
    int32_t n = 0;
    int32_t stops = qdx_pt_StopCount(db);
    for (int32_t j = 0; j < stops; j++) {
        TransitStopRecord r;
        // A failed read ends the scan; candidates found so far are still used.
        if (qdx_pt_ReadStop(db, j, &r) != 0) break;
        if (kind != 0 && r.kind != kind) continue;
        // In 64 bits: a large half size around a point far from the origin must not wrap.
        int64_t dx = (int64_t)r.x - x, dy = (int64_t)r.y - y;
        // Both edges are excluded: with h = 100 an offset of 99 passes and 100 does not, and h = 0
        // lets nothing through.
        if (!(-h < dx && dx < h && -h < dy && dy < h)) continue;
        TransitCandidate c{j, qdx_geo_PlanarDistance(x, y, r.x, r.y)};
        if (n < (int32_t)TRANSIT_MAX_RESULTS) {
            list[n++] = c;
            // The stable sort keeps stops at equal distance in table order; the strict comparison
            // in the full case does the same.
            std::stable_sort(list, list + n, [](const TransitCandidate& a, const TransitCandidate& b) {
                return qdx_pt_CompareDistance(&a, &b) < 0;
            });
        } else {
            // Full: the candidate takes the place of the first farther entry, keeping the order.
            for (int32_t i = 0; i < n; i++) {
                if (list[i].distance > c.distance) {
                    // Shifts the tail by one and drops the farthest entry. With n = 32 and i = 30,
                    // one entry moves from 30 to 31 and the old 31 is gone.
                    std::memmove(&list[i + 1], &list[i], sizeof(TransitCandidate) * (size_t)(n - 1 - i));
                    list[i] = c;
                    break;
                }
            }
        }
    }
    int32_t out = 0;
    for (int32_t i = 0; i < n && out < capacity; i++) {
        std::memset(&groups[out], 0, sizeof groups[out]);
        int32_t rc = qdx_pt_ReadStopGroup(db, list[i].stop, &groups[out]);
        // Unlike in the scan, a failure here gives up the whole result and returns the error.
        if (rc != 0) return rc;
        int16_t k = qdx_pt_GroupKind(&groups[out]);
        // out stays put, so the next candidate clears and reuses this slot. Slots from the
        // returned count on may hold such leftovers.
        if (k == PT_KIND_EMPTY || k == PT_KIND_EMPTY2) continue;
        out++;
    }
    return out;
}

int32_t qdx_pt_FindStopsNear(TransitPointDb* db, int32_t x, int32_t y, int32_t radius, TransitStopGroup* groups,
                             int32_t capacity, int32_t kind)
{
    if (!db || !db->open) return PT_ERR_NOT_OPEN;
    int32_t ux = 0, uy = 0;
    // Without a scale for this point the radius cannot be converted, and the answer is no stops.
    if (qdx_geo_UnitsPerMetre(x, y, &ux, &uy) != 0) return 0;
    // A radius beyond the whole coordinate range means everything, not a wrapped size.
    int64_t half = ((int64_t)radius * ((int64_t)ux + uy)) >> 1;
    // half is the radius times the mean of the two axis scales: 500 metres at 30 and 36 units per
    // metre give 500 x 66 / 2 = 16500.
    int32_t h = (int32_t)std::clamp<int64_t>(half, INT32_MIN, INT32_MAX);
    int32_t n = qdx_pt_FindNearest(db, x, y, h, groups, capacity, kind);
    // Only -2 is passed on; bad output arguments and read errors come back as 0, the same as no
    // stop found.
    return n < 0 ? (n == PT_ERR_NOT_OPEN ? n : 0) : n;
}
