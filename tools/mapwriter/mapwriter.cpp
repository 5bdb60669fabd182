// The map file writer (being built): every call refuses for now.
#include "tools/mapwriter/mapwriter.h"

struct MapWriter {
    int unused;
};

MapWriter* qdx_mw_Create() { return new MapWriter{}; }
void qdx_mw_Destroy(MapWriter* w) { delete w; }
int32_t qdx_mw_SetVersionText(MapWriter*, const char*) { return MW_ERR_ARG; }
int32_t qdx_mw_SetHeaderInts(MapWriter*, int32_t, int32_t) { return MW_ERR_ARG; }
int32_t qdx_mw_AddSubFile(MapWriter*, uint16_t, const char*) { return MW_ERR_ARG; }
int32_t qdx_mw_SetSubFileBytes(MapWriter*, uint16_t, const uint8_t*, size_t) { return MW_ERR_ARG; }
int32_t qdx_mw_SetIndexSubFile(MapWriter*, int32_t, uint16_t) { return MW_ERR_ARG; }
int32_t qdx_mw_SetRoleSubFile(MapWriter*, int32_t, uint16_t, uint32_t) { return MW_ERR_ARG; }
int32_t qdx_mw_SetSubFileLength(MapWriter*, uint16_t, uint32_t) { return MW_ERR_ARG; }
int32_t qdx_mw_AddBlock(MapWriter*, int32_t, int32_t, const uint8_t*, size_t) { return MW_ERR_ARG; }
int32_t qdx_mw_AddDataFile(MapWriter*, const char*, const uint8_t*, size_t) { return MW_ERR_ARG; }
int32_t qdx_mw_WriteMap(MapWriter*, const char*) { return MW_ERR_IO; }
int32_t qdx_mw_EncodeBlock(const uint8_t*, size_t, int32_t, uint8_t**, size_t*) { return MW_ERR_ARG; }
void qdx_mw_FreeBuffer(uint8_t* p) { delete[] p; }
