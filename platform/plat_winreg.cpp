// Windows seen across processes. Each window of the process is named by a small file in
// the run-time folder, "win.<pid>.<id>", holding its class, its title and the name of the
// process's message socket; one listener thread per process reads that socket and turns each
// request into a message for the window's own thread.
//
// Who may talk to a window: only programs of this user. The socket is a sequenced-packet
// socket in the abstract namespace with a random name that only the registration (a private
// file in a private folder) tells; the listener checks the connecting peer's credentials
// (SO_PEERCRED) and drops any connection of another user unread, and a sender checks the
// same of the listener before it sends anything, so a name taken by someone else receives
// nothing. A name that cannot be bound is never registered.
//
// What may cross: the bring-to-front request, the copy data (a header line and the payload
// of a length the packet itself bounds), and posted messages that the window has admitted by
// number (qdx_plat_AllowMessageFromOtherPrograms); each request is read whole and refused
// unless every byte of its text parses. Parameters arrive as numbers: no message whose
// parameters are pointers into the sender's memory can be made from outside.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_internal.h"

namespace {

constexpr size_t NAME_BYTES = 64;        // the socket's abstract name, as registered
constexpr size_t HEADER_MAX_BYTES = 64;  // "copy <id> <data>\n"

std::once_flag g_listenerOnce;
std::string g_listenerName;  // empty: no socket of our own (windows stay unregistered)
std::string g_listenerError;

socklen_t socketAddress(const std::string& name, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // Abstract name: a leading zero byte, no file to clean up and no path length limit.
    size_t n = std::min(name.size(), sizeof addr->sun_path - 1);
    std::memcpy(addr->sun_path + 1, name.data(), n);
    return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool peerIsOurs(int fd, uint32_t wantPid, ucred* seen)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    if (seen) *seen = cred;
    return cred.uid == ::geteuid() && (wantPid == 0 || (uint32_t)cred.pid == wantPid);
}

// A decimal number no greater than max, digits only (no sign, no space); advances p.
bool parseNumber(const char*& p, const char* end, uint64_t max, uint64_t* out)
{
    const char* start = p;
    uint64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (p - start >= 20) return false;
        uint64_t next = v * 10 + (uint64_t)(*p - '0');
        if (next / 10 != v) return false;
        v = next;
        ++p;
    }
    if (p == start || v > max) return false;
    *out = v;
    return true;
}

bool parseWord(const char*& p, const char* end, const char* word)
{
    size_t n = std::strlen(word);
    if ((size_t)(end - p) < n || std::memcmp(p, word, n) != 0) return false;
    p += n;
    return true;
}

// One request of another program of this user, checked whole.
void handleRequest(const char* buf, size_t n)
{
    const char* p = buf;
    const char* end = buf + n;
    uint64_t id = 0;
    if (parseWord(p, end, "front ")) {
        if (parseNumber(p, end, UINT32_MAX, &id) && p == end) qdx_plat_RequestFront((uint32_t)id);
        return;
    }
    if (parseWord(p, end, "post ")) {
        // "post <window id> <message> <wparam> <lparam>"; lparam may be negative.
        uint64_t message = 0, wp = 0, lp = 0;
        bool negative = false;
        bool ok = parseNumber(p, end, UINT32_MAX, &id) && parseWord(p, end, " ") &&
                  parseNumber(p, end, UINT32_MAX, &message) && parseWord(p, end, " ") &&
                  parseNumber(p, end, UINTPTR_MAX, &wp) && parseWord(p, end, " ");
        if (ok && p < end && *p == '-') {
            negative = true;
            ++p;
        }
        ok = ok && parseNumber(p, end, negative ? (uint64_t)INTPTR_MAX + 1 : (uint64_t)INTPTR_MAX, &lp) && p == end;
        if (!ok) return;
        intptr_t lparam = negative ? (intptr_t)(0 - lp) : (intptr_t)lp;
        QdxWindow* w = qdx_plat_WindowAdmittingFromOutside((uint32_t)id, (uint32_t)message);
        if (w) qdx_plat_PostMessage(w, (uint32_t)message, (uintptr_t)wp, lparam);
        return;
    }
    if (parseWord(p, end, "copy ")) {
        // "copy <window id> <data>\n" then the payload: the rest of the packet.
        uint64_t data = 0;
        bool ok = parseNumber(p, end, UINT32_MAX, &id) && parseWord(p, end, " ") &&
                  parseNumber(p, end, UINTPTR_MAX, &data) && parseWord(p, end, "\n") &&
                  (size_t)(p - buf) <= HEADER_MAX_BYTES;
        size_t bytes = (size_t)(end - p);
        if (!ok || bytes > QDX_COPYDATA_MAX_BYTES) return;
        QdxWindow* w = qdx_plat_WindowById((uint32_t)id);
        if (!w) return;
        QdxCopyData cd{(uintptr_t)data, (uint32_t)bytes, p};
        // This thread waits while the window's own thread runs the message.
        qdx_plat_SendMessage(w, WM_COPYDATA, 0, (intptr_t)&cd);
    }
}

