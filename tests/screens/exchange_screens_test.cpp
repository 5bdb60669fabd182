// Saved routes and stored tracks travelling between units through their exchange files, as
// a user does it: export ticked records, import them on a unit that has one of the names
// already (the conflict popup, "overwrite all"), read the files' bytes back at their
// offsets; damaged and hostile files refused or cut with a message; the track list with
// recording from fixes, the newest five tracks kept, following and deleting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

std::u16string text(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; i < 80 && t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}
std::u16string dialogText() { return text(qdx_scr_State()->dialog.text); }
std::u16string tableText(const TextSlot& t) { return text(qdx_hmi_TextW(&t)); }

void setName(uint16_t* out, const char16_t* name)
{
    std::memset(out, 0, 40);
    for (int i = 0; name[i] && i < 19; ++i) out[i] = (uint16_t)name[i];
}

RouteStore* routes() { return qdx_hmi_System()->routes; }
ExchangeScreensState* ex() { return qdx_scr_ExchangeState(); }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

SavedRoute route(const char16_t* name, int32_t x)
{
    SavedRoute r{};
    setName(r.name, name);
    r.start = RouteWaypoint{x, 158000000, {}, 1};
    r.destination = RouteWaypoint{x + 20000, 158020000, {}, 1};
    r.preference = 1;
    return r;
}

void setRoutes(const std::vector<SavedRoute>& list)
{
    RouteStore* r = routes();
    std::memset(r->routes, 0, sizeof r->routes);
    for (size_t i = 0; i < list.size(); ++i) r->routes[i] = list[i];
    r->count = (int32_t)list.size();
}

std::vector<std::u16string> routeNames()
{
    std::vector<std::u16string> out;
    for (int i = 0; i < routes()->count; ++i) out.push_back(text(routes()->routes[i].name));
    return out;
}

int32_t le32(const std::vector<uint8_t>& b, size_t at) { return qdx_core_GetLeS32(b.data() + at); }

void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { qdx_core_PutLeS32(b.data() + at, v); }

