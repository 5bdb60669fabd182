// Saved routes and stored tracks travelling between units through their exchange files, as
// a user does it: export ticked records, import them on a unit that has one of the names
// already (the conflict popup, "overwrite all"), read the files' bytes back at their
// offsets; damaged and hostile files refused or cut with a message; the track list with
// recording from fixes, the newest five tracks kept, following and deleting.
#include <gtest/gtest.h>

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
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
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

// Hostile route files: a count of a million, a data offset past the end, records whose
// names have no terminator or whose counts stand for points they do not hold.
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

}  // namespace
