// Writes the pinyin reading table of the search module at build time, from Debian's rime
// data: the single-character rows of the dictionaries of rime-data-pinyin-simp (simplified
// characters, common readings) and rime-data-terra-pinyin (nearly every ideograph, with
// readings of its own), a character taking the readings of both:
//   kSchSyllables: the syllable texts; entries 0..255 stand for the byte of the same number
//     (the printable ASCII characters themselves, lower-case letters written upper-case,
//     the others empty), then the upper-case syllables of the dictionary in alphabetical
//     order;
//   kSchCharIndex: one int16 per UTF-16 code unit: 0x7FFF no reading, v >= 0 the index of
//     the character's one syllable, -k entry k of the reading lists;
//   kSchReadingLists: at entry k a count n and n syllable indices (at most 8).
// Codes 0..255 read as their own entry; U+3007 and the ideographs U+4E00..U+9FA5 read as
// the dictionaries say. Only one of them writes tones, so syllables are kept without them:
// a character has one entry per syllable however many tones it is read with, which loses
// nothing the search uses (it matches initials only).
// A character's readings are kept in alphabetical order, so 长 reads CHANG, ZHANG.
// Usage: qdx-pinyingen OUT.inc DICT.dict.yaml...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/common/rime_rows.h"
#include "tools/common/tool_options.h"

namespace {

constexpr size_t kMaxReadings = 8;
constexpr int16_t kNoReading = 0x7FFF;

// The code point of a text of exactly one UTF-8 character in the basic plane, else 0.
uint32_t SingleCharacter(const std::string& s)
{
    if (s.empty()) return 0;
    unsigned char c = (unsigned char)s[0];
    size_t n;
    uint32_t cp;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else return 0;
    if (s.size() != n) return 0;
    for (size_t k = 1; k < n; ++k) {
        if (((unsigned char)s[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | ((unsigned char)s[k] & 0x3F);
    }
    return cp;
}

bool Wanted(uint32_t cp) { return cp == 0x3007 || (cp >= 0x4E00 && cp <= 0x9FA5); }

// The syllable of a code ("zhong4" or "zhong"), without its tone; empty when the code is
// not one lower-case syllable.
std::string Syllable(std::string s)
{
    if (!s.empty() && s.back() >= '1' && s.back() <= '5') s.pop_back();
    if (s.empty() || s.size() > 6) return "";
    for (char c : s)
        if (c < 'a' || c > 'z') return "";
    return s;
}

// Adds the readings of one dictionary's single-character rows (the body after "...").
bool ReadDictionary(const char* path, std::map<uint32_t, std::set<std::string>>* readings)
{
    bool opened = false;
    qdx_tools_ForEachRimeRow(
        path,
        [&](const std::string& line) {
            if (line.empty() || line[0] == '#') return;
            size_t t1 = line.find('\t');
            if (t1 == std::string::npos) return;
            size_t t2 = line.find('\t', t1 + 1);
            std::string text = line.substr(0, t1);
            std::string code = Syllable(line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1));
            uint32_t cp = SingleCharacter(text);
            if (Wanted(cp) && !code.empty()) (*readings)[cp].insert(code);
        },
        &opened);
    return opened;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: qdx-pinyingen OUT.inc DICT.dict.yaml...\n";
    if (int rc = qdx_tools_NamesOnlyStart("qdx-pinyingen", usage, argc, argv); rc >= 0) return rc;
    if (argc < 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::map<uint32_t, std::set<std::string>> readings;
    for (int a = 2; a < argc; ++a) {
        if (!ReadDictionary(argv[a], &readings)) {
            std::fprintf(stderr, "qdx-pinyingen: cannot read %s\n", argv[a]);
            return 1;
        }
    }
    if (readings.size() < 20000) {
        std::fprintf(stderr, "qdx-pinyingen: the dictionaries give readings of only %zu characters\n", readings.size());
        return 1;
    }
    std::set<std::string> all;
    for (const auto& r : readings) all.insert(r.second.begin(), r.second.end());
    std::vector<std::string> syllables(256);
    for (int b = 32; b <= 126; ++b) syllables[b] = std::string(1, (char)(b >= 'a' && b <= 'z' ? b - 32 : b));
    std::map<std::string, int> number;
    for (const std::string& s : all) {
        std::string up = s;
        for (char& c : up) c = (char)(c - 32);
        number[s] = (int)syllables.size();
        syllables.push_back(up);
    }

    std::vector<int16_t> index(65536, kNoReading);
    std::vector<int16_t> lists{0};  // entry 0 unused: -0 would read as a syllable
    for (int b = 0; b < 256; ++b) index[b] = (int16_t)b;
    for (const auto& r : readings) {
        std::vector<int> ids;
        for (const std::string& s : r.second) ids.push_back(number[s]);
        if (ids.size() > kMaxReadings) ids.resize(kMaxReadings);
        if (ids.size() == 1) {
            index[r.first] = (int16_t)ids[0];
            continue;
        }
        if (lists.size() + ids.size() + 1 > 32767) {
            std::fprintf(stderr, "qdx-pinyingen: the reading lists outgrow their 16-bit index\n");
            return 1;
        }
        index[r.first] = (int16_t)-(int)lists.size();
        lists.push_back((int16_t)ids.size());
        for (int id : ids) lists.push_back((int16_t)id);
    }

    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "qdx-pinyingen: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by qdx-pinyingen from the readings of %zu characters in rime's pinyin data; do not edit.\n",
                 readings.size());
    std::fprintf(out, "const int32_t kSchSyllableCount = %zu;\nconst char* const kSchSyllables[] = {\n", syllables.size());
    for (size_t i = 0; i < syllables.size(); ++i) {
        std::string s;
        for (char c : syllables[i]) {
            if (c == '"' || c == '\\') s += '\\';
            s += c;
        }
        std::fprintf(out, "\"%s\",%s", s.c_str(), i % 16 == 15 ? "\n" : "");
    }
    std::fprintf(out, "};\nconst int32_t kSchReadingListLength = %zu;\nconst int16_t kSchReadingLists[] = {\n",
                 lists.size());
    for (size_t i = 0; i < lists.size(); ++i) std::fprintf(out, "%d,%s", lists[i], i % 24 == 23 ? "\n" : "");
    std::fprintf(out, "};\nconst int16_t kSchCharIndex[65536] = {\n");
    for (size_t i = 0; i < index.size(); ++i) std::fprintf(out, "%d,%s", index[i], i % 24 == 23 ? "\n" : "");
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "qdx-pinyingen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
