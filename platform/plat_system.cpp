// Process services: the run-time folder and the named mutex on it, large blocks, the
// file-backed registry, the debug print and the immediate process exit.
//
// The named mutex is a lock file in the run-time folder held with flock: the lock belongs
// to an open file, so a second open of the same name fails to take it whether it comes from
// this process or another, and it goes away by itself when the holder ends (no stale locks
// after a crash).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/plat_file.h"
#include "platform/plat_internal.h"

namespace {

std::mutex g_rtLock;
std::string g_runtimeDir;

std::string defaultRuntimeDir()
{
    if (const char* d = std::getenv("QDX_RUNTIME_DIR"); d && *d) return d;
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return std::string(d) + "/qdxnavi";
    return "/tmp/qdxnavi-" + std::to_string((unsigned)::getuid());
}

}  // namespace

int qdx_plat_CheckPrivateDir(const char* path, char* why, size_t cap)
{
    char dummy[8];
    if (!why || cap == 0) {
        why = dummy;
        cap = sizeof dummy;
    }
    why[0] = 0;
    if (!path || !*path) {
        std::snprintf(why, cap, "no run-time folder");
        return -1;
    }
    if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
        std::snprintf(why, cap, "the run-time folder '%s' cannot be made: %s", path, std::strerror(errno));
        return -1;
    }
    struct stat st;
    // lstat: a symbolic link planted in a shared folder is not followed.
    if (::lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::snprintf(why, cap, "the run-time folder '%s' is not a folder", path);
        return -1;
    }
    // Whoever owns the folder or may write into it can take the single-instance lock and
    // the window registrations: another user made first, or opened to others, it is refused
    // rather than repaired, since what it already holds cannot be trusted.
    if (st.st_uid != ::geteuid()) {
        std::snprintf(why, cap, "the run-time folder '%s' belongs to user %u, not to this user (%u)", path,
                      (unsigned)st.st_uid, (unsigned)::geteuid());
        return -1;
    }
    if ((st.st_mode & 077) != 0) {
        std::snprintf(why, cap, "the run-time folder '%s' is open to other users (mode %04o); it must be 0700", path,
                      (unsigned)(st.st_mode & 07777));
        return -1;
    }
    return 0;
}

bool qdx_plat_EnsurePrivateDir(const char* path) { return qdx_plat_CheckPrivateDir(path, nullptr, 0) == 0; }

int qdx_plat_CheckRuntimeDir(char* why, size_t cap)
{
    std::string dir = qdx_plat_GetRuntimeDir();
    return qdx_plat_CheckPrivateDir(dir.c_str(), why, cap);
}

void qdx_plat_SetRuntimeDir(const char* hostFolder)
{
    std::lock_guard<std::mutex> g(g_rtLock);
    g_runtimeDir = hostFolder ? hostFolder : "";
}

const char* qdx_plat_GetRuntimeDir()
{
    std::lock_guard<std::mutex> g(g_rtLock);
    if (g_runtimeDir.empty()) g_runtimeDir = defaultRuntimeDir();
    static thread_local std::string copy;
    copy = g_runtimeDir;
    return copy.c_str();
}

struct QdxNamedMutex {
    int fd;
};

QdxNamedMutex* qdx_plat_NamedMutexCreate(const char* name, bool* alreadyExisted)
{
    if (alreadyExisted) *alreadyExisted = false;
    if (!name || !*name) return nullptr;
    std::string dir = qdx_plat_GetRuntimeDir();
    if (!qdx_plat_EnsurePrivateDir(dir.c_str())) return nullptr;
    std::string safe;
    for (const char* p = name; *p && safe.size() < 200; ++p) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        safe += ok ? c : '_';
    }
    if (safe == "." || safe == "..") safe = "_";
    std::string path = dir + "/mutex." + safe;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            ::close(fd);
            return nullptr;
        }
        if (alreadyExisted) *alreadyExisted = true;
        // As with the system call it stands for, the caller still gets a handle; it holds
        // no lock, so the first holder's lock alone decides.
    }
    return new QdxNamedMutex{fd};
}

void qdx_plat_NamedMutexClose(QdxNamedMutex* m)
{
    if (!m) return;
    ::close(m->fd);
    delete m;
}

// ---- large blocks

namespace {
std::mutex g_bigLock;
std::map<void*, size_t> g_bigBlocks;
}  // namespace

