// Label placement: capacity, duplicates, class priority on overlap, text measuring, the
// carry-over into a moved view, and that neither placed nor drawn labels overlap.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mv_fixture.h"

namespace {

// The letter turns over with i % 26 and the last character counts the turns: 0 gives PA0, 27 gives
// PB1, 199 gives PR7. Past 259 the last character runs on beyond '9' into other signs, but the
// names stay distinct, which the longer runs below rely on.
std::u16string Name(int i) { return u"P" + std::u16string(1, (char16_t)(u'A' + i % 26)) + (char16_t)(u'0' + i / 26); }

// Hands out the string's own buffer, so the pointer is good only while the string lives. For a
// literal passed straight into a call, the temporary string lasts until that whole expression
// ends.
const uint16_t* W(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

// Both rectangles include their edges: 0..10 and 10..20 meet, 0..10 and 11..20 do not. Placement
// is held to this strict test, while the drawing check below first shrinks one box, because
// drawing lets labels touch.
bool Meet(const PlacedLabel& a, const PlacedLabel& b)
{
    return !(a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1);
}

}  // namespace

// Gives each test an unturned view of 1600 by 960 pixels with the demo place at its centre (800,
// 480). Tests place labels at pixel positions through Point and then read the tables in the map
// view: labels[0] holds point labels, labels[1] road names, and labelCount has the length of each.
struct LabelTest : MapViewFixture {
    ViewTransform view;
    void SetUp() override
    {
        MapViewFixture::SetUp();
        ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
        qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 10000, 0, 0, 0, &view, nullptr);
        mv->mainView = view;
    }
    // Places a label at font size 2 and marks it as a point label, since the flag is set here by
    // the caller. The result points into labels[0] itself, so a later placement, sort or
    // reprojection may put another label behind it. Null means the label was refused.
    PlacedLabel* Point(int32_t x, int32_t y, const std::u16string& text, int32_t cls)
    {
        PlacedLabel* l = qdx_md_AddPointLabel(&view, x, y, W(text), 2, cls, 1);
        if (l) l->pointFlag = 1;
        return l;
    }
};

TEST_F(LabelTest, TheTwoHundredAndFirstPointLabelIsDropped)
{
    // Twenty columns 70 pixels apart and ten rows 40 apart. A three-character name is 21 pixels
    // wide at this size, so no two overlap and each of the 200 must find a slot.
    for (int i = 0; i < 200; i++) ASSERT_NE(Point(40 + (i % 20) * 70, 40 + (i / 20) * 40, Name(i), 1601), nullptr) << i;
    // The place is clear of the grid, which ends at x 1370 and y 400, and the name is new, so only
    // the full table can refuse it.
    EXPECT_EQ(Point(1500, 900, u"free", 2201), nullptr);
    EXPECT_EQ(mv->labelCount[0], 200);
}

TEST_F(LabelTest, OverlapIsDecidedByClassPriority)
{
    // The later label must be strictly stronger to win: 1804 beats 1605 but not 2201, and 8 does
    // not beat 7. With equal classes, 1804 against 1804, the one already placed stays.
    struct {
        int32_t earlier, later;
        bool laterWins;
    } cases[] = {{1605, 1804, true}, {2201, 1804, false}, {7, 8, false}, {1804, 1804, false}};
    for (const auto& c : cases) {
        qdx_md_ResetLabels();
        ASSERT_NE(Point(100, 100, u"first", c.earlier), nullptr);
        PlacedLabel* l = Point(104, 102, u"second", c.later);
        EXPECT_EQ(l != nullptr, c.laterWins) << c.earlier << " then " << c.later;
        // The count is one either way, because a winner takes over the slot of the label it beats
        // instead of being added behind it.
        EXPECT_EQ(mv->labelCount[0], 1);
        EXPECT_EQ(mv->labels[0][0].classCode, c.laterWins ? c.later : c.earlier);
    }
}

