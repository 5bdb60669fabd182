// Reading a hand-written search fixture (fixture.txt with districts/*.csv and the reading
// table pinyin.txt beside it) into the builder's model. The format is described at the top
// of the fixture file itself. Province and city records are implied by the counties; their
// centres are the mean of their children's, their boundaries are left out (the point
// search finds the county first anyway).
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/searchc/searchc.h"

namespace {

// Empty fields are kept, so n separators always give n + 1 fields and an empty string gives one
// empty field; callers can therefore read element 0 unchecked. Dropping the carriage return lets
// files with CRLF line ends parse the same.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// code -> name from a districts CSV (code,"name",...).
bool readCsv(const std::string& path, std::map<int32_t, std::string>* names, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line, ',');
        // A blank line splits into a single field and is passed over here, not treated as an
        // error.
        if (f.size() < 2) continue;
        std::string name = f[1];
        if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
        (*names)[std::atoi(f[0].c_str())] = name;
    }
    return true;
}

// Builds one district record. A positive half draws a square boundary around the centre: half 500
// at (1000, 2000) spans 500..1500 by 1500..2500, with the first corner repeated as fifth point to
// close the ring. Zero leaves the record without rings.
ScCode district(int32_t code, int32_t parent, uint8_t level, const std::string& name, ScPoint c, int32_t half)
{
    ScCode d{};
    d.code = code;
    d.parent = parent;
    d.level = level;
    d.name = qdx_sc_Utf16(name);
    d.centre = c;
    if (half > 0)
        d.rings.push_back({{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half},
                           {c.x - half, c.y + half}, {c.x - half, c.y - half}});
    return d;
}

}  // namespace

// Returns 0, or 1 with the reason in error. The model is reset only once the three CSV files are
// read and the fixture is open; a failure after that leaves it partly filled.
int qdx_sc_ReadFixture(const std::string& folder, ScData* data, std::string* error)
{
    std::map<int32_t, std::string> provinces, cities, counties;
    if (!readCsv(folder + "/districts/provinces.csv", &provinces, error) ||
        !readCsv(folder + "/districts/cities.csv", &cities, error) ||
        !readCsv(folder + "/districts/areas.csv", &counties, error))
        return 1;
    std::ifstream in(folder + "/fixture.txt");
    if (!in) {
        *error = "cannot read " + folder + "/fixture.txt";
        return 1;
    }
    *data = ScData{};
    data->categories = qdx_sc_CategoryTable();
    ScCode root{};
    root.code = 10000;
    root.parent = 0;
    root.level = 0;
    root.name = u"全国";
    root.centre = {-1, -1};
    data->districts.push_back(root);
    // Being ordered by code, it yields a province before its cities when the loop at the end
    // appends them, after the counties.
    std::map<int32_t, std::vector<ScPoint>> childCentres;  // province / city code -> centres
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line, '|');
        // A field missing from the end of a line reads as 0, or as empty text below, which makes
        // trailing fields optional; the size test of each record kind covers the required ones.
        auto num = [&](size_t i) { return i < f.size() ? (int32_t)std::atol(f[i].c_str()) : 0; };
        auto text = [&](size_t i) { return i < f.size() ? qdx_sc_Utf16(f[i]) : std::u16string(); };
        const std::string& kind = f[0];
        if (kind == "county" && f.size() >= 5) {
            int32_t code = num(1);
            if (!counties.count(code)) {
                *error = "fixture line " + std::to_string(lineNo) + ": county " + f[1] + " is not in districts/areas.csv";
                return 1;
            }
            ScPoint c{num(2), num(3)};
            // Integer division cuts the code down to its parent: 510104 / 100 * 100 = 510100.
            data->districts.push_back(district(code, code / 100 * 100, 3, counties[code], c, num(4)));
            childCentres[code / 100 * 100].push_back(c);
            // The province collects county centres directly, so its mean is weighted by counties,
            // not by cities.
            childCentres[code / 10000 * 10000].push_back(c);
        } else if (kind == "extra" && f.size() >= 8) {
            // Name, parent and level come from the line itself, without a CSV lookup, and the
            // centre does not enter the means of province and city.
            data->districts.push_back(district(num(1), num(2), (uint8_t)num(3), f[4], {num(5), num(6)}, num(7)));
        } else if (kind == "poi" && f.size() >= 6) {
            ScPoi p{};
            p.district = num(1);
            p.category = num(2);
            p.p = {num(3), num(4)};
            p.name = text(5);
            p.phone = text(6);
            p.address = text(7);
            data->pois.push_back(p);
        } else if (kind == "road" && f.size() >= 5) {
            ScRoad r{};
            r.district = num(1);
            r.p = {num(2), num(3)};
            r.name = text(4);
            data->roads.push_back(r);
        } else if (kind == "cross" && f.size() >= 4 && !data->roads.empty()) {
            // A crossing belongs to the road line most recently read, so it must follow one;
            // before any road it ends as a line not understood.
            ScCrossing c{};
            c.p = {num(1), num(2)};
            c.name = text(3);
            data->roads.back().crossings.push_back(c);
        } else if (kind == "warn" && f.size() >= 6) {
            ScWarning w{};
            w.kind = (uint32_t)num(1);
            w.p = {num(2), num(3)};
            w.attribute1 = (int16_t)num(4);
            w.name = text(5);
            data->warnings.push_back(w);
        } else {
            *error = "fixture line " + std::to_string(lineNo) + " is not understood";
            return 1;
        }
    }
    for (auto& [code, centres] : childCentres) {
        // The sums need 64 bits: six coordinates near 410000000 already exceed the int32_t range.
        int64_t sx = 0, sy = 0;
        for (const ScPoint& p : centres) {
            sx += p.x;
            sy += p.y;
        }
        ScPoint c{(int32_t)(sx / (int64_t)centres.size()), (int32_t)(sy / (int64_t)centres.size())};
        // The CSV files of provinces and cities are keyed by the short code: 510000 looks up 51,
        // and 510100 looks up 5101. A code absent there gets an empty name, whereas an unknown
        // county stops the read.
        if (code % 10000 == 0) {
            data->districts.push_back(district(code, 10000, 1, provinces[code / 10000], c, 0));
        } else {
            data->districts.push_back(district(code, code / 10000 * 10000, 2, cities[code / 100], c, 0));
        }
    }
    ScPinyin pinyin;
    if (qdx_sc_LoadPinyin(folder + "/pinyin.txt", &pinyin, error) != 0) return 1;
    // Has to come after the last record is appended, since it is handed the whole model.
    qdx_sc_FillInitials(data, pinyin);
    return 0;
}
