// qdx-voicedrive: a guided drive with spoken prompts, headless. It plans a route on a
// compiled program folder (the demo data, with its voice pack), drives it in the route
// simulation in steps of a few metres and, after each step, asks the prompt scheduler for
// the prompt that is due and the warning scan for a warning point ahead, and speaks them.
// Every prompt played is written as a WAV file (the prompt buffer's image as played) and
// one log line tells its time, the distance to the maneuver, the prompt ids, the priority
// and the text of each item.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "base/qdx_bytes.h"
#include "base/qdx_text.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "guidance/vc_format.h"
#include "guidance/gd_internal.h"
#include "mapdata/mdb_query.h"
#include "platform/qdx_plat.h"
#include "search/sch.h"
#include "tools/common/tool_options.h"
#include "tools/routeplan/planner_session.h"

namespace fs = std::filesystem;

namespace {

const char* kTool = "qdx-voicedrive";

// What the main loop and the play hook share. The loop sets seconds, distance and pending before
// it asks for speech; OnPlayed reads them for its log line, counts played up and clears pending.
// The log file is opened and closed by main.
struct Drive {
    FILE* log = nullptr;
    fs::path out;
    // Numbers the WAV files and also tells main whether a speak call led to a sound: it compares
    // the count before and after the call.
    int played = 0;
    double seconds = 0;
    int32_t distance = 0;
    std::string pending;  // what the next played image stands for
};

// Play hook, registered with the Drive as user pointer. The image is a complete wave file
// including its header, so it can be written out as it is and its length and rate read from the
// same bytes. It does its work at once and keeps no pointer to the image.
void OnPlayed(const uint8_t* image, uint32_t length, int32_t id, int32_t level, void* user)
{
    auto* d = static_cast<Drive*>(user);
    char name[32];
    // The count goes up before it is printed, so the first file is prompt-001.wav.
    std::snprintf(name, sizeof name, "prompt-%03d.wav", ++d->played);
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the log names it.
    std::ofstream(d->out / name, std::ios::binary).write(reinterpret_cast<const char*>(image), length);
    uint32_t data = qdx_core_GetLeU32(image + WAV_DATA_SIZE), rate = qdx_core_GetLeU32(image + WAV_SAMPLE_RATE);
    // The duration takes two bytes per sample and one channel: 32000 data bytes at 16000 Hz are
    // 32000 / 2.0 / 16000 = 1.00 s. A header with rate 0 prints 0.00 instead of dividing by zero.
    std::fprintf(d->log, "%8.1f s  %5d m  %-14s level %d  %5.2f s  %s%s\n", d->seconds, d->distance, name, level,
                 rate ? data / 2.0 / rate : 0.0, d->pending.c_str(), id == VC_WAVE_FILE_ID ? " (wave file)" : "");
    // Cleared so that a further image played for the same request doesn't carry the text a second
    // time.
    d->pending.clear();
}

// Builds two strings side by side, the ids and the spoken words, and joins them as "[12 - T]
// words" for a prompt 12, an empty item and a text item. Needs at least one item: each one puts a
// space and a mark into ids, and the final substr(1) drops the first space, which would throw on
// an empty string. The caller checks n > 0.
std::string Describe(const VoiceValue* v, int32_t n)
{
    std::string ids, text;
    for (int32_t i = 0; i < n; i++) {
        if (v[i] == VC_EMPTY) {
            // An empty item keeps its place among the ids but adds no words.
            ids += " -";
            continue;
        }
        if (qdx_vc_IsText(v[i])) {
            // A text item carries its own words and has no prompt number, so T stands in the id
            // list.
            ids += " T";
            text += qdx_base_Utf16ToUtf8(reinterpret_cast<const uint16_t*>(qdx_vc_ValueText(v[i])), 64);
        } else {
            ids += " " + std::to_string((long long)v[i]);
            // A numbered item holds no words itself; they come from the prompt's record, whose
            // text field is 32 units long.
            text += qdx_base_Utf16ToUtf8(reinterpret_cast<const uint16_t*>(qdx_vc_PromptRecordText((int32_t)v[i])), 32);
        }
        text += " ";
    }
    return "[" + ids.substr(1) + "] " + text;
}

std::string Name(const uint16_t* t) { return qdx_base_Utf16ToUtf8(t, GD_TEXT_CHARS); }

// One line per maneuver as it becomes the next one: what guidance made of the junction.
std::string DescribeManeuver(const Maneuver& m)
{
    char head[256];
    // Positions are kept in thousandths of an arc second, 3600000 to the degree: 419400000 is
    // printed as 116.500000.
    std::snprintf(head, sizeof head, "maneuver type %d sub 0x%04x exit %d code %d at %.6f,%.6f leg %d point %d, %d m:",
                  (int)m.type, (unsigned)m.subType, (int)m.exitClass, (int)m.turnCode, m.point.x / 3600000.0,
                  m.point.y / 3600000.0, (int)m.leg, (int)m.routePoint, (int)m.distance);
    std::string s = head;
    s += " \"" + Name(m.nameBehind) + "\" -> \"" + Name(m.nameAhead) + "\"";
    if (m.junctionName[0]) s += " junction \"" + Name(m.junctionName) + "\"";
    // Sign texts are printed only when there are exactly two, one for each side of the fork.
    if (m.forkNames == 2) s += " signs \"" + Name(m.signTexts[0]) + "\" | \"" + Name(m.signTexts[1]) + "\"";
    return s;
}

// The route's links in driving order as "lon,lat" lines, a line "# leg L point I" before each link.
void WriteRouteShape(MapDataStore* store, const PlannedRoute* r, const fs::path& file)
{
    FILE* f = std::fopen(file.c_str(), "w");
    // The shape file is an extra: if it can't be opened the drive goes on without it.
    if (!f) return;
    // A null route gives an empty file, and a leg without points is passed over by the inner
    // loop's condition.
    for (int32_t l = 0; r && l < r->legCount; l++) {
        const RouteLeg& g = r->legs[l];
        for (int32_t i = 0; g.points && i < qdx_rp_LegPointCount(&g); i++) {
            const RoutePoint& p = g.points[i];
            GeoPoint pts[512];
            int32_t n = 512;
            // n goes in as the room in pts and is then replaced by the return value, which the
            // loop below takes as the number of points. Zero or less writes the heading line
            // without coordinates.
            n = qdx_mdb_GetRoadShape(store, p.tile, p.link, &n, pts);
            static RoadLinkInfo k;
            // The record is static and reused for each link, so after a failed read it may still
            // describe an earlier one. Its fields are therefore printed only when read is true;
            // otherwise -1, 0 and "?" show the gap.
            bool read = qdx_gd_ReadRoadLink(store, p.tile, p.link, &k) == 0;
            std::fprintf(f, "# leg %d point %d level %d node %.6f,%.6f links %d kind %d class %d oneway %d %u m %u km/h \"%s\"\n",
                         (int)l, (int)i, (int)qdx_rp_PointLevel(&p), p.nodeX / 3600000.0, p.nodeY / 3600000.0,
                         (int)(p.lengthWord & 31), read ? k.kind : -1, read ? k.roadClass : -1, read ? k.oneway : -1,
                         qdx_rp_PointLengthMetres(&p), read ? k.speedKmh : 0, read ? Name(k.name).c_str() : "?");
            for (int32_t k = 0; k < n; k++) {
                // The shape is stored in the link's own direction. For a link driven backwards the
                // index is mirrored, so with n = 4 the order is 3, 2, 1, 0 and the lines continue
                // in driving order. The k here is the loop counter and hides the road record of
                // the same name.
                const GeoPoint& q = pts[qdx_rp_PointReversed(&p) ? n - 1 - k : k];
                // One stored unit is about 0.00000028 degrees, so seven decimals keep neighbouring
                // units apart where six would not.
                std::fprintf(f, "%.7f,%.7f\n", q.x / 3600000.0, q.y / 3600000.0);
            }
        }
    }
    std::fclose(f);
}

// Turns "116.5,39.9" into 419400000 and 143640000. The point is left untouched when two numbers
// can't be read. Rounding rather than cutting off keeps a product that falls just short of a whole
// unit from losing that unit.
bool Point(const char* s, RoutePlacePoint* p)
{
    double lon = 0, lat = 0;
    if (std::sscanf(s, "%lf,%lf", &lon, &lat) != 2) return false;
    p->x = (int32_t)std::lround(lon * 3600000.0);
    p->y = (int32_t)std::lround(lat * 3600000.0);
    return true;
}

void Help()
{
    std::printf(
        "usage: %s --map DIR --from LON,LAT --to LON,LAT --out DIR [options]\n"
        "Drives a planned route in the simulation and speaks the prompts that fall due, headless: one WAV per\n"
        "prompt played and the log \"prompts.log\" in the output folder.\n"
        "  --map DIR        compiled program folder with the voice data (no default)\n"
        "  --from LON,LAT   start (no default)\n"
        "  --to LON,LAT     destination (no default)\n"
        "  --out DIR        output folder (no default)\n"
        "  --voice N        voice of the pack: 1 Mandarin, 2 Cantonese, 3 English (default 1)\n"
        "  --speech         speak in text mode through the speech engine (default: clips)\n"
        "  --step M         metres per simulation step, 1..50 (default 10)\n"
        "  --speed KMH      speed of the simulated drive for the log's times (default 40)\n"
        "  --preference N   the planner's route preference bits: 8 shortest, 1 recommended, 2 highways first\n"
        "                   (default 8)\n"
        "  --maneuvers      also log each maneuver as it becomes the next one, and write the route's links\n"
        "                   in driving order into \"route.txt\" (default: off)\n",
        kTool);
}

}  // namespace

