// Tables shared by the geometry files; nothing outside mapdata/ includes this.
#pragma once

#include <cstdint>

extern const int32_t SIN_TABLE[91];
extern const int32_t TAN_TABLE[90];
extern const int16_t METRE_FACTOR_TABLE[181][2];  // {fx, fy} per half degree, x 2^17
