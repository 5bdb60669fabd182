// The view transform: how one frame maps geographic points to surface pixels and back in
// the three view modes (north-up, rotated, 3D perspective).
//
// North-up uses integers (offsets lowered so that the truncating division floors west and
// south of the centre). The rotated and 3D views form each pixel as one floored expression
// and invert it exactly, so that a pixel taken to the map and back lands on itself (within
// a pixel) in every view; far-away points give far-away pixels, never wrapped ones. The 3D ground is the untilted, unrotated map in pixels at the
// view's scale: x to the right, y growing away from the viewer, the near row (the screen's
// bottom edge) numbered like the rectangle's top.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "mapview/md_internal.h"

static int32_t ClampToInt32(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < -INT32_MAX) return -INT32_MAX;
    return (int32_t)v;
}

// Floor of a / b for a positive b, the way the lowered truncating division gives it.
static int64_t LoweredDelta(int32_t v, int32_t centre, int32_t unitsPerPixel)
{
    int64_t d = (int64_t)v - centre;
    if (v < centre) d -= (unitsPerPixel - 1);
    return d;
}

ViewportRecord qdx_md_MakeViewportRecord(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         int32_t anchorX, int32_t anchorY)
{
    ViewportRecord r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    r.anchor = (int32_t)(((uint32_t)(uint16_t)anchorY << 16) | (uint16_t)anchorX);
    return r;
}

int32_t qdx_md_ViewportAnchorX(const ViewportRecord* vp) { return (int16_t)(vp->anchor & 0xFFFF); }
int32_t qdx_md_ViewportAnchorY(const ViewportRecord* vp) { return (int16_t)((uint32_t)vp->anchor >> 16); }

// A divisor by the units per pixel u (1 to 2^31) for the points of a part: floor(n / u) for
// 0 <= n < 2^64 / u (2^33 at the most units) is the high half of n x ceil(2^64 / u). That
// multiplier is too large by less than one, so the product is too large by less than
// n / 2^64, which stays short of the 1 / u that separates two quotients: it is exact.
static ViewUnitDivisor DivisorOf(int64_t u) { return ViewUnitDivisor{u, u > 1 ? UINT64_MAX / (uint64_t)u + 1 : 0}; }

void qdx_md_SetupMetricView(ViewTransform* view, int32_t width, int32_t height)
{
    const MapViewState* mv = qdx_md_GetMapView();
    double dpiX = (mv && mv->dpiX > 0) ? mv->dpiX : 90.0;
    double dpiY = (mv && mv->dpiY > 0) ? mv->dpiY : 90.0;
    double mx = 0.03, my = 0.028;
    if (qdx_md_MetresPerUnit(view->centreY, &mx, &my) != 0) {
        mx = 0.03;
        my = 0.028;
    }
    // Small-scale maps use fixed factors of a typical latitude whatever the centre.
    if (view->scale > 15000000) {
        mx = 0.025530861927639;
        my = 0.030813977893218;
    } else if (view->scale > 5000000) {
        mx = 0.027084123101121;
        my = 0.030787414671271;
    }
    view->aspect = (int32_t)(my / mx * 10000.0);
    // An empty rectangle still gets the factors of one pixel.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    double fx = width * 0.0254 / dpiX;
    double fy = height * 0.0254 / dpiY;
    double ux = view->scale / mx * fx / width;
    double uy = view->scale / my * fy / height;
    // At least one unit per pixel: every projection divides by these.
    view->unitsPerPixelX = ux >= 1.0 ? (ux < 2.0e9 ? (int32_t)ux : 2000000000) : 1;
    view->unitsPerPixelY = uy >= 1.0 ? (uy < 2.0e9 ? (int32_t)uy : 2000000000) : 1;
    view->divisorX = DivisorOf(view->unitsPerPixelX);
    view->divisorY = DivisorOf(view->unitsPerPixelY);
}

static void SetGeoRect(ViewTransform* v, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    v->geoMinX = ClampToInt32(x0);
    v->geoMinY = ClampToInt32(y0);
    v->geoMaxX = ClampToInt32(x1);
    v->geoMaxY = ClampToInt32(y1);
}

static void ComputeFlatArea(ViewTransform* v)
{
    int64_t ux = v->unitsPerPixelX, uy = v->unitsPerPixelY;
    int64_t l = v->left, t = v->top, r = v->right, b = v->bottom;
    if (v->mode == MD_VIEW_ROTATED) {
        // Bounds of the screen corners turned about the anchor (qdx_geo_RotatedRectBounds).
        int32_t xs[4], ys[4];
        const int32_t cx[4] = {v->left, v->left, v->right, v->right};
        const int32_t cy[4] = {v->top, v->bottom, v->top, v->bottom};
        for (int i = 0; i < 4; i++)
            qdx_md_RotateFixed(v->anchorX, v->anchorY, v->sine, v->cosine, cx[i], cy[i], &xs[i], &ys[i]);
        l = r = xs[0];
        t = b = ys[0];
        for (int i = 1; i < 4; i++) {
            if (xs[i] < l) l = xs[i];
            if (xs[i] > r) r = xs[i];
            if (ys[i] < t) t = ys[i];
            if (ys[i] > b) b = ys[i];
        }
        int64_t xmin = v->centreX - (v->anchorX - l) * ux;
        int64_t ymin = v->centreY - (b - v->anchorY) * uy;
        SetGeoRect(v, xmin, ymin, xmin + (r - l) * ux, ymin + (b - t) * uy);
    } else {
        SetGeoRect(v, v->centreX - (v->anchorX - l) * ux, v->centreY - (b - v->anchorY) * uy,
                   v->centreX + (r - v->anchorX) * ux, v->centreY + (v->anchorY - t) * uy);
    }
    v->boundsMinX = v->geoMinX;
    v->boundsMinY = v->geoMinY;
    v->boundsMaxX = v->geoMaxX;
    v->boundsMaxY = v->geoMaxY;
}

