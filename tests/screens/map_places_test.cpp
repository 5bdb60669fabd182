// Points of interest at a map point and stored places on the map, through the real program
// on the Monaco map: the probe and its gates, the stored place the vehicle nears and its
// announcement (once, then not again until the vehicle was well away), picking a place
// with the pen, the units of every distance on a map screen; and what the main map lays
// over its frame (the rerouting bar, the dimming while the position is estimated) and the
// way back it plans with the ends swapped.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "mapdata/mdb_query.h"
#include "mapview/md.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_map_views.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "search/sch.h"
#include "tests/screens/compiled_maps.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

int32_t Deg(double d) { return (int32_t)std::lround(d * 3600000.0); }

const frametest::fs::path& MonacoMap()
{
    static const frametest::fs::path folder = compileMonacoMap("map_places_monaco");
    return folder;
}

struct MonacoRun : ScreenRun {
    void SetUp() override
    {
        ScreenRun::SetUp();
        prepareProgram = [](const frametest::fs::path& program) {
            copyFolderInto(MonacoMap(), program);
        };
    }
};

TEST(MapUnits, TextAndConversionByUnitSetting)
{
    struct Case {
        int32_t code;
        int large;
        const char* text;
        int32_t result;
    } const cases[] = {
        {0, 1, "km", 1}, {0, 0, "m", 1},  {7, 1, "km", 1}, {7, 0, "m", 1},  {6, 1, "m", 1},
        {6, 0, "Ft", 1}, {8, 1, "m", 1},  {8, 0, "Yd", 1}, {3, 1, "", 0},   {-1, 0, "", 0},
    };
    for (const Case& c : cases) {
        uint16_t out[8] = {0xFFFF};
        EXPECT_EQ(qdx_scr_UnitText(c.code, c.large, out), c.result) << c.code;
        std::string s;
        for (const uint16_t* p = out; *p; ++p) s += (char)*p;
        EXPECT_EQ(s, c.text) << c.code << " " << c.large;
    }
}

// One point of interest of the Monaco map near the harbour, any category.
SearchResult FindSomePoi()
{
    SearchResult results[50];
    int32_t n = 50;
    EXPECT_EQ(qdx_sch_FindPoisNear(qdx_hmi_Context()->mapDataStore, Deg(7.4250), Deg(43.7350), 2000, 0, nullptr,
                                   nullptr, 0, 1, &n, results),
              0);
    EXPECT_GT(n, 0);
    return n > 0 ? results[0] : SearchResult{};
}