struct ExchangeRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        // Frames to look at get real fonts when a folder of them is named (the program
        // folder's own are empty, and text is then left out).
        prepareProgram = [](const frametest::fs::path& program) {
            if (const char* fonts = std::getenv("QDX_TEST_FONTS"); fonts && *fonts) {
                ASSERT_TRUE(copyFonts(fonts, program)) << fonts;
            }
        };
    }
    std::vector<uint8_t> readFile(const frametest::fs::path& rel)
    {
        std::ifstream in(program / rel, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(const frametest::fs::path& rel, const std::vector<uint8_t>& bytes)
    {
        frametest::fs::create_directories((program / rel).parent_path());
        std::ofstream out(program / rel, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
    // Edits the bytes of an exchange file in place, at the moment the step runs.
    template <typename Edit>
    std::function<void()> patch(const char* rel, Edit edit)
    {
        return [this, rel, edit] {
            std::vector<uint8_t> b = readFile(rel);
            ASSERT_GT(b.size(), 68u);
            edit(b);
            writeFile(rel, b);
        };
    }
};

const char* kRouteFile = "Route/RouteList.tlf";

// From the accepted notice to the saved routes list, with the given routes saved.
std::vector<Step> toRouteList(std::function<void()> seed)
{
    return {
        {"tap 0", SCREEN_MAIN_MAP, seed},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 2", SCREEN_ROUTE_PLAN_ID},
        {"tap 15", SCREEN_ROUTE_LIST_ID},
    };
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows of the exchange lists start at slot 7 (after the list's two page buttons).
std::string row(int k) { return "tap " + std::to_string(7 + k); }

TEST_F(ExchangeRun, ThreeExportedRoutesAreImportedOnAUnitWithOneOfTheNamesByOverwriteAll)
{
    std::vector<Step> steps = toRouteList([] {
        setRoutes({route(u"R1", 100), route(u"R2", 200), route(u"R3", 300), route(u"R4", 400)});
    });
    steps = steps + std::vector<Step>{
        {"tap 6", SCREEN_ROUTE_EXPORT,
         [] {
             EXPECT_EQ(ex()->routeExport.list.itemCount, 4);
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);  // nothing ticked
             EXPECT_EQ(ex()->routeExport.screen.focus, 2);
         }},
        // A disabled export is not run, neither by the pen nor by OK on its focus.
        {"tap 0", SCREEN_ROUTE_EXPORT, [] { ex()->routeExport.screen.focus = 0; }},
        {"key ENTER", SCREEN_ROUTE_EXPORT},
        {row(0), SCREEN_ROUTE_EXPORT},
        {row(2), SCREEN_ROUTE_EXPORT},
        {row(3), SCREEN_ROUTE_EXPORT,
         [] {
             const uint8_t* t = routes()->exportTicks;
             EXPECT_EQ(std::vector<int>(t, t + 5), (std::vector<int>{1, 0, 1, 1, 0}));
             EXPECT_NE(button(0).state, BUTTON_DISABLED);
         }},
        {"snapshot route-export"},
        {"tap 0", SCREEN_MESSAGE_BOX,
         [] { EXPECT_EQ(dialogText(), tableText(texts()->routeList[4])); }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID,
         [this] {
             std::vector<uint8_t> f = readFile(kRouteFile);
             ASSERT_EQ(f.size(), 68u + 3 * 1756u);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "Wendmark Navi RoutePlan");
             EXPECT_EQ(le32(f, 36), -1);
             EXPECT_EQ(le32(f, 40), 878068);  // the full size, whatever the count
             EXPECT_EQ(le32(f, 44), 20070901);
             EXPECT_EQ(le32(f, 48), 1);
             EXPECT_EQ(le32(f, 52), 500);
             EXPECT_EQ(le32(f, 56), 3);
             EXPECT_EQ(le32(f, 60), 68);
             EXPECT_EQ(le32(f, 64), 3 * 1756);
             EXPECT_EQ(f[68], 'R');
             EXPECT_EQ(f[70], '1');
             EXPECT_EQ(f[68 + 2 * 1756 + 2], '4');
             // The other unit: a route named as one in the file, and one of its own.
             setRoutes({route(u"R3", 999), route(u"Own", 555)});
         }},
        {"tap 5", SCREEN_ROUTE_IMPORT,
         [] {
             EXPECT_EQ(qdx_scr_RouteScreens()->routeList.import.count, 3u);
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);
         }},
        {"tap 4", SCREEN_ROUTE_IMPORT,
         [] {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(ex()->routeImport.ticks[i], 1) << i;
             EXPECT_FALSE(ex()->routeImport.tickAll);
         }},
        {"snapshot route-import"},
        // R1 is appended, R3 asks.
        {"tap 0", SCREEN_IMPORT_CONFLICT,
         [] {
             EXPECT_EQ(text(qdx_scr_State()->importConflict.text), u"\"R3\"已经存在,是否覆盖?");
             EXPECT_EQ(routeNames(), (std::vector<std::u16string>{u"R3", u"Own", u"R1"}));
         }},
        // Overwrite all: R3 takes the file's record and R4 is appended without a question.
        {"tap 4", SCREEN_ROUTE_LIST_ID,
         [this] {
             EXPECT_EQ(routeNames(), (std::vector<std::u16string>{u"R3", u"Own", u"R1", u"R4"}));
             EXPECT_EQ(routes()->routes[0].start.x, 300);
             EXPECT_EQ(qdx_scr_RouteScreens()->routeList.list.itemCount, 4);
             std::vector<uint8_t> rp = readFile("RPParams.tlf");
             ASSERT_GT(rp.size(), 68u);
             EXPECT_EQ(le32(rp, 56), 4);  // written when the import ended
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Renaming a saved route: the name editor starts from the route's name, the typed name
// becomes the route's, and it is on the disk as soon as the editor hands the list back, so
// a power cut afterwards does not bring the old name back.
TEST_F(ExchangeRun, ARenamedRouteIsInTheFileWhenTheListShowsIt)
{
    auto nameOnDisk = [this](int i) {
        std::vector<uint8_t> f = readFile("RPParams.tlf");
        SavedRoute r{};
        if (f.size() >= 68 + 1756u * (i + 1)) qdx_hmi_DecodeSavedRoute(f.data() + 68 + 1756 * i, &r);
        return text(r.name);
    };
    std::vector<Step> steps = toRouteList([] {
        setRoutes({route(u"R1", 150000000), route(u"R2", 150100000)});
        // The device offers text entry (both switches), and the name editor types letters.
        DeviceConfig* cfg = qdx_hmi_DeviceConfig();
        cfg->slot17 = cfg->slot18 = 2;
        qdx_hmi_GetParamRecord()->nameEditPanelType = PANEL_LETTERS;
    });
    steps = steps + std::vector<Step>{
        {"tap 11", SCREEN_ROUTE_LIST_ID},
        {"tap 4", SCREEN_NAME_EDIT},
        {"tap " + std::to_string(2 + IME_REL_LETTERS + ('x' - 'a')), SCREEN_NAME_EDIT,
         [] {
             uint16_t t[24] = {};
             qdx_ime_StoreFieldText(t);
             EXPECT_EQ(text(t), u"R2X");
         }},
        {"tap 0", SCREEN_ROUTE_LIST_ID,
         [&] {
             EXPECT_EQ(routeNames(), (std::vector<std::u16string>{u"R1", u"R2X"}));
             EXPECT_EQ(nameOnDisk(1), u"R2X");
             EXPECT_EQ(nameOnDisk(0), u"R1");
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// An answered conflict whose import then ends with a notice: the notice stands over the
// import list, not over what is left of the popup (which reaches below the notice's box).
TEST_F(ExchangeRun, TheNoticeAfterAnAnsweredConflictIsDrawnOverTheImportList)
{
    static uint16_t listPixel = 0;
    constexpr int BELOW_BOX_X = 300, BELOW_BOX_Y = 380;  // in the popup, under the notice's box
    std::vector<Step> steps = toRouteList([] {
        SavedRoute noEnd = route(u"X", 1);
        for (uint16_t& c : noEnd.name) c = u'Z';
        setRoutes({route(u"A", 10), noEnd});
        std::memset(routes()->exportTicks, 1, 2);
        ASSERT_EQ(qdx_hmi_SaveRouteList(qdx_hmi_ParamFilesOfRun()), 1);
        setRoutes({route(u"A", 30)});
    });
    steps = steps + std::vector<Step>{
        {"tap 5", SCREEN_ROUTE_IMPORT},
        {"tap 4", SCREEN_ROUTE_IMPORT, [] { listPixel = screenPixel(BELOW_BOX_X, BELOW_BOX_Y); }},
        {"tap 0", SCREEN_IMPORT_CONFLICT,
         [] { EXPECT_NE(screenPixel(BELOW_BOX_X, BELOW_BOX_Y), listPixel) << "the popup covers the point"; }},
        // Overwrite: the damaged record is left out and told.
        {"tap 2", SCREEN_MESSAGE_BOX,
         [] {
             EXPECT_EQ(dialogText(), tableText(texts()->importCheck[0]));
             EXPECT_EQ(routes()->routes[0].start.x, 10);
             EXPECT_EQ(screenPixel(BELOW_BOX_X, BELOW_BOX_Y), listPixel);
         }},
        {"snapshot route-import-notice"},
        {"key ENTER", SCREEN_ROUTE_LIST_ID},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Hostile route files: a count of a million, a data offset past the end, records whose
// names have no terminator or whose counts stand for points they do not hold.
// The question names the stored record, up to 19 characters of it: in every size a long name
// leaves every pixel of the title's text and of the four answers as a short one does (it ran
// over the answers, and in the small landscape sizes over the title).
TEST_F(ExchangeRun, TheConflictQuestionWithALongNameStaysClearOfTheTitleAndTheAnswers)
{
    auto ask = [](const char16_t* name) {
        return Step{"wait 0", 0, [name] {
                        ImportConflictRequest& r = qdx_scr_State()->importConflict;
                        std::memset(&r, 0, sizeof r);
                        qdx_hmi_WideCopy(r.title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->boxTitle[0]));
                        std::u16string t = u"\"" + std::u16string(name);
                        for (size_t i = 0; i < t.size(); ++i) r.text[i] = t[i];
                        qdx_hmi_WideAppend(r.text, 2 * DIALOG_TEXT_UNITS,
                                           qdx_hmi_TextW(&qdx_hmi_MessageTexts()->importConflict[0]));
                        qdx_scr_ImportConflictPopupOpen(SCREEN_MAIN_MAP, 0);
                        qdx_hmi_SetCurrentScreenId(SCREEN_IMPORT_CONFLICT);
                        qdx_hmi_RedrawCurrentScreen();
                    }};
    };
    // The pixels of the title's text rows and of the answers, as the last frame shows them.
    auto kept = [] {
        const ImportConflictPopupGeometry& g = qdx_lay_Store()->importConflictPopup;
        int w = 0, h = 0;
        qdx_hmi_TextExtent(qdx_scr_State()->importConflict.title, qdx_lay_Store()->messageBox.titleTextSize, &w, &h);
        std::vector<uint16_t> px;
        for (int y = g.conflictTitleY; y < g.conflictTitleY + (g.conflictTitleHeight - h) / 2 + h; ++y)
            for (int x = g.conflictTitleX; x < g.conflictTitleX + g.conflictTitleWidth; ++x) px.push_back(screenPixel(x, y));
        for (int slot = 2; slot <= 5; ++slot) {
            const ScreenButton& b = button(slot);
            for (int y = b.y1; y <= b.y2; ++y)
                for (int x = b.x1; x <= b.x2; ++x) px.push_back(screenPixel(x, y));
        }
        return px;
    };
    for (auto [w, h] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{400, 240}, std::pair{480, 234}, std::pair{480, 240}, std::pair{480, 272},
                        std::pair{480, 640}, std::pair{640, 480}, std::pair{800, 480}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        std::vector<uint16_t> shortName;
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP},
                ask(u"R3"),
                {"wait 10", SCREEN_IMPORT_CONFLICT, [&] { shortName = kept(); }},
                ask(u"北京市海淀区中关村大街二十七号中关村大厦"),
                {"wait 10", SCREEN_IMPORT_CONFLICT, [&] { EXPECT_TRUE(kept() == shortName); }},
                {"snapshot conflict-long-" + size},
                {"close", QDX_SCREEN_QUIT},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

TEST_F(ExchangeRun, HostileRouteFilesAreCutOrRefusedAndDamagedRecordsAreLeftOut)
{
    std::vector<Step> steps = toRouteList([] {
        SavedRoute noEnd = route(u"X", 1);
        for (uint16_t& c : noEnd.name) c = u'Z';
        SavedRoute manyVias = route(u"Vias", 2);
        manyVias.viaCount = 2;  // no via point is set
        setRoutes({route(u"A", 10), noEnd, manyVias, route(u"B", 20)});
        std::memset(routes()->exportTicks, 1, 4);
        ASSERT_EQ(qdx_hmi_SaveRouteList(qdx_hmi_ParamFilesOfRun()), 1);
        setRoutes({});
    });
    steps = steps + std::vector<Step>{
        {"", SCREEN_ROUTE_LIST_ID, patch(kRouteFile, [](std::vector<uint8_t>& b) { put32(b, 56, 1000000); })},
        // The count is cut to the four records the file holds.
        {"tap 5", SCREEN_ROUTE_IMPORT, [] { EXPECT_EQ(qdx_scr_RouteScreens()->routeList.import.count, 4u); }},
        {"tap 4", SCREEN_ROUTE_IMPORT},
        {"tap 0", SCREEN_MESSAGE_BOX,
         [] {
             EXPECT_EQ(dialogText(), tableText(texts()->importCheck[0]));
             EXPECT_EQ(routeNames(), (std::vector<std::u16string>{u"A", u"B"}));
         }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID, patch(kRouteFile, [](std::vector<uint8_t>& b) { put32(b, 60, 0x7FFFFFF0); })},
        {"tap 5", SCREEN_MESSAGE_BOX,
         [] {
             EXPECT_EQ(dialogText(), tableText(texts()->routeList[1]));
             EXPECT_EQ(routes()->count, 2);
         }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID, patch(kRouteFile, [](std::vector<uint8_t>& b) { put32(b, 44, 12345); })},
        {"tap 5", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), tableText(texts()->routeList[1])); }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A tap on the route list's next-page button turns one page, and one on its previous-page
// button one page back.
TEST_F(ExchangeRun, ATapOnARouteListPageButtonTurnsOnePage)
{
    const ListView& list = qdx_scr_RouteScreens()->routeList.list;
    std::vector<Step> steps = toRouteList([] {
        std::vector<SavedRoute> many;
        for (int i = 0; i < 30; ++i) many.push_back(route((u"R" + std::u16string(1, (char16_t)(u'A' + i))).c_str(), 100 + i));
        setRoutes(many);
    });
    steps = steps + std::vector<Step>{
        {"tap 9", SCREEN_ROUTE_LIST_ID, [&] {
             ASSERT_GT(list.visibleRows, 0);
             ASSERT_GT(list.itemCount, 3 * list.visibleRows);
             EXPECT_EQ(list.firstItem, list.visibleRows);
         }},
        {"tap 9", SCREEN_ROUTE_LIST_ID, [&] { EXPECT_EQ(list.firstItem, 2 * list.visibleRows); }},
        {"tap 8", SCREEN_ROUTE_LIST_ID, [&] { EXPECT_EQ(list.firstItem, list.visibleRows); }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// After a question box over the list (a deletion answered or not), the list shows the page
// of the selected route, not the first page with the selection out of sight.
TEST_F(ExchangeRun, TheRouteListStaysOnTheSelectedRouteAfterADeletion)
{
    const ListView& list = qdx_scr_RouteScreens()->routeList.list;
    const RouteListState& s = qdx_scr_RouteScreens()->routeList;
    // Two pages of four rows and two routes over.
    std::vector<Step> steps = toRouteList([] {
        std::vector<SavedRoute> many;
        for (int i = 0; i < 10; ++i) many.push_back(route((u"R" + std::u16string(1, (char16_t)(u'A' + i))).c_str(), 100 + i));
        setRoutes(many);
    });
    auto onPage = [&](int selected) {
        return [&, selected] {
            EXPECT_EQ(s.selected, selected);
            EXPECT_LE(list.firstItem, selected);
            EXPECT_GT(list.firstItem + list.visibleRows, selected);
        };
    };
    steps = steps + std::vector<Step>{
        {"tap 9", SCREEN_ROUTE_LIST_ID, [&] { ASSERT_EQ(list.visibleRows, 4); }},
        {"tap 11", SCREEN_ROUTE_LIST_ID, onPage(5)},
        {"tap 3", SCREEN_MESSAGE_BOX},
        {"key ESCAPE", SCREEN_ROUTE_LIST_ID, onPage(5)},
        {"tap 9", SCREEN_ROUTE_LIST_ID},
        {"tap 11", SCREEN_ROUTE_LIST_ID, onPage(9)},
        {"tap 3", SCREEN_MESSAGE_BOX},
        {"tap 3", SCREEN_ROUTE_LIST_ID,
         [&] {
             EXPECT_EQ(routes()->count, 9);
             onPage(8)();
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A full list ends the import: the routes imported before stay and are written.
TEST_F(ExchangeRun, AnImportThatFillsTheRouteListStopsWithTheFullListMessage)
{
    std::vector<Step> steps = toRouteList([] {
        setRoutes({route(u"N1", 1), route(u"N2", 2), route(u"N3", 3)});
        std::memset(routes()->exportTicks, 1, 3);
        ASSERT_EQ(qdx_hmi_SaveRouteList(qdx_hmi_ParamFilesOfRun()), 1);
        std::vector<SavedRoute> many;
        for (int i = 0; i < ROUTE_CAPACITY - 1; ++i) {
            std::u16string n = u"S" + std::u16string(1, (char16_t)(u'A' + i % 26)) +
                               std::u16string(1, (char16_t)(u'A' + i / 26));
            many.push_back(route(n.c_str(), 1000 + i));
        }
        setRoutes(many);
    });
    steps = steps + std::vector<Step>{
        {"tap 5", SCREEN_ROUTE_IMPORT},
        {"tap 4", SCREEN_ROUTE_IMPORT},
        {"tap 0", SCREEN_MESSAGE_BOX,
         [this] {
             EXPECT_EQ(dialogText(), tableText(texts()->routeList[3]));
             ASSERT_EQ(routes()->count, ROUTE_CAPACITY);
             EXPECT_EQ(text(routes()->routes[ROUTE_CAPACITY - 1].name), u"N1");
             std::vector<uint8_t> rp = readFile("RPParams.tlf");
             ASSERT_GT(rp.size(), 68u);
             EXPECT_EQ(le32(rp, 56), ROUTE_CAPACITY);
         }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID, [] { EXPECT_EQ(qdx_scr_RouteScreens()->routeList.list.itemCount, 500); }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// ---- stored tracks

TrackStore* tracks() { return qdx_hmi_System()->tracks; }
const char* kTrackFile = "Track/HisTrack.tlf";

TrackRecord track(const char16_t* name, int points, int16_t flag = 0)
{
    TrackRecord t{};
    setName(t.name, name);
    t.pointCount = (int16_t)points;
    t.followed = flag;
    for (int i = 0; i < points; ++i) t.points[i] = TrackPoint{26000000 + 100 * i, 158000000 + 3600 * i};
    return t;
}

void setTracks(const std::vector<TrackRecord>& list)
{
    TrackStore* ts = tracks();
    std::memset(ts->slots, 0, sizeof ts->slots);
    for (size_t i = 0; i < list.size(); ++i) ts->slots[i] = list[i];
    ts->count = (int16_t)list.size();
}

std::vector<std::u16string> trackNames()
{
    std::vector<std::u16string> out;
    for (int i = 0; i < tracks()->count; ++i) out.push_back(text(tracks()->slots[i].name));
    return out;
}

// Fixes as the controller hands each one to the recorder: the vehicle moves about 110 m
// north between two of them, with a live fix (or none).
void emulateFixes(int n, int32_t firstY, int16_t gpsState = 0)
{
    NaviContext* ctx = qdx_hmi_Context();
    ctx->params->gpsState = gpsState;
    for (int i = 0; i < n; ++i) {
        ctx->position->x = 26000000;
        ctx->position->y = firstY + 3600 * i;
        qdx_hmi_TrackAddPoint();
    }
}

// From the accepted notice to the track list, with the given tracks stored.
std::vector<Step> toTrackList(std::function<void()> seed)
{
    return {
        {"tap 0", SCREEN_MAIN_MAP, seed},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 4", SCREEN_TRACK_LIST_ID},
    };
}

// Track list rows start at slot 11, after the list's page buttons 9 and 10.
std::string trackRow(int k) { return "tap " + std::to_string(11 + k); }

void recordingFramesAt(ExchangeRun& t, int w, int h, const std::string& frame)
{
    std::vector<Step> steps = toTrackList([] { setTracks({}); });
    steps = steps + std::vector<Step>{
        {"tap 8", SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(tracks()->recording.followed, 1);
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);  // nothing selected
             emulateFixes(300, 158000000);
             EXPECT_EQ(tracks()->recording.pointCount, 300);
         }},
        {"snapshot " + frame + "-recording"},
        {"tap 8", SCREEN_TRACK_LIST_ID,
         [&t] {
             EXPECT_EQ(tracks()->recording.followed, 0);
             ASSERT_EQ(tracks()->count, 1);
             const TrackRecord& r = tracks()->slots[0];
             EXPECT_EQ(r.pointCount, 300);
             EXPECT_EQ(r.points[299].y, 158000000 + 3600 * 299);
             // A live fix names the track by its time: year_month_day_hour_minute_second.
             std::u16string name = text(r.name);
             EXPECT_EQ(std::count(name.begin(), name.end(), u'_'), 5) << std::string(name.begin(), name.end());
             EXPECT_EQ(ex()->trackList.list.itemCount, 1);
             std::vector<uint8_t> f = t.readFile("HisTrackParams.tlf");
             ASSERT_GE(f.size(), 68u + 8044u);
             EXPECT_EQ(le32(f, 56), 1);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68), 300);
             // The next fix with recording off stores nothing more.
             emulateFixes(1, 159000000);
             EXPECT_EQ(tracks()->count, 1);
         }},
        {trackRow(0), SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(ex()->trackList.selected, 0);
             EXPECT_NE(button(0).state, BUTTON_DISABLED);
         }},
        {"snapshot " + frame},
    };
    RunResult r = t.run(steps, w, h);
    EXPECT_RUN_OK(r);
}

TEST_F(ExchangeRun, ThreeHundredFixesWithRecordingOnGiveATrackInTheList)
{
    recordingFramesAt(*this, 800, 480, "track-list-800x480");
    recordingFramesAt(*this, 240, 320, "track-list-240x320");
}

// The track being recorded is one record whichever screen switches it: started from the
// navigation menu it collects the fixes, every hundredth point writes it with its switch,
// and a restart goes on with it where the last run left it; stopped, the next fix stores it
// and the track list shows it.
TEST_F(ExchangeRun, ARecordingStartedFromTheNavigationMenuIsWrittenAndGoesOnAfterARestart)
{
    constexpr int32_t kNavigationMenu = 836766;
    auto recordingInFile = [this](int16_t* count, int16_t* flag, int32_t* lastY) {
        std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
        ASSERT_EQ(f.size(), (size_t)TRACK_PARAMS_SIZE);
        *count = qdx_core_GetLeS16(f.data() + TRACK_RECORDING_OFFSET);
        *flag = qdx_core_GetLeS16(f.data() + TRACK_RECORDING_OFFSET + 2);
        *lastY = *count > 0 ? le32(f, TRACK_RECORDING_OFFSET + 44 + 8 * (size_t)(*count - 1) + 4) : 0;
    };
    RunResult first = run({
        {"tap 0", SCREEN_MAIN_MAP, [] { setTracks({}); }},
        {"tap 12", kNavigationMenu},
        {"tap 3", kNavigationMenu,
         [&] {
             emulateFixes(150, 158000000);
             EXPECT_EQ(tracks()->recording.pointCount, 150);
             int16_t count = 0, flag = 0;
             int32_t lastY = 0;
             recordingInFile(&count, &flag, &lastY);
             EXPECT_EQ(count, 100) << "the hundredth point writes the track being recorded";
             EXPECT_EQ(flag, 1);
             EXPECT_EQ(lastY, 158000000 + 3600 * 99);
         }},
    });
    EXPECT_RUN_OK(first);

    RunResult second = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             // Closing saved the points after the hundredth as well; recording goes on.
             const TrackRecord& r = tracks()->recording;
             EXPECT_EQ(r.followed, 1);
             ASSERT_EQ(r.pointCount, 150);
             EXPECT_EQ(r.points[149].y, 158000000 + 3600 * 149);
             emulateFixes(50, 158000000 + 3600 * 150);
             EXPECT_EQ(tracks()->recording.pointCount, 200);
         }},
        {"tap 12", kNavigationMenu},
        {"tap 3", kNavigationMenu,
         [] {
             EXPECT_EQ(tracks()->recording.followed, 0);
             emulateFixes(1, 159000000);
             ASSERT_EQ(tracks()->count, 1);
             EXPECT_EQ(tracks()->slots[0].pointCount, 200);
             EXPECT_EQ(tracks()->slots[0].points[199].y, 158000000 + 3600 * 199);
         }},
        {"tap 7", SCREEN_MAIN_MAP},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 4", SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(ex()->trackList.list.itemCount, 1);
             EXPECT_EQ(ex()->trackList.recording, 0);
         }},
    });
    EXPECT_RUN_OK(second);
}

// A long drive: each full recording (1000 points) becomes a stored track and recording goes
// on. The stored tracks are written when one is added, not only when the program ends: the
// hundredth point of the next recording writes its part of the file over the full one, and a
// unit switched off with the ignition would otherwise have lost the thousand points. Six full
// recordings keep the newest five.
TEST_F(ExchangeRun, FullRecordingsOfALongDriveAreWrittenAsStoredTracksAndTheNewestFiveKept)
{
    constexpr int32_t kNavigationMenu = 836766;
    constexpr int32_t y0 = 158000000;
    auto fileTracks = [this](int32_t* count, int16_t* firstPoints, int32_t* firstY) {
        std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
        ASSERT_EQ(f.size(), (size_t)TRACK_PARAMS_SIZE);
        *count = le32(f, 56);
        *firstPoints = qdx_core_GetLeS16(f.data() + 68);
        *firstY = le32(f, 68 + 44 + 4);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, [] { setTracks({}); }},
        {"tap 12", kNavigationMenu},
        {"tap 3", kNavigationMenu,
         [&] {
             // Fix 1000 finds the recording full: it is stored and the next one starts there.
             emulateFixes(1250, y0);
             ASSERT_EQ(tracks()->count, 1);
             EXPECT_EQ(tracks()->slots[0].pointCount, 1000);
             EXPECT_EQ(tracks()->recording.pointCount, 250);
             EXPECT_EQ(tracks()->recording.points[0].y, y0 + 3600 * 1000);
             int32_t count = 0, firstY = 0;
             int16_t points = 0;
             fileTracks(&count, &points, &firstY);
             EXPECT_EQ(count, 1);
             EXPECT_EQ(points, 1000);
             EXPECT_EQ(firstY, y0);

             emulateFixes(5001 - 1250, y0 + 3600 * 1250);
             EXPECT_EQ(tracks()->count, 5);
             fileTracks(&count, &points, &firstY);
             EXPECT_EQ(count, 5);
             EXPECT_EQ(firstY, y0) << "the first five are all kept";
             emulateFixes(1000, y0 + 3600 * 5001);
             ASSERT_EQ(tracks()->count, 5);
             EXPECT_EQ(tracks()->slots[0].points[0].y, y0 + 3600 * 1000) << "the oldest made way";
             fileTracks(&count, &points, &firstY);
             EXPECT_EQ(count, 5);
             EXPECT_EQ(points, 1000);
             EXPECT_EQ(firstY, y0 + 3600 * 1000);
         }},
    });
    EXPECT_RUN_OK(r);
}

// On a unit with text entry, stopping a recording from the navigation menu offers its default
// name in the name editor: a stored track's name is refused, the name typed stores the track,
// which the track list shows and a restart keeps (the next fix does not store it again).
TEST_F(ExchangeRun, AStoppedRecordingIsNamedInTheEditorAndStoredUnderTheNameTyped)
{
    constexpr int32_t kNavigationMenu = 836766;
    auto line = [](const char16_t* want) {
        return [want] {
            uint16_t t[24] = {};
            qdx_ime_StoreFieldText(t);
            EXPECT_EQ(text(t), want);
        };
    };
    RunResult first = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             setTracks({track(u"T1", 3)});
             DeviceConfig* cfg = qdx_hmi_DeviceConfig();
             cfg->slot17 = cfg->slot18 = 2;
             qdx_hmi_GetParamRecord()->nameEditPanelType = PANEL_LETTERS;
         }},
        {"tap 12", kNavigationMenu},
        {"tap 3", kNavigationMenu,
         [] {
             emulateFixes(5, 150000000);
             qdx_hmi_Context()->params->gpsState = 1;  // no live fixes: a numbered name
         }},
        {"tap 3", SCREEN_NAME_EDIT, line(u"未命名1")},
        {"tap " + std::to_string(2 + IME_REL_FUNCTION + 1) + "\nkey T\nkey 1", SCREEN_NAME_EDIT, line(u"T1")},
        {"tap 0", SCREEN_MESSAGE_BOX},
        {"tap 3", SCREEN_NAME_EDIT, line(u"T1")},
        {"key X", SCREEN_NAME_EDIT, line(u"T1X")},
        {"tap 0", SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1", u"T1X"}));
             EXPECT_EQ(tracks()->slots[1].pointCount, 5);
             EXPECT_EQ(ex()->trackList.list.itemCount, 2);
         }},
        {"close", -1},
    });
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP,
                             [] {
                                 emulateFixes(1, 159000000);
                                 EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1", u"T1X"}));
                             }},
                            {"close", -1}});
    EXPECT_RUN_OK(second);
}

// The track list the name editor leads to can start a new recording; back on the navigation
// menu its recording button offers the stop, and the stop keeps the drive just recorded.
TEST_F(ExchangeRun, ARecordingStartedFromTheTrackListIsStoppedNotRestartedByTheNavigationMenu)
{
    constexpr int32_t kNavigationMenu = 836766;
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             setTracks({});
             DeviceConfig* cfg = qdx_hmi_DeviceConfig();
             cfg->slot17 = cfg->slot18 = 2;
         }},
        {"tap 12", kNavigationMenu},
        {"tap 3", kNavigationMenu, [] { emulateFixes(5, 150000000); }},
        {"tap 3", SCREEN_NAME_EDIT},
        {"tap 0", SCREEN_TRACK_LIST_ID},
        {"tap 8", SCREEN_TRACK_LIST_ID, [] { emulateFixes(4, 151000000); }},
        {"tap 6", kNavigationMenu,
         [] {
             EXPECT_EQ(button(3).picNormal, (PictureRef)&qdx_lay_Sources()->pictures[872])
                 << "the button does not offer the stop";
         }},
        {"tap 3", SCREEN_NAME_EDIT,
         [] {
             EXPECT_EQ(tracks()->recording.followed, 0) << "the recording was started again";
             EXPECT_EQ(tracks()->recording.pointCount, 4);
         }},
    });
    EXPECT_RUN_OK(r);
}

