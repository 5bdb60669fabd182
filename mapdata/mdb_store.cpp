// Opening and closing the map database: the main file "NAVIMAP.TLF", its 2048-byte header
// and check block, the sub-file table and its 50 stream slots, the sub-file checks, the
// first page of each level index, the file search under case variants, the data-file
// table check, the search tables (category table, district file, point-of-interest file
// masks), and the small accessors of the opened map.
//
// The header's counts come from the file: the sub-file table is refused above the 48
// entries the header has room for, the data-file table above our own bound, and a
// sub-file name that is not a plain file name (no folder part, NUL-ended within its 20
// bytes) is never opened, so the file cannot steer a path outside the map folder.
#include <cstdio>
#include <cstring>
#include <new>
#include <zlib.h>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_format.h"
#include "mapdata/mdb_internal.h"
#include "platform/plat_time.h"

namespace {

// Builds a MapDataStore at the front of a memory block supplied by the caller and runs an arena
// for working buffers in the rest. qdx_mdb_OpenMapData comes first; most other functions test for
// the main stream it sets and read the header it loaded. Sub-file streams are opened on first use,
// kept in slots and shared, so the index, further and district streams are borrowed pointers that
// qdx_mdb_CloseMapData releases through the slots. qdx_mdb_LoadSearchTables follows an opened map.
// The busy flag of qdx_mdb_Lock is for callers to take; no function here takes it.
uintptr_t alignUp8(uintptr_t v) { return (v + 7) & ~(uintptr_t)7; }

bool isOpen(const MapDataStore* s) { return s && s->mainFile; }

int32_t subFileCount(const MapDataStore* s)
{
    int32_t n = qdx_core_GetLeU16(s->header + MDB_HDR_SUBFILE_COUNT);
    // A count above the limit makes the table look empty, so no entry past the header's room is
    // ever addressed.
    return n > MDB_MAX_SUBFILES ? 0 : n;
}

const uint8_t* subFileEntry(const MapDataStore* s, int32_t i) { return s->header + MDB_HDR_SUBFILE_TABLE + 32 * i; }

int32_t findSubFile(const MapDataStore* s, int32_t id)
{
    // Table ids are 16-bit, so anything outside 1 to 65535 cannot match. Of two entries with the
    // same id the first wins.
    if (id <= 0 || id > 0xFFFF) return -1;
    int32_t n = subFileCount(s);
    for (int32_t i = 0; i < n; i++)
        if (qdx_core_GetLeU16(subFileEntry(s, i) + MDB_ENTRY_ID) == (uint32_t)id) return i;
    return -1;
}

// Copies a 20-byte name field; false unless it is a plain, NUL-ended file name.
bool plainName(const uint8_t* field, char* out)
{
    // The search for the NUL stays within the field, so a name without one is refused instead of
    // being read on into the next bytes. The output needs MDB_ENTRY_NAME_SIZE bytes.
    const void* nul = std::memchr(field, 0, MDB_ENTRY_NAME_SIZE);
    if (!nul) return false;
    size_t n = (const uint8_t*)nul - field;
    if (n == 0) return false;
    std::memcpy(out, field, n + 1);
    if (std::strchr(out, '\\') || std::strchr(out, '/') || std::strchr(out, ':')) return false;
    if (std::strcmp(out, ".") == 0 || std::strcmp(out, "..") == 0) return false;
    return true;
}

QdxFile* tryOpen(const char* path, uint32_t mode) { return qdx_plat_FileOpen(path, mode); }

void copyFolder(char* dst, const char* path)
{
    dst[0] = 0;
    if (!path) return;
    size_t n = std::strlen(path);
    // A path longer than 255 characters leaves the folder empty; it is not cut, since a shortened
    // path would name another folder. The target needs 256 bytes.
    if (n >= 1 && n <= 255) std::memcpy(dst, path, n + 1);
}

uint32_t headerU32(const MapDataStore* s, uint32_t at) { return qdx_core_GetLeU32(s->header + at); }

}  // namespace

