// The device configuration container: slot values reaching their fields, the version rules,
// damaged containers, slots without a terminator, and the screen size choice for every
// screen type and orientation.
#include "base/qdx_bytes.h"
#include "core/hmi_devconfig.h"
#include "platform/qdx_plat.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A container in the exact layout, as our writer tool makes it.
std::vector<uint8_t> Container(const std::map<int, std::string>& slots, int32_t version = 130,
                               uint32_t key = QDX_DEVCONFIG_DEFAULT_KEY)
{
    // Zero fill makes a slot that the map leaves out read as an empty text.
    std::vector<uint8_t> table(QDX_DEVCONFIG_TABLE_BYTES, 0);
    // The copy is cut at the slot size and adds no terminator of its own. A shorter text ends at
    // the zero fill, but a text of exactly the slot size fills its slot with no zero at the end.
    for (const auto& [slot, text] : slots)
        std::memcpy(&table[QDX_DEVCONFIG_SLOT_BASE + QDX_DEVCONFIG_SLOT_BYTES * slot], text.data(),
                    std::min<size_t>(text.size(), QDX_DEVCONFIG_SLOT_BYTES));
    // The cipher runs in place over the whole table and has to come before the hex step, since the
    // digits in the file stand for the enciphered bytes.
    qdx_hmi_CipherDeviceTable(table.data(), table.size(), key);
    std::vector<uint8_t> f(QDX_DEVCONFIG_FILE_BYTES, 0);
    qdx_core_PutLeS32(&f[QDX_DEVCONFIG_OFF_VERSION], version);
    const char* hex = "0123456789abcdef";
    // Each table byte becomes two lowercase digits, high half first, behind a 48-byte header. For
    // i = 2 and byte 0xA7, f[52] is 'a' and f[53] is '7'.
    for (size_t i = 0; i < table.size(); ++i) {
        f[48 + 2 * i] = (uint8_t)hex[table[i] >> 4];
        f[48 + 2 * i + 1] = (uint8_t)hex[table[i] & 15];
    }
    return f;
}

struct Config : testing::Test {
    std::unique_ptr<DeviceConfig> cfg{new DeviceConfig()};
    void SetUp() override { qdx_hmi_InitDeviceConfig(cfg.get()); }
    // The parse result is dropped here, because a failed parse also shows up as 0 from the apply
    // step. A test can call this repeatedly on one cfg, so values from an earlier container may
    // still be there when the next one is read.
    int Apply(const std::vector<uint8_t>& bytes)
    {
        qdx_hmi_ParseDeviceConfig(cfg.get(), bytes.data(), bytes.size());
        return qdx_hmi_ApplyDeviceConfig(cfg.get());
    }
};

