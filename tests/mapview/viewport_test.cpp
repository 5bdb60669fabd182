// The viewport of a frame: rectangle, anchor, scale and heading by view mode, split view,
// guidance panel and orientation; and the junction view's rectangle beside a split map.
#include <memory>

#include "mv_fixture.h"
#include "positioning/loc.h"

struct ViewportTest : MapViewFixture {
    // The settings the viewport follows, where the application keeps them.
    struct {
        int16_t viewMode, zoomLevel;
    } settings{}, *params = &settings;
    CurrentPosition position{};

    void SetUp() override
    {
        MapViewFixture::SetUp();
        MapViewEnv env = MakeEnv();
        env.records.viewMode = &settings.viewMode;
        env.records.zoomLevel = &settings.zoomLevel;
        env.position = &position;
        ASSERT_EQ(qdx_md_MapViewInitEnv(mv, &env), MD_OK);
    }
};

TEST_F(ViewportTest, RectangleAnchorAndHeadingFollowTheViewModeAndLayout)
{
    // 800 x 480.
    struct Case {
        int viewMode, split, withBar, portrait;
        int16_t course;
        MdRect rect;
        int32_t anchorX, anchorY;
        int16_t heading;
    } cases[] = {
        {0, 0, 0, 0, 30, {0, 0, 799, 479}, 399, 239, 0},       // north up whatever the course
        {1, 0, 0, 0, 0, {0, 0, 799, 479}, 399, 239, 90},       // heading up, driving east
        {1, 0, 0, 0, 90, {0, 0, 799, 479}, 399, 239, 0},       // driving north
        {1, 0, 0, 0, 180, {0, 0, 799, 479}, 399, 239, 270},    // driving west
        {1, 0, 0, 0, 300, {0, 0, 799, 479}, 399, 239, 150},
        {1, 0, 0, 0, 500, {0, 0, 799, 479}, 399, 239, 50},     // |450 - 500|
        {2, 1, 0, 0, 90, {400, 0, 799, 479}, 599, 269, 0},     // 3D landscape: 30 lower
        {2, 1, 0, 1, 90, {0, 240, 799, 479}, 399, 379, 0},     // 3D portrait: 20 lower
        {0, 0, 1, 0, 90, {0, 0, 799, 479}, 482, 239, 0},       // beside the 166-pixel panel
        {2, 0, 0, 0, 90, {0, 0, 799, 479}, 399, 269, 0},
    };
    params->zoomLevel = 3;
    for (const Case& c : cases) {
        params->viewMode = (int16_t)c.viewMode;
        position.heading = c.course;
        mv->viewOptions.portrait = c.portrait;
        MapViewport vp{};
        vp.force = 7;
        ASSERT_EQ(qdx_md_BuildViewport(&vp, c.split, c.withBar, nullptr), MD_OK);
        EXPECT_EQ(vp.left, c.rect.left) << c.viewMode << c.split << c.withBar << c.portrait << " " << c.course;
        EXPECT_EQ(vp.top, c.rect.top) << c.course;
        EXPECT_EQ(vp.right, c.rect.right) << c.course;
        EXPECT_EQ(vp.bottom, c.rect.bottom) << c.course;
        EXPECT_EQ(vp.anchorX, c.anchorX) << c.viewMode << c.split << c.withBar << c.portrait;
        EXPECT_EQ(vp.anchorY, c.anchorY) << c.viewMode << c.split << c.withBar << c.portrait;
        EXPECT_EQ(vp.heading, c.heading) << c.course;
        EXPECT_EQ(vp.scale, kLevelsA[3]);
        EXPECT_EQ(vp.force, 0);  // the record is built afresh
    }
}

TEST_F(ViewportTest, LayoutPanelAndOutOfRangeValuesKeepTheAnchorOnTheMap)
{
    MapViewport vp{};
    // A panel as wide as the screen cannot push the anchor off the map.
    MdViewportLayout wide{40, 5000, 0, 0};
    ASSERT_EQ(qdx_md_BuildViewport(&vp, 0, 1, &wide), MD_OK);
    EXPECT_EQ(vp.top, 40);
    EXPECT_GE(vp.anchorX, vp.left);
    EXPECT_LE(vp.anchorX, vp.right);
    // A zoom level past the table takes its last scale.
    params->zoomLevel = 40;
    ASSERT_EQ(qdx_md_BuildViewport(&vp, 0, 0, nullptr), MD_OK);
    EXPECT_EQ(vp.scale, kLevelsA[11]);
    EXPECT_EQ(qdx_md_BuildViewport(nullptr, 0, 0, nullptr), MD_ERR_NOT_READY);
}

TEST_F(ViewportTest, SecondViewIsBesideOrAboveTheSplitMap)
{
    struct Case {
        int split, portrait;
        MdRect want;
    } cases[] = {
        {1, 0, {0, 0, 399, 479}},   // left of the right half
        {1, 1, {0, 0, 799, 239}},   // above the lower half
        {0, 0, {0, 0, -1, 479}},    // a full map leaves no room
    };
    for (const Case& c : cases) {
        mv->viewOptions.portrait = c.portrait;
        MapViewport vp{};
        qdx_md_BuildViewport(&vp, c.split, 0, nullptr);
        MdRect r{};
        EXPECT_EQ(qdx_md_GetSecondViewRect(&vp, &r), &r);
        EXPECT_EQ(r.left, c.want.left) << c.split << c.portrait;
        EXPECT_EQ(r.top, c.want.top) << c.split << c.portrait;
        EXPECT_EQ(r.right, c.want.right) << c.split << c.portrait;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.split << c.portrait;
    }
}