TEST_F(LabelTest, AWinnerRemovesEveryLabelItBeatsAndLosesToAnyStrongerOne)
{
    ASSERT_NE(Point(100, 100, u"a", 1605), nullptr);
    ASSERT_NE(Point(100, 160, u"b", 1611), nullptr);
    // Stands well to the right of the wide name placed next, which at 12 pixels a character is 18
    // * 12 = 216 pixels wide, so it must survive.
    ASSERT_NE(Point(500, 100, u"c", 1604), nullptr);
    // A tall name at 1801 covers a and b: it beats both, takes a's slot, b goes.
    PlacedLabel* l = qdx_md_AddPointLabel(&view, 100, 130, W(u"wide and tall name"), 10, 1801, 1);
    ASSERT_NE(l, nullptr);
    // Three labels were placed, two of them are beaten and one is added: 3 - 2 + 1 = 2.
    EXPECT_EQ(mv->labelCount[0], 2);
    EXPECT_EQ(mv->labels[0][0].classCode, 1801);
    EXPECT_EQ(mv->labels[0][1].classCode, 1604);
    // c moved down into b's place in the list and is still found by its name and its place.
    EXPECT_EQ(Point(900, 400, u"c", 1601), nullptr);
    // Refused by place, not by name: d is a new name, but it overlaps c and has the same class.
    // The line before is refused by name alone, since (900, 400) is free.
    EXPECT_EQ(Point(502, 102, u"d", 1604), nullptr);
    // Overlapping c (1604) and the 1801 label at once: 1604 loses to 1801, so nothing changes.
    qdx_md_ResetLabels();
    ASSERT_NE(Point(100, 125, u"a", 2201), nullptr);
    ASSERT_NE(Point(100, 160, u"b", 1611), nullptr);
    // The new 1801 label would beat b (1611) but loses to a (2201). The count must stay at 2: no
    // beaten label may be removed until all the overlapped ones have been compared, or b would
    // vanish for a label that is never placed.
    EXPECT_EQ(qdx_md_AddPointLabel(&view, 100, 130, W(u"wide and tall name"), 10, 1801, 1), nullptr);
    EXPECT_EQ(mv->labelCount[0], 2);
}

TEST_F(LabelTest, APointLabelRemovesTheRoadNamesItCovers)
{
    int32_t shape[] = {kMonacoX, kMonacoY, kMonacoX + 40000, kMonacoY};
    MdRect box{0, 0, 200, 10};
    PlacedLabel* road = qdx_md_AddRoadLabel(&view, shape, 2, &box, W(u"Bd Albert"), 0, -1, 1);
    ASSERT_NE(road, nullptr);
    // Two pixels inside the corner of the road name's rectangle, so the two surely overlap. The
    // point label is accepted and the road name leaves its list.
    ASSERT_NE(Point(road->x1 + 2, road->y1 + 2, u"Casino", 1601), nullptr);
    EXPECT_EQ(mv->labelCount[1], 0);
}

TEST_F(LabelTest, RoadNamesNeverOverlapAndRepeatNoPointName)
{
    Point(400, 400, u"Rue Grimaldi", 1601);
    // Coordinates come as x, y pairs in map units, and the count passed along is in points, not
    // numbers. The first segment is 40000 units long and the second about 1000, so the name is
    // anchored 20000 units along the first.
    int32_t shape[] = {kMonacoX, kMonacoY, kMonacoX + 40000, kMonacoY + 100, kMonacoX + 41000, kMonacoY + 200};
    // Only 10 pixels high but 200 wide: one side reaching the bound is enough for a road box to
    // have room for its name.
    MdRect box{0, 0, 200, 10};
    // The same text already stands as a point label at (400, 400), and a road name must not repeat
    // it, even far from that label.
    EXPECT_EQ(qdx_md_AddRoadLabel(&view, shape, 3, &box, W(u"Rue Grimaldi"), 0, -1, 1), nullptr);
    PlacedLabel* road = qdx_md_AddRoadLabel(&view, shape, 3, &box, W(u"Bd Albert"), 0x112233, 0xFFFFFF, 1);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->pointFlag, 0);
    EXPECT_EQ(road->textColour, 0x112233);
    // The anchor is the middle of the longest segment (the first one).
    EXPECT_EQ(road->geoX, kMonacoX + 20000);
    EXPECT_EQ(qdx_md_AddRoadLabel(&view, shape, 3, &box, W(u"Bd Albert II"), 0, -1, 1), nullptr);
    MdRect tiny{0, 0, 19, 19};
    EXPECT_EQ(qdx_md_AddRoadLabel(&view, shape, 3, &tiny, W(u"Tiny"), 0, -1, 1), nullptr);
    EXPECT_EQ(qdx_md_AddRoadLabel(&view, shape, 1, &box, W(u"One"), 0, -1, 1), nullptr);
    EXPECT_EQ(qdx_md_AddRoadLabel(&view, shape, 3, &box, W(u""), 0, -1, 1), nullptr);
}

