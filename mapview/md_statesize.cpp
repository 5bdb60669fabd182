#include "mapview/md.h"

uint32_t qdx_md_GetMapViewStateSize() { return 114388; }
