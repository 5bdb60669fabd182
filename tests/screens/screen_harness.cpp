/*
 * Plays scripted pen input against the program inside the test process and records which screen is
 * up after each step. ScreenRun::run turns a list of steps into script text, and the script's
 * "call" lines come back to onCall, which posts mouse messages at button slots or compares the
 * current screen with the step's expectation. Run settings are process-wide, so they are put in
 * place before QDX_DLL_MAIN is entered, and the results are complete once it returns. The free
 * helpers work on the same global program state: they read drawn pixels, feed in a destination,
 * copy fonts, or turn stored ink into pen lines for a step.
 */
#include "tests/screens/screen_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_imeport.h"
#include "core/widgets/hmi_widgets.h"
#include "guidance/gd.h"
#include "input/ime_internal.h"
#include "layouts/lay.h"
#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "platform/qdx_plat.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr_template.h"
#include "tests/core/program_fixture.h"
#include "tests/demo_data.h"

namespace screentest {

namespace {

// Handed to onCall as its untyped user pointer. It owns nothing: both members point at objects
// that belong to ScreenRun::run and its caller.
struct Live {
    const std::vector<Step>* steps;
    RunResult* run;
};

// Aims at the middle of the slot's rectangle as the button store holds it at that moment, so the
// screen that owns the slot must already be up. The 1 sent with a press is the left-button-held
// flag.
void post(uint32_t message, int slot)
{
    const ScreenButton& b = button(slot);
    int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), message, message == WM_LBUTTONDOWN ? 1 : 0,
                         qdx_plat_MakeLParam(x, y));
}

// The pen at (u, v) of 1024 x 1024 units laid over the largest square centred in slot
// `slot` (4 pixels in from its shorter sides), so that a drawn shape keeps its proportions
// whatever the slot's size in the screen size being run.
void postInSlot(const std::string& action, int slot, int u, int v)
{
    const ScreenButton& b = button(slot);
    int w = b.x2 - b.x1, h = b.y2 - b.y1;
    // For a slot of 100 x 60 the side is 60 - 8 = 52, so the square starts 24 pixels in and 4
    // down. Then u = v = 512 adds 26 to both, giving (50, 30), the middle of the slot. The lower
    // limit of 1 keeps the side positive in a tiny slot.
    int side = std::max(1, std::min(w, h) - 8);
    int x = b.x1 + (w - side) / 2 + u * side / 1024, y = b.y1 + (h - side) / 2 + v * side / 1024;
    uint32_t message = action == "down" ? WM_LBUTTONDOWN : action == "move" ? WM_MOUSEMOVE : WM_LBUTTONUP;
    qdx_plat_PostMessage(qdx_hmi_GetMainWindow(), message, action == "up" ? 0 : 1, qdx_plat_MakeLParam(x, y));
}

// "down 3", "up 3": the pen on slot 3, posted now and handled before the next line.
// "slotpen down|move|up 3 U V": the pen inside slot 3 (postInSlot).
// "check 5": step 5 is over.
void onCall(int line, const char* text, void* user)
{
    // Here user is the Live that run registered. The words are read in order, and slotpen is taken
    // first because its action word stands before the slot number.
    Live* live = static_cast<Live*>(user);
    std::istringstream in(text);
    std::string what;
    int n = -1;
    in >> what;
    if (what == "slotpen") {
        std::string action;
        int u = 0, v = 0;
        in >> action >> n >> u >> v;
        postInSlot(action, n, u, v);
        return;
    }
    in >> n;
    if (what == "down") {
        post(WM_LBUTTONDOWN, n);
    } else if (what == "up") {
        post(WM_LBUTTONUP, n);
    } else if (what == "check" && n >= 0 && n < (int)live->steps->size()) {
        const Step& step = (*live->steps)[n];
        // Lines may still run while the program closes (its last waiting input is drained
        // through the same queue that plays the script).
        bool ended = !qdx_hmi_System()->uiReady || qdx_hmi_System()->exiting;
        int32_t shown = ended ? QDX_SCREEN_QUIT : qdx_hmi_GetCurrentScreenId();
        live->run->shown[n] = shown;
        // A step with screen 0 expects nothing in particular: its screen is recorded but not
        // compared. A mismatch is collected rather than asserted, so the later steps still run.
        if (step.screen != 0 && shown != step.screen) {
            std::ostringstream f;
            f << "step " << n << " '" << step.input << "': screen " << shown << ", expected " << step.screen;
            live->run->failures.push_back(f.str());
        }
        // Left out once the program is ending, because a step's own check looks at the state of a
        // running program.
        if (step.check && !ended) step.check();
    }
    (void)line;
}

}  // namespace