TEST_F(LabelTest, TextIsMeasuredOnFortyAndKeptOnNineteenCharacters)
{
    // At size 2 a Latin letter takes 7 pixels and a Chinese character 14, so three letters give 21
    // and two characters 28. The mixed text at size 1 is 6 + 12 = 18.
    struct {
        std::u16string text;
        int size;
        int32_t width;
    } cases[] = {{u"abc", 2, 21}, {u"北京", 2, 28}, {u"a北", 1, 18}, {u"abc", 10, 36}, {u"abc", 3, 24}};
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        qdx_md_TextWidth(W(c.text), qdx_md_FontPixelSize(c.size), &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, qdx_md_FontPixelSize(c.size));
    }
    std::u16string thirty(30, u'x'), fifty(50, u'y');
    PlacedLabel* l = Point(300, 300, thirty, 1601);
    ASSERT_NE(l, nullptr);
    // Building the string reads up to the terminator, so this checks both the cut to 19 characters
    // and that a zero follows them.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(l->text)), std::u16string(19, u'x'));
    // The box is measured on the text handed in, not on the 19 characters kept: 30 * 7 = 210
    // pixels.
    EXPECT_EQ(l->x2 - l->x1, 30 * 7);
    l = Point(300, 700, fifty, 1601);
    ASSERT_NE(l, nullptr);
    // Measuring stops at 40 characters, so fifty letters give 40 * 7 = 280 pixels, not 350.
    EXPECT_EQ(l->x2 - l->x1, 40 * 7);
    uint16_t small[1];
    int32_t w, h;
    // A buffer of one unit has no room for a character and its terminator, and the measuring
    // answers 0.
    EXPECT_EQ(qdx_md_MeasureLabelText(W(thirty), 2, small, 1, &w, &h), 0);
}

TEST_F(LabelTest, LabelsMoveWithAPanAndStartAfreshAfterAZoom)
{
    PlacedLabel* l = Point(900, 500, u"Casino", 1601);
    ASSERT_NE(l, nullptr);
    // A moved view finds the label again from its map position, so the test stores the one that
    // belongs to pixel (900, 500).
    qdx_md_ScreenToWorld(&view, 900, 500, &l->geoX, &l->geoY);
    int32_t w = l->x2 - l->x1, h = l->y2 - l->y1;
    // Pan 50 pixels east: the label moves 50 pixels left, same size and text.
    ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
    ViewTransform panned;
    qdx_md_SetupView(kMonacoX + 50 * view.unitsPerPixelX, kMonacoY, &vp, 10000, 0, 0, 0, &panned, nullptr);
    // Read before the reprojection, because l points into the table that the call rewrites. The
    // width and height above are saved for the same reason.
    int32_t oldX1 = l->x1;
    qdx_md_ReprojectLabels(&panned, 1);
    ASSERT_EQ(mv->labelCount[0], 1);
    // One pixel of slack for rounding on the way from pixels to map units and back.
    EXPECT_NEAR(mv->labels[0][0].x1, oldX1 - 50, 1);
    EXPECT_EQ(mv->labels[0][0].x2 - mv->labels[0][0].x1, w);
    EXPECT_EQ(mv->labels[0][0].y2 - mv->labels[0][0].y1, h);
    EXPECT_EQ(qdx_md_CompareWideText(mv->labels[0][0].text, W(u"Casino")), 0);
    // A label carried off the view is dropped.
    ViewTransform far;
    qdx_md_SetupView(kMonacoX + 5000 * view.unitsPerPixelX, kMonacoY, &vp, 10000, 0, 0, 0, &far, nullptr);
    qdx_md_ReprojectLabels(&far, 1);
    EXPECT_EQ(mv->labelCount[0], 0);
    // Any zoom empties both lists.
    Point(900, 500, u"Casino", 1601);
    ViewTransform zoomed;
    qdx_md_SetupView(kMonacoX, kMonacoY, &vp, 20000, 0, 0, 0, &zoomed, nullptr);
    qdx_md_ReprojectLabels(&zoomed, 1);
    EXPECT_EQ(mv->labelCount[0], 0);
    EXPECT_EQ(mv->labelCount[1], 0);
}

