#include "positioning/loc.h"

uint32_t qdx_loc_MatchStateSize() { return 12552; }
