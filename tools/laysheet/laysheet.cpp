// The screens' item lists and their evaluation over the layout store. Slot numbers and
// pictures are those the screens place; a slot that takes its size from another picture
// than the one it shows (the view-mode button, the corner indicator, the speed level)
// says so in its w and h.
#include "tools/laysheet/laysheet.h"

#include <cstring>

namespace {

// The columns are slot, x, y, w, h, picture and flags. Positions and sizes are text cells that
// addItem evaluates against a geometry record for one layout set; a null w means the size of the
// picture. These nine are evaluated under CommonMapButtonsGeometry whatever screen uses them, and
// their slots are shifted by that screen's commonFirstSlot: pointOnMap passes 10, so slot 0
// becomes 10 and slot 8 becomes 18.
const SheetItem kCommonMapButtons[] = {
    {0, "volumeButtonX", "volumeButtonY", nullptr, nullptr, 845, SHEET_BUTTON},
    {1, "viewModeButtonX", "viewModeButtonY", "w(1140)", "h(1140)", 1140, SHEET_BUTTON},
    {2, "gpsButtonX", "gpsButtonY", nullptr, nullptr, 1781, SHEET_BUTTON},
    {3, "zoomBarButtonX", "zoomBarButtonY", nullptr, nullptr, 1113, SHEET_BUTTON},
    {4, "preset1ButtonX", "preset1ButtonY", nullptr, nullptr, 1691, SHEET_BUTTON},
    {5, "preset2ButtonX", "preset2ButtonY", nullptr, nullptr, 1695, SHEET_BUTTON},
    {6, "preset3ButtonX", "preset3ButtonY", nullptr, nullptr, 1699, SHEET_BUTTON},
    {7, "zoomInButtonX", "zoomInButtonY", nullptr, nullptr, 851, SHEET_BUTTON},
    {8, "zoomOutButtonX", "zoomOutButtonY", nullptr, nullptr, 855, SHEET_BUTTON},
};

// Slots start at 9 because this screen places the common map buttons at 0..8. Entries with slot -1
// are rectangles that belong to no slot. The box at distanceDigitsX covers two lines: it starts at
// timeDigitsY and reaches the bottom of the distance digits, so with timeDigitsY 200,
// distanceDigitsY 220 and picture 899 20 high, its height is 220+20-200 = 40 and it ends at 240.
const SheetItem kMainMap[] = {
    {9, "menuButtonX", "menuButtonY", nullptr, nullptr, 860, SHEET_BUTTON},
    {10, "searchButtonX", "searchButtonY", nullptr, nullptr, 864, SHEET_BUTTON},
    {11, "nearbyButtonX", "nearbyButtonY", nullptr, nullptr, 868, SHEET_BUTTON},
    {12, "navigationMenuButtonX", "navigationMenuButtonY", nullptr, nullptr, 297, SHEET_BUTTON},
    {13, "barToggleX", "barToggleY", "w(255)", "h(255)", 255, SHEET_BUTTON},
    {14, "cornerIndicatorX", "cornerIndicatorY", "w(836)", "h(836)", 840, SHEET_INACTIVE},
    {15, "repeatPromptButtonX", "repeatPromptButtonY", nullptr, nullptr, 1773, SHEET_BUTTON},
    {-1, "volumeBarX", "volumeBarY", nullptr, nullptr, 886, SHEET_AREA},
    // The clock's box runs past the right edge in several sets; its text starts at its x.
    {-1, "clockX", "clockY", "clockWidth", "clockHeight", -1, SHEET_AREA | SHEET_OVERHANG},
    {-1, "distanceDigitsX", "timeDigitsY", "w(899)", "distanceDigitsY+h(899)-timeDigitsY", -1, SHEET_AREA},
    {-1, "nextTurnDistanceX", "nextTurnDistanceY", "nextTurnDistanceWidth", "nextTurnDistanceHeight", -1, SHEET_AREA},
    {-1, "WarningPointGeometry.warningIconX", "WarningPointGeometry.warningIconY", "w(1942)", "h(1942)", 1942,
     SHEET_AREA},
    {-1, "bottomStripLeft", "bottomStripTop", "bottomStripRight-bottomStripLeft", "bottomStripBottom-bottomStripTop", 391,
     SHEET_AREA},
};

// A name with a record in front of it is read from that record, a bare name from the screen's own.
// Slots 13 and 14 stand where the main map has them, so moving them in MainMapGeometry moves them
// here too. Slot 13 shows picture 1773 but takes its size from 895, while the main map sizes the
// same button from 1773 itself.
const SheetItem kTrackFollowMap[] = {
    {9, "menuButtonX", "menuButtonY", nullptr, nullptr, 860, SHEET_BUTTON},
    {10, "trackListButtonX", "trackListButtonY", nullptr, nullptr, 891, SHEET_BUTTON},
    {11, "nearbyButtonX", "nearbyButtonY", nullptr, nullptr, 868, SHEET_BUTTON},
    {12, "navigationMenuButtonX", "navigationMenuButtonY", nullptr, nullptr, 297, SHEET_BUTTON},
    {13, "MainMapGeometry.repeatPromptButtonX", "MainMapGeometry.repeatPromptButtonY", "w(895)", "h(895)", 1773,
     SHEET_BUTTON},
    {14, "MainMapGeometry.cornerIndicatorX", "MainMapGeometry.cornerIndicatorY", "w(836)", "h(836)", 840,
     SHEET_INACTIVE},
};

// The slots run on from the common map buttons at 0..8. The last entry only reserves the place of
// the guidance panel's first picture, read from that panel's record, so that a clash between it
// and the buttons shows on this sheet. Slots 9 and 15 may cover each other; the pair is listed in
// kRouteDemoOverlaps, which must follow any renumbering here.
const SheetItem kRouteDemo[] = {
    {9, "settingsButtonX", "settingsButtonY", nullptr, nullptr, 265, SHEET_BUTTON},
    {10, "stopButtonX", "stopButtonY", nullptr, nullptr, 1460, SHEET_BUTTON},
    {11, "pauseButtonX", "pauseButtonY", nullptr, nullptr, 887, SHEET_BUTTON},
    {12, "slowerButtonX", "slowerButtonY", nullptr, nullptr, 1352, SHEET_BUTTON},
    {13, "fasterButtonX", "fasterButtonY", nullptr, nullptr, 1348, SHEET_BUTTON},
    {14, "barToggleX", "barToggleY", "w(255)", "h(255)", 255, SHEET_BUTTON},
    {15, "speedLevelX", "speedLevelY", "w(1961)", "h(1961)", 1961, SHEET_BUTTON},
    {16, "MainMapGeometry.cornerIndicatorX", "MainMapGeometry.cornerIndicatorY", "w(836)", "h(836)", 840,
     SHEET_INACTIVE},
    {17, "MainMapGeometry.repeatPromptButtonX", "MainMapGeometry.repeatPromptButtonY", nullptr, nullptr, 1773,
     SHEET_BUTTON},
    {-1, "GuidancePanelGeometry.row1PictureX", "GuidancePanelGeometry.row1PictureY", nullptr, nullptr, 170,
     SHEET_AREA},
};
// The settings button is active only while the demonstration is paused and shares its
// place with the speed level in the small landscape sets.
const int kRouteDemoOverlaps[][2] = {{9, 15}};

// The slots again follow the common buttons at 0..8. The bar toggle shows picture 1923 in a
// rectangle the size of 836, so a change to 1923 alone does not resize it. pointOnMap and the help
// viewer's browse topic read positions out of this screen's record, so a field renamed there has
// to be renamed in those tables as well.
const SheetItem kMapBrowse[] = {
    {9, "menuButtonX", "menuButtonY", nullptr, nullptr, 860, SHEET_BUTTON},
    {10, "searchButtonX", "searchButtonY", nullptr, nullptr, 864, SHEET_BUTTON},
    {11, "nearbyButtonX", "nearbyButtonY", nullptr, nullptr, 868, SHEET_BUTTON},
    {12, "navigationMenuButtonX", "navigationMenuButtonY", nullptr, nullptr, 297, SHEET_BUTTON},
    {13, "barToggleX", "barToggleY", "w(836)", "h(836)", 1923, SHEET_BUTTON},
    {14, "MainMapGeometry.repeatPromptButtonX", "MainMapGeometry.repeatPromptButtonY", nullptr, nullptr, 895,
     SHEET_BUTTON},
    {15, "destinationButtonX", "destinationButtonY", nullptr, nullptr, 269, SHEET_BUTTON},
    {16, "startButtonX", "startButtonY", nullptr, nullptr, 273, SHEET_BUTTON},
    {17, "storedPlaceButtonX", "storedPlaceButtonY", nullptr, nullptr, 277, SHEET_BUTTON},
};

// Slots 9..17 follow the common buttons at 0..8. The info box has neither slot nor picture: with
// picture -1 its width and height must be given as cells, or addItem would leave it 0 by 0. The
// pointOnMap table takes its previous and next buttons from this screen's record.
const SheetItem kResultsOnMap[] = {
    {9, "mapButtonX", "mapButtonY", nullptr, nullptr, 293, SHEET_BUTTON},
    {10, "previousButtonX", "previousButtonY", nullptr, nullptr, 285, SHEET_BUTTON},
    {11, "nextButtonX", "nextButtonY", nullptr, nullptr, 289, SHEET_BUTTON},
    {12, "navigationMenuButtonX", "navigationMenuButtonY", nullptr, nullptr, 297, SHEET_BUTTON},
    {13, "barToggleX", "barToggleY", "w(836)", "h(836)", 1923, SHEET_BUTTON},
    {14, "backButtonX", "backButtonY", "w(895)", "h(895)", 895, SHEET_BUTTON},
    {15, "destinationButtonX", "destinationButtonY", nullptr, nullptr, 269, SHEET_BUTTON},
    {16, "startButtonX", "startButtonY", nullptr, nullptr, 273, SHEET_BUTTON},
    {17, "storedPlaceButtonX", "storedPlaceButtonY", nullptr, nullptr, 277, SHEET_BUTTON},
    {-1, "infoBoxX", "infoBoxY", "infoBoxWidth", "infoBoxHeight", -1, SHEET_AREA},
};

// Here the screen's own items come first, in slots 0..9, and the common map buttons follow from
// 10, which is the commonFirstSlot of its row in kSheetScreens. A new slot 10 in this table would
// collide with the first common button unless that number is raised too.
const SheetItem kPointOnMap[] = {
    {0, "nearbyButtonX", "nearbyButtonY", nullptr, nullptr, 868, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 293, SHEET_BUTTON},
    {2, "ResultsOnMapGeometry.previousButtonX", "ResultsOnMapGeometry.previousButtonY", nullptr, nullptr, 285,
     SHEET_BUTTON},
    {3, "ResultsOnMapGeometry.nextButtonX", "ResultsOnMapGeometry.nextButtonY", nullptr, nullptr, 289, SHEET_BUTTON},
    {4, "backButtonX", "backButtonY", "w(895)", "h(895)", 895, SHEET_BUTTON},
    {5, "MapBrowseGeometry.barToggleX", "MapBrowseGeometry.barToggleY", "w(836)", "h(836)", 1923, SHEET_BUTTON},
    {6, "destinationButtonX", "destinationButtonY", nullptr, nullptr, 269, SHEET_BUTTON},
    {7, "startButtonX", "startButtonY", nullptr, nullptr, 273, SHEET_BUTTON},
    {8, "storedPlaceButtonX", "storedPlaceButtonY", nullptr, nullptr, 277, SHEET_BUTTON},
    // Only when the screen hands the point back to route editing, with slots 6..8 empty.
    {9, "handBackButtonX", "handBackButtonY", nullptr, nullptr, 281, SHEET_ALTERNATIVE},
};

// Nothing in this panel has a slot, so every entry is a plain area: three pictures sized by
// themselves and, for each of the three rows, a name box and a distance box sized by cells. The
// picture numbers fall as the rows go on, 170 for row 1 down to 168 for row 3.
const SheetItem kGuidancePanel[] = {
    {-1, "row1PictureX", "row1PictureY", nullptr, nullptr, 170, SHEET_AREA},
    {-1, "row2PictureX", "row2PictureY", nullptr, nullptr, 169, SHEET_AREA},
    {-1, "row3PictureX", "row3PictureY", nullptr, nullptr, 168, SHEET_AREA},
    {-1, "row1NameX", "row1NameY", "row1NameWidth", "row1NameHeight", -1, SHEET_AREA},
    {-1, "row1DistanceX", "row1DistanceY", "row1DistanceWidth", "row1DistanceHeight", -1, SHEET_AREA},
    {-1, "row2NameX", "row2NameY", "row2NameWidth", "row2NameHeight", -1, SHEET_AREA},
    {-1, "row2DistanceX", "row2DistanceY", "row2DistanceWidth", "row2DistanceHeight", -1, SHEET_AREA},
    {-1, "row3NameX", "row3NameY", "row3NameWidth", "row3NameHeight", -1, SHEET_AREA},
    {-1, "row3DistanceX", "row3DistanceY", "row3DistanceWidth", "row3DistanceHeight", -1, SHEET_AREA},
};

const SheetItem kMainMenu[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "CommonGeometry.titleBarHeight", 1679, SHEET_AREA},
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "routePlanButtonX", "routePlanButtonY", nullptr, nullptr, 318, SHEET_BUTTON},
    {3, "placeGroupsButtonX", "placeGroupsButtonY", nullptr, nullptr, 322, SHEET_BUTTON},
    {4, "tracksButtonX", "tracksButtonY", nullptr, nullptr, 326, SHEET_BUTTON},
    {5, "settingsButtonX", "settingsButtonY", nullptr, nullptr, 330, SHEET_BUTTON},
    {6, "helpButtonX", "helpButtonY", nullptr, nullptr, 334, SHEET_BUTTON},
    {7, "exitButtonX", "exitButtonY", nullptr, nullptr, 338, SHEET_BUTTON},
    {-1, "0", "H-HintLineGeometry.hintLineHeight", "HintLineGeometry.hintLineWidth", "HintLineGeometry.hintLineHeight",
     -1, SHEET_AREA},
};

// The map and back buttons have no fields in this menu's record; they stand where the stored
// places screen has them, and the help viewer's picture of this menu reads the same two positions.
// Note that they take slots 6 and 7 here, after the six menu buttons, while the main menu gives
// the same pictures slots 0 and 1.
const SheetItem kNavigationMenu[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "CommonGeometry.titleBarHeight", 1684, SHEET_AREA},
    {0, "simulateButtonX", "simulateButtonY", nullptr, nullptr, 1323, SHEET_BUTTON},
    {1, "cancelRouteButtonX", "cancelRouteButtonY", nullptr, nullptr, 1327, SHEET_BUTTON},
    {2, "quickPlacesButtonX", "quickPlacesButtonY", nullptr, nullptr, 1331, SHEET_BUTTON},
    {3, "trackRecordButtonX", "trackRecordButtonY", nullptr, nullptr, 1335, SHEET_BUTTON},
    {4, "itineraryButtonX", "itineraryButtonY", nullptr, nullptr, 1339, SHEET_BUTTON},
    {5, "swapEndsButtonX", "swapEndsButtonY", nullptr, nullptr, 1343, SHEET_BUTTON},
    {6, "StoredPlacesGeometry.mapButtonX", "StoredPlacesGeometry.mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {7, "StoredPlacesGeometry.backButtonX", "StoredPlacesGeometry.backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {-1, "0", "H-HintLineGeometry.hintLineHeight", "HintLineGeometry.hintLineWidth", "HintLineGeometry.hintLineHeight",
     -1, SHEET_AREA},
};

// The panel picture comes first because addItem appends in table order, so in the result the panel
// stands before the buttons that lie on it. It carries slot -1 and so leaves the numbers 0..6 to
// the buttons.
const SheetItem kRouteMenu[] = {
    {-1, "panelX", "panelY", nullptr, nullptr, 1741, SHEET_AREA},
    {0, "cancelRouteButtonX", "cancelRouteButtonY", nullptr, nullptr, 1758, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 1742, SHEET_BUTTON},
    {2, "simulateButtonX", "simulateButtonY", nullptr, nullptr, 1746, SHEET_BUTTON},
    {3, "itineraryButtonX", "itineraryButtonY", nullptr, nullptr, 1750, SHEET_BUTTON},
    {4, "wholeRouteButtonX", "wholeRouteButtonY", nullptr, nullptr, 1754, SHEET_BUTTON},
    {5, "backButtonX", "backButtonY", nullptr, nullptr, 1963, SHEET_BUTTON},
    {6, "closeButtonX", "closeButtonY", nullptr, nullptr, 1967, SHEET_BUTTON},
};

// Just two buttons, both sized by their own pictures. Nothing is listed for the rest of the
// screen, so the result holds two rectangles and no title band.
const SheetItem kStartupNotice[] = {
    {0, "acceptButtonX", "acceptButtonY", nullptr, nullptr, 1315, SHEET_BUTTON},
    {1, "declineButtonX", "declineButtonY", nullptr, nullptr, 1319, SHEET_BUTTON},
};

// The slot numbers do not follow the table order: the box has slot 2 but is listed first, ahead of
// the parts that lie inside it. Slot 3 appears twice, once at okButtonX beside the cancel button
// and once at singleButtonX; the second is flagged as an alternative because the two places are
// never in use together. The icon shows picture 316 at the size of 315.
const SheetItem kMessageBox[] = {
    {2, "boxX", "boxY", "boxWidth", "boxHeight", 1763, SHEET_AREA},
    {0, "titleX", "titleY", "titleWidth", "titleHeight", -1, SHEET_AREA},
    {1, "messageX", "messageY", "messageWidth", "messageHeight", -1, SHEET_AREA},
    {5, "iconX", "iconY", "w(315)", "h(315)", 316, SHEET_AREA},
    {3, "okButtonX", "okButtonY", nullptr, nullptr, 1737, SHEET_BUTTON},
    {4, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 1764, SHEET_BUTTON},
    // With one button the OK button moves here and the cancel button is not enabled.
    {3, "singleButtonX", "okButtonY", nullptr, nullptr, 1737, SHEET_ALTERNATIVE},
};

// The popup picture is slot 0 and is listed before what lies on it. Title and message are text
// boxes without slot, so the buttons number on from 2. The icon is placed as in the message box,
// picture 316 at the size of 315.
const SheetItem kImportConflictPopup[] = {
    {0, "popupX", "popupY", nullptr, nullptr, 1835, SHEET_AREA},
    {1, "conflictIconX", "conflictIconY", "w(315)", "h(315)", 316, SHEET_AREA},
    {-1, "conflictTitleX", "conflictTitleY", "conflictTitleWidth", "conflictTitleHeight", -1, SHEET_AREA},
    {-1, "conflictMessageX", "conflictMessageY", "conflictMessageWidth", "conflictMessageHeight", -1, SHEET_AREA},
    {2, "overwriteButtonX", "overwriteButtonY", nullptr, nullptr, 1477, SHEET_BUTTON},
    {3, "skipButtonX", "skipButtonY", nullptr, nullptr, 1481, SHEET_BUTTON},
    {4, "overwriteAllButtonX", "overwriteAllButtonY", nullptr, nullptr, 1836, SHEET_BUTTON},
    {5, "stopButtonX", "stopButtonY", nullptr, nullptr, 1764, SHEET_BUTTON},
};

