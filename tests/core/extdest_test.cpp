// External destination input on a started program: destination sentences by copy data and
// by "dest.tlf", the route calculation they start, and the malformed sentences refused with
// "无效格式" and the route request left as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/qdx_bytes.h"
#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "positioning/loc.h"
#include "routing/rp.h"
#include "tests/core/startup_fixture.h"

namespace fs = std::filesystem;

namespace {


struct Dest : startuptest::Program {
    void SetUp() override
    {
        startuptest::Program::SetUp();
        qdx_hmi_UseScreenTable(startuptest::MapScreenTable());
        ASSERT_EQ(start(), 0) << output;
        // The vehicle stands on the test map's road grid, so that the routes are real.
        qdx_hmi_Context()->position->x = QDX_CTX_DEFAULT_START_X;
        qdx_hmi_Context()->position->y = QDX_CTX_DEFAULT_START_Y;
    }
    // The location code the map decodes to (x, y).
    static std::string code(int32_t x, int32_t y, uint32_t salt = 0x1234AB)
    {
        const MapDataStore* s = qdx_hmi_MapStore();
        uint32_t mask = qdx_mdb_LocationMask(salt, qdx_mdb_LocationKeyOfHeader(s->header), s->header);
        char out[32];
        std::snprintf(out, sizeof out, "%06X%08X%08X", salt, (uint32_t)x ^ mask, (uint32_t)y ^ mask);
        return out;
    }
    static std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
    // The route request as bytes, to show that a refused sentence changed nothing.
    static std::vector<uint8_t> request()
    {
        RouteRequestSnapshot snap;
        std::memset(&snap, 0, sizeof snap);
        qdx_hmi_SaveRouteRequestSnapshot(&snap);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&snap);
        return std::vector<uint8_t>(b, b + sizeof snap);
    }
    static int32_t copyData(const std::u16string& text, uintptr_t data = 1)
    {
        std::vector<uint8_t> bytes;
        for (char16_t c : text) {
            bytes.push_back((uint8_t)(c & 0xFF));
            bytes.push_back((uint8_t)(c >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        QdxCopyData cd{data, (uint32_t)bytes.size(), bytes.data()};
        return qdx_hmi_ReceiveCopyData(0, &cd);
    }
    static constexpr int32_t DX = 410100000, DY = 81100000;
};

TEST_F(Dest, SentenceWithModeOneSetsTheDestinationAndPlansTheRoute)
{
    std::string s = "(TNC,002,1," + code(DX, DY) + ",x,A0,,,,,B0,,,H1)";
    uint32_t plans = qdx_rp_PlanCount();
    EXPECT_EQ(qdx_hmi_ApplyExternalDestination(wide(s).c_str()), QDX_SCREEN_MAIN_MAP);
    const NaviParamRecord* p = qdx_hmi_Context()->params;
    EXPECT_EQ(p->destination.x, DX);
    EXPECT_EQ(p->destination.y, DY);
    EXPECT_EQ(p->destination.flag, 1);
    EXPECT_EQ(p->viaCount, 0);
    EXPECT_EQ(p->avoidCount, 0);
    EXPECT_EQ(qdx_core_GetLeU16(qdx_hmi_Context()->routeState->bytes + RSB_ROUTE_PREFERENCE), 2);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
    EXPECT_EQ(qdx_rp_Route()->present, 1);
    EXPECT_EQ(qdx_rp_LastRequest()->targets[0].x, DX);
    EXPECT_EQ(qdx_rp_LastRequest()->start.x, qdx_hmi_Context()->position->x) << "planned from the current position";
}

// Without the map screens' route calculation the sentence goes straight to the planner: it
// sets the points and the preference bits, and the user's least-toll and exclusion choices
// of the stored request (the one the planner reads) are kept.
TEST_F(Dest, PlanWithoutMapScreensKeepsTheOtherRouteChoices)
{
    HmiMapScreenServices without = *qdx_hmi_MapScreenServices();
    without.startRouteCalculation = nullptr;
    qdx_hmi_SetMapScreenServices(&without);
    RouteRequest* stored = qdx_hmi_Context()->routeRequest;
    stored->flaggedLinkSwitch = 1;
    stored->exclusion = 0x2;
    std::string s = "(TNC,002,3," + code(DX, DY) + ",x,A0,,,,,B0,,,H)";
    EXPECT_EQ(qdx_hmi_ApplyExternalDestination(wide(s).c_str()), QDX_SCREEN_MAIN_MAP);
    const RouteRequest* asked = qdx_rp_LastRequest();
    EXPECT_EQ(asked->targets[asked->targetCount - 1].x, DX);
    EXPECT_EQ(asked->preference, 16u);
    EXPECT_EQ(asked->flaggedLinkSwitch, 1);
    EXPECT_EQ(asked->exclusion, 0x2u);
}

TEST_F(Dest, ViaPointsAvoidPlaceAndPreferenceCodes)
{
    struct Case {
        const char* mode;
        int16_t bits;
    };
    for (Case c : {Case{"2", 4}, Case{"3", 16}, Case{"4", 8}, Case{"0", 1}, Case{"-7", 1}}) {
        std::string s = std::string("(TNC,002,") + c.mode + "," + code(DX, DY) + ",x,A2," + code(DX + 1, DY) + ",x," +
                        code(DX + 2, DY) + ",x,B1," + code(DX + 3, DY) + ",x,H)";
        ASSERT_EQ(qdx_hmi_ParseDestSentence(s.c_str()), QDX_DEST_OK) << s;
        const NaviParamRecord* p = qdx_hmi_Context()->params;
        EXPECT_EQ(qdx_core_GetLeU16(qdx_hmi_Context()->routeState->bytes + RSB_ROUTE_PREFERENCE), c.bits) << c.mode;
        EXPECT_EQ(p->viaCount, 2);
        EXPECT_EQ(p->viaPoints[0].x, DX + 1);
        EXPECT_EQ(p->viaPoints[1].x, DX + 2);
        EXPECT_EQ(p->avoidCount, 1);
        EXPECT_EQ(p->avoidEntries[0].x, DX + 3);
    }
}

TEST_F(Dest, ModeMinusOneMovesTheMapCentreAndOpensMapBrowse)
{
    std::vector<uint8_t> before = request();
    std::string s = "(TNC,002,-1," + code(DX, DY) + ",x,A0,,,,,B0,,,H)";
    EXPECT_EQ(qdx_hmi_ApplyExternalDestination(wide(s).c_str()), QDX_SCREEN_MAP_BROWSE);
    EXPECT_EQ(qdx_hmi_Context()->params->chosenX, DX);
    EXPECT_EQ(qdx_hmi_Context()->params->chosenY, DY);
    EXPECT_EQ(request(), before) << "the destination is not touched";
}

TEST_F(Dest, MalformedSentencesAreRefusedAndLeaveTheRequestAsItWas)
{
    std::string dest = code(DX, DY);
    std::string good = "(TNC,002,1," + dest + ",x,A0,,,,,B0,,,H)";
    ASSERT_EQ(qdx_hmi_ParseDestSentence(good.c_str()), QDX_DEST_OK);
    struct Case {
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"", QDX_DEST_NO_TEXT},
        {"TNC,002,1," + dest + ",x,A0,,,,,B0,,,H)", QDX_DEST_BAD_START},
        {"(TNX,002,1," + dest + ",x,A0,,,,,B0,,,H)", QDX_DEST_BAD_START},
        {"(TNC,002", QDX_DEST_BAD_MODE},                                  // fields missing
        {"(TNC,002,5," + dest + ",x,A0,,,,,B0,,,H)", QDX_DEST_BAD_MODE},   // mode above 4
        {"(TNC,002,1x," + dest + ",x,A0,,,,,B0,,,H)", QDX_DEST_BAD_MODE},  // not a number
        {"(TNC,002,1," + dest + ",x,A01,,,,,B0,,,H)", QDX_DEST_BAD_VIA},   // three characters
        {"(TNC,002,1," + dest + ",x,A3,,,,,B0,,,H)", QDX_DEST_BAD_VIA},    // count above 2
        {"(TNC,002,1," + dest + ",x,AZ,,,,,B0,,,H)", QDX_DEST_BAD_VIA},    // not a digit
        {"(TNC,002,1," + dest + ",x,A0", QDX_DEST_BAD_AVOID},              // cut short
        {"(TNC,002,1," + dest + ",x,A0,,,,,B2,,,H)", QDX_DEST_BAD_AVOID},  // count above 1
        {"(TNC,002,1," + dest + ",x,A0,,,,,B,,,H)", QDX_DEST_BAD_AVOID},
        {"(TNC,002,1," + dest.substr(0, 21) + ",x,A0,,,,,B0,,,H)", QDX_DEST_BAD_CODE},  // 21 digits
        {"(TNC,002,1," + dest.substr(0, 21) + "G,x,A0,,,,,B0,,,H)", QDX_DEST_BAD_CODE},  // not hexadecimal
        {"(TNC,002,1," + dest + ",x,A1,,x,,,B0,,,H)", QDX_DEST_BAD_CODE},  // via code missing
        {"(TNC,002,1," + dest + ",x,A0,,,,,B1,,,H)", QDX_DEST_BAD_CODE},   // avoid code missing
        {"(TNC,002,1," + dest + ",x,A0,,,,,B0,,,H" + std::string(1100, '9') + ")", QDX_DEST_TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::vector<uint8_t> before = request();
        EXPECT_EQ(qdx_hmi_ParseDestSentence(c.text.c_str()), c.result);
        qdx_hmi_RestoreRouteRequestSnapshot(reinterpret_cast<const RouteRequestSnapshot*>(before.data()));
        // The whole path: refused with the message, request unchanged, the screen stays.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(qdx_hmi_ApplyExternalDestination(wide(c.text).c_str()), QDX_SCREEN_STARTUP_NOTICE);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("无效格式"), std::string::npos);
        EXPECT_EQ(request(), before);
    }
    // Over 511 characters by copy data: refused whole, nothing remembered or applied.
    qdx_hmi_System()->startupAccepted = true;
    std::vector<uint8_t> before = request();
    std::string longText = "(TNC,002,1," + dest + ",x,A0,,,,,B0,,,H" + std::string(600, '9') + ")";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(copyData(wide(longText)), QDX_SCREEN_STARTUP_NOTICE);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("无效格式"), std::string::npos);
    EXPECT_EQ(request(), before);
}

TEST_F(Dest, CopyDataBeforeTheNoticeIsAcceptedIsRememberedAndTheLastOneRuns)
{
    qdx_hmi_DeviceConfig()->windowIdentity = 1;
    uint32_t plans = qdx_rp_PlanCount();
    std::string first = "(TNC,002,1," + code(DX, DY) + ",x,A0,,,,,B0,,,H)";
    std::string second = "(TNC,002,1," + code(DX + 5000, DY) + ",x,A0,,,,,B0,,,H)";
    copyData(wide(first));
    copyData(wide(first), 2);  // a data word other than 1 is not a destination
    copyData(wide(second));
    EXPECT_EQ(qdx_rp_PlanCount(), plans) << "nothing runs before the notice is accepted";
    EXPECT_EQ(qdx_hmi_OnStartupAccepted(), QDX_SCREEN_MAIN_MAP);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
    EXPECT_EQ(qdx_hmi_Context()->params->destination.x, DX + 5000) << "the second replaced the first";

    // Once accepted, copy data through the window procedure applies at once.
    std::u16string third = wide("(TNC,002,1," + code(DX + 9000, DY) + ",x,A0,,,,,B0,,,H)");
    std::vector<uint8_t> bytes;
    for (char16_t c : third) {
        bytes.push_back((uint8_t)c);
        bytes.push_back(0);
    }
    QdxCopyData cd{1, (uint32_t)bytes.size(), bytes.data()};
    qdx_hmi_MainWndProc(nullptr, WM_COPYDATA, 0, (intptr_t)&cd);
    EXPECT_EQ(qdx_hmi_Context()->params->destination.x, DX + 9000);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 2u);

    // With the external destination switch off, copy data is not looked at.
    qdx_hmi_DeviceConfig()->windowIdentity = 0;
    qdx_hmi_MainWndProc(nullptr, WM_COPYDATA, 0, (intptr_t)&cd);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 2u);
}

