// qdx-poipack: writes the point-of-interest package (POI_DATA/NSI.POC, POI_DATA/P*.POI and
// POICAT.TLF) into a data folder, from an OpenStreetMap extract or the Chinese search
// fixture, and reads it back for the demonstration.
//
//   qdx-poipack --osm EXTRACT.osm.pbf --out DATADIR [--utf8]
//   qdx-poipack --fixture FIXTUREDIR --out DATADIR [--utf8]
//   qdx-poipack --read DATADIR near ENTRY LON LAT [--radius M]
//   qdx-poipack --read DATADIR name FILE TEXT
//   qdx-poipack --read DATADIR list
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "search/sch.h"
#include "tools/common/tool_options.h"
#include "tools/poipack/poipack.h"

namespace {

const char* kTool = "qdx-poipack";

int usage()
{
    std::printf("usage: qdx-poipack --osm EXTRACT.osm.pbf --out DATADIR [--utf8]\n"
                "       qdx-poipack --fixture FIXTUREDIR --out DATADIR [--utf8]\n"
                "       qdx-poipack --read DATADIR near ENTRY LON LAT [--radius M]\n"
                "       qdx-poipack --read DATADIR name FILE TEXT\n"
                "       qdx-poipack --read DATADIR list\n"
                "  --osm PATH      OpenStreetMap extract to read (no default)\n"
                "  --fixture DIR   search fixture folder to read (no default)\n"
                "  --out DIR       data folder the package is written into (no default)\n"
                "  --utf8          names in UTF-8 with the text flag set (default: GBK)\n"
                "  --read DIR      read the package of a data folder (no default)\n"
                "  --radius M      radius of the nearby search in metres, 1..20000 (default 2000)\n");
    // Zero, because usage runs only when help was asked for.
    return 0;
}

// A stored name as UTF-8 for the terminal.
std::string show(const char* name, bool utf8)
{
    if (utf8) return name;
    uint16_t wide[64];
    qdx_gfx_GbkToUnicode(name, wide);
    std::u16string u;
    for (int i = 0; wide[i] && i < 63; i++) u.push_back((char16_t)wide[i]);
    return qdx_sc_Utf8(u);
}

// args[0] is the data folder, args[1] the reading and the rest its operands; a folder alone means
// list. Names are decoded by the flag of their source: nsiTextFlag for entries and nearby results,
// poiTextFlag for file names, categories and name hits.
int read(const std::vector<std::string>& args, long long radius)
{
    // Static storage keeps the work area off the stack and starts it zeroed.
    static PoiPackWork w;
    if (qdx_sch_PoiPackOpen(&w, args[0].c_str()) != 0) {
        std::fprintf(stderr, "%s: no package in %s\n", kTool, args[0].c_str());
        return 1;
    }
    w.radius = (int32_t)radius;
    int rc = 0;
    // The two arms differ in type, so the conditional makes a temporary string, which the
    // reference keeps alive to the end of the function.
    const std::string& what = args.size() > 1 ? args[1] : "list";
    if (what == "list") {
        for (int32_t i = 0; i < qdx_sch_PoiPackEntryCount(&w); i++)
            std::printf("entry %d: %s\n", i, show(qdx_sch_PoiPackEntryName(&w, i), w.nsiTextFlag).c_str());
        for (int32_t i = 0; i < qdx_sch_PoiPackFileCount(&w); i++) {
            // The category calls take no file number and answer for the file opened last, so the
            // open has to come before them. A file that fails to open is listed with -1
            // categories.
            int32_t open = qdx_sch_PoiPackOpenFile(&w, i);
            std::printf("file %d: %s (%s), %d categories\n", i, (const char*)w.files[i],
                        show(qdx_sch_PoiPackFileName(&w, i), w.poiTextFlag).c_str(), open ? -1 : qdx_sch_PoiPackCategoryCount(&w));
            for (int32_t k = 0; k < qdx_sch_PoiPackCategoryCount(&w); k++) {
                int32_t code = qdx_sch_PoiPackCategoryCode(&w, k);
                std::printf("  %d %s\n", code, show(qdx_sch_PoiPackCategoryName(&w, code), w.poiTextFlag).c_str());
            }
        }
    } else if (what == "near" && args.size() == 5) {
        static PoiPackResult r[SCH_PP_MAX_RESULTS];
        int32_t n = 0;
        // Degrees become thousandths of an arc second, 3600000 to the degree: 116.4 gives
        // 419040000, and even 180 degrees, 648000000, fits 32 bits. Rounding avoids ending one
        // unit short when the product falls just below a whole number.
        int32_t x = (int32_t)std::lround(std::atof(args[3].c_str()) * 3600000);
        int32_t y = (int32_t)std::lround(std::atof(args[4].c_str()) * 3600000);
        int32_t code = qdx_sch_PoiPackFindNear(&w, std::atoi(args[2].c_str()), x, y, r, SCH_PP_MAX_RESULTS, &n);
        std::printf("near: code %d, %d results\n", code, n);
        for (int32_t i = 0; i < n; i++)
            std::printf("  %5d m  %s  (%d, value %d)\n", r[i].distance, show(r[i].name, w.nsiTextFlag).c_str(), r[i].code,
                        r[i].value);
        // The exit status follows the search's code, not the number of results.
        rc = code ? 1 : 0;
    } else if (what == "name" && args.size() == 4) {
        static PoiPackResult r[SCH_PP_MAX_HITS];
        int32_t n = 0;
        int32_t code = qdx_sch_PoiPackOpenFile(&w, std::atoi(args[2].c_str()));
        std::u16string text = qdx_sc_Utf16(args[3]);
        // The name search works on the open file, so a failed open skips it, keeps its own code
        // and leaves n at 0.
        if (code == 0) code = qdx_sch_PoiPackFindByName(&w, reinterpret_cast<const uint16_t*>(text.c_str()), r, SCH_PP_MAX_HITS, &n);
        std::printf("name: code %d, %d results\n", code, n);
        for (int32_t i = 0; i < n; i++)
            std::printf("  %s  (%d)  %.5f %.5f\n", show(r[i].name, w.poiTextFlag).c_str(), r[i].code, r[i].x / 3600000.0,
                        r[i].y / 3600000.0);
        rc = code ? 1 : 0;
    } else {
        // Also reached when near or name has the wrong number of operands, since those branches
        // test the exact count. The package is closed here because this return passes by the
        // shared close below.
        qdx_sch_PoiPackClose(&w);
        return qdx_tools_Fail(kTool, "unknown reading: " + what);
    }
    qdx_sch_PoiPackClose(&w);
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qdx_tools_HelpAsked(argc, argv)) return usage();
    std::string osm, fixture, out;
    std::vector<std::string> readArgs;
    bool reading = false;
    long long radius = SCH_PP_DEFAULT_RADIUS;
    PpOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        if (a == "--osm") {
            if (!value(&osm)) return qdx_tools_Fail(kTool, "--osm needs a path");
        } else if (a == "--fixture") {
            if (!value(&fixture)) return qdx_tools_Fail(kTool, "--fixture needs a folder");
        } else if (a == "--out") {
            if (!value(&out)) return qdx_tools_Fail(kTool, "--out needs a folder");
        } else if (a == "--utf8") {
            options.utf8 = true;
        } else if (a == "--radius") {
            if (i + 1 >= argc || !qdx_tools_Number(argv[i + 1], 1, 20000, &radius))
                return qdx_tools_BadValue(kTool, a, i + 1 < argc ? argv[i + 1] : "", "1..20000");
            ++i;
        } else if (a == "--read") {
            reading = true;
        } else if (reading) {
            // After --read, words that match no option are operands, the data folder first, so a
            // negative longitude such as -0.12 is accepted.
            readArgs.push_back(a);
        } else {
            return qdx_tools_Fail(kTool, "unknown option " + a);
        }
    }
    if (reading) {
        if (readArgs.empty()) return qdx_tools_Fail(kTool, "--read needs a data folder");
        return read(readArgs, radius);
    }
    // The two empty() results are equal when both sources are given or neither is, so only exactly
    // one source passes.
    if (out.empty() || osm.empty() == fixture.empty()) return qdx_tools_Fail(kTool, "give --out and one of --osm, --fixture");
    ScData data;
    std::string error;
    std::vector<std::string> notes;
    int rc = osm.empty() ? qdx_sc_ReadFixture(fixture, &data, &error) : qdx_sc_ReadOsm(osm, &data, &notes, &error);
    std::vector<PpFile> files;
    // Each step runs only if the one before succeeded, so the message printed belongs to the step
    // that failed. The package is complete in memory before qdx_pp_WritePackage is called, so an
    // encoding failure writes nothing.
    if (rc == 0) rc = qdx_pp_EncodePackage(data, options, &files, &error);
    if (rc == 0) rc = qdx_pp_WritePackage(files, out, &error);
    if (rc != 0) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    for (const PpFile& f : files) std::printf("%s/%s: %zu bytes\n", out.c_str(), f.name.c_str(), f.bytes.size());
    return 0;
}
