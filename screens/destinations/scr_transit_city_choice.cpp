// The choice of the city of a transit stop search (screen 660002): its row of the screen
// table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_TransitCityChoiceScreen = {.id = 660002};
