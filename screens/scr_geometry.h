// Where the help, about and search toggle screens put their buttons, until the layout
// store holds these screens' records. The records and field names are the layout
// store's own, so a screen changes only where it reads them from when the store's records
// arrive. The values follow the rules of the 800x480 set, written over the screen size and
// the skin's picture sizes, so that the smaller sets keep the same arrangement: three items
// across in landscape and two across in portrait, popups centred, page buttons at the
// bottom right.
#pragma once

#include <cstdint>

namespace standin {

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
