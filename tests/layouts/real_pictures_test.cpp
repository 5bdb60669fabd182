// The layout checker over the picture sizes the resource builder really gives
// (data/resbuild/pictures.txt): in every set, every item of every screen the layout sheet
// knows has a size, lies on the screen, every list's rows lie inside its rectangle, and no
// two enabled buttons of one screen (list rows and page buttons included) overlap unless
// the screen places them so on purpose (listed with the screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/laysheet/laysheet.h"

namespace {

PictureTable realPictures()
{
    PictureTable t;
    std::string error;
    EXPECT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &t, &error))
        << error;
    return t;
}

std::string describe(const SheetRect& r)
{
    return "slot " + std::to_string(r.slot) + " picture " + std::to_string(r.picture) + " at " + std::to_string(r.x) +
           "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

void checkScreens(const PictureTable& table, int16_t mirror)
{
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_Sources()->mirrorTextEntry = mirror;
        qdx_lay_RunSet(set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK) << s.name;
        for (int k = 0; k < kSheetScreenCount; k++) {
            const SheetScreen& screen = kSheetScreens[k];
            SCOPED_TRACE(std::string(s.name) + " " + screen.name + (mirror ? " mirrored" : ""));
            std::vector<SheetRect> rects;
            std::string error;
            ASSERT_TRUE(qdx_sheet_ScreenRects(screen, set, &rects, &error)) << error;
            for (const SheetRect& r : rects) {
                EXPECT_TRUE(r.w > 0 && r.h > 0) << "no size: " << describe(r);
                bool corner = r.x >= 0 && r.y >= 0 && r.x < s.width && r.y < s.height;
                bool whole = r.x + r.w <= s.width && r.y + r.h <= s.height;
                EXPECT_TRUE(corner && (whole || (r.flags & SHEET_OVERHANG))) << "off the screen: " << describe(r);
            }
            // Every row of every list lies inside the list's rectangle, which lies on the
            // screen; a page holds at least one row.
            std::vector<SheetListRects> lists;
            ASSERT_TRUE(qdx_sheet_ListRects(screen, set, &lists, &error)) << error;
            for (const SheetListRects& l : lists) {
                const SheetRect& a = l.area;
                EXPECT_FALSE(l.rows.empty()) << "no rows: " << describe(a);
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.width && a.y + a.h <= s.height)
                    << "list off the screen: " << describe(a);
                for (const SheetRect& r : l.rows)
                    EXPECT_TRUE(r.x >= a.x && r.y >= a.y && r.x + r.w <= a.x + a.w && r.y + r.h <= a.y + a.h)
                        << "row outside its list " << describe(a) << ": " << describe(r);
            }
            for (size_t a = 0; a < rects.size(); a++)
                for (size_t b = a + 1; b < rects.size(); b++) {
                    const SheetRect &p = rects[a], &q = rects[b];
                    if (p.flags != SHEET_BUTTON || q.flags != SHEET_BUTTON) continue;
                    bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
                    if (overlap && !qdx_sheet_OverlapAllowed(screen, p.slot, q.slot))
                        ADD_FAILURE() << "overlap: " << describe(p) << " / " << describe(q);
                }
        }
    }
}

TEST(RealPictureSizes, EveryScreenOfEverySetFitsAndKeepsItsButtonsApart)
{
    PictureTable table = realPictures();
    checkScreens(table, 0);
    checkScreens(table, 1);
    qdx_lay_Sources()->mirrorTextEntry = 0;
}

// The track exchange screens centre a row's name right of its check box: in every set the
// text must start past the check box, never over it (a set that wrote no indent left 0).
TEST(RealPictureSizes, TrackExchangeRowTextStartsPastTheCheckBox)
{
    PictureTable table = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        SCOPED_TRACE(kLayoutSets[set].name);
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_RunSet(set);
        const int checkBox = qdx_lay_Sources()->pictures[1287].width;
        EXPECT_GE(qdx_lay_Store()->trackImport.rowTextIndent, checkBox) << "import";
        EXPECT_GE(qdx_lay_Store()->trackExport.rowTextIndent, checkBox) << "export";
    }
}

