// The settings menu (screen 770700): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_SettingsMenuScreen = {.id = 770700};