// The arena starts at this offset, so rounding keeps it 8-aligned in an 8-aligned block: a size of
// 1004 becomes 1008.
size_t qdx_mdb_StoreFixedSize() { return alignUp8(sizeof(MapDataStore)); }

QdxFile* qdx_mdb_OpenDataFile(MapDataStore* s, const char* name, uint32_t mode, int32_t folder)
{
    if (!s || !name || !name[0]) return nullptr;
    const char* dir = folder ? s->dataFolder : s->mapFolder;
    size_t dn = std::strlen(dir), nn = std::strlen(name), sn = std::strlen(s->separator);
    // The 1 is for the closing NUL. A path that does not fit is refused, not shortened.
    if (dn + sn + nn + 1 > sizeof(s->pathBuffer)) return nullptr;
    char* path = s->pathBuffer;
    std::memcpy(path, dir, dn);
    std::memcpy(path + dn, s->separator, sn);
    std::memcpy(path + dn + sn, name, nn + 1);
    // Length of folder and separator together, the part that is put back when only the file name
    // is to change case.
    size_t rest = dn + sn;
    // As composed; all lower; folder kept, rest lower; all upper; folder kept, rest upper.
    QdxFile* f = tryOpen(path, mode);
    if (f) return f;
    char variant[316];
    std::memcpy(variant, path, dn + sn + nn + 1);
    // For folder "Map/" and name "Poi01.TLF" the tries are Map/Poi01.TLF, map/poi01.tlf,
    // Map/poi01.tlf, MAP/POI01.TLF and Map/POI01.TLF. This matters where the file system
    // distinguishes case.
    qdx_mdb_PathToLower(variant);
    if ((f = tryOpen(variant, mode))) return f;
    std::memcpy(variant, path, rest);
    if ((f = tryOpen(variant, mode))) return f;
    qdx_mdb_PathToUpper(variant);
    if ((f = tryOpen(variant, mode))) return f;
    std::memcpy(variant, path, rest);
    return tryOpen(variant, mode);
}

QdxFile* qdx_mdb_OpenSubFile(MapDataStore* s, int32_t id, uint32_t* length)
{
    if (!isOpen(s) || id == 0) return nullptr;
    // A negative id stands for the main file itself, and 0 for no file. The returned stream
    // belongs to the store in both this case and the one below, so callers must not close it.
    if (id < 0) {
        if (length) *length = (uint32_t)qdx_plat_FileSize(s->mainFile);
        return s->mainFile;
    }
    int32_t i = findSubFile(s, id);
    if (i < 0) return nullptr;
    const uint8_t* e = subFileEntry(s, i);
    // An open slot is reused. A failed open leaves the slot null, so the next call tries again.
    if (!s->fileSlots[i]) {
        char name[MDB_ENTRY_NAME_SIZE];
        if (!plainName(e + MDB_ENTRY_NAME, name)) return nullptr;
        s->fileSlots[i] = qdx_mdb_OpenDataFile(s, name, QDX_FILE_READ, 0);
        // The second folder is tried only when one is set; qdx_mdb_LoadSearchTables fills it in,
        // so during opening only the map folder is searched.
        if (!s->fileSlots[i] && s->dataFolder[0]) s->fileSlots[i] = qdx_mdb_OpenDataFile(s, name, QDX_FILE_READ, 1);
        if (!s->fileSlots[i]) return nullptr;
    }
    // This is the length the directory entry states, not the measured size of the file.
    if (length) *length = qdx_core_GetLeU32(e + MDB_ENTRY_LENGTH);
    return s->fileSlots[i];
}

bool qdx_mdb_ReadSubFile(void* buffer, MapDataStore* s, int32_t id, int64_t offset, uint32_t n)
{
    QdxFile* f = qdx_mdb_OpenSubFile(s, id, nullptr);
    return f && qdx_mdb_FileReadAt(buffer, f, offset, n);
}

int32_t qdx_mdb_ReadIndexBlock(MapDataStore* s, int32_t subFileId, uint32_t offset, uint8_t* page)
{
    // An index page has to start on a multiple of 4; offset 6, for example, is answered as not
    // found without any read.
    if (offset % 4 != 0) return MDB_ERR_NOT_FOUND;
    if (!qdx_mdb_ReadSubFile(page, s, subFileId, offset, MDB_INDEX_PAGE_SIZE)) return MDB_ERR_NOT_FOUND;
    return MDB_OK;
}

