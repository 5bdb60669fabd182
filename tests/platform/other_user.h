// Runs a piece of a test as another local user: a forked child drops to uid and gid 65534
// ("nobody") for good and runs the body there; its exit code is the body's result. This is
// how the tests play the stranger on the same machine against what the parent (the user
// under attack) set up. Only root can change user: a developer who runs the tests as an
// ordinary user sees such a case reported as skipped, CI runs them as root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

constexpr uid_t OTHER_USER = 65534;

inline bool canBecomeOtherUser() { return ::geteuid() == 0; }

#define SKIP_UNLESS_STRANGER_CAN_ENTER(reachable)                                          \
    do {                                                                                   \
        if (!(reachable).strangerCanEnter()) {                                             \
            GTEST_SKIP() << "the other user cannot enter " << (reachable).path             \
                         << ": the folders above it are closed to other users here";       \
        }                                                                                  \
    } while (0)

#define SKIP_UNLESS_ROOT()                                                                 \
    do {                                                                                   \
        if (!canBecomeOtherUser()) {                                                       \
            GTEST_SKIP() << "needs root to play another user (CI runs it as root)";        \
        }                                                                                  \
    } while (0)

// Runs body in a child as OTHER_USER; the child's exit code (body's result), or -1 when it
// did not end normally. Nothing in the child returns into the test framework.
inline pid_t startAsOtherUser(const std::function<int()>& body);
inline int waitOtherUser(pid_t child);
inline int runAsOtherUser(const std::function<int()>& body) { return waitOtherUser(startAsOtherUser(body)); }

// Starts body in a child as OTHER_USER and returns at once; finish with waitOtherUser.
inline pid_t startAsOtherUser(const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(OTHER_USER, OTHER_USER, OTHER_USER) != 0 ||
            ::setresuid(OTHER_USER, OTHER_USER, OTHER_USER) != 0)
            ::_exit(120);
        ::_exit(body());
    }
    return child;
}

inline int waitOtherUser(pid_t child)
{
    int status = 0;
    if (child <= 0) return -1;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder the other user can reach whatever the folders above the test's working folder
// allow (a checkout under /root is closed to everybody else): a new folder under the system's
// temporary folder, open for passing through (0711), removed with the object.
struct OtherUserReachableDir {
    std::filesystem::path path;
    OtherUserReachableDir()
    {
        std::string t = (std::filesystem::temp_directory_path() / "qdx-other-XXXXXX").string();
        if (::mkdtemp(t.data())) path = t;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::replace);
    }
    // Whether the other user can pass into the folder at all. A build root whose own top folder
    // is closed to other users (a chroot made in a private temporary folder) stops every path
    // there, so the stranger's side of a test cannot be played in it.
    bool strangerCanEnter() const
    {
        std::string p = path.string();
        return !path.empty() && waitOtherUser(startAsOtherUser([&] { return ::access(p.c_str(), X_OK) == 0 ? 0 : 1; })) == 0;
    }
    ~OtherUserReachableDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    OtherUserReachableDir(const OtherUserReachableDir&) = delete;
    OtherUserReachableDir& operator=(const OtherUserReachableDir&) = delete;
};