void serve(int fd)
{
    std::vector<char> buf(HEADER_MAX_BYTES + QDX_COPYDATA_MAX_BYTES);
    for (;;) {
        int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
            return;
        }
        ucred cred{};
        if (!peerIsOurs(c, 0, &cred)) {
            qdx_plat_DebugPrint("window message from user %u (process %d) refused: only this user's programs",
                                (unsigned)cred.uid, (int)cred.pid);
            ::close(c);
            continue;
        }
        // A peer that connects and sends nothing must not hold the listener.
        timeval tv{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n;
        do {
            n = ::recv(c, buf.data(), buf.size(), MSG_TRUNC);
        } while (n < 0 && errno == EINTR);
        ::close(c);
        // Nothing (a liveness probe) or more than the largest request: nothing to do.
        if (n <= 0 || (size_t)n > buf.size()) continue;
        handleRequest(buf.data(), (size_t)n);
    }
}

void startListener()
{
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        g_listenerError = std::string("no socket: ") + std::strerror(errno);
        return;
    }
    // A random name: nobody can take it before us, and only the registration tells it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint8_t r[8];
        if (::getrandom(r, sizeof r, 0) != (ssize_t)sizeof r) break;
        char name[NAME_BYTES];
        std::snprintf(name, sizeof name, "qdxnavi-%u-%u-%02x%02x%02x%02x%02x%02x%02x%02x", (unsigned)::geteuid(),
                      (unsigned)qdx_plat_CurrentProcessId(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        sockaddr_un addr;
        socklen_t len = socketAddress(name, &addr);
        if (::bind(fd, (sockaddr*)&addr, len) != 0) {
            g_listenerError = std::string("the socket name cannot be bound: ") + std::strerror(errno);
            continue;
        }
        if (::listen(fd, 16) != 0) {
            g_listenerError = std::string("the socket does not listen: ") + std::strerror(errno);
            break;
        }
        g_listenerName = name;
        g_listenerError.clear();
        std::thread([fd] { serve(fd); }).detach();
        return;
    }
    ::close(fd);
}

std::string registrationPath(const std::string& dir, uint32_t pid, uint32_t id)
{
    return dir + "/win." + std::to_string(pid) + "." + std::to_string(id);
}

struct Registration {
    std::string className, title, socketName;
};

// Reads "class\ntitle\nsocket\n" without following a link; only a regular file of this user.
bool readRegistration(const std::string& path, Registration* out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    char buf[1024];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0 || buf[n - 1] != '\n') return false;
    std::string body(buf, (size_t)n);
    size_t a = body.find('\n');
    size_t b = a == std::string::npos ? a : body.find('\n', a + 1);
    if (b == std::string::npos || body.find('\n', b + 1) != body.size() - 1) return false;
    *out = Registration{body.substr(0, a), body.substr(a + 1, b - a - 1), body.substr(b + 1, body.size() - b - 2)};
    return !out->socketName.empty() && out->socketName.size() < NAME_BYTES;
}

enum class Reach { OK, GONE, NOT_OURS };

// Connects to the listener of another process of ours; *fd is open only with Reach::OK.
Reach connectTo(uint32_t pid, const std::string& socketName, int* fd)
{
    *fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (*fd < 0) return Reach::GONE;
    sockaddr_un addr;
    socklen_t len = socketAddress(socketName, &addr);
    int rc;
    do {
        rc = ::connect(*fd, (sockaddr*)&addr, len);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(*fd);
        *fd = -1;
        return Reach::GONE;
    }
    ucred cred{};
    if (!peerIsOurs(*fd, pid, &cred)) {
        qdx_plat_DebugPrint("the window socket of process %u is held by user %u (process %d), not by this user: "
                            "nothing sent",
                            (unsigned)pid, (unsigned)cred.uid, (int)cred.pid);
        ::close(*fd);
        *fd = -1;
        return Reach::NOT_OURS;
    }
    return Reach::OK;
}

