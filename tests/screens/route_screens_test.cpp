// The chosen point on the map and the route planning screen through the real program on the
// Monaco map, tapped as a user would: a point picked on the map becomes the destination and
// the route menu follows; the route planning screen gets its points from the point screen,
// refuses an avoid point next to the destination, calculates from the vehicle, and keeps the composition as a
// saved route written to its file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "base/qdx_bytes.h"
#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_resources.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_state.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "input/ime.h"
#include "mapdata/mdb_blocks.h"
#include "platform/plat_serial.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_route_screens.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr_template.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "screens/map/scr_gps.h"
#include "tests/guidance/voice_fixture.h"
#include "tests/positioning/fake_receiver.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("route_screens_monaco");
    return folder;
}

struct RouteScreensRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            copyFolderInto(MonacoMap(), program);
        };
    }
};

const int32_t kStartX = Deg(7.4215), kStartY = Deg(43.7300);  // Fontvieille
const int32_t kDestX = Deg(7.4350), kDestY = Deg(43.7445);    // Larvotto

std::u16string wide(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}
// The name a saved route is given before the user types one: its start's and its
// destination's names joined by "--", cut to the 19 characters a name holds.
std::u16string madeUpName(const SavedRoute& r)
{
    auto name = [](const RouteWaypoint& w) {
        std::u16string s;
        for (int i = 0; i < 19 && (w.name[2 * i] || w.name[2 * i + 1]); ++i)
            s.push_back((char16_t)(w.name[2 * i] | w.name[2 * i + 1] << 8));
        return s;
    };
    return (name(r.start) + u"--" + name(r.destination)).substr(0, 19);
}
std::u16string dialogText() { return wide(qdx_scr_State()->dialog.text); }
std::u16string tableText(const TextSlot& t) { return wide(qdx_hmi_TextW(&t)); }

PointOnMapState& point() { return qdx_scr_RouteScreens()->pointOnMap; }
RoutePlanState& plan() { return qdx_scr_RouteScreens()->routePlan; }

// The vehicle at the start, the map centred where the next pick lands.
std::function<void()> vehicleAtStartAndCentre(int32_t x, int32_t y)
{
    return [x, y] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 1;
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        p->chosenX = x;
        p->chosenY = y;
    };
}

// Route planning opened from the main menu with the destination set, the vehicle at the
// start and no route saved yet. Naming: the unit names a saved route in the name editor
// (letters panel). arrange adds to the working points or the unit before the screen is drawn.
void openRoutePlanningWithADestination(bool naming, const std::function<void(RoutePlanPoints*)>& arrange = nullptr)
{
    NaviContext* ctx = qdx_hmi_Context();
    ctx->position->x = kStartX;
    ctx->position->y = kStartY;
    qdx_hmi_System()->routes->count = 0;
    if (naming) {
        DeviceConfig* cfg = qdx_hmi_DeviceConfig();
        cfg->slot17 = cfg->slot18 = 2;
        ctx->params->nameEditPanelType = PANEL_LETTERS;
    }
    qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_MAIN_MENU, SCREEN_ROUTE_PLAN_ID, 0));
    RoutePlanPoints* w = qdx_scr_RoutePlanWorkingPoints();
    w->destination = RouteWaypoint{kDestX, kDestY, {}, 1};
    if (arrange) arrange(w);
    qdx_hmi_RedrawCurrentScreen();
}

// From a map screen: keyword search, its search menu, then the menu's map point entry.
std::vector<Step> pickOnMap(int32_t from)
{
    return {{"key F12", SCREEN_KEYWORD_SEARCH},
            {"tap 3", 770604},
            {"tap 7", SCREEN_POINT_ON_MAP_ID},
            {"wait 0", SCREEN_POINT_ON_MAP_ID, [from] { EXPECT_EQ(point().screen.callerId, 770604) << from; }}};
}

// From the main map: a point picked on the map and the drive to it simulated from its
// bar's route menu, ending on the demonstration's screen.
void simulateToAPointPickedOnTheMap(std::vector<Step>& steps)
{
    for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
    for (Step s : std::vector<Step>{{"tap 5", SCREEN_POINT_ON_MAP_ID}, {"tap 6", 698068}, {"tap 2", SCREEN_ROUTE_DEMO}})
        steps.push_back(s);
}

// A point picked on the map: no list to page, no name label, the ordinary button set; the
// bar opens with its toggle; the destination button plans the route from the vehicle and
// the route menu follows.
TEST_F(RouteScreensRun, APointPickedOnTheMapBecomesTheDestinationAndTheRouteMenuFollows)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
        for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
        steps.push_back({"snapshot point-compact-" + size, SCREEN_POINT_ON_MAP_ID, [] {
                             EXPECT_EQ(point().resultIndex, -1);
                             EXPECT_FALSE(point().nameLabel);
                             EXPECT_FALSE(point().routeEdit);
                             // The compact bar hides the bar's buttons; back and the toggle stay.
                             EXPECT_EQ(button(6).enabled, 0);
                             EXPECT_EQ(button(4).enabled, 1);
                         }});
        steps.push_back({"tap 5", SCREEN_POINT_ON_MAP_ID, [] {
                             EXPECT_TRUE(point().barExpanded);
                             EXPECT_EQ(button(6).enabled, 1);
                             EXPECT_EQ(button(9).enabled, 0);  // no hand-back for an ordinary search
                             EXPECT_EQ(button(2).state, BUTTON_DISABLED);
                             EXPECT_EQ(button(3).state, BUTTON_DISABLED);
                         }});
        steps.push_back({"snapshot point-expanded-" + size});
        steps.push_back({"tap 6", 698068, [] {
                             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                             ASSERT_NE(qdx_rp_Route(), nullptr);
                             EXPECT_EQ(qdx_rp_Route()->present, 1);
                             EXPECT_EQ(p->destination.flag, 1);
                             EXPECT_EQ(p->destination.x, kDestX);
                             EXPECT_EQ(p->start.x, kStartX);
                             // Named from the map: a point picked there has no name of its own.
                             EXPECT_NE(p->destination.name[0] | p->destination.name[1], 0);
                         }});
        steps.push_back({"snapshot route-menu-" + size});
        // Back from the route menu: the point screen, its bar as the user left it.
        steps.push_back({"tap 5", SCREEN_POINT_ON_MAP_ID, [] { EXPECT_TRUE(point().barExpanded); }});
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The line to the point and its distance label go with a composed map frame, under the
// buttons drawn after them. A redraw that composes nothing (a fix, a timer) draws neither
// again: at 480x640 the label of a vehicle below the screen fell on the bar's map and
// previous-result buttons and stayed over them.
TEST_F(RouteScreensRun, ARedrawWithoutANewFrameLeavesTheBarButtonsAsTheyWereDrawn)
{
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
    for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
    steps.push_back({"tap 5", SCREEN_POINT_ON_MAP_ID, [] {
                         ASSERT_TRUE(point().barExpanded);
                         auto pixels = [] {
                             std::vector<uint16_t> out;
                             for (int slot : {1, 2})
                                 for (int y = button(slot).y1; y <= button(slot).y2; ++y)
                                     for (int x = button(slot).x1; x <= button(slot).x2; ++x)
                                         out.push_back(screenPixel(x, y));
                             return out;
                         };
                         const std::vector<uint16_t> drawn = pixels();
                         ASSERT_FALSE(qdx_scr_IsFullRedrawPending());
                         qdx_hmi_RedrawCurrentScreen();
                         EXPECT_TRUE(pixels() == drawn) << "drawn over the map and previous-result buttons";
                     }});
    RunResult r = run(steps, 480, 640);
    EXPECT_RUN_OK(r);
}