const ScreenButton& button(int slot)
{
    // Static, so that the reference returned for a slot out of range stays valid after the call.
    static const ScreenButton none{};
    if (slot < 0 || slot >= MAX_SCREEN_BUTTONS) return none;
    return qdx_hmi_ButtonStore()[slot];
}

uint16_t screenPixel(int x, int y)
{
    const HmiWidgetPort* port = qdx_hmi_Widgets()->port;
    int w = 0, h = 0, stride = 0;
    uint16_t* px = port && port->surfacePixels ? port->surfacePixels(qdx_scr_Surface(), &w, &h, &stride) : nullptr;
    // The result 0 also stands for "no surface" and "outside the surface", so a test can't tell
    // these from a black pixel.
    if (!px || x < 0 || y < 0 || x >= w || y >= h) return 0;
    return px[(size_t)y * (size_t)stride + (size_t)x];  // the stride counts pixels
}

// Draws the current screen twice, first with no maneuver and then with one at (x, y), and reports
// whether any pixel differs. Nothing else may change the picture between the two draws, or the
// answer is true for the wrong reason.
bool guidanceMarkersShown(int32_t x, int32_t y)
{
    const HmiWidgetPort* port = qdx_hmi_Widgets()->port;
    auto frame = [port] {
        qdx_hmi_GetParamRecord()->mapRedraw = 1;
        qdx_hmi_RedrawCurrentScreen();
        int w = 0, h = 0, stride = 0;
        uint16_t* px = port && port->surfacePixels ? port->surfacePixels(qdx_scr_Surface(), &w, &h, &stride) : nullptr;
        // Copied out, because the second draw goes to the same surface and would otherwise be
        // compared with itself. Whole rows are taken, stride included.
        return px ? std::vector<uint16_t>(px, px + (size_t)h * (size_t)stride) : std::vector<uint16_t>{};
    };
    GuidanceOutput& out = *const_cast<GuidanceOutput*>(qdx_gd_Output());  // as guidance publishes it
    // The full output is kept and put back after the second frame, so the caller's guidance is as
    // it was.
    const GuidanceOutput kept = out;
    out.count = 0;
    std::vector<uint16_t> without = frame();
    out.count = 1;
    out.maneuvers[0] = Maneuver{};
    out.maneuvers[0].type = 1;
    out.maneuvers[0].distance = 100;
    out.maneuvers[0].point = {x, y};
    std::vector<uint16_t> with = frame();
    out = kept;
    // Without a surface both frames would be empty and equal, which would read as "no markers".
    // This makes that case fail the test.
    EXPECT_FALSE(without.empty());
    return with != without;
}

void ScreenRun::SetUp()
{
    Frame::SetUp();
    qdx_hmi_UseScreenTable(nullptr);
    qdx_hmi_SetStartGpsReader(false);
}