TEST_F(MonacoRun, ThePoiProbeFindsThePointUnderTheCursorWhereTheMapShowsPoints)
{
    SearchResult poi{};
    auto probe = [&] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        poi = FindSomePoi();
        ASSERT_NE(poi.name[0], 0);
        p->poiClassCount = 1;
        p->poiClasses[0] = poi.category;
        ctx->displayOptions->poiClassMode = 3;
        struct Case {
            int16_t zoom;
            uint8_t mode;
            int32_t classes;
            bool found;
        } const cases[] = {
            {2, 3, 1, true},  {4, 3, 1, true},   // the four closest levels and level 4
            {5, 3, 1, false},                     // too far out to tell points apart
            {2, 2, 1, false},                     // categories switched off
            {2, 3, 0, false},                     // none chosen
            {2, 1, 100000, true},                 // a count past the table reads only the table
        };
        for (const Case& c : cases) {
            p->zoomLevel = c.zoom;
            ctx->displayOptions->poiClassMode = c.mode;
            p->poiClassCount = c.classes;
            int16_t n = qdx_scr_FindPoisAtMapPoint(poi.x, poi.y);
            EXPECT_EQ(n > 0, c.found) << "zoom " << c.zoom << " mode " << (int)c.mode << " classes " << c.classes;
            EXPECT_EQ(qdx_scr_PoiFoundCount(), n);
            if (c.found) {
                EXPECT_EQ(qdx_scr_FoundPoi()->x, poi.x);
                EXPECT_EQ(std::memcmp(qdx_scr_FoundPoi()->name, poi.name, sizeof poi.name), 0);
            }
        }
        p->zoomLevel = 2, ctx->displayOptions->poiClassMode = 3, p->poiClassCount = 1;
        // A probe out at sea finds nothing: the count drops, the last point stays.
        ASSERT_GT(qdx_scr_FindPoisAtMapPoint(poi.x, poi.y), 0);
        EXPECT_EQ(qdx_scr_FindPoisAtMapPoint(Deg(7.47), Deg(43.70)), 0);
        EXPECT_EQ(std::memcmp(qdx_scr_FoundPoi()->name, poi.name, sizeof poi.name), 0);
        // The radius is a few pixels at every scale: wider when zoomed out.
        p->zoomLevel = 0;
        int32_t nearR = qdx_scr_PenSearchRadius(poi.x, poi.y);
        p->zoomLevel = 4;
        int32_t farR = qdx_scr_PenSearchRadius(poi.x, poi.y);
        EXPECT_GE(nearR, 1);
        EXPECT_GT(farR, nearR);
        // The main map follows the vehicle: a zoom there never probes the chosen point.
        p->zoomLevel = 2;
        ASSERT_GT(qdx_scr_FindPoisAtMapPoint(poi.x, poi.y), 0);
        p->chosenX = Deg(7.47), p->chosenY = Deg(43.70);
        EXPECT_GT(qdx_scr_FindPoisAtChosenPoint(), 0);
        EXPECT_GT(qdx_scr_PoiFoundCount(), 0);
    };
    auto label = [&] {
        // The vehicle at the point, so the frame shows the map around it.
        NaviContext* ctx = qdx_hmi_Context();
        ctx->position->x = poi.x, ctx->position->y = poi.y;
        qdx_scr_RequestMapRedraw();
        qdx_hmi_RedrawCurrentScreen();
        qdx_scr_FindPoisAtMapPoint(poi.x, poi.y);
        qdx_scr_DrawPoiLabelAtPoint(qdx_scr_FoundPoi());
        qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, probe},
        {"wait 10", SCREEN_MAIN_MAP, label},
        {"snapshot poi-label", SCREEN_MAIN_MAP},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The address book holds `n` places from `places`.
void setPlaces(std::initializer_list<StoredPlace> places)
{
    AddressBook* b = qdx_hmi_System()->book;
    ASSERT_NE(b, nullptr);
    int16_t i = 0;
    for (const StoredPlace& p : places) b->places[i++] = p;
    b->count = i;
}

StoredPlace place(int32_t x, int32_t y, int16_t alert, const char16_t* name)
{
    StoredPlace p{};
    p.x = x, p.y = y, p.alertPrompt = alert;
    std::memcpy(p.name, name, std::char_traits<char16_t>::length(name) * 2);
    return p;
}

