// The itinerary of a planned route, the map of one of its rows and the road choice prompt,
// through the real program on the Monaco map: paging, a road avoided and the route planned
// around it, a failed calculation that puts the previous route back, the rows' and totals'
// texts, a via point's row after a re-plan past the one before, stepping along the rows on
// the map, and the road choice question with its countdown.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/gd.h"
#include "layouts/lay.h"
#include "mapdata/mdb.h"
#include "platform/plat_file.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/destinations/scr_itinerary.h"
#include "screens/map/scr_road_choice.h"
#include "screens/map/scr_route_start.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("itinerary_monaco");
    return folder;
}

struct ItineraryRun : ScreenRun {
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
constexpr int16_t kFirstRow = 8;

std::u16string wide(const uint16_t* t)
{
    std::u16string s;
    for (int i = 0; t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}
std::string narrow(const std::u16string& t)
{
    std::string s;
    for (char16_t c : t) s += c < 128 ? (char)c : '?';
    return s;
}

ItineraryState& itinerary() { return qdx_scr_ItineraryScreens()->itinerary; }

void setPoint(RouteWaypoint* w, int32_t x, int32_t y, int16_t flag)
{
    std::memset(w, 0, sizeof *w);
    w->x = x, w->y = y, w->flag = flag;
}

// The route's links in order, as (tile, link) pairs: what tells two routes apart.
std::vector<std::pair<int32_t, int32_t>> routeLinks()
{
    std::vector<std::pair<int32_t, int32_t>> links;
    const PlannedRoute* r = qdx_rp_Route();
    if (!r || r->present != 1) return links;
    for (int32_t l = 0; l < r->legCount && l < (int32_t)RP_MAX_LEGS; ++l)
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&r->legs[l]); ++i)
            links.emplace_back((int32_t)r->legs[l].points[i].tile, r->legs[l].points[i].link);
    return links;
}

// A route from Fontvieille to Larvotto planned from the main map, then the itinerary opened
// from there as the route menu opens it.
void planAndOpenItinerary()
{
    NaviContext* ctx = qdx_hmi_Context();
    NaviParamRecord* p = ctx->params;
    p->askRouteMode = 0;
    p->routeMenuAfterCalc = 0;
    qdx_scr_ClearRouteRequest();
    setPoint(&p->start, kStartX, kStartY, 1);
    setPoint(&p->destination, kDestX, kDestY, 1);
    ctx->position->x = kStartX;
    ctx->position->y = kStartY;
    ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
    ASSERT_EQ(qdx_rp_Route()->present, 1);
    qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ITINERARY_ID, 0);
    qdx_hmi_RedrawCurrentScreen();
}

// A planner that gives up as soon as it starts: what a calculation that finds no route
// leaves behind.
void cancelAtOnce(int32_t) { qdx_rp_RequestCancel(qdx_hmi_Context()); }

