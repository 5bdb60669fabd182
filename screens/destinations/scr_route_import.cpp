// The import of saved routes (screen 770402) from the route exchange file, which the saved
// routes list has opened and checked as a whole (the count cut to the 500 routes a list
// holds and to the whole records the file holds). Its records are listed with tick boxes;
// import appends the ticked ones after the saved routes, asking through the import
// conflict popup about each one whose name is saved already, and goes on with the next
// record when the popup comes back. A record that fails the checks of a route from another
// unit is left out and told at the end.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_exchange_list.h"
#include "screens/destinations/scr_places.h"
#include "screens/map/scr_route_screens.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t TITLE_PICTURE = 1659;
constexpr int TEXT_LIST_FULL = 3;  // of the route list texts

RouteImportState& S() { return qdx_scr_ExchangeState()->routeImport; }
ExchangeImport& file() { return qdx_scr_RouteScreens()->routeList.import; }
RouteStore* store() { return qdx_hmi_System()->routes; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

int32_t records() { return file().open ? (int32_t)file().count : 0; }

int32_t routeCount()
{
    const RouteStore* r = store();
    if (!r || r->count < 0) return 0;
    return r->count > ROUTE_CAPACITY ? ROUTE_CAPACITY : r->count;
}

bool qdx_scr_RouteImportReadRecord(int32_t i, SavedRoute* out)
{
    uint8_t raw[SAVED_ROUTE_SIZE];
    *out = SavedRoute{};
    if (i < 0 || i >= records() || !qdx_hmi_ReadImportRecord(&file(), (uint32_t)i, raw)) return false;
    qdx_hmi_DecodeSavedRoute(raw, out);
    return true;
}

uint8_t* ticks() { return S().ticks; }
const TickListGeometry* geometry() { return &qdx_lay_Store()->routeImport; }

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    SavedRoute r;
    if (capacity < 1 || !qdx_scr_RouteImportReadRecord(item, &r)) return nullptr;
    int n = 0;
    for (; n < 19 && n < capacity - 1 && r.name[n]; ++n) buffer[n] = r.name[n];
    buffer[n] = 0;
    return buffer;
}

int onItem(int item);
int rowMark(int) { return 0; }

const TickListScreen kList = {
    .screen = &qdx_scr_State()->exchange.routeImport.screen,
    .list = &qdx_scr_State()->exchange.routeImport.list,
    .tickAll = &qdx_scr_State()->exchange.routeImport.tickAll,
    .capacity = ROUTE_CAPACITY,
    .geometry = geometry,
    .ticks = ticks,
    .count = records,
    .rowText = rowText,
    .onItem = onItem,
    .rowMark = rowMark,
};

int onItem(int item)
{
    qdx_scr_TickListToggle(&kList, item);
    return SCREEN_ROUTE_IMPORT;
}

// ---- the import loop's operations on the saved routes

bool ticked(int32_t i) { return i >= 0 && i < ROUTE_CAPACITY && S().ticks[i]; }

bool read(int32_t i)
{
    return qdx_scr_RouteImportReadRecord(i, &S().buffer) && qdx_scr_RouteImportRecordValid(&S().buffer);
}

int32_t findSameName()
{
    const RouteStore* r = store();
    for (int32_t i = 0; r && i < routeCount(); ++i)
        if (qdx_hmi_WideCompare(r->routes[i].name, S().buffer.name) == 0) return i;
    return -1;
}

const uint16_t* storedName(int32_t i) { return i >= 0 && i < routeCount() ? store()->routes[i].name : nullptr; }

bool append()
{
    RouteStore* r = store();
    if (!r || routeCount() >= ROUTE_CAPACITY) return false;
    int32_t at = routeCount();
    r->routes[at] = S().buffer;
    r->count = at + 1;
    return true;
}

void overwrite(int32_t i)
{
    if (i >= 0 && i < routeCount()) store()->routes[i] = S().buffer;
}

void save() { qdx_scr_SaveStored(SAVE_ROUTES); }

