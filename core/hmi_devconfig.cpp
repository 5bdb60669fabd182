// Reading the device configuration container and handing each value to the field the rest
// of the program reads, and the screen size choice made from it before the main window is
// sized. Every slot is read through a bounded copy: a slot's text ends at its first zero or
// at its 300 bytes, so a slot without a terminator never runs into the next.
#include "core/hmi_devconfig.h"

#include "base/qdx_bytes.h"
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void SlotText(const DeviceConfig* cfg, int slot, char* out, size_t cap)
{
    const uint8_t* p = cfg->table + QDX_DEVCONFIG_SLOT_BASE + (size_t)QDX_DEVCONFIG_SLOT_BYTES * slot;
    size_t n = 0;
    while (n + 1 < cap && n < QDX_DEVCONFIG_SLOT_BYTES && p[n]) {
        out[n] = (char)p[n];
        ++n;
    }
    out[n] = 0;
}

int32_t SlotNumber(const DeviceConfig* cfg, int slot)
{
    char text[QDX_DEVCONFIG_SLOT_BYTES + 1];
    SlotText(cfg, slot, text, sizeof text);
    // A number beyond 32 bits reads as the nearest 32-bit value, as the devices' 32-bit atol
    // gives it, not as whatever its low bits happen to be.
    long long v = std::strtoll(text, nullptr, 10);
    return (int32_t)std::clamp<long long>(v, INT32_MIN, INT32_MAX);
}

void SlotWide(const DeviceConfig* cfg, int slot, uint16_t* out)
{
    char text[QDX_DEVCONFIG_SLOT_BYTES + 1];
    SlotText(cfg, slot, text, sizeof text);
    qdx_gfx_GbkToUnicode(text, out);  // at most one unit per byte plus the terminator
}

int HexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void ClearValues(DeviceConfig* cfg)
{
    std::memset(cfg->table, 0, sizeof cfg->table);
    cfg->cardRemovalMode = 1;
    cfg->volumeMode = 0;
    cfg->deviceSwitch = 0;
    cfg->gpsPort[0] = 0;
    cfg->gpsBaud = 0;
    cfg->gpsPortFlag = false;
    cfg->screenType = QDX_SCREEN_TYPE_SYSTEM;
    cfg->deviceClass = 0;
    cfg->workBlockBytes = 0;
    cfg->gpsReadMode = cfg->gpsRawLog = cfg->gpsEmulation = 0;
    cfg->clockSyncKind = cfg->clockSyncHours = 0;
    cfg->showStartupEarly = 0;
    cfg->windowIdentity = 0;
    cfg->slot17 = cfg->slot18 = 0;
    cfg->text21[0] = 0;
    cfg->count22 = 0;
    cfg->rerouteAnnounce = 0;
    cfg->routeResume = 1;
    cfg->mapStoreMb = 4;
    cfg->dataFolder[0] = 0;
    cfg->voiceNotifyWindow[0] = 0;
    cfg->voiceNotifyValue = cfg->voiceNotifyEndMsg = cfg->voiceNotifyStartMsg = 0;
    cfg->gpsReaderChoice = 0;
    cfg->slot44 = 0;
    cfg->settingsPresetOnes = false;
    cfg->settingsWord21 = cfg->settingsWord22 = 0;
    cfg->settingsByte4 = 0;
    cfg->settingsHalf36 = 0;
    cfg->displayOption7 = 7;
    cfg->penIgnoreUntilRelease = 0;
    cfg->flushPointerMessages = 0;
    cfg->startX = cfg->startY = 0;
    cfg->startName[0] = 0;
    cfg->voiceOutputMode = 0;
    cfg->settingsFolder[0] = 0;
    cfg->deviceClassSwitch = 0;
    cfg->penUpOnPress = 0;
    cfg->periodMs = 200;
    std::memset(cfg->keyTable, 0, sizeof cfg->keyTable);
    cfg->hasKeyTable = false;
}

