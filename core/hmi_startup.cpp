// Start-up and shut-down. Start-up brings the subsystems up in a fixed order: the engine
// context and its blocks first, the message texts before anything that can show a message,
// the map data before the modules that read it, the settings file after the modules whose
// records it restores, the layout after the resources, and the GPS reader last. Each step
// is written to the debug output as it runs, so a failed start shows how far it came.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "core/hmi_controller.h"
#include "core/hmi_devconfig.h"
#include "core/files/hmi_params.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "core/hmi_texts.h"
#include "base/qdx_bytes.h"
#include "platform/plat_audio.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_imeport.h"
#include "core/widgets/hmi_widgets.h"
#include "guidance/gd.h"
#include "guidance/vc.h"
#include "input/ime.h"
#include "layouts/lay.h"
#include "mapdata/mdb.h"
#include "mapview/md.h"
#include "platform/qdx_plat.h"
#include "positioning/gps.h"
#include "positioning/loc.h"
#include "routing/rp.h"

namespace {

HmiSystem g_system;

void step(const char* name)
{
    g_system.steps.emplace_back(name);
    qdx_plat_DebugPrint("start-up: %s", name);
}

// What guidance asks of the application: the map redrawn when a leg is passed, and at the
// destination also the settings with the route state saved, unless the route demonstration
// runs (it finishes no route).
void guidanceRequestsMapRedraw()
{
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
}

void guidanceRequestsMapRedrawAndSave()
{
    guidanceRequestsMapRedraw();
    NaviContext* ctx = qdx_hmi_Context();
    if (ctx && ctx->displayOptions && ctx->displayOptions->demoState != 0) return;
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, PARAMS_PART_RECORD_AND_ROUTE);
}

// Prompt ids 999 and 1000 speak the current-address choice of the voice-prompt list, its
// last record, whose caption the stored-place voice may have rewritten; the caption is
// copied so the voice holds a text of its own kind.
const char16_t* currentAddressVoiceText()
{
    const VoicePromptChoice& c = qdx_lay_PostLayoutTables()->voicePromptChoices[VOICE_PROMPT_CHOICE_COUNT - 1];
    char16_t* out = g_system.currentAddressVoice;
    size_t n = std::size(g_system.currentAddressVoice);
    size_t k = 0;
    for (; k + 1 < n && k < std::size(c.caption) && c.caption[k]; k++) out[k] = (char16_t)c.caption[k];
    out[k] = 0;
    return out;
}

void downStep(const char* name)
{
    g_system.shutdownSteps.emplace_back(name);
    qdx_plat_DebugPrint("shut-down: %s", name);
}

void failBox(const char* text)
{
    qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), text, "System ERROR", QDX_MB_ICONERROR);
}

// The records that outlive a run stay allocated for the process; a second start in the
// same process (tests) reuses them.
template <class T> T* keep(T*& slot)
{
    if (!slot) slot = new T();
    else *slot = T();
    return slot;
}

// The GPS input's view of the application.
// A worker's command waits as long as the window takes, but a stop of the worker ends the
// wait (the message dropped unrun): the window's thread may be the one waiting for it.
int sendWorkerCommandThunk(int code, void* record)
{
    intptr_t result = 0;
    qdx_plat_SendMessageTimeoutUnless(qdx_hmi_GetMainWindow(), QDX_HMI_WORKER_COMMAND, (uintptr_t)code,
                                      (intptr_t)record, QDX_INFINITE, qdx_gps_IsStopAskedOfCaller, &result);
    return (int)result;
}
const GpsHostServices kGpsServices = {
    .sendFixToUi = qdx_hmi_SendGpsFixToUi,
    .notifyMainWindow = qdx_hmi_NotifyMainWindow,
    .syncClockFromGps = qdx_hmi_SyncClockFromGps,
    .sendWorkerCommand = sendWorkerCommandThunk,
    .showBusy = nullptr,
    .hideBusy = nullptr,
    .portPageSelectCurrent = nullptr,
    .portPageSetStatus = nullptr,
    .portPageConfirm = nullptr,
    .markExternalSourceEnded = nullptr,
};

