// The receiver screens' and the help screens' values: at 800x480 every field equals its
// rule, field by field, over a skin whose named pictures all differ in size (so a cell
// naming the wrong picture shows); across the sets, the cases where the arrangement
// changes shape.
#include <gtest/gtest.h>

#include <iterator>

#include "layouts/lay.h"

namespace {

// The position in this list, not the number itself, decides the size loadSkin gives a picture, so
// reordering it changes the computed values on both sides of a comparison alike. A number that no
// expected value uses, such as 907 or 1441, still gets its own size, so a cell that names it by
// mistake yields a different coordinate.
const int kNamed[] = {903, 907, 1441, 1655, 1737, 1764, 602, 606, 701, 484, 488, 695, 1717, 1840, 1547, 1522,
                      1526, 1530, 1904, 1539, 1543, 1611, 1615, 1678, 626, 630, 1855, 1690, 1879, 1534};

// Fills the shared sources that the layout run reads and that w, h and c read back, so it has to
// come before both qdx_lay_RunSet and any expected value.
void loadSkin()
{
    LayoutSources* src = qdx_lay_Sources();
    // Clearing every picture first leaves those outside kNamed at zero size, so nothing from an
    // earlier load can slip into a position.
    for (auto& p : src->pictures) p = {};
    // Widths grow by 3 and heights by 2 per entry, so no two named pictures share a width or share
    // a height: 903 at index 0 is 20x10, 1655 at index 3 is 29x16, 1717 at index 12 is 56x34. The
    // casts are needed because braces reject narrowing from size_t.
    for (size_t i = 0; i < std::size(kNamed); i++) src->pictures[kNamed[i]] = {int16_t(20 + 3 * i), int16_t(10 + 2 * i), 0, nullptr};
    // The multiplier is odd, so the 32-bit products differ for every index; index 14 gives
    // 0x010203 * 15 = 0x0F1E2D. A field filled from the wrong scheme colour therefore doesn't
    // match.
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010203u * uint32_t(i + 1);
}

// Looks the size up at the time of the call, so expected values follow whatever loadSkin stored
// and no pixel size is repeated in the tables.
int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
int h(int n) { return qdx_lay_Sources()->pictures[n].height; }
// Cast to the signed type of Row; the colour fields on the got side go through the same cast, so
// equal bits compare equal.
int32_t c(int n) { return int32_t(qdx_lay_Sources()->colours[n]); }

// One comparison. Many rows pack a pair as first * 1000 + second, which reads back clearly while
// the second stays within 0 to 999: x 430 and y 105 become 430105.
struct Row {
    const char* name;
    int32_t got, want;
};

// Uses EXPECT, so a mismatch is reported under its row name and the remaining rows are still
// compared.
void expectRows(const Row* rows, size_t n)
{
    for (size_t i = 0; i < n; i++) EXPECT_EQ(rows[i].got, rows[i].want) << rows[i].name;
}

TEST(ReceiverAndHelpLayouts, The800x480ValuesAreTheirRules)
{
    loadSkin();
    // Set before the run, so the result doesn't depend on a value another test left in the shared
    // sources.
    qdx_lay_Sources()->mirrorTextEntry = 0;
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    // ASSERT ends the test here: after a table error the rows below would only add misleading
    // mismatches.
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
    const LayoutStore& st = *qdx_lay_Store();
    const GpsStatusGeometry& s = st.gpsStatus;
    const GpsSourceGeometry& so = st.gpsSource;
    const GpsPortGeometry& p = st.gpsPort;
    // Packed rows mix kinds of values. A colour test adds 1 when it matches, so 3001 means text
    // size 3 and the right colour, 3000 the wrong one. The first row slots 7010 are 7 for ports
    // and 10 for rates, and 2 * h(1717) * 1001 is 68068, the same y of 68 for both columns.
    const Row gps[] = {
        {"status.backButton", s.backButtonX * 1000 + s.backButtonY, 0},
        {"status.mapButtonX", s.mapButtonX, 800 - w(903)},
        {"status.mapButtonY", s.mapButtonY, 0},
        {"status.chartPicture", s.chartPictureX * 1000 + s.chartPictureY, 0},
        {"status.satellitesText", s.satellitesTextX * 1000 + s.satellitesTextY, 430 * 1000 + 105},
        {"status.satellitesSize", s.satellitesTextWidth * 1000 + s.satellitesTextHeight, 300 * 1000 + 50},
        {"status.timeText", s.timeTextX * 1000 + s.timeTextY, 430 * 1000 + 160},
        {"status.timeSize", s.timeTextWidth * 1000 + s.timeTextHeight, 300 * 1000 + 50},
        {"status.speedText", s.speedTextX * 1000 + s.speedTextY, 430 * 1000 + 215},
        {"status.speedSize", s.speedTextWidth * 1000 + s.speedTextHeight, 300 * 1000 + 50},
        {"status.textBox", s.textBoxWidth * 1000 + s.textBoxHeight, 142 * 1000 + 25},
        {"status.infoTextColour", int32_t(s.infoTextColour), c(14)},
        {"status.infoTextSize", s.infoTextSize, 3},
        {"status.skyPlot", s.skyPlotX * 1000 + s.skyPlotY, 105 * 1000 + 105},
        {"status.skyPlotSize", s.skyPlotWidth * 1000 + s.skyPlotHeight, 220 * 1000 + 220},
        {"status.bars", s.barsX * 1000 + s.barsY, 40 * 1000 + 480 - 125},
        {"status.barSize", s.barWidth * 1000 + s.barHeight, 60 * 1000 + 90},
        {"status.barGap", s.barGap, 6},
        {"status.satelliteNumberColour", int32_t(s.satelliteNumberColour), c(61)},
        {"source.inactiveItem", so.inactiveItemX * 1000 + so.inactiveItemY, 80 * 1000 + 413},
        {"source.bluetoothItem", so.bluetoothItemX * 1000 + so.bluetoothItemY, 85 * 1000 + 407 - h(1737)},
        {"source.backItem", so.backItemX * 1000 + so.backItemY, 172 * 1000 + 407 - h(1764)},
        {"port.applyButtonX", p.applyButtonX, 800 - w(602) - w(606)},
        {"port.applyButtonY", p.applyButtonY, 480 - h(602)},
        {"port.cancelButtonX", p.cancelButtonX, 800 - w(606)},
        {"port.cancelButtonY", p.cancelButtonY, 480 - h(606)},
        {"port.searchButtonX", p.searchButtonX, 800 - w(602) - w(606) - w(701)},
        {"port.searchButtonY", p.searchButtonY, 480 - h(701)},
        {"port.portPreviousPageButtonX", p.portPreviousPageButtonX, 335},
        {"port.portNextPageButtonX", p.portNextPageButtonX, 335},
        {"port.portPreviousPageButtonY", p.portPreviousPageButtonY, 2 * h(1717)},
        {"port.ratePreviousPageButtonY", p.ratePreviousPageButtonY, 2 * h(1717)},
        {"port.portNextPageButtonY", p.portNextPageButtonY, 407 - h(488)},
        {"port.rateNextPageButtonY", p.rateNextPageButtonY, 407 - h(488)},
        {"port.ratePreviousPageButtonX", p.ratePreviousPageButtonX, 800 - w(484) - 6},
        {"port.rateNextPageButtonX", p.rateNextPageButtonX, 800 - w(484) - 6},
        {"port.portRowX", p.portRowX, 6},
        {"port.rateRowX", p.rateRowX, 406},
        {"port.firstRowY", p.portFirstRowY * 1000 + p.rateFirstRowY, 2 * h(1717) * 1001},
        {"port.rowGap", p.portRowGap * 1000 + p.rateRowGap, 3003},
        {"port.rowsPerPage", p.portRowsPerPage * 1000 + p.rateRowsPerPage, 3003},
        {"port.firstRowSlot", p.portFirstRowSlot * 1000 + p.rateFirstRowSlot, 7010},
        {"port.portScrollBarX", p.portScrollBarX, 336},
        {"port.rateScrollBarX", p.rateScrollBarX, 800 - w(484) - 6},
        {"port.scrollBarWidth", p.scrollBarWidth, 57},
        {"port.scrollTrackColour", int32_t(p.scrollTrackColour), c(34)},
        {"port.scrollThumbColour", int32_t(p.scrollThumbColour), c(35)},
        {"port.rowText", p.rowTextSize * 1000 + (int32_t(p.rowTextColour) == c(20)), 3001},
        {"port.status", p.statusX * 1000 + p.statusY, 6 * 1000 + h(1717) - 6},
        {"port.statusSize", p.statusWidth * 1000 + p.statusHeight, 640 * 1000 + h(1717)},
        {"port.statusText", p.statusTextSize * 1000 + (int32_t(p.statusTextColour) == c(21)), 3001},
    };
    expectRows(gps, std::size(gps));

    // Still the store of the single run above; no further set has been laid out in between.
    const HelpMenuGeometry& m = st.helpMenu;
    const HelpTopicsGeometry& t = st.helpTopics;
    const HelpPagesGeometry& hp = st.helpPages;
    const HelpTopicListGeometry& tl = st.helpTopicList;
    const HelpTopicPageGeometry& tp = st.helpTopicPage;
    // Top of the first topic row: 480 - 62 - 329 = 89 with this skin. Rows follow 86 apart, at 89,
    // 175, 261 and 347, and the fifth topic starts again at 89.
    const int row0 = 480 - h(1855) - 329;
    // Similar pages have different rules, which the unequal sizes of 626 (92x58) and 630 (95x60)
    // bring out. The previous button is at 800 - 2 * 92 = 616 on the help pages but at 800 - 92 -
    // 95 = 613 in the topic list, and the next button's y is 422 on the former and 420 on the
    // latter.
    const Row help[] = {
        {"menu.back", m.backButtonX * 1000 + m.backButtonY, 0},
        {"menu.map", m.mapButtonX * 1000 + m.mapButtonY, (800 - w(903)) * 1000},
        {"menu.helpPagesItem", m.helpPagesItemX * 1000 + m.helpPagesItemY, h(903)},
        {"menu.helpTourItem", m.helpTourItemX * 1000 + m.helpTourItemY, w(1840) * 1000 + h(903)},
        {"menu.helpTopicsItem", m.helpTopicsItemX * 1000 + m.helpTopicsItemY, (w(1840) + w(1547)) * 1000 + h(903)},
        {"menu.aboutItem", m.aboutItemX * 1000 + m.aboutItemY, h(903) + h(1840)},
        {"menu.topicListItem", m.topicListItemX * 1000 + m.topicListItemY, w(1526) * 1000 + h(903) + h(1840)},
        {"menu.emptySlot", m.emptySlotX * 1000 + m.emptySlotY, (w(1526) + w(1530)) * 1000 + h(903) + h(1840)},
        {"topics.back", t.backButtonX * 1000 + t.backButtonY, 0},
        {"topics.map", t.mapButtonX * 1000 + t.mapButtonY, (800 - w(903)) * 1000},
        {"topics.mapBrowse", t.mapBrowseTopicX * 1000 + t.mapBrowseTopicY, h(1678)},
        {"topics.mainMap", t.mainMapTopicX * 1000 + t.mainMapTopicY, w(1539) * 1000 + h(1678)},
        {"topics.mainMenu", t.mainMenuTopicX * 1000 + t.mainMenuTopicY, (w(1539) + w(1543)) * 1000 + h(1678)},
        {"topics.navigationMenu", t.navigationMenuTopicX * 1000 + t.navigationMenuTopicY, h(1678) + h(1539)},
        {"topics.emptySlot1", t.emptySlot1X * 1000 + t.emptySlot1Y, w(1615) * 1000 + h(1678) + h(1539)},
        {"topics.emptySlot2", t.emptySlot2X * 1000 + t.emptySlot2Y, (w(1615) + w(1904)) * 1000 + h(1678) + h(1539)},
        {"pages.map", hp.mapButtonX * 1000 + hp.mapButtonY, (800 - w(903)) * 1000},
        {"pages.back", hp.backButtonX * 1000 + hp.backButtonY, 0},
        {"pages.previousX", hp.previousPageButtonX, 800 - 2 * w(626)},
        {"pages.previousY", hp.previousPageButtonY, 480 - h(626)},
        {"pages.nextX", hp.nextPageButtonX, 800 - w(630)},
        {"pages.nextY", hp.nextPageButtonY, 480 - h(626)},
        {"pages.picture", hp.pagePictureX * 1000 + hp.pagePictureY, h(903)},
        {"list.map", tl.mapButtonX * 1000 + tl.mapButtonY, (800 - w(903)) * 1000},
        {"list.back", tl.backButtonX * 1000 + tl.backButtonY, 0},
        {"list.previousX", tl.previousPageButtonX, 800 - w(626) - w(630)},
        {"list.previousY", tl.previousPageButtonY, 480 - h(626)},
        {"list.nextX", tl.nextPageButtonX, 800 - w(630)},
        {"list.nextY", tl.nextPageButtonY, 480 - h(630)},
        {"list.topic1", tl.topicX[0] * 1000 + tl.topicY[0], 6 * 1000 + row0},
        {"list.topic2", tl.topicX[1] * 1000 + tl.topicY[1], 6 * 1000 + row0 + 86},
        {"list.topic4", tl.topicX[3] * 1000 + tl.topicY[3], 6 * 1000 + row0 + 3 * 86},
        {"list.topic5", tl.topicX[4] * 1000 + tl.topicY[4], 6 * 1000 + row0},
        {"list.topic8", tl.topicX[7] * 1000 + tl.topicY[7], 6 * 1000 + row0 + 3 * 86},
        {"page.map", tp.mapButtonX * 1000 + tp.mapButtonY, (800 - w(903)) * 1000},
        {"page.back", tp.backButtonX * 1000 + tp.backButtonY, 0},
        {"page.previous", tp.previousPageButtonX * 1000 + tp.previousPageButtonY,
         (800 - w(626) - w(630)) * 1000 + 480 - h(626)},
        {"page.next", tp.nextPageButtonX * 1000 + tp.nextPageButtonY, (800 - w(630)) * 1000 + 480 - h(626)},
        {"page.picture", tp.pagePictureX * 1000 + tp.pagePictureY, 480 - h(1879) - 65},
    };
    expectRows(help, std::size(help));
}

// Where the arrangement changes with the size: the status lines hang from the title in
// the 234- and 240-line wide sets, the source page keeps its distance from the bottom,
// the port rows of 400x240 start below their page buttons, the topic list of 240x400 has
// six rows, and the two sets that leave the bar gap to the screen start it at 0 even
// after a set that wrote another gap.
TEST(ReceiverAndHelpLayouts, TheArrangementFollowsEachSize)
{
    // Loaded again so that this test also works when run alone or in another order.
    loadSkin();
    // Puts a bar gap of 6 into the store, so the 0 expected below has to come from the next run.
    qdx_lay_RunSet(LAYOUT_SET_800x480);
    for (LayoutSetId set : {LAYOUT_SET_240x320, LAYOUT_SET_320x240}) {
        qdx_lay_RunSet(set);
        EXPECT_EQ(qdx_lay_Store()->gpsStatus.barGap, 0) << kLayoutSets[set].name;
        // Restores the gap of 6 before the second set. Without this the 0 left by the first set
        // would satisfy the check even if the second run didn't touch the field.
        qdx_lay_RunSet(LAYOUT_SET_800x480);
    }
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        // The checks below don't name the set themselves; the trace adds it to each failure
        // message.
        SCOPED_TRACE(kLayoutSets[set].name);
        qdx_lay_RunSet(set);
        // A table error in one set ends the whole test, so the sets after it aren't checked.
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        const LayoutStore& st = *qdx_lay_Store();
        const int H = kLayoutSets[set].height;
        // Distance from the bottom edge: at height 480 this is 413 and at 240 it is 173, the same
        // 67 pixels up.
        EXPECT_EQ(st.gpsSource.inactiveItemY, H - 67);
        EXPECT_EQ(st.gpsSource.backItemY, H - 73 - h(1764));
        const GpsPortGeometry& p = st.gpsPort;
        // For 400x240 the first row is at 240 - 118 - 32 = 90; in the other sets it shares its y
        // with the previous-page button.
        EXPECT_EQ(p.portFirstRowY, set == LAYOUT_SET_400x240 ? H - 118 - h(695) : p.portPreviousPageButtonY);
        EXPECT_EQ(p.rateFirstRowY, p.portFirstRowY);
        EXPECT_EQ(p.portNextPageButtonX, p.portPreviousPageButtonX);
        const HelpTopicListGeometry& tl = st.helpTopicList;
        if (set == LAYOUT_SET_240x400) {
            // The sixth row still moves down, to 50 + 5 * 52 = 310; the seventh and eighth topics
            // then reuse the y of the first and second, because a page holds six.
            EXPECT_EQ(tl.topicY[5], 50 + 5 * 52);
            EXPECT_EQ(tl.topicY[6], tl.topicY[0]);
            EXPECT_EQ(tl.topicY[7], tl.topicY[1]);
        } else {
            // Four rows per page here, so topics 5 to 8 repeat the heights of topics 1 to 4; the
            // index is printed on a mismatch.
            for (int k = 4; k < 8; k++) EXPECT_EQ(tl.topicY[k], tl.topicY[k - 4]) << k;
        }
        if (set == LAYOUT_SET_480x234 || set == LAYOUT_SET_480x240) {
            const GpsStatusGeometry& s = st.gpsStatus;
            // One and a half title heights in integer arithmetic: 16 + 8 = 24, so the three lines
            // are at 24, 52 and 80.
            int y0 = h(1655) + h(1655) / 2;
            EXPECT_EQ(s.satellitesTextX * 1000 + s.satellitesTextY, 280 * 1000 + y0);
            EXPECT_EQ(s.timeTextY - s.satellitesTextY, 28);
            EXPECT_EQ(s.speedTextY - s.satellitesTextY, 56);
            EXPECT_EQ(s.satellitesTextWidth, 160);
        }
    }
}

}  // namespace
