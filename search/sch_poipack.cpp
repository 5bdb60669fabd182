// The reader of the separate point-of-interest package: the index "NSI.POC" with its grid
// of cells for the nearby search, and the record files "*.POI" with their category lists
// and name index for the name search. Nothing in the program opens the package; tools and
// tests do.
//
// Every count, offset and length read from the package is checked against its file's size
// and the work record's areas before it is used: a damaged file gives a result code and
// reads nothing past a buffer. A name index entry longer than a name can be (no terminator
// within SCH_PP_INDEX_NAME_MAX bytes) is refused and reported in the debug output, and the
// search goes on with the next entry; an index larger than the work area is refused whole
// with the message "POI Index Exceed Max length.", also in the debug output: no box stops
// the program for a file nobody asked it to trust.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/qdx_bytes.h"
#include "gfx/gfx.h"
#include "platform/plat_thread.h"
#include "search/sch.h"
#include "search/sch_poipack_format.h"

namespace {

// The name getters hand this back in place of null, so their result can be printed without a
// check.
const char kUnknown[] = "UNKNOWN";

// All or nothing: a seek that fails or a short read gives false, and dst may then be partly
// written. Comparing n with size - at, instead of at + n with size, cannot overflow, and an offset
// past the end leaves a negative remainder that refuses the read.
bool readAt(QdxFile* f, int64_t size, int64_t at, void* dst, uint32_t n)
{
    if (!f || at < 0 || (int64_t)n > size - at) return false;
    if (qdx_plat_FileSeek(f, at, QDX_SEEK_SET) != 0) return false;
    return qdx_plat_FileRead(f, dst, n) == (int32_t)n;
}

// The separator follows the style of the folder: a backslash when the folder contains one or is
// empty, else a slash. An empty folder gets none in front, so "" with "POI_DATA" and "NSI.POC"
// gives POI_DATA\NSI.POC, a path relative to the current folder.
void composePath(const char* folder, const char* a, const char* b, char* out, size_t cap)
{
    const char* sep = std::strchr(folder, '\\') || !folder[0] ? "\\" : "/";
    size_t n = std::strlen(folder);
    bool ends = n && (folder[n - 1] == '/' || folder[n - 1] == '\\');
    std::snprintf(out, cap, "%s%s%s%s%s", folder, ends || !n ? "" : sep, a, b ? sep : "", b ? b : "");
}

struct ListCollect {
    PoiPackWork* w;
};

// Takes one folder entry into w->files. Entries that are not record files are passed over with
// true; false comes only when the list is full.
bool collectPoiFile(const char* name, bool isDir, void* user)
{
    PoiPackWork* w = static_cast<ListCollect*>(user)->w;
    size_t n = std::strlen(name);
    // At least one character must stand before the four of the extension, and the name must leave
    // room for its terminator in the file name field.
    if (isDir || n < 5 || n >= SCH_PP_LIST_FILE_BYTES) return true;
    const char* ext = name + n - 4;
    // Setting bit 32 folds the case of a letter: 'P' is 0x50 and becomes 0x70, 'p'.
    if (!(ext[0] == '.' && (ext[1] | 32) == 'p' && (ext[2] | 32) == 'o' && (ext[3] | 32) == 'i')) return true;
    if (w->fileCount >= SCH_PP_MAX_FILES) return false;
    uint8_t* e = w->files[w->fileCount++];
    // The zero fill ends the name copied next and leaves the display field empty, which sends
    // qdx_sch_PoiPackFileName on to its other sources.
    std::memset(e, 0, SCH_PP_LIST_ENTRY);
    std::memcpy(e, name, n);
    return true;
}

// A record's first 56 bytes, unscrambled; false when it lies outside the file.
bool readRecord(QdxFile* f, int64_t size, int64_t recordsAt, uint32_t recordSize, int32_t scramble, int64_t number,
                uint8_t* out)
{
    if (number < 0 || recordSize < SCH_PP_RECORD_SHORT) return false;
    int64_t at = recordsAt + number * (int64_t)recordSize;
    // The whole record must lie in the file although only its first 56 bytes are read, so a long
    // record cut off by the end of the file is refused.
    if (at < recordsAt || at > size - (int64_t)recordSize) return false;
    if (!readAt(f, size, at, out, SCH_PP_RECORD_SHORT)) return false;
    qdx_sch_PoiPackScramble(out, scramble);
    return true;
}

// The record's name cut to 39 bytes without leaving half a character behind: a GBK name
// with an odd count of high bytes loses its last byte; a UTF-8 name is cut at a character.
void recordName(const uint8_t* record, int32_t textFlag, char* out)
{
    int32_t n = 0;
    while (n < 39 && record[SCH_PP_REC_NAME + n]) n++;
    if (textFlag) {
        // Only a name that goes on past 39 bytes is cut back. With one ASCII letter and then
        // three-byte characters, byte 39 is the last byte of the character begun at 37, so n steps
        // back from 39 to 37 and that character goes as a whole.
        if (n == 39 && record[SCH_PP_REC_NAME + 39])
            while (n > 0 && (record[SCH_PP_REC_NAME + n] & 0xC0) == 0x80) n--;
    } else {
        int32_t high = 0;
        for (int32_t i = 0; i < n; i++)
            if (record[SCH_PP_REC_NAME + i] >= 0x80) high++;
        if (high % 2) n--;
    }
    std::memcpy(out, record + SCH_PP_REC_NAME, (size_t)n);
    // n is at most 39, so at least one zero ends the name.
    std::memset(out + n, 0, (size_t)(40 - n));
}

// Turns an unscrambled record into a result. Distance and value stay zero here: the nearby search
// fills them in afterwards, the name search leaves them so.
void fillResult(const uint8_t* record, int32_t textFlag, PoiPackResult* r)
{
    std::memset(r, 0, sizeof *r);
    recordName(record, textFlag, r->name);
    r->x = (int32_t)((int64_t)qdx_core_GetLeS32(record + SCH_PP_REC_X) * SCH_PP_POSITION_SCALE);
    r->y = (int32_t)((int64_t)qdx_core_GetLeS32(record + SCH_PP_REC_Y) * SCH_PP_POSITION_SCALE);
    r->code = (int32_t)(qdx_core_GetLeU32(record + SCH_PP_REC_CODE) & 0xFFFF);
}

// Clearing the caller's pointer lets the close be repeated, which the open and close functions
// rely on.
void closeFile(QdxFile** f)
{
    if (*f) qdx_plat_FileClose(*f);
    *f = nullptr;
}

// Returns a pointer into the work record, not a copy, so the name holds only until those bytes are
// loaded again or cleared. An empty name, or one without a terminator inside its field, reads as
// kUnknown.
const char* boundedName(const uint8_t* bytes, uint32_t cap, char* scratch)
{
    (void)scratch;
    return std::memchr(bytes, 0, cap) && bytes[0] ? reinterpret_cast<const char*>(bytes) : kUnknown;
}

// Brings the item counts of one entry's grid cells into w->cellCounts. They stay there for later
// searches of the same entry, so repeated calls read nothing.
bool loadCellTable(PoiPackWork* w, int32_t entry)
{
    if (w->cellEntry == entry) return true;
    // Dropped before the counts are overwritten: if a check below fails halfway, the mixed table
    // must not pass for the old entry's.
    w->cellEntry = -1;
    // The tables stand one after another behind the header and all the entries, in entry order.
    int64_t at = SCH_PP_NSI_HEADER + (int64_t)SCH_PP_NSI_ENTRY * w->entryCount + (int64_t)entry * SCH_PP_CELL_TABLE;
    uint8_t* raw = w->data;  // the table passes through the data area
    if (!readAt(w->nsiFile, w->nsiSize, at, raw, SCH_PP_CELL_TABLE)) return false;
    int64_t total = 0;
    for (int32_t c = 0; c < SCH_PP_CELLS; c++) {
        w->cellCounts[c] = qdx_core_GetLeS16(raw + 2 * c);
        if (w->cellCounts[c] < 0) return false;
        total += w->cellCounts[c];
    }
    // The cells must hold exactly the entry's items.
    if (total != qdx_core_GetLeS32(w->entries[entry] + SCH_PP_NSI_ENTRY_ITEMS)) return false;
    // Marked as loaded only after the sum agrees. The counts are added up to find where a cell's
    // items start, so a wrong total would lead the search into another entry's items.
    w->cellEntry = entry;
    return true;
}

}  // namespace