// Paging: the previous page is closed on the first page, the next page moves by a page and
// the previous page from there starts again at the route's start. Nothing chosen, neither
// the map nor the avoid button can be used; the destination row cannot be avoided. A road
// of a chosen row avoided: it joins the user's entries from slot 1, slot 0 stays for the
// planning screen's avoid point, and the new route keeps off it.
TEST_F(ItineraryRun, PagingAndAvoidingARoadPlansTheRouteAroundIt)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        std::vector<std::pair<int32_t, int32_t>> before;
        int32_t avoidedTile = 0, avoidedLink = 0;
        int16_t row = -1;
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
            {"wait 0", SCREEN_ITINERARY_ID,
             [&] {
                 EXPECT_TRUE(itinerary().haveCursor);
                 EXPECT_EQ(itinerary().selectedRow, -1);
                 EXPECT_EQ(button(2).state, BUTTON_DISABLED);
                 EXPECT_NE(button(3).state, BUTTON_DISABLED) << "this route has more than a page";
                 EXPECT_EQ(button(6).state, BUTTON_DISABLED);
                 EXPECT_EQ(button(7).state, BUTTON_DISABLED);
                 EXPECT_EQ(button(4).x2, 0) << "an empty slot has no size";
                 before = routeLinks();
             }},
            {"snapshot itinerary-before-" + size},
            {"tap 3", SCREEN_ITINERARY_ID,
             [] {
                 const int16_t rows = qdx_lay_Store()->itinerary.rowsPerPage;
                 EXPECT_EQ(itinerary().currentIndex, rows);
                 EXPECT_NE(button(2).state, BUTTON_DISABLED);
             }},
            {"snapshot itinerary-page2-" + size},
            {"tap 2", SCREEN_ITINERARY_ID,
             [] {
                 EXPECT_EQ(itinerary().currentIndex, 0);
                 EXPECT_EQ(button(2).state, BUTTON_DISABLED);
                 ItineraryManeuver m;
                 EXPECT_EQ(qdx_gd_GetItineraryManeuver(&itinerary().cursor, 0, &m), 0);
                 EXPECT_EQ(m.routePoint, -1) << "the rows start again at the route's start";
             }},
            // The start row is a route point row: chosen, it cannot be avoided.
            {"tap " + std::to_string(kFirstRow), SCREEN_ITINERARY_ID,
             [&] {
                 EXPECT_EQ(itinerary().selectedRow, 0);
                 EXPECT_NE(button(6).state, BUTTON_DISABLED);
                 EXPECT_EQ(button(7).state, BUTTON_DISABLED);
             }},
            // The first row of the second page: a junction whose road the route can go around
            // (the roads nearer the start have no way round them).
            {"tap 3", SCREEN_ITINERARY_ID},
        };
        steps.push_back({"tap " + std::to_string(kFirstRow), SCREEN_ITINERARY_ID, [&] {
                             row = qdx_lay_Store()->itinerary.rowsPerPage;
                             ItineraryManeuver m;
                             ASSERT_EQ(qdx_gd_GetItineraryManeuver(&itinerary().cursor, row, &m), 0);
                             EXPECT_NE(m.kind, 7) << "a junction";
                             EXPECT_EQ(itinerary().selectedRow, 0);
                             EXPECT_EQ(itinerary().currentIndex, row);
                             EXPECT_NE(button(7).state, BUTTON_DISABLED);
                             ASSERT_EQ(qdx_gd_GetItineraryManeuverPoint(&itinerary().cursor, row, &avoidedTile,
                                                                        &avoidedLink),
                                       0);
                         }});
        steps.push_back({"snapshot itinerary-chosen-" + size});
        // A successful calculation goes back to the map.
        steps.push_back({"tap 7", SCREEN_MAIN_MAP, [&] {
                             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
                             EXPECT_EQ(p->avoidCount, 2);
                             EXPECT_EQ(p->avoidEntries[0].flag, 0);
                             EXPECT_EQ(p->avoidEntries[1].flag, 2);
                             EXPECT_EQ(p->avoidEntries[1].x, avoidedTile);
                             EXPECT_EQ(p->avoidEntries[1].y, avoidedLink);
                             ASSERT_EQ(qdx_rp_Route()->present, 1);
                             std::vector<std::pair<int32_t, int32_t>> after = routeLinks();
                             EXPECT_NE(after, before) << "the route changed";
                             for (const auto& l : after)
                                 EXPECT_FALSE(l.first == avoidedTile && l.second == avoidedLink)
                                     << "the avoided road is off the route";
                             EXPECT_EQ(qdx_hmi_Context()->position->x, kStartX) << "the vehicle stays where it was";
                             qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ITINERARY_ID, 0);
                             qdx_hmi_RedrawCurrentScreen();
                         }});
        steps.push_back({"wait 0", SCREEN_ITINERARY_ID});
        steps.push_back({"snapshot itinerary-after-" + size});
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// An avoid list at its 21 entries takes no further road from a row, but the route is still
// calculated again; the entries are kept as they were, also in the settings file.
TEST_F(ItineraryRun, AFullAvoidListTakesNoFurtherRoadAndTheRouteIsCalculatedAgain)
{
    std::vector<RouteWaypoint> kept;
    auto entries = [] {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        return std::vector<RouteWaypoint>(p->avoidEntries, p->avoidEntries + 21);
    };
    auto same = [&kept, entries] {
        std::vector<RouteWaypoint> now = entries();
        ASSERT_EQ(now.size(), kept.size());
        for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(std::memcmp(&now[i], &kept[i], sizeof now[i]), 0) << i;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
        {"wait 0", SCREEN_ITINERARY_ID,
         [&] {
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             // Roads avoided on earlier drives, far from this route.
             for (int i = 1; i < 21; ++i) setPoint(&p->avoidEntries[i], 1000 + i, 7, 2);
             p->avoidCount = 21;
             kept = entries();
         }},
        {"tap " + std::to_string(kFirstRow + 1), SCREEN_ITINERARY_ID,
         [] { EXPECT_NE(button(7).state, BUTTON_DISABLED); }},
        {"tap 7", SCREEN_MAIN_MAP,
         [&] {
             EXPECT_EQ(qdx_hmi_GetParamRecord()->avoidCount, 21);
             same();
             EXPECT_EQ(qdx_rp_Route()->present, 1);
         }},
        {"close", -1},
    });
    EXPECT_RUN_OK(r);
    RunResult again = run({{"tap 0", SCREEN_MAIN_MAP,
                            [&] {
                                EXPECT_EQ(qdx_hmi_GetParamRecord()->avoidCount, 21);
                                same();
                            }},
                           {"close", -1}});
    EXPECT_RUN_OK(again);
}