TEST_F(Config, SlotValuesReachTheirFields)
{
    // Several texts pack two values or lie outside the accepted range. Slot 9 "32" gives kind 2
    // from the last digit and 3 hours from the rest; slot 8 "500003" gives 5000; slot 5 "9601"
    // gives 9600 with the port flag off. Slot 22 "45" comes out as 30, slot 44 "6" as 0, and slot
    // 60 "0" as 200.
    std::map<int, std::string> slots{
        {1, "0"}, {2, "2"}, {4, "COM3:"}, {5, "9601"}, {6, "5"}, {8, "500003"}, {9, "32"}, {13, "1"},
        {18, "1"}, {17, "1"}, {21, "\xB1\xB1\xBE\xA9"}, {22, "45"}, {31, "7"}, {38, "\\SDMMC\\NaviOne"},
        {39, "VoiceWnd"}, {40, "5"}, {41, "1025"}, {42, "1026"}, {43, "1"}, {44, "6"}, {45, "3"}, {46, "4"},
        {47, "9"}, {48, "513"}, {49, "-1"}, {50, "1"}, {59, "1"}, {60, "0"}, {67, "13"}, {129, "27"},
    };
    ASSERT_EQ(Apply(Container(slots)), 1);
    const DeviceConfig& c = *cfg;
    EXPECT_EQ(c.cardRemovalMode, 0);
    EXPECT_EQ(c.volumeMode, 2);
    EXPECT_STREQ(c.gpsPort, "COM3:");
    EXPECT_EQ(c.gpsBaud, 9600);
    EXPECT_FALSE(c.gpsPortFlag);
    EXPECT_EQ(c.screenType, 5);
    EXPECT_EQ(c.workBlockBytes, 5000);
    EXPECT_EQ(c.clockSyncKind, 2);
    EXPECT_EQ(c.clockSyncHours, 3);
    EXPECT_EQ(c.windowIdentity, 1);
    EXPECT_EQ(c.deviceSwitch, 1);  // slot 17 or 18 equal to 1
    EXPECT_EQ(c.slot17, 0);        // slot 18 equal to 1 turns 17 off
    EXPECT_EQ(c.text21[0], 0x5317);
    EXPECT_EQ(c.text21[1], 0x4EAC);
    EXPECT_EQ(c.count22, 30);
    EXPECT_EQ(c.mapStoreMb, 4);  // 7 is not taken
    EXPECT_STREQ(c.dataFolder, "\\SDMMC\\NaviOne");
    EXPECT_EQ(c.voiceNotifyWindow[0], 'V');
    EXPECT_EQ(c.voiceNotifyEndMsg, 1025);
    EXPECT_EQ(c.voiceNotifyStartMsg, 1026);
    EXPECT_EQ(c.gpsReaderChoice, 1);
    EXPECT_EQ(c.slot44, 0);
    EXPECT_TRUE(c.settingsPresetOnes);
    EXPECT_EQ(c.displayOption7, 7);
    EXPECT_EQ(c.penUpOnPress, 1);
    EXPECT_EQ(c.penIgnoreUntilRelease, 0);  // turned off by slot 59
    EXPECT_EQ(c.periodMs, 200);
    // The key table starts at slot 67, so slot 129 lands at index 129 - 67 = 62.
    EXPECT_EQ(c.keyTable[0], 13);
    EXPECT_EQ(c.keyTable[62], 27);
    EXPECT_EQ(c.message, nullptr);

    // The block starts at zero, so the non-zero values below must come from the call. They are the
    // texts of slots 47, 48, 45 and 46, in that order, read back as little-endian at fixed byte
    // offsets.
    std::vector<uint8_t> settings(128, 0);
    qdx_hmi_ApplyDeviceConfigToSettings(cfg.get(), settings.data(), settings.size());
    EXPECT_EQ(settings[4], 9);
    EXPECT_EQ(qdx_core_GetLeU16(&settings[72]), 513);
    EXPECT_EQ(qdx_core_GetLeU32(&settings[84]), 3u);
    EXPECT_EQ(qdx_core_GetLeU32(&settings[88]), 4u);
}

TEST_F(Config, NumberRules)
{
    struct Case {
        int slot;
        const char* text;
        int32_t DeviceConfig::*field;
        int32_t want;
    } cases[] = {
        {5, "4800", &DeviceConfig::gpsBaud, 4800},  {8, "500002", &DeviceConfig::workBlockBytes, 0},
        {31, "3", &DeviceConfig::mapStoreMb, 3},    {31, "6", &DeviceConfig::mapStoreMb, 6},
        {31, "2", &DeviceConfig::mapStoreMb, 4},    {60, "-5", &DeviceConfig::periodMs, 200},
        {60, "350", &DeviceConfig::periodMs, 350},  {49, "3", &DeviceConfig::displayOption7, 3},
        {22, "12", &DeviceConfig::count22, 12},     {44, "2", &DeviceConfig::slot44, 2},
        {1, "", &DeviceConfig::cardRemovalMode, 0}, {25, "0", &DeviceConfig::routeResume, 0},
        {36, "1", &DeviceConfig::mirrorTextEntry, 1},
        // Beyond 32 bits: the nearest 32-bit value, never the low bits of a longer one.
        {60, "99999999999", &DeviceConfig::periodMs, INT32_MAX},
        {60, "99999999999999999999", &DeviceConfig::periodMs, INT32_MAX},
        {13, "-4294967496", &DeviceConfig::windowIdentity, INT32_MIN},
    };
    // The cases share one cfg, so their order matters: slot 31 "2" follows a case that left 6, and
    // the expected 4 shows that a rejected number does not keep the earlier value. In the
    // long-number cases, keeping the low 32 bits would turn 99999999999 into 1215752191 and
    // -4294967496 into -200.
    for (const Case& c : cases) {
        ASSERT_EQ(Apply(Container({{c.slot, c.text}})), 1);
        EXPECT_EQ((*cfg).*c.field, c.want) << c.slot << "=" << c.text;
    }
    // Slot 5 "4800" sets the port flag, while "9601" in the test above leaves it off.
    ASSERT_EQ(Apply(Container({{5, "4800"}})), 1);
    EXPECT_TRUE(cfg->gpsPortFlag);
}

