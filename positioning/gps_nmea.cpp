// NMEA 0183 sentences into the fix record, the satellite table and the GPS status.
//
// Four sentences are read ($GPRMC, $GPGGA, $GPGSA, $GPGSV, from the GP and GN talkers
// alike); every other one only feeds the satellite batch. Choices that are not obvious:
//  - Each sentence is copied into a bounded local buffer first, so no reader below can run
//    past the length the caller gave, whatever bytes the line holds.
//  - A sentence whose checksum is present and wrong is dropped whole: noise on the line must
//    not become a position. A sentence without '*' is taken as it stands.
//  - Latitude and longitude are read from their fields whatever the number of minute
//    decimals (receivers give 3 to 5); four decimals give exactly the 6-units-per-digit
//    result of the fixed-position reading.
//  - A $GPRMC too short to read, without its status field, whose fields stop before the
//    date (a line cut off), or whose time, speed or course is not a number in range, is
//    refused: it writes nothing and notifies nobody, so it can never pass for a new fix.
//  - The date is read from every valid $GPRMC, so a run across midnight follows the day.
//  - Sentence fields are counted from the sentence's own '$', so bytes in front of it on
//    the line cannot shift them.
#include "positioning/gps_internal.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int FIELD_SHORT = 50;   // GetSentenceField: 49 characters and a zero
constexpr int FIELD_LONG = 150;   // CopyNmeaField: 149 characters and a zero

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFieldEnd(char c) { return c == ',' || c == '\0' || c == '*'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Start of field n (after the n-th comma), or null when the sentence has fewer commas.
const char* FieldStart(const char* s, int n)
{
    const char* p = s;
    for (int i = 0; i < n; ++i) {
        p = std::strchr(p, ',');
        if (!p) return nullptr;
        ++p;
    }
    return p;
}

int CountCommas(const char* s)
{
    int n = 0;
    for (; *s; ++s)
        if (*s == ',') ++n;
    return n;
}

void CopyField(const char* sentence, int n, char* out, int cap)
{
    const char* p = sentence ? FieldStart(sentence, n) : nullptr;
    int len = 0;
    if (p)
        while (len < cap - 1 && p[len] && p[len] != ',') ++len;
    if (len == 0) {
        out[0] = '0';
        out[1] = '\0';
        return;
    }
    std::memcpy(out, p, (size_t)len);
    out[len] = '\0';
}

int32_t FieldInt(const char* s, int n)
{
    char f[FIELD_SHORT];
    qdx_gps_GetSentenceField(s, n, f);
    return qdx_gps_IntPrefix(f);
}

int16_t SaturateS16(int32_t v)
{
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return (int16_t)v;
}

// An unsigned decimal at the front of a text as mantissa and decimal count, read exactly so
// that 22.4 x 3600 stays 80640 (a double would give 80639.99...). Up to 9 decimals count.
struct Decimal {
    int64_t mantissa;
    int decimals;
};

Decimal DecimalPrefix(const char* s)
{
    Decimal d{0, 0};
    int digits = 0;
    for (; IsDigit(*s); ++s)
        if (digits < 12) {
            d.mantissa = d.mantissa * 10 + (*s - '0');
            if (d.mantissa) ++digits;
        }
    if (*s == '.') {
        ++s;
        for (; IsDigit(*s) && d.decimals < 9 && digits < 15; ++s, ++d.decimals, ++digits)
            d.mantissa = d.mantissa * 10 + (*s - '0');
    }
    return d;
}

int64_t Pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Degrees and minutes (d..dmm[.m...]) into 1/3,600,000 degree. The degree digits are those
// in front of the two minute digits; at most maxDegDigits of them. False for anything that
// is not a whole, plausible field.
bool ReadDegMin(const char* field, int maxDegDigits, int maxDegrees, int32_t* units)
{
    const char* p = field;
    int intDigits = 0;
    while (IsDigit(p[intDigits])) ++intDigits;
    if (intDigits < 3 || intDigits > maxDegDigits + 2) return false;
    int32_t degrees = 0;
    for (int i = 0; i < intDigits - 2; ++i) degrees = degrees * 10 + (p[i] - '0');
    int32_t minutes = (p[intDigits - 2] - '0') * 10 + (p[intDigits - 1] - '0');
    p += intDigits;
    int64_t frac = 0;
    int decimals = 0;
    if (*p == '.') {
        ++p;
        for (; IsDigit(*p); ++p)
            if (decimals < 9) {
                frac = frac * 10 + (*p - '0');
                ++decimals;
            }
    }
    if (!IsFieldEnd(*p) || minutes >= 60) return false;
    if (degrees > maxDegrees || (degrees == maxDegrees && (minutes || frac))) return false;
    // 1 minute = 60,000 units; rounded to the nearest unit beyond four decimals.
    int64_t scale = Pow10(decimals);
    int64_t minuteUnits = (((int64_t)minutes * scale + frac) * 60000 + scale / 2) / scale;
    *units = (int32_t)((int64_t)degrees * 3600000 + minuteUnits);
    return true;
}

bool ReadPosition(const char* s, int32_t* x, int32_t* y)
{
    const char* lat = FieldStart(s, 3);
    const char* ns = FieldStart(s, 4);
    const char* lon = FieldStart(s, 5);
    const char* ew = FieldStart(s, 6);
    if (!lat || !ns || !lon || !ew) return false;
    int32_t ly = 0, lx = 0;
    if (!ReadDegMin(lat, 2, 90, &ly) || !ReadDegMin(lon, 3, 180, &lx)) return false;
    if ((ns[0] != 'N' && ns[0] != 'S') || !IsFieldEnd(ns[1])) return false;
    if ((ew[0] != 'E' && ew[0] != 'W') || !IsFieldEnd(ew[1])) return false;
    *y = ns[0] == 'S' ? -ly : ly;
    *x = ew[0] == 'W' ? -lx : lx;
    return true;
}

// An empty field, or an unsigned decimal (digits, at most one point, at least one digit)
// filling the field up to its end. "-5", "xyz" or "12a" are not numbers.
bool IsNumberField(const char* p)
{
    int digits = 0, points = 0;
    for (; !IsFieldEnd(*p); ++p) {
        if (IsDigit(*p)) ++digits;
        else if (*p == '.' && points == 0) ++points;
        else return false;
    }
    return digits > 0 || points == 0;
}

// Civil receivers are barred from reporting above 1000 knots (the export limit), and no road
// vehicle comes near it: a faster value is a damaged field.
constexpr int64_t RMC_MAX_SPEED_KNOTS = 1000;

// A time of day hhmmss: hours to 23, minutes to 59, seconds to 60 (a leap second). The clock
// and the track names are made from it, so 99:99:99 is a damaged field, not a time.
bool TimeOfDaySound(const char* time)
{
    Decimal t = DecimalPrefix(time);
    int64_t hhmmss = t.mantissa / Pow10(t.decimals);
    return hhmmss / 10000 <= 23 && hhmmss / 100 % 100 <= 59 && hhmmss % 100 <= 60;
}

// Time, speed and course as numbers within their ranges: a time of day, course 0..360
// degrees, speed up to the limit above. Empty fields pass (they read as 0).
bool RmcNumbersSound(const char* s)
{
    const char* time = FieldStart(s, 1);
    const char* speed = FieldStart(s, 7);
    const char* course = FieldStart(s, 8);
    if (!time || !speed || !course) return false;
    if (!IsNumberField(time) || !IsNumberField(speed) || !IsNumberField(course)) return false;
    if (!TimeOfDaySound(time)) return false;
    Decimal sp = DecimalPrefix(speed);
    if (sp.mantissa > RMC_MAX_SPEED_KNOTS * Pow10(sp.decimals)) return false;
    Decimal co = DecimalPrefix(course);
    return co.mantissa <= 360 * Pow10(co.decimals);
}

// The fields a $GPRMC must have to be read at all: the status, and everything up to and
// including the date closed by the next comma, so none of them can have been cut off; time,
// speed and course that are numbers in range; and for a valid fix a whole position.
bool RmcIsWhole(const char* s)
{
    const char* status = FieldStart(s, 2);
    if (!status || IsFieldEnd(status[0])) return false;
    if (CountCommas(s) < 10) return false;
    if (!RmcNumbersSound(s)) return false;
    if (status[0] == 'A') {
        int32_t x, y;
        if (!ReadPosition(s, &x, &y)) return false;
    }
    return true;
}

// Checksum: XOR of the bytes between '$' and '*', two hex digits after '*' (either case).
bool ChecksumAccepted(const char* s, int32_t n)
{
    const char* dollar = static_cast<const char*>(std::memchr(s, '$', (size_t)n));
    if (!dollar) return true;
    const char* end = s + n;
    const char* star = static_cast<const char*>(std::memchr(dollar, '*', (size_t)(end - dollar)));
    if (!star) return true;
    if (end - star < 3) return false;
    int hi = HexValue(star[1]), lo = HexValue(star[2]);
    if (hi < 0 || lo < 0) return false;
    unsigned sum = 0;
    for (const char* p = dollar + 1; p < star; ++p) sum ^= (unsigned char)*p;
    return sum == (unsigned)(hi * 16 + lo);
}

// First "$GPxxx" or "$GNxxx" at or after start, or -1.
int32_t FindTalker(const char* s, int32_t n, const char* kind, int32_t start)
{
    char gp[8] = "$GP", gn[8] = "$GN";
    std::strncat(gp, kind, 3);
    std::strncat(gn, kind, 3);
    int32_t a = qdx_gps_FindPattern(gp, s, n, start);
    int32_t b = qdx_gps_FindPattern(gn, s, n, start);
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

// One sentence of a batch (from its '$' up to the next '$'), so that a sentence with fewer
// fields than it announces reads "0" instead of its neighbour's fields.
void CopyBatchSentence(const char* from, char* out, size_t cap)
{
    size_t n = 0;
    if (from[0]) out[n++] = from[0];
    while (n < cap - 1 && from[n] && from[n] != '$') {
        out[n] = from[n];
        ++n;
    }
    out[n] = '\0';
}

// Reads slots first..last-1 and answers the slot after the last one whose satellite number
// the sentence holds (first when it holds none): a line cut off inside its satellites names
// no further ones, and those slots must not pass for satellites numbered 0.
int ReadGsvEntries(const char* sentence, SatelliteTable* table, int first, int last)
{
    int held = first;
    for (int i = first; i < last; ++i) {
        int k = i - first;
        SatelliteInfo* e = &table->sat[i];
        e->prn = SaturateS16(FieldInt(sentence, 4 + 4 * k));
        e->elevation = SaturateS16(FieldInt(sentence, 5 + 4 * k));
        e->azimuth = SaturateS16(FieldInt(sentence, 6 + 4 * k));
        e->snr = SaturateS16(FieldInt(sentence, 7 + 4 * k));
        if (FieldStart(sentence, 4 + 4 * k)) held = i + 1;
    }
    return held;
}

int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

int32_t qdx_gps_IntPrefix(const char* s)
{
    while (*s == ' ') ++s;
    bool neg = false;
    if (*s == '-' || *s == '+') neg = *s++ == '-';
    int64_t v = 0;
    for (; IsDigit(*s); ++s)
        if (v < 0x7FFFFFFF) v = v * 10 + (*s - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return (int32_t)(neg ? -v : v);
}

// Rewrites a void $GPRMC near the reference position into a valid one (only with a negative
// void limit). It needs a reference position, which nothing in the program sets, so in this
// program it never applies; it is kept so that a source that does set one behaves as meant.
int qdx_gps_ParseRmcPosition(const char* s, const GpsFix* fix, int32_t limit, char* out, size_t cap)
{
    if (!s || !fix || !out || cap < 64 || limit >= 0) return 0;
    if (fix->satellites < 3 || fix->referenceX <= 0 || fix->referenceY <= 0) return 0;
    const char* status = FieldStart(s, 2);
    if (!status || status[0] != 'V') return 0;
    char f[FIELD_SHORT];
    auto degrees = [&](int n) {
        qdx_gps_GetSentenceField(s, n, f);
        Decimal d = DecimalPrefix(f);
        return qdx_gps_NmeaDegMinToDeg((double)d.mantissa / (double)Pow10(d.decimals));
    };
    double lat = degrees(3), lon = degrees(5);
    qdx_gps_GetSentenceField(s, 4, f);
    if (f[0] == 'S') lat = -lat;
    qdx_gps_GetSentenceField(s, 6, f);
    if (f[0] == 'W') lon = -lon;
    int64_t dx = (int64_t)(lon * 3600000.0) - fix->referenceX;
    int64_t dy = (int64_t)(lat * 3600000.0) - fix->referenceY;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    if (dx >= -(int64_t)limit || dy >= -(int64_t)limit) return 0;
    // Rebuild field by field: status 'A', and the last speed into an empty speed field.
    size_t n = 0;
    int field = 0;
    for (const char* p = s; *p && n < cap - 16; ++p) {
        if (field == 2 && p == status) {
            out[n++] = 'A';
            while (p[1] && p[1] != ',') ++p;
            continue;
        }
        out[n++] = *p;
        if (*p == ',') {
            ++field;
            if (field == 7 && (p[1] == ',' || p[1] == '\0')) {
                int32_t sp = fix->speed < 0 ? 0 : fix->speed;
                n += (size_t)std::snprintf(out + n, cap - n, "%d.%03d", sp / 3600, (int)((int64_t)(sp % 3600) * 1000 / 3600));
            }
        }
    }
    out[n] = '\0';
    return 1;
}

namespace {

// What a sentence parsed under the record guard leaves to do once the guard is released:
// the host's calls may wait for the window's thread, which takes the guard to draw.
struct AfterSentence {
    bool syncClock = false;
    bool notify = false;
};

// A refused $GPRMC (too short to read, cut off, or with a field that is no sound number)
// writes nothing and sends no notification: the fix handler would take the unchanged record,
// still marked valid, for a new fix.
void HandleRmc(GpsModule* m, const char* r, int32_t n, AfterSentence* after)
{
    GpsNmeaState* st = &m->nmea;
    if (n <= 20 || !RmcIsWhole(r)) {
        st->counters.refusedRmc++;
        return;
    }
    // Every valid sentence carries the date, so a run across midnight follows it.
    qdx_gps_ParseRmcDate(r);
    int32_t limit = m->config.voidFixLimit;
    bool rescued = false;
    char rewritten[GPS_SENTENCE_MAX + 32];
    if (limit < 0 && qdx_gps_ParseRmcPosition(r, st->fix, limit, rewritten, sizeof rewritten)) {
        rescued = true;
        r = rewritten;
    }
    if (qdx_gps_ParseRmc(r, st->fix) == GPS_RMC_VALID) {
        *st->status = GPS_STATUS_FIX;
        st->voidCount = 0;
        after->syncClock = st->dateRead && m->config.clockSync && m->host.syncClockFromGps;
    } else if (limit >= 0) {
        if (st->voidCount < 0x7FFFFFFF) st->voidCount++;
        if (st->voidCount > limit) *st->status = GPS_STATUS_NO_FIX;
    } else if (!rescued) {
        *st->status = GPS_STATUS_NO_FIX;
    }
    st->fix->flags &= ~(GPS_FIX_SENSOR | GPS_FIX_ODOMETER);
    after->notify = true;
}

}  // namespace

void qdx_gps_InitNmeaState(GpsNmeaState* st)
{
    *st = GpsNmeaState{};
    st->fix = &st->unboundFix;
    st->status = &st->unboundStatus;
    st->tableMode = 3;
    st->year = 1900;
    st->month = 1;
    st->day = 1;
}

void qdx_gps_ResetParser() { qdx_gps_InitNmeaState(&qdx_gps_Module()->nmea); }

void qdx_gps_BindFix(GpsFix* fix, int16_t* status)
{
    GpsModule* m = qdx_gps_Module();
    GpsNmeaState* st = &m->nmea;
    qdx_plat_EnterCriticalSection(&m->recordGuard);
    st->fix = fix ? fix : &st->unboundFix;
    st->status = status ? status : &st->unboundStatus;
    st->satellites = SatelliteTable{};
    qdx_plat_LeaveCriticalSection(&m->recordGuard);
}

void qdx_gps_GetSentenceField(const char* sentence, int n, char* out) { CopyField(sentence, n, out, FIELD_SHORT); }

void qdx_gps_CopyNmeaField(const char* sentence, int n, char* out) { CopyField(sentence, n, out, FIELD_LONG); }

int qdx_gps_ParseRmc(const char* s, GpsFix* fix)
{
    if (!RmcIsWhole(s)) return GPS_RMC_MALFORMED;
    char f[FIELD_SHORT];
    fix->time = FieldInt(s, 1);
    qdx_gps_GetSentenceField(s, 7, f);
    Decimal sp = DecimalPrefix(f);
    int64_t speed = sp.mantissa * 3600 / Pow10(sp.decimals);
    fix->speed = speed > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)speed;
    const char* status = FieldStart(s, 2);
    if (status[0] != 'A') {
        fix->x = 0;
        fix->y = 0;
        fix->speed = 0;
        fix->flags |= GPS_FIX_NO_POSITION;
        return GPS_RMC_VOID;
    }
    ReadPosition(s, &fix->x, &fix->y);
    qdx_gps_GetSentenceField(s, 8, f);
    f[5] = '\0';  // the course is read from its first five characters
    fix->course = SaturateS16(qdx_gps_IntPrefix(f));
    fix->flags &= ~GPS_FIX_NO_POSITION;
    return GPS_RMC_VALID;
}

int qdx_gps_ParseGga(const char* s, GpsFix* fix)
{
    fix->time = FieldInt(s, 1);
    int32_t quality = FieldInt(s, 6);
    int32_t used = FieldInt(s, 7);
    // The count is kept within the satellite table (a receiver tracking several systems can
    // report more, and a byte-sized reading would turn large counts negative).
    if (used < 0) used = 0;
    if (used > GPS_MAX_SATELLITES) used = GPS_MAX_SATELLITES;
    fix->satellites = (int16_t)(quality == 6 ? 5 : used);
    fix->altitude = FieldInt(s, 9);
    return 0;
}

int qdx_gps_ParseGsa(const char* s, int32_t* usedList)
{
    for (int i = 0; i < GPS_MAX_SATELLITES; ++i) usedList[i] = FieldInt(s, 3 + i);
    return 0;
}

int qdx_gps_ParseGsvBatch(const char* batch, SatelliteTable* table)
{
    int32_t len = (int32_t)strnlen(batch, GPS_GSV_BATCH_SIZE);
    char one[GPS_GSV_BATCH_SIZE];
    CopyBatchSentence(batch, one, sizeof one);
    int32_t total = FieldInt(one, 1);
    if (total < 1) return 0;
    int count = FieldInt(one, 3);
    if (count < 0) count = 0;
    if (count > GPS_MAX_SATELLITES) count = GPS_MAX_SATELLITES;
    // The count ends behind the last satellite a sentence of the batch really names.
    auto finish = [&](int n, int held) { table->count = (int16_t)Min(n, held); };
    int held = ReadGsvEntries(one, table, 0, Min(count, 4));
    if (total < 2) {
        finish(count, held);
        return 0;
    }
    int32_t second = FindTalker(batch, len, "GSV", 5);
    if (second < 0) {
        finish(Min(count, 4), held);
        return 0;
    }
    CopyBatchSentence(batch + second, one, sizeof one);
    if (int h = ReadGsvEntries(one, table, 4, Min(count, 8)); h > 4) held = h;
    if (total < 3) {
        finish(count, held);
        return 0;
    }
    int32_t third = FindTalker(batch, len, "GSV", second + 5);
    if (third < 0) {
        finish(Min(count, 8), held);
        return 0;
    }
    CopyBatchSentence(batch + third, one, sizeof one);
    if (int h = ReadGsvEntries(one, table, 8, Min(count, 12)); h > 8) held = h;
    finish(Min(count, 12), held);
    return 0;
}

int qdx_gps_MarkUsedSatellites(SatelliteTable* table, const int32_t* usedList)
{
    GpsNmeaState* st = &qdx_gps_Module()->nmea;
    int32_t mode = st->tableMode;
    int n = Min(table->count < 0 ? 0 : table->count, GPS_MAX_SATELLITES);
    int32_t used = 0;
    if (mode >= 4 && mode <= 6) {
        for (int i = 0; i < n; ++i)
            if (table->sat[i].snr > 0) ++used;
        st->usedCount = used;
    } else if (mode >= 1 && mode <= 3) {
        for (int i = 0; i < n; ++i) {
            bool inFix = false;
            for (int k = 0; k < GPS_MAX_SATELLITES; ++k)
                if (usedList[k] > 0 && usedList[k] == table->sat[i].prn) inFix = true;
            if (inFix) {
                if (table->sat[i].snr < 1) table->sat[i].snr = 1;
                ++used;
            } else {
                table->sat[i].snr = 0;
            }
        }
        st->usedCount = used;
    }
    return 0;
}

int qdx_gps_ParseRmcDate(const char* s)
{
    GpsNmeaState* st = &qdx_gps_Module()->nmea;
    char f[FIELD_SHORT];
    qdx_gps_GetSentenceField(s, 2, f);
    if (!std::strchr(f, 'A') && !std::strchr(f, 'a')) return 0;
    qdx_gps_GetSentenceField(s, 9, f);
    int len = (int)std::strlen(f);
    while (len > 0 && f[len - 1] == ' ') f[--len] = '\0';
    if (len <= 4 || len > 6) return 0;
    for (int i = 0; i < len; ++i)
        if (!IsDigit(f[i])) return 0;  // garbage such as "2208-1" is no date
    int32_t year = 2000 + (f[len - 2] - '0') * 10 + (f[len - 1] - '0');
    int32_t month = (f[len - 4] - '0') * 10 + (f[len - 3] - '0');
    int32_t day = 0;
    for (int i = 0; i < len - 4; ++i) day = day * 10 + (f[i] - '0');
    // A receiver without a date sends zeros; such a field would set the clock to nonsense.
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    st->year = year;
    st->month = month;
    st->day = day;
    st->dateRead = 1;
    return 0;
}

double qdx_gps_NmeaDegMinToDeg(double value)
{
    if (value < 1000.0) return value;
    double degrees = (double)(int64_t)(value / 100.0);
    return degrees + (value - degrees * 100.0) / 60.0;
}

int qdx_gps_GetFixDate(int32_t* year, int32_t* month, int32_t* day)
{
    // The screens ask for the date too: it and the status are read under the record guard.
    GpsModule* m = qdx_gps_Module();
    GpsNmeaState* st = &m->nmea;
    qdx_plat_EnterCriticalSection(&m->recordGuard);
    bool fix = *st->status == GPS_STATUS_FIX;
    bool known = fix && st->dateRead;
    if (year) *year = fix ? st->year : 1900;
    if (month) *month = fix ? st->month : 1;
    if (day) *day = fix ? st->day : 1;
    qdx_plat_LeaveCriticalSection(&m->recordGuard);
    return known ? 1 : 0;
}

int32_t qdx_gps_FindPattern(const char* pattern, const char* text, int32_t length, int32_t start)
{
    if (!pattern || !text) return -1;
    int32_t m = (int32_t)strnlen(pattern, 20);
    if (m == 0) return -1;
    if (start < 0) start = 0;
    if (length - start < m) return -1;
    int32_t fail[20];
    fail[0] = -1;
    int32_t k = -1;
    for (int32_t i = 1; i < m; ++i) {
        while (k >= 0 && pattern[k + 1] != pattern[i]) k = fail[k];
        if (pattern[k + 1] == pattern[i]) ++k;
        fail[i] = k;
    }
    int32_t q = -1;
    for (int32_t i = start; i < length; ++i) {
        while (q >= 0 && pattern[q + 1] != text[i]) q = fail[q];
        if (pattern[q + 1] == text[i]) ++q;
        if (q == m - 1) return i - m + 1;
    }
    return -1;
}

namespace {

// End of the first sentence of text: just behind a checksum ("*hh") that the next '$'
// follows at once, or the whole length. Receivers that leave out the line end between two
// sentences are read as if it were there, so a line splits the same however it arrived.
int32_t FirstSentenceLength(const char* text, int32_t length)
{
    for (int32_t i = 0; i + 3 < length; ++i)
        if (text[i] == '*' && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0 && text[i + 3] == '$')
            return i + 3;
    return length;
}

void ParseGuarded(GpsModule* m, const char* text, int32_t length, AfterSentence* after)
{
    GpsNmeaState* st = &m->nmea;
    st->counters.sentences++;

    char s[GPS_SENTENCE_MAX + 1];
    int32_t n = length < GPS_SENTENCE_MAX ? length : GPS_SENTENCE_MAX;
    std::memcpy(s, text, (size_t)n);
    s[n] = '\0';
    if (!ChecksumAccepted(s, n)) {
        st->counters.badChecksum++;
        return;
    }

    // A batch of $GPGSV is parsed when the first other sentence of the cycle arrives.
    int32_t mode = st->tableMode;
    if (mode != 10) {
        if (FindTalker(s, n, "GSV", 0) >= 0) {
            st->gsvCollecting = 1;
        } else if (st->gsvCollecting) {
            int32_t at = FindTalker(st->gsvBatch, st->gsvFill, "GSV", 0);
            if (at >= 0) {
                qdx_gps_ParseGsvBatch(st->gsvBatch + at, &st->satellites);
                qdx_gps_MarkUsedSatellites(&st->satellites, st->usedList);
                if (mode == 3 || mode == 6)
                    st->usedCount = qdx_gps_AlignSatelliteTable(&st->satellites, st->fix->satellites);
            }
            st->gsvCollecting = 0;
            st->gsvFill = 0;
            st->gsvBatch[0] = '\0';
        }
    }

    int32_t at;
    if ((at = FindTalker(s, n, "GGA", 0)) >= 0) {
        if (n > 20) {
            qdx_gps_ParseGga(s + at, st->fix);
            if (mode == 10) st->usedCount = qdx_gps_EmulateSatellites(&st->satellites, &st->emulation);
        }
        return;
    }
    if ((at = FindTalker(s, n, "GSA", 0)) >= 0) {
        if (n > 20) qdx_gps_ParseGsa(s + at, st->usedList);
        return;
    }
    if ((at = FindTalker(s, n, "RMC", 0)) >= 0) {
        HandleRmc(m, s + at, n, after);
        return;
    }
    if (mode != 10 && st->gsvCollecting) {
        // The batch keeps whole sentences; one that does not fit starts it again alone.
        if (st->gsvFill + n > GPS_GSV_BATCH_SIZE - 1) st->gsvFill = 0;
        std::memcpy(st->gsvBatch + st->gsvFill, s, (size_t)n);
        st->gsvFill += n;
        st->gsvBatch[st->gsvFill] = '\0';
    }
}

void ParseOneSentence(const char* text, int32_t length)
{
    GpsModule* m = qdx_gps_Module();
    AfterSentence after;
    qdx_plat_EnterCriticalSection(&m->recordGuard);
    ParseGuarded(m, text, length, &after);
    qdx_plat_LeaveCriticalSection(&m->recordGuard);
    if (after.syncClock) m->host.syncClockFromGps();
    if (after.notify) qdx_gps_CallSendFixToUi();
}

}  // namespace

void qdx_gps_WriteStatus(int16_t status, int32_t flags)
{
    GpsModule* m = qdx_gps_Module();
    qdx_plat_EnterCriticalSection(&m->recordGuard);
    *m->nmea.status = status;
    if (flags >= 0) m->nmea.fix->flags = flags;
    qdx_plat_LeaveCriticalSection(&m->recordGuard);
}

void qdx_gps_LockRecords()
{
    if (GpsModule* m = qdx_gps_Module()) qdx_plat_EnterCriticalSection(&m->recordGuard);
}

void qdx_gps_UnlockRecords()
{
    if (GpsModule* m = qdx_gps_Module()) qdx_plat_LeaveCriticalSection(&m->recordGuard);
}

void qdx_gps_CopySatelliteTable(SatelliteTable* out)
{
    GpsModule* m = qdx_gps_Module();
    qdx_plat_EnterCriticalSection(&m->recordGuard);
    *out = m->nmea.satellites;
    qdx_plat_LeaveCriticalSection(&m->recordGuard);
}

void qdx_gps_ParseNmeaSentence(const char* text, int32_t length)
{
    if (!text) return;
    while (length > 0) {
        int32_t n = FirstSentenceLength(text, length);
        ParseOneSentence(text, n);
        text += n;
        length -= n;
    }
}

const SatelliteTable* qdx_gps_GetSatelliteTable() { return &qdx_gps_Module()->nmea.satellites; }
int32_t qdx_gps_GetUsedSatelliteCount() { return qdx_gps_Module()->nmea.usedCount; }
const int32_t* qdx_gps_GetUsedSatelliteList() { return qdx_gps_Module()->nmea.usedList; }
void qdx_gps_SetSatelliteTableMode(int32_t mode) { qdx_gps_Module()->nmea.tableMode = mode; }
int32_t qdx_gps_GetSatelliteTableMode() { return qdx_gps_Module()->nmea.tableMode; }
int32_t qdx_gps_GetVoidFixCount() { return qdx_gps_Module()->nmea.voidCount; }
GpsNmeaCounters qdx_gps_GetNmeaCounters() { return qdx_gps_Module()->nmea.counters; }