// A point moved with the pen is named from the map, not with the hit's name; paging walks
// the list and stops at its ends.
TEST_F(RouteScreensRun, PagingWalksTheListAndAMovedPointLosesTheHitsName)
{
    auto openWithList = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 0;
        qdx_hmi_Context()->position->x = kStartX;
        qdx_hmi_Context()->position->y = kStartY;
        SearchScreensState* ss = qdx_scr_SearchState();
        SearchResult* rows = qdx_scr_SearchResults();
        const char16_t* names[] = {u"甲", u"乙", u"丙"};
        for (int i = 0; i < 3; ++i) {
            rows[i] = SearchResult{};
            rows[i].x = kDestX + i * 3000;
            rows[i].y = kDestY;
            rows[i].category = 1201;
            rows[i].name[0] = (uint16_t)names[i][0];
        }
        ss->chosen = ChosenPoint{};
        ss->chosen.x = rows[1].x, ss->chosen.y = rows[1].y;
        ss->chosen.name[0] = rows[1].name[0];
        ss->browse = ResultBrowse{3, 1};
        qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_KEYWORD_SEARCH, SCREEN_POINT_ON_MAP_ID, 0));
        qdx_hmi_RedrawCurrentScreen();
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, openWithList},
                       {"wait 50", SCREEN_POINT_ON_MAP_ID, [] { EXPECT_EQ(point().resultIndex, 1); }},
                       // The points of interest found at a hit are not the next hit's.
                       {"tap 5", SCREEN_POINT_ON_MAP_ID, [] { qdx_scr_State()->map.pois.foundCount = 1; }},
                       {"tap 3", SCREEN_POINT_ON_MAP_ID,
                        [] {
                            EXPECT_EQ(qdx_scr_PoiFoundCount(), 0);
                            EXPECT_EQ(point().resultIndex, 2);
                            EXPECT_EQ(point().name[0], u'丙');
                            EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, kDestX + 6000);
                            EXPECT_EQ(button(3).state, BUTTON_DISABLED);
                        }},
                       {"tap 3", SCREEN_POINT_ON_MAP_ID, [] { EXPECT_EQ(point().resultIndex, 2); }},
                       {"tap 2", SCREEN_POINT_ON_MAP_ID},
                       {"tap 2", SCREEN_POINT_ON_MAP_ID,
                        [] {
                            EXPECT_EQ(point().resultIndex, 0);
                            EXPECT_EQ(button(2).state, BUTTON_DISABLED);
                            EXPECT_NE(button(3).state, BUTTON_DISABLED);
                        }},
                       {"snapshot point-list"},
                       // Not moved: the destination keeps the hit's name.
                       {"tap 6", 0,
                        [] {
                            const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            EXPECT_EQ(p->destination.flag, 1);
                            EXPECT_EQ(reinterpret_cast<const uint16_t*>(p->destination.name)[0], u'甲');
                            qdx_hmi_SetCurrentScreenId(qdx_hmi_SwitchScreen(qdx_hmi_GetCurrentScreenId(), SCREEN_POINT_ON_MAP_ID));
                            point().moved = true;  // as a pen drag leaves it
                        }},
                       {"tap 6", 0, [] {
                            const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                            EXPECT_NE(reinterpret_cast<const uint16_t*>(p->destination.name)[0], u'甲');
                        }}});
    EXPECT_RUN_OK(r);
}

// The route planning screen from the main menu: the destination and an avoid point come
// from the point screen's hand-back button; an avoid point next to the destination is refused
// with its message; cleared, the route is calculated; saved, the saved route is in its file.
TEST_F(RouteScreensRun, RoutePlanningTakesPickedPointsRefusesAnAvoidPointAtTheDestinationAndSaves)
{
    // 5000 units from the destination: too close. The start is the vehicle (not set), so
    // the destination is the point the check names.
    const int32_t avoidX = kDestX + 5000, avoidY = kDestY;
    auto centre = [](int32_t x, int32_t y) {
        return [x, y] {
            qdx_hmi_GetParamRecord()->chosenX = x;
            qdx_hmi_GetParamRecord()->chosenY = y;
        };
    };
    auto startAtVehicle = [] {
        NaviContext* ctx = qdx_hmi_Context();
        ctx->params->start.flag = 0;
        ctx->params->destination.flag = 0;
        ctx->params->routeMenuAfterCalc = 0;
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        qdx_hmi_System()->routes->count = 0;
    };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, startAtVehicle},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 2", SCREEN_ROUTE_PLAN_ID,
         [] {
             EXPECT_EQ(plan().points.start.x, kStartX);
             // The start is named afresh from the map on entry.
             EXPECT_NE(wide(reinterpret_cast<const uint16_t*>(plan().points.start.name)), u"");
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);  // no destination yet
             EXPECT_EQ(button(14).state, BUTTON_DISABLED);
         }},
        {"snapshot plan-empty"},
        {"tap 8", SCREEN_KEYWORD_SEARCH, centre(kDestX, kDestY)},
        {"tap 3", 770604},
        {"tap 7", SCREEN_POINT_ON_MAP_ID, [] { EXPECT_TRUE(point().routeEdit); }},
        {"tap 5", SCREEN_POINT_ON_MAP_ID, [] { EXPECT_EQ(button(6).enabled, 0); }},
        {"snapshot point-route-edit"},
        {"tap 9", SCREEN_ROUTE_PLAN_ID,
         [] {
             EXPECT_EQ(plan().points.destination.flag, 1);
             EXPECT_EQ(plan().points.destination.x, kDestX);
             // Not yet in the settings: only calculating writes the points back.
             EXPECT_EQ(qdx_hmi_GetParamRecord()->destination.flag, 0);
         }},
        {"tap 7", SCREEN_KEYWORD_SEARCH, centre(avoidX, avoidY)},
        {"tap 3", 770604},
        {"tap 7", SCREEN_POINT_ON_MAP_ID},
        {"tap 9", SCREEN_ROUTE_PLAN_ID,
         [] {
             EXPECT_EQ(plan().points.avoid.flag, 1);
             EXPECT_EQ(plan().points.avoidCount, 1);
         }},
        {"snapshot plan-points"},
        {"tap 0", SCREEN_MESSAGE_BOX,
         [] { EXPECT_EQ(dialogText(), tableText(qdx_hmi_MessageTexts()->confirm[18])); }},
        {"snapshot plan-avoid-too-close"},
        {"key ENTER", SCREEN_ROUTE_PLAN_ID},
        {"tap 12", SCREEN_ROUTE_PLAN_ID, [] { EXPECT_EQ(plan().selectedRow, 12); }},
        {"tap 1", SCREEN_ROUTE_PLAN_ID,
         [] {
             EXPECT_EQ(plan().points.avoid.flag, 0);
             EXPECT_EQ(plan().points.avoidCount, 0);
             EXPECT_EQ(plan().selectedRow, -1);
         }},
        {"tap 14", SCREEN_ROUTE_PLAN_ID,
         [&] {
             const RouteStore* store = qdx_hmi_System()->routes;
             ASSERT_EQ(store->count, 1);
             EXPECT_EQ(store->routes[0].destination.x, kDestX);
             EXPECT_EQ(store->routes[0].destination.flag, 1);
             // No naming follows here: the made-up name is final and the file has it.
             std::u16string name = wide(store->routes[0].name);
             EXPECT_EQ(name, madeUpName(store->routes[0]));
             EXPECT_GT(name.size(), 2u);
             EXPECT_TRUE(frametest::fs::exists(program / "RPParams.tlf"));
         }},
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             // The start left to the vehicle is the vehicle's place, set.
             EXPECT_EQ(qdx_hmi_GetParamRecord()->start.flag, 1);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->start.x, kStartX);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->destination.x, kDestX);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->destination.flag, 1);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The avoid point checks: raw units, start first, then destination and the via points; a
