// Pseudo-terminal receiver for the serial tests (see fake_receiver.h).
#include "tests/positioning/fake_receiver.h"

#include "platform/plat_serial.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct FakeReceiver {
    int master;
    int slave;  // kept open so the master never sees a hang-up between the program's opens
    // A link of this receiver's own to the slave device, in a folder made for it. The device
    // name is freed when the terminal closes and the kernel hands it to the next terminal
    // opened by any process (another test program running alongside): a reader still
    // reopening a pulled receiver's port would open that one. The link is gone for good.
    char folder[256];
    char path[300];
    uint32_t baud;
    std::thread talker;
    std::atomic<bool> talking;
    // Held while a send decides between text and noise and writes, and by the line observer
    // while it takes a new rate: the two never interleave.
    std::mutex lock;
    uint32_t lineRate = 0;
    uint32_t lineChanges = 0;
    std::string received;
};

namespace {

std::mutex g_registryLock;
std::vector<FakeReceiver*> g_receivers;

// Called inside the program's configure: the new rate holds from here on, and what was sent
// at the old one and not yet read is gone, as a UART's receive buffer is lost to a rate change.
void OnLineSet(const char* devicePath, uint32_t baudRate)
{
    std::lock_guard<std::mutex> registry(g_registryLock);
    for (FakeReceiver* r : g_receivers) {
        if (std::strcmp(r->path, devicePath) != 0) continue;
        std::lock_guard<std::mutex> g(r->lock);
        r->lineRate = baudRate;
        r->lineChanges++;
        tcflush(r->slave, TCIFLUSH);
    }
}

void Drain(FakeReceiver* r)
{
    char buf[256];
    for (;;) {
        ssize_t n = read(r->master, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> g(r->lock);
        r->received.append(buf, (size_t)n);
    }
}

}  // namespace

std::string FakeReceiverSentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body) sum ^= (unsigned char)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

FakeReceiver* FakeReceiverCreate(uint32_t baudRate)
{
    int m = -1, s = -1;
    char name[128] = {};
    if (openpty(&m, &s, name, nullptr, nullptr) != 0) return nullptr;
    struct termios t;
    tcgetattr(s, &t);
    cfmakeraw(&t);
    tcsetattr(s, TCSANOW, &t);
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    FakeReceiver* r = new FakeReceiver;
    const char* tmp = std::getenv("TMPDIR");
    snprintf(r->folder, sizeof r->folder, "%s/qdx-receiver-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(r->folder)) {
        close(m);
        close(s);
        delete r;
        return nullptr;
    }
    snprintf(r->path, sizeof r->path, "%s/tty", r->folder);
    if (symlink(name, r->path) != 0) {
        rmdir(r->folder);
        close(m);
        close(s);
        delete r;
        return nullptr;
    }
    r->master = m;
    r->slave = s;
    r->baud = baudRate;
    r->talking = false;
    qdx_plat_SerialSetLineObserver(OnLineSet);
    std::lock_guard<std::mutex> registry(g_registryLock);
    g_receivers.push_back(r);
    return r;
}

const char* FakeReceiverPath(FakeReceiver* r) { return r->path; }

uint32_t FakeReceiverLineRate(FakeReceiver* r)
{
    std::lock_guard<std::mutex> g(r->lock);
    return r->lineRate;
}

uint32_t FakeReceiverLineChanges(FakeReceiver* r)
{
    std::lock_guard<std::mutex> g(r->lock);
    return r->lineChanges;
}

bool FakeReceiverSend(FakeReceiver* r, const std::string& text)
{
    Drain(r);
    size_t done = 0;
    bool started = false;
    uint32_t changes = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < text.size()) {
        {
            std::lock_guard<std::mutex> g(r->lock);
            if (!started) {
                changes = r->lineChanges;
                started = true;
            } else if (r->lineChanges != changes) {
                return true;  // the line was set anew in mid-text: the rest is lost with the old rate
            }
            std::string out = text.substr(done);
            if (r->baud && r->lineRate != r->baud)
                for (size_t i = 0; i < out.size(); ++i) out[i] = (char)(0x80 | (((done + i) * 37) & 0x7F));  // framing noise
            ssize_t n = write(r->master, out.data(), out.size());
            if (n > 0) {
                done += (size_t)n;
                continue;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void FakeReceiverStartTalking(FakeReceiver* r, const std::string& lines, uint32_t intervalMs)
{
    r->talking = true;
    r->talker = std::thread([r, lines, intervalMs] {
        size_t at = 0;
        while (r->talking) {
            size_t end = lines.find('\n', at);
            if (end == std::string::npos) {
                at = 0;
                continue;
            }
            FakeReceiverSend(r, lines.substr(at, end + 1 - at));
            at = end + 1 >= lines.size() ? 0 : end + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
    });
}

int FakeReceiverUnread(FakeReceiver* r)
{
    int n = 0;
    return ioctl(r->slave, FIONREAD, &n) == 0 ? n : -1;
}

std::string FakeReceiverReceived(FakeReceiver* r)
{
    Drain(r);
    std::lock_guard<std::mutex> g(r->lock);
    return r->received;
}

void FakeReceiverDestroy(FakeReceiver* r)
{
    if (!r) return;
    r->talking = false;
    if (r->talker.joinable()) r->talker.join();
    {
        std::lock_guard<std::mutex> registry(g_registryLock);
        g_receivers.erase(std::remove(g_receivers.begin(), g_receivers.end(), r), g_receivers.end());
    }
    unlink(r->path);
    rmdir(r->folder);
    close(r->slave);
    close(r->master);
    delete r;
}
