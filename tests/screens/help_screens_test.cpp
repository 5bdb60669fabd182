// The help screens and the about page as a user reads them: what each one says is what the
// files behind it hold.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>
#include <iterator>

#include "core/hmi_devconfig.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_widgets.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

// The map data's edition as the about page must show it: characters 1..3 and 8..11 of the
// version text in the map file's header (at byte 164).
std::u16string dataEdition(const frametest::fs::path& map)
{
    std::ifstream in(map, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text = bytes.size() > 164 ? bytes.c_str() + 164 : "";
    std::u16string out;
    for (size_t i : {0, 1, 2, 7, 8, 9, 10})
        if (i < text.size()) out += (char16_t)(unsigned char)text[i];
    return out;
}

// Whether the line box already shows exactly `text`: drawing it again over itself with the
// page's own font and colour adds no new ink. Where a glyph's edge is blended a second time
// a pixel moves by at most a quarter of the way from the ground to the ink; where the text
// drawn was another, whole ink pixels land on the ground.
int distance(uint16_t a, uint16_t b)
{
    auto ch = [](uint16_t c, int shift, int bits) { return ((c >> shift) & ((1 << bits) - 1)) << (8 - bits); };
    return std::abs(ch(a, 11, 5) - ch(b, 11, 5)) + std::abs(ch(a, 5, 6) - ch(b, 5, 6)) + std::abs(ch(a, 0, 5) - ch(b, 0, 5));
}

bool lineShows(int x, int y, const std::u16string& text)
{
    const AboutGeometry& g = qdx_lay_Store()->about;
    std::vector<uint16_t> before, after;
    for (int yy = y; yy <= y + g.lineHeight; ++yy)
        for (int xx = x; xx <= x + g.lineWidth; ++xx) before.push_back(screenPixel(xx, yy));
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, x, y, x + g.lineWidth, y + g.lineHeight,
                           reinterpret_cast<const uint16_t*>(text.c_str()), (int32_t)g.lineTextColour, -1, g.lineTextSize,
                           qdx_scr_Surface());
    for (int yy = y; yy <= y + g.lineHeight; ++yy)
        for (int xx = x; xx <= x + g.lineWidth; ++xx) after.push_back(screenPixel(xx, yy));
    int ink = 0;
    for (uint16_t p : after) ink = std::max(ink, distance(p, before[0]));
    size_t added = 0;
    for (size_t i = 0; i < after.size(); ++i) added += distance(after[i], before[i]) * 2 > ink;
    EXPECT_GT(ink, 0) << "no text drawn";
    return added == 0;
}

// The version line names the program's version and the map data's edition read from the map
// file, not the edition label of the product.
TEST_F(ScreenRun, TheAboutPageShowsTheProgramVersionAndTheMapFilesEdition)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto versionLine = [this] {
            const LayoutStore& st = *qdx_lay_Store();
            int T = st.common.titleBarHeight;
            int y = T + 15 + (st.common.screenHeight - T - st.about.lineHeight - 40) / 4;
            const TextSlot& program = qdx_hmi_MessageTexts()->about[ABOUT_VERSION];
            std::u16string expected(reinterpret_cast<const char16_t*>(program.w));
            ASSERT_FALSE(expected.empty());
            ASSERT_EQ(expected.find(u'版'), std::u16string::npos);
            std::u16string edition = dataEdition(this->program / "NAVIMAP.TLF");
            ASSERT_EQ(edition.size(), 7u);
            EXPECT_TRUE(lineShows(st.about.versionLineX, y, expected + u"-" + edition));
        };
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 9", SCREEN_MAIN_MENU},
            {"tap 6", SCREEN_HELP_MENU},
            {"tap 4", SCREEN_ABOUT, versionLine},
            {"key ESCAPE", SCREEN_HELP_MENU},
        };
        EXPECT_RUN_OK(run(steps, w, h));
    }
}

// The pixels of a box of the screen as the last frame left it.
std::vector<uint16_t> shown(int x1, int y1, int x2, int y2)
{
    std::vector<uint16_t> px;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) px.push_back(screenPixel(x, y));
    return px;
}
std::vector<uint16_t> shownButton(int slot)
{
    const ScreenButton& b = button(slot);
    return shown(b.x1, b.y1, b.x2, b.y2);
}
// A help page's text under its title band.
std::vector<uint16_t> shownPageText(int slot)
{
    const ScreenButton& b = button(slot);
    return shown(b.x1, b.y1 + (b.y2 - b.y1) / 4, b.x2, b.y2);
}
// The top of a full-screen help picture, where it names what it explains.
std::vector<uint16_t> shownTop()
{
    const CommonGeometry& c = qdx_lay_Store()->common;
    return shown(0, 0, c.screenWidth - 1, c.screenHeight / 8);
}

// The text of a full-screen help picture under its title.
std::vector<uint16_t> shownStepText()
{
    const CommonGeometry& c = qdx_lay_Store()->common;
    return shown(0, c.screenHeight / 6 + 2, c.screenWidth - 1, c.screenHeight / 3);
}

