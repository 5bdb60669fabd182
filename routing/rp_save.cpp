// The saved form of the planned route (the settings file's route section and the swap store
// of a re-plan): leg count, preference flags, eleven legs of 68 bytes, then per leg its point
// count and its 24-byte route points, all little-endian, written field by field.
//
// Reading checks the whole saved route before it touches the route in memory: the leg count,
// every leg's point count against its leg word, the sum against the pool and the bytes
// against the buffer. A damaged or short saved route is refused and the old route stays.
//
// The stream forms work at the file's current position. Writing goes out part by part;
// reading takes the saved route into a block of the map data arena first (its size is known
// only as the counts are read, each checked against the pool before its points are read),
// so that a short read or a damaged count is refused by the same checks as a buffer.
#include <cstring>

#include "base/navi_context.h"
#include "base/qdx_bytes.h"
#include "platform/plat_file.h"
#include "routing/rp_internal.h"

namespace {

enum : uint32_t { HEAD = 756, LEG_BYTES = 68, POINT_BYTES = 24 };

void PutLeg(uint8_t* o, const RouteLeg& l)
{
    const int32_t v[12] = {l.start.x,     l.start.y,   l.end.x,     l.end.y,     l.startFoot.x, l.startFoot.y,
                           l.startSegment, l.endFoot.x, l.endFoot.y, l.endSegment, l.startPart,   l.endPart};
    for (int i = 0; i < 12; i++) qdx_core_PutLeS32(o + 4 * i, v[i]);
    qdx_core_PutLeS32(o + 48, l.startNode.x);
    qdx_core_PutLeS32(o + 52, l.startNode.y);
    qdx_core_PutLeS16(o + 56, l.startsAtNode);
    qdx_core_PutLeS16(o + 58, l.endsAtNode);
    qdx_core_PutLeU32(o + 60, l.word);
    // The in-memory reference of the first point; readers ignore it.
    qdx_core_PutLeU32(o + 64, (uint32_t)(uintptr_t)l.points);
}

void GetLeg(const uint8_t* o, RouteLeg* l)
{
    *l = RouteLeg{};
    l->start = {qdx_core_GetLeS32(o), qdx_core_GetLeS32(o + 4)};
    l->end = {qdx_core_GetLeS32(o + 8), qdx_core_GetLeS32(o + 12)};
    l->startFoot = {qdx_core_GetLeS32(o + 16), qdx_core_GetLeS32(o + 20)};
    l->startSegment = qdx_core_GetLeS32(o + 24);
    l->endFoot = {qdx_core_GetLeS32(o + 28), qdx_core_GetLeS32(o + 32)};
    l->endSegment = qdx_core_GetLeS32(o + 36);
    l->startPart = qdx_core_GetLeS32(o + 40);
    l->endPart = qdx_core_GetLeS32(o + 44);
    l->startNode = {qdx_core_GetLeS32(o + 48), qdx_core_GetLeS32(o + 52)};
    l->startsAtNode = qdx_core_GetLeS16(o + 56);
    l->endsAtNode = qdx_core_GetLeS16(o + 58);
    l->word = qdx_core_GetLeU32(o + 60);
}

void PutPoint(uint8_t* o, const RoutePoint& p)
{
    qdx_core_PutLeU16(o, p.link);
    qdx_core_PutLeS16(o + 2, p.node);
    qdx_core_PutLeU32(o + 4, p.lengthWord);
    qdx_core_PutLeU32(o + 8, p.flags);
    qdx_core_PutLeS32(o + 12, p.nodeX);
    qdx_core_PutLeS32(o + 16, p.nodeY);
    qdx_core_PutLeS32(o + 20, p.tile);
}

void GetPoint(const uint8_t* o, RoutePoint* p)
{
    p->link = qdx_core_GetLeU16(o);
    p->node = qdx_core_GetLeS16(o + 2);
    p->lengthWord = qdx_core_GetLeU32(o + 4);
    p->flags = qdx_core_GetLeU32(o + 8);
    p->nodeX = qdx_core_GetLeS32(o + 12);
    p->nodeY = qdx_core_GetLeS32(o + 16);
    p->tile = qdx_core_GetLeS32(o + 20);
}

// Checks a saved route in a buffer: leg count in 1..11, each leg's count equal to its leg
// word, all within the buffer. The offsets of each leg's points and the total come back.
int32_t Validate(const uint8_t* b, uint32_t size, int32_t* legs, uint32_t offsets[RP_MAX_LEGS],
                 uint32_t counts[RP_MAX_LEGS], uint32_t* end)
{
    if (size < HEAD) return RP_ERR_NO_ROOM;
    int32_t n = qdx_core_GetLeS32(b);
    if (n < 1 || n > (int32_t)RP_MAX_LEGS) return RP_ERR_ARG;
    uint64_t at = HEAD;
    for (int32_t i = 0; i < n; i++) {
        if (at + 4 > size) return RP_ERR_NO_ROOM;
        uint32_t c = qdx_core_GetLeU32(b + at);
        uint32_t word = qdx_core_GetLeU32(b + 8 + LEG_BYTES * (uint32_t)i + 60);
        // A count with the top bit set is as over-large as any other too big one.
        if (c != (word >> RP_LEG_COUNT_SHIFT) || c > 0x3FFFu) return RP_ERR_ARG;
        at += 4;
        if (at + (uint64_t)c * POINT_BYTES > size) return RP_ERR_NO_ROOM;
        offsets[i] = (uint32_t)at;
        counts[i] = c;
        at += (uint64_t)c * POINT_BYTES;
    }
    *legs = n;
    *end = (uint32_t)at;
    return 0;
}

}  // namespace