// point not set is never tested.
TEST(RoutePlanValidate, TestsTheSetPointsInOrderAgainstTheAvoidPoint)
{
    auto at = [](int32_t x, int16_t flag) {
        RouteWaypoint w{};
        w.x = x, w.y = 0, w.flag = flag;
        return w;
    };
    struct Case {
        const char* what;
        int32_t startX, destX, via1X, via2X;
        int16_t startFlag, avoidFlag;
        int32_t result;
    } cases[] = {
        {"no avoid point", 0, 0, 0, 0, 1, 0, 0},
        {"start and destination close: start first", 7999, 7999, 90000, 90000, 1, 1, 1},
        {"start not set", 7999, 7999, 90000, 90000, 0, 1, 2},
        {"exactly 8000 apart passes", 8000, 8000, 8000, 8000, 1, 1, 0},
        {"via 1", 90000, 90000, 100, 90000, 1, 1, 3},
        {"via 2", 90000, 90000, 90000, -7000, 1, 1, 4},
    };
    for (const Case& c : cases) {
        RoutePlanPoints p{};
        p.avoid = at(0, c.avoidFlag);
        p.start = at(c.startX, c.startFlag);
        p.destination = at(c.destX, 1);
        p.via1 = at(c.via1X, 1);
        p.via2 = at(c.via2X, 1);
        EXPECT_EQ(qdx_scr_RoutePlanValidate(&p), c.result) << c.what;
    }
}

}  // namespace

namespace {

RouteListState& list() { return qdx_scr_RouteScreens()->routeList; }

// Each point's name stands in the middle of its row, as the preference name does in its
// button: the ink of "未设定" in the via row (what differs from the row's own picture near
// its left edge, over the middle half of its height) leaves as much row to its right as to
// its left, give or take the glyphs' own margins.
TEST_F(RouteScreensRun, RoutePlanningCentresEachPointsNameInItsRow)
{
    prepareProgram = [](const frametest::fs::path& folder) {
        copyFolderInto(MonacoMap(), folder);
        copyDemoFonts(folder);
    };
    auto centred = [] {
        const ScreenButton& row = button(5);
        const int quarter = (row.y2 - row.y1) / 4;
        int left = row.x2, right = row.x1;
        for (int y = row.y1 + quarter; y <= row.y2 - quarter; ++y)
            for (int x = row.x1 + 4; x <= row.x2 - 4; ++x)
                if (screenPixel(x, y) != screenPixel(row.x1 + 4, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LT(left, right) << "no name drawn in the row";
        EXPECT_LE(std::abs((left - row.x1) - (row.x2 - right)), 8)
            << "ink from " << left << " to " << right << " in a row from " << row.x1 << " to " << row.x2;
    };
    for (auto [w, h] : {std::pair{240, 320}, std::pair{400, 234}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [] { openRoutePlanningWithADestination(false); }},
                           {"wait 0", SCREEN_ROUTE_PLAN_ID, centred}},
                          w, h);
        EXPECT_RUN_OK(r);
    }
}

// On a unit with text entry a saved route is named in the name editor, which starts from
// the made-up name: cancel takes the route out again, OK gives it the typed name, in the
// list, in the file and after a restart.
TEST_F(RouteScreensRun, ARouteSavedFromRoutePlanningTakesTheNameTypedAndACancelTakesItOut)
{
    auto compose = [] { openRoutePlanningWithADestination(true); };
    auto field = [] {
        uint16_t t[24] = {};
        qdx_ime_StoreFieldText(t);
        return wide(t);
    };
    const RouteStore* store = nullptr;
    RunResult first = run({
        {"tap 0", SCREEN_MAIN_MAP, compose},
        {"tap 14", SCREEN_NAME_EDIT,
         [&] {
             store = qdx_hmi_System()->routes;
             ASSERT_EQ(store->count, 1);
             EXPECT_EQ(field(), madeUpName(store->routes[0]));
             EXPECT_EQ(field(), wide(store->routes[0].name));
         }},
        {"key ESCAPE", SCREEN_ROUTE_PLAN_ID, [&] { EXPECT_EQ(store->count, 0); }},
        {"tap 14", SCREEN_NAME_EDIT},
        {"tap " + std::to_string(2 + IME_REL_FUNCTION + 1) + "\nkey R\nkey 1", SCREEN_NAME_EDIT,
         [&] { EXPECT_EQ(field(), u"R1"); }},
        {"tap 0", SCREEN_ROUTE_LIST_ID,
         [&] {
             ASSERT_EQ(store->count, 1);
             EXPECT_EQ(wide(store->routes[0].name), u"R1");
         }},
        {"close", -1},
    });
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP,
                             [] {
                                 const RouteStore* r = qdx_hmi_System()->routes;
                                 ASSERT_EQ(r->count, 1);
                                 EXPECT_EQ(wide(r->routes[0].name), u"R1");
                             }},
                            {"close", -1}});
    EXPECT_RUN_OK(second);
}

// The name editor of a route saved from route planning left neither by OK nor by cancel
// (another program's destination, the return to the map while driving): the route stays
// a saved route under its made-up name, not the name being typed, and the file holds it as
// the list shows it, so that a power cut does not take it away again.
TEST_F(RouteScreensRun, ANamingLeftFromOutsideKeepsTheSavedRouteUnderItsMadeUpNameInTheFile)
{
    struct Way {
        const char* name;
        std::function<void()> arrange;  // before the name editor opens
        Step leave;
    };
    const Way ways[] = {
        {"another program's destination", [] {},
         {"wait 10", 0, [] { sendDestination(1, kDestX, kDestY); }}},
        {"the return to the map while driving",
         [] {
             GpsFix* f = qdx_hmi_Fix();
             f->speed = 38877;  // 20 km/h
             f->flags = 1;
             f->satellites = 5;
             *qdx_hmi_GpsStatusWord() = 0;
         },
         {"wait 65000", SCREEN_MAIN_MAP}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto compose = [&way] { openRoutePlanningWithADestination(true, [&way](RoutePlanPoints*) { way.arrange(); }); };
        const frametest::fs::path file = program / "RPParams.tlf";
        auto kept = [file] {
            EXPECT_NE(qdx_hmi_GetCurrentScreenId(), SCREEN_NAME_EDIT);
            const RouteStore* store = qdx_hmi_System()->routes;
            ASSERT_EQ(store->count, 1);
            std::u16string madeUp = madeUpName(store->routes[0]);
            EXPECT_EQ(wide(store->routes[0].name), madeUp);
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_GE(f.size(), 68 + 1756u) << "the file holds no route";
            EXPECT_EQ(qdx_core_GetLeS32(f.data() + 56), 1);
            SavedRoute onDisk{};
            qdx_hmi_DecodeSavedRoute(f.data() + 68, &onDisk);
            EXPECT_EQ(wide(onDisk.name), madeUp);
        };
        Step leave = way.leave;
        RunResult r = run({
            {"tap 0", SCREEN_MAIN_MAP, compose},
            {"tap 14", SCREEN_NAME_EDIT, [] { ASSERT_EQ(qdx_hmi_System()->routes->count, 1); }},
            {"tap " + std::to_string(2 + IME_REL_FUNCTION + 1) + "\nkey R\nkey 1", SCREEN_NAME_EDIT},
            leave,
            {"wait 10", 0, kept},
        });
        EXPECT_RUN_OK(r);
    }
}

// A saved route survives a restart: the list shows it, load puts its points into route
// planning; a route whose via count says more than it holds is not loaded; a deleted route
// stays deleted after the next restart, because the deletion was written at once.
TEST_F(RouteScreensRun, ASavedRouteIsLoadedAfterARestartAndADeletionIsWrittenAtOnce)
{
    const int32_t viaX = Deg(7.4280), viaY = Deg(43.7370);
    auto compose = [&] {
        openRoutePlanningWithADestination(false, [&](RoutePlanPoints* w) {
            w->via1 = RouteWaypoint{viaX, viaY, {}, 1};
            w->viaCount = 1;
        });
    };
    RunResult first = run({{"tap 0", SCREEN_MAIN_MAP, compose},
                           {"tap 14", SCREEN_ROUTE_PLAN_ID, [] { EXPECT_EQ(qdx_hmi_System()->routes->count, 1); }}});
    EXPECT_RUN_OK(first);

    auto fresh = [] { RoutePlanPoints* w = qdx_scr_RoutePlanWorkingPoints(); *w = RoutePlanPoints{}; };
    RunResult second = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 2", SCREEN_ROUTE_PLAN_ID, fresh},
        {"tap 15", SCREEN_ROUTE_LIST_ID,
         [] {
             ASSERT_EQ(qdx_hmi_System()->routes->count, 1);
             EXPECT_EQ(list().list.itemCount, 1);
             EXPECT_EQ(button(2).state, BUTTON_DISABLED);  // nothing selected yet
         }},
        {"tap 2", SCREEN_ROUTE_LIST_ID},  // disabled: nothing happens
        {"tap 10", SCREEN_ROUTE_LIST_ID,
         [] {
             EXPECT_EQ(list().selected, 0);
             // A count past the points the record holds: refused.
             qdx_hmi_System()->routes->routes[0].viaCount = 2;
         }},
        {"snapshot route-list"},
        {"tap 2", SCREEN_MESSAGE_BOX,
         [] {
             EXPECT_EQ(dialogText(), tableText(qdx_hmi_MessageTexts()->routeList[2]));
             EXPECT_EQ(qdx_scr_RoutePlanWorkingPoints()->destination.flag, 0);
             qdx_hmi_System()->routes->routes[0].viaCount = 1;
         }},
        {"key ENTER", SCREEN_ROUTE_LIST_ID},
        {"tap 2", SCREEN_ROUTE_PLAN_ID,
         [&] {
             const RoutePlanPoints* w = qdx_scr_RoutePlanWorkingPoints();
             EXPECT_EQ(w->destination.flag, 1);
             EXPECT_EQ(w->destination.x, kDestX);
             EXPECT_EQ(w->via1.x, viaX);
             EXPECT_EQ(w->viaCount, 1);
         }},
        {"snapshot plan-loaded"},
        {"tap 15", SCREEN_ROUTE_LIST_ID},
        {"tap 10", SCREEN_ROUTE_LIST_ID},
        {"tap 3", SCREEN_MESSAGE_BOX},
        {"tap 3", SCREEN_ROUTE_LIST_ID,  // OK of the question
         [] {
             EXPECT_EQ(qdx_hmi_System()->routes->count, 0);
             EXPECT_EQ(button(7).state, BUTTON_DISABLED);
         }},
    });
    EXPECT_RUN_OK(second);

    RunResult third = run({{"tap 0", SCREEN_MAIN_MAP, [] { EXPECT_EQ(qdx_hmi_System()->routes->count, 0); }}});
    EXPECT_RUN_OK(third);
}