// Each help picture a user reaches names its own item: the two pages of the introduction
// (each its own text, not only its own title), the eight questions of the list, the
// explanation of every area of the four button guides and their overviews, and the steps of
// the walkthrough, whose picture keeps naming its step while its area is focused, held down
// or left for the back button, and whose last step says that it ends there.
TEST_F(ScreenRun, EveryHelpPictureNamesItsOwnItem)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<std::vector<uint16_t>> seen;
        auto keep = [&](std::function<std::vector<uint16_t>()> grab) { return [&seen, grab] { seen.push_back(grab()); }; };
        // Every picture kept since the last call differs from every other one.
        auto allDiffer = [&seen](std::string what) {
            return [&seen, what] {
                for (size_t i = 0; i < seen.size(); ++i)
                    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << what << " " << i << " and " << j;
                seen.clear();
            };
        };
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU}, {"tap 6", SCREEN_HELP_MENU}};
        auto add = [&](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
        add({{"tap 6", SCREEN_HELP_PAGES, keep([] { return shownPageText(4); })},
             {"tap 3", SCREEN_HELP_PAGES, keep([] { return shownPageText(4); })},
             {"wait 0", 0, allDiffer("introduction pages")},
             {"key ESCAPE", SCREEN_HELP_MENU},
             {"tap 5", SCREEN_HELP_TOPIC_LIST}});
        for (int q = 4; q <= 11; ++q) {
            if (q == 8) add({{"tap 3", SCREEN_HELP_TOPIC_LIST}});
            add({{"wait 0", 0, keep([q] { return shownButton(q); })}});
        }
        add({{"wait 0", 0, allDiffer("questions")}, {"key ESCAPE", SCREEN_HELP_MENU}, {"tap 3", SCREEN_HELP_TOPICS}});
        // Topic items 2..5 with their area counts (the browse guide's slot 5 is switched off).
        for (auto [item, areas] : {std::pair{2, 18}, std::pair{3, 17}, std::pair{4, 9}, std::pair{5, 9}}) {
            add({{"tap " + std::to_string(item), SCREEN_HELP_VIEWER, keep(shownTop)}});
            for (int a = 1; a < areas; ++a)
                if (!(item == 2 && a == 5) && !(item == 4 && a == 6))  // switched off, the exit item with it
                    add({{"tap " + std::to_string(a), SCREEN_HELP_VIEWER, keep(shownTop)}});
            if (item <= 3) add({{"pen down 1 1"}, {"pen up 1 1", SCREEN_HELP_VIEWER, keep(shownTop)}});
            add({{"wait 0", 0, allDiffer("guide " + std::to_string(item))}, {"key ESCAPE", SCREEN_HELP_TOPICS}});
        }
        std::vector<uint16_t> firstText;
        add({{"key ESCAPE", SCREEN_HELP_MENU},
             {"tap 2", SCREEN_HELP_WALKTHROUGH,
              [&seen, &firstText] {
                  seen.push_back(shownTop());
                  firstText = shownStepText();
              }},
             {"key LEFT", SCREEN_HELP_WALKTHROUGH, [] { EXPECT_EQ(qdx_scr_State()->walkthrough.screen.focus, 0); }},
             {"wait 0", 0, keep(shownTop)},
             {"down 1", SCREEN_HELP_WALKTHROUGH, keep(shownTop)},
             {"wait 0", 0,
              [&seen] {
                  ASSERT_EQ(seen.size(), 3u);
                  EXPECT_EQ(seen[0], seen[1]) << "step 1 focused and at rest";
                  EXPECT_EQ(seen[0], seen[2]) << "step 1 focused and held down";
                  seen.resize(1);
              }},
             {"up 1", SCREEN_HELP_WALKTHROUGH, keep(shownTop)}});
        for (int k = 2; k <= 11; ++k) add({{"tap " + std::to_string(k), SCREEN_HELP_WALKTHROUGH, keep(shownTop)}});
        // The last step says that the walkthrough ends here, not the other steps' "next step".
        add({{"wait 0", 0, [&firstText] { EXPECT_NE(shownStepText(), firstText) << "step 12 says what step 1 says"; }},
             {"wait 0", 0, allDiffer("steps")}, {"tap 12", SCREEN_HELP_MENU}});
        EXPECT_RUN_OK(run(steps, w, h));
    }
}

