// The nearby results list with the input panel hidden, as it opens from the quick nearby
// menu: in the large and the small portrait size its last shown row and its page-down
// button answer the pen over their whole height, below the point where a function key of
// the panel would lie over them, and the list's bottom stays above those keys; the quick
// nearby menu's radius label lies wholly on its button; on the large screens a row shows a
// long name with its distance whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/qdx_text.h"
#include "core/files/hmi_params.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"
#include "tools/searchc/searchc.h"

using namespace screentest;

namespace {

constexpr int32_t kCentreX = 410600000, kCentreY = 81150000;  // Futian, Shenzhen
constexpr int kHotels = 20;

struct NearbyRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            ScData data;
            std::string error;
            ASSERT_EQ(0, qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error))
                << error;
            // Enough hotels around the centre for more than one page in every size, each a
            // little farther than the one before.
            for (int i = 0; i < kHotels; i++) {
                std::u16string name = u"深圳福田测试大酒店" + std::u16string(1, char16_t(u'A' + i));
                data.pois.push_back(ScPoi{440304, 1401, {kCentreX + 2000 * (i + 1), kCentreY}, name, "", u"", u""});
            }
            std::vector<std::string> notes;
            ASSERT_EQ(0, qdx_sc_WriteSearchMap(data, ScFileOptions{}, folder.string(), &notes, &error)) << error;
        };
    }
};

NearbyResultsState& nearby() { return qdx_scr_State()->search.nearby; }

// The quick nearby pages around the fixture's hotels, within 10 km, with the letter keys.
void openQuickNearbyAroundTheCentre()
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    p->chosenX = kCentreX;
    p->chosenY = kCentreY;
    p->searchRadius = 4;  // 10 km
    p->panelType = PANEL_LETTERS;
    qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
}

// The pen down or up one pixel above a button's bottom edge, handled before the next step
// (a tap is a down in one step and an up in the next, as the harness's own taps).
void penNearBottom(int slot, bool down)
{
    const ScreenButton& b = button(slot);
    qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? 1 : 0,
                         qdx_plat_MakeLParam((b.x1 + b.x2) / 2, b.y2 - 1));
}

// The lowest of the panel's shown keys' tops, from the panel's first slot.
int panelTop(const TextFieldScreenState& tf)
{
    int top = 1 << 30;
    for (int i = tf.firstPanelButton; i < tf.screen.buttons.count; i++) {
        const ScreenButton& b = button(i);
        if (b.enabled && b.x2 > b.x1) top = std::min(top, int(b.y1));
    }
    return top;
}

struct Size {
    int w, h;
    int rows;         // shown with the panel hidden
    bool wholeNames;  // a row holds a hotel's name with its distance uncut
};

class NearbyAtSize : public NearbyRun, public ::testing::WithParamInterface<Size> {};

