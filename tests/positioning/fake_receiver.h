// A fake GPS receiver on a pseudo-terminal: the port the program opens is the terminal's
// slave side, and the test writes NMEA text into the master side. It talks only when the
// program has set the line to the receiver's baud rate; at any other rate, and before the
// program has set any, it sends noise, as a real receiver does when the rates disagree.
//
// The rate is followed through the serial layer's line observer, which runs inside the
// program's configure call: the receiver takes the new rate and drops what is still queued
// for the program, under the same lock it holds while it decides and writes. So text that
// reaches the program after a configure was always decided at that configure's rate, however
// the threads are scheduled.
#pragma once

#include <cstdint>
#include <string>

struct FakeReceiver;

// A receiver at baudRate (0: any rate). Null when no pseudo-terminal can be had.
FakeReceiver* FakeReceiverCreate(uint32_t baudRate);
// The path the program opens: a link to the slave device, removed for good by destroy.
const char* FakeReceiverPath(FakeReceiver* r);
// The sentence a receiver sends for body ("GPGGA,..."): "$", the body, "*" and its
// checksum, then CR LF.
std::string FakeReceiverSentence(const std::string& body);
// Sends the text when the line runs at the receiver's rate, noise of the same length
// otherwise. False when the other side is not open.
bool FakeReceiverSend(FakeReceiver* r, const std::string& text);
// Sends lines continuously from a background thread, one every intervalMs, until stopped.
void FakeReceiverStartTalking(FakeReceiver* r, const std::string& lines, uint32_t intervalMs);
// Bytes sent that the program has not read yet.
int FakeReceiverUnread(FakeReceiver* r);
// Everything the program wrote to the receiver so far.
std::string FakeReceiverReceived(FakeReceiver* r);
// The line rate the program last set on the port (0 before it set any).
uint32_t FakeReceiverLineRate(FakeReceiver* r);
// How many times the program has set the line so far.
uint32_t FakeReceiverLineChanges(FakeReceiver* r);
// Pulls the receiver away: the master side closes and the slave path disappears.
void FakeReceiverDestroy(FakeReceiver* r);