void bindParamFiles(NaviContext* ctx)
{
    HmiSystem* s = &g_system;
    ParamFiles* pf = &s->files;
    *pf = ParamFiles{};
    std::snprintf(pf->dataFolder, sizeof pf->dataFolder, "%s", ctx->dataPath);
    pf->params = ctx->params;
    pf->port = &s->port;
    pf->routeState = ctx->routeState;
    pf->context = ctx;
    pf->routePresent = &qdx_rp_Route()->present;
    pf->route.save = qdx_rp_SaveRouteToBuffer;
    pf->route.load = qdx_rp_LoadRouteFromBuffer;
    pf->route.user = ctx;
    pf->book = keep(s->book);
    pf->tracks = keep(s->tracks);
    pf->routes = keep(s->routes);
    const MapDataStore* store = s->mapStore;
    if (store && s->mapOpen) qdx_mdb_GetHeaderInts(store, &pf->env.mapStartX, &pf->env.mapStartY);
    // The settings' links to the rest of the program: the configured start position and its
    // name, the voice output mode and the settings folder come from the device configuration.
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    pf->env.configStartX = cfg->startX;
    pf->env.configStartY = cfg->startY;
    static_assert(sizeof pf->env.configStartName / sizeof pf->env.configStartName[0] == 20, "a place name of 19 characters");
    for (size_t i = 0; i < 19 && cfg->startName[i]; ++i) pf->env.configStartName[i] = cfg->startName[i];
    pf->env.voiceOutputMode = cfg->voiceOutputMode;
    if (cfg->settingsFolder[0] && std::strlen(cfg->settingsFolder) < sizeof pf->settingsFolder) {
        std::memcpy(pf->settingsFolder, cfg->settingsFolder, std::strlen(cfg->settingsFolder) + 1);
        // The folder is made when it is missing; a folder that cannot be made leaves the
        // settings unsaved, which the save reports.
        qdx_plat_MakeDir(pf->settingsFolder);
    }
    // The device word holds a volume per channel (left in the low half); the settings record
    // keeps the one volume the screens give both channels alike.
    pf->env.getWaveVolume = [](void*) { return qdx_plat_WaveOutGetVolume() & 0xFFFFu; };
    pf->env.setWaveVolume = [](void*, uint32_t volume) {
        volume = std::min(volume, 0xFFFFu);
        qdx_plat_WaveOutSetVolume(volume | volume << 16);
    };
    const char* version = nullptr;
    if (store && s->mapOpen && qdx_mdb_GetVersionText(s->mapStore, &version) == 0 && version)
        pf->env.taggedEdition = qdx_hmi_DataVersionMarker(version) != 0;
}

// The point-of-interest search request of the settings record back to its defaults (it is
// saved with the settings, but every run starts a new search): district 10000, 200 result
// slots, the three option bytes 1, everything else (callbacks, flags, separator) 0.
void resetPoiSearchRequest(uint8_t* request)
{
    std::memset(request, 0, 36);
    qdx_core_PutLeS32(request + 0, 10000);
    qdx_core_PutLeS32(request + 4, 200);
    request[8] = request[9] = request[10] = 1;
}

// Start position from the restored position record of the route state block.
void restoreStartPosition(NaviContext* ctx)
{
    const CurrentPosition* p = ctx->position;
    ctx->startHeading = p->heading;
    ctx->startX = p->x;
    ctx->startY = p->y;
    ctx->startPositionWord = qdx_core_GetLeU32(ctx->routeState->bytes + RSB_POSITION_WORD);
}

}  // namespace

void qdx_hmi_SetGpsPortPageServices(void (*selectCurrent)(const char*, int32_t), void (*setStatus)(const uint16_t*),
                                    void (*confirm)())
{
    // The reader may run already (start-up starts it first): only the port page's slots change.
    qdx_gps_SetPortPageServices(selectCurrent, setStatus, confirm);
}

void qdx_hmi_GpsConfigFromDevice(const DeviceConfig* cfg, GpsDeviceConfig* out)
{
    *out = GpsDeviceConfig{};
    out->readMode = cfg->gpsReadMode;
    out->rawLog = cfg->gpsRawLog;
    out->emulation = cfg->gpsEmulation;
    out->voidFixLimit = cfg->count22;
    out->clockSync = cfg->clockSyncKind != 0 ? 1 : 0;
    out->useReceiverThread = cfg->gpsReaderChoice != 0 ? 1 : 0;
}

int32_t qdx_hmi_DataVersionMarker(const char* mapVersion)
{
    char text[16] = {0};
    qdx_hmi_BuildVersionText(mapVersion, text);
    return std::strpbrk(text, "Tt") ? 1 : 0;
}