void qdx_md_ComputeViewGeoRect(ViewTransform* view)
{
    if (view->mode == MD_VIEW_3D)
        qdx_md_Compute3DViewLimits(view);
    else
        ComputeFlatArea(view);
}

static int32_t GroundToGeo(int32_t centre, int32_t offset, int32_t unitsPerPixel)
{
    // Saturates instead of wrapping for corners far beyond the coordinate range.
    int64_t v = (int64_t)centre + (int64_t)offset * unitsPerPixel;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < -INT32_MAX) return -INT32_MAX;
    return (int32_t)v;
}

void qdx_md_Compute3DViewLimits(ViewTransform* v)
{
    int32_t sinP = qdx_md_SinDeg(v->pitch), cosP = qdx_md_CosDeg(v->pitch);
    v->minusPitchSine = -sinP;
    v->pitchCosine = cosP;
    double L = v->anchorX - v->left, R = v->right - v->anchorX;
    double H = v->bottom - v->top, Ha = v->bottom - v->anchorY;
    double D = v->viewDistance > 0 ? v->viewDistance : 200;
    double E = D - v->eyeOffset;
    double sp = sinP / 1024.0, cp = cosP / 1024.0;
    // Rows above the horizon (cp x D / sp rows above the bottom) see no ground; the visible
    // ground is cut so that it stays finite. Twelve screen heights of ground (about 16 km
    // at 1:10,000) reach to within a few rows of the horizon at the usual pitch, so the map
    // is drawn as far as the view shows it, and the tiles of that trapezoid stay within one
    // frame's tile list in every heading.
    double maxG = 12.0 * (H > 0 ? H : 1);
    auto ground = [&](double m) {
        double den = cp * D - m * sp;
        if (den <= 0) return maxG;
        double g = m * E / den;
        return g > maxG ? maxG : g;
    };
    int32_t W = (int32_t)ground(H);
    int32_t Wa = (int32_t)ground(Ha);
    int32_t ax = v->anchorX;
    int32_t nearLeft = ax - (int32_t)(E / D * L), nearRight = ax + (int32_t)(E / D * R);
    double K = E + W * sp;
    int32_t farLeft = ax - (int32_t)(K / D * L), farRight = ax + (int32_t)(K / D * R);
    v->groundAnchorX = ax;
    v->groundAnchorY = v->top + Wa;
    v->farLeftX = farLeft;
    v->nearRow = v->top;
    v->farRightX = farRight;
    v->farRow = v->top + W;
    const int32_t gx[4] = {nearLeft, nearRight, farRight, farLeft};
    const int32_t gy[4] = {v->top, v->top, v->top + W, v->top + W};
    for (int i = 0; i < 4; i++) {
        int32_t rx, ry;
        qdx_md_RotateFixed(v->groundAnchorX, v->groundAnchorY, -v->sine, v->cosine, gx[i], gy[i], &rx, &ry);
        v->groundX[i] = GroundToGeo(v->centreX, rx - v->groundAnchorX, v->unitsPerPixelX);
        v->groundY[i] = GroundToGeo(v->centreY, ry - v->groundAnchorY, v->unitsPerPixelY);
    }
    v->groundX[4] = v->groundX[0];
    v->groundY[4] = v->groundY[0];
    int32_t x0 = v->groundX[0], x1 = v->groundX[0], y0 = v->groundY[0], y1 = v->groundY[0];
    for (int i = 1; i < 4; i++) {
        if (v->groundX[i] < x0) x0 = v->groundX[i];
        if (v->groundX[i] > x1) x1 = v->groundX[i];
        if (v->groundY[i] < y0) y0 = v->groundY[i];
        if (v->groundY[i] > y1) y1 = v->groundY[i];
    }
    SetGeoRect(v, x0, y0, x1, y1);
}

int32_t qdx_md_SetupView(int32_t centreX, int32_t centreY, const ViewportRecord* vp, int32_t scale,
                         int heading, int is3D, int pitch, ViewTransform* out, int16_t* outMode)
{
    if (!vp || !out) return MD_ERR_NOT_READY;
    const MapViewState* mv = qdx_md_GetMapView();
    std::memset(out, 0, sizeof(*out));
    out->colourScheme = mv ? mv->colourScheme : 0;
    out->eyeOffset = -2;
    out->viewDistance = mv ? mv->viewDistance3D : 200;
    if (out->viewDistance <= 0) out->viewDistance = 200;
    // The mode follows the heading as given: 360 is rotated with heading 0.
    if (is3D == 1 && pitch > 0) {
        out->mode = MD_VIEW_3D;
        out->pitch = (int16_t)(pitch > 89 ? 89 : pitch);
    } else {
        out->mode = heading != 0 ? MD_VIEW_ROTATED : MD_VIEW_NORTH_UP;
    }
    out->left = vp->left;
    out->top = vp->top;
    out->right = vp->right;
    out->bottom = vp->bottom;
    out->scale = scale > 0 ? scale : 1;
    out->centreX = centreX;
    out->centreY = centreY;
    out->heading = (int16_t)qdx_md_ReduceHeading(heading);
    out->is3D = (int16_t)is3D;
    out->sine = qdx_md_SinDeg(out->heading);
    out->cosine = qdx_md_CosDeg(out->heading);
    out->anchorX = qdx_md_ViewportAnchorX(vp);
    out->anchorY = qdx_md_ViewportAnchorY(vp);
    out->labelUnit = 1;
    qdx_md_SetupMetricView(out, vp->right - vp->left, vp->bottom - vp->top);
    qdx_md_ComputeViewGeoRect(out);
    if (outMode) *outMode = out->mode;
    return MD_OK;
}