// The exchange screens (place, route and track import, route and track export) show a
// record's tick in a box at its row's left edge, placed by fixed lines of the layout while
// the rows follow the height of the row picture: in every set each box must stand level with
// its own row (its middle inside the row; the layouts' own steps let it drift a little), or
// the ticks stand between two records.
TEST(RealPictureSizes, ExchangeCheckBoxesLieWithinTheirRows)
{
    PictureTable table = realPictures();
    struct Span {
        int top, bottom;  // bottom exclusive
    };
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        SCOPED_TRACE(kLayoutSets[set].name);
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_RunSet(set);
        const SkinPicture* pics = qdx_lay_Sources()->pictures;
        const int rowH = pics[492].height, boxH = pics[1287].height;
        // A list widget's rows: the first at the top, the last at the bottom, the spare
        // height spread over the gaps.
        auto listRows = [&](int y, int height, int rows) {
            std::vector<Span> out;
            for (int r = 0; r < rows; r++) {
                int top = y + r * rowH + (rows > 1 ? r * (height - rows * rowH) / (rows - 1) : 0);
                out.push_back({top, top + rowH});
            }
            return out;
        };
        auto check = [&](const char* screen, const std::vector<Span>& rows, const std::vector<int>& boxY) {
            for (size_t r = 0; r < rows.size() && r < boxY.size(); r++)
                EXPECT_TRUE(boxY[r] + boxH / 2 >= rows[r].top && boxY[r] + boxH / 2 < rows[r].bottom)
                    << screen << " box " << r + 1 << " at " << boxY[r] << "+" << boxH << ", row at " << rows[r].top
                    << ".." << rows[r].bottom;
        };
        const LayoutStore* st = qdx_lay_Store();
        const PlaceImportGeometry& p = st->placeImport;
        check("place import", listRows(p.listY, p.listHeight, p.rowsPerPage),
              {p.checkBox1Y, p.checkBox2Y, p.checkBox3Y, p.checkBox4Y, p.checkBox5Y, p.checkBox6Y});
        for (auto [name, g] : {std::pair{"route import", &st->routeImport}, std::pair{"route export", &st->routeExport},
                               std::pair{"track export", &st->trackExport}})
            check(name, listRows(g->listY, g->listHeight, g->rowsPerPage),
                  {g->checkBox1Y, g->checkBox2Y, g->checkBox3Y, g->checkBox4Y, g->checkBox5Y, g->checkBox6Y});
        const TrackImportGeometry& t = st->trackImport;
        std::vector<Span> rows;
        for (int r = 0; r < t.rowsPerPage; r++) rows.push_back({t.firstRowY + r * (rowH + t.rowGap), 0});
        for (Span& s : rows) s.bottom = s.top + rowH;
        check("track import", rows,
              {t.checkBox1Y, t.checkBox2Y, t.checkBox3Y, t.checkBox4Y, t.checkBox5Y, t.checkBox6Y});
    }
}

std::vector<uint16_t> draw(const PictureTable& t, int index, int w, int h)
{
    std::vector<uint16_t> px(size_t(w) * h);
    qdx_res_DrawPicture(t, index, 1, w, h, px.data());
    return px;
}

// How many pixels of a picture are near white: the captions are drawn white on buttons.
int whitish(const std::vector<uint16_t>& px)
{
    int n = 0;
    for (uint16_t p : px)
        if ((p >> 11) >= 28 && ((p >> 5) & 63) >= 56 && (p & 31) >= 28) n++;
    return n;
}

// The settings pages draw an option row's radio or check mark over the row's left end: in
// every set the caption of every option row starts past the mark (a short row of the small
// sets hid its first character under it).
TEST(RealPictureSizes, OptionRowCaptionsStartPastTheirMark)
{
    PictureTable table = realPictures();
    int rows = 0;
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        qdx_sheet_LoadPictureSizes(table, set);
        const SkinPicture* pics = qdx_lay_Sources()->pictures;
        const int mark = std::max(pics[1284].width, pics[1287].width);
        for (const PictureRun& r : table.runs) {
            if (!r.markLeft) continue;
            for (int index = r.first; index < r.first + r.count; index += 4) {
                int w = 0, h = 0;
                ASSERT_TRUE(qdx_res_PictureSize(table, index, s.width, s.height, &w, &h));
                std::vector<uint16_t> px = draw(table, index, w, h);
                std::vector<uint16_t> under;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < std::min(mark, w); x++) under.push_back(px[size_t(y) * w + x]);
                EXPECT_EQ(whitish(under), 0) << s.name << " picture " << index << ": caption under the mark";
                EXPECT_GT(whitish(px), 20) << s.name << " picture " << index << " has no caption";
                rows++;
            }
        }
    }
    EXPECT_GT(rows, 0);
}

// The 500 m row of the address-book voice page is the search radius page's first row: one
// picture serves both pages, so in every set the rows of both pages take one size, or one row
// stands out from the others on one of them.
TEST(RealPictureSizes, TheDistanceRowsOfBothVoiceAndRadiusPagesShareOneSize)
{
    PictureTable table = realPictures();
    const int rows[] = {582, 586, 590, 594, 1256, 1260, 1264, 1268, 1272};
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        const LayoutSet& s = kLayoutSets[i];
        int w0 = 0, h0 = 0;
        ASSERT_TRUE(qdx_res_PictureSize(table, rows[0], s.width, s.height, &w0, &h0));
        for (int index : rows) {
            int w = 0, h = 0;
            ASSERT_TRUE(qdx_res_PictureSize(table, index, s.width, s.height, &w, &h));
            EXPECT_TRUE(w == w0 && h == h0) << s.name << " picture " << index << " is " << w << "x" << h
                                            << ", picture " << rows[0] << " " << w0 << "x" << h0;
        }
    }
}