TEST_F(Config, VersionAndDamage)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t version;
        int load;
        const char* message;
    } cases[] = {
        {"accepted", Container({{6, "1"}}, 130), 130, QDX_DEVCONFIG_LOADED, nullptr},
        {"other version", Container({{6, "1"}}, 120), 120, QDX_DEVCONFIG_LOADED, "配置文件版本号不对！"},
        {"above 180", Container({{6, "1"}}, 181), 0, QDX_DEVCONFIG_REFUSED, "配置文件不存在或被破坏！"},
        {"short text", Container({{6, "1"}}), 0, QDX_DEVCONFIG_SHORT, "配置文件不存在或被破坏！"},
        {"short header", Container({{6, "1"}}), 0, QDX_DEVCONFIG_SHORT, "配置文件不存在或被破坏！"},
        {"not hexadecimal", Container({{6, "1"}}), 0, QDX_DEVCONFIG_BAD_TEXT, "配置文件不存在或被破坏！"},
    };
    // The damage is applied by row position, so a new row placed before these shifts the indexes.
    // This one ends one digit short of the full hex text.
    cases[3].bytes.resize(48 + 2 * QDX_DEVCONFIG_TABLE_BYTES - 1);
    // 20 bytes do not even fill the 48-byte header.
    cases[4].bytes.resize(20);
    // 'g' is the first letter past the hex digits; the length stays right, so only the text check
    // can refuse it.
    cases[5].bytes[48 + 5000] = 'g';
    for (const Case& c : cases) {
        ASSERT_EQ(Apply(Container({{36, "1"}})), 1);  // a mirrored text entry read before
        // Parsing is called directly because its return value is checked too: the version for a
        // loaded container, 0 for a refused or damaged one. Version 120 still loads and is turned
        // down only in the apply step.
        EXPECT_EQ(qdx_hmi_ParseDeviceConfig(cfg.get(), c.bytes.data(), c.bytes.size()), c.version) << c.what;
        EXPECT_EQ(cfg->loadResult, c.load) << c.what;
        int applied = qdx_hmi_ApplyDeviceConfig(cfg.get());
        EXPECT_EQ(applied, c.message ? 0 : 1) << c.what;
        if (c.message) {
            ASSERT_NE(cfg->message, nullptr) << c.what;
            EXPECT_STREQ(cfg->message, c.message) << c.what;
            EXPECT_EQ(cfg->screenType, QDX_SCREEN_TYPE_SYSTEM) << c.what;  // defaults stay
            EXPECT_EQ(cfg->mapStoreMb, 4) << c.what;
            EXPECT_EQ(cfg->mirrorTextEntry, 0) << c.what;  // no container, no mirroring
        }
    }
}

TEST_F(Config, SlotsWithoutTerminatorStayInTheirSlot)
{
    // Slot 4 is filled to its last byte and slot 5 follows it directly, so a reader that ran on to
    // the next zero would take in "9600" as well. The port field keeps six characters and its
    // terminator.
    std::string full(QDX_DEVCONFIG_SLOT_BYTES, 'A');
    ASSERT_EQ(Apply(Container({{4, full}, {5, "9600"}, {38, std::string(300, 'D')}, {39, "W"}})), 1);
    EXPECT_STREQ(cfg->gpsPort, "AAAAAA");
    EXPECT_EQ(cfg->gpsBaud, 9600);
    EXPECT_EQ(std::string(cfg->dataFolder), std::string(300, 'D'));
    EXPECT_EQ(cfg->voiceNotifyWindow[0], 'W');
}