int32_t qdx_mdb_ReadBlock(MapDataStore* s, QdxFile* file, int64_t offset, uint8_t* dst, uint32_t dstSize,
                          uint8_t* temp, uint32_t n)
{
    // The variant comes from the loaded header, so the header must have been read before any block
    // is.
    return qdx_mdb_ReadBlockWithVariant(file, offset, dst, dstSize, temp, n,
                                        (int8_t)s->header[MDB_HDR_SCRAMBLE_VARIANT]);
}

int32_t qdx_mdb_ReadCheckBlock(MapDataStore* s, uint8_t* out1024)
{
    uint32_t len = headerU32(s, MDB_HDR_CHECK_LENGTH);
    uint32_t off = headerU32(s, MDB_HDR_CHECK_OFFSET);
    // The block must start behind the header and its stored length is limited before memory is
    // taken for it.
    if (len < 1 || len > MDB_CHECK_BLOCK_MAX || off < MDB_HEADER_SIZE || off > 0x7FFFFFFFu) return MDB_ERR_CHECK;
    int32_t err = 0;
    uint8_t* stored = (uint8_t*)qdx_mdb_ArenaAlloc(s->arena, len, true, MDB_OWNER_CHECK_READ, &err);
    if (!stored) return MDB_ERR_NO_MEMORY;
    int32_t rc = MDB_ERR_CHECK;
    if (qdx_mdb_FileReadAt(stored, s->mainFile, off, len)) {
        // The stored bytes are scrambled on top of the compression, so they are restored first;
        // uncompress could not read them otherwise.
        qdx_mdb_DescrambleBlock(stored, len, (int8_t)s->header[MDB_HDR_SCRAMBLE_VARIANT]);
        // zlib uses this variable both ways: going in it is the room in the output, which must be
        // MDB_CHECK_BLOCK_MAX bytes, and coming out it is the length written. At least 4 bytes are
        // needed because the caller compares a 32-bit value.
        uLongf outLen = MDB_CHECK_BLOCK_MAX;
        if (uncompress(out1024, &outLen, stored, len) == Z_OK && outLen >= 4) rc = MDB_OK;
    }
    qdx_mdb_ArenaFree(s->arena, stored, MDB_OWNER_CHECK_READ);
    return rc;
}

int32_t qdx_mdb_CheckMapHeader(MapDataStore* s)
{
    if (!isOpen(s)) return MDB_ERR_NOT_FOUND;
    uint32_t len = headerU32(s, MDB_HDR_CHECK_LENGTH);
    uint32_t off = headerU32(s, MDB_HDR_CHECK_OFFSET);
    if (len < 1 || len > MDB_CHECK_BLOCK_MAX || off < MDB_HEADER_SIZE) return MDB_ERR_CHECK;
    if ((int8_t)s->header[MDB_HDR_SCRAMBLE_VARIANT] != MDB_FILE_VARIANT) return MDB_ERR_CHECK;
    int32_t err = 0;
    // This buffer is held while qdx_mdb_ReadCheckBlock takes a second one for the stored bytes, so
    // the arena must have room for both at once.
    uint8_t* check = (uint8_t*)qdx_mdb_ArenaAlloc(s->arena, MDB_CHECK_BLOCK_MAX, true, MDB_OWNER_HEADER_CHECK, &err);
    if (!check) return MDB_ERR_NO_MEMORY;
    int32_t rc = qdx_mdb_ReadCheckBlock(s, check);
    // The first 32-bit word of the unpacked block must equal the value computed over the loaded
    // header.
    if (rc == MDB_OK && qdx_core_GetLeU32(check) != qdx_mdb_MixHeader(s->header)) rc = MDB_ERR_CHECK;
    qdx_mdb_ArenaFree(s->arena, check, MDB_OWNER_HEADER_CHECK);
    return rc;
}

