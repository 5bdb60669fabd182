// The configuration writer's container read back by the program: values, version and key.
#include "core/hmi.h"
#include "core/hmi_devconfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the tool on the given slot lines and returns the container it wrote. rc takes the raw
// std::system status, so only zero against non-zero means anything. Both file names are fixed in
// the working directory: check rc before using the bytes, since after a failed run they may come
// from an earlier call.
std::vector<uint8_t> Build(const std::string& slots, const std::string& extra, int* rc)
{
    std::filesystem::path dir = std::filesystem::current_path();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool starts.
    std::ofstream(dir / "slots.txt") << slots;
    std::string cmd = std::string(QDX_CONFIGBUILD) + " --in " + (dir / "slots.txt").string() + " --out " +
                      (dir / "NaviConfig.dll").string() + " " + extra + " 2>/dev/null";
    *rc = std::system(cmd.c_str());
    std::ifstream f(dir / "NaviConfig.dll", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(ConfigTool, RoundTrip)
{
    std::unique_ptr<DeviceConfig> cfg(new DeviceConfig());
    qdx_hmi_InitDeviceConfig(cfg.get());
    int rc = 0;
    // Covers a comment line, a carriage return that must stay out of the port name, a value with a
    // blank, and a baud rate of 38401 that reads back as 38400.
    std::vector<uint8_t> bytes = Build("# demo unit\n6=5\n4=COM2:\r\n5=38401\n31=5\n38=\\Storage Card\n", "", &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(bytes.size(), (size_t)QDX_DEVCONFIG_FILE_BYTES);
    EXPECT_EQ(qdx_hmi_ParseDeviceConfig(cfg.get(), bytes.data(), bytes.size()), 130);
    ASSERT_EQ(qdx_hmi_ApplyDeviceConfig(cfg.get()), 1);
    EXPECT_EQ(cfg->screenType, 5);
    EXPECT_STREQ(cfg->gpsPort, "COM2:");
    EXPECT_EQ(cfg->gpsBaud, 38400);
    EXPECT_EQ(cfg->mapStoreMb, 5);
    EXPECT_STREQ(cfg->dataFolder, "\\Storage Card");
    // Another key or version as the container says.
    bytes = Build("6=1\n", "--key 12345 --version 120", &rc);
    ASSERT_EQ(rc, 0);
    // Must match --key and be set before parsing; cfg is otherwise reused as the first container
    // left it.
    cfg->key = 12345;
    EXPECT_EQ(qdx_hmi_ParseDeviceConfig(cfg.get(), bytes.data(), bytes.size()), 120);
    EXPECT_EQ(qdx_hmi_ApplyDeviceConfig(cfg.get()), 0);
}

// The demo unit's slots give every key row the program's own default, so the keys of a
// headless demonstration reach the screens as they would on a device without a table.
TEST(ConfigTool, DemoUnitCarriesTheDefaultKeyTable)
{
    std::ifstream units(std::string(QDX_SOURCE_DIR) + "/tools/configbuild/demo-unit.slots");
    ASSERT_TRUE(units);
    std::string slots(std::istreambuf_iterator<char>(units), {});
    int rc = 0;
    std::vector<uint8_t> bytes = Build(slots + "6=5\n", "", &rc);
    ASSERT_EQ(rc, 0);
    std::unique_ptr<DeviceConfig> cfg(new DeviceConfig());
    qdx_hmi_InitDeviceConfig(cfg.get());
    ASSERT_EQ(qdx_hmi_ParseDeviceConfig(cfg.get(), bytes.data(), bytes.size()), 130);
    ASSERT_EQ(qdx_hmi_ApplyDeviceConfig(cfg.get()), 1);
    ASSERT_TRUE(cfg->hasKeyTable);
    // Sets the program's table to its defaults first, so the row comparison does not depend on
    // what ran earlier.
    qdx_hmi_ResetKeyTable();
    for (int i = 0; i < (int)QDX_DEVCONFIG_KEY_ROWS; ++i) EXPECT_EQ(cfg->keyTable[i], qdx_hmi_KeyTable()[i]) << "row " << i;
    EXPECT_EQ(cfg->screenType, 5);
    EXPECT_EQ(cfg->windowIdentity, 0);
    EXPECT_STREQ(cfg->gpsPort, "COM1:");
}

TEST(ConfigTool, RefusesBadLines)
{
    int rc = 0;
    // No equals sign, a slot number too high, and a negative one.
    for (const char* bad : {"6 5\n", "400=1\n", "-1=3\n"}) {
        Build(bad, "", &rc);
        EXPECT_NE(rc, 0) << bad;
    }
    // Slot 38 accepts a short folder name in RoundTrip, so here the length is what gets refused.
    Build("38=" + std::string(300, 'x') + "\n", "", &rc);
    EXPECT_NE(rc, 0);
}

}  // namespace
