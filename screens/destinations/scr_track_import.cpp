// The import of tracks (screen 770621) from the track exchange file, which the track list
// has opened and checked as a whole (the count cut to the five tracks a unit keeps and to
// the whole records the file holds). Unlike the other exchange screens it pages its rows
// itself, with a scroll bar between its page buttons. Slots: 0 back, 1 map, 2 empty,
// 3 select all, 4 import, 5 previous page, 6 next page, then one row button per row of the
// page and from the layout's first check-box slot one check box per row.
//
// A tick belongs to a record of the file, never to a row of the page, so paging leaves
// every tick where it was. A record from another unit is checked before it is taken (its
// point count from the file's own bytes, before decoding cuts it, its flag, its name); one
// that fails is left out and told at the end. Its followed flag is the other unit's and is
// not taken.
#include <cstring>

#include "base/qdx_bytes.h"
#include "core/files/hmi_records.h"
#include "core/hmi.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "gfx/gfx.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { BACK = 0, TO_MAP = 1, SPARE = 2, SELECT_ALL = 3, IMPORT = 4, PAGE_UP = 5, PAGE_DOWN = 6, FIRST_ROW = 7 };
constexpr int32_t IMPORT_FAMILY = 552, TICK_ALL_FAMILY = 556, CLEAR_ALL_FAMILY = 560;
constexpr int32_t BACK_FAMILY = 907, MAP_FAMILY = 903, PAGE_UP_FAMILY = 484, PAGE_DOWN_FAMILY = 488;
constexpr int32_t ROW_NORMAL = 492, ROW_PRESSED = 493, ROW_FOCUSED = 496;
constexpr int32_t BOX_TICKED = 1287, BOX_EMPTY = 1288, TITLE_PICTURE = 1653;  // check on and off
constexpr int MAX_ROWS = 6;
constexpr int THUMB_MAX_DROP = 55;  // the thumb's top stays this close below the track's top
constexpr int TEXT_LIST_FULL = 0;   // of the list action texts

TrackImportState& S() { return qdx_scr_ExchangeState()->trackImport; }
const TrackImportGeometry& G() { return qdx_lay_Store()->trackImport; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }
const MessageTextTable* texts() { return qdx_hmi_MessageTexts(); }
int32_t records() { return S().file.open ? (int32_t)S().file.count : 0; }

int rows()
{
    int r = G().rowsPerPage;
    return r < 1 ? 1 : r > MAX_ROWS ? MAX_ROWS : r;
}

// One box per row: four, a fifth with five rows and a sixth with six.
int boxes() { return rows(); }

int16_t firstBoxSlot()
{
    int16_t s = G().firstCheckBoxSlot;
    return s >= FIRST_ROW + rows() ? s : (int16_t)(FIRST_ROW + rows());
}

bool pagingAllowed() { return qdx_hmi_Widgets()->config.listPagingSwitch == 0; }

