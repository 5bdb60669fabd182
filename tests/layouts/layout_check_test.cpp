// Runs every layout set over a skin of known picture sizes and checks the geometry as a
// whole: every table row evaluates, the 800x480 values are the rules written out by hand,
// every button lies on its screen, the enabled buttons of a screen do not overlap, and a
// set run after another gives the store a fresh run gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layouts/lay.h"

namespace {

// Picture sizes per size class of the test skin, chosen so the arrangement fits.
struct Size {
    int index, w, h;
};
const Size kSmall[] = {{842, 26, 26}, {845, 40, 26}, {1140, 26, 26}, {1781, 30, 29}, {1113, 30, 29},
                       {851, 30, 29}, {855, 30, 29}, {895, 30, 29}, {1128, 30, 29}, {1122, 30, 29},
                       {876, 30, 29}, {1691, 30, 29}, {1695, 30, 29}, {1699, 30, 29}, {886, 30, 120},
                       {860, 50, 30}, {864, 50, 30}, {868, 50, 30}, {297, 50, 30}, {255, 24, 24},
                       {836, 24, 24}, {305, 240, 28}, {391, 240, 30}, {209, 40, 28}};
const Size kMedium[] = {{842, 60, 40}, {845, 60, 40}, {1140, 60, 40}, {1781, 36, 36}, {1113, 36, 36},
                        {851, 36, 36}, {855, 36, 36}, {895, 36, 36}, {1128, 30, 36}, {1122, 30, 36},
                        {876, 30, 36}, {1691, 30, 30}, {1695, 30, 30}, {1699, 30, 30}, {886, 40, 150},
                        {860, 80, 34}, {864, 80, 34}, {868, 80, 34}, {297, 80, 34}, {255, 24, 24},
                        {836, 48, 48}, {305, 480, 40}, {391, 480, 34}, {209, 60, 40}};
const Size kLarge[] = {{842, 96, 64}, {845, 96, 64}, {1140, 96, 64}, {1781, 64, 64}, {1113, 64, 64},
                       {851, 64, 64}, {855, 64, 64}, {895, 64, 64}, {1128, 50, 64}, {1122, 50, 64},
                       {876, 50, 64}, {1691, 50, 60}, {1695, 50, 60}, {1699, 50, 60}, {886, 60, 240},
                       {860, 120, 64}, {864, 120, 64}, {868, 120, 64}, {297, 120, 64}, {255, 48, 48},
                       {836, 72, 72}, {305, 800, 65}, {391, 800, 64}, {209, 110, 65}};

void loadSkin(LayoutSetId set)
{
    LayoutSources* src = qdx_lay_Sources();
    for (auto& p : src->pictures) p = {};
    const LayoutSet& s = kLayoutSets[set];
    const Size* table = kSmall;
    size_t n = std::size(kSmall);
    if (s.width * s.height >= 480 * 480) {
        table = kLarge;
        n = std::size(kLarge);
    } else if (s.width >= 480) {
        table = kMedium;
        n = std::size(kMedium);
    }
    for (size_t i = 0; i < n; i++) {
        src->pictures[table[i].index].width = int16_t(table[i].w);
        src->pictures[table[i].index].height = int16_t(table[i].h);
    }
}

int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
int h(int n) { return qdx_lay_Sources()->pictures[n].height; }

struct Rect {
    const char* name;
    int x, y, w, h;
};

// The main map's enabled buttons with the bar shown (slots 0..15 but the presets, which
// only answer while the zoom bar is open, and the corner indicator, which never does).
std::vector<Rect> mainMapButtons(bool withPresets)
{
    const CommonMapButtonsGeometry& c = qdx_lay_Store()->commonMapButtons;
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    std::vector<Rect> r = {
        {"volume", c.volumeButtonX, c.volumeButtonY, w(845), h(845)},
        {"viewMode", c.viewModeButtonX, c.viewModeButtonY, w(1140), h(1140)},
        {"gps", c.gpsButtonX, c.gpsButtonY, w(1781), h(1781)},
        {"zoomBar", c.zoomBarButtonX, c.zoomBarButtonY, w(1113), h(1113)},
        {"zoomIn", c.zoomInButtonX, c.zoomInButtonY, w(851), h(851)},
        {"zoomOut", c.zoomOutButtonX, c.zoomOutButtonY, w(855), h(855)},
        {"menu", m.menuButtonX, m.menuButtonY, w(860), h(860)},
        {"search", m.searchButtonX, m.searchButtonY, w(864), h(864)},
        {"nearby", m.nearbyButtonX, m.nearbyButtonY, w(868), h(868)},
        {"navigationMenu", m.navigationMenuButtonX, m.navigationMenuButtonY, w(297), h(297)},
        {"barToggle", m.barToggleX, m.barToggleY, w(255), h(255)},
        {"repeatPrompt", m.repeatPromptButtonX, m.repeatPromptButtonY, w(895), h(895)},
    };
    if (withPresets) {
        r.push_back({"preset1", c.preset1ButtonX, c.preset1ButtonY, w(1691), h(1691)});
        r.push_back({"preset2", c.preset2ButtonX, c.preset2ButtonY, w(1695), h(1695)});
        r.push_back({"preset3", c.preset3ButtonX, c.preset3ButtonY, w(1699), h(1699)});
    }
    return r;
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(LayoutCheck, EverySetRunsEveryRowAndPlacesTheMapButtonsOnScreenApart)
{
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        loadSkin(set);
        ASSERT_EQ(qdx_lay_RunSet(set), set);
        LayoutTableError e = qdx_lay_LastTableError();
        ASSERT_EQ(e.result, LAYOUT_TABLE_OK) << "table line " << e.line;
        EXPECT_EQ(qdx_lay_Store()->common.screenWidth, s.width);
        EXPECT_EQ(qdx_lay_Store()->common.screenHeight, s.height);

        // With the zoom bar open the presets join the others; the column of presets
        // stands left of the zoom bar, so nothing may overlap either way.
        std::vector<Rect> r = mainMapButtons(true);
        r.push_back({"cornerIndicator", qdx_lay_Store()->mainMap.cornerIndicatorX,
                     qdx_lay_Store()->mainMap.cornerIndicatorY, w(836), h(836)});
        for (const Rect& b : r) {
            EXPECT_GE(b.x, 0) << b.name;
            EXPECT_GE(b.y, 0) << b.name;
            EXPECT_LE(b.x + b.w, s.width) << b.name;
            EXPECT_LE(b.y + b.h, s.height) << b.name;
        }
        std::vector<Rect> enabled = mainMapButtons(true);
        for (size_t a = 0; a < enabled.size(); a++)
            for (size_t b = a + 1; b < enabled.size(); b++)
                EXPECT_FALSE(overlap(enabled[a], enabled[b])) << enabled[a].name << " / " << enabled[b].name;
    }
}

TEST(LayoutCheck, The800x480ValuesAreTheRulesOfThatSize)
{
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    const LayoutStore& st = *qdx_lay_Store();
    const CommonMapButtonsGeometry& c = st.commonMapButtons;
    const MainMapGeometry& m = st.mainMap;
    struct Row {
        const char* name;
        int got, want;
    } rows[] = {
        {"titleBarHeight", st.common.titleBarHeight, 65},
        {"titleBarWidth", st.common.titleBarWidth, 800},
        {"volumeButtonX", c.volumeButtonX, 800 - w(842) - w(845)},
        {"volumeButtonY", c.volumeButtonY, 0},
        {"viewModeButtonX", c.viewModeButtonX, 800 - w(842)},
        {"viewModeButtonY", c.viewModeButtonY, 0},
        {"gpsButtonX", c.gpsButtonX, 800 - w(851)},
        {"gpsButtonY", c.gpsButtonY, h(851) + 10},
        {"zoomBarButtonX", c.zoomBarButtonX, 800 - w(851)},
        {"zoomBarButtonY", c.zoomBarButtonY, 2 * h(851) + 10},
        {"preset1ButtonX", c.preset1ButtonX, 810 - w(851) - w(886)},
        {"preset2ButtonX", c.preset2ButtonX, 810 - w(851) - w(886)},
        {"preset3ButtonX", c.preset3ButtonX, 810 - w(851) - w(886)},
        {"preset1ButtonY", c.preset1ButtonY, 2 * h(851) + 10},
        {"preset2ButtonY", c.preset2ButtonY, 2 * h(851) + h(1128) + 10},
        {"preset3ButtonY", c.preset3ButtonY, 2 * h(851) + h(1122) + h(1128) + 10},
        {"zoomInButtonX", c.zoomInButtonX, 800 - w(851)},
        {"zoomInButtonY", c.zoomInButtonY, 3 * h(851) + 10},
        {"zoomOutButtonX", c.zoomOutButtonX, 800 - w(855)},
        {"zoomOutButtonY", c.zoomOutButtonY, 4 * h(851) + 10},
        {"menuButton", m.menuButtonX * 10000 + m.menuButtonY, 0 * 10000 + 480 - h(860)},
        {"searchButton", m.searchButtonX * 10000 + m.searchButtonY, w(860) * 10000 + 480 - h(864)},
        {"nearbyButton", m.nearbyButtonX * 10000 + m.nearbyButtonY, (w(860) + w(864)) * 10000 + 480 - h(868)},
        {"navigationMenuButton", m.navigationMenuButtonX * 10000 + m.navigationMenuButtonY,
         (w(860) + w(864) + w(868)) * 10000 + 480 - h(297)},
        {"barToggle", m.barToggleX * 10000 + m.barToggleY, 400 * 10000 + 367 - h(255)},
        {"cornerIndicator", m.cornerIndicatorX * 10000 + m.cornerIndicatorY, (800 - w(836)) * 10000 + 480 - h(836)},
        {"repeatPrompt", m.repeatPromptButtonX * 10000 + m.repeatPromptButtonY,
         (800 - w(895)) * 10000 + 4 * h(851) + h(855) + 10},
        {"nextRoadBand", m.nextRoadBandX * 10000 + m.nextRoadBandY, 0},
        {"infoBarOffset", m.infoBarOffset, h(860) / 2 + 5},
        {"volumeBar", m.volumeBarX * 10000 + m.volumeBarY, (790 - w(851) - w(886)) * 10000 + h(842) + 10},
        {"distanceDigits", m.distanceDigitsX * 10000 + m.distanceDigitsY, 570 * 10000 + 443},
        {"timeDigitsY", m.timeDigitsY, 402},
        {"nextTurnDistanceX", m.nextTurnDistanceX, w(209) - 10},
        {"nextTurnDistanceY", m.nextTurnDistanceY, 15},
        {"nextTurnDistanceSize", m.nextTurnDistanceWidth * 10000 + m.nextTurnDistanceHeight, 200 * 10000 + 36},
        {"turnArrowArea", m.turnArrowAreaX * 10000 + m.turnArrowAreaY, 0},
        {"clockPosition", m.clockX * 10000 + m.clockY, 632 * 10000 + 423},
        {"clockSize", m.clockWidth * 10000 + m.clockHeight, 200 * 10000 + 36},
        {"bottomStripTopLeft", m.bottomStripLeft * 10000 + m.bottomStripTop, 480 - h(391)},
        {"bottomStripBottomRight", m.bottomStripRight * 10000 + m.bottomStripBottom, 800 * 10000 + 480},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_EQ(qdx_lay_MapPitch3D(), 13);
}

TEST(LayoutCheck, ASetRunAfterAnotherGivesTheStoreOfAFreshRun)
{
    // 240x320 writes the turn arrow area, which 800x480 leaves unset: after a switch the
    // 800x480 store must not keep the portrait value, and switching back must give the
    // portrait store again.
    auto runFresh = [](LayoutSetId set) {
        loadSkin(set);
        std::memset(qdx_lay_Store(), 0x5A, sizeof(LayoutStore));
        qdx_lay_RunSet(set);
        LayoutStore copy;
        std::memcpy(&copy, qdx_lay_Store(), sizeof copy);
        return copy;
    };
    LayoutStore portrait = runFresh(LAYOUT_SET_240x320);
    qdx_lay_Store()->mainMap.turnArrowAreaX = 7;  // as if a screen had moved it while it ran
    LayoutStore landscape = runFresh(LAYOUT_SET_800x480);
    EXPECT_EQ(landscape.mainMap.turnArrowAreaX, 0);
    loadSkin(LAYOUT_SET_240x320);
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    EXPECT_EQ(std::memcmp(&portrait, qdx_lay_Store(), sizeof portrait), 0);
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    EXPECT_EQ(std::memcmp(&landscape, qdx_lay_Store(), sizeof landscape), 0);
}

TEST(LayoutCheck, TheClockPenAreaIsWhereTheClockIsDrawn)
{
    loadSkin(LAYOUT_SET_240x320);
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    LayoutRect shown = qdx_lay_MainMapClockRect(true, false);
    LayoutRect hidden = qdx_lay_MainMapClockRect(true, true);
    EXPECT_EQ(shown.y, m.clockY);  // not raised above the drawn clock
    EXPECT_EQ(hidden.y, m.clockY + m.infoBarOffset);
    EXPECT_EQ(hidden.x, 169);
    EXPECT_EQ(hidden.width, 75);
    EXPECT_LE(hidden.y + hidden.height, 320);
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    EXPECT_EQ(qdx_lay_MainMapClockRect(false, true).y, 423);  // landscape: never moves
}

TEST(LayoutCheck, ListStylesAndTheMirroredSearchField)
{
    LayoutSources* src = qdx_lay_Sources();
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010101u * uint32_t(i);
    struct Row {
        LayoutSetId set;
        int16_t mirrored;  // padListOffset with the text entry mirrored
    } rows[] = {{LAYOUT_SET_800x480, 400}, {LAYOUT_SET_400x240, 225}, {LAYOUT_SET_480x640, 120},
                {LAYOUT_SET_320x240, 160}, {LAYOUT_SET_240x320, 0}, {LAYOUT_SET_240x400, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(kLayoutSets[r.set].name);
        loadSkin(r.set);
        src->mirrorTextEntry = 0;
        qdx_lay_RunSet(r.set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        EXPECT_EQ(qdx_lay_Store()->searchField.padListOffset, 0);
        EXPECT_EQ(qdx_lay_Store()->searchField.searchFieldWidth, kLayoutSets[r.set].width / 2);
        EXPECT_EQ(qdx_lay_Store()->listStyle.rowTextColour, 0x191919u);  // word 25
        EXPECT_EQ(qdx_lay_Store()->listStyle.scrollThumbColour, 0x232323u);
        EXPECT_EQ(qdx_lay_Store()->listStyle.rowTextSize, 3);
        src->mirrorTextEntry = 1;
        qdx_lay_RunSet(r.set);
        EXPECT_EQ(qdx_lay_Store()->searchField.padListOffset, r.mirrored);
    }
    src->mirrorTextEntry = 0;
    loadSkin(LAYOUT_SET_800x480);
    src->pictures[907].height = 120;
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    const SearchFieldGeometry& f = qdx_lay_Store()->searchField;
    EXPECT_EQ(f.searchFieldX * 1000 + f.searchFieldY, 120);
    EXPECT_EQ(f.searchFieldHeight, 55);
}

TEST(LayoutCheck, CellsFollowTheNotationAndRefuseWhatItCannotMean)
{
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    struct Case {
        const char* cell;
        int result;
        int32_t value;
    } cases[] = {
        {"W - w(842)", LAYOUT_TABLE_OK, 800 - 96},
        {"h(860)/2+5", LAYOUT_TABLE_OK, 37},
        {"-7/2", LAYOUT_TABLE_OK, -3},  // toward zero
        {"2*(H-10)", LAYOUT_TABLE_OK, 940},
        {"~12", LAYOUT_TABLE_OK, 12},
        {"gpsButtonY + 1", LAYOUT_TABLE_OK, 64 + 10 + 1},
        {"CommonGeometry.titleBarHeight", LAYOUT_TABLE_OK, 65},
        {"0xFFFFFF", LAYOUT_TABLE_OK, 0xFFFFFF},
        {"W/0", LAYOUT_TABLE_DIVIDE_BY_ZERO, 0},
        {"w(2030)", LAYOUT_TABLE_BAD_PICTURE, 0},
        {"c(-1)", LAYOUT_TABLE_BAD_PICTURE, 0},
        {"noSuchField", LAYOUT_TABLE_UNKNOWN_FIELD, 0},
        {"3 +", LAYOUT_TABLE_BAD_EXPRESSION, 0},
        {"(3", LAYOUT_TABLE_BAD_EXPRESSION, 0},
        {"3 4", LAYOUT_TABLE_BAD_EXPRESSION, 0},
    };
    for (const Case& k : cases) {
        int32_t v = 0;
        EXPECT_EQ(qdx_lay_EvaluateCell(k.cell, std::strlen(k.cell), LAYOUT_SET_800x480,
                                       "CommonMapButtonsGeometry", &v),
                  k.result)
            << k.cell;
        if (k.result == LAYOUT_TABLE_OK) {
            EXPECT_EQ(v, k.value) << k.cell;
        }
    }
    // A row with a cell too few, and a field the store does not have, are refused with
    // their line; a block that has no rows of its own runs nothing.
    const char* bad = "[MainMapGeometry block 1]\nmenuButtonX | 0 | 0\n";
    EXPECT_EQ(qdx_lay_RunTableBlock(bad, LAYOUT_SET_800x480, 1).result, LAYOUT_TABLE_BAD_ROW);
    const char* unknown = "# c\n[MainMapGeometry block 1]\nmenuX | 0|0|0|0|0|0|0|0|0|0|0\n";
    LayoutTableError e = qdx_lay_RunTableBlock(unknown, LAYOUT_SET_800x480, 1);
    EXPECT_EQ(e.result, LAYOUT_TABLE_UNKNOWN_FIELD);
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(qdx_lay_RunTableBlock("[MainMapGeometry block]\n", LAYOUT_SET_800x480, 1).result,
              LAYOUT_TABLE_BAD_SECTION);
}

TEST(LayoutCheck, EveryFieldOfTheStoreHasItsLineInTheFieldList)
{
    // A record field without a line cannot be named by a table row and so stays 0 in every
    // set: walking the fields in offset order, each must follow the one before but for
    // alignment, and the last must end the store.
    std::vector<const LayoutField*> fields;
    for (int i = 0; i < kLayoutFieldCount; i++) fields.push_back(&kLayoutFields[i]);
    std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    auto alignUp = [](size_t v, size_t a) { return (v + a - 1) / a * a; };
    size_t end = 0;
    for (const LayoutField* f : fields) {
        bool follows = f->offset == alignUp(end, size_t(f->width)) ||
                       (f->offset == alignUp(end, 4) && (end % 4) != 0);
        EXPECT_TRUE(follows) << f->record << "." << f->name << " at " << f->offset << " after " << end;
        end = f->offset + size_t(f->width);
    }
    EXPECT_EQ(alignUp(end, 4), sizeof(LayoutStore));
}

TEST(LayoutCheck, TheVolumeKnobClimbsItsTrackAndABarWithoutScaleKeepsItStill)
{
    struct Case {
        int16_t zero, full;
        int32_t volume;
        int result;
        int16_t y;
    } cases[] = {
        {200, 100, 0, 0, 200},          {200, 100, 65535, 0, 100},
        {200, 100, 655 * 50, 0, 150},  // step 655 volume units a pixel
        {200, 100, -5, 0, 200},         {200, 100, 70000, 0, 100},
        {100, 100, 30000, LAYOUT_VOLUME_BAR_NO_SCALE, 100},  // zero span
        {90, 100, 30000, LAYOUT_VOLUME_BAR_NO_SCALE, 90},    // upside down
    };
    for (const Case& k : cases) {
        qdx_lay_Store()->volumeBar.volumeKnobZeroY = k.zero;
        qdx_lay_Store()->volumeBar.volumeKnobFullY = k.full;
        int16_t y = -1;
        EXPECT_EQ(qdx_lay_VolumeKnobY(k.volume, &y), k.result) << k.zero << "/" << k.full;
        EXPECT_EQ(y, k.y) << k.zero << "/" << k.full << " volume " << k.volume;
    }
    // A small skin's pictures can make the 240x320 bar's span zero: h(1347) of 84.
    loadSkin(LAYOUT_SET_240x320);
    qdx_lay_Sources()->pictures[1347].height = 84;
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    int16_t y = 0;
    EXPECT_EQ(qdx_lay_VolumeKnobY(40000, &y), LAYOUT_VOLUME_BAR_NO_SCALE);
    EXPECT_EQ(y, qdx_lay_Store()->volumeBar.volumeKnobZeroY);
}

}  // namespace
