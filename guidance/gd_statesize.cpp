/*
 * Reports the fixed guidance block size, which GuidanceState must not outgrow.
 */
#include "guidance/gd.h"

uint32_t qdx_gd_GuidanceStateSize() { return GD_STATE_SIZE; }
