// Writer of the region name dictionary "tatotblx.pak" (layout in input/ime_dict_format.h):
// for every district of the search data, the character sequences of the names inside it
// (the district's own name, the districts under it, and the points of interest and roads
// that lie in them), so that the keyword search can offer the characters likely to come
// next in that district.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/searchc/searchc.h"

struct NdDistrict {
    int32_t code;
    std::u16string region;               // the district's name, kept in the index entry
    std::vector<std::u16string> names;   // every name that lies in the district
};

// One entry per district of data (the root of the table left out), sorted by code, with the
// names of the district, of every district below it through the parent codes, and of the
// points of interest and roads of those districts.
std::vector<NdDistrict> qdx_nd_CollectNames(const ScData& data);

// The dictionary bytes. Fails (1, with a reason) when one character's data would pass the
// reader's single read, a district has more distinct characters than a block can count, or
// a character list would pass the 16-bit offsets.
int qdx_nd_Encode(const std::vector<NdDistrict>& districts, std::vector<uint8_t>* out, std::string* error);

// The national division tables (provinces.csv, cities.csv, areas.csv: code,"name",...) as
// districts of the search data: provinces get code x 10000, cities code x 100, counties their
// six-digit code; each one's parent is the level above.
int qdx_nd_ReadDivisions(const std::string& folder, ScData* data, std::string* error);