int32_t qdx_mdb_CheckSubFile(MapDataStore* s, int32_t id)
{
    int32_t i = findSubFile(s, id);
    // An id with no table entry passes, as does a header field of 0, so optional sub-files do not
    // stop the opening.
    if (i < 0) return MDB_OK;
    uint32_t length = 0;
    QdxFile* f = qdx_mdb_OpenSubFile(s, id, &length);
    if (!f) return MDB_OK;  // a sub-file that is not there is not checked
    uint16_t v = 0;
    if (!qdx_mdb_FileSampleChecksum(f, length, &v)) return MDB_ERR_CHECK;
    if (v != qdx_core_GetLeU16(subFileEntry(s, i) + MDB_ENTRY_CHECK)) return MDB_ERR_CHECK;
    return MDB_OK;
}

QdxFile* qdx_mdb_OpenCheckedDataFile(MapDataStore* s, const char* name, uint32_t mode, int32_t check)
{
    if (!isOpen(s)) return nullptr;
    QdxFile* f = qdx_mdb_OpenDataFile(s, name, mode, 0);
    // With check 0 the stream is returned as opened. In either case it belongs to the caller,
    // unlike the streams of qdx_mdb_OpenSubFile.
    if (!f || !check) return f;
    int32_t count = (int32_t)headerU32(s, MDB_HDR_DATAFILE_COUNT);
    uint32_t table = headerU32(s, MDB_HDR_DATAFILE_TABLE);
    bool passed = false;
    if (count > 0 && count <= MDB_MAX_DATAFILES) {
        for (int32_t i = 0; i < count; i++) {
            uint8_t e[MDB_ENTRY_SIZE];
            // This table lies in the main file outside the loaded header, so entries are read one
            // at a time. A failed read ends the search with the file refused.
            if (!qdx_mdb_FileReadAt(e, s->mainFile, (int64_t)table + 32LL * i, sizeof e)) break;
            char entryName[MDB_ENTRY_NAME_SIZE];
            if (!plainName(e + MDB_ENTRY_NAME, entryName)) continue;
            if (qdx_mdb_CompareFileName(entryName, name, true) != 0) continue;
            uint16_t v = 0;
            passed = qdx_mdb_FileSampleChecksum(f, qdx_core_GetLeU32(e + MDB_ENTRY_LENGTH), &v) &&
                     v == qdx_core_GetLeU16(e + MDB_ENTRY_CHECK);
            // The first entry with the name decides; a later duplicate is not consulted when its
            // checksum differs.
            break;
        }
    }
    // Also reached when no entry names the file: with checking on, an unlisted file is closed and
    // refused.
    if (!passed) {
        qdx_plat_FileClose(f);
        return nullptr;
    }
    return f;
}

