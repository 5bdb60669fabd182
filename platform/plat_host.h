// What the host program tells the library before it calls the export: the program folder,
// the screen size the system reports, the display and, for the headless display, the input
// script and the folder for snapshots. The host loads the library at run time and finds
// this function by name.
#pragma once

#include <cstddef>

struct QdxHostConfig {
    const char* programDir;  // host path of the program folder (must exist)
    int screenWidth;
    int screenHeight;
    const char* display;     // "window", "headless" or "none"
    const char* script;      // headless input script (host path), or null
    const char* framesDir;   // where snapshots go, or null for the current folder
};

// 0, or -1 with the reason in err (the folder is missing or too long for the program's
// 200-byte paths, the display is unknown, the script cannot be read or does not parse, the
// frames folder is not this user's, others may write to it or it cannot be written; a
// headless run with a script and no frames folder holds the current folder to the same).
extern "C" int qdx_plat_ConfigureHost(const QdxHostConfig* config, char* err, size_t errCap);
typedef int (*QdxConfigureHostFn)(const QdxHostConfig* config, char* err, size_t errCap);

// After the export has returned: 1 with the reason in err when not one window of the run
// could be opened on its display (the export returns 0 then, as it does when another
// instance was running or the program ended normally), else 0.
extern "C" int qdx_plat_HostWindowFailed(char* err, size_t errCap);
typedef int (*QdxHostWindowFailedFn)(char* err, size_t errCap);
