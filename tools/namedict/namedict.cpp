// Building the region name dictionary. A first character's pairs are grouped by their second
// character (groups in character order, as the reader walks them in runs); inside a group the
// pairs and every follower list run most frequent first, so the reader's file order is already
// the order worth showing. A name's last two characters give a pair with third character 0.
#include "tools/namedict/namedict.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/qdx_bytes.h"
#include "input/ime_dict_format.h"

namespace {

// What is known of one (second, third) key after a first character: count is how often the three
// characters occur together, next how often each fourth character comes after them. For a name's
// last two characters next stays empty.
struct PairData {
    uint32_t count = 0;
    std::map<char16_t, uint32_t> next;  // the character after (first, second, third)
};

using FirstData = std::map<std::pair<char16_t, char16_t>, PairData>;

// Low byte first whatever the host's byte order: 0x4E2D is stored as 2D 4E.
void put16(std::vector<uint8_t>* b, uint16_t v)
{
    b->push_back((uint8_t)v);
    b->push_back((uint8_t)(v >> 8));
}

// One first character's data: pairs, list offsets, lists.
bool encodeFirst(const FirstData& pairs, std::vector<uint8_t>* out, uint16_t* listPos, uint16_t* pairCount,
                 std::string* error)
{
    // Group order: second character ascending; inside a group by count, then third.
    std::vector<std::pair<std::pair<char16_t, char16_t>, const PairData*>> order;
    for (const auto& [key, d] : pairs) order.push_back({key, &d});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first.first != b.first.first) return a.first.first < b.first.first;
        if (a.second->count != b.second->count) return a.second->count > b.second->count;
        return a.first.second < b.first.second;
    });
    size_t q = order.size();
    if (q > 0xFFFF) {
        *error = "more than 65535 character pairs after one character";
        return false;
    }
    std::vector<uint16_t> lists{0};  // index 0: the empty list every pair without followers shares
    std::vector<uint16_t> offsets;
    for (const auto& [key, d] : order) {
        if (d->next.empty()) {
            offsets.push_back(0);
            continue;
        }
        if (lists.size() > 0xFFFF) {
            *error = "the follower lists of one character pass 65535 characters";
            return false;
        }
        offsets.push_back((uint16_t)lists.size());
        std::vector<std::pair<char16_t, uint32_t>> next(d->next.begin(), d->next.end());
        // The copy comes from a map in character order and the sort is stable, so followers with
        // equal counts stay in character order and the same input gives the same bytes.
        std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [c, n] : next) lists.push_back(c);
        // The zero ends the list. encodeBlock never records 0 as a follower, so a list cannot end
        // early.
        lists.push_back(0);
    }
    out->clear();
    for (const auto& [key, d] : order) {
        put16(out, key.first);
        put16(out, key.second);
    }
    for (uint16_t o : offsets) put16(out, o);
    // Pairs take 4 bytes and offsets 2, so an odd count needs one filler unit to start the lists
    // on a multiple of 4. With q = 3 there are 12 bytes of pairs, 6 of offsets and 2 of filler,
    // and the lists start at byte 20.
    if (q % 2) put16(out, 0);
    for (uint16_t c : lists) put16(out, c);
    while (out->size() % 4) out->push_back(0);
    if (out->size() > IME_DICT_CHAR_DATA_MAX) {
        *error = "one character's data passes " + std::to_string(IME_DICT_CHAR_DATA_MAX) + " bytes";
        return false;
    }
    *listPos = (uint16_t)q;  // the pairs take 4 x Q bytes
    *pairCount = (uint16_t)q;
    return true;
}

