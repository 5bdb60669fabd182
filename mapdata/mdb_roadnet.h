// Road network hierarchy: mapping a road link between the levels of the map. Level-1 tiles
// carry the routing network (their own links); a link of a level-2 tile is a chain of
// level-1 links that name it as their level-2 link; a link of a level-3, -4 or -5 tile is
// made of links of the level below, listed in the tile's connectivity layer.
#pragma once

#include <cstdint>

#include "mapdata/mdb.h"
#include "mapdata/mdb_topology.h"

// A link on some level: its number in its tile, whether it is used against its stored
// direction, and the level it is meant on.
struct LinkRef {
    uint16_t link;
    uint8_t reversed;
    uint8_t level;
    TileId tile;
};

enum : int32_t { MDB_ROADNET_NONE = -1, MDB_ROADNET_NO_BUFFER = 3 };

// The two end nodes of a link (qdx_mdb_GetLinkEndNodes) are topology: mdb_topology.h,
// included here.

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
// The filter of the chain walk (a NodeLinkFilter of qdx_mdb_EnumNodeLinks): accepts a
// candidate link whose level-2 reference is the filter's tile and link.
struct MdbLinkRefFilter {
    MapDataStore* store;
    TileId tile2;
    int32_t link2;
};
int32_t qdx_mdb_LinkMatchesRef(const TileLayerView* view, const uint8_t* arriving, const uint8_t* candidate,
                               const uint8_t* node, void* filter);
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

// ---- network link cache of the route overlay ----
// The network links of display links, kept so that the overlay does not walk the hierarchy on
// every frame. Entries are built in order and their items and references handed out from the
// start of two areas, so an entry's data lies after that of every older entry; eviction
// removes a run of entries and moves the later data down.
enum : uint32_t {
    ADJ_MAX_ENTRIES = 128,
    ADJ_MAX_ITEMS = 256,
    ADJ_MAX_REFS = 1024,
    ADJ_COMPLETE = 0x80000000u,  // entry word bit 31
};

struct AdjItem {
    int16_t count;     // network references of the level-4 link
    LinkRef link4;     // the level-4 link
    LinkRef* refs;     // its network references, null when not resolved
};

struct AdjEntry {
    uint32_t word;     // bits 0-15 count, 16-30 kind (the display tile's level), 31 complete
    uint16_t link;
    TileId tile;       // display tile
    AdjItem* items;
    LinkRef* refs;
};

struct NetworkLinkCache {
    uint32_t header;   // bits 0-8 entries, 9-18 items in use, 19-31 references in use
    AdjEntry entries[ADJ_MAX_ENTRIES];
    AdjItem items[ADJ_MAX_ITEMS];
    LinkRef refs[ADJ_MAX_REFS];
};

inline uint32_t qdx_mdb_AdjEntryCount(const NetworkLinkCache* c) { return c->header & 0x1FF; }
inline uint32_t qdx_mdb_AdjItemsInUse(const NetworkLinkCache* c) { return (c->header >> 9) & 0x3FF; }
inline uint32_t qdx_mdb_AdjRefsInUse(const NetworkLinkCache* c) { return c->header >> 19; }
inline uint32_t qdx_mdb_AdjEntryKind(const AdjEntry* e) { return (e->word >> 16) & 0x7FFF; }
inline uint32_t qdx_mdb_AdjEntryRefCount(const AdjEntry* e) { return e->word & 0xFFFF; }

void qdx_mdb_AdjCacheClear(NetworkLinkCache* cache);
AdjEntry* qdx_mdb_AdjCacheFind(NetworkLinkCache* cache, TileId tile, int32_t link);
bool qdx_mdb_AdjEntryUsable(const AdjEntry* entry, TileId tile);
void qdx_mdb_AdjEntrySize(const NetworkLinkCache* cache, int32_t i, int32_t* items, int32_t* units);
int32_t qdx_mdb_AdjCacheEvict(NetworkLinkCache* cache, int32_t first, int32_t count, int32_t items, int32_t refs);
int32_t qdx_mdb_AdjCacheTrim(NetworkLinkCache* cache);
int32_t qdx_mdb_AdjCacheReserve(NetworkLinkCache* cache, int32_t items, int32_t units);
int32_t qdx_mdb_AdjCacheMakeRoom(NetworkLinkCache* cache, int32_t units);
// The network links of a display link: an entry that is usable or complete at once, else a
// new one built by the display tile's level (see mdb_adjcache.cpp). 0, or -1 with no entry.
int32_t qdx_mdb_GetCachedNetworkLinks(NetworkLinkCache* cache, MapDataStore* store, TileId displayTile, int32_t link,
                                      bool whole, TileId routeTile, int32_t routeLink, AdjEntry** entry);