HmiSystem* qdx_hmi_System() { return &g_system; }
const GpsHostServices* qdx_hmi_GpsHostServices() { return &kGpsServices; }
void qdx_hmi_SetStartGpsReader(bool on) { qdx_hmi_State()->gpsReaderOff = !on; }
MapDataStore* qdx_hmi_MapStore() { return g_system.mapOpen ? g_system.mapStore : nullptr; }
ParamFiles* qdx_hmi_ParamFilesOfRun() { return &g_system.files; }

void qdx_hmi_ResetSystemState()
{
    HmiSystem* s = &g_system;
    // The long-lived records (allocated once for the process) are kept; every value starts
    // again from its start value.
    AddressBook* book = s->book;
    TrackStore* tracks = s->tracks;
    RouteStore* routes = s->routes;
    ResourceState* res = s->resources;
    uint8_t* block = s->mapBlock;
    size_t blockBytes = s->mapBlockBytes;
    s->~HmiSystem();
    new (s) HmiSystem();
    s->book = book;
    s->tracks = tracks;
    s->routes = routes;
    s->resources = res;
    s->mapBlock = block;
    s->mapBlockBytes = blockBytes;
    s->gpsLost = 1;
    s->lastReplanTick = -1;
    s->stepDistance = 630;
    s->firstOverSpeed = true;
    s->newFixByte = 1;
    s->savedRotation = -1;
    s->clockSyncPending = true;
}

