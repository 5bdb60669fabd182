// A data folder of its own under the test's working folder, and the records start-up
// would allocate, all zeroed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_texts.h"
#include "platform/qdx_plat.h"

// Binds one ParamFiles to records the fixture owns, so a test can change a record, save or load
// through pf, and check the bytes on disk. SetUp builds the folder and sets it as the platform's
// file root before binding; TearDown undoes the root first and then deletes the folder. Code under
// test reaches files through that root, while file, bytes and writeBytes go to the host path
// directly.
struct ParamsFixture : ::testing::Test {
    std::filesystem::path root;
    std::unique_ptr<NaviParamRecord> rec = std::make_unique<NaviParamRecord>();
    std::unique_ptr<GpsPortRecord> port = std::make_unique<GpsPortRecord>();
    std::unique_ptr<RouteStateBlock> state = std::make_unique<RouteStateBlock>();
    std::unique_ptr<AddressBook> book = std::make_unique<AddressBook>();
    std::unique_ptr<TrackStore> tracks = std::make_unique<TrackStore>();
    std::unique_ptr<RouteStore> routes = std::make_unique<RouteStore>();
    int16_t routePresent = 0;
    ParamFiles pf{};

    void SetUp() override
    {
        qdx_hmi_InitMessageTexts();
        // A folder of the system's temporary area, never the folder the test was started in.
        root = std::filesystem::temp_directory_path() /
               ("qdx-params-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by a killed run could otherwise supply old
        // files.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Navi");
        qdx_plat_SetFileRoot(root.c_str());
        bind(&pf);
    }
    void TearDown() override
    {
        qdx_plat_SetFileRoot(nullptr);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Pointers are borrowed from the fixture, so everything bound here shares one set of records.
    void bind(ParamFiles* p)
    {
        *p = ParamFiles{};
        std::strcpy(p->dataFolder, "\\Navi");
        p->params = rec.get();
        p->port = port.get();
        p->routeState = state.get();
        p->routePresent = &routePresent;
        p->book = book.get();
        p->tracks = tracks.get();
        p->routes = routes.get();
    }

    std::filesystem::path file(const char* name) const { return root / "Navi" / name; }

    // A file that cannot be opened reads as empty, the same as a zero-length one.
    std::vector<uint8_t> bytes(const std::filesystem::path& p) const
    {
        std::vector<uint8_t> out;
        FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) return out;
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back((uint8_t)c);
        std::fclose(f);
        return out;
    }

    // Replaces the whole file; a failed ASSERT_NE leaves only this function, and the caller runs
    // on.
    void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) const
    {
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
};

inline int32_t leS32(const std::vector<uint8_t>& b, size_t off)
{
    // Widening to unsigned first keeps a top byte of 0x80 or more from overflowing a signed shift.
    return (int32_t)((uint32_t)b[off] | ((uint32_t)b[off + 1] << 8) | ((uint32_t)b[off + 2] << 16) | ((uint32_t)b[off + 3] << 24));
}
inline int16_t leS16(const std::vector<uint8_t>& b, size_t off) { return (int16_t)(b[off] | (b[off + 1] << 8)); }
inline void putS32(std::vector<uint8_t>& b, size_t off, int32_t v)
{
    // Lowest byte first: -4 is stored as FC FF FF FF.
    for (int i = 0; i < 4; i++) b[off + i] = (uint8_t)((uint32_t)v >> (8 * i));
}
inline void putS16(std::vector<uint8_t>& b, size_t off, int16_t v)
{
    b[off] = (uint8_t)v;
    b[off + 1] = (uint8_t)((uint16_t)v >> 8);
}
