// System services: the backlight, display orientation, timers, the data-file checks, the
// storage-card removal, local time from the GPS, the clock sync computation, automatic day
// and night, and the thread that tells another program when a voice prompt starts and ends.
//
// This host has no backlight driver and no display rotation: the backlight requests and
// time-outs go to the registry values a driver would read, and rotation reports "not
// supported" (unless a test stands in a display that turns), so every rotation request
// leaves the display as it is.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/qdx_calendar.h"
#include "base/qdx_text.h"
#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_imeport.h"
#include "core/widgets/hmi_widgets.h"
#include "guidance/vc.h"
#include "mapview/md.h"
#include "platform/plat_audio.h"
#include "platform/qdx_plat.h"

namespace {

const char* kBacklightKey = "ControlPanel\\Backlight";
const char* kUserHive = "HKCU";

uint32_t qdx_hmi_VoiceNotifyThread(void*)
{
    HmiSystem* s = qdx_hmi_System();
    while (!s->voiceStop.load()) {
        {
            std::lock_guard<std::mutex> held(s->promptLock);
            uint32_t start = s->promptStartTick.load();
            if (s->voicePending.load() && start != 0 &&
                qdx_plat_GetTickCount() - start >= s->promptLengthMs.load()) {
                s->voicePending = false;
                qdx_hmi_NotifyVoiceState(1);
            }
        }
        qdx_plat_Sleep(100);
    }
    return 0;
}

}  // namespace

void* qdx_hmi_GetInstance() { return qdx_hmi_State()->instance; }

const SatelliteTable* qdx_hmi_GetSatelliteTable() { return qdx_gps_GetSatelliteTable(); }

int qdx_hmi_KeepBacklightOn()
{
    qdx_hmi_System()->backlightHeld = true;
    return 1;
}

int qdx_hmi_ReleaseBacklight()
{
    HmiSystem* s = qdx_hmi_System();
    if (!s->backlightHeld) return 0;
    s->backlightHeld = false;
    return 1;
}

int qdx_hmi_WarningBox(const char16_t* text)
{
    return qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), qdx_base_Utf16ToUtf8(text).c_str(), "Warning", QDX_MB_OK);
}

intptr_t qdx_hmi_SendWorkerCommand(int code, void* record)
{
    return qdx_plat_SendMessage(qdx_hmi_GetMainWindow(), QDX_HMI_WORKER_COMMAND, (uintptr_t)code, (intptr_t)record);
}

int qdx_hmi_PortraitWanted()
{
    int orientation = qdx_hmi_DeviceConfig()->orientation;
    if (orientation == 0) return 1;
    if (orientation == 1) return 0;
    int w = 0, h = 0;
    qdx_plat_GetScreenSize(&w, &h);
    return h >= w ? 1 : 0;
}

int qdx_hmi_PortraitWantedInRotation()
{
    int p = qdx_hmi_PortraitWanted();
    return qdx_hmi_GetDisplayRotation() != 0 ? !p : p;
}

int32_t qdx_hmi_GetDisplayRotation() { return 0; }
int qdx_hmi_RotationSupported() { return qdx_plat_DisplayTurns() ? 1 : 0; }

// Every record that keeps the screen's size was filled from it at start-up; after a turn
// they take the turned size, or the map would still be drawn into the old width and height
// and the rest of the screen keep what the old orientation left there.
void qdx_hmi_TakeTurnedScreen()
{
    NaviContext* ctx = qdx_hmi_Context();
    qdx_hmi_SetContextScreenSizes();
    qdx_hmi_SyncWidgetConfig();
    qdx_hmi_InstallTextInputPort();
    qdx_md_TakeScreenSize(ctx);
    qdx_md_SetViewOrientation();
    qdx_hmi_RelayoutCurrentScreen();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    if (ctx->params) ctx->params->mapRedraw = 1;
}

int qdx_hmi_CheckRotationSupport() { return qdx_hmi_RotationSupported(); }