// Stopping a recording stores it at the end; with five stored the oldest drops out. Without
// live fixes the name is "未命名" with the first number no stored track has, the oldest of
// five not counted, as it is about to go.
TEST_F(ExchangeRun, AStoppedRecordingIsStoredUnderItsDefaultNameAndTheNewestFiveAreKept)
{
    struct Case {
        std::vector<std::u16string> stored;
        int16_t gpsState;
        std::vector<std::u16string> after;
    };
    const std::vector<Case> cases = {
        {{}, 1, {u"未命名1"}},
        {{u"未命名1", u"未命名3"}, 1, {u"未命名1", u"未命名3", u"未命名2"}},
        {{u"未命名1", u"B", u"C", u"D", u"E"}, 1, {u"B", u"C", u"D", u"E", u"未命名1"}},
        {{u"A", u"未命名1", u"C", u"D", u"E"}, 1, {u"未命名1", u"C", u"D", u"E", u"未命名2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.after.back().begin(), c.after.back().end()));
        std::vector<Step> steps = toTrackList([&c] {
            std::vector<TrackRecord> seed;
            for (const std::u16string& n : c.stored) seed.push_back(track(n.c_str(), 3));
            setTracks(seed);
        });
        steps = steps + std::vector<Step>{
            {"tap 8", SCREEN_TRACK_LIST_ID, [&c] { emulateFixes(5, 150000000, 0); qdx_hmi_Context()->params->gpsState = c.gpsState; }},
            {"tap 8", SCREEN_TRACK_LIST_ID,
             [&c] {
                 EXPECT_EQ(trackNames(), c.after);
                 EXPECT_EQ(tracks()->slots[tracks()->count - 1].pointCount, 5);
             }},
        };
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
    }
}

// The selected row of the saved routes and of the stored tracks is drawn in the marked
// row's pictures, the other rows in the plain ones.
TEST_F(ExchangeRun, TheSelectedRowOfTheRouteAndTrackListsIsDrawnMarked)
{
    auto marked = [](int slot) {
        return button(slot).picNormal == (PictureRef)qdx_hmi_ListStyleTitle()->w[LS_MARK_PICS];
    };
    // Route rows start at slot 10, track rows at 11.
    RunResult routesRun = run(toRouteList([] { setRoutes({route(u"A", 10), route(u"B", 20)}); }) +
                              std::vector<Step>{{"tap 11", SCREEN_ROUTE_LIST_ID},
                                                {"wait 50", SCREEN_ROUTE_LIST_ID, [&] {
                                                     EXPECT_TRUE(marked(11));
                                                     EXPECT_FALSE(marked(10));
                                                 }}});
    EXPECT_RUN_OK(routesRun);
    RunResult tracksRun = run(toTrackList([] { setTracks({track(u"T1", 2), track(u"T2", 2)}); }) +
                              std::vector<Step>{{trackRow(1), SCREEN_TRACK_LIST_ID},
                                                {"wait 50", SCREEN_TRACK_LIST_ID, [&] {
                                                     EXPECT_TRUE(marked(12));
                                                     EXPECT_FALSE(marked(11));
                                                 }}});
    EXPECT_RUN_OK(tracksRun);
}

// Deleting asks first; the selection moves to the new last track, and with none left
// nothing is selected and the focus is on back. A tapped row becomes the followed track
// when the screen is left.
TEST_F(ExchangeRun, DeletingAndFollowingStoredTracks)
{
    std::vector<Step> steps = toTrackList([] { setTracks({track(u"T1", 4), track(u"T2", 4)}); });
    steps = steps + std::vector<Step>{
        {trackRow(1), SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(ex()->trackList.selected, 1); }},
        {"tap 1", SCREEN_CONFIRM_BOX},
        {"tap 3", SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1"}));
             EXPECT_EQ(ex()->trackList.selected, 0);
         }},
        {trackRow(0), SCREEN_TRACK_LIST_ID},
        {"tap 6", SCREEN_MAIN_MENU,
         [this] {
             EXPECT_EQ(tracks()->slots[0].followed, 1);
             EXPECT_EQ(text(tracks()->followedCopy.name), u"T1");
             std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
             ASSERT_GE(f.size(), 68u + 8044u);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68 + 2), 1);  // the flag, written
         }},
        {"tap 4", SCREEN_TRACK_LIST_ID},
        {trackRow(0), SCREEN_TRACK_LIST_ID},
        {"tap 1", SCREEN_CONFIRM_BOX},
        {"tap 3", SCREEN_TRACK_LIST_ID,
         [] {
             EXPECT_EQ(tracks()->count, 0);
             EXPECT_EQ(ex()->trackList.selected, -1);
             EXPECT_EQ(ex()->trackList.screen.focus, 6);
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);
         }},
        // Without tracks the export has nothing to offer.
        {"tap 5", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), tableText(texts()->listAction[21])); }},
        {"key ENTER", SCREEN_TRACK_LIST_ID},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// After the delete question the selected track stays in sight: on page one with no row marked
