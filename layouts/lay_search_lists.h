// The search list screens with a text field over a result list (name, crossing and
// category search, the nearby results) and the search radius page of the quick nearby
// search.
#pragma once

#include <cstdint>

// Back, map and the region button in the right half of the band under the title (the name
// search keeps only an invisible, disabled rectangle there), then the list. The list keeps
// the rectangle of its full page and shows fewer rows while a keyboard is shown; beside the
// handwriting pad it narrows to `padListWidth` x `padListHeight` and shows `rowsBesidePad`.
// The three screens share the field set; each has its own record in the store.
struct SearchListGeometry {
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
    uint32_t titleColour;  // the region's name in the region button (not written for the name search)
    int16_t titleSize;
};
using NameSearchGeometry = SearchListGeometry;
using CrossingSearchGeometry = SearchListGeometry;
using CategorySearchGeometry = SearchListGeometry;

// The nearby results: back, map and a slot kept switched off, then the list, whose
// rectangle and rows follow the input panel's state as the search lists' do.
struct NearbyPoiResultsGeometry {
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t mapButtonX;
    int16_t mapButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowsPanelHidden;
    int16_t rowsPanelKeyboard;
    int16_t listWidthBesideHandwriting;
    int16_t listHeightBesideHandwriting;
    int16_t rowsBesideHandwriting;
};

// Six radius choices in three rows of two (one column of six in 240x320 and 240x400), each
// a row button with its radio mark at the same place, then OK and back.
struct SearchRadiusGeometry {
    int16_t radius1ItemX;
    int16_t radius1ItemY;
    int16_t radius1RadioX;
    int16_t radius1RadioY;
    int16_t radius2ItemX;
    int16_t radius2ItemY;
    int16_t radius2RadioX;
    int16_t radius2RadioY;
    int16_t radius3ItemX;
    int16_t radius3ItemY;
    int16_t radius3RadioX;
    int16_t radius3RadioY;
    int16_t radius4ItemX;
    int16_t radius4ItemY;
    int16_t radius4RadioX;
    int16_t radius4RadioY;
    int16_t radius5ItemX;
    int16_t radius5ItemY;
    int16_t radius5RadioX;
    int16_t radius5RadioY;
    int16_t radius6ItemX;
    int16_t radius6ItemY;
    int16_t radius6RadioX;
    int16_t radius6RadioY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
};
