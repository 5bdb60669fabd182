// The host program: parses its options, loads the navigator library, passes the program
// folder, screen size and display to it, fills the start record (the two PCM buffers, the
// show flag, the module handle) and calls QDX_DLL_MAIN, whose result is the exit code
// (a start-up failure, -1, becomes 1; a window that could not be opened, 3).
//
//   qdxhost --program DIR [--size WxH] [--display window|headless] [--script FILE]
//           [--frames DIR] [--library PATH] | --help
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

// The sizes in this text are written by hand and not built from SIZES. A size added to the table
// must be added here too, because the message for a bad --size sends the user to this list.
const char* const HELP =
    "usage: qdxhost --program DIR [options]\n"
    "Starts the navigator on a program folder (the demo data: scripts/make-demo-data.sh).\n"
    "\n"
    "options (default in brackets):\n"
    "  --program DIR         the program folder (required)\n"
    "  --size WxH            screen size [800x480]: 240x320 240x400 320x240 400x234 400x240\n"
    "                        480x234 480x240 480x272 480x640 640x480 800x480\n"
    "  --display KIND        window (SDL, needs a display) or headless [window when DISPLAY or\n"
    "                        WAYLAND_DISPLAY is set, else headless]\n"
    "  --script FILE         input script of the headless display [none; headless needs one]\n"
    "  --frames DIR          folder for the script's snapshots and sounds, this user's own and\n"
    "                        writable [the current folder]\n"
    "  --library PATH        the navigator library [libqdxnavi.so beside or above qdxhost]\n"
    "  --help                this text\n"
    "\n"
    "script commands, one a line ('#' starts a comment); the whole script is checked first and\n"
    "an error names the file and line:\n"
    "  key NAME              a key pressed and released: ENTER ESCAPE UP DOWN LEFT RIGHT\n"
    "                        BACKSPACE SPACE TAB, F1..F24, 0..9, A..Z, or VK<number>\n"
    "  pen down|move|up X Y  a touch at screen pixel X, Y\n"
    "  wait MS               nothing happens for MS milliseconds of the program clock\n"
    "  snapshot NAME         saves the screen as NAME.png in the frames folder\n"
    "  close                 closes the navigator (the run ends; nothing may follow it)\n"
    "\n"
    "exit code: 0, 1 when start-up failed, 2 for bad options or input, 3 when the window could\n"
    "not be opened on the display.\n";

// Hands back the exit code for bad options, so main can report and leave in one return statement.
// A null why prints nothing and still gives 2.
int usage(const char* why)
{
    if (why) std::fprintf(stderr, "qdxhost: %s (qdxhost --help lists the options)\n", why);
    return 2;
}

int badValue(const char* option, const std::string& value, const char* expected)
{
    std::fprintf(stderr, "qdxhost: bad value for %s: '%s' (%s)\n", option, value.c_str(), expected);
    return 2;
}

