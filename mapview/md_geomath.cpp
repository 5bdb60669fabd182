// The few geometry helpers the view transform needs, kept in one file so that they can
// give way to the shared geometry layer's functions without touching the projections.
// The sine table is floor(1024 x sin d) of the exact value (entry 30 is 512, 90 is 1024).
#include <cmath>

#include "mapview/md_internal.h"

static int32_t SinTableEntry(int d)
{
    // The tiny nudge keeps exact values such as sin 30 = 0.5 from flooring to 511.
    return (int32_t)std::floor(1024.0 * std::sin(d * 3.14159265358979323846 / 180.0) + 1e-9);
}

int16_t qdx_md_SinDeg(int degrees)
{
    int r = qdx_md_ReduceHeading(degrees);
    if (r <= 90) return (int16_t)SinTableEntry(r);
    if (r <= 180) return (int16_t)SinTableEntry(180 - r);
    if (r <= 270) return (int16_t)-SinTableEntry(r - 180);
    return (int16_t)-SinTableEntry(360 - r);
}

int16_t qdx_md_CosDeg(int degrees)
{
    int r = qdx_md_ReduceHeading(degrees);
    if (r <= 90) return (int16_t)SinTableEntry(90 - r);
    if (r <= 180) return (int16_t)-SinTableEntry(r - 90);
    if (r <= 270) return (int16_t)-SinTableEntry(270 - r);
    return (int16_t)SinTableEntry(r - 270);
}

int qdx_md_MetresPerUnit(int32_t y, double* mx, double* my)
{
    // Half-degree rows from the equator to the pole, as the geometry layer's factor table.
    int32_t row = (y + 900000) / 1800000;
    if (row < 0 || row > 180) return 1;
    double lat = row * 0.5 * 3.14159265358979323846 / 180.0;
    const double unitDeg = 1.0 / 3600000.0;
    *mx = 111319.49 * std::cos(lat) * unitDeg;
    *my = 110946.26 * unitDeg;
    return 0;
}

static int32_t FixedProduct(int32_t v, int32_t f)
{
    // Above 0x1ffffe the product is formed on the shifted value to stay in 32 bits.
    if (v <= 0x1ffffe && v >= -0x1ffffe) return (v * f) >> 10;
    return (v >> 10) * f;
}

void qdx_md_RotateFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y,
                        int32_t* ox, int32_t* oy)
{
    int32_t dx = x - cx, dy = y - cy;
    *ox = cx + FixedProduct(dx, cosine) - FixedProduct(dy, sine);
    *oy = cy + FixedProduct(dx, sine) + FixedProduct(dy, cosine);
}
