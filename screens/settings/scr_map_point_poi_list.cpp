// The points of interest at a map point (screen 800000): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_MapPointPoiListScreen = {.id = 800000};