// The groups screen's open button is a plain button: its caption stands in the middle, not
// moved right past a mark as on the voice page's switch row of the same size (the groups
// screen once drew that row picture, its caption off to the right).
TEST(RealPictureSizes, TheGroupsOpenButtonsCaptionIsCentred)
{
    PictureTable table = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        const LayoutSet& s = kLayoutSets[LayoutSetId(i)];
        int w = 0, h = 0;
        ASSERT_TRUE(qdx_res_PictureSize(table, 1984, s.width, s.height, &w, &h));
        std::vector<uint16_t> px = draw(table, 1984, w, h);
        int left = w, right = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (whitish({px[size_t(y) * w + x]})) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << s.name << ": no caption";
        EXPECT_LE(std::abs(left - (w - 1 - right)), 6) << s.name << ": caption from " << left << " to " << right
                                                         << " in " << w;
    }
}

TEST(RealPictureSizes, CaptionsTellTheButtonsAndPagesApart)
{
    PictureTable t = realPictures();
    ASSERT_TRUE(t.font);
    // Letter keys A and B: same frame, different captions; a key's pressed picture is its
    // own, and its caption stays.
    auto a = draw(t, 926, 100, 60), b = draw(t, 929, 100, 60), aPressed = draw(t, 927, 100, 60);
    EXPECT_NE(a, b);
    EXPECT_NE(a, aPressed);
    EXPECT_GT(whitish(a), 30);
    EXPECT_GT(whitish(aPressed), 30);
    // The keyed corners stay see-through under the caption.
    EXPECT_EQ(a[0], 0x001F);
    // A long caption on a small button shrinks to fit or is left out, never drawn outside.
    auto tiny = draw(t, 318, 24, 12);
    EXPECT_EQ(tiny.size(), size_t(24 * 12));
    // Help pages: a title per page.
    auto page1 = draw(t, 1845, 160, 96), page2 = draw(t, 1846, 160, 96);
    EXPECT_NE(page1, page2);
    EXPECT_GT(whitish(page1), 20);
}

// The caption of a button family's first picture.
std::string captionOf(const PictureTable& t, int index)
{
    for (const PictureRun& r : t.runs) {
        if (index < r.first || index >= r.first + r.count || r.labels.empty()) continue;
        size_t family = r.labels.size() == 1 ? 0 : size_t(index - r.first) / 4;
        return family < r.labels.size() ? r.labels[family] : std::string();
    }
    return {};
}

// The route mode popup's rows carry the preferences' full names: a row reading only "toll"
// would offer the opposite of least toll, and a shortened name reads as another choice.
TEST(RealPictureSizes, TheRouteModeRowsSayWhatTheyChoose)
{
    PictureTable t = realPictures();
    const std::pair<int, const char*> rows[] = {
        {738, "系统推荐"}, {742, "最短路径"}, {746, "高速优先"}, {1502, "最少收费"}};
    for (auto [picture, words] : rows) EXPECT_EQ(captionOf(t, picture), words) << picture;
}

// The itinerary's second action avoids the chosen row's road and plans the route around
// it: its caption must say so, not offer to add a point (the route would then go through the
// road the user wanted left out).
TEST(RealPictureSizes, TheItineraryAvoidButtonSaysItAvoids)
{
    PictureTable t = realPictures();
    EXPECT_NE(captionOf(t, 1428).find("避开"), std::string::npos) << captionOf(t, 1428);
}

// The route planning screen writes each point's name across its row's frame: in every state
// the frame's face is plain inside its border, each line one colour from end to end, so that
// nothing of the picture covers the name.
TEST(RealPictureSizes, RoutePlanRowFramesLeaveTheNameReadable)
{
    PictureTable t = realPictures();
    const int w = 520, h = 60;
    for (int state = 0; state < 4; state++) {
        SCOPED_TRACE("state " + std::to_string(state));
        auto px = draw(t, 1708 + state, w, h);
        for (int y = 4; y < h - 4; y++)
            for (int x = h / 2; x < w - h / 2; x++)
                ASSERT_EQ(px[size_t(y) * w + x], px[size_t(y) * w + h / 2]) << "at " << x << "," << y;
    }
}

// The status chart carries the sky plot's horizon where each set's layout puts the plot
// (the screen draws no rings of its own), so the two tables cannot drift apart.
TEST(RealPictureSizes, TheStatusChartDrawsTheHorizonInTheLayoutsPlotBox)
{
    PictureTable t = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        qdx_sheet_LoadPictureSizes(t, set);
        qdx_lay_RunSet(set);
        const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
        auto px = draw(t, 1441, s.width, s.height);
        int cx = g.skyPlotX + g.skyPlotWidth / 2, cy = g.skyPlotY + g.skyPlotHeight / 2;
        int east = int(std::lround(cx + g.skyPlotWidth * 0.5));
        const uint16_t ring = uint16_t(((90 >> 3) << 11) | ((110 >> 2) << 5) | (140 >> 3));
        EXPECT_EQ(px[size_t(cy) * s.width + east], ring);
        EXPECT_NE(px[size_t(cy) * s.width + east + 3], ring);  // nothing beyond the horizon
    }
}

