// The geometry the view transform takes from the shared geometry layer, behind the small
// names the projections use: whole-degree sine and cosine from the fixed tables, the metre
// factors of a latitude and the fixed-point rotation.
#include "mapdata/geo.h"
#include "mapview/md_internal.h"

int16_t qdx_md_SinDeg(int degrees) { return (int16_t)qdx_geo_SinDeg(qdx_md_ReduceHeading(degrees)); }
int16_t qdx_md_CosDeg(int degrees) { return (int16_t)qdx_geo_CosDeg(qdx_md_ReduceHeading(degrees)); }

int qdx_md_MetresPerUnit(int32_t y, double* mx, double* my) { return qdx_geo_MetresPerUnitD(0, y, mx, my); }

void qdx_md_RotateFixed(int32_t cx, int32_t cy, int32_t sine, int32_t cosine, int32_t x, int32_t y, int32_t* ox,
                        int32_t* oy)
{
    qdx_geo_RotatePointFixed(cx, cy, sine, cosine, x, y, ox, oy);
}