// Sends one request to the window's process; 0 when the listener, one of ours, took it.
int sendRequest(const QdxWindowRef* ref, const void* msg, size_t n)
{
    std::string dir = qdx_plat_GetRuntimeDir();
    Registration reg;
    if (!qdx_plat_EnsurePrivateDir(dir.c_str()) ||
        !readRegistration(registrationPath(dir, ref->processId, ref->windowId), &reg))
        return -1;
    int fd = -1;
    if (connectTo(ref->processId, reg.socketName, &fd) != Reach::OK) return -1;
    ssize_t sent;
    do {
        sent = ::send(fd, msg, n, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    ::close(fd);
    return sent == (ssize_t)n ? 0 : -1;
}

}  // namespace

void qdx_plat_RegisterWindowGlobally(QdxWindow* w)
{
    std::string dir = qdx_plat_GetRuntimeDir();
    char why[400];
    if (qdx_plat_CheckPrivateDir(dir.c_str(), why, sizeof why) != 0) {
        qdx_plat_DebugPrint("window \"%s\" is not registered: %s", w->title.c_str(), why);
        return;
    }
    std::call_once(g_listenerOnce, startListener);
    if (g_listenerName.empty()) {
        qdx_plat_DebugPrint("window \"%s\" is not registered: %s", w->title.c_str(), g_listenerError.c_str());
        return;
    }
    std::string path = registrationPath(dir, qdx_plat_CurrentProcessId(), w->id);
    std::string body = w->className + "\n" + w->title + "\n" + g_listenerName + "\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    bool ok = ::write(fd, body.data(), body.size()) == (ssize_t)body.size();
    ::close(fd);
    if (ok)
        w->registration = path;
    else
        ::unlink(path.c_str());
}

void qdx_plat_UnregisterWindowGlobally(QdxWindow* w)
{
    if (!w->registration.empty()) ::unlink(w->registration.c_str());
    w->registration.clear();
}

bool qdx_plat_FindWindow(const char* className, const char* title, QdxWindowRef* out)
{
    if (!className && !title) return false;
    std::string dir = qdx_plat_GetRuntimeDir();
    // Registrations in a folder that others may write to could name anything.
    if (!qdx_plat_EnsurePrivateDir(dir.c_str())) return false;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        unsigned pid = 0, id = 0;
        char tail = 0;
        if (std::sscanf(e->d_name, "win.%u.%u%c", &pid, &id, &tail) != 2) continue;
        std::string path = dir + "/" + e->d_name;
        Registration reg;
        if (!readRegistration(path, &reg)) continue;
        // A null class or title matches any.
        if ((className && reg.className != className) || (title && reg.title != title)) continue;
        // A registration is live when its process answers on its socket: after a crash the
        // process id may belong to an unrelated program by now, which has no such socket.
        bool live;
        if (pid == qdx_plat_CurrentProcessId()) {
            live = qdx_plat_WindowById(id) != nullptr;
        } else {
            int fd = -1;
            Reach r = connectTo(pid, reg.socketName, &fd);
            if (fd >= 0) ::close(fd);
            if (r == Reach::NOT_OURS) continue;
            live = r == Reach::OK;
        }
        if (!live) {  // left behind by a process that ended without cleaning up
            ::unlink(path.c_str());
            continue;
        }
        if (out) *out = QdxWindowRef{pid, id};
        found = true;
        break;
    }
    ::closedir(d);
    return found;
}

int qdx_plat_SendCopyData(const QdxWindowRef* ref, uintptr_t data, const void* payload, uint32_t bytes)
{
    if (!ref || ref->windowId == 0 || bytes > QDX_COPYDATA_MAX_BYTES || (bytes && !payload)) return -1;
    if (ref->processId == qdx_plat_CurrentProcessId()) {
        QdxWindow* w = qdx_plat_WindowById(ref->windowId);
        if (!w) return -1;
        std::vector<char> copy(static_cast<const char*>(payload), static_cast<const char*>(payload) + bytes);
        QdxCopyData cd{data, bytes, copy.data()};
        qdx_plat_SendMessage(w, WM_COPYDATA, 0, (intptr_t)&cd);
        return 0;
    }
    char head[HEADER_MAX_BYTES];
    int h = std::snprintf(head, sizeof head, "copy %u %llu\n", (unsigned)ref->windowId, (unsigned long long)data);
    std::vector<char> msg(head, head + h);
    msg.insert(msg.end(), static_cast<const char*>(payload), static_cast<const char*>(payload) + bytes);
    return sendRequest(ref, msg.data(), msg.size());
}

int qdx_plat_SetForegroundWindow(const QdxWindowRef* ref)
{
    if (!ref || ref->windowId == 0) return -1;
    if (ref->processId == qdx_plat_CurrentProcessId()) return qdx_plat_RequestFront(ref->windowId) ? 0 : -1;
    char msg[32];
    int n = std::snprintf(msg, sizeof msg, "front %u", (unsigned)ref->windowId);
    return sendRequest(ref, msg, (size_t)n);
}

int qdx_plat_PostToWindowRef(const QdxWindowRef* ref, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (!ref || ref->windowId == 0) return -1;
    if (ref->processId == qdx_plat_CurrentProcessId()) {
        QdxWindow* w = qdx_plat_WindowById(ref->windowId);
        return w && qdx_plat_PostMessage(w, message, wparam, lparam) ? 0 : -1;
    }
    if (message < WM_USER || message > QDX_POST_MESSAGE_LAST) return -1;
    char msg[96];
    int n = std::snprintf(msg, sizeof msg, "post %u %u %llu %lld", (unsigned)ref->windowId, (unsigned)message,
                          (unsigned long long)wparam, (long long)lparam);
    return sendRequest(ref, msg, (size_t)n);
}
