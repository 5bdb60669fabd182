// The map view record: initial values, the setters that mark the next frame as needed
// only when a value really changed, and the busy word that counts nesting without locking.
#include "core/hmi_context.h"
#include "mv_fixture.h"

using StateTest = MapViewFixture;

// The record starts dirty, so a first frame is requested without any setter call. The field ready
// is already 1 while qdx_md_IsMapViewReady still answers false, so the two can't stand in for each
// other.
TEST_F(StateTest, InitialisationSetsTheDocumentedDefaults)
{
    EXPECT_EQ(mv->ready, 1);
    EXPECT_EQ(mv->dirty, 1);
    EXPECT_EQ(mv->pitch3D, 32);
    EXPECT_EQ(mv->viewDistance3D, 200);
    EXPECT_EQ(mv->dpiX, 90);
    EXPECT_EQ(mv->viewOptions.junctionSize20, 20);
    EXPECT_EQ(mv->viewOptions.junctionSize24, 24);
    EXPECT_EQ(junctionScale, 8000);
    // Ready, but no frame drawn yet.
    EXPECT_FALSE(qdx_md_IsMapViewReady());
}

TEST_F(StateTest, SettersMarkDirtyOnlyOnChange)
{
    // The steps run in order on one record, each starting from the state the one before it left.
    // So 0x101 changes nothing: its low byte is 1, the night scheme already set two steps earlier.
    struct Step {
        const char* what;
        void (*apply)();
        bool dirty;
    } steps[] = {
        {"same scheme", [] { qdx_md_SetColorScheme(0); }, false},
        {"night scheme", [] { qdx_md_SetColorScheme(1); }, true},
        {"scheme by low byte", [] { qdx_md_SetColorScheme(0x101); }, false},
        {"3D off with a pitch", [] { qdx_md_Set3DMode(0, 50); }, false},
        {"3D on", [] { qdx_md_Set3DMode(1, 32); }, true},
        {"3D same", [] { qdx_md_Set3DMode(1, 32); }, false},
        {"3D pitch", [] { qdx_md_Set3DMode(1, 40); }, true},
        {"3D off", [] { qdx_md_Set3DMode(0, 40); }, true},
        {"view distance", [] { qdx_md_Set3DViewParam(150); }, false},
        {"same view options", [] {
             ViewOptionBlock b{20, 24, 0};
             qdx_md_SetViewOptions(&b);
         }, false},
        {"portrait", [] {
             // Only the third field differs from the block of the step before, so that field alone
             // must be enough to ask for a new frame.
             ViewOptionBlock b{20, 24, 1};
             qdx_md_SetViewOptions(&b);
         }, true},
    };
    for (const Step& s : steps) {
        // Cleared before each step, since a flag left by an earlier change would look like one
        // made by this step.
        mv->dirty = 0;
        s.apply();
        EXPECT_EQ(mv->dirty != 0, s.dirty) << s.what;
    }
    // 9 is neither on nor off, so a getter that failed to write it would show.
    uint8_t on = 9;
    int16_t pitch = 0;
    qdx_md_Get3DMode(&on, &pitch);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(pitch, 40);
    // The distance was stored although its step asked for no frame; 3D was off by then.
    EXPECT_EQ(mv->viewDistance3D, 150);
    EXPECT_EQ(qdx_md_SetViewOptions(nullptr), -1);
    EXPECT_EQ(qdx_md_GetViewOptions(nullptr), -1);
}

TEST_F(StateTest, BusyWordReportsFirstTakerAndNeverGoesNegative)
{
    EXPECT_EQ(qdx_md_TakeBusy(mv), 1);
    EXPECT_EQ(qdx_md_TakeBusy(mv), 0);
    // Two takes leave the word at 1, and the second taker was told 0. The two releases below end
    // at 0, not at -1.
    EXPECT_EQ(mv->busy, 1);
    qdx_md_ReleaseBusy(mv);
    qdx_md_ReleaseBusy(mv);
    EXPECT_EQ(mv->busy, 0);
}

