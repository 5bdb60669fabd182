// Host files behind the program's backslash paths, matched without regard to case.
// See plat_file.h for the path rules.
#include "platform/plat_file.h"

#include "platform/plat_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Holds one descriptor, owned from a successful open until qdx_plat_FileClose closes it and frees
// the struct, so the pointer must not be used after that.
struct QdxFile {
    int fd;
};

namespace {

// Read by both write paths, qdx_plat_FileWrite and qdx_plat_WriteFileAtomic; atomic, so it can be
// switched from another thread without a lock.
std::atomic<bool> g_cardFull{false};
std::mutex g_rootLock;
std::string g_root;  // empty: device paths resolve under the current folder

// Uses stat, so a link that leads to a folder counts as a folder, unlike the lstat checks used for
// files below.
bool isDirPath(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Finds name inside dir, first exactly, then without regard to case.
bool matchEntry(const std::string& dir, const std::string& name, std::string* found)
{
    // An empty dir stands for the current folder and gives the bare name; "/" is handled apart so
    // that the result is "/name" and not "//name".
    std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    struct stat st;
    // lstat finds a link by its own name even when its target is gone, so a dangling link still
    // counts as an existing entry.
    if (::lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return true;
    }
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        // When several entries differ only in case and none is exact, the first one readdir
        // returns wins, and that order depends on the file system.
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

void qdx_plat_SetFileRoot(const char* hostFolder)
{
    std::lock_guard<std::mutex> g(g_rootLock);
    // Null clears the root. Trailing slashes are then cut, so "/data/" becomes "/data" and joining
    // a component gives no double slash; a lone "/" is kept.
    g_root = hostFolder ? hostFolder : "";
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

const char* qdx_plat_GetFileRoot()
{
    std::lock_guard<std::mutex> g(g_rootLock);
    // Each thread gets its own copy, so the pointer stays usable after the lock is released, but
    // only until the same thread calls this again.
    static thread_local std::string copy;
    copy = g_root;
    return copy.c_str();
}

// Builds the host path in cur one component at a time, giving each to matchEntry while everything
// before it exists. With the root "/data", "\NaviOne\MAP.TLF" becomes "/data/navione/MAP.TLF" with
// result 1 when the folder is stored as "navione" and the file is not there yet.
int qdx_plat_ResolvePath(const char* path, char* out, size_t cap)
{
    if (!path || !out || cap == 0) return -1;
    std::string p(path);
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    std::string cur;
    size_t i = 0;
    if (!p.empty() && p[0] == '/') {
        // Looks at path and not at p, because p has had its backslashes turned into slashes and no
        // longer shows whether this was a device path or a host path.
        if (path[0] == '\\') {
            std::lock_guard<std::mutex> g(g_rootLock);
            cur = g_root.empty() ? "" : g_root;
        } else {
            cur = "/";
        }
        i = 1;
    }
    bool missing = false;
    // i may equal the size, which handles an empty path or one ending in a slash: the component is
    // then empty and skipped, and i moves past the end.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".") continue;
        std::string found = comp;
        // After the first missing component the rest are appended as written, since nothing can
        // exist below it. ".." is passed on unchanged and is not looked up.
        if (!missing && comp != ".." && !matchEntry(cur, comp, &found)) missing = true;
        if (cur.empty())
            cur = found;
        else if (cur == "/")
            cur = "/" + found;
        else
            cur += "/" + found;
    }
    if (cur.empty()) cur = ".";
    // The extra byte is the closing zero: a path of 10 characters needs a cap of at least 11. A
    // path that does not fit is refused whole, never cut.
    if (cur.size() + 1 > cap) return -1;
    std::memcpy(out, cur.c_str(), cur.size() + 1);
    return missing ? 1 : 0;
}

namespace {

// Accepts results 0 and 1 alike, so callers that need the target to exist find that out from their
// own system call.
bool resolve(const char* path, std::string* out)
{
    char buf[4096];
    if (qdx_plat_ResolvePath(path, buf, sizeof buf) < 0) return false;
    *out = buf;
    return true;
}

}  // namespace

QdxFile* qdx_plat_FileOpen(const char* path, uint32_t mode)
{
    std::string host;
    if (!resolve(path, &host)) return nullptr;
    int flags = 0;
    if ((mode & QDX_FILE_READ) && (mode & QDX_FILE_WRITE))
        flags = O_RDWR;
    else if (mode & QDX_FILE_WRITE)
        flags = O_WRONLY;
    else
        flags = O_RDONLY;
    // Creation always comes with truncation, so opening an existing file with this flag drops its
    // content.
    if (mode & QDX_FILE_CREATE) flags |= O_CREAT | O_TRUNC;
    // Never through a link planted in the folder, and never waiting on a FIFO or a device:
    // only a regular file (as the descriptor shows it) is the program's file.
    int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    // O_NONBLOCK was needed only to keep the open itself from waiting; it is cleared here so that
    // later reads and writes behave as ordinary ones.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return new QdxFile{fd};
}

// Checks the folder first, then tries to create the file exclusively; only when the name is
// already taken does it open the existing file and test the descriptor it got.
QdxFile* qdx_plat_FileOpenLog(const char* path)
{
    std::string host;
    if (!resolve(path, &host)) return nullptr;
    size_t slash = host.find_last_of('/');
    // "logs/a.txt" gives "logs", "/a.txt" gives "/", and "a.txt" gives ".".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    char why[300];
    if (qdx_plat_CheckOwnFolder(dir.c_str(), why, sizeof why) != 0) {
        qdx_plat_DebugPrint("log %s not opened: %s", host.c_str(), why);
        return nullptr;
    }
    int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        // The log of the same second goes on, when it is a plain file of ours with no other name.
        fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        // The tests use the open descriptor, so they describe the very file that will be written.
        // A link count other than 1 means the file has another name elsewhere. Setting the flags
        // to O_APPEND alone drops O_NONBLOCK and keeps appending.
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
                        st.st_nlink != 1 || ::fcntl(fd, F_SETFL, O_APPEND) != 0)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        qdx_plat_DebugPrint("log %s not opened: something other than a plain file of ours has its name", host.c_str());
        return nullptr;
    }
    return new QdxFile{fd};
}

int qdx_plat_CheckOwnFolder(const char* hostFolder, char* why, size_t cap)
{
    char dummy[8];
    // A caller that wants no reason gets a small local buffer, so the messages below can be
    // written without testing why each time.
    if (!why || cap == 0) {
        why = dummy;
        cap = sizeof dummy;
    }
    why[0] = 0;
    struct stat st;
    // lstat refuses a link even when it leads to a proper folder.
    if (!hostFolder || ::lstat(hostFolder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::snprintf(why, cap, "'%s' is not a folder", hostFolder ? hostFolder : "");
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        std::snprintf(why, cap, "the folder '%s' belongs to user %u, not to this user (%u)", hostFolder,
                      (unsigned)st.st_uid, (unsigned)::geteuid());
        return -1;
    }
    // Others, or a group that is not this user's own, could plant names in it.
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid())) {
        std::snprintf(why, cap, "other users may write into the folder '%s' (mode %04o)", hostFolder,
                      (unsigned)(st.st_mode & 07777));
        return -1;
    }
    return 0;
}