// Blocks until the program has ended. Problems with the program folder or the script are returned
// as failures before the program is started, leaving the shown entries at their initial value.
RunResult ScreenRun::run(const std::vector<Step>& steps, int w, int h)
{
    RunResult result;
    // -2 marks a step whose check has not run. The loop after the program ends looks for it.
    result.shown.assign(steps.size(), -2);
    std::string error;
    if (!qdx_test_WriteProgramFolder(program.string(), {{w, h}}, &error)) {
        result.failures.push_back("program folder: " + error);
        return result;
    }
    // Runs after the folder has been written, so the hook can add to or replace what is in it.
    if (prepareProgram) prepareProgram(program);
    if (const char* keep = std::getenv("QDX_TEST_FRAMES"); keep && *keep) {
        frametest::fs::create_directories(keep);
        qdx_plat_SetFramesDir(keep);
    }
    std::ostringstream script;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A step's input may be several lines (a written character is many pen moves).
        std::istringstream lines(steps[i].input);
        // Step 0 with the input "tap 3" becomes three script lines: "call down 3", "call up 3" and
        // "call check 0". Lines with other first words go to the script unchanged, and blank ones
        // are dropped.
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string first;
            in >> first;
            int slot = -1;
            in >> slot;
            // A tap is a press and a release, each handled before the next line runs.
            if (first == "tap") script << "call down " << slot << "\ncall up " << slot << "\n";
            else if (first == "down" || first == "up" || first == "slotpen") script << "call " << line << "\n";
            else if (!first.empty()) script << line << "\n";
        }
        // Nothing runs after close: the program has ended.
        if (steps[i].input != "close") script << "call check " << i << "\n";
    }
    char err[256] = "";
    if (qdx_plat_SetInputScriptText(script.str().c_str(), "steps", err, sizeof err) != 0) {
        result.failures.push_back(std::string("script: ") + err);
        return result;
    }
    // The single-instance lock of a run stays with the process: every run gets a run-time
    // folder of its own, as a new process would find it.
    static int runs = 0;
    frametest::fs::path runtimeDir = runtime / ("run" + std::to_string(++runs));
    frametest::fs::create_directories(runtimeDir);
    // Replaces the mode instead of adding to it, so group and others lose whatever access the new
    // folder was created with.
    frametest::fs::permissions(runtimeDir, frametest::fs::perms::owner_all, frametest::fs::perm_options::replace);
    qdx_plat_SetRuntimeDir(runtimeDir.c_str());
    qdx_plat_SetDisplayBackend("headless");
    qdx_plat_SetScreenSize(w, h);
    // Lives on this stack frame, so the callback is cleared as soon as the program returns.
    // Otherwise the platform layer would keep a dangling pointer.
    Live live{&steps, &result};
    qdx_plat_SetScriptCallback(onCall, &live);
    HostStartInfo info{};
    info.showFlag = QDX_SW_SHOW;
    // Declared outside the condition so that the buffers outlive the program run that uses them.
    // Their size is passed in bytes, two for each sample.
    std::vector<int16_t> pcm1, pcm2;
    if (promptBuffers) {
        pcm1.assign(QDX_HOST_PCM_SAMPLES, 0);
        pcm2.assign(QDX_HOST_PCM_SAMPLES, 0);
        info.pcmBuffer1 = pcm1.data();
        info.pcmBuffer2 = pcm2.data();
        info.pcmBufferBytes = QDX_HOST_PCM_SAMPLES * 2u;
    }
    result.exitCode = QDX_DLL_MAIN(&info);
    qdx_plat_SetScriptCallback(nullptr, nullptr);
    // Reports steps the program never got to. Steps expecting no particular screen are exempt, and
    // so are those expecting QDX_SCREEN_QUIT, since a "close" step gets no check line and stays at
    // -2.
    for (size_t i = 0; i < steps.size(); ++i)
        if (result.shown[i] == -2 && steps[i].screen != 0 && steps[i].screen != QDX_SCREEN_QUIT)
            result.failures.push_back("step " + std::to_string(i) + " '" + steps[i].input +
                                      "': never reached (the program ended before it)");
    return result;
}