// What a loaded saved route may say of its points.
TEST(RouteListRecord, CountsMustStandForPointsTheRecordHolds)
{
    struct Case {
        const char* what;
        int32_t viaCount, avoidCount;
        int16_t via1Flag, via2Flag, avoidFlag;
        int usable;
    } cases[] = {
        {"nothing but the ends", 0, 0, 0, 0, 0, 1},
        {"two via points, one avoid point", 2, 1, 1, 1, 1, 1},
        {"a negative via count", -1, 0, 0, 0, 0, 0},
        {"more via points than slots the screens fill", 3, 0, 1, 1, 0, 0},
        {"a via count without its point", 1, 0, 0, 0, 0, 0},
        {"an avoid count of two", 0, 2, 0, 0, 1, 0},
        {"an avoid count without its point", 0, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SavedRoute r{};
        r.viaCount = c.viaCount;
        r.avoidCount = c.avoidCount;
        r.via[0].flag = c.via1Flag;
        r.via[1].flag = c.via2Flag;
        r.avoid[0].flag = c.avoidFlag;
        EXPECT_EQ(qdx_scr_RouteListRecordUsable(&r), c.usable) << c.what;
    }
}

}  // namespace

namespace {

RouteDemoState& demo() { return qdx_scr_RouteScreens()->routeDemo; }

bool vehicleLeftTheStart()
{
    const CurrentPosition* pos = qdx_hmi_Context()->position;
    return pos->x != kStartX || pos->y != kStartY;
}

// The drive runs on a thread of its own, which a loaded machine may start late, while the
// driven clock jumps ahead whenever the program is idle. So after the first wait, while the
// vehicle is still at the start, each further step gives that thread a moment of real time
// without moving the clock (the drive's own sleeps move it at the drive's pace); then `then`
// runs. A drive that never moves still fails.
void waitUntilTheVehicleMoved(std::vector<Step>& steps, int32_t screen, std::function<void()> then)
{
    auto moved = std::make_shared<bool>(false);
    auto look = [moved] {
        if (!*moved) *moved = vehicleLeftTheStart();
        if (!*moved) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    };
    steps.push_back({"wait 3000", screen, look});
    for (int i = 0; i < 40; i++) steps.push_back({"wait 0", screen, look});
    steps.push_back({"wait 0", screen, [moved, then] {
                         EXPECT_TRUE(*moved) << "the vehicle has not moved";
                         if (*moved && then) then();
                     }});
}

// The speed level indicator (slot 15) shows a picture of its own rectangle's size for the
// level shown, recorded by level: five levels, five pictures.
std::function<void()> seeSpeedLevel(std::shared_ptr<std::map<int, PictureRef>> seen)
{
    return [seen] {
        const ScreenButton& b = button(15);
        const auto* pic = reinterpret_cast<const SkinPicture*>(qdx_hmi_ButtonPicture(&b));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->width, b.x2 - b.x1 + 1) << "level " << demo().level;
        EXPECT_EQ(pic->height, b.y2 - b.y1 + 1) << "level " << demo().level;
        (*seen)[demo().level] = qdx_hmi_ButtonPicture(&b);
    };
}