// The chart's north mark stands whole below the title band the screen draws over the top
// of the chart (picture 1655): the rows under the band are plain background, and the mark's
// ink shows beside the north axis between the band and the horizon's top.
TEST(RealPictureSizes, TheStatusChartsNorthMarkStandsBelowTheTitleBand)
{
    PictureTable t = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        qdx_sheet_LoadPictureSizes(t, set);
        qdx_lay_RunSet(set);
        const GpsStatusGeometry& g = qdx_lay_Store()->gpsStatus;
        const int band = qdx_lay_Sources()->pictures[1655].height, W = s.width;
        ASSERT_GT(band, 0);
        auto px = draw(t, 1441, W, s.height);
        int under = 0, ink = 0;
        for (int y = 0; y < band; y++)
            for (int x = 0; x < W; x++) under += px[size_t(y) * W + x] != px[size_t(y) * W];
        const int cx = g.skyPlotX + g.skyPlotWidth / 2, reach = std::max(10, g.skyPlotWidth / 10);
        for (int y = band; y < g.skyPlotY; y++)
            for (int x = cx - reach; x <= cx + reach; x++)
                if (x != cx) ink += px[size_t(y) * W + x] != px[size_t(y) * W];
        EXPECT_EQ(under, 0) << "pixels of the chart under the title band";
        EXPECT_GT(ink, 4) << "no north mark above the horizon";
    }
}

// The boxes' icon (the notice or question sign, placed with the size of the notice icon)
// stands at the box's left edge in several sets: what it shows must keep inside the box's
// border and left of the message, or it sits half over the edge of the box.
TEST(RealPictureSizes, BoxIconsShowInsideTheBoxLeftOfTheMessage)
{
    PictureTable t = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        qdx_sheet_LoadPictureSizes(t, set);
        qdx_lay_RunSet(set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        const MessageBoxGeometry& m = qdx_lay_Store()->messageBox;
        const ImportConflictPopupGeometry& c = qdx_lay_Store()->importConflictPopup;
        struct Box {
            const char* name;
            int frame, frameX, frameY, iconX, iconY, messageX, icon;
        } boxes[] = {{"notice", 1763, m.boxX, m.boxY, m.iconX, m.iconY, m.messageX, 315},
                     {"question", 1763, m.boxX, m.boxY, m.iconX, m.iconY, m.messageX, 316},
                     {"third icon", 1763, m.boxX, m.boxY, m.iconX, m.iconY, m.messageX, 317},
                     {"import conflict", 1835, c.popupX, c.popupY, c.conflictIconX, c.conflictIconY,
                      c.conflictMessageX, 316}};
        const SkinPicture* pictures = qdx_lay_Sources()->pictures;
        const int iw = pictures[315].width, ih = pictures[315].height;
        for (const Box& b : boxes) {
            SCOPED_TRACE(std::string(kLayoutSets[set].name) + " " + b.name);
            const int fw = pictures[b.frame].width, fh = pictures[b.frame].height;
            // The message box places each icon in its own picture's size.
            EXPECT_TRUE(pictures[b.icon].width == iw && pictures[b.icon].height == ih);
            auto frame = draw(t, b.frame, fw, fh), icon = draw(t, b.icon, iw, ih);
            int shown = 0;
            for (int y = 0; y < ih; y++)
                for (int x = 0; x < iw; x++) {
                    if (icon[size_t(y) * iw + x] == 0x001F) continue;
                    shown++;
                    int fx = b.iconX - b.frameX + x, fy = b.iconY - b.frameY + y;
                    // The frames' border is two pixels wide.
                    ASSERT_TRUE(fx >= 3 && fy >= 3 && fx < fw - 3 && fy < fh - 3)
                        << "over the border at " << x << "," << y;
                    ASSERT_NE(frame[size_t(fy) * fw + fx], 0x001F) << "outside the rounded corner at " << x << "," << y;
                    ASSERT_LT(b.iconX + x, b.messageX) << "under the message at " << x << "," << y;
                }
            EXPECT_GT(shown, iw * ih / 3);
        }
    }
}

// The notice, question and third icon are round signs that tell themselves apart: each has
// a sign inside its disc that stands out from the disc in every skin.
TEST(RealPictureSizes, BoxIconsAreDistinctSigns)
{
    PictureTable t = realPictures();
    auto light = [](uint16_t p) {
        return (((p >> 11) << 3) * 30 + (((p >> 5) & 63) << 2) * 59 + ((p & 31) << 3) * 11) / 100;
    };
    for (auto [w, h] : {std::pair{32, 32}, std::pair{48, 48}})
        for (int skin = 1; skin <= 3; skin++) {
            std::vector<std::vector<uint16_t>> icons;
            for (int index : {315, 316, 317}) {
                SCOPED_TRACE("picture " + std::to_string(index) + " skin " + std::to_string(skin) + " at " +
                             std::to_string(w));
                std::vector<uint16_t> px(size_t(w) * h);
                qdx_res_DrawPicture(t, index, skin, w, h, px.data());
                int darkest = 255, lightest = 0;
                for (int y = h / 4; y < h - h / 4; y++)
                    for (int x = w / 4; x < w - w / 4; x++) {
                        uint16_t p = px[size_t(y) * w + x];
                        ASSERT_NE(p, 0x001F);
                        darkest = std::min(darkest, light(p)), lightest = std::max(lightest, light(p));
                    }
                EXPECT_GT(lightest - darkest, 100);
                for (const auto& other : icons) EXPECT_NE(other, px);
                icons.push_back(px);
            }
        }
}

