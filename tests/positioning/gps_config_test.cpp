// The GPS configuration file: which lines set what, and what a damaged file leaves behind.
#include "core/files/hmi_params.h"
#include "platform/plat_file.h"
#include "positioning/gps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class GpsConfigFile : public ::testing::Test {
protected:
    void SetUp() override { qdx_plat_SetFileRoot("."); }
    void Write(const std::string& text)
    {
        FILE* f = std::fopen("NAVICONFIG.txt", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

TEST_F(GpsConfigFile, LinesSetPortAndRate)
{
    struct Case {
        std::string text;
        int result;
        const char* port;
        int32_t baud;
    } cases[] = {
        {"BAUDRATE=9600\r\nCOMMPORT=COM3:\r\n", 1, "COM3:", 9600},
        {"COMMPORT=COM1:\nBAUDRATE=4800\nGARBAGE\n", 1, "COM1:", 4800},          // only two lines count
        {"  COMMPORT =  COM5: extra\nBAUDRATE= 38400 x\n", 1, "COM5:", 38400},   // blanks skipped, cut at a blank
        {"COMMPORT=COM3:\r\n\r\n", 0, "COM3:", -1},                              // empty second line
        {"COMMPORT=COM3:", 0, "COM3:", -1},                                      // no second line
        {"commport=COM3:\nBAUDRATE=9600\n", 0, "", -1},                          // keys are case-sensitive
        {"BAUDRATE=57600\nPORT=COM2:\n", 0, "", 57600},                          // the first line stays set
        {"COMMPORT=COM12345678:\nBAUDRATE=4800=9600\n", 1, "COM1234", 4800},     // 7 characters; cut at '='
        {"COMMPORT=COM3:" + std::string(40, ' ') + "\nBAUDRATE=9600\n", 0, "COM3:", -1},  // 49 characters a line
        {"BAUDRATE=fast\nCOMMPORT=\n", 1, "", 0},                               // values as read
    };
    for (const Case& c : cases) {
        Write(c.text);
        char port[8] = "";
        int32_t baud = -1;
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qdx_gps_ReadPortConfig("\\NAVICONFIG.txt", port, &baud), c.result);
        EXPECT_STREQ(port, c.port);
        EXPECT_EQ(baud, c.baud);
    }
}

TEST_F(GpsConfigFile, MissingFileSetsNothing)
{
    std::remove("NAVICONFIG.txt");
    char port[8] = "COM9:";
    int32_t baud = 1;
    EXPECT_EQ(qdx_gps_ReadPortConfig("\\NAVICONFIG.txt", port, &baud), 0);
    EXPECT_STREQ(port, "COM9:");
    EXPECT_EQ(baud, 1);
}

TEST(GpsPortRecordFields, NameAndRateAtTheirSavedOffsets)
{
    GpsPortRecord rec{};
    qdx_gps_SetPort(&rec, "COM3:", 38400);
    EXPECT_EQ(std::string((const char*)rec.bytes), "COM3:");
    EXPECT_EQ(rec.bytes[8] | (rec.bytes[9] << 8) | (rec.bytes[10] << 16), 38400);
    char name[8];
    qdx_gps_GetPortName(&rec, name);
    EXPECT_STREQ(name, "COM3:");
    EXPECT_EQ(qdx_gps_GetPortBaud(&rec), 38400);
    // A name without its zero is still read as at most 7 characters.
    for (int i = 0; i < 8; ++i) rec.bytes[i] = 'X';
    qdx_gps_GetPortName(&rec, name);
    EXPECT_STREQ(name, "XXXXXXX");
}

}  // namespace