// Compares the window with the skin picture, pixel by pixel, between the back and map buttons. It
// takes the picture to lie at the window's top left corner.
void expectTitleBand(int band, int back, int map)
{
    const SkinPicture& p = qdx_lay_Sources()->pictures[band];
    ASSERT_NE(p.pixels, nullptr) << "picture " << band << " is not in the skin";
    const ScreenButton* b = qdx_hmi_ButtonStore();
    QdxPixels px{};
    ASSERT_EQ(qdx_plat_LockWindowPixels(qdx_hmi_GetMainWindow(), &px), 0);
    int differ = 0, caption = 0;
    // Four pixels next to either button are left out: with back ending at 40 and map starting at
    // 200, x runs from 44 to 195. No ASSERT may be put between lock and unlock, as its early
    // return would leave the pixels locked.
    for (int y = 0; y < std::min<int>(p.height, b[back].y2 - b[back].y1); ++y)
        for (int x = b[back].x2 + 4; x < b[map].x1 - 4 && x < p.width; ++x) {
            uint16_t want = p.pixels[y * p.width + x];
            if (want == 0x001F) continue;  // the key colour: what lies under the band shows
            differ += px.pixels[y * px.pitch + x] != want;
            caption += want == 0xFFFF;
        }
    qdx_plat_UnlockWindowPixels(qdx_hmi_GetMainWindow(), 0, 0, 0, 0);
    EXPECT_EQ(differ, 0) << "the band shown is not picture " << band;
    // Also catches an empty comparison: if no pixels were visited, differ would be 0 and the check
    // above would pass.
    EXPECT_GT(caption, 20) << "picture " << band << " has no caption between the band's buttons";
}

// Needs a running program with its map data store loaded, since the mask is derived from that
// store's header.
void sendDestination(int mode, int32_t x, int32_t y)
{
    qdx_hmi_DeviceConfig()->windowIdentity = 1;
    const MapDataStore* store = qdx_hmi_Context()->mapDataStore;
    const uint32_t salt = 0x1234AB;
    const uint32_t mask = qdx_mdb_LocationMask(salt, qdx_mdb_LocationKeyOfHeader(store->header), store->header);
    char code[32];
    // The salt goes in clear as the first six hex digits, followed by the two masked coordinates
    // of eight digits each, 22 characters in all. XOR with the same mask restores a coordinate,
    // negative ones included.
    std::snprintf(code, sizeof code, "%06X%08X%08X", salt, (uint32_t)x ^ mask, (uint32_t)y ^ mask);
    std::string sentence = "(TNC,002," + std::to_string(mode) + "," + code + ",x,A0,,,,,B0,,,H)";
    std::vector<uint8_t> bytes;
    // Widens the ASCII text to little-endian 16-bit characters, so "(" becomes the bytes 28 00.
    // The two zero bytes added afterwards end the string and are counted in the size.
    for (char c : sentence) bytes.insert(bytes.end(), {(uint8_t)c, 0});
    bytes.insert(bytes.end(), {0, 0});
    QdxCopyData cd{1, (uint32_t)bytes.size(), bytes.data()};
    qdx_hmi_OnCopyData(0, (intptr_t)&cd);
}

namespace {
const char* const kFontFiles[] = {"QDXFONT.BIN", "QDXFNT24.PCH", "QDXFNT24.PRF", "QDXFNT28.PCH", "QDXFNT28.PRF"};
}  // namespace

// Goes on after a failed copy, so the remaining fonts still arrive, and returns true only if none
// failed. The error code keeps a missing file from throwing.
bool copyFonts(const frametest::fs::path& from, const frametest::fs::path& program)
{
    bool all = true;
    for (const char* f : kFontFiles) {
        std::error_code ec;
        frametest::fs::copy_file(from / f, program / f, frametest::fs::copy_options::overwrite_existing, ec);
        all = all && !ec;
    }
    return all;
}

void copyDemoFontsForKeptFrames(const frametest::fs::path& program)
{
    // Does nothing unless frames are being kept. A failed copy is not reported here, unlike in
    // copyDemoFonts.
    const char* keep = std::getenv("QDX_TEST_FRAMES");
    if (keep && *keep) copyFonts(frametest::fs::path(QDX_BINARY_DIR) / "demo", program);
}

