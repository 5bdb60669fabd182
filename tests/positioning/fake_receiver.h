// A fake GPS receiver on a pseudo-terminal: the port the program opens is the terminal's
// slave side, and the test writes NMEA text into the master side. It talks only when the
// program has set the line to the receiver's baud rate; at any other rate it sends noise,
// as a real receiver does when the rates disagree.
#pragma once

#include <cstdint>
#include <string>

struct FakeReceiver;

// A receiver at baudRate (0: any rate). Null when no pseudo-terminal can be had.
FakeReceiver* FakeReceiverCreate(uint32_t baudRate);
// The slave device path ("/dev/pts/5").
const char* FakeReceiverPath(FakeReceiver* r);
// Sends the text when the line runs at the receiver's rate, noise of the same length
// otherwise. False when the other side is not open.
bool FakeReceiverSend(FakeReceiver* r, const std::string& text);
// Sends lines continuously from a background thread, one every intervalMs, until stopped.
void FakeReceiverStartTalking(FakeReceiver* r, const std::string& lines, uint32_t intervalMs);
// Everything the program wrote to the receiver so far.
std::string FakeReceiverReceived(FakeReceiver* r);
// The line rate the program set on the port (0 when unknown).
uint32_t FakeReceiverLineRate(FakeReceiver* r);
// Pulls the receiver away: the master side closes and the slave path disappears.
void FakeReceiverDestroy(FakeReceiver* r);