int qdx_hmi_SetDisplayRotation(int wantPortrait, int remember)
{
    HmiSystem* s = qdx_hmi_System();
    if (s->rotationRestored) return 1;
    if (remember) s->savedRotation = qdx_hmi_GetDisplayRotation();
    if (!qdx_hmi_RotationSupported()) return 1;
    int w = 0, h = 0;
    qdx_plat_GetScreenSize(&w, &h);
    int shapePortrait = h >= w ? 1 : 0;
    if (shapePortrait == qdx_hmi_PortraitWanted()) return 1;
    if ((wantPortrait != 0) != (shapePortrait != 0)) {
        qdx_hmi_WarningBox(reinterpret_cast<const char16_t*>(qdx_hmi_TextW(&qdx_hmi_MessageTexts()->systemError[1])));
        return 1;
    }
    return 0;  // no rotation is possible on this host
}

int qdx_hmi_RestoreDisplayRotation()
{
    HmiSystem* s = qdx_hmi_System();
    if (s->savedRotation == -1) return -1;
    s->rotationRestored = true;
    return 1;
}

uint32_t qdx_hmi_SetTimer(uint32_t id, uint32_t periodMs)
{
    QdxWindow* w = qdx_hmi_GetMainWindow();
    return w ? qdx_plat_SetTimer(w, id, periodMs) : 0;
}

int qdx_hmi_KillTimer(uint32_t id)
{
    QdxWindow* w = qdx_hmi_GetMainWindow();
    return w && qdx_plat_KillTimer(w, id) ? 1 : 0;
}

void qdx_hmi_Sleep(uint32_t ms) { qdx_plat_Sleep(ms); }

int qdx_hmi_FileExists(const char* path)
{
    if (!path || !*path) return 0;
    return qdx_plat_FileExists(path) || qdx_plat_DirExists(path) ? 1 : 0;
}

int qdx_hmi_MainMapFilePresent()
{
    char path[260];
    int n = std::snprintf(path, sizeof path, "%s%sNAVIMAP.TLF", qdx_hmi_Context()->dataPath, "\\");
    return n > 0 && n < (int)sizeof path && qdx_hmi_FileExists(path);
}

int qdx_hmi_CheckDataItem(const char* folder, const char* name, int isFile)
{
    char path[300];
    int n = std::snprintf(path, sizeof path, "%s%s%s", folder, "\\", name);
    if (n > 0 && n < (int)sizeof path && (isFile ? qdx_plat_FileExists(path) : qdx_plat_DirExists(path))) return 1;
    std::string text = std::string(name) + (isFile ? "文件被删除，系统不能正常运行。" : "文件夹被删除，系统不能正常运行。");
    qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), text.c_str(), "", QDX_MB_OK);
    return 0;
}

int qdx_hmi_CheckDataFiles()
{
    NaviContext* ctx = qdx_hmi_Context();
    const char* root = qdx_hmi_State()->dataRoot;
    char res[300];
    if (qdx_hmi_ResourceFolder(root, ctx->screenWidth, ctx->screenHeight, res, sizeof res) != 0) return 0;
    if (!qdx_hmi_CheckDataItem(res, "WendmarkNaviMain.dll", 1)) return 0;
    struct Item {
        const char* name;
        int isFile;
    };
    static const Item data[] = {{"NAVIMAP.TLF", 1},  {"POI_DATA", 0},     {"NAVIBG.TLF", 1},  {"NAVICODE.TLF", 1},
                                {"NAVIDIST.TLF", 1}, {"NAVIPOI.TLF", 1}, {"NAVIROAD.TLF", 1}};
    for (const Item& i : data)
        if (!qdx_hmi_CheckDataItem(ctx->dataPath, i.name, i.isFile)) return 0;
    // The screens the font swap gives the large set: on 480 x 640 too, where the small file
    // is parked under its "NEW_" name and could never be found.
    bool large = (ctx->screenWidth == 800 && ctx->screenHeight == 480) ||
                 (ctx->screenWidth == 640 && ctx->screenHeight == 480) ||
                 (ctx->screenWidth == 480 && ctx->screenHeight == 640);
    static const char* const kLargeFonts[] = {"QDXFNT24.PCH", "QDXFNT28.PCH", "QDXFNT24.PRF", "QDXFNT28.PRF"};
    if (large) {
        for (const char* f : kLargeFonts)
            if (!qdx_hmi_CheckDataItem(root, f, 1)) return 0;
    } else if (!qdx_hmi_CheckDataItem(root, "QDXFONT.BIN", 1)) {
        return 0;
    }
    // The voice pack and the speech resource are read from the data folder, so that is
    // where they must be: a unit with a data folder of its own keeps them there alone.
    struct Other {
        const char* name;
        bool inDataFolder;
    };
    static const Other others[] = {
        {"VOICEWAVE.VPK", true}, {"WendMarkRWRS.dll", false}, {"Resource4_8.irf", true}, {"Phrase2.dll", false}};
    for (const Other& o : others)
        if (!qdx_hmi_CheckDataItem(o.inDataFolder ? ctx->dataPath : root, o.name, 1)) return 0;
    return 1;
}