// A calculation that finds no route: its notice is shown, and the route, its ends and every
// via point and avoided road from before are back, the route kept in the data folder's
// route file meanwhile. Back
// from the notice the itinerary lists the old route again.
TEST_F(ItineraryRun, AFailedCalculationPutsThePreviousRouteBack)
{
    std::vector<std::pair<int32_t, int32_t>> before;
    RouteWaypoint start{}, destination{}, earlierAvoid{}, secondVia{};
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
        {"wait 0", SCREEN_ITINERARY_ID,
         [&] {
             before = routeLinks();
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             start = p->start;
             destination = p->destination;
         }},
        {"tap " + std::to_string(kFirstRow + 1), SCREEN_ITINERARY_ID,
         [&] {
             EXPECT_NE(button(7).state, BUTTON_DISABLED);
             // What earlier plans left: a road avoided before and a second via point.
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             setPoint(&p->avoidEntries[1], 74321483, 1047, 2);
             p->avoidCount = 2;
             setPoint(&p->viaPoints[1], Deg(7.4280), Deg(43.7340), 1);
             p->viaCount = 1;
             earlierAvoid = p->avoidEntries[1];
             secondVia = p->viaPoints[1];
             qdx_rp_SetProgressHook(qdx_hmi_Context(), cancelAtOnce);
         }},
        {"tap 7", SCREEN_CONFIRM_BOX,
         [&] {
             qdx_rp_SetProgressHook(qdx_hmi_Context(), nullptr);
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             ASSERT_EQ(qdx_rp_Route()->present, 1) << "the previous route is back";
             EXPECT_EQ(routeLinks(), before);
             // The road that could not be avoided is not kept; every point from before is.
             EXPECT_EQ(p->avoidCount, 2);
             EXPECT_EQ(std::memcmp(&p->avoidEntries[1], &earlierAvoid, sizeof earlierAvoid), 0);
             EXPECT_EQ(p->avoidEntries[2].flag, 0);
             EXPECT_EQ(std::memcmp(&p->viaPoints[1], &secondVia, sizeof secondVia), 0);
             EXPECT_EQ(p->viaCount, 1);
             EXPECT_EQ(std::memcmp(&p->start, &start, sizeof start), 0);
             EXPECT_EQ(std::memcmp(&p->destination, &destination, sizeof destination), 0);
             EXPECT_TRUE(itinerary().snapshotTaken);
         }},
        {"snapshot itinerary-failed-notice"},
        {"key ENTER", SCREEN_ITINERARY_ID,
         [&] {
             EXPECT_TRUE(itinerary().haveCursor);
             EXPECT_EQ(routeLinks(), before);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
    EXPECT_TRUE(frametest::fs::exists(program / "RouteTemp.tlf") ||
                frametest::fs::exists(program / "DATA" / "RouteTemp.tlf"));
}

// The same on a card with no room left: the route cannot be kept in the data folder's route
// file, so it is kept in memory, and the failed calculation still puts it back whole.
TEST_F(ItineraryRun, AFailedCalculationOnAFullCardPutsThePreviousRouteBack)
{
    struct CardFull {
        ~CardFull() { qdx_plat_SetCardFull(false); }
    } endsFull;
    std::vector<std::pair<int32_t, int32_t>> before;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
        {"wait 0", SCREEN_ITINERARY_ID, [&] { before = routeLinks(); }},
        {"tap " + std::to_string(kFirstRow + 1), SCREEN_ITINERARY_ID,
         [&] {
             qdx_plat_SetCardFull(true);
             qdx_rp_SetProgressHook(qdx_hmi_Context(), cancelAtOnce);
         }},
        {"tap 7", SCREEN_CONFIRM_BOX,
         [&] {
             qdx_rp_SetProgressHook(qdx_hmi_Context(), nullptr);
             qdx_plat_SetCardFull(false);
             ASSERT_EQ(qdx_rp_Route()->present, 1) << "the previous route is back";
             EXPECT_EQ(routeLinks(), before);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->avoidCount, 0);
         }},
        {"key ENTER", SCREEN_ITINERARY_ID, [&] { EXPECT_EQ(routeLinks(), before); }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// A route kept in memory on a full card is the one before only until a later route is kept
// in the file: after an avoid on a full card that found a route, an avoid with room again
// that finds none puts back the route it just kept, not the older one still in memory.
TEST_F(ItineraryRun, AFailedCalculationWithRoomAgainPutsBackTheRouteJustKept)
{
    struct CardFull {
        ~CardFull() { qdx_plat_SetCardFull(false); }
    } endsFull;
    std::vector<std::pair<int32_t, int32_t>> first, second;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
        {"wait 0", SCREEN_ITINERARY_ID, [&] { first = routeLinks(); }},
        {"tap 3", SCREEN_ITINERARY_ID},
        // The first row of the second page: a road the route can go around.
        {"tap " + std::to_string(kFirstRow), SCREEN_ITINERARY_ID, [] { qdx_plat_SetCardFull(true); }},
        {"tap 7", SCREEN_MAIN_MAP,
         [&] {
             qdx_plat_SetCardFull(false);
             ASSERT_EQ(qdx_rp_Route()->present, 1);
             second = routeLinks();
             EXPECT_NE(second, first);
             qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ITINERARY_ID, 0);
             qdx_hmi_RedrawCurrentScreen();
         }},
        {"wait 0", SCREEN_ITINERARY_ID},
        {"tap " + std::to_string(kFirstRow + 1), SCREEN_ITINERARY_ID,
         [&] { qdx_rp_SetProgressHook(qdx_hmi_Context(), cancelAtOnce); }},
        {"tap 7", SCREEN_CONFIRM_BOX,
         [&] {
             qdx_rp_SetProgressHook(qdx_hmi_Context(), nullptr);
             ASSERT_EQ(qdx_rp_Route()->present, 1);
             EXPECT_EQ(routeLinks(), second) << "the route of the last avoid is back";
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

// The rows' and the footer's texts: each row's unit chosen by its own value, a side road
// named so, the start row its name alone; the totals with one decimal below 100 and the time
// as two-digit hours and minutes, never below a minute.
TEST_F(ItineraryRun, RowsAndTotalsAreWrittenByTheirOwnValues)
{
    auto check = [] {
        struct Row {
            int32_t kind, routePoint, roadKind, metres;
            const char16_t* text;
        } rows[] = {
            {0, 0, 0, 1500, u"1.5km 路"},
            {0, 0, 0, 900, u"900m 路"},
            {0, 0, 0, 85, u"85.0m 路"},
            {0, 0, 6, 2000, u"2.0km 路辅道"},
            {7, -1, 0, 0, u"路"},
            {7, 0, 0, 123456, u"123km 路"},
        };
        for (const Row& r : rows) {
            ItineraryManeuver m{};
            m.kind = r.kind, m.routePoint = (int16_t)r.routePoint, m.nextRoadKind = (int16_t)r.roadKind;
            m.distance = r.metres;
            uint16_t out[64] = {};
            qdx_scr_ItineraryFormatRow(&m, reinterpret_cast<const uint16_t*>(u"路"), out, 64);
            EXPECT_EQ(wide(out), std::u16string(r.text)) << r.metres << " " << narrow(wide(out));
        }
        struct Totals {
            int32_t metres, seconds, tracked;
            const char16_t *distance, *time;
        } totals[] = {
            {85300, 30, 0, u"总距离:85.3km", u"总时间:00:01"},
            {123000, 36000, 0, u"总距离:123km", u"总时间:10:00"},
            {500, 30, 600, u"总距离:500m", u"总时间:00:10"},
            {99, 3599 + 7200, 0, u"总距离:99.0m", u"总时间:02:59"},
        };
        for (const Totals& t : totals) {
            uint16_t distance[48] = {}, time[48] = {};
            qdx_scr_ItineraryFormatTotals(t.metres, t.seconds, t.tracked, distance, time, 48);
            EXPECT_EQ(wide(distance), std::u16string(t.distance)) << t.metres;
            EXPECT_EQ(wide(time), std::u16string(t.time)) << t.seconds;
        }
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, check}});
    EXPECT_RUN_OK(r);
}

// The route point rows' pictures: via point 1 its own, via point 2 shares the start's, the
// destination a third; each is a picture of the loaded skin.
TEST_F(ItineraryRun, RoutePointRowsShowTheirKindsPicture)
{
    auto check = [] {
        auto picture = [](int16_t routePoint) {
            ItineraryManeuver m{};
            m.kind = 7, m.routePoint = routePoint;
            return qdx_scr_ItineraryRowPicture(m);
        };
        const int32_t via1 = picture(1), via2 = picture(2), start = picture(-1), destination = picture(0);
        EXPECT_EQ(start, via2);
        EXPECT_NE(start, via1);
        EXPECT_NE(destination, start);
        EXPECT_NE(destination, via1);
        EXPECT_EQ(picture(5), destination);
        for (int32_t p : {via1, start, destination}) EXPECT_GT(qdx_scr_PictureWidth(p), 0) << p;
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, check}});
    EXPECT_RUN_OK(r);
}

// A route through two via points re-planned after via point 1 was passed: the re-plan drops
// the leg driven, and the itinerary's row of the via point ahead names via point 2.
TEST_F(ItineraryRun, AfterARePlanPastViaPointOneItsRowNamesViaPointTwo)
{
    std::vector<std::string> viaRows;
    auto replan = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->askRouteMode = 0;
        p->routeMenuAfterCalc = 0;
        qdx_scr_ClearRouteRequest();
        setPoint(&p->start, Deg(7.4216), Deg(43.7307), 1);
        setPoint(&p->viaPoints[0], Deg(7.42071), Deg(43.73219), 1);
        setPoint(&p->viaPoints[1], Deg(7.42155), Deg(43.7340), 1);
        setPoint(&p->destination, Deg(7.427571), Deg(43.739583), 1);
        const char* names[] = {"Port", "Albert"};
        for (int v = 0; v < 2; ++v)
            for (int i = 0; names[v][i]; ++i) p->viaPoints[v].name[2 * i] = (uint8_t)names[v][i];
        p->viaCount = 2;
        ctx->position->x = p->start.x;
        ctx->position->y = p->start.y;
        ASSERT_EQ(qdx_scr_StartRouteCalculation(SCREEN_MAIN_MAP, 0), SCREEN_MAIN_MAP);
        ASSERT_EQ(qdx_rp_Route()->legCount, 3);
        qdx_rp_MarkLegPassed(0);
        const RoutePoint& at = qdx_rp_Route()->legs[1].points[1];
        ctx->position->x = at.nodeX, ctx->position->y = at.nodeY;
        ctx->position->tile = at.tile;
        ctx->position->link = at.link;
        ctx->position->flags = qdx_rp_PointReversed(&at) ? 0u : LOC_POS_FORWARD;
        ASSERT_EQ(qdx_rp_Replan(1), 0);
        ASSERT_EQ(qdx_rp_Route()->legCount, 2);
        qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ITINERARY_ID, 0);
        qdx_hmi_RedrawCurrentScreen();
        for (int32_t i = 0; i < 60; ++i) {
            uint16_t name[64] = {};
            ItineraryManeuver m{};
            if (qdx_scr_ItineraryRowName(i, name, 64, &m) != 0) break;
            if (m.kind == 7 && m.routePoint > 0) viaRows.push_back(narrow(wide(name)));
        }
    };
    RunResult r = run({{"tap 0", SCREEN_MAIN_MAP, replan}});
    EXPECT_RUN_OK(r);
    EXPECT_EQ(viaRows, std::vector<std::string>{"Albert"});
}