// The caller provides a block of this size, zero-filled before the first open, because opening
// first closes whatever files the record names.
uint32_t qdx_sch_PoiPackWorkSize() { return (uint32_t)sizeof(PoiPackWork); }

// Cells are numbered row by row, and qdx_sch_PoiPackFindNear splits the number back into column
// and row. A point outside the grid gives -1.
int32_t qdx_sch_PoiPackGridCell(int32_t x, int32_t y)
{
    // The differences are taken in 64 bits so that far coordinates cannot wrap.
    int64_t dx = (int64_t)x - SCH_PP_GRID_X0, dy = (int64_t)y - SCH_PP_GRID_Y0;
    // Tested before the division, which rounds toward zero: a point just left of the grid would
    // otherwise land in column 0.
    if (dx < 0 || dy < 0) return -1;
    int64_t column = dx / SCH_PP_CELL_WIDTH, row = dy / SCH_PP_CELL_HEIGHT;
    if (column >= SCH_PP_GRID_COLUMNS || row >= SCH_PP_GRID_ROWS) return -1;
    return (int32_t)(column + row * SCH_PP_GRID_COLUMNS);
}

// Afterwards the searches answer SCH_NO_DATA and the count getters 0. The two entry marks become
// -1 because 0 is a valid index.
void qdx_sch_PoiPackClose(PoiPackWork* w)
{
    if (!w) return;
    closeFile(&w->poiFile);
    closeFile(&w->nsiFile);
    w->openFile = -1;
    w->indexKind = 0;
    w->cellEntry = -1;
    w->entryCount = w->fileCount = w->categoryCount = 0;
}