// the user would not know that follow, rename and delete still act on the fifth track.
TEST_F(ExchangeRun, TheTrackListStaysOnTheSelectedTrackAfterTheDeleteQuestion)
{
    const ListView& list = ex()->trackList.list;
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"K1", 3), track(u"K2", 3), track(u"K3", 3), track(u"K4", 3), track(u"K5", 3)});
    });
    auto inSight = [&](int selected) {
        return [&, selected] {
            EXPECT_EQ(ex()->trackList.selected, selected);
            EXPECT_LE(list.firstItem, selected);
            EXPECT_GT(list.firstItem + list.visibleRows, selected);
        };
    };
    steps = steps + std::vector<Step>{
        {"tap 10", SCREEN_TRACK_LIST_ID, [&] { ASSERT_LT(list.visibleRows, 5); }},
        {trackRow(0), SCREEN_TRACK_LIST_ID, inSight(4)},
        {"tap 1", SCREEN_CONFIRM_BOX},
        {"key ESCAPE", SCREEN_TRACK_LIST_ID, inSight(4)},
        {"tap 1", SCREEN_CONFIRM_BOX},
        {"tap 3", SCREEN_TRACK_LIST_ID,
         [&] {
             EXPECT_EQ(tracks()->count, 4);
             inSight(3)();
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A track renamed with the unit's keys: another track's name is refused with the typed text
// kept, cancel after it leaves the old name, and a new name is on the card after a restart.
TEST_F(ExchangeRun, ARenamedTrackRefusesAnotherTracksNameAndKeepsItsNewOneAfterARestart)
{
    auto line = [](const char16_t* want) {
        return [want] {
            uint16_t t[24] = {};
            qdx_ime_StoreFieldText(t);
            EXPECT_EQ(text(t), want);
        };
    };
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"T1", 4), track(u"T2", 4)});
        DeviceConfig* cfg = qdx_hmi_DeviceConfig();
        cfg->slot17 = cfg->slot18 = 2;
        qdx_hmi_GetParamRecord()->nameEditPanelType = PANEL_LETTERS;
    });
    steps = steps + std::vector<Step>{
        {trackRow(1), SCREEN_TRACK_LIST_ID},
        {"tap 2", SCREEN_NAME_EDIT, line(u"T2")},
        {"key BACKSPACE\nkey 1", SCREEN_NAME_EDIT, line(u"T1")},
        {"tap 0", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), u"该名称已经存在,请重新输入!"); }},
        {"tap 3", SCREEN_NAME_EDIT, line(u"T1")},
        {"tap 1", SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1", u"T2"})); }},
        {"tap 2", SCREEN_NAME_EDIT, line(u"T2")},
        {"key A", SCREEN_NAME_EDIT, line(u"T2A")},
        {"tap 0", SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1", u"T2A"})); }},
        {"close", -1},
    };
    RunResult first = run(steps);
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP,
                             [] { EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"T1", u"T2A"})); }},
                            {"close", -1}});
    EXPECT_RUN_OK(second);
}