TEST_F(LabelTest, PlacedAndDrawnLabelsNeverOverlap)
{
    // A fixed seed makes each run place the same labels, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 1599), y(0, 959), cls(0, 30), len(1, 12);
    const int32_t classes[] = {2201, 2001, 1807, 1801, 1605, 1611, 1601, 42, 43};
    for (int round = 0; round < 2000; round++) {
        std::u16string text(len(rng), u'm');
        // The round number makes each text unique, so no label is refused as a repeated name and
        // only overlap, class and capacity decide.
        text += Name(round);
        int32_t c = classes[cls(rng) % 9];
        if (round % 3 == 0) {
            int32_t gx0, gy0, gx1, gy1;
            int sx = x(rng), sy = y(rng);
            // The road's shape is wanted in map units but its box in pixels, so both ends are
            // converted while the box keeps the screen values.
            qdx_md_ScreenToWorld(&view, sx, sy, &gx0, &gy0);
            qdx_md_ScreenToWorld(&view, sx + 120, sy + 10, &gx1, &gy1);
            int32_t shape[] = {gx0, gy0, gx1, gy1};
            MdRect box{sx, sy, sx + 120, sy + 10};
            qdx_md_AddRoadLabel(&view, shape, 2, &box, W(text), 0, -1, 1);
        } else {
            Point(x(rng), y(rng), text, c);
        }
    }
    // Guards the loops below, which would pass without checking anything if the lists were nearly
    // empty.
    ASSERT_GT(mv->labelCount[0], 30);
    ASSERT_GT(mv->labelCount[1], 10);
    for (int i = 0; i < mv->labelCount[0]; i++)
        for (int j = i + 1; j < mv->labelCount[0]; j++)
            ASSERT_FALSE(Meet(mv->labels[0][i], mv->labels[0][j])) << i << " " << j;
    for (int i = 0; i < mv->labelCount[1]; i++) {
        for (int j = i + 1; j < mv->labelCount[1]; j++) ASSERT_FALSE(Meet(mv->labels[1][i], mv->labels[1][j]));
        for (int j = 0; j < mv->labelCount[0]; j++) ASSERT_FALSE(Meet(mv->labels[1][i], mv->labels[0][j]));
    }
    // Drawing: record every text rectangle handed out and check them pairwise.
    struct Drawn {
        std::vector<PlacedLabel> rects;
    } drawn;
    MdLabelSink sink{};
    sink.user = &drawn;
    // The sink gets a text pointer but no label, so the label is found by comparing addresses, not
    // characters. This relies on the drawing handing out the label's own text buffer, and on the
    // drawn flag being set before the call.
    sink.drawText = [](void* u, int32_t x, int32_t y, const uint16_t* text, int32_t, int32_t, int, int) {
        auto* d = static_cast<Drawn*>(u);
        for (const PlacedLabel& l : qdx_md_GetMapView()->labels[0])
            if (l.drawn && l.text == text) d->rects.push_back(l);
        for (const PlacedLabel& l : qdx_md_GetMapView()->labels[1])
            if (l.drawn && l.text == text) d->rects.push_back(l);
        (void)x;
        (void)y;
    };
    sink.drawIcon = [](void*, int32_t, int32_t, int32_t, int, int) { return 1; };
    MdRect screen{0, 0, 1599, 959};
    qdx_md_SortLabels();
    qdx_md_DrawLabels(1, &view, &screen, 0, 0, 0, &sink);
    ASSERT_GT(drawn.rects.size(), 40u);
    for (size_t i = 0; i < drawn.rects.size(); i++)
        for (size_t j = i + 1; j < drawn.rects.size(); j++) {
            PlacedLabel a = drawn.rects[i];
            // Labels that share an edge may both be drawn, yet Meet counts that as meeting. Taking
            // a pixel off each side of the copy lets them pass: an edge at 160 becomes 159 and
            // clears a neighbour that starts at 160.
            a.x1++, a.y1++, a.x2--, a.y2--;
            ASSERT_FALSE(Meet(a, drawn.rects[j])) << i << " " << j;
        }
    // The drawn flags last only for the pass and are cleared at its end, which is why the callback
    // has to read them while drawing.
    for (const PlacedLabel& l : mv->labels[0]) EXPECT_EQ(l.drawn, 0);
}

