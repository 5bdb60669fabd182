// The settings pages' geometry records: one per page, a field per value the page reads.
// Every option row is a caption button with its mark at the same x; OK and back (or
// cancel) stand at the bottom right. Part of the layout store; the values are in
// layouts/tables/settings_pages.lay.
#pragma once

#include <cstdint>

// The route preference: four radio rows (codes 1, 8, 2 and the least-toll choice).
struct RoutePreferenceGeometry {
    int16_t preference1ItemX;
    int16_t preference1ItemY;
    int16_t preference1RadioX;
    int16_t preference1RadioY;
    int16_t preference2ItemX;
    int16_t preference2ItemY;
    int16_t preference2RadioX;
    int16_t preference2RadioY;
    int16_t preference3ItemX;
    int16_t preference3ItemY;
    int16_t preference3RadioX;
    int16_t preference3RadioY;
    int16_t preference4ItemX;
    int16_t preference4ItemY;
    int16_t preference4RadioX;
    int16_t preference4RadioY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
};

// The voice dialect: four radio rows.
struct VoiceDialectGeometry {
    int16_t row1CaptionX;
    int16_t row1CaptionY;
    int16_t row1MarkX;
    int16_t row1MarkY;
    int16_t row2CaptionX;
    int16_t row2CaptionY;
    int16_t row2MarkX;
    int16_t row2MarkY;
    int16_t row3CaptionX;
    int16_t row3CaptionY;
    int16_t row3MarkX;
    int16_t row3MarkY;
    int16_t row4CaptionX;
    int16_t row4CaptionY;
    int16_t row4MarkX;
    int16_t row4MarkY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
};

// A page of two check rows with OK and cancel: the guide prompt options and the search
// options place the same fields.
struct TwoCheckRowsGeometry {
    int16_t row1CaptionX;
    int16_t row1CaptionY;
    int16_t row1MarkX;
    int16_t row1MarkY;
    int16_t row2CaptionX;
    int16_t row2CaptionY;
    int16_t row2MarkX;
    int16_t row2MarkY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
};
using GuidePromptOptionsGeometry = TwoCheckRowsGeometry;
using SearchOptionsGeometry = TwoCheckRowsGeometry;

// The orientation page: landscape and portrait radio rows.
struct OrientationSettingsGeometry {
    int16_t row1CaptionX;
    int16_t row1CaptionY;
    int16_t row1MarkX;
    int16_t row1MarkY;
    int16_t row2CaptionX;
    int16_t row2CaptionY;
    int16_t row2MarkX;
    int16_t row2MarkY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
};

// The navigation options: four rows on page 1, two on page 2, the page buttons left of OK.
struct NavigationOptionsGeometry {
    int16_t row1CaptionX;
    int16_t row1CaptionY;
    int16_t row1MarkX;
    int16_t row1MarkY;
    int16_t row2CaptionX;
    int16_t row2CaptionY;
    int16_t row2MarkX;
    int16_t row2MarkY;
    int16_t row3CaptionX;
    int16_t row3CaptionY;
    int16_t row3MarkX;
    int16_t row3MarkY;
    int16_t row4CaptionX;
    int16_t row4CaptionY;
    int16_t row4MarkX;
    int16_t row4MarkY;
    int16_t page2Row1CaptionX;
    int16_t page2Row1CaptionY;
    int16_t page2Row1MarkX;
    int16_t page2Row1MarkY;
    int16_t page2Row2CaptionX;
    int16_t page2Row2CaptionY;
    int16_t page2Row2MarkX;
    int16_t page2Row2MarkY;
    int16_t previousPageButtonX;
    int16_t previousPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
};

