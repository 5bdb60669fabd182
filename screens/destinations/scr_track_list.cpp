// The stored tracks (screen 770602): the user follows one on the track-follow map, shows
// its start on the map browse screen, deletes or renames it, goes on to the track import
// and export, and switches recording on and off. Slots: 0 follow, 1 delete, 2 rename,
// 3 show on map, 4 import, 5 export, 6 back, 7 map, 8 recording, from 9 the list's page
// buttons and rows.
//
// The follow marks and the recording switch are working copies: they become the tracks'
// flags and the recorder's switch when applied, which leaving the screen, following,
// showing on the map, stopping a recording and the end of a deletion question do.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/map/scr_map.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    FOLLOW = 0,
    DELETE_ONE = 1,
    RENAME = 2,
    SHOW_ON_MAP = 3,
    IMPORT = 4,
    EXPORT = 5,
    BACK = 6,
    TO_MAP = 7,
    RECORD = 8,
    FIRST_LIST = 9,
};
constexpr int32_t FOLLOW_FAMILY = 464, DELETE_FAMILY = 468, RENAME_FAMILY = 472, SHOW_FAMILY = 1424;
constexpr int32_t IMPORT_FAMILY = 476, EXPORT_FAMILY = 480, BACK_FAMILY = 907, MAP_FAMILY = 903, RECORD_FAMILY = 1280;
constexpr int32_t TITLE_PICTURE = 1654;
constexpr int32_t SCREEN_MAP_BROWSE = 660001, SCREEN_NAME_EDITOR = 800008;
constexpr int16_t NONE_SELECTED = 5;
constexpr int TEXT_EXPORT_TITLE = 18, TEXT_NO_TRACK = 21, TEXT_IMPORT_TITLE = 22, TEXT_IMPORT_FAILED = 23;
constexpr int TEXT_DELETE_TRACK = 7;  // of the confirm texts

TrackListState& S() { return qdx_scr_ExchangeState()->trackList; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
TrackStore* tracks() { return qdx_scr_Tracks(); }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }
int32_t count() { return qdx_scr_TrackCount(); }

bool selectionUsable()
{
    int16_t k = S().selected;
    return k >= 0 && k < count() && tracks()->slots[k].pointCount > 0;
}

bool textEntry(bool both)
{
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    if (!cfg || cfg->slot17 == 0) return false;
    return !both || cfg->slot18 != 0;
}

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    if (item < 0 || item >= count() || capacity < 1) return nullptr;
    const TrackRecord& t = tracks()->slots[item];
    int n = 0;
    for (; n < 19 && n < capacity - 1 && t.name[n]; ++n) buffer[n] = t.name[n];
    buffer[n] = 0;
    return buffer;
}

int onItem(int item)
{
    TrackListState& s = S();
    if (item < 0 || item >= count()) return 0;
    s.selected = (int16_t)item;
    if (!s.marks[item]) {
        std::memset(s.marks, 0, sizeof s.marks);
        s.marks[item] = 1;
    }
    return 0;
}

int rowMark(int item) { return item == S().selected ? 1 : 0; }

void listRectangle(int* x, int* y, int* w, int* h, int* rows)
{
    const TrackListGeometry& g = qdx_lay_Store()->trackList;
    *x = g.listX, *y = g.listY, *w = g.listWidth, *h = g.listHeight;
    *rows = g.rowsPerPage > 0 ? g.rowsPerPage : 4;
}

int16_t layout()
{
    const TrackListGeometry& g = qdx_lay_Store()->trackList;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(FOLLOW, g.followButtonX, g.followButtonY, FOLLOW_FAMILY);
    qdx_scr_PlaceFamily(DELETE_ONE, g.deleteButtonX, g.deleteButtonY, DELETE_FAMILY);
    ScreenButton* rename = qdx_scr_PlaceFamily(RENAME, g.renameButtonX, g.renameButtonY, RENAME_FAMILY);
    if (!textEntry(false)) rename->enabled = 0;  // without text entry it is never shown
    qdx_scr_PlaceFamily(SHOW_ON_MAP, g.showOnMapButtonX, g.showOnMapButtonY, SHOW_FAMILY);
    qdx_scr_PlaceFamily(IMPORT, g.importButtonX, g.importButtonY, IMPORT_FAMILY);
    qdx_scr_PlaceFamily(EXPORT, g.exportButtonX, g.exportButtonY, EXPORT_FAMILY);
    qdx_scr_PlaceFamily(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceFamily3(RECORD, g.recordButtonX, g.recordButtonY, RECORD_FAMILY);
    return (int16_t)qdx_hmi_ListLayout(&S().list, FIRST_LIST);
}

void updateButtons()
{
    bool off = !selectionUsable();
    for (int16_t i = FOLLOW; i <= SHOW_ON_MAP; ++i) {
        ScreenButton* b = slot(i);
        if (off) b->state = BUTTON_DISABLED;
        else if (b->state == BUTTON_DISABLED) b->state = BUTTON_NORMAL;
    }
    qdx_hmi_ListUpdateButtons(&S().list);
}

int32_t notice(int title, int text)
{
    return qdx_scr_ExchangeNotice(SCREEN_TRACK_LIST_ID, SCREEN_TRACK_LIST_ID, qdx_hmi_TextW(&texts()->listAction[title]),
                                  qdx_hmi_TextW(&texts()->listAction[text]), 0);
}

}  // namespace

// The marks become the tracks' flags (a followed track with points is copied for the map)
// and the switch the recorder's; both track parts are written.
void qdx_scr_TrackListApply()
{
    TrackStore* ts = tracks();
    TrackListState& s = S();
    if (!ts) return;
    ts->followedCopy.followed = 0;
    for (int i = 0; i < count(); ++i) {
        ts->slots[i].followed = s.marks[i] ? 1 : 0;
        if (ts->slots[i].followed == 1 && ts->slots[i].pointCount > 0) ts->followedCopy = ts->slots[i];
    }
    ts->recording.followed = s.recording;
    qdx_scr_SaveStored(SAVE_RECORDING_TRACK | SAVE_TRACK_SLOTS);
}

namespace {

// The list's own drawing before the buttons: the selected row's marked pictures and the
// scroll bar between the page buttons.
void beforeButtons()
{
    updateButtons();
    qdx_hmi_ListDraw(&S().list);
}

extern const ScreenTemplate kTrackList;

void qdx_scr_TrackListDeleteConfirmed(int k)
{
    TrackListState& s = S();
    if (k < 0 || k >= TRACK_SLOTS) return;
    qdx_scr_TrackDelete(k);
    qdx_hmi_ListSetCount(&s.list, count());
    if (count() == 0) {
        s.selected = -1;
        s.screen.focus = BACK;
    } else if (s.selected >= count()) {
        s.selected = (int16_t)(count() - 1);
    }
}

int32_t askDelete()
{
    if (!selectionUsable()) return SCREEN_TRACK_LIST_ID;
    DialogRequest* d = &qdx_scr_State()->dialog;
    *d = DialogRequest{};
    qdx_hmi_WideCopy(d->title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->boxTitle[0]));
    qdx_hmi_WideCopy(d->text, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&texts()->confirm[TEXT_DELETE_TRACK]));
    d->onOk = qdx_scr_TrackListDeleteConfirmed;
    d->okArg = S().selected;
    d->onDone = qdx_scr_TrackListApply;
    d->returnScreen = SCREEN_TRACK_LIST_ID;
    d->icon = 1;
    d->buttonStyle = 1;
    return qdx_scr_ConfirmBoxShow(SCREEN_TRACK_LIST_ID, 2);
}

int32_t follow()
{
    TrackListState& s = S();
    if (!selectionUsable()) return SCREEN_TRACK_LIST_ID;
    qdx_scr_TrackListApply();
    TrackStore* ts = tracks();
    for (int i = 0; i < count(); ++i) ts->slots[i].followed = 0;
    ts->slots[s.selected].followed = 1;
    ts->followedCopy = ts->slots[s.selected];
    qdx_scr_SetFollowedTrack(&ts->followedCopy);
    std::memset(s.marks, 0, sizeof s.marks);
    s.marks[s.selected] = 1;
    qdx_scr_SaveStored(SAVE_TRACK_SLOTS);
    return qdx_hmi_OpenScreen(SCREEN_TRACK_LIST_ID, SCREEN_TRACK_FOLLOW_MAP, 0);
}

int32_t rename()
{
    TrackListState& s = S();
    if (s.selected < 0 || s.selected >= count() || !textEntry(true)) return SCREEN_TRACK_LIST_ID;
    int32_t next = qdx_hmi_OpenScreen(SCREEN_TRACK_LIST_ID, SCREEN_NAME_EDITOR, s.selected);
    qdx_scr_NameEditSetText(tracks()->slots[s.selected].name);
    return next;
}

int32_t showOnMap()
{
    if (!selectionUsable()) return SCREEN_TRACK_LIST_ID;
    qdx_scr_TrackListApply();
    const TrackPoint& first = tracks()->slots[S().selected].points[0];
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) {
        p->chosenX = first.x;
        p->chosenY = first.y;
    }
    return qdx_hmi_OpenScreen(SCREEN_TRACK_LIST_ID, SCREEN_MAP_BROWSE, 0);
}

int32_t importTracks()
{
    ParamFiles* pf = qdx_hmi_ParamFilesOfRun();
    ExchangeImport* file = &qdx_scr_ExchangeState()->trackImport.file;
    if (!pf || !qdx_hmi_LoadTrackHistory(pf, file)) return notice(TEXT_IMPORT_TITLE, TEXT_IMPORT_FAILED);
    return qdx_hmi_OpenScreen(SCREEN_TRACK_LIST_ID, SCREEN_TRACK_IMPORT, 0);
}

int32_t exportTracks()
{
    if (count() == 0) return notice(TEXT_EXPORT_TITLE, TEXT_NO_TRACK);
    return qdx_hmi_OpenScreen(SCREEN_TRACK_LIST_ID, SCREEN_TRACK_EXPORT, 0);
}

// A recorded track that the navigation menu has stored already is the newest stored track.
bool recordingIsNewestStored()
{
    const TrackStore* ts = tracks();
    int n = count();
    if (!ts || n == 0) return false;
    const TrackRecord& newest = ts->slots[n - 1];
    if (newest.pointCount < 1) return false;
    return ts->recording.pointCount > 0 && newest.points[0].x == ts->recording.points[0].x &&
           newest.points[0].y == ts->recording.points[0].y;
}

int32_t toggleRecording()
{
    TrackListState& s = S();
    s.screen.focus = RECORD;
    s.selected = NONE_SELECTED;
    if (s.recording == 1) {
        if (!recordingIsNewestStored()) qdx_scr_TrackStoreRecorded();
        s.recording = 0;
        qdx_scr_TrackListApply();
        // Stopped and stored: the recorder starts empty, so that the next fix stores nothing.
        tracks()->recording.pointCount = 0;
    } else {
        s.recording = 1;
        qdx_scr_TrackSetRecording(true);
    }
    qdx_hmi_ListSetCount(&s.list, count());
    return SCREEN_TRACK_LIST_ID;
}

int32_t qdx_scr_TrackListAction(int16_t index)
{
    TrackListState& s = S();
    if (index >= FIRST_LIST) {
        qdx_hmi_ListAction(&s.list, index);
        return SCREEN_TRACK_LIST_ID;
    }
    switch (index) {
    case FOLLOW: return follow();
    case DELETE_ONE: return askDelete();
    case RENAME: return rename();
    case SHOW_ON_MAP: return showOnMap();
    case IMPORT: return importTracks();
    case EXPORT: return exportTracks();
    case BACK: qdx_scr_TrackListApply(); return qdx_hmi_SwitchScreen(SCREEN_TRACK_LIST_ID, s.screen.callerId);
    case TO_MAP: qdx_scr_TrackListApply(); return qdx_hmi_ReturnToMap();
    case RECORD: return toggleRecording();
    default: return SCREEN_TRACK_LIST_ID;
    }
}

void drawContent()
{
    const TrackListGeometry& g = qdx_lay_Store()->trackList;
    qdx_hmi_ListDrawRows(&S().list);
    const ScreenButton* b = slot(RECORD);
    const uint16_t* caption = qdx_hmi_TextW(&texts()->trackButton[S().recording == 1 ? 0 : 1]);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b->x1, b->y1, b->x2, b->y2, caption,
                           (int32_t)g.recordLabelColour, -1, g.recordLabelTextSize, qdx_scr_Surface());
}

extern const ScreenTemplate kTrackList = {
    .id = SCREEN_TRACK_LIST_ID,
    .state = &qdx_scr_State()->exchange.trackList.screen,
    .layout = layout,
    .action = qdx_scr_TrackListAction,
    .initialFocus = BACK,
    .defaultOkIndex = RENAME,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = keyOpBit(6) | keyOpBit(9) | keyOpBit(10) | keyOpBit(11) | keyOpBit(12) | keyOpBit(13) | keyOpBit(20),
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = beforeButtons,
    .hintText = nullptr,
    .drawContent = drawContent,
};

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