// Ground (or rotated screen) offset of a map point in pixels, before flooring:
// u = (dx cos / ux - dy sin / uy) / 1024 to the right, v = (dy cos / uy + dx sin / ux) / 1024
// up. One floored expression in doubles keeps a point that lies exactly on a pixel edge on
// that pixel; flooring the four products one by one (and scaling offsets already lowered
// for a plain division) would put points up to two pixels off on the west and south sides.
static void TurnOffsets(const ViewTransform* v, int32_t x, int32_t y, double* u, double* w)
{
    double dx = (double)x - v->centreX, dy = (double)y - v->centreY;
    double px = dx / v->unitsPerPixelX, py = dy / v->unitsPerPixelY;
    *u = (px * v->cosine - py * v->sine) / 1024.0;
    *w = (py * v->cosine + px * v->sine) / 1024.0;
}

// The exact inverse of TurnOffsets: map offsets (in units) of a rotated pixel offset.
static void UnturnOffsets(const ViewTransform* v, double u, double w, double* dx, double* dy)
{
    // The whole-degree factors are not exactly of length 1024; dividing by their true
    // length makes this the inverse of the forward rotation.
    double n2 = (double)v->cosine * v->cosine + (double)v->sine * v->sine;
    if (n2 <= 0) n2 = 1024.0 * 1024.0;
    *dx = v->unitsPerPixelX * 1024.0 * (v->cosine * u + v->sine * w) / n2;
    *dy = v->unitsPerPixelY * 1024.0 * (v->cosine * w - v->sine * u) / n2;
}

static int32_t FloorToInt32(double d)
{
    d = std::floor(d);
    if (d > INT32_MAX) return INT32_MAX;
    if (d < -INT32_MAX) return -INT32_MAX;
    return (int32_t)d;
}

int32_t qdx_md_WorldToScreenNorthUp(const ViewTransform* v, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    int64_t dx = LoweredDelta(x, v->centreX, v->unitsPerPixelX);
    int64_t dy = LoweredDelta(y, v->centreY, v->unitsPerPixelY);
    *sx = ClampToInt32(v->anchorX + dx / v->unitsPerPixelX);
    *sy = ClampToInt32(v->anchorY - dy / v->unitsPerPixelY);
    return 0;
}

int32_t qdx_md_WorldToScreenRotated(const ViewTransform* v, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    double u, w;
    TurnOffsets(v, x, y, &u, &w);
    *sx = FloorToInt32(v->anchorX + std::floor(u));
    *sy = FloorToInt32(v->anchorY - std::floor(w));
    return 0;
}

int32_t qdx_md_RotatePoint(const ViewTransform* v, int32_t x, int32_t y, int32_t* gx, int32_t* gy)
{
    double u, w;
    TurnOffsets(v, x, y, &u, &w);
    *gx = FloorToInt32(v->groundAnchorX + std::floor(u));
    *gy = FloorToInt32(v->groundAnchorY + std::floor(w));
    return 0;
}

// Floor of d as an integer, and how far d - 1/2 lies from a whole number (in [0, 1/2]): a
// value formed with rounding errors below eps floors as the exact one would when that
// distance stays below 1/2 - eps. Adding 1.5 x 2^52 rounds d - 1/2 (exact for |d| < 2^52) to
// the nearest whole number in the default rounding, which is the floor of d unless d is
// whole (distance 1/2), and which the sum's low mantissa bits then hold, for |d| < 2^51; the
// distance is exact. The caller's eps is at least |d| x 2^-41, so a larger |d|, whose
// rounding this misses by at most a rounding of d, never counts as clear.
static double FloorAndEdgeDistance(double d, int64_t* f)
{
    constexpr double kRound = 0x1.8p52;
    const double h = d - 0.5;
    const double t = h + kRound;
    *f = std::bit_cast<int64_t>(t) - std::bit_cast<int64_t>(kRound);
    return std::fabs(h - (t - kRound));
}

// The view's divisors as its set-up formed them, or formed now when its units changed since.
static ViewUnitDivisor DivisorX(const ViewTransform* v)
{
    return v->divisorX.units == v->unitsPerPixelX ? v->divisorX : DivisorOf(v->unitsPerPixelX);
}

static ViewUnitDivisor DivisorY(const ViewTransform* v)
{
    return v->divisorY.units == v->unitsPerPixelY ? v->divisorY : DivisorOf(v->unitsPerPixelY);
}

static uint64_t HighHalf(uint64_t n, uint64_t magic) { return (uint64_t)(((unsigned __int128)n * magic) >> 64); }