// The row map: the previous row is closed at the first row and the next row at the last,
// each step moving the cursor onto the row; back lands on the itinerary with the row shown
// chosen. A cursor moved away from the row makes "route to here" use the cursor's point.
TEST_F(ItineraryRun, TheRowMapStepsAlongTheRowsAndRoutesToTheCursor)
{
    int16_t last = -1;
    int32_t endX = 0, endY = 0;
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, planAndOpenItinerary},
        {"tap " + std::to_string(kFirstRow), SCREEN_ITINERARY_ID},
        {"tap 6", SCREEN_ITINERARY_POINT_MAP_ID,
         [] {
             EXPECT_EQ(itinerary().currentIndex, 0);
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             ItineraryManeuver m;
             ASSERT_EQ(qdx_gd_GetItineraryManeuver(&itinerary().cursor, 0, &m), 0);
             EXPECT_EQ(p->chosenX, m.point.x);
             EXPECT_EQ(p->chosenY, m.point.y);
             EXPECT_EQ(button(0).state, BUTTON_DISABLED);
             EXPECT_NE(button(1).state, BUTTON_DISABLED);
             // The row's point is what this map shows: no maneuver markers over it.
             EXPECT_FALSE(guidanceMarkersShown(p->chosenX + 1800, p->chosenY + 1800));
         }},
        {"tap 2", SCREEN_ITINERARY_POINT_MAP_ID,
         [] { EXPECT_TRUE(qdx_scr_ItineraryScreens()->pointMap.barExpanded); }},
        {"snapshot row-map-start"},
        {"tap 1", SCREEN_ITINERARY_POINT_MAP_ID,
         [] {
             EXPECT_EQ(itinerary().currentIndex, 1);
             EXPECT_NE(button(0).state, BUTTON_DISABLED);
             ItineraryManeuver m;
             ASSERT_EQ(qdx_gd_GetItineraryManeuver(&itinerary().cursor, 1, &m), 0);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, m.point.x);
         }},
        {"snapshot row-map-next"},
        {"wait 0", SCREEN_ITINERARY_POINT_MAP_ID,
         [&] {
             // Straight to the destination row, as repeated steps would bring it.
             ItineraryManeuver m;
             int16_t n = 0;
             while (qdx_gd_GetItineraryManeuver(&itinerary().cursor, n, &m) == 0) ++n;
             last = n;
             itinerary().currentIndex = (int16_t)(n - 1);
         }},
        {"tap 1", SCREEN_ITINERARY_POINT_MAP_ID,
         [&] {
             EXPECT_EQ(itinerary().currentIndex, last);
             EXPECT_EQ(qdx_scr_ItineraryRowAtEnd(), 1);
             EXPECT_EQ(button(1).state, BUTTON_DISABLED);
         }},
        // A tap on the greyed next button leaves the cursor on the last row's point.
        {"wait 0", SCREEN_ITINERARY_POINT_MAP_ID, [&endX, &endY] {
             endX = qdx_hmi_GetParamRecord()->chosenX;
             endY = qdx_hmi_GetParamRecord()->chosenY;
         }},
        {"tap 1", SCREEN_ITINERARY_POINT_MAP_ID, [&] {
             EXPECT_EQ(itinerary().currentIndex, last);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenX, endX);
             EXPECT_EQ(qdx_hmi_GetParamRecord()->chosenY, endY);
         }},
        {"tap 5", SCREEN_ITINERARY_ID,
         [&] {
             const int16_t rows = qdx_lay_Store()->itinerary.rowsPerPage;
             EXPECT_EQ(itinerary().selectedRow, last % rows);
             EXPECT_EQ(itinerary().currentIndex, last);
         }},
        {"tap 6", SCREEN_ITINERARY_POINT_MAP_ID,
         [] {
             // The cursor well away from the row: its own point, named from the map.
             NaviParamRecord* p = qdx_hmi_GetParamRecord();
             p->askRouteMode = 0;
             p->routeMenuAfterCalc = 0;
             p->chosenX = Deg(7.4250);
             p->chosenY = Deg(43.7360);
             EXPECT_TRUE(qdx_scr_ItineraryScreens()->pointMap.barExpanded) << "kept across openings";
         }},
        {"tap 6", SCREEN_MAIN_MAP,
         [] {
             const NaviParamRecord* p = qdx_hmi_GetParamRecord();
             EXPECT_EQ(p->destination.x, Deg(7.4250));
             EXPECT_EQ(p->destination.y, Deg(43.7360));
             EXPECT_NE(p->destination.name[0] | p->destination.name[1], 0);
             EXPECT_EQ(qdx_rp_Route()->present, 1);
         }},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

