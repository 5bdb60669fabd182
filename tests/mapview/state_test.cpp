// The map view record: initial values, the setters that mark the next frame as needed
// only when a value really changed, and the busy word that counts nesting without locking.
#include "mv_fixture.h"

using StateTest = MapViewFixture;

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
             ViewOptionBlock b{20, 24, 1};
             qdx_md_SetViewOptions(&b);
         }, true},
    };
    for (const Step& s : steps) {
        mv->dirty = 0;
        s.apply();
        EXPECT_EQ(mv->dirty != 0, s.dirty) << s.what;
    }
    uint8_t on = 9;
    int16_t pitch = 0;
    qdx_md_Get3DMode(&on, &pitch);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(pitch, 40);
    EXPECT_EQ(mv->viewDistance3D, 150);
    EXPECT_EQ(qdx_md_SetViewOptions(nullptr), -1);
    EXPECT_EQ(qdx_md_GetViewOptions(nullptr), -1);
}

TEST_F(StateTest, BusyWordReportsFirstTakerAndNeverGoesNegative)
{
    EXPECT_EQ(qdx_md_TakeBusy(mv), 1);
    EXPECT_EQ(qdx_md_TakeBusy(mv), 0);
    EXPECT_EQ(mv->busy, 1);
    qdx_md_ReleaseBusy(mv);
    qdx_md_ReleaseBusy(mv);
    EXPECT_EQ(mv->busy, 0);
}

TEST(StateNoView, CallsWithoutAMapViewAreRefused)
{
    qdx_md_SetMapView(nullptr);
    EXPECT_EQ(qdx_md_SetColorScheme(1), MD_ERR_NOT_READY);
    EXPECT_FALSE(qdx_md_IsMapViewReady());
    EXPECT_EQ(qdx_md_LoadStylesFrom("a", "b"), -1);
    EXPECT_EQ(qdx_md_GetStyle(MD_STYLE_PEN, 0), nullptr);
}
