// A test screen table and a fixture that gives each case a fresh frame: its own run-time
// and program folders, the driven clock, default device configuration and key table.
// Every screen handler writes what it was called with into one log that the cases compare.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "platform/qdx_plat.h"

namespace frametest {

namespace fs = std::filesystem;

struct Call {
    std::string what;  // "input", "enter", "open", "relayout", "draw", "penDown" ...
    int32_t screen;    // the current screen when it ran
    int32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Call& o) const
    {
        return what == o.what && screen == o.screen && a == o.a && b == o.b && c == o.c && d == o.d;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << "{" << c.what << " @" << c.screen << " " << c.a << "," << c.b << "," << c.c << "," << c.d << "}";
}

inline std::vector<Call>& log()
{
    static std::vector<Call> calls;
    return calls;
}
inline std::vector<Call> only(const std::string& what)
{
    std::vector<Call> out;
    for (const Call& c : log())
        if (c.what == what) out.push_back(c);
    return out;
}

// What each input handler of the test table returns next, by key code (-2: stay).
struct Script {
    int32_t onEnterKey = -2;   // key code 0
    int32_t onEscapeKey = -2;  // key code 1
    int32_t onOtherKey = -2;
};
inline Script& plan()
{
    static Script s;
    return s;
}

inline int32_t current() { return qdx_hmi_GetCurrentScreenId(); }

inline int32_t inputAny(const InputEvent* e)
{
    log().push_back({"input", current(), e->kind, e->keyCode, e->x, e->y});
    if (e->kind != QDX_INPUT_KEY) return current();
    int32_t next = e->keyCode == 0 ? plan().onEnterKey : e->keyCode == 1 ? plan().onEscapeKey : plan().onOtherKey;
    return next == -2 ? current() : next;
}
inline int32_t drawAny(const ScreenEntry* row)
{
    log().push_back({"draw", current(), row->id});
    // Paint the screen in a colour of its own so that snapshots tell the screens apart.
    QdxPixels px{};
    if (qdx_plat_LockWindowPixels(qdx_hmi_GetMainWindow(), &px) == 0) {
        uint16_t colour = row->id == 870000 ? 0xF800 : row->id == 100 ? 0x07E0 : 0x001F;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) px.pixels[y * px.pitch + x] = colour;
        qdx_plat_UnlockWindowPixels(qdx_hmi_GetMainWindow(), 0, 0, px.width, px.height);
    }
    return 0;
}
inline int32_t enterAny()
{
    log().push_back({"enter", current()});
    return 0;
}
inline int32_t openAny(int32_t caller, intptr_t arg)
{
    log().push_back({"open", current(), caller, (int32_t)arg});
    return 0;
}
inline int32_t relayoutAny(int32_t previous)
{
    log().push_back({"relayout", current(), previous});
    return 0;
}
inline int32_t penDownHook(const InputEvent* e, const ScreenEntry* row)
{
    log().push_back({"penDown", current(), e->x, e->y, row->id});
    return e->x == 999;  // a press at x 999 is consumed by the hook
}
// An enter handler that moves straight on to screen 300.
inline int32_t enterForward()
{
    log().push_back({"enter", current()});
    return qdx_hmi_SwitchScreen(current(), 300);
}

// 870000: the first screen (enter, no relayout); 100: relayout; 200: open and enter;
// 250: switches on to 300 from its enter handler; 300: enter only, with a pen-down hook.
inline const ScreenEntry* table()
{
    static const ScreenEntry rows[] = {
        {870000, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {100, drawAny, inputAny, enterAny, nullptr, relayoutAny, nullptr, nullptr, nullptr},
        {200, drawAny, inputAny, enterAny, openAny, nullptr, nullptr, nullptr, nullptr},
        {250, drawAny, inputAny, enterForward, nullptr, nullptr, nullptr, nullptr, nullptr},
        {300, drawAny, inputAny, enterAny, nullptr, nullptr, penDownHook, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return rows;
}

struct Frame : ::testing::Test {
    fs::path root, program, runtime;
    void SetUp() override
    {
        // Short and outside the build tree (data paths of the program hold 127 bytes at most),
        // the same for a death test's re-run of the case, different for another build.
        std::string name = std::string(QDX_BINARY_DIR) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = fs::temp_directory_path() / ("qdxf-" + std::to_string(std::hash<std::string>{}(name) % 100000000));
        fs::remove_all(root);
        program = root / "NaviOne";
        runtime = root / "run";
        fs::create_directories(program);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        qdx_plat_SetRuntimeDir(runtime.c_str());
        qdx_plat_SetFileRoot(program.c_str());
        qdx_plat_SetFramesDir(root.c_str());
        qdx_plat_SetScreenSize(800, 480);
        qdx_plat_ClockUseDriven(100000);
        qdx_hmi_InitDeviceConfig(qdx_hmi_DeviceConfig());
        qdx_hmi_ResetKeyTable();
        qdx_hmi_UseScreenTable(table());
        qdx_hmi_SetCurrentScreenId(870000);
        log().clear();
        plan() = Script{};
    }
    void TearDown() override
    {
        qdx_hmi_UseScreenTable(nullptr);
        qdx_plat_SetInputScriptText(nullptr, nullptr, nullptr, 0);
        qdx_plat_SetDisplayBackend("none");
        qdx_plat_ClockUseReal();
        qdx_plat_SetRuntimeDir(nullptr);
        qdx_plat_SetFileRoot(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace frametest
