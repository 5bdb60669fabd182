/*
 * Reports the view record's fixed block size and the scratch record's exact size.
 */
#include "mapview/md_internal.h"

uint32_t qdx_md_GetMapViewStateSize() { return 114388; }

uint32_t qdx_md_GetMapViewScratchSize() { return (uint32_t)sizeof(MapViewScratch); }
