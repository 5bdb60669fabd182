// Which layout set runs for each screen size, class and orientation, and what the sets
// write of the shared values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layouts/lay.h"

namespace {

// The table is indexed by the id, so LAYOUT_SET_NONE is answered before the lookup and never used
// as an index.
const char* setName(LayoutSetId id) { return id == LAYOUT_SET_NONE ? "none" : kLayoutSets[id].name; }

TEST(LayoutChoice, EveryScreenSizeAndOrientation)
{
    struct Row {
        int w, h, cls;
        const char* portrait;
        const char* landscape;
    } rows[] = {
        {240, 320, 0, "240x320", "320x240"},
        {320, 240, 1, "240x320", "320x240"},
        {400, 234, 2, "none", "400x234"},
        {480, 234, 3, "none", "480x234"},
        {640, 480, 4, "none", "640x480"},
        {800, 480, 5, "none", "800x480"},
        {480, 272, 6, "none", "480x272"},
        {400, 240, 7, "240x400", "400x240"},
        {240, 400, 7, "240x400", "400x240"},
        {240, 292, 8, "none", "none"},
        {480, 640, 10, "480x640", "none"},
        {480, 240, 11, "none", "480x240"},
    };
    // Both orientations are asked with the width and height as listed, not swapped: 240 x 320 with
    // class 0 must give 240x320 upright and 320x240 in landscape. The first argument alone changes
    // between the two calls.
    for (const Row& r : rows) {
        EXPECT_STREQ(setName(qdx_lay_ChooseSet(true, r.w, r.h, r.cls)), r.portrait) << r.w << "x" << r.h;
        EXPECT_STREQ(setName(qdx_lay_ChooseSet(false, r.w, r.h, r.cls)), r.landscape) << r.w << "x" << r.h;
    }
}

TEST(LayoutChoice, LandscapeClassesOutsideTheTableRunNothing)
{
    // An unknown size goes by the class alone; class 7 alone (not 400x240) runs nothing.
    struct { int cls; const char* want; } cases[] = {
        {0, "none"}, {1, "none"}, {2, "400x234"}, {3, "480x234"}, {4, "640x480"}, {5, "800x480"},
        {6, "480x272"}, {7, "none"}, {8, "none"}, {9, "none"}, {10, "none"}, {11, "480x240"},
        {12, "none"}, {-1, "none"}, {1000, "none"},
    };
    for (auto& c : cases) EXPECT_STREQ(setName(qdx_lay_ChooseSet(false, 1024, 600, c.cls)), c.want) << c.cls;
    // Class 5 does not help an unknown size in portrait: the same call that gives 800x480 in
    // landscape gives no set here.
    EXPECT_STREQ(setName(qdx_lay_ChooseSet(true, 1024, 600, 5)), "none");
}

TEST(LayoutSets, WriteScreenSizeTitleBandAndPitch)
{
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        const LayoutSet& s = kLayoutSets[i];
        ASSERT_EQ(qdx_lay_RunSet((LayoutSetId)i), (LayoutSetId)i);
        const CommonGeometry& g = qdx_lay_Store()->common;
        EXPECT_EQ(g.screenWidth, s.width) << s.name;
        EXPECT_EQ(g.screenHeight, s.height) << s.name;
        EXPECT_EQ(g.titleBarWidth, s.width) << s.name;
        // The limit is an area, not a width: 480x640 and 640x480 reach it exactly with 307200
        // pixels and 800x480 has 384000, while 480x272 with 130560 keeps the 40-pixel band.
        bool large = s.width * s.height >= 480 * 640;
        EXPECT_EQ(g.titleBarHeight, large ? 65 : 40) << s.name;
        EXPECT_EQ(std::string(s.name), std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    // The pitch: 13 after the three large sets, 20 after 240x400 (which writes it).
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    EXPECT_EQ(qdx_lay_MapPitch3D(), 13);
    qdx_lay_RunSet(LAYOUT_SET_240x400);
    EXPECT_EQ(qdx_lay_MapPitch3D(), 20);
    // The order of the runs matters: 240x400 has just left 20 behind, so 13 here shows that a run
    // does not inherit the pitch of the set before it.
    qdx_lay_RunSet(LAYOUT_SET_480x640);
    EXPECT_EQ(qdx_lay_MapPitch3D(), 13);
    // No set: the store keeps its values.
    CommonGeometry before = qdx_lay_Store()->common;
    EXPECT_EQ(qdx_lay_RunSet(LAYOUT_SET_NONE), LAYOUT_SET_NONE);
    // The whole record is compared byte for byte, so a change to a field not named in this test
    // shows too.
    EXPECT_EQ(std::memcmp(&before, &qdx_lay_Store()->common, sizeof before), 0);
}

}  // namespace