bool encodeBlock(const NdDistrict& d, std::vector<uint8_t>* block, std::string* error)
{
    std::map<char16_t, FirstData> firsts;
    for (const std::u16string& n : d.names) {
        // Slides along the name one character at a time. ABCD gives A with (B, C) and follower D,
        // then B with (C, D), then C with (D, 0). A name of one character gives nothing.
        for (size_t i = 0; i + 1 < n.size(); i++) {
            char16_t c = n[i], s = n[i + 1];
            char16_t t = i + 2 < n.size() ? n[i + 2] : 0;
            // Zero already means the end of a list and a missing third character, so it cannot
            // stand as a first or second character.
            if (!c || !s) continue;
            PairData& p = firsts[c][{s, t}];
            p.count++;
            if (t && i + 3 < n.size() && n[i + 3]) p.next[n[i + 3]]++;
        }
    }
    for (const auto& [c, pairs] : firsts) {
        // The limit applies to each first character by itself, not to the district's total.
        std::set<char16_t> seconds;
        for (const auto& [key, p] : pairs) seconds.insert(key.first);
        if (seconds.size() > (size_t)IME_DICT_DISTINCT_MAX) {
            *error = "district " + std::to_string(d.code) + ": more distinct second characters than the reader keeps";
            return false;
        }
    }
    size_t m = firsts.size();
    if (m > IME_DICT_CHAR_TABLE_MAX / IME_DICT_CHAR_ENTRY_SIZE) {
        *error = "district " + std::to_string(d.code) + ": more first characters than a block's table holds";
        return false;
    }
    // Header and table are sized and zeroed first; the character data gathers in area and is
    // appended behind them at the end.
    block->assign(IME_DICT_BLOCK_HEADER_SIZE + m * IME_DICT_CHAR_ENTRY_SIZE, 0);
    std::memcpy(block->data(), IME_DICT_BLOCK_MAGIC, sizeof IME_DICT_BLOCK_MAGIC);
    qdx_core_PutLeU16(block->data() + IME_DICT_BLK_COUNT, (uint16_t)m);
    qdx_core_PutLeU16(block->data() + IME_DICT_BLK_ENTRY_SIZE, (uint16_t)IME_DICT_CHAR_ENTRY_SIZE);
    std::vector<uint8_t> area, one;
    size_t i = 0;
    for (const auto& [c, pairs] : firsts) {
        uint16_t listPos = 0, q = 0;
        if (!encodeFirst(pairs, &one, &listPos, &q, error)) {
            *error = "district " + std::to_string(d.code) + ": " + *error;
            return false;
        }
        uint8_t* e = block->data() + IME_DICT_BLOCK_HEADER_SIZE + i * IME_DICT_CHAR_ENTRY_SIZE;
        if (area.size() > 0x7FFFFFFF) {
            *error = "district " + std::to_string(d.code) + ": the data area passes 2 GiB";
            return false;
        }
        // The offset counts from the start of area, that is from the end of the table, not from
        // the start of the block. encodeFirst pads its output to 4 bytes, so each offset is a
        // multiple of 4.
        qdx_core_PutLeS32(e + IME_DICT_CH_DATA, (int32_t)area.size());
        qdx_core_PutLeU16(e + IME_DICT_CH_CHAR, c);
        qdx_core_PutLeU16(e + IME_DICT_CH_LISTPOS, listPos);
        qdx_core_PutLeU16(e + IME_DICT_CH_PAIRS, q);
        area.insert(area.end(), one.begin(), one.end());
        i++;
    }
    block->insert(block->end(), area.begin(), area.end());
    return true;
}

std::vector<std::string> csvFields(const std::string& line)
{
    std::vector<std::string> f;
    std::string cur;
    bool quoted = false;
    for (char ch : line) {
        // Quotes are dropped and only switch whether a comma separates: 11,"A,B" gives the fields
        // 11 and A,B. Carriage returns are dropped too, so files with CR LF line ends read alike.
        if (ch == '"') quoted = !quoted;
        else if (ch == ',' && !quoted) {
            f.push_back(cur);
            cur.clear();
        } else if (ch != '\r') cur.push_back(ch);
    }
    f.push_back(cur);
    return f;
}

bool readTable(const std::string& path, std::vector<std::pair<int32_t, std::string>>* rows, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // the column names
    int lineNo = 1;
    while (std::getline(in, line)) {
        lineNo++;
        if (line.empty()) continue;
        std::vector<std::string> f = csvFields(line);
        char* end = nullptr;
        long code = f.empty() ? 0 : std::strtol(f[0].c_str(), &end, 10);
        // The size test comes first because it guards f[1]. *end must be the closing zero, so a
        // code such as 11x is refused.
        if (f.size() < 2 || f[0].empty() || *end || code <= 0 || f[1].empty()) {
            *error = path + " line " + std::to_string(lineNo) + ": expected code,\"name\"";
            return false;
        }
        rows->push_back({(int32_t)code, f[1]});
    }
    return true;
}

}  // namespace