int qdx_hmi_HandleCardRemoval()
{
    HmiSystem* s = qdx_hmi_System();
    if (s->cardRemovalBusy) return 0;
    s->cardRemovalBusy = true;
    int r = qdx_hmi_OnCardRemoved();
    s->cardRemovalBusy = false;
    return r;
}

int qdx_hmi_OnCardRemoved()
{
    HmiState* st = qdx_hmi_State();
    HmiSystem* s = qdx_hmi_System();
    int32_t m = qdx_hmi_DeviceConfig()->cardRemovalMode;
    if (st->cardRemovalCount == 0) return 0;
    if (m >= 100 || (m % 100) / 10 != 0) {
        qdx_plat_Sleep(1000);
        int present = qdx_hmi_MainMapFilePresent();
        int wait = (m % 100) / 10 * 1000;
        if (wait) qdx_plat_Sleep((uint32_t)wait);
        if (present) {
            qdx_vc_ReopenTts();
            // Handles opened on the card before it went read nothing now: they are flushed
            // and closed, and their owners open the files again.
            qdx_hmi_CloseOpenFiles();
            qdx_hmi_CloseParamFiles(&s->files);
            if (s->resources) {
                s->resources->cardAway = false;
                // The card came back: the container is read through a new handle.
                if (s->resources->folder[0]) qdx_hmi_OpenMainResource(s->resources, s->resources->folder);
            }
            st->cardRemovalCount = 0;
            return 1;
        }
    }
    int units = m % 10;
    int answer = QDX_IDOK;
    if (units == 1)
        answer = qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "存储卡被弹出,导航系统将关闭。", "提示", QDX_MB_OK);
    else if (units != 2)
        answer = qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "Card Removed!", "INFO", QDX_MB_OK);
    if (answer != QDX_IDOK) return 0;
    qdx_hmi_TerminateSelf();
}

// Volume mode 2 of the device configuration gives the device back the volume it had when
// the program started, whatever the driver set meanwhile.
void qdx_hmi_RestoreWaveVolume()
{
    HmiSystem* s = qdx_hmi_System();
    if (s->startVolumeKept && qdx_hmi_DeviceConfig()->volumeMode == 2) qdx_plat_WaveOutSetVolume(s->startVolume);
}

void qdx_hmi_TerminateSelf()
{
    qdx_hmi_RestoreWaveVolume();
    // The process ends without its shut-down: the settings and the record files that are
    // still open reach the disk first (the fatal-exit path flushes the tracked files).
    HmiSystem* s = qdx_hmi_System();
    if (s->files.params) qdx_hmi_SaveAllParams(&s->files);
    qdx_hmi_CloseParamFiles(&s->files);
    qdx_hmi_CloseOpenFiles();
    qdx_plat_ExitProcess(0);
}

int qdx_hmi_DaysInMonth(int year, int month)
{
    int32_t days = qdx_base_DaysInMonth(year, month);
    return days ? days : 28;  // a month outside 1..12 counts as the shortest
}

void qdx_hmi_AddMonths(int* year, int* month, int n)
{
    int total = *month + 12 * *year + n;
    *year = (total - 1) / 12;
    *month = total % 12;
    if (*month == 0) *month = 12;
}

int qdx_hmi_AddDays(int* year, int* month, int* day, int n)
{
    int d = *day + n;
    while (d > qdx_hmi_DaysInMonth(*year, *month)) {
        d -= qdx_hmi_DaysInMonth(*year, *month);
        qdx_hmi_AddMonths(year, month, 1);
    }
    while (d <= 0) {
        qdx_hmi_AddMonths(year, month, -1);
        d += qdx_hmi_DaysInMonth(*year, *month);
    }
    *day = d;
    return d;
}