// Floor of d / u for |d| < 2^32, as the truncating division of the offset lowered west and
// south gives it.
static int64_t FloorDiv(int64_t d, const ViewUnitDivisor& f)
{
    if (f.units == 1) return d;
    return d >= 0 ? (int64_t)HighHalf((uint64_t)d, f.magic) : -(int64_t)HighHalf((uint64_t)(-d + f.units - 1), f.magic);
}

// Floors of offsets d / u for |d| < 2^32 without a sign to look at: d + k x u with k x u
// just above 2^32 is positive, and its quotient less k is the floor of d / u. The sum stays
// below 2^33 + u, within the divisor's exact range for u up to 2^30; with at least 4 units
// the floor lies within 2^30 of 0.
struct BiasedDivisor {
    int64_t bias;  // k x u
    int64_t k;
    uint64_t magic;
};

static bool HasBiasedDivisor(const ViewUnitDivisor& f) { return f.units >= 4 && f.units <= (1 << 30); }

static BiasedDivisor BiasedOf(const ViewUnitDivisor& f)
{
    const int64_t k = (int64_t)HighHalf((uint64_t)1 << 32, f.magic) + 1;
    return BiasedDivisor{k * f.units, k, f.magic};
}

// The headings along the axes turn offsets by quarter turns: cosine and sine are 0 or +-1024.
static bool IsAxisHeading(const ViewTransform* v)
{
    return (v->sine == 0 && (v->cosine == 1024 || v->cosine == -1024)) ||
           (v->cosine == 0 && (v->sine == 1024 || v->sine == -1024));
}

// At a heading along the axes u and w are one quotient each, with a sign: floor(kx dx / ux)
// and floor(ky dy / uy), u being the first of them unless the quarter turn swaps them.
struct AxisSigns {
    int64_t kx, ky;
    bool swap;
};

static AxisSigns AxisSignsOf(const ViewTransform* v)
{
    // Shifts give the signs of 0 and +-1024 without a division's rounding steps.
    const int64_t c = v->cosine >> 10, sn = v->sine >> 10;
    return AxisSigns{c != 0 ? c : sn, c != 0 ? c : -sn, c == 0};
}

struct AxisTurn {
    int64_t kx, ky;
    bool swap;
    ViewUnitDivisor ux, uy;
};

static AxisTurn AxisTurnOf(const ViewTransform* v)
{
    const AxisSigns s = AxisSignsOf(v);
    return AxisTurn{s.kx, s.ky, s.swap, DivisorX(v), DivisorY(v)};
}

template <bool Swap, typename Put>
static void TurnAxisPoints(const ViewTransform* v, const AxisTurn& t, const int32_t* xy, int count, int32_t originX,
                           int32_t originY, int ySign, Put put)
{
    const int64_t cx = v->centreX, cy = v->centreY;
    // A quotient of an offset below 2^32 by at least 4 units stays within 2^30, so from an
    // origin within 2^30 - 1 the sum needs no clamp; the offsets are turned as they are biased.
    const int64_t originLimit = (1 << 30) - 1;
    if (HasBiasedDivisor(t.ux) && HasBiasedDivisor(t.uy) && originX <= originLimit && originX >= -originLimit &&
        originY <= originLimit && originY >= -originLimit) {
        const BiasedDivisor bx = BiasedOf(t.ux), by = BiasedOf(t.uy);
        const int64_t kx = t.kx, ky = t.ky, sy = ySign;
        const int64_t nx = bx.bias - kx * cx, ny = by.bias - ky * cy;
        const uint64_t mx = bx.magic, my = by.magic;
        for (int i = 0; i < count; i++) {
            const int64_t qx = (int64_t)HighHalf((uint64_t)(kx * xy[2 * i] + nx), mx) - bx.k;
            const int64_t qy = (int64_t)HighHalf((uint64_t)(ky * xy[2 * i + 1] + ny), my) - by.k;
            const int64_t fu = Swap ? qy : qx, fw = Swap ? qx : qy;
            put(i, (int32_t)(originX + fu), (int32_t)(originY + sy * fw));
        }
        return;
    }
    for (int i = 0; i < count; i++) {
        const int64_t qx = FloorDiv(t.kx * ((int64_t)xy[2 * i] - cx), t.ux);
        const int64_t qy = FloorDiv(t.ky * ((int64_t)xy[2 * i + 1] - cy), t.uy);
        const int64_t fu = Swap ? qy : qx, fw = Swap ? qx : qy;
        put(i, ClampToInt32(originX + fu), ClampToInt32(originY + ySign * fw));
    }
}

