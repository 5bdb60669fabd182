// The screens' state: one record for the whole screens module, behind one accessor, as the
// widgets and the texts keep theirs. Each screen owns its part (the template's small state
// and its own fields); the message boxes' one request record and the popups' requests
// live here too, because their openers fill them in from other screens.
#pragma once

#include <cstdint>

#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_widgets.h"
#include "screens/map/scr_gps_state.h"
#include "screens/scr_template.h"

enum { DIALOG_TEXT_UNITS = 80 };

// What the opener of a message box asks for; every opener fills in all of it.
struct DialogRequest {
    int32_t returnScreen;  // after OK on 800002; -1 ends the program
    uint16_t title[DIALOG_TEXT_UNITS];
    uint16_t text[DIALOG_TEXT_UNITS];
    int16_t okArg;
    uint16_t icon;         // 0 notice, 1 question, else the third icon
    uint16_t buttonStyle;  // 0 or 1: the picture set of OK and Cancel (1 also holds back the back key on 800002)
    void (*onOk)(int okArg);
    void (*onCancel)();
    void (*onDone)();
};

struct DialogBoxState {
    ScreenState screen;
    int32_t mode;  // 800002 and 800001: 1 one button, 3 two; 800011: the follow-up code
};

// What an importer asks when an imported record's name is taken.
struct ImportConflictRequest {
    int16_t existingIndex;
    uint16_t title[DIALOG_TEXT_UNITS];
    uint16_t text[2 * DIALOG_TEXT_UNITS];
    void (*onOverwrite)(int16_t existingIndex);
    void (*onSkip)(int16_t existingIndex);
    void (*onOverwriteAll)(int16_t existingIndex);
    void (*onStop)(int16_t existingIndex);
};

struct RouteModePopupState {
    ScreenState screen;
    int16_t code;       // 1, 8, 2 or 16 as shown
    int32_t leastToll;  // 0 or 1
    int16_t ask;        // copy of the settings' ask switch
};

// The main map as far as the other screens reach it (its screen issue fills in the rest).
struct MainMapState {
    ScreenState screen;
};

struct HelpPagedState {
    ScreenState screen;
    int16_t page;  // 1 or 2
};

struct WalkthroughState {
    ScreenState screen;
    int16_t step;  // 1..12
};

struct ScreensState {
    MainMapState mainMap;
    ScreenState mainMenu;
    ScreenState startupNotice;
    DialogRequest dialog;
    int16_t dialogNextScreenSet;  // an OK callback has made the next screen current itself
    DialogBoxState messageBox, confirmBox, actionConfirmBox;
    ImportConflictRequest importConflict;
    int16_t importConflictMode;  // 0, 1 ask; 3 overwrite all; 4 stop
    ScreenState importConflictPopup;
    RouteModePopupState routeMode;
    bool routeQuestionPending;   // the map screens' route question opened the route mode popup
    bool routeStartAnnounce;
    uint8_t routeStartSnapshot[52];
    ScreenState searchToggle;
    ScreenState helpMenu;
    HelpPagedState helpPages, helpTopicList, helpTopicPage;
    WalkthroughState walkthrough;
    ScreenState helpTopics;
    ScreenState helpViewer;
    ScreenState about;
    GpsScreensState gps;  // the receiver screens (map/scr_gps_state.h)
    HmiScreenHooks hooks;  // the framework's hooks with the screens' message box
    HmiKeyServices keys;   // the shared keys' services with the screens' openers
};

ScreensState* qdx_scr_State();