// The back key leaves the menu it returns to usable: the list's own button states (nothing
// selected: show, follow, delete and the rest disabled) stay with the list.
TEST_F(ExchangeRun, TheBackKeyFromTheTrackListLeavesTheMainMenuUsable)
{
    std::vector<Step> steps = toTrackList([] { setTracks({}); });
    steps = steps + std::vector<Step>{
        {"key ESCAPE", SCREEN_MAIN_MENU,
         [] {
             for (int i = 0; i < 8; ++i) EXPECT_NE(button(i).state, BUTTON_DISABLED) << "main menu button " << i;
         }},
        {"tap 3", SCREEN_PLACE_GROUPS},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Follow makes the selected track the only followed one, hands the map its copy and opens
// the track-follow map; a track without points cannot be followed.
TEST_F(ExchangeRun, FollowingATrackOpensTheTrackFollowMap)
{
    std::vector<Step> steps = toTrackList([] { setTracks({track(u"T1", 4), track(u"T2", 4, 1), track(u"Empty", 0)}); });
    steps = steps + std::vector<Step>{
        {"", SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(std::vector<int>(ex()->trackList.marks, ex()->trackList.marks + 3), (std::vector<int>{0, 1, 0})); }},
        {trackRow(2), SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(button(0).state, BUTTON_DISABLED); }},
        {"tap 0", SCREEN_TRACK_LIST_ID},
        {trackRow(0), SCREEN_TRACK_LIST_ID},
        {"tap 0", SCREEN_TRACK_FOLLOW_MAP,
         [this] {
             EXPECT_EQ(tracks()->slots[0].followed, 1);
             EXPECT_EQ(tracks()->slots[1].followed, 0);
             EXPECT_EQ(text(tracks()->followedCopy.name), u"T1");
             std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
             ASSERT_GE(f.size(), 68u + 2 * 8044u);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68 + 2), 1);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68 + 8044 + 2), 0);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

