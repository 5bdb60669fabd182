// qdx-searchc: the search data of a fixture folder or of a synthetic province as a map
// folder, and the reading table a fixture carries.
//
//   qdx-searchc --fixture DIR --out MAPDIR
//   qdx-searchc --fixture DIR --extract-pinyin DICT   writes DIR/pinyin.txt from a rime dictionary
//   qdx-searchc --synthetic N --pinyin DICT --out MAPDIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/common/tool_options.h"
#include "tools/searchc/searchc.h"

namespace {

// Turns command-line options into one of two kinds of work and reports the outcome through the
// exit code. The argument loop fills strings, a count and a ScFileOptions; after it, a fixture
// given with a dictionary leads to writing pinyin.txt and an early return. Otherwise a ScData is
// filled, either from the fixture folder or from generated records, and both sources end in the
// same qdx_sc_WriteSearchMap call. Loading and writing problems arrive as text in one shared error
// string, go to stderr and end the run with 1.
int usage(int rc)
{
    std::fprintf(rc ? stderr : stdout,
                 "usage: qdx-searchc --fixture DIR --out MAPDIR\n"
                 "       qdx-searchc --fixture DIR --extract-pinyin DICT\n"
                 "       qdx-searchc --synthetic N --pinyin DICT --out MAPDIR [--no-index]\n"
                 "Writes the search data (point-of-interest and road-crossing files, district and\n"
                 "category tables, tile layers) of a fixture folder or of a synthetic province.\n"
                 "  --fixture DIR          the fixture folder (fixture.txt, districts/, pinyin.txt) [none]\n"
                 "  --out MAPDIR           the map folder the search files are written to [none]\n"
                 "  --extract-pinyin DICT  writes the fixture's pinyin.txt from a rime dictionary [none]\n"
                 "  --synthetic N          points of interest of a synthetic province, 1..5000000 [none]\n"
                 "  --pinyin DICT          the rime dictionary the synthetic names take initials from [none]\n"
                 "  --no-index             leaves the name index out [written]\n");
    return rc;
}

constexpr const char* TOOL = "qdx-searchc";

// A file that cannot be opened gives an empty string and no error, so a fixture without one of its
// district lists simply adds no characters from it.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string fixture, out, dict, pinyin;
    int32_t synthetic = 0;
    ScFileOptions options;
    // Asked before the loop, so a help request is answered even when other arguments would be
    // rejected.
    if (qdx_tools_HelpAsked(argc, argv)) return usage(0);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--no-index") {
            options.nameIndex = false;
            continue;
        }
        // The name is checked before its value is fetched, so a mistyped last option is reported
        // as unknown and not as lacking a value. rfind with position 0 can match only at the
        // start, which makes it a prefix test.
        if (a != "--fixture" && a != "--out" && a != "--extract-pinyin" && a != "--pinyin" && a != "--synthetic")
            return qdx_tools_Fail(TOOL, a.rfind("--", 0) == 0 ? "unknown option " + a : "unexpected argument '" + a + "'");
        if (i + 1 >= argc) return qdx_tools_Fail(TOOL, a + " needs a value");
        const char* v = argv[++i];
        long long n = 0;
        // A repeated option overwrites its earlier value. By the end of the chain only --synthetic
        // is left, and its range of 1 to 5000000 lets the count fit an int32_t.
        if (a == "--fixture") fixture = v;
        else if (a == "--out") out = v;
        else if (a == "--extract-pinyin") dict = v;
        else if (a == "--pinyin") pinyin = v;
        else if (!qdx_tools_Number(v, 1, 5000000, &n)) return qdx_tools_BadValue(TOOL, a, v, "a count, 1..5000000");
        else synthetic = (int32_t)n;
    }
    std::string error;
    // Tested first, so with --fixture the extraction wins when --out is given as well, and no map
    // is written.
    if (!fixture.empty() && !dict.empty()) {
        ScPinyin table;
        if (qdx_sc_LoadPinyin(dict, &table, &error) != 0) {
            std::fprintf(stderr, "qdx-searchc: %s\n", error.c_str());
            return 1;
        }
        std::u16string all = qdx_sc_Utf16(slurp(fixture + "/fixture.txt") + slurp(fixture + "/districts/provinces.csv") +
                                          slurp(fixture + "/districts/cities.csv") + slurp(fixture + "/districts/areas.csv"));
        // The set drops repeated characters and iterates in ascending code order, so the same
        // fixture and dictionary give the same lines in the same order.
        std::set<char16_t> used(all.begin(), all.end());
        std::ofstream o(fixture + "/pinyin.txt");
        o << "# Initial letters of the characters of this fixture, extracted by qdx-searchc from\n"
             "# Debian's rime-data-pinyin-simp dictionary (LGPL-3.0); most used reading first.\n";
        int n = 0;
        for (char16_t c : used) {
            auto it = table.letters.find(c);
            // Characters the dictionary has no reading for are left out of the file and of the
            // count.
            if (it == table.letters.end()) continue;
            o << qdx_sc_Utf8(std::u16string(1, c)) << '\t' << it->second << '\n';
            n++;
        }
        std::printf("%s/pinyin.txt: %d characters\n", fixture.c_str(), n);
        return o ? 0 : 1;
    }
    ScData data;
    // A synthetic count of 0 means the option was not given, since the parser accepts nothing
    // below 1.
    if (!fixture.empty() && !out.empty()) {
        if (qdx_sc_ReadFixture(fixture, &data, &error) != 0) {
            std::fprintf(stderr, "qdx-searchc: %s\n", error.c_str());
            return 1;
        }
    } else if (synthetic > 0 && !pinyin.empty() && !out.empty()) {
        ScPinyin table;
        if (qdx_sc_LoadPinyin(pinyin, &table, &error) != 0) {
            std::fprintf(stderr, "qdx-searchc: %s\n", error.c_str());
            return 1;
        }
        qdx_sc_MakeSynthetic(synthetic, table, 7, &data);
    } else {
        return qdx_tools_Fail(TOOL, "expected --fixture with --out or --extract-pinyin, or --synthetic with --pinyin and --out");
    }
    std::vector<std::string> notes;
    if (qdx_sc_WriteSearchMap(data, options, out, &notes, &error) != 0) {
        std::fprintf(stderr, "qdx-searchc: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
    std::printf("%zu districts, %zu categories, %zu points of interest, %zu roads into %s\n", data.districts.size(),
                data.categories.size(), data.pois.size(), data.roads.size(), out.c_str());
    return 0;
}