// Returns 0 once the index file is accepted, else -1. The package opened before is closed even
// when the new folder is refused. The list of record files has no say in the result, so a package
// may open with none.
int32_t qdx_sch_PoiPackOpen(PoiPackWork* w, const char* dataFolder)
{
    if (!w) return -1;
    qdx_sch_PoiPackClose(w);  // a package opened before; a new work record is zero-filled
    if (!dataFolder || std::strlen(dataFolder) >= sizeof w->folder) return -1;
    // The record is cleared before the folder is copied into it, so dataFolder must not point into
    // w.
    std::memset(w, 0, sizeof *w);
    w->openFile = -1;
    w->cellEntry = -1;
    w->radius = SCH_PP_DEFAULT_RADIUS;
    std::strcpy(w->folder, dataFolder);
    char path[600];
    composePath(dataFolder, "POI_DATA", "NSI.POC", path, sizeof path);
    w->nsiFile = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!w->nsiFile) return -1;
    w->nsiSize = qdx_plat_FileSize(w->nsiFile);
    // Stays -1 when the header cannot be read, which fails the range check below.
    int32_t n = -1;
    if (readAt(w->nsiFile, w->nsiSize, 0, w->nsiHeader, SCH_PP_NSI_HEADER)) n = qdx_core_GetLeS32(w->nsiHeader + SCH_PP_NSI_COUNT);
    bool ok = n >= 0 && n <= SCH_PP_MAX_ENTRIES;
    // The count is already limited to SCH_PP_MAX_ENTRIES, so the entries fit their area.
    if (ok && n > 0) ok = readAt(w->nsiFile, w->nsiSize, SCH_PP_NSI_HEADER, w->entries, (uint32_t)n * SCH_PP_NSI_ENTRY);
    if (ok) {
        w->entryCount = n;
        w->nsiRecordSize = w->nsiHeader[SCH_PP_NSI_KIND] == SCH_PP_SHORT_MARK ? SCH_PP_RECORD_SHORT : SCH_PP_RECORD_LONG;
        w->nsiScramble = qdx_core_GetLeS32(w->nsiHeader + SCH_PP_NSI_SCRAMBLE);
        w->nsiTextFlag = qdx_core_GetLeS32(w->nsiHeader + SCH_PP_NSI_TEXT_FLAG) != 0;
        w->nsiItemsAt = SCH_PP_NSI_HEADER + (int64_t)n * (SCH_PP_NSI_ENTRY + SCH_PP_CELL_TABLE);
        int64_t at = w->nsiItemsAt;
        // The item areas follow each other without gaps, so each one starts where the sizes before
        // it end. With 10 and 4 items the second starts 10 items in, and the records start after
        // 14.
        for (int32_t e = 0; e < n && ok; e++) {
            int32_t items = qdx_core_GetLeS32(w->entries[e] + SCH_PP_NSI_ENTRY_ITEMS);
            w->entryItemsAt[e] = at;
            // 32767 is the most a cell's signed 16-bit count can express, so a larger total could
            // not agree with any cell table.
            ok = items >= 0 && items <= SCH_PP_CELLS * 32767LL;
            at += (int64_t)items * SCH_PP_ITEM;
        }
        w->nsiRecordsAt = at;
        ok = ok && at <= w->nsiSize;
    }
    if (!ok) {
        qdx_sch_PoiPackClose(w);
        return -1;
    }

    // The list of record files: POICAT.TLF read whole, else the .POI files of the folder.
    composePath(dataFolder, "POICAT.TLF", nullptr, path, sizeof path);
    // The folder is listed only when POICAT.TLF cannot be opened. A list file that opens but holds
    // no whole entry leaves the file count at 0.
    if (QdxFile* list = qdx_plat_FileOpen(path, QDX_FILE_READ)) {
        int64_t size = qdx_plat_FileSize(list);
        // The division drops an incomplete entry at the end of the list.
        int64_t count = size > 0 ? size / SCH_PP_LIST_ENTRY : 0;
        if (count > SCH_PP_MAX_FILES) count = SCH_PP_MAX_FILES;
        if (count > 0 && readAt(list, size, 0, w->files, (uint32_t)(count * SCH_PP_LIST_ENTRY))) {
            w->fileCount = (int32_t)count;
            // Both names end inside their fields whatever the file says.
            for (int32_t i = 0; i < w->fileCount; i++) {
                w->files[i][SCH_PP_LIST_FILE_BYTES - 1] = 0;
                w->files[i][SCH_PP_LIST_ENTRY - 1] = 0;
            }
        }
        qdx_plat_FileClose(list);
    } else {
        composePath(dataFolder, "POI_DATA", nullptr, path, sizeof path);
        ListCollect c{w};
        qdx_plat_ListDir(path, collectPoiFile, &c);
    }
    return 0;
}

