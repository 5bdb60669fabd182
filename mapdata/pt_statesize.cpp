/*
 * Gives the fixed byte size of the transit reader's state.
 */
#include "mapdata/pt.h"

uint32_t qdx_pt_StateSize() { return 560; }
