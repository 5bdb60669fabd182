// A point of the itinerary on the map (screen 660010): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_ItineraryPointMapScreen = {.id = 660010};
