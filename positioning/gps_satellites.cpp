// Satellite table modes beyond the plain reading: the table aligned with the fix's count
// (modes 3 and 6) and a made-up sky (mode 10), for receivers whose GSV sentences disagree
// with their fix or are missing. Start-up selects neither; they stay selectable.
//
// Placeholder positions follow the receiver-less rule (elevation 20 x (index + 1) plus the
// PRN, azimuth 60 x (index + 1) plus the PRN) taken into the sky's ranges, so the sky plot
// never gets an elevation above the zenith or an azimuth of a full turn and more.
#include "positioning/gps_internal.h"

namespace {

// xorshift32: small, with a fixed seed so a run can be repeated.
uint32_t NextRandom(uint32_t* state)
{
    uint32_t x = *state ? *state : 0x2545F491u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

bool Taken(int32_t value, const int16_t* taken, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (taken[i] == value) return true;
    return false;
}

void DrawPosition(GpsSatelliteEmulation* e, int index)
{
    int16_t elevations[GPS_EMULATED_SATELLITES], azimuths[GPS_EMULATED_SATELLITES];
    int32_t n = 0;
    for (int i = 0; i < GPS_EMULATED_SATELLITES; ++i) {
        if (i == index) continue;
        elevations[n] = e->pool[i].elevation;
        azimuths[n] = e->pool[i].azimuth;
        ++n;
    }
    e->pool[index].elevation = (int16_t)qdx_gps_PickUnusedRandom(&e->random, 90, elevations, n);
    e->pool[index].azimuth = (int16_t)qdx_gps_PickUnusedRandom(&e->random, 360, azimuths, n);
}

void BuildPool(GpsSatelliteEmulation* e)
{
    int16_t prns[GPS_EMULATED_SATELLITES + 1] = {0};  // PRN 0 names no satellite
    for (int i = 0; i < GPS_EMULATED_SATELLITES; ++i) {
        e->pool[i] = SatelliteInfo{};
        // -1 marks a position not drawn yet: it lies outside every range the draw avoids.
        e->pool[i].elevation = -1;
        e->pool[i].azimuth = -1;
    }
    for (int i = 0; i < GPS_EMULATED_SATELLITES; ++i) {
        int16_t prn = (int16_t)qdx_gps_PickUnusedRandom(&e->random, 33, prns, i + 1);
        prns[i + 1] = prn;
        e->pool[i].prn = prn;
        DrawPosition(e, i);
        e->pool[i].snr = (int16_t)(39 + NextRandom(&e->random) % 10);
    }
    e->built = 1;
}

}  // namespace

int32_t qdx_gps_PickUnusedRandom(uint32_t* random, int32_t limit, const int16_t* taken, int32_t count)
{
    if (!random || limit <= 0) return -1;
    int32_t free = limit;
    for (int32_t v = 0; v < limit; ++v)
        if (Taken(v, taken, count)) --free;
    if (free <= 0) return -1;
    // The k-th free value, so the draw always ends however many values are taken.
    int32_t k = (int32_t)(NextRandom(random) % (uint32_t)free);
    for (int32_t v = 0; v < limit; ++v) {
        if (Taken(v, taken, count)) continue;
        if (k-- == 0) return v;
    }
    return -1;
}

int qdx_gps_AlignSatelliteTable(SatelliteTable* table, int32_t fixSatellites)
{
    if (!table) return 0;
    int n = table->count < 0 ? 0 : (table->count > GPS_MAX_SATELLITES ? GPS_MAX_SATELLITES : table->count);
    int32_t want = fixSatellites < 0 ? 0 : (fixSatellites > GPS_MAX_SATELLITES ? GPS_MAX_SATELLITES : fixSatellites);
    int32_t withSignal = 0;
    for (int i = 0; i < n; ++i)
        if (table->sat[i].snr > 0) ++withSignal;
    // Surplus signals go from the end of the table, so the strongest-listed first ones stay.
    for (int i = n - 1; i >= 0 && withSignal > want; --i)
        if (table->sat[i].snr > 0) {
            table->sat[i].snr = 0;
            --withSignal;
        }
    // Missing ones: a silent entry takes a signal first, then placeholders are appended.
    for (int i = 0; i < n && withSignal < want; ++i)
        if (table->sat[i].snr <= 0) {
            table->sat[i].snr = 1;
            ++withSignal;
        }
    while (withSignal < want && n < GPS_MAX_SATELLITES) {
        int16_t prns[GPS_MAX_SATELLITES];
        for (int i = 0; i < n; ++i) prns[i] = table->sat[i].prn;
        int16_t prn = 1;
        while (prn < 32 && Taken(prn, prns, n)) ++prn;
        if (prn >= 32) break;
        SatelliteInfo& s = table->sat[n];
        s.prn = prn;
        s.elevation = (int16_t)((20 * (n + 1) + prn) % 90);
        s.azimuth = (int16_t)((60 * (n + 1) + prn) % 360);
        s.snr = 1;
        ++n;
        ++withSignal;
    }
    table->count = (int16_t)n;
    return withSignal;
}

int qdx_gps_EmulateSatellites(SatelliteTable* table, GpsSatelliteEmulation* e)
{
    if (!table || !e) return 0;
    if (!e->built) BuildPool(e);
    ++e->calls;
    if (e->calls % 100 == 0) {
        DrawPosition(e, e->nextToMove);
        e->nextToMove = (e->nextToMove + 1) % GPS_EMULATED_SATELLITES;
    }
    if (e->calls % 201 == 0) e->extraShown = (int16_t)(NextRandom(&e->random) % 5);
    // The table has room for 12: the used ones, of which the last few give their places to
    // satellites in view without a signal.
    int used = GPS_EMULATED_USED - e->extraShown;
    for (int i = 0; i < used; ++i) table->sat[i] = e->pool[i];
    for (int i = 0; i < e->extraShown; ++i) {
        table->sat[used + i] = e->pool[GPS_EMULATED_USED + i];
        table->sat[used + i].snr = 0;
    }
    table->count = (int16_t)GPS_MAX_SATELLITES;
    return used;
}
