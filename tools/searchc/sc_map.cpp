// Whole search maps: a map folder holding only the search data (for the fixture and the
// benchmarks), and the synthetic province of the benchmarks.
#include <algorithm>

#include "mapdata/mdb.h"
#include "tools/mapwriter/mapwriter.h"
#include "tools/searchc/searchc.h"

// Returns 0 on success and 1 on failure. Each step runs only if the one before succeeded, and the
// writer is destroyed on both outcomes.
int qdx_sc_WriteSearchMap(const ScData& data, const ScFileOptions& options, const std::string& folder,
                          std::vector<std::string>* notes, std::string* error)
{
    MapWriter* w = qdx_mw_Create();
    if (!w) {
        *error = "out of memory";
        return 1;
    }
    int rc = qdx_mw_SetVersionText(w, "QDX search map") == MW_OK ? 0 : 1;
    if (rc == 0) rc = qdx_sc_AddToMap(w, data, options, 10, notes, error);
    if (rc == 0 && qdx_mw_WriteMap(w, folder.c_str()) != MW_OK) {
        *error = "cannot write the map into " + folder;
        rc = 1;
    }
    qdx_mw_Destroy(w);
    return rc;
}

// Replaces the model with n random points of interest in one province of 20 cities with five
// counties each, 122 district records with the root. No roads or warnings are made.
void qdx_sc_MakeSynthetic(int32_t n, const ScPinyin& table, uint32_t seed, ScData* data)
{
    *data = ScData{};
    data->categories = qdx_sc_CategoryTable();
    std::vector<char16_t> chars;
    for (const auto& [c, letters] : table.letters)
        if (c >= 0x4E00 && c <= 0x9FA5) chars.push_back(c);
    if (chars.size() > 3000) chars.resize(3000);
    // Keeps the list non-empty, as its size is a divisor below.
    if (chars.empty()) chars.push_back(u'站');
    std::vector<int32_t> cats;
    for (const ScCode& c : data->categories)
        if (c.level == 2) cats.push_back(c.code);
    ScCode root{10000, 0, 0, u"全国", "", {-1, -1}, 0, 0, {}};
    ScCode prov{500000, 10000, 1, u"合成省", "", {410000000, 100000000}, 0, 0, {}};
    data->districts = {root, prov};
    for (int32_t c = 1; c <= 20; c++) {
        ScCode city{500000 + c * 100, 500000, 2, u"合成市", "", {410000000 + c * 100000, 100000000}, 0, 0, {}};
        data->districts.push_back(city);
        for (int32_t k = 1; k <= 5; k++) {
            ScCode county{500000 + c * 100 + k, city.code, 3, u"合成县", "", {city.centre.x, 100000000 + k * 100000}, 0, 0, {}};
            data->districts.push_back(county);
        }
    }
    // Seed 0 is taken as 1, so both give the same sequence.
    uint32_t s = seed ? seed : 1;
    auto next = [&]() {
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the bottom eight are
        // dropped, leaving 0..16777215.
        return (s >> 8) & 0xFFFFFF;
    };
    data->pois.reserve((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        ScPoi p{};
        // Draws of 7 and 3 give 500000 + 800 + 4 = 500804, which is always one of the counties
        // made above. The position is drawn separately and need not lie near that county's centre.
        p.district = 500000 + (int32_t)(next() % 20 + 1) * 100 + (int32_t)(next() % 5 + 1);
        p.category = cats[next() % cats.size()];
        p.p = {410000000 + (int32_t)(next() % 2000000), 100000000 + (int32_t)(next() % 2000000)};
        // Names are 3 to 10 characters long.
        size_t len = 3 + next() % 8;
        // Frequent characters more often: the square of a uniform draw leans to the front.
        for (size_t k = 0; k < len; k++) {
            double u = (next() % 10000) / 10000.0;
            // With 3000 characters, u = 0.5 gives index 750, so half the draws land in the first
            // quarter of the list.
            p.name.push_back(chars[(size_t)(u * u * (double)chars.size()) % chars.size()]);
        }
        data->pois.push_back(p);
    }
    qdx_sc_FillInitials(data, table);
}
