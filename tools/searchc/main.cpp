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

#include "tools/searchc/searchc.h"

namespace {

int usage(int rc)
{
    std::fprintf(rc ? stderr : stdout,
                 "usage: qdx-searchc --fixture DIR --out MAPDIR\n"
                 "       qdx-searchc --fixture DIR --extract-pinyin DICT\n"
                 "       qdx-searchc --synthetic N --pinyin DICT --out MAPDIR [--no-index]\n"
                 "Writes the search data (point-of-interest and road-crossing files, district and\n"
                 "category tables, tile layers) of a fixture folder or of a synthetic province.\n");
    return rc;
}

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
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--help" || a == "-h") return usage(0);
        if (a == "--fixture") fixture = value();
        else if (a == "--out") out = value();
        else if (a == "--extract-pinyin") dict = value();
        else if (a == "--pinyin") pinyin = value();
        else if (a == "--synthetic") synthetic = std::atoi(value().c_str());
        else if (a == "--no-index") options.nameIndex = false;
        else return usage(2);
    }
    std::string error;
    if (!fixture.empty() && !dict.empty()) {
        ScPinyin table;
        if (qdx_sc_LoadPinyin(dict, &table, &error) != 0) {
            std::fprintf(stderr, "qdx-searchc: %s\n", error.c_str());
            return 1;
        }
        std::u16string all = qdx_sc_Utf16(slurp(fixture + "/fixture.txt") + slurp(fixture + "/districts/provinces.csv") +
                                          slurp(fixture + "/districts/cities.csv") + slurp(fixture + "/districts/areas.csv"));
        std::set<char16_t> used(all.begin(), all.end());
        std::ofstream o(fixture + "/pinyin.txt");
        o << "# Initial letters of the characters of this fixture, extracted by qdx-searchc from\n"
             "# Debian's rime-data-pinyin-simp dictionary (LGPL-3.0); most used reading first.\n";
        int n = 0;
        for (char16_t c : used) {
            auto it = table.letters.find(c);
            if (it == table.letters.end()) continue;
            o << qdx_sc_Utf8(std::u16string(1, c)) << '\t' << it->second << '\n';
            n++;
        }
        std::printf("%s/pinyin.txt: %d characters\n", fixture.c_str(), n);
        return o ? 0 : 1;
    }
    ScData data;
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
        return usage(2);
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
