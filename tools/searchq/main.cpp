// qdx-search: the search engine on a compiled map folder, from the command line, for
// developers and the demonstration. Positions are given and printed in degrees.
//
//   qdx-search MAPDIR poi KEYWORD [--district CODE] [--region CODE]... [--category CODE]... [--index] [--initials]
//   qdx-search MAPDIR type KEYWORD [same options]     the results after each typed character
//   qdx-search MAPDIR near LON LAT RADIUS [--category CODE]... [--keyword TEXT]
//   qdx-search MAPDIR categories LON LAT RADIUS
//   qdx-search MAPDIR warnings LON LAT RADIUS
//   qdx-search MAPDIR crossings ROAD [--district CODE]
//   qdx-search MAPDIR district LON LAT
//   qdx-search MAPDIR nearby-lists LON LAT RADIUS [--preferred CODE]
//                                                   the nearby category list (transit and
//                                                   toilet rows included) and each row's search
//   qdx-search MAPDIR filter TYPED... [--district CODE]
//                                                   the province's names narrowed by typed text
//   qdx-search MAPDIR check-all [--district CODE]      every point of interest by a prefix of its
//                                                      name and by its category near its place
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mapdata/mdb.h"
#include "search/sch.h"
#include "tools/common/tool_options.h"
#include "tools/searchc/searchc.h"

namespace {

// Runs one search command against a compiled map folder and prints what the engine returns. main
// sorts the arguments into Options and a list of positional words, checks them against a table of
// commands, opens the map store, loads the search tables and then dispatches. Keyword and crossing
// commands must open a session on the store before stepping a search and reading its hits by
// index; the commands around a position query the store directly. A guard object in main closes
// the session and the store on every return after the map has opened.
struct Options {
    int32_t district = 990000;
    std::vector<int32_t> regions, categories;
    bool index = false, initials = false;
    std::string keyword;
    // Negative means that no category is preferred. The command line accepts codes from 0 up, so
    // it cannot produce this value itself.
    int32_t preferred = -1;
};

// Reads up to the zero unit, so the engine's name arrays must be terminated.
std::string utf8(const uint16_t* s)
{
    std::u16string u;
    for (int i = 0; s[i]; i++) u.push_back((char16_t)s[i]);
    return qdx_sc_Utf8(u);
}

double deg(int32_t v) { return v / 3600000.0; }
// Rounds to the nearest unit instead of cutting off. 116.5 degrees become 419,400,000 units, and
// the limit of 180 degrees gives 648,000,000, which fits 32 bits. atof reports no errors, so main
// checks the text beforehand.
int32_t units(const char* s) { return (int32_t)std::lround(std::atof(s) * 3600000.0); }

// A code the table does not know is printed as the bare number, so a listing goes on without its
// name.
std::string categoryName(MapDataStore* s, int32_t code)
{
    CodeInfo c;
    if (qdx_sch_GetCategory(s, code, &c) != SCH_OK) return std::to_string(code);
    return std::to_string(code) + " " + utf8(c.name);
}

std::string districtName(MapDataStore* s, int32_t code)
{
    CodeInfo c;
    if (qdx_sch_GetDistrict(s, code, &c) != SCH_OK) return std::to_string(code);
    return std::to_string(code) + " " + utf8(c.name);
}

// A negative category marks a road and a negative district leaves its column blank. The column
// widths count bytes, so a Chinese name, at three bytes a character, takes up its padding sooner
// than a Latin one.
void printResult(MapDataStore* s, int32_t i, const SearchResult& r, bool distance)
{
    std::printf("  %3d. %-36s %-22s %-26s (%.6f, %.6f)", (int)i + 1, utf8(r.name).c_str(),
                r.category >= 0 ? categoryName(s, r.category).c_str() : "road",
                r.district >= 0 ? districtName(s, r.district).c_str() : "", deg(r.x), deg(r.y));
    if (distance) std::printf(" %5d m", (int)r.distance);
    std::printf("\n");
}

// Starts from the engine's defaults and overrides only the district and the index switch; a caller
// that needs another number of slots fills the parameters itself. A failure is reported here, so
// callers just return.
int openSession(MapDataStore* s, const Options& o, bool crossing)
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = o.district;
    p.useIndex = o.index ? 1 : 0;
    int32_t rc = crossing ? qdx_sch_OpenCrossingSession(s, &p) : qdx_sch_OpenPoiSession(s, &p);
    if (rc != SCH_OK) std::fprintf(stderr, "qdx-search: the session of district %d does not open (%d)\n", (int)o.district, (int)rc);
    return rc;
}

