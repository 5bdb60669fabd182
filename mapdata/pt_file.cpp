// Transit point database files: opening the index, selecting a data set, and the
// read-ahead buffer every record read goes through.
//
// The buffer keeps a window of the data set file. A seek inside the window (up to 32 bytes
// before its end) only moves the read position; anything else refills the window from the
// target. A read whose span passes the end of the window refills it from the read position
// first, so a record that straddles the window's end comes back whole instead of cut.
//
// Data set file names come from the index file; one that is not a plain name in the same
// folder (a separator or "..") is refused rather than followed.
#include <cstring>

#include "base/qdx_bytes.h"
#include "mapdata/geo.h"
#include "mapdata/pt.h"
#include "mapdata/pt_format.h"

namespace {

// Copied into the state at initialisation. Entry 0 is the stride of the stop table and entry 1
// that of the member table, so they must stay equal to PT_STOP_BYTES and PT_MEMBER_BYTES.
const uint16_t kRecordSizes[10] = {48, 32, 60, 4, 12, 12, 52, 332, 4, 168};

// Adds a backslash only when the folder does not already end in a separator; an empty folder gives
// the bare name. The size test counts the separator even when none is added: "A\" with a
// 10-character name asks for 14 bytes and writes 13.
bool ComposePath(const char* folder, const char* name, char* out, size_t cap)
{
    size_t a = std::strlen(folder), b = std::strlen(name);
    if (a + 1 + b + 1 > cap) return false;
    std::memcpy(out, folder, a);
    size_t at = a;
    if (a && folder[a - 1] != '\\' && folder[a - 1] != '/') out[at++] = '\\';
    std::memcpy(out + at, name, b + 1);
    return true;
}

// Besides separators, an empty name and a colon are refused, the latter because it can introduce a
// drive. ".." is refused anywhere, so "a..b" fails too.
bool PlainName(const char* name)
{
    if (!name[0]) return false;
    if (std::strchr(name, '\\') || std::strchr(name, '/') || std::strchr(name, ':')) return false;
    return std::strstr(name, "..") == nullptr;
}

// All or nothing, past the read-ahead window. It moves the file's own position without updating
// the window fields.
bool ReadAt(QdxFile* f, int64_t at, void* dst, uint32_t n)
{
    return f && qdx_plat_FileSeek(f, at, QDX_SEEK_SET) == 0 && qdx_plat_FileRead(f, dst, n) == (int32_t)n;
}

// Refills the window from a file position.
int32_t Refill(TransitPointDb* db, int64_t target)
{
    // The upper limit exists because bufferPos is 32-bit. A refusal here leaves the old window as
    // it was.
    if (target < 0 || target > INT32_MAX || qdx_plat_FileSeek(db->dataFile, target, QDX_SEEK_SET) != 0) return PT_ERR_FILE;
    int32_t got = qdx_plat_FileRead(db->dataFile, db->buffer, db->bufferSize);
    // A target at or past the file's end still counts as success with an empty window; the read
    // that follows is what reports it.
    db->valid = got > 0 ? (uint32_t)got : 0;
    db->bufferPos = (int32_t)target;
    db->readPos = 0;
    return 0;
}

}  // namespace

bool qdx_pt_ReadDirEntry(TransitPointDb* db, int32_t n, uint8_t* out)
{
    if (!db->indexFile || n < 0 || (uint32_t)n >= db->setCount) return false;
    // Formed in 64 bits so that a large directory offset or index cannot wrap. With the directory
    // at 160, entry 3 is read at 160 + 3 x 84 = 412.
    return ReadAt(db->indexFile, (int64_t)db->directory + (int64_t)n * PT_DIR_ENTRY_BYTES, out, PT_DIR_ENTRY_BYTES);
}

uint32_t qdx_pt_StateSize() { return 560; }

int32_t qdx_pt_Init(TransitPointDb* db, MapDataStore* store, const char* dataPath)
{
    if (!db) return PT_ERR_FILE;
    std::memcpy(db->recordSizes, kRecordSizes, sizeof kRecordSizes);
    db->littleEndian = (int16_t)qdx_geo_HostIsLittleEndian();
    db->open = 0;
    // A repeated initialisation gives the old block back to the store it came from before the
    // store pointer is replaced. The first call therefore needs a zeroed state.
    if (db->buffer && db->store) qdx_mdb_Free(db->store, db->buffer);
    db->store = store;
    db->buffer = store ? (uint8_t*)qdx_mdb_Alloc(store, TRANSIT_READ_AHEAD_BYTES) : nullptr;
    db->bufferSize = db->buffer ? (uint32_t)TRANSIT_READ_AHEAD_BYTES : 0u;
    db->valid = 0;
    db->bufferPos = -1;
    db->readPos = 0;
    if (!db->buffer) return PT_ERR_NOT_OPEN;
    return qdx_pt_OpenFile(db, dataPath);
}

