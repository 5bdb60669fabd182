// The arena: two-ended allocation, freeing into the gap, split and join, the descriptor
// table's bound and the busy flag.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mapdata/mdb.h"
#include "platform/plat_time.h"

namespace {

struct ArenaBuf {
    std::vector<uint64_t> mem;
    Arena* a;
    explicit ArenaBuf(size_t bytes, int32_t capacity = 16) : mem(bytes / 8)
    {
        EXPECT_EQ(qdx_mdb_ArenaInit(mem.data(), (uint32_t)bytes, capacity), MDB_OK);
        a = (Arena*)mem.data();
    }
};

}  // namespace

TEST(Arena, InitRefusesNoRoom)
{
    std::vector<uint64_t> mem(64);
    EXPECT_EQ(qdx_mdb_ArenaInit(mem.data(), 512, 0), MDB_ERR_ARENA_INIT);
    EXPECT_EQ(qdx_mdb_ArenaInit(mem.data(), 512, 100), MDB_ERR_ARENA_INIT);
    EXPECT_EQ(qdx_mdb_ArenaInit(mem.data(), 512, 4), MDB_OK);
    EXPECT_EQ(qdx_mdb_ArenaFreeBytes(nullptr), -1);
}

TEST(Arena, BottomAndTopBlocksLeaveOneGapBetween)
{
    ArenaBuf b(4096);
    int32_t total = qdx_mdb_ArenaFreeBytes(b.a);
    int32_t err = -1;
    uint8_t* lo1 = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 100, false, 1, &err);
    EXPECT_EQ(err, MDB_OK);
    uint8_t* lo2 = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 1, false, 1, &err);
    uint8_t* hi1 = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 50, true, 2, &err);
    uint8_t* hi2 = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 8, true, 2, &err);
    ASSERT_TRUE(lo1 && lo2 && hi1 && hi2);
    // Sizes round up to whole 8-byte units so every block is aligned for any record.
    EXPECT_EQ(lo2 - lo1, 104);
    EXPECT_EQ(hi1 - hi2, 8);
    EXPECT_EQ(qdx_mdb_ArenaFreeBytes(b.a), total - 104 - 8 - 56 - 8);
    EXPECT_EQ((uintptr_t)lo2 % 8, 0u);
    EXPECT_EQ(b.a->gap, 2);
    EXPECT_EQ(b.a->gapStart, lo2 + 8);
    EXPECT_EQ(b.a->gapEnd, hi2);
    // The descriptor table stays in address order.
    for (int i = 1; i < b.a->used; i++) EXPECT_LT(b.a->blocks[i - 1].ptr, b.a->blocks[i].ptr);
    EXPECT_EQ(qdx_mdb_ArenaFindBlock(b.a, hi1), 4);
    EXPECT_EQ(qdx_mdb_ArenaFindBlock(b.a, lo1 + 8), -1);
}

TEST(Arena, FreeingNextToTheGapTakesEveryTouchingFreedBlock)
{
    ArenaBuf b(4096);
    int32_t total = qdx_mdb_ArenaFreeBytes(b.a);
    uint8_t* p[4];
    for (auto& q : p) q = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 64, false, 1, nullptr);
    // Freeing an inner block leaves it in place until the gap reaches it.
    EXPECT_EQ(qdx_mdb_ArenaFree(b.a, p[1], 1), MDB_OK);
    EXPECT_EQ(qdx_mdb_ArenaFree(b.a, p[2], 1), MDB_OK);
    EXPECT_EQ(qdx_mdb_ArenaFreeBytes(b.a), total - 4 * 64);
    EXPECT_EQ(qdx_mdb_ArenaFree(b.a, p[3], 1), MDB_OK);
    EXPECT_EQ(qdx_mdb_ArenaFreeBytes(b.a), total - 64);
    EXPECT_EQ(b.a->used, 2);
    EXPECT_EQ(b.a->gapStart, p[1]);
    // Unknown and already freed pointers.
    EXPECT_EQ(qdx_mdb_ArenaFree(b.a, p[2], 1), MDB_ERR_ARENA_UNKNOWN);
    EXPECT_EQ(qdx_mdb_ArenaFree(b.a, p[0] + 8, 1), MDB_ERR_ARENA_UNKNOWN);
}

