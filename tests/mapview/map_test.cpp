// Frames of the compiled Monaco map (the demo data the test script writes into the build
// folder): every view at three scales draws roads, areas and names, and the labels placed
// for the frame never overlap. Skipped when the demo data has not been made.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_items.h"
#include "mv_fixture.h"
#include "platform/qdx_plat.h"
#include "tests/demo_data.h"

namespace {

// The corners are inclusive, so two boxes that share a single row or column of pixels already
// count as meeting: with a.x2 = 10, b.x1 = 10 meets and b.x1 = 11 does not. A box also meets
// itself, so callers must compare two different labels.
bool Meet(const PlacedLabel& a, const PlacedLabel& b)
{
    return !(a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1);
}

}  // namespace

struct MapTest : MapViewFixture {
    GfxPort* port = nullptr;
    void* block = nullptr;
    MapDataStore* store = nullptr;
    std::string folder;

    // Does not call the base SetUp, because the map view has to be initialised with the opened
    // store as its source. The file root is set before the store is opened by its path, and the
    // port is attached before the screen is set up.
    void SetUp() override
    {
        std::string error;
        folder = qdx_test_DemoFolder(&error);
        // A failed assertion leaves SetUp here with port still null, which is what TearDown looks
        // at.
        ASSERT_FALSE(folder.empty()) << error;
        qdx_plat_SetFileRoot(folder.c_str());
        port = static_cast<GfxPort*>(std::calloc(1, sizeof(GfxPort)));
        qdx_gfx_AttachPort(port);
        qdx_gfx_SetScreen(800, 480, nullptr);
        qdx_gfx_PortInit();
        size_t size = qdx_mdb_StoreFixedSize() + (12u << 20);
        // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 21 would
        // become 24, and 24 stays 24.
        block = std::aligned_alloc(8, (size + 7) & ~(size_t)7);
        ASSERT_EQ(qdx_mdb_OpenMapData(block, size, "\\", MDB_CHECK_ALL, &store), MDB_OK);
        // The base TearDown releases this record with std::free, so it has to come from the C
        // heap.
        mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
        MapViewEnv env = MakeEnv("");
        env.source = qdx_md_MapDataSource(store);
        ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
        options.roadNames = 1;
    }
    void TearDown() override
    {
        // A null port means SetUp stopped at the folder check, before it allocated the port, the
        // block or the map view.
        if (!port) return;
        // The store was opened on this block, so it is closed before the block is freed.
        qdx_mdb_CloseMapData(store);
        std::free(block);
        MapViewFixture::TearDown();
        qdx_gfx_PortShutdown();
        qdx_gfx_AttachPort(nullptr);
        // Freed after it is detached, so the graphics code does not keep a pointer to freed
        // memory.
        std::free(port);
        qdx_plat_SetFileRoot("");
    }
};

TEST_F(MapTest, EveryViewAtThreeScalesDrawsTheCityWithoutOverlappingLabels)
{
    // The demo's own style set (water, parks and built-up land have their rows there).
    EXPECT_GT(mv->styles.specialCount, 13);
    struct {
        int heading, is3D;
    } views[] = {{0, 0}, {40, 0}, {40, 1}};
    for (const auto& v : views)
        for (int32_t scale : {2500, 10000, 50000}) {
            // The 3D mode is set apart from the viewport and must be in place before the draw. The
            // viewport's centre row follows it: 240, half way down the 480 rows, when flat, and
            // 360, three quarters down, in 3D.
            qdx_md_Set3DMode(v.is3D, 32);
            MapViewport vp{0, 0, 799, 479, 400, v.is3D ? 360 : 240, scale, (int16_t)v.heading, 1};
            ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0) << scale;
            const RasterView* s = qdx_gfx_SurfaceRecord(2);
            uint16_t bg = (uint16_t)mv->backgroundRgb565;
            int drawn = 0;
            // The pitch is in bytes and a pixel takes two, so half the pitch is the step from one
            // row to the next.
            for (int y = 0; y < s->height; y++)
                for (int x = 0; x < s->width; x++) drawn += s->pixels[(size_t)y * s->pitch / 2 + x] != bg;
            // 800 * 480 / 50 is 7680 pixels, 2 percent of the frame, so a nearly empty picture
            // fails.
            EXPECT_GT(drawn, 800 * 480 / 50) << "heading " << v.heading << " 3D " << v.is3D << " scale " << scale;
            // At least four labels in the two lists together, so that the pair checks below have
            // something to compare.
            EXPECT_GT(mv->labelCount[0] + mv->labelCount[1], 3) << scale;
            // Starting j at i + 1 takes a pair once and keeps a label from being compared with
            // itself. The loops after this do the same within the second list and then cross it
            // with the first.
            for (int i = 0; i < mv->labelCount[0]; i++)
                for (int j = i + 1; j < mv->labelCount[0]; j++)
                    ASSERT_FALSE(Meet(mv->labels[0][i], mv->labels[0][j])) << scale;
            for (int i = 0; i < mv->labelCount[1]; i++) {
                for (int j = i + 1; j < mv->labelCount[1]; j++) ASSERT_FALSE(Meet(mv->labels[1][i], mv->labels[1][j]));
                for (int j = 0; j < mv->labelCount[0]; j++) ASSERT_FALSE(Meet(mv->labels[1][i], mv->labels[0][j]));
            }
        }
}