// From the route menu the simulation drives the route: the vehicle leaves the start, the
// speed buttons step the interval by five between 5 s and 8 ms, with the level's picture
// shown, pause holds the vehicle, stop ends the drive and returns to the main map.
TEST_F(RouteScreensRun, TheSimulationDrivesTheRouteAtTheChosenSpeedUntilStopped)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        auto levelPictures = std::make_shared<std::map<int, PictureRef>>();
        auto seeLevel = seeSpeedLevel(levelPictures);
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
        for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
        int32_t heldX = 0;
        for (Step s : std::vector<Step>{
                 {"tap 5", SCREEN_POINT_ON_MAP_ID},
                 {"tap 6", 698068, [] { qdx_hmi_System()->demoFastest = true; }},  // as a drive left it
                 {"tap 2", SCREEN_ROUTE_DEMO,
                  [seeLevel] {
                      EXPECT_EQ(demo().level, 3);
                      EXPECT_FALSE(qdx_hmi_System()->demoFastest);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 200);
                      EXPECT_TRUE(qdx_loc_IsDemoDriveRunning());
                      // The start is over: no pointer stays over the map for the drive.
                      EXPECT_FALSE(qdx_plat_IsCursorShown());
                      seeLevel();
                  }},
                 {"snapshot demo-start-" + size},
             })
            steps.push_back(s);
        waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, nullptr);
        for (Step s : std::vector<Step>{
                 {"snapshot demo-moving-" + size},
                 {"tap 13", SCREEN_ROUTE_DEMO,
                  [seeLevel] {
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 40);
                      seeLevel();
                  }},
                 {"tap 13", SCREEN_ROUTE_DEMO,
                  [seeLevel] {
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 8);
                      seeLevel();
                  }},
                 // Level 5 is the top the button reaches: it is disabled there.
                 {"tap 13", SCREEN_ROUTE_DEMO,
                  [] {
                      EXPECT_EQ(demo().level, 5);
                      EXPECT_FALSE(qdx_hmi_System()->demoFastest);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 8);
                      EXPECT_EQ(button(13).state, BUTTON_DISABLED);
                  }},
                 // A press on the focused button that lands before a draw disabled it
                 // turns the fastest pace on: the flag the drive's step and the prompts
                 // read. The slower button turns it off again.
                 {"wait 0", SCREEN_ROUTE_DEMO,
                  [] {
                      demo().screen.focus = 13;
                      qdx_hmi_ButtonStore()[13].state = BUTTON_FOCUSED;
                      const InputEvent ok{QDX_INPUT_KEY, KEYOP_OK, 0, 0};
                      EXPECT_EQ(qdx_hmi_FindScreen(SCREEN_ROUTE_DEMO)->input(&ok), SCREEN_ROUTE_DEMO);
                      EXPECT_EQ(demo().level, 6);
                      EXPECT_TRUE(qdx_hmi_System()->demoFastest);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 8);
                  }},
                 {"tap 12", SCREEN_ROUTE_DEMO,
                  [] {
                      EXPECT_EQ(demo().level, 5);
                      EXPECT_FALSE(qdx_hmi_System()->demoFastest);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 8);
                  }},
                 {"tap 12", SCREEN_ROUTE_DEMO,
                  [] {
                      EXPECT_EQ(demo().level, 4);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 40);
                  }},
                 {"tap 12", SCREEN_ROUTE_DEMO, [] { EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 200); }},
                 {"tap 12", SCREEN_ROUTE_DEMO, seeLevel},
                 {"tap 12", SCREEN_ROUTE_DEMO,
                  [seeLevel, levelPictures] {
                      EXPECT_EQ(demo().level, 1);
                      EXPECT_EQ(qdx_hmi_GetParamRecord()->demoStepInterval, 5000);
                      seeLevel();
                      std::set<PictureRef> distinct;
                      for (const auto& [level, pic] : *levelPictures) distinct.insert(pic);
                      EXPECT_EQ(levelPictures->size(), 5u);
                      EXPECT_EQ(distinct.size(), 5u) << "two speed levels share a picture";
                  }},
                 {"tap 11", SCREEN_ROUTE_DEMO,
                  [&] {
                      EXPECT_TRUE(qdx_hmi_State()->routeDemoPaused);
                      heldX = qdx_hmi_GetParamRecord()->chosenX;
                      EXPECT_EQ(heldX, qdx_hmi_Context()->position->x);
                  }},
                 {"snapshot demo-paused-" + size},
                 {"tap 11", SCREEN_ROUTE_DEMO, [] { EXPECT_FALSE(qdx_hmi_State()->routeDemoPaused); }},
                 {"tap 10", SCREEN_MAIN_MAP, [] { EXPECT_FALSE(qdx_loc_IsDemoDriveRunning()); }},
             })
            steps.push_back(s);
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The junction view toggle stands where the demonstration's own layout puts it, open at its
// place and closed at the left edge at the same height. On the short landscape screens that
// place differs from the main map's toggle (320x240: x 159 and y 130, not 160 and 202 less
// the picture), which the screen once took instead.
TEST_F(RouteScreensRun, TheDemonstrationsJunctionToggleStandsAtItsOwnPlace)
{
    for (auto [w, h] : {std::pair{320, 240}, std::pair{480, 272}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto toggleAt = [](bool open) {
            return [open] {
                const RouteDemoGeometry& g = qdx_lay_Store()->routeDemo;
                EXPECT_EQ(demo().junctionOpen, open);
                EXPECT_EQ(button(14).x1, open ? g.barToggleX : 0);
                EXPECT_EQ(button(14).y1, g.barToggleY);
            };
        };
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
        simulateToAPointPickedOnTheMap(steps);
        for (Step s : std::vector<Step>{
                 {"wait 0", SCREEN_ROUTE_DEMO, toggleAt(true)},
                 // Paused, the junction view closes and the toggle goes to the left edge.
                 {"tap 11", SCREEN_ROUTE_DEMO, toggleAt(false)},
                 {"tap 10", SCREEN_MAIN_MAP},
             })
            steps.push_back(s);
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// A drive that reaches the destination ends with the end command, which hands over to the
// main map laid out anew: its menu button is where the demonstration's buttons were, and it
// opens the main menu. The command is given here as the drive's thread gives it at the
// route's end, so the case does not hang on how fast the drive runs. That thread waits in
// its send while the handler runs and reads nothing meanwhile, so it is ended first: left
// running, it would read the flags the handler writes.
TEST_F(RouteScreensRun, ADrivesEndLeavesTheMainMapWithItsOwnButtons)
{
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
    simulateToAPointPickedOnTheMap(steps);
    // Once the drive runs (its thread has started the simulation and moved the vehicle).
    waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, [] {
        qdx_loc_EndDemoDriveThread();
        qdx_hmi_OnWorkerCommand(LOC_DEMO_END, reinterpret_cast<intptr_t>(qdx_loc_DemoCommandRecord()));
    });
    for (Step s : std::vector<Step>{
             {"wait 0", SCREEN_MAIN_MAP, [] { EXPECT_FALSE(qdx_loc_IsDemoDriveRunning()); }},
             {"tap 9", SCREEN_MAIN_MENU},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The route start's announcement is not for a demonstration: the drive's first prompt
// would cut it at once. A demonstration opened from the route menu right after the route
// was calculated, before any map frame spoke it, drives without it. The voice pack holds a
// clip for that announcement alone, so anything played is it.
TEST_F(RouteScreensRun, ADemonstrationStartedRightAfterTheRouteDoesNotSpeakTheRouteStart)
{
    static const std::vector<uint8_t> announcement = voicetest::ToneImage(7777, 660);
    static int heard = 0;
    heard = 0;
    prepareProgram = [](const frametest::fs::path& program) {
        copyFolderInto(MonacoMap(), program);
        voicetest::WriteBytes((program / "VOICEWAVE.VPK").string(),
                              voicetest::MakePack(VPK_VOICE_MANDARIN, {{178, 1, announcement, u""}}));
    };
    promptBuffers = true;
    auto listen = [] {
        qdx_hmi_GetParamRecord()->muted = 0;
        qdx_vc_SetPlayHook(
            [](const uint8_t* image, uint32_t length, int32_t, int32_t, void*) {
                if (length > WAV_HEADER_BYTES && qdx_core_GetLeU32(image + WAV_DATA_SIZE) == 7777u * 2) heard++;
            },
            nullptr);
    };
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, [listen] {
                                    vehicleAtStartAndCentre(kDestX, kDestY)();
                                    listen();
                                }}};
    for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
    steps.push_back({"tap 5", SCREEN_POINT_ON_MAP_ID});
    steps.push_back({"tap 6", 698068, [] { EXPECT_TRUE(qdx_scr_State()->routeStartAnnounce); }});
    steps.push_back({"tap 2", SCREEN_ROUTE_DEMO});
    waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, [] {
        EXPECT_EQ(heard, 0) << "the route start was spoken";
        EXPECT_FALSE(qdx_scr_State()->routeStartAnnounce);
        qdx_vc_SetPlayHook(nullptr, nullptr);
    });
    steps.push_back({"tap 10", SCREEN_MAIN_MAP});
    RunResult r = run(steps);
    qdx_vc_SetPlayHook(nullptr, nullptr);
    EXPECT_RUN_OK(r);
}

// A paused drive that ends, by its end command or stopped from another screen (the points
// list's map button stops it so), leaves no pause behind: the settings menu's map button
// then goes back to the main map, not to a demonstration that no longer runs.
TEST_F(RouteScreensRun, APausedDriveThatEndsLeavesNoPauseBehind)
{
    const std::function<void()> endings[] = {
        [] {
            qdx_loc_EndDemoDriveThread();
            qdx_hmi_OnWorkerCommand(LOC_DEMO_END, reinterpret_cast<intptr_t>(qdx_loc_DemoCommandRecord()));
        },
        [] {
            qdx_loc_StopDemoDrive();
            qdx_hmi_SetCurrentScreenId(qdx_hmi_GoToMainMap());
        },
    };
    for (const std::function<void()>& end : endings) {
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
        simulateToAPointPickedOnTheMap(steps);
        waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, nullptr);
        for (Step s : std::vector<Step>{
                 {"tap 11", SCREEN_ROUTE_DEMO, [] { EXPECT_TRUE(qdx_hmi_State()->routeDemoPaused); }},
                 {"wait 0", SCREEN_ROUTE_DEMO, end},
                 {"wait 0", SCREEN_MAIN_MAP,
                  [] {
                      EXPECT_FALSE(qdx_loc_IsDemoDriveRunning());
                      EXPECT_FALSE(qdx_hmi_State()->routeDemoPaused);
                  }},
                 {"tap 9", SCREEN_MAIN_MENU},
                 {"tap 5", 770700},
                 {"tap 0", SCREEN_MAIN_MAP},
             })
            steps.push_back(s);
        RunResult r = run(steps);
        EXPECT_RUN_OK(r);
    }
}

// A destination sent by another program while the drive is paused ends the drive on the
// spot, with its thread still running (holding on the pause flag): the flag is cleared for
// the map that follows, the thread is gone and the new route is planned.
TEST_F(RouteScreensRun, AnExternalDestinationEndsAPausedDrive)
{
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
    simulateToAPointPickedOnTheMap(steps);
    waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, nullptr);
    for (Step s : std::vector<Step>{
             {"tap 11", SCREEN_ROUTE_DEMO, [] { EXPECT_TRUE(qdx_hmi_State()->routeDemoPaused); }},
             {"wait 0", SCREEN_ROUTE_DEMO,
              [] {
                  ASSERT_TRUE(qdx_loc_IsDemoDriveRunning());
                  const MapDataStore* store = qdx_hmi_MapStore();
                  const uint32_t salt = 0x1234AB;
                  uint32_t mask = qdx_mdb_LocationMask(salt, qdx_mdb_LocationKeyOfHeader(store->header), store->header);
                  char code[32];
                  std::snprintf(code, sizeof code, "%06X%08X%08X", salt, (uint32_t)kDestX ^ mask, (uint32_t)kDestY ^ mask);
                  std::string sentence = std::string("(TNC,002,1,") + code + ",x,A0,,,,,B0,,,H1)";
                  std::u16string text(sentence.begin(), sentence.end());
                  uint32_t plans = qdx_rp_PlanCount();
                  EXPECT_EQ(qdx_hmi_ApplyExternalDestination(text.c_str()), SCREEN_MAIN_MAP);
                  EXPECT_FALSE(qdx_loc_IsDemoDriveRunning());
                  EXPECT_FALSE(qdx_hmi_State()->routeDemoPaused);
                  EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
              }},
         })
        steps.push_back(s);
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace

namespace {

// The navigation menu wears its title band (picture 1684, "导航菜单") between its back and map
// buttons, in the largest and the smallest size.
TEST_F(RouteScreensRun, TheNavigationMenuShowsItsTitleBand)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RunResult r = run({
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 12", 836766, [] { expectTitleBand(1684, 7, 6); }},
        }, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The navigation menu over a planned route: simulate drives it, cancel clears it, and the
// settings file says so; without a route its route items are disabled.
TEST_F(RouteScreensRun, TheNavigationMenuSimulatesAndCancelsTheRouteAndTheSettingsFileSaysSo)
{
    auto plan = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->routeMenuAfterCalc = 0;
        p->askRouteMode = 0;
        ctx->position->x = kStartX;
        ctx->position->y = kStartY;
        qdx_hmi_GetParamRecord()->chosenX = kDestX;
        qdx_hmi_GetParamRecord()->chosenY = kDestY;
        qdx_scr_ClearRouteRequest();
        qdx_scr_SetRouteEndsFromGps();
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
    };
    auto settingsDestinationFlag = [this] {
        std::ifstream f(settingsFile(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (bytes.size() < NAVI_PARAMS_RECORD_OFFSET + qdx_hmi_ParamRecordSize()) return -1;
        NaviParamRecord saved{};
        qdx_hmi_DecodeParamRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + NAVI_PARAMS_RECORD_OFFSET, &saved);
        return (int)saved.destination.flag;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"tap 12", 836766,
         [] {
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);
             EXPECT_EQ(button(1).state, BUTTON_DISABLED);
             EXPECT_EQ(button(4).state, BUTTON_DISABLED);
             EXPECT_EQ(button(5).state, BUTTON_DISABLED);
         }},
        {"tap 0", 836766},  // disabled: stays
        {"tap 6", SCREEN_MAIN_MAP, plan},
        {"tap 12", 836766, [] { EXPECT_NE(button(0).state, BUTTON_DISABLED); }},
        {"snapshot navigation-menu"},
        {"tap 0", SCREEN_ROUTE_DEMO, [] { EXPECT_TRUE(qdx_loc_IsDemoDriveRunning()); }},
        {"wait 1000", SCREEN_ROUTE_DEMO},
        {"tap 10", SCREEN_MAIN_MAP},
        {"tap 12", 836766, [] { EXPECT_NE(button(5).state, BUTTON_DISABLED); }},
        {"tap 1", SCREEN_MAIN_MAP,
         [&] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_NE(qdx_rp_Route()->present, 1);
             EXPECT_EQ(p->start.flag, 0);
             EXPECT_EQ(p->destination.flag, 0);
             EXPECT_EQ(settingsDestinationFlag(), 0);
         }},
        {"tap 12", 836766, [] { EXPECT_EQ(button(5).state, BUTTON_DISABLED); }},
    });
    EXPECT_RUN_OK(r);
}

