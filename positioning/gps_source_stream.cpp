// The replay stream source: a recorded receiver log, named by the port record (or the
// storage card's "ORVINTA\\GPSLOG.txt" when it names none), read by the receiver thread in
// blocks cut anywhere, as a socket would deliver them. At the end of the file the reads give
// nothing and the receiver waits on; a screen that starts the replay stops it.
#include "positioning/gps_internal.h"

#include "platform/plat_file.h"

namespace {

bool Start(const GpsSourceOps* self, GpsFix* fix, int16_t* status) { return qdx_gps_StartReceiverWorker(self, fix, status); }

int Open(GpsSource* out) { return qdx_gps_OpenReplayFile(out) ? GPS_OPEN_OK : GPS_OPEN_FAILED; }

}  // namespace

const GpsSourceOps GPS_SOURCE_STREAM = {
    .start = Start,
    .stop = qdx_gps_StopReceiverThread,
    .open = Open,
    .read = qdx_gps_ReadReceiverBlock,
    .close = qdx_gps_CloseSource,
    .name = "stream",
};

bool qdx_gps_OpenReplayFile(GpsSource* out)
{
    *out = GpsSource{};
    char path[GPS_PORT_REPLAY_BYTES];
    qdx_gps_GetReplayPath(qdx_gps_GetPortRecord(), path);
    const char* name = path[0] ? path : "\\Storage Card\\ORVINTA\\GPSLOG.txt";
    out->file = qdx_plat_FileOpen(name, QDX_FILE_READ);
    return out->file != nullptr;
}
