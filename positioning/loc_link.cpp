// Reading road links for matching and for the modules that read links the same way: a
// LinkGeometry record and its shape from the map data store's link reader.
//
// Matching reads the same few links over and over within one step (every piece of a link
// reads its link's shape); the shape buffer of the state remembers which link it holds, and
// the step forgets that at its start, so a step never works on a shape from an older map.
#include <cstring>

#include "mapdata/mdb_netlink.h"
#include "positioning/loc_internal.h"

int32_t qdx_loc_ReadLinkGeometry(MapDataStore* store, int16_t link, TileId tile, LinkGeometry* g, int32_t copyName,
                                 GeoPoint* points, int32_t* count)
{
    if (g) std::memset(static_cast<void*>(g), 0, sizeof *g);
    MdbNetworkLink info;
    uint16_t* name = g && copyName ? g->name : nullptr;
    int32_t rc = qdx_mdb_ReadNetworkLink(store, tile, link, g ? &info : nullptr, points, count, name, LOC_NAME_BYTES / 2);
    if (rc != 0 || !g) return rc;
    g->tile = tile;
    g->link = link;
    g->linkLevel2 = (int16_t)info.linkLevel2;
    g->linkLevel4 = (int16_t)info.linkLevel4;
    g->linkLevel5 = (int16_t)info.linkLevel5;
    g->startNode = (int16_t)info.startNode;
    g->endNode = (int16_t)info.endNode;
    g->pointCount = (int16_t)(points && count ? *count : info.pointCount);
    uint32_t nameBytes = info.nameChars * 2u > (uint32_t)LOC_NAME_BYTES ? (uint32_t)LOC_NAME_BYTES : info.nameChars * 2u;
    g->attributes = (info.roadFlags & 0xFFFu) | ((info.extraFlags & 0xFu) << 12) | ((uint32_t)info.classByte << 16) |
                    (nameBytes << 24);
    g->lengthM = (int32_t)info.lengthM;
    g->boxMin = info.boxMin;
    g->boxMax = info.boxMax;
    g->points = points;
    return 0;
}

int32_t qdx_loc_ReadLinkGeometryBrief(MapDataStore* store, int16_t link, TileId tile, GeoPoint* points, int32_t capacity)
{
    int32_t n = capacity;
    if (qdx_mdb_ReadNetworkLink(store, tile, link, nullptr, points, &n, nullptr, 0) != 0) return 0;
    return n;
}

const LinkSlot* qdx_loc_Slot(const MatchState* m, int32_t slot)
{
    if (slot == -1) return &m->current;
    if (slot < 0 || slot >= m->slotCount) return nullptr;
    return &m->slots[slot];
}

int32_t qdx_loc_ReadShape(MatchState* m, int16_t link, TileId tile)
{
    if (m->shapeTile == tile && m->shapeLink == link && m->shapeTile != 0) return m->shapeCount;
    m->shapeCount = LOC_SHAPE_POINTS;
    int32_t n = qdx_loc_ReadLinkGeometryBrief(m->env.store, link, tile, m->shape, LOC_SHAPE_POINTS);
    m->shapeCount = n;
    m->shapeTile = n > 0 ? tile : 0;
    m->shapeLink = link;
    return n;
}

int32_t qdx_loc_ReadSlotShape(MatchState* m, int32_t slot)
{
    const LinkSlot* s = qdx_loc_Slot(m, slot);
    if (!s) return 0;
    return qdx_loc_ReadShape(m, s->link, s->tile);
}