void setEnabled(int index, bool on)
{
    ScreenButton& b = *slot(index);
    if (on) {
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

// ---- the records of the file

bool qdx_scr_TrackImportReadRecord(int32_t i, uint8_t* raw)
{
    return i >= 0 && i < records() && qdx_hmi_ReadImportRecord(&S().file, (uint32_t)i, raw) == 1;
}

bool readName(int32_t i, uint16_t* name)
{
    uint8_t raw[TRACK_RECORD_SIZE];
    std::memset(name, 0, 20 * sizeof(uint16_t));
    if (!qdx_scr_TrackImportReadRecord(i, raw)) return false;
    for (int k = 0; k < 19; ++k) name[k] = qdx_core_GetLeU16(raw + 4 + 2 * k);
    return true;
}

bool ticked(int32_t i) { return i >= 0 && i < TRACK_SLOTS && S().ticks[i] != 0; }

bool read(int32_t i)
{
    uint8_t raw[TRACK_RECORD_SIZE];
    S().buffer = TrackRecord{};
    if (!qdx_scr_TrackImportReadRecord(i, raw)) return false;
    // Decoding cuts the count to the point array; a count the record cannot hold marks it
    // as damaged, so it is judged on the file's bytes.
    int16_t points = qdx_core_GetLeS16(raw);
    if (points < 1 || points > TRACK_POINT_CAPACITY) return false;
    qdx_hmi_DecodeTrackRecord(raw, &S().buffer);
    return qdx_scr_TrackImportRecordValid(&S().buffer);
}

int32_t findSameName() { return qdx_scr_TrackFindByName(S().buffer.name); }

const uint16_t* storedName(int32_t i)
{
    return i >= 0 && i < qdx_scr_TrackCount() ? qdx_scr_Tracks()->slots[i].name : nullptr;
}

// A unit follows one track, the one chosen on it: the flag a record brings from the other
// unit is not taken. Taken, it gave two followed tracks, of which leaving the track list
// followed the last and a restart the first. A new track arrives unfollowed; one that
// takes the place of a stored track keeps that track's flag.
bool qdx_scr_TrackAppendImported()
{
    TrackStore* ts = qdx_scr_Tracks();
    int32_t n = qdx_scr_TrackCount();
    if (!ts || n >= TRACK_SLOTS) return false;
    ts->slots[n] = S().buffer;
    ts->slots[n].followed = 0;
    ts->count = (int16_t)(n + 1);
    return true;
}

void overwrite(int32_t i)
{
    if (i < 0 || i >= qdx_scr_TrackCount()) return;
    TrackRecord& t = qdx_scr_Tracks()->slots[i];
    int16_t followed = t.followed;
    t = S().buffer;
    t.followed = followed;
    // The map follows the copy: it takes the new points of the track it follows.
    if (followed == 1) qdx_scr_Tracks()->followedCopy = t;
}

void save() { qdx_scr_SaveStored(SAVE_TRACK_SLOTS); }

int32_t listFull()
{
    return qdx_scr_ExchangeNotice(SCREEN_TRACK_IMPORT, SCREEN_TRACK_LIST_ID, qdx_hmi_TextW(&texts()->boxTitle[0]),
                                  qdx_hmi_TextW(&texts()->listAction[TEXT_LIST_FULL]), 1);
}

int32_t recordCount() { return records(); }

const ExchangeImporter kImporter = {
    .screenId = SCREEN_TRACK_IMPORT,
    .listScreen = SCREEN_TRACK_LIST_ID,
    .progress = &qdx_scr_State()->exchange.trackImport.progress,
    .recordCount = recordCount,
    .ticked = ticked,
    .read = read,
    .findSameName = findSameName,
    .storedName = storedName,
    .append = qdx_scr_TrackAppendImported,
    .overwrite = overwrite,
    .save = save,
    .listFull = listFull,
    .finished = nullptr,  // the track list lays itself out when it is switched back to
};

void (*const kAnswers[4])(int16_t) = {
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_OVERWRITE, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_SKIP, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_OVERWRITE_ALL, i); },
    [](int16_t i) { qdx_scr_ExchangeAnswer(&kImporter, EXCHANGE_STOP, i); },
};

// ---- layout and button states