TEST(Arena, RequestsBeyondTheGapAndTheTableAreRefused)
{
    ArenaBuf b(4096, 4);
    int32_t err = 0;
    EXPECT_EQ(qdx_mdb_ArenaAlloc(b.a, 1 << 20, false, 1, &err), nullptr);
    EXPECT_EQ(err, MDB_ERR_ARENA_FULL);
    EXPECT_EQ(qdx_mdb_ArenaAlloc(b.a, 0xFFFFFFFFu, true, 1, &err), nullptr);
    EXPECT_EQ(err, MDB_ERR_ARENA_FULL);
    // Four descriptors: the gap and three blocks, then the table is full.
    for (int i = 0; i < 3; i++) EXPECT_NE(qdx_mdb_ArenaAlloc(b.a, 8, i % 2, 1, &err), nullptr);
    EXPECT_EQ(qdx_mdb_ArenaAlloc(b.a, 8, false, 1, &err), nullptr);
    EXPECT_EQ(err, MDB_ERR_ARENA_FULL);
    EXPECT_EQ(b.a->used, 4);
    EXPECT_EQ(qdx_mdb_ArenaSplitBlock(b.a, b.a->blocks[0].ptr, 0, 1), nullptr);
}

TEST(Arena, SplitAndJoinBottomBlocks)
{
    ArenaBuf b(4096);
    uint8_t* p = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 256, false, 7, nullptr);
    uint8_t* top = (uint8_t*)qdx_mdb_ArenaAlloc(b.a, 64, true, 7, nullptr);
    uint8_t* tail = (uint8_t*)qdx_mdb_ArenaSplitBlock(b.a, p, 96, 7);
    ASSERT_EQ(tail, p + 96);
    EXPECT_EQ(b.a->blocks[1].size, 160u);
    EXPECT_EQ(qdx_mdb_ArenaSplitBlock(b.a, top, 8, 7), nullptr);  // top blocks are not split
    EXPECT_EQ(qdx_mdb_ArenaSplitBlock(b.a, p, 96, 7), nullptr);   // not larger than n
    void* joined = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(qdx_mdb_ArenaResizeBlock(b.a, tail, nullptr, 9, &joined, &size), MDB_OK);
    EXPECT_EQ(joined, p);
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(b.a->blocks[0].owner, 9);
    EXPECT_EQ(qdx_mdb_ArenaResizeBlock(b.a, p, nullptr, 9, &joined, &size), MDB_ERR_ARENA_INIT);
    EXPECT_EQ(qdx_mdb_ArenaResizeBlock(b.a, top, nullptr, 9, &joined, &size), MDB_ERR_ARENA_INIT);
    EXPECT_EQ(qdx_mdb_ArenaResizeBlock(b.a, p + 8, nullptr, 9, &joined, &size), MDB_ERR_ARENA_UNKNOWN);
}

TEST(Arena, BusyFlagGivesUpAfterTwoSeconds)
{
    qdx_plat_ClockUseDriven(1000);  // the 2000 ms pass on the driven clock, not in real time
    ArenaBuf b(4096);
    ASSERT_EQ(qdx_mdb_ArenaEnter(5, b.a), MDB_OK);
    EXPECT_EQ(b.a->holder, 5u);
    int32_t err = 0;
    EXPECT_EQ(qdx_mdb_ArenaAlloc(b.a, 8, false, 97, &err), nullptr);  // owner 97: a zero first step
    EXPECT_EQ(err, MDB_ERR_ARENA_BUSY);
    EXPECT_GT(qdx_plat_GetTickCount() - 1000, 2000u);
    qdx_mdb_ArenaLeave(5, b.a);
    EXPECT_NE(qdx_mdb_ArenaAlloc(b.a, 8, false, 97, &err), nullptr);
    qdx_plat_ClockUseReal();
}
