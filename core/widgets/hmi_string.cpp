// String helpers. Byte texts are GBK or ASCII, wide texts UTF-16 (UCS-2). The joins and
// copies take capacities so that a text longer than its buffer is cut at a whole character
// rather than written past the buffer: without one, every fixed-size field would be one long
// name away from an overflow.
//
// The wide formatter is our own because the host's wide printf works on 32-bit wchar_t:
// it reads the format unit by unit, hands each numeric conversion to snprintf and copies
// wide string arguments itself.
#include "core/widgets/hmi_string.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/widgets/hmi_widgets.h"

bool qdx_hmi_StrIsEmpty(const char* s) { return !s || !*s; }

bool qdx_hmi_WideIsEmpty(const uint16_t* s) { return !s || !*s; }

// Bytes are compared as unsigned, so a GBK lead byte such as 0xB0 sorts after ASCII; a signed char
// would put it first. Null sorts before every text, even the empty one, and two nulls are equal.
int qdx_hmi_StrCompare(const char* a, const char* b)
{
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p && *p == *q) ++p, ++q;
    return *p < *q ? -1 : (*p > *q ? 1 : 0);
}

// Orders by UTF-16 unit value. The test of a comes first, so a null a gives -1 whatever b is, two
// nulls included; only non-null texts can compare as 0.
int qdx_hmi_WideCompare(const uint16_t* a, const uint16_t* b)
{
    if (!a) return -1;
    if (!b) return 1;
    while (*a && *a == *b) ++a, ++b;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

// Keeps the low byte of each unit, so only units below 256 survive: 'A' stays 0x41, while 0x4E2D
// becomes 0x2D. limit counts the terminator, so at most limit - 1 characters are copied. With a
// null pointer or a limit below 1, dest is left untouched.
void qdx_hmi_WideToNarrowCopy(char* dest, const uint16_t* src, int limit)
{
    if (!dest || !src || limit <= 0) return;
    int i = 0;
    for (; i < limit - 1 && src[i]; ++i) dest[i] = (char)(src[i] & 0xFF);
    dest[i] = 0;
}

void qdx_hmi_NarrowToWideCopy(uint16_t* dest, const char* src, int limit)
{
    if (!dest || !src || limit <= 0) return;
    int i = 0;
    // The byte is sign-extended: 0x41 stays 0x0041, but 0xB0 becomes 0xFFB0. This spreads bytes
    // over units and decodes no GBK; qdx_hmi_WideToNarrowCopy gets the same bytes back by masking
    // with 0xFF.
    for (; i < limit - 1 && src[i]; ++i) dest[i] = (uint16_t)(int16_t)(signed char)src[i];
    dest[i] = 0;
}

// Returns the largest byte count up to maxBytes that ends on a character boundary. It has to walk
// from the start, because a trail byte can look like a lead byte or like ASCII. For the bytes 41
// D6 D0 and maxBytes 2, it steps to 1, finds that the next pair would reach 3, and returns 1.
int qdx_hmi_GbkCutLength(const char* s, int maxBytes)
{
    if (!s || maxBytes <= 0) return 0;
    int i = 0;
    while (s[i]) {
        // A lead byte takes its trail byte with it; a lead byte at the very end stands alone.
        int step = ((unsigned char)s[i] >= 0x81 && s[i + 1]) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

int qdx_hmi_StrLength(const char* s) { return s ? (int)std::strlen(s) : 0; }

int qdx_hmi_WideLength(const uint16_t* s)
{
    int n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

int qdx_hmi_WideLengthWrap(const uint16_t* s) { return qdx_hmi_WideLength(s); }

// Shared tail of qdx_hmi_StrCopy and qdx_hmi_StrAppend: writes src at offset at and returns the
// new total length. One byte is held back for the terminator: with cap 8 and at 5, at most 2 bytes
// of src fit. A caller can detect a cut only by comparing lengths, as no error is reported.
static int AppendBytes(char* dest, size_t cap, size_t at, const char* src)
{
    if (at >= cap) return (int)at;
    int n = qdx_hmi_GbkCutLength(src, (int)(cap - 1 - at));
    std::memmove(dest + at, src, (size_t)n);
    dest[at + n] = 0;
    return (int)at + n;
}

int qdx_hmi_StrCopy(char* dest, size_t cap, const char* src)
{
    if (!dest || cap == 0) return 0;
    // Cleared before src is read, so a null src leaves an empty text. It also means that src must
    // not be dest itself, or the copy would come out empty.
    dest[0] = 0;
    return src ? AppendBytes(dest, cap, 0, src) : 0;
}

int qdx_hmi_StrAppend(char* dest, size_t cap, const char* src)
{
    if (!dest || cap == 0) return 0;
    size_t at = strnlen(dest, cap);
    if (at == cap) {  // an unterminated destination is cut back to a whole character
        at = (size_t)qdx_hmi_GbkCutLength(dest, (int)cap - 1);
        dest[at] = 0;
    }
    return src ? AppendBytes(dest, cap, at, src) : (int)at;
}

// Wide counterpart of AppendBytes. The loop condition leaves room for the terminator, so at most
// cap - 1 - at units are taken. The cut falls between any two units, since each unit counts as a
// whole character here.
static int AppendWide(uint16_t* dest, size_t cap, size_t at, const uint16_t* src)
{
    size_t i = 0;
    while (src[i] && at + i + 1 < cap) {
        dest[at + i] = src[i];
        ++i;
    }
    if (at + i < cap) dest[at + i] = 0;
    return (int)(at + i);
}

int qdx_hmi_WideCopy(uint16_t* dest, size_t cap, const uint16_t* src)
{
    if (!dest || cap == 0) return 0;
    dest[0] = 0;
    return src ? AppendWide(dest, cap, 0, src) : 0;
}

// Only the order of the arguments is swapped, source first; the units are copied with their byte
// order unchanged.
int qdx_hmi_WideCopySwapped(const uint16_t* src, uint16_t* dest, size_t cap) { return qdx_hmi_WideCopy(dest, cap, src); }

int qdx_hmi_WideAppend(uint16_t* dest, size_t cap, const uint16_t* src)
{
    if (!dest || cap == 0) return 0;
    size_t at = 0;
    while (at < cap && dest[at]) ++at;
    // No terminator was found within cap, so the last unit is given up for one. at is then cap - 1
    // and nothing of src fits any more.
    if (at == cap) dest[--at] = 0;
    return src ? AppendWide(dest, cap, at, src) : (int)at;
}

// Here n counts text units without the terminator, so dest needs room for n + 1 units, unlike the
// functions that take a cap. The rest of dest is zero-filled. An empty or null src returns before
// the clearing, so the old content of dest stays.
int qdx_hmi_WideCopyLimited(uint16_t* dest, const uint16_t* src, int n)
{
    if (!dest || !src || n <= 0 || !*src) return 0;
    std::memset(dest, 0, sizeof(uint16_t) * (size_t)(n + 1));
    int i = 0;
    for (; i < n && src[i]; ++i) dest[i] = src[i];
    return i;
}

// Fits a text into n columns, counting units below 256 as one column and the others as two. dest
// must hold n + 1 units, all of which are cleared first.
int qdx_hmi_CutTextWrap(const uint16_t* text, uint16_t* dest, int n)
{
    if (!dest || n < 0) return 0;
    std::memset(dest, 0, sizeof(uint16_t) * (size_t)(n + 1));
    if (!text) return 0;
    int width = 0, length = 0;
    for (; text[length]; ++length) width += text[length] < 256 ? 1 : 2;
    // A text that is too wide is cut to n / 2 units, which fit even if all are two columns wide.
    // With n = 8, three wide and two narrow units make 8 columns and are all kept; five wide units
    // make 10 and are cut to 4. The copy stays inside text, because a width above n implies more
    // than n / 2 units.
    int keep = width <= n ? length : n / 2;
    std::memcpy(dest, text, (size_t)keep * sizeof(uint16_t));
    return keep;
}

void qdx_hmi_StrToUpper(char* s)
{
    // The cast matters: toupper is undefined for negative values other than EOF, and bytes from
    // 0x80 up are negative where char is signed.
    for (; s && *s; ++s) *s = (char)std::toupper((unsigned char)*s);
}

void qdx_hmi_StrToLower(char* s)
{
    for (; s && *s; ++s) *s = (char)std::tolower((unsigned char)*s);
}

// Changes ASCII letters only; accented, Greek and full-width letters stay as they are, whatever
// the locale.
void qdx_hmi_WideToUpper(uint16_t* s)
{
    for (; s && *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = (uint16_t)(*s - 'a' + 'A');
}

void qdx_hmi_WideToLower(uint16_t* s)
{
    for (; s && *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = (uint16_t)(*s - 'A' + 'a');
}

// The result lives in the shared widget state and holds until the next call, so a caller that
// needs two upper-case texts at once must copy the first. A null s gives an empty text, and a long
// one is cut to the buffer.
const uint16_t* qdx_hmi_UpperCaseCopy(const uint16_t* s)
{
    uint16_t* buf = qdx_hmi_Widgets()->upperCaseBuffer;
    size_t cap = sizeof qdx_hmi_Widgets()->upperCaseBuffer / sizeof buf[0];
    qdx_hmi_WideCopy(buf, cap, s);
    qdx_hmi_WideToUpper(buf);
    return buf;
}

int qdx_hmi_FormatText(char* dest, size_t cap, const char* format, ...)
{
    if (!dest || cap == 0) return 0;
    dest[0] = 0;
    if (!format) return 0;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(dest, cap, format, ap);
    va_end(ap);
    if (n < 0) {
        dest[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the full text would have had, without the terminator. So n
    // equal to cap already means a cut, and the value returned below is the stored length instead.
    if ((size_t)n < cap) return n;
    // vsnprintf cut at a byte: step back to the last whole GBK character, so a lead byte
    // whose trail byte was cut off goes too.
    int len = (int)cap - 1, i = 0;
    while (i < len) {
        int step = (unsigned char)dest[i] >= 0x81 ? 2 : 1;
        if (i + step > len) break;
        i += step;
    }
    dest[i] = 0;
    return i;
}

namespace {
// Bounded output of the wide formatter. len stays below cap, which keeps a place for the
// terminator written at the end.
struct WideOut {
    uint16_t* dest;
    size_t cap;
    size_t len;
    void Put(uint16_t u)
    {
        // Units that no longer fit are dropped silently while formatting goes on, so the later
        // arguments are still read in step with the format.
        if (len + 1 < cap) dest[len++] = u;
    }
    void PutAscii(const char* s)
    {
        for (; *s; ++s) Put((uint16_t)(unsigned char)*s);
    }
};
}  // namespace

// The argument types differ from the host's wprintf: %s takes a const uint16_t*, %S a const char*
// and %c an int. As an example, "%-5d|" with 42 builds the byte pattern "%-*d", passes 5 as the
// star width and yields "42   |". The result is the number of units stored, not the length an
// uncut text would have had. The caller owns ap and must end it.
int qdx_hmi_FormatWideV(uint16_t* dest, size_t cap, const uint16_t* f, va_list ap)
{
    if (!dest || cap == 0) return 0;
    WideOut out{dest, cap, 0};
    dest[0] = 0;
    if (!f) return 0;
    while (*f) {
        if (*f != '%') {
            out.Put(*f++);
            continue;
        }
        ++f;
        if (*f == '%') {
            out.Put('%');
            ++f;
            continue;
        }
        // The conversion in bytes, for snprintf; star widths are resolved here.
        char pattern[32];
        size_t sl = 0;
        pattern[sl++] = '%';
        // Flags beyond what the pattern holds are dropped (repeats change nothing); the width,
        // precision, length and conversion always have their place behind them.
        auto addFlag = [&](char c) {
            // The 8 places held back cover the longest remainder: "*", ".*", "ll", the conversion
            // letter and the terminator take 7. add() does no check of its own and relies on this.
            if (sl < sizeof pattern - 8) pattern[sl++] = c;
        };
        auto add = [&](char c) { pattern[sl++] = c; };
        bool left = false;
        while (*f == '-' || *f == '+' || *f == ' ' || *f == '0' || *f == '#') {
            if (*f == '-') left = true;
            addFlag((char)*f++);
        }
        int width = -1, precision = -1;
        if (*f == '*') {
            // A negative star width counts as no width at all; it does not switch to left
            // alignment as printf's would. A negative star precision likewise counts as not given.
            width = va_arg(ap, int);
            ++f;
        } else if (*f >= '0' && *f <= '9') {
            width = 0;
            while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        }
        if (width > 4096) width = 4096;
        if (*f == '.') {
            ++f;
            precision = 0;
            if (*f == '*') {
                precision = va_arg(ap, int);
                ++f;
            } else {
                while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
            }
            if (precision > 4096) precision = 4096;
        }
        int lng = 0;
        // Only 'l' is counted: one means long, two or more long long. 'h' is skipped, because a
        // short argument reaches a variadic function as an int anyway.
        while (*f == 'l' || *f == 'h') {
            if (*f == 'l') ++lng;
            ++f;
        }
        // At the end of the format conv becomes 0 and f stays on the terminator, so a trailing '%'
        // goes to the default case and the outer loop then stops.
        uint16_t conv = *f ? *f++ : 0;
        char tail[16];
        // Width and precision go into the pattern as stars and are passed as arguments, so their
        // digits take no room in it. Each star added here must be matched by one int in the
        // snprintf calls below.
        std::snprintf(tail, sizeof tail, "%s%s%s", width >= 0 ? "*" : "", precision >= 0 ? ".*" : "",
                      lng >= 2 ? "ll" : (lng == 1 ? "l" : ""));
        for (const char* t = tail; *t; ++t) add(*t);
        char buf[512];
        buf[0] = 0;
        int w = width < 0 ? 0 : width, pr = precision < 0 ? 0 : precision;
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            add((char)conv);
            pattern[sl] = 0;
            bool isSigned = conv == 'd' || conv == 'i';
            // Each argument has to be read with exactly the type the format names, or the
            // following ones would be misread. The value is carried as long long and cast back
            // below, so that it matches the length modifier in the pattern; the cast keeps the
            // bits of unsigned values.
            long long v = lng >= 2 ? (isSigned ? va_arg(ap, long long) : (long long)va_arg(ap, unsigned long long))
                          : lng == 1 ? (isSigned ? va_arg(ap, long) : (long long)va_arg(ap, unsigned long))
                                     : (isSigned ? va_arg(ap, int) : (long long)va_arg(ap, unsigned int));
            if (width >= 0 && precision >= 0) {
                if (lng >= 2) std::snprintf(buf, sizeof buf, pattern, w, pr, v);
                else if (lng == 1) std::snprintf(buf, sizeof buf, pattern, w, pr, (long)v);
                else std::snprintf(buf, sizeof buf, pattern, w, pr, (int)v);
            } else if (width >= 0 || precision >= 0) {
                int one = width >= 0 ? w : pr;
                if (lng >= 2) std::snprintf(buf, sizeof buf, pattern, one, v);
                else if (lng == 1) std::snprintf(buf, sizeof buf, pattern, one, (long)v);
                else std::snprintf(buf, sizeof buf, pattern, one, (int)v);
            } else {
                if (lng >= 2) std::snprintf(buf, sizeof buf, pattern, v);
                else if (lng == 1) std::snprintf(buf, sizeof buf, pattern, (long)v);
                else std::snprintf(buf, sizeof buf, pattern, (int)v);
            }
            out.PutAscii(buf);
            break;
        }
        case 'f':
        case 'e':
        case 'g':
        case 'E':
        case 'G': {
            // No length modifier applies to a double.
            sl = 1;
            pattern[0] = '%';
            pattern[sl] = 0;
            std::snprintf(pattern + 1, sizeof pattern - 1, "%s%s%s%c", left ? "-" : "", width >= 0 ? "*" : "",
                          precision >= 0 ? ".*" : "", (char)conv);
            double v = va_arg(ap, double);
            if (width >= 0 && precision >= 0) std::snprintf(buf, sizeof buf, pattern, w, pr, v);
            else if (width >= 0) std::snprintf(buf, sizeof buf, pattern, w, v);
            else if (precision >= 0) std::snprintf(buf, sizeof buf, pattern, pr, v);
            else std::snprintf(buf, sizeof buf, pattern, v);
            out.PutAscii(buf);
            break;
        }
        case 'c':
        case 's':
        case 'S': {
            uint16_t one[2] = {0, 0};
            const uint16_t* ws = nullptr;
            const char* ns = nullptr;
            if (conv == 'c') {
                one[0] = (uint16_t)va_arg(ap, int);
                ws = one;
            } else if (conv == 's') {
                ws = va_arg(ap, const uint16_t*);
            } else {
                ns = va_arg(ap, const char*);
            }
            static const uint16_t nullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
            if (!ws && !ns) ws = nullText;
            int n = 0;
            int maxN = precision >= 0 && conv != 'c' ? precision : 1 << 30;
            while (n < maxN && (ws ? ws[n] : ns[n])) ++n;
            if (!left)
                for (int k = n; k < w; ++k) out.Put(' ');
            // Bytes of a %S text are widened one by one, so it suits ASCII; a two-byte GBK
            // character would come out as two units.
            for (int k = 0; k < n; ++k) out.Put(ws ? ws[k] : (uint16_t)(unsigned char)ns[k]);
            if (left)
                for (int k = n; k < w; ++k) out.Put(' ');
            break;
        }
        default:
            // An unknown conversion is copied, so a stray '%' shows instead of eating arguments.
            out.Put('%');
            if (conv) out.Put(conv);
            break;
        }
    }
    dest[out.len] = 0;
    return (int)out.len;
}

int qdx_hmi_FormatWide(uint16_t* dest, size_t cap, const uint16_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = qdx_hmi_FormatWideV(dest, cap, format, ap);
    va_end(ap);
    return n;
}

// Takes the format in GBK, but its arguments follow the rules of qdx_hmi_FormatWideV, so %s still
// expects wide text. Returns 1 once the format was converted and 0 otherwise, not a length. dest
// is zeroed over its full cap, also when the converter is not available.
int qdx_hmi_FormatWideFromGbk(uint16_t* dest, size_t cap, const char* gbkFormat, ...)
{
    if (!dest || cap == 0) return 0;
    std::memset(dest, 0, cap * sizeof(uint16_t));
    const HmiWidgetPort* p = qdx_hmi_Widgets()->port;
    if (!gbkFormat || !p || !p->gbkToWide) return 0;
    uint16_t wideFormat[1024];
    // The converter is given no capacity, so the input is limited instead: 1023 bytes at one unit
    // each at most, plus a terminator, fit the 1024 units of wideFormat.
    int n = qdx_hmi_GbkCutLength(gbkFormat, (int)(sizeof wideFormat / sizeof wideFormat[0]) - 1);
    char cut[1024];
    std::memcpy(cut, gbkFormat, (size_t)n);
    cut[n] = 0;
    p->gbkToWide(reinterpret_cast<const uint8_t*>(cut), wideFormat);
    va_list ap;
    va_start(ap, gbkFormat);
    qdx_hmi_FormatWideV(dest, cap, wideFormat, ap);
    va_end(ap);
    return 1;
}

// Tests a square of 1500 units each way, edges included, not a circle: an offset of (1500, 1500)
// is still near. The 64-bit differences keep coordinates at opposite ends of the int32 range from
// overflowing.
bool qdx_hmi_IsPointNear(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int64_t dx = (int64_t)x1 - x2, dy = (int64_t)y1 - y2;
    return dx >= -1500 && dx <= 1500 && dy >= -1500 && dy <= 1500;
}

namespace {
struct PunctPair {
    uint16_t from;
    uint16_t to;
};

// Full-width forms and the common Chinese punctuation, sorted by code, for name search.
constexpr std::array<PunctPair, 129> BuildPunctuationTable()
{
    // The size must match exactly: 36 entries listed below plus 94 full-width forms less the
    // skipped one make 129. An entry too many fails to compile, while one too few leaves a zero
    // entry at the end, which breaks both the order and the range test in
    // qdx_hmi_NormalisePunctuation.
    std::array<PunctPair, 129> t{};
    const PunctPair extra[] = {
        {0x00B7, '.'}, {0x00D7, '*'}, {0x00F7, '\\'}, {0x2014, '-'}, {0x2018, '\''}, {0x2019, '\''},
        {0x201C, '"'}, {0x201D, '"'}, {0x3001, '\\'}, {0x3002, '.'}, {0xFE30, ':'}, {0xFE31, '|'},
        {0xFE50, ','}, {0xFE52, '.'}, {0xFE54, ';'}, {0xFE55, ':'}, {0xFE56, '?'}, {0xFE57, '!'},
        {0xFE59, '('}, {0xFE5A, ')'}, {0xFE5B, '{'}, {0xFE5C, '}'}, {0xFE5D, '('}, {0xFE5E, ')'},
        {0xFE5F, '#'}, {0xFE60, '&'}, {0xFE61, '*'}, {0xFE62, '+'}, {0xFE63, '-'}, {0xFE64, '<'},
        {0xFE65, '>'}, {0xFE66, '='}, {0xFE68, '\\'}, {0xFE69, '$'}, {0xFE6A, '%'}, {0xFE6B, '@'},
    };
    size_t n = 0;
    for (const PunctPair& p : extra) t[n++] = p;
    for (uint16_t u = 0xFF01; u <= 0xFF5E; ++u) {
        if (u == 0xFF0A) continue;  // the full-width asterisk is kept as it is
        // Full-width forms run parallel to ASCII from '!' on, letters and digits included: 0xFF21
        // - 0xFF01 + 0x21 is 0x41, 'A'. The full-width grave accent is the exception and becomes
        // an apostrophe.
        t[n++] = PunctPair{u, u == 0xFF40 ? (uint16_t)'\'' : (uint16_t)(u - 0xFF01 + 0x21)};
    }
    return t;
}

constexpr std::array<PunctPair, 129> kPunctuation = BuildPunctuationTable();
}  // namespace

// Replaces unit for unit in place, so the length never changes. Units outside the table's range,
// plain ASCII among them, skip the search; the others are looked up by bisection, which depends on
// the table being sorted by from.
void qdx_hmi_NormalisePunctuation(uint16_t* text)
{
    if (!text) return;
    for (; *text; ++text) {
        uint16_t u = *text;
        if (u < kPunctuation.front().from || u > kPunctuation.back().from) continue;
        size_t lo = 0, hi = kPunctuation.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (kPunctuation[mid].from < u) lo = mid + 1;
            else hi = mid;
        }
        if (lo < kPunctuation.size() && kPunctuation[lo].from == u) *text = kPunctuation[lo].to;
    }
}

// Joins the characters at 0 to 2 and 7 to 10: "ABCDEFGHIJKLM" gives "ABCHIJK". dest needs 8 bytes.
// A text of 7 characters or fewer contributes only its first three.
void qdx_hmi_BuildVersionText(const char* mapVersion, char* dest)
{
    if (!dest) return;
    dest[0] = 0;
    if (!mapVersion) return;
    size_t len = strnlen(mapVersion, 64);
    int n = 0;
    for (size_t i = 0; i <= 2 && i < len; ++i) dest[n++] = mapVersion[i];
    for (size_t i = 7; i <= 10 && i < len; ++i) dest[n++] = mapVersion[i];
    dest[n] = 0;
}

// Edition tags: short codes that may appear in the four characters at index 7 of the map
// version text.
static const char kEditionTags[7][64] = {"QX", "QH", "QP", "QS", "QT", "QV", "QZ"};

bool qdx_hmi_IsEditionTagged(const char* mapVersion)
{
    if (!mapVersion || strnlen(mapVersion, 64) < 8) return false;
    char window[5] = {0};
    // The window ends at the terminator, so a text of 8 characters gives a window of one. A tag
    // may start anywhere inside it: "1234567xQXy" matches through "xQXy", but a tag that begins at
    // index 6 does not.
    for (int i = 0; i < 4 && mapVersion[7 + i]; ++i) window[i] = mapVersion[7 + i];
    for (const char* tag : kEditionTags)
        if (tag[0] && std::strstr(window, tag)) return true;
    return false;
}

bool qdx_hmi_IsDeviceClass3()
{
    const HmiWidgetConfig* c = &qdx_hmi_Widgets()->config;
    return c->deviceClassSwitch && c->deviceValue >= 30 && c->deviceValue <= 39;
}

// ---- Place names of map positions ----------------------------------------------------------
// The names come from the search's district records. Looking a district up is not cheap, so
// each of the two users keeps a cache box around its last point: the place name of the map
// cursor (3000 units) and the region the vehicle is in (8000 units).

static bool IsTopLevelCode(int32_t code)
{
    return code == 10000 || code == 20000 || code == 30000 || code == 40000 || code == 852000 || code == 853000;
}

// Single gateway to the district hook. Codes of 0 or less fail here without calling it, which is
// how a point without a district and a missing parent end the chains in the callers. out is
// meaningful only when the result is true; the name is then terminated by force.
static bool District(int32_t code, HmiDistrict* out)
{
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    if (!h || !h->getDistrict || code <= 0) return false;
    std::memset(out, 0, sizeof *out);
    if (!h->getDistrict(code, out)) return false;
    out->name[DISTRICT_NAME_UNITS - 1] = 0;
    return true;
}

static void PutName(uint16_t* dest, const uint16_t* name)
{
    if (dest) qdx_hmi_WideCopy(dest, DISTRICT_NAME_UNITS, name);
}

// Climbs from the district at the point to its parent and grandparent, writing each name as it is
// found. Names not reached stay untouched, so callers pass cleared buffers of DISTRICT_NAME_UNITS
// units. level is both input and output: -2 on entry asks for the code one step above the
// district, and on return it tells how far the climb got. Without a district the result is -1 and
// level keeps its value.
int32_t qdx_hmi_GetDistrictNames(int32_t x, int32_t y, uint16_t* province, uint16_t* city, uint16_t* district,
                                 int* level)
{
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    int asked = level ? *level : 0;
    HmiDistrict d, parent, grand;
    int32_t code = h && h->findDistrictAtPoint ? h->findDistrictAtPoint(x, y) : -1;
    if (!District(code, &d)) return -1;
    PutName(district, d.name);
    if (level) *level = 1;
    // Tested before the parent is looked up: a top-level parent code is the answer itself, so the
    // request succeeds even without a record for it, and city stays unwritten.
    if (asked == -2 && IsTopLevelCode(d.parentCode)) {
        if (level) *level = 2;
        return d.parentCode;
    }
    if (!District(d.parentCode, &parent)) return d.code;
    PutName(city, parent.name);
    if (level) *level = 2;
    // Under a top-level parent there is no province name to add, but the lookup went through.
    if (IsTopLevelCode(parent.code)) {
        if (level) *level = 3;
        return d.code;
    }
    if (asked == -2) return parent.code;
    if (!District(parent.parentCode, &grand)) return d.code;
    PutName(province, grand.name);
    if (level) *level = 3;
    return d.code;
}

int32_t qdx_hmi_GetCurrentDistrictNames(uint16_t* province, uint16_t* city, uint16_t* district, int* level)
{
    const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks;
    int32_t x = 0, y = 0;
    if (!h || !h->usableVehiclePosition || !h->usableVehiclePosition(&x, &y)) return -1;
    return qdx_hmi_GetDistrictNames(x, y, province, city, district, level);
}

// An empty part counts as not contained, so callers have to test for it themselves, as the place
// name code does for an empty city.
static bool Contains(const uint16_t* text, const uint16_t* part)
{
    int lt = qdx_hmi_WideLength(text), lp = qdx_hmi_WideLength(part);
    if (lp == 0) return false;
    for (int i = 0; i + lp <= lt; ++i)
        if (std::memcmp(text + i, part, sizeof(uint16_t) * (size_t)lp) == 0) return true;
    return false;
}

static bool WithinBox(const PlaceNameRecord* c, int32_t x, int32_t y, int64_t box)
{
    int64_t dx = (int64_t)x - c->x, dy = (int64_t)y - c->y;
    // The used flag keeps a cleared record, whose point is (0, 0), from matching positions near
    // the origin.
    return c->used && dx >= -box && dx <= box && dy >= -box && dy <= box;
}

static const size_t kPlaceTextUnits = 2 * DISTRICT_NAME_UNITS + 1;

// Looks the place up only when the point leaves the 3000-unit box around the last lookup. out
// receives the whole record even when the result is 0, and may then still hold the names of an
// earlier place, so the result must be checked first.
int qdx_hmi_GetPlaceNameNear(int32_t x, int32_t y, PlaceNameRecord* out)
{
    PlaceNameRecord* c = &qdx_hmi_Widgets()->placeCache;
    if (!WithinBox(c, x, y, 3000)) {
        uint16_t province[DISTRICT_NAME_UNITS] = {}, city[DISTRICT_NAME_UNITS] = {}, district[DISTRICT_NAME_UNITS] = {};
        int level = 0;
        int32_t code = qdx_hmi_GetDistrictNames(x, y, province, city, district, &level);
        // The box moves before the result is judged, so a point without a district is not looked
        // up again until the position has left the box.
        c->x = x, c->y = y, c->used = 1;
        if (code <= 0) {
            c->valid = 0;
            c->districtCode = 0;
        } else if (code != c->districtCode || !c->valid) {
            c->districtCode = code;
            c->valid = 1;
            qdx_hmi_WideCopy(c->province, DISTRICT_NAME_UNITS, province);
            qdx_hmi_WideCopy(c->city, DISTRICT_NAME_UNITS, city);
            qdx_hmi_WideCopy(c->district, DISTRICT_NAME_UNITS, district);
            static const uint16_t twoNames[] = {'%', 's', '%', 's', 0};
            if (district[0]) {
                // The city is left out where the district name already contains it or there is
                // none; otherwise the two are joined, city first. Without a district name, the
                // branch below joins province and city, or shows one of them if they are equal.
                if (Contains(district, city) || !city[0]) qdx_hmi_WideCopy(c->text, kPlaceTextUnits, district);
                else if (qdx_hmi_WideCompare(city, district) != 0)
                    qdx_hmi_FormatWide(c->text, kPlaceTextUnits, twoNames, city, district);
                else qdx_hmi_WideCopy(c->text, kPlaceTextUnits, city);
            } else if (qdx_hmi_WideCompare(province, city) != 0) {
                qdx_hmi_FormatWide(c->text, kPlaceTextUnits, twoNames, province, city);
            } else {
                qdx_hmi_WideCopy(c->text, kPlaceTextUnits, province);
            }
        }
    }
    if (out) *out = *c;
    return c->valid;
}

// Returns the text to announce after a change of region, else null. The pointer refers to shared
// state that the next change overwrites. changed is set to 1 only together with a non-null result.
const uint16_t* qdx_hmi_GetRegionNameChange(int32_t x, int32_t y, int announce, int* changed)
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    PlaceNameRecord* c = &w->regionCache;
    if (changed) *changed = 0;
    if (WithinBox(c, x, y, 8000)) return nullptr;
    uint16_t province[DISTRICT_NAME_UNITS] = {}, city[DISTRICT_NAME_UNITS] = {}, district[DISTRICT_NAME_UNITS] = {};
    int level = 0;
    int32_t code = qdx_hmi_GetDistrictNames(x, y, province, city, district, &level);
    c->x = x, c->y = y, c->used = 1;
    // A failed lookup keeps the old region, so driving through a gap in the data and back into the
    // same district announces nothing.
    if (code <= 0 || code == c->districtCode) return nullptr;
    // Only what is new is announced: the parts equal to the last region, a city equal to
    // its province and a district equal to its city are left out.
    const size_t cap = sizeof w->regionText / sizeof w->regionText[0];
    uint16_t text[3 * DISTRICT_NAME_UNITS + 1] = {};
    if (qdx_hmi_WideCompare(province, c->province) != 0) qdx_hmi_WideAppend(text, cap, province);
    if (qdx_hmi_WideCompare(city, province) != 0 && qdx_hmi_WideCompare(city, c->city) != 0)
        qdx_hmi_WideAppend(text, cap, city);
    if (qdx_hmi_WideCompare(district, city) != 0 && qdx_hmi_WideCompare(district, c->district) != 0)
        qdx_hmi_WideAppend(text, cap, district);
    // Has to be computed before regionText is overwritten below; likewise, the parts above are
    // compared before the cached names are replaced. With announce set, a text equal to the last
    // one is returned as well.
    bool differs = qdx_hmi_WideCompare(text, w->regionText) != 0;
    c->districtCode = code;
    c->valid = 1;
    qdx_hmi_WideCopy(c->province, DISTRICT_NAME_UNITS, province);
    qdx_hmi_WideCopy(c->city, DISTRICT_NAME_UNITS, city);
    qdx_hmi_WideCopy(c->district, DISTRICT_NAME_UNITS, district);
    qdx_hmi_WideCopy(w->regionText, cap, text);
    // The first lookup after a reset compares with the empty text, so it reports the region.
    if (!text[0] || (!differs && !announce)) return nullptr;
    if (changed) *changed = 1;
    return w->regionText;
}

// Clearing the used flags forces a lookup on the next call even at the same point, and the emptied
// region text and names make the next region be reported in full.
void qdx_hmi_ResetPlaceNameCache()
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    std::memset(&w->placeCache, 0, sizeof w->placeCache);
    std::memset(&w->regionCache, 0, sizeof w->regionCache);
    w->regionText[0] = 0;
}

// Builds the title from the outermost name inwards and keeps it until another code is asked for. A
// code of 0 or less is replaced by 10000 and written back to the caller; a null pointer means
// 10000 too. A failed lookup leaves an empty title that is kept in the same way. The returned
// buffer is shared and rewritten by each call.
const uint16_t* qdx_hmi_GetPageTitle(int32_t* districtCode, int maxChars)
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    int32_t code = districtCode ? *districtCode : 10000;
    if (code <= 0) {
        code = 10000;
        if (districtCode) *districtCode = code;
    }
    if (code != w->titleDistrict) {
        w->titleDistrict = code;
        HmiDistrict d, parent, grand;
        const size_t cap = sizeof w->pageTitle / sizeof w->pageTitle[0];
        w->pageTitle[0] = 0;
        if (District(code, &d)) {
            bool hasParent = District(d.parentCode, &parent);
            if (hasParent && District(parent.parentCode, &grand)) qdx_hmi_WideAppend(w->pageTitle, cap, grand.name);
            if (hasParent) qdx_hmi_WideAppend(w->pageTitle, cap, parent.name);
            qdx_hmi_WideAppend(w->pageTitle, cap, d.name);
        }
    }
    uint16_t* shown = w->pageTitleShown;
    int len = qdx_hmi_WideLength(w->pageTitle);
    // A maxChars of 2 or less means no limit, since the two dots alone would fill it.
    if (maxChars <= 2 || len <= maxChars) {
        qdx_hmi_WideCopy(shown, sizeof w->pageTitleShown / sizeof shown[0], w->pageTitle);
        return shown;
    }
    // The end of a district title is the part that tells districts apart.
    std::memcpy(shown, w->pageTitle + len - maxChars, sizeof(uint16_t) * (size_t)maxChars);
    shown[0] = '.', shown[1] = '.';
    shown[maxChars] = 0;
    return shown;
}

// The text is cut to 79 units in a local array that ends with this call, so the hook must not keep
// the pointer. The same value is returned whether or not a hook was there to show the box, so it
// is no sign of success.
static int OpenMessageBox(const uint16_t* text, int twoButtons, void (*callback)(int), int value)
{
    HmiWidgetState* w = qdx_hmi_Widgets();
    uint16_t cut[80];
    qdx_hmi_WideCopy(cut, 80, text);
    int caller = w->hooks && w->hooks->currentScreenId ? w->hooks->currentScreenId() : 0;
    if (w->hooks && w->hooks->messageBoxShow)
        w->hooks->messageBoxShow(twoButtons, w->config.messageBoxTitle, cut, callback, value, caller);
    return 800002;
}

int qdx_hmi_ShowMessage(const uint16_t* text) { return OpenMessageBox(text, 0, nullptr, 0); }

int qdx_hmi_ShowMessageWithCallback(const uint16_t* text, void (*callback)(int), int value)
{
    return OpenMessageBox(text, 1, callback, value);
}