TEST(StateNoView, CallsWithoutAMapViewAreRefused)
{
    // Clears the current view first, so the result doesn't depend on tests that ran earlier in the
    // process.
    qdx_md_SetMapView(nullptr);
    EXPECT_EQ(qdx_md_SetColorScheme(1), MD_ERR_NOT_READY);
    EXPECT_FALSE(qdx_md_IsMapViewReady());
    EXPECT_EQ(qdx_md_LoadStylesFrom("a", "b"), -1);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_PEN, 0), nullptr);
}

TEST(StateFromContext, InitialiserTakesTheContextsValues)
{
    static NaviContext ctx{};
    static MapDisplayOptions display{};
    // No style files are expected under this path, so the level group checked below comes from the
    // built-in set.
    std::strcpy(ctx.dataPath, "\\nowhere");
    ctx.dpiX = 96;
    ctx.dpiY = 100;
    ctx.screenWidth = 480;
    ctx.screenHeight = 272;
    ctx.screenSurface = 2;
    ctx.displayOptions = &display;
    ctx.scaleLevelCount = 12;
    for (int i = 0; i < 12; i++) ctx.scaleLevels[i] = MapViewFixture::kLevelsA[i];
    EXPECT_EQ(qdx_md_MapViewInit(&ctx), MD_ERR_NOT_READY);  // no record allocated yet
    // The caller owns the record and asks for its size at run time; calloc hands it over zeroed.
    ctx.mapView = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    ASSERT_EQ(qdx_md_MapViewInit(&ctx), MD_OK);
    MapViewState* mv = qdx_md_GetMapView();
    EXPECT_EQ(mv, ctx.mapView);
    EXPECT_EQ(mv->dpiX, 96);
    EXPECT_EQ(mv->dpiY, 100);
    // Both sides are pointers, so this compares addresses: the view refers to the context's own
    // path, and the context must outlive it.
    EXPECT_EQ(mv->env.dataPath, ctx.dataPath);
    EXPECT_EQ(mv->env.options, &display);
    EXPECT_EQ(qdx_md_GetLevelGroup(4), 50000);  // styles loaded and indexed on the context's levels
    EXPECT_EQ(mv->env.source.ops, nullptr);     // no map open: frames draw the background only
    // Detach before freeing, or the current view would point at freed memory.
    qdx_md_SetMapView(nullptr);
    std::free(ctx.mapView);
}

TEST(StateFromContext, ContextFiltersAndJunctionScaleReachTheMapView)
{
    static NaviContext ctx{};
    static MapDisplayOptions display{};
    ctx.displayOptions = &display;
    ctx.hiddenKindCount = 1;
    ctx.hiddenKinds[0] = 4;
    // A count larger than the table is held to the table, never read past it.
    ctx.roadLevelCount = 1000;
    // Just entry 2 is set; the static context leaves the other thresholds at 0.
    ctx.roadLevelThresholds[2] = 10;
    ctx.mapView = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    ASSERT_EQ(qdx_md_MapViewInit(&ctx), MD_OK);
    // Initialisation also writes to the context: this field was 0 before the call.
    EXPECT_EQ(ctx.junctionViewScale, 8000);
    EXPECT_EQ(qdx_md_IsObjectKindShown(4), 0);
    EXPECT_EQ(qdx_md_IsObjectKindShown(2), 1);
    EXPECT_EQ(qdx_md_GetMapView()->env.roadLevelCount, QDX_CTX_ROAD_LEVELS);
    EXPECT_EQ(qdx_md_IsLevelFiltered(1659, 2), 0);  // (59 mod 50) = 9 is below 10
    // 60 mod 50 = 10 is not below 10, so the road is shown. Despite the function's name, 1 means
    // shown.
    EXPECT_EQ(qdx_md_IsLevelFiltered(1660, 2), 1);
    EXPECT_EQ(qdx_md_IsLevelFiltered(1659, 3), 1);  // threshold 0: shown
    ctx.roadLevelCount = 0;                         // no table: every road is shown
    // The same record is initialised again and must take the new count: the call that gave 0 above
    // now gives 1.
    ASSERT_EQ(qdx_md_MapViewInit(&ctx), MD_OK);
    EXPECT_EQ(qdx_md_IsLevelFiltered(1659, 2), 1);
    qdx_md_SetMapView(nullptr);
    std::free(ctx.mapView);
}
