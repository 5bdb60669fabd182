// Writes the symbol and render style files from style tables, in the layout the map view
// reads (mapview/md_stylefile.h). Used by the style builder and by the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "mapview/md.h"

// Row counts written for each section; a count of 0 writes an empty directory entry.
struct StyleWriteCounts {
    int32_t colours;  // day and night entries together (twice the rows of each table)
    int32_t pens, fills, texts;
    int32_t records, specials, textRules;
};

// The counts that cover every non-zero row of the tables.
StyleWriteCounts qdx_stylebuild_CountsOf(const MapStyleTables* t);
std::vector<uint8_t> qdx_stylebuild_SymbolFile(const MapStyleTables* t, const StyleWriteCounts* c);
std::vector<uint8_t> qdx_stylebuild_RenderFile(const MapStyleTables* t, const StyleWriteCounts* c);
// Writes bytes to a host path; 0 on success.
int qdx_stylebuild_WriteFile(const char* path, const std::vector<uint8_t>& bytes);