// The map view keeps an index of the placed labels in its working buffers; without them
// every list is searched whole. A run of placements (repeated names, labels beaten, road
// names covered, boxes far past the render surface, lists sorted and carried into a moved
// view on the way) gives the same answers and the same lists either way.
TEST_F(LabelTest, PlacementIsTheSameWithAndWithoutTheIndex)
{
    // One whole run from an empty list. The generator is seeded inside, so both runs make exactly
    // the same calls and differ only in the working buffer.
    auto run = [&](void* scratch) {
        mv->env.scratch = scratch;
        qdx_md_ResetLabels();
        ViewTransform v = view;
        mv->mainView = v;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> x(-400, 2500), y(-300, 1400), pick(0, 399), len(1, 8);
        const int32_t classes[] = {2201, 2001, 1807, 1801, 1605, 1611, 1601, 42, 43};
        std::vector<int> answers;
        std::vector<PlacedLabel> lists;
        for (int step = 0; step < 4000; step++) {
            if (step % 700 == 699) {
                // The centre moves by a few hundred pixels and the labels follow.
                ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
                qdx_md_SetupView(kMonacoX + step * 3, kMonacoY - step, &vp, 10000, 0, 0, 0, &v, nullptr);
                // The moves come at steps 699, 1399, 2099, 2799 and 3499, and the flag alternates
                // 0, 1, 0, 1, 0, so both settings are compared.
                qdx_md_ReprojectLabels(&v, step % 1400 != 699);
                mv->mainView = v;
            }
            if (step % 500 == 250) qdx_md_SortLabels();
            const int name = pick(rng);
            std::u16string text = std::u16string(len(rng) + name % 5, u'w') + Name(name);
            PlacedLabel* l;
            if (step % 3 == 0) {
                int sx = x(rng), sy = y(rng);
                int32_t gx0, gy0, gx1, gy1;
                qdx_md_ScreenToWorld(&v, sx, sy, &gx0, &gy0);
                qdx_md_ScreenToWorld(&v, sx + 150, sy + 20, &gx1, &gy1);
                int32_t shape[] = {gx0, gy0, gx1, gy1};
                MdRect box{sx, sy, sx + 150, sy + 20};
                l = qdx_md_AddRoadLabel(&v, shape, 2, &box, W(text), 0, -1, 1 + step % 2);
            } else {
                int sx = x(rng), sy = y(rng);
                l = qdx_md_AddPointLabel(&v, sx, sy, W(text), step % 4 ? 2 : 10, classes[pick(rng) % 9], 1);
                if (l) {
                    l->pointFlag = 1;
                    qdx_md_ScreenToWorld(&v, sx, sy, &l->geoX, &l->geoY);
                }
            }
            // Records the slot, counted from the start of the point list, or -1 for a refusal.
            // Comparing these answers shows the first step where the runs part, which the final
            // lists alone could not.
            answers.push_back(l ? (int)(l - &mv->labels[0][0]) : -1);
        }
        for (int list = 0; list < 2; list++)
            lists.insert(lists.end(), mv->labels[list], mv->labels[list] + mv->labelCount[list]);
        return std::make_pair(answers, lists);
    };
    // The fixture's own buffer is kept and put back after the run without one, before any check
    // can end the test.
    void* scratch = mv->env.scratch;
    const auto indexed = run(scratch);
    const auto scanned = run(nullptr);
    mv->env.scratch = scratch;
    EXPECT_EQ(indexed.first, scanned.first);
    ASSERT_EQ(indexed.second.size(), scanned.second.size());
    EXPECT_GT(indexed.second.size(), 100u);
    // Whole records are compared byte by byte, so a difference in any field counts, not just in
    // text or place.
    for (size_t i = 0; i < indexed.second.size(); i++)
        EXPECT_EQ(std::memcmp(&indexed.second[i], &scanned.second[i], sizeof(PlacedLabel)), 0) << i;
    // At least a quarter of the 4000 placements must be refused, so that the searches for repeated
    // names and overlaps are really put to work.
    EXPECT_GT(std::count(indexed.first.begin(), indexed.first.end(), -1), 1000);
}