uint32_t qdx_rp_RouteSaveSize(NaviContext* ctx)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st) return 0;
    uint32_t n = HEAD;
    for (int32_t i = 0; i < st->route.legCount && i < (int32_t)RP_MAX_LEGS; i++)
        n += 4 + POINT_BYTES * (uint32_t)qdx_rp_LegPointCount(&st->route.legs[i]);
    return n;
}

int32_t qdx_rp_WriteRouteBuffer(NaviContext* ctx, uint8_t* buffer, uint32_t size, uint32_t* bytes)
{
    RoutePlannerState* st = rp_State(ctx);
    if (bytes) *bytes = 0;
    if (!st || !buffer || st->route.present != 1) return RP_ERR_ARG;
    const PlannedRoute& r = st->route;
    uint32_t need = qdx_rp_RouteSaveSize(ctx);
    if (size < need || size < HEAD) return RP_ERR_NO_ROOM;
    std::memset(buffer, 0, HEAD);
    qdx_core_PutLeS32(buffer, r.legCount);
    qdx_core_PutLeU32(buffer + 4, r.preference);
    for (uint32_t i = 0; i < RP_MAX_LEGS; i++) PutLeg(buffer + 8 + LEG_BYTES * i, r.legs[i]);
    uint32_t at = HEAD;
    for (int32_t i = 0; i < r.legCount; i++) {
        uint32_t c = (uint32_t)qdx_rp_LegPointCount(&r.legs[i]);
        if (at + 4 + c * POINT_BYTES > size) return RP_ERR_NO_ROOM;
        qdx_core_PutLeU32(buffer + at, c);
        at += 4;
        for (uint32_t k = 0; k < c; k++, at += POINT_BYTES) PutPoint(buffer + at, r.legs[i].points[k]);
    }
    if (bytes) *bytes = at;
    return 0;
}

int32_t qdx_rp_ReadRouteBuffer(NaviContext* ctx, int32_t keep, const uint8_t* b, uint32_t size, uint32_t* bytes)
{
    RoutePlannerState* st = rp_State(ctx);
    if (bytes) *bytes = 0;
    if (!st || !b || !st->pool) return RP_ERR_ARG;
    int32_t legs = 0;
    uint32_t offsets[RP_MAX_LEGS], counts[RP_MAX_LEGS], end = 0;
    int32_t rc = Validate(b, size, &legs, offsets, counts, &end);
    if (rc != 0) return rc;
    if (legs <= keep) return RP_ERR_ARG;
    // The kept leg is the present leg 0 with its points at the start of the pool.
    uint32_t keptPoints = 0;
    RouteLeg kept{};
    if (keep >= 0) {
        if (st->route.legCount < 1) return RP_ERR_ARG;
        kept = st->route.legs[0];
        keptPoints = (uint32_t)qdx_rp_LegPointCount(&kept);
    }
    uint64_t total = keptPoints;
    for (int32_t i = 0; i < legs; i++)
        if (i != keep) total += counts[i];
    if (total > (uint64_t)st->poolCapacity) return RP_ERR_NO_ROOM;

    PlannedRoute next{};
    next.legCount = legs;
    next.preference = qdx_core_GetLeU32(b + 4);
    for (uint32_t i = 0; i < RP_MAX_LEGS; i++) GetLeg(b + 8 + LEG_BYTES * i, &next.legs[i]);
    uint32_t place = keptPoints;
    for (int32_t i = 0; i < legs; i++) {
        if (i == keep) {
            next.legs[i] = kept;
            next.legs[i].points = st->pool;
            continue;
        }
        next.legs[i].points = st->pool + place;
        for (uint32_t k = 0; k < counts[i]; k++) GetPoint(b + offsets[i] + POINT_BYTES * k, &st->pool[place + k]);
        place += counts[i];
    }
    for (int32_t i = legs; i < (int32_t)RP_MAX_LEGS; i++) next.legs[i].points = nullptr;
    next.present = 1;
    st->route = next;
    st->poolUsed = (int16_t)place;
    if (bytes) *bytes = end;
    return 0;
}