RoadCandidate candidate(const char16_t* name, uint8_t wayKind, uint8_t roadClass, int32_t link)
{
    RoadCandidate c{};
    std::memcpy(c.name, name, std::char_traits<char16_t>::length(name) * 2);
    c.roadClass = wayKind;     // the link kind: 3 elevated, 6 side road
    c.classNibble = roadClass;  // the road's class: 0 an expressway
    c.link = link;
    return c;
}

// Which question two candidates raise, and whether it is about the second one.
TEST(RoadChoiceQuestion, TheTwoBestCandidatesChooseTheQuestion)
{
    const struct {
        RoadCandidate c0, c1;
        int16_t question;
        bool aboutSecond;
    } cases[] = {
        {candidate(u"A", 1, 4, 1), candidate(u"A", 1, 2, 2), ROAD_QUESTION_NONE, false},
        {candidate(u"A", 1, 4, 1), candidate(u"A", 6, 4, 2), ROAD_QUESTION_MAIN_ROAD, false},
        {candidate(u"A", 6, 4, 1), candidate(u"B", 1, 4, 2), ROAD_QUESTION_SIDE_ROAD, false},
        {candidate(u"A", 1, 0, 1), candidate(u"B", 1, 4, 2), ROAD_QUESTION_EXPRESSWAY, false},
        {candidate(u"A", 3, 4, 1), candidate(u"B", 1, 4, 2), ROAD_QUESTION_ELEVATED, false},
        {candidate(u"A", 1, 4, 1), candidate(u"B", 1, 4, 2), ROAD_QUESTION_NONE, false},
        {candidate(u"", 3, 4, 1), candidate(u"", 1, 4, 2), ROAD_QUESTION_ELEVATED, false},
        {candidate(u"", 1, 4, 1), candidate(u"", 3, 4, 2), ROAD_QUESTION_ELEVATED, true},
        {candidate(u"", 1, 4, 1), candidate(u"", 1, 4, 2), ROAD_QUESTION_NONE, false},
        {candidate(u"", 1, 4, 1), candidate(u"B", 6, 4, 2), ROAD_QUESTION_SIDE_ROAD, true},
        {candidate(u"", 1, 4, 1), candidate(u"B", 1, 0, 2), ROAD_QUESTION_EXPRESSWAY, true},
        {candidate(u"", 1, 4, 1), candidate(u"B", 1, 4, 2), ROAD_QUESTION_NONE, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        RoadChoiceList list{};
        list.items[0] = c.c0, list.items[1] = c.c1, list.count = 2;
        bool second = false;
        EXPECT_EQ(qdx_scr_RoadChoiceQuestion(&list, &second), c.question) << "case " << i;
        EXPECT_EQ(second, c.aboutSecond) << "case " << i;
        ++i;
    }
    RoadChoiceList one{};
    one.items[0] = candidate(u"A", 6, 4, 1), one.count = 1;
    EXPECT_EQ(qdx_scr_RoadChoiceQuestion(&one, nullptr), ROAD_QUESTION_NONE);
}

RoadChoiceList mainAndSideRoad()
{
    RoadChoiceList list{};
    list.items[0] = candidate(u"A", 1, 4, 11);
    list.items[1] = candidate(u"A", 6, 4, 22);
    list.count = 2;
    return list;
}

// The prompt on the main map: the question shown with 10 seconds that count down once a
// second; at 0 the next tick closes it and the route is calculated again without an
// answer. Elsewhere than on the main map nothing is asked.
TEST_F(ItineraryRun, TheRoadChoicePromptCountsDownAndClosesByItself)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{240, 320}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        uint32_t replanBefore = 0;
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP,
             [&] {
                 RoadChoiceList list = mainAndSideRoad();
                 replanBefore = qdx_hmi_System()->lastReplanTick;
                 EXPECT_EQ(qdx_scr_OfferRoadChoiceFor(&list), 1);
                 const RoadChoiceState& s = qdx_scr_State()->roadChoice;
                 EXPECT_EQ(wide(s.question), u"您是否在主道上?");
                 EXPECT_EQ(s.counter, 10);
                 EXPECT_EQ(s.answers.items[0].link, 11);
                 EXPECT_EQ(qdx_scr_OfferRoadChoiceFor(&list), 1) << "one prompt at a time";
             }},
            {"wait 0", SCREEN_ROAD_CHOICE_ID},
            {"snapshot road-choice-10-" + size},
        };
        for (int left = 9; left >= 0; --left) {
            steps.push_back({"wait 1000", SCREEN_ROAD_CHOICE_ID,
                             [left] { EXPECT_EQ(qdx_scr_State()->roadChoice.counter, left); }});
            if (left == 7 || left == 0) steps.push_back({"snapshot road-choice-" + std::to_string(left) + "-" + size});
        }
        steps.push_back({"wait 1000", SCREEN_MAIN_MAP, [&] {
                             EXPECT_FALSE(qdx_scr_State()->roadChoice.showing);
                             EXPECT_NE(qdx_hmi_System()->lastReplanTick, replanBefore) << "calculated again";
                             // Not on the main map: nothing is asked.
                             qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, SCREEN_ITINERARY_ID, 0);
                             RoadChoiceList list = mainAndSideRoad();
                             EXPECT_EQ(qdx_scr_OfferRoadChoiceFor(&list), 0);
                             qdx_hmi_ReturnToMap();
                         }});
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// The countdown's longest text, "(10)", fits its box in the message text's size on every
// screen size, inside the message box: the text is cut to the box, and 480x640's large font
// would show only "(".
TEST_F(ItineraryRun, TheRoadChoiceCountdownFitsItsBoxInEverySize)
{
    for (auto [w, h] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{400, 240}, std::pair{480, 234}, std::pair{480, 240}, std::pair{480, 272},
                        std::pair{480, 640}, std::pair{640, 480}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP,
             [] {
                 RoadChoiceList list = mainAndSideRoad();
                 EXPECT_EQ(qdx_scr_OfferRoadChoiceFor(&list), 1);
             }},
            {"wait 0", SCREEN_ROAD_CHOICE_ID,
             [] {
                 const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
                 const uint16_t* text = reinterpret_cast<const uint16_t*>(u"(10)");
                 int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                 qdx_scr_RoadChoiceCountdownRect(text, &x1, &y1, &x2, &y2);
                 const int size = qdx_hmi_FontSizeForKind(g.messageTextSize);
                 EXPECT_GE(qdx_hmi_UnitsPerLine(x2 - x1, size), qdx_hmi_HalfWidthUnits(text));
                 EXPECT_GE(y2 - y1, size);
                 EXPECT_GE(x1, g.boxX);
                 EXPECT_LE(x2, g.boxX + g.boxWidth);
             }},
            {"snapshot road-choice-countdown-" + std::to_string(w) + "x" + std::to_string(h)},
        };
        RunResult r = run(steps, w, h);
        EXPECT_RUN_OK(r);
    }
}

