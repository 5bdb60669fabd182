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

// The slots in table order.
struct MessageTextTable {
    TextSlot transitStopKind[12];
    TextSlot inputMode[2];
    TextSlot startupError[4];
    TextSlot unit[4];
    TextSlot startupNotice[1];
    TextSlot region[1];
    TextSlot boxTitle[5];
    TextSlot confirm[21];
    TextSlot importConflict[2];
    TextSlot routePoint[6];
    TextSlot blank[1];
    TextSlot demoDrive[1];
    TextSlot approx[1];
    TextSlot bluetooth[5];
    TextSlot portScan[5];
    TextSlot gpsStatus[13];
    TextSlot search[4];
    TextSlot routeInfo[10];
    TextSlot messaging[6];
    TextSlot roadPick[2];
    TextSlot routeCalc[18];
    TextSlot voicePromptChoice[13];
    TextSlot home[2];
    TextSlot timeZone[2];
    TextSlot settingsLabel[5];  // the fifth is empty
    // [0] the notice, [1] the version label, [2] the product name, [3] the version,
    // [4..6] empty, [7] the invitation, [8] the service telephone.
    TextSlot about[9];
    TextSlot listAction[24];
    TextSlot warningPoint[3];
    TextSlot nameEdit[2];
    TextSlot bluetoothSwitch[2];
    TextSlot quickPlace[4];
    TextSlot regionAnnounce[2];
    TextSlot placeGroup[11];
    TextSlot systemError[2];
    TextSlot groupAction[4];
    TextSlot misc[3];
    TextSlot allCategories[1];
    TextSlot go[1];
    TextSlot turnWord[5];
    TextSlot externalDestination[2];
    TextSlot initFail[2];
    TextSlot tunnel[2];
    TextSlot routePreference[4];
    TextSlot recalcQuestion[3];
    TextSlot speedWord[14];
    TextSlot cameraWarning[4];
    TextSlot roadNameBar[3];
    TextSlot portScan2[3];
    TextSlot roadChoice[6];
    TextSlot routeMode[5];
    TextSlot routeList[8];
    TextSlot trackButton[2];
    TextSlot duplicateName[1];
    TextSlot importCheck[1];  // records of an exchange file refused as damaged
    TextSlot brand[7];
    TextSlot poiDetail[3];
    TextSlot skin[2];
    TextSlot radius[2];
    TextSlot routeDone[3];
    TextSlot helpMenuHint[5];
    TextSlot helpTopic[4];
    TextSlot mainMenuHint[6];
    TextSlot navigationMenuHint[6];
    TextSlot settingsMenuHint[14];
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