// The return trip swaps the route's ends and plans again: after a route from the vehicle
// through a via point, started somewhere else along the way, it runs from the destination
// through the via point to where the route began, and the history lists it newest first;
// asked again, it brings the first route back.
TEST_F(RouteScreensRun, TheReturnTripPlansFromTheDestinationBackToTheStartThroughTheViaPoint)
{
    const int32_t viaX = Deg(7.4280), viaY = Deg(43.7390);
    auto ends = [](int32_t startX, int32_t destinationX) {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        EXPECT_EQ(qdx_rp_Route()->present, 1);
        EXPECT_EQ(p->start.x, startX);
        EXPECT_EQ(p->start.flag, 1);
        EXPECT_EQ(p->destination.x, destinationX);
        EXPECT_EQ(p->destination.flag, 1);
        EXPECT_EQ(p->viaPoints[0].flag, 1);
        EXPECT_EQ(p->viaCount, 1);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP,
         [&] {
             vehicleAtStartAndCentre(kDestX, kDestY)();
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->routeMenuAfterCalc = 0;
             p->historyCount = 0;
             qdx_scr_ClearRouteRequest();
             qdx_scr_SetRouteEndsFromGps();
             p->viaPoints[0].x = viaX, p->viaPoints[0].y = viaY, p->viaPoints[0].flag = 1;
             p->viaCount = 1;
             ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
             ends(kStartX, kDestX);
             // The drive goes on: the vehicle is elsewhere when the way back is asked for.
             qdx_hmi_Context()->position->x = viaX;
             qdx_hmi_Context()->position->y = viaY;
         }},
        {"tap 12", 836766, [] { EXPECT_NE(button(5).state, BUTTON_DISABLED); }},
        {"tap 5", SCREEN_MAIN_MAP,
         [&] {
             ends(kDestX, kStartX);
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             std::string kinds;
             for (int i = 0; i < p->historyCount; ++i) kinds += (char)p->routeHistory[i].kind;
             EXPECT_EQ(kinds, "SPGG");
             EXPECT_EQ(p->routeHistory[0].x, kDestX);
             EXPECT_EQ(p->routeHistory[1].x, viaX);
             EXPECT_EQ(p->routeHistory[2].x, kStartX);
             EXPECT_EQ(p->routeHistory[3].x, kDestX);
         }},
        {"tap 12", 836766},
        {"tap 5", SCREEN_MAIN_MAP, [&] { ends(kStartX, kDestX); }},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace

namespace {

MapBrowseState& browse() { return qdx_scr_RouteScreens()->mapBrowse; }

// A long press on the main map opens the browse screen with the cursor on the vehicle; the
// cursor still there is too close to route to (the user is told); further away, route to
// here plans from the vehicle to it and the route menu follows;
// back from the menu returns to the browse screen.
TEST_F(RouteScreensRun, ALongPressBrowsesFromTheVehicleAndRouteHerePlansToTheCursor)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        int px = w / 2, py = h / 3;
        std::string at = std::to_string(px) + " " + std::to_string(py);
        RunResult r = run(
            {
                {"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)},
                {"pen down " + at},
                {"wait 600"},
                {"pen up " + at, 660001,
                 [] {
                     EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, kStartX);
                     EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, kStartY);
                     EXPECT_EQ(browse().screen.callerId, SCREEN_MAIN_MAP);
                 }},
                {"snapshot browse-" + size},
                // A drag moves the cursor across the map (the demo map lies far from the
                // region the navigator is made for: the pan follows the map's own extent).
                {"pen down " + at},
                {"pen move " + std::to_string(px + 40) + " " + std::to_string(py + 20)},
                {"pen up " + std::to_string(px + 40) + " " + std::to_string(py + 20), 660001,
                 [] {
                     EXPECT_NE(qdx_hmi_GetParamRecord()->chosenX, kStartX) << "the drag did not move the cursor";
                     EXPECT_NE(qdx_hmi_GetParamRecord()->chosenY, kStartY);
                     qdx_hmi_GetParamRecord()->chosenX = kStartX;
                     qdx_hmi_GetParamRecord()->chosenY = kStartY;
                 }},
                // On the vehicle: too close to plan, and the user is told.
                {"tap 15", SCREEN_CONFIRM_BOX,
                 [] { EXPECT_EQ(dialogText(), tableText(qdx_hmi_MessageTexts()->routeCalc[13])); }},
                {"snapshot browse-too-close-" + size},
                {"key ENTER", 660001,
                 [] {
                     // The cursor taken across town, as a drag would leave it.
                     qdx_hmi_GetParamRecord()->chosenX = kDestX;
                     qdx_hmi_GetParamRecord()->chosenY = kDestY;
                 }},
                {"tap 15", 698068,
                 [&] {
                     const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                     EXPECT_EQ(qdx_rp_Route()->present, 1);
                     EXPECT_EQ(p->destination.x, kDestX);
                     EXPECT_EQ(p->start.x, kStartX);
                 }},
                {"tap 5", 660001},
            },
            w, h);
        EXPECT_RUN_OK(r);
    }
}

