// The point-of-interest package writer: from the search builder's model (an OpenStreetMap
// extract read by qdx_sc_ReadOsm, or the Chinese fixture) it writes "POI_DATA/NSI.POC",
// one "P<province>.POI" record file per province and the list "POICAT.TLF", in the layouts
// of search/sch_poipack_format.h.
//
// NSI.POC gets one entry per top category (the code rounded down to hundreds) with that
// code as its value; a .POI file lists its province's categories with their names, the
// items grouped by category and a name index of every place. Names are GBK or, for
// extracts whose names GBK cannot hold (accented Latin letters), UTF-8 with the text flag
// set. Records are the short 56-byte kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/searchc/searchc.h"

struct PpOptions {
    bool utf8 = false;              // names as UTF-8 (text flag set), else GBK
    int32_t scramble = 0x5A17C3E1;  // scrambling value of every file's records
};

struct PpFile {
    std::string name;               // path below the package's data folder
    std::vector<uint8_t> bytes;
};

// The package's files; 0, or non-zero with a message.
int qdx_pp_EncodePackage(const ScData& data, const PpOptions& options, std::vector<PpFile>* files, std::string* error);
// Writes them below the data folder (POI_DATA is created).
int qdx_pp_WritePackage(const std::vector<PpFile>& files, const std::string& dataFolder, std::string* error);
