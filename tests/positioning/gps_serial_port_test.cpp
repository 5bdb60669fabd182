// Serial ports through termios, with a pseudo-terminal standing in for the receiver: the
// port-name map, line settings, time-outs, exclusivity, cancelling a blocked read from
// another thread, and a receiver that goes away.
#include "platform/plat_serial.h"
#include "tests/positioning/fake_receiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Exercises the serial layer from outside, first the name lookup alone, then opened ports. The
// port overrides and the environment belong to the process, so what a case sets is taken back at
// its end. In the pseudo-terminal cases an override for COM3: leads an ordinary open by name to
// the fake receiver. A handle then goes through open, settings, event mask and transfers to close;
// failures show as -1 or a null handle, while a read that merely times out gives 0.
TEST(SerialPortMap, NamesMapToDevicePathsOnly)
{
    char out[256];
    qdx_plat_SerialSetPortPath("COM3:", "/dev/pts/77");
    ASSERT_EQ(qdx_plat_SerialResolvePort("com3:", out, sizeof out), 0);
    EXPECT_STREQ(out, "/dev/pts/77");
    qdx_plat_SerialSetPortPath("COM3:", nullptr);
    setenv("QDX_SERIAL_COM6", "/dev/ttyUSB0", 1);
    ASSERT_EQ(qdx_plat_SerialResolvePort("COM6:", out, sizeof out), 0);
    EXPECT_STREQ(out, "/dev/ttyUSB0");
    unsetenv("QDX_SERIAL_COM6");
    // With neither override nor variable the device number is one below the port's: COM4: gives
    // ttyS3, so COM0: has no device and is refused below.
    ASSERT_EQ(qdx_plat_SerialResolvePort("COM4:", out, sizeof out), 0);
    EXPECT_STREQ(out, "/dev/ttyS3");
    // A name from a configuration file never becomes a path of its own.
    for (const char* bad : {"", ":", "../../etc/passwd", "COM3:/x", "COM3::", "/dev/ttyS0", "COM 3:", "COM0:", "GPP1:"})
        EXPECT_EQ(qdx_plat_SerialResolvePort(bad, out, sizeof out), -1) << bad;
    EXPECT_EQ(qdx_plat_SerialOpen("../../etc/passwd"), nullptr);
}

class SerialPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        rx = FakeReceiverCreate(38400);
        // A skip leaves SetUp here, but TearDown still runs, so FakeReceiverDestroy must accept
        // null.
        if (!rx) GTEST_SKIP() << "no pseudo-terminal";
        qdx_plat_SerialSetPortPath("COM3:", FakeReceiverPath(rx));
    }
    void TearDown() override
    {
        qdx_plat_SerialSetPortPath("COM3:", nullptr);
        FakeReceiverDestroy(rx);
    }
    FakeReceiver* rx = nullptr;
};

TEST_F(SerialPty, SettingsReadWriteAndTimeouts)
{
    QdxSerial* s = qdx_plat_SerialOpen("COM3:");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(qdx_plat_SerialOpen("COM3:"), nullptr);  // not shared
    QdxSerialSettings st{38400, 8, 0, 1, true, true};
    ASSERT_EQ(qdx_plat_SerialConfigure(s, &st), 0);
    EXPECT_EQ(FakeReceiverLineRate(rx), 38400u);

    char buf[64];
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(qdx_plat_SerialRead(s, buf, sizeof buf, 100), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));

    ASSERT_TRUE(FakeReceiverSend(rx, "$GPRMC,1\r\n"));
    // The ten bytes are already sent, yet an empty mask makes the wait fail instead of reporting
    // them.
    EXPECT_EQ(qdx_plat_SerialWaitEvent(s, 1000), -1);  // no event mask yet
    qdx_plat_SerialSetEventMask(s, QDX_SERIAL_EV_RXCHAR);
    // Bytes that came before the mask was set still count, and the wait consumes none: the read
    // gets all ten.
    EXPECT_EQ(qdx_plat_SerialWaitEvent(s, 1000), 1);
    int32_t n = qdx_plat_SerialRead(s, buf, sizeof buf, 1000);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(std::string(buf, 10), "$GPRMC,1\r\n");

    EXPECT_EQ(qdx_plat_SerialWrite(s, "$PSRF104\r\n", 10, 600), 10);
    EXPECT_EQ(FakeReceiverReceived(rx), "$PSRF104\r\n");
    qdx_plat_SerialClose(s);
    QdxSerial* again = qdx_plat_SerialOpen("COM3:");  // closing gives the port back
    EXPECT_NE(again, nullptr);
    qdx_plat_SerialClose(again);
}

TEST_F(SerialPty, CancelEndsBlockedWaitsFromAnotherThread)
{
    QdxSerial* s = qdx_plat_SerialOpen("COM3:");
    ASSERT_NE(s, nullptr);
    qdx_plat_SerialSetEventMask(s, QDX_SERIAL_EV_RXCHAR);
    int waitResult = 0;
    // The result is read only after join, so it needs no lock.
    std::thread waiter([&] { waitResult = qdx_plat_SerialWaitEvent(s, 0xFFFFFFFFu); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    qdx_plat_SerialSetEventMask(s, 0);  // clearing the mask ends a pending wait
    waiter.join();
    EXPECT_EQ(waitResult, -1);

    int32_t readResult = 0;
    std::thread reader([&] {
        char c;
        readResult = qdx_plat_SerialRead(s, &c, 1, 0xFFFFFFFFu);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    qdx_plat_SerialCancel(s);
    reader.join();
    EXPECT_EQ(readResult, -1);
    char c;
    // A quiet port would give 0 here; -1 shows that the cancel persists.
    EXPECT_EQ(qdx_plat_SerialRead(s, &c, 1, 0), -1);  // and every later read
    qdx_plat_SerialClose(s);
}

TEST_F(SerialPty, ReceiverPulledAwayFailsReadsAndTheOpen)
{
    QdxSerial* s = qdx_plat_SerialOpen("COM3:");
    ASSERT_NE(s, nullptr);
    FakeReceiverDestroy(rx);
    // Keeps TearDown from destroying the receiver a second time.
    rx = nullptr;
    char c;
    EXPECT_EQ(qdx_plat_SerialRead(s, &c, 1, 1000), -1);
    qdx_plat_SerialClose(s);
    EXPECT_EQ(qdx_plat_SerialOpen("COM3:"), nullptr);
}

}  // namespace
