// The export of stored tracks (screen 770603): the stored tracks with tick boxes; export
// writes the ticked ones, in list order and each whole, into the track exchange file
// "Track\HisTrack.tlf" (the folder is made when missing) and tells whether it could.
// Opened from the track list, which it returns to after an export.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/destinations/scr_exchange_list.h"
#include "screens/destinations/scr_places.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

constexpr int32_t TITLE_PICTURE = 1656;
constexpr int TEXT_TICK_ONE = 7;  // of the route list texts
constexpr int TEXT_EXPORT_TITLE = 18, TEXT_EXPORTED = 19, TEXT_EXPORT_FAILED = 20;  // of the list action texts

TrackExportState& S() { return qdx_scr_ExchangeState()->trackExport; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }

// The ticks are kept beside the tracks in the track store, not in this screen's state;
// qdx_hmi_SaveTrackHistory is handed no list of them.
uint8_t* ticks() { return qdx_scr_Tracks()->exportTicks; }
const TickListGeometry* geometry() { return &qdx_lay_Store()->trackExport; }

// Copies up to 19 characters and always closes with a zero: a capacity of 8 gives at most 7
// characters. An item outside the stored tracks, or no room for the zero, gives null.
const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    if (item < 0 || item >= qdx_scr_TrackCount() || capacity < 1) return nullptr;
    const TrackRecord& t = qdx_scr_Tracks()->slots[item];
    int n = 0;
    for (; n < 19 && n < capacity - 1 && t.name[n]; ++n) buffer[n] = t.name[n];
    buffer[n] = 0;
    return buffer;
}

// Declared ahead because kList points to it while its body needs kList.
int onItem(int item);
int rowMark(int) { return 0; }

// Geometry, ticks and count are given as functions, so each use reads the layout and the tracks as
// they are then.
const TickListScreen kList = {
    .screen = &qdx_scr_State()->exchange.trackExport.screen,
    .list = &qdx_scr_State()->exchange.trackExport.list,
    .tickAll = &qdx_scr_State()->exchange.trackExport.tickAll,
    .capacity = TRACK_SLOTS,
    .geometry = geometry,
    .ticks = ticks,
    .count = qdx_scr_TrackCount,
    .rowText = rowText,
    .onItem = onItem,
    .rowMark = rowMark,
};

int onItem(int item)
{
    qdx_scr_TickListToggle(&kList, item);
    return SCREEN_TRACK_EXPORT;
}

// With nothing ticked the notice leads back to this screen and no file is written. After an
// attempt it leads to the track list, whether the attempt succeeded or not.
int32_t exportTicked()
{
    if (qdx_scr_TickListTicked(&kList) == 0)
        return qdx_scr_ExchangeNotice(SCREEN_TRACK_EXPORT, SCREEN_TRACK_EXPORT, qdx_hmi_TextW(&texts()->boxTitle[0]),
                                      qdx_hmi_TextW(&texts()->routeList[TEXT_TICK_ONE]), 0);
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    // Missing parameter files count as a failed export and give the same text.
    int ok = pf ? qdx_hmi_SaveTrackHistory(pf) : 0;
    return qdx_scr_ExchangeNotice(SCREEN_TRACK_EXPORT, SCREEN_TRACK_LIST_ID,
                                  qdx_hmi_TextW(&texts()->listAction[TEXT_EXPORT_TITLE]),
                                  qdx_hmi_TextW(&texts()->listAction[ok ? TEXT_EXPORTED : TEXT_EXPORT_FAILED]), 0);
}

// Returning this screen's own id means staying. Back goes to whichever screen opened this one,
// while a finished export goes to the track list.
int32_t qdx_scr_TrackExportAction(int16_t index)
{
    switch (index) {
    case TICK_TRANSFER: return exportTicked();
    case TICK_BACK: return qdx_hmi_SwitchScreen(SCREEN_TRACK_EXPORT, S().screen.callerId);
    case TICK_MAP: return qdx_hmi_ReturnToMap();
    case TICK_SELECT_ALL: qdx_scr_TickListSelectAll(&kList); return SCREEN_TRACK_EXPORT;
    default: return SCREEN_TRACK_EXPORT;
    }
}

void updateButtons() { qdx_scr_TickListUpdateButtons(&kList); }

// Shares its state and list with kList, so both helpers work on the same page and focus. The OK
// default and the back key both name the back button, so neither can start an export.
const PlacesListScreen kScreen = {
    .id = SCREEN_TRACK_EXPORT,
    .screen = &qdx_scr_State()->exchange.trackExport.screen,
    .list = &qdx_scr_State()->exchange.trackExport.list,
    .firstListButton = TICK_LIST_FIRST,
    .okDefault = TICK_BACK,
    .backIndex = TICK_BACK,
    .titlePicture = TITLE_PICTURE,
    .action = qdx_scr_TrackExportAction,
    .updateButtons = updateButtons,
};

// The button set has to be made anew with each layout, since its size comes from the layout's
// result.
void layOut() { S().screen.buttons = qdx_hmi_MakeButtonSet(qdx_scr_TickListLayout(&kList)); }

// Goes back to the first page and puts the focus on the back button, but leaves the ticks alone;
// only qdx_scr_TrackExportOpen clears them.
int32_t enter()
{
    TrackExportState& s = S();
    s.tickAll = true;
    s.list.firstItem = 0;
    layOut();
    s.screen.focus = TICK_BACK;
    s.screen.penDown = -1;
    return 0;
}

// Page, focus and ticks survive a new layout; only the buttons are placed again and a full redraw
// is asked for.
int32_t relayout(int32_t)
{
    layOut();
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_TrackExportOpen(caller, argument); }
int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*)
{
    qdx_scr_PlacesListDraw(&kScreen);
    // The ticks go on after the list, which would otherwise cover them, and before the copy to
    // surface 0.
    qdx_scr_TickListDrawTicks(&kList);
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

// The caller is stored for the back button. Clearing the ticks here means that each opening starts
// with no track chosen; a missing track store is passed over.
int32_t qdx_scr_TrackExportOpen(int32_t callerId, intptr_t argument)
{
    TrackExportState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    if (TrackStore* ts = qdx_scr_Tracks()) std::memset(ts->exportTicks, 0, sizeof ts->exportTicks);
    enter();
    return SCREEN_TRACK_EXPORT;
}

const ScreenEntry qdx_scr_TrackExportScreen = {
    .id = SCREEN_TRACK_EXPORT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