TEST_F(Dest, DestFileIsConsumedOnceAndItsLengthWordIsCheckedFirst)
{
    auto write = [&](uint32_t length, const std::string& text) {
        std::ofstream f(program / "dest.tlf", std::ios::binary | std::ios::trunc);
        uint8_t w[4];
        qdx_core_PutLeU32(w, length);
        f.write(reinterpret_cast<const char*>(w), 4);
        f << text;
    };
    auto lengthWord = [&] {
        std::ifstream f(program / "dest.tlf", std::ios::binary);
        uint8_t w[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        f.read(reinterpret_cast<char*>(w), 4);
        return qdx_core_GetLeU32(w);
    };
    std::string s = "(TNC,002,1," + code(DX, DY) + ",x,A0,,,,,B0,,,H)";
    uint32_t plans = qdx_rp_PlanCount();
    write((uint32_t)s.size(), s);
    EXPECT_EQ(qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath), QDX_SCREEN_MAIN_MAP);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
    EXPECT_EQ(lengthWord(), 0u);
    qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u) << "consumed once";

    // A file text may use the whole 1024-byte buffer (copy data stops at 511 characters).
    std::string wideFile = "(TNC,002,1," + code(DX + 7000, DY) + ",x,A0,,,,,B0,,,H" + std::string(900, '7') + ")";
    write((uint32_t)wideFile.size(), wideFile);
    EXPECT_EQ(qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath), QDX_SCREEN_MAIN_MAP);
    EXPECT_EQ(qdx_hmi_Context()->params->destination.x, DX + 7000);
    EXPECT_EQ(qdx_rp_PlanCount() - plans, 2u);
    plans = qdx_rp_PlanCount() - 1;

    // A length word larger than the file or than the buffer is refused before any read.
    for (uint32_t length : {(uint32_t)s.size() + 1, 1025u, 0xFFFFFFFFu}) {
        write(length, s);
        std::vector<uint8_t> before = request();
        ::testing::internal::CaptureStderr();
        qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("无效格式"), std::string::npos) << length;
        EXPECT_EQ(request(), before);
        EXPECT_EQ(qdx_rp_PlanCount() - plans, 1u);
        EXPECT_EQ(lengthWord(), 0u) << "a refused file is consumed too";
    }
}

