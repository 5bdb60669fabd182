// Writes the two character tables of the text input at build time, from Debian's rime data:
//   strokes: the five-stroke table of the 6763 characters of GB 2312 levels 1 and 2, in the
//     input module's byte layout (entry count, character count, 10-byte entries sorted by
//     their code string, then the UCS-2 characters), as a byte array, and its characters
//     again as a 16-bit array for the candidate lists; with the stroke count of each of
//     these characters (two arrays: the characters in code order, their counts);
//   followers: for each character, up to 50 characters that most often follow it inside a
//     word, as three arrays (sorted keys, run starts, follower characters).
// rime's stroke dictionary spells the five classes h s p n z (horizontal, vertical,
// left-falling, dot, turning); they become our codes h i j k l. The dictionary holds a
// Taiwanese-standard section and, after it, entries for the mainland glyphs where those
// differ; GB 2312 characters are mainland characters, so those entries win.
// Characters of one stroke entry, and the followers of a character, are ordered by the
// weights of rime's simplified pinyin dictionary (character frequency and word frequency).
// Usage: qdx-imegen strokes STROKE.dict.yaml PINYIN.dict.yaml OUT.inc
//        qdx-imegen followers PINYIN.dict.yaml OUT.inc
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/common/rime_rows.h"
#include "tools/common/tool_options.h"

namespace {

constexpr size_t kMaxFollowers = 50;

// UTF-8 text to code points; characters outside the basic plane become 0 (never used).
std::vector<uint16_t> DecodeUtf8(const std::string& s)
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else { cp = 0x10000; n = 4; }
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(cp > 0xFFFF ? 0 : (uint16_t)cp);
        i += n;
    }
    return out;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> f;
    size_t p = 0;
    for (;;) {
        size_t t = line.find('\t', p);
        f.push_back(line.substr(p, t == std::string::npos ? std::string::npos : t - p));
        if (t == std::string::npos) return f;
        p = t + 1;
    }
}

std::vector<uint16_t> Gb2312Characters()
{
    std::vector<uint16_t> chars;
    iconv_t cd = iconv_open("UCS-2LE", "GB2312");
    if (cd == (iconv_t)-1) return chars;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {(char)lead, (char)trail};
            unsigned char out[4];
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t il = 2, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || sizeof out - ol != 2) continue;
            chars.push_back((uint16_t)(out[0] | (out[1] << 8)));
        }
    iconv_close(cd);
    return chars;
}

// Character weights (sum over readings) and word weights from the pinyin dictionary.
struct Frequencies {
    std::unordered_map<uint16_t, uint64_t> chars;
    std::vector<std::pair<std::vector<uint16_t>, uint64_t>> words;
};

bool ReadFrequencies(const char* path, Frequencies* f)
{
    return qdx_tools_ForEachRimeRow(path, [&](const std::string& line) {
        if (line.empty() || line[0] == '#') return;
        std::vector<std::string> col = Split(line);
        if (col.size() < 2) return;
        uint64_t w = col.size() >= 3 ? std::strtoull(col[2].c_str(), nullptr, 10) : 0;
        std::vector<uint16_t> text = DecodeUtf8(col[0]);
        if (text.size() == 1) f->chars[text[0]] += w;
        else if (text.size() > 1) f->words.emplace_back(std::move(text), w);
    });
}

void WriteBytes(FILE* out, const char* name, const std::vector<uint8_t>& bytes)
{
    std::fprintf(out, "static const uint8_t %s[%zu] = {", name, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    std::fprintf(out, "\n};\n");
}

template <class T>
void WriteArray(FILE* out, const char* type, const char* name, const std::vector<T>& v)
{
    std::fprintf(out, "static const %s %s[%zu] = {", type, name, v.size());
    for (size_t i = 0; i < v.size(); ++i) std::fprintf(out, "%s%u,", i % 16 ? "" : "\n", (unsigned)v[i]);
    std::fprintf(out, "\n};\n");
}

void PutLe(std::vector<uint8_t>* b, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) b->push_back((uint8_t)(v >> (8 * i)));
}

