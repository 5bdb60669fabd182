// The address book's choice screens and the two quick-navigation screens: the place
// position map, the group choice, the recent destinations (both draw their own rows with a scroll bar between their
// page buttons), the stored place search's list values, and the quick places with their
// editor.
#pragma once

#include <cstdint>

// The group choice: back, map, the page buttons in one column with the scroll bar, and a
// page of group rows from `firstRowSlot`.
struct GroupChoiceGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t previousPageButtonX;
    int16_t previousPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t rowX;
    int16_t firstRowY;
    int16_t rowGap;
    int16_t rowsPerPage;
    int16_t firstRowSlot;
    int16_t scrollBarWidth;
    uint32_t scrollTrackColour;
    uint32_t scrollThumbColour;
    int16_t rowTextSize;
    uint32_t rowTextColour;
};

// The recent destinations: map, back, the page column with its scroll bar, delete, delete
// all and choose on the bottom edge, and the rows of a page from `firstRowSlot`.
struct RecentDestinationsGeometry {
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t previousPageButtonX;
    int16_t previousPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t deleteButtonX;
    int16_t deleteButtonY;
    int16_t deleteAllButtonX;
    int16_t deleteAllButtonY;
    int16_t chooseButtonX;
    int16_t chooseButtonY;
    int16_t rowX;
    int16_t firstRowY;
    int16_t rowGap;
    int16_t rowsPerPage;
    int16_t firstRowSlot;
    int16_t scrollTrackX;
    int16_t scrollTrackWidth;
    uint32_t scrollTrackColour;
    uint32_t scrollThumbColour;
};

// The stored place search: the search list screens' values and the number column of its
// rows.
struct StoredPlaceSearchGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t regionButtonX;
    int16_t regionButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowsPanelHidden;
    int16_t rowsWithKeyboard;
    int16_t rowsBesidePad;
    int16_t padListWidth;
    int16_t padListHeight;
    uint32_t titleColour;
    int16_t titleSize;
    int16_t numberColumnWidth;
    uint32_t numberColour;
    int16_t numberSize;
    int16_t rowTextIndent;
};

// The place position map: the bottom bar (main map, keyword search, quick nearby,
// navigation menu), its toggle, use this position and back; the common map buttons follow.
struct PlaceMapGeometry {
    int16_t mainMapButtonX;
    int16_t mainMapButtonY;
    int16_t keywordSearchButtonX;
    int16_t keywordSearchButtonY;
    int16_t quickNearbyButtonX;
    int16_t quickNearbyButtonY;
    int16_t navigationMenuButtonX;
    int16_t navigationMenuButtonY;
    int16_t barToggleButtonX;
    int16_t barToggleButtonY;
    int16_t usePositionButtonX;
    int16_t usePositionButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
};

// The quick places: back, map, the four slots in one column and the edit button.
struct QuickPlacesGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t slotButton1X;
    int16_t slotButton1Y;
    int16_t slotButton2X;
    int16_t slotButton2Y;
    int16_t slotButton3X;
    int16_t slotButton3Y;
    int16_t slotButton4X;
    int16_t slotButton4Y;
    int16_t editButtonX;
    int16_t editButtonY;
    int16_t slotLabelX;
    uint32_t slotLabelColour;
    int16_t slotLabelTextSize;
};

// The quick places' editor: one row per slot, its label at the left and its place button to
// the right, save and cancel at the bottom right.
struct QuickPlaceEditGeometry {
    int16_t plate1X;
    int16_t plate1Y;
    int16_t plate2X;
    int16_t plate2Y;
    int16_t label3ButtonX;
    int16_t label3ButtonY;
    int16_t label4ButtonX;
    int16_t label4ButtonY;
    int16_t place1ButtonX;
    int16_t place1ButtonY;
    int16_t place2ButtonX;
    int16_t place2ButtonY;
    int16_t place3ButtonX;
    int16_t place3ButtonY;
    int16_t place4ButtonX;
    int16_t place4ButtonY;
    int16_t saveButtonX;
    int16_t saveButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
    uint32_t labelTextColour;
    int16_t labelTextSize;
    uint32_t placeNameColour;
    int16_t placeNameTextSize;
};
