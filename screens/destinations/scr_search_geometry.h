// Where the search screens with a text field put their buttons, their list and the input
// panel's 114 keys, until the layout store holds the keyword search and input panel
// records. The field names are the layout records' own, so a screen changes only where it
// reads them from when the records arrive. The values are the 800x480 set's, written as
// rules over the screen size and the picture sizes: landscape sets keep the 800x480
// arrangement (panel in the lower half, handwriting area on the right half), portrait sets
// the 240x320 one (six keys across, candidates in two columns left of the pad).
#pragma once

#include <cstdint>

#include "input/ime.h"

namespace standin {

struct KeywordSearchGeometry {
    int16_t backButtonX, backButtonY, mapButtonX, mapButtonY;
    int16_t regionButtonX, regionButtonY, searchMenuButtonX, searchMenuButtonY;
    uint32_t titleColour;
    int16_t textSize;
    int16_t keywordTextX, keywordTextY, keywordTextWidth, keywordTextHeight;
    uint32_t keywordTextColour;
    int16_t listX, listY, listWidth, listHeight;
    int16_t rowsPerPage, rowsPanelHidden, rowsWithKeyboard;
    int16_t padListWidth, padListHeight, rowsBesidePad;
    int16_t rowHeight;  // of the default list style, for lists shorter than their rectangle
};

struct SearchPanelGeometry {
    ImeSearchLayout layout;
    // Where the panel's own drawing puts the stroke sequence and the candidate texts.
    int16_t strokeSequenceX, strokeSequenceY, strokeSequenceStep;
    int16_t strokeCandidateTextX, strokeCandidateTextY, strokeCandidateTextPitch, strokeCandidateTextRowOffset;
    int16_t keyTextSize;
};

}  // namespace standin

// Worked out again on every call (a layout runs after every change of orientation or skin).
const standin::KeywordSearchGeometry* qdx_scr_KeywordSearchGeometry();
const standin::SearchPanelGeometry* qdx_scr_SearchPanelGeometry();