// Takes a host path as it stands, without qdx_plat_ResolvePath, and returns a raw descriptor that
// the caller must close, or -1.
int qdx_plat_CreateFreshFile(const char* hostPath)
{
    if (!hostPath) return -1;
    std::string host(hostPath);
    size_t slash = host.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    char why[300];
    if (qdx_plat_CheckOwnFolder(dir.c_str(), why, sizeof why) != 0) {
        qdx_plat_DebugPrint("%s not written: %s", hostPath, why);
        return -1;
    }
    // The first pass may find an older file and unlink it; the second then creates the new one. If
    // the name is taken again in between, the call gives up with -1.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
        // An older file of that name in our own folder: replace it (a link is removed, not followed).
        struct stat st;
        if (::lstat(hostPath, &st) != 0 || S_ISDIR(st.st_mode) || ::unlink(hostPath) != 0) return -1;
    }
    return -1;
}

// Repeats short reads until n bytes are in or the file ends. An error after some bytes returns the
// count so far; -1 is given only when nothing was read.
int32_t qdx_plat_FileRead(QdxFile* f, void* buf, uint32_t n)
{
    if (!f || (!buf && n)) return -1;
    uint32_t done = 0;
    while (done < n) {
        ssize_t r = ::read(f->fd, static_cast<uint8_t*>(buf) + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return done ? (int32_t)done : -1;
        }
        if (r == 0) break;
        done += (uint32_t)r;
    }
    return (int32_t)done;
}

