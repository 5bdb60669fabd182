// qdx-namedict: writes the region name dictionary "tatotblx.pak" from the search data's
// districts and names: the national division tables, a search fixture and an OpenStreetMap
// extract, any of them, merged (a district listed twice keeps the last source's name).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/tool_files.h"
#include "tools/common/tool_options.h"
#include "tools/namedict/namedict.h"

namespace {

const char* kTool = "qdx-namedict";

void help()
{
    std::printf(
        "Usage: %s [--divisions DIR] [--fixture DIR] [--osm FILE] --out FILE\n"
        "Writes the region name dictionary (tatotblx.pak) of the keyword search.\n"
        "  --divisions DIR  provinces.csv, cities.csv, areas.csv of the national division codes (none)\n"
        "  --fixture DIR    a search fixture folder, its districts, points of interest and roads (none)\n"
        "  --osm FILE       an OpenStreetMap extract, its districts, points of interest and roads (none)\n"
        "  --out FILE       the dictionary to write (required)\n",
        kTool);
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is answered before the options are checked, so it works without --out.
    if (qdx_tools_HelpAsked(argc, argv)) {
        help();
        return 0;
    }
    std::string divisions, fixture, osm, out;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Each option here takes a value, so one pointer to the receiving string serves them all.
        // The word after the option is taken as it stands, even if it starts with dashes, and an
        // option given twice keeps its last value.
        std::string* target = a == "--divisions" ? &divisions
                              : a == "--fixture" ? &fixture
                              : a == "--osm"     ? &osm
                              : a == "--out"     ? &out
                                                 : nullptr;
        if (!target) return qdx_tools_Fail(kTool, "unknown option " + a);
        if (i + 1 >= argc) return qdx_tools_Fail(kTool, a + " needs a value");
        *target = argv[++i];
    }
    if (out.empty()) return qdx_tools_Fail(kTool, "--out is required");
    if (divisions.empty() && fixture.empty() && osm.empty())
        return qdx_tools_Fail(kTool, "give at least one of --divisions, --fixture, --osm");
    ScData data;
    std::string error;
    // The division tables go in first, straight into data. Sources read later are appended behind
    // them, and that order decides which name a district gets.
    if (!divisions.empty() && qdx_nd_ReadDivisions(divisions, &data, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    // Appends without looking for duplicates: qdx_nd_CollectNames settles districts by code, while
    // a point or road found in two sources stays in twice and counts twice.
    auto merge = [&](ScData&& more) {
        data.districts.insert(data.districts.end(), more.districts.begin(), more.districts.end());
        data.pois.insert(data.pois.end(), more.pois.begin(), more.pois.end());
        data.roads.insert(data.roads.end(), more.roads.begin(), more.roads.end());
    };
    if (!fixture.empty()) {
        ScData f;
        if (qdx_sc_ReadFixture(fixture, &f, &error) != 0) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        merge(std::move(f));
    }
    if (!osm.empty()) {
        ScData o;
        std::vector<std::string> notes;
        if (qdx_sc_ReadOsm(osm, &o, &notes, &error) != 0) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        merge(std::move(o));
    }
    std::vector<NdDistrict> districts = qdx_nd_CollectNames(data);
    std::vector<uint8_t> bytes;
    if (qdx_nd_Encode(districts, &bytes, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    // The output path is first used for writing here, after encoding has succeeded, so a failure
    // before this point leaves an older dictionary as it was.
    if (!qdx_tools_WriteWholeFile(out, bytes)) {
        std::fprintf(stderr, "%s: cannot write %s\n", kTool, out.c_str());
        return 1;
    }
    size_t names = 0;
    // A name is counted once for each district it was added to. A point of interest in county
    // 110101 adds three when its city 110100 and province 110000 are in the data too.
    for (const NdDistrict& d : districts) names += d.names.size();
    std::printf("%zu districts, %zu names into %s (%zu bytes)\n", districts.size(), names, out.c_str(), bytes.size());
    return 0;
}