int32_t qdx_rp_RestoreRouteLegs(NaviContext* ctx, int32_t L, int32_t E, const uint8_t* b, uint32_t size)
{
    RoutePlannerState* st = rp_State(ctx);
    if (!st || !b) return RP_ERR_ARG;
    if (L == -1 || E < 0) return 0;
    int32_t legs = 0;
    uint32_t offsets[RP_MAX_LEGS], counts[RP_MAX_LEGS], end = 0;
    int32_t rc = Validate(b, size, &legs, offsets, counts, &end);
    if (rc != 0) return rc;
    if (legs <= L || L >= st->route.legCount) return RP_ERR_ARG;
    uint32_t n = counts[L];
    if ((uint32_t)E >= n) return RP_ERR_ARG;
    if ((uint32_t)E + 1 >= n) return 0;
    uint32_t add = n - (uint32_t)E - 1;
    RouteLeg& leg = st->route.legs[L];
    // Leg L is the last one in the pool while re-planning; its points may grow in place.
    if ((uint64_t)st->poolUsed + add > (uint64_t)st->poolCapacity) return RP_ERR_NO_ROOM;
    RoutePoint* to = leg.points + qdx_rp_LegPointCount(&leg);
    for (uint32_t k = 0; k < add; k++) GetPoint(b + offsets[L] + POINT_BYTES * ((uint32_t)E + 1 + k), &to[k]);
    RouteLeg saved;
    GetLeg(b + 8 + LEG_BYTES * (uint32_t)L, &saved);
    leg.end = saved.end;
    leg.endFoot = saved.endFoot;
    leg.endSegment = saved.endSegment;
    leg.endPart = saved.endPart;
    leg.endsAtNode = saved.endsAtNode;
    qdx_rp_SetLegPointCount(&leg, qdx_rp_LegPointCount(&leg) + (int32_t)add);
    st->poolUsed = (int16_t)(st->poolUsed + add);
    return 0;
}

uint32_t qdx_rp_SaveRouteToBuffer(void* user, uint8_t* out, uint32_t cap)
{
    NaviContext* ctx = user ? static_cast<NaviContext*>(user) : rp_Context();
    uint32_t n = 0;
    return qdx_rp_WriteRouteBuffer(ctx, out, cap, &n) == 0 ? n : 0;
}

uint32_t qdx_rp_LoadRouteFromBuffer(void* user, const uint8_t* data, uint32_t size)
{
    NaviContext* ctx = user ? static_cast<NaviContext*>(user) : rp_Context();
    uint32_t n = 0;
    return qdx_rp_ReadRouteBuffer(ctx, -1, data, size, &n) == 0 ? n : 0;
}

// ---- stream forms ----

int32_t qdx_rp_WriteRouteStream(NaviContext* ctx, QdxFile* file, uint32_t* bytes)
{
    RoutePlannerState* st = rp_State(ctx);
    if (bytes) *bytes = 0;
    if (!st || !file || st->route.present != 1) return RP_ERR_ARG;
    const PlannedRoute& r = st->route;
    uint8_t head[HEAD] = {};
    qdx_core_PutLeS32(head, r.legCount);
    qdx_core_PutLeU32(head + 4, r.preference);
    for (uint32_t i = 0; i < RP_MAX_LEGS; i++) PutLeg(head + 8 + LEG_BYTES * i, r.legs[i]);
    if (qdx_plat_FileWrite(file, head, HEAD) != (int32_t)HEAD) return RP_ERR_ARG;
    uint32_t at = HEAD;
    for (int32_t i = 0; i < r.legCount; i++) {
        uint32_t c = (uint32_t)qdx_rp_LegPointCount(&r.legs[i]);
        uint8_t word[4];
        qdx_core_PutLeU32(word, c);
        if (qdx_plat_FileWrite(file, word, 4) != 4) return RP_ERR_ARG;
        at += 4;
        for (uint32_t k = 0; k < c; k++, at += POINT_BYTES) {
            uint8_t p[POINT_BYTES];
            PutPoint(p, r.legs[i].points[k]);
            if (qdx_plat_FileWrite(file, p, POINT_BYTES) != (int32_t)POINT_BYTES) return RP_ERR_ARG;
        }
    }
    if (bytes) *bytes = at;
    return 0;
}

