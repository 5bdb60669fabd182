// The geometry records of the address book's screens and of the name editor: the stored
// places list and the name edit screen with its two arrangements (keyboard or hidden panel,
// and handwriting, where the field and buttons keep to the half the pad leaves free).
#pragma once

#include <cstdint>

// The stored places list: the action block, show-on-map and edit on the bottom edge, the
// title band's back and map buttons (which the navigation menu shares) and the list.
struct StoredPlacesGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t addButtonX;
    int16_t addButtonY;
    int16_t deleteButtonX;
    int16_t deleteButtonY;
    int16_t deleteAllButtonX;
    int16_t deleteAllButtonY;
    int16_t showOnMapButtonX;
    int16_t showOnMapButtonY;
    int16_t editButtonX;
    int16_t editButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowTextIndent;
    int16_t firstRowSlot;
};

// The stored place shown on the map: the bar along the bottom edge (back to the main map,
// the plate and the navigation-menu button, both placed disabled, the nearby search), the
// bar toggle and the button back to the list; the left column is the map browse screen's.
struct StoredPlaceMapGeometry {
    int16_t mainMapButtonX;
    int16_t mainMapButtonY;
    int16_t plateX;
    int16_t plateY;
    int16_t nearbyButtonX;
    int16_t nearbyButtonY;
    int16_t menuButtonX;
    int16_t menuButtonY;
    int16_t barToggleButtonX;
    int16_t barToggleButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
};

// The name edit screen: one field size, and field, OK and cancel in both arrangements.
struct NameEditGeometry {
    int16_t fieldWidth;
    int16_t fieldHeight;
    int16_t fieldX;
    int16_t fieldY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
    int16_t fieldXHandwriting;
    int16_t fieldYHandwriting;
    int16_t okButtonXHandwriting;
    int16_t okButtonYHandwriting;
    int16_t cancelButtonXHandwriting;
    int16_t cancelButtonYHandwriting;
};

// The place editor: title band, icon panel with its grid of 24 icons, the three lines of
// label and field (name, sound, alert text), position and save at the bottom right.
struct PlaceEditGeometry {
    int16_t saveButtonX;
    int16_t saveButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t iconPanelX;
    int16_t iconPanelY;
    int16_t iconPanelWidth;
    int16_t iconPanelHeight;
    int16_t nameLabelX;
    int16_t nameLabelY;
    int16_t soundLabelX;
    int16_t soundLabelY;
    int16_t secondTextLabelX;
    int16_t secondTextLabelY;
    int16_t nameFieldX;
    int16_t nameFieldY;
    int16_t soundFieldX;
    int16_t soundFieldY;
    int16_t secondTextFieldX;
    int16_t secondTextFieldY;
    int16_t positionButtonX;
    int16_t positionButtonY;
    int16_t firstIconSlot;
    int16_t iconsPerRow;
    int16_t iconRows;
    int16_t iconGridX;
    int16_t iconGridY;
    int16_t iconColumnGap;
    int16_t iconRowGap;
    int16_t fieldTextSize;
    uint32_t fieldTextColour;
};

// The sound choice of a place: OK, the title band's buttons and the list of sixteen sounds.
struct PlaceSoundGeometry {
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
};

// The groups of the address book: the title band, the column (a two-by-two block in
// portrait) of open, new, delete and rename, import and export at the bottom right, and the
// list of groups.
struct PlaceGroupsGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t openButtonX;
    int16_t openButtonY;
    int16_t newButtonX;
    int16_t newButtonY;
    int16_t deleteButtonX;
    int16_t deleteButtonY;
    int16_t renameButtonX;
    int16_t renameButtonY;
    int16_t importButtonX;
    int16_t importButtonY;
    int16_t exportButtonX;
    int16_t exportButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
};

// The import of the address book's exchange file: import and select-all in the action
// column, the list of records with a check box at each row's left edge (rows 5 and 6 only
// in 240x400) and the gap between a check box and the row's number.
struct PlaceImportGeometry {
    int16_t importButtonX;
    int16_t importButtonY;
    int16_t selectAllButtonX;
    int16_t selectAllButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t checkBox1Y;
    int16_t checkBox2Y;
    int16_t checkBox3Y;
    int16_t checkBox4Y;
    int16_t checkBox5X;
    int16_t checkBox5Y;
    int16_t checkBox6X;
    int16_t checkBox6Y;
    int16_t rowNumberIndent;
};