TEST_F(LabelTest, SortingPutsHigherClassesFirstAndKeepsEqualOnesInOrder)
{
    Point(100, 100, u"a", 1605);
    Point(300, 100, u"b", 7);
    Point(500, 100, u"c", 2201);
    Point(700, 100, u"d", 1611);
    Point(900, 100, u"e", 8);
    qdx_md_SortLabels();
    // By class this is 2201, 1611, 1605, 7, 8. The last two come out in the order they were added.
    const char16_t order[] = u"cdabe";
    for (int i = 0; i < 5; i++) EXPECT_EQ(mv->labels[0][i].text[0], order[i]) << i;
}

// Records of a few bytes and records past the sorter's local copy come out in the order a
// stable sort gives (equal keys keep their order, every byte of a record moves with it).
TEST(SortRecords, MatchesAStableSortForSmallAndLargeRecords)
{
    for (int size : {4, 80, 256, 300}) {
        std::mt19937 rng(size);
        // Ten keys for sixty records force many ties, and only ties can show whether the sort is
        // stable.
        std::uniform_int_distribution<int> key(0, 9);
        const int count = 60;
        std::vector<uint8_t> records((size_t)count * size);
        std::vector<std::vector<uint8_t>> want;
        for (int i = 0; i < count; i++) {
            uint8_t* r = &records[(size_t)i * size];
            // The fill tells records with equal keys apart: byte 1 is i * 7 + 1, which differs for
            // all sixty. The key then overwrites byte 0, the only byte compared.
            for (int k = 0; k < size; k++) r[k] = (uint8_t)(i * 7 + k);
            r[0] = (uint8_t)key(rng);
            want.emplace_back(r, r + size);
        }
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
        qdx_md_SortRecords(records.data(), count, size, [](const void* a, const void* b) {
            return (int)*static_cast<const uint8_t*>(a) - (int)*static_cast<const uint8_t*>(b);
        });
        for (int i = 0; i < count; i++)
            EXPECT_TRUE(std::equal(want[i].begin(), want[i].end(), &records[(size_t)i * size])) << size << " " << i;
    }
}

TEST_F(LabelTest, SymbolBoxesRefuseOverlapAndAFullTable)
{
    EXPECT_NE(qdx_md_ReserveSymbolBox(100, 100, 1), nullptr);
    EXPECT_EQ(qdx_md_ReserveSymbolBox(110, 110, 2), nullptr);
    // Seventeen pixels to the side is enough to clear the first box, while ten pixels both ways
    // still overlapped it.
    EXPECT_NE(qdx_md_ReserveSymbolBox(117, 100, 3), nullptr);
    // Empties the symbol table. With the two boxes from above still in it, the 200 places would
    // run out before the loop ends.
    qdx_md_ResetRoadLabelMarks();
    for (int i = 0; i < 200; i++) ASSERT_NE(qdx_md_ReserveSymbolBox((i % 40) * 20, (i / 40) * 20, i), nullptr);
    EXPECT_EQ(qdx_md_ReserveSymbolBox(2000, 2000, 0), nullptr);
}

// The drawing pass shows a text once, and a label that only touches a drawn one (their
// rectangles share an edge) is drawn too, one that overlaps it is not; places are given in
// the render surface and drawn moved by the offset.
TEST_F(LabelTest, DrawingShowsATextOnceAndTouchingLabelsBoth)
{
    // Each box is 60 by 12. Y starts at x 160 where the first X ends, and W at y 112 below it, so
    // both only touch. Z starts at 210, inside Y's 160..220, and is left out. V at (219, 123) is
    // clear of all those drawn.
    struct {
        const char16_t* text;
        int32_t x1, y1;
        bool drawn;
    } cases[] = {{u"Rue X", 100, 100, true},  {u"Rue X", 400, 100, false}, {u"Rue Y", 160, 100, true},
                 {u"Rue Z", 210, 105, false}, {u"Rue W", 100, 112, true},  {u"Rue V", 219, 123, true}};
    qdx_md_ResetLabels();
    for (const auto& c : cases) {
        // Written straight into the table, because placement would refuse the repeated name and
        // the overlaps this test needs.
        PlacedLabel& l = mv->labels[1][mv->labelCount[1]++];
        l = PlacedLabel{};
        l.x1 = c.x1, l.y1 = c.y1, l.x2 = c.x1 + 60, l.y2 = c.y1 + 12;
        std::memcpy(l.text, c.text, 2 * std::char_traits<char16_t>::length(c.text));
    }
    std::vector<std::pair<int32_t, int32_t>> at;
    MdLabelSink sink{};
    sink.user = &at;
    sink.drawText = [](void* u, int32_t x, int32_t y, const uint16_t*, int32_t, int32_t, int, int) {
        static_cast<std::vector<std::pair<int32_t, int32_t>>*>(u)->push_back({x, y});
    };
    MdRect screen{0, 0, 799, 479};
    qdx_md_DrawLabels(2, &view, &screen, 50, 30, 0, &sink);
    std::vector<std::pair<int32_t, int32_t>> want;
    // The offset is subtracted, so the first label at (100, 100) is expected at (50, 70). The list
    // is not sorted here, so labels are drawn in the order of the table.
    for (const auto& c : cases)
        if (c.drawn) want.push_back({c.x1 - 50, c.y1 - 30});
    EXPECT_EQ(at, want);
}