namespace {
int systemInitSteps()
{
    HmiState* st = qdx_hmi_State();
    qdx_hmi_ResetSystemState();
    HmiSystem* s = &g_system;
    qdx_hmi_ResetKeyTable();
    st->cardRemovalCount = 0;
    st->redrawNesting = 0;
    st->lastDrawnScreenId = 0;

    step("backlight kept on");
    qdx_hmi_KeepBacklightOn();

    step("engine context and application buffers");
    s->pendingClose = 0;
    if (qdx_hmi_CreateContext() != 0 || qdx_hmi_AllocAppBuffers() != 0) return -1;
    NaviContext* ctx = qdx_hmi_Context();
    // The position, route request and display options the context points at are the
    // route state block's records (the context made them so); every run starts them empty.
    *ctx->position = CurrentPosition{};
    *ctx->routeRequest = RouteRequest{};
    *ctx->displayOptions = MapDisplayOptions{};
    // The region name dictionary lives in the context's input block; a missing one only
    // means no follow-on characters on the keyword search.
    qdx_ime_OpenNameDictionary("\\tatotblx.pak");

    step("data root");
    const char* dir = qdx_hmi_GetModuleDir();
    if (qdx_hmi_SetDataRoot(ctx, dir) != 0) {
        failBox("The program folder path is too long.");
        return -2;
    }
    if (*dir && !qdx_plat_DirExists(dir)) {
        failBox("The program folder cannot be found.");
        return -2;
    }

    step("device configuration");
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    // A missing, damaged or wrong-version container is told once the window stands; the
    // program goes on with the built-in values.
    if (!qdx_hmi_ApplyDeviceConfig(cfg) && cfg->message)
        qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), cfg->message, "提示", QDX_MB_OK);
    if (cfg->hasKeyTable)
        for (int i = 0; i < QDX_KEY_TABLE_ROWS; ++i) qdx_hmi_KeyTable()[i] = (int16_t)cfg->keyTable[i];

    ctx->dpiX = QDX_CTX_DEFAULT_DPI;
    ctx->dpiY = QDX_CTX_DEFAULT_DPI;
    ctx->value4 = 4;
    ctx->screenSurface = QDX_CTX_SCREEN_SURFACE;
    ctx->flag = 1;
    qdx_hmi_SetContextScreenSizes();

    if (cfg->showStartupEarly) {
        // The early start-up picture, from the start-up resource of the screen size; the
        // first paint shows it.
        step("early start-up picture");
        ResourceState* early = keep(s->resources);
        std::snprintf(early->dataFolder, sizeof early->dataFolder, "%s", qdx_hmi_State()->dataRoot);
        early->forcedOrientation = cfg->orientation;
        qdx_hmi_ComputeScreenClass(early, ctx->screenWidth, ctx->screenHeight);
        qdx_hmi_ShowStartupImage(early, 0, ctx->screenHeight >= ctx->screenWidth, 1, QDX_CTX_SCREEN_SURFACE);
        qdx_gfx_CopySurface(QDX_CTX_SCREEN_SURFACE, 0);
    }

    step("message texts");
    qdx_hmi_InitMessageTexts();
    qdx_hmi_ResetPathTexts();
    qdx_hmi_SyncWidgetConfig();
    qdx_hmi_InstallTextInputPort();

    ctx->plannedRoute = nullptr;
    ctx->plannedRouteSize = 0;
    ctx->guidanceOutput = nullptr;
    ctx->guidanceOutputSize = 0;
    ctx->value5 = 5;
    ctx->displayOptions->distanceUnit = 7;
    ctx->params->guidancePanelOn = 1;

    step("data path");
    // The configured data folder when there is one: the same choice the restore makes.
    qdx_hmi_RestoreDataRoot(ctx);
    ctx->position->flags = 0;
    ctx->startX = QDX_CTX_DEFAULT_START_X;
    ctx->startY = QDX_CTX_DEFAULT_START_Y;

    step("map data store block");
    size_t want = (size_t)cfg->mapStoreMb * 1024 * 1024;
    if (!s->mapBlock || s->mapBlockBytes != want) {
        s->mapBlock = static_cast<uint8_t*>(qdx_hmi_BigAlloc(want));
        s->mapBlockBytes = s->mapBlock ? want : 0;
    }
    if (!s->mapBlock) return -1;
    std::memset(s->mapBlock, 0, s->mapBlockBytes);

    step("map data, route planner, guidance");
    // The opener's result is kept: a map whose header or sub-files failed their checks
    // must not start as if it were fine with every tile missing.
    s->mapOpenResult = qdx_mdb_OpenMapData(s->mapBlock, s->mapBlockBytes, ctx->dataPath, MDB_CHECK_ALL, &s->mapStore);
    s->mapOpen = s->mapOpenResult == MDB_OK;
    ctx->mapDataStore = s->mapStore;
    ctx->mapDataStoreSize = (uint32_t)s->mapBlockBytes;
    // The planner's point pool comes from the map data arena: without an open map it cannot
    // be had, which the map data check below reports; with one, a planner that did not
    // start stops the start-up (a navigator that can never plan must not look ready).
    // Pool option 5: room for the largest pool, 8192 route points.
    ctx->routePoolOption = 5;
    const int32_t plannerResult = qdx_rp_Init(ctx);
    ctx->plannedRoute = qdx_rp_Route();
    ctx->plannedRouteSize = sizeof(PlannedRoute);
    qdx_gd_InitGuidance(ctx);
    {
        GuidanceHostView host{};
        host.requestMapRedraw = guidanceRequestsMapRedraw;
        host.requestMapRedrawAndSave = guidanceRequestsMapRedrawAndSave;
        qdx_gd_SetHost(ctx, &host);
    }
    qdx_rp_SetMemoryMode(0);

    step("search tables");
    if (s->mapOpen && qdx_hmi_SetDataSubdir(ctx, "POI_DATA") == 0) {
        qdx_mdb_LoadSearchTables(s->mapStore, ctx->dataPath);
        qdx_hmi_RestoreDataRoot(ctx);
    }

    step("map data check");
    const char* version = nullptr;
    if (!s->mapOpen || qdx_mdb_GetVersionText(s->mapStore, &version) != 0 || !version || !*version) {
        if (s->mapOpenResult != MDB_OK)
            qdx_plat_DebugPrint("start-up: the main map failed to open (%d)", (int)s->mapOpenResult);
        qdx_plat_MessageBox(qdx_hmi_GetMainWindow(), "Invalid Program(1)!", "", QDX_MB_OK);
        qdx_plat_Sleep(2000);
        return -2;
    }

    if (plannerResult != 0) {
        qdx_plat_DebugPrint("start-up: the route planner could not start (%d)", (int)plannerResult);
        failBox("The route planner could not start: the map memory is too small.");
        return -1;
    }

    step("data files");
    if (!qdx_hmi_CheckDataFiles()) return -2;

    step("settings files");
    // The volume the device had, given back at the end in volume mode 2.
    s->startVolume = qdx_plat_WaveOutGetVolume();
    s->startVolumeKept = true;
    bindParamFiles(ctx);
    qdx_hmi_KeepParamFilesBefore(&s->files, &s->filesBefore);
    // The defaults the address book starts from when its file holds none of its own.
    qdx_hmi_SetDefaultQuickPlaceLabels(s->book);
    qdx_hmi_SetDefaultPlaceGroups(s->book);
    // A missing settings file is made with the defaults by the load; it was not restored.
    char settingsPath[300];
    bool hadSettings = qdx_hmi_NaviParamsPath(&s->files, settingsPath, sizeof settingsPath) == 0 &&
                       qdx_plat_FileExists(settingsPath);
    int32_t loaded = qdx_hmi_LoadParams(&s->files);
    if (loaded != 0 || !hadSettings) {
        // A settings file that cannot be opened nor made leaves the defaults in memory alone:
        // nothing is saved this run, and the log says so rather than claim a file written.
        if (loaded == -1)
            qdx_plat_DebugPrint("start-up: the settings file cannot be opened or written; the defaults are used and "
                                "no change is kept");
        else
            qdx_plat_DebugPrint("start-up: no settings file could be taken; it is written with the defaults");
        qdx_hmi_DefaultStartPosition(&s->files);
        ctx->startX = s->files.startPos.x;
        ctx->startY = s->files.startPos.y;
        ctx->startPositionWord = (uint32_t)s->files.startPos.positionWord;
        ctx->position->x = ctx->startX;
        ctx->position->y = ctx->startY;
    } else {
        qdx_plat_DebugPrint("start-up: settings restored from the settings file");
        restoreStartPosition(ctx);
        // A route preference without any of its five bits is the first one.
        uint8_t* pref = ctx->routeState->bytes + RSB_ROUTE_PREFERENCE;
        if ((qdx_core_GetLeU16(pref) & 0x1Fu) == 0) qdx_core_PutLeU16(pref, (uint16_t)(qdx_core_GetLeU16(pref) | 1u));
        if (qdx_rp_Route()->present == 1) qdx_gd_UpdateGuidance(1);
    }
    resetPoiSearchRequest(ctx->params->poiSearchRequest);
    if (!cfg->routeResume) ctx->params->routePresent = 0;

    step("voice");
    {
        // What the voice reads of the application. The device configuration has no slots for
        // the speech engine switch, the output path or the lead-in: an engine is present,
        // prompts play from memory, without a lead-in.
        VoiceHostView view{};
        view.muted = &ctx->params->muted;
        view.dialect = &ctx->params->dialect;
        view.warningAnnounce = &ctx->params->warningPointAnnounce;
        view.enginePresent = 1;
        view.outputMode = 0;
        view.leadInMode = 0;
        view.pcmBuffers[0] = reinterpret_cast<uint8_t*>(st->pcmBuffer1);
        view.pcmBuffers[1] = reinterpret_cast<uint8_t*>(st->pcmBuffer2);
        view.pcmBufferBytes = st->pcmBuffer1 && st->pcmBuffer2 ? st->pcmBufferBytes : 0;
        view.promptStarted = qdx_hmi_NotePromptStart;
        view.currentAddressText = currentAddressVoiceText;
        qdx_vc_SetHost(ctx, &view);
    }
    qdx_vc_OpenTts(ctx->params->dialect);

    ctx->hostCallback = st->hostCallback;
    qdx_hmi_SetScaleLevels(ctx, ctx->params->viewMode, ctx->screenWidth, ctx->screenHeight);
    ctx->displayOptions->showPois = 1;
    ctx->displayOptions->reserved7 = (uint8_t)(cfg->displayOption7 == -1 ? 7 : cfg->displayOption7);
    ctx->displayOptions->warningMarks = 1;
    ctx->displayOptions->reserved11 = 1;
    ctx->displayOptions->demoState = 0;
    // The places to avoid of a request are kept in the context's area for them.
    static_assert(QDX_CTX_ROUTE_REQUEST_AREA_BYTES >= 64 * sizeof(RouteAvoidItem), "room for 64 places to avoid");
    static_assert(alignof(RouteAvoidItem) <= 8, "the area is aligned for the items");
    ctx->routeRequest->avoidItems = reinterpret_cast<RouteAvoidItem*>(ctx->routeRequestArea);
    ctx->position->x = ctx->startX;
    ctx->position->y = ctx->startY;
    // The state flags of the route state block: bit 11 set and the byte at +126 = 70 on
    // every start (they are the block's, not the position record's).
    uint8_t* rsb = ctx->routeState->bytes;
    qdx_core_PutLeU32(rsb + RSB_STATE_FLAGS, qdx_core_GetLeU32(rsb + RSB_STATE_FLAGS) | 0x800u);
    rsb[126] = 70;

    // The map view takes the scale levels, the host callback and the display options into
    // its own record when it is initialised, so it comes once they are set.
    step("map view");
    if (int32_t rc = qdx_md_MapViewInit(ctx); rc != 0) qdx_plat_DebugPrint("start-up: map view init gave %d", (int)rc);
    // The map view follows the settings' view mode and zoom level and marks their route
    // points; it reads them through these views, as it knows nothing of the settings record.
    MdRecordViews views{};
    views.viewMode = &ctx->params->viewMode;
    views.zoomLevel = &ctx->params->zoomLevel;
    views.routeStart = &ctx->params->start;
    views.routeDestination = &ctx->params->destination;
    views.routeVias = ctx->params->viaPoints;
    // The stored tracks are drawn while their flag is set (the followed one), the track
    // being recorded while recording is on.
    if (TrackStore* t = s->tracks) {
        for (int i = 0; i < TRACK_SLOTS && i < MD_TRACK_SLOTS; i++)
            views.tracks[i] = MdTrackView{&t->slots[i].pointCount, &t->slots[i].followed, t->slots[i].points};
        views.recording = MdTrackView{&t->recording.pointCount, &t->recording.followed, t->recording.points};
    }
    qdx_md_SetRecordViews(&views);
    // No valid fix yet; the simulation step interval and the junction pictures on.
    ctx->params->controllerState = 1;
    ctx->params->demoStepInterval = 200;
    ctx->params->gpsState = 1;
    ctx->params->junctionPictureOn = 1;

    step("skins and colour schemes");
    ResourceState* rs = keep(s->resources);
    std::snprintf(rs->dataFolder, sizeof rs->dataFolder, "%s", qdx_hmi_State()->dataRoot);
    rs->forcedOrientation = cfg->orientation;
    rs->recomputeClass = cfg->autoSize;
    rs->mirrorTextEntry = (int16_t)cfg->mirrorTextEntry;
    qdx_hmi_ComputeScreenClass(rs, ctx->screenWidth, ctx->screenHeight);
    // The style sets are searched in the resource folder of the screen size, which the
    // layout would only set later: name it first.
    qdx_hmi_ResourceFolder(rs->dataFolder, ctx->screenWidth, ctx->screenHeight, rs->folder, sizeof rs->folder);
    qdx_hmi_LoadColourSchemes(rs, rs->dataFolder);
    // The map colour set the driver chose, when the folder has style sets.
    int colourSet = ctx->params->mapColorSet;
    if (rs->styleSetCount > 0 && colourSet >= 0 && colourSet < STYLE_SET_MAX && rs->styleSets[colourSet].renderPath[0] &&
        qdx_md_LoadStylesFrom(rs->styleSets[colourSet].symbolPath, rs->styleSets[colourSet].renderPath) != 0)
        qdx_plat_DebugPrint("start-up: the style files of colour set %d could not be loaded", colourSet);

    step("layout");
    bool portrait = false;
    const char* failText = nullptr;
    int skin = ctx->params->skin > 0 ? ctx->params->skin : 1;
    int layout = qdx_hmi_LoadStartupLayout(rs, skin, ctx->params->mapColorSet, &portrait, &failText);
    // A skin the containers do not hold (a damaged or foreign settings file) must not keep
    // the program from ever starting again: the default skin is taken instead.
    if (layout != 0 && skin != 1 && (layout = qdx_hmi_LoadStartupLayout(rs, 1, ctx->params->mapColorSet, &portrait, &failText)) == 0) {
        qdx_plat_DebugPrint("start-up: skin %d is not in the resources; skin 1 is used", skin);
        ctx->params->skin = 1;
    }
    if (layout != 0) {
        failBox(failText ? failText : "System Initialization failed1!");
        return -2;
    }
    qdx_hmi_UseSkinResources(rs);
    s->uiReady = true;
    ctx->params->portrait = portrait ? 1 : 0;
    qdx_hmi_SetDisplayRotation(portrait, 1);

    step("view orientation, map matching, data-version marker");
    // The map view learns the screen's shape (the junction view and the split map follow it).
    if (int32_t rc = qdx_md_SetViewOrientation(); rc < 0)
        qdx_plat_DebugPrint("start-up: the view orientation gave %d", (int)rc);
    qdx_loc_InitMatching(ctx);
    // Satellite table mode 5: a satellite missing from the last GSA keeps its signal.
    qdx_gps_SetSatelliteTableMode(5);
    const char* mapVersion = nullptr;
    if (s->mapOpen && qdx_mdb_GetVersionText(s->mapStore, &mapVersion) == 0)
        s->footerNotice = qdx_hmi_DataVersionMarker(mapVersion);

    step("GPS configuration");
    // The configuration's port is the default; the settings file and the GPS configuration
    // file name another.
    if (cfg->gpsPort[0]) {
        char stored[8];
        qdx_gps_GetPortName(&s->port, stored);
        if (!stored[0]) qdx_gps_SetPort(&s->port, cfg->gpsPort, cfg->gpsBaud);
    }
    // The file's values are taken as they are read: a file whose second line is missing or
    // unknown still sets what its first line names.
    char path[260];
    char portName[GPS_PORT_NAME_BYTES];
    qdx_gps_GetPortName(&s->port, portName);
    int32_t baud = qdx_gps_GetPortBaud(&s->port);
    const int32_t storedBaud = baud;
    char storedName[GPS_PORT_NAME_BYTES];
    std::memcpy(storedName, portName, sizeof storedName);
    if (std::snprintf(path, sizeof path, "%s\\NAVICONFIG.txt", ctx->dataPath) < (int)sizeof path &&
        (qdx_gps_ReadPortConfig(path, portName, &baud) == 1 || baud != storedBaud ||
         std::strcmp(portName, storedName) != 0)) {
        qdx_gps_SetPort(&s->port, portName, baud);
        s->files.portFromConfig = true;
    }
    // The pack's voice of the stored dialect (voice 1, Mandarin, for the default 0), so that
    // clips and text prompts speak the language the speech engine was set to.
    qdx_vc_LoadVoicePack(ctx, qdx_vc_VoiceOfDialect(ctx->params->dialect));
    qdx_hmi_ResetPlaceNameCache();
    qdx_hmi_MainMapFilePresent();

    step("GPS reader");
    // The reader writes the settings record's GPS source state word itself.
    qdx_gps_SetHostServices(qdx_hmi_GpsHostServices());
    qdx_loc_SetDemoDriveServices(qdx_hmi_DemoDriveServices());
    GpsDeviceConfig gpsConfig;
    qdx_hmi_GpsConfigFromDevice(cfg, &gpsConfig);
    qdx_gps_SetDeviceConfig(&gpsConfig);
    // Read mode 3 reads in chunks of the configured size; the chunk size is 16 bits wide,
    // so a larger configured block is cut to what the reader can use.
    s->gpsChunk.assign(cfg->workBlockBytes > 0 ? std::min<size_t>((size_t)cfg->workBlockBytes, UINT16_MAX) : 0, 0);
    qdx_gps_SetChunkBuffer(s->gpsChunk.empty() ? nullptr : s->gpsChunk.data(), (uint16_t)s->gpsChunk.size());
    qdx_gps_BindPortRecord(&s->port);
    if (qdx_hmi_State()->gpsReaderOff)
        qdx_plat_DebugPrint("start-up: the GPS reader is left off");
    else
        s->gpsStarted = qdx_gps_StartSource(qdx_gps_ChooseSource(&gpsConfig), &s->fix, &ctx->params->gpsState);

    step("first screen");
    qdx_hmi_SetKeyServices(qdx_hmi_CoreKeyServices());
    qdx_hmi_InstallScreenServices();
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_STARTUP_NOTICE);
    if (const ScreenEntry* first = qdx_hmi_FindScreen(QDX_SCREEN_STARTUP_NOTICE); first && first->enter) first->enter();
    qdx_hmi_SaveParams(&s->files, PARAMS_PART_ROUTE_STATE);

    step("redraw, application timer, backlight, voice notices");
    qdx_hmi_RedrawCurrentScreen();
    s->appTimerStarted = qdx_hmi_SetTimer(QDX_APP_TIMER_ID, QDX_APP_TIMER_MS) != 0;
    qdx_vc_PlayStartupSound();
    qdx_hmi_ReadBacklightTimeouts();
    qdx_hmi_SetBacklightTimeouts(1, 0, 0);
    qdx_hmi_StartVoiceNotify();
    step("ready");
    return 0;
}
}  // namespace