void* qdx_plat_BigAlloc(size_t bytes)
{
    if (bytes == 0) return nullptr;
    size_t page = (size_t)::sysconf(_SC_PAGESIZE);
    if (bytes > SIZE_MAX - page) return nullptr;
    size_t len = (bytes + page - 1) / page * page;
    // Reserve without access, then commit read-write: the same two steps as the device's
    // virtual memory calls, so a block is whole pages and fresh pages read as zero.
    void* p = ::mmap(nullptr, len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (::mprotect(p, len, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(p, len);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(g_bigLock);
    g_bigBlocks[p] = len;
    return p;
}

void qdx_plat_BigFree(void* p)
{
    if (!p) return;
    size_t len = 0;
    {
        std::lock_guard<std::mutex> g(g_bigLock);
        auto it = g_bigBlocks.find(p);
        if (it == g_bigBlocks.end()) return;  // not one of ours: leave it alone
        len = it->second;
        g_bigBlocks.erase(it);
    }
    ::munmap(p, len);
}

// ---- registry

namespace {

std::mutex g_regLock;
std::string g_regFile;  // empty: "\registry.ini" under the file root

struct RegValue {
    std::string name;
    bool isDword;
    uint32_t dword;
    std::string text;
};
struct RegKey {
    std::string path;  // "HKLM\Drivers\BuiltIn\GPS"
    std::vector<RegValue> values;
};

bool sameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Far more than the program and the system keep in it.
constexpr int64_t kRegMaxBytes = 1 << 20;

std::string regPath() { return g_regFile.empty() ? std::string("\\registry.ini") : g_regFile; }

// Reads the whole registry; a missing file is an empty registry, and lines that do not
// parse are skipped so that one damaged line does not lose the rest. readable is false when
// a file is there but could not be read whole (a read error, or larger than a registry
// grows): its values are then unknown, not absent, and a write must not replace them.
// damaged is set when a line was skipped: the next save would drop it.
std::vector<RegKey> regLoad(bool* readable = nullptr, bool* damaged = nullptr)
{
    std::vector<RegKey> keys;
    if (readable) *readable = true;
    bool skipped = false;
    const std::string path = regPath();
    int64_t size = qdx_plat_GetFileSize(path.c_str());
    if (size == 0) return keys;
    char host[1024];
    // Nothing of any kind under the name: a registry nobody has written yet.
    struct stat st;
    if (size < 0 && (qdx_plat_ResolvePath(path.c_str(), host, sizeof host) != 0 || ::lstat(host, &st) != 0))
        return keys;
    std::string data(size > 0 && size <= kRegMaxBytes ? (size_t)size : 0, '\0');
    int64_t got = data.empty() ? -1 : qdx_plat_ReadFileBytes(path.c_str(), data.data(), data.size());
    if (data.empty() || got != size) {
        if (readable) *readable = false;
        return keys;
    }
    data.resize((size_t)got);
    size_t pos = 0;
    bool skipping = false;  // inside a section whose header is damaged
    size_t valueLines = 0, takenLines = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            skipping = close == std::string::npos;
            skipped |= skipping;
            if (!skipping) keys.push_back(RegKey{line.substr(1, close - 1), {}});
            continue;
        }
        ++valueLines;
        if (keys.empty() || skipping) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        RegValue v{line.substr(0, eq), false, 0, ""};
        std::string rhs = line.substr(eq + 1);
        if (rhs.rfind("dword:", 0) == 0) {
            char* stop = nullptr;
            unsigned long n = std::strtoul(rhs.c_str() + 6, &stop, 16);
            if (stop == rhs.c_str() + 6 || *stop) continue;
            v.isDword = true;
            v.dword = (uint32_t)n;
        } else if (rhs.rfind("sz:", 0) == 0) {
            v.text = rhs.substr(3);
        } else {
            continue;
        }
        keys.back().values.push_back(v);
        ++takenLines;
    }
    if (damaged) *damaged = skipped || takenLines != valueLines;
    return keys;
}

int regSave(const std::vector<RegKey>& keys)
{
    std::string out = "; values of the navigator's registry\n";
    for (const RegKey& k : keys) {
        out += "[" + k.path + "]\n";
        for (const RegValue& v : k.values) {
            char num[16];
            std::snprintf(num, sizeof num, "%08x", v.dword);
            out += v.name + "=" + (v.isDword ? std::string("dword:") + num : "sz:" + v.text) + "\n";
        }
    }
    return qdx_plat_WriteFileAtomic(regPath().c_str(), out.data(), out.size()) == 0 ? QDX_REG_OK
                                                                                     : QDX_REG_WRITE_FAILED;
}

bool cleanName(const char* s, bool allowEmpty)
{
    if (!s || (!allowEmpty && !*s)) return false;
    for (const char* p = s; *p; ++p)
        if (*p == '\n' || *p == '\r' || *p == ']' || *p == '[' || *p == '=') return false;
    return true;
}

std::string keyPath(const char* hive, const char* key) { return std::string(hive) + "\\" + key; }

const RegValue* regFind(const std::vector<RegKey>& keys, const std::string& path, const char* value)
{
    for (const RegKey& k : keys)
        if (sameNoCase(k.path, path))
            for (const RegValue& v : k.values)
                if (sameNoCase(v.name, value)) return &v;
    return nullptr;
}

// Keeps the bytes of a registry with damaged lines beside it before a save leaves those lines
// out (a section whose header is damaged still holds legible values). A copy kept earlier is
// never written over: the first damage is the one most likely to hold the user's settings
// (qdx_plat_KeepDamagedCopy gives each damage a name of its own).
bool regKeepDamaged()
{
    const std::string path = regPath();
    int64_t size = qdx_plat_GetFileSize(path.c_str());
    std::string old(size > 0 && size <= kRegMaxBytes ? (size_t)size : 0, '\0');
    if (old.empty() || qdx_plat_ReadFileBytes(path.c_str(), old.data(), old.size()) != size) return false;
    return qdx_plat_KeepDamagedCopy(path.c_str(), old.data(), old.size(), nullptr, 0) == 0;
}

int regSet(const char* hive, const char* key, const char* value, const RegValue& nv)
{
    std::string path = keyPath(hive, key);
    bool readable = true, damaged = false;
    std::vector<RegKey> keys = regLoad(&readable, &damaged);
    if (!readable) {
        qdx_plat_DebugPrint("%s cannot be read; %s is not written over it", regPath().c_str(), value);
        return QDX_REG_WRITE_FAILED;
    }
    if (damaged && !regKeepDamaged()) {
        qdx_plat_DebugPrint("%s has damaged lines and no copy could be kept; %s is not written", regPath().c_str(), value);
        return QDX_REG_WRITE_FAILED;
    }
    RegKey* target = nullptr;
    for (RegKey& k : keys)
        if (sameNoCase(k.path, path)) target = &k;
    if (!target) {
        keys.push_back(RegKey{path, {}});
        target = &keys.back();
    }
    for (RegValue& v : target->values)
        if (sameNoCase(v.name, value)) {
            std::string firstName = v.name;  // a value keeps the name it was created with
            v = nv;
            v.name = firstName;
            return regSave(keys);
        }
    target->values.push_back(nv);
    target->values.back().name = value;
    return regSave(keys);
}

}  // namespace

void qdx_plat_SetRegistryFile(const char* path)
{
    std::lock_guard<std::mutex> g(g_regLock);
    g_regFile = path ? path : "";
}

int qdx_plat_RegGetDword(const char* hive, const char* key, const char* value, uint32_t* out)
{
    if (!cleanName(hive, false) || !cleanName(key, true) || !cleanName(value, false) || !out)
        return QDX_REG_BAD_ARGUMENT;
    std::lock_guard<std::mutex> g(g_regLock);
    std::vector<RegKey> keys = regLoad();
    const RegValue* v = regFind(keys, keyPath(hive, key), value);
    if (!v || !v->isDword) return QDX_REG_MISSING;
    *out = v->dword;
    return QDX_REG_OK;
}

int qdx_plat_RegSetDword(const char* hive, const char* key, const char* value, uint32_t v)
{
    if (!cleanName(hive, false) || !cleanName(key, true) || !cleanName(value, false)) return QDX_REG_BAD_ARGUMENT;
    std::lock_guard<std::mutex> g(g_regLock);
    return regSet(hive, key, value, RegValue{value, true, v, ""});
}

int qdx_plat_RegGetString(const char* hive, const char* key, const char* value, char* out, size_t cap)
{
    if (!cleanName(hive, false) || !cleanName(key, true) || !cleanName(value, false) || !out || cap == 0)
        return QDX_REG_BAD_ARGUMENT;
    std::lock_guard<std::mutex> g(g_regLock);
    std::vector<RegKey> keys = regLoad();
    const RegValue* v = regFind(keys, keyPath(hive, key), value);
    if (!v || v->isDword) return QDX_REG_MISSING;
    if (v->text.size() + 1 > cap) return QDX_REG_BAD_ARGUMENT;
    std::memcpy(out, v->text.c_str(), v->text.size() + 1);
    return QDX_REG_OK;
}

int qdx_plat_RegSetString(const char* hive, const char* key, const char* value, const char* text)
{
    if (!cleanName(hive, false) || !cleanName(key, true) || !cleanName(value, false) || !text)
        return QDX_REG_BAD_ARGUMENT;
    for (const char* p = text; *p; ++p)
        if (*p == '\n' || *p == '\r') return QDX_REG_BAD_ARGUMENT;
    std::lock_guard<std::mutex> g(g_regLock);
    return regSet(hive, key, value, RegValue{value, false, 0, text});
}

// ---- debug print and exit

void qdx_plat_DebugPrint(const char* fmt, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "qdxnavi: %s\n", line);
}

void qdx_plat_ExitProcess(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}
