// The search screens as a user goes through them, on the Chinese search fixture put into the
// program folder: from the map to the keyword search, typing by the soft keys and by the
// stroke keys, the eighth-character limit, and the chosen row handed to the point on the map.
// Also the session layer's table helpers, which every search screen leans on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/widgets/hmi_imeport.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/hmi_context.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "input/ime.h"
#include "platform/qdx_plat.h"
#include "screens/destinations/scr_search.h"
#include "screens/destinations/scr_search_geometry.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"
#include "tools/mapc/mapc.h"
#include "tools/namedict/namedict.h"
#include "tools/searchc/searchc.h"

using namespace screentest;

namespace {

std::u16string text(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}

const uint16_t* w(const char16_t* t) { return reinterpret_cast<const uint16_t*>(t); }

MapcStop stop(int16_t kind, int32_t x, int32_t y, const char16_t* name) { return MapcStop{kind, {x, y}, name, {{x, y}}}; }

// The transit stops of the fixture's Beijing (city 110100) and Shenzhen (440300): in the
// file a bus stop comes first and one stop is named as neither a station nor a bus stop,
// so the order and the name rules of the lists show.
void writeTransit(const frametest::fs::path& folder)
{
    std::vector<MapcTransitSet> sets = {
        {110100, "Beijing",
         {stop(1, 419115000, 143755000, u"东直门公交站"), stop(2, 419110000, 143752000, u"东直门地铁站"),
          stop(1, 419130000, 143750000, u"东四十条公交场"), stop(2, 419092000, 143758000, u"北新桥地铁站"),
          stop(1, 419100000, 143745000, u"东直门北口")}},
        {440300, "Shenzhen", {stop(2, 410595000, 81145000, u"福田地铁站"), stop(1, 410600000, 81150000, u"车公庙公交站")}},
    };
    MapcTransitFiles pt;
    ASSERT_EQ(0, qdx_mapc_EncodeTransitSets(sets, &pt));
    frametest::fs::create_directories(folder / "PT_DATA");
    std::ofstream(folder / "PT_DATA" / "ptdata.tlf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pt.index.data()), (std::streamsize)pt.index.size());
    std::ofstream(folder / "PT_DATA" / pt.dataName, std::ios::binary)
        .write(reinterpret_cast<const char*>(pt.data.data()), (std::streamsize)pt.data.size());
}

struct SearchRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& folder) {
            ScData data;
            std::string error;
            ASSERT_EQ(0, qdx_sc_ReadFixture(std::string(QDX_SOURCE_DIR) + "/data/search-fixture", &data, &error))
                << error;
            // Two points of the city keyword search's category in Hong Kong, the one city of
            // its fixed list the fixture has.
            data.pois.push_back(ScPoi{852002, 1311, {411052000, 80211000}, u"時代廣場", "", u"", u""});
            data.pois.push_back(ScPoi{852002, 1311, {411058000, 80213000}, u"太古廣場", "", u"", u""});
            std::vector<std::string> notes;
            ASSERT_EQ(0, qdx_sc_WriteSearchMap(data, ScFileOptions{}, folder.string(), &notes, &error)) << error;
            writeTransit(folder);
            // The region name dictionary of the fixture's names, which start-up opens.
            std::vector<uint8_t> dict;
            ASSERT_EQ(0, qdx_nd_Encode(qdx_nd_CollectNames(data), &dict, &error)) << error;
            std::ofstream(folder / "tatotblx.pak", std::ios::binary)
                .write(reinterpret_cast<const char*>(dict.data()), (std::streamsize)dict.size());
        };
    }
};

KeywordSearchState& keyword() { return qdx_scr_State()->search.keyword; }

// The keyword search's panel starts behind its four buttons and the list's page buttons
// and rows (5 rows at 800x480).
constexpr int kPanel = 4 + 2 + 5;
std::string letter(char c) { return "tap " + std::to_string(kPanel + IME_REL_LETTERS + (c - 'a')); }
std::string panelKey(int rel) { return "tap " + std::to_string(kPanel + rel); }

// From the accepted notice to the keyword search of Beijing's districts, letters shown.
// With the letters as the stored panel, a fresh keyword search shows its notice popup
// first while the settings ask for it; its close button leads to the search.
std::vector<Step> toKeywordSearch(bool popup = false)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [popup] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->searchDistrict = 110000;
             p->districtFromPosition = 0;
             p->panelType = PANEL_LETTERS;
             p->searchPopupSwitch = popup ? 1 : 0;
         }},
    };
    if (popup) steps.push_back({"key F12", SCREEN_SEARCH_TOGGLE});
    steps.push_back(
        {popup ? "tap 0" : "key F12", SCREEN_KEYWORD_SEARCH,
         [] {
             EXPECT_EQ(keyword().tf.firstPanelButton, kPanel);
             EXPECT_EQ(keyword().tf.field.panelType, PANEL_LETTERS);
             EXPECT_EQ(keyword().tf.rowCount, 0);
         }});
    return steps;
}