struct ScreenTypeSize {
    int type, width, height;
};
const ScreenTypeSize kScreenTypes[] = {
    {0, 240, 320}, {1, 320, 240}, {2, 400, 234}, {3, 480, 234}, {4, 640, 480}, {5, 800, 480},
    {6, 480, 272}, {7, 400, 240}, {8, 240, 292}, {11, 480, 240},
};

}  // namespace

void qdx_hmi_InitDeviceConfig(DeviceConfig* cfg)
{
    std::memset(cfg, 0, sizeof *cfg);
    cfg->key = QDX_DEVCONFIG_DEFAULT_KEY;
    cfg->orientation = 2;
    cfg->screenClass = -1;
    cfg->loadResult = QDX_DEVCONFIG_MISSING;
    cfg->exitButtonSwitch = 1;
    cfg->noticeDeclineMode = 1;
    cfg->externalDestSwitch = 1;
    ClearValues(cfg);
}

void qdx_hmi_FormatResolutionPart(int width, int height, char* out, size_t cap)
{
    // Landscape sizes (and 480 x 640, which has its own folder) print the width first.
    if (width > height || (width == 480 && height == 640)) std::snprintf(out, cap, "_%dx%d_C", width, height);
    else std::snprintf(out, cap, "_%dx%d_C", height, width);
}

int32_t qdx_hmi_ParseDeviceConfig(DeviceConfig* cfg, const uint8_t* data, size_t size)
{
    ClearValues(cfg);
    cfg->version = 0;
    if (!data || size < QDX_DEVCONFIG_HEADER_BYTES) {
        cfg->loadResult = data ? QDX_DEVCONFIG_SHORT : QDX_DEVCONFIG_MISSING;
        return 0;
    }
    int32_t version = qdx_core_GetLeS32(data + QDX_DEVCONFIG_OFF_VERSION);
    if (version > QDX_DEVCONFIG_MAX_VERSION) {
        cfg->loadResult = QDX_DEVCONFIG_REFUSED;
        return 0;
    }
    // The whole table must be there: a cut-off text would leave slots half read.
    if (size < QDX_DEVCONFIG_HEADER_BYTES + 2 * (size_t)QDX_DEVCONFIG_TABLE_BYTES) {
        cfg->loadResult = QDX_DEVCONFIG_SHORT;
        return 0;
    }
    const uint8_t* text = data + QDX_DEVCONFIG_HEADER_BYTES;
    for (size_t i = 0; i < QDX_DEVCONFIG_TABLE_BYTES; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            ClearValues(cfg);
            cfg->loadResult = QDX_DEVCONFIG_BAD_TEXT;
            return 0;
        }
        cfg->table[i] = (uint8_t)(hi << 4 | lo);
    }
    qdx_hmi_CipherDeviceTable(cfg->table, QDX_DEVCONFIG_TABLE_BYTES, cfg->key);
    cfg->version = version;
    cfg->loadResult = QDX_DEVCONFIG_LOADED;
    return version;
}

int32_t qdx_hmi_LoadDeviceConfig(DeviceConfig* cfg)
{
    int sw = 0, sh = 0;
    qdx_plat_GetScreenSize(&sw, &sh);
    char res[32], path[400];
    qdx_hmi_FormatResolutionPart(sw, sh, res, sizeof res);
    std::snprintf(path, sizeof path, "%s\\RES%s\\%s", cfg->programFolder, res, "NaviConfig.dll");
    // One byte more than a container needs, so that an oversized file is still read whole
    // up to its table and the rest ignored.
    std::vector<uint8_t> buf(QDX_DEVCONFIG_FILE_BYTES + 1);
    int64_t n = qdx_plat_ReadFileBytes(path, buf.data(), buf.size());
    if (n < 0) {
        ClearValues(cfg);
        cfg->version = 0;
        cfg->loadResult = QDX_DEVCONFIG_MISSING;
        return 0;
    }
    return qdx_hmi_ParseDeviceConfig(cfg, buf.data(), (size_t)n);
}

