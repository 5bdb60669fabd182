// Messages from other processes, played as the attacker would: another local user sends
// every request to every window socket of this process, over both kinds of socket; a
// stranger's program holds the socket a registration names; a program of our own user posts
// a message the window never admitted, or requests that do not parse whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qdx_plat.h"
#include "tests/platform/other_user.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
    std::vector<uint32_t> messages;
    std::vector<std::string> copies;
};
Seen g_seen;

intptr_t victimProc(QdxWindow* w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    // Records and nothing else: a worker command's lparam is never followed here.
    if (msg == WM_COPYDATA) {
        auto* cd = reinterpret_cast<const QdxCopyData*>(lp);
        g_seen.copies.emplace_back(static_cast<const char*>(cd->payload), cd->bytes);
    }
    if (msg >= WM_USER || msg == WM_CLOSE || msg == WM_COPYDATA) g_seen.messages.push_back(msg);
    if (msg == WM_CLOSE) return 0;
    return qdx_plat_DefWindowProc(w, msg, wp, lp);
}

struct CrossProcess : ::testing::Test {
    fs::path dir;
    QdxWindow* w = nullptr;
    uint32_t id = 0;
    void SetUp() override
    {
        dir = fs::current_path() / ("xp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        qdx_plat_SetRuntimeDir(dir.c_str());
        g_seen = Seen{};
        ASSERT_EQ(qdx_plat_RegisterClass("Victim", victimProc), 0);
        w = qdx_plat_CreateWindow("Victim", "Victim", 0, 0, 8, 8);
        ASSERT_NE(w, nullptr);
        id = qdx_plat_GetWindowRef(w).windowId;
        pump(0);
    }
    void TearDown() override
    {
        if (qdx_plat_IsWindow(w)) qdx_plat_DestroyWindow(w);
        pump(0);
        qdx_plat_SetRuntimeDir(nullptr);
    }
    // Delivers what reaches this thread's queue for ms milliseconds.
    void pump(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        QdxMsg m;
        do {
            while (qdx_plat_PeekMessage(&m, nullptr, 0, 0, QDX_PM_REMOVE)) qdx_plat_DispatchMessage(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < end);
    }
    // The socket name this process registered for its windows.
    std::string ourSocketName() const
    {
        std::ifstream f(dir / ("win." + std::to_string(::getpid()) + "." + std::to_string(id)));
        std::string cls, title, name;
        std::getline(f, cls);
        std::getline(f, title);
        std::getline(f, name);
        return name;
    }
};

socklen_t abstractAddress(const std::string& name, sockaddr_un* a)
{
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    std::memcpy(a->sun_path + 1, name.data(), std::min(name.size(), sizeof a->sun_path - 2));
    return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof a->sun_path - 2));
}

// Sends msg to the abstract socket name as a datagram and as a sequenced packet; true when
// either kind took it.
bool sendBothWays(const std::string& name, const std::string& msg)
{
    sockaddr_un a;
    socklen_t len = abstractAddress(name, &a);
    bool took = false;
    int d = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    took |= ::sendto(d, msg.data(), msg.size(), 0, (sockaddr*)&a, len) == (ssize_t)msg.size();
    ::close(d);
    int s = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (::connect(s, (sockaddr*)&a, len) == 0) took |= ::send(s, msg.data(), msg.size(), MSG_NOSIGNAL) > 0;
    ::close(s);
    return took;
}

// The abstract socket names of process pid (as anyone can list them in /proc/net/unix).
std::vector<std::string> abstractNamesOf(pid_t pid)
{
    std::vector<std::string> out;
    std::ifstream f("/proc/net/unix");
    std::string line;
    std::string p = std::to_string(pid);
    while (std::getline(f, line)) {
        size_t at = line.find(" @qdxnavi");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 2);
        // "qdxnavi-window-<pid>" or "qdxnavi-<uid>-<pid>-<random>": only this process's own.
        bool ours = (name.size() > p.size() && name.compare(name.size() - p.size() - 1, p.size() + 1, "-" + p) == 0) ||
                    name.find("-" + p + "-") != std::string::npos;
        if (ours) out.push_back(name);
    }
    return out;
}

TEST_F(CrossProcess, AnotherUserCanNeitherPostNorCopyNorBringToTheFront)
{
    SKIP_UNLESS_ROOT();
    pid_t parent = ::getpid();
    uint32_t target = id;
    // Anyone may list the names in /proc/net/unix; they are listed here, before the child
    // drops to the other user, so that a restricted view of /proc in a build root cannot hide
    // them from the attack.
    std::vector<std::string> names = abstractNamesOf(parent);
    ASSERT_FALSE(names.empty()) << "the window socket of this process is not in /proc/net/unix";
    int rc = runAsOtherUser([&] {
        std::string sid = std::to_string(target);
        // The worker command with a made-up record address, a destination, the front request.
        for (const std::string& n : names) {
            sendBothWays(n, "post " + sid + " 1124 4030 4096");
            sendBothWays(n, "post " + sid + " 3001 10 10");
            sendBothWays(n, "copy " + sid + " 1\n(TNC,002,1,stranger)");
            sendBothWays(n, "front " + sid);
        }
        return 0;
    });
    ASSERT_EQ(rc, 0) << "the attack could not run as the other user";
    pump(300);
    EXPECT_TRUE(g_seen.messages.empty()) << "first message that came through: " << g_seen.messages[0];
    EXPECT_TRUE(g_seen.copies.empty());
    EXPECT_EQ(qdx_plat_GetForegroundRequests(w), 0u);
}

