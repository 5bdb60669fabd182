// The headless display: the window's back buffer with no screen, input from a script of
// timed events, and snapshots of the back buffer as PNG files.
//
// Script lines (one command a line; '#' starts a comment; blank lines are skipped):
//   key NAME            key down then key up: ENTER ESCAPE UP DOWN LEFT RIGHT BACKSPACE
//                       SPACE TAB, F1..F24, 0..9, A..Z, or VK<number> for any other key
//   pen down X Y        pen pressed at X, Y (window pixels)
//   pen move X Y
//   pen up X Y
//   wait MS             nothing happens for MS milliseconds of the program clock
//   snapshot NAME       writes NAME.png into the frames folder (NAME: letters, digits, '_', '-', '.')
//   close               asks the program to close (WM_CLOSE)
//   call TEXT           hands TEXT to the script callback (qdx_plat_SetScriptCallback) on
//                       the window's thread; a test checks the program's state there, or
//                       posts input it could only work out at that moment
// The next line runs only when everything the previous one caused has been handled. The
// end of the script closes the program as "close" does. A script is checked whole before
// it runs: an unknown command or key name, a missing or bad number or name, or a command
// after close gives an error naming the file and line.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_internal.h"

namespace {

enum class Cmd { Key, PenDown, PenMove, PenUp, Wait, Snapshot, Close, Call };

struct ScriptLine {
    Cmd cmd;
    int a, b;  // key code, or x y, or milliseconds
    std::string name;
    int lineNo;
};

struct HeadlessState {
    std::vector<ScriptLine> script;
    size_t next = 0;
    bool waiting = false;
    uint32_t waitUntil = 0;
    bool closed = false;
};

std::mutex g_cfgLock;
std::vector<ScriptLine> g_script;
bool g_haveScript = false;
std::string g_framesDir;
QdxScriptCallback g_callback = nullptr;
void* g_callbackUser = nullptr;

struct KeyName {
    const char* name;
    int vk;
};
const KeyName KEY_NAMES[] = {
    {"ENTER", 13}, {"RETURN", 13}, {"ESCAPE", 27}, {"ESC", 27}, {"UP", 38},    {"DOWN", 40}, {"LEFT", 37},
    {"RIGHT", 39}, {"BACKSPACE", 8}, {"BACK", 8}, {"SPACE", 32}, {"TAB", 9},
};

int keyCode(const std::string& n)
{
    std::string u;
    for (char c : n) u += (char)std::toupper((unsigned char)c);
    for (const KeyName& k : KEY_NAMES)
        if (u == k.name) return k.vk;
    if (u.size() == 1 && ((u[0] >= '0' && u[0] <= '9') || (u[0] >= 'A' && u[0] <= 'Z'))) return u[0];
    if (u.size() >= 2 && u[0] == 'F' && std::isdigit((unsigned char)u[1])) {
        char* end = nullptr;
        long f = std::strtol(u.c_str() + 1, &end, 10);
        if (*end == 0 && f >= 1 && f <= 24) return (int)(111 + f);  // F1 is 112
    }
    if (u.size() > 2 && u.compare(0, 2, "VK") == 0) {
        char* end = nullptr;
        long v = std::strtol(u.c_str() + 2, &end, 10);
        if (*end == 0 && v >= 1 && v <= 254) return (int)v;
    }
    return -1;
}

bool number(const std::string& s, long lo, long hi, int* out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

bool safeName(const std::string& s)
{
    if (s.empty() || s.size() > 100 || s == "." || s == "..") return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

int parseScript(const std::string& text, const char* file, std::vector<ScriptLine>* out, char* err, size_t cap)
{
    out->clear();
    size_t pos = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        std::snprintf(err, cap, "%s:%d: %s", file, lineNo, what.c_str());
        return -1;
    };
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> w;
        std::string cur;
        for (char c : line) {
            if (std::isspace((unsigned char)c)) {
                if (!cur.empty()) w.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) w.push_back(cur);
        if (w.empty()) continue;
        // The run ends at close: what follows it would be left out without a word.
        if (!out->empty() && out->back().cmd == Cmd::Close)
            return fail("'" + w[0] + "' after close (line " + std::to_string(out->back().lineNo) +
                        "), which ends the run");
        ScriptLine s{Cmd::Close, 0, 0, "", lineNo};
        const std::string& c = w[0];
        if (c == "key") {
            if (w.size() != 2) return fail("expected: key NAME");
            s.cmd = Cmd::Key;
            s.a = keyCode(w[1]);
            if (s.a < 0) return fail("unknown key name '" + w[1] + "'");
        } else if (c == "pen") {
            if (w.size() != 4) return fail("expected: pen down|move|up X Y");
            if (w[1] == "down")
                s.cmd = Cmd::PenDown;
            else if (w[1] == "move")
                s.cmd = Cmd::PenMove;
            else if (w[1] == "up")
                s.cmd = Cmd::PenUp;
            else
                return fail("unknown pen action '" + w[1] + "' (down, move or up)");
            if (!number(w[2], 0, 65535, &s.a) || !number(w[3], -32768, 32767, &s.b))
                return fail("bad pen position '" + w[2] + " " + w[3] + "'");
        } else if (c == "wait") {
            if (w.size() != 2 || !number(w[1], 0, 3600000, &s.a)) return fail("expected: wait MILLISECONDS");
            s.cmd = Cmd::Wait;
        } else if (c == "snapshot") {
            if (w.size() != 2 || !safeName(w[1]))
                return fail("expected: snapshot NAME (letters, digits, '_', '-', '.')");
            s.cmd = Cmd::Snapshot;
            s.name = w[1];
        } else if (c == "call") {
            if (w.size() < 2) return fail("expected: call TEXT");
            s.cmd = Cmd::Call;
            for (size_t i = 1; i < w.size(); ++i) s.name += (i > 1 ? " " : "") + w[i];
        } else if (c == "close") {
            if (w.size() != 1) return fail("expected: close");
            s.cmd = Cmd::Close;
        } else {
            return fail("unknown command '" + c + "'");
        }
        out->push_back(s);
    }
    return 0;
}

int headlessOpen(QdxWindow* w, char* err, size_t cap)
{
    auto* st = new HeadlessState;
    {
        std::lock_guard<std::mutex> g(g_cfgLock);
        st->script = g_script;
        // Without a script there is no input and nothing closes the window from outside.
        st->closed = !g_haveScript;
    }
    w->backendState = st;
    (void)err;
    (void)cap;
    return 0;
}

void headlessClose(QdxWindow* w)
{
    delete static_cast<HeadlessState*>(w->backendState);
    w->backendState = nullptr;
}

bool headlessPump(QdxWindow* w, uint32_t* deadline, bool* hasDeadline, uint32_t* pollMs)
{
    (void)pollMs;
    auto* st = static_cast<HeadlessState*>(w->backendState);
    if (!st || st->closed) return false;
    for (;;) {
        uint32_t now = qdx_plat_GetTickCount();
        if (st->waiting) {
            if ((int32_t)(st->waitUntil - now) > 0) {
                *deadline = st->waitUntil;
                *hasDeadline = true;
                return false;
            }
            st->waiting = false;
        }
        if (st->next >= st->script.size()) {
            st->closed = true;
            qdx_plat_PostMessage(w, WM_CLOSE, 0, 0);
            return true;
        }
        const ScriptLine& s = st->script[st->next++];
        switch (s.cmd) {
        case Cmd::Key:
            qdx_plat_PostMessage(w, WM_KEYDOWN, (uintptr_t)s.a, 0);
            qdx_plat_PostMessage(w, WM_KEYUP, (uintptr_t)s.a, 0);
            return true;
        case Cmd::PenDown:
            qdx_plat_PostMessage(w, WM_LBUTTONDOWN, 1, qdx_plat_MakeLParam(s.a, s.b));
            return true;
        case Cmd::PenMove:
            qdx_plat_PostMessage(w, WM_MOUSEMOVE, 1, qdx_plat_MakeLParam(s.a, s.b));
            return true;
        case Cmd::PenUp:
            qdx_plat_PostMessage(w, WM_LBUTTONUP, 0, qdx_plat_MakeLParam(s.a, s.b));
            return true;
        case Cmd::Wait:
            st->waiting = true;
            st->waitUntil = now + (uint32_t)s.a;
            continue;
        case Cmd::Snapshot: {
            std::string dir = qdx_plat_GetFramesDir();
            std::string path = (dir.empty() ? std::string(".") : dir) + "/" + s.name + ".png";
            if (qdx_plat_SaveWindowPng(w, path.c_str()) != 0)
                qdx_plat_DebugPrint("script line %d: cannot write snapshot %s", s.lineNo, path.c_str());
            continue;
        }
        case Cmd::Close:
            st->closed = true;
            qdx_plat_PostMessage(w, WM_CLOSE, 0, 0);
            return true;
        case Cmd::Call: {
            QdxScriptCallback fn;
            void* user;
            {
                std::lock_guard<std::mutex> g(g_cfgLock);
                fn = g_callback;
                user = g_callbackUser;
            }
            if (fn) fn(s.lineNo, s.name.c_str(), user);
            // What the callback posted is handled before the next line.
            return true;
        }
        }
    }
}

// The script checked whole and, only when every line parses, made the one the display runs.
int installScript(const std::string& text, const char* file, char* err, size_t errCap)
{
    std::vector<ScriptLine> lines;
    char buf[512];
    if (parseScript(text, file, &lines, buf, sizeof buf) != 0) {
        if (err && errCap) std::snprintf(err, errCap, "%s", buf);
        return -1;
    }
    std::lock_guard<std::mutex> g(g_cfgLock);
    g_script = lines;
    g_haveScript = true;
    return 0;
}

}  // namespace

int qdx_plat_SetInputScriptText(const char* text, const char* nameForMessages, char* err, size_t errCap)
{
    if (!text) {
        std::lock_guard<std::mutex> g(g_cfgLock);
        g_script.clear();
        g_haveScript = false;
        return 0;
    }
    return installScript(text, nameForMessages ? nameForMessages : "script", err, errCap);
}

int qdx_plat_LoadInputScript(const char* path, char* err, size_t errCap)
{
    char buf[512] = "";
    // A folder opens as a file here and reads as nothing, which would run as an empty script.
    struct stat st;
    FILE* f = path && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode) ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        std::snprintf(buf, sizeof buf, "%s: cannot read the input script%s", path ? path : "(none)",
                      path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? " (it is a folder)" : "");
    } else {
        constexpr size_t kMaxScript = 4u << 20;
        std::string text;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() <= kMaxScript) text.append(chunk, n);
        bool failed = std::ferror(f) != 0;
        std::fclose(f);
        // A script cut at the limit would run its first part as if it were the whole.
        if (failed)
            std::snprintf(buf, sizeof buf, "%s: cannot read the input script", path);
        else if (text.size() > kMaxScript)
            std::snprintf(buf, sizeof buf, "%s: the input script is larger than %zu bytes", path, kMaxScript);
        else
            return installScript(text, path, err, errCap);
    }
    if (err && errCap) std::snprintf(err, errCap, "%s", buf);
    return -1;
}

void qdx_plat_SetScriptCallback(QdxScriptCallback fn, void* user)
{
    std::lock_guard<std::mutex> g(g_cfgLock);
    g_callback = fn;
    g_callbackUser = user;
}

void qdx_plat_SetFramesDir(const char* hostFolder)
{
    std::lock_guard<std::mutex> g(g_cfgLock);
    g_framesDir = hostFolder ? hostFolder : "";
}

const char* qdx_plat_GetFramesDir()
{
    std::lock_guard<std::mutex> g(g_cfgLock);
    static thread_local std::string copy;
    copy = g_framesDir;
    return copy.c_str();
}

const QdxDisplayBackend qdx_plat_HeadlessBackend = {
    .name = "headless",
    .open = headlessOpen,
    .close = headlessClose,
    .present = nullptr,
    .pump = headlessPump,
    .bringToFront = nullptr,
    .messageBox = nullptr,
    .scripted = true,
};
