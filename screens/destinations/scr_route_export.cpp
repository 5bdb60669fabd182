// The export of saved routes (screen 770403): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_RouteExportScreen = {.id = 770403};
