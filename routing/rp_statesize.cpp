#include "routing/rp.h"

uint32_t qdx_rp_StateSize() { return 37896; }
