// The device configuration container "NaviConfig.dll" and the screen size choice.
//
// Each device build carries one container in the resource folder of its screen size
// ("<program>\RES_<w>x<h>_C\NaviConfig.dll"). Layout: bytes 0..3 not read (our writer puts
// "QDXC"), 4..7 the table version (signed 32-bit; above 180 the container is refused),
// 8..47 not read, then from byte 48 the enciphered text: the 54,000-byte configuration
// table as pairs of hexadecimal digits, each byte first XORed with a key stream (below),
// followed by three bytes of padding. The table holds numbered slots of 300 bytes from
// byte 220: numbers as decimal text, texts as byte strings (GBK).
//
// The cipher only keeps the table from being edited by hand on a device; its key is a
// setting (DeviceConfig.key, default QDX_DEVCONFIG_DEFAULT_KEY) shared with our writer
// tool, not a secret. The layout and the cipher are defined here once for both.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    QDX_DEVCONFIG_HEADER_BYTES = 48,
    QDX_DEVCONFIG_OFF_VERSION = 4,
    QDX_DEVCONFIG_TABLE_BYTES = 54000,
    QDX_DEVCONFIG_TEXT_BYTES = 108003,  // 2 x table + 3 bytes of padding
    QDX_DEVCONFIG_FILE_BYTES = QDX_DEVCONFIG_HEADER_BYTES + QDX_DEVCONFIG_TEXT_BYTES,
    QDX_DEVCONFIG_SLOT_BASE = 220,
    QDX_DEVCONFIG_SLOT_BYTES = 300,
    QDX_DEVCONFIG_SLOTS = (QDX_DEVCONFIG_TABLE_BYTES - QDX_DEVCONFIG_SLOT_BASE) / QDX_DEVCONFIG_SLOT_BYTES,
    QDX_DEVCONFIG_DEFAULT_KEY = 0x51D8C0F3u,
    QDX_DEVCONFIG_KEY_ROWS = 63,
};

constexpr int32_t QDX_DEVCONFIG_VERSION = 130;      // the only table version taken
constexpr int32_t QDX_DEVCONFIG_MAX_VERSION = 180;  // above: the container is refused
constexpr int32_t QDX_SCREEN_TYPE_SYSTEM = 100;     // take the system's screen size

// Result of reading the container (DeviceConfig.loadResult).
enum DeviceConfigLoad : int {
    QDX_DEVCONFIG_LOADED = 0,
    QDX_DEVCONFIG_MISSING = 1,      // no container
    QDX_DEVCONFIG_SHORT = 2,        // shorter than its header and text
    QDX_DEVCONFIG_BAD_TEXT = 3,     // a character that is not a hexadecimal digit
    QDX_DEVCONFIG_REFUSED = 4,      // version above 180
};

// Byte i of the table is XORed with the top byte of a xorshift32 stream seeded with the key.
inline void qdx_hmi_CipherDeviceTable(uint8_t* table, size_t n, uint32_t key)
{
    uint32_t s = key ? key : 1u;
    for (size_t i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        table[i] ^= (uint8_t)(s >> 24);
    }
}

// The values of the configuration, each named for where it goes. Defaults are the built-in
// values that hold when the container is missing or refused.
struct DeviceConfig {
    // ---- inputs
    uint32_t key;              // cipher key (a setting)
    char programFolder[260];   // device path of the program folder ("" = the file root)
    int orientation;           // forced orientation: 0 portrait, 1 landscape, other keep
    bool autoSize;             // automatic screen size switch: ignore the screen type

    // ---- the container
    int loadResult;            // DeviceConfigLoad
    int32_t version;           // 0 when missing or refused
    uint8_t table[QDX_DEVCONFIG_TABLE_BYTES];
    bool applied;              // version 130 and the values below were taken

