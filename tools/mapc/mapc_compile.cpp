// The whole compiler run: extract in, map folder out.
//
// Everything is written into a temporary folder inside the output folder first; only when
// every file is complete are they moved into place (a rename each, on the same file
// system), so a failed run leaves the previous map, or no map, but never half of one.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "mapdata/mdb_blocks.h"
#include "mapdata/pt_format.h"
#include "search/sch.h"
#include "tools/mapc/mapc.h"
#include "tools/mapwriter/mapwriter.h"
#include "tools/searchc/searchc.h"

namespace fs = std::filesystem;

namespace {

const uint16_t kAreaFile = 1;
const uint16_t kRoadFile = 2;
const uint16_t kSearchFiles = 10;  // sub-files 10..13

// The readings the names' pinyin initials are written from: the search engine's own table,
// so that initials typed into the keyword search find the names they find when they narrow
// a list (written in the lower case of the map's initials texts).
ScPinyin ReadingTable()
{
    ScPinyin table;
    for (uint32_t c = 0x80; c <= 0xFFFF; c++) {
        char initials[SCH_INITIALS_MAX + 1] = {};
        int32_t n = qdx_sch_GetPinyinInitials((uint16_t)c, initials);
        if (n <= 0) continue;
        std::string letters;
        for (int32_t i = 0; i < n; i++)
            if (initials[i] >= 'A' && initials[i] <= 'Z') letters.push_back((char)(initials[i] | 0x20));
        if (!letters.empty()) table.letters[(char16_t)c] = letters;
    }
    return table;
}

bool WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return false;
    // An empty file (an extract with nothing of that kind) writes no bytes: fwrite must not see a null buffer.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

bool InRing(const std::vector<ScPoint>& ring, MapcPoint p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const ScPoint& a = ring[i];
        const ScPoint& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < ((int64_t)b.x - a.x) * ((int64_t)p.y - a.y) / ((int64_t)b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

bool InDistrict(const ScCode& d, MapcPoint p)
{
    if (d.rings.empty() || d.rings[0].size() < 3 || !InRing(d.rings[0], p)) return false;
    for (size_t h = 1; h < d.rings.size(); h++)
        if (d.rings[h].size() >= 3 && InRing(d.rings[h], p)) return false;
    return true;
}

// The stops grouped by the city (second-level district) they stand in, each group coded
// with that city's district code, so that the nearby searches find the data set of the
// city around a point. Stops in no city stay together under the province's code.
std::vector<MapcTransitSet> TransitSetsByCity(const MapcModel& model, const ScData& search)
{
    std::map<int32_t, std::vector<MapcStop>> byCity;
    int32_t province = 0;
    for (const ScCode& d : search.districts)
        if (d.level == 1 && !province) province = d.code;
    for (const MapcStop& stop : model.stops) {
        int32_t code = province ? province : 1;
        for (const ScCode& d : search.districts)
            if (d.level == 2 && InDistrict(d, stop.p)) {
                code = d.code;
                break;
            }
        byCity[code].push_back(stop);
        byCity[code].back().name = qdx_mapc_TransitStopName(stop);
    }
    // The province's set comes last: a point's city is looked up by its own district code
    // or the code above it, and the first set that matches wins.
    std::vector<MapcTransitSet> sets;
    for (auto& [code, stops] : byCity)
        if (code != province) sets.push_back(MapcTransitSet{(uint32_t)code, "compiled from OpenStreetMap", std::move(stops)});
    if (byCity.count(province))
        sets.push_back(MapcTransitSet{(uint32_t)province, "compiled from OpenStreetMap", std::move(byCity[province])});
    return sets;
}

int WriteAll(const std::string& osmPath, const MapcModel& model, const std::vector<MapcBlock>& blocks, const fs::path& tmp,
             std::string* error)
{
    MapWriter* w = qdx_mw_Create();
    if (!w) {
        *error = "out of memory";
        return 5;
    }
    // The program shows characters 1..3 and 8..11 of this text as the data version ("QDXv1.0")
    // and takes a "T" or "t" among them for a test edition, whose screens carry a notice.
    int32_t rc = qdx_mw_SetVersionText(w, "QDX OSMv1.0 map from OpenStreetMap (c) OpenStreetMap contributors, ODbL");
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, kAreaFile, "NAVIBG.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 0, kAreaFile);
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, kRoadFile, "NAVIROAD.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 1, kRoadFile);
    // The search data (point-of-interest and warning layers, district and category tables,
    // the per-province files) comes from the same extract; its districts also say which
    // city each transit stop belongs to.
    ScData search;
    if (rc == MW_OK) {
        if (qdx_sc_ReadOsm(osmPath, &search, nullptr, error) != 0 ||
            (qdx_sc_FillInitials(&search, ReadingTable()), qdx_sc_AddToMap(w, search, ScFileOptions{}, kSearchFiles, nullptr, error)) != 0) {
            qdx_mw_Destroy(w);
            return 5;
        }
    }
    for (size_t i = 0; rc == MW_OK && i < blocks.size(); i++) {
        rc = qdx_mw_AddBlock(w, blocks[i].tile, blocks[i].type, blocks[i].bytes.data(), blocks[i].bytes.size());
        if (rc != MW_OK)
            *error = "the map writer refused block type " + std::to_string(blocks[i].type) + " of tile " +
                     std::to_string(blocks[i].tile) + " (code " + std::to_string(rc) + ")";
    }
    if (rc == MW_OK) {
        rc = qdx_mw_WriteMap(w, tmp.c_str());
        if (rc != MW_OK) *error = "cannot write the map files (code " + std::to_string(rc) + ")";
    } else if (error->empty()) {
        *error = "cannot set up the map writer (code " + std::to_string(rc) + ")";
    }
    qdx_mw_Destroy(w);
    if (rc != MW_OK) return 5;

    MapcTransitFiles pt;
    qdx_mapc_EncodeTransitSets(TransitSetsByCity(model, search), &pt);
    std::error_code ec;
    fs::create_directory(tmp / "PT_DATA", ec);
    if (ec || !WriteFile(tmp / "PT_DATA" / "ptdata.tlf", pt.index) || !WriteFile(tmp / "PT_DATA" / pt.dataName, pt.data)) {
        *error = "cannot write the transit point database";
        return 5;
    }
    return 0;
}

// Moves every file of the temporary folder into place.
int MoveIntoPlace(const fs::path& tmp, const fs::path& out, std::string* error)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(tmp, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::path rel = fs::relative(it->path(), tmp, ec);
        fs::path dst = out / rel;
        if (it->is_directory()) {
            fs::create_directories(dst, ec);
        } else {
            fs::rename(it->path(), dst, ec);
        }
        if (ec) break;
    }
    if (ec) {
        *error = "cannot move the map into " + out.string() + ": " + ec.message();
        return 6;
    }
    return 0;
}

}  // namespace

int qdx_mapc_Compile(const std::string& osmPath, const std::string& outFolder, MapcStats* stats,
                     std::vector<std::string>* warnings, std::string* error)
{
    MapcModel model;
    int rc = qdx_mapc_ReadOsm(osmPath, &model, error);
    if (warnings) warnings->insert(warnings->end(), model.warnings.begin(), model.warnings.end());
    if (rc != 0) return rc;
    MapcNetwork net;
    rc = qdx_mapc_BuildNetwork(model, &net, error);
    if (warnings) warnings->insert(warnings->end(), net.warnings.begin(), net.warnings.end());
    if (rc != 0) return rc;
    std::vector<MapcBlock> blocks;
    std::vector<std::string> more;
    rc = qdx_mapc_EncodeTiles(model, net, &blocks, &more, error);
    if (warnings) warnings->insert(warnings->end(), more.begin(), more.end());
    if (rc != 0) return rc;
    if (stats) {
        *stats = MapcStats{};
        stats->roads = (uint32_t)model.roads.size();
        for (int l = 1; l <= 5; l++) stats->links[l] = (uint32_t)net.levels[l].links.size();
        stats->nodes = (uint32_t)net.verts.size();
        stats->tiles = (uint32_t)net.levels[1].tiles.size();
        stats->blocks = (uint32_t)blocks.size();
        stats->restrictions = (uint32_t)model.restrictions.size();
        stats->stops = (uint32_t)model.stops.size();
        stats->shapes = (uint32_t)model.shapes.size();
        stats->points = (uint32_t)model.points.size();
    }

    std::error_code ec;
    fs::path out(outFolder);
    fs::create_directories(out, ec);
    if (ec) {
        *error = "cannot create " + outFolder + ": " + ec.message();
        return 6;
    }
    fs::path tmp = out / (".mapc-tmp-" + std::to_string(getpid()));
    fs::remove_all(tmp, ec);
    fs::create_directory(tmp, ec);
    if (ec) {
        *error = "cannot create a temporary folder in " + outFolder + ": " + ec.message();
        return 6;
    }
    rc = WriteAll(osmPath, model, blocks, tmp, error);
    if (rc == 0) rc = MoveIntoPlace(tmp, out, error);
    fs::remove_all(tmp, ec);
    return rc;
}
