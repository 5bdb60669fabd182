// Encoding of the point-of-interest package; see tools/poipack/poipack.h.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/qdx_bytes.h"
#include "gfx/gfx.h"
#include "search/sch.h"
#include "search/sch_poipack_format.h"
#include "tools/poipack/poipack.h"

namespace {

// Only the letters a to z are folded by upper; accented letters keep their case. The GBK result is
// read back as a C string, so it ends at the first zero byte.
std::string encodeName(const std::u16string& name, bool utf8, bool upper)
{
    std::u16string u = name;
    if (upper)
        for (char16_t& c : u)
            if (c >= 'a' && c <= 'z') c = (char16_t)(c - 32);
    if (utf8) return qdx_sc_Utf8(u);
    // Room for two bytes per character plus the terminating zero.
    std::vector<char> out(u.size() * 2 + 1);
    qdx_gfx_UnicodeToGbk(reinterpret_cast<const uint16_t*>(u.c_str()), out.data());
    return out.data();
}

// Copies at most cap - 1 bytes of a name, never half a character.
void putName(uint8_t* at, const std::string& s, size_t cap, bool utf8)
{
    // No terminator is written here: the callers pass zero-filled buffers, and holding back one
    // byte of cap leaves the last one zero.
    size_t n = std::min(s.size(), cap - 1);
    if (n < s.size()) {
        // s[n] is the first byte dropped; while it is a continuation byte the cut lies inside a
        // character. With cap 2 and the bytes C3 A9, n goes from 1 to 0 and nothing is copied.
        if (utf8) {
            while (n > 0 && ((uint8_t)s[n] & 0xC0) == 0x80) n--;
        } else {
            // The second byte of a GBK pair can be below 0x80, so a cut cannot be judged from its
            // neighbours; the walk has to start at the front. Two pairs with cap 4 give n = 3, i
            // steps 2, 4, and n drops to 2.
            size_t i = 0;
            while (i < n) i += (uint8_t)s[i] >= 0x80 ? 2 : 1;
            if (i > n) n -= 1;
        }
    }
    std::memcpy(at, s.data(), n);
}

// Integer division, so the remainder is lost and negative coordinates round towards zero.
int32_t stored(int32_t v) { return v / SCH_PP_POSITION_SCALE; }

void putItem(std::vector<uint8_t>* b, const ScPoi& p, uint32_t record)
{
    size_t at = b->size();
    b->resize(at + SCH_PP_ITEM);
    qdx_core_PutLeS32(&(*b)[at], stored(p.p.x));
    qdx_core_PutLeS32(&(*b)[at + 4], stored(p.p.y));
    qdx_core_PutLeU32(&(*b)[at + 8], record);
}

// Scrambling comes last because it works on the finished record. The reader needs the same value,
// which both file headers carry.
void putRecord(std::vector<uint8_t>* b, const ScPoi& p, const PpOptions& o)
{
    uint8_t r[SCH_PP_RECORD_SHORT] = {};
    putName(r + SCH_PP_REC_NAME, encodeName(p.name, o.utf8, false), SCH_PP_REC_NAME_BYTES, o.utf8);
    qdx_core_PutLeS32(r + SCH_PP_REC_X, stored(p.p.x));
    qdx_core_PutLeS32(r + SCH_PP_REC_Y, stored(p.p.y));
    qdx_core_PutLeU32(r + SCH_PP_REC_CODE, (uint32_t)p.category & 0xFFFF);
    qdx_sch_PoiPackScramble(r, o.scramble);
    b->insert(b->end(), r, r + sizeof r);
}

// A code missing from the list gives an empty name, so its entry is still written, with a blank
// name field.
std::u16string categoryName(const ScData& d, int32_t code)
{
    for (const ScCode& c : d.categories)
        if (c.code == code) return c.name;
    return u"";
}

// Layout: header, n entries, n cell tables, then the items and the records of all categories.
// Items and records are gathered separately and appended at the end, which keeps b from being
// resized while entry and cells point into it.
std::vector<uint8_t> encodeNsi(const ScData& d, const std::vector<const ScPoi*>& pois, const PpOptions& o)
{
    std::map<int32_t, std::vector<const ScPoi*>> byTop;
    // Category 1234 is filed under 1200.
    for (const ScPoi* p : pois) byTop[p->category / 100 * 100].push_back(p);
    // The map runs in ascending code order, so beyond the limit the highest codes are left out.
    size_t n = std::min<size_t>(byTop.size(), SCH_PP_MAX_ENTRIES);
    std::vector<uint8_t> b(SCH_PP_NSI_HEADER + n * (SCH_PP_NSI_ENTRY + SCH_PP_CELL_TABLE), 0);
    b[SCH_PP_NSI_KIND] = SCH_PP_SHORT_MARK;
    qdx_core_PutLeS32(&b[SCH_PP_NSI_COUNT], (int32_t)n);
    qdx_core_PutLeS32(&b[SCH_PP_NSI_SCRAMBLE], o.scramble);
    qdx_core_PutLeS32(&b[SCH_PP_NSI_TEXT_FLAG], o.utf8 ? 1 : 0);
    std::vector<uint8_t> items, records;
    uint32_t record = 0;
    size_t e = 0;
    for (auto& [top, list] : byTop) {
        if (e == n) break;
        auto cell = [](const ScPoi* p) { return qdx_sch_PoiPackGridCell(p->p.x, p->p.y); };
        std::vector<const ScPoi*> in;
        for (const ScPoi* p : list)
            if (cell(p) >= 0) in.push_back(p);  // outside the grid: not in the nearby index
        // The cell table holds only a count per cell, so the items must lie in cell order for the
        // counts to locate them. The stable sort keeps the input order within a cell.
        std::stable_sort(in.begin(), in.end(), [&](const ScPoi* a, const ScPoi* c) { return cell(a) < cell(c); });
        uint8_t* entry = &b[SCH_PP_NSI_HEADER + e * SCH_PP_NSI_ENTRY];
        qdx_core_PutLeS32(entry + SCH_PP_NSI_ENTRY_ITEMS, (int32_t)in.size());
        putName(entry + SCH_PP_NSI_ENTRY_NAME, encodeName(categoryName(d, top), o.utf8, false),
                SCH_PP_NSI_ENTRY_NAME_BYTES, o.utf8);
        qdx_core_PutLeS32(entry + SCH_PP_NSI_ENTRY_VALUE, top);
        uint8_t* cells = &b[SCH_PP_NSI_HEADER + n * SCH_PP_NSI_ENTRY + e * SCH_PP_CELL_TABLE];
        for (const ScPoi* p : in) {
            uint8_t* c = cells + 2 * cell(p);
            qdx_core_PutLeU16(c, (uint16_t)(qdx_core_GetLeU16(c) + 1));
            // The number runs on across categories, and each item is added together with its
            // record, so item k refers to record k of the file.
            putItem(&items, *p, record++);
            putRecord(&records, *p, o);
        }
        e++;
    }
    b.insert(b.end(), items.begin(), items.end());
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

// A record's number is its position in pois. Items and index refer to it by that number, so the
// records at the end must be written in the order of pois, not by category.
std::vector<uint8_t> encodePoi(const ScData& d, const std::vector<const ScPoi*>& pois, const std::u16string& display,
                               const PpOptions& o)
{
    std::map<int32_t, std::vector<uint32_t>> byCode;  // category -> record numbers
    for (uint32_t i = 0; i < pois.size(); i++) byCode[pois[i]->category].push_back(i);
    std::vector<uint8_t> b(SCH_PP_POI_HEADER, 0);
    b[SCH_PP_POI_KIND] = SCH_PP_SHORT_MARK;
    putName(&b[SCH_PP_POI_NAME], encodeName(display, o.utf8, false), SCH_PP_POI_NAME_BYTES, o.utf8);
    b[SCH_PP_POI_TEXT_FLAG] = o.utf8 ? 1 : 0;
    qdx_core_PutLeU16(&b[SCH_PP_POI_FIRST_COUNT], 0);
    qdx_core_PutLeU16(&b[SCH_PP_POI_CATEGORY_COUNT], (uint16_t)byCode.size());
    qdx_core_PutLeS32(&b[SCH_PP_POI_SCRAMBLE], o.scramble);
    for (auto& [code, list] : byCode) {
        uint8_t c[SCH_PP_POI_ENTRY] = {};
        qdx_core_PutLeU32(c + SCH_PP_CAT_CODE, (uint32_t)code);
        putName(c + SCH_PP_CAT_NAME, encodeName(categoryName(d, code), o.utf8, false), SCH_PP_CAT_NAME_BYTES, o.utf8);
        b.insert(b.end(), c, c + sizeof c);
    }
    std::vector<uint8_t> items;
    // All the counts come first, then all the items; both loops walk the same map as the category
    // entries, so the three agree in order.
    for (auto& [code, list] : byCode) {
        uint8_t n[4];
        qdx_core_PutLeS32(n, (int32_t)list.size());
        items.insert(items.end(), n, n + 4);
    }
    for (auto& [code, list] : byCode)
        for (uint32_t r : list) putItem(&items, *pois[r], r);
    std::vector<uint8_t> index;
    for (uint32_t r = 0; r < pois.size(); r++) {
        // The index holds the upper-case form, while the record keeps the name as it was given.
        std::string name = encodeName(pois[r]->name, o.utf8, true);
        if (name.size() > SCH_PP_INDEX_NAME_MAX) name.resize(SCH_PP_INDEX_NAME_MAX);
        index.insert(index.end(), name.begin(), name.end());
        index.push_back(0);
        // The record number, low byte first, with a zero after each byte: 300 becomes 2C 00 01 00
        // 00 00 00 00.
        uint8_t tail[SCH_PP_INDEX_TAIL] = {(uint8_t)r, 0, (uint8_t)(r >> 8), 0, (uint8_t)(r >> 16), 0, (uint8_t)(r >> 24), 0};
        index.insert(index.end(), tail, tail + sizeof tail);
    }
    // The first block is empty, matching the zero first count above. The items length includes the
    // leading counts.
    qdx_core_PutLeS32(&b[SCH_PP_POI_LENGTHS + 0], 0);
    qdx_core_PutLeS32(&b[SCH_PP_POI_LENGTHS + 4], (int32_t)items.size());
    qdx_core_PutLeS32(&b[SCH_PP_POI_LENGTHS + 8], (int32_t)index.size());
    b.insert(b.end(), items.begin(), items.end());
    b.insert(b.end(), index.begin(), index.end());
    for (const ScPoi* p : pois) putRecord(&b, *p, o);
    return b;
}

}  // namespace

// Places without a name are left out of every file. The lists hold pointers into data.pois, which
// must stay unchanged during the call.
int qdx_pp_EncodePackage(const ScData& data, const PpOptions& options, std::vector<PpFile>* files, std::string* error)
{
    files->clear();
    std::vector<const ScPoi*> named;
    for (const ScPoi& p : data.pois)
        if (!p.name.empty()) named.push_back(&p);
    if (named.empty()) {
        *error = "no named point of interest in the data";
        return 1;
    }
    files->push_back({"POI_DATA/NSI.POC", encodeNsi(data, named, options)});
    std::map<int32_t, std::vector<const ScPoi*>> byProvince;
    // District 110105 belongs to province 11, whose own name is looked up under 110000.
    for (const ScPoi* p : named) byProvince[p->district / 10000].push_back(p);
    std::vector<uint8_t> list;
    for (auto& [province, pois] : byProvince) {
        // Checked before the file is added, so each .POI file has its list entry.
        if (list.size() / SCH_PP_LIST_ENTRY >= SCH_PP_LIST_MAX) break;
        std::u16string display;
        for (const ScCode& c : data.districts)
            if (c.code == province * 10000) display = c.name;
        std::string file = "P" + std::to_string(province) + ".POI";
        files->push_back({"POI_DATA/" + file, encodePoi(data, pois, display, options)});
        uint8_t e[SCH_PP_LIST_ENTRY] = {};
        std::memcpy(e, file.data(), file.size());
        putName(e + SCH_PP_LIST_DISPLAY, encodeName(display, options.utf8, false), SCH_PP_LIST_ENTRY - SCH_PP_LIST_DISPLAY,
                options.utf8);
        list.insert(list.end(), e, e + sizeof e);
    }
    files->push_back({"POICAT.TLF", list});
    return 0;
}

int qdx_pp_WritePackage(const std::vector<PpFile>& files, const std::string& dataFolder, std::string* error)
{
    namespace fs = std::filesystem;
    // Written beside the folder first and moved into place, so a failed run leaves no half
    // package behind.
    fs::path tmp = fs::path(dataFolder) / ".poipack.tmp";
    std::error_code ec;
    // Clears what an interrupted run may have left; a missing folder is no error. Only the result
    // of create_directories is tested, since it overwrites ec.
    fs::remove_all(tmp, ec);
    fs::create_directories(tmp / "POI_DATA", ec);
    if (ec) {
        *error = "cannot create " + (tmp / "POI_DATA").string();
        return 1;
    }
    for (const PpFile& f : files) {
        std::ofstream o(tmp / f.name, std::ios::binary);
        o.write(reinterpret_cast<const char*>(f.bytes.data()), (std::streamsize)f.bytes.size());
        if (!o) {
            *error = "cannot write " + (tmp / f.name).string();
            // Closed before the removal, as some systems refuse to delete an open file.
            o.close();
            fs::remove_all(tmp, ec);
            return 1;
        }
    }
    // A rename cannot replace a folder that has files in it, so the old one goes first, along with
    // provinces the new package lacks.
    fs::remove_all(fs::path(dataFolder) / "POI_DATA", ec);
    fs::rename(tmp / "POI_DATA", fs::path(dataFolder) / "POI_DATA", ec);
    if (!ec) fs::rename(tmp / "POICAT.TLF", fs::path(dataFolder) / "POICAT.TLF", ec);
    // A separate code, so that the cleanup does not overwrite the result of the moves, which is
    // tested below.
    std::error_code leftover;
    fs::remove_all(tmp, leftover);
    if (ec) {
        *error = "cannot move the package into " + dataFolder + ": " + ec.message();
        return 1;
    }
    return 0;
}