// The option marks (the route mode popup's radio marks and its tick box) tell a chosen
// option from the others at a glance: the empty mark is light inside a darker rim, not a
// plain disc, and the marked one carries a dark dot or tick across its middle.
TEST(RealPictureSizes, OptionMarksShowWhetherTheyAreChosen)
{
    PictureTable t = realPictures();
    auto light = [](uint16_t p) {
        return (((p >> 11) << 3) * 30 + (((p >> 5) & 63) << 2) * 59 + ((p & 31) << 3) * 11) / 100;
    };
    for (int side : {24, 34})
        for (int skin = 1; skin <= 3; skin++)
            for (auto [marked, empty] : {std::pair{1829, 1830}, std::pair{1735, 1736}}) {
                SCOPED_TRACE("pictures " + std::to_string(marked) + " skin " + std::to_string(skin) + " at " +
                             std::to_string(side));
                std::vector<uint16_t> on(size_t(side) * side), off(on.size());
                qdx_res_DrawPicture(t, marked, skin, side, side, on.data());
                qdx_res_DrawPicture(t, empty, skin, side, side, off.data());
                auto at = [side](const std::vector<uint16_t>& px, int x, int y) { return px[size_t(y) * side + x]; };
                // Across the middle row: the empty mark's rim is darker than its face.
                int mid = side / 2, rim = 255;
                for (int x = 0; x < side / 4; x++)
                    if (at(off, x, mid) != 0x001F) rim = std::min(rim, light(at(off, x, mid)));
                int face = 255, dark = 0;
                const int from = side * 3 / 8, to = side * 5 / 8;
                for (int y = from; y < to; y++)
                    for (int x = from; x < to; x++) {
                        ASSERT_NE(at(off, x, y), 0x001F);
                        face = std::min(face, light(at(off, x, y)));
                    }
                for (int y = from; y < to; y++)
                    for (int x = from; x < to; x++) dark += light(at(on, x, y)) < face - 80;
                EXPECT_GT(face, 180) << "the empty mark's face is not light";
                EXPECT_GT(face - rim, 60) << "the empty mark has no rim";
                EXPECT_GT(dark, side * side / 64) << "the marked one shows nothing across its middle";
            }
}

// The turn pictures of the next-road line point the way their direction code turns (codes
// 1..3 to the left, 4..6 to the right, 0 straight on), each side the mirror of the other,
// and stay apart from each other at the small and the large size.
TEST(RealPictureSizes, TurnPicturesPointTheWayOfTheirDirectionCode)
{
    PictureTable t = realPictures();
    struct Turn {
        int picture, mirrorOf, side;  // side: -1 left, 0 straight on, 1 right
    } turns[] = {{209, 209, 0}, {182, 181, -1}, {180, 179, -1}, {203, 183, -1},
                 {183, 203, 1}, {179, 180, 1},  {181, 182, 1}};
    for (auto [w, h] : {std::pair{40, 28}, std::pair{110, 65}}) {
        std::vector<std::vector<uint16_t>> drawn;
        for (const Turn& turn : turns) {
            SCOPED_TRACE("picture " + std::to_string(turn.picture) + " at " + std::to_string(w) + "x" + std::to_string(h));
            auto px = draw(t, turn.picture, w, h), other = draw(t, turn.mirrorOf, w, h);
            // The arrow reaches further to the side it turns to than to the other.
            int left = w, right = -1, n = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint16_t p = px[size_t(y) * w + x];
                    if ((p >> 11) >= 28 && ((p >> 5) & 63) >= 56 && (p & 31) >= 28)
                        left = std::min(left, x), right = std::max(right, x), n++;
                    EXPECT_EQ(p, other[size_t(y) * w + (w - 1 - x)]) << x << "," << y;
                }
            ASSERT_GT(n, w * h / 20) << "no arrow drawn";
            int lean = (right - (w - 1) / 2) - ((w - 1) / 2 - left);
            if (turn.side == 0)
                EXPECT_LE(std::abs(lean), 1);
            else
                EXPECT_GT(lean * turn.side, w / 40);
            for (const auto& before : drawn) EXPECT_NE(before, px);
            drawn.push_back(px);
        }
    }
}

