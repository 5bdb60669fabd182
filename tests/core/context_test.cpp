// The engine context: its module blocks (sized by each module, zeroed, real pointers), the
// defaults start-up gives it, the scale levels, the data path and the application buffers.
#include <cstring>

#include "core/files/hmi_params.h"
#include "guidance/gd.h"
#include "mapdata/pt.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "tests/core/frame_fixture.h"
#include "tests/core/program_fixture.h"
#include "core/hmi_system.h"

using namespace frametest;

namespace {

// Stops at the first non-zero byte. A length of 0 answers true without touching p; otherwise p
// must point to n readable bytes.
bool allZero(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

TEST_F(Frame, ContextGetsOneZeroedBlockPerModuleOfTheReportedSize)
{
    ASSERT_EQ(qdx_hmi_CreateContext(), 0);
    NaviContext* ctx = qdx_hmi_Context();
    EXPECT_EQ(qdx_md_GetNaviContext(), ctx);
    // Each size is asked of the module itself, so a block can grow without an edit to this table.
    // The transit and parameter sizes are pinned to numbers further down, so a change to either of
    // those fails there.
    struct Block {
        const void* p;
        uint32_t size;
    } blocks[] = {
        {ctx->mapView, qdx_md_GetMapViewStateSize()}, {ctx->routePlanner, qdx_rp_StateSize()},
        {ctx->matching, qdx_loc_MatchStateSize()},    {ctx->params, qdx_hmi_ParamRecordSize()},
        {ctx->guidance, qdx_gd_GuidanceStateSize()},  {ctx->transit, qdx_pt_StateSize()},
    };
    for (const Block& b : blocks) {
        // This has to end the test on failure, because the next line reads through the pointer.
        ASSERT_NE(b.p, nullptr);
        EXPECT_TRUE(allZero(b.p, b.size));
    }
    EXPECT_EQ(qdx_pt_StateSize(), 560u);
    EXPECT_EQ(qdx_hmi_ParamRecordSize(), 21888u);
    EXPECT_EQ(qdx_hmi_GetParamRecord(), ctx->params);
    ASSERT_NE(ctx->routeState, nullptr);
    // The length is a literal here, unlike the blocks above, so it has to follow any change in the
    // size of the route state.
    EXPECT_TRUE(allZero(ctx->routeState, 1696));
    // Nothing else is set before start-up fills its defaults.
    EXPECT_EQ(ctx->plannedRoute, nullptr);
    EXPECT_EQ(ctx->extraBlock, nullptr);
    EXPECT_EQ(ctx->screenWidth, 0);
    EXPECT_EQ(ctx->scaleLevelCount, 0);
    EXPECT_TRUE(allZero(ctx->dataPath, sizeof ctx->dataPath));

    // The blocks go and their pointers are cleared, but the context object itself stays readable:
    // the checks below still go through ctx.
    qdx_hmi_DestroyContext();
    EXPECT_EQ(ctx->mapView, nullptr);
    EXPECT_EQ(ctx->transit, nullptr);
    EXPECT_EQ(ctx->guidance, nullptr);
    qdx_hmi_DestroyContext();  // again: every pointer is null and skipped
}

TEST(ScaleLevels, TableByViewModeHalvedOnTheWideScreens)
{
    NaviContext* ctx = new NaviContext{};
    // In view mode 2 the first level is 2000 at 480 x 272 and 1000 at 640 x 480, and the tenth
    // drops from 5000000 to 2500000. The eleventh and twelfth are the same for every screen
    // listed. Width and height are not interchangeable: 640 x 480 is halved, 480 x 640 is not.
    struct Case {
        int16_t viewMode;
        int w, h;
        int32_t first, tenth, last;
    } cases[] = {
        {0, 480, 272, 2500, 5000000, 102400000}, {2, 480, 272, 2000, 5000000, 102400000},
        {1, 800, 480, 1250, 2500000, 102400000}, {2, 640, 480, 1000, 2500000, 102400000},
        {0, 480, 640, 2500, 5000000, 102400000},  // portrait large screen: not halved
    };
    for (const Case& c : cases) {
        // One context serves all cases, so each call must rewrite the levels in full. The last
        // case follows a halved one and expects 5000000 again at the tenth level, which fails if a
        // halving carries over.
        qdx_hmi_SetScaleLevels(ctx, c.viewMode, c.w, c.h);
        EXPECT_EQ(ctx->scaleLevelCount, 12);
        EXPECT_EQ(ctx->scaleLevels[0], c.first) << c.viewMode << " " << c.w;
        EXPECT_EQ(ctx->scaleLevels[9], c.tenth) << c.viewMode << " " << c.w;
        EXPECT_EQ(ctx->scaleLevels[10], 15000000);
        EXPECT_EQ(ctx->scaleLevels[11], c.last);
    }
    delete ctx;
}

TEST_F(Frame, DataPathSwitchesToASubfolderAndBackAndRefusesWhatDoesNotFit)
{
    NaviContext* ctx = qdx_hmi_Context();
    ASSERT_EQ(qdx_hmi_SetDataRoot(ctx, "\\NaviOne"), 0);
    ASSERT_EQ(qdx_hmi_SetDataSubdir(ctx, "PT_DATA"), 0);
    EXPECT_STREQ(ctx->dataPath, "\\NaviOne\\PT_DATA");
    std::string tooLong(130, 'x');
    // Joined to the root this would be 8 + 1 + 130 = 139 characters.
    EXPECT_EQ(qdx_hmi_SetDataSubdir(ctx, tooLong.c_str()), -1);
    EXPECT_STREQ(ctx->dataPath, "\\NaviOne\\PT_DATA") << "left as it was";
    // No path is passed: the root is remembered apart from dataPath, and the refused subfolder has
    // not disturbed it.
    qdx_hmi_RestoreDataRoot(ctx);
    EXPECT_STREQ(ctx->dataPath, "\\NaviOne");
    ASSERT_EQ(qdx_hmi_SetDataRoot(ctx, ""), 0);
    EXPECT_STREQ(ctx->dataPath, "\\Storage Card") << "no program folder: the storage card";
}

TEST_F(Frame, AppBuffersHaveTheirSizesAndTheWorkBufferIsSplitAtRecordTwenty)
{
    ASSERT_EQ(qdx_hmi_AllocAppBuffers(), 0);
    AppBuffers* b = qdx_hmi_AppBuffers();
    EXPECT_TRUE(allZero(b->tracks, QDX_APP_TRACKS_BYTES));
    EXPECT_TRUE(allZero(b->storedPlaces, QDX_APP_STORED_PLACES_BYTES));
    EXPECT_TRUE(allZero(b->resultList1, QDX_APP_RESULT_LIST_BYTES));
    EXPECT_TRUE(allZero(b->entryList, QDX_APP_ENTRY_LIST_BYTES));
    EXPECT_TRUE(allZero(b->resultList2, QDX_APP_RESULT_LIST_BYTES));
    EXPECT_EQ(qdx_hmi_GetSharedWorkBuffer(), b->workBuffer);
    // The second half is a pointer into the same block, 20 x 956 = 19120 elements in, so freeing
    // the block must clear both pointers.
    EXPECT_EQ(b->workBufferSecondHalf - b->workBuffer, 20 * 956);
    b->workBuffer[QDX_APP_WORK_BUFFER_BYTES - 1] = 1;  // the whole block is there
    qdx_hmi_FreeAppBuffers();
    EXPECT_EQ(b->workBuffer, nullptr);
    EXPECT_EQ(b->storedPlaces, nullptr);
    EXPECT_EQ(b->workBufferSecondHalf, nullptr);
}

TEST_F(Frame, TransitDataLoadsOnceAndUnloadingTwiceAnswersZeroTheSecondTime)
{
    ASSERT_EQ(qdx_hmi_CreateContext(), 0);
    NaviContext* ctx = qdx_hmi_Context();
    ASSERT_EQ(qdx_hmi_SetDataRoot(ctx, program.c_str()), 0);
    qdx_hmi_LoadTransitDataOnce();
    EXPECT_STREQ(ctx->dataPath, program.c_str()) << "the data root is back after the load";
    qdx_hmi_LoadTransitDataOnce();  // nothing more
    // Two load calls are undone by one unload, which shows that the second load opened nothing
    // that would need its own close.
    EXPECT_NE(qdx_hmi_UnloadTransitData(), 0) << "closing the database gives its own result";
    EXPECT_EQ(qdx_hmi_UnloadTransitData(), 0);
    qdx_hmi_DestroyContext();
}

TEST_F(Frame, StartUpFillsTheContextDefaultsAndEntersTheFirstScreen)
{
    std::string error;
    ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{800, 480}}, &error)) << error;
    // This must come before SystemInit to affect this start, and it is put back afterwards for the
    // tests that follow.
    qdx_hmi_SetStartGpsReader(false);
    ASSERT_EQ(qdx_hmi_SystemInit(), 0);
    qdx_hmi_SetStartGpsReader(true);
    NaviContext* ctx = qdx_hmi_Context();
    EXPECT_EQ(ctx->dpiX, 90);
    EXPECT_EQ(ctx->dpiY, 90);
    EXPECT_EQ(ctx->screenSurface, 2);
    EXPECT_EQ(ctx->flag, 1);
    EXPECT_EQ(ctx->value4, 4);
    // Without a settings file the settings' default start position replaces the built-in one.
    EXPECT_EQ(ctx->startX, qdx_hmi_ParamFilesOfRun()->startPos.x);
    EXPECT_EQ(ctx->startY, qdx_hmi_ParamFilesOfRun()->startPos.y);
    EXPECT_STREQ(ctx->dataPath, program.c_str());
    EXPECT_EQ(current(), 870000);
    // Comparing the whole log checks the order and also that nothing else ran: a second draw would
    // fail here.
    EXPECT_EQ(log(), (std::vector<Call>{{"enter", 870000}, {"draw", 870000, 870000}}));
    qdx_hmi_SystemShutdown();
    EXPECT_EQ(ctx->mapView, nullptr);
}

}  // namespace