// Many points turned by a heading off the axes, as TurnOffsets turns one: each offset is
// multiplied by the reciprocal of the units per pixel instead of divided by them. The product
// may differ from the quotient in its last bits, which moves the floor only for an offset
// within a sliver of a whole pixel; such a point is turned again the exact way, so every
// point lands on the pixel TurnOffsets gives it. Each point goes to put(i, originX +
// floor(u), originY + ySign x floor(w)), clamped unless the caller knows it fits.
template <bool Clamp, typename Put>
static void TurnPointsAtAngle(const ViewTransform* v, const int32_t* xy, int count, int32_t originX, int32_t originY,
                              int ySign, Put put)
{
    const double rx = 1.0 / v->unitsPerPixelX, ry = 1.0 / v->unitsPerPixelY;
    // The factors over 1024 (a power of two, so u and w come out as TurnOffsets rounds them).
    const double c = v->cosine / 1024.0, s = v->sine / 1024.0, cx = v->centreX, cy = v->centreY;
    // |u| and |w| stay below |px| + |py|; their errors are a few parts in 2^53 of it, and eps
    // must be above 2^-41 of either, as FloorAndEdgeDistance needs. No offset reaches 2^32
    // units, so one eps of twice the largest |px| + |py| serves every point.
    const double eps = (rx + ry) * 0x1p32 * 0x1p-39;
    for (int i = 0; i < count; i++) {
        const double px = ((double)xy[2 * i] - cx) * rx, py = ((double)xy[2 * i + 1] - cy) * ry;
        const double u = px * c - py * s, w = py * c + px * s;
        int64_t fu, fw;
        const double du = FloorAndEdgeDistance(u, &fu), dw = FloorAndEdgeDistance(w, &fw);
        if (!(std::max(du, dw) < 0.5 - eps)) {
            double eu, ew;
            TurnOffsets(v, xy[2 * i], xy[2 * i + 1], &eu, &ew);
            put(i, FloorToInt32(originX + std::floor(eu)), FloorToInt32(originY + ySign * std::floor(ew)));
            continue;
        }
        if (Clamp)
            put(i, ClampToInt32(originX + fu), ClampToInt32(originY + ySign * fw));
        else
            put(i, (int32_t)(originX + fu), (int32_t)(originY + ySign * fw));
    }
}

// Many points turned by the heading at once, as TurnOffsets turns one, each to put(i, originX +
// floor(u), originY + ySign x floor(w)).
template <typename Put>
static void TurnPoints(const ViewTransform* v, const int32_t* xy, int count, int32_t originX, int32_t originY,
                       int ySign, Put put)
{
    if (IsAxisHeading(v)) {
        // A correctly rounded quotient floors as the exact one does (it lies at least
        // 1 / units from a whole number, far more than its rounding), so the floor division
        // is exact.
        const AxisTurn t = AxisTurnOf(v);
        if (t.swap)
            TurnAxisPoints<true>(v, t, xy, count, originX, originY, ySign, put);
        else
            TurnAxisPoints<false>(v, t, xy, count, originX, originY, ySign, put);
        return;
    }
    // With at least 8 units per pixel an offset below 2^32 units turns to within 2^30 + 1
    // pixels (the factors' length is about 1), so from an origin within 2^30 - 2 the pixel
    // needs no clamp.
    const int32_t originLimit = (1 << 30) - 2;
    if (v->unitsPerPixelX >= 8 && v->unitsPerPixelY >= 8 && originX <= originLimit && originX >= -originLimit &&
        originY <= originLimit && originY >= -originLimit)
        TurnPointsAtAngle<false>(v, xy, count, originX, originY, ySign, put);
    else
        TurnPointsAtAngle<true>(v, xy, count, originX, originY, ySign, put);
}

void qdx_md_RotatePoints(const ViewTransform* v, const int32_t* xy, int count, int32_t* gxy)
{
    TurnPoints(v, xy, count, v->groundAnchorX, v->groundAnchorY, 1, [gxy](int i, int32_t x, int32_t y) {
        gxy[2 * i] = x;
        gxy[2 * i + 1] = y;
    });
}

void qdx_md_ProjectFlatPoints(const ViewTransform* v, const int32_t* xy, int count, GfxPoint* out)
{
    if (v->mode == MD_VIEW_NORTH_UP) {
        const ViewUnitDivisor ux = DivisorX(v), uy = DivisorY(v);
        // A quotient by at least 4 units stays within 2^30 (the offsets are below 2^32), so
        // from an anchor within 2^30 - 1 the pixel needs no clamp.
        const int32_t anchorLimit = (1 << 30) - 1;
        if (HasBiasedDivisor(ux) && HasBiasedDivisor(uy) && v->anchorX <= anchorLimit && v->anchorX >= -anchorLimit &&
            v->anchorY <= anchorLimit && v->anchorY >= -anchorLimit) {
            const BiasedDivisor bx = BiasedOf(ux), by = BiasedOf(uy);
            const int64_t nx = bx.bias - v->centreX, ny = by.bias - v->centreY;
            const int64_t ox = v->anchorX - bx.k, oy = v->anchorY + by.k;
            for (int i = 0; i < count; i++) {
                out[i].x = (int32_t)(ox + (int64_t)HighHalf((uint64_t)(xy[2 * i] + nx), bx.magic));
                out[i].y = (int32_t)(oy - (int64_t)HighHalf((uint64_t)(xy[2 * i + 1] + ny), by.magic));
            }
            return;
        }
        int64_t lastDx = INT64_MIN, lastDy = INT64_MIN, qx = 0, qy = 0;
        for (int i = 0; i < count; i++) {
            const int64_t dx = (int64_t)xy[2 * i] - v->centreX, dy = (int64_t)xy[2 * i + 1] - v->centreY;
            if (dx != lastDx) {
                lastDx = dx;
                qx = FloorDiv(dx, ux);
            }
            if (dy != lastDy) {
                lastDy = dy;
                qy = FloorDiv(dy, uy);
            }
            out[i].x = ClampToInt32(v->anchorX + qx);
            out[i].y = ClampToInt32(v->anchorY - qy);
        }
        return;
    }
    if (v->mode == MD_VIEW_ROTATED) {
        TurnPoints(v, xy, count, v->anchorX, v->anchorY, -1, [out](int i, int32_t x, int32_t y) { out[i] = GfxPoint{x, y}; });
        return;
    }
    for (int i = 0; i < count; i++) qdx_md_WorldToScreen(v, xy[2 * i], xy[2 * i + 1], &out[i].x, &out[i].y);
}