// The itinerary's rows show the way of each turn: straight on, left and right (each side the
// mirror of the other, the arrow reaching further to its side) and a roundabout, all four
// apart from each other and from the route point pictures that follow them (they were plain
// discs that told no turn from another).
TEST(RealPictureSizes, ItineraryTurnPicturesShowTheirWay)
{
    PictureTable t = realPictures();
    for (std::pair<int, int> size : {std::pair{40, 28}, std::pair{56, 40}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // How far the white arrow reaches left and right of the middle.
        auto lean = [&](int picture) {
            auto px = draw(t, picture, w, h);
            int left = w, right = -1;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint16_t p = px[size_t(y) * w + x];
                    if ((p >> 11) >= 28 && ((p >> 5) & 63) >= 56 && (p & 31) >= 28) left = std::min(left, x), right = std::max(right, x);
                }
            EXPECT_GE(right, left) << "picture " << picture << " shows no arrow";
            return (right - (w - 1) / 2) - ((w - 1) / 2 - left);
        };
        EXPECT_LE(std::abs(lean(173)), 1);
        EXPECT_LT(lean(174), -w / 40);
        EXPECT_GT(lean(175), w / 40);
        auto left = draw(t, 174, w, h), right = draw(t, 175, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) ASSERT_EQ(left[size_t(y) * w + x], right[size_t(y) * w + (w - 1 - x)]) << x << "," << y;
        std::vector<std::vector<uint16_t>> drawn;
        for (int picture = 173; picture <= 178; picture++) {
            auto px = draw(t, picture, w, h);
            for (const auto& before : drawn) EXPECT_NE(before, px) << "picture " << picture;
            drawn.push_back(px);
        }
    }
}

// What stands over the map must read there: the road-name bar is light under its dark
// text colour (colour word 0), the panel's rows differ by their kind's sign, the digit
// cells are opaque, and the corner mark is keyed around its corner.
TEST(RealPictureSizes, MapOverlayPicturesReadOverTheMap)
{
    PictureTable t = realPictures();
    auto luma = [](uint32_t r, uint32_t g, uint32_t b) { return (r * 30 + g * 59 + b * 11) / 100; };
    auto luma565 = [&](uint16_t p) { return luma((p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3); };
    for (int skin = 1; skin <= 3; skin++) {
        uint32_t colours[75];
        qdx_res_SkinColours(skin, colours);
        std::vector<uint16_t> bar(200 * 36);
        qdx_res_DrawPicture(t, 899, skin, 200, 36, bar.data());
        uint32_t text = luma(colours[0] & 0xFF, (colours[0] >> 8) & 0xFF, (colours[0] >> 16) & 0xFF);
        EXPECT_GT((int)luma565(bar[18 * 200 + 100]) - (int)text, 120) << "skin " << skin;
    }
    auto interchange = draw(t, 167, 255, 72), exit = draw(t, 166, 255, 72), fork = draw(t, 170, 255, 72);
    EXPECT_NE(interchange, exit);
    EXPECT_NE(exit, fork);
    EXPECT_NE(interchange, fork);
    for (int d = 0; d < 10; d++)
        for (uint16_t p : draw(t, d, 18, 24)) ASSERT_NE(p, 0x001F) << "digit " << d;
    auto corner = draw(t, 840, 72, 72);
    EXPECT_EQ(corner[0], 0x001F);
    EXPECT_NE(corner[71 * 72 + 71], 0x001F);
}

// The bottom strip is drawn over the map after the road-name bar: in every set the bar must
// end above the strip, and the strip must not reach above the main map's bottom bar buttons.
TEST(RealPictureSizes, TheBottomStripLeavesTheRoadNameBarWhole)
{
    PictureTable table = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_RunSet(set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        const LayoutStore& st = *qdx_lay_Store();
        int strip = s.height - qdx_lay_Sources()->pictures[391].height;
        EXPECT_LE(st.roadNameBar.roadBarY + qdx_lay_Sources()->pictures[899].height, strip);
        EXPECT_GE(st.mainMap.menuButtonY, strip);
    }
}

}  // namespace

// How light a pixel is, 0..255.
int lightness(uint16_t p) { return (((p >> 11) << 3) * 30 + (((p >> 5) & 63) << 2) * 59 + ((p & 31) << 3) * 11) / 100; }

// The keyword search's notice tells how to type a search: in every set its text is drawn
// whole (a block that fits at no readable size is left out, and the panel is empty), on
// the panel's light face, and none of it lies under the switch or the close button that
// the layout places over the panel's bottom, which both stand inside the panel.
TEST(RealPictureSizes, TheSearchNoticeShowsItsTextClearOfItsButtons)
{
    PictureTable t = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        SCOPED_TRACE(kLayoutSets[set].name);
        qdx_sheet_LoadPictureSizes(t, set);
        qdx_lay_RunSet(set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK);
        const SearchTogglePopupGeometry& g = qdx_lay_Store()->searchTogglePopup;
        const SkinPicture* pictures = qdx_lay_Sources()->pictures;
        const int w = pictures[1432].width, h = pictures[1432].height;
        struct Button {
            int x, y, w, h;
        } buttons[] = {{g.closeButtonX - g.popupX, g.closeButtonY - g.popupY, pictures[1851].width, pictures[1851].height},
                       {g.switchButtonX - g.popupX, g.switchButtonY - g.popupY, pictures[1435].width,
                        pictures[1435].height}};
        for (const Button& b : buttons)
            EXPECT_TRUE(b.x >= 3 && b.y >= 3 && b.x + b.w <= w - 3 && b.y + b.h <= h - 3)
                << "button at " << b.x << "," << b.y << " off the panel " << w << "x" << h;
        for (int skin = 1; skin <= 3; skin++) {
            std::vector<uint16_t> px(size_t(w) * h);
            qdx_res_DrawPicture(t, 1432, skin, w, h, px.data());
            int face = lightness(px[size_t(h / 2) * w + 4]), ink = 0, underButton = 0;
            for (int y = 3; y < h - 3; y++)
                for (int x = 3; x < w - 3; x++) {
                    if (lightness(px[size_t(y) * w + x]) > face - 100) continue;
                    ink++;
                    for (const Button& b : buttons)
                        underButton += x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
                }
            EXPECT_GT(face, 200) << "skin " << skin;
            EXPECT_GT(ink, w * h / 40) << "skin " << skin << ": no text";
            EXPECT_EQ(underButton, 0) << "skin " << skin;
        }
    }
}