int WriteStrokes(const char* strokePath, const char* pinyinPath, const char* outPath)
{
    std::unordered_map<uint16_t, std::string> taiwan, mainland;
    bool second = false, bad = false;
    bool ok = qdx_tools_ForEachRimeRow(strokePath, [&](const std::string& line) {
        if (line.rfind("#The above entries derived", 0) == 0) second = true;
        if (line.empty() || line[0] == '#') return;
        std::vector<std::string> col = Split(line);
        std::vector<uint16_t> ch = DecodeUtf8(col[0]);
        if (col.size() < 2 || ch.size() != 1 || ch[0] == 0) return;
        std::string codes;
        for (char c : col[1]) {
            const char* pos = std::strchr("hspnz", c);
            if (!pos || !c) return;  // a few rows of rare characters carry other marks
            codes += (char)('h' + (pos - "hspnz"));
        }
        if (codes.empty()) return;
        (second ? mainland : taiwan).emplace(ch[0], codes);
    });
    Frequencies freq;
    if (!ok || !ReadFrequencies(pinyinPath, &freq)) {
        std::fprintf(stderr, "qdx-imegen: cannot read %s or %s\n", strokePath, pinyinPath);
        return 1;
    }
    std::vector<uint16_t> gb = Gb2312Characters();
    if (gb.size() != 6763) {
        std::fprintf(stderr, "qdx-imegen: the converter gave %zu GB 2312 characters, not 6763\n", gb.size());
        return 1;
    }
    std::map<std::string, std::vector<uint16_t>> entries;  // byte order of the code strings
    std::map<uint16_t, uint8_t> counts;
    for (uint16_t c : gb) {
        auto m = mainland.find(c);
        const std::string* codes = m != mainland.end() ? &m->second : nullptr;
        if (!codes) {
            auto t = taiwan.find(c);
            if (t == taiwan.end()) {
                std::fprintf(stderr, "qdx-imegen: no strokes for U+%04X\n", c);
                bad = true;
                continue;
            }
            codes = &t->second;
        }
        entries[codes->substr(0, 5)].push_back(c);
        counts[c] = (uint8_t)std::min<size_t>(codes->size(), 255);
    }
    if (bad) return 1;
    std::vector<uint8_t> table;
    PutLe(&table, (uint32_t)entries.size(), 4);
    PutLe(&table, (uint32_t)gb.size(), 4);
    std::vector<uint16_t> chars;
    for (auto& [codes, list] : entries) {
        std::stable_sort(list.begin(), list.end(), [&](uint16_t a, uint16_t b) { return freq.chars[a] > freq.chars[b]; });
        for (size_t i = 0; i < 6; ++i) table.push_back(i < codes.size() ? (uint8_t)codes[i] : 0);
        PutLe(&table, (uint32_t)chars.size(), 2);
        PutLe(&table, (uint32_t)list.size(), 2);
        chars.insert(chars.end(), list.begin(), list.end());
    }
    for (uint16_t c : chars) PutLe(&table, c, 2);
    FILE* out = std::fopen(outPath, "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by qdx-imegen from rime's stroke dictionary; do not edit.\n");
    WriteBytes(out, "kStrokeTable", table);
    WriteArray(out, "uint16_t", "kStrokeChars", chars);
    std::vector<uint16_t> counted;
    std::vector<uint8_t> strokeCounts;
    for (const auto& [c, n] : counts) counted.push_back(c), strokeCounts.push_back(n);
    WriteArray(out, "uint16_t", "kStrokeCountChars", counted);
    WriteArray(out, "uint8_t", "kStrokeCounts", strokeCounts);
    return std::fclose(out) == 0 ? 0 : 1;
}

int WriteFollowers(const char* pinyinPath, const char* outPath)
{
    Frequencies freq;
    if (!ReadFrequencies(pinyinPath, &freq)) {
        std::fprintf(stderr, "qdx-imegen: cannot read %s\n", pinyinPath);
        return 1;
    }
    // Each adjacent pair inside a word counts with the word's weight (plus one, so words of
    // weight 0 still count).
    std::map<uint16_t, std::unordered_map<uint16_t, uint64_t>> pairs;
    for (const auto& [text, w] : freq.words)
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] && text[i + 1]) pairs[text[i]][text[i + 1]] += w + 1;
    std::vector<uint16_t> keys, followers;
    std::vector<uint32_t> starts;
    for (auto& [first, next] : pairs) {
        std::vector<std::pair<uint16_t, uint64_t>> list(next.begin(), next.end());
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        if (list.size() > kMaxFollowers) list.resize(kMaxFollowers);
        keys.push_back(first);
        starts.push_back((uint32_t)followers.size());
        for (const auto& f : list) followers.push_back(f.first);
    }
    starts.push_back((uint32_t)followers.size());
    FILE* out = std::fopen(outPath, "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by qdx-imegen from rime's simplified pinyin dictionary; do not edit.\n");
    WriteArray(out, "uint16_t", "kFollowKeys", keys);
    WriteArray(out, "uint32_t", "kFollowStarts", starts);
    WriteArray(out, "uint16_t", "kFollowChars", followers);
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: qdx-imegen strokes STROKE.dict.yaml PINYIN.dict.yaml OUT.inc\n"
                        "       qdx-imegen followers PINYIN.dict.yaml OUT.inc\n";
    if (int rc = qdx_tools_NamesOnlyStart("qdx-imegen", usage, argc, argv); rc >= 0) return rc;
    if (argc == 5 && std::strcmp(argv[1], "strokes") == 0) return WriteStrokes(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "followers") == 0) return WriteFollowers(argv[2], argv[3]);
    std::fputs(usage, stderr);
    return 2;
}
