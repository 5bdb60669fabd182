// Internals shared by the files of the platform layer; nothing outside platform/ includes it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/plat_thread.h"
#include "platform/plat_time.h"

// Waits on cv until pred() holds or timeoutMs have passed on the program clock. On the real
// clock this is a plain timed wait; on the driven clock the wait looks at the driven tick
// every millisecond of real time, so that a test moving the clock on ends it promptly.
template <class Pred>
bool qdx_plat_WaitFor(std::unique_lock<std::mutex>& lk, std::condition_variable& cv, uint32_t timeoutMs,
                      Pred pred)
{
    if (pred()) return true;
    if (!qdx_plat_ClockIsDriven()) {
        if (timeoutMs == QDX_INFINITE) {
            cv.wait(lk, pred);
            return true;
        }
        return cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), pred);
    }
    uint32_t start = qdx_plat_GetTickCount();
    for (;;) {
        if (pred()) return true;
        if (timeoutMs != QDX_INFINITE && qdx_plat_GetTickCount() - start >= timeoutMs) return pred();
        // The clock may also go back to real time while we wait; the driven wait stays short.
        cv.wait_for(lk, std::chrono::milliseconds(1));
    }
}

// Creates the folder (one level) with owner-only access; 0 when it exists as a folder that
// belongs to this user and nobody else may enter, else -1 with the reason in why.
int qdx_plat_CheckPrivateDir(const char* path, char* why, size_t cap);
bool qdx_plat_EnsurePrivateDir(const char* path);
// 0 when the host folder is a folder (not a link) of this user that no other user may write
// to (neither others nor a group other than this user's own), else -1 with the reason in why.
int qdx_plat_CheckOwnFolder(const char* hostFolder, char* why, size_t cap);
// Creates a file of output (snapshots, recorded sound) for writing in a folder that passes
// qdx_plat_CheckOwnFolder: exclusively and never through a link, an older entry of that name
// removed first. The descriptor, or -1.
int qdx_plat_CreateFreshFile(const char* hostPath);

// ---- windows (plat_window.cpp) and their display backends

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_window.h"

// One display backend: a row of this table per variant, each in its own file.
struct QdxDisplayBackend {
    const char* name;
    // Attaches the backend to a new window; 0, or -1 with a message in err.
    int (*open)(QdxWindow* w, char* err, size_t errCap);
    void (*close)(QdxWindow* w);
    // The rectangle of the back buffer changed (already clipped to the window).
    void (*present)(QdxWindow* w, int x, int y, int cx, int cy);
    // Called on the window's thread when its queue holds nothing to deliver: posts the
    // input that has come (true when it posted something); *deadline receives the tick of
    // its next scripted event (untouched when none) and *pollMs how soon it wants to be
    // asked again (untouched when it only waits for its deadline).
    bool (*pump)(QdxWindow* w, uint32_t* deadline, bool* hasDeadline, uint32_t* pollMs);
    void (*bringToFront)(QdxWindow* w);
    // Null: the message goes to the log.
    int (*messageBox)(QdxWindow* w, const char* text, const char* title, uint32_t flags);
    // When the clock is driven and nothing else is pending, the message loop may move the
    // clock on to this backend's next deadline (a script of timed input plays at once).
    bool scripted;
};

extern const QdxDisplayBackend qdx_plat_NoneBackend;
extern const QdxDisplayBackend qdx_plat_HeadlessBackend;
extern const QdxDisplayBackend qdx_plat_SdlBackend;  // absent backends give an open error

struct QdxThreadQueue;

struct QdxWindow {
    uint32_t id;
    std::string className;
    std::string title;
    QdxWndProc proc;
    std::shared_ptr<QdxThreadQueue> queue;
    int x, y, width, height;
    std::vector<uint16_t> pixels;  // width x height, pitch = width
    void* userData;
    bool visible;
    const QdxDisplayBackend* backend;
    void* backendState;
    std::atomic<uint32_t> frontRequests;
    std::string registration;  // run-time file naming this window for other processes
    std::vector<uint32_t> outsideMessages;  // posted messages other programs may send
};

// Posts the program's internal bring-to-front request to a window of this process.
bool qdx_plat_RequestFront(uint32_t windowId);
// The window of this process with that id, or null.
QdxWindow* qdx_plat_WindowById(uint32_t windowId);
// The window with that id when it admits the posted message from other programs, or null.
QdxWindow* qdx_plat_WindowAdmittingFromOutside(uint32_t windowId, uint32_t message);
// Cross-process registration (plat_winreg.cpp).
void qdx_plat_RegisterWindowGlobally(QdxWindow* w);
void qdx_plat_UnregisterWindowGlobally(QdxWindow* w);
// Writes RGB565 pixels as an 8-bit RGB PNG (plat_png.cpp); 0 on success.
int qdx_plat_WritePng565(const char* hostPath, const uint16_t* pixels, int width, int height, int pitch);
// The headless script's input file and frames folder (plat_headless.cpp).
const char* qdx_plat_GetFramesDir();
