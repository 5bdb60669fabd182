// The search data builder: writes, in the layouts of search/sch_format.h, the files the
// search engine reads: the point-of-interest file "POI%02d.TLF" of a province (with its
// name index), the road-crossing file "RDCRS%02d.TLF", the district and category tables
// (sub-files of the main map file) and the point-of-interest and warning layers of the
// map tiles. Its input is a plain model (ScData) that the OpenStreetMap reader here fills
// from an extract, or that a test or fixture fills by hand.
//
// The 8-bit texts beside every name are the pinyin initials of its characters, from a
// reading table (ScPinyin) loaded from Debian's rime-data-pinyin-simp dictionary or a
// table extracted from it; a Latin word gives its first letter. Characters of several
// readings give several alternatives, separated by tabs.
//
// Encoders return 0 or a non-zero code with a message; they never write half a file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct MapWriter;

struct ScPoint {
    int32_t x, y;  // 1/3,600,000 degree
};

struct ScPoi {
    int32_t district;
    int32_t category;
    ScPoint p;
    std::u16string name;
    std::string initials;  // filled by qdx_sc_FillInitials when empty
    std::u16string phone;
    std::u16string address;
};

struct ScCrossing {
    ScPoint p;
    std::u16string name;   // the crossing road's name
    std::string initials;
};

struct ScRoad {
    int32_t district;
    ScPoint p;             // a point of the road for the hit
    std::u16string name;
    std::string initials;
    std::vector<ScCrossing> crossings;
};

struct ScWarning {
    uint32_t kind;         // 1 speed camera, 2 traffic signals, 3 level crossing
    ScPoint p;
    int16_t attribute1, attribute2;  // facing direction (-1 any) and the limit in km/h (OSM); fixture: as written
    std::u16string name;
};

// One record of a code table (district or category).
struct ScCode {
    int32_t code;
    int32_t parent;
    uint8_t level;         // 0 the root, 1 provinces and top categories
    std::u16string name;
    std::string initials;
    ScPoint centre;        // -1, -1 when none
    int16_t hiddenUse1, hiddenUse2;
    std::vector<std::vector<ScPoint>> rings;  // boundary: outer ring first, then holes
};

struct ScData {
    std::vector<ScPoi> pois;
    std::vector<ScRoad> roads;
    std::vector<ScWarning> warnings;
    std::vector<ScCode> districts;   // the root (code 10000) included
    std::vector<ScCode> categories;  // the root (code 0) included
};

// ---- pinyin initials ----
struct ScPinyin {
    std::map<char16_t, std::string> letters;  // distinct initial letters, most used reading first
};
// Reads the single-character lines of a rime dictionary ("字<TAB>pinyin<TAB>weight") or
// of an extracted table ("字<TAB>letters"). 0, or non-zero with a message.
int qdx_sc_LoadPinyin(const std::string& path, ScPinyin* table, std::string* error);
// The initials text of a name: alternatives (at most 4) separated by tabs.
std::string qdx_sc_Initials(const std::u16string& name, const ScPinyin& table);
void qdx_sc_FillInitials(ScData* data, const ScPinyin& table);

// ---- categories from OpenStreetMap tags ----
// The category table the builder writes (codes, names, levels), and the code of a tagged
// object, or 0 when the tags name no category. tags are key/value pairs.
std::vector<ScCode> qdx_sc_CategoryTable();
int32_t qdx_sc_CategoryOfTags(const std::vector<std::pair<std::string, std::string>>& tags);

// ---- encoders ----
struct ScFileOptions {
    int32_t recordsPerBlock = 64;  // at most 255 (the item index is 8 bits)
    bool nameIndex = true;
    // Called with each per-province file before it goes into the map (tests damage files
    // here, so that the map's own check of the file still passes).
    std::function<void(const std::string& name, std::vector<uint8_t>* bytes)> patch;
};
int qdx_sc_EncodePoiFile(const std::vector<ScPoi>& pois, const ScFileOptions& options, std::vector<uint8_t>* out,
                         std::string* error);
int qdx_sc_EncodeCrossingFile(const std::vector<ScRoad>& roads, const ScFileOptions& options,
                              std::vector<uint8_t>* out, std::string* error);
// textsOutside: 8-bit texts that do not fit their record go after the records (offset from
// the table start: category table; a file offset: district file, which also carries the
// boundary table).
int qdx_sc_EncodeCodeTable(const std::vector<ScCode>& records, bool districtFile, std::vector<uint8_t>* out,
                           std::string* error);

// Map tile blocks: the point-of-interest layer (block type 6) of each level-1 tile with
// points of interest, the warning layer (block type 8) of each level-2 tile with warnings.
struct ScBlock {
    int32_t tile;
    int32_t type;
    std::vector<uint8_t> bytes;
};
int qdx_sc_EncodeTileLayers(const ScData& data, std::vector<ScBlock>* blocks, std::string* error);

// Everything into a map being written: the layers, the two table sub-files and the
// per-province files (as data files of the map, so that the reader can verify them).
// Sub-file ids firstSubFile and firstSubFile + 1, + 2 are used.
int qdx_sc_AddToMap(MapWriter* w, const ScData& data, const ScFileOptions& options, uint16_t firstSubFile,
                    std::vector<std::string>* notes, std::string* error);

// Reads a hand-written fixture folder (fixture.txt, districts/*.csv, pinyin.txt) into the
// model, initials filled. 0, or non-zero with a message.
int qdx_sc_ReadFixture(const std::string& folder, ScData* data, std::string* error);
// The search data of an OpenStreetMap extract (districts coded in province 99); initials
// are left empty for qdx_sc_FillInitials. 0, or non-zero with a message.
int qdx_sc_ReadOsm(const std::string& path, ScData* data, std::vector<std::string>* notes, std::string* error);
// A whole map folder holding only the search data: "NAVIMAP.TLF" with the layers and
// tables, and the per-province files.
int qdx_sc_WriteSearchMap(const ScData& data, const ScFileOptions& options, const std::string& folder,
                          std::vector<std::string>* notes, std::string* error);
// A large synthetic province (number 50) of n points of interest with names drawn from
// the reading table's characters, for benchmarks.
void qdx_sc_MakeSynthetic(int32_t n, const ScPinyin& table, uint32_t seed, ScData* data);

// UTF-8 to UTF-16 and back, for the readers and the printing tools.
std::u16string qdx_sc_Utf16(const std::string& s);
std::string qdx_sc_Utf8(const std::u16string& s);