    // ---- values (slot numbers in brackets)
    int32_t cardRemovalMode;        // [1] storage card removal handling, default 1
    int32_t volumeMode;             // [2] 2: restore the start-up wave volume at the end
    int32_t deviceSwitch;           // [3], also set by [17] or [18] equal to 1
    char gpsPort[7];                // [4] port name, 6 bytes at most
    int32_t gpsBaud;                // [5] with its last digit set to 0
    bool gpsPortFlag;               // [5] last digit other than 1
    int32_t screenType;             // [6]
    int32_t deviceClass;            // [7] tens and units digits
    int32_t workBlockBytes;         // [8] when its last digit is 3: value / 100, else 0
    int32_t gpsReadMode;            // [8] as it stands: the GPS read mode (the work block is its chunk buffer)
    int32_t gpsRawLog;              // [10] 1: the GPS reader keeps a raw log of what it reads
    int32_t gpsEmulation;           // [11] 1: the GPS reader plays "GPS_EMU.LOG" in place of the port
    int32_t clockSyncKind;          // [9] units digit: 1 system time, 2 local time, 0 off
    int32_t clockSyncHours;         // [9] tens digit: hours added
    int32_t showStartupEarly;       // [12]
    int32_t windowIdentity;         // [13], also the external destination switch
    int32_t slot17, slot18;         // [17], [18] device switches
    uint16_t text21[301];           // [21] in wide characters
    int32_t count22;                // [22] limited to 30
    int32_t rerouteAnnounce;        // [24]
    int32_t routeResume;            // [25] 0 clears the resume flags at start-up
    int32_t mapStoreMb;             // [31] 3..6, else 4
    int32_t mirrorTextEntry;        // [36] 1: the text entry's two halves change places (0 without a container)
    char dataFolder[301];           // [38] data folder when set
    uint16_t voiceNotifyWindow[301];// [39] window for voice start and end notices
    int32_t voiceNotifyValue, voiceNotifyEndMsg, voiceNotifyStartMsg;  // [40] [41] [42]
    int32_t gpsReaderChoice;        // [43] non-zero: the receiver thread
    int32_t slot44;                 // [44] 6 is kept as 0
    bool settingsPresetOnes;        // [44] was 6 or 0: settings words 21 and 22 become 1 when 0
    int32_t settingsWord21, settingsWord22;  // [45] [46]
    int32_t settingsByte4;          // [47]
    int32_t settingsHalf36;         // [48] 16-bit word 36
    int32_t displayOption7;         // [49] -1 gives 7
    int32_t penIgnoreUntilRelease;  // [50]
    int32_t flushPointerMessages;   // [51]
    // Slots of our own for what the settings file asks of the configuration: a configured
    // start position (both numbers non-zero) with its place name, the voice output mode
    // (not 0: the saved volume is the device's at start) and the folder of the settings file.
    int32_t startX, startY;         // [52] [53] in 1/3,600,000 degree
    uint16_t startName[301];        // [54] in wide characters
    int32_t voiceOutputMode;        // [55]
    char settingsFolder[301];       // [56] empty: the data folder
    int32_t deviceClassSwitch;      // [57]
    int32_t penUpOnPress;           // [59] 1 also turns [50] off
    int32_t periodMs;               // [60] 0 or less gives 200
    int32_t keyTable[QDX_DEVCONFIG_KEY_ROWS];  // [67..129]
    bool hasKeyTable;
    // Switches of the main menu and the start-up notice, kept apart from the container's
    // slots (loading the container leaves them as they are).
    int32_t exitButtonSwitch;      // 1; 0 hides the main menu's exit item
    int32_t noticeDeclineMode;     // 1 Decline ends the program; 0 no Decline; 2 it shows a message
    int32_t externalDestSwitch;    // 1: destinations from other programs run once the notice is accepted
    int32_t busyIndicatorSetting;  // last decimal digit 1: Accept shows the busy indicator

    // ---- results of the screen size choice
    int screenWidth, screenHeight;
    int screenClass;                // -1 until one is known
    bool halveScaleLevels;          // screen types 4 and 5
    const char* message;            // UTF-8 message-box text after a failed apply, or null
};

// Sets the inputs and every value to its built-in default.
void qdx_hmi_InitDeviceConfig(DeviceConfig* cfg);
// The folder part "_%dx%d_C" of the resource containers for a screen size.
void qdx_hmi_FormatResolutionPart(int width, int height, char* out, size_t cap);
// Reads and deciphers the container for the system's screen size. Returns the table
// version, or 0 when the container is missing, damaged or refused (table left empty).
int32_t qdx_hmi_LoadDeviceConfig(DeviceConfig* cfg);
// Same, from container bytes already in memory.
int32_t qdx_hmi_ParseDeviceConfig(DeviceConfig* cfg, const uint8_t* data, size_t size);
// Takes the values when the version is 130 (returns 1); else 0 and cfg->message holds
// "配置文件版本号不对！" (wrong version) or "配置文件不存在或被破坏！" (missing or damaged) for
// the message box titled "提示"; the built-in defaults stay.
int qdx_hmi_ApplyDeviceConfig(DeviceConfig* cfg);
// Writes the configured words of the settings record (bytes 4, 72, 84 and 88).
void qdx_hmi_ApplyDeviceConfigToSettings(const DeviceConfig* cfg, uint8_t* settings, size_t size);
// Loads the configuration and gives the screen size of its screen type (or the system's),
// after the configured orientation; also the screen class. Returns 1.
int qdx_hmi_ChooseScreenSize(DeviceConfig* cfg, int* width, int* height);
// Screen class of a size: 240x320 0, 320x240 1, 400x234 2, 480x234 3, 640x480 4, 800x480 5,
// 480x272 6, 400x240 7, 240x292 8, 480x640 10, 480x240 11; -1 for any other size.
int qdx_hmi_ScreenClassForSize(int width, int height);