// Reads one saved route from the stream into a block of the map data arena (the caller
// frees it); its counts are checked as they come, so a damaged count never sizes a read.
static int32_t ReadSavedBlock(NaviContext* ctx, QdxFile* file, uint8_t** block, uint32_t* size)
{
    RoutePlannerState* st = rp_State(ctx);
    *block = nullptr;
    *size = 0;
    if (!st || !file || !ctx->mapDataStore) return RP_ERR_ARG;
    const uint32_t cap = HEAD + 4 * RP_MAX_LEGS + POINT_BYTES * (uint32_t)st->poolCapacity;
    uint8_t* b = static_cast<uint8_t*>(qdx_mdb_Alloc(ctx->mapDataStore, cap));
    if (!b) return RP_ERR_NO_MEMORY;
    int32_t rc = 0;
    uint32_t at = 0;
    if (qdx_plat_FileRead(file, b, HEAD) != (int32_t)HEAD) rc = RP_ERR_NO_ROOM;
    int32_t legs = rc == 0 ? qdx_core_GetLeS32(b) : 0;
    if (rc == 0 && (legs < 1 || legs > (int32_t)RP_MAX_LEGS)) rc = RP_ERR_ARG;
    at = HEAD;
    uint64_t points = 0;
    for (int32_t i = 0; rc == 0 && i < legs; i++) {
        if (qdx_plat_FileRead(file, b + at, 4) != 4) {
            rc = RP_ERR_NO_ROOM;
            break;
        }
        uint32_t c = qdx_core_GetLeU32(b + at);
        at += 4;
        points += c;
        if (c > 0x3FFFu || points > (uint64_t)st->poolCapacity) {
            rc = RP_ERR_NO_ROOM;
            break;
        }
        if (c && qdx_plat_FileRead(file, b + at, c * POINT_BYTES) != (int32_t)(c * POINT_BYTES)) rc = RP_ERR_NO_ROOM;
        at += c * POINT_BYTES;
    }
    if (rc != 0) {
        qdx_mdb_Free(ctx->mapDataStore, b);
        return rc;
    }
    *block = b;
    *size = at;
    return 0;
}

int32_t qdx_rp_ReadRouteStream(NaviContext* ctx, int32_t keepLeg, QdxFile* file, uint32_t* bytes)
{
    if (bytes) *bytes = 0;
    uint8_t* b = nullptr;
    uint32_t size = 0;
    int32_t rc = ReadSavedBlock(ctx, file, &b, &size);
    if (rc != 0) return rc;
    rc = qdx_rp_ReadRouteBuffer(ctx, keepLeg, b, size, bytes);
    qdx_mdb_Free(ctx->mapDataStore, b);
    return rc;
}

int32_t qdx_rp_RestoreRouteLegsStream(NaviContext* ctx, int32_t leg, int32_t point, QdxFile* file)
{
    if (leg == -1 || point < 0) return file ? 0 : RP_ERR_ARG;
    uint8_t* b = nullptr;
    uint32_t size = 0;
    int32_t rc = ReadSavedBlock(ctx, file, &b, &size);
    if (rc != 0) return rc;
    rc = qdx_rp_RestoreRouteLegs(ctx, leg, point, b, size);
    qdx_mdb_Free(ctx->mapDataStore, b);
    return rc;
}

int32_t qdx_rp_WriteRoute(NaviContext* ctx, int32_t stream, void* fileOrBuffer, uint32_t size, uint32_t* bytes)
{
    if (stream) return qdx_rp_WriteRouteStream(ctx, static_cast<QdxFile*>(fileOrBuffer), bytes);
    return qdx_rp_WriteRouteBuffer(ctx, static_cast<uint8_t*>(fileOrBuffer), size, bytes);
}

int32_t qdx_rp_ReadRoute(NaviContext* ctx, int32_t stream, int32_t keepLeg, void* fileOrBuffer, uint32_t size,
                         uint32_t* bytes)
{
    if (stream) return qdx_rp_ReadRouteStream(ctx, keepLeg, static_cast<QdxFile*>(fileOrBuffer), bytes);
    return qdx_rp_ReadRouteBuffer(ctx, keepLeg, static_cast<const uint8_t*>(fileOrBuffer), size, bytes);
}

uint32_t qdx_rp_SaveRoute(QdxFile* file)
{
    uint32_t n = 0;
    return qdx_rp_WriteRouteStream(rp_Context(), file, &n) == 0 ? n : 0;
}

uint32_t qdx_rp_LoadRoute(QdxFile* file)
{
    uint32_t n = 0;
    return qdx_rp_ReadRouteStream(rp_Context(), -1, file, &n) == 0 ? n : 0;
}