TEST_P(NearbyAtSize, TheLastShownRowAndPageDownAnswerOverTheirWholeHeight)
{
    const Size size = GetParam();
    const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
    // Slots: back, map, a switched-off one, then the list's page buttons and rows.
    const int prevSlot = 3, nextSlot = 4, firstRowSlot = 5;
    const int lastRowSlot = firstRowSlot + size.rows - 1;
    auto toHotels = [&] {
        return std::vector<Step>{
            {"tap 0", SCREEN_MAIN_MAP,
             openQuickNearbyAroundTheCentre},
            {"", SCREEN_QUICK_NEARBY},
            {"tap 8", SCREEN_QUICK_NEARBY,
             [] {
                 // The radius label is drawn centred on the radius button: the longest one
                 // lies wholly on it.
                 uint16_t label[32] = {};
                 qdx_scr_QuickNearbyRadiusText(label, 32);
                 int w = 0, h = 0;
                 qdx_hmi_TextExtent(label, qdx_lay_Store()->pageIndicator.textSize, &w, &h);
                 const ScreenButton& b = button(2);
                 EXPECT_GT(w, 0);
                 EXPECT_LE(w, b.x2 - b.x1 + 1);
                 EXPECT_LE(h, b.y2 - b.y1 + 1);
             }},
            {"snapshot quick-nearby-" + tag, SCREEN_QUICK_NEARBY},
            {"tap 9", SCREEN_NEARBY_RESULTS,
             [&] {
                 const NearbyResultsState& r = nearby();
                 ASSERT_GT(r.tf.rowCount, size.rows);
                 EXPECT_TRUE(r.tf.field.panelHidden);
                 EXPECT_EQ(r.tf.list.visibleRows, size.rows);
                 // The list ends above every shown key of the hidden panel.
                 int top = panelTop(r.tf);
                 EXPECT_LT(button(lastRowSlot).y2, top) << "last row";
                 EXPECT_LT(button(nextSlot).y2, top) << "page down";
                 if (size.wholeNames) {
                     // The rows' text is cut to what fits between the row's indent and its
                     // right edge; the full-width list's rows reach the page buttons.
                     const ListView& l = r.tf.list;
                     const ScreenButton& row = button(firstRowSlot);
                     int fontSize = qdx_hmi_FontSizeForKind(int(l.style->w[LS_TEXT_KIND]));
                     int room = qdx_hmi_UnitsPerLine(row.x2 - row.x1 + 1 - l.textOffset, fontSize), longest = 0;
                     for (int i = 0; i < size.rows; i++) {
                         uint16_t buffer[256] = {};
                         const uint16_t* text = l.rowText(i, buffer, 256);
                         longest = std::max(longest, qdx_hmi_HalfWidthUnits(text));
                         EXPECT_LE(qdx_hmi_HalfWidthUnits(text), room) << qdx_base_Utf16ToUtf8(text);
                     }
                     EXPECT_GE(longest, 24);  // a hotel's long name is among them
                 }
             }},
        };
    };

    // A pen near the last row's bottom edge picks that row: the results map opens on it.
    std::vector<Step> steps = toHotels();
    steps.push_back({"snapshot nearby-hidden-" + tag, SCREEN_NEARBY_RESULTS, [&] { penNearBottom(lastRowSlot, true); }});
    steps.push_back({"", SCREEN_NEARBY_RESULTS, [&] { penNearBottom(lastRowSlot, false); }});
    steps.push_back({"", SCREEN_RESULTS_ON_MAP, [&] { EXPECT_EQ(nearby().chosenResult, size.rows - 1); }});
    RunResult r = run(steps, size.w, size.h);
    EXPECT_RUN_OK(r);

    // A pen near page-down's bottom edge turns one page, and the panel stays hidden.
    steps = toHotels();
    steps.push_back({"", SCREEN_NEARBY_RESULTS, [&] { penNearBottom(nextSlot, true); }});
    steps.push_back({"", SCREEN_NEARBY_RESULTS, [&] { penNearBottom(nextSlot, false); }});
    steps.push_back({"snapshot nearby-page2-" + tag, SCREEN_NEARBY_RESULTS,
                     [&] {
                         EXPECT_EQ(nearby().tf.list.firstItem, size.rows);
                         EXPECT_NE(button(prevSlot).state, BUTTON_DISABLED);
                         EXPECT_TRUE(nearby().tf.field.panelHidden);
                     }});
    r = run(steps, size.w, size.h);
    EXPECT_RUN_OK(r);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NearbyAtSize, ::testing::Values(Size{800, 480, 5, true}, Size{480, 640, 7, true},
                                                                      Size{240, 320, 7, false}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return "s" + std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// A result on the second page opened on the map and back: the list is on that page with the
// row marked, and each row tapped then opens the result it shows.
TEST_F(NearbyRun, BackFromTheMapKeepsThePageAndRowOfTheResult)
{
    const int rows = 7, nextSlot = 4, firstRowSlot = 5;  // 480x640, the panel hidden
    auto shownOnMap = [](int result) {
        return [result] {
            EXPECT_EQ(nearby().chosenResult, result);
            EXPECT_EQ(qdx_scr_State()->mapViews.results.index, result);
        };
    };
    auto backOnPage = [&](int result) {
        return [&, result] {
            const NearbyResultsState& r = nearby();
            EXPECT_EQ(r.tf.list.firstItem, rows * (result / rows));
            EXPECT_EQ(r.tf.markedRow, result);
        };
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         openQuickNearbyAroundTheCentre},
        {"", SCREEN_QUICK_NEARBY},
        {"tap 8", SCREEN_QUICK_NEARBY},  // the second page, with the hotels
        {"tap 9", SCREEN_NEARBY_RESULTS},
        {"", SCREEN_NEARBY_RESULTS, [&] { penNearBottom(nextSlot, true); }},
        {"", SCREEN_NEARBY_RESULTS, [&] { penNearBottom(nextSlot, false); }},
        {"", SCREEN_NEARBY_RESULTS, [&] { EXPECT_EQ(nearby().tf.list.firstItem, rows); }},
        {"down " + std::to_string(firstRowSlot + 2), SCREEN_NEARBY_RESULTS},
        {"up " + std::to_string(firstRowSlot + 2), 0},
        {"", SCREEN_RESULTS_ON_MAP, shownOnMap(rows + 2)},
        {"key ESCAPE", SCREEN_NEARBY_RESULTS, backOnPage(rows + 2)},
        {"snapshot nearby-back-480x640", SCREEN_NEARBY_RESULTS},
        {"down " + std::to_string(firstRowSlot + 1), SCREEN_NEARBY_RESULTS},
        {"up " + std::to_string(firstRowSlot + 1), 0},
        {"", SCREEN_RESULTS_ON_MAP, shownOnMap(rows + 1)},
        {"key ESCAPE", SCREEN_NEARBY_RESULTS, backOnPage(rows + 1)},
    };
    RunResult r = run(steps, 480, 640);
    EXPECT_RUN_OK(r);
}

}  // namespace
