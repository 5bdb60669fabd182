// A frame whose program folder holds everything start-up asks for (built once per test
// program and copied for each case), with helpers to start the program and to read what
// it showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/hmi_system.h"
#include "tests/core/frame_fixture.h"
#include "tests/core/program_fixture.h"

namespace startuptest {

namespace fs = std::filesystem;

inline const fs::path& templateFolder()
{
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qdx-startup-template-" + std::to_string(::getpid()));
        fs::remove_all(d);
        std::string error;
        if (!qdx_test_WriteProgramFolder(d.string(), {{800, 480}}, &error)) ADD_FAILURE() << error;
        return d;
    }();
    return dir;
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

}  // namespace startuptest