TEST_F(MapTest, RoadLabelsCarryTheNamesOfRoadsInView)
{
    // The frame's road walk copies a road's name out of the map data only for its label: each
    // road label's text is the (cut) name of a road of the view's tiles.
    MapViewport vp{0, 0, 799, 479, 400, 240, 10000, 0, 1};
    // The draw comes first: it leaves the frame's view in mv->mainView, which picks the tiles
    // below, and fills labels[1].
    ASSERT_EQ(qdx_md_DrawMap(kMonacoX, kMonacoY, vp), 0);
    MdMapSource src = qdx_md_MapDataSource(store);
    // n goes in as the room in tiles and comes back as the number found, so the two sizes must be
    // changed together.
    int32_t tiles[200], n = 200;
    ASSERT_EQ(src.ops->collectTiles(src.user, 1, &mv->mainView, tiles, &n), 0);
    static MdbPartBuffers buffers;
    std::vector<std::u16string> names;
    // Captures nothing; the list to fill arrives through the user pointer.
    MdbPartVisitor logName = [](void* user, const MdbLayerPart* p) -> int32_t {
        // Parts without a name are skipped. This constructor takes a position and a length within
        // the zero-ended name, so a short name is kept whole without reading past its end, and a
        // long one is cut to MD_LABEL_TEXT_CHARS to compare equal with a cut label.
        if (p->name && p->name[0])
            static_cast<std::vector<std::u16string>*>(user)->emplace_back(
                reinterpret_cast<const char16_t*>(p->name), 0, MD_LABEL_TEXT_CHARS);
        return 0;
    };
    for (int32_t i = 0; i < n; i++) qdx_mdb_VisitLayerParts(store, tiles[i], 2, 3000, &buffers, logName, &names);
    // Without at least six road labels the loop below could pass having checked next to nothing.
    ASSERT_GT(mv->labelCount[1], 5);
    for (int i = 0; i < mv->labelCount[1]; i++) {
        const std::u16string text(reinterpret_cast<const char16_t*>(mv->labels[1][i].text));
        EXPECT_NE(std::find(names.begin(), names.end(), text), names.end()) << i;
    }
}

TEST_F(MapTest, BothNumberedStyleSetsOfTheDemoDataLoad)
{
    // The order matters: set 2 is loaded last and is still in force when its colour is read after
    // the loop.
    for (const char* set : {"1", "2"}) {
        std::string sym = folder + "/wendmarknavisymbol_" + set + ".dll";
        std::string ren = folder + "/wendmarknavirender_" + set + ".dll";
        EXPECT_EQ(qdx_md_LoadStylesFrom(sym.c_str(), ren.c_str()), 0) << set;
        EXPECT_GT(mv->styles.recordCount, 213) << set;  // the built-in rules and the map's own
        EXPECT_EQ(qdx_md_GetLevelGroup(0), 2500) << set;
    }
    // The contrast set differs from the standard one where it says it does.
    uint32_t contrastWater = mv->styles.dayColours[46];
    // Asserted, because after a failed load the comparison below would say nothing about set 1.
    ASSERT_EQ(qdx_md_LoadStylesFrom((folder + "/wendmarknavisymbol_1.dll").c_str(),
                                    (folder + "/wendmarknavirender_1.dll").c_str()),
              0);
    EXPECT_NE(mv->styles.dayColours[46], contrastWater);
}

