// A frame whose program folder holds everything start-up asks for (built once per test
// program and copied for each case), with helpers to start the program and to read what
// it showed.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/qdx_bytes.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "tests/core/frame_fixture.h"
#include "tests/core/program_fixture.h"

namespace startuptest {

namespace fs = std::filesystem;

// One template per test process, removed when the process ends; templates of processes
// that ended without removing theirs (a death test's child) are swept when one is made.
struct TemplateDir {
    fs::path path;
    pid_t owner = 0;
    ~TemplateDir()
    {
        std::error_code ec;
        if (owner == ::getpid()) fs::remove_all(path, ec);
    }
};

inline const fs::path& templateFolder()
{
    static TemplateDir dir;
    static const bool made = [] {
        const std::string prefix = "qdx-startup-template-";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            pid_t pid = (pid_t)std::atol(name.c_str() + prefix.size());
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        dir.owner = ::getpid();
        dir.path = fs::temp_directory_path() / (prefix + std::to_string(dir.owner));
        fs::remove_all(dir.path, ec);
        std::string error;
        if (!qdx_test_WriteProgramFolder(dir.path.string(), {{800, 480}}, &error)) ADD_FAILURE() << error;
        return true;
    }();
    (void)made;
    return dir.path;
}

// A device configuration container in the exact layout our writer tool makes.
inline void writeDeviceConfig(const fs::path& file, const std::map<int, std::string>& slots, int32_t version = 130)
{
    std::vector<uint8_t> table(QDX_DEVCONFIG_TABLE_BYTES, 0);
    for (const auto& [slot, text] : slots)
        std::memcpy(&table[QDX_DEVCONFIG_SLOT_BASE + QDX_DEVCONFIG_SLOT_BYTES * slot], text.data(), text.size());
    qdx_hmi_CipherDeviceTable(table.data(), table.size(), QDX_DEVCONFIG_DEFAULT_KEY);
    std::vector<uint8_t> f(QDX_DEVCONFIG_FILE_BYTES, 0);
    qdx_core_PutLeS32(&f[QDX_DEVCONFIG_OFF_VERSION], version);
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < table.size(); ++i) {
        f[QDX_DEVCONFIG_HEADER_BYTES + 2 * i] = (uint8_t)hex[table[i] >> 4];
        f[QDX_DEVCONFIG_HEADER_BYTES + 2 * i + 1] = (uint8_t)hex[table[i] & 15];
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), (std::streamsize)f.size());
}

struct Program : frametest::Frame {
    void SetUp() override
    {
        frametest::Frame::SetUp();
        fs::remove_all(program);
        fs::copy(templateFolder(), program, fs::copy_options::recursive);
        qdx_hmi_SetStartGpsReader(false);
    }
    void TearDown() override
    {
        if (started) qdx_hmi_SystemShutdown();
        qdx_hmi_SetMapScreenServices(nullptr);
        qdx_hmi_SetStartGpsReader(true);
        frametest::Frame::TearDown();
    }
    // Starts the program; the message boxes and debug lines it wrote go to `output`.
    int start()
    {
        ::testing::internal::CaptureStderr();
        int rc = qdx_hmi_SystemInit();
        output = ::testing::internal::GetCapturedStderr();
        started = rc == 0;
        return rc;
    }
    bool started = false;
    std::string output;
};

// The screens the controller and the external destinations switch between: the start-up
// notice, the main map and the map browse screen, each drawing and taking input trivially.
inline const ScreenEntry* MapScreenTable()
{
    using frametest::drawAny;
    using frametest::enterAny;
    using frametest::inputAny;
    static const ScreenEntry rows[] = {
        {870000, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {650100, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {660001, drawAny, inputAny, enterAny, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return rows;
}

}  // namespace startuptest