// The marks stand on their options, drawn disabled: they take no pen input.
const SheetItem kRouteModePopup[] = {
    {-1, "panelX", "panelY", nullptr, nullptr, 737, SHEET_AREA},
    {0, "mode1ButtonX", "mode1ButtonY", nullptr, nullptr, 738, SHEET_BUTTON},
    {1, "mode8ButtonX", "mode8ButtonY", nullptr, nullptr, 742, SHEET_BUTTON},
    {2, "mode2ButtonX", "mode2ButtonY", nullptr, nullptr, 746, SHEET_BUTTON},
    {3, "extraFlagButtonX", "extraFlagButtonY", nullptr, nullptr, 1502, SHEET_BUTTON},
    {4, "switchButtonX", "switchButtonY", nullptr, nullptr, 750, SHEET_BUTTON},
    {5, "okButtonX", "okButtonY", nullptr, nullptr, 1727, SHEET_BUTTON},
    {6, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 1731, SHEET_BUTTON},
    {7, "mode1MarkX", "mode1MarkY", "w(1829)", "h(1829)", 1829, SHEET_INACTIVE},
    {8, "mode8MarkX", "mode8MarkY", "w(1829)", "h(1829)", 1830, SHEET_INACTIVE},
    {9, "mode2MarkX", "mode2MarkY", "w(1829)", "h(1829)", 1830, SHEET_INACTIVE},
    {10, "extraFlagMarkX", "extraFlagMarkY", "w(1829)", "h(1829)", 1830, SHEET_INACTIVE},
    {11, "switchMarkX", "switchMarkY", "w(1735)", "h(1735)", 1735, SHEET_INACTIVE},
};

// The three menu pages are separate sheets over one record, SettingsMenuGeometry, and each of them
// numbers its slots 0..7 afresh. So a slot number alone does not say which item is meant: slot 2
// is displayItem here and navigationOptionsItem on the second page.
const SheetItem kSettingsPage1[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "displayItemX", "displayItemY", nullptr, nullptr, 342, SHEET_BUTTON},
    {3, "routePreferenceItemX", "routePreferenceItemY", nullptr, nullptr, 350, SHEET_BUTTON},
    {4, "soundItemX", "soundItemY", nullptr, nullptr, 346, SHEET_BUTTON},
    {5, "voiceDialectItemX", "voiceDialectItemY", nullptr, nullptr, 378, SHEET_BUTTON},
    {6, "skinItemX", "skinItemY", nullptr, nullptr, 358, SHEET_BUTTON},
    {7, "nextPageItemX", "nextPageItemY", nullptr, nullptr, 362, SHEET_BUTTON},
};
// Slots 0, 1 and 7 repeat the first page's entries, with the same cells and the same pictures. The
// five items between them have fields of their own in the shared record, so they can be moved
// without touching the other pages.
const SheetItem kSettingsPage2[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "navigationOptionsItemX", "navigationOptionsItemY", nullptr, nullptr, 1469, SHEET_BUTTON},
    {3, "searchOptionsItemX", "searchOptionsItemY", nullptr, nullptr, 382, SHEET_BUTTON},
    {4, "speedAlertItemX", "speedAlertItemY", nullptr, nullptr, 370, SHEET_BUTTON},
    {5, "addressVoiceItemX", "addressVoiceItemY", nullptr, nullptr, 1489, SHEET_BUTTON},
    {6, "poiClassesItemX", "poiClassesItemY", nullptr, nullptr, 374, SHEET_BUTTON},
    {7, "nextPageItemX", "nextPageItemY", nullptr, nullptr, 362, SHEET_BUTTON},
};
// The last page has only three real items; slots 5 and 6 are filled with picture 1904 and flagged
// inactive, which keeps slot 7 as the paging item as on the other two pages. Its picture is 366
// here, not the 362 that leads onward from pages 1 and 2.
const SheetItem kSettingsPage3[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "receiverItemX", "receiverItemY", nullptr, nullptr, 354, SHEET_BUTTON},
    {3, "guidePromptItemX", "guidePromptItemY", nullptr, nullptr, 1473, SHEET_BUTTON},
    {4, "restoreDefaultsItemX", "restoreDefaultsItemY", nullptr, nullptr, 386, SHEET_BUTTON},
    {5, "orientationSlotX", "orientationSlotY", nullptr, nullptr, 1904, SHEET_INACTIVE},
    {6, "emptySlotX", "emptySlotY", nullptr, nullptr, 1904, SHEET_INACTIVE},
    {7, "firstPageItemX", "firstPageItemY", nullptr, nullptr, 366, SHEET_BUTTON},
};

