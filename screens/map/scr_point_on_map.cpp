// A chosen point on the map (screens 660300, 670300, 660600, 670100): its rows of the screen
// table, one per id; the other ids share the handlers of 660300 and report themselves as
// 660300.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_PointOnMapScreen = {.id = 660300};
const ScreenEntry qdx_scr_PointOnMapScreen670300 = {.id = 670300};
const ScreenEntry qdx_scr_PointOnMapScreen660600 = {.id = 660600};
const ScreenEntry qdx_scr_PointOnMapScreen670100 = {.id = 670100};