TEST_F(MapTest, A3DFrameReadsTheTilesAlongItsGroundRingOnly)
{
    qdx_md_Set3DMode(1, 32);
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    MdMapSource src = qdx_md_MapDataSource(store);
    int fewer = 0;
    for (int32_t scale : {2500, 10000, 20000, 50000})
        for (int heading : {0, 30, 45, 135, 225, 300}) {
            ViewTransform v;
            qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 1, 32, &v, nullptr);
            int32_t ring[200], box[200];
            // Set anew for each view, since the calls overwrite the room with the number of tiles
            // found.
            int32_t nRing = 200, nBox = 200;
            if (src.ops->collectTiles(src.user, 1, &v, ring, &nRing) != 0) nRing = 0;
            int32_t level = qdx_mdb_ScaleToLevel(v.scale, nullptr);
            // The plain bounding box of the same view, at the level of the same scale, so the two
            // lists hold comparable tile numbers.
            qdx_mdb_CollectTilesInRect(store, 1, level, v.geoMinX, v.geoMinY, v.geoMaxX, v.geoMaxY, &nBox, box);
            for (int32_t i = 0; i < nRing; i++)
                EXPECT_NE(std::find(box, box + nBox, ring[i]), box + nBox) << scale << " " << heading;
            if (nRing < nBox) fewer++;
        }
    // Somewhere the corners of the turned box hold tiles the ring misses.
    EXPECT_GT(fewer, 0);
}

TEST_F(MapTest, A3DRoadWalkPassesOverOnlyPartsWhoseScreenBoxMissesTheScreen)
{
    // The road parts of every tile of the view's ground, walked over the view's box alone and
    // as the frame walks them: what the frame's walk leaves out lies beside the screen.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    MdMapSource src = qdx_md_MapDataSource(store);
    static MdbPartBuffers buffers;
    using Box = std::vector<int32_t>;  // a part's box and point count
    MdbPartVisitor logPart = [](void* user, const MdbLayerPart* p) {
        static_cast<std::vector<Box>*>(user)->push_back({p->minX, p->minY, p->maxX, p->maxY, p->count});
        return 0;
    };
    // Logs the same five numbers in the same order as logPart, so a part gives equal rows from
    // both walks. Vectors compare number by number, which gives the sorts below their order.
    MdObjectVisitor logObject = [](void* user, const MdMapObject* o) {
        static_cast<std::vector<Box>*>(user)->push_back({o->minX, o->minY, o->maxX, o->maxY, o->count});
        return 0;
    };
    int passedOver = 0;
    for (int pitch : {32, 60})
        for (int32_t scale : {2500, 10000, 50000})
            for (int heading : {0, 30, 135, 270}) {
                qdx_md_Set3DMode(1, pitch);
                ViewTransform v;
                qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 1, pitch, &v, nullptr);
                int32_t tiles[200], n = 200;
                if (src.ops->collectTiles(src.user, 1, &v, tiles, &n) != 0) n = 0;
                const GeoRect keep{v.geoMinX, v.geoMinY, v.geoMaxX, v.geoMaxY};
                for (int32_t i = 0; i < n; i++) {
                    std::vector<Box> all, walked;
                    qdx_mdb_VisitLayerPartsInRect(store, tiles[i], 2, 3000, &keep, nullptr, &buffers, logPart, &all);
                    ASSERT_EQ(src.ops->visitLayer(src.user, tiles[i], 2, &v, nullptr, logObject, &walked), 0);
                    // std::includes and std::set_difference both need sorted input.
                    std::sort(all.begin(), all.end());
                    std::sort(walked.begin(), walked.end());
                    // Repeats count here: a box logged twice by the frame's walk must occur at
                    // least twice in the full list.
                    ASSERT_TRUE(std::includes(all.begin(), all.end(), walked.begin(), walked.end()));
                    std::vector<Box> left;
                    // What the frame's walk left out, repeats included: from A, A, B against A, B
                    // one A remains.
                    std::set_difference(all.begin(), all.end(), walked.begin(), walked.end(), std::back_inserter(left));
                    for (const Box& b : left) {
                        MdRect r;
                        qdx_md_RectToView(&v, b[0], b[1], b[2], b[3], &r);
                        ASSERT_FALSE(qdx_md_RectsMeet(r.left, r.top, r.right, r.bottom, v.left, v.top, v.right, v.bottom))
                            << "pitch " << pitch << " scale " << scale << " heading " << heading << " box " << b[0]
                            << "," << b[1] << " " << b[2] << "," << b[3] << " on the screen at " << r.left << ","
                            << r.top << " " << r.right << "," << r.bottom;
                    }
                    // Summed over 24 views (2 pitches, 3 scales, 4 headings). A walk that left
                    // nothing out would pass the checks above, and the total after the loops
                    // catches that.
                    passedOver += (int)left.size();
                }
            }
    EXPECT_GT(passedOver, 1000);
}