std::string exeDir()
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, hence the spare byte in the size and the zero stored at
    // n below. For /opt/nav/bin/qdxhost the result is /opt/nav/bin. When the link cannot be read,
    // the current folder stands in.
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
    // realpath resolves links and needs an existing path. When it fails, the text comes back
    // unchanged, so callers check or create the folder first.
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program, display, script, frames, library;
    int width = 800, height = 480;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. It accepts whatever comes next: "--script --frames" makes "--frames" the
        // script name. False means the option was the last argument.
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
            // The extra %c catches trailing text: "800x480" converts two items and passes,
            // "800x480x" converts three and is refused.
            bool known = std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) == 2;
            bool listed = false;
            // Width and height must match as a pair, so 480x800 is refused although 800x480 is
            // listed. The defaults are replaced only after both checks pass.
            for (const ScreenSize& s : SIZES) listed |= s.w == w && s.h == h;
            if (!known || !listed) return badValue("--size", v, "one of the sizes qdxhost --help lists");
            width = w;
            height = h;
        } else if (a == "--display") {
            if (!value(&display)) return usage("--display needs window or headless");
            if (display != "window" && display != "headless") return badValue("--display", display, "window or headless");
        } else if (a == "--script") {
            if (!value(&script)) return usage("--script needs a file");
        } else if (a == "--frames") {
            if (!value(&frames)) return usage("--frames needs a folder");
        } else if (a == "--library") {
            if (!value(&library)) return usage("--library needs a path");
        } else if (a == "--help" || a == "-h") {
            // Help ends the run at once: options after it are not looked at, while a bad option
            // before it has already returned 2.
            std::fputs(HELP, stdout);
            return 0;
        } else {
            return usage(("unknown option '" + a + "'").c_str());
        }
    }
    if (program.empty()) return usage("--program is required");
    if (!isDir(program)) {
        struct stat st;
        std::fprintf(stderr, "qdxhost: program folder '%s' %s\n", program.c_str(),
                     ::stat(program.c_str(), &st) == 0 ? "is not a folder" : "does not exist");
        return 2;
    }
    // A variable that is set but empty still counts as a display here, since getenv then returns a
    // non-null pointer.
    if (display.empty()) display = (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) ? "window" : "headless";
    // An SDL window without a display would fail deep inside start-up and leave a run that
    // nobody sees: refuse it here, saying what to do instead.
    if (display == "window" && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "qdxhost: --display window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; "
                     "run with --display headless --script FILE instead\n");
        return 2;
    }
    // Without a display only a script gives input and ends the run.
    if (display == "headless" && script.empty()) return usage("the headless display needs --script FILE");
    // The result of mkdir is ignored because it also fails for a folder that already exists; isDir
    // decides instead. Only the last path component is created, so its parent must exist. The
    // absolute path is taken afterwards, when realpath can find the folder.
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
        // The copy above the program's folder wins over the one beside it. If neither is readable,
        // the path beside the program stays and dlopen reports it.
        library = dir + "/../libqdxnavi.so";
        if (::access(library.c_str(), R_OK) != 0) library = dir + "/libqdxnavi.so";
    }
    // RTLD_NOW resolves the library's functions here, so a missing one fails the load with a
    // message instead of stopping a run midway. The handle stays open until the process exits, as
    // the calls below run code inside it.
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
    // The record borrows the character data of main's strings, so they must not be changed while
    // the library may read it. Program and frames were made absolute where realpath succeeded; the
    // script path goes in as typed. Options not given arrive as null, not as empty strings.
    QdxHostConfig cfg{program.c_str(), width, height, display.c_str(), script.empty() ? nullptr : script.c_str(),
                      frames.empty() ? nullptr : frames.c_str()};
    char err[512] = "";
    if (configure(&cfg, err, sizeof err) != 0) {
        std::fprintf(stderr, "qdxhost: %s\n", err);
        return 2;
    }

    // Both buffers belong to main, start zeroed and outlive the dllMain call that uses them.
    std::vector<int16_t> pcm1(QDX_HOST_PCM_SAMPLES), pcm2(QDX_HOST_PCM_SAMPLES);
    HostStartInfo info{};
    info.hostCallback = nullptr;  // no position conversion on this host
    info.instance = lib;
    info.showFlag = 5;  // shown
    info.pcmBuffer1 = pcm1.data();
    info.pcmBuffer2 = pcm2.data();
    // The size of one buffer, not of both: two bytes for each 16-bit sample.
    info.pcmBufferBytes = QDX_HOST_PCM_SAMPLES * 2u;
    int rc = dllMain(&info);
    std::fprintf(stderr, "qdxhost: navigator returned %d\n", rc);
    // The navigator ends with 0 also when its window could not be opened: that run showed
    // nothing, and says so.
    auto windowFailed = reinterpret_cast<QdxHostWindowFailedFn>(::dlsym(lib, "qdx_plat_HostWindowFailed"));
    // This entry point is optional, unlike the two checked after loading: a library without it
    // skips the test. A nonzero rc takes precedence and ends as 1.
    if (rc == 0 && windowFailed && windowFailed(err, sizeof err)) {
        std::fprintf(stderr, "qdxhost: the navigator's window could not be opened: %s%s\n", err,
                     display == "window" ? "; without a display run with --display headless --script FILE" : "");
        return 3;
    }
    // Every nonzero result becomes 1, so a navigator result of 2 or 3 cannot be mistaken for the
    // host's own codes.
    return rc == 0 ? 0 : 1;
}