// Rounded quotient of two 64-bit values (b > 0).
static int64_t RoundDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

int32_t qdx_md_ProjectPerspective(const ViewTransform* v, int32_t gx, int32_t gy, int32_t* sx, int32_t* sy)
{
    if (gy < v->nearRow) {
        *sx = 2 * v->right;
        *sy = v->top - v->bottom;
        return -1;
    }
    int64_t G = (int64_t)gy - v->nearRow;
    int64_t D = v->viewDistance;
    // Depth in 1/1024 pixel: z = eye offset - G x sin(pitch). Keeping the x 1024 factors
    // until the one division makes this path agree with the precise one to a pixel.
    int64_t z1024 = (int64_t)v->eyeOffset * 1024 + G * v->minusPitchSine;
    int64_t den = D * 1024 - z1024;
    if (den <= 0) {
        *sx = v->groundAnchorX;
        *sy = 0;
        return -1;
    }
    int64_t m = RoundDiv(D * G * v->pitchCosine, den);
    *sx = ClampToInt32(v->groundAnchorX + RoundDiv(D * ((int64_t)gx - v->groundAnchorX) * 1024, den));
    *sy = ClampToInt32(v->bottom - m);
    return 0;
}

// RoundDiv with one division and no branch on the dividend's sign: the quotient of the
// magnitude, given the sign back. A point's column lies left or right of the anchor as its
// map does, which no branch foresees.
static inline int64_t RoundDivOfMagnitude(int64_t a, int64_t b)
{
    const uint64_t sign = (uint64_t)(a >> 63);
    const int64_t magnitude = (int64_t)(((uint64_t)a ^ sign) - sign);
    const int64_t q = (magnitude + b / 2) / b;
    return (int64_t)(((uint64_t)q ^ sign) - sign);
}

void qdx_md_ProjectGroundPoints(const ViewTransform* v, const int32_t* gxy, int count, GfxPoint* out)
{
    const int64_t D = v->viewDistance, near = v->nearRow, ax = v->groundAnchorX;
    const int64_t base = D * 1024 - (int64_t)v->eyeOffset * 1024;
    // The row of a point depends on its depth alone, which neighbours may share. No depth is
    // kept at first, not even that of the row just behind the near row (-1).
    int64_t lastG = INT64_MIN, den = 1, row = 0;
    for (int i = 0; i < count; i++) {
        const int64_t G = (int64_t)gxy[2 * i + 1] - near;
        if (G != lastG) {
            const int64_t d = base - G * v->minusPitchSine;
            if (G < 0 || d <= 0) {
                qdx_md_ProjectPerspective(v, gxy[2 * i], gxy[2 * i + 1], &out[i].x, &out[i].y);
                continue;
            }
            lastG = G;
            den = d;
            row = ClampToInt32(v->bottom - RoundDiv(D * G * v->pitchCosine, den));
        }
        out[i].x = ClampToInt32(ax + RoundDivOfMagnitude(D * (gxy[2 * i] - ax) * 1024, den));
        out[i].y = (int32_t)row;
    }
}

bool qdx_md_ProjectAxisBox3D(const ViewTransform* v, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, MdRect* out)
{
    const int64_t D = v->viewDistance;
    if (!IsAxisHeading(v) || D <= 0) return false;
    // A quarter turn keeps the box a box on the ground: each ground coordinate of a corner is
    // a floored quotient (and a clamp) of one map coordinate, both monotonic, so the ground
    // box's edges are the quotients of the map box's edges.
    const auto [kx, ky, swap] = AxisSignsOf(v);
    const ViewUnitDivisor ux = DivisorX(v), uy = DivisorY(v);
    const int64_t dx0 = kx * ((int64_t)minX - v->centreX), dx1 = kx * ((int64_t)maxX - v->centreX);
    const int64_t dy0 = ky * ((int64_t)minY - v->centreY), dy1 = ky * ((int64_t)maxY - v->centreY);
    int64_t qx0, qx1, qy0, qy1;
    if (HasBiasedDivisor(ux) && HasBiasedDivisor(uy)) {
        const BiasedDivisor bx = BiasedOf(ux), by = BiasedOf(uy);
        qx0 = (int64_t)HighHalf((uint64_t)(dx0 + bx.bias), bx.magic) - bx.k;
        qx1 = (int64_t)HighHalf((uint64_t)(dx1 + bx.bias), bx.magic) - bx.k;
        qy0 = (int64_t)HighHalf((uint64_t)(dy0 + by.bias), by.magic) - by.k;
        qy1 = (int64_t)HighHalf((uint64_t)(dy1 + by.bias), by.magic) - by.k;
    } else {
        qx0 = FloorDiv(dx0, ux);
        qx1 = FloorDiv(dx1, ux);
        qy0 = FloorDiv(dy0, uy);
        qy1 = FloorDiv(dy1, uy);
    }
    const int64_t u0 = swap ? qy0 : qx0, u1 = swap ? qy1 : qx1;
    const int64_t w0 = swap ? qx0 : qy0, w1 = swap ? qx1 : qy1;
    const int64_t gxLo = ClampToInt32(v->groundAnchorX + std::min(u0, u1));
    const int64_t gxHi = ClampToInt32(v->groundAnchorX + std::max(u0, u1));
    const int64_t gyLo = ClampToInt32(v->groundAnchorY + std::min(w0, w1));
    const int64_t gyHi = ClampToInt32(v->groundAnchorY + std::max(w0, w1));
    // Only a box wholly in front of the viewer projects as its corners; any other is cut.
    if (gyLo < v->nearRow) return false;
    const int64_t base = D * 1024 - (int64_t)v->eyeOffset * 1024;
    const int64_t G0 = gyLo - v->nearRow, G1 = gyHi - v->nearRow;
    const int64_t d0 = base - G0 * v->minusPitchSine, d1 = base - G1 * v->minusPitchSine;
    if (d0 <= 0 || d1 <= 0) return false;
    // A corner's row falls with its depth alone and its column moves away from the anchor's
    // column with the numerator and towards it with the depth, rounding keeping each order:
    // the leftmost corner is the west edge at the depth that pulls it furthest left, and the
    // rightmost likewise, the rows those of the nearest and the furthest edge.
    const int64_t row0 = ClampToInt32(v->bottom - RoundDiv(D * G0 * v->pitchCosine, d0));
    const int64_t row1 = ClampToInt32(v->bottom - RoundDiv(D * G1 * v->pitchCosine, d1));
    const int64_t dLo = std::min(d0, d1), dHi = std::max(d0, d1), ax = v->groundAnchorX;
    const int64_t left = ClampToInt32(ax + RoundDiv(D * (gxLo - ax) * 1024, gxLo < ax ? dLo : dHi));
    const int64_t right = ClampToInt32(ax + RoundDiv(D * (gxHi - ax) * 1024, gxHi > ax ? dLo : dHi));
    *out = MdRect{(int32_t)left, (int32_t)std::min(row0, row1), (int32_t)right, (int32_t)std::max(row0, row1)};
    return true;
}