TEST_F(MonacoRun, ANearStoredPlaceIsAnnouncedOnceUntilTheVehicleWasWellAway)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->muted = 0;
        p->placeVoice = 1;
        p->placeVoiceRange = 100;  // a window of 3300 units either side
        const int32_t W = 3300, px = Deg(7.4200), py = Deg(43.7320);
        setPlaces({place(px, py, 1, u"Home"), place(px + 40 * W, py, 2, u"Far")});
        const int32_t alertPrompt = qdx_lay_PostLayoutTables()->voicePromptChoices[1].promptId;
        auto at = [&](int32_t x) {
            ctx->position->x = x;
            ctx->position->y = py + 100;
        };
        qdx_scr_State()->routeStart.lastAnnouncedPlace = -1;
        qdx_scr_State()->map.places.remembered = -1;

        // Coming into the window: announced once, then not again while it stays near.
        at(px - W - 10);
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        at(px - 200);
        uint32_t spoken = qdx_vc_SpokenCount();
        qdx_scr_AnnounceNearbyPlace();
        EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 1);
        EXPECT_EQ(qdx_scr_State()->routeStart.lastAnnouncedPlace, alertPrompt);
        qdx_scr_AnnounceNearbyPlace();
        EXPECT_EQ(qdx_vc_SpokenCount(), spoken + 1);
        // Out of the window but less than twice it away: still remembered.
        at(px - W * 3 / 2);
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        at(px);
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        // Twice the window away: forgotten, and the next approach announces it again.
        at(px - 2 * W);
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        EXPECT_EQ(qdx_scr_State()->map.places.remembered, -1);
        at(px + 50);
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), alertPrompt);

        // The nearer of two candidates; a damaged alert value announces nothing.
        setPlaces({place(px + 900, py, 2, u"B"), place(px + 100, py, 77, u"A")});
        at(px);
        qdx_scr_State()->map.places.remembered = -1;
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        EXPECT_EQ(qdx_scr_State()->map.places.nearest, 1);

        // Speaking the name: the prompt that speaks the current address, with the name.
        setPlaces({place(px, py, 999, u"Office")});
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), 999);
        VoiceValue v = qdx_vc_GetPromptText(999);
        ASSERT_TRUE(qdx_vc_IsText(v));
        EXPECT_EQ(std::u16string(qdx_vc_ValueText(v)), u"Office");

        // The destination of a present route is never announced.
        PlannedRoute* route = ctx->plannedRoute;
        int16_t present = route->present;
        route->present = 1;
        p->destination.x = px, p->destination.y = py;
        EXPECT_EQ(qdx_scr_NearestStoredPlace(), -1);
        EXPECT_EQ(qdx_scr_IsRouteEndPoint(px, py), 1);
        EXPECT_EQ(qdx_scr_IsRouteEndPoint(px + 1, py), 0);
        route->present = present;
        EXPECT_EQ(qdx_scr_IsRouteEndPoint(px, py), 0);

        // Muted or switched off: nothing is spoken.
        setPlaces({place(px, py, 1, u"Home")});
        qdx_scr_State()->map.places.remembered = -1;
        spoken = qdx_vc_SpokenCount();
        p->placeVoice = 0;
        qdx_scr_AnnounceNearbyPlace();
        p->placeVoice = 1, p->muted = 1;
        qdx_scr_AnnounceNearbyPlace();
        EXPECT_EQ(qdx_vc_SpokenCount(), spoken);
        p->muted = 0;
        qdx_hmi_System()->book->count = 0;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The prompt pass joins a place's prompt to the guidance prompts as the most urgent; a
