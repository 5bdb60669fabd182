// Serial ports on termios. Every blocking call is a poll() over the device and a cancel pipe,
// so another thread can end a wait or read at once without closing the descriptor under it
// (a closed descriptor number can be reused by the next open, which would make a late read
// hit the wrong file). Event waits also watch a wake pipe, which a change of the event mask
// writes to, as clearing the mask ends a pending wait on the devices this program came from.
#include "platform/plat_serial.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Port names are resolved to a device path, the device is opened locked and non-blocking, and
// bytes then move under a time limit. Opening and configuring are separate steps: until
// qdx_plat_SerialConfigure runs, the device keeps whatever line settings it had. Reads and event
// waits share WaitReadable, while writes run a poll loop of their own. The cancelled flag is not
// reset after opening, so a cancelled handle is good only for closing. Closing deletes the object,
// so every other thread must have left its calls by then.
struct QdxSerial {
    int fd;
    char path[256];  // the device, for the line observer
    int cancelPipe[2];
    int wakePipe[2];
    std::atomic<bool> cancelled;
    std::atomic<uint32_t> eventMask;
};

namespace {

constexpr int MAX_MAPPED = 16;
constexpr size_t NAME_MAX_LEN = 15;
constexpr size_t PATH_MAX_LEN = 256;

struct PortMapEntry {
    // An empty name marks a free slot; the path beside it then means nothing.
    char name[NAME_MAX_LEN + 1];
    char path[PATH_MAX_LEN];
};

// Guards g_map. The line observer is atomic instead and is read without this lock.
std::mutex g_mapLock;
PortMapEntry g_map[MAX_MAPPED];
std::atomic<QdxSerialLineObserver> g_lineObserver{nullptr};

// "com3:" -> "COM3"; false for anything but letters and digits with one optional ':'.
bool NormaliseName(const char* portName, char* out)
{
    if (!portName) return false;
    size_t n = 0;
    for (const char* p = portName; *p; ++p) {
        char c = *p;
        // The colon is dropped only as the last character: "COM3:" passes, "COM3:A" fails the
        // check below.
        if (c == ':' && p[1] == '\0') break;
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // A 16th character is refused, not cut off; out must hold NAME_MAX_LEN + 1 bytes.
        if (!ok || n >= NAME_MAX_LEN) return false;
        out[n++] = c;
    }
    out[n] = '\0';
    return n > 0;
}

bool CopyPath(const char* from, char* out, size_t cap)
{
    size_t n = std::strlen(from);
    // An empty or overlong path leaves out untouched: 255 characters fit a buffer of 256, 256 do
    // not.
    if (n == 0 || n >= cap) return false;
    std::memcpy(out, from, n + 1);
    return true;
}

void ClosePipe(int p[2])
{
    // -1 marks an end that was never opened, so a half-built port can be closed too.
    if (p[0] >= 0) close(p[0]);
    if (p[1] >= 0) close(p[1]);
    p[0] = p[1] = -1;
}

void Drain(int fd)
{
    char buf[64];
    // Ends when the empty non-blocking pipe gives EAGAIN; on a blocking pipe this would hang, as
    // the write end stays open.
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

// Milliseconds for poll(): the time left of a deadline taken from a monotonic clock.
struct Deadline {
    bool infinite;
    struct timespec end;
};

Deadline MakeDeadline(uint32_t ms)
{
    Deadline d{ms == 0xFFFFFFFFu, {}};
    clock_gettime(CLOCK_MONOTONIC, &d.end);
    if (!d.infinite) {
        d.end.tv_sec += ms / 1000;
        d.end.tv_nsec += (long)(ms % 1000) * 1000000L;
        // Carries the nanoseconds: 1500 ms from 10.7 s gives 11 s + 1200000000 ns, stored as 12 s
        // + 200000000 ns.
        if (d.end.tv_nsec >= 1000000000L) {
            d.end.tv_sec++;
            d.end.tv_nsec -= 1000000000L;
        }
    }
    return d;
}

int MsLeft(const Deadline& d)
{
    // A negative timeout makes poll() wait without limit.
    if (d.infinite) return -1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 11.9 s to 12.2 s is 1000 - 700 = 300 ms.
    long long ms = (long long)(d.end.tv_sec - now.tv_sec) * 1000 + (d.end.tv_nsec - now.tv_nsec) / 1000000;
    if (ms < 0) return 0;
    return ms > INT_MAX ? INT_MAX : (int)ms;
}

// Waits until the device has input (1), the deadline passes (0) or something failed (-1).
// With watchWake, a byte on the wake pipe ends the wait when the event mask is then 0.
int WaitReadable(QdxSerial* s, uint32_t timeoutMs, bool watchWake)
{
    // Fixed once, so signals and wake-ups do not lengthen the wait.
    Deadline d = MakeDeadline(timeoutMs);
    for (;;) {
        if (s->cancelled.load()) return -1;
        if (watchWake && s->eventMask.load() == 0) return -1;
        struct pollfd fds[3] = {{s->fd, POLLIN, 0}, {s->cancelPipe[0], POLLIN, 0}, {s->wakePipe[0], POLLIN, 0}};
        int r = poll(fds, watchWake ? 3 : 2, MsLeft(d));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // Cancelling wins even when input is ready as well.
        if (fds[1].revents) return -1;
        if (watchWake && fds[2].revents) {
            // Without emptying the pipe, poll() would return at once on every turn. The mask is
            // read again after this; if it is not 0, the wait goes on with the time left.
            Drain(s->wakePipe[0]);
            continue;
        }
        // Tested before the hang-up, so bytes that arrived before the other side left are still
        // delivered.
        if (fds[0].revents & POLLIN) return 1;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
        // A wait longer than INT_MAX ms is polled in pieces, so a poll() that ran out need not
        // mean the deadline has passed.
        if (r == 0 && MsLeft(d) == 0) return 0;
    }
}

speed_t NearestSpeed(uint32_t baud)
{
    static const struct {
        uint32_t rate;
        speed_t code;
    } table[] = {
        {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
        {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
        {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    speed_t best = B4800;
    uint32_t bestDiff = UINT32_MAX;
    for (const auto& e : table) {
        uint32_t diff = e.rate > baud ? e.rate - baud : baud - e.rate;
        // On a tie the lower rate stays: 14400 is 4800 away from both 9600 and 19200 and gives
        // B9600.
        if (diff < bestDiff) {
            bestDiff = diff;
            best = e.code;
        }
    }
    return best;
}

}  // namespace

void qdx_plat_SerialSetPortPath(const char* portName, const char* devicePath)
{
    char name[NAME_MAX_LEN + 1];
    if (!NormaliseName(portName, name)) return;
    std::lock_guard<std::mutex> lock(g_mapLock);
    PortMapEntry* free = nullptr;
    for (PortMapEntry& e : g_map) {
        if (e.name[0] && std::strcmp(e.name, name) == 0) {
            // A null, empty or overlong path removes the mapping, and the name resolves by the
            // later rules again.
            if (!devicePath || !CopyPath(devicePath, e.path, sizeof e.path)) e.name[0] = '\0';
            return;
        }
        // The search goes on past a free slot, since the name may stand further on and would
        // otherwise be entered twice.
        if (!e.name[0] && !free) free = &e;
    }
    // The name is written last, so a refused path leaves the slot free. With all slots taken the
    // call changes nothing.
    if (devicePath && free && CopyPath(devicePath, free->path, sizeof free->path)) std::memcpy(free->name, name, sizeof name);
}

int qdx_plat_SerialResolvePort(const char* portName, char* out, size_t cap)
{
    char name[NAME_MAX_LEN + 1];
    if (!out || cap == 0 || !NormaliseName(portName, name)) return -1;
    {
        std::lock_guard<std::mutex> lock(g_mapLock);
        for (const PortMapEntry& e : g_map)
            if (e.name[0] && std::strcmp(e.name, name) == 0) return CopyPath(e.path, out, cap) ? 0 : -1;
    }
    char var[32];
    std::snprintf(var, sizeof var, "QDX_SERIAL_%s", name);
    // A variable that is set decides the result: an empty or overlong value fails and does not
    // fall through to the COM rule.
    if (const char* env = std::getenv(var)) return CopyPath(env, out, cap) ? 0 : -1;
    if (std::strncmp(name, "COM", 3) == 0 && name[3]) {
        char* end = nullptr;
        long n = std::strtol(name + 3, &end, 10);
        // COM1 becomes /dev/ttyS0 and COM256 /dev/ttyS255; COM0, COM257 and COM3A are refused.
        if (*end == '\0' && n >= 1 && n <= 256) {
            int w = std::snprintf(out, cap, "/dev/ttyS%ld", n - 1);
            return w > 0 && (size_t)w < cap ? 0 : -1;
        }
    }
    return -1;
}

void qdx_plat_SerialSetLineObserver(QdxSerialLineObserver observer) { g_lineObserver = observer; }

QdxSerial* qdx_plat_SerialOpen(const char* portName)
{
    char path[PATH_MAX_LEN];
    if (qdx_plat_SerialResolvePort(portName, path, sizeof path) != 0) return nullptr;
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The lock is advisory and belongs to this open, so a second open of the device through this
    // function fails at once, even within the same process.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    QdxSerial* s = new QdxSerial;
    s->fd = fd;
    static_assert(sizeof s->path == PATH_MAX_LEN);
    std::memcpy(s->path, path, sizeof s->path);
    // Set before pipe2 so that qdx_plat_SerialClose, called when a pipe fails, closes only what
    // was opened.
    s->cancelPipe[0] = s->cancelPipe[1] = s->wakePipe[0] = s->wakePipe[1] = -1;
    s->cancelled = false;
    s->eventMask = 0;
    if (pipe2(s->cancelPipe, O_NONBLOCK | O_CLOEXEC) != 0 || pipe2(s->wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        qdx_plat_SerialClose(s);
        return nullptr;
    }
    return s;
}

int qdx_plat_SerialConfigure(QdxSerial* s, const QdxSerialSettings* st)
{
    if (!s || !st) return -1;
    struct termios t;
    if (tcgetattr(s->fd, &t) != 0) return -1;
    cfmakeraw(&t);
    // Cleared first because the chosen bits are only OR-ed in below.
    t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (st->dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    if (st->parity == 1) t.c_cflag |= PARENB | PARODD;
    if (st->parity == 2) t.c_cflag |= PARENB;
    if (st->stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t sp = NearestSpeed(st->baudRate);
    cfsetispeed(&t, sp);
    cfsetospeed(&t, sp);
    if (tcsetattr(s->fd, TCSANOW, &t) != 0) return -1;
    // The observer gets the rate asked for, not the nearest one set, and only once the settings
    // were accepted.
    if (QdxSerialLineObserver observer = g_lineObserver.load()) observer(s->path, st->baudRate);
    // Modem lines: a pseudo-terminal has none, which is no error for the caller.
    int lines = (st->dtr ? TIOCM_DTR : 0) | (st->rts ? TIOCM_RTS : 0);
    // Only raises lines: a false dtr or rts leaves that line as it was.
    if (lines) ioctl(s->fd, TIOCMBIS, &lines);
    return 0;
}

int32_t qdx_plat_SerialRead(QdxSerial* s, void* buf, uint32_t n, uint32_t timeoutMs)
{
    if (!s || !buf) return -1;
    if (n == 0) return 0;
    for (;;) {
        int w = WaitReadable(s, timeoutMs, false);
        if (w <= 0) return w;
        ssize_t r = read(s->fd, buf, n > INT32_MAX ? INT32_MAX : n);
        if (r > 0) return (int32_t)r;
        if (r == 0) return -1;  // end of the device: the other side went away
        if (errno == EAGAIN || errno == EINTR) {
            if (timeoutMs == 0) return 0;
            continue;
        }
        return -1;
    }
}

int32_t qdx_plat_SerialWrite(QdxSerial* s, const void* buf, uint32_t n, uint32_t timeoutMs)
{
    if (!s || (!buf && n)) return -1;
    // One deadline covers the whole buffer, however many partial writes it takes.
    Deadline d = MakeDeadline(timeoutMs);
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        if (s->cancelled.load()) return -1;
        struct pollfd fds[2] = {{s->fd, POLLOUT, 0}, {s->cancelPipe[0], POLLIN, 0}};
        int r = poll(fds, 2, MsLeft(d));
        if (r < 0 && errno == EINTR) continue;
        // A timeout after some bytes returns their count; cancelling returns -1 even then.
        if (r <= 0 || fds[1].revents) return r == 0 && done ? (int32_t)done : -1;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
        ssize_t w = write(s->fd, p + done, n - done);
        if (w > 0)
            done += (uint32_t)w;
        else if (w < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
    }
    return (int32_t)done;
}

void qdx_plat_SerialSetEventMask(QdxSerial* s, uint32_t mask)
{
    if (!s) return;
    // Stored before the wake byte, so a woken waiter sees the new mask. If the pipe is full, the
    // bytes already in it wake the waiter.
    s->eventMask = mask;
    char b = 1;
    (void)!write(s->wakePipe[1], &b, 1);
}

int qdx_plat_SerialWaitEvent(QdxSerial* s, uint32_t timeoutMs)
{
    if (!s) return -1;
    // The mask starts at 0, which ends the wait with -1 at once, so a mask must be set first.
    return WaitReadable(s, timeoutMs, true);
}

int qdx_plat_SerialPurge(QdxSerial* s)
{
    if (!s) return -1;
    return tcflush(s->fd, TCIOFLUSH) == 0 ? 0 : -1;
}

int qdx_plat_SerialSetDtr(QdxSerial* s, bool on)
{
    if (!s) return -1;
    int bit = TIOCM_DTR;
    return ioctl(s->fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0 ? 0 : -1;
}

void qdx_plat_SerialCancel(QdxSerial* s)
{
    if (!s) return;
    // The flag stops calls that have not reached poll() yet, the byte those already inside it.
    // Nothing reads the byte back, so it ends the waits of several threads.
    s->cancelled = true;
    char b = 1;
    (void)!write(s->cancelPipe[1], &b, 1);
}

void qdx_plat_SerialClose(QdxSerial* s)
{
    if (!s) return;
    if (s->fd >= 0) close(s->fd);  // also drops the lock
    ClosePipe(s->cancelPipe);
    ClosePipe(s->wakePipe);
    delete s;
}