MdbKeepEdge qdx_md_GroundHalfPlane(const ViewTransform* v, double ku, double kw, double k0)
{
    // u = c px - s py and w = s px + c py, px and py the map offsets from the centre in pixels
    // (as TurnOffsets forms them): ku u + kw w + k0 as a x + b y + c.
    const double c = v->cosine / 1024.0, s = v->sine / 1024.0;
    const double a = (ku * c + kw * s) / v->unitsPerPixelX, b = (kw * c - ku * s) / v->unitsPerPixelY;
    return MdbKeepEdge{a, b, k0 - a * v->centreX - b * v->centreY};
}

int qdx_md_GroundSideEdges(const ViewTransform* v, double margin, MdbKeepEdge* out)
{
    const double D = v->viewDistance, E = D - v->eyeOffset, sp = -(double)v->minusPitchSine / 1024.0;
    const double L = (double)v->groundAnchorX - v->left + margin, R = (double)v->right - v->groundAnchorX + margin;
    if (v->mode != MD_VIEW_3D || D <= 0 || E <= 0 || sp < 0 || L < 0 || R < 0 || v->unitsPerPixelX <= 0 ||
        v->unitsPerPixelY <= 0)
        return 0;
    // The ground anchor's row lies g0 rows past the near row.
    const double g0 = (double)v->groundAnchorY - v->nearRow;
    out[0] = qdx_md_GroundHalfPlane(v, D, L * sp, L * (E + g0 * sp));
    out[1] = qdx_md_GroundHalfPlane(v, -D, R * sp, R * (E + g0 * sp));
    return 2;
}

int32_t qdx_md_WorldToScreen3D(const ViewTransform* v, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    int32_t gx, gy;
    qdx_md_RotatePoint(v, x, y, &gx, &gy);
    return qdx_md_ProjectPerspective(v, gx, gy, sx, sy);
}

int32_t qdx_md_RotatePointPrecise(const ViewTransform* v, int32_t x, int32_t y, double* gx, double* gy)
{
    double u, w;
    TurnOffsets(v, x, y, &u, &w);
    *gx = v->groundAnchorX + u;
    *gy = v->groundAnchorY + w;
    return 0;
}

int32_t qdx_md_ProjectPerspectivePrecise(const ViewTransform* v, double gx, double gy, int32_t* sx, int32_t* sy)
{
    if (gy < v->nearRow) {
        *sx = 2 * v->right;
        *sy = v->top - v->bottom;
        return -1;
    }
    double G = gy - v->nearRow, D = v->viewDistance;
    double z = v->minusPitchSine * G / 1024.0 + v->eyeOffset;
    if (!(z < D)) {
        *sx = (v->farLeftX + v->farRightX) >> 1;
        *sy = 0;
        return -1;
    }
    *sx = FloorToInt32((gx - v->groundAnchorX) * D / (D - z) + v->groundAnchorX + 0.5);
    *sy = FloorToInt32(v->bottom - std::floor(D * v->pitchCosine * G / 1024.0 / (D - z) + 0.5));
    return 0;
}

int32_t qdx_md_WorldToScreen3DPrecise(const ViewTransform* v, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    double gx, gy;
    qdx_md_RotatePointPrecise(v, x, y, &gx, &gy);
    return qdx_md_ProjectPerspectivePrecise(v, gx, gy, sx, sy);
}

int32_t qdx_md_WorldToScreen(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    if (!view || !sx || !sy) return -1;
    switch (view->mode) {
    case MD_VIEW_NORTH_UP: return qdx_md_WorldToScreenNorthUp(view, x, y, sx, sy);
    case MD_VIEW_ROTATED: return qdx_md_WorldToScreenRotated(view, x, y, sx, sy);
    case MD_VIEW_3D: return qdx_md_WorldToScreen3D(view, x, y, sx, sy);
    default: return -1;
    }
}

