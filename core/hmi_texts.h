// The message-text table: every fixed user-interface text that more than one screen shows,
// one text to a 160-byte slot, grouped by use and addressed by name (group and index).
//
// Start-up fills each slot with its byte text and then converts it in place into UTF-16
// (at most 79 characters and a zero). The eight path texts stay byte strings. The byte
// texts of the program's data are UTF-8 here (see hmi_texts.cpp); screens only ever see
// the UTF-16 form.
#pragma once

#include <cstddef>
#include <cstdint>

enum { TEXT_SLOT_BYTES = 160, TEXT_SLOT_CHARS = 79 };

// One slot: a byte text before conversion (read through qdx_hmi_TextBytes), UTF-16 after.
struct TextSlot {
    uint16_t w[TEXT_SLOT_BYTES / 2];
};

// The groups of the table, one type to a group.
using TransitStopKindTexts = TextSlot[12];
using InputModeTexts = TextSlot[2];
using StartupErrorTexts = TextSlot[4];
using UnitTexts = TextSlot[4];
using StartupNoticeTexts = TextSlot[1];
using RegionTexts = TextSlot[1];
using BoxTitleTexts = TextSlot[5];
using ConfirmTexts = TextSlot[21];
using ImportConflictTexts = TextSlot[2];
using RoutePointTexts = TextSlot[6];
using BlankTexts = TextSlot[1];
using DemoDriveTexts = TextSlot[1];
using ApproxTexts = TextSlot[1];
using BluetoothTexts = TextSlot[5];
using PortScanTexts = TextSlot[5];
using GpsStatusTexts = TextSlot[13];
using SearchTexts = TextSlot[4];
using RouteInfoTexts = TextSlot[10];
using MessagingTexts = TextSlot[6];
using RoadPickTexts = TextSlot[2];
using RouteCalcTexts = TextSlot[18];
using VoicePromptChoiceTexts = TextSlot[13];
using HomeTexts = TextSlot[2];
using TimeZoneTexts = TextSlot[2];
using SettingsLabelTexts = TextSlot[5];
using AboutTexts = TextSlot[9];
using ListActionTexts = TextSlot[24];
using WarningPointTexts = TextSlot[3];
using NameEditTexts = TextSlot[2];
using BluetoothSwitchTexts = TextSlot[2];
using QuickPlaceTexts = TextSlot[4];
using RegionAnnounceTexts = TextSlot[2];
using PlaceGroupTexts = TextSlot[11];
using SystemErrorTexts = TextSlot[2];
using GroupActionTexts = TextSlot[4];
using MiscTexts = TextSlot[3];
using AllCategoriesText = TextSlot[1];
using GoTexts = TextSlot[1];
using TurnWordTexts = TextSlot[5];
using ExternalDestinationTexts = TextSlot[2];
using InitFailTexts = TextSlot[2];
using TunnelTexts = TextSlot[2];
using RoutePreferenceTexts = TextSlot[4];
using RecalcQuestionTexts = TextSlot[3];
using SpeedWordTexts = TextSlot[14];
using CameraWarningTexts = TextSlot[4];
using RoadNameBarTexts = TextSlot[3];
using RoadChoiceTexts = TextSlot[6];
using RouteModeTexts = TextSlot[5];
using RouteListTexts = TextSlot[8];
using TrackButtonTexts = TextSlot[2];
using DuplicateNameTexts = TextSlot[1];
using BrandTexts = TextSlot[7];
using PoiDetailTexts = TextSlot[3];
using SkinTexts = TextSlot[2];
using RadiusTexts = TextSlot[2];
using RouteDoneTexts = TextSlot[3];
using HelpMenuHintTexts = TextSlot[5];
using HelpTopicTexts = TextSlot[4];
using MainMenuHintTexts = TextSlot[6];
using NavigationMenuHintTexts = TextSlot[6];
using SettingsMenuHintTexts = TextSlot[14];