TEST_F(SearchRun, SoftKeysTypeInitialsTheListFillsFromTheSecondAndANinthIsRefused)
{
    std::vector<Step> steps = toKeywordSearch(true);
    auto rows = [](int32_t want) { return [want] { EXPECT_EQ(keyword().tf.rowCount, want); }; };
    uint32_t spoken = 0;
    for (Step s : std::vector<Step>{
             {letter('z'), SCREEN_KEYWORD_SEARCH, rows(0)},  // one letter lists nothing
             {letter('g'), SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_GT(keyword().tf.rowCount, 0);
                  EXPECT_EQ(keyword().tf.markedRow, 0);
              }},
             {letter('s')}, {letter('y')}, {letter('b')}, {letter('x')}, {letter('q')},
             {letter('j'), SCREEN_KEYWORD_SEARCH,
              [&] {
                  ASSERT_EQ(keyword().tf.rowCount, 1);
                  EXPECT_EQ(text(qdx_scr_SearchResults()[0].name), u"中国石油北新桥加油站");
                  spoken = qdx_vc_SpokenCount();
              }},
             {"snapshot keyword-eight"},
             {letter('y'), SCREEN_KEYWORD_SEARCH,
              [&] {
                  // The ninth is taken back with the limit prompt; the list stays.
                  EXPECT_EQ(text(keyword().tf.typed), u"ZGSYBXQJ");
                  uint16_t field[24] = {};
                  qdx_ime_StoreFieldText(field);
                  EXPECT_EQ(text(field), u"ZGSYBXQJ");
                  EXPECT_EQ(keyword().tf.rowCount, 1);
                  EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 1);
                  EXPECT_EQ(qdx_vc_LastPrompt(), 1);
              }},
             {"tap 6", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(text(s->chosen.name), u"中国石油北新桥加油站");
                  EXPECT_EQ(s->chosen.category, 1201);
                  EXPECT_EQ(s->browse.rowCount, 1);
                  EXPECT_EQ(s->browse.row, 0);
                  EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, s->chosen.x);
                  EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, s->chosen.y);
                  // The field went with the screen.
                  EXPECT_EQ(s->current, nullptr);
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A ninth letter from a digit key is taken back; the key's second press then has nothing of
// its own to take back and must leave the eighth letter the user typed.
TEST_F(SearchRun, ASecondPressOfADigitKeyAtTheEightLetterLimitKeepsTheEighth)
{
    std::vector<Step> steps = toKeywordSearch();
    auto typed = [](const char16_t* want) { return [want] { EXPECT_EQ(text(keyword().tf.typed), want); }; };
    for (Step s : std::vector<Step>{
             {"key Z\nkey G\nkey S\nkey Y\nkey B\nkey X\nkey Q\nkey J", SCREEN_KEYWORD_SEARCH, typed(u"ZGSYBXQJ")},
             {"key 2", SCREEN_KEYWORD_SEARCH, typed(u"ZGSYBXQJ")},
             {"key 2", SCREEN_KEYWORD_SEARCH, typed(u"ZGSYBXQJ")},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(SearchRun, StrokeKeysTypeACharacterWhoseNameIsFound)
{
    // 北 is written 丨一一丿乙; its place among the candidates of those strokes decides
    // which candidate key picks it.
    StrokeTable table = qdx_ime_BuiltinStrokeTable();
    int count = 0;
    const uint16_t* chars = qdx_ime_LookupStrokeCandidates(&table, "ihhjl", &count);
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (chars[i] == u'北') at = i;
    ASSERT_GE(at, 0);
    ASSERT_LT(at, 20) << "on the first page of the 800x480 stroke row";
    std::vector<Step> steps = toKeywordSearch();
    for (Step s : std::vector<Step>{
             {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH,
              [] { EXPECT_EQ(keyword().tf.field.panelType, PANEL_STROKES); }},  // letters -> strokes
             {panelKey(IME_REL_STROKES + 1)},
             {panelKey(IME_REL_STROKES + 0)},
             {panelKey(IME_REL_STROKES + 0)},
             {panelKey(IME_REL_STROKES + 2)},
             {panelKey(IME_REL_STROKES + 4), SCREEN_KEYWORD_SEARCH,
              [] { EXPECT_STREQ(qdx_ime_TypedStrokes(), "ihhjl"); }},
             {"snapshot keyword-strokes"},
             {panelKey(IME_REL_STROKE_CANDIDATES + at), SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(text(keyword().tf.typed), u"北");
                  EXPECT_EQ(keyword().tf.rowCount, 0);  // one character lists nothing
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The strokes typed so far are drawn inside the stroke keyboard's display box at every
// landscape size: typing them changes no pixel in the gap left of the box (on the 400 wide
// screens the first stroke once landed there, half cut off by the last stroke key), and
// does change the box.
TEST_F(SearchRun, TypedStrokesAreDrawnInsideTheirDisplayBoxAtEveryLandscapeSize)
{
    constexpr int boxSlot = kPanel + IME_REL_STROKE_DECOR + 1;
    for (auto [W, H] : {std::pair{320, 240}, std::pair{400, 234}, std::pair{400, 240}, std::pair{480, 272},
                        std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        // The box's rows from the last stroke key's right edge to the box's right edge.
        std::vector<uint16_t> before;
        auto strip = [] {
            std::vector<uint16_t> px;
            const ScreenButton& box = button(boxSlot);
            const ScreenButton& last = button(kPanel + IME_REL_STROKES + 4);
            for (int y = box.y1; y < box.y2; ++y)
                for (int x = last.x2 + 1; x < box.x2; ++x) px.push_back(screenPixel(x, y));
            return px;
        };
        auto gapAndBox = [&](bool typed) {
            return [&, typed] {
                const ScreenButton& box = button(boxSlot);
                const ScreenButton& last = button(kPanel + IME_REL_STROKES + 4);
                ASSERT_GT(box.x1, last.x2);
                std::vector<uint16_t> now = strip();
                if (!typed) {
                    before = now;
                    return;
                }
                ASSERT_EQ(now.size(), before.size());
                const int gap = box.x1 - last.x2 - 1, width = box.x2 - last.x2 - 1;
                bool boxChanged = false;
                for (size_t i = 0; i < now.size(); ++i) {
                    int x = (int)i % width;
                    if (x < gap)
                        EXPECT_EQ(now[i], before[i]) << "gap pixel " << last.x2 + 1 + x;
                    else
                        boxChanged |= now[i] != before[i];
                }
                EXPECT_TRUE(boxChanged);
            };
        };
        std::vector<Step> steps = toKeywordSearch();
        for (Step s : std::vector<Step>{
                 {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH, gapAndBox(false)},  // letters -> strokes
                 {panelKey(IME_REL_STROKES + 3), SCREEN_KEYWORD_SEARCH,
                  [&] {
                      EXPECT_STREQ(qdx_ime_TypedStrokes(), "k");
                      gapAndBox(true)();
                  }},
                 {"snapshot strokes-typed-" + std::to_string(W) + "x" + std::to_string(H)},
             })
            steps.push_back(s);
        RunResult r = run(steps, W, H);
        EXPECT_RUN_OK(r);
    }
}

std::u16string candidates()
{
    std::u16string c;
    for (int i = 0; i < qdx_ime_CandidateCount(); ++i) c.push_back((char16_t)qdx_ime_CandidateCell(i));
    return c;
}

std::u16string fieldText()
{
    uint16_t t[24] = {};
    qdx_ime_StoreFieldText(t);
    return text(t);
}

// 新 and 桥 are each their ink's best candidate, so the test does not lean on the
// recogniser's lower ranks: 新 is picked from its cell, 桥 committed by the writing delay.
// Written characters go into the field only; the search key hands the text to the screen.
// The pick of 新 offers the characters that follow it in the names of the search district
// (北新桥), from the region name dictionary, as the cells; a pick of 桥 there would type it.
TEST_F(SearchRun, HandwrittenInkTypesANameWhoseFirstRowOpensOnTheMap)
{
    std::vector<Step> steps = toKeywordSearch();
    // A unit with handwriting: the text input takes the device's variant with its port.
    steps.insert(steps.begin() + 1, Step{"", SCREEN_MAIN_MAP, [] {
                                             qdx_hmi_DeviceConfig()->slot44 = 2;
                                             qdx_hmi_InstallTextInputPort();
                                         }});
    const int pad = kPanel + IME_REL_PADS;
    for (Step s : std::vector<Step>{
             {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH,
              [] { EXPECT_EQ(keyword().tf.field.panelType, PANEL_HANDWRITING); }},  // letters -> handwriting
             {inkInto(pad, "新"), SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(candidates().substr(0, 1), u"新");
                  EXPECT_EQ(fieldText(), u"");  // not committed before the delay
              }},
             {"snapshot keyword-ink-candidates"},
             {panelKey(IME_REL_CELLS + 0), SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(fieldText(), u"新");
                  EXPECT_EQ(candidates(), u"桥");
              }},
             {inkInto(pad, "桥"), SCREEN_KEYWORD_SEARCH, [] { EXPECT_EQ(candidates().substr(0, 1), u"桥"); }},
             {"wait 600", SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(fieldText(), u"新桥");
                  EXPECT_EQ(keyword().tf.rowCount, 0);  // nothing searched yet
              }},
             {panelKey(IME_REL_FUNCTION + 6), SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(text(keyword().tf.typed), u"新桥");
                  ASSERT_GE(keyword().tf.rowCount, 1);
                  EXPECT_EQ(text(qdx_scr_SearchResults()[0].name), u"中国石油北新桥加油站");
                  EXPECT_EQ(keyword().tf.markedRow, 0);
              }},
             {"snapshot keyword-ink-found"},
             {"tap 6", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(text(s->chosen.name), u"中国石油北新桥加油站");
                  EXPECT_EQ(s->chosen.category, 1201);
                  EXPECT_EQ(s->browse.row, 0);
                  EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, s->chosen.x);
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The writing pads show their grey ground at every size, also where the handwriting area
// reaches the screen's right edge (the landscape sizes), before and while a character is
// written, and the ink over it where the pads overlap.
TEST_F(SearchRun, WritingPadsShowTheirGroundUnderTheInkAtEverySize)
{
    for (auto [W, H] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{400, 234}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        const int panel = 4 + 2 + (W == 240 ? 7 : 5);
        // A point of the area's last row and column, which the model's ink never reaches.
        auto ground = [panel] {
            const ScreenButton& a = button(panel + IME_REL_AREA);
            EXPECT_EQ(screenPixel(a.x2 - 2, a.y2 - 2), 0xCE59) << "RGB (200, 200, 200)";  // as RGB 565
        };
        std::vector<Step> steps = toKeywordSearch();
        steps.insert(steps.begin() + 1, Step{"", SCREEN_MAIN_MAP, [] {
                                                 qdx_hmi_DeviceConfig()->slot44 = 2;
                                                 qdx_hmi_InstallTextInputPort();
                                             }});
        steps[steps.size() - 1].check = [] {};  // the panel follows the rows of the size
        for (Step s : std::vector<Step>{
                 {"tap " + std::to_string(panel + IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH,
                  [ground] {
                      EXPECT_EQ(keyword().tf.field.panelType, PANEL_HANDWRITING);
                      ground();
                  }},
                 {inkInto(panel + IME_REL_PADS, "新"), SCREEN_KEYWORD_SEARCH,
                  [ground, panel] {
                      EXPECT_GT(qdx_ime_CandidateCount(), 0);
                      ground();
                      // ... with the near-black ink over it.
                      const ScreenButton& a = button(panel + IME_REL_AREA);
                      int ink = 0;
                      for (int y = a.y1 + 2; y < a.y2 - 2; ++y)
                          for (int x = a.x1 + 2; x < a.x2 - 2; ++x) {
                              uint16_t p = screenPixel(x, y);
                              ink += (p >> 11) < 8 && ((p >> 5) & 63) < 16 && (p & 31) < 8;
                          }
                      EXPECT_GT(ink, 100);
                  }},
                 {"snapshot pad-ink-" + std::to_string(W) + "x" + std::to_string(H)},
             })
            steps.push_back(s);
        RunResult r = run(steps, W, H);
        EXPECT_RUN_OK(r);
    }
}

// The stroke keys that bring `c` onto the first page (`page` candidates) of the stroke row,
// found through the stroke table itself: a character is among the candidates of every
// beginning of its own strokes. Its place in the row goes to `at`; "" when not found.
std::string strokesFor(char16_t c, int page, int* at)
{
    StrokeTable table = qdx_ime_BuiltinStrokeTable();
    std::string keys;
    for (int depth = 0; depth < 30; ++depth) {
        int count = 0;
        const uint16_t* chars = keys.empty() ? nullptr : qdx_ime_LookupStrokeCandidates(&table, keys.c_str(), &count);
        for (int i = 0; i < count && i < page; ++i)
            if (chars[i] == c) {
                *at = i;
                return keys;
            }
        bool longer = false;
        for (char k = 'h'; k <= 'l' && !longer; ++k) {
            std::string next = keys + k;
            const uint16_t* more = qdx_ime_LookupStrokeCandidates(&table, next.c_str(), &count);
            for (int i = 0; i < count && !longer; ++i) longer = more[i] == c;
            if (longer) keys = next;
        }
        if (!longer) break;
    }
    return "";
}

// The mode key walks the panels with the typed text kept in the field.
TEST_F(SearchRun, SwitchingPanelsKeepsTheTypedText)
{
    std::vector<Step> steps = toKeywordSearch();
    auto kept = [](int16_t type) {
        return [type] {
            EXPECT_EQ(fieldText(), u"ZG");
            EXPECT_EQ(keyword().tf.field.panelType, type);
        };
    };
    for (Step s : std::vector<Step>{
             {letter('z') + "\n" + letter('g'), SCREEN_KEYWORD_SEARCH, kept(PANEL_LETTERS)},
             {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH, kept(PANEL_STROKES)},
             {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH, kept(PANEL_DIGITS)},
             {panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH, kept(PANEL_LETTERS)},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// 北京 typed on the stroke keys, each character picked from the stroke row; the list fills
// from the second and its first row opens on the map.
TEST_F(SearchRun, StrokeKeysTypeATwoCharacterNameWhoseFirstRowOpensOnTheMap)
{
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH,
                     [] { EXPECT_EQ(keyword().tf.field.panelType, PANEL_STROKES); }});
    for (char16_t c : {u'北', u'京'}) {
        int at = -1;
        std::string keys = strokesFor(c, 20, &at);
        ASSERT_FALSE(keys.empty()) << "no strokes bring " << (int)c << " onto the first page";
        std::string lines;
        for (char k : keys) lines += panelKey(IME_REL_STROKES + (k - 'h')) + "\n";
        steps.push_back({lines, SCREEN_KEYWORD_SEARCH, [keys] { EXPECT_EQ(qdx_ime_TypedStrokes(), keys); }});
        steps.push_back({panelKey(IME_REL_STROKE_CANDIDATES + at)});
    }
    for (Step s : std::vector<Step>{
             {"", SCREEN_KEYWORD_SEARCH,
              [] {
                  EXPECT_EQ(text(keyword().tf.typed), u"北京");
                  ASSERT_GE(keyword().tf.rowCount, 2);
                  for (int i = 0; i < keyword().tf.rowCount; ++i)
                      EXPECT_TRUE(text(qdx_scr_SearchResults()[i].name).starts_with(u"北京")) << i;
              }},
             {"snapshot keyword-strokes-found"},
             {"tap 6", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(text(s->chosen.name), text(qdx_scr_SearchResults()[0].name));
                  EXPECT_EQ(s->browse.row, 0);
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

RegionChoiceState& region() { return qdx_scr_State()->search.region; }

// Row `row` of the region choice's list holds district `code` (its rows are slots 7 on,
// behind its five buttons and the list's two page buttons).
std::function<void()> listed(int row, int32_t code)
{
    return [row, code] {
        ASSERT_GT(region().tf.rowCount, row);
        EXPECT_EQ(qdx_scr_SearchCodes()[row].code, code);
    };
}

int32_t savedSearchDistrict(const frametest::fs::path& settings)
{
    // The settings record is saved whole at byte 128 of the file; the district is its word at 92.
    std::ifstream in(settings, std::ios::binary);
    in.seekg(128 + 92);
    int32_t v = 0;
    in.read(reinterpret_cast<char*>(&v), 4);
    return in ? v : -1;
}

TEST_F(SearchRun, RegionChoiceGoesDownTheTreeSavesTheDistrictAndTheNextSearchStaysInIt)
{
    std::vector<Step> steps = toKeywordSearch();
    for (Step s : std::vector<Step>{
             {"tap 2", SCREEN_REGION_CHOICE,
              [] {
                  // Opened at the level that lists Beijing, with Beijing marked.
                  EXPECT_EQ(region().level, 0);
                  EXPECT_EQ(region().tf.field.panelHidden, 1);
                  ASSERT_GE(region().tf.markedRow, 0);
                  EXPECT_EQ(qdx_scr_SearchCodes()[region().tf.markedRow].code, 110000);
              }},
             {"snapshot region-provinces", SCREEN_REGION_CHOICE, listed(1, 440000)},
             {"tap 8", SCREEN_REGION_CHOICE,
              [] {
                  EXPECT_EQ(region().level, 1);
                  EXPECT_EQ(region().slots[0].code, 440000);
              }},
             {"", SCREEN_REGION_CHOICE, listed(1, 440300)},
             {"tap 8", SCREEN_REGION_CHOICE, [] { EXPECT_EQ(region().level, 2); }},
             {"", SCREEN_REGION_CHOICE, listed(0, 440304)},
             {"tap 7", SCREEN_KEYWORD_SEARCH,
              [&] {
                  EXPECT_EQ(qdx_hmi_GetParamRecord()->searchDistrict, 440304);
                  EXPECT_EQ(savedSearchDistrict(settingsFile()), 440304);
                  EXPECT_EQ(keyword().tf.screen.focus, 2);  // back on the region button
                  // ... which shows its focused face, not an empty picture.
                  auto face = reinterpret_cast<const SkinPicture*>(button(2).picFocused);
                  ASSERT_NE(face, nullptr);
                  EXPECT_NE(face->pixels, nullptr);
                  // The district's path, too long for the button, keeps its end inside it.
                  int32_t d = 440304;
                  const uint16_t* path =
                      qdx_scr_DistrictPathFitting(button(2), &d, qdx_lay_Store()->keywordSearch.textSize);
                  int w = 0;
                  qdx_hmi_TextExtent(path, qdx_lay_Store()->keywordSearch.textSize, &w, nullptr);
                  EXPECT_LE(w, button(2).x2 - button(2).x1);
                  EXPECT_TRUE(text(path).ends_with(u"福田区"));
                  EXPECT_TRUE(text(path).starts_with(u".."));
              }},
             {letter('j')},
             {letter('d'), SCREEN_KEYWORD_SEARCH,
              [] {
                  // Of the fixture's hotels only Futian's lies in the chosen district.
                  ASSERT_EQ(keyword().tf.rowCount, 1);
                  EXPECT_EQ(text(qdx_scr_SearchResults()[0].name), u"深圳福田酒店");
              }},
             {"snapshot keyword-futian"},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The notice popup greets a fresh keyword search only: coming back from the region choice,
// chosen or not, opens the search again without it.
TEST_F(SearchRun, TheSearchNoticeShowsOnceAndNotAgainOnTheWayBackFromTheRegionChoice)
{
    std::vector<Step> steps = toKeywordSearch(true);
    for (Step s : std::vector<Step>{
             {"tap 2", SCREEN_REGION_CHOICE},
             {"tap 0", SCREEN_KEYWORD_SEARCH, [] { EXPECT_EQ(keyword().tf.screen.focus, 2); }},
             {"tap 2", SCREEN_REGION_CHOICE},
             {"tap 7", SCREEN_REGION_CHOICE},
             {"tap 4", SCREEN_KEYWORD_SEARCH},
             {"tap 0", SCREEN_MAIN_MAP},
             {"key F12", SCREEN_SEARCH_TOGGLE},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// From the search menu to each search built so far, and a hit there.
TEST_F(SearchRun, FromTheSearchMenuEachSearchReachesItsScreenAndAHit)
{
    std::vector<Step> steps = toKeywordSearch();
    for (Step s : std::vector<Step>{
             {"tap 3", SCREEN_SEARCH_MENU, [] { EXPECT_EQ(qdx_scr_State()->search.menu.page, 0); }},
             {"snapshot search-menu-1"},
             {"tap 3", SCREEN_SEARCH_MENU, [] { EXPECT_EQ(qdx_scr_State()->search.menu.page, 1); }},
             {"snapshot search-menu-2"},
             {"tap 11", SCREEN_NAME_SEARCH},
             // The name search has no district: the Shenzhen hotel is found from Beijing.
             {"tap " + std::to_string(3 + 2 + 5 + IME_REL_LETTERS + ('s' - 'a'))},
             {"tap " + std::to_string(3 + 2 + 5 + IME_REL_LETTERS + ('z' - 'a')), SCREEN_NAME_SEARCH,
              [] {
                  const TextFieldScreenState& n = qdx_scr_State()->search.name;
                  EXPECT_TRUE(qdx_scr_SearchState()->session.poiOpen);
                  ASSERT_GE(n.rowCount, 1);
                  bool futian = false;
                  for (int i = 0; i < n.rowCount; ++i) futian |= text(qdx_scr_SearchResults()[i].name) == u"深圳福田酒店";
                  EXPECT_TRUE(futian);
              }},
             {"snapshot name-search"},
             {"tap 5", SCREEN_POINT_ON_MAP, [] { EXPECT_EQ(qdx_scr_SearchState()->browse.row, 0); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(SearchRun, CrossingSearchListsRoadsThenTheirCrossingsHandsAllCrossingsToTheMapAndListsThemAgainOnTheWayBack)
{
    // Behind its three buttons and the list's page buttons and five rows.
    auto key = [](char c) { return "tap " + std::to_string(3 + 2 + 5 + IME_REL_LETTERS + (c - 'a')); };
    const CrossingSearchState& c = qdx_scr_State()->search.crossing;
    std::vector<Step> steps = toKeywordSearch();
    for (Step s : std::vector<Step>{
             {"tap 3", SCREEN_SEARCH_MENU},
             {"tap 5", SCREEN_CROSSING_SEARCH,
              [&] {
                  EXPECT_EQ(c.level, 0);
                  EXPECT_FALSE(qdx_scr_SearchState()->session.poiOpen);
                  EXPECT_TRUE(qdx_scr_SearchState()->session.crossingOpen);
              }},
             {key('d')},
             {key('z')},
             {key('m'), SCREEN_CROSSING_SEARCH,
              [&] {
                  ASSERT_EQ(c.tf.rowCount, 1);
                  SearchResult road{};
                  ASSERT_EQ(qdx_sch_GetCrossingRoad(qdx_hmi_Context()->mapDataStore, 0, &road), SCH_OK);
                  EXPECT_EQ(text(road.name), u"东直门内大街");
              }},
             {"snapshot crossing-roads"},
             {"tap 5", SCREEN_CROSSING_SEARCH,
              [&] {
                  EXPECT_EQ(c.level, 1);
                  EXPECT_EQ(c.tf.rowCount, 3);  // an empty text lists every crossing of the road
              }},
             {"snapshot crossing-crossings"},
             {"tap 6", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(s->browse.rowCount, 3);
                  EXPECT_EQ(s->browse.row, 1);
                  EXPECT_EQ(s->chosen.category, 0);
                  EXPECT_EQ(s->chosen.x, qdx_scr_SearchResults()[1].x);
                  EXPECT_FALSE(s->session.crossingOpen);
              }},
             // Back from the map: the road's crossings are listed again, the one chosen in view.
             {"key ESCAPE", SCREEN_CROSSING_SEARCH,
              [&] {
                  EXPECT_EQ(c.level, 1);
                  EXPECT_TRUE(qdx_scr_SearchState()->session.crossingOpen);
                  ASSERT_EQ(c.tf.rowCount, 3);
                  uint16_t row[64] = {};
                  EXPECT_EQ(text(c.tf.list.rowText(1, row, 64)), u"东直门内大街_" + text(qdx_scr_SearchResults()[1].name));
              }},
             {"tap 6", SCREEN_POINT_ON_MAP, [] { EXPECT_EQ(qdx_scr_SearchState()->browse.row, 1); }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// With the panel hidden the crossing list shows five rows, two of them empty for the
// road's three crossings; their slots are the point-on-map screen's start, stored place and
// hand-back buttons once a crossing is chosen, and they must not come over disabled.
TEST_F(SearchRun, ACrossingChosenFromAShortListCanBeDrivenToStartedFromAndStored)
{
    auto key = [](char c) { return "tap " + std::to_string(3 + 2 + 5 + IME_REL_LETTERS + (c - 'a')); };
    const std::string hidePanel = "tap " + std::to_string(3 + 2 + 5 + IME_REL_FUNCTION + 4);
    const CrossingSearchState& c = qdx_scr_State()->search.crossing;
    std::vector<Step> steps = toKeywordSearch();
    for (Step s : std::vector<Step>{
             {"tap 3", SCREEN_SEARCH_MENU},
             {"tap 5", SCREEN_CROSSING_SEARCH},
             {key('d')},
             {key('z')},
             {key('m')},
             {"tap 5", SCREEN_CROSSING_SEARCH, [&] { EXPECT_EQ(c.tf.rowCount, 3); }},
             {hidePanel, SCREEN_CROSSING_SEARCH, [&] { EXPECT_EQ(c.tf.list.visibleRows, 5); }},
             {"tap 6", SCREEN_POINT_ON_MAP},
             {"tap 5", SCREEN_POINT_ON_MAP,
              [] {
                  const ScreenButton* b = qdx_hmi_ButtonStore();
                  for (int i : {6, 7, 8}) EXPECT_NE(b[i].state, BUTTON_DISABLED) << "button " << i;
              }},
             {"tap 8", SCREEN_PLACE_EDIT},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The taps that reach row `row` of a list of five rows whose buttons start at `first`:
// next page as often as needed, then the row.
std::vector<Step> tapRow(int first, int row, int32_t screen, std::function<void()> check)
{
    std::vector<Step> steps;
    for (int p = 0; p < row / 5; ++p) steps.push_back({"tap " + std::to_string(first + 1)});
    steps.push_back({"tap " + std::to_string(first + 2 + row % 5), screen, std::move(check)});
    return steps;
}

TEST_F(SearchRun, CategorySearchWalksGroupThenCategoryToItsPointsInTheDistrict)
{
    // Where hotels (1401, in group 1400) stand in the category tree the fixture's map holds.
    std::vector<int32_t> groups, hotelsGroup;
    for (const ScCode& c : qdx_sc_CategoryTable()) {
        if (c.level == 1) groups.push_back(c.code);
        if (c.level == 2 && c.parent == 1400) hotelsGroup.push_back(c.code);
    }
    std::sort(groups.begin(), groups.end());
    std::sort(hotelsGroup.begin(), hotelsGroup.end());
    int groupRow = (int)(std::find(groups.begin(), groups.end(), 1400) - groups.begin());
    int hotelRow = (int)(std::find(hotelsGroup.begin(), hotelsGroup.end(), 1401) - hotelsGroup.begin());
    ASSERT_LT(groupRow, (int)groups.size());
    ASSERT_LT(hotelRow, (int)hotelsGroup.size());
    const CategorySearchState& c = qdx_scr_State()->search.category;
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    steps.push_back({"tap 9", SCREEN_CATEGORY_SEARCH, [&] {
                         EXPECT_EQ(c.level, 0);
                         EXPECT_EQ(c.tf.rowCount, (int32_t)groups.size());
                     }});
    steps.push_back({"snapshot category-groups"});
    for (Step s : tapRow(3, groupRow, SCREEN_CATEGORY_SEARCH, [&] {
             EXPECT_EQ(c.level, 1);
             EXPECT_EQ(c.chosen[0], 1400);
         }))
        steps.push_back(s);
    for (Step s : tapRow(3, hotelRow, SCREEN_CATEGORY_SEARCH, [&] {
             EXPECT_EQ(c.level, 2);
             EXPECT_EQ(c.chosen[1], 1401);
             EXPECT_EQ(c.groupRows, 0);
             ASSERT_EQ(c.tf.rowCount, 4);  // the four hotels of Beijing's districts
             for (int i = 0; i < 4; ++i) EXPECT_EQ(qdx_scr_SearchResults()[i].category, 1401);
         }))
        steps.push_back(s);
    steps.push_back({"snapshot category-hotels"});
    steps.push_back({"tap 5", SCREEN_POINT_ON_MAP, [] {
                         const SearchScreensState* s = qdx_scr_SearchState();
                         EXPECT_EQ(s->chosen.category, 1401);
                         EXPECT_EQ(s->browse.rowCount, 4);
                         EXPECT_EQ(s->browse.row, 0);
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A tap on a page button of a list under a text field turns one page, both ways: the
// category groups with the keyboard shown, two rows a page.
TEST_F(SearchRun, ATapOnAPageButtonTurnsOnePage)
{
    const CategorySearchState& c = qdx_scr_State()->search.category;
    const int panel = 3 + 2 + 5;
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    steps.push_back({"tap 9", SCREEN_CATEGORY_SEARCH});
    steps.push_back({"tap " + std::to_string(panel + IME_REL_FUNCTION + 4), SCREEN_CATEGORY_SEARCH, [&] {
                         ASSERT_EQ(c.tf.list.visibleRows, 2);
                         ASSERT_GT(c.tf.rowCount, 6);
                         EXPECT_EQ(c.tf.list.firstItem, 0);
                     }});
    steps.push_back({"tap 4", SCREEN_CATEGORY_SEARCH, [&] { EXPECT_EQ(c.tf.list.firstItem, 2); }});
    steps.push_back({"tap 4", SCREEN_CATEGORY_SEARCH, [&] { EXPECT_EQ(c.tf.list.firstItem, 4); }});
    steps.push_back({"tap 3", SCREEN_CATEGORY_SEARCH, [&] { EXPECT_EQ(c.tf.list.firstItem, 2); }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A relayout (a skin or orientation change, or the way back from the map of a chosen point)
// searches the level again and leaves the list on the page the user left; with a chosen row,
// on that row's page.
TEST_F(SearchRun, TheCategoryListKeepsItsPageAcrossARelayout)
{
    const CategorySearchState& c = qdx_scr_State()->search.category;
    const int panel = 3 + 2 + 5;
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    steps.push_back({"tap 9", SCREEN_CATEGORY_SEARCH});
    steps.push_back({"tap " + std::to_string(panel + IME_REL_FUNCTION + 4), SCREEN_CATEGORY_SEARCH,
                     [&] { ASSERT_EQ(c.tf.list.visibleRows, 2); }});
    steps.push_back({"tap 4"});
    steps.push_back({"tap 4", SCREEN_CATEGORY_SEARCH, [&] {
                         ASSERT_EQ(c.tf.list.firstItem, 4);
                         qdx_scr_CategorySearchScreen.relayout(SCREEN_CATEGORY_SEARCH);
                         EXPECT_EQ(c.tf.list.firstItem, 4);
                         EXPECT_EQ(c.level, 0);
                         // A row marked on the second page brings the list back to that page.
                         qdx_scr_State()->search.category.tf.markedRow = 3;
                         qdx_scr_CategorySearchScreen.relayout(SCREEN_POINT_ON_MAP);
                         EXPECT_EQ(c.tf.list.firstItem, 2);
                         qdx_scr_State()->search.category.tf.markedRow = -1;
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The panel the mode key chose is the one the next search screen starts with, and the
// settings keep it.
TEST_F(SearchRun, ThePanelChosenWithTheModeKeyIsTheNextSearchScreensPanel)
{
    int16_t chosen = -1;
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({panelKey(IME_REL_FUNCTION), SCREEN_KEYWORD_SEARCH, [&] {
                         chosen = keyword().tf.field.panelType;
                         EXPECT_NE(chosen, PANEL_LETTERS);
                         EXPECT_EQ(qdx_hmi_GetParamRecord()->panelType, chosen);
                     }});
    steps.push_back({"tap 1", SCREEN_MAIN_MAP});
    steps.push_back({"key F12", SCREEN_KEYWORD_SEARCH, [&] { EXPECT_EQ(keyword().tf.field.panelType, chosen); }});
    steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    steps.push_back({"tap 5", SCREEN_CROSSING_SEARCH,
                     [&] { EXPECT_EQ(qdx_scr_State()->search.crossing.tf.field.panelType, chosen); }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

NearbyResultsState& nearby() { return qdx_scr_State()->search.nearby; }

TEST_F(SearchRun, QuickNearbyShowsTheRadiusAndListsACategoryAndTheCategoriesAroundThePoint)
{
    std::u16string radius;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             // As if a point of Futian had been chosen on the map browse: it is the centre.
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->chosenX = 410600000;
             p->chosenY = 81150000;
             p->searchRadius = 1;
             p->panelType = PANEL_LETTERS;
             qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
             qdx_hmi_SetCurrentScreenId(SCREEN_QUICK_NEARBY);
             qdx_hmi_RedrawCurrentScreen();
         }},
        {"", SCREEN_QUICK_NEARBY,
         [&] {
             uint16_t t[32] = {};
             qdx_scr_QuickNearbyRadiusText(t, 32);
             radius = text(t);
             EXPECT_EQ(qdx_scr_QuickNearbyRadius(), 1000);
         }},
        {"snapshot quick-nearby-1"},
        {"tap 8", SCREEN_QUICK_NEARBY, [] { EXPECT_EQ(qdx_scr_State()->search.quickNearby.page, 2); }},
        {"tap 9", SCREEN_NEARBY_RESULTS,
         [] {
             ASSERT_GE(nearby().tf.rowCount, 1);
             EXPECT_EQ(text(qdx_scr_SearchResults()[0].name), u"深圳福田酒店");
             EXPECT_EQ(qdx_scr_SearchResults()[0].category, 1401);
         }},
        {"snapshot nearby-hotels"},
        {"key ESCAPE", SCREEN_QUICK_NEARBY},
        {"tap 13", SCREEN_NEARBY_RESULTS,
         [] {
             // Group mode: the categories around the point, each leading to its results.
             const NearbyResultsState& r = nearby();
             EXPECT_EQ(r.stage, 1);
             bool hotels = false, fuel = false;
             for (int i = 0; i < r.lists.categoryCount; ++i) {
                 hotels |= r.lists.categories[i].code == 1401;
                 fuel |= r.lists.categories[i].code == 1201;
             }
             EXPECT_TRUE(hotels);
             EXPECT_TRUE(fuel);
         }},
        {"snapshot nearby-groups"},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_EQ(radius, u"搜索范围:1km");
}

// In group mode a category's results go back to the category list with the chosen row
// marked, and back again to the opener.
TEST_F(SearchRun, NearbyGroupModeGoesBackFromACategorysResultsToTheListWithItsRowMarked)
{
    const int firstRowSlot = 5;  // back, map, a switched-off slot, the two page buttons
    int32_t categories = 0, code = 0;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->chosenX = 410600000;
             p->chosenY = 81150000;
             p->searchRadius = 1;
             p->panelType = PANEL_LETTERS;
             qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
             qdx_hmi_SetCurrentScreenId(SCREEN_QUICK_NEARBY);
             qdx_hmi_RedrawCurrentScreen();
         }},
        {"", SCREEN_QUICK_NEARBY},
        {"tap 8", SCREEN_QUICK_NEARBY},
        {"tap 13", SCREEN_NEARBY_RESULTS,
         [&] {
             const NearbyResultsState& r = nearby();
             ASSERT_EQ(r.stage, 1);
             categories = r.lists.categoryCount;
             ASSERT_GE(categories, 2);
             EXPECT_EQ(r.tf.rowCount, categories);
             code = r.lists.categories[1].code;
         }},
        {"tap " + std::to_string(firstRowSlot + 1), SCREEN_NEARBY_RESULTS,
         [&] {
             const NearbyResultsState& r = nearby();
             EXPECT_EQ(r.stage, 0);
             EXPECT_EQ(r.category, code);
             EXPECT_EQ(r.chosenCategoryRow, 1);
             ASSERT_GE(r.tf.rowCount, 1);
             if (code != 1201) {  // fuel stations come with the gas stations
                 for (int i = 0; i < r.tf.rowCount; ++i) EXPECT_EQ(qdx_scr_SearchResults()[i].category, code) << i;
             }
         }},
        {"tap 0", SCREEN_NEARBY_RESULTS,
         [&] {
             const NearbyResultsState& r = nearby();
             EXPECT_EQ(r.stage, 1);
             EXPECT_EQ(r.tf.rowCount, categories);
             EXPECT_EQ(r.tf.markedRow, 1);
             EXPECT_EQ(r.tf.screen.focus, 0);
         }},
        {"tap 0", SCREEN_QUICK_NEARBY},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// From the keyword search to the search menu, on its second page when asked.
std::vector<Step> toSearchMenu(bool secondPage)
{
    std::vector<Step> steps = toKeywordSearch();
    steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    if (secondPage) steps.push_back({"tap 3", SCREEN_SEARCH_MENU});
    return steps;
}

std::u16string row(int r) { return text(qdx_scr_SearchResults()[r].name); }

TransitStopSearchState& stops() { return qdx_scr_State()->search.transit; }

TEST_F(SearchRun, TransitStopSearchListsStationsBeforeBusStopsOfTheChosenCityAndOpensAStopOnTheMap)
{
    // Behind its three buttons and the list's page buttons and five rows.
    auto key = [](char c) { return "tap " + std::to_string(3 + 2 + 5 + IME_REL_LETTERS + (c - 'a')); };
    std::vector<Step> steps = toSearchMenu(true);
    for (Step st : std::vector<Step>{
             {"tap 14", SCREEN_TRANSIT_STOP_SEARCH,
              [] {
                  // 10000 is no data set of the transit data: nothing to list.
                  EXPECT_EQ(qdx_scr_TransitCity(), 10000);
                  EXPECT_EQ(stops().tf.rowCount, 0);
                  EXPECT_EQ(stops().tf.markedRow, -1);
              }},
             {"tap 2", SCREEN_TRANSIT_CITY_CHOICE,
              [] { EXPECT_EQ(qdx_scr_State()->search.transitCity.ls.count, 2); }},
             {"snapshot transit-cities"},
             // The list's rows follow back, map and the two page buttons.
             {"tap 4", SCREEN_TRANSIT_STOP_SEARCH,
              [] {
                  EXPECT_EQ(qdx_scr_TransitCity(), 110100);
                  // Every stop of the new city without typing: stations first, then bus stops,
                  // and the stop named as neither is left out.
                  ASSERT_EQ(stops().tf.rowCount, 4);
                  EXPECT_EQ(row(0), u"东直门地铁站");
                  EXPECT_EQ(row(1), u"北新桥地铁站");
                  EXPECT_EQ(row(2), u"东直门公交站");
                  EXPECT_EQ(row(3), u"东四十条公交场");
              }},
             {"snapshot transit-stops"},
             {key('d')},
             {key('z')},
             {key('m'), SCREEN_TRANSIT_STOP_SEARCH,
              [] {
                  ASSERT_EQ(stops().tf.rowCount, 2);
                  EXPECT_EQ(row(0), u"东直门地铁站");
                  EXPECT_EQ(row(1), u"东直门公交站");
              }},
             {"snapshot transit-dzm"},
             {"tap 6", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(text(s->chosen.name), u"东直门公交站");
                  EXPECT_EQ(s->chosen.category, TRANSIT_ROW_CATEGORY);
                  EXPECT_EQ(s->chosen.distance, 0);
                  EXPECT_EQ(s->chosen.x, 419115000);
                  EXPECT_EQ(s->chosen.y, 143755000);
                  EXPECT_EQ(s->browse.rowCount, 2);
                  EXPECT_EQ(s->browse.row, 1);
                  EXPECT_EQ(s->current, nullptr);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The same way at 240x320, where the lists hold seven rows a page and the panel follows them.
TEST_F(SearchRun, TransitStopSearchAndItsCityChoiceAt240x320)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->searchDistrict = 110000;
             p->districtFromPosition = 0;
             p->panelType = PANEL_LETTERS;
             p->searchPopupSwitch = 0;
         }},
        {"key F12", SCREEN_KEYWORD_SEARCH},
        {"tap 3", SCREEN_SEARCH_MENU},
        {"tap 3", SCREEN_SEARCH_MENU},
        {"tap 14", SCREEN_TRANSIT_STOP_SEARCH},
        {"tap 2", SCREEN_TRANSIT_CITY_CHOICE},
        {"snapshot transit-cities-240x320"},
        {"tap 5", SCREEN_TRANSIT_STOP_SEARCH,
         [] {
             EXPECT_EQ(qdx_scr_TransitCity(), 440300);
             ASSERT_EQ(stops().tf.rowCount, 2);
             EXPECT_EQ(row(0), u"福田地铁站");
             EXPECT_EQ(row(1), u"车公庙公交站");
             EXPECT_EQ(stops().tf.firstPanelButton, 3 + 2 + 7);
         }},
        {"snapshot transit-stops-240x320"},
        {"tap " + std::to_string(3 + 2 + 7 + IME_REL_LETTERS + ('c' - 'a')), SCREEN_TRANSIT_STOP_SEARCH,
         [] {
             ASSERT_EQ(stops().tf.rowCount, 1);
             EXPECT_EQ(row(0), u"车公庙公交站");
         }},
        {"tap 5", SCREEN_POINT_ON_MAP, [] { EXPECT_EQ(text(qdx_scr_SearchState()->chosen.name), u"车公庙公交站"); }},
    };
    RunResult r = run(steps, 240, 320);
    EXPECT_RUN_OK(r);
}

// The gate in front of the stop search, as a user types and deletes (rows: what the list
// holds at that moment).
TEST(TransitSearchGate, ALongerTextIsNotSearchedWhereTheShorterFoundNothing)
{
    TransitSearchGate g{};
    qdx_scr_TransitSearchGateReset(&g);
    std::u16string nineteen(19, u'东');
    struct Case {
        const char16_t* text;  // null: no text
        int32_t rows;
        bool search;
        const char* what;
    } cases[] = {
        {u"", 0, false, "the first empty text after a reset without the return mark"},
        {u"东", 0, true, "a first character"},
        {u"东直", 5, true, "one more after a text that found something"},
        {u"东直门", 0, false, "one more after a text that found nothing"},
        {u"东直", 0, false, "back to a length that found nothing"},
        {u"东", 0, true, "back to a length that found something"},
        {u"", 3, true, "emptied: the whole city again"},
        {u"", 3, false, "empty again"},
        {nullptr, 3, false, "no text"},
        {u"西", 0, true, "a new first character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qdx_scr_TransitSearchGate(&g, reinterpret_cast<const uint16_t*>(c.text), c.rows), c.search) << c.what;
    // At the field's 19 characters nothing more is searched.
    g = TransitSearchGate{};
    EXPECT_TRUE(qdx_scr_TransitSearchGate(&g, w(nineteen.c_str()), 0));
    EXPECT_TRUE(qdx_scr_TransitSearchGate(&g, w(nineteen.c_str()), 4));
    EXPECT_FALSE(qdx_scr_TransitSearchGate(&g, w(nineteen.c_str()), 4));
    // The return mark lets the first empty text list everything, once.
    g = TransitSearchGate{};
    g.returnMark = true;
    EXPECT_TRUE(qdx_scr_TransitSearchGate(&g, w(u""), 0));
    EXPECT_FALSE(g.returnMark);
}

TEST_F(SearchRun, CityKeywordSearchListsItsCategoryInTheChosenCity)
{
    const CityKeywordSearchState& k = qdx_scr_State()->search.cityKeyword;
    std::vector<Step> steps = toSearchMenu(true);
    for (Step st : std::vector<Step>{
             {"tap 12", SCREEN_CITY_KEYWORD_SEARCH,
              [&] {
                  EXPECT_EQ(qdx_scr_CityKeywordCity(), 10000);
                  EXPECT_EQ(k.tf.rowCount, 0);  // the fixture has no file of district 10000
                  EXPECT_EQ(k.tf.markedRow, -1);
              }},
             {"tap 2", SCREEN_CITY_CHOICE,
              [] {
                  EXPECT_EQ(qdx_scr_State()->search.cityChoice.ls.count, 7);
                  EXPECT_EQ(qdx_scr_State()->search.cityChoice.ls.markedRow, 0);
                  // The fixture has no district 20000: its row, the second, is blank.
                  uint16_t name[8] = {};
                  qdx_scr_DistrictShortName(20000, name, 8);
                  EXPECT_EQ(name[0], 0);
              }},
             {"snapshot city-choice"},
             // A blank row is no choice: the list stays, the city with it.
             {"tap 5", SCREEN_CITY_CHOICE, [] { EXPECT_EQ(qdx_scr_CityKeywordCity(), 10000); }},
             // Hong Kong is the seventh row: the second page's first.
             {"tap 3"},
             {"tap 4", SCREEN_CITY_KEYWORD_SEARCH,
              [&] {
                  EXPECT_EQ(qdx_scr_CityKeywordCity(), 852000);
                  EXPECT_EQ(k.tf.screen.focus, 2);  // back on the city button
                  EXPECT_EQ(k.tf.screen.callerId, SCREEN_SEARCH_MENU);
                  ASSERT_EQ(k.tf.rowCount, 2);
                  EXPECT_EQ(k.tf.markedRow, 0);
                  for (int i = 0; i < 2; ++i) EXPECT_EQ(qdx_scr_SearchResults()[i].category, 1311);
              }},
             {"snapshot city-keyword",
              SCREEN_CITY_KEYWORD_SEARCH,
              [] {
                  // The city's name, 香港特別行政區, is wider than its button: it is cut to the
                  // button, not drawn over the band beside it.
                  const ScreenButton& b = button(2);
                  const uint32_t c = (uint32_t)qdx_lay_Store()->cityKeywordSearch.cityNameTextColour;
                  const uint16_t ink = uint16_t(((c & 0xFF) >> 3) << 11 | (((c >> 8) & 0xFF) >> 2) << 5 | ((c >> 16) & 0xFF) >> 3);
                  int inside = 0, beside = 0;
                  for (int y = b.y1; y <= b.y2; ++y) {
                      for (int x = b.x1; x <= b.x2; ++x) inside += screenPixel(x, y) == ink;
                      for (int x = b.x2 + 1; x <= b.x2 + 30; ++x) beside += screenPixel(x, y) == ink;
                  }
                  EXPECT_GT(inside, 50);
                  EXPECT_EQ(beside, 0);
              }},
             {"tap 5", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(s->chosen.category, 1311);
                  EXPECT_EQ(s->browse.rowCount, 2);
                  EXPECT_EQ(s->browse.row, 0);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

DistrictBrowseState& browse() { return qdx_scr_State()->search.district; }

TEST_F(SearchRun, DistrictBrowseDescendsListsACityItselfFirstAndShowsTheChosenDistrict)
{
    std::vector<Step> steps = toSearchMenu(false);
    for (Step st : std::vector<Step>{
             {"tap 10", SCREEN_DISTRICT_BROWSE,
              [] {
                  EXPECT_EQ(browse().level, 0);
                  EXPECT_EQ(browse().tf.field.panelHidden, 1);
                  ASSERT_GE(browse().tf.rowCount, 2);
                  EXPECT_EQ(qdx_scr_SearchCodes()[0].code, 110000);
              }},
             {"snapshot district-provinces"},
             // Rows follow five buttons and the two page buttons.
             {"tap 7", SCREEN_DISTRICT_BROWSE,
              [] {
                  // Under a province that is no top-level code: its cities, no own row.
                  EXPECT_EQ(browse().level, 1);
                  EXPECT_EQ(browse().slots[0].code, 110000);
                  EXPECT_FALSE(browse().ownRow);
                  ASSERT_EQ(browse().tf.rowCount, 1);
                  EXPECT_EQ(qdx_scr_SearchCodes()[0].code, 110100);
              }},
             {"tap 7", SCREEN_DISTRICT_BROWSE,
              [] {
                  // The third level starts with the city itself.
                  EXPECT_EQ(browse().level, 2);
                  EXPECT_TRUE(browse().ownRow);
                  ASSERT_EQ(browse().tf.rowCount, 4);
                  EXPECT_EQ(qdx_scr_SearchCodes()[0].code, 110101);
              }},
             {"snapshot district-city"},
             {"key ESCAPE", SCREEN_DISTRICT_BROWSE,
              [] {
                  EXPECT_EQ(browse().level, 1);
                  EXPECT_EQ(browse().tf.markedRow, 0);  // the row chosen to go deeper
              }},
             {"tap 7", SCREEN_DISTRICT_BROWSE, [] { EXPECT_EQ(browse().level, 2); }},
             {"tap 8", SCREEN_POINT_ON_MAP,
              [] {
                  const SearchScreensState* s = qdx_scr_SearchState();
                  EXPECT_EQ(s->chosen.category, 0);
                  EXPECT_EQ(s->chosen.x, 419097600);  // the centre of 110101
                  EXPECT_EQ(s->chosen.y, 143740800);
                  EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, 419097600);
                  EXPECT_EQ(s->browse.row, s->browse.rowCount == 4 ? 1 : 0);
                  EXPECT_EQ(s->current, nullptr);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(SearchRun, DistrictBrowseNameSearchShowsADistrictOfAnyLevelAtOnce)
{
    constexpr int kFirst = 5 + 2 + 5;  // the panel behind five buttons, page buttons and rows
    std::vector<Step> steps = toSearchMenu(false);
    for (Step st : std::vector<Step>{
             {"tap 10", SCREEN_DISTRICT_BROWSE},
             // The panel's show key, then D and C on the soft keys.
             {"tap " + std::to_string(kFirst + IME_REL_FUNCTION + 4), SCREEN_DISTRICT_BROWSE,
              [] { EXPECT_EQ(browse().tf.field.panelHidden, 0); }},
             {"tap " + std::to_string(kFirst + IME_REL_LETTERS + ('d' - 'a'))},
             {"tap " + std::to_string(kFirst + IME_REL_LETTERS + ('c' - 'a')), SCREEN_DISTRICT_BROWSE,
              [] {
                  EXPECT_TRUE(browse().nameMode);
                  ASSERT_GE(browse().tf.rowCount, 1);
                  EXPECT_EQ(qdx_scr_SearchCodes()[0].code, 110101);
              }},
             {"tap 7", SCREEN_POINT_ON_MAP,
              [] {
                  EXPECT_EQ(browse().level, 0);  // shown without descending
                  EXPECT_EQ(qdx_scr_SearchState()->chosen.x, 419097600);
              }},
         })
        steps.push_back(st);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

int8_t savedRadius(const frametest::fs::path& settings)
{
    // The settings record is saved whole at byte 128 of the file; the radius is its byte 12.
    std::ifstream in(settings, std::ios::binary);
    in.seekg(128 + 12);
    char v = -1;
    in.read(&v, 1);
    return in ? (int8_t)v : -1;
}

TEST_F(SearchRun, SearchRadiusBackKeepsTheStoredRadiusAndOkStoresAndSavesIt)
{
    auto radiusText = [] {
        uint16_t t[32] = {};
        qdx_scr_QuickNearbyRadiusText(t, 32);
        return text(t);
    };
    const SearchRadiusState& r = qdx_scr_State()->search.radius;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             qdx_hmi_GetParamRecord()->searchRadius = 1;
             qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
         }},
        {"tap 2", SCREEN_SEARCH_RADIUS,
         [&] {
             EXPECT_EQ(r.copy, 1);
             EXPECT_EQ(r.screen.focus, 13);
         }},
        {"snapshot search-radius"},
        {"tap 4", SCREEN_SEARCH_RADIUS, [&] { EXPECT_EQ(r.copy, 4); }},
        {"tap 13", SCREEN_QUICK_NEARBY,
         [&] {
             EXPECT_EQ(qdx_hmi_GetParamRecord()->searchRadius, 1);
             EXPECT_EQ(radiusText(), u"搜索范围:1km");
         }},
        {"tap 2", SCREEN_SEARCH_RADIUS, [&] { EXPECT_EQ(r.copy, 1); }},
        {"tap 8", SCREEN_SEARCH_RADIUS, [&] { EXPECT_EQ(r.copy, 2); }},  // a radio mark acts as its row
        {"tap 12", SCREEN_QUICK_NEARBY,
         [&] {
             EXPECT_EQ(qdx_hmi_GetParamRecord()->searchRadius, 2);
             EXPECT_EQ(savedRadius(settingsFile()), 2);
             EXPECT_EQ(radiusText(), u"搜索范围:2km");
             EXPECT_EQ(qdx_scr_QuickNearbyRadius(), 2000);
         }},
    };
    RunResult res = run(steps);
    EXPECT_RUN_OK(res);
}

// Every search screen at the largest and the smallest screen size, with text typed where
// it has a field, as a user meets them from the map: each shows its list filled from the
// typed text (the frames, with QDX_TEST_FRAMES set, are the ones to look at). The panel's
// keys follow the screen's buttons, the list's page buttons and rows: five rows a page at
// 800x480, seven at 240x320.
TEST_F(SearchRun, EverySearchScreenAtBothSizesFillsItsListFromTypedText)
{
    for (auto [W, H] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        const std::string size = "-" + std::to_string(W) + "x" + std::to_string(H);
        const int rows = W == 240 ? 7 : 5;
        // Letters on the panel of a screen with `own` buttons of its own.
        auto type = [rows](int own, const char* letters) {
            std::string lines;
            for (const char* c = letters; *c; ++c)
                lines += "tap " + std::to_string(own + 2 + rows + IME_REL_LETTERS + (*c - 'a')) + "\n";
            return lines;
        };
        auto show = [rows](int own) { return "tap " + std::to_string(own + 2 + rows + IME_REL_FUNCTION + 4); };
        auto listed = [](const TextFieldScreenState& tf, int atLeast) {
            return [&tf, atLeast] {
                EXPECT_GE(tf.rowCount, atLeast);
                EXPECT_NE(fieldText(), u"");
            };
        };
        // The city keyword and transit stop searches stand their city button and list where
        // the city keyword record says (the district browse's list starts elsewhere).
        auto onCityKeywordPlaces = [] {
            const CityKeywordSearchGeometry& g = qdx_lay_Store()->cityKeywordSearch;
            const ScreenButton* b = qdx_hmi_ButtonStore();
            EXPECT_EQ(b[2].x1 * 10000 + b[2].y1, g.cityButtonX * 10000 + g.cityButtonY);
            EXPECT_EQ(b[3 + 2].x1 * 10000 + b[3 + 2].y1, g.listX * 10000 + g.listY);  // the first row
        };
        // The two city choices stand their map button and list where the city choice record
        // says, under the search screens' shared band.
        auto onCityChoicePlaces = [] {
            const CityChoiceGeometry& g = qdx_lay_Store()->cityChoice;
            const ScreenButton* b = qdx_hmi_ButtonStore();
            EXPECT_EQ(b[1].x1 * 10000 + b[1].y1, g.mapButtonX * 10000 + g.mapButtonY);
            EXPECT_EQ(b[2 + 2].x1 * 10000 + b[2 + 2].y1, g.listX * 10000 + g.listY);  // the first row
            expectTitleBand(kSearchTitleBand);
        };
        SearchScreensState& ss = qdx_scr_State()->search;
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP,
             [] {
                 NaviParamRecord* p = qdx_hmi_GetParamRecord();
                 p->searchDistrict = 110000;
                 p->districtFromPosition = 0;
                 p->panelType = PANEL_LETTERS;
                 p->searchPopupSwitch = 0;
                 p->searchRadius = 1;
             }},
            {"key F12", SCREEN_KEYWORD_SEARCH},
            {type(4, "bj"), SCREEN_KEYWORD_SEARCH, listed(ss.keyword.tf, 2)},
            {"snapshot keyword" + size, SCREEN_KEYWORD_SEARCH,
             [&ss] {
                 // The field covers neither the region nor the search-menu button (a shared edge
                 // pixel at 800x480 comes from the stated field width and is no cover).
                 const ScreenButton* b = qdx_hmi_ButtonStore();
                 const ScreenButton& field = b[ss.keyword.tf.field.fieldButton];
                 for (int slot : {2, 3})
                     EXPECT_FALSE(field.x1 < b[slot].x2 && b[slot].x1 < field.x2 && field.y1 < b[slot].y2 &&
                                  b[slot].y1 < field.y2)
                         << "slot " << slot << " field " << field.x1 << "," << field.y1 << "-" << field.x2 << "," << field.y2
                         << " button " << b[slot].x1 << "," << b[slot].y1 << "-" << b[slot].x2 << "," << b[slot].y2;
             }},
            {"tap 2", SCREEN_REGION_CHOICE},
            {show(5), SCREEN_REGION_CHOICE},
            {type(5, "gd"), SCREEN_REGION_CHOICE, listed(ss.region.tf, 1)},
            {"snapshot region-choice" + size},
            {"tap 0", SCREEN_KEYWORD_SEARCH},
            {"tap 3", SCREEN_SEARCH_MENU},
            {"snapshot search-menu" + size},
            {"tap 5", SCREEN_CROSSING_SEARCH},
            {type(3, "dz"), SCREEN_CROSSING_SEARCH, listed(ss.crossing.tf, 1)},
            {"snapshot crossing" + size},
            {"tap 0", SCREEN_SEARCH_MENU},
            {"tap 9", SCREEN_CATEGORY_SEARCH, [&ss] { EXPECT_GE(ss.category.tf.rowCount, 2); }},
            {"snapshot category" + size},
            {"tap 0", SCREEN_SEARCH_MENU},
            {"tap 10", SCREEN_DISTRICT_BROWSE},
            {show(5), SCREEN_DISTRICT_BROWSE},
            {type(5, "dc"), SCREEN_DISTRICT_BROWSE, listed(ss.district.tf, 1)},
            {"snapshot district-browse" + size},
            {"tap 0", SCREEN_SEARCH_MENU},
            {"tap 3", SCREEN_SEARCH_MENU, [&ss] { EXPECT_EQ(ss.menu.page, 1); }},
            {"snapshot search-menu-2" + size},
            {"tap 11", SCREEN_NAME_SEARCH},
            {type(3, "sz"), SCREEN_NAME_SEARCH, listed(ss.name, 1)},
            {"snapshot name" + size},
            {"tap 0", SCREEN_SEARCH_MENU},
            {"tap 14", SCREEN_TRANSIT_STOP_SEARCH},
            {"tap 2", SCREEN_TRANSIT_CITY_CHOICE},
            {"snapshot transit-city-choice" + size, SCREEN_TRANSIT_CITY_CHOICE, onCityChoicePlaces},
            {"tap 4", SCREEN_TRANSIT_STOP_SEARCH, [] { EXPECT_EQ(qdx_scr_TransitCity(), 110100); }},
            {type(3, "dz"), SCREEN_TRANSIT_STOP_SEARCH, listed(ss.transit.tf, 2)},
            {"snapshot transit-stops" + size, SCREEN_TRANSIT_STOP_SEARCH,
             [&] {
                 onCityKeywordPlaces();
                 expectTitleBand(1980);
             }},
            {"tap 0", SCREEN_SEARCH_MENU},
            {"tap 12", SCREEN_CITY_KEYWORD_SEARCH},
            {"tap 2", SCREEN_CITY_CHOICE},
            {"snapshot city-choice" + size, SCREEN_CITY_CHOICE, onCityChoicePlaces},
            {"tap 4", SCREEN_CITY_KEYWORD_SEARCH},
            {type(3, "b"), SCREEN_CITY_KEYWORD_SEARCH, [] { EXPECT_EQ(fieldText(), u"B"); }},
            {"snapshot city-keyword" + size, SCREEN_CITY_KEYWORD_SEARCH,
             [&] {
                 onCityKeywordPlaces();
                 expectTitleBand(1898);
             }},
            {"tap 1", SCREEN_MAIN_MAP,
             [] {
                 NaviParamRecord* p = qdx_hmi_GetParamRecord();
                 p->chosenX = 410600000;  // a point of Futian as the centre
                 p->chosenY = 81150000;
                 qdx_hmi_OpenScreen(SCREEN_MAP_BROWSE, SCREEN_QUICK_NEARBY, 0);
                 // Shown as the map browse's button would show it.
                 qdx_hmi_SetCurrentScreenId(SCREEN_QUICK_NEARBY);
                 qdx_hmi_RedrawCurrentScreen();
             }},
            {"", SCREEN_QUICK_NEARBY},
            {"snapshot quick-nearby" + size},
            {"tap 2", SCREEN_SEARCH_RADIUS},
            {"snapshot search-radius" + size},
            {"tap 13", SCREEN_QUICK_NEARBY},
            {"tap 8", SCREEN_QUICK_NEARBY},
            {"tap 9", SCREEN_NEARBY_RESULTS, [&ss] { EXPECT_GE(ss.nearby.tf.rowCount, 1); }},
            {"snapshot nearby-results" + size},
        };
        RunResult r = run(steps, W, H);
        EXPECT_RUN_OK(r);
    }
}

TEST(SearchSessionTables, AsciiKeywordsAndWideContainment)
{
    EXPECT_EQ(qdx_scr_SearchIsAsciiKeyword(nullptr), 0);
    EXPECT_EQ(qdx_scr_SearchIsAsciiKeyword(w(u"")), 1);
    EXPECT_EQ(qdx_scr_SearchIsAsciiKeyword(w(u"bj1~")), 1);
    EXPECT_EQ(qdx_scr_SearchIsAsciiKeyword(w(u"bj\u0080")), 0);
    EXPECT_EQ(qdx_scr_SearchIsAsciiKeyword(w(u"北j")), 0);
    const uint16_t* hay = w(u"北京西站");
    struct Case {
        const char16_t* needle;
        int32_t end, start;
        int want;
    } cases[] = {
        {u"西站", 4, 0, 1},  // ends exactly at end
        {u"西站", 3, 0, 0},  // would run past end
        {u"北京", 4, 1, 0},  // starts before start
        {u"京西", 4, 1, 1},
        {u"东", 4, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(qdx_scr_SearchContainsWide(w(c.needle), hay, c.end, c.start), c.want);
}

TEST(SearchSessionTables, CodeLookupAndTheToiletRowDroppedOnlyUnderItsParent)
{
    CodeInfo codes[4] = {};
    const int32_t sorted[4] = {1201, 2401, 2407, 2410};
    for (int i = 0; i < 4; ++i) codes[i].code = sorted[i];
    EXPECT_EQ(qdx_scr_SearchFindResultByCode(4, codes, nullptr, 2407), 2);
    EXPECT_EQ(qdx_scr_SearchFindResultByCode(4, codes, nullptr, 2408), -1);
    EXPECT_EQ(qdx_scr_SearchFindResultByCode(0, codes, nullptr, 1201), -1);
    // 44-byte rows with the code at byte 40.
    uint8_t small[3 * 44] = {};
    for (int i = 0; i < 3; ++i) std::memcpy(small + i * 44 + 40, &sorted[i], 4);
    EXPECT_EQ(qdx_scr_SearchFindResultByCode(3, nullptr, small, 2401), 1);
    int32_t n = 4;
    EXPECT_EQ(qdx_scr_SearchDropResultByCode(20013, &n, codes, 2407), -1);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(qdx_scr_SearchDropResultByCode(20014, &n, codes, 2407), 2);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(codes[2].code, 2410);
    EXPECT_EQ(codes[3].code, 0);
}

TEST(SearchSessionTables, TransitStopNamesByTheirEndings)
{
    EXPECT_EQ(qdx_scr_IsBusStopName(w(u"东直门公交场站")), 1);
    EXPECT_EQ(qdx_scr_IsBusStopName(w(u"东直门公交场")), 1);
    EXPECT_EQ(qdx_scr_IsBusStopName(w(u"公交站前街")), 0);
    EXPECT_EQ(qdx_scr_IsBusStopName(w(u"站")), 0);
    EXPECT_EQ(qdx_scr_IsRailStationName(w(u"东直门地铁站")), 1);
    EXPECT_EQ(qdx_scr_IsRailStationName(w(u"西站轻轨站")), 1);
    EXPECT_EQ(qdx_scr_IsRailStationName(w(u"地铁站口")), 0);
}

// A stop of a map compiled from plain OpenStreetMap names is listed under its own kind by
// the stop search, also when its long name had to be cut.
TEST(SearchSessionTables, CompiledStopNamesPassTheStopFilters)
{
    struct Case {
        int16_t kind;
        bool lightRail;
        const char16_t* name;
    } cases[] = {
        {1, false, u"Place d'Armes"},
        {1, false, u"Boulevard Princesse Charlotte Nord"},
        {2, false, u"Gare de Monaco"},
        {2, true, u"Cap d'Ail Tram Station Longue"},
    };
    for (const Case& c : cases) {
        MapcStop s{c.kind, {0, 0}, c.name, {}, c.lightRail};
        std::u16string stored = qdx_mapc_TransitStopName(s);
        EXPECT_EQ(qdx_scr_IsBusStopName(w(stored.c_str())), c.kind == 1 ? 1 : 0) << (int)stored.size();
        EXPECT_EQ(qdx_scr_IsRailStationName(w(stored.c_str())), c.kind == 2 ? 1 : 0) << (int)stored.size();
    }
}

// The hide key says what it does: hide while the panel is shown, bring the keyboard back
// while it is hidden, in every panel type.
TEST(SearchPanelFaces, HideKeyNamesTheKeyboardWhileThePanelIsHidden)
{
    char16_t one[2] = {};
    for (int type : {PANEL_HANDWRITING, PANEL_LETTERS, PANEL_DIGITS, PANEL_STROKES}) {
        EXPECT_EQ(std::u16string(qdx_scr_PanelKeyLabel(IME_REL_FUNCTION + 4, type, 1, one)), u"键盘") << type;
        EXPECT_EQ(std::u16string(qdx_scr_PanelKeyLabel(IME_REL_FUNCTION + 4, type, 0, one)), u"隐藏") << type;
        // The other keys keep their labels.
        EXPECT_EQ(std::u16string(qdx_scr_PanelKeyLabel(IME_REL_FUNCTION + 1, type, 1, one)), u"清除") << type;
    }
}

// The panel's key faces carry their labels whole: on the large screens, where a key of the
// letters' panel is 80 (640x480) or 100 (800x480) pixels wide, a two-character label such
// as the space key's is measured at the size it is drawn with and fits its key, so that it
// is centred in it and the next key's face does not cut it.
TEST_F(SearchRun, PanelKeyLabelsFitTheirKeysOnTheLargeScreens)
{
    for (auto [sw, sh] : {std::pair{640, 480}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP,
                 [] {
                     qdx_hmi_GetParamRecord()->panelType = PANEL_LETTERS;
                     qdx_hmi_GetParamRecord()->searchPopupSwitch = 0;
                 }},
                {"key F12", SCREEN_KEYWORD_SEARCH,
                 [] {
                     const KeywordSearchState& k = keyword();
                     const ScreenButton* b = qdx_hmi_ButtonStore() + k.tf.firstPanelButton;
                     int labels = 0;
                     for (int rel = IME_REL_FUNCTION; rel < IME_PANEL_BUTTONS; ++rel) {
                         char16_t one[2] = {};
                         const char16_t* label =
                             qdx_scr_PanelKeyLabel(rel, k.tf.field.panelType, k.tf.field.panelHidden, one);
                         if (!b[rel].enabled || !label[0]) continue;
                         int tw = 0, th = 0;
                         qdx_hmi_TextExtent(w(label), qdx_scr_SearchPanelGeometry()->keyTextSize, &tw, &th);
                         EXPECT_LE(tw, b[rel].x2 - b[rel].x1 - 1) << "key " << rel;
                         EXPECT_LE(th, b[rel].y2 - b[rel].y1 - 1) << "key " << rel;
                         ++labels;
                     }
                     EXPECT_GT(labels, 26);
                 }},
                {"close", QDX_SCREEN_QUIT},
            },
            sw, sh);
        EXPECT_RUN_OK(r);
    }
}

}  // namespace