int32_t qdx_mdb_OpenMapData(void* block, size_t blockSize, const char* dataPath, int32_t checkMode,
                            MapDataStore** out)
{
    if (out) *out = nullptr;
    size_t fixed = qdx_mdb_StoreFixedSize();
    // The block must be 8-aligned and larger than the store, and what remains for the arena must
    // fit a 32-bit size.
    if (!block || ((uintptr_t)block & 7) || blockSize <= fixed || blockSize - fixed > 0xFFFFFFF0u)
        return MDB_ERR_ARENA_INIT;
    std::memset(block, 0, fixed);
    MapDataStore* s = new (block) MapDataStore{};
    // Set before the steps that can fail. Later error returns close nothing, so the caller still
    // has the store to pass to qdx_mdb_CloseMapData.
    if (out) *out = s;
    s->cacheCapacity = MDB_CACHE_CAPACITY;
    for (int i = 0; i < MDB_CACHE_CAPACITY; i++) s->cache[i].tile = -1;
    qdx_mdb_FillLevelPacking(s->levelPacking);
    for (int i = 0; i < MDB_INDEX_COUNT; i++) qdx_mdb_ResetIndexKeys(&s->index[i]);
    uint8_t* arenaAt = (uint8_t*)block + fixed;
    s->arenaSize = (uint32_t)(blockSize - fixed);
    int32_t rc = qdx_mdb_ArenaInit(arenaAt, s->arenaSize, MDB_ARENA_DESCRIPTORS);
    if (rc != MDB_OK) return rc;
    s->arena = (Arena*)arenaAt;

    // The separator follows the style of the given path: any slash selects a slash, otherwise, or
    // with a null path, a backslash. It has to be set before the first file is opened, as each
    // path is composed with it.
    std::strcpy(s->separator, (dataPath && std::strchr(dataPath, '/')) ? "/" : "\\");
    copyFolder(s->mapFolder, dataPath);

    s->mainFile = qdx_mdb_OpenDataFile(s, "NAVIMAP.TLF", QDX_FILE_READ, 0);
    if (!s->mainFile) return MDB_ERR_OPEN;
    if (!qdx_mdb_FileReadAt(s->header, s->mainFile, 0, MDB_HEADER_SIZE)) return MDB_ERR_SHORT_READ;
    std::memcpy(s->versionText, s->header + MDB_HDR_VERSION_TEXT, MDB_HDR_VERSION_TEXT_MAX);
    // The header field need not be NUL-ended, so the end is written here.
    s->versionText[MDB_HDR_VERSION_TEXT_MAX] = 0;

    // Counts the header has no room for are a damaged header, not a longer table.
    if (qdx_core_GetLeU16(s->header + MDB_HDR_SUBFILE_COUNT) > MDB_MAX_SUBFILES) return MDB_ERR_CHECK;
    int32_t dataFiles = (int32_t)headerU32(s, MDB_HDR_DATAFILE_COUNT);
    if (dataFiles < 0 || dataFiles > MDB_MAX_DATAFILES) return MDB_ERR_CHECK;
    // Needs both the arena and the loaded header, hence its place after them; the format byte is
    // judged only once the header has passed.
    if ((rc = qdx_mdb_CheckMapHeader(s)) != MDB_OK) return rc;
    if ((int8_t)s->header[MDB_HDR_FORMAT] != MDB_FORMAT_BYTE) return MDB_ERR_FORMAT;

    int32_t roadId = (int32_t)headerU32(s, MDB_INDEX_LOCATION(1));
    // This mode checks a single sub-file. The values 0 and -1 skip the sub-file checks, and any
    // other value checks all eight in the order listed, stopping at the first failure.
    if (checkMode == MDB_CHECK_ROAD_ONLY) {
        if ((rc = qdx_mdb_CheckSubFile(s, roadId)) != MDB_OK) return rc;
    } else if (checkMode != 0 && checkMode != -1) {
        const uint32_t order[8] = {MDB_INDEX_LOCATION(1), MDB_INDEX_LOCATION(0), MDB_INDEX_LOCATION(2),
                                   MDB_INDEX_LOCATION(3), MDB_INDEX_LOCATION(4), MDB_HDR_FURTHER_SUBFILE,
                                   MDB_HDR_DISTRICT_SUBFILE, MDB_HDR_CATEGORY_SUBFILE};
        for (uint32_t at : order)
            if ((rc = qdx_mdb_CheckSubFile(s, (int32_t)headerU32(s, at))) != MDB_OK) return rc;
    }

    for (int i = 0; i < MDB_INDEX_COUNT; i++) {
        LevelIndexTable* t = &s->index[i];
        int32_t id = (int32_t)headerU32(s, MDB_INDEX_LOCATION(i));
        uint32_t off = headerU32(s, MDB_INDEX_LOCATION(i) + 4);
        if (id == 0) continue;
        // A page that cannot be read leaves the index empty; its lookups answer 205.
        if (qdx_mdb_ReadIndexBlock(s, id, off, t->page) != MDB_OK) continue;
        t->file = qdx_mdb_OpenSubFile(s, id, nullptr);
        uint32_t n = qdx_core_GetLeU32(t->page);
        // A directory count of 8 or more is treated as none, which leaves the index with no
        // directory entries to search.
        t->dirCount = n < 8 ? n : 0;
        t->loaded = t->file != nullptr;
    }
    // A missing further or district file is no error; the pointer just stays null and users have
    // to test it.
    s->furtherFile = qdx_mdb_OpenSubFile(s, (int32_t)headerU32(s, MDB_HDR_FURTHER_SUBFILE), nullptr);
    s->districtFile = qdx_mdb_OpenSubFile(s, (int32_t)headerU32(s, MDB_HDR_DISTRICT_SUBFILE), nullptr);
    // A header that was read only in part is cleared, so no later code works with half of it.
    if (s->districtFile && !qdx_mdb_FileReadAt(s->districtHeader, s->districtFile, 0, MDB_DISTRICT_HEADER_SIZE))
        std::memset(s->districtHeader, 0, sizeof s->districtHeader);
    return MDB_OK;
}