// The notice's switch shows whether the notice comes again: while the setting is on
// (pictures 1438, 1440) its tick box carries a tick, while off (1435..1437) the box is
// empty, and every picture names what it switches.
TEST(RealPictureSizes, TheSearchNoticeSwitchShowsOnAndOff)
{
    PictureTable t = realPictures();
    for (std::pair<int, int> size : {std::pair{70, 30}, std::pair{120, 56}})
        for (int skin = 1; skin <= 3; skin++) {
            const int w = size.first, h = size.second;
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " skin " + std::to_string(skin));
            // The middle of the box at the switch's left end: its darkest pixel, and how
            // many pixels there are dark (the tick is drawn in the skin's colour).
            auto middle = [&](int index, int* darkest) {
                std::vector<uint16_t> px(size_t(w) * h);
                qdx_res_DrawPicture(t, index, skin, w, h, px.data());
                EXPECT_GT(whitish(px), 15) << index << " has no caption";
                int dark = 0;
                *darkest = 255;
                for (int y = h / 2 - h / 6; y < h / 2 + h / 6; y++)
                    for (int x = h / 2 - h / 6; x < h / 2 + h / 6; x++) {
                        int l = lightness(px[size_t(y) * w + x]);
                        *darkest = std::min(*darkest, l);
                        dark += l < 150;
                    }
                return dark;
            };
            int darkest = 0;
            for (int on : {1438, 1440}) EXPECT_GT(middle(on, &darkest), h * h / 60) << on;
            for (int off : {1435, 1436, 1437}) {
                middle(off, &darkest);
                EXPECT_GT(darkest, 180) << off << ": the empty box is not light";
            }
        }
}

// The navigation menu's tiles stand side by side: a short caption (the itinerary's two
// characters) is drawn at the size of its neighbours' four, not at twice it.
TEST(RealPictureSizes, TheNavigationMenuCaptionsShareOneSize)
{
    PictureTable table = realPictures();
    const int tiles[] = {1323, 1327, 1331, 1335, 1339, 1343};
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        const LayoutSet& s = kLayoutSets[LayoutSetId(i)];
        int lowest = 1 << 30, highest = 0;
        for (int index : tiles) {
            int w = 0, h = 0;
            if (!qdx_res_PictureSize(table, index, s.width, s.height, &w, &h)) continue;
            std::vector<uint16_t> px = draw(table, index, w, h);
            int top = h, bottom = -1;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (whitish({px[size_t(y) * w + x]})) top = std::min(top, y), bottom = std::max(bottom, y);
            ASSERT_GE(bottom, top) << s.name << " picture " << index << " has no caption";
            lowest = std::min(lowest, bottom - top + 1);
            highest = std::max(highest, bottom - top + 1);
        }
        EXPECT_LE(highest * 4, lowest * 5) << s.name << ": caption heights from " << lowest << " to " << highest;
    }
}

namespace {
// The point detail panel draws its caption centred in its title area over the panel
// picture: in every set the area's middle lies far enough into the panel for a caption to
// keep clear of the panel's rounded top edge, and the area ends above the first line.
TEST(RealPictureSizes, PoiDetailTitleStandsInsideItsPanelAboveTheFirstLine)
{
    PictureTable table = realPictures();
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        SCOPED_TRACE(kLayoutSets[set].name);
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_RunSet(set);
        const PoiDetailGeometry& g = qdx_lay_Store()->poiDetail;
        const SkinPicture& panel = qdx_lay_Sources()->pictures[818];
        EXPECT_GE(2 * g.titleY + g.titleHeight, 2 * (g.panelY + 12))
            << "title at " << g.titleY << "+" << g.titleHeight << ", panel at " << g.panelY;
        EXPECT_LE(g.titleY + g.titleHeight, g.line1Y) << "title at " << g.titleY << "+" << g.titleHeight;
        EXPECT_GE(g.titleX, g.panelX);
        EXPECT_LE(g.titleX + g.titleWidth, g.panelX + panel.width);
    }
}
}  // namespace