TEST_F(LabelTest, HaloDrawsEightOffsetsThenTheText)
{
    std::vector<std::pair<int32_t, int32_t>> calls;
    MdLabelSink sink{};
    sink.user = &calls;
    sink.drawText = [](void* u, int32_t, int32_t, const uint16_t*, int32_t colour, int32_t bg, int, int) {
        static_cast<std::vector<std::pair<int32_t, int32_t>>*>(u)->push_back({colour, bg});
    };
    qdx_md_DrawLabelText(10, 10, W(u"x"), 0x00FF00, 0x00FF00, 1, 1, &sink);
    ASSERT_EQ(calls.size(), 9u);
    // 0xFFFFFF - 0x00FF00 = 0xFF00FF. A halo in the text's own colour would blur the letters
    // instead of setting them off.
    EXPECT_EQ(calls[0].first, 0xFF00FF);  // complement when halo equals the text colour
    // The text itself has to come last, or the shifted halo copies would cover it.
    EXPECT_EQ(calls[8].first, 0x00FF00);
    EXPECT_EQ(calls[8].second, -1);
}

TEST_F(LabelTest, AHaloSinkGetsTheTextOnceWithTheHaloColourChosen)
{
    struct Call {
        int32_t x, y, colour, halo;
    };
    std::vector<Call> calls;
    MdLabelSink sink{};
    sink.user = &calls;
    // A sink that offers drawHaloText must not also get the eight shifted copies, so any call here
    // fails the test.
    sink.drawText = [](void*, int32_t, int32_t, const uint16_t*, int32_t, int32_t, int, int) { ADD_FAILURE(); };
    sink.drawHaloText = [](void* u, int32_t x, int32_t y, const uint16_t*, int32_t colour, int32_t halo, int, int) {
        static_cast<std::vector<Call>*>(u)->push_back({x, y, colour, halo});
    };
    qdx_md_DrawLabelText(10, 12, W(u"x"), 0x00FF00, 0x00FF00, 1, 1, &sink);
    qdx_md_DrawLabelText(10, 12, W(u"x"), 0x00FF00, 0x123456, 1, 1, &sink);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[0].y, 12);
    EXPECT_EQ(calls[0].halo, 0xFF00FF);
    EXPECT_EQ(calls[1].halo, 0x123456);
    EXPECT_EQ(calls[1].colour, 0x00FF00);
}

