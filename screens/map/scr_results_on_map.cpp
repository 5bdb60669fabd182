// Search results on the map (screens 660400, 660500, 660700, 660800, 661200, 661300, 661400,
// 661500): its rows of the screen table, one per id; the other ids share the handlers of
// 660400 and report themselves as 660400.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_ResultsOnMapScreen = {.id = 660400};
const ScreenEntry qdx_scr_ResultsOnMapScreen660500 = {.id = 660500};
const ScreenEntry qdx_scr_ResultsOnMapScreen660700 = {.id = 660700};
const ScreenEntry qdx_scr_ResultsOnMapScreen660800 = {.id = 660800};
const ScreenEntry qdx_scr_ResultsOnMapScreen661200 = {.id = 661200};
const ScreenEntry qdx_scr_ResultsOnMapScreen661300 = {.id = 661300};
const ScreenEntry qdx_scr_ResultsOnMapScreen661400 = {.id = 661400};
const ScreenEntry qdx_scr_ResultsOnMapScreen661500 = {.id = 661500};