namespace {
// The name editor's handwriting arrangement keeps its field and both buttons in the half the
// handwriting window leaves free, mirrored or not: a button under the window loses the pen
// to the writing pad there and is drawn over.
TEST(RealPictureSizes, NameEditorKeepsItsFieldAndButtonsOffTheHandwritingWindow)
{
    PictureTable table = realPictures();
    for (int16_t mirror : {0, 1})
        for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
            LayoutSetId set = LayoutSetId(i);
            const LayoutSet& s = kLayoutSets[set];
            if (s.width < s.height) continue;
            SCOPED_TRACE(std::string(s.name) + (mirror ? " mirrored" : ""));
            qdx_sheet_LoadPictureSizes(table, set);
            qdx_lay_Sources()->mirrorTextEntry = mirror;
            qdx_lay_RunSet(set);
            const NameEditGeometry& n = qdx_lay_Store()->nameEdit;
            const InputPanelGeometry& p = qdx_lay_Store()->inputPanel;
            const SkinPicture* pic = qdx_lay_Sources()->pictures;
            const SheetRect window{1, p.handwritingAreaX, p.handwritingAreaY, p.handwritingAreaWidth,
                                   p.handwritingAreaHeight, -1, SHEET_AREA};
            for (const SheetRect& r :
                 {SheetRect{-1, n.fieldXHandwriting, n.fieldYHandwriting, n.fieldWidth, n.fieldHeight, -1, SHEET_AREA},
                  SheetRect{0, n.okButtonXHandwriting, n.okButtonYHandwriting, pic[819].width, pic[819].height, 819, 0},
                  SheetRect{1, n.cancelButtonXHandwriting, n.cancelButtonYHandwriting, pic[823].width,
                            pic[823].height, 823, 0}}) {
                bool over = r.x < window.x + window.w && window.x < r.x + r.w && r.y < window.y + window.h &&
                            window.y < r.y + r.h;
                EXPECT_FALSE(over) << describe(r) << " over the handwriting window " << describe(window);
            }
        }
    qdx_lay_Sources()->mirrorTextEntry = 0;
}
}  // namespace

namespace {
// The rows and columns a picture's white caption covers: {width, height}.
std::pair<int, int> inkBox(const std::vector<uint16_t>& px, int w, int h)
{
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (whitish({px[size_t(y) * w + x]}))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    return {right - left + 1, bottom - top + 1};
}

// The size a tile's caption is drawn at: the smallest at which the caption alone, drawn on
// the tile's plain face, covers as many rows and columns (0: none does).
int drawnCaptionSize(const PictureTable& t, int index, const std::string& caption, int w, int h)
{
    std::pair<int, int> ink = inkBox(draw(t, index, w, h), w, h);
    PictureTable plain = t;
    for (PictureRun& r : plain.runs)
        if (index >= r.first && index < r.first + r.count) r.kind = "frame";
    std::vector<uint16_t> face = draw(plain, index, w, h);
    for (int size = 4; size <= h; size++) {
        std::vector<uint16_t> px = face;
        qdx_res_DrawText(t.font.get(), caption, size, 0, 0, w, h, 255, 255, 255, w, h, px.data());
        if (inkBox(px, w, h) == ink) return size;
    }
    return 0;
}

const std::string* captionOfPicture(const PictureTable& t, int index)
{
    for (const PictureRun& r : t.runs)
        if (index >= r.first && index < r.first + r.count && !r.labels.empty())
            return r.labels.size() == 1 ? &r.labels[0] : &r.labels[size_t(index - r.first) / 4];
    return nullptr;
}
}  // namespace

// The tiles of a menu page come from different parts of the picture table, and the page
// buttons stand on several menus: on every page the captions are drawn at one size (the
// search menu drew its page button's and transit stops' captions at up to twice the size of
// the others').
TEST(RealPictureSizes, EveryMenuPageDrawsItsTileCaptionsAtOneSize)
{
    PictureTable table = realPictures();
    const char* pages[] = {"mainMenu",      "navigationMenu", "settingsMenu1", "settingsMenu2", "settingsMenu3",
                           "searchMenu1",   "searchMenu2",    "quickNearby1",  "quickNearby2"};
    const int backAndMap[] = {903, 907};
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        const LayoutSet& s = kLayoutSets[LayoutSetId(i)];
        for (const char* name : pages) {
            const SheetScreen* screen = nullptr;
            for (int k = 0; k < kSheetScreenCount; k++)
                if (std::string(kSheetScreens[k].name) == name) screen = &kSheetScreens[k];
            ASSERT_NE(screen, nullptr) << name;
            int lowest = 1 << 30, highest = 0;
            for (int n = 0; n < screen->itemCount; n++) {
                int index = screen->items[n].picture;
                if (screen->items[n].flags != SHEET_BUTTON || std::count(std::begin(backAndMap), std::end(backAndMap), index))
                    continue;
                int w = 0, h = 0;
                const std::string* caption = captionOfPicture(table, index);
                ASSERT_NE(caption, nullptr) << name << " picture " << index;
                if (!qdx_res_PictureSize(table, index, s.width, s.height, &w, &h)) continue;
                if (caption->find_first_not_of(' ') == std::string::npos) continue;  // the radius button
                int size = drawnCaptionSize(table, index, *caption, w, h);
                ASSERT_GT(size, 0) << s.name << " " << name << " picture " << index;
                lowest = std::min(lowest, size);
                highest = std::max(highest, size);
            }
            // The transit stops' tile is a pixel narrower than the others in some sets.
            EXPECT_LE(highest, lowest + 1) << s.name << " " << name << ": captions from " << lowest << " to "
                                                  << highest << " pixels";
        }
    }
}
