// The popup of the route mode (screen 99999905): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_RouteModePopupScreen = {.id = 99999905};
