// Runs the geometry tables: each row is one field of the store, each cell the rule for
// one set in a small expression notation (see the head of layouts/tables/map.lay).
//
// The text is evaluated when a set runs rather than turned into C++, so a reader sees the
// layout exactly as the tables state it and a checker can run every set against a skin
// of its own. Parsing a few hundred short rows costs microseconds and holds no state: the
// store itself is the only thing written. Arithmetic is 32-bit signed, division rounds
// toward zero (C++ semantics) and each value is stored truncated to its field's width.
#include <cstring>

#include "layouts/lay_internal.h"

namespace {

// The state of one cell's evaluation. The parse functions share it by reference and read left to
// right, each leaving p just past what it used.
struct Cursor {
    const char* p;
    const char* end;
    LayoutSetId set;
    const char* record;
    int index;  // the element an array row is writing, -1 outside one
    // 0 while all is well. Once it is set the returned numbers mean nothing, so callers must test
    // it and not the value.
    int error;
};

void skipSpace(Cursor& c)
{
    while (c.p < c.end && (*c.p == ' ' || *c.p == '\t')) ++c.p;
}

bool isIdentChar(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

// Two- and four-byte fields are read as signed, other widths as one unsigned byte: 0xFFFF in a
// two-byte field gives -1, 0xFF in a byte gives 255. The caller must have checked element against
// the field's count. memcpy keeps the read valid at an unaligned offset.
int32_t readField(const LayoutField* f, int element)
{
    const unsigned char* base =
        reinterpret_cast<const unsigned char*>(qdx_lay_Store()) + f->offset + size_t(element) * size_t(f->width);
    if (f->width == 2) {
        int16_t v;
        std::memcpy(&v, base, 2);
        return v;
    }
    if (f->width == 4) {
        int32_t v;
        std::memcpy(&v, base, 4);
        return v;
    }
    return *base;
}

// Declared ahead because parentheses, w/h/c arguments and element indices restart the grammar at
// its lowest precedence.
int32_t parseSum(Cursor& c);

// Reads the tightest-binding piece: a minus sign, a parenthesis, a number or a name, tested in
// that order. Whatever fits none of them is a bad expression.
int32_t parseFactor(Cursor& c)
{
    skipSpace(c);
    if (c.p >= c.end) {
        c.error = LAYOUT_TABLE_BAD_EXPRESSION;
        return 0;
    }
    char ch = *c.p;
    if (ch == '-') {
        ++c.p;
        // The minus covers one factor only, so -7/2 is (-7)/2 = -3.
        return -parseFactor(c);
    }
    if (ch == '(') {
        ++c.p;
        int32_t v = parseSum(c);
        skipSpace(c);
        if (c.p >= c.end || *c.p != ')') c.error = LAYOUT_TABLE_BAD_EXPRESSION;
        else ++c.p;
        return v;
    }
    if (ch >= '0' && ch <= '9') {
        // 64 bits let the range test below run after each digit, before the total can overflow.
        int64_t v = 0;
        int base = 10;
        if (ch == '0' && c.p + 1 < c.end && (c.p[1] == 'x' || c.p[1] == 'X')) {
            base = 16;
            c.p += 2;
        }
        while (c.p < c.end) {
            char d = *c.p;
            int digit = d >= '0' && d <= '9'   ? d - '0'
                        : base == 16 && d >= 'a' && d <= 'f' ? d - 'a' + 10
                        : base == 16 && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                              : -1;
            if (digit < 0) break;
            v = v * base + digit;
            if (v > 0xFFFFFFFFll) {
                c.error = LAYOUT_TABLE_BAD_EXPRESSION;
                return 0;
            }
            ++c.p;
        }
        // Values above 0x7FFFFFFF wrap to negative ones, so 0xFFFFFFFF means the same as -1 and a
        // full 32-bit pattern can be written.
        return int32_t(uint32_t(v));
    }
    if (!isIdentChar(ch)) {
        c.error = LAYOUT_TABLE_BAD_EXPRESSION;
        return 0;
    }
    const char* start = c.p;
    while (c.p < c.end && isIdentChar(*c.p)) ++c.p;
    size_t len = size_t(c.p - start);
    const LayoutSet& set = kLayoutSets[c.set];
    // The single letters are tested before the field lookup and so hide a field of the same name.
    if (len == 1 && *start == 'W') return set.width;
    if (len == 1 && *start == 'H') return set.height;
    // M: 1 while the device configuration mirrors the text-entry screens, else 0.
    if (len == 1 && *start == 'M') return qdx_lay_Sources()->mirrorTextEntry == 1 ? 1 : 0;
    // i: the element of an array row being written.
    if (len == 1 && *start == 'i' && c.index >= 0) return c.index;
    // The parenthesis must follow the letter directly: "w (3)" is looked up as a field named w.
    if (len == 1 && (*start == 'w' || *start == 'h' || *start == 'c') && c.p < c.end &&
        *c.p == '(') {
        ++c.p;
        int32_t n = parseSum(c);
        skipSpace(c);
        if (c.p >= c.end || *c.p != ')') {
            c.error = LAYOUT_TABLE_BAD_EXPRESSION;
            return 0;
        }
        ++c.p;
        const LayoutSources* src = qdx_lay_Sources();
        if (*start == 'c') {
            if (n < 0 || n >= SCHEME_COLOUR_COUNT) {
                c.error = LAYOUT_TABLE_BAD_PICTURE;
                return 0;
            }
            return int32_t(src->colours[n]);
        }
        if (n < 0 || n >= SKIN_PICTURE_COUNT) {
            c.error = LAYOUT_TABLE_BAD_PICTURE;
            return 0;
        }
        return *start == 'w' ? src->pictures[n].width : src->pictures[n].height;
    }
    // A field: "name" of the current record or "Record.name".
    const char* record = c.record;
    // qdx_lay_FindField takes the record without a length, so the name is copied here and
    // terminated. The buffer sits outside the if because record points into it until the lookup.
    char recordName[64];
    if (c.p < c.end && *c.p == '.') {
        if (len >= sizeof recordName) {
            c.error = LAYOUT_TABLE_UNKNOWN_FIELD;
            return 0;
        }
        std::memcpy(recordName, start, len);
        recordName[len] = 0;
        record = recordName;
        ++c.p;
        start = c.p;
        while (c.p < c.end && isIdentChar(*c.p)) ++c.p;
        len = size_t(c.p - start);
    }
    const LayoutField* f = qdx_lay_FindField(record, start, len);
    if (!f) {
        c.error = LAYOUT_TABLE_UNKNOWN_FIELD;
        return 0;
    }
    // An array field is read by element, name[expression]; a bare one means nothing.
    int element = 0;
    if (c.p < c.end && *c.p == '[') {
        ++c.p;
        element = parseSum(c);
        skipSpace(c);
        if (c.error) return 0;
        // A field with a count of 1 takes no index, not even [0].
        if (c.p >= c.end || *c.p != ']' || f->count == 1) {
            c.error = LAYOUT_TABLE_BAD_EXPRESSION;
            return 0;
        }
        ++c.p;
        if (element < 0 || element >= f->count) {
            c.error = LAYOUT_TABLE_BAD_EXPRESSION;
            return 0;
        }
    } else if (f->count != 1) {
        c.error = LAYOUT_TABLE_BAD_EXPRESSION;
        return 0;
    }
    // Reads the store as it is now: a row that names another field sees what earlier rows have
    // already written, so the order of rows matters.
    return readField(f, element);
}

int32_t parseProduct(Cursor& c)
{
    int32_t v = parseFactor(c);
    for (;;) {
        skipSpace(c);
        if (c.error || c.p >= c.end || (*c.p != '*' && *c.p != '/' && *c.p != '%')) return v;
        char op = *c.p++;
        int32_t r = parseFactor(c);
        if (op == '*') {
            // Multiplied as unsigned, where overflow wraps; signed overflow is undefined in C++.
            v = int32_t(uint32_t(v) * uint32_t(r));
        } else if (r == 0) {
            c.error = LAYOUT_TABLE_DIVIDE_BY_ZERO;
            return 0;
        } else if (v == INT32_MIN && r == -1) {
            // The quotient 2147483648 does not fit 32 bits and the division itself could trap. The
            // wrapped quotient is INT32_MIN again and the remainder is 0.
            v = op == '%' ? 0 : v;
        } else {
            v = op == '/' ? v / r : v % r;
        }
    }
}

// Sums take whole products as operands, which gives * / % their precedence. Reading stops at a
// character it does not know, such as ")" or "]", and the caller decides whether that belongs
// there.
int32_t parseSum(Cursor& c)
{
    int32_t v = parseProduct(c);
    for (;;) {
        skipSpace(c);
        if (c.error || c.p >= c.end || (*c.p != '+' && *c.p != '-')) return v;
        char op = *c.p++;
        int32_t r = parseProduct(c);
        v = op == '+' ? int32_t(uint32_t(v) + uint32_t(r)) : int32_t(uint32_t(v) - uint32_t(r));
    }
}

// Keeps the low bits: 70000 becomes 4464 in a two-byte field and 300 becomes 44 in a byte. A later
// read returns the cut value.
void writeField(const LayoutField* f, int element, int32_t v)
{
    unsigned char* base =
        reinterpret_cast<unsigned char*>(qdx_lay_Store()) + f->offset + size_t(element) * size_t(f->width);
    if (f->width == 2) {
        int16_t t = int16_t(v);
        std::memcpy(base, &t, 2);
    } else if (f->width == 4) {
        std::memcpy(base, &v, 4);
    } else {
        *base = uint8_t(v);
    }
}

const char* trimStart(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}
// Carriage returns go too, so text with CRLF line ends parses alike. A blank range comes back
// empty.
const char* trimEnd(const char* start, const char* p)
{
    while (p > start && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\r')) --p;
    return p;
}

// An array row's cell: one expression over i for every element, "N: expression" for the
// first N elements only (the rest stay unset), or a list "a; b; c" with one expression per
// element from the first ("-" leaves one unset).
int runArrayCell(const LayoutField* f, const char* s, const char* e, LayoutSetId set, const char* record)
{
    // The list form is tested first, so a count prefix cannot be combined with it: "2: a; b" fails
    // on its first item.
    if (std::memchr(s, ';', size_t(e - s))) {
        int k = 0;
        for (const char* q = s;; ++k) {
            const char* semi = static_cast<const char*>(std::memchr(q, ';', size_t(e - q)));
            const char* itemEnd = semi ? semi : e;
            const char* a = trimStart(q, itemEnd);
            const char* b = trimEnd(a, itemEnd);
            // Tested before the item is read, so a ";" after the last element is one item too
            // many. In a shorter list it leaves an empty expression, which also fails.
            if (k >= f->count) return LAYOUT_TABLE_BAD_ROW;
            if (!(b - a == 1 && *a == '-')) {
                int32_t v = 0;
                // k is passed on, so a list item may use i as well. Each element is stored at
                // once: after an error the earlier ones keep their new values.
                int r = qdx_lay_EvaluateElement(a, size_t(b - a), set, record, k, &v);
                if (r != LAYOUT_TABLE_OK) return r;
                writeField(f, k, v);
            }
            if (!semi) break;
            q = semi + 1;
        }
        return LAYOUT_TABLE_OK;
    }
    int n = f->count;
    const char* d = s;
    while (d < e && *d >= '0' && *d <= '9') ++d;
    if (d > s && d < e && *d == ':') {
        n = 0;
        // "3: i*4" on eight elements writes 0, 4 and 8 to the first three.
        for (const char* q = s; q < d; ++q) n = n * 10 + (*q - '0');
        if (n > f->count) return LAYOUT_TABLE_BAD_ROW;
        s = trimStart(d + 1, e);
    }
    for (int k = 0; k < n; ++k) {
        int32_t v = 0;
        int r = qdx_lay_EvaluateElement(s, size_t(e - s), set, record, k, &v);
        if (r != LAYOUT_TABLE_OK) return r;
        writeField(f, k, v);
    }
    return LAYOUT_TABLE_OK;
}

}  // namespace

int qdx_lay_EvaluateCell(const char* cell, size_t length, LayoutSetId set, const char* record,
                         int32_t* value)
{
    return qdx_lay_EvaluateElement(cell, length, set, record, -1, value);
}

// value is written only on success. The text needs no terminator, since length bounds the reading.
int qdx_lay_EvaluateElement(const char* cell, size_t length, LayoutSetId set, const char* record,
                            int index, int32_t* value)
{
    if (set < 0 || set >= LAYOUT_SET_COUNT) return LAYOUT_TABLE_BAD_ROW;
    Cursor c = {.p = cell, .end = cell + length, .set = set, .record = record, .index = index, .error = 0};
    if (c.p < c.end && *c.p == '~') ++c.p;  // a chosen constant: marked, evaluated alike
    int32_t v = parseSum(c);
    skipSpace(c);
    // The whole cell must be used up: "W 2" stops at the 2 and is refused. An earlier error keeps
    // its code.
    if (!c.error && c.p != c.end) c.error = LAYOUT_TABLE_BAD_EXPRESSION;
    if (c.error) return c.error;
    *value = v;
    return LAYOUT_TABLE_OK;
}

// Runs the rows of sections with the wanted block number and stops at the first error, leaving
// earlier rows written. set picks the column directly and must be a valid index; text must end in
// a zero byte.
LayoutTableError qdx_lay_RunTableBlock(const char* text, LayoutSetId set, int block)
{
    char record[64] = "";
    int sectionBlock = 0;
    int line = 0;
    const char* p = text;
    while (*p) {
        ++line;
        const char* eol = std::strchr(p, '\n');
        if (!eol) eol = p + std::strlen(p);
        const char* s = trimStart(p, eol);
        const char* e = trimEnd(s, eol);
        // Moved on before the line is handled, so each continue below goes to the next line.
        p = *eol ? eol + 1 : eol;
        if (s == e || *s == '#') continue;
        if (*s == '[') {
            // "[Record block N]"
            const char* q = s + 1;
            const char* nameEnd = q;
            while (nameEnd < e && isIdentChar(*nameEnd)) ++nameEnd;
            size_t len = size_t(nameEnd - q);
            const char* b = trimStart(nameEnd, e);
            // Eight characters is the least that fits: "block ", one digit and "]".
            if (len == 0 || len >= sizeof record || e - b < 8 || std::strncmp(b, "block ", 6) != 0 ||
                e[-1] != ']')
                return {LAYOUT_TABLE_BAD_SECTION, line};
            std::memcpy(record, q, len);
            record[len] = 0;
            sectionBlock = 0;
            for (const char* d = b + 6; d < e - 1; ++d) {
                if (*d < '0' || *d > '9') return {LAYOUT_TABLE_BAD_SECTION, line};
                sectionBlock = sectionBlock * 10 + (*d - '0');
            }
            continue;
        }
        if (record[0] == 0) return {LAYOUT_TABLE_BAD_SECTION, line};
        // Split the row: name, then one cell per set.
        const char* cells[LAYOUT_SET_COUNT + 1];
        const char* cellEnds[LAYOUT_SET_COUNT + 1];
        int count = 0;
        const char* q = s;
        for (;;) {
            const char* bar = static_cast<const char*>(std::memchr(q, '|', size_t(e - q)));
            const char* cellEnd = bar ? bar : e;
            // Guards the arrays before the write; the test after the loop catches rows with too
            // few cells.
            if (count > LAYOUT_SET_COUNT) return {LAYOUT_TABLE_BAD_ROW, line};
            cells[count] = trimStart(q, cellEnd);
            cellEnds[count] = trimEnd(cells[count], cellEnd);
            ++count;
            if (!bar) break;
            q = bar + 1;
        }
        if (count != LAYOUT_SET_COUNT + 1) return {LAYOUT_TABLE_BAD_ROW, line};
        // Looked up before the block test, so a misspelt field or a wrong cell count is reported
        // whichever block is run. Expressions in other blocks are not evaluated.
        const LayoutField* f = qdx_lay_FindField(record, cells[0], size_t(cellEnds[0] - cells[0]));
        if (!f) return {LAYOUT_TABLE_UNKNOWN_FIELD, line};
        if (sectionBlock != block) continue;
        const char* cell = cells[set + 1];
        size_t len = size_t(cellEnds[set + 1] - cell);
        if (len == 1 && *cell == '-') continue;  // not set in this size
        if (f->count == 1) {
            int32_t v = 0;
            int r = qdx_lay_EvaluateCell(cell, len, set, record, &v);
            if (r != LAYOUT_TABLE_OK) return {r, line};
            writeField(f, 0, v);
            continue;
        }
        int r = runArrayCell(f, cell, cell + len, set, record);
        if (r != LAYOUT_TABLE_OK) return {r, line};
    }
    return {LAYOUT_TABLE_OK, 0};
}
