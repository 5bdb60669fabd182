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
    // The index is the picture's number, its place in the pictures array of the layout sources;
    // the same number is what w(n) and h(n) take here and in the table cells.
    int index, w, h;
};
// The skin for the sets less than 480 pixels wide. The numbers are the same ones as in the two
// tables below, so a picture measured by the map button checks has a size in whichever skin is
// loaded.
const Size kSmall[] = {{842, 26, 26}, {845, 40, 26}, {1140, 26, 26}, {1781, 30, 29}, {1113, 30, 29},
                       {851, 30, 29}, {855, 30, 29}, {895, 30, 29}, {1128, 30, 29}, {1122, 30, 29},
                       {876, 30, 29}, {1691, 30, 29}, {1695, 30, 29}, {1699, 30, 29}, {886, 30, 120},
                       {860, 50, 30}, {864, 50, 30}, {868, 50, 30}, {297, 50, 30}, {255, 24, 24},
                       {836, 24, 24}, {305, 240, 28}, {391, 240, 30}, {209, 40, 28}};
// The skin for the 480-pixel-wide sets of small height, such as 480x272. Its top buttons are 40
// high and the side buttons 36, which leaves room for the column of side buttons on a screen less
// than 300 pixels high.
const Size kMedium[] = {{842, 60, 40}, {845, 60, 40}, {1140, 60, 40}, {1781, 36, 36}, {1113, 36, 36},
                        {851, 36, 36}, {855, 36, 36}, {895, 36, 36}, {1128, 30, 36}, {1122, 30, 36},
                        {876, 30, 36}, {1691, 30, 30}, {1695, 30, 30}, {1699, 30, 30}, {886, 40, 150},
                        {860, 80, 34}, {864, 80, 34}, {868, 80, 34}, {297, 80, 34}, {255, 24, 24},
                        {836, 48, 48}, {305, 480, 40}, {391, 480, 34}, {209, 60, 40}};
// Some sizes depend on each other. In 800x480 the presets start at 810 - w(851) - w(886) = 810 -
// 64 - 60 = 686, so a preset 50 wide ends at 736, just where the 64-pixel side column begins. A
// wider preset picture would run into that column and fail the overlap check.
const Size kLarge[] = {{842, 96, 64}, {845, 96, 64}, {1140, 96, 64}, {1781, 64, 64}, {1113, 64, 64},
                       {851, 64, 64}, {855, 64, 64}, {895, 64, 64}, {1128, 50, 64}, {1122, 50, 64},
                       {876, 50, 64}, {1691, 50, 60}, {1695, 50, 60}, {1699, 50, 60}, {886, 60, 240},
                       {860, 120, 64}, {864, 120, 64}, {868, 120, 64}, {297, 120, 64}, {255, 48, 48},
                       {836, 72, 72}, {305, 800, 65}, {391, 800, 64}, {209, 110, 65}};

