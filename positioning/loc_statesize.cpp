#include "positioning/loc_internal.h"

// The block start-up allocates for matching; the settings file's size stamp adds it in, so
// the value stays fixed whatever the record holds, and the record must fit it.
constexpr uint32_t LOC_MATCH_STATE_BYTES = 12552;
static_assert(sizeof(MatchState) <= LOC_MATCH_STATE_BYTES, "MatchState outgrew its fixed block");

uint32_t qdx_loc_MatchStateSize() { return LOC_MATCH_STATE_BYTES; }
