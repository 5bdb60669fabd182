// The emulation source: "GPS_EMU.LOG" in the program folder, a recorded receiver log read
// by the serial reader in the configured read mode as if it came from the port.
//
// The file is played three times in a run and then the source has nothing more, so the
// reader ends by itself; the count is kept for the whole run (qdx_gps_ResetReaderRun starts
// it again for the tests). A missing file counts as a play.
#include "positioning/gps_internal.h"

#include "platform/plat_file.h"

namespace {

constexpr int EMULATION_PLAYS = 3;

bool Start(const GpsSourceOps* self, GpsFix* fix, int16_t* status) { return qdx_gps_StartSerialWorker(self, fix, status); }

int Open(GpsSource* out)
{
    *out = GpsSource{};
    GpsReaderState* r = &qdx_gps_Module()->reader;
    if (r->emulationOpens >= EMULATION_PLAYS) return GPS_OPEN_ENDED;
    r->emulationOpens++;
    return qdx_gps_OpenEmulationFile(out) ? GPS_OPEN_OK : GPS_OPEN_FAILED;
}

}  // namespace

bool qdx_gps_OpenEmulationFile(GpsSource* out)
{
    *out = GpsSource{};
    out->file = qdx_plat_FileOpen("\\GPS_EMU.LOG", QDX_FILE_READ);
    return out->file != nullptr;
}

const GpsSourceOps GPS_SOURCE_EMULATION = {
    .start = Start,
    .stop = qdx_gps_StopSerialReader,
    .open = Open,
    .read = qdx_gps_ReadInReadMode,
    .close = qdx_gps_CloseSource,
    .name = "emulation",
};
