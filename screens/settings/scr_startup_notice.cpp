// The notice shown after start-up (screen 870000): its row of the screen table.
// Until the screen's own handlers come, Enter or a tap accepts the notice (the core's
// start-up input).
#include "core/hmi_system.h"
#include "screens/scr.h"

const ScreenEntry qdx_scr_StartupNoticeScreen = {
    .id = 870000,
    .input = qdx_hmi_StartupNoticeInput,
};
