// The help walkthrough (screen 881103): its row of the screen table.
// Its handlers come with the screen; until then the row makes the id known, and a
// switch to it draws nothing.
#include "screens/scr.h"

const ScreenEntry qdx_scr_HelpWalkthroughScreen = {.id = 881103};