TEST_F(CrossProcess, SenderGivesNothingToASocketHeldByAnotherUser)
{
    SKIP_UNLESS_ROOT();
    // A stranger holds the socket a registration names (a name taken before its owner could
    // bind it), under both the datagram and the sequenced-packet kind, and counts what comes.
    int counts[2];
    ASSERT_EQ(::pipe(counts), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t squatter = startAsOtherUser([&] {
        std::string p = std::to_string(::getpid());
        sockaddr_un a;
        int d = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        socklen_t len = abstractAddress("qdxnavi-window-" + p, &a);
        if (::bind(d, (sockaddr*)&a, len) != 0) return 2;
        int s = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        len = abstractAddress("qdxnavi-0-" + p + "-squatted", &a);
        if (::bind(s, (sockaddr*)&a, len) != 0 || ::listen(s, 8) != 0) return 3;
        ::write(ready[1], "r", 1);
        // Until the test's end mark has come through both sockets: each socket hands over what
        // reached it in order, so everything the sender could have given comes before the marks.
        char buf[70000];
        bool datagramsEnded = false, connectionsEnded = false;
        while (!datagramsEnded || !connectionsEnded) {
            pollfd fds[2] = {{d, POLLIN, 0}, {s, POLLIN, 0}};
            if (::poll(fds, 2, 20000) <= 0) return 4;
            if (fds[0].revents) {
                ssize_t n = ::recv(d, buf, sizeof buf, 0);
                if (n == 3 && std::memcmp(buf, "end", 3) == 0)
                    datagramsEnded = true;
                else if (n > 0)
                    ::write(counts[1], buf, (size_t)n);
            }
            if (fds[1].revents) {
                int c = ::accept(s, nullptr, nullptr);
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                ::close(c);
                if (n == 3 && std::memcmp(buf, "end", 3) == 0)
                    connectionsEnded = true;
                else if (n > 0)
                    ::write(counts[1], buf, (size_t)n);
            }
        }
        return 0;
    });
    ::close(ready[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1) << "the stranger could not bind";
    std::ofstream(dir / ("win." + std::to_string(squatter) + ".1"))
        << "Squat\nSquat\nqdxnavi-0-" << squatter << "-squatted\n";
    fs::permissions(dir / ("win." + std::to_string(squatter) + ".1"), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);

    QdxWindowRef found{};
    EXPECT_FALSE(qdx_plat_FindWindow("Squat", nullptr, &found));
    QdxWindowRef ref{(uint32_t)squatter, 1};
    EXPECT_EQ(qdx_plat_SendCopyData(&ref, 1, "destination", 11), -1);
    EXPECT_EQ(qdx_plat_SetForegroundWindow(&ref), -1);
    EXPECT_EQ(qdx_plat_PostToWindowRef(&ref, 3001, 10, 10), -1);
    {
        sockaddr_un a;
        int e = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        socklen_t len = abstractAddress("qdxnavi-window-" + std::to_string(squatter), &a);
        EXPECT_EQ(::sendto(e, "end", 3, 0, (sockaddr*)&a, len), 3);
        ::close(e);
        e = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        len = abstractAddress("qdxnavi-0-" + std::to_string(squatter) + "-squatted", &a);
        EXPECT_EQ(::connect(e, (sockaddr*)&a, len), 0);
        EXPECT_EQ(::send(e, "end", 3, MSG_NOSIGNAL), 3);
        ::close(e);
    }
    EXPECT_EQ(waitOtherUser(squatter), 0) << "the stranger did not see the end marks";
    ::close(counts[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(counts[0], buf, sizeof buf)) > 0;) got.append(buf, (size_t)n);
    ::close(counts[0]);
    ::close(ready[0]);
    EXPECT_EQ(got, "") << "the stranger received it";
}

TEST_F(CrossProcess, OurOwnProgramsPostOnlyAdmittedMessagesAndOnlyRequestsThatParseWhole)
{
    std::string name = ourSocketName();
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(qdx_plat_AllowMessageFromOtherPrograms(w, 3001), 0);
    EXPECT_EQ(qdx_plat_AllowMessageFromOtherPrograms(w, WM_CLOSE), -1) << "below WM_USER: never";
    std::string sid = std::to_string(id);
    const std::vector<std::string> refused = {
        "post " + sid + " 1124 4030 4096",  // the worker command: not admitted, its lparam a pointer
        "post " + sid + " 3001 10",         // too few fields
        "post " + sid + " 3001 10 10 ",     // trailing space
        "post " + sid + " 3001 +10 10",     // sign
        "post " + sid + " 3001 10 99999999999999999999",
        "front" + sid,
        "front +" + sid,
        "front " + sid + "x",
        "copy " + sid + " 1",                  // no header end
        "copy " + sid + " x\n(TNC)",           // data word not a number
        "copy 99999 1\n(TNC)",                 // no such window
        "copy " + sid + " 1 " + std::string(70, '1') + "\nx",  // header too long
    };
    pid_t child = ::fork();
    if (child == 0) {
        for (const std::string& m : refused) sendBothWays(name, m);
        sendBothWays(name, "post " + sid + " 3001 11 -5");  // admitted: arrives
        ::_exit(0);
    }
    waitOtherUser(child);
    for (int i = 0; i < 100 && g_seen.messages.empty(); ++i) pump(10);
    pump(100);
    EXPECT_EQ(g_seen.messages, std::vector<uint32_t>{3001});
    EXPECT_TRUE(g_seen.copies.empty());
    EXPECT_EQ(qdx_plat_GetForegroundRequests(w), 0u);
}

}  // namespace
