// The module state sizes for the stand-alone libFuzzer build of the record-file readers,
// which leaves the engine modules out. Any fixed values do: the fuzzer only needs the
// settings header's stamp to be the same between writing a seed and reading it.
#include <cstdint>

uint32_t qdx_md_GetMapViewStateSize() { return 4096; }
uint32_t qdx_rp_StateSize() { return 4096; }
uint32_t qdx_loc_MatchStateSize() { return 4096; }
uint32_t qdx_gd_GuidanceStateSize() { return 4096; }
uint32_t qdx_pt_StateSize() { return 560; }
