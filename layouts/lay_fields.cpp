// The fields of the store that geometry table rows may name, by record and field name.
// Written out beside the records in lay.h: a field added there gets its line here.
#include <cstddef>
#include <cstring>

#include "layouts/lay.h"

// Maps a record name and a field name, both plain text, to the place of that field in the layout
// store, so that geometry rows can address members by name. Each line pairs the two strings with
// an offset worked out at compile time and a width in bytes: 2 for an int16_t member, 4 for a
// colour word. The lookup below scans these lines and hands back one of them, and its caller works
// from the offset and width. The compiler checks the member in offsetof but not the strings or the
// width, so those must be kept in step with the record by hand.
const LayoutField kLayoutFields[] = {
    {"CommonGeometry", "screenWidth", offsetof(LayoutStore, common.screenWidth), 2},
    {"CommonGeometry", "screenHeight", offsetof(LayoutStore, common.screenHeight), 2},
    {"CommonGeometry", "titleBarWidth", offsetof(LayoutStore, common.titleBarWidth), 2},
    {"CommonGeometry", "titleBarHeight", offsetof(LayoutStore, common.titleBarHeight), 2},
    {"CommonMapButtonsGeometry", "volumeButtonX", offsetof(LayoutStore, commonMapButtons.volumeButtonX), 2},
    {"CommonMapButtonsGeometry", "volumeButtonY", offsetof(LayoutStore, commonMapButtons.volumeButtonY), 2},
    {"CommonMapButtonsGeometry", "viewModeButtonX", offsetof(LayoutStore, commonMapButtons.viewModeButtonX), 2},
    {"CommonMapButtonsGeometry", "viewModeButtonY", offsetof(LayoutStore, commonMapButtons.viewModeButtonY), 2},
    {"CommonMapButtonsGeometry", "gpsButtonX", offsetof(LayoutStore, commonMapButtons.gpsButtonX), 2},
    {"CommonMapButtonsGeometry", "gpsButtonY", offsetof(LayoutStore, commonMapButtons.gpsButtonY), 2},
    {"CommonMapButtonsGeometry", "zoomBarButtonX", offsetof(LayoutStore, commonMapButtons.zoomBarButtonX), 2},
    {"CommonMapButtonsGeometry", "zoomBarButtonY", offsetof(LayoutStore, commonMapButtons.zoomBarButtonY), 2},
    {"CommonMapButtonsGeometry", "preset1ButtonX", offsetof(LayoutStore, commonMapButtons.preset1ButtonX), 2},
    {"CommonMapButtonsGeometry", "preset2ButtonX", offsetof(LayoutStore, commonMapButtons.preset2ButtonX), 2},
    {"CommonMapButtonsGeometry", "preset3ButtonX", offsetof(LayoutStore, commonMapButtons.preset3ButtonX), 2},
    {"CommonMapButtonsGeometry", "preset1ButtonY", offsetof(LayoutStore, commonMapButtons.preset1ButtonY), 2},
    {"CommonMapButtonsGeometry", "preset2ButtonY", offsetof(LayoutStore, commonMapButtons.preset2ButtonY), 2},
    {"CommonMapButtonsGeometry", "preset3ButtonY", offsetof(LayoutStore, commonMapButtons.preset3ButtonY), 2},
    {"CommonMapButtonsGeometry", "zoomInButtonX", offsetof(LayoutStore, commonMapButtons.zoomInButtonX), 2},
    {"CommonMapButtonsGeometry", "zoomInButtonY", offsetof(LayoutStore, commonMapButtons.zoomInButtonY), 2},
    {"CommonMapButtonsGeometry", "zoomOutButtonX", offsetof(LayoutStore, commonMapButtons.zoomOutButtonX), 2},
    {"CommonMapButtonsGeometry", "zoomOutButtonY", offsetof(LayoutStore, commonMapButtons.zoomOutButtonY), 2},
    {"MainMapGeometry", "menuButtonX", offsetof(LayoutStore, mainMap.menuButtonX), 2},
    {"MainMapGeometry", "menuButtonY", offsetof(LayoutStore, mainMap.menuButtonY), 2},
    {"MainMapGeometry", "searchButtonX", offsetof(LayoutStore, mainMap.searchButtonX), 2},
    {"MainMapGeometry", "searchButtonY", offsetof(LayoutStore, mainMap.searchButtonY), 2},
    {"MainMapGeometry", "nearbyButtonX", offsetof(LayoutStore, mainMap.nearbyButtonX), 2},
    {"MainMapGeometry", "nearbyButtonY", offsetof(LayoutStore, mainMap.nearbyButtonY), 2},
    {"MainMapGeometry", "navigationMenuButtonX", offsetof(LayoutStore, mainMap.navigationMenuButtonX), 2},
    {"MainMapGeometry", "navigationMenuButtonY", offsetof(LayoutStore, mainMap.navigationMenuButtonY), 2},
    {"MainMapGeometry", "barToggleX", offsetof(LayoutStore, mainMap.barToggleX), 2},
    {"MainMapGeometry", "barToggleY", offsetof(LayoutStore, mainMap.barToggleY), 2},
    {"MainMapGeometry", "cornerIndicatorX", offsetof(LayoutStore, mainMap.cornerIndicatorX), 2},
    {"MainMapGeometry", "cornerIndicatorY", offsetof(LayoutStore, mainMap.cornerIndicatorY), 2},
    {"MainMapGeometry", "repeatPromptButtonX", offsetof(LayoutStore, mainMap.repeatPromptButtonX), 2},
    {"MainMapGeometry", "repeatPromptButtonY", offsetof(LayoutStore, mainMap.repeatPromptButtonY), 2},
    {"MainMapGeometry", "nextRoadBandX", offsetof(LayoutStore, mainMap.nextRoadBandX), 2},
    {"MainMapGeometry", "nextRoadBandY", offsetof(LayoutStore, mainMap.nextRoadBandY), 2},
    {"MainMapGeometry", "infoBarOffset", offsetof(LayoutStore, mainMap.infoBarOffset), 2},
    {"MainMapGeometry", "volumeBarX", offsetof(LayoutStore, mainMap.volumeBarX), 2},
    {"MainMapGeometry", "volumeBarY", offsetof(LayoutStore, mainMap.volumeBarY), 2},
    {"MainMapGeometry", "distanceDigitsX", offsetof(LayoutStore, mainMap.distanceDigitsX), 2},
    {"MainMapGeometry", "distanceDigitsY", offsetof(LayoutStore, mainMap.distanceDigitsY), 2},
    {"MainMapGeometry", "timeDigitsY", offsetof(LayoutStore, mainMap.timeDigitsY), 2},
    {"MainMapGeometry", "nextTurnDistanceX", offsetof(LayoutStore, mainMap.nextTurnDistanceX), 2},
    {"MainMapGeometry", "nextTurnDistanceY", offsetof(LayoutStore, mainMap.nextTurnDistanceY), 2},
    {"MainMapGeometry", "nextTurnDistanceWidth", offsetof(LayoutStore, mainMap.nextTurnDistanceWidth), 2},
    {"MainMapGeometry", "nextTurnDistanceHeight", offsetof(LayoutStore, mainMap.nextTurnDistanceHeight), 2},
    {"MainMapGeometry", "turnArrowAreaX", offsetof(LayoutStore, mainMap.turnArrowAreaX), 2},
    {"MainMapGeometry", "turnArrowAreaY", offsetof(LayoutStore, mainMap.turnArrowAreaY), 2},
    {"MainMapGeometry", "clockX", offsetof(LayoutStore, mainMap.clockX), 2},
    {"MainMapGeometry", "clockY", offsetof(LayoutStore, mainMap.clockY), 2},
    {"MainMapGeometry", "clockWidth", offsetof(LayoutStore, mainMap.clockWidth), 2},
    {"MainMapGeometry", "clockHeight", offsetof(LayoutStore, mainMap.clockHeight), 2},
    {"MainMapGeometry", "bottomStripLeft", offsetof(LayoutStore, mainMap.bottomStripLeft), 2},
    {"MainMapGeometry", "bottomStripTop", offsetof(LayoutStore, mainMap.bottomStripTop), 2},
    {"MainMapGeometry", "bottomStripRight", offsetof(LayoutStore, mainMap.bottomStripRight), 2},
    {"MainMapGeometry", "bottomStripBottom", offsetof(LayoutStore, mainMap.bottomStripBottom), 2},
    {"ListStyleGeometry", "rowTextColour", offsetof(LayoutStore, listStyle.rowTextColour), 4},
    {"ListStyleGeometry", "rowTextSize", offsetof(LayoutStore, listStyle.rowTextSize), 2},
    {"ListStyleGeometry", "scrollTrackColour", offsetof(LayoutStore, listStyle.scrollTrackColour), 4},
    {"ListStyleGeometry", "scrollThumbColour", offsetof(LayoutStore, listStyle.scrollThumbColour), 4},
    {"SearchFieldGeometry", "searchFieldX", offsetof(LayoutStore, searchField.searchFieldX), 2},
    {"SearchFieldGeometry", "searchFieldY", offsetof(LayoutStore, searchField.searchFieldY), 2},
    {"SearchFieldGeometry", "searchFieldWidth", offsetof(LayoutStore, searchField.searchFieldWidth), 2},
    {"SearchFieldGeometry", "searchFieldHeight", offsetof(LayoutStore, searchField.searchFieldHeight), 2},
    {"SearchFieldGeometry", "padListOffset", offsetof(LayoutStore, searchField.padListOffset), 2},
};
// The header declares the table without a bound, so other sources cannot apply sizeof to it and
// need this count. Dividing the whole size by that of one line keeps it right when lines are
// added: with 8-byte pointers a line takes 32 bytes, so 128 bytes of table would count as 4. It
// has to stay below the table, where the array's size is known.
const int kLayoutFieldCount = int(sizeof kLayoutFields / sizeof kLayoutFields[0]);

// The record name must be zero-terminated, while the field name is a slice of nameLength bytes, so
// a name can be looked up where it stands inside a longer text without being copied out. The
// length must cover the bare name only: for an element written as "letterKeyX[3]" that is 10,
// because the brackets are not stripped here and would prevent a match. Neither pointer is checked
// for null. Letter case counts. The result points into the constant table, so it stays valid for
// the whole run and must not be freed.
const LayoutField* qdx_lay_FindField(const char* record, const char* name, size_t nameLength)
{
    // The record is compared as well because different records share field names, such as
    // backButtonX. The length test comes before memcmp for two reasons: it keeps the comparison
    // inside the stored name, and it refuses a mere prefix, so "clock" with length 5 does not
    // match "clockX" with length 6. The loop variable is a reference, so the address returned is
    // that of the table line; with a copy it would dangle after the return. If a pair were listed
    // twice, the first line would win.
    for (const LayoutField& f : kLayoutFields)
        if (std::strcmp(f.record, record) == 0 && std::strlen(f.name) == nameLength &&
            std::memcmp(f.name, name, nameLength) == 0)
            return &f;
    // Reached for an unknown record, a misspelt field or a zero length, since no stored name is
    // empty. Callers must test for null before they use the offset or width.
    return nullptr;
}
