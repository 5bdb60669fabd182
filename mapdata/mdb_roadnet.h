// Road network hierarchy: mapping a road link between the levels of the map. Level-1 tiles
// carry the routing network (their own links); a link of a level-2 tile is a chain of
// level-1 links that name it as their level-2 link; a link of a level-3, -4 or -5 tile is
// made of links of the level below, listed in the tile's connectivity layer.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"

// A link on some level: its number in its tile, whether it is used against its stored
// direction, and the level it is meant on.
struct LinkRef {
    uint16_t link;
    uint8_t reversed;
    uint8_t level;
    TileId tile;
};

enum : int32_t { MDB_ROADNET_NONE = -1, MDB_ROADNET_NO_BUFFER = 3 };

// The two 16-byte node records of a link in its direction (topology layer); 0, the lock's
// error, or -1 when the link is not there.
int32_t qdx_mdb_GetLinkEndNodes(MapDataStore* store, TileId tile, int32_t link, uint8_t first[16], uint8_t second[16]);

// The network (level-1) links that make up a level-2 link, in its direction.
int32_t qdx_mdb_FindCorrespondingLink(MapDataStore* store, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                      int32_t* count);
// The links of the level below that make up a link of a level 3..5 tile, or the network
// links of a level-1 or level-2 link.
int32_t qdx_mdb_NetworkLinksOfLink(MapDataStore* store, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                   int32_t* count);
// Level-4 and level-5 links down to their level-2 links (marked level 2).
int32_t qdx_mdb_NetworkLinksFromLevel4(MapDataStore* store, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                       int32_t* count);
int32_t qdx_mdb_NetworkLinksFromLevel5(MapDataStore* store, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                       int32_t* count);
int32_t qdx_mdb_NetworkLinksOfAnyLevel(MapDataStore* store, TileId tile, int32_t link, LinkRef* list,
                                       int32_t capacity, int32_t* count);
// The level-1 links that share a level-1 link's level-2 link (its chain), in chain order.
int32_t qdx_mdb_UpperLevelLinks(MapDataStore* store, TileId tile, int32_t link, LinkRef* list, int32_t capacity,
                                int32_t* count);
// True when link b continues the chain of link a (also when it cannot tell).
bool qdx_mdb_IsSameLinkChain(MapDataStore* store, TileId tileA, int32_t linkA, TileId tileB, int32_t linkB);
// The route link (of routeTile) as links of the display tile's level; number found.
int32_t qdx_mdb_MapLinkToTileLevel(MapDataStore* store, TileId displayTile, TileId routeTile, int32_t link,
                                   LinkRef* list, int32_t capacity);
// The level-2, level-4 and level-5 link numbers of a level-1 link (0 when the road is not
// on that level); 0 or -1.
int32_t qdx_mdb_UpperLinkNumbers(MapDataStore* store, TileId tile, int32_t link, int32_t* level2, int32_t* level4,
                                 int32_t* level5);
