// A blank GPS source to copy when a new kind of source is added: it starts the serial
// reader on a handle that never opens. Give the copy its own file (gps_source_<kind>.cpp),
// fill the calls, and add its table to GPS_SOURCES and to gps.h. This one is listed
// nowhere, so nothing can start it; it compiles so that it stays a working starting point.
#include "positioning/gps_internal.h"

namespace {

// Starts the worker that suits the handle: the serial reader hands lines to the parser,
// the receiver thread hands blocks to the stream feed.
bool Start(const GpsSourceOps* self, GpsFix* fix, int16_t* status) { return qdx_gps_StartSerialWorker(self, fix, status); }

// Opens the handle into out: GPS_OPEN_OK, GPS_OPEN_FAILED (tried again later) or
// GPS_OPEN_ENDED (the worker ends).
int Open(GpsSource* out)
{
    *out = GpsSource{};
    return GPS_OPEN_FAILED;
}

// Bytes placed in buffer with a zero after them, 0 for nothing this time, -1 to reopen.
int32_t Read(GpsSource*, char* buffer, int32_t capacity)
{
    if (capacity > 0) buffer[0] = '\0';
    return -1;
}

}  // namespace

extern const GpsSourceOps GPS_SOURCE_PROTO;
const GpsSourceOps GPS_SOURCE_PROTO = {
    .start = Start,
    .stop = qdx_gps_StopSerialReader,
    .open = Open,
    .read = Read,
    .close = qdx_gps_CloseSource,
    .name = "proto",
};