// The speed alerts: the all-alerts row, then three alerts with their threshold lowered and raised beside the row.
struct SpeedAlertGeometry {
    int16_t allAlertsItemX;
    int16_t allAlertsItemY;
    int16_t allAlertsCheckX;
    int16_t allAlertsCheckY;
    int16_t alert1ItemX;
    int16_t alert1ItemY;
    int16_t alert1CheckX;
    int16_t alert1CheckY;
    int16_t alert1LowerX;
    int16_t alert1LowerY;
    int16_t alert1FieldX;
    int16_t alert1FieldY;
    int16_t alert1HigherX;
    int16_t alert1HigherY;
    int16_t alert2ItemX;
    int16_t alert2ItemY;
    int16_t alert2CheckX;
    int16_t alert2CheckY;
    int16_t alert2LowerX;
    int16_t alert2LowerY;
    int16_t alert2FieldX;
    int16_t alert2FieldY;
    int16_t alert2HigherX;
    int16_t alert2HigherY;
    int16_t alert3ItemX;
    int16_t alert3ItemY;
    int16_t alert3CheckX;
    int16_t alert3CheckY;
    int16_t alert3LowerX;
    int16_t alert3LowerY;
    int16_t alert3FieldX;
    int16_t alert3FieldY;
    int16_t alert3HigherX;
    int16_t alert3HigherY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    uint32_t valueTextColour;
};

// The address-book voice: the switch row, then the four distances (two columns in the landscape sets).
struct AddressVoiceGeometry {
    int16_t switchItemX;
    int16_t switchItemY;
    int16_t switchCheckX;
    int16_t switchCheckY;
    int16_t distance100ItemX;
    int16_t distance100ItemY;
    int16_t distance100RadioX;
    int16_t distance100RadioY;
    int16_t distance200ItemX;
    int16_t distance200ItemY;
    int16_t distance200RadioX;
    int16_t distance200RadioY;
    int16_t distance300ItemX;
    int16_t distance300ItemY;
    int16_t distance300RadioX;
    int16_t distance300RadioY;
    int16_t distance500ItemX;
    int16_t distance500ItemY;
    int16_t distance500RadioX;
    int16_t distance500RadioY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
};

// The display settings: day and night with the daytime window on page 1, three map switches on page 2.
struct DisplaySettingsGeometry {
    int16_t previousPageButtonX;
    int16_t previousPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t autoModeItemX;
    int16_t autoModeItemY;
    int16_t autoModeRadioX;
    int16_t autoModeRadioY;
    int16_t dayStartEarlierX;
    int16_t dayStartEarlierY;
    int16_t dayStartFieldX;
    int16_t dayStartFieldY;
    int16_t dayStartLaterX;
    int16_t dayStartLaterY;
    int16_t dayEndEarlierX;
    int16_t dayEndEarlierY;
    int16_t dayEndFieldX;
    int16_t dayEndFieldY;
    int16_t dayEndLaterX;
    int16_t dayEndLaterY;
    int16_t dayModeItemX;
    int16_t dayModeItemY;
    int16_t dayModeRadioX;
    int16_t dayModeRadioY;
    int16_t nightModeItemX;
    int16_t nightModeItemY;
    int16_t nightModeRadioX;
    int16_t nightModeRadioY;
    int16_t switch1ItemX;
    int16_t switch1ItemY;
    int16_t switch1CheckX;
    int16_t switch1CheckY;
    int16_t switch2ItemX;
    int16_t switch2ItemY;
    int16_t switch2CheckX;
    int16_t switch2CheckY;
    int16_t switch3ItemX;
    int16_t switch3ItemY;
    int16_t switch3CheckX;
    int16_t switch3CheckY;
    uint32_t timeTextColour;
};

// The map point-of-interest classes: the class list with a check box per row, the select-all toggle, OK and cancel.
struct MapPoiClassesGeometry {
    int16_t selectAllButtonX;
    int16_t selectAllButtonY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t cancelButtonX;
    int16_t cancelButtonY;
    int16_t listX;
    int16_t listY;
    int16_t listWidth;
    int16_t listHeight;
    int16_t rowsPerPage;
    int16_t rowTextIndent;
    int16_t symbolOffsetX;
    int16_t symbolOffsetY;
};