// Collects the places within w->radius of a point, nearest first, from the point's cell and its
// neighbours; a place beyond those cells is not found however large the radius. A point outside
// the grid is no error and gives no results. SCH_BAD_STATE from a cell or record that could not be
// read still leaves the other hits in results, with count set.
int32_t qdx_sch_PoiPackFindNear(PoiPackWork* w, int32_t entry, int32_t x, int32_t y, PoiPackResult* results,
                                int32_t capacity, int32_t* count)
{
    if (count) *count = 0;
    if (!w || !w->nsiFile) return SCH_NO_DATA;
    if (!results || !count || capacity <= 0 || entry < 0 || entry >= w->entryCount) return SCH_BAD_ARG;
    if (capacity > SCH_PP_MAX_RESULTS) capacity = SCH_PP_MAX_RESULTS;
    int32_t centre = qdx_sch_PoiPackGridCell(x, y);
    if (centre < 0) return SCH_OK;
    if (!loadCellTable(w, entry)) return SCH_BAD_STATE;
    // The cells read below overwrite the data area, so a name index held there is gone and the
    // next name search must load it again.
    w->indexKind = 0;
    int32_t value = qdx_core_GetLeS32(w->entries[entry] + SCH_PP_NSI_ENTRY_VALUE);
    int32_t column = centre % SCH_PP_GRID_COLUMNS, row = centre / SCH_PP_GRID_COLUMNS;
    int32_t rc = SCH_OK;
    for (int32_t r = row - 1; r <= row + 1; r++) {
        for (int32_t c = column - 1; c <= column + 1; c++) {
            // At the grid's edge the neighbours outside are left out; without the column check,
            // column -1 would number the last cell of the row above.
            if (r < 0 || c < 0 || r >= SCH_PP_GRID_ROWS || c >= SCH_PP_GRID_COLUMNS) continue;
            int32_t cell = c + r * SCH_PP_GRID_COLUMNS;
            int64_t before = 0;
            // The items lie in cell order, so the counts of the earlier cells give the start. With
            // counts 3, 0 and 2 before it, cell 3 starts at item 5.
            for (int32_t k = 0; k < cell; k++) before += w->cellCounts[k];
            uint32_t bytes = (uint32_t)w->cellCounts[cell] * SCH_PP_ITEM;
            if (bytes == 0) continue;
            // The cell's items through the data area (a cell holds at most 32767 items).
            if (!readAt(w->nsiFile, w->nsiRecordsAt, w->entryItemsAt[entry] + before * SCH_PP_ITEM, w->data, bytes)) {
                rc = SCH_BAD_STATE;
                continue;
            }
            w->dataLength = bytes;
            for (uint32_t i = 0; i < bytes; i += SCH_PP_ITEM) {
                const uint8_t* item = w->data + i;
                int64_t ix = (int64_t)qdx_core_GetLeS32(item) * SCH_PP_POSITION_SCALE;
                int64_t iy = (int64_t)qdx_core_GetLeS32(item + 4) * SCH_PP_POSITION_SCALE;
                // The scaled position must fit the 32 bits of the distance function and the
                // result.
                if (ix < INT32_MIN || ix > INT32_MAX || iy < INT32_MIN || iy > INT32_MAX) continue;
                int32_t d = qdx_sch_PoiPackGaussKrugerDistance(x, y, (int32_t)ix, (int32_t)iy);
                if (d > w->radius) continue;
                // With the list full, a place no nearer than the last one is dropped before its
                // record is read from the file. At equal distance the place found first stays.
                if (*count >= capacity && d >= results[*count - 1].distance) continue;
                uint8_t record[SCH_PP_RECORD_SHORT];
                if (!readRecord(w->nsiFile, w->nsiSize, w->nsiRecordsAt, w->nsiRecordSize, w->nsiScramble,
                                qdx_core_GetLeS32(item + 8), record)) {
                    rc = SCH_BAD_STATE;
                    continue;
                }
                PoiPackResult hit;
                fillResult(record, w->nsiTextFlag, &hit);
                // The position of the index item replaces the one from the record, so that it
                // agrees with the distance.
                hit.x = (int32_t)ix;
                hit.y = (int32_t)iy;
                hit.distance = d;
                hit.value = value;
                // Insertion from the end; in a full list the last hit falls out. With capacity 3
                // and distances 10, 20, 30, a new 15 starts at slot 2, moves 20 there and settles
                // in slot 1, giving 10, 15, 20.
                int32_t at = *count < capacity ? *count : capacity - 1;
                while (at > 0 && results[at - 1].distance > d) {
                    if (at < capacity) results[at] = results[at - 1];
                    at--;
                }
                results[at] = hit;
                if (*count < capacity) (*count)++;
            }
        }
    }
    return rc;
}