std::vector<NdDistrict> qdx_nd_CollectNames(const ScData& data)
{
    // Points into data, which outlives this map. Entries of level 0 are left out, so the walk
    // upward stops below them.
    std::map<int32_t, const ScCode*> byCode;
    for (const ScCode& c : data.districts)
        if (c.level > 0) byCode[c.code] = &c;
    // Each name is added to its district and to every district above it.
    std::map<int32_t, NdDistrict> out;
    for (const auto& [code, c] : byCode) out[code] = NdDistrict{code, c->name, {}};
    auto addUp = [&](int32_t code, const std::u16string& name) {
        // One-character names are left out because they hold no pair. The depth limit ends the
        // walk if parent codes form a circle. Repeated names are kept, since encodeBlock turns
        // repetition into frequency.
        for (int depth = 0; depth < 8 && name.size() > 1; depth++) {
            auto it = out.find(code);
            if (it == out.end()) return;
            it->second.names.push_back(name);
            // out and byCode have the same keys, so this lookup finds an entry and never inserts a
            // null pointer.
            code = byCode[code]->parent;
        }
    };
    for (const auto& [code, c] : byCode) addUp(code, c->name);
    for (const ScPoi& p : data.pois) addUp(p.district, p.name);
    for (const ScRoad& r : data.roads) addUp(r.district, r.name);
    std::vector<NdDistrict> v;
    for (auto& [code, d] : out) v.push_back(std::move(d));
    return v;
}

int qdx_nd_Encode(const std::vector<NdDistrict>& districts, std::vector<uint8_t>* out, std::string* error)
{
    std::vector<NdDistrict> sorted = districts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const NdDistrict& a, const NdDistrict& b) { return a.code < b.code; });
    for (size_t i = 1; i < sorted.size(); i++)
        if (sorted[i].code == sorted[i - 1].code) {
            *error = "district " + std::to_string(sorted[i].code) + " is listed twice";
            return 1;
        }
    size_t n = sorted.size();
    // Reserves the header and the whole index, so that out->size() in the loop below is the file
    // offset at which the next block starts.
    out->assign(IME_DICT_HEADER_SIZE + n * IME_DICT_INDEX_ENTRY_SIZE, 0);
    std::memcpy(out->data(), IME_DICT_MAGIC, sizeof IME_DICT_MAGIC);
    qdx_core_PutLeS32(out->data() + IME_DICT_HDR_COUNT, (int32_t)n);
    std::vector<uint8_t> block;
    for (size_t i = 0; i < n; i++) {
        const NdDistrict& d = sorted[i];
        if (!encodeBlock(d, &block, error)) return 1;
        if (out->size() + block.size() > 0xFFFFFFFFu) {
            *error = "the dictionary passes 4 GiB";
            return 1;
        }
        // The pointer is taken anew for each district because the insert below may move the
        // buffer.
        uint8_t* e = out->data() + IME_DICT_HEADER_SIZE + i * IME_DICT_INDEX_ENTRY_SIZE;
        qdx_core_PutLeS32(e + IME_DICT_IX_CODE, d.code);
        // One unit is kept back for the ending zero, which the zeroed index already holds; a
        // longer name is cut.
        size_t units = std::min(d.region.size(), IME_DICT_IX_REGION_SIZE / 2 - 1);
        for (size_t k = 0; k < units; k++) qdx_core_PutLeU16(e + IME_DICT_IX_REGION + 2 * k, d.region[k]);
        qdx_core_PutLeU32(e + IME_DICT_IX_OFFSET, (uint32_t)out->size());
        out->insert(out->end(), block.begin(), block.end());
    }
    return 0;
}

int qdx_nd_ReadDivisions(const std::string& folder, ScData* data, std::string* error)
{
    std::vector<std::pair<int32_t, std::string>> provinces, cities, counties;
    // All three tables are read before a district is added, so a failure leaves data unchanged.
    if (!readTable(folder + "/provinces.csv", &provinces, error) || !readTable(folder + "/cities.csv", &cities, error) ||
        !readTable(folder + "/areas.csv", &counties, error))
        return 1;
    auto add = [&](int32_t code, int32_t parent, uint8_t level, const std::string& name) {
        ScCode c{};
        c.code = code;
        c.parent = parent;
        c.level = level;
        c.name = qdx_sc_Utf16(name);
        c.centre = {-1, -1};
        data->districts.push_back(c);
    };
    // Integer division drops the digits of the lower level: city 1101 becomes 110100 under 1101 /
    // 100 * 10000 = 110000, and county 110101 goes under 110101 / 100 * 100 = 110100.
    for (const auto& [code, name] : provinces) add(code * 10000, 10000, 1, name);
    for (const auto& [code, name] : cities) add(code * 100, code / 100 * 10000, 2, name);
    for (const auto& [code, name] : counties) add(code, code / 100 * 100, 3, name);
    return 0;
}