void qdx_mdb_CloseMapData(MapDataStore* s)
{
    if (!s) return;
    // Index streams, the further sub-file and the district file are aliases of the slots
    // (or of the main file) and are closed through them.
    for (int i = 0; i < MDB_FILE_SLOTS; i++) {
        // The comparison keeps the main stream from being closed twice, should a slot hold it.
        if (s->fileSlots[i] && s->fileSlots[i] != s->mainFile) qdx_plat_FileClose(s->fileSlots[i]);
        s->fileSlots[i] = nullptr;
    }
    if (s->mainFile) qdx_plat_FileClose(s->mainFile);
    // The pointers are cleared as they are closed, so a second call finds nothing left to close.
    // The memory block itself stays with the caller.
    s->mainFile = nullptr;
    if (s->search.sessionFile) qdx_plat_FileClose(s->search.sessionFile);
    s->search.sessionFile = nullptr;
    s->furtherFile = nullptr;
    s->districtFile = nullptr;
    for (int i = 0; i < MDB_INDEX_COUNT; i++) {
        s->index[i].file = nullptr;
        s->index[i].loaded = 0;
        qdx_mdb_ResetIndexKeys(&s->index[i]);
        s->tileLists[i].valid = 0;
    }
    if (s->poiCategoryTable && s->arena) qdx_mdb_ArenaFree(s->arena, s->poiCategoryTable, MDB_OWNER_CATEGORY);
    s->poiCategoryTable = nullptr;
    s->poiCategoryLength = 0;
}

int32_t qdx_mdb_LoadPoiCategoryTable(MapDataStore* s)
{
    // A table already loaded is kept, so repeated calls cost nothing and do not allocate again.
    if (!isOpen(s) || s->poiCategoryTable) return MDB_OK;
    uint32_t length = 0;
    QdxFile* f = qdx_mdb_OpenSubFile(s, (int32_t)headerU32(s, MDB_HDR_CATEGORY_SUBFILE), &length);
    if (!f || length == 0) return MDB_OK;
    // The length is the directory's: it must lie inside the file before room is taken for it.
    if ((int64_t)headerU32(s, MDB_HDR_CATEGORY_OFFSET) + length > qdx_plat_FileSize(f)) return MDB_ERR_SHORT_READ;
    int32_t err = 0;
    uint8_t* t = (uint8_t*)qdx_mdb_ArenaAlloc(s->arena, length, true, MDB_OWNER_CATEGORY, &err);
    if (!t) return MDB_ERR_NO_MEMORY;
    if (!qdx_mdb_FileReadAt(t, f, headerU32(s, MDB_HDR_CATEGORY_OFFSET), length)) {
        qdx_mdb_ArenaFree(s->arena, t, MDB_OWNER_CATEGORY);
        return MDB_ERR_SHORT_READ;
    }
    // Stored only after the full read, so a failed load leaves the table absent and a later call
    // may try again.
    s->poiCategoryTable = t;
    s->poiCategoryLength = length;
    return MDB_OK;
}