int16_t layout()
{
    const TrackImportGeometry& g = G();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(TO_MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    qdx_scr_PlaceArea(SPARE, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily(SELECT_ALL, g.selectAllButtonX, g.selectAllButtonY, CLEAR_ALL_FAMILY);
    qdx_scr_PlaceFamily(IMPORT, g.transferButtonX, g.transferButtonY, IMPORT_FAMILY);
    qdx_scr_PlaceFamily(PAGE_UP, g.pageUpButtonX, g.pageUpButtonY, PAGE_UP_FAMILY);
    qdx_scr_PlaceFamily(PAGE_DOWN, g.pageDownButtonX, g.pageDownButtonY, PAGE_DOWN_FAMILY);
    int step = qdx_scr_PictureHeight(ROW_NORMAL) + g.rowGap;
    for (int k = 0; k < rows(); ++k) {
        ScreenButton* b = qdx_scr_PlaceFamily(FIRST_ROW + k, g.rowX, g.firstRowY + k * step, ROW_NORMAL);
        qdx_hmi_SetButtonPictures(b, qdx_scr_Picture(ROW_NORMAL), qdx_scr_Picture(ROW_FOCUSED),
                                  qdx_scr_Picture(ROW_PRESSED), qdx_scr_Picture(ROW_NORMAL));
    }
    // Slots between the rows and the first box (a layout that leaves a gap) stay unplaced.
    for (int16_t k = (int16_t)(FIRST_ROW + rows()); k < firstBoxSlot(); ++k)
        qdx_scr_PlaceArea(k, 0, 0, 0, 0, false)->enabled = 0;
    const int16_t boxX[MAX_ROWS] = {g.checkBox1X, g.checkBox2X, g.checkBox3X, g.checkBox4X, g.checkBox5X, g.checkBox6X};
    const int16_t boxY[MAX_ROWS] = {g.checkBox1Y, g.checkBox2Y, g.checkBox3Y, g.checkBox4Y, g.checkBox5Y, g.checkBox6Y};
    for (int k = 0; k < boxes(); ++k) qdx_scr_PlaceStill(firstBoxSlot() + k, boxX[k], boxY[k], BOX_EMPTY);
    if (records() == 0) {
        slot(SELECT_ALL)->state = BUTTON_DISABLED;
        slot(IMPORT)->state = BUTTON_DISABLED;
    }
    return (int16_t)(firstBoxSlot() + boxes());
}

void updateButtons()
{
    TrackImportState& s = S();
    int32_t n = records();
    for (int k = 0; k < rows(); ++k) setEnabled(FIRST_ROW + k, s.firstVisible + k < n);
    bool any = false;
    for (int32_t i = 0; i < n && i < TRACK_SLOTS && !any; ++i) any = s.ticks[i] != 0;
    setEnabled(IMPORT, any);
    int32_t family = s.tickAll ? TICK_ALL_FAMILY : CLEAR_ALL_FAMILY;
    qdx_hmi_SetButtonPictures(slot(SELECT_ALL), qdx_scr_Picture(family), qdx_scr_Picture(family + 2),
                              qdx_scr_Picture(family + 1), qdx_scr_Picture(family + 3));
    if (n == 0) setEnabled(SELECT_ALL, false);
    for (int k = 0; k < boxes(); ++k) {
        int32_t item = s.firstVisible + k;
        PictureRef p = qdx_scr_Picture(ticked(item) && item < n ? BOX_TICKED : BOX_EMPTY);
        qdx_hmi_SetButtonPictures(slot(firstBoxSlot() + k), p, p, p, p);
    }
    setEnabled(PAGE_UP, s.firstVisible > 0);
    setEnabled(PAGE_DOWN, s.firstVisible + rows() < n);
}

// ---- the scroll bar

struct ScrollTrack {
    int left, top, right, bottom;  // the track's rectangle
    int length;                    // the run of the thumb
};

ScrollTrack scrollTrack()
{
    const TrackImportGeometry& g = G();
    int arrow = qdx_scr_PictureHeight(PAGE_UP_FAMILY);
    ScrollTrack t;
    t.left = g.pageUpButtonX + 1;
    t.right = g.pageUpButtonX + qdx_scr_PictureWidth(PAGE_UP_FAMILY) - 1;
    t.top = g.pageUpButtonY + arrow;
    t.bottom = g.pageDownButtonY + arrow;
    t.length = g.pageDownButtonY - arrow - g.pageUpButtonY;
    if (t.length < 0) t.length = 0;
    return t;
}

int16_t thumbLength()
{
    int32_t n = records();
    int len = scrollTrack().length;
    return (int16_t)(S().pages > 1 && n > 0 ? len * rows() / n : len);
}

// Each colour byte halved: the outline of the track and the thumb.
int32_t halved(uint32_t c) { return (int32_t)((c >> 1) & 0x7F7F7F); }

void thumbPlace(int16_t* top, int16_t* bottom)
{
    const TrackImportGeometry& g = G();
    TrackImportState& s = S();
    ScrollTrack t = scrollTrack();
    int len = s.thumbLength;
    int y = t.top + len * s.firstVisible / rows();
    if (y > g.pageUpButtonY + THUMB_MAX_DROP) y = g.pageUpButtonY + THUMB_MAX_DROP;
    int end = y + len;
    bool lastPage = s.firstVisible + rows() >= records();
    if (end > g.pageDownButtonY || lastPage) {
        end = g.pageDownButtonY;
        if (lastPage && s.pages > 1) y = end - len;
    }
    *top = (int16_t)y;
    *bottom = (int16_t)end;
    int16_t length = 0;
    qdx_hmi_ClampScrollThumb(top, bottom, &length, (int16_t)g.pageDownButtonY);
}

// ---- actions

void selectAll()
{
    TrackImportState& s = S();
    std::memset(s.ticks, s.tickAll ? 1 : 0, sizeof s.ticks);
    s.tickAll = !s.tickAll;
}

int32_t leave(int32_t next)
{
    qdx_hmi_CloseImport(&S().file);
    S().progress.running = false;
    return next;
}

int32_t act(int16_t index)
{
    TrackImportState& s = S();
    int32_t n = records();
    switch (index) {
    case BACK: return leave(qdx_hmi_SwitchScreen(SCREEN_TRACK_IMPORT, s.screen.callerId));
    case TO_MAP: return leave(qdx_hmi_ReturnToMap());
    case SELECT_ALL: selectAll(); return SCREEN_TRACK_IMPORT;
    case IMPORT: return n > 0 ? qdx_scr_ExchangeImportStart(&kImporter, kAnswers) : SCREEN_TRACK_IMPORT;
    case PAGE_UP:
        if (s.firstVisible != 0 && pagingAllowed()) s.firstVisible = s.firstVisible > rows() ? s.firstVisible - rows() : 0;
        return SCREEN_TRACK_IMPORT;
    case PAGE_DOWN:
        if (s.firstVisible + rows() < n && pagingAllowed()) s.firstVisible += rows();
        return SCREEN_TRACK_IMPORT;
    default: break;
    }
    int k = index - FIRST_ROW;
    if (k >= 0 && k < rows() && s.firstVisible + k < n && s.firstVisible + k < TRACK_SLOTS)
        s.ticks[s.firstVisible + k] = s.ticks[s.firstVisible + k] ? 0 : 1;
    return SCREEN_TRACK_IMPORT;
}

int32_t qdx_scr_TrackImportAction(int16_t index)
{
    int32_t next = act(index);
    if (next == SCREEN_TRACK_IMPORT) updateButtons();
    return next;
}

extern const ScreenTemplate kTrackImport;

const ScreenTemplate kTrackImport = {
    .id = SCREEN_TRACK_IMPORT,
    .state = &qdx_scr_State()->exchange.trackImport.screen,
    .layout = layout,
    .action = qdx_scr_TrackImportAction,
    .initialFocus = BACK,
    .defaultOkIndex = SPARE,
    .backIndex = BACK,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = updateButtons,
    .hintText = nullptr,
    .drawContent = nullptr,
};

void redrawNow() { qdx_hmi_DrawCurrentScreen(); }

int32_t enter()
{
    TrackImportState& s = S();
    std::memset(s.ticks, 0, sizeof s.ticks);
    s.firstVisible = 0;
    s.tickAll = true;
    qdx_scr_TemplateEnter(&kTrackImport);
    s.screen.focus = BACK;
    return 0;
}

int32_t relayout(int32_t previous)
{
    qdx_scr_TemplateLayout(&kTrackImport);
    updateButtons();
    if (qdx_scr_ExchangeImportResumes(&kImporter, previous)) {
        // The answered popup is still on the surface: the list is drawn again first, so that
        // what follows (a notice, the next question) does not stand over the old popup.
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        qdx_hmi_DrawCurrentScreen();
        int32_t next = qdx_scr_ExchangeImportRun(&kImporter);
        if (next != SCREEN_TRACK_IMPORT) qdx_hmi_SetCurrentScreenId(next);
    }
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_TrackImportOpen(caller, argument); }

int32_t input(const InputEvent* e)
{
    TrackImportState& s = S();
    if (e && e->kind == QDX_INPUT_PEN_DOWN && records() > 0) {
        ScrollTrack t = scrollTrack();
        int16_t top = 0, bottom = 0;
        thumbPlace(&top, &bottom);
        ScrollBarGeometry bar{(int16_t)t.left, (int16_t)(t.right - t.left + 1), (int16_t)t.top,
                              (int16_t)G().pageDownButtonY, &top, &bottom, 0};
        int focus = s.screen.focus;
        if (qdx_hmi_ScrollBarDrag(&focus, FIRST_ROW, e, &bar, rows(), records(), &s.firstVisible, redrawNow)) {
            if (s.firstVisible < 0) s.firstVisible = 0;
            s.screen.focus = (int8_t)focus;
            if (s.screen.focus >= 0) qdx_hmi_MarkButtonPressed(s.screen.focus, &s.screen.buttons, 0);
            updateButtons();
            return SCREEN_TRACK_IMPORT;
        }
    }
    return qdx_scr_TemplateInput(&kTrackImport, e);
}

int32_t draw(const ScreenEntry*)
{
    const TrackImportGeometry& g = G();
    TrackImportState& s = S();
    int surface = qdx_scr_Surface();
    bool full = qdx_hmi_ScreenDraw()->fullRedrawPending;
    updateButtons();
    qdx_hmi_DrawScreenBackground();
    if (s.screen.focus != -1) qdx_hmi_ApplyFocusState(&s.screen.buttons, s.screen.focus);
    // The track lies under the page buttons; the next-page button covers its lower end.
    ScrollTrack t = scrollTrack();
    qdx_gfx_DrawRect(t.left, t.top, t.right, t.bottom, 1, halved(g.scrollTrackColour), (int32_t)g.scrollTrackColour,
                     surface);
    if (full) qdx_hmi_DrawTitlePicture(TITLE_PICTURE, surface);
    if (full) qdx_hmi_DrawBottomBar();
    qdx_hmi_DrawButtons(&s.screen.buttons);
    int32_t n = records();
    if (n > 0) {
        int16_t top = 0, bottom = 0;
        thumbPlace(&top, &bottom);
        qdx_gfx_DrawRect(t.left + 1, top, t.right - 1, bottom, 1, halved(g.scrollThumbColour),
                         (int32_t)g.scrollThumbColour, surface);
    }
    for (int k = 0; k < rows(); ++k) {
        int32_t item = s.firstVisible + k;
        uint16_t name[20];
        if (item >= n || !readName(item, name)) continue;
        const ScreenButton& b = *slot(FIRST_ROW + k);
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, b.x1 + g.rowTextIndent, b.y1, b.x2, b.y2, name,
                               (int32_t)g.rowTextColour, -1, g.rowTextSize, surface);
    }
    qdx_gfx_CopySurface(surface, 0);
    return 0;
}

}  // namespace

int32_t qdx_scr_TrackImportOpen(int32_t callerId, intptr_t argument)
{
    TrackImportState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    s.progress = ImportProgress{-1, 0, false};
    enter();
    int32_t n = records();
    s.pages = (int32_t)((n + rows() - 1) / rows());
    s.thumbLength = thumbLength();
    updateButtons();
    return SCREEN_TRACK_IMPORT;
}

const ScreenEntry qdx_scr_TrackImportScreen = {
    .id = SCREEN_TRACK_IMPORT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