int32_t listFull()
{
    return qdx_scr_ExchangeNotice(SCREEN_ROUTE_IMPORT, SCREEN_ROUTE_LIST_ID, qdx_hmi_TextW(&texts()->boxTitle[0]),
                                  qdx_hmi_TextW(&texts()->routeList[TEXT_LIST_FULL]), 1);
}

void finished() { qdx_scr_RouteScreens()->routeList.listChanged = true; }

const ExchangeImporter kImporter = {
    .screenId = SCREEN_ROUTE_IMPORT,
    .listScreen = SCREEN_ROUTE_LIST_ID,
    .progress = &qdx_scr_State()->exchange.routeImport.progress,
    .recordCount = records,
    .ticked = ticked,
    .read = read,
    .findSameName = findSameName,
    .storedName = storedName,
    .append = append,
    .overwrite = overwrite,
    .save = save,
    .listFull = listFull,
    .finished = finished,
};

void (*const kAnswers[4])(int16_t) = {
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_OVERWRITE, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_SKIP, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_OVERWRITE_ALL, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_STOP, i); },
};

// ---- the screen

int32_t leave(int32_t next)
{
    qdx_hmi_CloseImport(&file());
    S().progress.running = false;
    return next;
}

int32_t qdx_scr_RouteImportAction(int16_t index)
{
    switch (index) {
    case TICK_TRANSFER: return records() > 0 ? qdx_scr_ExchangeImportStart(&kImporter, kAnswers) : SCREEN_ROUTE_IMPORT;
    case TICK_BACK: return leave(qdx_hmi_SwitchScreen(SCREEN_ROUTE_IMPORT, S().screen.callerId));
    case TICK_MAP: return leave(qdx_hmi_ReturnToMap());
    case TICK_SELECT_ALL: qdx_scr_TickListSelectAll(&kList); return SCREEN_ROUTE_IMPORT;
    default: return SCREEN_ROUTE_IMPORT;
    }
}

void updateButtons() { qdx_scr_TickListUpdateButtons(&kList); }

const PlacesListScreen kScreen = {
    .id = SCREEN_ROUTE_IMPORT,
    .screen = &qdx_scr_State()->exchange.routeImport.screen,
    .list = &qdx_scr_State()->exchange.routeImport.list,
    .firstListButton = TICK_LIST_FIRST,
    .okDefault = TICK_BACK,
    .backIndex = TICK_BACK,
    .titlePicture = TITLE_PICTURE,
    .action = qdx_scr_RouteImportAction,
    .updateButtons = updateButtons,
};

void layOut() { S().screen.buttons = qdx_hmi_MakeButtonSet(qdx_scr_TickListLayout(&kList)); }

int32_t enter()
{
    RouteImportState& s = S();
    s.tickAll = true;
    s.list.firstItem = 0;
    layOut();
    s.screen.focus = TICK_BACK;
    s.screen.penDown = -1;
    return 0;
}

int32_t relayout(int32_t previous)
{
    layOut();
    if (qdx_scr_ExchangeImportResumes(&kImporter, previous)) {
        // The answered popup is still on the surface: the list is drawn again first, so that
        // what follows (a notice, the next question) does not stand over the old popup.
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        qdx_hmi_DrawCurrentScreen();
        int32_t next = qdx_scr_ExchangeImportRun(&kImporter);
        if (next != SCREEN_ROUTE_IMPORT) qdx_hmi_SetCurrentScreenId(next);
    }
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RouteImportOpen(caller, argument); }
int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*)
{
    qdx_scr_PlacesListDraw(&kScreen);
    qdx_scr_TickListDrawTicks(&kList);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_RouteImportOpen(int32_t callerId, intptr_t argument)
{
    RouteImportState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    std::memset(s.ticks, 0, sizeof s.ticks);
    s.progress = ImportProgress{-1, 0, false};
    enter();
    return SCREEN_ROUTE_IMPORT;
}

const ScreenEntry qdx_scr_RouteImportScreen = {
    .id = SCREEN_ROUTE_IMPORT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
