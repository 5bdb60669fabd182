// Texts of the search data builder: pinyin initials from a reading table, UTF-8 and
// UTF-16, and the category table with the OpenStreetMap tags that map to its codes.
//
// Readings come from Debian's rime-data-pinyin-simp dictionary: its single-character
// lines, ordered by their weight, give each character its distinct initial letters; a
// reading of weight 0 is taken only when the character has no other. Extracted tables
// (one "字<TAB>letters" line each) are read the same way, so fixtures can carry just the
// characters they use.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/searchc/searchc.h"

// Converts names between UTF-8 and UTF-16, turns them into pinyin initials and maps OpenStreetMap
// tags to category codes. The reading table has to be loaded first; qdx_sc_FillInitials then walks
// the model and passes each name that has no initials yet to qdx_sc_Initials, which looks its
// characters up in that table. The category list and the tag lookup read the same constant array,
// so a row added there reaches both. The functions share no changing state: results travel through
// return values and the caller's objects.
std::u16string qdx_sc_Utf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // ASCII keeps this value and a length of one. Every path moves on by at least one byte, so
        // the loop ends on any input, and the length tests below keep the reads inside the string.
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < s.size() + 0) {
            cp = ((c & 7u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            // Example: the bytes E5 AD 97 give 0x5000 | 0xB40 | 0x17 = 0x5B57, the character 字.
            cp = ((c & 0xFu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            n = 2;
        }
        i += n;
        if (cp >= 0x10000) continue;  // outside UCS-2: left out
        out.push_back((char16_t)cp);
    }
    return out;
}

// Codes each unit by itself in one, two or three bytes according to its size. Surrogates are not
// joined into pairs; this matches qdx_sc_Utf16, which drops characters from 0x10000 up.
std::string qdx_sc_Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back((char)c);
        } else if (c < 0x800) {
            out.push_back((char)(0xC0 | (c >> 6)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        } else {
            out.push_back((char)(0xE0 | (c >> 12)));
            out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Gathers the readings of the whole file before building any entry, because the lines of one
// character may lie far apart and their order depends on all their weights. An entry built here
// replaces the one the table had for that character; other entries stay. On failure it returns 1
// and sets the message.
int qdx_sc_LoadPinyin(const std::string& path, ScPinyin* table, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the reading table " + path;
        return 1;
    }
    struct Reading {
        char letter;
        long weight;
    };
    std::map<char16_t, std::vector<Reading>> readings;
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::u16string ch = qdx_sc_Utf16(line.substr(0, tab));
        // Keeps single characters only. One above U+FFFF comes back empty from qdx_sc_Utf16 and so
        // drops out here too.
        if (ch.size() != 1 || ch[0] < 0x80) continue;
        std::string rest = line.substr(tab + 1);
        size_t tab2 = rest.find('\t');
        std::string spell = rest.substr(0, tab2);
        // Without a third column the weight is 1, so the rule for weight 0 below does not touch
        // the letters of an extracted table.
        long weight = tab2 == std::string::npos ? 1 : std::atol(rest.c_str() + tab2 + 1);
        if (spell.empty()) continue;
        // With a weight column "zhong" gives just z; without one, "zc" is a list of letters and
        // gives z, then c.
        for (char l : spell) {
            if (l < 'a' || l > 'z') break;
            readings[ch[0]].push_back({l, weight});
            if (tab2 != std::string::npos) break;  // a dictionary line is one reading
        }
    }
    for (auto& [ch, list] : readings) {
        // Stable, so equal weights stay in file order and an extracted line keeps its letters as
        // written. Example: z 50, c 20, z 5 and s 0 end as "zc": the second z is a duplicate and s
        // has weight 0.
        std::stable_sort(list.begin(), list.end(), [](const Reading& a, const Reading& b) { return a.weight > b.weight; });
        std::string letters;
        for (const Reading& r : list) {
            if (r.weight == 0 && !letters.empty()) continue;
            if (letters.find(r.letter) == std::string::npos) letters.push_back(r.letter);
        }
        table->letters[ch] = letters;
    }
    if (table->letters.empty()) {
        *error = "no readings in " + path;
        return 1;
    }
    return 0;
}

// Grows all alternatives together, one character at a time, starting from a single empty text. A
// name that yields no letters therefore returns an empty string.
std::string qdx_sc_Initials(const std::u16string& name, const ScPinyin& table)
{
    std::vector<std::string> alts{""};
    bool wordStart = true;
    for (char16_t c : name) {
        bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0x250);
        bool digit = c >= '0' && c <= '9';
        if (latin || digit) {
            // Each digit counts, but a Latin letter only at the start of a word, and a digit also
            // ends that start: "Hotel 7 Days" gives "h7d", while "A4b" gives "a4".
            if (wordStart || digit) {
                char l = digit ? (char)c : (c < 0x80 ? (char)(c | 0x20) : 'x');
                if (c >= 0xC0) {
                    // Accented Latin letters: their base letter.
                    static const char* kBase = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
                    // Capitals and small letters of this block lie 0x20 apart, so both halves
                    // share one table: É (0xC9) and é (0xE9) both reach index 9, an e. Letters
                    // from 0x100 up give x.
                    l = c >= 0xE0 && c <= 0xFF ? kBase[c - 0xE0] : c >= 0xC0 && c <= 0xDF ? kBase[c - 0xC0] : 'x';
                }
                for (std::string& a : alts) a.push_back(l);
            }
            wordStart = false;
            continue;
        }
        wordStart = true;
        auto it = table.letters.find(c);
        // A character without a reading, such as a space or punctuation, adds nothing but has
        // already opened a new word.
        if (it == table.letters.end() || it->second.empty()) continue;
        const std::string& letters = it->second;
        std::vector<std::string> next;
        for (const std::string& a : alts)
            for (char l : letters) {
                // The cap keeps the earliest combinations, which favour the first letters of the
                // leading characters. Example: "zc" then "xh" gives zx, zh, cx, ch; a third
                // character "ab" leaves zxa, zxb, zha, zhb.
                if (next.size() >= 4) break;
                next.push_back(a + l);
            }
        alts = next;
    }
    std::string out;
    for (size_t i = 0; i < alts.size(); i++) {
        if (i) out.push_back('\t');
        out += alts[i];
    }
    return out;
}

// Initials that are already set are kept, so a reader or fixture can supply its own, and a second
// call does not alter them.
void qdx_sc_FillInitials(ScData* d, const ScPinyin& t)
{
    for (ScPoi& p : d->pois)
        if (p.initials.empty()) p.initials = qdx_sc_Initials(p.name, t);
    for (ScRoad& r : d->roads) {
        if (r.initials.empty()) r.initials = qdx_sc_Initials(r.name, t);
        for (ScCrossing& c : r.crossings)
            if (c.initials.empty()) c.initials = qdx_sc_Initials(c.name, t);
    }
    for (ScCode& c : d->districts)
        if (c.initials.empty()) c.initials = qdx_sc_Initials(c.name, t);
    for (ScCode& c : d->categories)
        if (c.initials.empty()) c.initials = qdx_sc_Initials(c.name, t);
}

namespace {

// Row order matters to the tag lookup: among rows of the same kind, the first match wins.
struct CategoryRow {
    int32_t code;
    const char* name;  // UTF-8
    const char* key;   // OSM tag that selects it (key=value; value * for any), null for top rows
    const char* value;
};

// Top categories (multiples of 100) and their children. Bus stops (1919), subway stations
// (1905) and public toilets (2407) are the codes the nearby lists treat specially.
const CategoryRow kCategories[] = {
    {1100, "餐饮", nullptr, nullptr},
    {1101, "餐厅", "amenity", "restaurant"},
    {1105, "快餐", "amenity", "fast_food"},
    {1106, "咖啡馆", "amenity", "cafe"},
    {1107, "酒吧", "amenity", "bar"},
    {1108, "酒馆", "amenity", "pub"},
    {1109, "冷饮店", "amenity", "ice_cream"},
    {1200, "汽车服务", nullptr, nullptr},
    {1201, "加油站", "amenity", "fuel"},
    {1202, "停车场", "amenity", "parking"},
    {1203, "汽车维修", "shop", "car_repair"},
    {1204, "充电站", "amenity", "charging_station"},
    {1205, "汽车租赁", "amenity", "car_rental"},
    {1210, "加气站", "fuel:lpg", "yes"},
    {1300, "购物", nullptr, nullptr},
    {1301, "超市", "shop", "supermarket"},
    {1302, "便利店", "shop", "convenience"},
    {1303, "面包店", "shop", "bakery"},
    {1304, "服装店", "shop", "clothes"},
    {1305, "珠宝店", "shop", "jewelry"},
    {1309, "商店", "shop", "*"},
    {1400, "住宿", nullptr, nullptr},
    {1401, "酒店", "tourism", "hotel"},
    {1402, "旅馆", "tourism", "guest_house"},
    {1403, "青年旅舍", "tourism", "hostel"},
    {1404, "公寓酒店", "tourism", "apartment"},
    {1900, "交通设施", nullptr, nullptr},
    {1905, "地铁站", "station", "subway"},
    {1912, "火车站", "railway", "station"},
    {1913, "直升机场", "aeroway", "heliport"},
    {1914, "码头", "amenity", "ferry_terminal"},
    {1918, "出租车站", "amenity", "taxi"},
    {1919, "公交站", "highway", "bus_stop"},
    {1920, "长途汽车站", "amenity", "bus_station"},
    {1921, "自行车租赁", "amenity", "bicycle_rental"},
    {2000, "金融", nullptr, nullptr},
    {2001, "银行", "amenity", "bank"},
    {2002, "自动取款机", "amenity", "atm"},
    {2003, "货币兑换", "amenity", "bureau_de_change"},
    {2100, "医疗", nullptr, nullptr},
    {2101, "医院", "amenity", "hospital"},
    {2102, "药店", "amenity", "pharmacy"},
    {2103, "诊所", "amenity", "clinic"},
    {2104, "牙科", "amenity", "dentist"},
    {2105, "医生", "amenity", "doctors"},
    {2200, "旅游景点", nullptr, nullptr},
    {2201, "景点", "tourism", "attraction"},
    {2202, "博物馆", "tourism", "museum"},
    {2203, "观景点", "tourism", "viewpoint"},
    {2204, "旅游信息", "tourism", "information"},
    {2205, "剧院", "amenity", "theatre"},
    {2206, "电影院", "amenity", "cinema"},
    {2207, "赌场", "amenity", "casino"},
    {2208, "艺术馆", "tourism", "gallery"},
    {2300, "教育", nullptr, nullptr},
    {2301, "学校", "amenity", "school"},
    {2302, "大学", "amenity", "university"},
    {2303, "幼儿园", "amenity", "kindergarten"},
    {2304, "图书馆", "amenity", "library"},
    {2400, "公共设施", nullptr, nullptr},
    {2401, "警察局", "amenity", "police"},
    {2402, "邮局", "amenity", "post_office"},
    {2403, "政府机构", "amenity", "townhall"},
    {2404, "消防站", "amenity", "fire_station"},
    {2405, "礼拜场所", "amenity", "place_of_worship"},
    {2406, "使馆", "amenity", "embassy"},
    {2407, "公厕", "amenity", "toilets"},
    {2408, "饮水点", "amenity", "drinking_water"},
};

}  // namespace

std::vector<ScCode> qdx_sc_CategoryTable()
{
    std::vector<ScCode> out;
    ScCode root{};
    root.code = 0;
    root.parent = -1;
    root.level = 0;
    root.name = u"全部类别";
    root.centre = {-1, -1};
    out.push_back(root);
    for (const CategoryRow& r : kCategories) {
        ScCode c{};
        c.code = r.code;
        // The code carries the hierarchy: 1905 is level 2 under 1905 / 100 * 100 = 1900, and 1900
        // is level 1 under the root 0. A new child row needs its multiple of 100 in the table, or
        // its parent code names no record.
        c.level = r.code % 100 == 0 ? 1 : 2;
        c.parent = c.level == 1 ? 0 : r.code / 100 * 100;
        c.name = qdx_sc_Utf16(r.name);
        c.centre = {-1, -1};
        out.push_back(c);
    }
    return out;
}

// Returns 0, the code of the root, when no row matches. If a key occurs twice in the tags, its
// first value counts.
int32_t qdx_sc_CategoryOfTags(const std::vector<std::pair<std::string, std::string>>& tags)
{
    auto value = [&](const char* k) -> const std::string* {
        for (const auto& kv : tags)
            if (kv.first == k) return &kv.second;
        return nullptr;
    };
    // Exact rows first, then the rows that take any value of their key; the order of the
    // table decides among several matching tags.
    for (int pass = 0; pass < 2; pass++)
        for (const CategoryRow& r : kCategories) {
            // Top rows have neither key nor value, so they must be skipped before the strcmp.
            if (!r.key) continue;
            bool any = std::strcmp(r.value, "*") == 0;
            // Pass 0 skips the wildcard rows and pass 1 the exact ones: shop=bakery gives 1303,
            // shop=florist falls through to 1309, and shop=florist with amenity=cafe gives 1106.
            if ((pass == 0) == any) continue;
            const std::string* v = value(r.key);
            if (!v) continue;
            // station=subway counts only together with railway=station. That pair also fits row
            // 1912, which loses because it stands later in the table.
            if (r.code == 1905 && !(value("railway") && *value("railway") == "station")) continue;
            if (any || *v == r.value) return r.code;
        }
    return 0;
}
