// The fix handler with the road matcher on a started program: a drive written by the drive
// tool is replayed through the NMEA parser, whose notification after each $GPRMC runs the
// window's fix command, so every fix passes the plausibility box, is matched and guided. The
// roads are those of the matching fixture moved inside the box (the handler matches nothing
// outside it), and they cross level-1 tile edges.
#include <cstdio>
#include <filesystem>

#include "core/hmi_controller.h"
#include "core/hmi_state.h"
#include "guidance/gd.h"
#include "mapview/md.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "tests/positioning/gps_test_util.h"
#include "positioning/loc_internal.h"
#include "tests/core/startup_fixture.h"
#include "tools/drivegen/drivegen.h"
#include "tools/mapc/mapc.h"

namespace {

struct ControllerMatching : startuptest::Program {
    std::vector<uint64_t> memory;
    MapDataStore* store = nullptr;
    MapDataStore* programStore = nullptr;

    void SetUp() override
    {
        startuptest::Program::SetUp();
        qdx_hmi_UseScreenTable(startuptest::MapScreenTable());
        ASSERT_EQ(start(), 0) << output;
        qdx_hmi_SetCurrentScreenId(QDX_SCREEN_MAIN_MAP);
        MapcStats st{};
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_EQ(qdx_mapc_Compile(std::string(QDX_SOURCE_DIR) + "/tests/positioning/data/loc_roads_box.osm",
                                   "box_roads_map", &st, &warnings, &error),
                  0)
            << error;
        memory.resize((qdx_mdb_StoreFixedSize() + (4u << 20)) / 8);
        std::string abs = (std::filesystem::current_path() / "box_roads_map").string();
        ASSERT_EQ(qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, abs.c_str(), MDB_CHECK_ALL, &store), 0);
        // Matching reads the map through the engine context at every step.
        programStore = qdx_hmi_Context()->mapDataStore;
        qdx_hmi_Context()->mapDataStore = store;
    }
    void TearDown() override
    {
        qdx_hmi_Context()->mapDataStore = programStore;
        qdx_gps_SetHostServices(nullptr);
        qdx_gps_BindFix(nullptr, nullptr);
        if (store) qdx_mdb_CloseMapData(store);
        startuptest::Program::TearDown();
    }
};

TEST_F(ControllerMatching, FixesThroughTheParserAndTheFixHandlerAreMatchedToTheRoadsDriven)
{
    std::vector<DriveLink> chain;
    GeoPoint start{(int32_t)(114.0500 * 3600000), (int32_t)(22.5400 * 3600000)};
    ASSERT_EQ(qdx_drive_BuildChain(store, start, 3000, 1, &chain), 0);
    ASSERT_GE(chain.size(), 2u);
    std::string nmea;
    std::vector<DriveTruth> truth;
    DriveOptions o;
    o.noiseM = 3;
    qdx_drive_WriteNmea(chain, o, &nmea, &truth);

    qdx_gps_ResetParser();
    qdx_hmi_Fix()->flags = GPS_FIX_SOURCE_OPEN;
    qdx_gps_BindFix(qdx_hmi_Fix(), qdx_hmi_GpsStatusWord());
    static std::vector<CurrentPosition>* seen;
    std::vector<CurrentPosition> published;
    seen = &published;
    GpsHostServices host{};
    host.sendFixToUi = [] {
        // What the blocking send does on the window's thread.
        qdx_hmi_MainWndProc(nullptr, WM_COMMAND, QDX_HMI_GPS_FIX_COMMAND, 0);
        seen->push_back(*qdx_hmi_Context()->position);
        return 1;
    };
    qdx_gps_SetHostServices(&host);
    uint32_t matched = qdx_loc_MatchCount(), guided = qdx_gd_UpdateCount();
    GpsTestFeedLines(nmea);
    ASSERT_EQ(published.size(), truth.size());
    EXPECT_EQ(qdx_loc_MatchCount() - matched, truth.size() - 1) << "every fix but the first, which only redraws";
    EXPECT_EQ(qdx_gd_UpdateCount() - guided, truth.size() - 1);
    int32_t onChain = 0, counted = 0;
    for (size_t i = 6; i < truth.size(); i++) {
        const CurrentPosition& p = published[i];
        counted++;
        for (const DriveLink& l : chain)
            if ((p.flags & LOC_POS_ON_ROAD) && p.tile == l.tile && (int16_t)p.link == l.link) {
                onChain++;
                break;
            }
    }
    std::printf("fix handler drive: %zu links, %zu fixes, %d of %d published positions on the links driven\n",
                chain.size(), truth.size(), onChain, counted);
    EXPECT_GE(onChain, counted * 90 / 100) << onChain << " of " << counted;
    EXPECT_EQ(qdx_loc_MatchClass(qdx_hmi_Context()->position), LOC_CLASS_MATCHED);
}

}  // namespace
