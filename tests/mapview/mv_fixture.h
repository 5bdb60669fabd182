// A map view of its own for each test: a zeroed record of the size start-up allocates,
// initialised with the ordinary scale levels, 90 dots per inch and no style files (so the
// built-in style set is in force).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "mapview/md_internal.h"

struct MapViewFixture : ::testing::Test {
    MapViewState* mv = nullptr;
    MapDisplayOptions options{};
    int32_t junctionScale = 0;

    static constexpr int32_t kLevelsA[12] = {2500,   5000,   10000,   20000,   40000,    80000,
                                             200000, 500000, 1000000, 5000000, 15000000, 102400000};

    MapViewEnv MakeEnv(const char* dataPath = "\\no-styles-here")
    {
        MapViewEnv env{};
        env.dpiX = env.dpiY = 90;
        env.screenWidth = 800;
        env.screenHeight = 480;
        env.renderSurface = 1;
        env.screenSurface = 2;
        env.junctionSurface = 4;
        env.dataPath = dataPath;
        env.options = &options;
        env.scaleLevelCount = 12;
        std::memcpy(env.scaleLevels, kLevelsA, sizeof(kLevelsA));
        env.junctionViewScale = &junctionScale;
        env.scratch = Scratch();
        return env;
    }
    // The map view's working buffers: one block for the whole test run, as the engine
    // context keeps one for the process.
    static void* Scratch()
    {
        static std::vector<uint8_t> block(qdx_md_GetMapViewScratchSize());
        return block.data();
    }

    void SetUp() override
    {
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        MapViewEnv env = MakeEnv();
        ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    }
    void TearDown() override
    {
        qdx_md_SetMapView(nullptr);
        std::free(mv);
    }
};

// Monte Carlo, Monaco: the map the demonstration renders.
constexpr int32_t kMonacoX = 7.4246 * 3600000;
constexpr int32_t kMonacoY = 43.7384 * 3600000;
