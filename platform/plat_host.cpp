// The host's settings applied to the platform layer in one call.
#include "platform/plat_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/plat_internal.h"
#include "platform/qdx_plat.h"

extern "C" __attribute__((visibility("default"))) int qdx_plat_ConfigureHost(const QdxHostConfig* c, char* err,
                                                                             size_t cap)
{
    char dummy[8];
    if (!err || cap == 0) {
        err = dummy;
        cap = sizeof dummy;
    }
    err[0] = 0;
    if (!c || !c->programDir || !*c->programDir) {
        std::snprintf(err, cap, "no program folder given");
        return -1;
    }
    struct stat st;
    if (::stat(c->programDir, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::snprintf(err, cap, "program folder '%s' %s", c->programDir,
                      ::stat(c->programDir, &st) == 0 ? "is not a folder" : "does not exist");
        return -1;
    }
    // Every data path is built from this folder in buffers of 200 bytes and less.
    if (std::strlen(c->programDir) >= 120) {
        std::snprintf(err, cap, "program folder '%s' is too long (at most 119 characters)", c->programDir);
        return -1;
    }
    if (c->display && qdx_plat_SetDisplayBackend(c->display) != 0) {
        std::snprintf(err, cap, "unknown display '%s' (window, headless or none)", c->display);
        return -1;
    }
    if (c->screenWidth > 0 && c->screenHeight > 0) qdx_plat_SetScreenSize(c->screenWidth, c->screenHeight);
    if (c->script && qdx_plat_LoadInputScript(c->script, err, cap) != 0) return -1;
    // Snapshots and sounds are created there: a folder someone else may write to could hold
    // links planted under their names.
    // The headless display writes them into the current folder when no frames folder is
    // given, so that folder is held to the same rules; and a folder this user may not write
    // to is told now, not at each snapshot of a run that would otherwise end as a success.
    bool scripted = c->script && c->display && std::strcmp(c->display, "headless") == 0;
    const char* frames = c->framesDir && *c->framesDir ? c->framesDir : scripted ? "." : nullptr;
    if (frames) {
        char why[300];
        if (qdx_plat_CheckOwnFolder(frames, why, sizeof why) != 0) {
            std::snprintf(err, cap, "frames folder refused: %s%s", why,
                          frames == c->framesDir ? "" : " (no --frames given: the current folder)");
            return -1;
        }
        std::string probe = std::string(frames) + "/.qdxhost-probe-" + std::to_string((long)::getpid());
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::snprintf(err, cap, "frames folder '%s' cannot be written: %s", frames, std::strerror(errno));
            return -1;
        }
        ::close(fd);
        ::unlink(probe.c_str());
    }
    qdx_plat_SetFramesDir(c->framesDir);
    qdx_plat_SetFileRoot(c->programDir);
    return 0;
}