int32_t qdx_mdb_FindPoiFiles(MapDataStore* s)
{
    // Any mask bit already set means the search was done. If no file was found, the masks are
    // still 0 and the next call searches again.
    if (!s || !s->districtFile || s->poiFileMasks[0] != 0 || s->poiFileMasks[1] != 0) return MDB_OK;
    uint32_t table = qdx_core_GetLeU32(s->districtHeader + 4);
    for (int i = 0; i < MDB_DISTRICT_MAX_RECORDS; i++) {
        uint8_t rec[MDB_DISTRICT_RECORD_SIZE];
        // Record i is read one record past the table offset (the first record is a head).
        int64_t at = (int64_t)table + (int64_t)MDB_DISTRICT_RECORD_SIZE * (i + 1);
        if (!qdx_mdb_FileReadAt(rec, s->districtFile, at, sizeof rec)) break;
        if (rec[MDB_DISTRICT_RECORD_KIND] != 1) break;
        char name[32];
        // The file number is the record's first value divided by 10000 without remainder: 120000
        // gives POI12.TLF and 30500 gives POI03.TLF.
        std::snprintf(name, sizeof name, "POI%02d.TLF", (int)(qdx_core_GetLeS32(rec) / 10000));
        // The search files sit beside the map (the session opens them there); a data
        // folder of their own is tried first.
        QdxFile* poi = qdx_mdb_OpenDataFile(s, name, QDX_FILE_READ, 1);
        if (!poi) poi = qdx_mdb_OpenDataFile(s, name, QDX_FILE_READ, 0);
        if (poi) {
            // The open only tests that the file exists, so the stream is closed at once.
            qdx_plat_FileClose(poi);
            // One bit per record index, 32 to a word: record 37 sets bit 5 of word 1.
            s->poiFileMasks[i / 32] |= 1u << (i % 32);
        }
    }
    return MDB_OK;
}

int32_t qdx_mdb_LoadSearchTables(MapDataStore* s, const char* dataPath)
{
    if (!s) return MDB_OK;
    // The folder must be set first, because both steps below may look for files in it.
    copyFolder(s->dataFolder, dataPath);
    qdx_mdb_LoadPoiCategoryTable(s);  // a table that cannot be read stays absent
    qdx_mdb_FindPoiFiles(s);
    return MDB_OK;
}

int32_t qdx_mdb_GetVersionText(const MapDataStore* s, const char** text)
{
    if (!isOpen(s)) {
        if (text) *text = nullptr;
        return MDB_ERR_NOT_FOUND;
    }
    if (text) *text = s->versionText;
    return MDB_OK;
}

int32_t qdx_mdb_GetHeaderInts(const MapDataStore* s, int32_t* a, int32_t* b)
{
    if (!isOpen(s)) {
        // A store that is not open gives -1 in both outputs along with the error code.
        if (a) *a = -1;
        if (b) *b = -1;
        return MDB_ERR_NOT_FOUND;
    }
    if (a) *a = qdx_core_GetLeS32(s->header + MDB_HDR_SETTINGS_A);
    if (b) *b = qdx_core_GetLeS32(s->header + MDB_HDR_SETTINGS_B);
    return MDB_OK;
}

int32_t qdx_mdb_GetTextEncoding(const MapDataStore*, int32_t) { return 0; }
int32_t qdx_mdb_GetTextScript() { return 1; }

int32_t qdx_mdb_Lock(MapDataStore* s)
{
    uint32_t slept = 0;
    for (;;) {
        // Reset on each pass, because a failed exchange writes the current flag value into it and
        // the next try would then compare against 1.
        uint16_t expected = 0;
        if (s->busy.compare_exchange_strong(expected, 1)) return MDB_OK;
        // The tick count spreads the waits from 0 to 199 ms, so waiting threads are less likely to
        // retry together: tick 1150 gives 1053 % 200 = 53.
        uint32_t ms = (qdx_plat_GetTickCount() - 97u) % 200u;
        if (ms == 0) ms = 1;  // never spin without moving toward the time-out
        qdx_plat_Sleep(ms);
        slept += ms;
        // Gives up once more than 2000 ms of sleep have been requested. The lock is not recursive:
        // a holder that locks again waits for itself and gets this time-out.
        if (slept > 2000) return MDB_ERR_LOCK_TIMEOUT;
    }
}

int32_t qdx_mdb_Unlock(MapDataStore* s)
{
    // Clears the flag without asking who set it, so only the holder of a successful qdx_mdb_Lock
    // may call this; after a time-out it must not be called.
    s->busy.store(0);
    return MDB_OK;
}
