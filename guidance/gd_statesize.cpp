#include "guidance/gd.h"

uint32_t qdx_gd_GuidanceStateSize() { return 106416; }