int qdx_hmi_AddHours(int* year, int* month, int* day, int* hour, int n)
{
    int h = *hour + n;
    int days = h >= 0 ? h / 24 : -((23 - h) / 24);
    h -= days * 24;
    *hour = h;
    if (days) qdx_hmi_AddDays(year, month, day, days);
    return *day;
}

void qdx_hmi_GpsLocalDateTime(GpsDateTime* out, int* valid)
{
    HmiSystem* s = qdx_hmi_System();
    NaviParamRecord* p = qdx_hmi_Context()->params;
    // The fix and the status word are the reader thread's to write: read under their guard.
    qdx_gps_LockRecords();
    int32_t hhmmss = s->fix.time;
    bool noFix = p && p->gpsState != 0;
    qdx_gps_UnlockRecords();
    int v = 1;
    if (noFix) {
        hhmmss = 0;
        v = 0;
    } else if (hhmmss == 0) {
        v = 0;
    }
    int32_t y = 1900, mo = 1, d = 1;
    qdx_gps_GetFixDate(&y, &mo, &d);
    int year = y, month = mo, day = d;
    int hour = (hhmmss / 10000 + 8) % 24;
    if (hour <= 7) qdx_hmi_AddDays(&year, &month, &day, 1);
    out->year = (int16_t)year;
    out->month = (int16_t)month;
    out->day = (int16_t)day;
    out->hour = (int16_t)hour;
    out->minute = (int16_t)(hhmmss / 100 % 100);
    out->second = (int16_t)(hhmmss % 100);
    if (valid) *valid = v;
}

void qdx_hmi_GpsLocalTime(int* hour, int* minute, int* second, int* valid)
{
    GpsDateTime t{};
    qdx_hmi_GpsLocalDateTime(&t, valid);
    *hour = t.hour;
    *minute = t.minute;
    *second = t.second;
}

void qdx_hmi_SyncClockFromGps()
{
    HmiSystem* s = qdx_hmi_System();
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    if (cfg->clockSyncKind == 0 || !s->clockSyncPending || s->clockSynced || s->fix.satellites < 3) return;
    int32_t y = 1900, mo = 1, d = 1;
    qdx_gps_GetFixDate(&y, &mo, &d);
    int year = y, month = mo, day = d, hour = 0, minute = 0, second = 0, valid = 0;
    qdx_hmi_GpsLocalTime(&hour, &minute, &second, &valid);
    if (cfg->clockSyncHours) qdx_hmi_AddHours(&year, &month, &day, &hour, cfg->clockSyncHours);
    if (cfg->clockSyncKind != 1 && cfg->clockSyncKind != 2) return;
    // The time is computed and kept, but the host's clock is never changed: its date can
    // be a day off (the receiver's date with a local time of day), and a navigator has no
    // business moving the machine's clock.
    int16_t t[6] = {(int16_t)year, (int16_t)month, (int16_t)day, (int16_t)hour, (int16_t)minute, (int16_t)second};
    std::memcpy(s->clockSyncTime, t, sizeof t);
    s->clockSynced = true;
    s->clockSyncPending = false;
}

int qdx_hmi_AutoDayNight()
{
    NaviParamRecord* p = qdx_hmi_Context()->params;
    if (!p || !p->dayNightAuto) return 0;
    int sh = p->dayStartHour, sm = p->dayStartMinute, eh = p->dayEndHour, em = p->dayEndMinute;
    if (eh < sh || (eh == sh && em < sm)) return 0;
    int h = 0, m = 0, sec = 0, valid = 0;
    qdx_hmi_GpsLocalTime(&h, &m, &sec, &valid);
    if (!valid) return 0;
    bool night;
    if (sh == eh) night = !(h == sh && m > sm && m < em);
    else night = (h < sh || (h == sh && m < sm)) || (h > eh || (h == eh && m > em));
    uint8_t want = night ? 1 : 0;
    if (p->colorScheme == want) return 0;
    p->colorScheme = want;
    p->mapRedraw = 1;
    return 1;
}