int32_t qdx_md_WorldToScreenPrecise(const ViewTransform* view, int32_t x, int32_t y, int32_t* sx,
                                    int32_t* sy)
{
    if (!view || !sx || !sy) return -1;
    if (view->mode == MD_VIEW_3D) return qdx_md_WorldToScreen3DPrecise(view, x, y, sx, sy);
    return qdx_md_WorldToScreen(view, x, y, sx, sy);
}

int32_t qdx_md_ScreenToWorldNorthUp(const ViewTransform* v, int32_t sx, int32_t sy, int32_t* x, int32_t* y)
{
    *x = ClampToInt32(v->centreX + ((int64_t)sx - v->anchorX) * v->unitsPerPixelX);
    *y = ClampToInt32(v->centreY + ((int64_t)v->anchorY - sy) * v->unitsPerPixelY);
    return 0;
}

int32_t qdx_md_ScreenToWorldRotated(const ViewTransform* v, int32_t sx, int32_t sy, int32_t* x, int32_t* y)
{
    // The centre of the pixel, so that the forward floor lands on it again.
    double dx, dy;
    UnturnOffsets(v, (double)sx - v->anchorX + 0.5, (double)v->anchorY - sy - 0.5, &dx, &dy);
    *x = ClampToInt32((int64_t)std::floor(v->centreX + dx + 0.5));
    *y = ClampToInt32((int64_t)std::floor(v->centreY + dy + 0.5));
    return 0;
}

int32_t qdx_md_ScreenToWorld3D(const ViewTransform* v, int32_t sx, int32_t sy, int32_t* x, int32_t* y)
{
    double E = v->viewDistance - v->eyeOffset, D = v->viewDistance;
    double ps = -v->minusPitchSine, pc = v->pitchCosine;
    double m = v->bottom - sy;
    double den = pc * D - ps * m;
    // A row at or above the horizon meets the ground nowhere; take the far edge.
    double G = den > 0 ? m * 1024.0 * E / den : (double)(v->farRow - v->nearRow);
    double K = E + ps * G / 1024.0;
    // The perspective narrows towards the ground anchor's column, so the inverse widens
    // about the same column (the rectangle's middle when the anchor is centred).
    double gxo = (sx - v->groundAnchorX) * K / D + 0.5;
    double gyo = G + v->top - v->groundAnchorY + 0.5;
    double dx, dy;
    UnturnOffsets(v, gxo, gyo, &dx, &dy);
    *x = ClampToInt32((int64_t)std::floor(v->centreX + dx + 0.5));
    *y = ClampToInt32((int64_t)std::floor(v->centreY + dy + 0.5));
    return 0;
}

int32_t qdx_md_ScreenToWorld(const ViewTransform* v, int32_t sx, int32_t sy, int32_t* x, int32_t* y)
{
    if (!v || !x || !y) return -1;
    switch (v->mode) {
    case MD_VIEW_NORTH_UP: return qdx_md_ScreenToWorldNorthUp(v, sx, sy, x, y);
    case MD_VIEW_ROTATED: return qdx_md_ScreenToWorldRotated(v, sx, sy, x, y);
    case MD_VIEW_3D: return qdx_md_ScreenToWorld3D(v, sx, sy, x, y);
    default: return -1;
    }
}

void qdx_md_ViewRectOnSurface(MdRect* out, int32_t centreX, int32_t centreY, const ViewTransform* view,
                              const ViewportRecord* vp)
{
    int32_t px = 0, py = 0;
    qdx_md_WorldToScreen(view, centreX, centreY, &px, &py);
    int32_t ax = qdx_md_ViewportAnchorX(vp), ay = qdx_md_ViewportAnchorY(vp);
    out->left = vp->left + px - ax;
    out->top = vp->top + py - ay;
    out->right = px + vp->right - ax;
    out->bottom = py + vp->bottom - ay;
}

void qdx_md_ViewOriginOffset(MdRect* out, int32_t centreX, int32_t centreY, const ViewTransform* view,
                             const ViewportRecord* vp, const MdRect* surfaceRect)
{
    int32_t px = 0, py = 0;
    qdx_md_WorldToScreen(view, centreX, centreY, &px, &py);
    int32_t dx = px - qdx_md_ViewportAnchorX(vp), dy = py - qdx_md_ViewportAnchorY(vp);
    out->left = dx;
    out->top = dy;
    out->right = surfaceRect->right + dx - surfaceRect->left;
    out->bottom = surfaceRect->bottom + dy - surfaceRect->top;
}

int32_t qdx_md_DisplayLevelForScale(int32_t scale)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return 0;
    int32_t n = mv->env.scaleLevelCount;
    if (n <= 0) return 0;
    if (n > MD_MAX_SCALE_LEVELS) n = MD_MAX_SCALE_LEVELS;
    for (int32_t i = 0; i < n; i++)
        if (mv->env.scaleLevels[i] >= scale) return i;
    return n - 1;
}

int32_t qdx_md_LevelGroupIndex(int32_t level)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return 0;
    int32_t group = qdx_md_GetLevelGroup(level);
    for (int i = 0; i < mv->styles.recordCount; i++)
        if (mv->styles.records[i].groupCode == group) return i;
    return 0;
}