// The button guides with the keys: OK after the overview focuses back again, and the arrow
// keys reach every area of the guide but never one that is switched off (the browse guide's
// empty slot, the main menu guide's exit item on a unit that cannot be left).
TEST_F(ScreenRun, TheButtonGuidesAreWalkedWithTheKeys)
{
    qdx_hmi_DeviceConfig()->exitButtonSwitch = 0;
    std::set<int> reached;
    auto focus = [] { return (int)qdx_scr_State()->helpViewer.focus; };
    auto note = [&] { reached.insert(focus()); };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU}, {"tap 6", SCREEN_HELP_MENU},
                               {"tap 3", SCREEN_HELP_TOPICS},
                               {"tap 3", SCREEN_HELP_VIEWER},  // the main map's guide
                               {"pen down 1 1"},
                               {"pen up 1 1", SCREEN_HELP_VIEWER, [&] { EXPECT_EQ(focus(), -1) << "the overview"; }},
                               {"key ENTER", SCREEN_HELP_VIEWER, [&] { EXPECT_EQ(focus(), 0); }},
                               {"key ESCAPE", SCREEN_HELP_TOPICS}};
    for (auto [item, buttons, off] : {std::tuple{2, 18, 5}, std::tuple{4, 9, 6}}) {
        steps.push_back({"tap " + std::to_string(item), SCREEN_HELP_VIEWER, [&reached] { reached.clear(); }});
        for (const char* key : {"DOWN", "RIGHT", "UP", "LEFT"})
            for (int n = 0; n < 2 * buttons; ++n) steps.push_back({std::string("key ") + key, SCREEN_HELP_VIEWER, note});
        steps.push_back({"wait 0", 0, [&reached, buttons = buttons, off = off, item = item] {
                             std::set<int> want;
                             for (int k = 0; k < buttons; ++k)
                                 if (k != off) want.insert(k);
                             EXPECT_EQ(reached, want) << "guide item " << item;
                         }});
        steps.push_back({"key ESCAPE", SCREEN_HELP_TOPICS});
    }
    EXPECT_RUN_OK(run(steps));
    qdx_hmi_DeviceConfig()->exitButtonSwitch = 1;
}

// The question list pages its eight questions six and two on a 400-pixel-high screen, four
// and four on the others; the questions of a page lie apart from each other, under the title
// band and above the page buttons.
TEST_F(ScreenRun, TheQuestionListShowsEachPagesQuestionsInsideTheList)
{
    for (auto [w, h, first] : {std::tuple{240, 400, 6}, std::tuple{800, 480, 4}, std::tuple{240, 320, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto page = [first = first](int n) {
            return [first, n] {
                std::vector<int> live;
                for (int k = 4; k <= 11; ++k)
                    if (button(k).enabled) live.push_back(k);
                std::vector<int> want;
                for (int k = 4; k <= 11; ++k)
                    if ((k - 4 < first) == (n == 1)) want.push_back(k);
                EXPECT_EQ(live, want) << "page " << n;
                const int band = button(1).y2, bottom = std::min(button(2).y1, button(3).y1);
                for (size_t i = 0; i < live.size(); ++i) {
                    const ScreenButton& b = button(live[i]);
                    EXPECT_GT(b.y1, band) << "question slot " << live[i];
                    EXPECT_LT(b.y2, bottom) << "question slot " << live[i];
                    if (i > 0) {
                        EXPECT_GT(b.y1, button(live[i - 1]).y2) << "question slot " << live[i];
                    }
                }
            };
        };
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP},
                                   {"tap 9", SCREEN_MAIN_MENU},
                                   {"tap 6", SCREEN_HELP_MENU},
                                   {"tap 5", SCREEN_HELP_TOPIC_LIST, page(1)},
                                   {"tap 3", SCREEN_HELP_TOPIC_LIST, page(2)},
                                   {"tap 2", SCREEN_HELP_TOPIC_LIST, page(1)}};
        EXPECT_RUN_OK(run(steps, w, h));
    }
}

}  // namespace

// The hint line of the menus shows its whole text at every size: on the 240-pixel wide
// screens the longer help hints ("...浏览界面的区别", "...快速上手") lost their ends.
TEST_F(ScreenRun, EveryMenuHintIsShownWholeOnTheHintLine)
{
    static std::vector<std::u16string> drawn;
    auto check = [] {
        HmiWidgetPort port = *qdx_hmi_Widgets()->port;
        port.drawText = [](int, int, const uint16_t* t, int32_t, int32_t, int, int) {
            drawn.push_back(std::u16string(reinterpret_cast<const char16_t*>(t)));
        };
        const HmiWidgetPort* kept = qdx_hmi_Widgets()->port;
        qdx_hmi_SetWidgetPort(&port);
        const MessageTextTable* m = qdx_hmi_MessageTexts();
        std::vector<const TextSlot*> hints;
        auto add = [&hints](const auto& table) {
            for (const TextSlot& t : table) hints.push_back(&t);
        };
        add(m->mainMenuHint), add(m->navigationMenuHint), add(m->helpMenuHint), add(m->helpTopic);
        add(m->settingsMenuHint);
        for (const TextSlot* t : hints) {
            drawn.clear();
            qdx_hmi_DrawBottomTextLine(qdx_hmi_TextW(t));
            std::u16string all;
            for (const std::u16string& d : drawn) all += d;
            EXPECT_EQ(all, std::u16string(reinterpret_cast<const char16_t*>(qdx_hmi_TextW(t))));
        }
        qdx_hmi_SetWidgetPort(kept);
    };
    for (auto [w, h] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{480, 272},
                        std::pair{480, 640}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_RUN_OK(run({{"tap 0", SCREEN_MAIN_MAP, check}}, w, h));
    }
}