// A flat view's road box is projected only to see whether it is large enough for a name; its
// map extent settles that mostly, and every verdict it gives must be the projected box's: for
// boxes within a few pixels of the bound (and some turned inside out), at headings with and
// without quarter turns, several scales and label units.
TEST_F(LabelTest, RoadBoxRoomAgreesWithTheProjectedBox)
{
    std::mt19937 rng(11);
    for (int heading : {0, 30, 45, 90, 137, 180, 200, 333})
        for (int32_t scale : {2500, 10000, 50000})
            for (int32_t labelUnit : {1, 3}) {
                ViewportRecord vp = qdx_md_MakeViewportRecord(0, 0, 1599, 959, 800, 480);
                ViewTransform v;
                qdx_md_SetupView(kMonacoX, kMonacoY, &vp, scale, heading, 0, 0, &v, nullptr);
                v.labelUnit = labelUnit;
                const int32_t unit = 20 * labelUnit;
                int settled = 0, tried = 0;
                for (int i = 0; i < 3000; i++, tried++) {
                    // Extents in pixels near the bound (or anywhere up to twice it), in units.
                    auto extent = [&](int32_t upp) {
                        // Three times in four the side is within 3 pixels of the bound, where
                        // rounding could tip the verdict: 17 to 23 pixels for a unit of 20.
                        // Otherwise it is anything from 0 to twice the bound.
                        const double pxs = rng() % 4 ? unit - 3 + (rng() % 6001) / 1000.0 : (rng() % 2001) / 1000.0 * unit;
                        return (int32_t)(pxs * upp);
                    };
                    const int32_t ex = extent(v.unitsPerPixelX), ey = rng() % 3 ? extent(v.unitsPerPixelY) : (int32_t)(rng() % 50);
                    int32_t minX = v.geoMinX + (int32_t)(rng() % (uint32_t)(v.geoMaxX - v.geoMinX));
                    int32_t minY = v.geoMinY + (int32_t)(rng() % (uint32_t)(v.geoMaxY - v.geoMinY));
                    int32_t maxX = minX + ex, maxY = minY + ey;
                    if (rng() % 8 == 0) std::swap(minX, maxX);
                    MdRect box;
                    qdx_md_RectToView(&v, minX, minY, maxX, maxY, &box);
                    // There is no room only when both sides are below the bound. A box turned
                    // inside out has a negative side, which counts as below.
                    const int want = box.right - box.left < unit && box.bottom - box.top < unit ? 0 : 1;
                    const int got = qdx_md_RoadLabelRoom(&v, minX, minY, maxX, maxY);
                    // A negative answer means the quick test cannot tell and the box must be
                    // projected, so there is no verdict to compare.
                    if (got < 0) continue;
                    settled++;
                    ASSERT_EQ(got, want) << "heading " << heading << " scale " << scale << " unit " << unit << " box "
                                         << minX << "," << minY << " " << maxX << "," << maxY << ": " << box.left << ","
                                         << box.top << " " << box.right << "," << box.bottom;
                }
                // Always answering "cannot tell" would never be wrong, so more than half of the
                // boxes must be settled without projection.
                EXPECT_GT(settled, tried / 2) << "heading " << heading << " scale " << scale;
            }
    // At a unit a pixel a box reaching far past the view could be clamped by the projection:
    // left to the box.
    ViewTransform fine = view;
    fine.unitsPerPixelX = fine.unitsPerPixelY = 1;
    // The width is 4294967294 units, more than a 32-bit signed number holds, so the extent must
    // not be worked out in int32_t.
    EXPECT_EQ(qdx_md_RoadLabelRoom(&fine, INT32_MIN + 1, view.centreY, INT32_MAX, view.centreY + 10), -1);
    EXPECT_EQ(qdx_md_RoadLabelRoom(&fine, view.centreX, view.centreY, view.centreX + 100, view.centreY + 10), 1);
    ViewTransform perspective = view;
    perspective.mode = MD_VIEW_3D;
    // The shortcut holds for flat views only, so in perspective even a box of one unit is left to
    // the projection.
    EXPECT_EQ(qdx_md_RoadLabelRoom(&perspective, view.centreX, view.centreY, view.centreX + 1, view.centreY + 1), -1);
}

TEST(WideText, ComparesByCodeUnitWithNullAndPrefixFirst)
{
    // In ab the terminator stands against 'c' at the third place, and zero is the smallest unit,
    // so the prefix sorts first. The single letter b still follows ab: the first difference
    // decides, not the length.
    const uint16_t a[] = {'a', 'b', 0}, ab[] = {'a', 'b', 'c', 0}, b[] = {'b', 0};
    EXPECT_EQ(qdx_md_CompareWideText(nullptr, a), -1);
    EXPECT_EQ(qdx_md_CompareWideText(a, nullptr), 1);
    EXPECT_EQ(qdx_md_CompareWideText(a, ab), -1);
    EXPECT_EQ(qdx_md_CompareWideText(b, a), 1);
    EXPECT_EQ(qdx_md_CompareWideText(a, a), 0);
}
