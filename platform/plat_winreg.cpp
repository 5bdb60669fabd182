// Windows seen across processes. Each window of the process is named by a small file in
// the run-time folder, "win.<pid>.<id>", holding its class and title; a process answers
// bring-to-front requests on a datagram socket in the abstract namespace named after its
// process id, read by one listener thread that turns each request into an internal message
// for the window's own thread. Requests are a fixed text with a number and nothing else,
// or, for WM_COPYDATA, a header line and the payload of a length the datagram itself bounds;
// a stray datagram can at most bring one of our windows to the front or hand it a payload
// that its window procedure checks like any other outside input.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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

std::once_flag g_listenerOnce;

socklen_t socketAddress(uint32_t pid, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // Abstract name: a leading zero byte, no file to clean up and no path length limit.
    int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "qdxnavi-window-%u", (unsigned)pid);
    return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n);
}

void startListener()
{
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un addr;
    socklen_t len = socketAddress(qdx_plat_CurrentProcessId(), &addr);
    if (::bind(fd, (sockaddr*)&addr, len) != 0) {
        ::close(fd);
        return;
    }
    std::thread([fd] {
        std::vector<char> buf(QDX_COPYDATA_MAX_BYTES + 128);
        for (;;) {
            ssize_t n = ::recv(fd, buf.data(), buf.size() - 1, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            buf[(size_t)n] = 0;
            unsigned id = 0;
            char tail = 0;
            if (std::sscanf(buf.data(), "front %u%c", &id, &tail) == 1) {
                qdx_plat_RequestFront(id);
                continue;
            }
            // "post <window id> <message> <wparam> <lparam>": only the program's own messages.
            unsigned message = 0;
            unsigned long long wp = 0;
            long long lp = 0;
            if (std::sscanf(buf.data(), "post %u %u %llu %lld%c", &id, &message, &wp, &lp, &tail) == 4) {
                QdxWindow* w = qdx_plat_WindowById(id);
                if (w && message >= WM_USER && message <= QDX_POST_MESSAGE_LAST)
                    qdx_plat_PostMessage(w, message, (uintptr_t)wp, (intptr_t)lp);
                continue;
            }
            // "copy <window id> <data>\n" then the payload: the rest of the datagram.
            const char* nl = static_cast<const char*>(std::memchr(buf.data(), '\n', (size_t)n));
            unsigned long data = 0;
            if (!nl || nl - buf.data() > 64) continue;
            std::string head(buf.data(), (size_t)(nl - buf.data()));
            if (std::sscanf(head.c_str(), "copy %u %lu%c", &id, &data, &tail) != 2) continue;
            size_t bytes = (size_t)n - (size_t)(nl + 1 - buf.data());
            QdxWindow* w = qdx_plat_WindowById(id);
            if (!w || bytes > QDX_COPYDATA_MAX_BYTES) continue;
            QdxCopyData cd{(uintptr_t)data, (uint32_t)bytes, nl + 1};
            // This thread waits while the window's own thread runs the message.
            qdx_plat_SendMessage(w, WM_COPYDATA, 0, (intptr_t)&cd);
        }
    }).detach();
}

bool processAlive(unsigned pid) { return ::kill((pid_t)pid, 0) == 0 || errno == EPERM; }

// A registration is live when its process answers on its socket: after a crash the process
// id may belong to an unrelated program by now, which has no such socket.
bool registrationLive(unsigned pid, unsigned id)
{
    if (pid == qdx_plat_CurrentProcessId()) return qdx_plat_WindowById(id) != nullptr;
    if (!processAlive(pid)) return false;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // cannot tell: keep it
    sockaddr_un addr;
    socklen_t len = socketAddress(pid, &addr);
    bool live = ::sendto(fd, "ping", 4, 0, (sockaddr*)&addr, len) == 4;
    ::close(fd);
    return live;
}

}  // namespace

void qdx_plat_RegisterWindowGlobally(QdxWindow* w)
{
    std::string dir = qdx_plat_GetRuntimeDir();
    if (!qdx_plat_EnsurePrivateDir(dir.c_str())) return;
    std::call_once(g_listenerOnce, startListener);
    char name[64];
    std::snprintf(name, sizeof name, "/win.%u.%u", (unsigned)qdx_plat_CurrentProcessId(), (unsigned)w->id);
    std::string path = dir + name;
    std::string body = w->className + "\n" + w->title + "\n";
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
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    // A registration is "class\ntitle\n"; a null class or title matches any.
    auto matches = [&](const std::string& body) {
        size_t a = body.find('\n');
        if (a == std::string::npos || body.empty() || body.back() != '\n') return false;
        std::string cls = body.substr(0, a), ttl = body.substr(a + 1, body.size() - a - 2);
        return (!className || cls == className) && (!title || ttl == title);
    };
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        unsigned pid = 0, id = 0;
        char tail = 0;
        if (std::sscanf(e->d_name, "win.%u.%u%c", &pid, &id, &tail) != 2) continue;
        std::string path = dir + "/" + e->d_name;
        if (!registrationLive(pid, id)) {  // left behind by a process that ended without cleaning up
            ::unlink(path.c_str());
            continue;
        }
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        char buf[1024];
        ssize_t n = ::read(fd, buf, sizeof buf);
        ::close(fd);
        if (n <= 0 || !matches(std::string(buf, (size_t)n))) continue;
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
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr;
    socklen_t len = socketAddress(ref->processId, &addr);
    char head[64];
    int h = std::snprintf(head, sizeof head, "copy %u %lu\n", (unsigned)ref->windowId, (unsigned long)data);
    std::vector<char> msg(head, head + h);
    msg.insert(msg.end(), static_cast<const char*>(payload), static_cast<const char*>(payload) + bytes);
    ssize_t sent = ::sendto(fd, msg.data(), msg.size(), 0, (sockaddr*)&addr, len);
    ::close(fd);
    return sent == (ssize_t)msg.size() ? 0 : -1;
}

int qdx_plat_SetForegroundWindow(const QdxWindowRef* ref)
{
    if (!ref || ref->windowId == 0) return -1;
    if (ref->processId == qdx_plat_CurrentProcessId()) return qdx_plat_RequestFront(ref->windowId) ? 0 : -1;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr;
    socklen_t len = socketAddress(ref->processId, &addr);
    char msg[32];
    int n = std::snprintf(msg, sizeof msg, "front %u", (unsigned)ref->windowId);
    ssize_t sent = ::sendto(fd, msg, (size_t)n, 0, (sockaddr*)&addr, len);
    ::close(fd);
    return sent == n ? 0 : -1;
}

int qdx_plat_PostToWindowRef(const QdxWindowRef* ref, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (!ref || ref->windowId == 0) return -1;
    if (ref->processId == qdx_plat_CurrentProcessId()) {
        QdxWindow* w = qdx_plat_WindowById(ref->windowId);
        return w && qdx_plat_PostMessage(w, message, wparam, lparam) ? 0 : -1;
    }
    if (message < WM_USER || message > QDX_POST_MESSAGE_LAST) return -1;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr;
    socklen_t len = socketAddress(ref->processId, &addr);
    char msg[96];
    int n = std::snprintf(msg, sizeof msg, "post %u %u %llu %lld", (unsigned)ref->windowId, (unsigned)message,
                          (unsigned long long)wparam, (long long)lparam);
    ssize_t sent = ::sendto(fd, msg, (size_t)n, 0, (sockaddr*)&addr, len);
    ::close(fd);
    return sent == n ? 0 : -1;
}