// The view-mode key steps the map's view mode on every screen that shows the map (here the
// point on the map), not on a screen without one (the keyword search).
TEST_F(RouteScreensRun, TheViewModeKeyActsOnEveryMapViewScreen)
{
    auto viewMode = [] { return qdx_hmi_GetParamRecord()->viewMode; };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [] { qdx_hmi_GetParamRecord()->viewMode = 0; }},
                       {"key F12", SCREEN_KEYWORD_SEARCH},
                       {"key F11", SCREEN_KEYWORD_SEARCH, [&] { EXPECT_EQ(viewMode(), 0); }},
                       {"tap 3", 770604},
                       {"tap 7", SCREEN_POINT_ON_MAP_ID},
                       {"key F11", SCREEN_POINT_ON_MAP_ID, [&] { EXPECT_EQ(viewMode(), 1); }}},
                      800, 480);
    EXPECT_RUN_OK(r);
}

// The common map buttons keep their meaning wherever a screen places their block (the point
// on the map has it from slot 10): the pen on the zoom bar and volume buttons is in their
// hit areas, on the GPS button it is not on the map, and the zoom bar button closes the bar
// it opened.
TEST_F(RouteScreensRun, TheCommonMapButtonsActWhereverTheScreenPlacesThem)
{
    constexpr int kFirst = 10;
    auto penOn = [](int slot) {
        const ScreenButton& b = button(slot);
        return InputEvent{QDX_INPUT_PEN_DOWN, 0, (uint16_t)((b.x1 + b.x2) / 2), (int16_t)((b.y1 + b.y2) / 2)};
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP},
                       {"key F12", SCREEN_KEYWORD_SEARCH},
                       {"tap 3", 770604},
                       {"tap 7", SCREEN_POINT_ON_MAP_ID,
                        [&] {
                            InputEvent zoomBar = penOn(kFirst + 3), volume = penOn(kFirst), gps = penOn(kFirst + 2);
                            EXPECT_EQ(qdx_scr_MapPenHitArea(&zoomBar), 1);
                            EXPECT_EQ(qdx_scr_MapPenHitArea(&volume), 14);
                            EXPECT_FALSE(qdx_scr_IsPenOnMap(gps.x, gps.y));
                        }},
                       {"tap " + std::to_string(kFirst + 3), SCREEN_POINT_ON_MAP_ID,
                        [] { EXPECT_TRUE(qdx_scr_IsZoomBarShown()); }},
                       {"tap " + std::to_string(kFirst + 3), SCREEN_POINT_ON_MAP_ID,
                        [] { EXPECT_FALSE(qdx_scr_IsZoomBarShown()); }}},
                      800, 480);
    EXPECT_RUN_OK(r);
}

// The settings key (op 11, for a device whose key table has one) opens the settings menu
// through its open handler, with the main menu as its caller, on its first page.
TEST_F(RouteScreensRun, TheSettingsKeyOpensTheSettingsMenuWithItsCaller)
{
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, [] {
                           qdx_scr_State()->settings.menu.screen.callerId = 0;
                           qdx_scr_State()->settings.menu.page = 0;
                           EXPECT_EQ(qdx_hmi_CommonKeyHandler(SCREEN_MAIN_MAP, 0, 11, nullptr), 770700);
                           EXPECT_EQ(qdx_scr_State()->settings.menu.screen.callerId, 770000);
                           EXPECT_EQ(qdx_scr_State()->settings.menu.page, 1);
                       }}},
                      800, 480);
    EXPECT_RUN_OK(r);
}

// The whole route of the route menu: the browse screen shows the route's remaining distance
// in its status area instead of the clock; browsed from the main map, it does not.
TEST_F(RouteScreensRun, TheWholeRouteViewShowsTheRemainingDistance)
{
    auto remainingDrawn = [] { return qdx_scr_State()->map.frame.remainingDrawn; };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        int px = w / 2, py = h / 3;
        std::string at = std::to_string(px) + " " + std::to_string(py);
        std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
        for (const Step& s : pickOnMap(SCREEN_MAIN_MAP)) steps.push_back(s);
        for (Step s : std::vector<Step>{
                 {"tap 5", SCREEN_POINT_ON_MAP_ID},
                 {"tap 6", 698068},
                 {"tap 4", 660001,
                  [&] {
                      EXPECT_TRUE(browse().wholeRoute);
                      EXPECT_TRUE(remainingDrawn());
                  }},
                 {"snapshot whole-route-" + size},
                 {"key ESCAPE", 698068},
                 {"tap 1", SCREEN_MAIN_MAP},
                 {"pen down " + at},
                 {"wait 600"},
                 {"pen up " + at, 660001,
                  [&] {
                      EXPECT_FALSE(browse().wholeRoute);
                      EXPECT_EQ(qdx_rp_Route()->present, 1);
                      EXPECT_FALSE(remainingDrawn());
                  }},
             })
            steps.push_back(s);
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

}  // namespace

namespace {

// The settings asking for the route mode, the browse screen opened from a search with its
// cursor on the destination.
void browseToDestinationAskingRouteMode()
{
    vehicleAtStartAndCentre(kDestX, kDestY)();
    qdx_hmi_GetParamRecord()->askRouteMode = 1;
    qdx_hmi_GetParamRecord()->routeMenuAfterCalc = 0;
    qdx_hmi_SetCurrentScreenId(qdx_hmi_OpenScreen(SCREEN_KEYWORD_SEARCH, 660001, 0));
    qdx_hmi_GetParamRecord()->chosenX = kDestX;
    qdx_hmi_GetParamRecord()->chosenY = kDestY;
    qdx_hmi_RedrawCurrentScreen();
}

// With the settings asking for the route mode, route to here opens the route mode popup;
// its OK plans from the vehicle to the cursor.
TEST_F(RouteScreensRun, TheRouteModeAskedForFromTheBrowseScreenPlansToTheCursor)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, browseToDestinationAskingRouteMode},
        {"tap 15", SCREEN_ROUTE_MODE},
        {"tap 5", 0,
         [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_EQ(p->destination.x, kDestX);
             EXPECT_EQ(p->start.x, kStartX);
         }},
    });
    EXPECT_RUN_OK(r);
}