TEST_F(MapTest, A3DRoadTakenAsSurelyShownHasItsScreenBoxOnTheScreen)
{
    // Every road part of the view's ground that the road walk's cull takes as shown without
    // its screen box: the box meets the screen and lies below the main-roads-only rows.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 799, 479, 400, 360);
    MdMapSource src = qdx_md_MapDataSource(store);
    static MdbPartBuffers buffers;
    using Box = std::vector<int32_t>;
    MdbPartVisitor logPart = [](void* user, const MdbLayerPart* p) {
        static_cast<std::vector<Box>*>(user)->push_back({p->minX, p->minY, p->maxX, p->maxY});
        return 0;
    };
    // PrepareRoadCull is given just the view; its result is read from the roadCull held in this
    // scratch block.
    MapViewScratch* sc = qdx_md_Scratch();
    ASSERT_NE(sc, nullptr);
    int sure = 0, notSure = 0;
    for (int pitch : {32, 60})
        for (int32_t scale : {2500, 10000, 50000})
            for (int heading : {0, 30, 135, 270}) {
                qdx_md_Set3DMode(1, pitch);
                ViewTransform v;
                qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 1, pitch, &v, nullptr);
                // Needed for each new view: the round before ended by preparing with null, after
                // which no part would be taken as shown.
                qdx_md_PrepareRoadCull(&v);
                int32_t tiles[200], n = 200;
                if (src.ops->collectTiles(src.user, 1, &v, tiles, &n) != 0) n = 0;
                const GeoRect keep{v.geoMinX, v.geoMinY, v.geoMaxX, v.geoMaxY};
                for (int32_t i = 0; i < n; i++) {
                    std::vector<Box> parts;
                    qdx_mdb_VisitLayerPartsInRect(store, tiles[i], 2, 3000, &keep, nullptr, &buffers, logPart, &parts);
                    for (const Box& b : parts) {
                        // False does not mean hidden, just that this check cannot promise the part
                        // is shown. So those parts are counted and passed over, and a true answer
                        // alone is tested against the real screen box.
                        if (!qdx_md_IsRoadSurelyShown(&sc->roadCull, &v, b[0], b[1], b[2], b[3])) {
                            notSure++;
                            continue;
                        }
                        sure++;
                        MdRect r;
                        qdx_md_RectToView(&v, b[0], b[1], b[2], b[3], &r);
                        // Meeting the screen is not enough: with a view top of 0, a box whose
                        // bottom is row 9 fails and one ending at row 10 passes.
                        ASSERT_TRUE(qdx_md_RectsMeet(r.left, r.top, r.right, r.bottom, v.left, v.top, v.right, v.bottom) &&
                                    r.bottom >= v.top + 10)
                            << "pitch " << pitch << " scale " << scale << " heading " << heading << " box " << b[0]
                            << "," << b[1] << " " << b[2] << "," << b[3] << " on the screen at " << r.left << ","
                            << r.top << " " << r.right << "," << r.bottom;
                    }
                }
                qdx_md_PrepareRoadCull(nullptr);
                // Once prepared with null, the check refuses even a box of no size at the view's
                // own centre.
                EXPECT_FALSE(qdx_md_IsRoadSurelyShown(&sc->roadCull, &v, kMonacoX, kMonacoY, kMonacoX, kMonacoY));
            }
    // Both answers must be common, or a check that nearly always said no would pass with hardly a
    // box tested.
    EXPECT_GT(sure, 1000);
    EXPECT_GT(notSure, 1000);
}