// An answer closes the prompt at once; a question about the second candidate makes it the
// answer yes.
TEST_F(ItineraryRun, AnAnswerClosesTheRoadChoicePrompt)
{
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             RoadChoiceList list{};
             list.items[0] = candidate(u"", 1, 4, 11);
             list.items[1] = candidate(u"B", 6, 4, 22);
             list.count = 2;
             EXPECT_EQ(qdx_scr_OfferRoadChoiceFor(&list), 1);
             const RoadChoiceState& s = qdx_scr_State()->roadChoice;
             EXPECT_EQ(wide(s.question), u"您是否在辅道上?");
             EXPECT_EQ(s.answers.items[0].link, 22);
             EXPECT_EQ(s.answers.items[1].link, 11);
         }},
        {"wait 1000", SCREEN_ROAD_CHOICE_ID, [] { EXPECT_EQ(qdx_scr_State()->roadChoice.counter, 9); }},
        {"tap 3", SCREEN_MAIN_MAP,
         [] {
             EXPECT_FALSE(qdx_scr_State()->roadChoice.showing);
             EXPECT_EQ(qdx_scr_State()->roadChoice.counter, 10);
         }},
        // The timer is gone: a later tick leaves the map alone.
        {"wait 3000", SCREEN_MAIN_MAP},
    };
    RunResult r = run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace
