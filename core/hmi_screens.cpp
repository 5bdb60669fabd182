// Screen switching over the screen table. Each row names a screen id and its handlers; the
// screens themselves and the program's table live in screens/ (scr_list.cpp). A row whose
// handlers are all null is a screen that is not there yet: it can be switched to and
// simply draws nothing.
//
// Switching calls the new screen's relayout handler with the previous id when it has one,
// else its enter handler; a handler may switch on by itself, and then its target is the
// result. A redraw started while another is running is skipped (screens 99999902 and
// 800002 are drawn over another screen and may nest).
#include "core/files/hmi_params.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "input/ime.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_focus.h"
#include "platform/qdx_plat.h"

#include <atomic>

namespace {

const ScreenEntry* table()
{
    const ScreenEntry* t = qdx_hmi_State()->table;
    return t ? t : qdx_hmi_ScreenTable();
}

bool contains(const int32_t* ids, size_t n, int32_t id)
{
    for (size_t i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

}  // namespace

void qdx_hmi_UseScreenTable(const ScreenEntry* rows) { qdx_hmi_State()->table = rows; }

const ScreenEntry* qdx_hmi_FindScreen(int32_t id)
{
    for (const ScreenEntry* row = table(); row->id != -1; ++row)
        if (row->id == id) return row;
    return nullptr;
}

int qdx_hmi_CurrentScreenIndex()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_State()->currentScreenId);
    return row ? (int)(row - table()) : -1;
}

// The demonstration drive's thread asks for the current screen between its steps: the id is
// one word, read and written whole, each write a release that the drive's read acquires.
int32_t qdx_hmi_GetCurrentScreenId()
{
    return std::atomic_ref<int32_t>(qdx_hmi_State()->currentScreenId).load(std::memory_order_acquire);
}
void qdx_hmi_SetCurrentScreenId(int32_t id)
{
    std::atomic_ref<int32_t>(qdx_hmi_State()->currentScreenId).store(id, std::memory_order_release);
    // The track-follow mode runs only while its map is shown: a shared key, a hot area or a
    // destination from another program leaves that map without its own buttons, and the
    // mode left on would keep the fixes off the recorder and the re-plan. The map's enter
    // and relayout start it again on the way back.
    if (id != QDX_SCREEN_TRACK_FOLLOW) qdx_hmi_System()->followingTrack = false;
}

int32_t qdx_hmi_SwitchScreen(int32_t currentId, int32_t targetId)
{
    HmiState* s = qdx_hmi_State();
    if (currentId != 660300) {
        s->pointOnMapCounter = 0;
    } else if (s->pointOnMapCounter > 1) {
        const NaviParamRecord* p = qdx_hmi_GetParamRecord();
        if (p && p->panelType != 0) s->pointOnMapPending = true;
    }
    if (targetId == 0) return 0;
    // -1 is the end of the program, not a screen: the caller hands it on to the dispatcher.
    if (targetId == QDX_SCREEN_QUIT) return QDX_SCREEN_QUIT;
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (!row) return s->currentScreenId;
    qdx_hmi_SetCurrentScreenId(targetId);
    if (row->relayout)
        row->relayout(currentId);
    else if (row->enter)
        row->enter();
    return s->currentScreenId != targetId ? s->currentScreenId : targetId;
}

int32_t qdx_hmi_OpenScreen(int32_t callerId, int32_t targetId, intptr_t argument)
{
    HmiState* s = qdx_hmi_State();
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (!row) return s->currentScreenId;
    qdx_hmi_SetCurrentScreenId(targetId);
    if (row->open)
        row->open(callerId, argument);
    else if (row->enter)
        row->enter();
    return s->currentScreenId;
}

int32_t qdx_hmi_SwitchScreenAndRedraw(int32_t currentId, int32_t targetId)
{
    if (targetId <= 0) return currentId;
    if (!qdx_hmi_DeviceConfig()->autoSize) return 0;
    int32_t remembered = qdx_hmi_GetCurrentScreenId();
    qdx_hmi_SwitchScreen(currentId, targetId);
    // The text field of the screen underneath closes with it (text input's own call).
    const ScreenEntry* row = qdx_hmi_FindScreen(targetId);
    if (row && row->draw) row->draw(row);
    qdx_hmi_SetCurrentScreenId(remembered);
    return targetId;
}

void qdx_hmi_DrawCurrentScreen()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (row && row->draw) row->draw(row);
    qdx_plat_Sleep(QDX_HMI_SCREEN_DRAW_PAUSE_MS);
}

void qdx_hmi_RedrawCurrentScreen()
{
    HmiState* s = qdx_hmi_State();
    if (qdx_hmi_DeviceConfig()->penIgnoreUntilRelease && !s->penUpDelivered) return;
    int32_t id = s->currentScreenId;
    bool nests = id == 99999902 || id == 800002;
    if (!nests && s->redrawNesting > 0) return;
    if (!nests) ++s->redrawNesting;
    const ScreenEntry* row = qdx_hmi_FindScreen(id);
    if (row) {
        // A newly shown screen is drawn whole: its background and, on the map screens,
        // every button (their remembered state belongs to the screen before).
        if (id != s->lastDrawnScreenId) {
            s->lastDrawnScreenId = id;
            qdx_hmi_ScreenDraw()->fullRedrawPending = true;
            if (const HmiMapScreenServices* ms = qdx_hmi_MapScreenServices(); ms && ms->requestFullRedraw)
                ms->requestFullRedraw(1);
        }
        if (row->draw) row->draw(row);
        // The writing pads of a search screen's handwriting panel lie over its drawing.
        qdx_ime_ShowHandwriting();
        qdx_hmi_ScreenDraw()->fullRedrawPending = false;
        qdx_hmi_HideBusy();  // a draw that took long showed it
    }
    if (!nests) --s->redrawNesting;
}

void qdx_hmi_RelayoutCurrentScreen()
{
    const ScreenEntry* row = qdx_hmi_FindScreen(qdx_hmi_GetCurrentScreenId());
    if (row && row->relayout) row->relayout(row->id);
}

bool qdx_hmi_IsMapScreen()
{
    int32_t id = qdx_hmi_GetCurrentScreenId();
    if (id == 650500) return !qdx_hmi_State()->routeDemoPaused;
    return id == 650100 || id == 650200 || id == 650600;
}

bool qdx_hmi_WantsGpsRedraw()
{
    static const int32_t IDS[] = {650100, 650200, 650500, 650600, 660001, 660200, 660300,
                                  660400, 670400, 680004, 770503, 770606, 770622, 820200};
    return contains(IDS, sizeof IDS / sizeof IDS[0], qdx_hmi_GetCurrentScreenId());
}