// Makes file i the one the name search and the category getters work on. The file opened before is
// closed first, so after a failure past the index check no record file is open.
int32_t qdx_sch_PoiPackOpenFile(PoiPackWork* w, int32_t i)
{
    if (!w || !w->nsiFile) return SCH_NO_DATA;
    if (i < 0 || i >= w->fileCount) return SCH_BAD_ARG;
    closeFile(&w->poiFile);
    w->openFile = -1;
    // The data area may still hold the name index of the previous file.
    w->indexKind = 0;
    w->categoryCount = 0;
    char path[600];
    composePath(w->folder, "POI_DATA", reinterpret_cast<const char*>(w->files[i]), path, sizeof path);
    w->poiFile = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!w->poiFile) return SCH_NO_DATA;
    w->poiSize = qdx_plat_FileSize(w->poiFile);
    uint8_t* h = w->poiHeader;
    bool ok = readAt(w->poiFile, w->poiSize, 0, h, SCH_PP_POI_HEADER);
    if (ok) {
        // Two tables follow the header. Only the second, the categories, is loaded; the size of
        // the first is needed to step over it.
        int64_t a = qdx_core_GetLeU16(h + SCH_PP_POI_FIRST_COUNT), c = qdx_core_GetLeU16(h + SCH_PP_POI_CATEGORY_COUNT);
        int64_t lengths[SCH_PP_POI_AREAS], sum = 0;
        for (uint32_t k = 0; k < SCH_PP_POI_AREAS; k++) {
            lengths[k] = qdx_core_GetLeS32(h + SCH_PP_POI_LENGTHS + 4 * k);
            if (lengths[k] < 0) ok = false;
            sum += lengths[k];
        }
        // The areas follow the tables in the order of their lengths. With 100, 40 and 60 first,
        // the items start 100 bytes after the tables and the name index 140 bytes after; the
        // records start after the sum of all the lengths.
        int64_t tables = SCH_PP_POI_HEADER + SCH_PP_POI_ENTRY * (a + c);
        w->poiItemsAt = tables + lengths[0];
        w->poiIndexAt = w->poiItemsAt + lengths[1];
        w->poiRecordsAt = tables + sum;
        w->poiRecordSize = h[SCH_PP_POI_KIND] == SCH_PP_SHORT_MARK ? SCH_PP_RECORD_SHORT : SCH_PP_RECORD_LONG;
        w->poiScramble = qdx_core_GetLeS32(h + SCH_PP_POI_SCRAMBLE);
        w->poiTextFlag = h[SCH_PP_POI_TEXT_FLAG] != 0;
        ok = ok && c <= SCH_PP_MAX_CATEGORIES && w->poiRecordsAt <= w->poiSize &&
             (c == 0 || readAt(w->poiFile, w->poiSize, SCH_PP_POI_HEADER + SCH_PP_POI_ENTRY * a, w->categories,
                               (uint32_t)(c * SCH_PP_POI_ENTRY)));
        if (ok) {
            w->categoryCount = (int32_t)c;
            for (int32_t k = 0; k < w->categoryCount; k++) w->categories[k][SCH_PP_POI_ENTRY - 1] = 0;
        }
    }
    if (!ok) {
        closeFile(&w->poiFile);
        w->categoryCount = 0;
        return SCH_BAD_STATE;
    }
    // Set last, so that a file counts as open only when its header has passed.
    // qdx_sch_PoiPackFileName relies on this before it takes a name from the header.
    w->openFile = i;
    return SCH_OK;
}