void copyDemoFonts(const frametest::fs::path& program)
{
    std::string error, demo = qdx_test_DemoFolder(&error);
    ASSERT_FALSE(demo.empty()) << error;
    ASSERT_TRUE(copyFonts(demo, program));
}

void copyFolderInto(const frametest::fs::path& from, const frametest::fs::path& program)
{
    // Files already in the program folder are overwritten. Errors are thrown, as no error code is
    // passed.
    for (const auto& e : frametest::fs::directory_iterator(from))
        frametest::fs::copy(e.path(), program / e.path().filename(),
                            frametest::fs::copy_options::recursive | frametest::fs::copy_options::overwrite_existing);
}

void useHandwritingPads()
{
    qdx_hmi_DeviceConfig()->slot44 = 2;
    qdx_hmi_InstallTextInputPort();
    qdx_hmi_GetParamRecord()->panelType = PANEL_HANDWRITING;
}

std::function<void()> textFieldOpen(bool open)
{
    // Returns a check to be run later, with the expected state captured by value. The search
    // screen, the input field and the handwriting window must agree on it.
    return [open] {
        EXPECT_EQ(qdx_scr_SearchState()->current != nullptr, open);
        EXPECT_EQ(qdx_ime_State()->field.fieldExists != 0, open);
        EXPECT_EQ(qdx_ime_State()->hw.windowPlaced != 0, open);
    };
}

// Turns the strokes under "medians" in an ink fixture into slotpen lines for a step's input. A
// missing file or key gives an empty string, hence no pen input.
std::string inkInto(int pad, const char* name)
{
    std::ifstream in(std::string(QDX_SOURCE_DIR) + "/tests/input/fixtures/ink/" + name + ".json");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::pair<int, int>>> strokes;
    size_t p = s.find("\"medians\"");
    if (p == std::string::npos) return "";
    std::vector<int> nums;
    // Bracket depth tells the levels apart: 1 is the list of strokes, 2 a stroke, 3 a point.
    // Returning to 0 ends the scan, so later arrays in the file are not read.
    int depth = 0;
    for (p = s.find('[', p); p < s.size(); ++p) {
        char c = s[p];
        if (c == '[') {
            if (++depth == 2) strokes.emplace_back();
        } else if (c == ']') {
            if (depth == 3 && nums.size() >= 2) {
                // The fixture's y axis points up and the pen's points down, hence the flip: 800
                // becomes 100.
                int x = nums[0], y = 900 - nums[1];
                std::vector<std::pair<int, int>>& st = strokes.back();
                if (!st.empty()) {
                    auto [lx, ly] = st.back();
                    // Fills long gaps with points about 12 units apart. From (100, 100) to (160,
                    // 100), n is 5, which adds x = 112, 124, 136 and 148 before the end point.
                    // Gaps under 24 units get none.
                    int n = std::max(std::abs(x - lx), std::abs(y - ly)) / 12;
                    for (int k = 1; k < n; ++k) st.push_back({lx + (x - lx) * k / n, ly + (y - ly) * k / n});
                }
                st.push_back({x, y});
            }
            nums.clear();
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t used = 0;
            nums.push_back(std::stoi(s.substr(p), &used));
            // One less than the length of the number, because the loop's own increment steps over
            // its last digit.
            p += used - 1;
        }
    }
    std::string lines;
    auto pen = [&](const char* action, std::pair<int, int> at) {
        lines += std::string("slotpen ") + action + " " + std::to_string(pad) + " " + std::to_string(at.first) + " " +
                 std::to_string(at.second) + "\n";
    };
    for (const auto& st : strokes) {
        if (st.empty()) continue;
        pen("down", st.front());
        // Starts at 1 because the press already stands on the first point. The release repeats the
        // last one, so a stroke of one point is just a press and a release.
        for (size_t i = 1; i < st.size(); ++i) pen("move", st[i]);
        pen("up", st.back());
    }
    return lines;
}

}  // namespace screentest