int qdx_hmi_ApplyDeviceConfig(DeviceConfig* cfg)
{
    cfg->message = nullptr;
    cfg->applied = false;
    cfg->mirrorTextEntry = 0;
    if (cfg->version != QDX_DEVCONFIG_VERSION) {
        cfg->message = cfg->loadResult == QDX_DEVCONFIG_LOADED ? "配置文件版本号不对！" : "配置文件不存在或被破坏！";
        return 0;
    }
    cfg->cardRemovalMode = SlotNumber(cfg, 1);
    cfg->volumeMode = SlotNumber(cfg, 2);
    cfg->deviceSwitch = SlotNumber(cfg, 3);
    SlotText(cfg, 4, cfg->gpsPort, sizeof cfg->gpsPort);
    int32_t baud = SlotNumber(cfg, 5);
    cfg->gpsBaud = baud - baud % 10;
    cfg->gpsPortFlag = baud % 10 != 1;
    cfg->screenType = SlotNumber(cfg, 6);
    cfg->deviceClass = SlotNumber(cfg, 7);
    int32_t block = SlotNumber(cfg, 8);
    cfg->workBlockBytes = block % 10 == 3 ? block / 100 : 0;
    cfg->gpsReadMode = block;
    cfg->gpsRawLog = SlotNumber(cfg, 10);
    cfg->gpsEmulation = SlotNumber(cfg, 11);
    int32_t sync = SlotNumber(cfg, 9);
    cfg->clockSyncKind = sync % 10;
    cfg->clockSyncHours = (sync / 10) % 10;
    cfg->showStartupEarly = SlotNumber(cfg, 12);
    cfg->windowIdentity = SlotNumber(cfg, 13);
    cfg->slot17 = SlotNumber(cfg, 17);
    cfg->slot18 = SlotNumber(cfg, 18);
    if (cfg->slot17 == 1 || cfg->slot18 == 1) cfg->deviceSwitch = 1;
    if (cfg->slot18 == 1) cfg->slot17 = 0;
    SlotWide(cfg, 21, cfg->text21);
    cfg->count22 = std::min(SlotNumber(cfg, 22), (int32_t)30);
    cfg->rerouteAnnounce = SlotNumber(cfg, 24);
    cfg->routeResume = SlotNumber(cfg, 25);
    int32_t mb = SlotNumber(cfg, 31);
    cfg->mapStoreMb = mb >= 3 && mb <= 6 ? mb : 4;
    cfg->mirrorTextEntry = (int16_t)SlotNumber(cfg, 36);
    SlotText(cfg, 38, cfg->dataFolder, sizeof cfg->dataFolder);
    SlotWide(cfg, 39, cfg->voiceNotifyWindow);
    cfg->voiceNotifyValue = SlotNumber(cfg, 40);
    cfg->voiceNotifyEndMsg = SlotNumber(cfg, 41);
    cfg->voiceNotifyStartMsg = SlotNumber(cfg, 42);
    cfg->gpsReaderChoice = SlotNumber(cfg, 43);
    int32_t s44 = SlotNumber(cfg, 44);
    cfg->settingsPresetOnes = s44 == 6 || s44 == 0;
    cfg->slot44 = s44 == 6 ? 0 : s44;
    cfg->settingsWord21 = SlotNumber(cfg, 45);
    cfg->settingsWord22 = SlotNumber(cfg, 46);
    cfg->settingsByte4 = SlotNumber(cfg, 47);
    cfg->settingsHalf36 = SlotNumber(cfg, 48);
    int32_t opt7 = SlotNumber(cfg, 49);
    cfg->displayOption7 = opt7 == -1 ? 7 : opt7;
    cfg->penIgnoreUntilRelease = SlotNumber(cfg, 50);
    cfg->flushPointerMessages = SlotNumber(cfg, 51);
    cfg->startX = SlotNumber(cfg, 52);
    cfg->startY = SlotNumber(cfg, 53);
    SlotWide(cfg, 54, cfg->startName);
    cfg->voiceOutputMode = SlotNumber(cfg, 55);
    SlotText(cfg, 56, cfg->settingsFolder, sizeof cfg->settingsFolder);
    cfg->deviceClassSwitch = SlotNumber(cfg, 57);
    cfg->penUpOnPress = SlotNumber(cfg, 59);
    if (cfg->penUpOnPress == 1) cfg->penIgnoreUntilRelease = 0;
    int32_t period = SlotNumber(cfg, 60);
    cfg->periodMs = period <= 0 ? 200 : period;
    for (int i = 0; i < (int)QDX_DEVCONFIG_KEY_ROWS; ++i) cfg->keyTable[i] = SlotNumber(cfg, 67 + i);
    cfg->hasKeyTable = true;
    cfg->applied = true;
    return 1;
}