// The settings pages (the marks stand over the left end of their rows and take no input).
const SheetItem kSettingsRoutePreference[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1646)", 1646, SHEET_AREA},
    {0, "preference1ItemX", "preference1ItemY", nullptr, nullptr, 1506, SHEET_BUTTON},
    {1, "preference2ItemX", "preference2ItemY", nullptr, nullptr, 1510, SHEET_BUTTON},
    {2, "preference3ItemX", "preference3ItemY", nullptr, nullptr, 1514, SHEET_BUTTON},
    {3, "preference4ItemX", "preference4ItemY", nullptr, nullptr, 1518, SHEET_BUTTON},
    {4, "preference1RadioX", "preference1RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {5, "preference2RadioX", "preference2RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {6, "preference3RadioX", "preference3RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {7, "preference4RadioX", "preference4RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {8, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {9, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// Each row's mark has the caption's slot plus 4: caption 2 goes with mark 6. The two buttons at
// the bottom are numbered the other way round from the route preference page: here cancel is slot
// 8 and OK slot 9, there OK is 8 and back is 9. Copying entries from one table to the other would
// swap them.
const SheetItem kSettingsVoiceDialect[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1669)", 1669, SHEET_AREA},
    {0, "row1CaptionX", "row1CaptionY", nullptr, nullptr, 610, SHEET_BUTTON},
    {1, "row2CaptionX", "row2CaptionY", nullptr, nullptr, 614, SHEET_BUTTON},
    {2, "row3CaptionX", "row3CaptionY", nullptr, nullptr, 618, SHEET_BUTTON},
    {3, "row4CaptionX", "row4CaptionY", nullptr, nullptr, 622, SHEET_BUTTON},
    {4, "row1MarkX", "row1MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {5, "row2MarkX", "row2MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {6, "row3MarkX", "row3MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {7, "row4MarkX", "row4MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {8, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {9, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
};
// With two rows the marks have the caption's slot plus 2. They show picture 1287, where the voice
// dialect rows use 1284. The title band takes its width from CommonGeometry but its height from
// picture 1687, so it follows that picture if it is replaced.
const SheetItem kSettingsGuidePromptOptions[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1687)", 1687, SHEET_AREA},
    {0, "row1CaptionX", "row1CaptionY", nullptr, nullptr, 1276, SHEET_BUTTON},
    {1, "row2CaptionX", "row2CaptionY", nullptr, nullptr, 1464, SHEET_BUTTON},
    {2, "row1MarkX", "row1MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {3, "row2MarkX", "row2MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {4, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {5, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// Built slot for slot like the guide prompt options, but over SearchOptionsGeometry and with its
// own captions and title picture. The field names are the same in both records, so it is the
// record named in kSheetScreens that decides which page's positions are read.
const SheetItem kSettingsSearchOptions[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1688)", 1688, SHEET_AREA},
    {0, "row1CaptionX", "row1CaptionY", nullptr, nullptr, 770, SHEET_BUTTON},
    {1, "row2CaptionX", "row2CaptionY", nullptr, nullptr, 778, SHEET_BUTTON},
    {2, "row1MarkX", "row1MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {3, "row2MarkX", "row2MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {4, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {5, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// The same six slots as the other pages with two rows: captions 0 and 1, marks 2 and 3, OK 4 and
// cancel 5. Its marks show picture 1284, where the guide prompt and search options show 1287.
const SheetItem kSettingsOrientationSettings[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1911)", 1911, SHEET_AREA},
    {0, "row1CaptionX", "row1CaptionY", nullptr, nullptr, 1915, SHEET_BUTTON},
    {1, "row2CaptionX", "row2CaptionY", nullptr, nullptr, 1919, SHEET_BUTTON},
    {2, "row1MarkX", "row1MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {3, "row2MarkX", "row2MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {4, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {5, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// This page and the next share one record and one run of slot numbers, 0..15, without reuse except
// for the four buttons at 9..12, which appear on both. Slot 4 is missing here because it belongs
// to the second page. Marks have the caption's slot plus 5, so caption 3 goes with mark 8; the
// first two rows show picture 1284, the other two 1287.
const SheetItem kSettingsNavigationOptions1[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1686)", 1686, SHEET_AREA},
    {0, "row1CaptionX", "row1CaptionY", nullptr, nullptr, 782, SHEET_BUTTON},
    {1, "row2CaptionX", "row2CaptionY", nullptr, nullptr, 786, SHEET_BUTTON},
    {2, "row3CaptionX", "row3CaptionY", nullptr, nullptr, 656, SHEET_BUTTON},
    {3, "row4CaptionX", "row4CaptionY", nullptr, nullptr, 830, SHEET_BUTTON},
    {5, "row1MarkX", "row1MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {6, "row2MarkX", "row2MarkY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {7, "row3MarkX", "row3MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {8, "row4MarkX", "row4MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {9, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {10, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {11, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {12, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// The second page's rows fill the gaps left by the first: caption 4 with mark 13, and caption 14
// with mark 15. The plus-5 rule of the first page therefore does not hold here. Slots 9..12 must
// stay identical to the first page's entries, since they are the same buttons seen from both
// pages.
const SheetItem kSettingsNavigationOptions2[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1686)", 1686, SHEET_AREA},
    {4, "page2Row1CaptionX", "page2Row1CaptionY", nullptr, nullptr, 774, SHEET_BUTTON},
    {13, "page2Row1MarkX", "page2Row1MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {14, "page2Row2CaptionX", "page2Row2CaptionY", nullptr, nullptr, 1493, SHEET_BUTTON},
    {15, "page2Row2MarkX", "page2Row2MarkY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {9, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {10, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {11, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {12, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// Entries are grouped by row on the screen, not by slot. For alert row n from 1 to 3, the item is
// slot n-1, the check 15+n, the higher button 2n+1, the lower button 2n+2 and the field 10+n: row
// 2 has 1, 17, 5, 6 and 12. The row for all alerts has 14 and 15. Together with OK and back at 9
// and 10 the table uses each slot from 0 to 18 once.
const SheetItem kSettingsSpeedAlert[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1642)", 1642, SHEET_AREA},
    {14, "allAlertsItemX", "allAlertsItemY", nullptr, nullptr, 717, SHEET_BUTTON},
    {15, "allAlertsCheckX", "allAlertsCheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {0, "alert1ItemX", "alert1ItemY", nullptr, nullptr, 721, SHEET_BUTTON},
    {16, "alert1CheckX", "alert1CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {3, "alert1HigherX", "alert1HigherY", nullptr, nullptr, 1252, SHEET_BUTTON},
    {4, "alert1LowerX", "alert1LowerY", nullptr, nullptr, 1248, SHEET_BUTTON},
    {11, "alert1FieldX", "alert1FieldY", nullptr, nullptr, 654, SHEET_INACTIVE},
    {1, "alert2ItemX", "alert2ItemY", nullptr, nullptr, 725, SHEET_BUTTON},
    {17, "alert2CheckX", "alert2CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {5, "alert2HigherX", "alert2HigherY", nullptr, nullptr, 1252, SHEET_BUTTON},
    {6, "alert2LowerX", "alert2LowerY", nullptr, nullptr, 1248, SHEET_BUTTON},
    {12, "alert2FieldX", "alert2FieldY", nullptr, nullptr, 654, SHEET_INACTIVE},
    {2, "alert3ItemX", "alert3ItemY", nullptr, nullptr, 729, SHEET_BUTTON},
    {18, "alert3CheckX", "alert3CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {7, "alert3HigherX", "alert3HigherY", nullptr, nullptr, 1252, SHEET_BUTTON},
    {8, "alert3LowerX", "alert3LowerY", nullptr, nullptr, 1248, SHEET_BUTTON},
    {13, "alert3FieldX", "alert3FieldY", nullptr, nullptr, 654, SHEET_INACTIVE},
    {9, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {10, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// Each mark has its item's slot plus 5: distance items 0..3 go with radios 5..8, and the switch at
// 4 with the check at 9. The switch shows picture 1287 where the four distances show 1284. Back is
// slot 10 and OK slot 11, the reverse of the order on the route preference page.
const SheetItem kSettingsAddressVoice[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1641)", 1641, SHEET_AREA},
    {0, "distance100ItemX", "distance100ItemY", nullptr, nullptr, 582, SHEET_BUTTON},
    {1, "distance200ItemX", "distance200ItemY", nullptr, nullptr, 586, SHEET_BUTTON},
    {2, "distance300ItemX", "distance300ItemY", nullptr, nullptr, 590, SHEET_BUTTON},
    {3, "distance500ItemX", "distance500ItemY", nullptr, nullptr, 594, SHEET_BUTTON},
    {4, "switchItemX", "switchItemY", nullptr, nullptr, 578, SHEET_BUTTON},
    {5, "distance100RadioX", "distance100RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {6, "distance200RadioX", "distance200RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {7, "distance300RadioX", "distance300RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {8, "distance500RadioX", "distance500RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {9, "switchCheckX", "switchCheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {10, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {11, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
};
// First of two sheets over DisplaySettingsGeometry. The four buttons at slots 0..3 appear on both
// pages, and the rows of this page use 4..15. Each of the two time rows is an earlier button, an
// inactive field and a later button in three successive slots, 6..8 for the start and 9..11 for
// the end.
const SheetItem kSettingsDisplaySettings1[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1644)", 1644, SHEET_AREA},
    {0, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {1, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {4, "autoModeItemX", "autoModeItemY", nullptr, nullptr, 634, SHEET_BUTTON},
    {5, "autoModeRadioX", "autoModeRadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {6, "dayStartEarlierX", "dayStartEarlierY", nullptr, nullptr, 646, SHEET_BUTTON},
    {7, "dayStartFieldX", "dayStartFieldY", nullptr, nullptr, 834, SHEET_INACTIVE},
    {8, "dayStartLaterX", "dayStartLaterY", nullptr, nullptr, 650, SHEET_BUTTON},
    {9, "dayEndEarlierX", "dayEndEarlierY", nullptr, nullptr, 646, SHEET_BUTTON},
    {10, "dayEndFieldX", "dayEndFieldY", nullptr, nullptr, 834, SHEET_INACTIVE},
    {11, "dayEndLaterX", "dayEndLaterY", nullptr, nullptr, 650, SHEET_BUTTON},
    {12, "dayModeItemX", "dayModeItemY", nullptr, nullptr, 638, SHEET_BUTTON},
    {13, "dayModeRadioX", "dayModeRadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {14, "nightModeItemX", "nightModeItemY", nullptr, nullptr, 642, SHEET_BUTTON},
    {15, "nightModeRadioX", "nightModeRadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
};
// The items take slots 1..3 and the list below takes over from 4, so a new button cannot simply be
// given the next number. The list's rows and page buttons are not in this table;
// qdx_sheet_ListRects works them out.
const SheetItem kSettingsMapPoiClasses[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1647)", 1647, SHEET_AREA},
    {1, "selectAllButtonX", "selectAllButtonY", nullptr, nullptr, 560, SHEET_BUTTON},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};
// The columns are first slot, x, y, w, h, rows per page, rows shown and style; a null rows-shown
// cell means a full page. Except in the own-rows style, the first slot is the previous-page
// button, the next one the next-page button, and rows follow: here 4, 5 and then 6 onward. The
// slot is a cell too, so it is written as text.
const SheetList kMapPoiClassesList[] = {
    {"4", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_EXCHANGE}};
// The second display page repeats slots 0..3 and has its own rows at 18..23, an item on each even
// slot and its check on the odd slot after it. Slots 16 and 17 are on neither page, so the
// numbering leaves a gap between the two.
const SheetItem kSettingsDisplaySettings2[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1644)", 1644, SHEET_AREA},
    {0, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {1, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {18, "switch1ItemX", "switch1ItemY", nullptr, nullptr, 660, SHEET_BUTTON},
    {19, "switch1CheckX", "switch1CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {20, "switch2ItemX", "switch2ItemY", nullptr, nullptr, 664, SHEET_BUTTON},
    {21, "switch2CheckX", "switch2CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {22, "switch3ItemX", "switch3ItemY", nullptr, nullptr, 1831, SHEET_BUTTON},
    {23, "switch3CheckX", "switch3CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
};

// The line boxes at the page's own spacing: pitch (H - title bar - line height - 40) / 4
// from 15 below the title bar, without the edition line.
const SheetItem kAbout[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "CommonGeometry.titleBarHeight", 1650, SHEET_AREA},
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {-1, "productLineX", "CommonGeometry.titleBarHeight+15", "lineWidth", "lineHeight", -1, SHEET_AREA},
    {-1, "versionLineX", "CommonGeometry.titleBarHeight+15+(H-CommonGeometry.titleBarHeight-lineHeight-40)/4",
     "lineWidth", "lineHeight", -1, SHEET_AREA},
    {-1, "infoLineX", "CommonGeometry.titleBarHeight+15+2*((H-CommonGeometry.titleBarHeight-lineHeight-40)/4)",
     "lineWidth", "lineHeight", -1, SHEET_AREA},
    {-1, "contactLinesX", "CommonGeometry.titleBarHeight+15+3*((H-CommonGeometry.titleBarHeight-lineHeight-40)/4)",
     "lineWidth", "lineHeight", -1, SHEET_AREA},
    {-1, "contactLinesX", "CommonGeometry.titleBarHeight+15+4*((H-CommonGeometry.titleBarHeight-lineHeight-40)/4)",
     "lineWidth", "lineHeight", -1, SHEET_AREA},
};

// Rows and page buttons where the screen computes them at layout, from the first row; the
// three buttons at the bottom stand where the port page has its own.
const SheetItem kBluetoothDevice[] = {
    {0, "GpsPortGeometry.applyButtonX", "GpsPortGeometry.applyButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {1, "GpsPortGeometry.cancelButtonX", "GpsPortGeometry.cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {2, "GpsPortGeometry.searchButtonX", "GpsPortGeometry.searchButtonY", nullptr, nullptr, 701, SHEET_BUTTON},
    {-1, "foundTextX", "foundTextY", "foundTextWidth", "foundTextHeight", -1, SHEET_AREA | SHEET_OVERHANG},
    {3, "rowX+w(695)+1", "firstRowY", nullptr, nullptr, 484, SHEET_BUTTON},
    {4, "rowX+w(695)+1", "firstRowY+(rowsPerPage-1)*(h(695)+rowGap)+h(695)-h(488)", nullptr, nullptr, 488,
     SHEET_BUTTON},
};
// The rows keep to the screen below the found text; the page buttons follow them.
const SheetList kBluetoothDeviceList[] = {{"firstRowSlot", "0", "foundTextY", "W", "H-foundTextY", "rowsPerPage",
                                           nullptr, SHEET_LIST_OWN_ROWS, "rowX", "firstRowY", "rowGap", 695}};

// The list as the list widget lays it out with the panel hidden, and beside the
// handwriting pad (moved by the mirror offset).
const SheetItem kDistrictBrowse[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    // Placed but not enabled: the screen sets their states by the list's depth.
    {3, "upLevelButtonX", "upLevelButtonY", nullptr, nullptr, 1379, SHEET_INACTIVE},
    {4, "chooseButtonX", "chooseButtonY", nullptr, nullptr, 1383, SHEET_INACTIVE},
    {-1, "SearchFieldGeometry.searchFieldX", "SearchFieldGeometry.searchFieldY", "SearchFieldGeometry.searchFieldWidth",
     "SearchFieldGeometry.searchFieldHeight", -1, SHEET_AREA},
};

// The four row plates share picture 1708 and so always have one size. Start and destination
// markers are inactive, while the via and avoid markers are buttons. Slots 6 and 10 have no entry
// here; the numbers around them are kept as the screen places them, so the table must not be
// renumbered to close the gaps.
const SheetItem kRoutePlan[] = {
    {0, "calculateButtonX", "calculateButtonY", nullptr, nullptr, 530, SHEET_BUTTON},
    {1, "deletePointButtonX", "deletePointButtonY", nullptr, nullptr, 526, SHEET_BUTTON},
    {2, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {3, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {4, "startRowX", "startRowY", nullptr, nullptr, 1708, SHEET_BUTTON},
    {5, "viaRowX", "viaRowY", nullptr, nullptr, 1708, SHEET_BUTTON},
    {7, "avoidRowX", "avoidRowY", nullptr, nullptr, 1708, SHEET_BUTTON},
    {8, "destinationRowX", "destinationRowY", nullptr, nullptr, 1708, SHEET_BUTTON},
    {9, "viaMarkerX", "viaMarkerY", nullptr, nullptr, 506, SHEET_BUTTON},
    {11, "destinationMarkerX", "destinationMarkerY", nullptr, nullptr, 514, SHEET_INACTIVE},
    {12, "avoidMarkerX", "avoidMarkerY", nullptr, nullptr, 510, SHEET_BUTTON},
    {13, "startMarkerX", "startMarkerY", nullptr, nullptr, 502, SHEET_INACTIVE},
    {14, "saveRouteButtonX", "saveRouteButtonY", nullptr, nullptr, 518, SHEET_BUTTON},
    {15, "routeListButtonX", "routeListButtonY", nullptr, nullptr, 522, SHEET_BUTTON},
    {16, "preferenceButtonX", "preferenceButtonY", nullptr, nullptr, 1926, SHEET_BUTTON},
};

// The list rectangle with its page buttons at its right edge, as the list widget lays it.
// The place position map: the bottom bar, its toggle, use this position and back over the
// common map buttons from slot 7.
const SheetItem kPlaceMap[] = {
    {0, "mainMapButtonX", "mainMapButtonY", nullptr, nullptr, 293, SHEET_BUTTON},
    {1, "keywordSearchButtonX", "keywordSearchButtonY", nullptr, nullptr, 864, SHEET_BUTTON},
    {2, "quickNearbyButtonX", "quickNearbyButtonY", nullptr, nullptr, 868, SHEET_BUTTON},
    {3, "navigationMenuButtonX", "navigationMenuButtonY", nullptr, nullptr, 297, SHEET_BUTTON},
    {4, "barToggleButtonX", "barToggleButtonY", "w(836)", "h(836)", 1923, SHEET_BUTTON},
    {5, "usePositionButtonX", "usePositionButtonY", nullptr, nullptr, 281, SHEET_BUTTON},
    {6, "backButtonX", "backButtonY", "w(895)", "h(895)", 895, SHEET_BUTTON},
};

// The four place slots and the edit button follow back and map. The third and fourth slot buttons
// show the same picture, 798, so these two are the same size, while the first two are sized by
// pictures of their own.
const SheetItem kQuickPlaces[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "slotButton1X", "slotButton1Y", nullptr, nullptr, 790, SHEET_BUTTON},
    {3, "slotButton2X", "slotButton2Y", nullptr, nullptr, 794, SHEET_BUTTON},
    {4, "slotButton3X", "slotButton3Y", nullptr, nullptr, 798, SHEET_BUTTON},
    {5, "slotButton4X", "slotButton4Y", nullptr, nullptr, 798, SHEET_BUTTON},
    {6, "editButtonX", "editButtonY", nullptr, nullptr, 705, SHEET_BUTTON},
};

// The table pairs the four labels at slots 0..3 with the four place buttons at 4..7, so label n
// and its place button are four slots apart. The place buttons share picture 1888 and have one
// size; only their positions are separate fields.
const SheetItem kQuickPlaceEdit[] = {
    {0, "plate1X", "plate1Y", nullptr, nullptr, 802, SHEET_BUTTON},
    {1, "plate2X", "plate2Y", nullptr, nullptr, 806, SHEET_BUTTON},
    {2, "label3ButtonX", "label3ButtonY", nullptr, nullptr, 810, SHEET_BUTTON},
    {3, "label4ButtonX", "label4ButtonY", nullptr, nullptr, 814, SHEET_BUTTON},
    {4, "place1ButtonX", "place1ButtonY", nullptr, nullptr, 1888, SHEET_BUTTON},
    {5, "place2ButtonX", "place2ButtonY", nullptr, nullptr, 1888, SHEET_BUTTON},
    {6, "place3ButtonX", "place3ButtonY", nullptr, nullptr, 1888, SHEET_BUTTON},
    {7, "place4ButtonX", "place4ButtonY", nullptr, nullptr, 1888, SHEET_BUTTON},
    {8, "saveButtonX", "saveButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {9, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};

// Eight buttons in slots 0..7; the list is described by kRouteListList and begins at slot 8.
// Adding a button with slot 8 would put two things on one number, and the overlap pairs below,
// which are written with the list's slot numbers, would then allow a clash they were not meant
// for.
const SheetItem kRouteList[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "loadButtonX", "loadButtonY", nullptr, nullptr, 498, SHEET_BUTTON},
    {3, "deleteButtonX", "deleteButtonY", nullptr, nullptr, 468, SHEET_BUTTON},
    {4, "renameButtonX", "renameButtonY", nullptr, nullptr, 472, SHEET_BUTTON},
    {5, "importButtonX", "importButtonY", nullptr, nullptr, 476, SHEET_BUTTON},
    {6, "exportButtonX", "exportButtonY", nullptr, nullptr, 480, SHEET_BUTTON},
    {7, "deleteAllButtonX", "deleteAllButtonY", nullptr, nullptr, 564, SHEET_BUTTON},
};
// The Part's list width leaves the rows running five pixels under the page buttons at
// 800x480 (w(484) + w(546) - 5).
const int kRouteListOverlaps[][2] = {{8, 10}, {8, 11}, {8, 12}, {8, 13}, {9, 10}, {9, 11}, {9, 12}, {9, 13}};
// From slot 8 the page buttons are 8 and 9 and the rows 10 onward. That is what the pairs in
// kRouteListOverlaps name: each page button against rows 10..13, which covers up to four rows a
// page. If a layout set had a fifth row, its slot 14 would not be covered.
const SheetList kRouteListList[] = {{"8", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_TITLE}};

// One table for three screens: route import, route export and track export name different records,
// so every bare field here must exist in all three of RouteImportGeometry, RouteExportGeometry and
// TrackExportGeometry. Slot 1 has no entry. The check boxes are areas without slot, so they do not
// push the list up from slot 5.
const SheetItem kRouteExchange[] = {
    {0, "transferButtonX", "transferButtonY", nullptr, nullptr, 552, SHEET_BUTTON},
    {2, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {3, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {4, "selectAllButtonX", "selectAllButtonY", "w(560)", "h(560)", 560, SHEET_BUTTON},
    {-1, "checkBox1X", "checkBox1Y", nullptr, nullptr, 1287, SHEET_AREA},
    {-1, "checkBox2X", "checkBox2Y", nullptr, nullptr, 1287, SHEET_AREA},
    {-1, "checkBox3X", "checkBox3Y", nullptr, nullptr, 1287, SHEET_AREA},
    {-1, "checkBox4X", "checkBox4Y", nullptr, nullptr, 1287, SHEET_AREA},
};

// The same for the exchange lists: w(484) + w(492) - 6 at 800x480.
const int kRouteExchangeOverlaps[][2] = {{5, 7}, {5, 8}, {5, 9}, {5, 10}, {6, 7}, {6, 8}, {6, 9}, {6, 10}};
// The list of the three exchange screens. Its page buttons are slots 5 and 6 and its rows start at
// 7, which is why kRouteExchangeOverlaps pairs 5 and 6 with 7..10. The rectangle comes from
// whichever record the screen names, the style fixes the row picture for all three.
const SheetList kRouteExchangeList[] = {
    {"5", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_EXCHANGE}};

// The two menu pages divide one run of slots, 0..14, between them: this page has 3, 5, 6, 7, 9 and
// 10, the other 2, 4, 8 and 11..14, and only back and map at 0 and 1 are on both. A new item
// therefore needs a number that is free on both pages.
const SheetItem kSearchMenu1[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {3, "nextPageItemX", "nextPageItemY", nullptr, nullptr, 362, SHEET_BUTTON},
    {5, "crossingItemX", "crossingItemY", nullptr, nullptr, 396, SHEET_BUTTON},
    {6, "recentItemX", "recentItemY", nullptr, nullptr, 400, SHEET_BUTTON},
    {7, "pointOnMapItemX", "pointOnMapItemY", nullptr, nullptr, 404, SHEET_BUTTON},
    {9, "categoryItemX", "categoryItemY", nullptr, nullptr, 412, SHEET_BUTTON},
    {10, "districtItemX", "districtItemY", nullptr, nullptr, 416, SHEET_BUTTON},
    // 480x640's box runs past the right edge.
    {-1, "PageIndicatorGeometry.x", "PageIndicatorGeometry.y", "PageIndicatorGeometry.width",
     "PageIndicatorGeometry.height", -1, SHEET_AREA | SHEET_OVERHANG},
};
// The transit item is drawn over the empty slot, which stays disabled.
const SheetItem kSearchMenu2[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "previousPageItemX", "previousPageItemY", nullptr, nullptr, 366, SHEET_BUTTON},
    {4, "quickPlacesItemX", "quickPlacesItemY", nullptr, nullptr, 392, SHEET_BUTTON},
    {8, "storedPlaceItemX", "storedPlaceItemY", nullptr, nullptr, 408, SHEET_BUTTON},
    {11, "nameSearchItemX", "nameSearchItemY", nullptr, nullptr, 420, SHEET_BUTTON},
    {12, "cityKeywordItemX", "cityKeywordItemY", nullptr, nullptr, 1894, SHEET_BUTTON},
    {13, "emptySlotX", "emptySlotY", nullptr, nullptr, 1904, SHEET_INACTIVE},
    {14, "transitItemX", "transitItemY", nullptr, nullptr, 1976, SHEET_BUTTON},
};
// The first of two pages over QuickNearbyGeometry. Slots 0..2 appear on both pages, this page adds
// 3..8 and the other 9..14, so no item slot is used for two things. Item n is slot n+2 on this
// page: item 5 is slot 7.
const SheetItem kQuickNearby1[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "radiusButtonX", "radiusButtonY", nullptr, nullptr, 1280, SHEET_BUTTON},
    {3, "item1X", "item1Y", nullptr, nullptr, 424, SHEET_BUTTON},
    {4, "item2X", "item2Y", nullptr, nullptr, 428, SHEET_BUTTON},
    {5, "item3X", "item3Y", nullptr, nullptr, 432, SHEET_BUTTON},
    {6, "item4X", "item4Y", nullptr, nullptr, 436, SHEET_BUTTON},
    {7, "item5X", "item5Y", nullptr, nullptr, 440, SHEET_BUTTON},
    {8, "nextPageItemX", "nextPageItemY", nullptr, nullptr, 362, SHEET_BUTTON},
};
// Items 6 to 10 take slots 9 to 13, one further from their number than on the first page, because
// slot 8 is the first page's paging item. Each page has its own paging item, 362 at slot 8 and 366
// at slot 14.
const SheetItem kQuickNearby2[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "radiusButtonX", "radiusButtonY", nullptr, nullptr, 1280, SHEET_BUTTON},
    {9, "item6X", "item6Y", nullptr, nullptr, 444, SHEET_BUTTON},
    {10, "item7X", "item7Y", nullptr, nullptr, 448, SHEET_BUTTON},
    {11, "item8X", "item8Y", nullptr, nullptr, 452, SHEET_BUTTON},
    {12, "item9X", "item9Y", nullptr, nullptr, 456, SHEET_BUTTON},
    {13, "item10X", "item10Y", nullptr, nullptr, 460, SHEET_BUTTON},
    {14, "previousPageItemX", "previousPageItemY", nullptr, nullptr, 366, SHEET_BUTTON},
};

// The keyword search: the title band with its keyword box, the four buttons and the result
// list as each panel mode gives it (rows with a keyboard shown, beside the handwriting
// window, or all rows with the panel hidden).
const SheetItem kKeywordSearchTop[] = {
    {-1, "0", "0", "w(390)", "h(390)", 390, SHEET_AREA},
    {-1, "(W-w(1594))/2", "(h(390)-h(1594))/2", nullptr, nullptr, 1594, SHEET_AREA},
    {-1, "keywordTextX", "keywordTextY", "keywordTextWidth", "keywordTextHeight", -1, SHEET_AREA},
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "regionButtonX", "regionButtonY", nullptr, nullptr, 1022, SHEET_BUTTON},
    {3, "searchMenuButtonX", "searchMenuButtonY", nullptr, nullptr, 1018, SHEET_BUTTON},
};
// Its list's rows from slot 4, in the panel's three arrangements.
const SheetList kKeywordSearchKeyboardRows[] = {
    {"4", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", "rowsWithKeyboard", SHEET_LIST_DEFAULT}};
// Beside the handwriting pad the list moves by padListOffset and has its own width and height. The
// rows-shown cell gives what fits there, while rows per page remains the count with the panel
// hidden. The style is not final: qdx_sheet_ListRects picks default or pad-side rows according to
// the width.
const SheetList kKeywordSearchPadRows[] = {{"4", "listX+SearchFieldGeometry.padListOffset", "listY", "padListWidth",
                                            "padListHeight", "rowsPanelHidden", "rowsBesidePad",
                                            SHEET_LIST_BESIDE_PAD}};
// With the panel hidden there is no rows-shown cell, so a full page of rowsPanelHidden rows is
// laid out over the whole list height. The slots are the same as in the other two arrangements:
// page buttons 4 and 5, rows from 6.
const SheetList kKeywordSearchHiddenRows[] = {
    {"4", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", nullptr, SHEET_LIST_DEFAULT}};

// The candidate row starts on the last line of the band buttons (h(903) + h(1022) - 1) in
// the 480 wide sets: the region button over the row, or the search-menu button mirrored.
const int kKeywordSearchPadOverlaps[][2] = {{2, 84}, {2, 85}, {2, 86}, {2, 87}, {2, 88}, {2, 89}, {2, 90}, {2, 91},
                                            {3, 84}, {3, 85}, {3, 86}, {3, 87}, {3, 88}, {3, 89}, {3, 90}, {3, 91}};

// The search lists under a text field: the band buttons, then the list in the panel's
// three arrangements (the name search keeps only the region button's rectangle).
const SheetItem kSearchListBand[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "regionButtonX", "regionButtonY", nullptr, nullptr, 1022, SHEET_BUTTON},
    {-1, "regionButtonX", "regionButtonY", "w(1022)", "h(1022)", -1, SHEET_AREA},
    // Their text field at the left of the band, where the panel's sheet shows the keyword
    // search's centred one.
    {-1, "SearchFieldGeometry.searchFieldX", "SearchFieldGeometry.searchFieldY", "SearchFieldGeometry.searchFieldWidth",
     "SearchFieldGeometry.searchFieldHeight", -1, SHEET_AREA},
};
// This area shows the part of the list that stays above the keyboard: as high as the shown rows
// set edge to edge. With rowsWithKeyboard 3 and picture 1012 40 high it is 120 high. The list's
// own rectangle, which qdx_sheet_ListRects returns with the full listHeight, is a second and
// taller area on the same sheet.
const SheetItem kSearchListKeyboard = {-1, "listX", "listY", "listWidth", "rowsWithKeyboard*h(1012)", -1, SHEET_AREA};
// The same offset, width and height cells as kSearchListPadRows, so this area and the list
// rectangle from that table coincide. If one of the two is changed the other has to follow.
const SheetItem kSearchListPad = {-1, "listX+SearchFieldGeometry.padListOffset", "listY", "padListWidth",
                                  "padListHeight", -1, SHEET_AREA};
// The whole list rectangle, used when no panel takes space from it. Like the two items above it is
// copied into the screen tables below, so it must be defined before them: objects in one source
// file are initialised in the order in which they stand.
const SheetItem kSearchListHidden = {-1, "listX", "listY", "listWidth", "listHeight", -1, SHEET_AREA};
// Put together by index from kSearchListBand, so reordering that table changes these screens
// without any compile error. Index 3 is the region button's rectangle without a slot, used instead
// of index 2, which is the button itself. So slot 2 has no entry here although the list still
// starts at slot 3.
const SheetItem kNameSearchKeyboard[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[3], kSearchListBand[4],
                                         kSearchListKeyboard};
// The same band as with the keyboard; only the last item differs, taking the list's place beside
// the handwriting pad. Its rows come from kSearchListPadRows, which the screen's row in
// kSheetScreens must name together with this table.
const SheetItem kNameSearchPad[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[3], kSearchListBand[4],
                                         kSearchListPad};
// The variant for the hidden panel. Items, list table and panel mode are three separate columns of
// the screen's row, and they have to be changed together or the sheet would mix two arrangements.
const SheetItem kNameSearchHidden[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[3], kSearchListBand[4],
                                         kSearchListHidden};
// Shared by the crossing, category and stored place searches, each with its own record. These take
// index 2 of the band, the region button with slot 2, where the name search takes index 3. Each of
// their records must therefore have the list, region button and back and map fields under the same
// names.
const SheetItem kRegionListKeyboard[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[2], kSearchListBand[4],
                                         kSearchListKeyboard};
// The pad variant for the same three searches. Slot 2 is a real button here, and the pairs in
// kKeywordSearchPadOverlaps name it against the candidates at 84..91; in the name search, which
// uses the same pairs, the region rectangle has slot -1 and pairs with slot 2 match nothing.
const SheetItem kRegionListPad[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[2], kSearchListBand[4],
                                         kSearchListPad};
// The hidden variant for the crossing, category and stored place searches: the region button, the
// text field and the full list area, with rows from kSearchListHiddenRows.
const SheetItem kRegionListHidden[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[2], kSearchListBand[4],
                                         kSearchListHidden};
// The nearby results: back and map, then the list from slot 3 (its third slot stays
// switched off); the city keyword search (and the transit stop search, laid out with its
// values): back, map and the city button, then the list from slot 3. Both lists follow the
// panel's state with the same fields.
const SheetItem kNearbyResults[] = {kSearchListBand[0], kSearchListBand[1], kSearchListBand[4]};
// A search list with a button of its own at slot 2, cityButtonX, in the place where the other
// lists have the region button; both show picture 1022. The remaining entries are copies from
// kSearchListBand, so they follow any change made there.
const SheetItem kCityKeywordSearch[] = {
    kSearchListBand[0], kSearchListBand[1],
    {2, "cityButtonX", "cityButtonY", nullptr, nullptr, 1022, SHEET_BUTTON},
    kSearchListBand[4],
};
// The same one line in the 480 wide sets, under the city button: their panel follows five
// rows' slots, so the candidates are slots 74 on.
const int kCityKeywordPadOverlaps[][2] = {{2, 74}, {2, 75}, {2, 76}, {2, 77}, {2, 78}, {2, 79}, {2, 80}, {2, 81}};
// Rows for the nearby results and the city keyword search with the keyboard shown. It differs from
// kSearchListKeyboardRows only in the name of the rows-shown field, rowsPanelKeyboard, so the
// tables cannot be exchanged between the records. Page buttons are slots 3 and 4, rows start at 5.
const SheetList kPoiListKeyboardRows[] = {
    {"3", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", "rowsPanelKeyboard", SHEET_LIST_DEFAULT}};
// The pad arrangement for the same two screens. Width and height come from fields named for
// handwriting, while the sideways offset is the one shared offset in SearchFieldGeometry, so
// changing it moves the keyword, district and other search lists as well.
const SheetList kPoiListPadRows[] = {{"3", "listX+SearchFieldGeometry.padListOffset", "listY",
                                      "listWidthBesideHandwriting", "listHeightBesideHandwriting", "rowsPanelHidden",
                                      "rowsBesideHandwriting", SHEET_LIST_BESIDE_PAD}};
// All rows with the panel hidden. The three arrangements agree on slot 3 and on rowsPanelHidden as
// the page size, and the city search depends on this: its panel is numbered after the list, so a
// different page size in one mode would shift the panel's slots between modes.
const SheetList kPoiListHiddenRows[] = {
    {"3", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", nullptr, SHEET_LIST_DEFAULT}};

// Six radius rows, each with its radio mark at its place, OK and back.
const SheetItem kSearchRadius[] = {
    {-1, "0", "0", "CommonGeometry.titleBarWidth", "h(1643)", 1643, SHEET_AREA},
    {0, "radius1ItemX", "radius1ItemY", nullptr, nullptr, 594, SHEET_BUTTON},
    {1, "radius2ItemX", "radius2ItemY", nullptr, nullptr, 1256, SHEET_BUTTON},
    {2, "radius3ItemX", "radius3ItemY", nullptr, nullptr, 1260, SHEET_BUTTON},
    {3, "radius4ItemX", "radius4ItemY", nullptr, nullptr, 1264, SHEET_BUTTON},
    {4, "radius5ItemX", "radius5ItemY", nullptr, nullptr, 1268, SHEET_BUTTON},
    {5, "radius6ItemX", "radius6ItemY", nullptr, nullptr, 1272, SHEET_BUTTON},
    {6, "radius1RadioX", "radius1RadioY", nullptr, nullptr, 1285, SHEET_INACTIVE},
    {7, "radius2RadioX", "radius2RadioY", nullptr, nullptr, 1285, SHEET_INACTIVE},
    {8, "radius3RadioX", "radius3RadioY", nullptr, nullptr, 1285, SHEET_INACTIVE},
    {9, "radius4RadioX", "radius4RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {10, "radius5RadioX", "radius5RadioY", nullptr, nullptr, 1285, SHEET_INACTIVE},
    {11, "radius6RadioX", "radius6RadioY", nullptr, nullptr, 1285, SHEET_INACTIVE},
    {12, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {13, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
};

// The popup picture is drawn keyed, the two buttons over it.
const SheetItem kSearchTogglePopup[] = {
    {-1, "popupX", "popupY", nullptr, nullptr, 1432, SHEET_AREA},
    {0, "closeButtonX", "closeButtonY", nullptr, nullptr, 1851, SHEET_BUTTON},
    {1, "switchButtonX", "switchButtonY", "w(1435)", "h(1435)", 1438, SHEET_BUTTON},
};

// The first row shows where the turn picture and the text box fall inside a row; the time
// box runs past the right edge in 640x480 and 480x272 (its text starts at its x).
const SheetItem kItinerary[] = {
    {-1, "0", "0", nullptr, nullptr, 1674, SHEET_AREA},
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 306, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 310, SHEET_BUTTON},
    {6, "showOnMapButtonX", "showOnMapButtonY", nullptr, nullptr, 1424, SHEET_BUTTON},
    {7, "addPointButtonX", "addPointButtonY", nullptr, nullptr, 1428, SHEET_BUTTON},
    {-1, "rowX+turnPictureOffsetX", "firstRowY+turnPictureOffsetY", "w(173)", "h(173)", 173, SHEET_AREA},
    {-1, "rowX+rowTextOffsetX", "firstRowY+rowTextOffsetY", "w(546)-rowTextOffsetX", "h(546)-rowTextOffsetY", -1,
     SHEET_AREA},
    {-1, "totalDistanceX", "totalDistanceY", "totalDistanceWidth", "totalDistanceHeight", -1, SHEET_AREA},
    {-1, "totalTimeX", "totalTimeY", "totalTimeWidth", "totalTimeHeight", -1, SHEET_AREA | SHEET_OVERHANG},
};
// The rows stand left of their page column, from the first row down to the screen's bottom
// edge (the page buttons keep to their own lines lower down).
const SheetList kItineraryList[] = {{"firstRowSlot", "rowX", "firstRowY", "previousPageButtonX+w(306)-rowX",
                                     "H-firstRowY", "rowsPerPage", nullptr,
                                     SHEET_LIST_OWN_ROWS, "rowX", "firstRowY", "rowGap", 546}};

// The picture viewer's main map topic: the explanation picture over the whole screen, the
// exit button and sixteen hotspots that take the main map's own places and sizes.
const SheetItem kHelpViewerMainMap[] = {
    {-1, "0", "0", "W", "H", 1568, SHEET_AREA},
    {0, "exitButtonX", "exitButtonY", nullptr, nullptr, 1534, SHEET_BUTTON},
    {1, "CommonMapButtonsGeometry.volumeButtonX", "CommonMapButtonsGeometry.volumeButtonY", "w(845)", "h(845)", -1,
     SHEET_BUTTON},
    {2, "CommonMapButtonsGeometry.viewModeButtonX", "CommonMapButtonsGeometry.viewModeButtonY", "w(1140)", "h(1140)", -1,
     SHEET_BUTTON},
    {3, "CommonMapButtonsGeometry.gpsButtonX", "CommonMapButtonsGeometry.gpsButtonY", "w(1781)", "h(1781)", -1,
     SHEET_BUTTON},
    {4, "CommonMapButtonsGeometry.zoomBarButtonX", "CommonMapButtonsGeometry.zoomBarButtonY", "w(1113)", "h(1113)", -1,
     SHEET_BUTTON},
    {5, "CommonMapButtonsGeometry.preset1ButtonX", "CommonMapButtonsGeometry.preset1ButtonY", "w(1691)", "h(1691)", -1,
     SHEET_BUTTON},
    {6, "CommonMapButtonsGeometry.preset2ButtonX", "CommonMapButtonsGeometry.preset2ButtonY", "w(1695)", "h(1695)", -1,
     SHEET_BUTTON},
    {7, "CommonMapButtonsGeometry.preset3ButtonX", "CommonMapButtonsGeometry.preset3ButtonY", "w(1699)", "h(1699)", -1,
     SHEET_BUTTON},
    {8, "CommonMapButtonsGeometry.zoomInButtonX", "CommonMapButtonsGeometry.zoomInButtonY", "w(851)", "h(851)", -1,
     SHEET_BUTTON},
    {9, "CommonMapButtonsGeometry.zoomOutButtonX", "CommonMapButtonsGeometry.zoomOutButtonY", "w(855)", "h(855)", -1,
     SHEET_BUTTON},
    {10, "MainMapGeometry.menuButtonX", "MainMapGeometry.menuButtonY", "w(860)", "h(860)", -1, SHEET_BUTTON},
    {11, "MainMapGeometry.searchButtonX", "MainMapGeometry.searchButtonY", "w(864)", "h(864)", -1, SHEET_BUTTON},
    {12, "MainMapGeometry.nearbyButtonX", "MainMapGeometry.nearbyButtonY", "w(868)", "h(868)", -1, SHEET_BUTTON},
    {13, "MainMapGeometry.navigationMenuButtonX", "MainMapGeometry.navigationMenuButtonY", "w(297)", "h(297)", -1,
     SHEET_BUTTON},
    {14, "RoadNameBarGeometry.vehicleRoadBarX", "RoadNameBarGeometry.roadBarY", "w(899)", "h(899)", -1, SHEET_BUTTON},
    {15, "MainMapGeometry.nextTurnDistanceX", "MainMapGeometry.nextTurnDistanceY", "MainMapGeometry.nextTurnDistanceWidth",
     "MainMapGeometry.nextTurnDistanceHeight", -1, SHEET_BUTTON},
    {16, "NextRoadLineGeometry.nextRoadNameX", "NextRoadLineGeometry.nextRoadNameY", "NextRoadLineGeometry.nextRoadNameWidth",
     "NextRoadLineGeometry.nextRoadNameHeight", -1, SHEET_BUTTON},
};

// The two text boxes of the map's top line run under the distance field and the first map
// buttons in the short sets, as the text does on the map itself.
const int kHelpViewerMainMapOverlaps[][2] = {{15, 16}, {1, 16}, {2, 16}};

// The other three topics of the viewer: the browse screen (slot 5 switched off, at the
// first preset's place), the main menu and the navigation menu, each hotspot on its
// element of the pictured screen.
const SheetItem kHelpViewerMapBrowse[] = {
    {-1, "0", "0", "W", "H", 1586, SHEET_AREA},
    {0, "topicExitButtonX", "topicExitButtonY", nullptr, nullptr, 1534, SHEET_BUTTON},
    {1, "CommonMapButtonsGeometry.volumeButtonX", "CommonMapButtonsGeometry.volumeButtonY", "w(845)", "h(845)", -1,
     SHEET_BUTTON},
    {2, "CommonMapButtonsGeometry.viewModeButtonX", "CommonMapButtonsGeometry.viewModeButtonY", "w(1140)", "h(1140)", -1,
     SHEET_BUTTON},
    {3, "CommonMapButtonsGeometry.gpsButtonX", "CommonMapButtonsGeometry.gpsButtonY", "w(1781)", "h(1781)", -1,
     SHEET_BUTTON},
    {4, "CommonMapButtonsGeometry.zoomBarButtonX", "CommonMapButtonsGeometry.zoomBarButtonY", "w(1113)", "h(1113)", -1,
     SHEET_BUTTON},
    {5, "CommonMapButtonsGeometry.preset1ButtonX", "CommonMapButtonsGeometry.preset1ButtonY", "w(1691)", "h(1691)", -1,
     SHEET_INACTIVE},
    {6, "CommonMapButtonsGeometry.preset2ButtonX", "CommonMapButtonsGeometry.preset2ButtonY", "w(1695)", "h(1695)", -1,
     SHEET_BUTTON},
    {7, "CommonMapButtonsGeometry.preset3ButtonX", "CommonMapButtonsGeometry.preset3ButtonY", "w(1699)", "h(1699)", -1,
     SHEET_BUTTON},
    {8, "CommonMapButtonsGeometry.zoomInButtonX", "CommonMapButtonsGeometry.zoomInButtonY", "w(851)", "h(851)", -1,
     SHEET_BUTTON},
    {9, "CommonMapButtonsGeometry.zoomOutButtonX", "CommonMapButtonsGeometry.zoomOutButtonY", "w(855)", "h(855)", -1,
     SHEET_BUTTON},
    {10, "MapBrowseGeometry.menuButtonX", "MapBrowseGeometry.menuButtonY", "w(860)", "h(860)", -1, SHEET_BUTTON},
    {11, "MapBrowseGeometry.searchButtonX", "MapBrowseGeometry.searchButtonY", "w(864)", "h(864)", -1, SHEET_BUTTON},
    {12, "MapBrowseGeometry.nearbyButtonX", "MapBrowseGeometry.nearbyButtonY", "w(868)", "h(868)", -1, SHEET_BUTTON},
    {13, "MapBrowseGeometry.navigationMenuButtonX", "MapBrowseGeometry.navigationMenuButtonY", "w(297)", "h(297)", -1,
     SHEET_BUTTON},
    {14, "MapBrowseGeometry.barToggleX", "MapBrowseGeometry.barToggleY", "w(836)", "h(836)", -1, SHEET_BUTTON},
    {15, "MapBrowseGeometry.destinationButtonX", "MapBrowseGeometry.destinationButtonY", "w(269)", "h(269)", -1,
     SHEET_BUTTON},
    {16, "MapBrowseGeometry.startButtonX", "MapBrowseGeometry.startButtonY", "w(273)", "h(273)", -1, SHEET_BUTTON},
    {17, "MapBrowseGeometry.storedPlaceButtonX", "MapBrowseGeometry.storedPlaceButtonY", "w(277)", "h(277)", -1,
     SHEET_BUTTON},
};

// Hotspots have picture -1 and give their size through cells, since the button is already part of
// the picture behind them. Their slots are not the main menu's own numbers plus one: exit is 6,
// settings 7 and help 8 here, while kMainMenu has settings at 5, help at 6 and exit at 7. The
// position fields are read from MainMenuGeometry, so the hotspots move with the real buttons.
const SheetItem kHelpViewerMainMenu[] = {
    {-1, "0", "0", "W", "H", 1609, SHEET_AREA},
    {0, "topicExitButtonX", "topicExitButtonY", nullptr, nullptr, 1534, SHEET_BUTTON},
    {1, "MainMenuGeometry.mapButtonX", "MainMenuGeometry.mapButtonY", "w(903)", "h(903)", -1, SHEET_BUTTON},
    {2, "MainMenuGeometry.backButtonX", "MainMenuGeometry.backButtonY", "w(907)", "h(907)", -1, SHEET_BUTTON},
    {3, "MainMenuGeometry.routePlanButtonX", "MainMenuGeometry.routePlanButtonY", "w(318)", "h(318)", -1, SHEET_BUTTON},
    {4, "MainMenuGeometry.placeGroupsButtonX", "MainMenuGeometry.placeGroupsButtonY", "w(322)", "h(322)", -1,
     SHEET_BUTTON},
    {5, "MainMenuGeometry.tracksButtonX", "MainMenuGeometry.tracksButtonY", "w(326)", "h(326)", -1, SHEET_BUTTON},
    {6, "MainMenuGeometry.exitButtonX", "MainMenuGeometry.exitButtonY", "w(338)", "h(338)", -1, SHEET_BUTTON},
    {7, "MainMenuGeometry.settingsButtonX", "MainMenuGeometry.settingsButtonY", "w(330)", "h(330)", -1, SHEET_BUTTON},
    {8, "MainMenuGeometry.helpButtonX", "MainMenuGeometry.helpButtonY", "w(334)", "h(334)", -1, SHEET_BUTTON},
};

// Map and back come first here, at 1 and 2, while the navigation menu itself has them last. Their
// places come from StoredPlacesGeometry because that menu takes them from there too; using other
// fields would set the hotspots beside the pictured buttons. The size cells name the same pictures
// that kNavigationMenu shows.
const SheetItem kHelpViewerNavigationMenu[] = {
    {-1, "0", "0", "W", "H", 1610, SHEET_AREA},
    {0, "topicExitButtonX", "topicExitButtonY", nullptr, nullptr, 1534, SHEET_BUTTON},
    {1, "StoredPlacesGeometry.mapButtonX", "StoredPlacesGeometry.mapButtonY", "w(903)", "h(903)", -1, SHEET_BUTTON},
    {2, "StoredPlacesGeometry.backButtonX", "StoredPlacesGeometry.backButtonY", "w(907)", "h(907)", -1, SHEET_BUTTON},
    {3, "NavigationMenuGeometry.simulateButtonX", "NavigationMenuGeometry.simulateButtonY", "w(1323)", "h(1323)", -1,
     SHEET_BUTTON},
    {4, "NavigationMenuGeometry.cancelRouteButtonX", "NavigationMenuGeometry.cancelRouteButtonY", "w(1327)", "h(1327)",
     -1, SHEET_BUTTON},
    {5, "NavigationMenuGeometry.quickPlacesButtonX", "NavigationMenuGeometry.quickPlacesButtonY", "w(1331)", "h(1331)",
     -1, SHEET_BUTTON},
    {6, "NavigationMenuGeometry.trackRecordButtonX", "NavigationMenuGeometry.trackRecordButtonY", "w(1335)", "h(1335)",
     -1, SHEET_BUTTON},
    {7, "NavigationMenuGeometry.itineraryButtonX", "NavigationMenuGeometry.itineraryButtonY", "w(1339)", "h(1339)", -1,
     SHEET_BUTTON},
    {8, "NavigationMenuGeometry.swapEndsButtonX", "NavigationMenuGeometry.swapEndsButtonY", "w(1343)", "h(1343)", -1,
     SHEET_BUTTON},
};

// The exit button stands over the pictured screen and is hit before any hotspot under it.
const int kHelpViewerExitOverlaps[][2] = {{0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},  {0, 6},
                                          {0, 7},  {0, 8},  {0, 9},  {0, 10}, {0, 11}, {0, 12},
                                          {0, 13}, {0, 14}, {0, 15}, {0, 16}, {0, 17}};

// Only the current step's hotspot is enabled, so the steps may lie over one another; the
// twelfth covers the screen and is not drawn here.
const SheetItem kHelpTour[] = {
    {0, "exitButtonX", "exitButtonY", nullptr, nullptr, 1534, SHEET_BUTTON},
    {1, "hotspot1X", "hotspot1Y", "w(864)", "h(864)", -1, SHEET_ALTERNATIVE},
    {2, "hotspot2X", "hotspot2Y", "w(1737)", "h(1737)", -1, SHEET_ALTERNATIVE},
    {3, "hotspot3X", "hotspot3Y", "w(980)", "h(980)", -1, SHEET_ALTERNATIVE},
    {4, "hotspot4X", "hotspot4Y", "w(1357)", "h(1357)", -1, SHEET_ALTERNATIVE},
    {5, "hotspot5X", "hotspot5Y", "w(1001)", "h(1001)", -1, SHEET_ALTERNATIVE},
    {6, "hotspot6X", "hotspot6Y", "w(932)", "h(932)", -1, SHEET_ALTERNATIVE},
    {7, "hotspot7X", "hotspot7Y", "w(1012)", "h(1012)", -1, SHEET_ALTERNATIVE},
    {8, "hotspot8X", "hotspot8Y", "w(269)", "h(269)", -1, SHEET_ALTERNATIVE},
    {9, "hotspot9X", "hotspot9Y", "w(738)", "h(738)", -1, SHEET_ALTERNATIVE},
    {10, "hotspot10X", "hotspot10Y", "w(1727)", "h(1727)", -1, SHEET_ALTERNATIVE},
    {11, "hotspot11X", "hotspot11Y", "w(1742)", "h(1742)", -1, SHEET_ALTERNATIVE},
};

// The GPS status screen: the chart picture (slot 2) and the three text slots only reserve
// their rectangles (the fixed slot width runs past the right edge of 240x320 beside the
// satellites line); the text lines of 640x480 run past the right edge and start at their x.
const SheetItem kGpsStatus[] = {
    {-1, "chartPictureX", "chartPictureY", nullptr, nullptr, 1441, SHEET_AREA},
    {-1, "0", "0", nullptr, nullptr, 1655, SHEET_AREA},
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "chartPictureX", "chartPictureY", "w(1441)", "h(1441)", -1, SHEET_INACTIVE},
    {3, "satellitesTextX", "satellitesTextY", "textBoxWidth", "textBoxHeight", -1, SHEET_INACTIVE | SHEET_OVERHANG},
    {4, "timeTextX", "timeTextY", "textBoxWidth", "textBoxHeight", -1, SHEET_INACTIVE | SHEET_OVERHANG},
    {5, "speedTextX", "speedTextY", "textBoxWidth", "textBoxHeight", -1, SHEET_INACTIVE | SHEET_OVERHANG},
    {-1, "satellitesTextX", "satellitesTextY", "satellitesTextWidth", "satellitesTextHeight", -1,
     SHEET_AREA | SHEET_OVERHANG},
    {-1, "timeTextX", "timeTextY", "timeTextWidth", "timeTextHeight", -1, SHEET_AREA | SHEET_OVERHANG},
    {-1, "speedTextX", "speedTextY", "speedTextWidth", "speedTextHeight", -1, SHEET_AREA | SHEET_OVERHANG},
    {-1, "skyPlotX", "skyPlotY", "skyPlotWidth", "skyPlotHeight", 1983, SHEET_AREA},
    {-1, "barsX", "barsY", "barWidth", "barHeight", -1, SHEET_AREA},
    // Twelve bars at the starting gap; 640x480's twelfth ends past the right edge.
    {-1, "barsX", "barsY", "12*barWidth+11*barGap", "barHeight", -1, SHEET_AREA | SHEET_OVERHANG},
};

// Three entries without a title band. The first two share picture 1737 and so have one size; the
// back entry takes its size from 1764. Only the positions are fields of this screen's record.
const SheetItem kGpsSource[] = {
    {0, "inactiveItemX", "inactiveItemY", nullptr, nullptr, 1737, SHEET_BUTTON},
    {1, "bluetoothItemX", "bluetoothItemY", nullptr, nullptr, 1737, SHEET_BUTTON},
    {2, "backItemX", "backItemY", nullptr, nullptr, 1764, SHEET_BUTTON},
};

// Each scroll bar fills the space between its two page buttons: it starts below the upper one and
// its height is the distance between the buttons less the upper one's height. With the upper
// button at 100 and 40 high and the lower at 220, the bar starts at 140, is 80 high and ends at
// 220. The status picture and the status text box share one corner and are listed as two areas.
const SheetItem kGpsPort[] = {
    {-1, "0", "0", nullptr, nullptr, 1675, SHEET_AREA},
    {-1, "statusX", "statusY", nullptr, nullptr, 1717, SHEET_AREA},
    {-1, "statusX", "statusY", "statusWidth", "statusHeight", -1, SHEET_AREA},
    {0, "applyButtonX", "applyButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {1, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {2, "searchButtonX", "searchButtonY", nullptr, nullptr, 701, SHEET_BUTTON},
    {3, "portPreviousPageButtonX", "portPreviousPageButtonY", nullptr, nullptr, 484, SHEET_BUTTON},
    {4, "portNextPageButtonX", "portNextPageButtonY", nullptr, nullptr, 488, SHEET_BUTTON},
    {5, "ratePreviousPageButtonX", "ratePreviousPageButtonY", nullptr, nullptr, 484, SHEET_BUTTON},
    {6, "rateNextPageButtonX", "rateNextPageButtonY", nullptr, nullptr, 488, SHEET_BUTTON},
    {-1, "portScrollBarX", "portPreviousPageButtonY+h(484)", "scrollBarWidth",
     "portNextPageButtonY-portPreviousPageButtonY-h(484)", -1, SHEET_AREA},
    {-1, "rateScrollBarX", "ratePreviousPageButtonY+h(484)", "scrollBarWidth",
     "rateNextPageButtonY-ratePreviousPageButtonY-h(484)", -1, SHEET_AREA},
};
// Three rows per list beside its page column.
const SheetList kGpsPortLists[] = {
    {"7", "portRowX", "portPreviousPageButtonY", "portPreviousPageButtonX+w(484)-portRowX",
     "portNextPageButtonY+h(488)-portPreviousPageButtonY", "3", nullptr, SHEET_LIST_OWN_ROWS, "portRowX",
     "portFirstRowY", "portRowGap", 695},
    {"10", "rateRowX", "ratePreviousPageButtonY", "ratePreviousPageButtonX+w(484)-rateRowX",
     "rateNextPageButtonY+h(488)-ratePreviousPageButtonY", "3", nullptr, SHEET_LIST_OWN_ROWS, "rateRowX",
     "rateFirstRowY", "rateRowGap", 695},
};

// Seven menu items follow back and map in slots 0 and 1. The last of them, slot 7, shows the
// filler picture 1904. There is no title band in this table, unlike in kHelpTopics.
const SheetItem kHelpMenu[] = {
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "helpTourItemX", "helpTourItemY", nullptr, nullptr, 1547, SHEET_BUTTON},
    {3, "helpTopicsItemX", "helpTopicsItemY", nullptr, nullptr, 1522, SHEET_BUTTON},
    {4, "aboutItemX", "aboutItemY", nullptr, nullptr, 1526, SHEET_BUTTON},
    {5, "topicListItemX", "topicListItemY", nullptr, nullptr, 1530, SHEET_BUTTON},
    {6, "helpPagesItemX", "helpPagesItemY", nullptr, nullptr, 1840, SHEET_BUTTON},
    {7, "emptySlotX", "emptySlotY", nullptr, nullptr, 1904, SHEET_BUTTON},
};

// The title area has null size cells, so it is exactly as large as picture 1678; other tables
// stretch theirs to titleBarWidth. The four topics are slots 2..5, and the last two slots show
// picture 1904 at positions of their own.
const SheetItem kHelpTopics[] = {
    {-1, "0", "0", nullptr, nullptr, 1678, SHEET_AREA},
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "mapBrowseTopicX", "mapBrowseTopicY", nullptr, nullptr, 1539, SHEET_BUTTON},
    {3, "mainMapTopicX", "mainMapTopicY", nullptr, nullptr, 1543, SHEET_BUTTON},
    {4, "mainMenuTopicX", "mainMenuTopicY", nullptr, nullptr, 1611, SHEET_BUTTON},
    {5, "navigationMenuTopicX", "navigationMenuTopicY", nullptr, nullptr, 1615, SHEET_BUTTON},
    {6, "emptySlot1X", "emptySlot1Y", nullptr, nullptr, 1904, SHEET_BUTTON},
    {7, "emptySlot2X", "emptySlot2Y", nullptr, nullptr, 1904, SHEET_BUTTON},
};

// The page picture is a disabled slot with the size of the first page.
const SheetItem kHelpPages[] = {
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {4, "pagePictureX", "pagePictureY", nullptr, nullptr, 1845, SHEET_INACTIVE},
};

// Topics 5..8 stand on the second page, in the rows of topics 1..4 (5 and 6 on rows of
// their own in 240x400), so they are drawn as alternatives.
const SheetItem kHelpTopicList[] = {
    {-1, "0", "0", nullptr, nullptr, 1690, SHEET_AREA},
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {4, "topicX[0]", "topicY[0]", nullptr, nullptr, 1855, SHEET_BUTTON},
    {5, "topicX[1]", "topicY[1]", nullptr, nullptr, 1858, SHEET_BUTTON},
    {6, "topicX[2]", "topicY[2]", nullptr, nullptr, 1861, SHEET_BUTTON},
    {7, "topicX[3]", "topicY[3]", nullptr, nullptr, 1864, SHEET_BUTTON},
    {8, "topicX[4]", "topicY[4]", nullptr, nullptr, 1867, SHEET_ALTERNATIVE},
    {9, "topicX[5]", "topicY[5]", nullptr, nullptr, 1870, SHEET_ALTERNATIVE},
    {10, "topicX[6]", "topicY[6]", nullptr, nullptr, 1873, SHEET_ALTERNATIVE},
    {11, "topicX[7]", "topicY[7]", nullptr, nullptr, 1876, SHEET_ALTERNATIVE},
};

// The slots match kHelpPages: map 0, back 1, the page buttons 2 and 3 and the page picture 4 as an
// inactive slot. It adds the title area and takes the size of the page from picture 1879, so other
// page pictures shown in this slot do not enter the sheet.
const SheetItem kHelpTopicPage[] = {
    {-1, "0", "0", nullptr, nullptr, 1690, SHEET_AREA},
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {4, "pagePictureX", "pagePictureY", nullptr, nullptr, 1879, SHEET_INACTIVE},
};

// The address book and the other screens of kept places, the tracks, the sound and skin
// pages, the name editor and the points of interest at a map point.
#define TITLE_BAND(picture) {-1, "0", "0", "CommonGeometry.titleBarWidth", "CommonGeometry.titleBarHeight", picture, SHEET_AREA}

// TITLE_BAND expands to an item with slot -1, so the buttons still number from 0. They fill 0..6,
// and the list starts right after them at 7. The navigation menu and its help picture read the map
// and back positions from this screen's record.
const SheetItem kStoredPlaces[] = {
    TITLE_BAND(1671),
    {0, "addButtonX", "addButtonY", nullptr, nullptr, 534, SHEET_BUTTON},
    {1, "deleteButtonX", "deleteButtonY", nullptr, nullptr, 468, SHEET_BUTTON},
    {2, "deleteAllButtonX", "deleteAllButtonY", nullptr, nullptr, 564, SHEET_BUTTON},
    {3, "showOnMapButtonX", "showOnMapButtonY", nullptr, nullptr, 568, SHEET_BUTTON},
    {4, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {5, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {6, "editButtonX", "editButtonY", nullptr, nullptr, 538, SHEET_BUTTON},
};
// Page buttons at slots 7 and 8, rows from 9. The first slot must be one above the highest button
// slot in kStoredPlaces; it is a literal in its own cell and does not follow when a button is
// added.
const SheetList kStoredPlacesList[] = {{"7", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_TITLE}};

// Nine buttons in slots 0..8, with the list from slot 9. The delete and rename pictures, 468 and
// 472, and import and export, 476 and 480, are the ones the route list shows too, so replacing
// such a picture resizes the buttons on both screens.
const SheetItem kTrackList[] = {
    TITLE_BAND(1654),
    {0, "followButtonX", "followButtonY", nullptr, nullptr, 464, SHEET_BUTTON},
    {1, "deleteButtonX", "deleteButtonY", nullptr, nullptr, 468, SHEET_BUTTON},
    {2, "renameButtonX", "renameButtonY", nullptr, nullptr, 472, SHEET_BUTTON},
    {3, "showOnMapButtonX", "showOnMapButtonY", nullptr, nullptr, 1424, SHEET_BUTTON},
    {4, "importButtonX", "importButtonY", nullptr, nullptr, 476, SHEET_BUTTON},
    {5, "exportButtonX", "exportButtonY", nullptr, nullptr, 480, SHEET_BUTTON},
    {6, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {7, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {8, "recordButtonX", "recordButtonY", nullptr, nullptr, 1280, SHEET_BUTTON},
};
// Page buttons at slots 9 and 10, rows from 11. No rows-shown cell, so the rows of a page are
// spread over the whole list height, the last one ending on the list's bottom edge.
const SheetList kTrackListList[] = {{"9", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_TITLE}};

// The check boxes stand over the left end of their rows and take no input.
const SheetItem kTrackImport[] = {
    TITLE_BAND(1653),
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {3, "selectAllButtonX", "selectAllButtonY", nullptr, nullptr, 560, SHEET_BUTTON},
    {4, "transferButtonX", "transferButtonY", nullptr, nullptr, 552, SHEET_BUTTON},
    {5, "pageUpButtonX", "pageUpButtonY", nullptr, nullptr, 484, SHEET_BUTTON},
    {6, "pageDownButtonX", "pageDownButtonY", nullptr, nullptr, 488, SHEET_BUTTON},
    {-1, "checkBox1X", "checkBox1Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "checkBox2X", "checkBox2Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "checkBox3X", "checkBox3Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "checkBox4X", "checkBox4Y", nullptr, nullptr, 1288, SHEET_AREA},
};
// The rows stand left of the page column, from the first row down to the bottom edge.
const SheetList kTrackImportList[] = {{"7", "rowX", "firstRowY", "pageUpButtonX+w(484)-rowX", "H-firstRowY",
                                       "rowsPerPage", nullptr,
                                       SHEET_LIST_OWN_ROWS, "rowX", "firstRowY", "rowGap", 492}};

// The three pages share OK, back and the page buttons; the marks take no input.
const SheetItem kSoundSettings1[] = {
    TITLE_BAND(1645),
    {0, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_INACTIVE},
    {1, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {5, "volumeTrackX", "volumeTrackY", nullptr, nullptr, 680, SHEET_INACTIVE},
    {6, "volumeKnobMinX", "volumeKnobY", nullptr, nullptr, 681, SHEET_BUTTON},
    {-1, "volumeKnobMaxX", "volumeKnobY", "w(681)", "h(681)", -1, SHEET_AREA},
    {7, "voiceChoice3ItemX", "voiceChoice3ItemY", nullptr, nullptr, 676, SHEET_BUTTON},
    {8, "voiceChoice3RadioX", "voiceChoice3RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {9, "voiceChoice1ItemX", "voiceChoice1ItemY", nullptr, nullptr, 668, SHEET_BUTTON},
    {10, "voiceChoice2ItemX", "voiceChoice2ItemY", nullptr, nullptr, 672, SHEET_BUTTON},
    {11, "voiceChoice1RadioX", "voiceChoice1RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
    {12, "voiceChoice2RadioX", "voiceChoice2RadioY", nullptr, nullptr, 1284, SHEET_INACTIVE},
};
// The middle page, so both page buttons are active; the first page has the previous button
// inactive and the last page the next button. The rows use slots 13..21, following the first
// page's 5..12. The distance row has five slots: item, check, lower, higher and an inactive field.
const SheetItem kSoundSettings2[] = {
    TITLE_BAND(1645),
    {0, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {1, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_BUTTON},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {13, "distanceItemX", "distanceItemY", nullptr, nullptr, 686, SHEET_BUTTON},
    {14, "distanceCheckX", "distanceCheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {15, "distanceLowerX", "distanceLowerY", nullptr, nullptr, 646, SHEET_BUTTON},
    {16, "distanceHigherX", "distanceHigherY", nullptr, nullptr, 650, SHEET_BUTTON},
    {17, "distanceFieldX", "distanceFieldY", nullptr, nullptr, 684, SHEET_INACTIVE},
    {18, "page2Switch1ItemX", "page2Switch1ItemY", nullptr, nullptr, 691, SHEET_BUTTON},
    {19, "page2Switch1CheckX", "page2Switch1CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {20, "page2Switch2ItemX", "page2Switch2ItemY", nullptr, nullptr, 1361, SHEET_BUTTON},
    {21, "page2Switch2CheckX", "page2Switch2CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
};
// The last page, with slots 22..28 after those of page 2. The caption at 22 takes no input. The
// three switches stand at 23..25 and their checks at 26..28, so a check is three slots after its
// item, where on page 2 it is the very next slot.
const SheetItem kSoundSettings3[] = {
    TITLE_BAND(1645),
    {0, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 626, SHEET_BUTTON},
    {1, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 630, SHEET_INACTIVE},
    {2, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
    {3, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {22, "page3CaptionX", "page3CaptionY", nullptr, nullptr, 690, SHEET_INACTIVE},
    {23, "page3Switch1ItemX", "page3Switch1ItemY", nullptr, nullptr, 1448, SHEET_BUTTON},
    {24, "page3Switch2ItemX", "page3Switch2ItemY", nullptr, nullptr, 1452, SHEET_BUTTON},
    {25, "page3Switch3ItemX", "page3Switch3ItemY", nullptr, nullptr, 1456, SHEET_BUTTON},
    {26, "page3Switch1CheckX", "page3Switch1CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {27, "page3Switch2CheckX", "page3Switch2CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
    {28, "page3Switch3CheckX", "page3Switch3CheckY", nullptr, nullptr, 1287, SHEET_INACTIVE},
};

// The two headers are placed disabled.
const SheetItem kSkinSettings[] = {
    TITLE_BAND(1633),
    {0, "skinHeaderX", "skinHeaderY", nullptr, nullptr, 709, SHEET_INACTIVE},
    {1, "skin1ItemX", "skin1ItemY", nullptr, nullptr, 1721, SHEET_BUTTON},
    {2, "skin2ItemX", "skin2ItemY", nullptr, nullptr, 1721, SHEET_BUTTON},
    {4, "mapColour3ItemX", "mapColour3ItemY", nullptr, nullptr, 1721, SHEET_BUTTON},
    {5, "mapColour2ItemX", "mapColour2ItemY", nullptr, nullptr, 1721, SHEET_BUTTON},
    {6, "mapColour1ItemX", "mapColour1ItemY", nullptr, nullptr, 1721, SHEET_BUTTON},
    {7, "mapColourHeaderX", "mapColourHeaderY", nullptr, nullptr, 713, SHEET_INACTIVE},
    {8, "backButtonX", "backButtonY", nullptr, nullptr, 606, SHEET_BUTTON},
    {9, "okButtonX", "okButtonY", nullptr, nullptr, 602, SHEET_BUTTON},
};

// The rows of the two paged screens stand beside their page column, between the top of
// the one page button and the bottom of the other.
const SheetItem kRecentDestinations[] = {
    TITLE_BAND(1662),
    {0, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 484, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 488, SHEET_BUTTON},
    {4, "deleteButtonX", "deleteButtonY", nullptr, nullptr, 1365, SHEET_BUTTON},
    {5, "deleteAllButtonX", "deleteAllButtonY", nullptr, nullptr, 1369, SHEET_BUTTON},
    {6, "chooseButtonX", "chooseButtonY", "w(602)", "h(602)", 1906, SHEET_BUTTON},
    {-1, "scrollTrackX", "previousPageButtonY+h(484)", "scrollTrackWidth", "nextPageButtonY-previousPageButtonY-h(484)",
     -1, SHEET_AREA},
};
// The style with its own rows: the first-slot cell is the slot of the first row, and no page
// buttons are produced, since slots 2 and 3 of the item table already have them. The rectangle
// reaches from the row's left edge to the right edge of the page column: with rowX 10, the button
// at 400 and 50 wide, w is 440 and the right edge 450.
const SheetList kRecentDestinationsList[] = {{"firstRowSlot", "rowX", "previousPageButtonY",
                                              "previousPageButtonX+w(484)-rowX",
                                              "nextPageButtonY+h(488)-previousPageButtonY", "rowsPerPage", nullptr,
                                              SHEET_LIST_OWN_ROWS, "rowX", "firstRowY", "rowGap", 572}};

// The scroll bar is as wide as scrollBarWidth and starts at the left edge of the previous-page
// button. It fills the height between the two page buttons, as on the GPS port page. The row slots
// come from the record's firstRowSlot, so this table does not show where they begin.
const SheetItem kGroupChoice[] = {
    TITLE_BAND(1672),
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "previousPageButtonX", "previousPageButtonY", nullptr, nullptr, 484, SHEET_BUTTON},
    {3, "nextPageButtonX", "nextPageButtonY", nullptr, nullptr, 488, SHEET_BUTTON},
    {-1, "previousPageButtonX", "previousPageButtonY+h(484)", "scrollBarWidth",
     "nextPageButtonY-previousPageButtonY-h(484)", -1, SHEET_AREA},
};
// Computed like the recent destinations: the rectangle runs from the top of the previous-page
// button to the bottom of the next-page button and includes the page column, while the rows
// themselves start at rowX and firstRowY and have the size of picture 572. Page buttons and rows
// may therefore lie inside this area without being outside the list.
const SheetList kGroupChoiceList[] = {{"firstRowSlot", "rowX", "previousPageButtonY", "previousPageButtonX+w(484)-rowX",
                                       "nextPageButtonY+h(488)-previousPageButtonY", "rowsPerPage", nullptr,
                                       SHEET_LIST_OWN_ROWS, "rowX", "firstRowY", "rowGap", 572}};

// The rows of the search lists under a text field (name, crossing, category and stored
// place search, from slot 3) in the panel's three arrangements: every row with the panel
// hidden, the rows above the keyboard, and the rows beside the handwriting window.
const SheetList kSearchListHiddenRows[] = {
    {"3", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", nullptr, SHEET_LIST_DEFAULT}};
// As many rows as rowsWithKeyboard allows, numbered within a page of rowsPanelHidden. When fewer
// are shown than a page holds they are set edge to edge from the top, so the shown rows end where
// the keyboard area begins and the spare height is not spread between them.
const SheetList kSearchListKeyboardRows[] = {
    {"3", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", "rowsWithKeyboard", SHEET_LIST_DEFAULT}};
// The pad arrangement for the name, crossing, category and stored place searches. It uses the same
// cells as the keyword search's pad rows except for the first slot, 3 instead of 4, because these
// screens have one band button fewer.
const SheetList kSearchListPadRows[] = {{"3", "listX+SearchFieldGeometry.padListOffset", "listY", "padListWidth",
                                         "padListHeight", "rowsPanelHidden", "rowsBesidePad",
                                         SHEET_LIST_BESIDE_PAD}};

// The district browse's list in the same three modes (the region choice and the other
// search lists take these places too).
const SheetList kDistrictBrowseHiddenList[] = {
    {"5", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", nullptr, SHEET_LIST_DEFAULT}};
// The district browse has buttons up to slot 4, so its list starts at 5 and its rows at 7. Its
// panel is numbered after the list by the page size, rowsPanelHidden, not by the fewer rows shown
// above the keyboard.
const SheetList kDistrictBrowseKeyboardList[] = {
    {"5", "listX", "listY", "listWidth", "listHeight", "rowsPanelHidden", "rowsWithKeyboard", SHEET_LIST_DEFAULT}};
// Beside the pad the list keeps slot 5 and the same page size, so the panel's slots are the same
// as with the keyboard or with the panel hidden, and only positions, row count and row style
// change.
const SheetList kDistrictBrowsePadList[] = {{"5", "listX+SearchFieldGeometry.padListOffset", "listY", "padListWidth",
                                             "padListHeight", "rowsPanelHidden", "rowsBesidePad",
                                             SHEET_LIST_BESIDE_PAD}};

// The name editor: its field, OK and cancel where the keyboard or the hidden panel leaves
// them, and in the half the handwriting window leaves free.
const SheetItem kNameEdit[] = {
    TITLE_BAND(1637),
    {-1, "fieldX", "fieldY", "fieldWidth", "fieldHeight", -1, SHEET_AREA},
    {0, "okButtonX", "okButtonY", nullptr, nullptr, 819, SHEET_BUTTON},
    {1, "cancelButtonX", "cancelButtonY", nullptr, nullptr, 823, SHEET_BUTTON},
};
// Only positions differ from kNameEdit: the field and both buttons read the fields ending in
// Handwriting, while slots, pictures and the field's size stay the same. The buttons must keep
// slots 0 and 1 in both tables, as the panel starts at slot 2 in all three name editor rows.
const SheetItem kNameEditPad[] = {
    TITLE_BAND(1637),
    {-1, "fieldXHandwriting", "fieldYHandwriting", "fieldWidth", "fieldHeight", -1, SHEET_AREA},
    {0, "okButtonXHandwriting", "okButtonYHandwriting", nullptr, nullptr, 819, SHEET_BUTTON},
    {1, "cancelButtonXHandwriting", "cancelButtonYHandwriting", nullptr, nullptr, 823, SHEET_BUTTON},
};

// The labels are still pictures; the 24 icons (pictures 218 on) stand in a grid inside the
// icon panel.
const SheetItem kPlaceEdit[] = {
    TITLE_BAND(1670),
    {0, "saveButtonX", "saveButtonY", nullptr, nullptr, 1357, SHEET_BUTTON},
    {1, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {2, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {3, "iconPanelX", "iconPanelY", "iconPanelWidth", "iconPanelHeight", 601, SHEET_AREA},
    {4, "nameLabelX", "nameLabelY", nullptr, nullptr, 598, SHEET_INACTIVE},
    {5, "soundLabelX", "soundLabelY", nullptr, nullptr, 599, SHEET_INACTIVE},
    {6, "secondTextLabelX", "secondTextLabelY", nullptr, nullptr, 600, SHEET_INACTIVE},
    {7, "nameFieldX", "nameFieldY", nullptr, nullptr, 1442, SHEET_BUTTON},
    {8, "soundFieldX", "soundFieldY", nullptr, nullptr, 1442, SHEET_BUTTON},
    {9, "secondTextFieldX", "secondTextFieldY", nullptr, nullptr, 1442, SHEET_BUTTON},
    {10, "positionButtonX", "positionButtonY", nullptr, nullptr, 733, SHEET_BUTTON},
};
// In 480x234 and 480x240 the icon rows overlap by three pixels (a row gap of -3).
const int kPlaceEditOverlaps[][2] = {{11, 19}, {12, 20}, {13, 21}, {14, 22}, {15, 23}, {16, 24}, {17, 25}, {18, 26},
                                     {19, 27}, {20, 28}, {21, 29}, {22, 30}, {23, 31}, {24, 32}, {25, 33}, {26, 34}};
// A grid: the last two cells give the icons per row and the gap between columns. The 24 rectangles
// all carry picture 218 and its size, so the icons are taken to be equally large. The pairs in
// kPlaceEditOverlaps show the numbering where rows overlap: icons at 11..34, each against the one
// eight further, which is the one below it with eight to a row.
const SheetList kPlaceEditIcons[] = {
    {"firstIconSlot", "iconPanelX", "iconPanelY", "iconPanelWidth", "iconPanelHeight", "24", nullptr,
     SHEET_LIST_OWN_ROWS, "iconGridX", "iconGridY", "iconRowGap", 218, "iconsPerRow", "iconColumnGap"},
};

// Eight buttons in slots 0..7 and the list from 8, the same split as in the route list, though the
// buttons have other meanings: slot 2 opens here and loads there.
const SheetItem kPlaceGroups[] = {
    TITLE_BAND(1657),
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {2, "openButtonX", "openButtonY", nullptr, nullptr, 1984, SHEET_BUTTON},
    {3, "newButtonX", "newButtonY", nullptr, nullptr, 534, SHEET_BUTTON},
    {4, "deleteButtonX", "deleteButtonY", nullptr, nullptr, 468, SHEET_BUTTON},
    {5, "renameButtonX", "renameButtonY", nullptr, nullptr, 472, SHEET_BUTTON},
    {6, "importButtonX", "importButtonY", nullptr, nullptr, 476, SHEET_BUTTON},
    {7, "exportButtonX", "exportButtonY", nullptr, nullptr, 480, SHEET_BUTTON},
};
// Page buttons at 8 and 9, rows from 10. Built like kRouteListList, but this screen has no overlap
// table, so a row that reaches under a page button is not excused by qdx_sheet_OverlapAllowed.
const SheetList kPlaceGroupsList[] = {{"8", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_TITLE}};

// The check boxes stand over the rows' left ends and take no input.
const SheetItem kPlaceImport[] = {
    TITLE_BAND(1673),
    {0, "importButtonX", "importButtonY", nullptr, nullptr, 552, SHEET_BUTTON},
    {2, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {3, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
    {4, "selectAllButtonX", "selectAllButtonY", nullptr, nullptr, 560, SHEET_BUTTON},
    {-1, "listX", "checkBox1Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "listX", "checkBox2Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "listX", "checkBox3Y", nullptr, nullptr, 1288, SHEET_AREA},
    {-1, "listX", "checkBox4Y", nullptr, nullptr, 1288, SHEET_AREA},
};
// The page buttons are slots 5 and 6 and the rows start at 7, as on the route exchange screens,
// with the same style. The check boxes in the item table stand at the list's own x and are areas
// without slot, so they need no overlap pairs by slot number.
const SheetList kPlaceImportList[] = {{"5", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_EXCHANGE}};

// Only back and map besides the title band; the list starts at slot 2. The title shows picture
// 1671, the same one as the stored places screen.
const SheetItem kMapPointPoiList[] = {
    TITLE_BAND(1671),
    {0, "backButtonX", "backButtonY", nullptr, nullptr, 907, SHEET_BUTTON},
    {1, "mapButtonX", "mapButtonY", nullptr, nullptr, 903, SHEET_BUTTON},
};
// Page buttons at slots 2 and 3, rows from 4. In these tables it is the only list of the fourth
// style, so an error in that style's entries of the picture tables would show on this screen
// alone.
const SheetList kMapPointPoiListList[] = {{"2", "listX", "listY", "listWidth", "listHeight", "rowsPerPage", nullptr, SHEET_LIST_FOURTH}};

// The detail panel over the list: its picture takes the pen, the title and five lines are
// text boxes.
const SheetItem kPoiDetail[] = {
    {1, "panelX", "panelY", nullptr, nullptr, 818, SHEET_BUTTON},
    {0, "titleX", "titleY", "titleWidth", "titleHeight", -1, SHEET_AREA},
    {2, "line1X", "line1Y", "lineWidth", "lineHeight", -1, SHEET_AREA},
    {3, "lineX", "line2Y", "lineWidth", "lineHeight", -1, SHEET_AREA},
    {4, "lineX", "line3Y", "lineWidth", "lineHeight", -1, SHEET_AREA},
    {5, "lineX", "line4Y", "lineWidth", "lineHeight", -1, SHEET_AREA},
    {6, "lineX", "line5Y", "lineWidth", "lineHeight", -1, SHEET_AREA},
};

#undef TITLE_BAND

// The helpers take arrays by reference, so the compiler supplies the length and the counts in
// kSheetScreens cannot fall out of step when an entry is added. A pointer does not match the
// parameter, so passing one fails to compile instead of giving a wrong count.
template <size_t N>
constexpr int count(const SheetItem (&)[N])
{
    return int(N);
}
// The same for list tables. A separate name keeps the two kinds apart: giving an item table to
// lists, or a list table to count, is a compile error.
template <size_t N>
constexpr int lists(const SheetList (&)[N])
{
    return int(N);
}
// Counts pairs, not numbers: the inner length is fixed at 2 and only the outer one is deduced, so
// the eight pairs of kRouteListOverlaps give 8 and not 16. That is the unit in which
// qdx_sheet_OverlapAllowed steps.
template <size_t N>
constexpr int pairs(const int (&)[N][2])
{
    return int(N);
}

}  // namespace

// The columns are name, record for bare field names, first slot of the common map buttons (-1 for
// none), items and count, overlap pairs and count, first panel slot, panel mode, lists and count,
// and whether the screen has its own text field. Rows that stop early take the struct's defaults
// for the rest. One screen may have several rows, one for each page or panel mode. Names must
// differ, since the lookup returns the first match.
const SheetScreen kSheetScreens[] = {
    {"mainMap", "MainMapGeometry", 0, kMainMap, count(kMainMap), nullptr, 0},
    {"trackFollowMap", "TrackFollowMapGeometry", 0, kTrackFollowMap, count(kTrackFollowMap), nullptr, 0},
    {"routeDemo", "RouteDemoGeometry", 0, kRouteDemo, count(kRouteDemo), kRouteDemoOverlaps, pairs(kRouteDemoOverlaps)},
    {"mapBrowse", "MapBrowseGeometry", 0, kMapBrowse, count(kMapBrowse), nullptr, 0},
    {"resultsOnMap", "ResultsOnMapGeometry", 0, kResultsOnMap, count(kResultsOnMap), nullptr, 0},
    {"pointOnMap", "PointOnMapGeometry", 10, kPointOnMap, count(kPointOnMap), nullptr, 0},
    {"guidancePanel", "GuidancePanelGeometry", -1, kGuidancePanel, count(kGuidancePanel), nullptr, 0},
    {"mainMenu", "MainMenuGeometry", -1, kMainMenu, count(kMainMenu), nullptr, 0},
    {"navigationMenu", "NavigationMenuGeometry", -1, kNavigationMenu, count(kNavigationMenu), nullptr, 0},
    {"routeMenu", "RouteMenuGeometry", -1, kRouteMenu, count(kRouteMenu), nullptr, 0},
    {"startupNotice", "StartupNoticeGeometry", -1, kStartupNotice, count(kStartupNotice), nullptr, 0},
    {"messageBox", "MessageBoxGeometry", -1, kMessageBox, count(kMessageBox), nullptr, 0},
    {"importConflictPopup", "ImportConflictPopupGeometry", -1, kImportConflictPopup, count(kImportConflictPopup),
     nullptr, 0},
    {"settingsMenu1", "SettingsMenuGeometry", -1, kSettingsPage1, count(kSettingsPage1), nullptr, 0},
    {"settingsMenu2", "SettingsMenuGeometry", -1, kSettingsPage2, count(kSettingsPage2), nullptr, 0},
    {"settingsMenu3", "SettingsMenuGeometry", -1, kSettingsPage3, count(kSettingsPage3), nullptr, 0},
    {"routePreference", "RoutePreferenceGeometry", -1, kSettingsRoutePreference, count(kSettingsRoutePreference), nullptr, 0},
    {"voiceDialect", "VoiceDialectGeometry", -1, kSettingsVoiceDialect, count(kSettingsVoiceDialect), nullptr, 0},
    {"guidePromptOptions", "GuidePromptOptionsGeometry", -1, kSettingsGuidePromptOptions, count(kSettingsGuidePromptOptions), nullptr, 0},
    {"searchOptions", "SearchOptionsGeometry", -1, kSettingsSearchOptions, count(kSettingsSearchOptions), nullptr, 0},
    {"orientationSettings", "OrientationSettingsGeometry", -1, kSettingsOrientationSettings, count(kSettingsOrientationSettings), nullptr, 0},
    {"navigationOptions1", "NavigationOptionsGeometry", -1, kSettingsNavigationOptions1, count(kSettingsNavigationOptions1), nullptr, 0},
    {"navigationOptions2", "NavigationOptionsGeometry", -1, kSettingsNavigationOptions2, count(kSettingsNavigationOptions2), nullptr, 0},
    {"speedAlert", "SpeedAlertGeometry", -1, kSettingsSpeedAlert, count(kSettingsSpeedAlert), nullptr, 0},
    {"addressVoice", "AddressVoiceGeometry", -1, kSettingsAddressVoice, count(kSettingsAddressVoice), nullptr, 0},
    {"displaySettings1", "DisplaySettingsGeometry", -1, kSettingsDisplaySettings1, count(kSettingsDisplaySettings1), nullptr, 0},
    {"mapPoiClasses", "MapPoiClassesGeometry", -1, kSettingsMapPoiClasses, count(kSettingsMapPoiClasses), nullptr, 0,
     -1, 0, kMapPoiClassesList, lists(kMapPoiClassesList)},
    {"displaySettings2", "DisplaySettingsGeometry", -1, kSettingsDisplaySettings2, count(kSettingsDisplaySettings2), nullptr, 0},
    {"about", "AboutGeometry", -1, kAbout, count(kAbout), nullptr, 0},
    {"bluetoothDevice", "BluetoothDeviceGeometry", -1, kBluetoothDevice, count(kBluetoothDevice), nullptr, 0, -1, 0,
     kBluetoothDeviceList, lists(kBluetoothDeviceList)},
    {"districtBrowse", "DistrictBrowseGeometry", -1, kDistrictBrowse, count(kDistrictBrowse), nullptr, 0,
     SHEET_PANEL_AFTER_LIST, SHEET_PANEL_HIDDEN, kDistrictBrowseHiddenList, lists(kDistrictBrowseHiddenList), true},
    {"districtBrowseKeyboard", "DistrictBrowseGeometry", -1, kDistrictBrowse, count(kDistrictBrowse), nullptr, 0,
     SHEET_PANEL_AFTER_LIST, SHEET_PANEL_LETTERS, kDistrictBrowseKeyboardList, lists(kDistrictBrowseKeyboardList), true},
    {"districtBrowsePad", "DistrictBrowseGeometry", -1, kDistrictBrowse, count(kDistrictBrowse), nullptr, 0,
     SHEET_PANEL_AFTER_LIST, SHEET_PANEL_HANDWRITING, kDistrictBrowsePadList, lists(kDistrictBrowsePadList), true},
    {"routePlan", "RoutePlanGeometry", -1, kRoutePlan, count(kRoutePlan), nullptr, 0},
    {"placeMap", "PlaceMapGeometry", 7, kPlaceMap, count(kPlaceMap), nullptr, 0},
    {"quickPlaces", "QuickPlacesGeometry", -1, kQuickPlaces, count(kQuickPlaces), nullptr, 0},
    {"quickPlaceEdit", "QuickPlaceEditGeometry", -1, kQuickPlaceEdit, count(kQuickPlaceEdit), nullptr, 0},
    {"routeList", "RouteListGeometry", -1, kRouteList, count(kRouteList), kRouteListOverlaps, pairs(kRouteListOverlaps),
     -1, 0, kRouteListList,
     lists(kRouteListList)},
    {"routeImport", "RouteImportGeometry", -1, kRouteExchange, count(kRouteExchange), kRouteExchangeOverlaps,
     pairs(kRouteExchangeOverlaps), -1, 0,
     kRouteExchangeList, lists(kRouteExchangeList)},
    {"routeExport", "RouteExportGeometry", -1, kRouteExchange, count(kRouteExchange), kRouteExchangeOverlaps,
     pairs(kRouteExchangeOverlaps), -1, 0,
     kRouteExchangeList, lists(kRouteExchangeList)},
    {"searchMenu1", "SearchMenuGeometry", -1, kSearchMenu1, count(kSearchMenu1), nullptr, 0},
    {"searchMenu2", "SearchMenuGeometry", -1, kSearchMenu2, count(kSearchMenu2), nullptr, 0},
    {"quickNearby1", "QuickNearbyGeometry", -1, kQuickNearby1, count(kQuickNearby1), nullptr, 0},
    {"quickNearby2", "QuickNearbyGeometry", -1, kQuickNearby2, count(kQuickNearby2), nullptr, 0},
    {"routeModePopup", "RouteModePopupGeometry", -1, kRouteModePopup, count(kRouteModePopup), nullptr, 0},
    {"inputPanelHandwriting", "InputPanelGeometry", -1, nullptr, 0, nullptr, 0, 0, SHEET_PANEL_HANDWRITING},
    {"inputPanelLetters", "InputPanelGeometry", -1, nullptr, 0, nullptr, 0, 0, SHEET_PANEL_LETTERS},
    {"inputPanelDigits", "InputPanelGeometry", -1, nullptr, 0, nullptr, 0, 0, SHEET_PANEL_DIGITS},
    {"inputPanelStrokes", "InputPanelGeometry", -1, nullptr, 0, nullptr, 0, 0, SHEET_PANEL_STROKES},
    {"inputPanelHidden", "InputPanelGeometry", -1, nullptr, 0, nullptr, 0, 0, SHEET_PANEL_HIDDEN},
    {"keywordSearch", "KeywordSearchGeometry", -1, kKeywordSearchTop, count(kKeywordSearchTop), nullptr, 0, 20,
     SHEET_PANEL_LETTERS, kKeywordSearchKeyboardRows, lists(kKeywordSearchKeyboardRows)},
    {"keywordSearchPad", "KeywordSearchGeometry", -1, kKeywordSearchTop, count(kKeywordSearchTop),
     kKeywordSearchPadOverlaps, pairs(kKeywordSearchPadOverlaps), 20, SHEET_PANEL_HANDWRITING, kKeywordSearchPadRows,
     lists(kKeywordSearchPadRows)},
    {"keywordSearchHidden", "KeywordSearchGeometry", -1, kKeywordSearchTop, count(kKeywordSearchTop), nullptr, 0, 20,
     SHEET_PANEL_HIDDEN, kKeywordSearchHiddenRows, lists(kKeywordSearchHiddenRows)},
    {"nameSearch", "NameSearchGeometry", -1, kNameSearchKeyboard, count(kNameSearchKeyboard), nullptr, 0, 20, SHEET_PANEL_LETTERS, kSearchListKeyboardRows, lists(kSearchListKeyboardRows)},
    {"nameSearchPad", "NameSearchGeometry", -1, kNameSearchPad, count(kNameSearchPad), kKeywordSearchPadOverlaps, pairs(kKeywordSearchPadOverlaps), 20,
     SHEET_PANEL_HANDWRITING, kSearchListPadRows, lists(kSearchListPadRows)},
    {"nameSearchHidden", "NameSearchGeometry", -1, kNameSearchHidden, count(kNameSearchHidden), nullptr, 0, 20, SHEET_PANEL_HIDDEN, kSearchListHiddenRows, lists(kSearchListHiddenRows)},
    {"crossingSearch", "CrossingSearchGeometry", -1, kRegionListKeyboard, count(kRegionListKeyboard), nullptr, 0, 20, SHEET_PANEL_LETTERS, kSearchListKeyboardRows, lists(kSearchListKeyboardRows)},
    {"crossingSearchPad", "CrossingSearchGeometry", -1, kRegionListPad, count(kRegionListPad), kKeywordSearchPadOverlaps, pairs(kKeywordSearchPadOverlaps), 20,
     SHEET_PANEL_HANDWRITING, kSearchListPadRows, lists(kSearchListPadRows)},
    {"crossingSearchHidden", "CrossingSearchGeometry", -1, kRegionListHidden, count(kRegionListHidden), nullptr, 0, 20, SHEET_PANEL_HIDDEN, kSearchListHiddenRows, lists(kSearchListHiddenRows)},
    {"categorySearch", "CategorySearchGeometry", -1, kRegionListKeyboard, count(kRegionListKeyboard), nullptr, 0, 20, SHEET_PANEL_LETTERS, kSearchListKeyboardRows, lists(kSearchListKeyboardRows)},
    {"categorySearchPad", "CategorySearchGeometry", -1, kRegionListPad, count(kRegionListPad), kKeywordSearchPadOverlaps, pairs(kKeywordSearchPadOverlaps), 20,
     SHEET_PANEL_HANDWRITING, kSearchListPadRows, lists(kSearchListPadRows)},
    {"categorySearchHidden", "CategorySearchGeometry", -1, kRegionListHidden, count(kRegionListHidden), nullptr, 0, 20, SHEET_PANEL_HIDDEN, kSearchListHiddenRows, lists(kSearchListHiddenRows)},
    {"storedPlaceSearch", "StoredPlaceSearchGeometry", -1, kRegionListKeyboard, count(kRegionListKeyboard), nullptr, 0, 20, SHEET_PANEL_LETTERS, kSearchListKeyboardRows, lists(kSearchListKeyboardRows)},
    {"storedPlaceSearchPad", "StoredPlaceSearchGeometry", -1, kRegionListPad, count(kRegionListPad), kKeywordSearchPadOverlaps, pairs(kKeywordSearchPadOverlaps), 20,
     SHEET_PANEL_HANDWRITING, kSearchListPadRows, lists(kSearchListPadRows)},
    {"storedPlaceSearchHidden", "StoredPlaceSearchGeometry", -1, kRegionListHidden, count(kRegionListHidden), nullptr, 0, 20, SHEET_PANEL_HIDDEN, kSearchListHiddenRows, lists(kSearchListHiddenRows)},
    {"nearbyPoiResults", "NearbyPoiResultsGeometry", -1, kNearbyResults, count(kNearbyResults), nullptr, 0, 20,
     SHEET_PANEL_LETTERS, kPoiListKeyboardRows, lists(kPoiListKeyboardRows)},
    {"nearbyPoiResultsPad", "NearbyPoiResultsGeometry", -1, kNearbyResults, count(kNearbyResults), nullptr, 0, 20,
     SHEET_PANEL_HANDWRITING, kPoiListPadRows, lists(kPoiListPadRows)},
    {"nearbyPoiResultsHidden", "NearbyPoiResultsGeometry", -1, kNearbyResults, count(kNearbyResults), nullptr, 0, 20,
     SHEET_PANEL_HIDDEN, kPoiListHiddenRows, lists(kPoiListHiddenRows)},
    {"cityKeywordSearch", "CityKeywordSearchGeometry", -1, kCityKeywordSearch, count(kCityKeywordSearch), nullptr, 0,
     SHEET_PANEL_AFTER_LIST, SHEET_PANEL_LETTERS, kPoiListKeyboardRows, lists(kPoiListKeyboardRows), true},
    {"cityKeywordSearchPad", "CityKeywordSearchGeometry", -1, kCityKeywordSearch, count(kCityKeywordSearch),
     kCityKeywordPadOverlaps, pairs(kCityKeywordPadOverlaps), SHEET_PANEL_AFTER_LIST, SHEET_PANEL_HANDWRITING,
     kPoiListPadRows, lists(kPoiListPadRows), true},
    {"cityKeywordSearchHidden", "CityKeywordSearchGeometry", -1, kCityKeywordSearch, count(kCityKeywordSearch), nullptr,
     0, SHEET_PANEL_AFTER_LIST, SHEET_PANEL_HIDDEN, kPoiListHiddenRows, lists(kPoiListHiddenRows), true},
    {"searchRadius", "SearchRadiusGeometry", -1, kSearchRadius, count(kSearchRadius), nullptr, 0},
    {"itinerary", "ItineraryGeometry", -1, kItinerary, count(kItinerary), nullptr, 0, -1, 0, kItineraryList,
     lists(kItineraryList)},
    {"helpViewerMainMap", "HelpPictureViewerGeometry", -1, kHelpViewerMainMap, count(kHelpViewerMainMap),
     kHelpViewerMainMapOverlaps, pairs(kHelpViewerMainMapOverlaps)},
    {"helpViewerMapBrowse", "HelpPictureViewerGeometry", -1, kHelpViewerMapBrowse, count(kHelpViewerMapBrowse),
     kHelpViewerExitOverlaps, pairs(kHelpViewerExitOverlaps)},
    {"helpViewerMainMenu", "HelpPictureViewerGeometry", -1, kHelpViewerMainMenu, count(kHelpViewerMainMenu),
     kHelpViewerExitOverlaps, pairs(kHelpViewerExitOverlaps)},
    {"helpViewerNavigationMenu", "HelpPictureViewerGeometry", -1, kHelpViewerNavigationMenu,
     count(kHelpViewerNavigationMenu), kHelpViewerExitOverlaps, pairs(kHelpViewerExitOverlaps)},
    {"helpTour", "HelpTourGeometry", -1, kHelpTour, count(kHelpTour), nullptr, 0},
    {"searchTogglePopup", "SearchTogglePopupGeometry", -1, kSearchTogglePopup, count(kSearchTogglePopup), nullptr, 0},
    {"gpsStatus", "GpsStatusGeometry", -1, kGpsStatus, count(kGpsStatus), nullptr, 0},
    {"gpsSource", "GpsSourceGeometry", -1, kGpsSource, count(kGpsSource), nullptr, 0},
    {"gpsPort", "GpsPortGeometry", -1, kGpsPort, count(kGpsPort), nullptr, 0, -1, 0, kGpsPortLists, lists(kGpsPortLists)},
    {"helpMenu", "HelpMenuGeometry", -1, kHelpMenu, count(kHelpMenu), nullptr, 0},
    {"helpTopics", "HelpTopicsGeometry", -1, kHelpTopics, count(kHelpTopics), nullptr, 0},
    {"helpPages", "HelpPagesGeometry", -1, kHelpPages, count(kHelpPages), nullptr, 0},
    {"helpTopicList", "HelpTopicListGeometry", -1, kHelpTopicList, count(kHelpTopicList), nullptr, 0},
    {"helpTopicPage", "HelpTopicPageGeometry", -1, kHelpTopicPage, count(kHelpTopicPage), nullptr, 0},
    {"storedPlaces", "StoredPlacesGeometry", -1, kStoredPlaces, count(kStoredPlaces), nullptr, 0, -1, 0,
     kStoredPlacesList, lists(kStoredPlacesList)},
    {"trackList", "TrackListGeometry", -1, kTrackList, count(kTrackList), nullptr, 0, -1, 0, kTrackListList,
     lists(kTrackListList)},
    {"trackExport", "TrackExportGeometry", -1, kRouteExchange, count(kRouteExchange), kRouteExchangeOverlaps,
     pairs(kRouteExchangeOverlaps), -1, 0,
     kRouteExchangeList, lists(kRouteExchangeList)},
    {"trackImport", "TrackImportGeometry", -1, kTrackImport, count(kTrackImport), nullptr, 0, -1, 0, kTrackImportList,
     lists(kTrackImportList)},
    {"soundSettings1", "SoundSettingsGeometry", -1, kSoundSettings1, count(kSoundSettings1), nullptr, 0},
    {"soundSettings2", "SoundSettingsGeometry", -1, kSoundSettings2, count(kSoundSettings2), nullptr, 0},
    {"soundSettings3", "SoundSettingsGeometry", -1, kSoundSettings3, count(kSoundSettings3), nullptr, 0},
    {"skinSettings", "SkinSettingsGeometry", -1, kSkinSettings, count(kSkinSettings), nullptr, 0},
    {"recentDestinations", "RecentDestinationsGeometry", -1, kRecentDestinations, count(kRecentDestinations), nullptr, 0,
     -1, 0, kRecentDestinationsList, lists(kRecentDestinationsList)},
    {"groupChoice", "GroupChoiceGeometry", -1, kGroupChoice, count(kGroupChoice), nullptr, 0, -1, 0, kGroupChoiceList,
     lists(kGroupChoiceList)},
    {"nameEdit", "NameEditGeometry", -1, kNameEdit, count(kNameEdit), nullptr, 0, 2, SHEET_PANEL_LETTERS, nullptr, 0,
     true},
    {"nameEditHidden", "NameEditGeometry", -1, kNameEdit, count(kNameEdit), nullptr, 0, 2, SHEET_PANEL_HIDDEN, nullptr,
     0, true},
    {"nameEditPad", "NameEditGeometry", -1, kNameEditPad, count(kNameEditPad), nullptr, 0, 2, SHEET_PANEL_HANDWRITING,
     nullptr, 0, true},
    {"placeEdit", "PlaceEditGeometry", -1, kPlaceEdit, count(kPlaceEdit), kPlaceEditOverlaps, pairs(kPlaceEditOverlaps),
     -1, 0, kPlaceEditIcons,
     lists(kPlaceEditIcons)},
    {"placeGroups", "PlaceGroupsGeometry", -1, kPlaceGroups, count(kPlaceGroups), nullptr, 0, -1, 0, kPlaceGroupsList,
     lists(kPlaceGroupsList)},
    {"placeImport", "PlaceImportGeometry", -1, kPlaceImport, count(kPlaceImport), nullptr, 0, -1, 0, kPlaceImportList,
     lists(kPlaceImportList)},
    {"mapPointPoiList", "MapPointPoiListGeometry", -1, kMapPointPoiList, count(kMapPointPoiList), nullptr, 0, -1, 0,
     kMapPointPoiListList, lists(kMapPointPoiListList)},
    {"poiDetail", "PoiDetailGeometry", -1, kPoiDetail, count(kPoiDetail), nullptr, 0},
};
// Derived from the table itself, so a new row needs no second edit. It has to stay below the table
// and in this source file, where the array's full size is known.
const int kSheetScreenCount = int(sizeof kSheetScreens / sizeof kSheetScreens[0]);

// A linear search with an exact, case-sensitive comparison. The name must not be null, because
// strcmp reads it. The result points into the static table, so the caller neither owns nor frees
// it and may keep it as long as the program runs.
const SheetScreen* qdx_sheet_FindScreen(const char* name)
{
    for (const SheetScreen& s : kSheetScreens)
        if (std::strcmp(s.name, name) == 0) return &s;
    // An unknown name is an ordinary result, not an error with a message; the caller has to check
    // for null before using the screen.
    return nullptr;
}

// Turns one text cell into a number for a layout set. On failure it returns false and leaves *out
// as it was, so callers set their variables first and stop at the first false. The error text
// names the record and the cell, which is enough to find the entry in the tables above; error must
// point to a string.
static bool evaluate(const char* cell, LayoutSetId set, const char* record, int* out, std::string* error)
{
    // The evaluator writes into a local of its own fixed-width type, and the value is copied to
    // *out only after success, so a failed cell cannot leave a half-made value behind.
    int32_t v = 0;
    // The cell's length is passed separately and measured with strlen, so the cell must not be
    // null. The optional cells, w in an item, rowsShown and columns in a list, are therefore
    // tested for null before they get here. Any status other than OK counts as failure.
    if (qdx_lay_EvaluateCell(cell, std::strlen(cell), set, record, &v) != LAYOUT_TABLE_OK) {
        *error = std::string(record) + ": cannot evaluate \"" + cell + "\"";
        // The message is written only on this path; after a success the caller's error string
        // still holds whatever it held before.
        return false;
    }
    *out = v;
    return true;
}

// Resolves one table entry to one rectangle and appends it. Entries are independent of each other,
// but the order of calls becomes the order in the result. If a cell fails nothing is appended for
// this entry, while rectangles from earlier calls stay in the list.
static bool addItem(const SheetItem& it, int slotShift, const char* record, LayoutSetId set,
                    std::vector<SheetRect>* out, std::string* error)
{
    // The shift applies to real slots only. Without the test, a slotless entry in a shifted table
    // would become a real number: -1 with a shift of 10 would turn into slot 9. The size starts at
    // 0 by 0 and stays so for an entry that has neither a width cell nor a picture.
    SheetRect r = {it.slot < 0 ? -1 : it.slot + slotShift, 0, 0, 0, 0, it.picture, it.flags};
    // The sizes are those last stored in the shared layout sources, which
    // qdx_sheet_LoadPictureSizes fills for one set at a time. They should be loaded for the same
    // set that is passed here, or positions of one set are combined with picture sizes of another.
    const SkinPicture* pics = qdx_lay_Sources()->pictures;
    // Each x and y is required, so a table entry at the origin has to say "0". The chain stops at
    // the first failing cell, which is then the one the error names.
    if (!evaluate(it.x, set, record, &r.x, error) || !evaluate(it.y, set, record, &r.y, error)) return false;
    // The width cell alone decides where the size comes from. An entry with w must have h as well,
    // because h goes to the evaluator without a test of its own.
    if (it.w) {
        // Explicit cells win over the picture: the rectangle keeps the picture number for display
        // but has the size given here. That is how an entry shows picture 840 in a box as large as
        // 836.
        if (!evaluate(it.w, set, record, &r.w, error) || !evaluate(it.h, set, record, &r.h, error)) return false;
    } else if (it.picture >= 0) {
        // Without size cells the picture sets both sides. A picture that could not be found has
        // been stored as 0 by 0, so such an item appears in the result with no extent instead of
        // failing.
        r.w = pics[it.picture].width;
        r.h = pics[it.picture].height;
    }
    // Reached only when all cells of the entry evaluated, so the result never contains a rectangle
    // with some of its values missing.
    out->push_back(r);
    return true;
}

// Row and previous-page pictures of the list widget's styles (the next-page family follows
// the previous-page one).
const int kStyleRowPicture[5] = {1012, 1107, 492, 572, 546};
// Read with the same index as the row pictures above, so both tables need the same order and
// length. The number is the previous-page picture; the next-page one is four higher, so 1004 goes
// with 1008 and 484 with 488.
const int kStylePagePicture[5] = {1004, 1004, 484, 484, 484};

// Works out each list of a screen into its rectangle, page buttons and rows, one result per table
// entry and in the same order. On a failing cell it returns false with the error set, and out then
// holds only the lists finished before it. A screen without lists gives true and an empty result.
bool qdx_sheet_ListRects(const SheetScreen& screen, LayoutSetId set, std::vector<SheetListRects>* out,
                         std::string* error)
{
    // Old content is dropped before anything can fail, so a caller that reuses its vector does not
    // see the lists of another screen.
    out->clear();
    // Row and page button sizes come from this shared table, so the same condition holds as for
    // the items: the sizes loaded must be those of the given set.
    const SkinPicture* pic = qdx_lay_Sources()->pictures;
    // The count comes from the screen's row; for screens without lists it is 0 and the lists
    // pointer, which may be null, is not touched.
    for (int i = 0; i < screen.listCount; i++) {
        const SheetList& l = screen.lists[i];
        // A fresh object for each list, so the rows and page buttons of the previous list are not
        // carried over into the next.
        SheetListRects r;
        int slot = 0, x = 0, y = 0, w = 0, h = 0, rows = 0, shown = 0;
        const char* rec = screen.record;
        // The six cells that every list must have. They are read before the style is looked at, so
        // even a list with its own rows needs a full rectangle. Evaluation stops at the first
        // failure.
        if (!evaluate(l.slot, set, rec, &slot, error) || !evaluate(l.x, set, rec, &x, error) ||
            !evaluate(l.y, set, rec, &y, error) || !evaluate(l.w, set, rec, &w, error) ||
            !evaluate(l.h, set, rec, &h, error) || !evaluate(l.rowsPerPage, set, rec, &rows, error))
            return false;
        // The page size and the rows on view are kept apart: rows decides the slot numbering and
        // the spreading, shown how many rectangles are produced. Without a separate cell they are
        // equal.
        shown = rows;
        // Given by the keyboard and pad arrangements, where the panel leaves room for fewer rows
        // than a page.
        if (l.rowsShown && !evaluate(l.rowsShown, set, rec, &shown, error)) return false;
        // No more rows than a page are ever laid out, because the slots after the page may already
        // belong to the panel: with 5 rows a page and a cell that says 6, five are shown.
        if (shown > rows) shown = rows;
        // The list's rectangle has no slot and no picture; it is the space that the list claims,
        // not something to press.
        r.area = {-1, x, y, w, h, -1, SHEET_AREA};
        // Lists in this style place their rows from their own fields and produce no page buttons,
        // so the first slot is a row. In the other styles the first two slots are the page buttons
        // and rows start two later.
        if (l.style == SHEET_LIST_OWN_ROWS) {
            // These three cells are filled in only for this style and are evaluated only here; for
            // the other styles they may be left out of the table.
            int rowX = 0, firstY = 0, gap = 0;
            if (!evaluate(l.rowX, set, rec, &rowX, error) || !evaluate(l.firstRowY, set, rec, &firstY, error) ||
                !evaluate(l.rowGap, set, rec, &gap, error))
                return false;
            // One column unless the table gives a column cell. The gap cell is read only together
            // with it, so a list with columns has to give both.
            int columns = 1, columnGap = 0;
            if (l.columns && (!evaluate(l.columns, set, rec, &columns, error) ||
                              !evaluate(l.columnGap, set, rec, &columnGap, error)))
                return false;
            // The column count is a divisor in the loop below, so a cell that gives 0 or less is
            // treated as one column instead of dividing by zero.
            if (columns < 1) columns = 1;
            // One picture sizes every row or icon of the list, also where the screen shows a
            // different picture in each place.
            int rw = pic[l.rowPicture].width, rh = pic[l.rowPicture].height;
            for (int k = 0; k < rows; k++)
                r.rows.push_back({slot + k, rowX + (k % columns) * (rw + columnGap), firstY + (k / columns) * (rh + gap),
                                  rw, rh, l.rowPicture, SHEET_BUTTON});
        } else {
            // A copy, since the style may be replaced below. The beside-pad value only says that a
            // choice is to be made and has no entry of its own for row pictures, so it must be
            // resolved before it is used as an index.
            int style = l.style;
            // Beside the pad, the default rows where they fit beside the page buttons, else
            // the pad-side rows (the list widget's choice).
            if (style == SHEET_LIST_BESIDE_PAD)
                style = pic[kStyleRowPicture[SHEET_LIST_DEFAULT]].width + pic[kStylePagePicture[SHEET_LIST_DEFAULT]].width <= w
                            ? SHEET_LIST_DEFAULT
                            : SHEET_LIST_PAD_SIDE;
            // From here the style must be one of the five that the picture tables cover.
            int rowPicture = kStyleRowPicture[style], pagePicture = kStylePagePicture[style];
            // The row's width is not cut to the list's width. Where the row and page pictures
            // together are wider than the list, the rows run under the page buttons, and that is
            // the overlap which the route list and exchange lists declare in their pair tables.
            int rw = pic[rowPicture].width, rh = pic[rowPicture].height;
            // Both page buttons use the size of the previous-page picture, so the next-page
            // picture is taken to be equally large.
            int pw = pic[pagePicture].width, ph = pic[pagePicture].height;
            // The list widget's rule: fewer rows than a page abut at the top, a full page
            // spreads its spare height evenly between the rows.
            auto rowY = [&](int k) {
                // A single row or a partly filled page needs no spacing, and the test on rows also
                // keeps the division below from dividing by rows - 1 = 0.
                if (shown == 1 || shown < rows || rows < 2) return y + k * rh;
                // Multiplying before dividing keeps rounding from adding up. With y 100, h 250 and
                // 5 rows 40 high the spare height is 50, and the rows start at 100, 152, 205, 257
                // and 310, so the last ends at 350, exactly y + h. If the rows are higher than the
                // list the spare is negative and they overlap instead: with h 190 the last still
                // ends at 290.
                return y + k * rh + k * (h - rows * rh) / (rows - 1);
            };
            // Rows are numbered after the two page buttons, and only the shown ones get a
            // rectangle. The slots of hidden rows stay unused, so row k has the same number in
            // each panel arrangement.
            for (int k = 0; k < shown; k++) r.rows.push_back({slot + 2 + k, x, rowY(k), rw, rh, rowPicture, SHEET_BUTTON});
            // The next-page button is aligned to the last visible row, not to the list rectangle.
            // With no row shown, the position falls back to the end of a single imagined row at
            // the top.
            int lastBottom = shown > 0 ? rowY(shown - 1) + rh : y + rh;
            // The page buttons stand at the right edge of the list's rectangle, inside it. The
            // previous button is aligned with its top edge, whatever the number of rows.
            r.pageButtons.push_back({slot, x + w - pw, y, pw, ph, pagePicture, SHEET_BUTTON});
            // Its lower edge meets the lower edge of the last row: with the last row ending at 350
            // and a button 60 high it starts at 290. If fewer rows are shown it moves up with
            // them, and with a very short list it can reach the previous button.
            r.pageButtons.push_back({slot + 1, x + w - pw, lastBottom - ph, pw, ph, pagePicture + 4, SHEET_BUTTON});
        }
        // Stored only when all cells of the list are evaluated, so each entry in out is complete.
        out->push_back(r);
    }
    return true;
}

// Collects all rectangles of a screen in a fixed order: the common map buttons, the screen's own
// items, then for each list its area, page buttons and rows, and last the input panel. A false
// result means that one cell failed; out then holds what was collected up to that point and should
// not be used as a whole sheet.
bool qdx_sheet_ScreenRects(const SheetScreen& screen, LayoutSetId set, std::vector<SheetRect>* out,
                           std::string* error)
{
    // The vector is replaced, not extended, so one vector can serve for a series of screens.
    out->clear();
    // A negative first slot means that the screen has no common buttons. The record name is given
    // explicitly here because the bare field names in that table belong to
    // CommonMapButtonsGeometry and not to the screen's own record.
    if (screen.commonFirstSlot >= 0)
        for (const SheetItem& it : kCommonMapButtons)
            if (!addItem(it, screen.commonFirstSlot, "CommonMapButtonsGeometry", set, out, error)) return false;
    // The screen's own slots are written as final numbers, hence a shift of 0. For screens that
    // are only an input panel the count is 0 and the null item pointer is never read.
    for (int i = 0; i < screen.itemCount; i++)
        if (!addItem(screen.items[i], 0, screen.record, set, out, error)) return false;
    // Lists are worked out into a separate vector because the function clears the vector it is
    // given, and the items already collected must survive.
    std::vector<SheetListRects> lists;
    if (!qdx_sheet_ListRects(screen, set, &lists, error)) return false;
    // The first slot after the list, needed only by screens that number their panel behind it; it
    // stays 0 for the others and is not used there.
    int afterList = 0;
    // A list's area goes in before its buttons and rows, which lie inside it, in the same way as
    // the tables list a background before the parts on it.
    for (const SheetListRects& l : lists) {
        out->push_back(l.area);
        out->insert(out->end(), l.pageButtons.begin(), l.pageButtons.end());
        out->insert(out->end(), l.rows.begin(), l.rows.end());
    }
    // The text field screens' panel follows the list's slots: the previous and next page
    // buttons and a full page of rows, shown or not.
    if (screen.panelFirstSlot == SHEET_PANEL_AFTER_LIST && screen.listCount > 0) {
        // The two cells are evaluated a second time, as the list result holds no page size: it has
        // only the rows that are shown.
        int slot = 0, rows = 0;
        // Only the first list counts, so a screen that uses this numbering should have just one.
        // The cells were already evaluated for the list itself, so a failure at this point is not
        // expected but is still passed on.
        if (!evaluate(screen.lists[0].slot, set, screen.record, &slot, error) ||
            !evaluate(screen.lists[0].rowsPerPage, set, screen.record, &rows, error))
            return false;
        // Two page buttons plus a full page. The city keyword search starts its list at 3; with 5
        // rows a page the panel starts at 10, and its first candidate, panel slot 64, becomes
        // screen slot 74, the number used in kCityKeywordPadOverlaps.
        afterList = slot + 2 + rows;
    }
    // The marker value is replaced by the computed slot; any other value is already the slot
    // itself, for example 20 for the keyword search, or -1 for no panel.
    int panelFirst = screen.panelFirstSlot == SHEET_PANEL_AFTER_LIST ? afterList : screen.panelFirstSlot;
    // The second half matters for a screen that asks for the panel behind a list but has no list:
    // afterList would still be 0 there, and the panel would be laid over the screen's first slots.
    // Such a screen gets no panel.
    if (panelFirst >= 0 && (screen.panelFirstSlot != SHEET_PANEL_AFTER_LIST || screen.listCount > 0)) {
        std::vector<SheetRect> panel;
        // The last argument is inverted: a screen that brings its own text field, such as the name
        // editor, must not get the panel's centred field as well, or the sheet would show two. The
        // panel takes the set from the layout store and not from an argument, so the store must
        // hold the same set as the one passed in here.
        qdx_sheet_PanelRects(panelFirst, screen.panelMode, &panel, !screen.ownField);
        // The panel goes in last, so its rectangles follow those of the items and lists it stands
        // beside.
        out->insert(out->end(), panel.begin(), panel.end());
    }
    // Only cell evaluation can fail. The panel part has no error result, since it reads plain
    // numbers from the store's records.
    return true;
}

// Which slots each mode shows is the panel's own rule (the text input lays the keys out
// from the same records); pictures are the ones the mode puts on each key.
void qdx_sheet_PanelRects(int a, int mode, std::vector<SheetRect>* out, bool withField)
{
    // Positions come straight from the loaded records and not through text cells. There is no set
    // parameter, so whatever set the store and the picture sizes were last loaded for is the one
    // that is drawn. The references stay valid only as long as the store keeps these records in
    // place.
    const LayoutStore& st = *qdx_lay_Store();
    const InputPanelGeometry& p = st.inputPanel;
    const SoftKeyboardGeometry& k = st.softKeyboard;
    const StrokeKeyboardGeometry& sk = st.strokeKeyboard;
    const SkinPicture* pic = qdx_lay_Sources()->pictures;
    // For keys that are as large as the picture they show. Slot numbers in this function are
    // relative; the parameter a is added here and in the next helper, so both must be the only way
    // to append.
    auto own = [&](int slot, int x, int y, int n, int flags = SHEET_BUTTON) {
        out->push_back({a + slot, x, y, pic[n].width, pic[n].height, n, flags});
    };
    // For rectangles whose size is given by the layout, with the picture only shown in them. The
    // picture may be -1, which the helper above could not take because it uses the number as an
    // index.
    auto sized = [&](int slot, int x, int y, int w, int h, int n, int flags = SHEET_BUTTON) {
        out->push_back({a + slot, x, y, w, h, n, flags});
    };
    // The hidden panel is not empty: the row of function keys stays, and only the window, the
    // keyboards and the candidates are left out.
    bool hidden = mode == SHEET_PANEL_HIDDEN;
    // A hidden panel follows the handwriting mode for its function keys, so the space key stands
    // in the handwriting place and the search key is present. The hidden mode must be mapped
    // before the lookup in modeFamily, which has four entries.
    int type = hidden ? SHEET_PANEL_HANDWRITING : mode;
    // Also true for the hidden panel because of the mapping above. Blocks that belong only to the
    // visible window must test hidden as well, or come after the early return.
    bool handwriting = type == SHEET_PANEL_HANDWRITING;
    if (!hidden && (type == SHEET_PANEL_LETTERS || type == SHEET_PANEL_DIGITS))
        own(0, p.panelBackgroundX, p.panelBackgroundY, 1705, SHEET_AREA);
    // The background picture belongs to the letter and digit keyboards; handwriting has its window
    // and two pads in slots 1..3 instead, and the stroke keyboard has its own background further
    // down.
    if (!hidden && handwriting) {
        // The window of the 480 wide sets is 241 wide from the middle: one column past the
        // edge, which the display clips.
        const int window = SHEET_AREA | SHEET_OVERHANG;
        // The window and its two pads are separate rectangles that may lie inside one another.
        // They are areas and not buttons, and carry no picture.
        sized(1, p.handwritingAreaX, p.handwritingAreaY, p.handwritingAreaWidth, p.handwritingAreaHeight, -1, window);
        sized(2, p.writingPad1X, p.writingPad1Y, p.writingPad1Width, p.writingPad1Height, -1, window);
        sized(3, p.writingPad2X, p.writingPad2Y, p.writingPad2Width, p.writingPad2Height, -1, window);
    }
    // The search field record gives the text's width; the frame drawn around it is wider, which is
    // what the next line adds.
    const SearchFieldGeometry& f = st.searchField;
    // The frame is 30 wider than the field and centred on the screen: with a field 170 wide on a
    // screen 480 wide the frame is 200 and starts at (480 - 200) / 2 = 140. The record's
    // searchFieldX is not used here, so moving the field sideways does not move this frame.
    int fieldW = f.searchFieldWidth + 30;
    if (withField)
        sized(4, (st.common.screenWidth - fieldW) / 2, f.searchFieldY, fieldW, f.searchFieldHeight, -1, SHEET_AREA);
    // One picture for each mode, indexed by the numeric value of the mode. The order has to follow
    // the mode constants, and a mode outside 0..3 would read past the array.
    const int modeFamily[4] = {158, 923, 1104, 917};
    // The key keeps the size of picture 917 whichever mode picture it shows, so it does not jump
    // when the mode changes.
    sized(5, p.modeKeyX, p.modeKeyY, pic[917].width, pic[917].height, modeFamily[type]);
    // Slots 5, 6, 8 and 9 are present in each mode at the same places; only pictures change. The
    // space key at 7 is always present too, but has two places.
    own(6, p.clearKeyX, p.clearKeyY, 914);
    // With the handwriting window, or with the panel hidden, the space key stands in one place;
    // with any of the three keyboards it takes the other. The slot and picture are the same in
    // both.
    if (handwriting) own(7, p.spaceKeyX, p.spaceKeyY, 920);
    else own(7, p.spaceKeyKeyboardX, p.spaceKeyKeyboardY, 920);
    // Two pictures that may differ in size, so the key's rectangle can change with the mode
    // although its corner does not.
    own(8, p.backspaceKeyX, p.backspaceKeyY, handwriting ? 1591 : 827);
    // The picture depends on whether the panel is hidden, not on the keyboard type. It must test
    // hidden, because type no longer tells a hidden panel from the handwriting one.
    own(9, p.hideKeyX, p.hideKeyY, hidden ? 911 : 1498);
    // A key place that takes no input, flagged inactive so that the sheet shows its space as
    // taken. The letter and digit keyboards do not have it.
    if (hidden || handwriting || type == SHEET_PANEL_STROKES) own(10, p.spareKeyX, p.spareKeyY, 1905, SHEET_INACTIVE);
    // Present with the handwriting window and also with the panel hidden, since hidden is treated
    // as handwriting here. It is absent from the three keyboards.
    if (handwriting) own(11, p.searchKeyX, p.searchKeyY, 1587);
    // Everything after this point belongs to an open panel. Without the return a hidden panel
    // would also get the candidate row, because handwriting is true for it.
    if (hidden) return;
    // Letter keys start at slot 12, and the digits at 38 leave room for 26 of them. Each key has a
    // family of three pictures and the first is used, so key 2 shows 926 + 6 = 932. The keys share
    // one size from the record.
    if (type == SHEET_PANEL_LETTERS)
        for (int i = 0; i < SOFT_KEYBOARD_KEYS; i++)
            sized(12 + i, k.letterKeyX[i], k.letterKeyY[i], k.letterKeyWidth, k.letterKeyHeight, 926 + 3 * i);
    // Digits and symbols belong to one keyboard but have separate sizes and slot ranges, 38..47
    // and 48..63.
    if (type == SHEET_PANEL_DIGITS) {
        // The picture families run on in steps of three from 1026, so digit 9 shows 1053. The
        // index is the position in the record's arrays, which decides where each key stands.
        for (int d = 0; d < 10; d++) sized(38 + d, k.digitKeyX[d], k.digitKeyY[d], k.digitKeyWidth, k.digitKeyHeight, 1026 + 3 * d);
        // The symbols continue the digits' picture run after its ten families: symbol 0 shows 1026
        // + 30 = 1056 and symbol 15 shows 1101. Sixteen is fixed here and must match the arrays in
        // the keyboard record.
        for (int s = 0; s < 16; s++)
            sized(48 + s, k.symbolKeyX[s], k.symbolKeyY[s], k.symbolKeyWidth, k.symbolKeyHeight, 1026 + 3 * (10 + s));
    }
    // The record says how many candidates a set shows, and the second bound keeps a larger number
    // from reading past the arrays. Slots start at 64, so in a screen with the panel at 20 the
    // first is 84, and eight candidates give the 84..91 of kKeywordSearchPadOverlaps. From the
    // stroke background at 78 on, numbers belong to another mode.
    if (handwriting)
        for (int i = 0; i < p.handwritingCandidateCount && i < INPUT_PANEL_CANDIDATE_SLOTS; i++)
            sized(64 + i, p.handwritingCandidateX[i], p.handwritingCandidateY[i], p.handwritingCandidateWidth,
                  p.handwritingCandidateHeight, 900);
    // The stroke keyboard has slots 78..113. Unlike the other two keyboards, everything in it has
    // the size of its own picture, so its record holds only positions.
    if (type == SHEET_PANEL_STROKES) {
        // The background comes first and is only an area; the display and keys lie on it.
        own(78, sk.strokeBackgroundX, sk.strokeBackgroundY, 200, SHEET_AREA);
        // The place where the entered strokes are shown takes no pen input, so it is an area like
        // the background.
        own(79, sk.strokeDisplayX, sk.strokeDisplayY, 199, SHEET_AREA);
        // Keys start at slot 80 and the candidates at 86, so there is room for six. The pictures
        // step by three from 184: key 1 shows 187.
        for (int i = 0; i < STROKE_KEYS; i++) own(80 + i, sk.strokeKeyX[i], sk.strokeKeyY[i], 184 + 3 * i);
        // Bounded twice like the handwriting candidates, by the set's own page size and by the
        // length of the arrays. The range 86..111 ends before the page keys at 112, so it has room
        // for 26.
        for (int i = 0; i < sk.strokeCandidatesPerPage && i < STROKE_CANDIDATE_SLOTS; i++)
            own(86 + i, sk.strokeCandidateX[i], sk.strokeCandidateY[i], 201);
        // The page keys stand after the whole candidate range, so their slots stay the same
        // whatever number of candidates a set shows. The pictures 1004 and 1008 are those of the
        // default list style's page buttons.
        own(112, sk.prevPageKeyX, sk.prevPageKeyY, 1004);
        own(113, sk.nextPageKeyX, sk.nextPageKeyY, 1008);
    }
}

// Fills the shared size table that the items, lists and panel above read. It has to run before a
// set's rectangles are asked for and again for each further set, because each call overwrites the
// sizes of the one before. The set is used as an index without a check, so it must be a valid one.
void qdx_sheet_LoadPictureSizes(const PictureTable& table, LayoutSetId set)
{
    // This is the live table and not a copy: other code that holds the same pointer sees the new
    // sizes at once.
    LayoutSources* src = qdx_lay_Sources();
    // Only the screen's width and height are taken from the set; they are passed on with each
    // picture, so a picture can have another size in another set.
    const LayoutSet& s = kLayoutSets[set];
    // The whole range is rewritten, including pictures that are missing, so no size from the
    // previous set is left in place.
    for (int i = 0; i < SKIN_PICTURE_COUNT; i++) {
        int w = 0, h = 0;
        // A picture without a size for this set is recorded as 0 by 0. Both values are reset
        // because the failed call may have written one of them. The load goes on, and the gap
        // shows up as an empty rectangle where the picture is used.
        if (!qdx_res_PictureSize(table, i, s.width, s.height, &w, &h)) w = h = 0;
        // The table holds 16-bit sizes, so a picture side above 32767 would not keep its value.
        src->pictures[i].width = int16_t(w);
        src->pictures[i].height = int16_t(h);
    }
}

// Tells whether two slots of a screen may cover each other by design. The numbers are final screen
// slots, as in the rectangles from qdx_sheet_ScreenRects, so panel and list slots are meant after
// all shifts. Rectangles with slot -1 are never excused here, as no pair names -1. The lookup is
// by slot only and applies to every layout set.
bool qdx_sheet_OverlapAllowed(const SheetScreen& screen, int a, int b)
{
    // Screens without a pair table have the count 0, so the null pointer is not read and the
    // answer is false.
    for (int i = 0; i < screen.overlapCount; i++) {
        const int* p = screen.overlaps[i];
        // Both orders are tried, so a pair is written once in the tables and callers need not sort
        // their slots: {9, 15} answers for 9 with 15 and for 15 with 9.
        if ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a)) return true;
    }
    // Not listed means not allowed; an overlap that is intended has to be added to the screen's
    // pair table and passed in its row of kSheetScreens.
    return false;
}