// Least toll chosen in the popup is the request's flagged-link switch: the plan that OK
// starts reads it from the request record, and the settings file keeps it after the save.
TEST_F(RouteScreensRun, LeastTollFromTheRouteModePopupReachesThePlannerAndTheSettingsFile)
{
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, browseToDestinationAskingRouteMode},
        {"tap 15", SCREEN_ROUTE_MODE},
        {"tap 3", SCREEN_ROUTE_MODE},
        {"snapshot route-mode-least-toll"},
        {"tap 5", 0,
         [this] {
             EXPECT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_EQ(qdx_hmi_Context()->routeRequest->flaggedLinkSwitch, 1);
             EXPECT_EQ(qdx_hmi_Context()->routeRequest->preference, 16u);
             std::ifstream in(settingsFile(), std::ios::binary);
             std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             const size_t at = NAVI_PARAMS_ROUTE_STATE_OFFSET + RSB_ROUTE_REQUEST + 112;
             ASSERT_GE(bytes.size(), at + 4);
             EXPECT_EQ(qdx_core_GetLeS32(bytes.data() + at), 1) << "the saved least-toll switch";
         }},
    });
    EXPECT_RUN_OK(r);
}

// A destination another program sends during the simulation ends the drive as its stop button
// does: the drive's thread is gone, the vehicle is back where the drive began, and the route
// to the sent point is planned from there.
TEST_F(RouteScreensRun, ADestinationFromAnotherProgramEndsTheSimulation)
{
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)}};
    simulateToAPointPickedOnTheMap(steps);
    const int32_t sentX = Deg(7.4260), sentY = Deg(43.7390);
    waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, [=] { sendDestination(1, sentX, sentY); });
    steps.push_back({"wait 0", SCREEN_MAIN_MAP, [=] {
                         EXPECT_FALSE(qdx_loc_IsDemoDriveRunning());
                         EXPECT_EQ(qdx_hmi_Context()->displayOptions->demoState, 0);
                         const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                         EXPECT_EQ(p->destination.x, sentX);
                         EXPECT_EQ(p->start.x, kStartX);
                         EXPECT_EQ(p->start.y, kStartY);
                         EXPECT_FALSE(vehicleLeftTheStart());
                     }});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A receiver on COM1 to COM8 that the port search finds, and another on COM9, the port the
// record names; the receiver threads and the search's probes run on the real clock.
struct DemoWithReceiverRun : RouteScreensRun {
    FakeReceiver* receiver = nullptr;
    FakeReceiver* other = nullptr;
    void SetUp() override
    {
        RouteScreensRun::SetUp();
        qdx_plat_ClockUseReal();
        qdx_hmi_SetStartGpsReader(true);
        receiver = FakeReceiverCreate(0);
        other = FakeReceiverCreate(0);
        ASSERT_TRUE(receiver && other);
        for (int i = 1; i <= 8; ++i)
            qdx_plat_SerialSetPortPath(("COM" + std::to_string(i) + ":").c_str(), FakeReceiverPath(receiver));
        qdx_plat_SerialSetPortPath("COM9:", FakeReceiverPath(other));
    }
    void TearDown() override
    {
        qdx_hmi_SetStartGpsReader(false);
        if (receiver) FakeReceiverDestroy(receiver);
        if (other) FakeReceiverDestroy(other);
        RouteScreensRun::TearDown();
    }
};

// The port search left running (the page left by the map key) while a route demonstration
// starts: the port it finds then is saved, but the receiver stays stopped until the
// demonstration ends, so its fixes never move the demonstration's vehicle to the receiver's
// place and back; the demonstration's end starts it on the found port.
TEST_F(DemoWithReceiverRun, APortFoundDuringTheDemonstrationWaitsForItsEndToRunTheReceiver)
{
    // A fix in Monaco, away from the route: 43.7333 N, 7.41667 E.
    const std::string fix =
        FakeReceiverSentence("GPGGA,173005.000,4344.0000,N,00725.0000,E,1,07,1.1,59.9,M,23.7,M,,0000") +
        FakeReceiverSentence("GPRMC,173005.000,A,4344.0000,N,00725.0000,E,10.0,181.39,311226,,,A");
    const int32_t fixX = Deg(7.0 + 25.0 / 60), fixY = Deg(43.0 + 44.0 / 60);
    auto recordName = [] {
        char name[16] = {};
        std::memcpy(name, qdx_gps_GetPortRecord()->bytes + GPS_PORT_NAME_OFFSET, GPS_PORT_NAME_BYTES);
        return std::string(name);
    };
    auto vehicleOnTheRoute = [fixX, fixY] {
        const CurrentPosition* pos = qdx_hmi_Context()->position;
        EXPECT_FALSE(pos->x == fixX && pos->y == fixY) << "the vehicle stands at the receiver's fix";
    };
    uint32_t lineChanges = 0;
    std::vector<Step> steps = {{"tap 0", SCREEN_MAIN_MAP, vehicleAtStartAndCentre(kDestX, kDestY)},
                               {"wait 10", 0, [] {
                                    qdx_scr_StopGpsInput();
                                    qdx_gps_SetPort(qdx_gps_GetPortRecord(), "COM9:", 115200);
                                    qdx_scr_StartGpsInput();
                                    qdx_scr_GpsPortOpen(SCREEN_MAIN_MAP, 0);
                                    qdx_hmi_SetCurrentScreenId(SCREEN_GPS_PORT);
                                    qdx_hmi_RedrawCurrentScreen();
                                }},
                               {"tap 2", SCREEN_GPS_PORT},
                               {"key F14", SCREEN_MAIN_MAP, [] { ASSERT_TRUE(qdx_gps_IsPortScanRunning()); }}};
    simulateToAPointPickedOnTheMap(steps);
    waitUntilTheVehicleMoved(steps, SCREEN_ROUTE_DEMO, [this, &fix, &lineChanges] {
        // The receiver talks: the search finds it and hands its result to this thread.
        FakeReceiverStartTalking(receiver, fix, 100);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!qdx_gps_PortScanReportWaiting() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(qdx_gps_PortScanReportWaiting());
        lineChanges = FakeReceiverLineChanges(receiver);
    });
    steps.push_back({"wait 0", SCREEN_ROUTE_DEMO, [&] {
                         EXPECT_FALSE(qdx_gps_IsPortScanRunning());
                         EXPECT_EQ(recordName(), "COM1:");
                         EXPECT_EQ(qdx_gps_GetActiveSource(), nullptr) << "the receiver runs during the demonstration";
                     }});
    // Ten fixes' time: the drive goes on along the route, and no reader opens the port.
    for (int i = 0; i < 5; ++i) steps.push_back({"wait 200", SCREEN_ROUTE_DEMO, vehicleOnTheRoute});
    steps.push_back({"wait 0", SCREEN_ROUTE_DEMO, [&] {
                         EXPECT_TRUE(qdx_loc_IsDemoDriveRunning());
                         EXPECT_EQ(FakeReceiverLineChanges(receiver), lineChanges);
                     }});
    steps.push_back({"tap 10", SCREEN_MAIN_MAP, [&] {
                         EXPECT_NE(qdx_gps_GetActiveSource(), nullptr);
                         auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                         while (FakeReceiverLineChanges(receiver) == lineChanges && std::chrono::steady_clock::now() < end)
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         EXPECT_GT(FakeReceiverLineChanges(receiver), lineChanges) << "the receiver was not started on COM1";
                         EXPECT_EQ(FakeReceiverLineRate(receiver), 4800u);
                     }});
    steps.push_back({"close", QDX_SCREEN_QUIT});
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