void qdx_hmi_ReadBacklightTimeouts()
{
    HmiSystem* s = qdx_hmi_System();
    s->savedBatteryTimeout = 0;
    s->savedAcTimeout = 0;
    qdx_plat_RegGetDword(kUserHive, kBacklightKey, "BatteryTimeout", &s->savedBatteryTimeout);
    qdx_plat_RegGetDword(kUserHive, kBacklightKey, "ACTimeout", &s->savedAcTimeout);
}

void qdx_hmi_SetBacklightTimeouts(int keepOn, uint32_t battery, uint32_t ac)
{
    if (keepOn) {
        battery = 0xEFFF;
        ac = 0xEFFF;
    } else {
        if (battery == 180) battery = 0xEFFF;
        if (ac == 180) ac = 0xEFFF;
    }
    qdx_plat_RegSetDword(kUserHive, kBacklightKey, "BatteryTimeout", battery);
    qdx_plat_RegSetDword(kUserHive, kBacklightKey, "ACTimeout", ac);
}

void qdx_hmi_ResetIdleTimer() {}

int qdx_hmi_PostToNamedWindow(const char16_t* name, uint32_t message, uintptr_t wparam)
{
    std::string n = qdx_base_Utf16ToUtf8(name);
    QdxWindowRef ref{};
    if (!qdx_plat_FindWindow(n.c_str(), nullptr, &ref) && !qdx_plat_FindWindow(nullptr, n.c_str(), &ref)) {
        // No such window: the notice goes nowhere (there is no broadcast on this host).
        qdx_plat_DebugPrint("voice notice %u (%u) for an absent window %s", (unsigned)message, (unsigned)wparam,
                            n.c_str());
        return 0;
    }
    return qdx_plat_PostToWindowRef(&ref, message, wparam, (intptr_t)wparam) == 0 ? 1 : 0;
}

void qdx_hmi_NotifyVoiceState(int end)
{
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    if (!cfg->voiceNotifyWindow[0]) return;
    qdx_hmi_System()->voiceNotices++;
    // Unset values take their defaults: message 3001, 10 at a prompt's start, 11 at its end.
    uint32_t message = cfg->voiceNotifyValue ? (uint32_t)cfg->voiceNotifyValue : 3001u;
    int32_t value = end ? (cfg->voiceNotifyEndMsg ? cfg->voiceNotifyEndMsg : 11)
                        : (cfg->voiceNotifyStartMsg ? cfg->voiceNotifyStartMsg : 10);
    qdx_hmi_PostToNamedWindow(reinterpret_cast<const char16_t*>(cfg->voiceNotifyWindow), message, (uintptr_t)value);
}

int qdx_hmi_StartVoiceNotify()
{
    HmiSystem* s = qdx_hmi_System();
    if (s->voiceThread || !qdx_hmi_DeviceConfig()->voiceNotifyWindow[0]) return 0;
    s->voiceStop = false;
    s->voiceThread = qdx_plat_ThreadCreate(qdx_hmi_VoiceNotifyThread, nullptr);
    return s->voiceThread ? 1 : 0;
}

void qdx_hmi_StopVoiceNotify()
{
    HmiSystem* s = qdx_hmi_System();
    if (!s->voiceThread) return;
    s->voiceStop = true;
    // The loop looks at its stop flag every 100 ms; the join waits for that.
    qdx_plat_ThreadJoin(s->voiceThread, 1000, nullptr);
    qdx_plat_ThreadClose(s->voiceThread);
    s->voiceThread = nullptr;
}

uint32_t qdx_hmi_PromptLengthMs(uint32_t bytes, uint32_t sampleRate)
{
    if (sampleRate == 0) return 0;
    return (uint32_t)((uint64_t)bytes * 1000 / 2 / sampleRate);
}

void qdx_hmi_NotePromptStart(uint32_t bytes, uint32_t sampleRate)
{
    HmiSystem* s = qdx_hmi_System();
    std::lock_guard<std::mutex> held(s->promptLock);
    uint32_t now = qdx_plat_GetTickCount();
    s->promptStartTick = now ? now : 1;
    s->promptLengthMs = qdx_hmi_PromptLengthMs(bytes, sampleRate);
    qdx_hmi_NotifyVoiceState(0);
    s->voicePending = true;
}
