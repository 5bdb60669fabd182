// Pseudo-terminal receiver for the serial tests (see fake_receiver.h).
#include "tests/positioning/fake_receiver.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

struct FakeReceiver {
    int master;
    int slave;  // kept open so the master never sees a hang-up between the program's opens
    char path[128];
    uint32_t baud;
    std::thread talker;
    std::atomic<bool> talking;
    std::mutex lock;
    std::string received;
};

namespace {

uint32_t RateOf(speed_t s)
{
    switch (s) {
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B2400: return 2400;
    case B1200: return 1200;
    default: return 0;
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
    r->master = m;
    r->slave = s;
    snprintf(r->path, sizeof r->path, "%s", name);
    r->baud = baudRate;
    r->talking = false;
    return r;
}

const char* FakeReceiverPath(FakeReceiver* r) { return r->path; }

uint32_t FakeReceiverLineRate(FakeReceiver* r)
{
    struct termios t;
    if (tcgetattr(r->master, &t) != 0) return 0;
    return RateOf(cfgetospeed(&t));
}

bool FakeReceiverSend(FakeReceiver* r, const std::string& text)
{
    Drain(r);
    std::string out = text;
    if (r->baud && FakeReceiverLineRate(r) != r->baud)
        for (size_t i = 0; i < out.size(); ++i) out[i] = (char)(0x80 | ((i * 37) & 0x7F));  // framing noise
    size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < out.size()) {
        ssize_t n = write(r->master, out.data() + done, out.size() - done);
        if (n > 0) {
            done += (size_t)n;
            continue;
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
    close(r->slave);
    close(r->master);
    delete r;
}