struct ScreenSize : Config {
    std::filesystem::path root;
    void SetUp() override
    {
        Config::SetUp();
        // The folder is emptied first, so a container left by an earlier test cannot be picked up.
        root = std::filesystem::current_path() / "cfgroot";
        std::filesystem::remove_all(root);
        // The folder carries the system screen size set below. The container is looked up there,
        // whatever screen type it names itself.
        std::filesystem::create_directories(root / "RES_800x480_C");
        qdx_plat_SetFileRoot(root.c_str());
        qdx_plat_SetScreenSize(800, 480);
    }
    void Write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream f(root / "RES_800x480_C" / "NaviConfig.dll", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
};

TEST_F(ScreenSize, EveryScreenType)
{
    struct Case {
        const char* type;
        int w, h, cls;
    } cases[] = {
        {"0", 240, 320, 0}, {"1", 320, 240, 1}, {"2", 400, 234, 2}, {"3", 480, 234, 3},
        {"4", 640, 480, 4}, {"5", 800, 480, 5}, {"6", 480, 272, 6}, {"7", 400, 240, 7},
        {"8", 240, 292, 8}, {"11", 480, 240, 11}, {"9", 800, 480, 5},  // unknown: the system size
    };
    // ChooseScreenSize reads the container itself, so no Apply call comes first.
    for (const Case& c : cases) {
        Write(Container({{6, c.type}}));
        int w = 0, h = 0;
        EXPECT_EQ(qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h), 1);
        EXPECT_EQ(w, c.w) << c.type;
        EXPECT_EQ(h, c.h) << c.type;
        EXPECT_EQ(cfg->screenClass, c.cls) << c.type;
        // Halving follows the screen type and not the resulting size: type 9 also ends at 800 x
        // 480 with class 5, but is not halved.
        EXPECT_EQ(cfg->halveScaleLevels, std::string(c.type) == "4" || std::string(c.type) == "5") << c.type;
    }
    // A portrait 480 x 640 system screen has a class of its own.
    qdx_plat_SetScreenSize(480, 640);
    // The new folder stays empty, so the size comes from the system screen and not from a
    // container.
    std::filesystem::create_directories(root / "RES_480x640_C");
    int w = 0, h = 0;
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(cfg->screenClass, 10);
}

TEST_F(ScreenSize, OrientationAutoSizeAndMissingContainer)
{
    Write(Container({{6, "1"}}));
    int w = 0, h = 0;
    cfg->orientation = 0;  // landscape sizes are turned to portrait
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(240, 320));
    Write(Container({{6, "0"}}));
    cfg->orientation = 1;
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 240));
    // The container still names type 0, which is 240 x 320, so getting 800 x 480 shows that the
    // automatic size overrides it.
    cfg->orientation = 2;
    cfg->autoSize = true;
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(800, 480));
    cfg->autoSize = false;
    Write(Container({{6, "0"}}, 181));  // refused
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(800, 480));
    // With the file gone, loading reports it as missing, the size falls back to the system screen,
    // and applying gives the same message as a damaged container.
    std::filesystem::remove(root / "RES_800x480_C" / "NaviConfig.dll");
    EXPECT_EQ(qdx_hmi_LoadDeviceConfig(cfg.get()), 0);
    EXPECT_EQ(cfg->loadResult, QDX_DEVCONFIG_MISSING);
    qdx_hmi_ChooseScreenSize(cfg.get(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(800, 480));
    EXPECT_EQ(qdx_hmi_ApplyDeviceConfig(cfg.get()), 0);
    EXPECT_STREQ(cfg->message, "配置文件不存在或被破坏！");
}

// 240 x 320 is swapped, so both orientations of that screen share one folder name. 480 x 640 keeps
// its order, in line with its separate screen class.
TEST(ResolutionPart, WidthFirstWhenLandscape)
{
    char buf[32];
    qdx_hmi_FormatResolutionPart(240, 320, buf, sizeof buf);
    EXPECT_STREQ(buf, "_320x240_C");
    qdx_hmi_FormatResolutionPart(800, 480, buf, sizeof buf);
    EXPECT_STREQ(buf, "_800x480_C");
    qdx_hmi_FormatResolutionPart(480, 640, buf, sizeof buf);
    EXPECT_STREQ(buf, "_480x640_C");
}

}  // namespace