// text the clip voice cannot join waits for a pass with nothing else to say.
TEST_F(MonacoRun, ThePromptPassAddsTheNearPlace)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->muted = 0, p->placeVoice = 1, p->placeVoiceRange = 100;
        const int32_t px = Deg(7.4200), py = Deg(43.7320);
        ctx->position->x = px, ctx->position->y = py;
        MapPlacesState& s = qdx_scr_State()->map.places;
        int32_t& last = qdx_scr_State()->routeStart.lastAnnouncedPlace;

        setPlaces({place(px, py, 1, u"Home")});
        s.remembered = -1, last = -1;
        VoiceValue items[10] = {5, 6};
        int32_t n = 2;
        EXPECT_EQ(qdx_scr_PlacePromptItem(items, &n, 10), 0);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(s.remembered, 0);
        EXPECT_EQ(qdx_vc_GetPromptKind(), 1);
        // Already told: nothing added.
        EXPECT_EQ(qdx_scr_PlacePromptItem(items, &n, 10), 0);
        EXPECT_EQ(n, 3);
        // A full list takes nothing and remembers nothing.
        s.remembered = -1, last = -1;
        n = 10;
        EXPECT_EQ(qdx_scr_PlacePromptItem(items, &n, 10), 0);
        EXPECT_EQ(n, 10);
        EXPECT_EQ(s.remembered, -1);

        setPlaces({place(px, py, 1000, u"Gate")});
        std::memcpy(qdx_hmi_System()->book->places[0].alertText, u"Mind the gate", 28);
        s.remembered = -1, last = -1;
        n = 1;
        items[0] = 5;
        int32_t stop = qdx_scr_PlacePromptItem(items, &n, 10);
        if (qdx_vc_UsesTtsVoice()) {
            // The speech voice speaks texts among prompts.
            EXPECT_EQ(stop, 0);
            ASSERT_EQ(n, 2);
            ASSERT_TRUE(qdx_vc_IsText(items[1]));
            EXPECT_EQ(std::u16string(qdx_vc_ValueText(items[1])), u"Mind the gate");
        } else {
            // The collected prompts play; the place is not yet told.
            EXPECT_EQ(stop, 1);
            EXPECT_EQ(n, 0);
            EXPECT_EQ(s.remembered, -1);
            // Nothing else to say: the text alone, and the place is told.
            EXPECT_EQ(qdx_scr_PlacePromptItem(items, &n, 10), 1);
            EXPECT_EQ(s.remembered, 0);
            EXPECT_EQ(last, -1);
        }
        qdx_hmi_System()->book->count = 0;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(MonacoRun, APenOnAStoredPlacesMarkerSelectsItAtTheCloserZoomLevels)
{
    auto check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        const MapFrameState& f = qdx_scr_State()->map.frame;
        const MapViewport& vp = *qdx_scr_LastViewport();
        // A place at the centre of the last frame stands on the view's anchor.
        setPlaces({place(f.lastCentreX + 100000, f.lastCentreY, 0, u"Elsewhere"),
                   place(f.lastCentreX, f.lastCentreY, 0, u"Here")});
        int w = qdx_scr_PictureWidth(218), h = qdx_scr_PictureHeight(218);
        struct Case {
            int16_t zoom;
            int dx, dy;
            int32_t selected;
        } const cases[] = {
            {2, 0, -1, 1},  {2, w / 2, -h, 1},     // inside the marker, which stands on the point
            {2, 0, 3, -1},  {2, w / 2 + 2, -2, -1},  // below the point, beside the marker
            {4, 0, -2, 1},  {5, 0, -2, -1},        // no picking from level 5 on
        };
        for (const Case& c : cases) {
            p->zoomLevel = c.zoom;
            EXPECT_EQ(qdx_scr_FindStoredPlaceAtPen(vp.anchorX + c.dx, vp.anchorY + c.dy), c.selected)
                << "zoom " << c.zoom << " at " << c.dx << "," << c.dy;
            EXPECT_EQ(qdx_scr_GetSelectedPlace(), c.selected);
        }
        p->zoomLevel = 2;
        qdx_scr_FindStoredPlaceAtPen(vp.anchorX, vp.anchorY - 2);
        qdx_scr_RequestFullRedraw(1);
        qdx_scr_DrawSelectedPlaceLabel();
        qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"snapshot place-label", SCREEN_MAIN_MAP},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// An icon of the icon table is drawn centred on its place's point, not standing on it as