// Finds the index names that contain the text and reads the record of each, in index order, until
// capacity is reached. A record that cannot be read gives SCH_BAD_STATE, but the scan goes on and
// the hits found are kept and counted.
int32_t qdx_sch_PoiPackFindByName(PoiPackWork* w, const uint16_t* text, PoiPackResult* results, int32_t capacity,
                                  int32_t* count)
{
    if (count) *count = 0;
    if (!w || !w->poiFile) return SCH_NO_DATA;
    if (!text || !results || !count || capacity <= 0) return SCH_BAD_ARG;
    if (capacity > SCH_PP_MAX_HITS) capacity = SCH_PP_MAX_HITS;
    // The search text in the file's encoding, ASCII letters upper-cased like the index.
    uint16_t upper[64];
    int32_t n = 0;
    // The text is cut at 63 characters; at three bytes each in UTF-8 that makes 189, which leaves
    // room in the key.
    for (; text[n] && n < 63; n++) upper[n] = (uint16_t)(text[n] >= 'a' && text[n] <= 'z' ? text[n] - 32 : text[n]);
    upper[n] = 0;
    char key[256];
    // UTF-8 by hand: 京, 0x4EAC, becomes E4 BA AC.
    if (w->poiTextFlag) {
        int32_t k = 0;
        for (int32_t i = 0; i < n; i++) {
            uint16_t c = upper[i];
            if (c < 0x80) key[k++] = (char)c;
            else if (c < 0x800) { key[k++] = (char)(0xC0 | (c >> 6)); key[k++] = (char)(0x80 | (c & 0x3F)); }
            else { key[k++] = (char)(0xE0 | (c >> 12)); key[k++] = (char)(0x80 | ((c >> 6) & 0x3F)); key[k++] = (char)(0x80 | (c & 0x3F)); }
        }
        key[k] = 0;
    } else {
        qdx_gfx_UnicodeToGbk(upper, key);  // at most two bytes a character: fits
    }
    size_t keyLength = std::strlen(key);
    // Counted in bytes: a single ASCII letter is refused, while a single Chinese character, two
    // bytes in GBK or three in UTF-8, is enough.
    if (keyLength < 2) return SCH_BAD_ARG;

    // The third length in the header is that of the name index; opening the file has already
    // refused a negative one.
    int64_t length = qdx_core_GetLeS32(w->poiHeader + SCH_PP_POI_LENGTHS + 8);
    if (length > SCH_PP_DATA_BYTES) {
        qdx_plat_DebugPrint("POI Index Exceed Max length.\n");
        return SCH_NO_MEMORY;
    }
    // Kind 1 means that the data area holds the open file's index, so further searches of this
    // file skip the read. It is set only after a complete read.
    if (w->indexKind != 1) {
        if (!readAt(w->poiFile, w->poiRecordsAt, w->poiIndexAt, w->data, (uint32_t)length)) return SCH_BAD_STATE;
        w->dataLength = (uint32_t)length;
        w->indexKind = 1;
    }
    w->hitCount = 0;
    w->refusedEntries = 0;
    const uint8_t* idx = w->data;
    uint32_t at = 0, end = w->dataLength;
    int32_t rc = SCH_OK;
    while (at < end && w->hitCount < capacity) {
        const uint8_t* name = idx + at;
        const uint8_t* zero = (const uint8_t*)std::memchr(name, 0, end - at);
        if (!zero) break;                                    // the last entry runs past the index
        uint32_t nameLength = (uint32_t)(zero - name);
        // An entry is a name, its zero byte and a tail of fixed size that gives the record number.
        uint32_t next = at + nameLength + 1 + SCH_PP_INDEX_TAIL;
        if (next > end) break;
        if (nameLength > SCH_PP_INDEX_NAME_MAX) {
            qdx_plat_DebugPrint("POI index entry at %u refused: name of %u bytes\n", at, nameLength);
            w->refusedEntries++;
            at = next;
            continue;
        }
        if (nameLength >= keyLength &&
            std::search(name, zero, (const uint8_t*)key, (const uint8_t*)key + keyLength) != zero) {
            // The raw record, its number and the result share one slot. hitCount moves on only
            // after a good read, so the next match reuses the slot of a failed one.
            uint8_t* record = w->records[w->hitCount];
            int32_t number = (int32_t)qdx_sch_PoiPackIndexRecord(zero + 1);
            if (readRecord(w->poiFile, w->poiSize, w->poiRecordsAt, w->poiRecordSize, w->poiScramble, number, record)) {
                w->hits[w->hitCount] = number;
                fillResult(record, w->poiTextFlag, &results[w->hitCount]);
                w->hitCount++;
            } else {
                rc = SCH_BAD_STATE;
            }
        }
        at = next;
    }
    *count = w->hitCount;
    return rc;
}