int32_t qdx_plat_FileWrite(QdxFile* f, const void* buf, uint32_t n)
{
    if (!f || (!buf && n)) return -1;
    // A write of zero bytes still succeeds while the card is set full.
    if (n && g_cardFull.load()) return -1;
    uint32_t done = 0;
    while (done < n) {
        ssize_t r = ::write(f->fd, static_cast<const uint8_t*>(buf) + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            // Unlike a read, a failed write reports -1 even when part of the data has already
            // reached the file, and the file position has moved by that part.
            return -1;
        }
        done += (uint32_t)r;
    }
    return (int32_t)done;
}

int qdx_plat_FileSeek(QdxFile* f, int64_t offset, int whence)
{
    if (!f) return -1;
    // Any whence other than CUR or END is taken as an offset from the start.
    int w = whence == QDX_SEEK_CUR ? SEEK_CUR : whence == QDX_SEEK_END ? SEEK_END : SEEK_SET;
    return ::lseek(f->fd, (off_t)offset, w) < 0 ? -1 : 0;
}

int64_t qdx_plat_FileTell(QdxFile* f) { return f ? (int64_t)::lseek(f->fd, 0, SEEK_CUR) : -1; }

int64_t qdx_plat_FileSize(QdxFile* f)
{
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) return -1;
    return (int64_t)st.st_size;
}

// A null file gives -1, like a failed fsync.
int qdx_plat_FileFlush(QdxFile* f) { return (f && ::fsync(f->fd) == 0) ? 0 : -1; }

void qdx_plat_FileClose(QdxFile* f)
{
    if (!f) return;
    ::close(f->fd);
    delete f;
}

