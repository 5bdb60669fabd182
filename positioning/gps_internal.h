// State shared by the files of the GPS input. Nothing outside positioning/ includes this.
//
// The module keeps one record for the whole run, as the program has one receiver: the parser
// state is written only by the one active reader thread; the set-up values are written by
// the application before a source starts.
#pragma once

#include "positioning/gps.h"

#include <atomic>

constexpr int GPS_GSV_BATCH_SIZE = 1024;
constexpr int GPS_SENTENCE_MAX = 1023;  // longest sentence the parser looks at

struct GpsNmeaState {
    GpsFix* fix;
    int16_t* status;
    GpsFix unboundFix;  // written while no fix record is bound, so the parser never needs a test
    int16_t unboundStatus;
    SatelliteTable satellites;
    int32_t usedList[GPS_MAX_SATELLITES];
    int32_t usedCount;
    int32_t tableMode;
    char gsvBatch[GPS_GSV_BATCH_SIZE];
    int32_t gsvFill;
    int16_t gsvCollecting;
    int32_t year, month, day;
    int16_t dateRead;
    int32_t voidCount;
    GpsNmeaCounters counters;
};

// Waits up to ms on the program clock in short steps, returning early once *stop is set, so
// a stop never waits for a reader's long pause to run out.
void qdx_gps_PauseUnlessStopped(uint32_t ms, const std::atomic<int16_t>* stop);

struct GpsModule {
    GpsHostServices host;
    GpsDeviceConfig config;
    uint8_t* chunkBuffer;
    uint16_t chunkSize;
    GpsPortRecord* portRecord;
    GpsPortRecord defaultPortRecord;  // used until the application binds its own
    GpsNmeaState nmea;
};

GpsModule* qdx_gps_Module();
// The parser as at program start: table mode 3, date 1900-01-01, no fix record bound.
void qdx_gps_InitNmeaState(GpsNmeaState* st);

// The integer at the front of a text the way atoi reads it (blanks, a sign, digits),
// saturating instead of overflowing; the sentence fields and the configuration file read
// their numbers with it.
int32_t qdx_gps_IntPrefix(const char* s);

// The services, each safe to call when its slot is empty.
void qdx_gps_CallSendFixToUi();
void qdx_gps_CallNotifyMainWindow();