TEST_F(ExchangeRun, TwoExportedTracksAreImportedOnAUnitWithOneOfTheNamesByOverwriteAll)
{
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"K1", 10), track(u"K2", 20, 1), track(u"K3", 30), track(u"K4", 40), track(u"K5", 50)});
    });
    steps = steps + std::vector<Step>{
        {"tap 5", SCREEN_TRACK_EXPORT,
         [] {
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);
             ex()->trackExport.screen.focus = 0;
         }},
        {"key ENTER", SCREEN_TRACK_EXPORT},  // OK on the disabled export does nothing
        {row(0), SCREEN_TRACK_EXPORT},
        // Paging there and back leaves every tick where it was.
        {"tap 6", SCREEN_TRACK_EXPORT, [] { EXPECT_EQ(ex()->trackExport.list.firstItem, 4); }},
        {row(0), SCREEN_TRACK_EXPORT},  // K5
        {"tap 5", SCREEN_TRACK_EXPORT,
         [] {
             EXPECT_EQ(ex()->trackExport.list.firstItem, 0);
             const uint8_t* t = tracks()->exportTicks;
             EXPECT_EQ(std::vector<int>(t, t + 5), (std::vector<int>{1, 0, 0, 0, 1}));
         }},
        {row(0), SCREEN_TRACK_EXPORT},
        {row(1), SCREEN_TRACK_EXPORT},
        {row(2), SCREEN_TRACK_EXPORT,
         [] {
             const uint8_t* t = tracks()->exportTicks;
             EXPECT_EQ(std::vector<int>(t, t + 5), (std::vector<int>{0, 1, 1, 0, 1}));
             tracks()->exportTicks[4] = 0;  // two of them
         }},
        {"tap 0", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), tableText(texts()->listAction[19])); }},
        {"key ENTER", SCREEN_TRACK_LIST_ID,
         [this] {
             std::vector<uint8_t> f = readFile(kTrackFile);
             ASSERT_EQ(f.size(), 68u + 2 * 8044u);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "Wendmark Navi HistoryTrack");
             EXPECT_EQ(le32(f, 36), -1);
             EXPECT_EQ(le32(f, 40), 40288);
             EXPECT_EQ(le32(f, 44), 0x0BF4EE53);
             EXPECT_EQ(le32(f, 52), 5);
             EXPECT_EQ(le32(f, 56), 2);
             EXPECT_EQ(le32(f, 60), 68);
             EXPECT_EQ(le32(f, 64), 2 * 8044);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68), 20);
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68 + 2), 1);  // the followed flag goes along
             EXPECT_EQ(qdx_core_GetLeS16(f.data() + 68 + 8044), 30);
             // The other unit: K3 under its own points, and a track of its own.
             setTracks({track(u"K3", 3), track(u"Mine", 7)});
         }},
        {"tap 4", SCREEN_TRACK_IMPORT,
         [] {
             EXPECT_EQ(ex()->trackImport.file.count, 2u);
             EXPECT_EQ(ex()->trackImport.screen.focus, 0);
             EXPECT_EQ(button(4).state, BUTTON_DISABLED);
             EXPECT_EQ(button(5).state, BUTTON_DISABLED);  // one page
             EXPECT_EQ(button(6).state, BUTTON_DISABLED);
             EXPECT_EQ(button(9).state, BUTTON_DISABLED);  // rows past the records
         }},
        {"tap 8", SCREEN_TRACK_IMPORT, [] { EXPECT_EQ(ex()->trackImport.ticks[1], 1); }},
        {"tap 7", SCREEN_TRACK_IMPORT, [] { EXPECT_NE(button(4).state, BUTTON_DISABLED); }},
        {"snapshot track-import"},
        // K2 is appended, K3 asks.
        {"tap 4", SCREEN_IMPORT_CONFLICT,
         [] {
             EXPECT_EQ(text(qdx_scr_State()->importConflict.text), u"\"K3\"已经存在,是否覆盖?");
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"K3", u"Mine", u"K2"}));
             EXPECT_EQ(tracks()->slots[2].followed, 0) << "followed on the other unit only";
         }},
        {"tap 4", SCREEN_TRACK_LIST_ID,
         [this] {
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"K3", u"Mine", u"K2"}));
             EXPECT_EQ(tracks()->slots[0].pointCount, 30);
             EXPECT_EQ(ex()->trackList.list.itemCount, 3);
             std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
             ASSERT_GE(f.size(), 68u);
             EXPECT_EQ(le32(f, 56), 3);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Skip leaves the stored track as it was; a list of four takes one more and then tells