int32_t qdx_pt_OpenFile(TransitPointDb* db, const char* dataPath)
{
    if (!db) return PT_ERR_FILE;
    if (db->indexFile) return 0;
    const char* folder = dataPath ? dataPath : "";
    // The terminator must fit too, so the longest folder kept is 95 characters.
    if (std::strlen(folder) >= sizeof db->folder) return PT_ERR_FILE;
    std::strcpy(db->folder, folder);
    char path[160];
    if (!ComposePath(db->folder, "ptdata.tlf", path, sizeof path)) return PT_ERR_FILE;
    db->indexFile = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!db->indexFile) return PT_ERR_FILE;
    uint8_t h[PT_HEADER_BYTES];
    // The index is closed again on failure; a handle left set would make the next call return 0 at
    // the top with no header values loaded.
    if (!ReadAt(db->indexFile, 0, h, sizeof h)) {
        qdx_plat_FileClose(db->indexFile);
        db->indexFile = nullptr;
        return PT_ERR_FILE;
    }
    db->setCount = qdx_core_GetLeU32(h + PT_HDR_SET_COUNT);
    db->directory = qdx_core_GetLeU32(h + PT_HDR_DIRECTORY);
    // The result is dropped on purpose of the return value: an index that opened is enough for 0.
    // If set 0 cannot be selected, directory queries still work while record reads give -2.
    qdx_pt_SelectDataSet(db, 0);
    return 0;
}

int32_t qdx_pt_SelectDataSet(TransitPointDb* db, int32_t n)
{
    if (!db || !db->indexFile) return PT_ERR_FILE;
    uint8_t e[PT_DIR_ENTRY_BYTES];
    if (!qdx_pt_ReadDirEntry(db, n, e)) return PT_ERR_FILE;
    char name[PT_DIR_FILE_BYTES + 1];
    std::memcpy(name, e + PT_DIR_FILE, PT_DIR_FILE_BYTES);
    // The name may fill all 32 bytes without a NUL, hence the extra byte.
    name[PT_DIR_FILE_BYTES] = 0;
    char path[160];
    if (!PlainName(name) || !ComposePath(db->folder, name, path, sizeof path)) return PT_ERR_FILE;
    // The new file is opened before the old one is closed, so a failure up to this point leaves
    // the current selection usable.
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return PT_ERR_FILE;
    if (db->dataFile) qdx_plat_FileClose(db->dataFile);
    db->dataFile = f;
    // Cleared before the header is read: if that read comes short, record reads answer -2 instead
    // of combining the old header with the new file.
    db->open = 0;
    std::memcpy(db->entry, e, sizeof e);
    db->selected = (int16_t)n;
    if (!ReadAt(f, qdx_core_GetLeU32(e + PT_DIR_OFFSET), db->setHeader, PT_SET_HEADER_BYTES)) return PT_ERR_FILE;
    // The window may still hold bytes of the previous file; without this reset a seek to the same
    // positions would be served from them.
    db->valid = 0;
    db->bufferPos = -1;
    db->readPos = 0;
    db->open = 1;
    return 0;
}

// The result tells whether a data set was open (0) or not (1, also for null); files and buffer are
// released either way.
int32_t qdx_pt_Close(TransitPointDb* db)
{
    if (!db) return 1;
    if (db->buffer && db->store) qdx_mdb_Free(db->store, db->buffer);
    // Nulled so that neither a second close nor a later initialisation frees the block twice.
    db->buffer = nullptr;
    db->bufferSize = 0;
    db->valid = 0;
    db->bufferPos = -1;
    if (!db->open) {
        if (db->indexFile) qdx_plat_FileClose(db->indexFile);
        if (db->dataFile) qdx_plat_FileClose(db->dataFile);
        db->indexFile = db->dataFile = nullptr;
        return 1;
    }
    if (db->indexFile) qdx_plat_FileClose(db->indexFile);
    if (db->dataFile) qdx_plat_FileClose(db->dataFile);
    db->indexFile = db->dataFile = nullptr;
    db->open = 0;
    return 0;
}