bool qdx_plat_FileExists(const char* path)
{
    std::string host;
    struct stat st;
    // As the open sees it: a link is not the program's file.
    return resolve(path, &host) && ::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Follows links, so a link to a folder is accepted here although qdx_plat_FileExists refuses a
// link to a file.
bool qdx_plat_DirExists(const char* path)
{
    std::string host;
    return resolve(path, &host) && isDirPath(host);
}

// unlink removes a link itself and not its target; a missing file gives -1.
int qdx_plat_FileDelete(const char* path)
{
    std::string host;
    return (resolve(path, &host) && ::unlink(host.c_str()) == 0) ? 0 : -1;
}

int qdx_plat_FileMove(const char* from, const char* to)
{
    std::string a, b;
    char buf[4096];
    // Compares with 0 and not with -1 because the source must exist in full. The target may be
    // missing; when it exists in another case, the entry already there is the one replaced.
    if (!from || !to || qdx_plat_ResolvePath(from, buf, sizeof buf) != 0) return -1;
    a = buf;
    if (!resolve(to, &b)) return -1;
    return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : -1;
}

int qdx_plat_MakeDir(const char* path)
{
    std::string host;
    if (!resolve(path, &host)) return -1;
    if (::mkdir(host.c_str(), 0755) == 0) return 0;
    // An existing name counts as success only when it is a folder; a file of that name gives -1.
    return (errno == EEXIST && isDirPath(host)) ? 0 : -1;
}

int64_t qdx_plat_GetFileSize(const char* path)
{
    std::string host;
    struct stat st;
    if (!resolve(path, &host) || ::lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (int64_t)st.st_size;
}

void qdx_plat_SetCardFull(bool full) { g_cardFull.store(full); }

// Order matters: create the temporary file, write all of it, fsync, close, then rename. Each
// failure before the rename completes leaves the target as it was and removes any temporary file
// made.
int qdx_plat_WriteFileAtomic(const char* path, const void* data, size_t n)
{
    std::string host;
    if (!resolve(path, &host) || (!data && n)) return -1;
    // A fresh temporary name of our own: nothing planted beside the file (a link, a file of
    // another user) is ever opened, and two saves never share one.
    std::string tmp;
    int fd = -1;
    // Only a name collision leads to another try with new random bytes; any other open error ends
    // the save at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        uint8_t r[6];
        if (::getrandom(r, sizeof r, 0) != (ssize_t)sizeof r) return -1;
        char suffix[24];
        // Bytes 0a ff 03 10 00 7b give ".tmp.0aff0310007b". qdx_plat_RemoveCutWriteLeftovers
        // recognises exactly this form, so the two must change together.
        std::snprintf(suffix, sizeof suffix, ".tmp.%02x%02x%02x%02x%02x%02x", r[0], r[1], r[2], r[3], r[4], r[5]);
        tmp = host + suffix;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    size_t done = 0;
    // Tested after the temporary file exists, so the simulated full card also goes through its
    // removal.
    if (n && g_cardFull.load()) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    while (done < n) {
        ssize_t r = ::write(fd, static_cast<const uint8_t*>(data) + done, n - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return -1;
        }
        done += (size_t)r;
    }
    // Without this flush before the rename, a power cut could leave the new name in place over
    // data that never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), host.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return -1;
    }
    // Make the rename itself durable.
    std::string dir = host.substr(0, host.find_last_of('/') == std::string::npos ? 0 : host.find_last_of('/'));
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open or flush the folder does not turn the
    // save into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

// Must not run while a save of the same file is under way: it would remove that save's temporary
// file too, and the rename would then fail.
int qdx_plat_RemoveCutWriteLeftovers(const char* path)
{
    std::string host;
    if (!resolve(path, &host)) return -1;
    size_t slash = host.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : host.substr(0, slash);
    // For "PT_DATA/ptdata.tlf" the prefix is "ptdata.tlf.tmp.". It uses the name as found on disk
    // and is compared with regard to case.
    std::string prefix = (slash == std::string::npos ? host : host.substr(slash + 1)) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return -1;
    // Names are gathered first and removed after the folder is closed, so its entries do not
    // change while readdir walks them.
    std::vector<std::string> found;
    while (dirent* e = ::readdir(d)) {
        // The suffix qdx_plat_WriteFileAtomic makes: twelve lower-case hexadecimal digits.
        const char* name = e->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        const char* rest = name + prefix.size();
        bool ours = std::strlen(rest) == 12;
        for (int i = 0; ours && i < 12; i++) ours = (rest[i] >= '0' && rest[i] <= '9') || (rest[i] >= 'a' && rest[i] <= 'f');
        if (ours) found.push_back(dir + "/" + name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& f : found) {
        struct stat st;
        if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::unlink(f.c_str()) == 0)
            removed++;
    }
    return removed;
}

int qdx_plat_DamagedCopyName(const char* path, int slot, char* out, size_t cap)
{
    if (!path || !out || cap == 0 || slot < 1 || slot > QDX_DAMAGED_COPIES) return -1;
    // Slot 1 has no number: "a.tlf" gives "a.tlf.bad", and slot 3 gives "a.tlf.bad3".
    int n = slot > 1 ? std::snprintf(out, cap, "%s.bad%d", path, slot) : std::snprintf(out, cap, "%s.bad", path);
    // snprintf returns the length it wanted to write, so a value of cap or more means the name was
    // cut; out is emptied so that no cut name gets used.
    if (n < 0 || (size_t)n >= cap) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

namespace {

// True when anything at all (a file, a folder, a link) is under the name, or when the name
// cannot be mapped (no copy could be written there either).
bool nameTaken(const char* path)
{
    char host[4096];
    struct stat st;
    int found = qdx_plat_ResolvePath(path, host, sizeof host);
    // Result 1 means some component does not exist, so the name is free. lstat makes a dangling
    // link count as taken.
    return found < 0 || (found == 0 && ::lstat(host, &st) == 0);
}

}  // namespace

int qdx_plat_NextDamagedCopyName(const char* path, char* out, size_t cap)
{
    for (int slot = 1; slot <= QDX_DAMAGED_COPIES; ++slot) {
        if (qdx_plat_DamagedCopyName(path, slot, out, cap) != 0) return -1;
        if (!nameTaken(out)) return 0;
    }
    return 0;  // all taken: the last name, which out holds
}

// Looks through all slots for an identical copy before asking for a free name, so finding the same
// damage again does not use up another slot.
int qdx_plat_KeepDamagedCopy(const char* path, const void* data, size_t n, char* keptAs, size_t cap)
{
    char name[4096];
    if (!data && n) return -1;
    std::vector<uint8_t> copy;
    for (int slot = 1; slot <= QDX_DAMAGED_COPIES; ++slot) {
        if (qdx_plat_DamagedCopyName(path, slot, name, sizeof name) != 0) return -1;
        // Comparing sizes first avoids reading copies that cannot match; a missing copy gives -1,
        // which never equals n.
        if (qdx_plat_GetFileSize(name) != (int64_t)n) continue;
        copy.resize(n);
        // With n of 0 the sizes already agree, and memcmp is skipped because data may then be
        // null.
        if (qdx_plat_ReadFileBytes(name, copy.data(), n) == (int64_t)n && (n == 0 || std::memcmp(copy.data(), data, n) == 0)) {
            if (keptAs && cap) std::snprintf(keptAs, cap, "%s", name);
            return 0;
        }
    }
    if (qdx_plat_NextDamagedCopyName(path, name, sizeof name) != 0 || qdx_plat_WriteFileAtomic(name, data, n) != 0)
        return -1;
    if (keptAs && cap) std::snprintf(keptAs, cap, "%s", name);
    return 0;
}

int64_t qdx_plat_ReadFileBytes(const char* path, void* buf, size_t cap)
{
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return -1;
    int64_t total = 0;
    while ((size_t)total < cap) {
        // Pieces are at most 1 GiB so that each count fits the int32_t qdx_plat_FileRead returns;
        // a cap of 2.5 GiB takes at least three reads if the file is that long.
        uint32_t want = (uint32_t)((cap - (size_t)total) > (1u << 30) ? (1u << 30) : cap - (size_t)total);
        int32_t r = qdx_plat_FileRead(f, static_cast<uint8_t*>(buf) + total, want);
        if (r < 0) {
            qdx_plat_FileClose(f);
            return -1;
        }
        // A short count does not end the loop; only a read of 0 or a full buffer does.
        if (r == 0) break;
        total += r;
    }
    qdx_plat_FileClose(f);
    return total;
}

int qdx_plat_ListDir(const char* path, bool (*fn)(const char*, bool, void*), void* user)
{
    std::string host;
    if (!fn || !resolve(path, &host)) return -1;
    DIR* d = ::opendir(host.c_str());
    if (!d) return -1;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        // A link to a folder is reported as a folder, since isDirPath follows links.
        bool dir = isDirPath(host + "/" + e->d_name);
        // The name belongs to the readdir entry, so fn must copy it to keep it. Stopping early
        // still returns 0.
        if (!fn(e->d_name, dir, user)) break;
    }
    ::closedir(d);
    return 0;
}