// a pin does: the pen finds it on its lower half too, and not on the map above it.
TEST_F(MonacoRun, APenOnAPlaceIconSelectsItWhereTheIconIsDrawn)
{
    auto check = [] {
        NaviParamRecord* p = qdx_hmi_GetParamRecord();
        const MapFrameState& f = qdx_scr_State()->map.frame;
        const MapViewport& vp = *qdx_scr_LastViewport();
        StoredPlace icon = place(f.lastCentreX, f.lastCentreY, 0, u"Icon");
        icon.iconIndex = 7;
        setPlaces({icon});
        p->zoomLevel = 2;
        const int r = MD_PLACE_ICON_HALF;
        struct Case {
            int dx, dy;
            int32_t selected;
        } const cases[] = {
            {0, r - 1, 0}, {r, r, 0}, {0, -r, 0}, {-r, 0, 0},  // on the drawn square, lower half included
            {0, r + 2, -1}, {0, -r - 4, -1}, {r + 2, 0, -1},  // below, above and beside it
        };
        for (const Case& c : cases)
            EXPECT_EQ(qdx_scr_FindStoredPlaceAtPen(vp.anchorX + c.dx, vp.anchorY + c.dy), c.selected)
                << "at " << c.dx << "," << c.dy;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

int brightness(uint16_t c) { return ((c >> 11) & 31) * 2 + ((c >> 5) & 63) + (c & 31) * 2; }

// The map draws a stored track while its flag is set (the followed one) in its slot's
// colour, and the track being recorded while recording is on; neither when the flag is 0.
TEST_F(MonacoRun, TheFollowedTrackAndTheTrackBeingRecordedAreDrawnOnTheMap)
{
    auto check = [] {
        TrackStore* ts = qdx_hmi_System()->tracks;
        ASSERT_NE(ts, nullptr);
        const MapFrameState& f = qdx_scr_State()->map.frame;
        const MapViewport& vp = *qdx_scr_LastViewport();
        // A line of points across the centre of the last frame, about 8 m apart.
        TrackRecord line{};
        line.pointCount = 41;
        for (int i = 0; i < line.pointCount; ++i) line.points[i] = TrackPoint{f.lastCentreX - 8000 + 400 * i, f.lastCentreY};
        std::memset(ts->slots, 0, sizeof ts->slots);
        ts->slots[0] = line;
        ts->count = 1;
        ts->recording = line;
        const uint16_t slotColour = qdx_gfx_DrawColour565(0xBD8187), recordingColour = qdx_gfx_DrawColour565(0x336633);
        auto count = [&](uint16_t colour) {
            int n = 0;
            for (int y = vp.anchorY - 8; y <= vp.anchorY + 8; ++y)
                for (int x = vp.anchorX - 120; x <= vp.anchorX + 120; ++x) n += screenPixel(x, y) == colour;
            return n;
        };
        struct Case {
            int16_t followed, recording;
            bool slotDrawn, recordingDrawn;
        };
        for (const Case& c : std::vector<Case>{{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}}) {
            SCOPED_TRACE(std::to_string(c.followed) + " " + std::to_string(c.recording));
            ts->slots[0].followed = c.followed;
            ts->recording.followed = c.recording;
            qdx_scr_RequestMapRedraw();
            qdx_hmi_RedrawCurrentScreen();
            EXPECT_EQ(count(slotColour) > 40, c.slotDrawn) << count(slotColour);
            EXPECT_EQ(count(recordingColour) > 40, c.recordingDrawn) << count(recordingColour);
        }
        std::memset(ts->slots, 0, sizeof ts->slots);
        ts->count = 0;
        ts->recording = TrackRecord{};
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(ScreenRun, TheMainMapShowsTheReroutingBarAndDimsWhileDeadReckoning)
{
    auto check = [] {
        HmiSystem* sys = qdx_hmi_System();
        const RerouteMessageGeometry& g = qdx_lay_Store()->rerouteMessage;
        const int edge = g.rerouteBoxX, inside = g.rerouteBoxX + 2, y = g.rerouteBoxY + g.rerouteBoxHeight / 2;
        const uint16_t ink = qdx_gfx_DrawColour565(g.rerouteTextColour), fill = qdx_gfx_DrawColour565(g.rerouteFillColour);
        qdx_hmi_RedrawCurrentScreen();
        const uint16_t before = screenPixel(edge, y), mapPixel = screenPixel(200, 150);
        EXPECT_NE(before, ink);
        sys->rerouteInProgress = true;
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_EQ(screenPixel(edge, y), ink);
        EXPECT_EQ(screenPixel(inside, y), fill);
        sys->rerouteInProgress = false;
        qdx_scr_RequestMapRedraw();
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_EQ(screenPixel(edge, y), before);
        // Dead reckoning: the same map, darker.
        sys->drActive = true;
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_LT(brightness(screenPixel(200, 150)), brightness(mapPixel) * 3 / 4);
        sys->drActive = false;
        qdx_scr_RequestMapRedraw();
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_EQ(screenPixel(200, 150), mapPixel);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// Driving into a region is told: "entering" and the region's name, once.
TEST_F(MonacoRun, EnteringARegionIsAnnounced)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        MainMapState& m = qdx_scr_State()->mainMap;
        m.regionSpeech[0] = 0;
        ctx->position->x = Deg(7.4215), ctx->position->y = Deg(43.7300);
        qdx_scr_RequestMapRedraw();
        qdx_hmi_RedrawCurrentScreen();
        const std::u16string said(reinterpret_cast<const char16_t*>(m.regionSpeech));
        ASSERT_GT(said.size(), 4u);
        EXPECT_EQ(said.substr(0, 4), u"您已进入");
        // Within the same region nothing new is said.
        m.regionSpeech[0] = 0;
        ctx->position->x += 20000;
        qdx_scr_RequestMapRedraw();
        qdx_hmi_RedrawCurrentScreen();
        EXPECT_EQ(m.regionSpeech[0], 0);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The other screens that follow the vehicle tell a new region too: the track-follow map
// and the running demonstration look the region up and compose "entering <region>" for the
// voice, as the main map does.
TEST_F(MonacoRun, TheScreensFollowingTheVehicleAnnounceANewRegion)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        MainMapState& m = qdx_scr_State()->mainMap;
        for (int32_t id : {(int32_t)SCREEN_TRACK_FOLLOW_MAP_ID, (int32_t)SCREEN_ROUTE_DEMO}) {
            SCOPED_TRACE(id);
            ASSERT_EQ(qdx_hmi_OpenScreen(SCREEN_MAIN_MAP, id, 0), id);
            qdx_hmi_SetCurrentScreenId(id);
            // The caches emptied, so the next frame looks the region up.
            qdx_hmi_ResetPlaceNameCache();
            m.regionSpeech[0] = 0;
            ctx->position->x = Deg(7.4215), ctx->position->y = Deg(43.7300);
            qdx_scr_RequestMapRedraw();
            qdx_hmi_RedrawCurrentScreen();
            const std::u16string said(reinterpret_cast<const char16_t*>(m.regionSpeech));
            ASSERT_GT(said.size(), 4u);
            EXPECT_EQ(said.substr(0, 4), u"您已进入");
            qdx_scr_StopRouteDemo();
            qdx_hmi_SetCurrentScreenId(SCREEN_MAIN_MAP);
        }
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// The text a road-name bar shows when draw() draws it: the texts drawn, joined, or the
// whole scrolling text when the bar was drawn with a text wider than itself.
std::u16string shownBarText(const std::function<void()>& draw)
{
    static std::vector<std::u16string> drawn;
    HmiWidgetPort port = *qdx_hmi_Widgets()->port;
    port.drawText = [](int, int, const uint16_t* t, int32_t, int32_t, int, int) {
        drawn.push_back(std::u16string(reinterpret_cast<const char16_t*>(t)));
    };
    const HmiWidgetPort* keptPort = qdx_hmi_Widgets()->port;
    qdx_hmi_SetWidgetPort(&port);
    drawn.clear();
    draw();
    qdx_hmi_SetWidgetPort(keptPort);
    const ScrollLabelState& scroll = qdx_hmi_Widgets()->scroll;
    if (!drawn.empty() && scroll.active) return reinterpret_cast<const char16_t*>(scroll.text);
    std::u16string all;
    for (const std::u16string& t : drawn) all += t;
    return all;
}

// The road-name bar under the vehicle names the road the vehicle is on and, with the place
// option set, the place it lies in after it in brackets, as the browsing screens' bar does.
TEST_F(MonacoRun, TheVehiclesRoadNameBarAddsItsPlaceWhenTheOptionAsks)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        RouteRequest* r = ctx->routeRequest;
        r->start = RoutePlacePoint{Deg(7.4216), Deg(43.7307)};
        r->targetCount = 1;
        r->targets[0] = RoutePlacePoint{Deg(7.427571), Deg(43.739583)};
        r->avoidCount = 0;
        r->preference = 0x8;
        ASSERT_EQ(qdx_rp_PlanRoute(r), 0);
        // The vehicle on the first named road of the route.
        const RouteLeg& leg = qdx_rp_Route()->legs[0];
        uint16_t road[41] = {};
        for (int32_t i = 0; i < qdx_rp_LegPointCount(&leg) && !road[0]; ++i) {
            const RoutePoint& at = leg.points[i];
            qdx_mdb_GetRoadName(ctx->mapDataStore, at.tile, at.link, road, 80);
            road[40] = 0;
            ctx->position->x = at.nodeX, ctx->position->y = at.nodeY;
            ctx->position->tile = at.tile, ctx->position->link = at.link;
        }
        ASSERT_NE(road[0], 0) << "no named road on the route";
        PlaceNameRecord place{};
        ASSERT_EQ(qdx_hmi_GetPlaceNameNear(ctx->position->x, ctx->position->y, &place), 1);
        const std::u16string name(reinterpret_cast<const char16_t*>(road));
        const std::u16string withPlace = name + u"(" + reinterpret_cast<const char16_t*>(place.text) + u")";
        auto bar = [&](int16_t withPlaceOption) {
            p->roadNameWithPlace = withPlaceOption;
            return shownBarText([&] { qdx_scr_DrawCurrentRoadName(ctx->position->x, ctx->position->y, 0); });
        };
        EXPECT_EQ(bar(0), name);
        EXPECT_EQ(bar(1), withPlace);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

// A cursor away from any named object still gets a bar with the place option on: "(place)"
// tells the user at least the district. The unchanged point neither appends the place twice
// nor keeps it once the option is off, and takes it again when the option is back on.
TEST_F(MonacoRun, ThePointBarOfAnUnnamedPointShowsItsPlaceAlone)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        // A point whose nearest way has no name, at the closer zoom.
        const int32_t x = 26724500, y = 157446000;
        ctx->position->x = x, ctx->position->y = y;
        p->zoomLevel = 3;
        p->viewMode = 0;
        p->mapRedraw = 1;
        qdx_hmi_RedrawCurrentScreen();
        uint8_t raw[200] = {};
        int32_t d = 0;
        if (qdx_md_PickNearestObject(x, y, 50, raw, &d) == 1) {
            ASSERT_EQ(raw[0] | raw[1], 0) << "the point has a name";
        }
        PlaceNameRecord place{};
        ASSERT_EQ(qdx_hmi_GetPlaceNameNear(x, y, &place), 1);
        const std::u16string placeOnly = u"(" + std::u16string(reinterpret_cast<const char16_t*>(place.text)) + u")";
        struct Case {
            const char* what;
            int16_t option;
            bool lookUp;
            const char16_t* shown;
        };
        const Case cases[] = {
            {"new point, option on", 1, true, placeOnly.c_str()},
            {"same point, option on", 1, false, placeOnly.c_str()},
            {"same point, option off", 0, false, u""},
            {"same point, option on again", 1, false, placeOnly.c_str()},
            {"new point, option off", 0, true, u""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            p->roadNameWithPlace = c.option;
            if (c.lookUp) qdx_scr_State()->map.helpers.namedValid = false;
            EXPECT_EQ(shownBarText([&] { qdx_scr_DrawPointRoadName(x, y, qdx_scr_Surface()); }), c.shown);
        }
        p->roadNameWithPlace = 1;
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

TEST_F(ScreenRun, TheWayBackSwapsTheEndsAndKeepsTheirNames)
{
    auto check = [] {
        NaviContext* ctx = qdx_hmi_Context();
        NaviParamRecord* p = ctx->params;
        p->start = RouteWaypoint{Deg(7.42), Deg(43.73), "from", 0};
        p->destination = RouteWaypoint{Deg(7.43), Deg(43.74), "to", 0};
        ctx->plannedRoute->present = 1;
        p->mapRedraw = 0;
        qdx_scr_SwapRouteEnds();
        EXPECT_EQ(p->start.x, Deg(7.43));
        EXPECT_EQ(p->start.y, Deg(43.74));
        EXPECT_EQ(p->destination.x, Deg(7.42));
        EXPECT_EQ(p->destination.y, Deg(43.73));
        EXPECT_STREQ(reinterpret_cast<const char*>(p->start.name), "from");
        EXPECT_STREQ(reinterpret_cast<const char*>(p->destination.name), "to");
        EXPECT_EQ(p->start.flag, 1);
        EXPECT_EQ(p->destination.flag, 1);
        EXPECT_EQ(ctx->plannedRoute->present, 0);
        EXPECT_EQ(p->mapRedraw, 1);
    };
    RunResult r = run({
        {"tap 0", SCREEN_MAIN_MAP},
        {"wait 10", SCREEN_MAIN_MAP, check},
        {"close", QDX_SCREEN_QUIT},
    });
    EXPECT_RUN_OK(r);
}

}  // namespace