// The sound settings, three pages: the volume slider and the voice, the reminder distance and two
// announcements, the three prompt levels.
struct SoundSettingsGeometry {
    int16_t previousPageButtonX;
    int16_t previousPageButtonY;
    int16_t nextPageButtonX;
    int16_t nextPageButtonY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t volumeTrackX;
    int16_t volumeTrackY;
    int16_t volumeKnobY;
    int16_t volumeKnobMinX;
    int16_t volumeKnobMaxX;
    int16_t voiceChoice1ItemX;
    int16_t voiceChoice1ItemY;
    int16_t voiceChoice1RadioX;
    int16_t voiceChoice1RadioY;
    int16_t voiceChoice2ItemX;
    int16_t voiceChoice2ItemY;
    int16_t voiceChoice2RadioX;
    int16_t voiceChoice2RadioY;
    int16_t voiceChoice3ItemX;
    int16_t voiceChoice3ItemY;
    int16_t voiceChoice3RadioX;
    int16_t voiceChoice3RadioY;
    int16_t distanceItemX;
    int16_t distanceItemY;
    int16_t distanceCheckX;
    int16_t distanceCheckY;
    int16_t distanceLowerX;
    int16_t distanceLowerY;
    int16_t distanceFieldX;
    int16_t distanceFieldY;
    int16_t distanceHigherX;
    int16_t distanceHigherY;
    uint32_t valueTextColour;
    int16_t page2Switch1ItemX;
    int16_t page2Switch1ItemY;
    int16_t page2Switch1CheckX;
    int16_t page2Switch1CheckY;
    int16_t page2Switch2ItemX;
    int16_t page2Switch2ItemY;
    int16_t page2Switch2CheckX;
    int16_t page2Switch2CheckY;
    int16_t page3CaptionX;
    int16_t page3CaptionY;
    int16_t page3Switch1ItemX;
    int16_t page3Switch1ItemY;
    int16_t page3Switch1CheckX;
    int16_t page3Switch1CheckY;
    int16_t page3Switch2ItemX;
    int16_t page3Switch2ItemY;
    int16_t page3Switch2CheckX;
    int16_t page3Switch2CheckY;
    int16_t page3Switch3ItemX;
    int16_t page3Switch3ItemY;
    int16_t page3Switch3CheckX;
    int16_t page3Switch3CheckY;
};

// The skin and map colour settings: the skin column on the left, the colour sets right-aligned.
struct SkinSettingsGeometry {
    int16_t skinHeaderX;
    int16_t skinHeaderY;
    int16_t skin1ItemX;
    int16_t skin1ItemY;
    int16_t skin2ItemX;
    int16_t skin2ItemY;
    int16_t mapColourHeaderX;
    int16_t mapColourHeaderY;
    int16_t mapColour1ItemX;
    int16_t mapColour1ItemY;
    int16_t mapColour2ItemX;
    int16_t mapColour2ItemY;
    int16_t mapColour3ItemX;
    int16_t mapColour3ItemY;
    int16_t okButtonX;
    int16_t okButtonY;
    int16_t backButtonX;
    int16_t backButtonY;
    int16_t optionNameInset;
    uint32_t optionNameColour;
    int16_t optionNameTextSize;
};

struct SettingsPagesGeometry {
    RoutePreferenceGeometry routePreference;
    VoiceDialectGeometry voiceDialect;
    GuidePromptOptionsGeometry guidePromptOptions;
    SearchOptionsGeometry searchOptions;
    OrientationSettingsGeometry orientationSettings;
    NavigationOptionsGeometry navigationOptions;
    SpeedAlertGeometry speedAlert;
    AddressVoiceGeometry addressVoice;
    DisplaySettingsGeometry displaySettings;
    MapPoiClassesGeometry mapPoiClasses;
    SoundSettingsGeometry soundSettings;
    SkinSettingsGeometry skinSettings;
};