int32_t qdx_sch_PoiPackEntryCount(const PoiPackWork* w) { return w ? w->entryCount : 0; }

const char* qdx_sch_PoiPackEntryName(const PoiPackWork* w, int32_t i)
{
    if (!w || i < 0 || i >= w->entryCount) return kUnknown;
    return boundedName(w->entries[i] + SCH_PP_NSI_ENTRY_NAME, SCH_PP_NSI_ENTRY_NAME_BYTES, nullptr);
}

int32_t qdx_sch_PoiPackFileCount(const PoiPackWork* w) { return w ? w->fileCount : 0; }

// The display name of the list comes first, then the name in the header if this file is the open
// one, then the file name. The answer for the same i can therefore change when the file is opened.
const char* qdx_sch_PoiPackFileName(const PoiPackWork* w, int32_t i)
{
    if (!w || i < 0 || i >= w->fileCount) return kUnknown;
    const uint8_t* display = w->files[i] + SCH_PP_LIST_DISPLAY;
    if (display[0]) return reinterpret_cast<const char*>(display);
    if (w->openFile == i && w->poiHeader[SCH_PP_POI_NAME] &&
        std::memchr(w->poiHeader + SCH_PP_POI_NAME, 0, SCH_PP_POI_NAME_BYTES))
        return reinterpret_cast<const char*>(w->poiHeader + SCH_PP_POI_NAME);
    return boundedName(w->files[i], SCH_PP_LIST_FILE_BYTES, nullptr);
}

int32_t qdx_sch_PoiPackCategoryCount(const PoiPackWork* w) { return w ? w->categoryCount : 0; }

int32_t qdx_sch_PoiPackCategoryCode(const PoiPackWork* w, int32_t i)
{
    if (!w || i < 0 || i >= w->categoryCount) return -1;
    return (int32_t)qdx_core_GetLeU32(w->categories[i] + SCH_PP_CAT_CODE);
}

// Binary search with signed comparison. For code 30 among 10, 20, 30, 40 the middle is first index
// 1, where 20 is too small, then index 2, which matches. With no categories hi starts at -1 and
// the loop does not run.
const char* qdx_sch_PoiPackCategoryName(const PoiPackWork* w, int32_t code)
{
    if (!w) return kUnknown;
    // Codes ascend in the file; a damaged order only makes a name "UNKNOWN".
    int32_t lo = 0, hi = w->categoryCount - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = (int32_t)qdx_core_GetLeU32(w->categories[mid] + SCH_PP_CAT_CODE);
        if (c == code) return boundedName(w->categories[mid] + SCH_PP_CAT_NAME, SCH_PP_CAT_NAME_BYTES, nullptr);
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return kUnknown;
}
