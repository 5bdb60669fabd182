// The whole export on a device configuration: the window's class and title follow the
// configuration's window identity, which is read before the window is made.
#include <string>

#include "core/hmi_state.h"
#include "tests/core/startup_fixture.h"

namespace {

using namespace frametest;
using startuptest::writeDeviceConfig;

// What the window search found while the first screen was entered.
struct Seen {
    bool navi = false, navigation = false;
};
Seen& seen()
{
    static Seen s;
    return s;
}
int32_t enterLooking()
{
    QdxWindowRef ref{};
    seen().navi = qdx_plat_FindWindow("WENDMARK_NAVI", "WENDMARK_NAVI", &ref);
    seen().navigation = qdx_plat_FindWindow("WENDMARK_NAVIGATION", "WENDMARK NAVI", &ref);
    return 0;
}

struct IdentityCase {
    const char* name;
    const char* flag;  // slot 13, null for no container
    int32_t version;
    bool navi;  // else the default identity
};

struct WindowIdentity : Frame, ::testing::WithParamInterface<IdentityCase> {};

TEST_P(WindowIdentity, ClassAndTitleFollowTheConfiguration)
{
    const IdentityCase& c = GetParam();
    ASSERT_EQ(qdx_plat_SetInputScriptText("wait 100\nclose\n", "identity.script", nullptr, 0), 0);
    ASSERT_EQ(qdx_plat_SetDisplayBackend("headless"), 0);
    qdx_plat_SetScreenSize(480, 272);
    std::string error;
    ASSERT_TRUE(qdx_test_WriteProgramFolder(program.string(), {{480, 272}}, &error)) << error;
    if (c.flag) writeDeviceConfig(program / "RES_480x272_C" / "NaviConfig.dll", {{6, "6"}, {13, c.flag}}, c.version);
    static const ScreenEntry rows[] = {
        {870000, drawAny, inputAny, enterLooking, nullptr, nullptr, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    qdx_hmi_UseScreenTable(rows);
    qdx_hmi_SetStartGpsReader(false);
    seen() = Seen{};

    HostStartInfo info{};
    info.showFlag = QDX_SW_SHOW;
    EXPECT_EQ(QDX_DLL_MAIN(&info), 0);
    qdx_hmi_SystemShutdown();
    qdx_hmi_SetStartGpsReader(true);
    EXPECT_EQ(seen().navi, c.navi);
    EXPECT_EQ(seen().navigation, !c.navi);
}

INSTANTIATE_TEST_SUITE_P(Flags, WindowIdentity,
                         ::testing::Values(IdentityCase{"flag1", "1", 130, true},
                                           IdentityCase{"flag0", "0", 130, false},
                                           IdentityCase{"flag2", "2", 130, false},
                                           // A container of another version is not taken.
                                           IdentityCase{"flag1WrongVersion", "1", 120, false},
                                           IdentityCase{"noContainer", nullptr, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