// The engine takes the key as an untyped text plus a flag: 1 goes with 8-bit initials, 0 with
// 16-bit characters. Text and flag must change together. Empty region or category lists are passed
// with a count of 0.
int32_t step(MapDataStore* s, const Options& o, const std::u16string& key)
{
    if (o.initials) {
        std::string k = qdx_sc_Utf8(key);
        return qdx_sch_PoiSearchStep(s, k.c_str(), 1, (int32_t)o.regions.size(), o.regions.data(),
                                     (int32_t)o.categories.size(), o.categories.data());
    }
    return qdx_sch_PoiSearchStep(s, key.c_str(), 0, (int32_t)o.regions.size(), o.regions.data(),
                                 (int32_t)o.categories.size(), o.categories.data());
}

// A negative n prints nothing. With 30 hits and a limit of 12 it prints 12 rows and "... 18 more".
void printHits(MapDataStore* s, int32_t n, int32_t most)
{
    for (int32_t i = 0; i < n && i < most; i++) {
        SearchResult r;
        if (qdx_sch_GetPoiResult(s, i, &r) == SCH_OK) printResult(s, i, r, false);
    }
    if (n > most) std::printf("  ... %d more\n", (int)(n - most));
}

// Lists the whole file with an empty keyword, copies the hits out, then looks for each of them
// again in two ways: by the start of its name and by its category near its place. The copy is
// needed because every later search step replaces the session's results.
int checkAll(MapDataStore* s, const Options& o)
{
    if (openSession(s, o, false) != SCH_OK) return 1;
    SearchSessionParams big;
    // openSession has served to report a district that does not open; its session is closed again
    // because this check sets its own slot count.
    qdx_sch_CloseSearchSession(s);
    qdx_sch_SetDefaultParams(&big);
    big.district = o.district;
    big.slots = 20000;
    if (qdx_sch_OpenPoiSession(s, &big) != SCH_OK) return 1;
    int32_t n = qdx_sch_PoiSearchStep(s, u"", 0, 0, nullptr, 0, nullptr);
    std::vector<SearchResult> all((size_t)(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; i++) qdx_sch_GetPoiResult(s, i, &all[(size_t)i]);
    qdx_sch_CloseSearchSession(s);
    big.slots = 200;
    qdx_sch_OpenPoiSession(s, &big);
    int byPrefix = 0, byCategory = 0, ordered = 0;
    for (const SearchResult& poi : all) {
        std::u16string name;
        // Takes up to three units; a shorter name is searched whole.
        for (int i = 0; poi.name[i] && i < 3; i++) name.push_back((char16_t)poi.name[i]);
        int32_t hits = qdx_sch_PoiSearchStep(s, name.c_str(), 0, 0, nullptr, 0, nullptr);
        bool found = false;
        for (int32_t i = 0; i < hits && !found; i++) {
            SearchResult r;
            qdx_sch_GetPoiResult(s, i, &r);
            // Place and name must both agree, since different points may share a name or a prefix.
            found = r.x == poi.x && r.y == poi.y && std::memcmp(r.name, poi.name, sizeof r.name) == 0;
        }
        byPrefix += found;
        SearchResult near[50];
        // count goes in as the capacity of near and comes back as the number found, so it is set
        // again for each point.
        int32_t count = 50, category = poi.category;
        // The search starts beside the point, so distances are not simply zero: 300 units are 300
        // / 3,600,000 = 0.000083 degree, about 9 m along a meridian.
        qdx_sch_FindPoisNear(s, poi.x + 300, poi.y + 300, 300, 1, &category, nullptr, 2, 1, &count, near);
        bool there = false, sorted = true;
        for (int32_t i = 0; i < count; i++) {
            there = there || (near[i].x == poi.x && near[i].y == poi.y);
            if (i && near[i - 1].distance > near[i].distance) sorted = false;
        }
        byCategory += there;
        ordered += sorted;
    }
    std::printf("%zu points of interest in the file of district %d\n", all.size(), (int)o.district);
    std::printf("  found by the first three characters of their name: %d of %zu\n", byPrefix, all.size());
    std::printf("  found by their category within 300 m of a point about 11 m off them: %d of %zu, lists in distance order: %d\n",
                byCategory, all.size(), ordered);
    // Only the two found counts decide the exit status; the distance order is printed but does not
    // fail the run.
    return byPrefix == (int)all.size() && byCategory == (int)all.size() ? 0 : 1;
}

// Builds the category list the way its steps depend on each other: map categories first, then the
// transit rows, then the toilet row, all appended to the same state. It then runs the search of
// every row, so the output shows both the list and what choosing a row would give.
int nearbyLists(MapDataStore* s, const std::string& folder, int32_t x, int32_t y, int32_t radius, const Options& o)
{
    static SchListState st;
    static SearchResult results[SCH_NEARBY_RESULTS];
    static TransitPointDb db;
    std::memset(&db, 0, sizeof db);
    // Transit data is optional: if PT_DATA does not open, a null database is passed on and the
    // header line says so.
    bool transit = qdx_pt_Init(&db, s, (folder + "/PT_DATA").c_str()) == 0;
    st.radius = radius;
    st.centreX = x;
    st.centreY = y;
    SchPreferredCategory pref = {o.preferred >= 0 ? 1 : 0, o.preferred, {}};
    int32_t n = qdx_sch_BuildNearbyCategoryList(&st, s, x, y, radius, &pref);
    qdx_sch_AddTransitCategories(&st, s, transit ? &db : nullptr, x, y);
    qdx_sch_AddToiletCategory(&st);
    std::printf("nearby categories within %d m of (%.6f, %.6f): %d from the map, %d with transit and toilet rows%s\n",
                (int)radius, deg(x), deg(y), (int)n, (int)st.categoryCount, transit ? "" : " (no transit data)");
    for (int32_t row = 0; row < st.categoryCount; row++) {
        // The search takes the chosen category from the shared state, not from an argument, so
        // both fields are set anew for each row.
        st.category = st.categories[row].code;
        st.toiletGroup = 0;
        int32_t hits = qdx_sch_RunNearbyCategorySearch(&st, s, transit ? &db : nullptr, nullptr, results, SCH_NEARBY_RESULTS);
        std::printf("  %2d. %4d %-12s %3d results", (int)row, (int)st.category, utf8(qdx_sch_GetCategoryName(&st, row)).c_str(),
                    (int)hits);
        // Names at most four hits, the first after a colon and the others after commas; a longer
        // list ends in ", ...".
        for (int32_t i = 0; i < hits && i < 4; i++) std::printf("%s %s %d m", i ? "," : ":", utf8(results[i].name).c_str(), (int)results[i].distance);
        std::printf("%s\n", hits > 4 ? ", ..." : "");
    }
    if (transit) qdx_pt_Close(&db);
    return 0;
}

// Loads the names of the district once and narrows them separately for each typed text.
int filterNames(MapDataStore* s, const Options& o, const std::vector<std::string>& typed)
{
    SearchSessionParams p;
    qdx_sch_SetDefaultParams(&p);
    p.district = o.district;
    p.slots = 2000;
    if (qdx_sch_OpenPoiSession(s, &p) != SCH_OK) return 1;
    int32_t n = qdx_sch_PoiSearchStep(s, u"", 0, 0, nullptr, 0, nullptr);
    std::vector<SearchResult> all((size_t)(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; i++) qdx_sch_GetPoiResult(s, i, &all[(size_t)i]);
    std::printf("%d names of district %d\n", (int)n, (int)o.district);
    for (const std::string& t : typed) {
        // The filter works in place and leaves the k kept entries at the front. Each text
        // therefore gets a fresh copy; otherwise the second would search only what the first had
        // left.
        std::vector<SearchResult> kept = all;
        std::u16string key = qdx_sc_Utf16(t);
        int32_t k = qdx_sch_FilterResultsByName(reinterpret_cast<const uint16_t*>(key.c_str()), kept.data(), (int32_t)kept.size());
        std::printf("  typed %-8s -> %2d:", ("\"" + t + "\"").c_str(), (int)k);
        for (int32_t i = 0; i < k; i++) std::printf(" %s", utf8(kept[(size_t)i].name).c_str());
        std::printf("\n");
    }
    return 0;
}

// rc picks the stream as well as the exit status: requested help (0) goes to stdout, a usage error
// to stderr.
int usage(int rc)
{
    std::fprintf(rc ? stderr : stdout,
                 "usage: qdx-search MAPDIR poi|type KEYWORD [--district CODE] [--region CODE]... [--category CODE]...\n"
                 "                         [--index] [--initials]\n"
                 "       qdx-search MAPDIR near LON LAT RADIUS [--category CODE]... [--keyword TEXT]\n"
                 "       qdx-search MAPDIR categories|warnings LON LAT RADIUS\n"
                 "       qdx-search MAPDIR crossings ROAD [--district CODE]\n"
                 "       qdx-search MAPDIR district LON LAT\n"
                 "       qdx-search MAPDIR nearby-lists LON LAT RADIUS [--preferred CODE]\n"
                 "       qdx-search MAPDIR filter TYPED... [--district CODE]\n"
                 "       qdx-search MAPDIR check-all [--district CODE]\n"
                 "Runs the search engine on a compiled map folder.\n"
                 "  LON LAT             degrees; RADIUS metres, 1..1000000\n"
                 "  --district CODE     the district searched [990000, the province of an extract]\n"
                 "  --region CODE       keep results of this district, repeatable [all]\n"
                 "  --category CODE     keep results of this category, repeatable [all]\n"
                 "  --keyword TEXT      near: only names holding the text [none]\n"
                 "  --preferred CODE    nearby-lists: the category listed first [none]\n"
                 "  --index             poi: search through the name index [off: block scan]\n"
                 "  --initials          poi: the keyword is pinyin initials [off: characters]\n");
    return rc;
}

constexpr const char* TOOL = "qdx-search";

}  // namespace

int main(int argc, char** argv)
{
    // Comes before the argument count, so that a lone help option is answered instead of rejected.
    if (qdx_tools_HelpAsked(argc, argv)) return usage(0);
    if (argc < 3) return qdx_tools_Fail(TOOL, "expected MAPDIR and a command");
    std::string folder = argv[1], cmd = argv[2];
    std::vector<std::string> args;
    Options o;
    for (int i = 3; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--district" || a == "--region" || a == "--category" || a == "--keyword" || a == "--preferred") {
            if (i + 1 >= argc) return qdx_tools_Fail(TOOL, a + " needs a value");
            const char* v = argv[++i];
            long long n = 0;
            if (a == "--keyword") {
                o.keyword = v;
                continue;
            }
            // The upper limit also keeps the casts below within 32 bits.
            if (!qdx_tools_Number(v, 0, 999999999, &n)) return qdx_tools_BadValue(TOOL, a, v, "a code, 0..999999999");
            if (a == "--district") o.district = (int32_t)n;
            else if (a == "--preferred") o.preferred = (int32_t)n;
            else (a == "--region" ? o.regions : o.categories).push_back((int32_t)n);
        } else if (a == "--index") {
            o.index = true;
        } else if (a == "--initials") {
            // Only a double dash marks an option, so a negative longitude such as -0.12 passes on
            // to the positional words.
            o.initials = true;
        } else if (a.rfind("--", 0) == 0) {
            return qdx_tools_Fail(TOOL, "unknown option " + a);
        } else {
            args.push_back(a);
        }
    }
    // The command and its places are checked before the map is opened.
    struct Command {
        const char* name;
        size_t args;
        const char* expected;
        bool atLeast = false;  // args is the least count (TYPED...)
    } const commands[] = {{"poi", 1, "KEYWORD"},          {"type", 1, "KEYWORD"},           {"near", 3, "LON LAT RADIUS"},
                          {"categories", 3, "LON LAT RADIUS"}, {"warnings", 3, "LON LAT RADIUS"}, {"crossings", 1, "ROAD"},
                          {"district", 2, "LON LAT"},        {"nearby-lists", 3, "LON LAT RADIUS"},
                          {"filter", 1, "TYPED...", true},     {"check-all", 0, "nothing more"}};
    const Command* c = nullptr;
    for (const Command& k : commands)
        if (cmd == k.name) c = &k;
    if (!c) return qdx_tools_Fail(TOOL, "unknown command '" + cmd + "'");
    if (c->atLeast ? args.size() < c->args : args.size() != c->args) return qdx_tools_Fail(TOOL, cmd + ": expected " + c->expected);
    // Relies on the table: every command with two or more places starts with LON LAT, and a third
    // place is a radius. A new command with other arguments would need its own check. The parsed
    // values are discarded here; the branches below convert the texts again.
    if (c->args >= 2) {
        double d = 0;
        long long radius = 0;
        if (!qdx_tools_Decimal(args[0].c_str(), -180, 180, &d))
            return qdx_tools_BadValue(TOOL, "LON", args[0].c_str(), "degrees, -180..180");
        if (!qdx_tools_Decimal(args[1].c_str(), -90, 90, &d))
            return qdx_tools_BadValue(TOOL, "LAT", args[1].c_str(), "degrees, -90..90");
        if (c->args == 3 && !qdx_tools_Number(args[2].c_str(), 1, 1000000, &radius))
            return qdx_tools_BadValue(TOOL, "RADIUS", args[2].c_str(), "metres, 1..1000000");
    }
    // The store lives inside this buffer, so the buffer must outlive it. 64-bit elements give
    // 8-byte alignment; the size is the fixed part plus 32 << 20 = 33,554,432 bytes, divided by 8
    // for elements and multiplied back for the call.
    std::vector<uint64_t> memory((qdx_mdb_StoreFixedSize() + (32u << 20)) / 8);
    MapDataStore* s = nullptr;
    int32_t rc = qdx_mdb_OpenMapData(memory.data(), memory.size() * 8, folder.c_str(), MDB_CHECK_ALL, &s);
    if (rc != MDB_OK) {
        std::fprintf(stderr, "qdx-search: cannot open the map in %s (%d)\n", folder.c_str(), (int)rc);
        return 1;
    }
    // Closed on every way out, a session that does not open too: the map holds its files.
    struct Close {
        MapDataStore* s;
        ~Close()
        {
            qdx_sch_CloseSearchSession(s);
            qdx_mdb_CloseMapData(s);
        }
    } closeAll{s};
    qdx_mdb_LoadSearchTables(s, folder.c_str());
    int result = 0;
    if ((cmd == "poi" || cmd == "type") && args.size() == 1) {
        if (openSession(s, o, false) != SCH_OK) return 1;
        std::u16string key = qdx_sc_Utf16(args[0]);
        // "poi" starts at the full length and runs once, even for an empty keyword. "type" starts
        // at 1, so a keyword of three characters is searched as its first one, two and three
        // characters; an empty one runs no search.
        for (size_t len = cmd == "type" ? 1 : key.size(); len <= key.size(); len++) {
            int32_t n = step(s, o, key.substr(0, len));
            std::printf("\"%s\": %d hits\n", qdx_sc_Utf8(key.substr(0, len)).c_str(), (int)n);
            printHits(s, n, 12);
        }
    } else if ((cmd == "near" || cmd == "categories" || cmd == "warnings") && args.size() == 3) {
        int32_t x = units(args[0].c_str()), y = units(args[1].c_str()), radius = std::atoi(args[2].c_str());
        if (cmd == "near") {
            SearchResult r[200];
            // Capacity of r on the way in, number of hits on the way out. The engine's code is
            // printed with the hits and does not change the exit status.
            int32_t n = 200;
            std::u16string key = qdx_sc_Utf16(o.keyword);
            rc = qdx_sch_FindPoisNear(s, x, y, radius, (int32_t)o.categories.size(), o.categories.data(),
                                      o.keyword.empty() ? nullptr : key.c_str(), 2, 1, &n, r);
            std::printf("points of interest within %d m: code %d, %d hits\n", (int)radius, (int)rc, (int)n);
            for (int32_t i = 0; i < n; i++) printResult(s, i, r[i], true);
        } else if (cmd == "categories") {
            int32_t codes[200], n = 200;
            rc = qdx_sch_FindCategoriesNear(s, x, y, radius, &n, codes);
            std::printf("categories within %d m: code %d, %d categories\n", (int)radius, (int)rc, (int)n);
            for (int32_t i = 0; i < n; i++) std::printf("  %s\n", categoryName(s, codes[i]).c_str());
        } else {
            WarningPointResult w[20];
            // Unlike the two searches above, this one returns its count directly and takes the
            // capacity as its last argument.
            int32_t n = qdx_sch_FindWarningPointsNear(s, x, y, radius, w, 20);
            std::printf("warning points within %d m: %d\n", (int)radius, (int)n);
            for (int32_t i = 0; i < n; i++)
                std::printf("  kind %u at (%.6f, %.6f) %d m %s\n", w[i].kindWord, deg(w[i].x), deg(w[i].y),
                            (int)w[i].distance, utf8(w[i].name).c_str());
        }
    } else if (cmd == "crossings" && args.size() == 1) {
        if (openSession(s, o, true) != SCH_OK) return 1;
        std::u16string key = qdx_sc_Utf16(args[0]);
        int32_t roads = qdx_sch_CrossingSearchStep(s, key.c_str(), 0, 0, nullptr);
        std::printf("roads named like \"%s\": %d\n", args[0].c_str(), (int)roads);
        for (int32_t i = 0; i < roads && i < 5; i++) {
            SearchResult road;
            qdx_sch_GetCrossingRoad(s, i, &road);
            // Called without an output array, just for the count. It also selects the road whose
            // crossings qdx_sch_GetCrossingItem reads below, so it must run before that loop for
            // each road.
            int32_t n = qdx_sch_FindCrossingsOfRoad(s, i, nullptr, 0);
            std::printf("  %s (%s): %d crossings\n", utf8(road.name).c_str(), districtName(s, road.district).c_str(), (int)n);
            for (int32_t k = 0; k < n; k++) {
                SearchResult c;
                if (qdx_sch_GetCrossingItem(s, k, &c) == SCH_OK)
                    std::printf("     x %-40s (%.6f, %.6f)\n", utf8(c.name).c_str(), deg(c.x), deg(c.y));
            }
        }
    } else if (cmd == "district" && args.size() == 2) {
        int32_t code = -1;
        rc = qdx_sch_FindDistrictAtPoint(s, units(args[0].c_str()), units(args[1].c_str()), &code);
        std::printf("district at (%s, %s): code %d, %s", args[0].c_str(), args[1].c_str(), (int)rc,
                    code >= 0 ? districtName(s, code).c_str() : "none");
        // Remembers the last ancestor seen, so that a code returned for both level 2 and level 1
        // is named once; the district itself is not repeated either. With no district found, code
        // stays -1 and the loop does not run.
        int32_t last = code;
        for (int32_t level = 2; code >= 0 && level >= 1; level--) {
            int32_t up = qdx_sch_GetDistrictAncestor(s, code, level, nullptr);
            if (up >= 0 && up != last && up != code) std::printf(", in %s", districtName(s, up).c_str());
            if (up >= 0) last = up;
        }
        std::printf("\n");
    } else if (cmd == "nearby-lists" && args.size() == 3) {
        result = nearbyLists(s, folder, units(args[0].c_str()), units(args[1].c_str()), std::atoi(args[2].c_str()), o);
    } else if (cmd == "filter" && !args.empty()) {
        result = filterNames(s, o, args);
    } else if (cmd == "check-all") {
        result = checkAll(s, o);
    } else {
        // Reached only if a command stands in the table above but has no branch here, so a new
        // command needs both.
        result = usage(2);
    }
    return result;
}
