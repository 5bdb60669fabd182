// Road and place names cut into their parts for the guidance panel: a main name, the
// alternatives in brackets and a tail. The separators are the half-width characters of
// "(),*;" (the map's names are UTF-16, where GBK's half-width punctuation keeps its code).
#include "guidance/gd.h"
#include "mapdata/mdb.h"

namespace {
// Copies [from, to) into a text of at most 19 characters and a zero.
void CopyPart(const uint16_t* from, const uint16_t* to, uint16_t* out)
{
    int32_t n = 0;
    for (const uint16_t* c = from; c < to && n < GD_NAME_PART_CHARS - 1; c++) out[n++] = *c;
    while (n < GD_NAME_PART_CHARS) out[n++] = 0;
}
}  // namespace

int32_t qdx_gd_CutNameAtSeparator(const uint16_t* name, int32_t chars, NameParts* parts)
{
    if (!name || !parts || chars <= 0 || name[0] == 0 || qdx_mdb_GetTextScript() != 1) return -1;
    const uint16_t* end = name;
    while (end < name + chars && *end) end++;
    *parts = NameParts{};
    const uint16_t* c = name;
    while (c < end && *c != u'(') c++;
    CopyPart(name, c, parts->main);
    if (c < end) {
        // The parts, up to the closing bracket; a sixth and later part are dropped.
        const uint16_t* start = ++c;
        for (;; c++) {
            bool stop = c == end || *c == u')';
            if (stop || *c == u',') {
                if (parts->count < GD_NAME_PARTS && c > start) CopyPart(start, c, parts->parts[parts->count++]);
                start = c + 1;
            }
            if (stop) break;
        }
    }
    while (c < end && *c != u';') c++;
    if (c < end) {
        const uint16_t* start = ++c;
        while (c < end && *c != u'*') c++;
        CopyPart(start, c, parts->tail);
    }
    return 0;
}