// that it is full, keeping what came before and writing it.
TEST_F(ExchangeRun, SkippedAndOverflowingTrackImports)
{
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"S1", 9), track(u"N1", 11), track(u"N2", 12)});
        std::memset(tracks()->exportTicks, 1, 3);
        ASSERT_EQ(qdx_hmi_SaveTrackHistory(qdx_hmi_ParamFilesOfRun()), 1);
        setTracks({track(u"S1", 2), track(u"A", 2), track(u"B", 2), track(u"C", 2)});
    });
    steps = steps + std::vector<Step>{
        {"tap 4", SCREEN_TRACK_IMPORT},
        {"tap 3", SCREEN_TRACK_IMPORT, [] { EXPECT_FALSE(ex()->trackImport.tickAll); }},
        {"tap 4", SCREEN_IMPORT_CONFLICT},
        {"tap 3", SCREEN_MESSAGE_BOX,
         [this] {
             EXPECT_EQ(dialogText(), tableText(texts()->listAction[0]));
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"S1", u"A", u"B", u"C", u"N1"}));
             EXPECT_EQ(tracks()->slots[0].pointCount, 2);  // skipped
             std::vector<uint8_t> f = readFile("HisTrackParams.tlf");
             ASSERT_GE(f.size(), 68u);
             EXPECT_EQ(le32(f, 56), 5);
         }},
        {"key ENTER", SCREEN_TRACK_LIST_ID, [] { EXPECT_EQ(ex()->trackList.list.itemCount, 5); }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The track a unit follows is the one chosen on it. Records followed on the other unit
// bring their flag along in the file: a new one arrives unfollowed, and one that takes the
// place of a stored track keeps that track's flag, so the unit goes on following the one
// track it followed, after a restart and when the list is opened and left again (the
// import stopped and left for the map, so the list never applied its marks).
TEST_F(ExchangeRun, ImportedTracksLeaveTheFollowedTrackAsItWas)
{
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"New", 9, 1), track(u"Mine", 11, 0), track(u"Old", 12, 1), track(u"Last", 4, 1)});
        std::memset(tracks()->exportTicks, 1, 4);
        ASSERT_EQ(qdx_hmi_SaveTrackHistory(qdx_hmi_ParamFilesOfRun()), 1);
        setTracks({track(u"Mine", 7, 1), track(u"Old", 2, 0), track(u"Last", 3, 0)});
        tracks()->followedCopy = tracks()->slots[0];
    });
    auto followed = [] {
        std::vector<int> f;
        for (int i = 0; i < tracks()->count; ++i) f.push_back(tracks()->slots[i].followed);
        return f;
    };
    const std::vector<int> onlyMine = {1, 0, 0, 0};
    steps = steps + std::vector<Step>{
        {"tap 4", SCREEN_TRACK_IMPORT},
        {"tap 3", SCREEN_TRACK_IMPORT},
        {"tap 4", SCREEN_IMPORT_CONFLICT},  // New appended; Mine asks
        {"tap 2", SCREEN_IMPORT_CONFLICT},  // overwritten; Old asks
        {"tap 2", SCREEN_IMPORT_CONFLICT},  // overwritten; Last asks
        {"tap 5", SCREEN_TRACK_IMPORT},     // stop
        {"tap 1", SCREEN_MAIN_MAP,
         [&] {
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"Mine", u"Old", u"Last", u"New"}));
             EXPECT_EQ(tracks()->slots[1].pointCount, 12);
             EXPECT_EQ(followed(), onlyMine);
             EXPECT_EQ(tracks()->followedCopy.pointCount, 11) << "the map follows Mine's new points";
             // A restart reads the written tracks.
             tracks()->followedCopy = TrackRecord{};
             ASSERT_EQ(qdx_hmi_LoadTrackParams(qdx_hmi_ParamFilesOfRun()), 0);
             EXPECT_EQ(followed(), onlyMine);
             EXPECT_EQ(text(tracks()->followedCopy.name), u"Mine");
         }},
        // The list opened again takes its marks from the flags, and leaving it applies them.
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 4", SCREEN_TRACK_LIST_ID},
        {"tap 6", SCREEN_MAIN_MENU,
         [&] {
             EXPECT_EQ(followed(), onlyMine);
             EXPECT_EQ(text(tracks()->followedCopy.name), u"Mine");
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// Hostile track files: a count of a million is cut to the records the file holds; a data
// offset past the end or a foreign magic refuses the file; a record of 30,000 points or a
// name without its terminator is left out with a message and the others are taken.
TEST_F(ExchangeRun, HostileTrackFilesAreCutOrRefusedAndDamagedRecordsAreLeftOut)
{
    std::vector<Step> steps = toTrackList([] {
        setTracks({track(u"Good", 5), track(u"Many", 5), track(u"NoEnd", 5), track(u"Last", 6)});
        std::memset(tracks()->exportTicks, 1, 4);
        ASSERT_EQ(qdx_hmi_SaveTrackHistory(qdx_hmi_ParamFilesOfRun()), 1);
        setTracks({});
    });
    steps = steps + std::vector<Step>{
        {"", SCREEN_TRACK_LIST_ID, patch(kTrackFile, [](std::vector<uint8_t>& b) {
             put32(b, 56, 1000000);
             qdx_core_PutLeS16(b.data() + 68 + 8044, 30000);
             for (int i = 0; i < 20; ++i) qdx_core_PutLeU16(b.data() + 68 + 2 * 8044 + 4 + 2 * i, u'Z');
         })},
        {"tap 4", SCREEN_TRACK_IMPORT, [] { EXPECT_EQ(ex()->trackImport.file.count, 4u); }},
        {"tap 3", SCREEN_TRACK_IMPORT},
        {"snapshot track-import-hostile"},
        {"tap 4", SCREEN_MESSAGE_BOX,
         [] {
             EXPECT_EQ(dialogText(), tableText(texts()->importCheck[0]));
             EXPECT_EQ(trackNames(), (std::vector<std::u16string>{u"Good", u"Last"}));
         }},
        {"key ENTER", SCREEN_TRACK_LIST_ID, patch(kTrackFile, [](std::vector<uint8_t>& b) { put32(b, 60, 0x7FFFFFF0); })},
        {"tap 4", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(dialogText(), tableText(texts()->listAction[23])); }},
        {"key ENTER", SCREEN_TRACK_LIST_ID, patch(kTrackFile, [](std::vector<uint8_t>& b) {
             put32(b, 60, 68);
             put32(b, 44, 20070901);
         })},
        {"tap 4", SCREEN_MESSAGE_BOX, [] { EXPECT_EQ(tracks()->count, 2); }},
        {"key ENTER", SCREEN_TRACK_LIST_ID},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