// Reads the options, opens the planner session, hangs the guidance and voice state into its
// context, loads the voice pack, plans the route and then drives it step by step. The setup order
// matters: the context and host view must be in place before the voice calls, and the play hook
// before the first prompt. A finished drive returns 0 even if no prompt was played.
int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) {
        Help();
        return 0;
    }
    std::string map, out;
    RoutePlacePoint from{}, to{};
    bool haveFrom = false, haveTo = false, speech = false, maneuvers = false;
    long long voice = 1, step = 10, speed = 40, preference = 8;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Only looks ahead; the branches that take a value consume it with ++i. The two plain
        // switches are tested before the check for a missing value, so they may stand last on the
        // command line.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--speech") {
            speech = true;
        } else if (a == "--maneuvers") {
            maneuvers = true;
        } else if (!v) {
            return qdx_tools_Fail(kTool, "unknown option or missing value: " + a);
        } else if (a == "--map") {
            map = argv[++i];
        } else if (a == "--out") {
            out = argv[++i];
        } else if (a == "--from") {
            // The assignment inside the condition is intended: the flag records that the point was
            // read and decides at once whether to stop.
            if (!(haveFrom = Point(argv[++i], &from))) return qdx_tools_BadValue(kTool, a, v, "LON,LAT");
        } else if (a == "--to") {
            if (!(haveTo = Point(argv[++i], &to))) return qdx_tools_BadValue(kTool, a, v, "LON,LAT");
        } else if (a == "--voice") {
            if (!qdx_tools_Number(argv[++i], 1, 3, &voice)) return qdx_tools_BadValue(kTool, a, v, "1, 2 or 3");
        } else if (a == "--step") {
            if (!qdx_tools_Number(argv[++i], 1, 50, &step)) return qdx_tools_BadValue(kTool, a, v, "1..50");
        } else if (a == "--preference") {
            if (!qdx_tools_Number(argv[++i], 1, 255, &preference)) return qdx_tools_BadValue(kTool, a, v, "1..255");
        } else if (a == "--speed") {
            if (!qdx_tools_Number(argv[++i], 5, 200, &speed)) return qdx_tools_BadValue(kTool, a, v, "5..200");
        } else {
            return qdx_tools_Fail(kTool, "unknown option: " + a);
        }
    }
    if (map.empty() || out.empty() || !haveFrom || !haveTo)
        return qdx_tools_Fail(kTool, "--map, --from, --to and --out are all needed");

    // Static because the destructor of the local struct below uses it, and a local class can't
    // refer to an automatic variable of its function.
    static PlannerSession s;
    if (qdx_rps_Open(&s, map, 8u << 20) != 0) {
        std::fprintf(stderr, "%s: cannot open the map folder %s\n", kTool, map.c_str());
        return 1;
    }
    // Closed on every way out, the error exits too: the map holds its files.
    struct CloseSession {
        ~CloseSession() { qdx_rps_Close(&s); }
    } closeSession;
    // The sizes are known only at run time. Elements of uint64_t give zeroed storage aligned to 8
    // bytes, and the + 1 rounds the guidance block up: 100 bytes would become 13 elements, 104
    // bytes.
    std::vector<uint64_t> guidance(qdx_gd_GuidanceStateSize() / 8 + 1, 0), voiceBlock(qdx_vc_VoiceStateSize() / 8, 0);
    std::vector<uint8_t> routeState(1696, 0), buffers[2];
    for (auto& b : buffers) b.assign(VC_PROMPT_BUFFER_BYTES, 0);
    MapDisplayOptions display{};
    NaviContext& ctx = s.ctx;
    // The context keeps bare pointers into these vectors, so none of them may be resized from here
    // on.
    ctx.guidance = reinterpret_cast<GuidanceState*>(guidance.data());
    ctx.voice = reinterpret_cast<VoiceState*>(voiceBlock.data());
    ctx.routeState = reinterpret_cast<RouteStateBlock*>(routeState.data());
    ctx.displayOptions = &display;
    std::snprintf(ctx.dataPath, sizeof ctx.dataPath, "%s", fs::absolute(map).c_str());
    qdx_core_PutLeS32(&routeState[VC_ROUTE_STATE_PROMPT_FLAGS], 2);  // far repeat every 2 km
    qdx_core_PutLeS16(&routeState[VC_ROUTE_STATE_TTS_VOICE], speech ? 1 : 0);
    uint8_t muted = 0;
    // Maps the pack's voice number to the engine's dialect: 1 to 0, 2 to 1, 3 to 2, the same pairs
    // as in the voice pack writer's table.
    int16_t dialect = (int16_t)(voice == 2 ? 1 : voice == 3 ? 2 : 0), announce = 1;
    VoiceHostView view{};
    // The view points at these local variables instead of holding their values, so they have to
    // live as long as anything may speak, which is to the end of main.
    view.muted = &muted;
    view.dialect = &dialect;
    view.warningAnnounce = &announce;
    view.enginePresent = 1;
    view.outputMode = 3;  // nothing to a device: the files below are the output
    view.pcmBuffers[0] = buffers[0].data();
    view.pcmBuffers[1] = buffers[1].data();
    view.pcmBufferBytes = VC_PROMPT_BUFFER_BYTES;
    qdx_md_SetNaviContext(&ctx);
    qdx_vc_SetHost(&ctx, &view);
    // From here time moves only through ClockAdvance in the loop, so anything timed by this clock
    // follows the simulated drive and not the speed of the machine.
    qdx_plat_ClockUseDriven(1000);
    qdx_vc_OpenTts(dialect);
    // Success is 1 here, unlike the session, planning and simulation calls, which return 0.
    if (qdx_vc_LoadVoicePack(&ctx, (int32_t)voice) != 1) {
        std::fprintf(stderr, "%s: the voice pack of %s does not load\n", kTool, map.c_str());
        return 1;
    }
    fs::create_directories(out);
    Drive d;
    d.out = out;
    d.log = std::fopen((fs::path(out) / "prompts.log").c_str(), "w");
    if (!d.log) return qdx_tools_Fail(kTool, "cannot write into " + out);
    qdx_vc_SetPlayHook(OnPlayed, &d);

    qdx_gd_InitGuidance(&ctx);
    if (qdx_rps_Plan(&s, from, {to}, (uint32_t)preference) != 0) {
        std::fprintf(stderr, "%s: no route\n", kTool);
        return 1;
    }
    // Fills in the planned route where the planner has left the context without one; guidance is
    // updated after this.
    if (!ctx.plannedRoute) ctx.plannedRoute = qdx_rp_Route();
    qdx_gd_UpdateGuidance(1);
    if (qdx_gd_StartSimulation() != 0) {
        std::fprintf(stderr, "%s: the route cannot be driven\n", kTool);
        return 1;
    }
    std::fprintf(d.log, "%s: route of %.0f m, voice %lld, %s, steps of %lld m at %lld km/h\n", kTool,
                 qdx_rps_RouteMetres(qdx_rp_Route()), voice, speech ? "speech" : "clips", step, speed);
    if (maneuvers) WriteRouteShape(s.store, qdx_rp_Route(), fs::path(out) / "route.txt");
    // Dividing km/h by 3.6 gives metres per second: the default 10 m at 40 km/h take 10 / 11.11 =
    // 0.9 s, so the clock moves 900 ms a step.
    double stepSeconds = step / (speed / 3.6);
    Maneuver shown{};
    // A type of -1 makes the first maneuver count as new, even if its other compared fields are
    // zero.
    shown.type = -1;
    GuidanceEvent shownEvent{};
    int prompts = 0, warnings = 0;
    // Upper bound for a simulation that doesn't report its end: 20000 steps are 200 km at the
    // default step of 10 m.
    for (int i = 0; i < 20000; i++) {
        int32_t cls = 0;
        // The result is looked at only at the bottom of the loop, so that what falls due on the
        // last step is still spoken and logged.
        int32_t rc = qdx_gd_StepSimulation((int32_t)step, &cls);
        d.seconds += stepSeconds;
        // The clock takes whole milliseconds while d.seconds adds up the unrounded value, so the
        // two may differ by up to half a millisecond per step.
        qdx_plat_ClockAdvance((uint32_t)std::lround(stepSeconds * 1000));
        const GuidanceOutput* o = qdx_gd_Output();
        d.distance = o && o->count > 0 ? o->maneuvers[0].distance : 0;
        if (maneuvers && o && o->count > 0) {
            const Maneuver& m = o->maneuvers[0];
            // Distance is left out of the comparison on purpose: it changes as the drive goes on
            // and would log the same maneuver again and again.
            if (m.type != shown.type || m.point.x != shown.point.x || m.point.y != shown.point.y ||
                m.subType != shown.subType || m.exitClass != shown.exitClass) {
                std::fprintf(d.log, "%8.1f s  %5d m  %s\n", d.seconds, d.distance, DescribeManeuver(m).c_str());
                shown = m;
            }
            // The remembered event starts as zeros, so an output that has no event yet, with node
            // and point zero, logs nothing.
            if (o->event.node != shownEvent.node || o->event.point.x != shownEvent.point.x ||
                o->event.point.y != shownEvent.point.y) {
                std::fprintf(d.log, "%8.1f s  %5d m  junction view at %.6f,%.6f approach %d%s\n", d.seconds, d.distance,
                             o->event.point.x / 3600000.0, o->event.point.y / 3600000.0, (int)o->event.heading,
                             o->event.signKind == 2 ? " (sign)" : "");
                shownEvent = o->event;
            }
        }
        VoiceValue values[GD_PROMPT_ITEMS];
        int32_t n = qdx_gd_CollectPromptItems(&ctx, values, GD_PROMPT_ITEMS, 0);
        if (n > 0) {
            // Has to be set before the speak call, because OnPlayed reads it during that call and
            // then clears it. The copy keeps the words for the line below.
            d.pending = Describe(values, n);
            std::string said = d.pending;
            int before = d.played;
            qdx_vc_SpeakPrompt(n, values);
            // An unchanged count means the hook didn't run, so the prompt is logged here instead
            // of vanishing from the log.
            if (d.played == before) std::fprintf(d.log, "%8.1f s  %5d m  (not played) %s\n", d.seconds, d.distance, said.c_str());
            prompts++;
        }
        WarningPointResult w{};
        int32_t state = qdx_gd_ScanRouteWarnings(&ctx, &w);
        // A negative state means there is no warning to announce; 1 is a point already passed, and
        // other values are logged as ahead.
        if (state >= 0) {
            // Replaces whatever is pending, so the words of a prompt that wasn't played can't end
            // up on the warning's log line.
            d.pending = "warning type " + std::to_string(w.kindWord & 0xFFFF) + " at " + std::to_string(w.distance) +
                        " m, limit " + std::to_string(w.attribute2) + (state == 1 ? " passed" : " ahead");
            int before = d.played;
            qdx_vc_AnnounceWarningPoint(&w, state);
            if (d.played == before) std::fprintf(d.log, "%8.1f s  %5d m  (not played) %s\n", d.seconds, d.distance, d.pending.c_str());
            warnings++;
        }
        if (rc != 0) break;
    }
    qdx_gd_StopSimulation();
    std::fprintf(d.log, "%s: %d prompts, %d warning events, %d sounds written\n", kTool, prompts, warnings, d.played);
    std::fclose(d.log);
    std::printf("%s: %d prompts, %d warning events, %d sounds in %s\n", kTool, prompts, warnings, d.played, out.c_str());
    qdx_vc_CloseWaveOut(1);
    return 0;
}
