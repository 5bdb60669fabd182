// The harness every screen test uses: the real program started headless on a program
// folder of one screen size, driven by a table of steps. A step is what the user does, a
// line of the headless script ("key ENTER", "pen down 10 20", "wait 3000", "snapshot
// name") or one of the harness's own that finds a button by its slot on the screen shown
// at that moment ("tap SLOT": pen down and up on its centre; "down SLOT", "up SLOT" one
// of the two; "slotpen down|move|up SLOT U V": the pen at U, V of 1024 x 1024 units laid
// over the largest square centred in the slot, for writing into a pad), or several such
// lines; then the screen that must be shown after it and, when given, a check run at that
// moment on the program's own thread (settings fields, screen state, files).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/widgets/hmi_widgets.h"
#include "tests/core/frame_fixture.h"

namespace screentest {

struct Step {
    std::string input;
    int32_t screen = 0;             // the screen shown after the input; 0: not checked; -1: the program ended
    std::function<void()> check{};  // run after the input, before the next step
};

struct RunResult {
    int exitCode = -99;
    std::vector<int32_t> shown;         // per step, the screen shown after it (-2: never reached)
    std::vector<std::string> failures;  // the steps whose screen was not the expected one
};

// A fresh frame (folders, driven clock, default device configuration) on the program's own
// screen table; the program folder is written for the size of each run.
struct ScreenRun : frametest::Frame {
    void SetUp() override;
    // Starts the program at w x h, plays the steps and returns when it ended. Snapshots go
    // to the frames folder: $QDX_TEST_FRAMES when set (to look at), else the case's own.
    RunResult run(const std::vector<Step>& steps, int w = 800, int h = 480);
    // Runs on the program folder once it is written, before the program starts (a case's
    // own map or data files go in here).
    std::function<void(const frametest::fs::path& program)> prepareProgram;
    // Whether the run hands the program the host's two prompt buffers (without them the
    // voice plays nothing, which spares the other cases the sound).
    bool promptBuffers = false;
    // The settings file of the program folder.
    frametest::fs::path settingsFile() const { return program / "NaviParams.tlf"; }
};

// The shared store's button `slot` as the screen shown has laid it out.
const ScreenButton& button(int slot);

// One pixel of the screens' drawing surface, as the last frame left it (0 outside it).
uint16_t screenPixel(int x, int y);

// Whether the map of the screen shown carries guidance's maneuver markers: the screen drawn
// again with one maneuver at (x, y) and with none must differ. Guidance's output is put back.
bool guidanceMarkersShown(int32_t x, int32_t y);

// The title band between the back button (slot `back`) and the map button (slot `map`),
// over the height of the back button (a list or a field may start on the band's last
// lines), as the window shows it: it must be picture `band` of the loaded skin, pixel for
// pixel, caption included.
void expectTitleBand(int band, int back = 0, int map = 1);

// A character's ink from the recogniser fixtures (centre lines of its strokes in a
// 1024-unit box, y up) as the pen lines of one step: "slotpen" down, moves about every 12
// units along each stroke, up, written into panel slot `pad`.
std::string inkInto(int pad, const char* name);

// What another program sends: a destination sentence of the given mode for the point
// (x, y) of the open map, by copy data to the navigator's window (copy data switched on).
void sendDestination(int mode, int32_t x, int32_t y);

// The five font files of folder `from` into a program folder, over its own, which are empty
// (text is then left out of the frames); false when one could not be copied.
bool copyFonts(const frametest::fs::path& from, const frametest::fs::path& program);
// Frames kept to be looked at ($QDX_TEST_FRAMES) get the demonstration's fonts from the
// build's demo folder, so that their text shows; the checks never read the pixels. Nothing
// is copied when no frames are kept, nor a font the demo folder lacks.
void copyDemoFontsForKeptFrames(const frametest::fs::path& program);
// The demonstration's fonts into a program folder, for checks that read the text a screen
// draws: a test failure when the demo folder or one of its fonts is missing.
void copyDemoFonts(const frametest::fs::path& program);
// Everything in folder `from` (a compiled map, say) into a program folder, over what it holds.
void copyFolderInto(const frametest::fs::path& from, const frametest::fs::path& program);

// A unit with handwriting whose input panel shows the writing pads first.
void useHandwritingPads();
// A step's check that a search screen's text field and its writing pads are open (or closed).
std::function<void()> textFieldOpen(bool open);

}  // namespace screentest

// Reports every step whose screen was not the expected one, and the program's exit code.
#define EXPECT_RUN_OK(run)                                                     \
    do {                                                                       \
        for (const std::string& f : (run).failures) ADD_FAILURE() << f;        \
    } while (0)