// The slots in table order.
struct MessageTextTable {
    TransitStopKindTexts transitStopKind;
    InputModeTexts inputMode;
    StartupErrorTexts startupError;
    UnitTexts unit;
    StartupNoticeTexts startupNotice;
    RegionTexts region;
    BoxTitleTexts boxTitle;
    ConfirmTexts confirm;
    ImportConflictTexts importConflict;
    RoutePointTexts routePoint;
    BlankTexts blank;
    DemoDriveTexts demoDrive;
    ApproxTexts approx;
    BluetoothTexts bluetooth;
    PortScanTexts portScan;
    GpsStatusTexts gpsStatus;
    SearchTexts search;
    RouteInfoTexts routeInfo;
    MessagingTexts messaging;
    RoadPickTexts roadPick;
    RouteCalcTexts routeCalc;
    VoicePromptChoiceTexts voicePromptChoice;
    HomeTexts home;
    TimeZoneTexts timeZone;
    SettingsLabelTexts settingsLabel;  // the fifth is empty
    // [0] the notice, [1] the version label, [2] the product name, [3] the version,
    // [4..6] empty, [7] the invitation, [8] the service telephone.
    AboutTexts about;
    ListActionTexts listAction;
    WarningPointTexts warningPoint;
    NameEditTexts nameEdit;
    BluetoothSwitchTexts bluetoothSwitch;
    QuickPlaceTexts quickPlace;
    RegionAnnounceTexts regionAnnounce;
    PlaceGroupTexts placeGroup;
    SystemErrorTexts systemError;
    GroupActionTexts groupAction;
    MiscTexts misc;
    AllCategoriesText allCategories;
    GoTexts go;
    TurnWordTexts turnWord;
    ExternalDestinationTexts externalDestination;
    InitFailTexts initFail;
    TunnelTexts tunnel;
    RoutePreferenceTexts routePreference;
    RecalcQuestionTexts recalcQuestion;
    SpeedWordTexts speedWord;
    CameraWarningTexts cameraWarning;
    RoadNameBarTexts roadNameBar;
    TextSlot portScan2[3];
    RoadChoiceTexts roadChoice;
    RouteModeTexts routeMode;
    RouteListTexts routeList;
    TrackButtonTexts trackButton;
    DuplicateNameTexts duplicateName;
    TextSlot importCheck[1];  // records of an exchange file refused as damaged
    BrandTexts brand;
    PoiDetailTexts poiDetail;
    SkinTexts skin;
    RadiusTexts radius;
    RouteDoneTexts routeDone;
    HelpMenuHintTexts helpMenuHint;
    HelpTopicTexts helpTopic;
    MainMenuHintTexts mainMenuHint;
    NavigationMenuHintTexts navigationMenuHint;
    SettingsMenuHintTexts settingsMenuHint;
    // Byte strings: [0] main resource container name, [1] GPS configuration file,
    // [2] path separator, [3] fallback data root, [4..6] data folders of other device
    // layouts, [7] the voice pack.
    TextSlot paths[8];
};

enum {
    PATH_TEXT_MAIN_CONTAINER = 0,
    PATH_TEXT_GPS_CONFIG = 1,
    PATH_TEXT_SEPARATOR = 2,
    PATH_TEXT_CARD_ROOT = 3,
    PATH_TEXT_CARD_MAPS = 4,
    PATH_TEXT_CARD_DUNVEX = 5,
    PATH_TEXT_DUNVEX = 6,
    PATH_TEXT_VOICE_PACK = 7,
    ABOUT_NOTICE = 0,
    ABOUT_VERSION_LABEL = 1,
    ABOUT_VERSION = 3,
};

// The one table of the process (static storage, filled once at start-up).
MessageTextTable* qdx_hmi_MessageTexts();

int qdx_hmi_InitMessageTexts();        // 1
int qdx_hmi_ConvertTextTable();        // 1
TextSlot* qdx_hmi_ConvertTextSlot(TextSlot* slot);
int qdx_hmi_ResetPathTexts();          // 1
// Copies a byte text into a slot with "%s" (cut to the slot, always terminated).
void qdx_hmi_FormatText(TextSlot* slot, const char* text);

// A slot's byte string (before conversion, and the path texts after it).
inline const char* qdx_hmi_TextBytes(const TextSlot* s) { return reinterpret_cast<const char*>(s->w); }
// A slot's UTF-16 text after conversion.
inline const uint16_t* qdx_hmi_TextW(const TextSlot* s) { return s->w; }