TEST_F(Dest, DestFileThatIsALinkOrAFifoIsNeitherFollowedNorWaitedOn)
{
    // A valid sentence in a file elsewhere, reached through a link in the data folder: its
    // length word would be zeroed through the link and the route planned to it.
    std::string s = "(TNC,002,1," + code(DX, DY) + ",x,A0,,,,,B0,,,H)";
    fs::path elsewhere = program.parent_path() / "elsewhere.tlf";
    {
        std::ofstream f(elsewhere, std::ios::binary);
        uint8_t w[4];
        qdx_core_PutLeU32(w, (uint32_t)s.size());
        f.write(reinterpret_cast<const char*>(w), 4);
        f << s;
    }
    fs::create_symlink(elsewhere, program / "dest.tlf");
    uint32_t plans = qdx_rp_PlanCount();
    std::vector<uint8_t> before = request();
    qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath);
    EXPECT_EQ(qdx_rp_PlanCount(), plans);
    EXPECT_EQ(request(), before);
    std::ifstream f(elsewhere, std::ios::binary);
    uint8_t w[4] = {};
    f.read(reinterpret_cast<char*>(w), 4);
    EXPECT_EQ(qdx_core_GetLeU32(w), (uint32_t)s.size()) << "the linked file is untouched";

    // A FIFO in its place: read in a child with an alarm, as the user-interface thread would.
    fs::remove(program / "dest.tlf");
    ASSERT_EQ(::mkfifo((program / "dest.tlf").c_str(), 0600), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5);
        qdx_hmi_ReadDestFile(qdx_hmi_Context()->dataPath);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read of the FIFO never ended";
}

}  // namespace