// Gives the layout sources the picture sizes that suit one set. It must run before qdx_lay_RunSet,
// since the positions are worked out from these sizes, and it does not run the set itself. Colours
// and the mirrorTextEntry flag are left as they are, so a test that changes the flag has to put it
// back.
void loadSkin(LayoutSetId set)
{
    LayoutSources* src = qdx_lay_Sources();
    // Clearing comes first so that no size from an earlier test survives: after this a picture
    // missing from the chosen table measures 0 x 0. For the same reason a test that wants a size
    // of its own must set it after loadSkin, not before.
    for (auto& p : src->pictures) p = {};
    const LayoutSet& s = kLayoutSets[set];
    const Size* table = kSmall;
    size_t n = std::size(kSmall);
    // The area is tested before the width because 480x640 and 480x272 are equally wide. The limit
    // is 230400 pixels: 480x640 has 307200 and takes the large skin, 480x272 has 130560 and falls
    // through to the width test, and 400x240 passes neither and keeps the small one.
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

// Width and height of a picture in the skin loaded at the moment of the call. Expected values
// built from them therefore follow the last loadSkin or direct change, and are right only if the
// store was filled by a run with those same sizes.
int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
int h(int n) { return qdx_lay_Sources()->pictures[n].height; }

// A button's place on the screen: x and y are the top left corner, and x + w and y + h the first
// column and row past it. The name serves the failure messages.
struct Rect {
    const char* name;
    int x, y, w, h;
};

// The main map's enabled buttons with the bar shown (slots 0..15 but the presets, which
// only answer while the zoom bar is open, and the corner indicator, which never does).
std::vector<Rect> mainMapButtons(bool withPresets)
{
    // Pairs the positions in the store with the sizes of the loaded pictures, so loadSkin and
    // qdx_lay_RunSet must both have run for the same set before this. The positions are copied
    // into the list; a list made before another run does not follow it.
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
    // The presets are a separate choice because they share the screen with the other buttons only
    // while the zoom bar is open. Asking for them gives the fuller screen, which is the stricter
    // case for an overlap check.
    if (withPresets) {
        r.push_back({"preset1", c.preset1ButtonX, c.preset1ButtonY, w(1691), h(1691)});
        r.push_back({"preset2", c.preset2ButtonX, c.preset2ButtonY, w(1695), h(1695)});
        r.push_back({"preset3", c.preset3ButtonX, c.preset3ButtonY, w(1699), h(1699)});
    }
    return r;
}

// Tells whether two rectangles share at least one pixel: they must cross both sideways and up and
// down.
bool overlap(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so buttons that merely touch do not count. In 800x480 the zoom
    // bar button covers y 138 up to 202 and the zoom in button starts at 202: 202 < 202 is false,
    // and the two may stand flush. With <= each such column would fail.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(LayoutCheck, EverySetRunsEveryRowAndPlacesTheMapButtonsOnScreenApart)
{
    // The sets run one after another on the same store, without clearing it in between, so each is
    // also checked on top of what the set before it left.
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        loadSkin(set);
        ASSERT_EQ(qdx_lay_RunSet(set), set);
        // The return value of qdx_lay_RunSet names the set and does not tell whether its table
        // rows could be evaluated; that is asked for separately. The line in the message leads to
        // the row that was refused, and the test stops there because positions from a half-run
        // table would only give misleading failures.
        LayoutTableError e = qdx_lay_LastTableError();
        ASSERT_EQ(e.result, LAYOUT_TABLE_OK) << "table line " << e.line;
        EXPECT_EQ(qdx_lay_Store()->common.screenWidth, s.width);
        EXPECT_EQ(qdx_lay_Store()->common.screenHeight, s.height);

        // With the zoom bar open the presets join the others; the column of presets
        // stands left of the zoom bar, so nothing may overlap either way.
        std::vector<Rect> r = mainMapButtons(true);
        // The corner indicator joins this list for the screen edge check alone. It takes no pen,
        // so it is left out of the list used for overlaps below.
        r.push_back({"cornerIndicator", qdx_lay_Store()->mainMap.cornerIndicatorX,
                     qdx_lay_Store()->mainMap.cornerIndicatorY, w(836), h(836)});
        for (const Rect& b : r) {
            EXPECT_GE(b.x, 0) << b.name;
            EXPECT_GE(b.y, 0) << b.name;
            // Right and bottom edges are exclusive, so a button may end exactly at the screen
            // size: in 800x480 the side buttons start at 736, are 64 wide and end at 800.
            EXPECT_LE(b.x + b.w, s.width) << b.name;
            EXPECT_LE(b.y + b.h, s.height) << b.name;
        }
        std::vector<Rect> enabled = mainMapButtons(true);
        // The inner loop starts one past the outer, so a button is never compared with itself,
        // which would always overlap, and each pair is tested once: 15 buttons with the presets
        // make 105 pairs.
        for (size_t a = 0; a < enabled.size(); a++)
            for (size_t b = a + 1; b < enabled.size(); b++)
                EXPECT_FALSE(overlap(enabled[a], enabled[b])) << enabled[a].name << " / " << enabled[b].name;
    }
}

TEST(LayoutCheck, The800x480ValuesAreTheRulesOfThatSize)
{
    // The skin must be in place before the run, and must stay unchanged until the rows below are
    // built, because their expected values read the same picture sizes through w(n) and h(n).
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    // This is a reference into the live store, not a copy: the values are taken when the rows are
    // built, after the run above and before anything else can run a set.
    const LayoutStore& st = *qdx_lay_Store();
    const CommonMapButtonsGeometry& c = st.commonMapButtons;
    const MainMapGeometry& m = st.mainMap;
    // The expected values repeat the rules in terms of picture numbers, not as bare results. With
    // this skin the side column steps by h(851) = 64 from a first gap of 10: gps at 64 + 10 = 74,
    // zoom bar at 138, zoom in at 202, zoom out at 266. The first preset shares y 138 with the
    // zoom bar, and the others follow at 202 and 266.
    struct Row {
        const char* name;
        // Several rows pack a pair into one number as x * 10000 + y, so that one comparison covers
        // both. The navigation menu button stands at x 3 * 120 = 360 and y 480 - 64 = 416, which
        // gives 3600416. This works as long as y stays from 0 to 9999, as it does on these
        // screens; a lone 0 means that both parts are 0.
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

// The store is shared by all sets, and a set need not have a value for each field. The test
// compares whole stores: first runs made over a known fill, then runs made over what another set
// left, which must come out byte for byte the same.
TEST(LayoutCheck, ASetRunAfterAnotherGivesTheStoreOfAFreshRun)
{
    // 240x320 writes the turn arrow area, which 800x480 leaves unset: after a switch the
    // 800x480 store must not keep the portrait value, and switching back must give the
    // portrait store again.
    auto runFresh = [](LayoutSetId set) {
        loadSkin(set);
        // The fill makes a field that a run leaves alone visible: a 16-bit field would read
        // 0x5A5A, which is 23130, a position no screen here has. Filling with zeros would hide it,
        // since 0 is also the value expected of a field the set does not write.
        std::memset(qdx_lay_Store(), 0x5A, sizeof(LayoutStore));
        qdx_lay_RunSet(set);
        LayoutStore copy;
        // The store is copied as raw bytes, because the comparisons below are made with memcmp and
        // look at padding too. A plain assignment need not carry padding bytes over.
        std::memcpy(&copy, qdx_lay_Store(), sizeof copy);
        return copy;
    };
    LayoutStore portrait = runFresh(LAYOUT_SET_240x320);
    qdx_lay_Store()->mainMap.turnArrowAreaX = 7;  // as if a screen had moved it while it ran
    LayoutStore landscape = runFresh(LAYOUT_SET_800x480);
    // 800x480 has no value of its own for this field, so 0 can come only from the run clearing it;
    // the fill from runFresh would otherwise still read 23130.
    EXPECT_EQ(landscape.mainMap.turnArrowAreaX, 0);
    loadSkin(LAYOUT_SET_240x320);
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    // This run had no fill before it and started from the 800x480 store. Equality with the first
    // portrait copy shows that nothing of the landscape values is left, in the named fields or
    // elsewhere in the store.
    EXPECT_EQ(std::memcmp(&portrait, qdx_lay_Store(), sizeof portrait), 0);
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    // The same in the other direction: 800x480 now runs on top of the portrait store, including
    // the turn arrow area that the portrait set writes and this one does not.
    EXPECT_EQ(std::memcmp(&landscape, qdx_lay_Store(), sizeof landscape), 0);
}

TEST(LayoutCheck, TheClockPenAreaIsWhereTheClockIsDrawn)
{
    loadSkin(LAYOUT_SET_240x320);
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    const MainMapGeometry& m = qdx_lay_Store()->mainMap;
    // The first argument says whether the screen is in portrait, the second whether the info bar
    // is hidden. The rectangle is worked out at the call from the store, so it belongs to the set
    // that ran last.
    LayoutRect shown = qdx_lay_MainMapClockRect(true, false);
    LayoutRect hidden = qdx_lay_MainMapClockRect(true, true);
    EXPECT_EQ(shown.y, m.clockY);  // not raised above the drawn clock
    // Hiding the bar moves the clock down by infoBarOffset, and the pen area has to move by the
    // same amount, or a tap on the clock would miss it.
    EXPECT_EQ(hidden.y, m.clockY + m.infoBarOffset);
    EXPECT_EQ(hidden.x, 169);
    EXPECT_EQ(hidden.width, 75);
    // The lowered position is the one that could leave the screen, so it is this one whose bottom
    // edge is held against the height of 320.
    EXPECT_LE(hidden.y + hidden.height, 320);
    loadSkin(LAYOUT_SET_800x480);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    // 423 is the clockY that the rules of 800x480 give. The bar is passed as hidden here, the case
    // that moves the clock in portrait, to show that it has no effect in landscape.
    EXPECT_EQ(qdx_lay_MainMapClockRect(false, true).y, 423);  // landscape: never moves
}

TEST(LayoutCheck, ListStylesAndTheMirroredSearchField)
{
    LayoutSources* src = qdx_lay_Sources();
    // Each colour word repeats its own index in three bytes, so a colour read back tells which
    // word it came from: 0x191919 is word 25 and 0x232323 is word 35. A rule that names the wrong
    // word cannot match by chance.
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010101u * uint32_t(i);
    struct Row {
        LayoutSetId set;
        // The value is written out per set because it does not follow from the width by one rule:
        // 800x480 has 400, half its width, but 400x240 has 225 and 480x640 has 120. The two sets
        // that are 240 wide have 0, so for them the flag changes nothing.
        int16_t mirrored;  // padListOffset with the text entry mirrored
    } rows[] = {{LAYOUT_SET_800x480, 400}, {LAYOUT_SET_400x240, 225}, {LAYOUT_SET_480x640, 120},
                {LAYOUT_SET_320x240, 160}, {LAYOUT_SET_240x320, 0}, {LAYOUT_SET_240x400, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(kLayoutSets[r.set].name);
        loadSkin(r.set);
        // loadSkin does not touch this flag, and the previous row has left it at 1, so it must be
        // cleared before the run to get the unmirrored values.
        src->mirrorTextEntry = 0;
        qdx_lay_RunSet(r.set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        EXPECT_EQ(qdx_lay_Store()->searchField.padListOffset, 0);
        EXPECT_EQ(qdx_lay_Store()->searchField.searchFieldWidth, kLayoutSets[r.set].width / 2);
        EXPECT_EQ(qdx_lay_Store()->listStyle.rowTextColour, 0x191919u);  // word 25
        EXPECT_EQ(qdx_lay_Store()->listStyle.scrollThumbColour, 0x232323u);
        EXPECT_EQ(qdx_lay_Store()->listStyle.rowTextSize, 3);
        // Only the flag differs from the run above; skin and set are the same. The set has to run
        // again, because the offset is worked out during a run and is not looked up when it is
        // read.
        src->mirrorTextEntry = 1;
        qdx_lay_RunSet(r.set);
        EXPECT_EQ(qdx_lay_Store()->searchField.padListOffset, r.mirrored);
    }
    // The sources outlive this test, so the flag is put back here, both for the check below and
    // for the tests that run later.
    src->mirrorTextEntry = 0;
    loadSkin(LAYOUT_SET_800x480);
    // Picture 907 is in none of the skin tables and would be 0 high after loadSkin. Giving it 120
    // makes its part in the rule visible; the assignment has to come after loadSkin, which would
    // clear it, and before the run.
    src->pictures[907].height = 120;
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    const SearchFieldGeometry& f = qdx_lay_Store()->searchField;
    // The pair is packed as x * 1000 + y: 120 means x 0 and y 120, so the field starts at the left
    // edge directly below picture 907.
    EXPECT_EQ(f.searchFieldX * 1000 + f.searchFieldY, 120);
    EXPECT_EQ(f.searchFieldHeight, 55);
}

TEST(LayoutCheck, CellsFollowTheNotationAndRefuseWhatItCannotMean)
{
    loadSkin(LAYOUT_SET_800x480);
    // The run is needed before cells are evaluated, because a cell may name a field already in the
    // store: gpsButtonY is h(851) + 10 = 74 after it, and so gpsButtonY + 1 gives 75.
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    struct Case {
        // A cell is evaluated for one set and on behalf of one record. W and H are that set's
        // screen size, w(n) and h(n) the size of a picture: W - w(842) is 800 - 96 = 704. A bare
        // field name is looked up in the record passed with the call, while another record's field
        // needs its record in front, as in CommonGeometry.titleBarHeight.
        const char* cell;
        int result;
        // For the refused cells this column is filler and is not compared. A number past the
        // picture table and a negative colour number give the same result code, and text left over
        // after a complete expression, as in 3 4, is an error and not ignored.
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
        // The length is passed beside the text, so a cell can be evaluated where it stands inside
        // a longer table row without being cut out and ended first.
        EXPECT_EQ(qdx_lay_EvaluateCell(k.cell, std::strlen(k.cell), LAYOUT_SET_800x480,
                                       "CommonMapButtonsGeometry", &v),
                  k.result)
            << k.cell;
        // The value is compared only after success; what the evaluator leaves in it for a refused
        // cell is not laid down here.
        if (k.result == LAYOUT_TABLE_OK) {
            EXPECT_EQ(v, k.value) << k.cell;
        }
    }
    // A row with a cell too few, and a field the store does not have, are refused with
    // their line; a block that has no rows of its own runs nothing.
    const char* bad = "[MainMapGeometry block 1]\nmenuButtonX | 0 | 0\n";
    // The row gives two cells after the field name, where the complete row below gives eleven. Its
    // field name is a real one, so the cell count is what gets it refused.
    EXPECT_EQ(qdx_lay_RunTableBlock(bad, LAYOUT_SET_800x480, 1).result, LAYOUT_TABLE_BAD_ROW);
    // This row has all its cells, so the one thing wrong with it is the name menuX. That keeps the
    // unknown field apart from the bad row above.
    const char* unknown = "# c\n[MainMapGeometry block 1]\nmenuX | 0|0|0|0|0|0|0|0|0|0|0\n";
    LayoutTableError e = qdx_lay_RunTableBlock(unknown, LAYOUT_SET_800x480, 1);
    EXPECT_EQ(e.result, LAYOUT_TABLE_UNKNOWN_FIELD);
    EXPECT_EQ(e.line, 3);
    // The head lacks a number after the word block, which makes the head itself the error,
    // although no row follows it.
    EXPECT_EQ(qdx_lay_RunTableBlock("[MainMapGeometry block]\n", LAYOUT_SET_800x480, 1).result,
              LAYOUT_TABLE_BAD_SECTION);
}

TEST(LayoutCheck, EveryFieldOfTheStoreHasItsLineInTheFieldList)
{
    // A record field without a line cannot be named by a table row and so stays 0 in every
    // set: walking the fields in offset order, each must follow the one before but for
    // alignment, and the last must end the store.
    std::vector<const LayoutField*> fields;
    // Pointers are collected so that the walk can go by offset without moving anything in the
    // field list; the list itself may be in another order than the records.
    for (int i = 0; i < kLayoutFieldCount; i++) fields.push_back(&kLayoutFields[i]);
    std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    // Rounds v up to the next multiple of a and leaves a multiple as it is: 6 with alignment 4
    // gives (6 + 3) / 4 * 4 = 8, and 8 gives 8 again.
    auto alignUp = [](size_t v, size_t a) { return (v + a - 1) / a * a; };
    size_t end = 0;
    for (const LayoutField* f : fields) {
        // Two gaps are accepted. Padding up to the field's own width comes first. The second is
        // for a 16-bit field that opens a record holding 32-bit values: if the last record ended
        // at 6, such a field stands at 8, not at 6. With end at 8 and the next field at 10 neither
        // case applies, and the test reports a field without a line.
        bool follows = f->offset == alignUp(end, size_t(f->width)) ||
                       (f->offset == alignUp(end, 4) && (end % 4) != 0);
        EXPECT_TRUE(follows) << f->record << "." << f->name << " at " << f->offset << " after " << end;
        // An entry can describe an array, so the end moves by width times count; two bytes times a
        // count of 4, for example, moves it by 8.
        end = f->offset + size_t(f->width) * size_t(f->count);
    }
    // The last field is followed by nothing that could reveal a gap, so the end is held against
    // the size of the store, rounded up to 4 for the padding at its tail.
    EXPECT_EQ(alignUp(end, 4), sizeof(LayoutStore));
}

TEST(LayoutCheck, TheVolumeKnobClimbsItsTrackAndABarWithoutScaleKeepsItStill)
{
    // Volumes run from 0 to 65535, and y grows downward, so a usable track has its zero position
    // below its full one, with the larger y. For a track of 100 pixels a step is 655 units: 655 *
    // 50 is 50 steps, which lifts the knob from 200 to 150. Volumes outside the range stop at the
    // ends of the track.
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
    // The two ends of the track are written straight into the store in place of running a set, so
    // that spans no skin here would give, zero or upside down, can be tried as well.
    for (const Case& k : cases) {
        qdx_lay_Store()->volumeBar.volumeKnobZeroY = k.zero;
        qdx_lay_Store()->volumeBar.volumeKnobFullY = k.full;
        int16_t y = -1;
        EXPECT_EQ(qdx_lay_VolumeKnobY(k.volume, &y), k.result) << k.zero << "/" << k.full;
        // The position is checked after a refusal too: without a usable span the knob is still
        // given a place, the zero end, so a caller has a y to draw at. Starting from -1 shows that
        // the value was really written.
        EXPECT_EQ(y, k.y) << k.zero << "/" << k.full << " volume " << k.volume;
    }
    // A small skin's pictures can make the 240x320 bar's span zero: h(1347) of 84.
    loadSkin(LAYOUT_SET_240x320);
    // The small skin has no entry for picture 1347, so its height is 0 after loadSkin. It is set
    // between loadSkin and the run, since the run turns it into the two ends of the track.
    qdx_lay_Sources()->pictures[1347].height = 84;
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    int16_t y = 0;
    EXPECT_EQ(qdx_lay_VolumeKnobY(40000, &y), LAYOUT_VOLUME_BAR_NO_SCALE);
    EXPECT_EQ(y, qdx_lay_Store()->volumeBar.volumeKnobZeroY);
}

// A value of the store by record and field name, as the tables name it.
int32_t field(const char* record, const char* name)
{
    // Reads a field through the field list instead of a struct member, so a row with the wrong
    // record or name fails here and the reader is tested along with the value. The store must hold
    // the set that the caller means.
    const LayoutField* f = qdx_lay_FindField(record, name, std::strlen(name));
    EXPECT_NE(f, nullptr) << record << "." << name;
    // EXPECT_NE records the failure but does not leave the function, so the null entry needs its
    // own way out. INT32_MIN is not a value that any row here wants, and the caller's comparison
    // fails as well.
    if (!f) return INT32_MIN;
    // Offsets count bytes from the start of the whole store, not from the start of the record, so
    // no base address of the record is needed.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(qdx_lay_Store()) + f->offset;
    if (f->width == 4) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    // Fields that are not 4 bytes wide are read as signed 16-bit values, and widening to 32 bits
    // keeps the sign, so a position left of or above the screen stays negative.
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

TEST(LayoutCheck, The800x480MapScreenOverlayAndMenuValuesAreTheirRules)
{
    // The large skin goes in first, and the named pictures are then overwritten. Pictures that the
    // rules use but the list below lacks, such as 842, 851, 855 and 886, keep their sizes from the
    // skin, and the expected values count on that.
    loadSkin(LAYOUT_SET_800x480);
    LayoutSources* src = qdx_lay_Sources();
    // Every picture the rules name gets a size of its own, so a cell naming the wrong
    // picture shows.
    const int named[] = {170, 166, 167, 209, 212, 265, 269, 273, 277, 281, 285, 289, 293, 297, 318, 322, 330,
                         334, 860, 864, 868, 887, 891, 895, 899, 903, 907, 1315, 1319, 1323, 1331, 1335, 1339,
                         1347, 1348, 1352, 1356, 1460, 1741, 1742, 1746, 1750, 1754, 1758, 1942, 1957, 1679,
                         1763, 315, 1737, 1764, 1835, 1477, 1481, 1836, 737, 738, 1727, 1731, 1829, 1735,
                         695, 484, 488, 1022, 1012, 1107, 1379, 502, 506, 510, 530, 526, 518, 1280,
                         498, 468, 472, 564, 476, 480, 546, 542, 492, 552, 556, 560, 1287, 1659,
                         412, 1652, 1894, 424, 428, 436, 440, 444, 448, 456, 460, 391};
    // The size comes from the place in the list: the first picture is 20 x 10, the second 23 x 12,
    // the third 26 x 14. No two share a width or a height, and no picture is as wide as it is
    // high, so a rule that mixes up width and height also fails. Picture 860, at place 18, becomes
    // 74 x 46.
    for (size_t i = 0; i < std::size(named); i++) {
        src->pictures[named[i]].width = int16_t(20 + 3 * i);
        src->pictures[named[i]].height = int16_t(10 + 2 * i);
    }
    // The factor is i + 1, not i, so that word 0 is not 0 and can be told apart from a field that
    // was never written; the road name bar takes its text colour from that word.
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010203u * uint32_t(i + 1);
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    // Gives the colour word as a signed 32-bit number, the type in which field() returns it and
    // the rows store it.
    auto c = [&](int n) { return int32_t(src->colours[n]); };
    // All rows are read from the one run above. With these sizes the track screen's navigation
    // menu button stands at w(860) + w(868) + w(891) = 74 + 80 + 86 = 240, and the main menu's map
    // button at 800 - w(903) = 800 - 95 = 705.
    struct Row {
        const char* record;
        const char* name;
        // Divisions are whole-number divisions, as in the table cells, and the order of the terms
        // matters for that reason. Picture 1763 is 161 wide, so the message box starts at (800 -
        // 161) / 2 = 319, with the half pixel dropped. For the volume knob, half of each width is
        // rounded by itself: 790 - 64 - 60 + 30 - 59 = 637.
        int32_t want;
    } rows[] = {
        {"TrackFollowMapGeometry", "trackListButtonX", w(860)},
        {"TrackFollowMapGeometry", "trackListButtonY", 480 - h(891)},
        {"TrackFollowMapGeometry", "nearbyButtonX", w(860) + w(891)},
        {"TrackFollowMapGeometry", "navigationMenuButtonX", w(860) + w(868) + w(891)},
        {"TrackFollowMapGeometry", "navigationMenuButtonY", 480 - h(297)},
        {"RouteDemoGeometry", "settingsButtonX", 430},
        {"RouteDemoGeometry", "settingsButtonY", 480 - h(265)},
        {"RouteDemoGeometry", "stopButtonX", 102},
        {"RouteDemoGeometry", "stopButtonY", 480 - h(1460)},
        {"RouteDemoGeometry", "pauseButtonY", 480 - h(887)},
        {"RouteDemoGeometry", "slowerButtonX", 204},
        {"RouteDemoGeometry", "fasterButtonX", 306},
        {"RouteDemoGeometry", "fasterButtonY", 480 - h(1348)},
        {"RouteDemoGeometry", "barToggleX", 400},
        {"RouteDemoGeometry", "barToggleY", 260},
        {"RouteDemoGeometry", "speedLevelX", 408},
        {"RouteDemoGeometry", "speedLevelY", 480 - h(1356)},
        {"MapBrowseGeometry", "searchButtonX", w(860)},
        {"MapBrowseGeometry", "navigationMenuButtonX", w(860) + w(864) + w(868)},
        {"MapBrowseGeometry", "barToggleX", 800 - w(836)},
        {"MapBrowseGeometry", "barToggleY", 480 - h(836)},
        {"MapBrowseGeometry", "destinationButtonY", 120 - h(269)},
        {"MapBrowseGeometry", "startButtonY", 180 - h(273)},
        {"MapBrowseGeometry", "storedPlaceButtonY", 240 - h(277)},
        {"ResultsOnMapGeometry", "previousButtonX", w(293)},
        {"ResultsOnMapGeometry", "previousButtonY", 480 - h(285)},
        {"ResultsOnMapGeometry", "nextButtonX", 2 * w(293)},
        {"ResultsOnMapGeometry", "nextButtonY", 480 - h(289)},
        {"ResultsOnMapGeometry", "navigationMenuButtonX", 3 * w(293)},
        {"ResultsOnMapGeometry", "mapButtonY", 480 - h(293)},
        {"ResultsOnMapGeometry", "backButtonX", 800 - w(855)},
        {"ResultsOnMapGeometry", "backButtonY", 4 * h(851) + h(855) + 10},
        {"ResultsOnMapGeometry", "storedPlaceButtonY", 240 - h(277)},
        {"ResultsOnMapGeometry", "resultLabelTextSize", 3},
        {"ResultsOnMapGeometry", "resultLabelColour", c(45)},
        {"ResultsOnMapGeometry", "infoBoxX", 220},
        {"ResultsOnMapGeometry", "infoBoxY", 7},
        {"ResultsOnMapGeometry", "infoBoxWidth", 360},
        {"ResultsOnMapGeometry", "infoBoxFillColour", c(27)},
        {"ResultsOnMapGeometry", "infoTextColour", 0xFFFFFF},
        {"ResultsOnMapGeometry", "infoTextMaxLength", 40},
        {"PointOnMapGeometry", "nearbyButtonX", 390},
        {"PointOnMapGeometry", "backButtonY", 4 * h(851) + h(855) + 10},
        {"PointOnMapGeometry", "storedPlaceButtonY", 240 - h(277)},
        {"PointOnMapGeometry", "handBackButtonY", 180 - h(281)},
        {"PointOnMapGeometry", "labelTextSize", 2},
        {"PointOnMapGeometry", "labelFillColour", c(72)},
        {"WarningPointGeometry", "warningIconX", 615},
        {"WarningPointGeometry", "warningIconY", 205 - h(1942)},
        {"WarningPointGeometry", "approachBarX", 621},
        {"WarningPointGeometry", "approachBarY", 189 - h(1957)},
        {"WarningPointGeometry", "approachBarSegments", 25},
        {"PointIconGeometry", "numberColour", c(12)},
        {"GuidancePanelGeometry", "row1PictureY", 270 - h(170)},
        {"GuidancePanelGeometry", "row2PictureY", 195 - h(166)},
        {"GuidancePanelGeometry", "row3PictureY", 120 - h(167)},
        {"GuidancePanelGeometry", "row1NameY", 282 - h(170)},
        {"GuidancePanelGeometry", "row1DistanceY", 311 - h(170)},
        {"GuidancePanelGeometry", "row2NameY", 207 - h(166)},
        {"GuidancePanelGeometry", "row2DistanceY", 236 - h(166)},
        {"GuidancePanelGeometry", "row3NameY", 132 - h(167)},
        {"GuidancePanelGeometry", "row3DistanceY", 161 - h(167)},
        {"GuidancePanelGeometry", "row1NameWidth", 210},
        {"GuidancePanelGeometry", "row2DistanceWidth", 175},
        {"GuidancePanelGeometry", "row3NameWidth", 135},
        {"GuidancePanelGeometry", "row3DistanceX", 45},
        {"GuidancePanelGeometry", "row3DistanceHeight", 20},
        {"GuidancePanelGeometry", "nameTextColour", c(39)},
        {"GuidancePanelGeometry", "distanceTextSize", 2},
        {"VolumeBarGeometry", "volumeKnobX", 790 - w(851) - w(886) + w(886) / 2 - w(1347) / 2},
        {"VolumeBarGeometry", "volumeKnobZeroY", h(842) + h(1347) + 170},
        {"VolumeBarGeometry", "volumeKnobFullY", h(842) + 65},
        {"SatelliteCountGeometry", "satelliteCountX", 800 - w(851)},
        {"SatelliteCountGeometry", "satelliteCountY", h(851) + 10},
        {"SatelliteCountGeometry", "satelliteCountWidth", 35},
        {"SatelliteCountGeometry", "satelliteCountTextSize", 3},
        {"RemainingDistanceGeometry", "distanceFieldWidth", 230},
        {"RemainingDistanceGeometry", "browseDistanceY", 443},
        {"RemainingDistanceGeometry", "timeDigitsX", 608},
        {"RoadNameBarGeometry", "cursorRoadBarX", 15},
        {"RoadNameBarGeometry", "vehicleRoadBarX", 25},
        {"RoadNameBarGeometry", "roadBarY", 415 - h(899)},
        {"RoadNameBarGeometry", "roadBarTextColour", c(0)},
        {"NextRoadLineGeometry", "nextRoadNameX", 340},
        {"NextRoadLineGeometry", "nextRoadNameY", 15},
        {"NextRoadLineGeometry", "nextRoadNameHeight", 28},
        {"NextRoadLineGeometry", "nextRoadNameTextSize", 3},
        {"NextRoadLineGeometry", "turnPictureY", 0},
        {"JunctionViewGeometry", "turnInfoX", 28},
        {"JunctionViewGeometry", "turnInfoWidth", 300},
        {"JunctionViewGeometry", "turnInfoHeight", 40},
        {"JunctionViewGeometry", "turnInfoBorderColour", c(74)},
        {"JunctionViewGeometry", "turnInfoTextColour", c(37)},
        {"JunctionViewGeometry", "separatorWidth", 3},
        {"JunctionViewGeometry", "junctionPictureWidth", w(212)},
        {"JunctionViewGeometry", "leftNameY", 20},
        {"JunctionViewGeometry", "rightNameX", w(212) / 2},
        {"JunctionViewGeometry", "junctionNameHeight", 40},
        {"PlaceLabelGeometry", "placeLabelBorderColour", c(69)},
        {"RerouteMessageGeometry", "rerouteBoxX", 230},
        {"RerouteMessageGeometry", "rerouteBoxY", 225},
        {"RerouteMessageGeometry", "rerouteFillColour", 0xFFFFFF},
        {"RerouteMessageGeometry", "rerouteTextSize", 2},
        {"HintLineGeometry", "hintLineHeight", 65},
        {"HintLineGeometry", "hintLineWidth", 800},
        {"HintLineGeometry", "hintTextSize", 3},
        {"DistrictTitleGeometry", "districtTitleMaxChars", 9},
        {"MainMenuGeometry", "mapButtonX", 800 - w(903)},
        {"MainMenuGeometry", "mapButtonY", 0},
        {"MainMenuGeometry", "routePlanButtonX", 1},
        {"MainMenuGeometry", "routePlanButtonY", h(1679)},
        {"MainMenuGeometry", "placeGroupsButtonX", w(318) + 1},
        {"MainMenuGeometry", "tracksButtonX", w(318) + w(322) + 1},
        {"MainMenuGeometry", "settingsButtonY", h(1679) + h(318)},
        {"MainMenuGeometry", "helpButtonX", w(330) + 1},
        {"MainMenuGeometry", "exitButtonX", w(330) + w(334) + 1},
        {"MainMenuGeometry", "exitButtonY", h(1679) + h(318)},
        {"NavigationMenuGeometry", "simulateButtonY", h(907)},
        {"NavigationMenuGeometry", "cancelRouteButtonX", w(1323) + w(1339) + 1},
        {"NavigationMenuGeometry", "quickPlacesButtonX", w(1335) + 1},
        {"NavigationMenuGeometry", "quickPlacesButtonY", h(907) + h(1323)},
        {"NavigationMenuGeometry", "trackRecordButtonX", 1},
        {"NavigationMenuGeometry", "itineraryButtonX", w(1323) + 1},
        {"NavigationMenuGeometry", "swapEndsButtonX", w(1331) + w(1335) + 1},
        {"RouteMenuGeometry", "panelX", 105},
        {"RouteMenuGeometry", "panelY", 410 - h(1741)},
        {"RouteMenuGeometry", "cancelRouteButtonX", 140},
        {"RouteMenuGeometry", "wholeRouteButtonX", 420},
        {"RouteMenuGeometry", "backButtonX", 420},
        {"RouteMenuGeometry", "mapButtonY", 220 - h(1742)},
        {"RouteMenuGeometry", "simulateButtonY", 220 - h(1746)},
        {"RouteMenuGeometry", "itineraryButtonY", 300 - h(1750)},
        {"RouteMenuGeometry", "wholeRouteButtonY", 300 - h(1754)},
        {"RouteMenuGeometry", "cancelRouteButtonY", 380 - h(1758)},
        {"RouteMenuGeometry", "backButtonY", 380 - h(1758)},
        {"RouteMenuGeometry", "closeButtonX", 612},
        {"RouteMenuGeometry", "closeButtonY", 410 - h(1741)},
        {"StartupNoticeGeometry", "acceptButtonX", 530},
        {"StartupNoticeGeometry", "acceptButtonY", 480 - h(1315)},
        {"StartupNoticeGeometry", "declineButtonX", 665},
        {"StartupNoticeGeometry", "declineButtonY", 480 - h(1319)},
        {"StoredPlacesGeometry", "mapButtonX", 800 - w(903)},
        {"StoredPlacesGeometry", "backButtonY", 0},
        {"MessageBoxGeometry", "boxX", (800 - w(1763)) / 2},
        {"MessageBoxGeometry", "boxY", (480 - h(1763)) / 2},
        {"MessageBoxGeometry", "titleY", (480 - h(1763)) / 2 + 10},
        {"MessageBoxGeometry", "titleWidth", w(1763)},
        {"MessageBoxGeometry", "messageX", (800 - w(1763)) / 2 + w(315) + 4},
        {"MessageBoxGeometry", "messageY", (480 - h(1763)) / 2 + h(1763) / 2 - 50},
        {"MessageBoxGeometry", "messageWidth", w(1763) - w(315) - 10},
        {"MessageBoxGeometry", "messageHeight", 80},
        {"MessageBoxGeometry", "okButtonX", 260},
        {"MessageBoxGeometry", "okButtonY", 350 - h(1737)},
        {"MessageBoxGeometry", "cancelButtonX", 420},
        {"MessageBoxGeometry", "cancelButtonY", 350 - h(1737)},
        {"MessageBoxGeometry", "iconX", (800 - w(1763)) / 2},
        {"MessageBoxGeometry", "iconY", (480 - h(1763)) / 2 + (h(1763) - h(315)) / 2 - 20},
        {"MessageBoxGeometry", "messageTextSize", 2},
        {"MessageBoxGeometry", "singleButtonX", 340},
        {"MessageBoxGeometry", "cancelBackdropColour", c(33)},
        {"ImportConflictPopupGeometry", "popupX", (800 - w(1835)) / 2},
        {"ImportConflictPopupGeometry", "popupY", (480 - h(1835)) / 2},
        {"ImportConflictPopupGeometry", "conflictIconY", 250 - h(315)},
        {"ImportConflictPopupGeometry", "overwriteButtonY", 322 - h(1477)},
        {"ImportConflictPopupGeometry", "skipButtonY", 322 - h(1481)},
        {"ImportConflictPopupGeometry", "overwriteAllButtonY", 379 - h(1836)},
        {"ImportConflictPopupGeometry", "stopButtonX", 420},
        {"ImportConflictPopupGeometry", "stopButtonY", 379 - h(1764)},
        {"ImportConflictPopupGeometry", "conflictTitleX", (800 - w(1835)) / 2 + 80},
        {"ImportConflictPopupGeometry", "conflictTitleY", (480 - h(1835)) / 2 + 10},
        {"ImportConflictPopupGeometry", "conflictMessageX", (800 - w(1835)) / 2 + w(315) + 5},
        {"ImportConflictPopupGeometry", "conflictMessageY", 253 - h(315)},
        {"ImportConflictPopupGeometry", "conflictMessageWidth", 271},
        {"RouteModePopupGeometry", "panelY", 410 - h(737)},
        {"RouteModePopupGeometry", "mode8ButtonX", w(738) + 137},
        {"RouteModePopupGeometry", "mode1ButtonY", 480 - h(737)},
        {"RouteModePopupGeometry", "mode2ButtonY", 480 - h(737) + h(1829) + 10},
        {"RouteModePopupGeometry", "switchButtonY", 480 - h(737) + 2 * h(1829) + 20},
        {"RouteModePopupGeometry", "okButtonX", 220},
        {"RouteModePopupGeometry", "okButtonY", 392 - h(1727)},
        {"RouteModePopupGeometry", "cancelButtonY", 392 - h(1731)},
        {"RouteModePopupGeometry", "switchMarkY", 480 - h(737) + 2 * h(1829) + 20},
        {"BluetoothDeviceGeometry", "firstRowSlot", 5},
        {"BluetoothDeviceGeometry", "rowX", 52},
        {"BluetoothDeviceGeometry", "firstRowY", 328},
        {"BluetoothDeviceGeometry", "foundTextY", 279},
        {"BluetoothDeviceGeometry", "listTextSize", 3},
        {"BluetoothDeviceGeometry", "scrollThumbColour", c(35)},
        {"DistrictBrowseGeometry", "mapButtonX", 800 - w(903)},
        {"DistrictBrowseGeometry", "upLevelButtonX", 400},
        {"DistrictBrowseGeometry", "upLevelButtonY", h(903)},
        {"DistrictBrowseGeometry", "chooseButtonX", 600},
        {"DistrictBrowseGeometry", "listY", h(903) + h(1022) + 1},
        {"DistrictBrowseGeometry", "listWidth", 800},
        {"DistrictBrowseGeometry", "listHeight", 5 * h(1012)},
        {"DistrictBrowseGeometry", "rowsWithKeyboard", 2},
        {"DistrictBrowseGeometry", "padListWidth", 400},
        {"DistrictBrowseGeometry", "padListHeight", 5 * h(1012)},
        {"DistrictBrowseGeometry", "rowsBesidePad", 5},
        {"RoutePlanGeometry", "avoidMarkerX", 6},
        {"RoutePlanGeometry", "destinationRowX", w(502) + 12},
        {"RoutePlanGeometry", "startRowY", h(907) + 6},
        {"RoutePlanGeometry", "viaMarkerY", h(907) + h(502) + 12},
        {"RoutePlanGeometry", "avoidRowY", h(907) + h(502) + h(506) + 18},
        {"RoutePlanGeometry", "destinationMarkerY", h(907) + h(502) + h(506) + h(510) + 24},
        {"RoutePlanGeometry", "calculateButtonX", 608},
        {"RoutePlanGeometry", "deletePointButtonY", h(907) + h(530) + 12},
        {"RoutePlanGeometry", "saveRouteButtonY", h(907) + h(530) + h(526) + 18},
        {"RoutePlanGeometry", "routeListButtonY", h(907) + h(530) + h(526) + h(518) + 24},
        {"RoutePlanGeometry", "preferenceButtonY", 480 - h(1280)},
        {"RoutePlanGeometry", "preferenceTextColour", c(65)},
        {"RoutePlanGeometry", "textSize", 3},
        {"RouteListGeometry", "loadButtonY", 151 - h(498)},
        {"RouteListGeometry", "deleteButtonY", 237 - h(468)},
        {"RouteListGeometry", "renameButtonY", 323 - h(472)},
        {"RouteListGeometry", "deleteAllButtonX", 608},
        {"RouteListGeometry", "deleteAllButtonY", 409 - h(564)},
        {"RouteListGeometry", "importButtonX", 800 - w(476) - w(480)},
        {"RouteListGeometry", "exportButtonY", 480 - h(480)},
        {"RouteListGeometry", "listX", 4},
        {"RouteListGeometry", "listY", h(907) + 5},
        {"RouteListGeometry", "listWidth", w(484) + w(546) - 5},
        {"RouteListGeometry", "listHeight", 4 * h(546) + 18},
        {"RouteListGeometry", "rowsPerPage", 4},
        {"RouteImportGeometry", "transferButtonY", 409 - h(552)},
        {"RouteImportGeometry", "selectAllButtonY", 323 - h(560)},
        {"RouteExportGeometry", "transferButtonY", h(1659) + h(492) + h(556) + h(560) + 23},
        {"RouteExportGeometry", "selectAllButtonY", h(1659) + h(492) + h(556) + 17},
        {"RouteExportGeometry", "listX", 0},
        {"RouteExportGeometry", "listY", h(1659) + 5},
        {"RouteExportGeometry", "listWidth", w(484) + w(492) - 6},
        {"RouteImportGeometry", "listHeight", 4 * h(492) + 18},
        {"RouteExportGeometry", "rowTextIndent", 90},
        {"RouteImportGeometry", "checkBox1X", 4},
        {"RouteImportGeometry", "checkBox2Y", h(1659) + 11 + h(1287)},
        {"RouteExportGeometry", "checkBox4Y", h(1659) + 23 + 3 * h(1287)},
        {"RouteExportGeometry", "checkBox5Y", 0},
        {"SearchMenuGeometry", "categoryItemX", 1},
        {"SearchMenuGeometry", "categoryItemY", h(1652)},
        {"SearchMenuGeometry", "recentItemX", 2 * w(412) + 1},
        {"SearchMenuGeometry", "pointOnMapItemY", h(1652) + h(412)},
        {"SearchMenuGeometry", "nameSearchItemX", 1},
        {"SearchMenuGeometry", "nameSearchItemY", h(1652) + h(412)},
        {"SearchMenuGeometry", "cityKeywordItemX", 2 * w(412) + 1},
        {"SearchMenuGeometry", "cityKeywordItemY", h(1652)},
        {"SearchMenuGeometry", "transitItemX", 267},
        {"SearchMenuGeometry", "emptySlotX", 267},
        {"SearchMenuGeometry", "transitItemY", h(1652) + h(412)},
        {"SearchMenuGeometry", "previousPageItemX", 2 * w(412) + 1},
        {"QuickNearbyGeometry", "radiusButtonY", 480 - h(1280)},
        {"QuickNearbyGeometry", "item2X", w(424)},
        {"QuickNearbyGeometry", "item3X", w(424) + w(428)},
        {"QuickNearbyGeometry", "item5X", w(436)},
        {"QuickNearbyGeometry", "item4Y", h(903) + h(424)},
        {"QuickNearbyGeometry", "nextPageItemX", w(436) + w(440)},
        {"QuickNearbyGeometry", "item8X", w(444) + w(448)},
        {"QuickNearbyGeometry", "item9Y", h(903) + h(444)},
        {"QuickNearbyGeometry", "previousPageItemX", w(456) + w(460)},
        {"PageIndicatorGeometry", "x", 670},
        {"PageIndicatorGeometry", "y", 504 - h(391)},
        {"PageIndicatorGeometry", "width", 80},
        {"PageIndicatorGeometry", "textColour", c(66)},
    };
    // The check does not stop at the first wrong row, and the message names record and field, so
    // one run lists all the rules that a table change has moved.
    for (const Row& r : rows) EXPECT_EQ(field(r.record, r.name), r.want) << r.record << "." << r.name;
}

TEST(LayoutCheck, ShortSetsTakeTheRouteDemonstrationBarFromTheirFifthBlock)
{
    // The buttons of one set stand at even steps from the left edge. In 320x240 the step is 40,
    // giving 40, 80, 120 and 160; in 480x272 it is 66, in 400x240 56 and in 640x480 78. The bar
    // toggle is not part of this row and has its own place.
    struct Case {
        LayoutSetId set;
        int16_t stopX, slowerX, fasterX, speedX, toggleX, toggleY;
        bool atBottom;  // else at y 205
    } cases[] = {
        {LAYOUT_SET_320x240, 40, 80, 120, 160, 159, 130, true},
        {LAYOUT_SET_480x272, 66, 132, 198, 264, 240, 165, true},
        {LAYOUT_SET_400x240, 56, 112, 168, 224, 200, 151, false},
        {LAYOUT_SET_640x480, 78, 156, 234, 312, 320, 259, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(kLayoutSets[k.set].name);
        loadSkin(k.set);
        qdx_lay_RunSet(k.set);
        const RouteDemoGeometry& d = qdx_lay_Store()->routeDemo;
        EXPECT_EQ(d.stopButtonX, k.stopX);
        EXPECT_EQ(d.slowerButtonX, k.slowerX);
        EXPECT_EQ(d.fasterButtonX, k.fasterX);
        EXPECT_EQ(d.speedLevelX, k.speedX);
        // Packed as x * 1000 + y: in 320x240 the toggle at 159, 130 gives 159130. The heights
        // listed stay below 1000, so the two parts do not run into each other.
        EXPECT_EQ(d.barToggleX * 1000 + d.barToggleY, k.toggleX * 1000 + k.toggleY);
        // Where the bar hangs from the bottom edge, the expected y is the screen height less the
        // height of picture 887. In 400x240 the y is a fixed 205 and does not depend on the
        // picture.
        EXPECT_EQ(d.pauseButtonY, k.atBottom ? kLayoutSets[k.set].height - h(887) : 205);
    }
}

// The option pages and the skin page, each value in the set where its rule is its own:
// every picture they name has a size of its own, so a row placed by the wrong picture or
// from the wrong edge shows.
TEST(LayoutCheck, OptionPagesPlaceTheirRowsByTheirOwnSetsRules)
{
    LayoutSources* src = qdx_lay_Sources();
    const int named[] = {602, 606, 610, 1284, 1287, 1647, 1686, 1687, 1688, 1915, 1919, 492, 556, 560, 770,
                         582, 654, 721, 729, 1248, 1641, 1642, 622, 1518};
    // This test does not use loadSkin: all pictures are cleared and the ones named above are sized
    // by their place in the list, the same for each set. A rule that reaches for a picture outside
    // the list gets 0 and misses its expected value.
    for (auto& p : src->pictures) p = {};
    // The sizes grow by 3 in width and 2 in height per place: picture 602 is 20 x 10, 1287 is 32 x
    // 18 and 770 is 62 x 38.
    for (size_t i = 0; i < std::size(named); i++)
        src->pictures[named[i]] = {int16_t(20 + 3 * i), int16_t(10 + 2 * i), 0, nullptr};
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010203u * uint32_t(i + 1);
    auto c = [&](int n) { return int32_t(src->colours[n]); };
    // Each row names its set, because the same field follows another rule elsewhere. In 800x480
    // row 1 of the search options stands at 480 - 38 - 329 = 113 and the mark of row 2 at 480 - 38
    // + 18 - 323 = 137, one check box of 18 and a gap of 6 lower. In 480x272 the first is 272 - 38
    // - 185 = 49, and row 2 follows at 70 with a gap of 3.
    struct Row {
        LayoutSetId set;
        const char* record;
        const char* name;
        int32_t want;
    } rows[] = {
        // The search options hang from the bottom edge in 480x272 and the two large sets.
        {LAYOUT_SET_800x480, "SearchOptionsGeometry", "row1CaptionY", 480 - h(770) - 329},
        {LAYOUT_SET_800x480, "SearchOptionsGeometry", "row1MarkY", 480 - h(770) - 329},
        {LAYOUT_SET_800x480, "SearchOptionsGeometry", "row2MarkY", 480 - h(770) + h(1287) - 323},
        {LAYOUT_SET_480x272, "SearchOptionsGeometry", "row1CaptionY", 272 - h(770) - 185},
        {LAYOUT_SET_480x272, "SearchOptionsGeometry", "row2CaptionY", 272 - h(770) - 185 + h(1287) + 3},
        {LAYOUT_SET_480x234, "SearchOptionsGeometry", "row2CaptionY", h(1688) + h(1287) + 8},
        // Page 2 of the navigation options stands lower in the large sets; its check boxes
        // take the radio item's height in 400x240, as those of rows 3 and 4 do.
        {LAYOUT_SET_800x480, "NavigationOptionsGeometry", "page2Row1CaptionY", h(1686) + 12},
        {LAYOUT_SET_640x480, "NavigationOptionsGeometry", "page2Row2MarkY", h(1686) + h(1284) + 18},
        {LAYOUT_SET_400x240, "NavigationOptionsGeometry", "row3MarkY", 240 - 78 - h(1284)},
        {LAYOUT_SET_400x240, "NavigationOptionsGeometry", "page2Row1MarkY", 240 - 158 - h(1284)},
        {LAYOUT_SET_480x272, "GuidePromptOptionsGeometry", "row1CaptionX", 10},
        {LAYOUT_SET_480x234, "GuidePromptOptionsGeometry", "row1CaptionY", h(1687) + 6},
        {LAYOUT_SET_480x240, "GuidePromptOptionsGeometry", "row2MarkY", h(1687) + h(1287) + 9},
        {LAYOUT_SET_240x400, "GuidePromptOptionsGeometry", "okButtonX", 134},
        {LAYOUT_SET_240x400, "GuidePromptOptionsGeometry", "cancelButtonX", 187},
        {LAYOUT_SET_240x400, "OrientationSettingsGeometry", "cancelButtonX", 187},
        {LAYOUT_SET_400x240, "OrientationSettingsGeometry", "row1CaptionY", 240 - 154 - h(1915)},
        {LAYOUT_SET_400x240, "OrientationSettingsGeometry", "row2MarkY", 240 - 115 - h(1284)},
        {LAYOUT_SET_400x240, "OrientationSettingsGeometry", "cancelButtonX", w(602) + 230},
        {LAYOUT_SET_480x640, "OrientationSettingsGeometry", "row2CaptionY", 195},
        {LAYOUT_SET_480x640, "OrientationSettingsGeometry", "okButtonX", 240},
        {LAYOUT_SET_480x640, "OrientationSettingsGeometry", "cancelButtonX", 360},
        // In 400x234 the dialect marks stand on their captions' lines.
        {LAYOUT_SET_400x234, "VoiceDialectGeometry", "row1MarkY", 234 - 154 - h(610)},
        // 320x240 stands the last row on the line 31 above the bottom edge.
        {LAYOUT_SET_320x240, "VoiceDialectGeometry", "row4CaptionY", 240 - 31 - h(622)},
        {LAYOUT_SET_320x240, "RoutePreferenceGeometry", "preference4ItemY", 240 - 31 - h(1518)},
        {LAYOUT_SET_640x480, "MapPoiClassesGeometry", "selectAllButtonX", 487},
        {LAYOUT_SET_640x480, "MapPoiClassesGeometry", "selectAllButtonY", 2 * h(492) + h(556) + h(1647) + 24},
        // The speed alerts keep their own gaps; rows 3 and 4 put their controls where row 2 does.
        {LAYOUT_SET_800x480, "SpeedAlertGeometry", "alert1LowerX", w(721) + 12},
        {LAYOUT_SET_800x480, "SpeedAlertGeometry", "alert3FieldX", w(721) + w(1248) + 18},
        {LAYOUT_SET_480x272, "SpeedAlertGeometry", "alert1ItemY", h(1642) + h(1287) + 12},
        {LAYOUT_SET_480x272, "SpeedAlertGeometry", "alert3ItemX", 13},
        {LAYOUT_SET_480x234, "SpeedAlertGeometry", "allAlertsCheckY", h(1642) + 4},
        {LAYOUT_SET_480x640, "SpeedAlertGeometry", "alert1HigherY", 209},
        {LAYOUT_SET_240x320, "SpeedAlertGeometry", "alert3ItemY", 320 - 101 - h(729)},
        {LAYOUT_SET_240x400, "SpeedAlertGeometry", "alert2FieldY", 143},
        {LAYOUT_SET_800x480, "AddressVoiceGeometry", "switchItemX", 5},
        {LAYOUT_SET_800x480, "AddressVoiceGeometry", "switchCheckX", 6},
        {LAYOUT_SET_480x272, "AddressVoiceGeometry", "distance100ItemX", 10},
        {LAYOUT_SET_320x240, "AddressVoiceGeometry", "distance200ItemX", 160},
        {LAYOUT_SET_640x480, "AddressVoiceGeometry", "distance500RadioX", w(582) + 7},
        {LAYOUT_SET_480x272, "DisplaySettingsGeometry", "nightModeItemX", 10},
        {LAYOUT_SET_480x272, "DisplaySettingsGeometry", "switch3CheckX", 10},
        {LAYOUT_SET_800x480, "SkinSettingsGeometry", "optionNameInset", 10},
        {LAYOUT_SET_480x272, "SkinSettingsGeometry", "optionNameInset", 2},
        {LAYOUT_SET_320x240, "SkinSettingsGeometry", "optionNameInset", 14},
        {LAYOUT_SET_320x240, "SkinSettingsGeometry", "optionNameColour", c(30)},
    };
    for (const Row& r : rows) {
        // The set runs anew for each row, since neighbouring rows often belong to different sets
        // and the store holds one at a time. The picture sizes stay in the sources between the
        // runs and need no reloading.
        qdx_lay_RunSet(r.set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        EXPECT_EQ(field(r.record, r.name), r.want) << kLayoutSets[r.set].name << " " << r.record << "." << r.name;
    }
}

TEST(LayoutCheck, SettingsMenuPagesTileFromTheTopBarOrStandOnTheirLines)
{
    // Item pictures of 250 x 200 under top-bar pictures 65 high tile into a regular grid
    // at 800x480; at 240x320 the rows end on fixed lines whatever the pictures' heights.
    LayoutSources* src = qdx_lay_Sources();
    // With the skin cleared, the item and top-bar pictures sized below are the only ones that can
    // contribute to a position.
    for (auto& p : src->pictures) p = {};
    // Covers twelve pictures, 342 to 386 in steps of four; the numbers between them stay 0 x 0.
    for (int n = 342; n < 390; n += 4) src->pictures[n] = {250, 200, 0, nullptr};
    for (int n : {1469, 1473, 1489, 1904}) src->pictures[n] = {250, 200, 0, nullptr};
    src->pictures[903] = {96, 65, 0, nullptr};
    src->pictures[907] = {96, 65, 0, nullptr};
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    const SettingsMenuGeometry& m = qdx_lay_Store()->settingsMenu;
    // Packed as x * 1000 + y, so 65 means x 0 and y 65: the first item touches the left edge and
    // stands directly below the 65-pixel top bar.
    EXPECT_EQ(m.displayItemX * 1000 + m.displayItemY, 65);
    EXPECT_EQ(m.routePreferenceItemX * 1000 + m.routePreferenceItemY, 250 * 1000 + 65);
    EXPECT_EQ(m.soundItemX * 1000 + m.soundItemY, 500 * 1000 + 65);
    EXPECT_EQ(m.voiceDialectItemY, 265);
    // The grid has three columns at 0, 250 and 500 and two rows at 65 and 65 + 200 = 265, so this
    // is its last cell. The first page item below has the same place: the two belong to different
    // pages and are not shown side by side.
    EXPECT_EQ(m.nextPageItemX * 1000 + m.nextPageItemY, 500 * 1000 + 265);
    EXPECT_EQ(m.firstPageItemX * 1000 + m.firstPageItemY, 500 * 1000 + 265);
    EXPECT_EQ(m.restoreDefaultsItemX * 1000 + m.restoreDefaultsItemY, 500 * 1000 + 65);
    EXPECT_EQ(m.mapButtonX, 800 - 96);
    const AboutGeometry& a = qdx_lay_Store()->about;
    EXPECT_EQ(a.lineWidth, 460);
    EXPECT_EQ(a.productLineX, 170);
    EXPECT_EQ(a.contactLinesX, 170);
    // The sum holds two values of different buttons: 704 means that the back button's y is 0 and
    // the map button's x is 800 - 96.
    EXPECT_EQ(a.backButtonY * 1000 + a.mapButtonX, 800 - 96);

    // The heights now differ from item to item: picture 342 is 40 + 342 % 7 = 46 high, 378 is 40
    // and 362 is 45. With equal heights, rows set by their top edge and rows set by their bottom
    // edge could not be told apart.
    for (int n = 342; n < 390; n += 4) src->pictures[n] = {100, int16_t(40 + n % 7), 0, nullptr};
    qdx_lay_RunSet(LAYOUT_SET_240x320);
    // This names the same record as m above, which now shows the portrait values too; the
    // landscape checks had to be finished before this run.
    const SettingsMenuGeometry& p = qdx_lay_Store()->settingsMenu;
    // Last rows 123, 205 and 287; page 2's slots 3 and 4 swapped in this size.
    EXPECT_EQ(p.displayItemY + src->pictures[342].height - 1, 123);
    // The - 1 turns the exclusive bottom edge into the last row of pixels covered. Picture 378 is
    // 40 high and therefore starts at 166, and 166 + 40 - 1 = 205.
    EXPECT_EQ(p.voiceDialectItemY + src->pictures[378].height - 1, 205);
    EXPECT_EQ(p.nextPageItemY + src->pictures[362].height - 1, 287);
    // Portrait has two columns, at 0 and at 120, half of the 240-pixel width. The x values alone
    // show which of the two items took the left column.
    EXPECT_EQ(p.addressVoiceItemX, 0);
    EXPECT_EQ(p.speedAlertItemX, 120);
    // The top-bar button is also placed by its bottom edge, here at 40, the height of the title
    // band in this set. There is no - 1, so 40 is the first row below the picture and not the last
    // one it covers.
    EXPECT_EQ(p.mapButtonY + src->pictures[903].height, 40);
}

}  // namespace