int32_t qdx_scr_TrackListEnter()
{
    TrackListState& s = S();
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    listRectangle(&x, &y, &w, &h, &rows);
    qdx_hmi_ListInit(&s.list, x, y, w, h, 0, rows, qdx_hmi_ListStyleTitle());
    qdx_hmi_ListSetCallbacks(&s.list, rowText, onItem, rowMark);
    qdx_scr_TemplateEnter(&kTrackList);
    qdx_hmi_ListSetCount(&s.list, count());
    std::memset(s.marks, 0, sizeof s.marks);
    const TrackStore* ts = tracks();
    for (int i = 0; ts && i < count(); ++i) s.marks[i] = ts->slots[i].pointCount > 0 && ts->slots[i].followed ? 1 : 0;
    s.recording = ts && ts->recording.followed ? 1 : 0;
    s.screen.focus = BACK;
    s.selected = NONE_SELECTED;
    updateButtons();
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_TrackListOpen(caller, argument); }

int32_t input(const InputEvent* e)
{
    if (!e) return SCREEN_TRACK_LIST_ID;
    TrackListState& s = S();
    if (e->kind == QDX_INPUT_KEY) {
        int focus = s.screen.focus;
        if (qdx_hmi_ListOnKey(&s.list, &focus, e->keyCode)) {
            s.screen.focus = (int8_t)focus;
            qdx_hmi_ListUpdateButtons(&s.list);
            return SCREEN_TRACK_LIST_ID;
        }
        // The menu and map keys leave the screen: the marks take effect first.
        if (e->keyCode == KEYOP_MENU || e->keyCode == 20) qdx_scr_TrackListApply();
        int32_t next = qdx_scr_TemplateOnKey(&kTrackList, e);
        // The button store belongs to the next screen once the key has left this one.
        if (next == SCREEN_TRACK_LIST_ID) updateButtons();
        return next;
    }
    bool turnsPage = e->kind == QDX_INPUT_PEN_DOWN && qdx_hmi_ListPenTurnsPage(&s.list, e);
    int32_t next = qdx_scr_TemplateInput(&kTrackList, e);
    if (e->kind == QDX_INPUT_PEN_DOWN && next == SCREEN_TRACK_LIST_ID) {
        int focus = s.screen.focus;
        qdx_hmi_ListOnPen(&focus, e, &s.screen.buttons, &s.list, redrawNow);
        s.screen.focus = (int8_t)focus;
        // The page is turned; the release must not turn another.
        if (turnsPage) s.screen.penDown = -1;
    }
    if (next == SCREEN_TRACK_LIST_ID) updateButtons();
    return next;
}

int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kTrackList); }

}  // namespace

int32_t qdx_scr_TrackListOpen(int32_t callerId, intptr_t argument)
{
    TrackListState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    return qdx_scr_TrackListEnter();
}

int32_t qdx_scr_TrackListRelayout(int32_t previousId)
{
    TrackListState& s = S();
    int x = 0, y = 0, w = 0, h = 0, rows = 0;
    listRectangle(&x, &y, &w, &h, &rows);
    qdx_hmi_ListSetRows(&s.list, rows, 0);
    qdx_hmi_ListResume(&s.list, x, y, w, h, 0, qdx_hmi_ListStyleTitle());
    qdx_hmi_ListSetCount(&s.list, count());
    qdx_scr_TemplateRelayout(&kTrackList, previousId);
    // A rename took effect in the track's name: keep it on the card as well.
    if (previousId == SCREEN_NAME_EDITOR) qdx_scr_SaveStored(SAVE_TRACK_SLOTS);
    if (s.selected >= count() && s.selected != NONE_SELECTED) s.selected = count() > 0 ? (int16_t)(count() - 1) : -1;
    // The count puts the first row at the top; a selected track stays in sight, or after the
    // delete question on the second page the user would face page one with no row marked
    // while follow, rename and delete still act on a track not shown.
    if (s.selected >= 0 && s.selected < count()) qdx_hmi_ListScrollTo(&s.list, s.selected);
    updateButtons();
    return 0;
}

const ScreenEntry qdx_scr_TrackListScreen = {
    .id = SCREEN_TRACK_LIST_ID,
    .draw = draw,
    .input = input,
    .enter = qdx_scr_TrackListEnter,
    .open = open,
    .relayout = qdx_scr_TrackListRelayout,
};