int qdx_hmi_SystemInit()
{
    int rc = systemInitSteps();
    if (rc != 0) {
        qdx_plat_DebugPrint("start-up: stopped at \"%s\" with result %d",
                            g_system.steps.empty() ? "" : g_system.steps.back().c_str(), rc);
        // A start-up that failed is not shut down: the map files it opened are closed here.
        if (g_system.mapStore) qdx_mdb_CloseMapData(g_system.mapStore);
        g_system.mapOpen = false;
    }
    return rc;
}

void qdx_hmi_SystemShutdown()
{
    HmiSystem* s = &g_system;
    s->shutdownSteps.clear();
    // The demonstration drive steps through the engine context: it ends before any of it goes.
    qdx_loc_EndDemoDriveThread();
    downStep("transit data");
    qdx_hmi_UnloadTransitData();
    downStep("map data");
    // A map whose opening failed part way still holds the files it opened (the main file,
    // checked sub-files): closing is safe on any store the opener set up.
    if (s->mapStore) qdx_mdb_CloseMapData(s->mapStore);
    s->mapOpen = false;
    downStep("route planner");
    qdx_rp_FreePointPool(qdx_hmi_Context());
    // The GPS workers run on the context's GPS block: they end before the context goes.
    downStep("GPS reader");
    if (s->gpsStarted) qdx_gps_StopSource();
    s->gpsStarted = false;
    qdx_gps_SetChunkBuffer(nullptr, 0);
    s->gpsChunk.clear();
    downStep("engine context");
    qdx_ime_CloseNameDictionary();
    // The handwriting recogniser a search screen loaded keeps its model outside the input
    // block of the context: it is released before the block goes.
    qdx_ime_UnloadRecognizer();
    // The voice's devices, its pack file and the thread that plays a prompt once all live in
    // the context's voice block: they are closed and the thread stopped before the block goes
    // (the voice step below then finds no voice left to close).
    qdx_vc_CloseWaveOut(1);
    qdx_hmi_DestroyContext();
    downStep("voice");
    qdx_vc_ReleaseVoiceHook(qdx_vc_CloseWaveOut(1));
    qdx_hmi_RestoreWaveVolume();
    downStep("resources");
    if (s->resources) qdx_hmi_CloseLayoutResource(s->resources);
    downStep("timers and backlight");
    if (s->appTimerStarted) qdx_hmi_KillTimer(QDX_APP_TIMER_ID);
    s->appTimerStarted = false;
    qdx_hmi_ReleaseBacklight();
    qdx_hmi_SetBacklightTimeouts(0, s->savedBatteryTimeout, s->savedAcTimeout);
    downStep("voice notices");
    qdx_hmi_StopVoiceNotify();
    downStep("application buffers");
    qdx_hmi_FreeAppBuffers();
    // The map data store block stays allocated for the process; nothing points at it now.
    NaviContext* ctx = qdx_hmi_Context();
    ctx->mapDataStore = nullptr;
    ctx->mapDataStoreSize = 0;
    s->mapStore = nullptr;
    s->uiReady = false;
    qdx_hmi_SetCurrentScreenId(QDX_SCREEN_QUIT);
}

void qdx_hmi_PrepareExit()
{
    HmiSystem* s = &g_system;
    s->exiting = true;
    // Every settings section reaches the disk before anything is taken down.
    // Unless the user declined the start-up notice: then nothing of this run is kept.
    if (s->files.params && s->saveParamsAtExit) qdx_hmi_SaveAllParams(&s->files);
    qdx_hmi_CloseParamFiles(&s->files);
    if (!s->saveParamsAtExit && qdx_hmi_PutBackParamFilesBefore(&s->filesBefore) != 0)
        qdx_plat_DebugPrint("exit: a settings file could not be put back as it was");
    qdx_hmi_ForgetParamFilesBefore(&s->filesBefore);
    qdx_hmi_HideBusy();
    qdx_hmi_RestoreDisplayRotation();
    qdx_hmi_CloseOpenFiles();
    qdx_vc_CloseWaveOut(1);
}

void qdx_hmi_ExitProgram()
{
    qdx_hmi_PrepareExit();
    qdx_hmi_RequestClose(qdx_hmi_GetMainWindow());
}