void qdx_hmi_ApplyDeviceConfigToSettings(const DeviceConfig* cfg, uint8_t* settings, size_t size)
{
    if (!cfg->applied || !settings || size < 92) return;
    // Slot 44 first presets words 21 and 22 (bytes 84 and 88) to 1 when they are 0; slots 45
    // and 46 then set them, slot 47 byte 4 and slot 48 the 16-bit word 36 (byte 72).
    if (cfg->settingsPresetOnes) {
        if (qdx_core_GetLeU32(settings + 84) == 0) qdx_core_PutLeU32(settings + 84, 1);
        if (qdx_core_GetLeU32(settings + 88) == 0) qdx_core_PutLeU32(settings + 88, 1);
    }
    qdx_core_PutLeS32(settings + 84, cfg->settingsWord21);
    qdx_core_PutLeS32(settings + 88, cfg->settingsWord22);
    settings[4] = (uint8_t)cfg->settingsByte4;
    qdx_core_PutLeU16(settings + 72, (uint16_t)cfg->settingsHalf36);
}

int qdx_hmi_ScreenClassForSize(int width, int height)
{
    struct {
        int w, h, cls;
    } const classes[] = {{240, 320, 0}, {320, 240, 1}, {400, 234, 2}, {480, 234, 3}, {640, 480, 4}, {800, 480, 5},
                         {480, 272, 6}, {400, 240, 7}, {240, 292, 8}, {480, 640, 10}, {480, 240, 11}};
    for (const auto& c : classes)
        if (c.w == width && c.h == height) return c.cls;
    return -1;
}

int qdx_hmi_ChooseScreenSize(DeviceConfig* cfg, int* width, int* height)
{
    int32_t version = qdx_hmi_LoadDeviceConfig(cfg);
    int type = cfg->screenType;
    if (version > 0 && cfg->loadResult == QDX_DEVCONFIG_LOADED) type = SlotNumber(cfg, 6);
    if (version <= 0 || cfg->autoSize) type = QDX_SCREEN_TYPE_SYSTEM;
    int w = 0, h = 0;
    bool known = false;
    for (const ScreenTypeSize& t : kScreenTypes) {
        if (t.type == type) {
            w = t.width;
            h = t.height;
            known = true;
        }
    }
    if (!known) qdx_plat_GetScreenSize(&w, &h);
    if (cfg->orientation == 0 && w > h) std::swap(w, h);
    if (cfg->orientation == 1 && h > w) std::swap(w, h);
    int cls = qdx_hmi_ScreenClassForSize(w, h);
    if (cls >= 0) cfg->screenClass = cls;
    cfg->halveScaleLevels = type == 4 || type == 5;
    cfg->screenWidth = w;
    cfg->screenHeight = h;
    if (width) *width = w;
    if (height) *height = h;
    return 1;
}
