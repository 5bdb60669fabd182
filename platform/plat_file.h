// Files as the navigator sees them. Callers use the device-style paths of the program
// ("\\NaviOne\\NAVIMAP.TLF", "PT_DATA\\ptdata.tlf"): backslashes are folder separators and
// name matching ignores case, as on the devices the data was made for. A path that begins
// with a backslash is looked up under the file root (the program folder the host gives);
// a path that already begins with '/' is a host path and is taken as it stands.
//
// Each lookup walks the path one component at a time and, where the exact name is not
// there, takes the folder entry that matches it without regard to case. Creating a file
// keeps the case the caller wrote for components that do not exist yet.
#pragma once

#include <cstddef>
#include <cstdint>

struct QdxFile;  // an open file; only this layer looks inside

enum : uint32_t {
    QDX_FILE_READ = 1,    // open for reading
    QDX_FILE_WRITE = 2,   // open for writing (with READ: both)
    QDX_FILE_CREATE = 4,  // create when missing, truncate when present
};

enum { QDX_SEEK_SET = 0, QDX_SEEK_CUR = 1, QDX_SEEK_END = 2 };

// The folder that device paths starting with a backslash are resolved under.
void qdx_plat_SetFileRoot(const char* hostFolder);
const char* qdx_plat_GetFileRoot();

// Turns a program path into a host path in out (cap bytes). Returns 0 when every
// component exists (matched without regard to case), 1 when the path was mapped but its
// last components do not exist yet (out then names where they would be created), and -1
// when the result does not fit.
int qdx_plat_ResolvePath(const char* path, char* out, size_t cap);

// Opens a regular file; a symbolic link in the last place, a FIFO or a device is refused
// (null), so a planted name can neither redirect nor block the program.
QdxFile* qdx_plat_FileOpen(const char* path, uint32_t mode);
// Opens a log for appending: a new file (never through a link), or the one of that name when
// it is a regular file of this user with no other name; only in a folder of this user that
// nobody else may write to. Null otherwise.
QdxFile* qdx_plat_FileOpenLog(const char* path);
// Bytes read or written (fewer at the end of the file), or -1 on an error.
int32_t qdx_plat_FileRead(QdxFile* f, void* buf, uint32_t n);
int32_t qdx_plat_FileWrite(QdxFile* f, const void* buf, uint32_t n);
// 0 on success, -1 on an error.
int qdx_plat_FileSeek(QdxFile* f, int64_t offset, int whence);
int64_t qdx_plat_FileTell(QdxFile* f);
int64_t qdx_plat_FileSize(QdxFile* f);
int qdx_plat_FileFlush(QdxFile* f);  // pushes written data to the disk (fsync)
void qdx_plat_FileClose(QdxFile* f);

bool qdx_plat_FileExists(const char* path);  // a regular file (not a link to one)
bool qdx_plat_DirExists(const char* path);
// 0 on success, -1 on failure.
int qdx_plat_FileDelete(const char* path);
// Moves or renames, replacing an existing target (the platform's MoveFile with replace).
int qdx_plat_FileMove(const char* from, const char* to);
int qdx_plat_MakeDir(const char* path);  // one level; 0 also when it already exists
// Size in bytes, or -1 when the file is not there.
int64_t qdx_plat_GetFileSize(const char* path);

// Writes a whole file so that a cut-off save leaves either the old or the new file: the
// data goes to a new temporary file of a unique name in the same folder ("<name>.tmp.<random>",
// created exclusively, never through a link), is flushed, and is renamed over the target.
// 0 on success, -1 on failure (the old file is then untouched).
int qdx_plat_WriteFileAtomic(const char* path, const void* data, size_t n);
// Stands in for a card with no room left, for tests: while set, writing file data fails as
// on a full card (qdx_plat_FileWrite and qdx_plat_WriteFileAtomic return -1, the temporary
// a save made is removed and the file from before stays whole); opening, reading, renaming
// and removing work as before.
void qdx_plat_SetCardFull(bool full);

// Removes what saves of this file that were cut off (a power cut between the temporary
// file's creation and its rename) left beside it: only regular files of this user whose
// name is the file's name followed by the temporary suffix above. The number removed, or
// -1 when the folder cannot be read.
int qdx_plat_RemoveCutWriteLeftovers(const char* path);

// The copies kept of a file found damaged before it is written anew: path + ".bad", then
// ".bad2" up to ".bad9". Each damage takes the first of these names that nothing stands under
// (no file, folder or link, names matched without regard to case), so an earlier copy, the
// likeliest to hold what the user had, is never replaced; once all are taken the last one is
// reused, which keeps the earlier ones and bounds what a file damaged again and again leaves
// on the card.
enum { QDX_DAMAGED_COPIES = 9 };
// The name of copy slot (1 .. QDX_DAMAGED_COPIES) of path in out; 0, or -1 when it does not fit.
int qdx_plat_DamagedCopyName(const char* path, int slot, char* out, size_t cap);
// The name the next damage of path would be kept under; 0, or -1 when it does not fit.
int qdx_plat_NextDamagedCopyName(const char* path, char* out, size_t cap);
// Keeps n bytes of data, what path held when found damaged, under the next copy name (the
// write is atomic). A copy that already holds exactly these bytes (the same damage found
// again by a load that did not write over it) counts as kept, and no other is made. 0 when
// the bytes are kept, their copy's name then in keptAs (when given); -1 when they are not.
int qdx_plat_KeepDamagedCopy(const char* path, const void* data, size_t n, char* keptAs, size_t cap);

// Reads up to cap bytes of a whole file; the byte count, or -1 when it cannot be read.
int64_t qdx_plat_ReadFileBytes(const char* path, void* buf, size_t cap);

// Lists the names in a folder; calls fn for each entry (not "." or ".."), stops when fn
// returns false. 0 when the folder could be read, -1 otherwise.
int qdx_plat_ListDir(const char* path, bool (*fn)(const char* name, bool isDir, void* user), void* user);
