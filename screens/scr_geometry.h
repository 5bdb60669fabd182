// Where the menu, help, about, message box and popup screens put their buttons, until the
// layout store holds these screens' records. The records and field names are the layout
// store's own, so a screen changes only where it reads them from when the store's records
// arrive. The values follow the rules of the 800x480 set, written over the screen size and
// the skin's picture sizes, so that the smaller sets keep the same arrangement: three items
// across in landscape and two across in portrait, boxes centred, page buttons at the bottom
// right.
#pragma once

#include <cstdint>

namespace standin {

struct MainMenuGeometry {
    int16_t mapButtonX, mapButtonY, backButtonX, backButtonY;
    int16_t itemX[6], itemY[6];  // route planning, place groups, tracks, settings, help, exit
};

struct StartupNoticeGeometry {
    int16_t acceptButtonX, acceptButtonY, declineButtonX, declineButtonY;
};

struct Rect16 {
    int16_t x, y, width, height;
};

struct MessageBoxGeometry {
    int16_t boxX, boxY, boxWidth, boxHeight;
    Rect16 titleRect, messageRect;
    int16_t okButtonX, okButtonY, cancelButtonX, cancelButtonY;
    int16_t iconX, iconY;
    uint32_t titleTextColour, messageTextColour;
    int16_t titleTextSize, messageTextSize;
    int16_t singleButtonX;
    uint32_t cancelBackdropColour;
};

struct ImportConflictPopupGeometry {
    int16_t popupX, popupY, conflictIconX, conflictIconY;
    int16_t overwriteButtonX, overwriteButtonY, skipButtonX, skipButtonY;
    int16_t overwriteAllButtonX, overwriteAllButtonY, stopButtonX, stopButtonY;
    Rect16 conflictTitleRect, conflictMessageRect;
};

struct RouteModePopupGeometry {
    int16_t panelX, panelY;
    int16_t rowX[5], rowY[5];   // codes 1, 8, 2, 16 and the ask switch
    int16_t markX[5], markY[5];
    int16_t okButtonX, okButtonY, cancelButtonX, cancelButtonY;
};

struct SearchTogglePopupGeometry {
    int16_t popupX, popupY, closeButtonX, closeButtonY, switchButtonX, switchButtonY;
};

// The grid of six items under the title band shared by the help menu and the button guides.
struct HelpMenuGeometry {
    int16_t backButtonX, backButtonY, mapButtonX, mapButtonY;
    int16_t itemX[6], itemY[6];
};

struct HelpPagesGeometry {
    int16_t mapButtonX, mapButtonY, backButtonX, backButtonY;
    int16_t previousPageButtonX, previousPageButtonY, nextPageButtonX, nextPageButtonY;
    int16_t pagePictureX, pagePictureY;
    int16_t topicX, topicY[4];  // the question list's rows
};

struct HelpTourGeometry {
    int16_t exitButtonX, exitButtonY;
    int16_t hotspotX[12], hotspotY[12];
};

struct AboutGeometry {
    int16_t backButtonX, backButtonY, mapButtonX, mapButtonY;
    int16_t lineWidth, lineHeight, lineTextSize;
    uint32_t lineTextColour;
    int16_t lineX;
};

struct ScreenGeometry {
    MainMenuGeometry mainMenu;
    StartupNoticeGeometry startupNotice;
    MessageBoxGeometry messageBox;
    ImportConflictPopupGeometry importConflict;
    RouteModePopupGeometry routeMode;
    SearchTogglePopupGeometry searchToggle;
    HelpMenuGeometry helpMenu;
    HelpMenuGeometry helpTopics;
    HelpPagesGeometry helpPages;
    HelpTourGeometry helpTour;
    AboutGeometry about;
};

}  // namespace standin

// The values for the loaded layout set and skin, worked out again on every call (a layout
// runs after every change of orientation or skin).
const standin::ScreenGeometry* qdx_scr_Geometry();
