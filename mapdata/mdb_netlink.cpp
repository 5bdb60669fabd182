// Reading one road network link (see mdb_netlink.h). The road record comes from the road
// block, the upper-level numbers and end nodes from the network block's extra records, the
// length from its class table and the exact end positions from the topology block's nodes;
// every table is bounds-checked against its block, so a damaged block reads as a missing
// link rather than past its end. A link of a level-2 tile without a network block is read
// from its road and topology blocks alone (no upper-level numbers).
#include "mapdata/mdb_netlink.h"

#include <cstring>

#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query_internal.h"
#include "mapdata/mdb_topology.h"

namespace {

bool NodePoint(const TopoTables& t, int32_t node, GeoPoint* out)
{
    const uint8_t* n = node >= 0 ? qdx_mdb_NodeRecord(t, (uint32_t)node) : nullptr;
    if (!n) return false;
    out->x = qdx_core_GetLeS32(n + MDB_NODE_X);
    out->y = qdx_core_GetLeS32(n + MDB_NODE_Y);
    return true;
}

}  // namespace

int32_t qdx_mdb_ReadNetworkLink(MapDataStore* store, TileId tile, int32_t link, MdbNetworkLink* info,
                                GeoPoint* points, int32_t* count, uint16_t* name, int32_t chars)
{
    int32_t capacity = count ? *count : 0;
    if (count) *count = 0;
    if (info) *info = MdbNetworkLink{};
    if (name && chars > 0) std::memset(name, 0, (size_t)chars * 2);
    TileLayerView v, roads;
    int32_t rc = qdx_mdb_LockRoadLayers(store, tile, &v, &roads);
    if (rc != MDB_OK) return rc;
    // Without network tables (a level-2 tile's own links) the topology gives the end nodes,
    // class and length.
    const bool upper = roads.block != nullptr;
    auto release = [&]() { qdx_mdb_ReleaseRoadLayers(store, &v, &roads); };
    if (!v.block) {
        release();
        return MDB_NETLINK_BAD_INDEX;  // nothing held
    }
    RoadTables r;
    NetTables nt{};
    TopoTables t;
    bool haveRoads = qdx_mdb_ReadRoadTables(v.lineBlock, v.lineLength, &r);
    bool haveNet = !upper && qdx_mdb_ReadNetTables(v.netBlock, v.netLength, &nt);
    bool haveTopo = qdx_mdb_ReadTopoTables(v.block, v.length, &t);
    if (!haveRoads || link < 1 || (uint32_t)link > r.roadCount) {
        release();
        return MDB_NETLINK_BAD_INDEX;
    }
    const uint8_t* rec = r.roads + (uint32_t)(link - 1) * MDB_ROAD_RECORD_BYTES;
    const uint8_t* extra = haveNet ? qdx_mdb_ExtraRecord(nt, (uint32_t)link) : nullptr;
    int32_t startNode = extra ? qdx_core_GetLeU16(extra + MDB_LX_START_NODE) : -1;
    int32_t endNode = extra ? qdx_core_GetLeU16(extra + MDB_LX_END_NODE) : -1;
    uint32_t upperClass = 0, upperLength = 0;
    if (upper) {
        RoadTopology topo;
        TopoLink tl{};
        if (qdx_mdb_ReadRoadTopology(&v, tile, &topo) && qdx_mdb_TopoLinkAt(&topo, (uint32_t)link, &tl)) {
            upperClass = tl.attr & 7u;
            upperLength = (tl.length >> 5) & 0x7FFFFu;
            // The entry that lists the link leaving a node in its stored direction names
            // both ends; one stored arriving names them the other way round.
            TopoEntry e{};
            for (uint32_t i = 1; i <= topo.listCount && startNode < 0; i++) {
                if (!qdx_mdb_TopoEntryAt(&topo, i, &e) || e.link != (uint16_t)link) continue;
                startNode = e.reversed ? e.toNode : e.fromNode;
                endNode = e.reversed ? e.fromNode : e.toNode;
            }
        }
    }
    uint32_t n = qdx_core_GetLeU16(rec + MDB_RR_POINTS);

    if (info) {
        info->pointCount = (uint16_t)n;
        info->roadFlags = qdx_core_GetLeU32(rec + MDB_RR_FLAGS);
        info->classByte = rec[MDB_RR_CLASS_K];
        info->nameChars = rec[MDB_RR_NAME_LEN];
        qdx_mdb_DecodeBlockPoint(&v, qdx_core_GetLeU16(rec + MDB_RR_BBOX), qdx_core_GetLeU16(rec + MDB_RR_BBOX + 2),
                                 &info->boxMin.x, &info->boxMin.y);
        qdx_mdb_DecodeBlockPoint(&v, qdx_core_GetLeU16(rec + MDB_RR_BBOX + 4), qdx_core_GetLeU16(rec + MDB_RR_BBOX + 6),
                                 &info->boxMax.x, &info->boxMax.y);
        info->startNode = startNode;
        info->endNode = endNode;
        if (extra) {
            info->linkLevel2 = qdx_core_GetLeU16(extra + MDB_LX_LEVEL2);
            info->linkLevel4 = qdx_core_GetLeU16(extra + MDB_LX_LEVEL4);
            info->linkLevel5 = qdx_core_GetLeU16(extra + MDB_LX_LEVEL5);
            info->extraFlags = qdx_core_GetLeU32(extra + MDB_LX_FLAGS);
            // The class table: one 12-byte entry per link at the block's point offset.
            const uint8_t* cls = qdx_mdb_TableIn(v.netBlock, v.netLength, qdx_core_GetLeS32(v.netBlock + MDB_BH_POINTS),
                                                 (uint64_t)nt.count * MDB_LINK_CLASS_BYTES);
            if (cls)
                info->lengthM = (qdx_core_GetLeU32(cls + (uint32_t)(link - 1) * MDB_LINK_CLASS_BYTES + MDB_LC_LENGTH) >> 5) &
                                0x7FFFF;
        } else if (upper) {
            info->extraFlags = upperClass;  // the network's class nibble is the road class
            info->lengthM = upperLength;
        }
    }
    if (name && chars > 0) {
        int16_t ofs = qdx_core_GetLeS16(rec + MDB_RR_NAME_OFS);
        if (ofs >= 0 && r.texts)
            for (int32_t i = 0; i < chars && (uint32_t)ofs + 2u * i + 1 < r.textBytes; i++) {
                uint16_t c = qdx_core_GetLeU16(r.texts + ofs + 2 * i);
                if (!c) break;
                name[i] = c;
            }
    }
    if (points && count && capacity > 0) {
        uint64_t ofs = qdx_core_GetLeU32(rec + MDB_RR_POINT_OFS);
        int32_t k = 0;
        if (r.points && ofs + 4ull * n <= r.pointBytes)
            for (; (uint32_t)k < n && k < capacity; k++) {
                const uint8_t* p = r.points + ofs + 4ull * (uint32_t)k;
                qdx_mdb_DecodeBlockPoint(&v, qdx_core_GetLeU16(p), qdx_core_GetLeU16(p + 2), &points[k].x, &points[k].y);
            }
        if (k > 0 && haveTopo) {
            GeoPoint e;
            if (NodePoint(t, startNode, &e)) points[0] = e;
            if (NodePoint(t, endNode, &e)) points[k - 1] = e;
        }
        *count = k;
    }
    release();
    return MDB_OK;
}
