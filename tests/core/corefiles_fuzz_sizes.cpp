// Stand-ins for the engine modules in the stand-alone libFuzzer build of the record-file and
// container readers, which leaves those modules out. Any fixed sizes do: the fuzzer only
// needs the settings header's stamp to be the same between writing a seed and reading it.
#include <cstdint>

uint32_t qdx_md_GetMapViewStateSize() { return 4096; }
uint32_t qdx_rp_StateSize() { return 4096; }
uint32_t qdx_loc_MatchStateSize() { return 4096; }
uint32_t qdx_gd_GuidanceStateSize() { return 4096; }
uint32_t qdx_pt_StateSize() { return 560; }
// The map view's style loader (the skin reload calls it); no map view here.
int32_t qdx_md_LoadStylesFrom(const char*, const char*) { return -1; }
