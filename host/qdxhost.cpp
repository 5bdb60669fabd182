// The host program: parses its options, loads the navigator library, passes the program
// folder, screen size and display to it, fills the start record (the two PCM buffers, the
// show flag, the module handle) and calls QDX_DLL_MAIN, whose result is the exit code
// (a start-up failure, -1, becomes 1).
//
//   qdxhost --program DIR [--size WxH] [--display window|headless] [--script FILE]
//           [--frames DIR] [--library PATH]
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/hmi.h"
#include "platform/plat_host.h"

namespace {

struct ScreenSize {
    int w, h;
};
// The screen sizes the navigator has layouts for.
constexpr ScreenSize SIZES[] = {{240, 320}, {240, 400}, {320, 240}, {400, 234}, {400, 240}, {480, 234},
                                {480, 240}, {480, 272}, {480, 640}, {640, 480}, {800, 480}};

int usage(const char* why)
{
    if (why) std::fprintf(stderr, "qdxhost: %s\n", why);
    std::fprintf(stderr,
                 "usage: qdxhost --program DIR [--size WxH] [--display window|headless] [--script FILE]\n"
                 "               [--frames DIR] [--library PATH]\n"
                 "sizes: 240x320 240x400 320x240 400x234 400x240 480x234 480x240 480x272 480x640 640x480 800x480\n");
    return 2;
}

std::string exeDir()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string p(buf);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool isDir(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string absolute(const std::string& p)
{
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program, display, script, frames, library;
    int width = 800, height = 480;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--program") {
            if (!value(&program)) return usage("--program needs a folder");
        } else if (a == "--size") {
            if (!value(&v)) return usage("--size needs WxH");
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return usage(("bad size '" + v + "'").c_str());
            bool known = false;
            for (const ScreenSize& s : SIZES) known |= s.w == w && s.h == h;
            if (!known) return usage(("unsupported size '" + v + "'").c_str());
            width = w;
            height = h;
        } else if (a == "--display") {
            if (!value(&display) || (display != "window" && display != "headless"))
                return usage("--display is window or headless");
        } else if (a == "--script") {
            if (!value(&script)) return usage("--script needs a file");
        } else if (a == "--frames") {
            if (!value(&frames)) return usage("--frames needs a folder");
        } else if (a == "--library") {
            if (!value(&library)) return usage("--library needs a path");
        } else if (a == "--help" || a == "-h") {
            return usage(nullptr);
        } else {
            return usage(("unknown option '" + a + "'").c_str());
        }
    }
    if (program.empty()) return usage("--program is required");
    if (!isDir(program)) {
        std::fprintf(stderr, "qdxhost: program folder '%s' does not exist\n", program.c_str());
        return 2;
    }
    if (display.empty()) display = (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) ? "window" : "headless";
    // Without a display only a script gives input and ends the run.
    if (display == "headless" && script.empty()) return usage("the headless display needs --script FILE");
    if (!frames.empty()) {
        ::mkdir(frames.c_str(), 0755);
        if (!isDir(frames)) {
            std::fprintf(stderr, "qdxhost: cannot make the frames folder '%s'\n", frames.c_str());
            return 2;
        }
        frames = absolute(frames);
    }
    if (library.empty()) {
        std::string dir = exeDir();
        library = dir + "/../libqdxnavi.so";
        if (::access(library.c_str(), R_OK) != 0) library = dir + "/libqdxnavi.so";
    }
    void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "qdxhost: cannot load %s: %s\n", library.c_str(), ::dlerror());
        return 2;
    }
    auto configure = reinterpret_cast<QdxConfigureHostFn>(::dlsym(lib, "qdx_plat_ConfigureHost"));
    auto dllMain = reinterpret_cast<QdxDllMainFn>(::dlsym(lib, "QDX_DLL_MAIN"));
    if (!configure || !dllMain) {
        std::fprintf(stderr, "qdxhost: %s does not export the navigator's entry points\n", library.c_str());
        return 2;
    }
    program = absolute(program);
    QdxHostConfig cfg{program.c_str(), width, height, display.c_str(), script.empty() ? nullptr : script.c_str(),
                      frames.empty() ? nullptr : frames.c_str()};
    char err[512] = "";
    if (configure(&cfg, err, sizeof err) != 0) {
        std::fprintf(stderr, "qdxhost: %s\n", err);
        return 2;
    }

    std::vector<int16_t> pcm1(QDX_HOST_PCM_SAMPLES), pcm2(QDX_HOST_PCM_SAMPLES);
    HostStartInfo info{};
    info.hostCallback = nullptr;  // no position conversion on this host
    info.instance = lib;
    info.showFlag = 5;  // shown
    info.pcmBuffer1 = pcm1.data();
    info.pcmBuffer2 = pcm2.data();
    int rc = dllMain(&info);
    std::fprintf(stderr, "qdxhost: navigator returned %d\n", rc);
    return rc == 0 ? 0 : 1;
}