int32_t qdx_pt_GetDataSetInfo(TransitPointDb* db, int32_t n, TransitDataSetInfo* out)
{
    uint8_t e[PT_DIR_ENTRY_BYTES];
    if (!db || !out || !qdx_pt_ReadDirEntry(db, n, e)) return PT_ERR_FILE;
    out->code = qdx_core_GetLeU32(e + PT_DIR_CODE);
    // Copied raw: a text that fills all 40 bytes has no terminator.
    std::memcpy(out->text, e + PT_DIR_TEXT, PT_DIR_TEXT_BYTES);
    return 0;
}

int32_t qdx_pt_DataSetCount(const TransitPointDb* db) { return db && db->indexFile ? (int32_t)db->setCount : 0; }

int32_t qdx_pt_StopCount(const TransitPointDb* db)
{
    // The count is 16-bit, so stop indices end at 65534 and 0xFFFF stays free as the "none" mark.
    return db && db->indexFile && db->open ? qdx_core_GetLeU16(db->setHeader + PT_SET_STOP_COUNT) : 0;
}

int32_t qdx_pt_Seek(TransitPointDb* db, int32_t offset, int32_t origin)
{
    if (!db || !db->dataFile) return PT_ERR_FILE;
    // Without a buffer, as when the index is reopened after a close without a new initialisation,
    // seeks and reads go straight to the file.
    if (!db->buffer) return qdx_plat_FileSeek(db->dataFile, offset, origin) == 0 ? 0 : PT_ERR_FILE;
    int64_t target;
    if (origin == QDX_SEEK_END) {
        if (qdx_plat_FileSeek(db->dataFile, offset, QDX_SEEK_END) != 0) return PT_ERR_FILE;
        target = qdx_plat_FileTell(db->dataFile);
    } else if (origin == QDX_SEEK_CUR) {
        // The file's own position is where the last refill stopped, not where the caller is
        // reading. With the window at 1000, readPos 48 and offset -8, the target is 1040.
        target = (db->bufferPos >= 0 ? (int64_t)db->bufferPos + db->readPos : qdx_plat_FileTell(db->dataFile)) + offset;
    } else {
        target = offset;
    }
    // With a full window at 0, target 16352 only moves readPos, while 16353 refills.
    if (db->bufferPos >= 0 && db->valid > 0 && origin != QDX_SEEK_END && target >= db->bufferPos &&
        target + 32 <= (int64_t)db->bufferPos + db->valid) {
        db->readPos = (uint32_t)(target - db->bufferPos);
        return 0;
    }
    return Refill(db, target);
}

// With a buffer the answer is n or 0, never a part; without one it can be a shorter count. Callers
// compare it with n.
int32_t qdx_pt_Read(TransitPointDb* db, void* dst, int32_t n)
{
    if (!db || !db->dataFile || !dst || n < 0) return 0;
    if (!db->buffer) {
        int32_t got = qdx_plat_FileRead(db->dataFile, dst, (uint32_t)n);
        return got < 0 ? 0 : got;
    }
    if (db->bufferPos < 0 || db->valid == 0) return 0;
    // With 16384 valid bytes and readPos 16360, a 36-byte read refills from 16360 and starts at 0.
    // A span longer than the buffer still does not fit afterwards and gives 0.
    if (db->readPos + (uint32_t)n > db->valid) {
        // Straddles the window's end: take the window from the read position.
        if (Refill(db, (int64_t)db->bufferPos + db->readPos) != 0) return 0;
    }
    uint32_t have = db->valid > db->readPos ? db->valid - db->readPos : 0;
    if ((uint32_t)n > have) {
        std::memcpy(dst, db->buffer + db->readPos, have);
        db->readPos = db->valid;
        return 0;  // the file ends inside the span
    }
    std::memcpy(dst, db->buffer + db->readPos, (size_t)n);
    db->readPos += (uint32_t)n;
    return n;
}

int32_t qdx_pt_ReadU16(TransitPointDb* db, uint16_t* out)
{
    uint8_t b[2];
    // On a short read *out keeps its value.
    if (!out || qdx_pt_Read(db, b, 2) != 2) return PT_ERR_FILE;
    *out = qdx_core_GetLeU16(b);
    return 0;
}

int32_t qdx_pt_ReadI32(TransitPointDb* db, int32_t* out)
{
    uint8_t b[4];
    if (!out || qdx_pt_Read(db, b, 4) != 4) return PT_ERR_FILE;
    *out = qdx_core_GetLeS32(b);
    return 0;
}

// A null state counts as closed, so the record readers use this as their null test too.
bool qdx_pt_IsClosed(const TransitPointDb* db) { return !db || !db->open; }
