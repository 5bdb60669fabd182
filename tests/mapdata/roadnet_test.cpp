// The network link cache of the route overlay: entries by display level, eviction that keeps
// every later entry's pointers on its own data, trimming at 128 entries, and making room.
#include <gtest/gtest.h>

#include <memory>

#include "mapdata/mdb_roadnet.h"
#include "tests/mapdata/mapc_fixture.h"

namespace {

struct Cache {
    std::unique_ptr<NetworkLinkCache> c{new NetworkLinkCache};
    Cache() { qdx_mdb_AdjCacheClear(c.get()); }
    AdjEntry* Add(TileId tile, int32_t link)
    {
        AdjEntry* e = nullptr;
        EXPECT_EQ(qdx_mdb_GetCachedNetworkLinks(c.get(), Fixture().store, tile, link, true, tile, link, &e), 0);
        return e;
    }
};

// Every entry's references still name its own link after any eviction.
void ExpectConsistent(NetworkLinkCache* c)
{
    uint32_t refs = 0;
    for (uint32_t i = 0; i < qdx_mdb_AdjEntryCount(c); i++) {
        const AdjEntry& e = c->entries[i];
        if (qdx_mdb_AdjEntryKind(&e) == 1) {
            ASSERT_EQ(e.refs, &c->refs[refs]) << i;
            EXPECT_EQ(e.refs[0].link, e.link) << i;
        }
        int32_t ni, nu;
        qdx_mdb_AdjEntrySize(c, (int32_t)i, &ni, &nu);
        refs += (uint32_t)nu;
    }
    EXPECT_EQ(refs, qdx_mdb_AdjRefsInUse(c));
}

TEST(RoadnetCache, EntriesByDisplayLevel)
{
    Cache k;
    const MapcLink* l1 = LinksOfWay(1, 100)[0];
    const std::vector<const MapcLink*> l2 = LinksOfWay(2, 100);
    const MapcLink* l4 = LinksOfWay(4, 100)[0];
    AdjEntry* a = k.Add(l1->tile, l1->number);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(qdx_mdb_AdjEntryKind(a), 1u);
    EXPECT_EQ(qdx_mdb_AdjEntryRefCount(a), 1u);
    AdjEntry* d = k.Add(l4->tile, l4->number);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qdx_mdb_AdjEntryKind(d), 4u);
    ASSERT_EQ(qdx_mdb_AdjEntryRefCount(d), l2.size());
    for (size_t i = 0; i < l2.size(); i++) {
        EXPECT_EQ(d->refs[i].tile, l2[i]->tile);
        EXPECT_EQ(d->refs[i].link, l2[i]->number);
    }
    EXPECT_TRUE(d->word & ADJ_COMPLETE);
    EXPECT_EQ(k.Add(l4->tile, l4->number), d);  // complete: the same entry again
    EXPECT_EQ(qdx_mdb_AdjEntryCount(k.c.get()), 2u);
    // Level 3 gets no entry: -1 with the whole flag, else 0.
    const MapcLink* l3 = LinksOfWay(3, 100)[0];
    AdjEntry* e = nullptr;
    EXPECT_EQ(qdx_mdb_GetCachedNetworkLinks(k.c.get(), Fixture().store, l3->tile, l3->number, true, 0, 0, &e), -1);
    EXPECT_EQ(qdx_mdb_GetCachedNetworkLinks(k.c.get(), Fixture().store, l3->tile, l3->number, false, 0, 0, &e), 0);
    EXPECT_EQ(e, nullptr);
}

TEST(RoadnetCache, EvictMovesLaterDataDown)
{
    Cache k;
    TileId t = TileAt(1, 7.436, 43.74);
    for (int i = 1; i <= 6; i++) k.Add(t, i);
    NetworkLinkCache* c = k.c.get();
    ASSERT_EQ(qdx_mdb_AdjRefsInUse(c), 6u);
    // Entries 1 and 2 (links 2 and 3) with their two references.
    ASSERT_EQ(qdx_mdb_AdjCacheEvict(c, 1, 2, 0, 2), 0);
    ASSERT_EQ(qdx_mdb_AdjEntryCount(c), 4u);
    EXPECT_EQ(c->entries[1].link, 4);
    ExpectConsistent(c);
    struct {
        int32_t a, b, n, d;
    } bad[] = {{-1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 9}, {5, 1, 0, 1}, {3, 2, 0, 1}};
    for (auto& x : bad) EXPECT_EQ(qdx_mdb_AdjCacheEvict(c, x.a, x.b, x.n, x.d), -1);
    EXPECT_EQ(qdx_mdb_AdjCacheEvict(c, 0, 0, 0, 0), 0);
    EXPECT_EQ(qdx_mdb_AdjEntryCount(c), 4u);
}

TEST(RoadnetCache, TrimAtOneHundredTwentyEightAndMakeRoom)
{
    Cache k;
    TileId t = TileAt(1, 7.436, 43.74);
    NetworkLinkCache* c = k.c.get();
    for (int i = 1; i <= 130; i++) k.Add(t, i);
    ASSERT_EQ(qdx_mdb_AdjEntryCount(c), 128u);
    EXPECT_EQ(c->entries[0].link, 3);  // links 1 and 2 were the oldest
    ExpectConsistent(c);
    // Making room trims first (128 held): 127 entries, 897 references free.
    EXPECT_EQ(qdx_mdb_AdjCacheMakeRoom(c, 896), 127);
    // Three more than free: the three oldest entries go, not the whole cache.
    EXPECT_EQ(qdx_mdb_AdjCacheMakeRoom(c, 900), 124);
    EXPECT_EQ(c->entries[0].link, 7);
    ExpectConsistent(c);
    EXPECT_EQ(qdx_mdb_AdjCacheMakeRoom(c, 1025), -1);
    EXPECT_EQ(qdx_mdb_AdjCacheReserve(c, 300, 1), -1);
}

}  // namespace
