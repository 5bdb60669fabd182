// The import of stored places (screen 680700) from the address book's exchange file, which
// the groups screen has opened and checked as a whole (the count cut to its 2000 slots,
// every counted record inside the file). Its records are listed with tick boxes; import
// appends the ticked ones, asking through the import conflict popup about each one whose
// name is stored already, and resumes with the next record when the popup comes back.
//
// A record from another unit is checked field by field before it is taken: its three texts
// must end within their 20 units and its sound must be one of the sounds a place can have. A
// record that fails is left out and told once at the end; the rest are imported. Its icon
// number is taken as it is: every screen draws a number outside the icon table as the
// default icon (and the map as a numbered marker), so such a place is whole, not damaged.
// Group ids this unit does not know become the group "其它".
#include <cstdio>
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { IMPORT = 0, SPARE = 1, BACK = 2, MAP = 3, SELECT_ALL = 4, LIST_FIRST = 5 };
constexpr int32_t IMPORT_FAMILY = 552, TICK_ALL_FAMILY = 556, CLEAR_ALL_FAMILY = 560, TITLE_PICTURE = 1673;
constexpr int32_t BOX_TICKED = 1287, BOX_EMPTY = 1288;  // the check picture on and off
constexpr int16_t OTHER_GROUP = 7;
constexpr int MODE_ASK_AFTER_OVERWRITE = 0, MODE_ASK_AFTER_SKIP = 1, MODE_OVERWRITE_ALL = 3, MODE_STOP = 4;
constexpr int TEXT_BOOK_FULL_IMPORT = 2;  // of the confirm texts
constexpr int CONFLICT_QUESTION = 0;      // of the import conflict texts

PlaceImportState& pi() { return qdx_scr_PlacesState()->importScreen; }
ExchangeImport& file() { return qdx_scr_PlacesState()->import; }
const PlaceImportGeometry& geometry() { return qdx_lay_Store()->placeImport; }
int32_t records() { return file().open ? (int32_t)file().count : 0; }

bool terminated(const uint16_t* text)
{
    for (int i = 0; i < PLACE_NAME_UNITS; ++i)
        if (text[i] == 0) return true;
    return false;
}

bool readRecord(int32_t i, StoredPlace* out)
{
    uint8_t raw[STORED_PLACE_SIZE];
    *out = StoredPlace{};
    if (i < 0 || i >= records() || !qdx_hmi_ReadImportRecord(&file(), (uint32_t)i, raw)) return false;
    qdx_hmi_DecodeStoredPlace(raw, out);
    return true;
}

}  // namespace

bool qdx_scr_PlaceImportRecordValid(const StoredPlace* p)
{
    if (!p || !terminated(p->name) || !terminated(p->spokenName) || !terminated(p->alertText)) return false;
    if (p->name[0] == 0) return false;
    int16_t a = p->alertPrompt;
    return (a >= 0 && a < VOICE_PROMPT_CHOICE_COUNT - 1) || a == 999 || a == 1000;
}

namespace {

const uint16_t* rowText(int item, uint16_t* buffer, int capacity)
{
    PlaceImportState& s = pi();
    StoredPlace p{};
    if (capacity < 1 || !readRecord(item, &p)) return buffer;
    const ListView& l = s.list;
    int rel = item - l.firstItem;
    const ScreenButton* row = &qdx_hmi_ButtonStore()[l.firstButton + 2 + rel];
    int surface = qdx_scr_Surface();
    int32_t colour = (int32_t)l.style->w[LS_TEXT_COLOUR];
    int kind = (int)l.style->w[LS_TEXT_KIND];
    int box = qdx_scr_PictureWidth(BOX_EMPTY), indent = geometry().rowNumberIndent;
    char narrow[12];
    uint16_t number[12] = {};
    std::snprintf(narrow, sizeof narrow, "%d", item + 1);
    for (int k = 0; narrow[k]; ++k) number[k] = (uint16_t)narrow[k];
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_V, row->x1 + box + indent, row->y1, row->x2 + box, row->y2, number, colour, -1,
                           kind, surface);
    static const uint16_t TEN[] = {'1', '0', 0};
    int numberW = 0, numberH = 0;
    qdx_hmi_TextExtent(item + 1 < 10 ? TEN : number, kind, &numberW, &numberH);
    int iconX = indent + numberW + box + 8, iconW = 0, iconH = 0;
    qdx_scr_DrawPlaceIcon(p.iconIndex, -20000, 0, &iconW, &iconH);
    int rowH = row->y2 - row->y1 + 1;
    qdx_scr_DrawPlaceIcon(p.iconIndex, row->x1 + iconX, row->y1 + (rowH - 1 - iconH) / 2, nullptr, nullptr);
    s.list.textOffset = iconX + iconW;
    int n = 0;
    for (; n < PLACE_NAME_UNITS - 1 && n < capacity - 1 && p.name[n]; ++n) buffer[n] = p.name[n];
    buffer[n] = 0;
    return buffer;
}

int onItem(int item)
{
    PlaceImportState& s = pi();
    if (item >= 0 && item < records() && item < PLACE_CAPACITY) s.ticks[item] = s.ticks[item] ? 0 : 1;
    return SCREEN_PLACE_IMPORT;
}

int rowMark(int) { return 0; }

int16_t checkBoxSlot(int k) { return (int16_t)(LIST_FIRST + 2 + geometry().rowsPerPage + k); }

int16_t layout()
{
    PlaceImportState& s = pi();
    const PlaceImportGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(IMPORT, g.importButtonX, g.importButtonY, IMPORT_FAMILY);
    qdx_scr_PlaceArea(SPARE, 0, 0, 0, 0, false)->enabled = 0;
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, 907);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, 903);
    qdx_scr_PlaceFamily(SELECT_ALL, g.selectAllButtonX, g.selectAllButtonY,
                        s.tickAll ? TICK_ALL_FAMILY : CLEAR_ALL_FAMILY);
    int rows = g.rowsPerPage > 0 ? g.rowsPerPage : 1;
    qdx_hmi_ListInit(&s.list, g.listX, g.listY, g.listWidth, g.listHeight, 0, rows, qdx_hmi_ListStyleById(LIST_STYLE_2));
    qdx_hmi_ListSetTextFlags(&s.list, TEXT_CENTRE_V);
    qdx_hmi_ListSetCallbacks(&s.list, rowText, onItem, rowMark);
    int end = qdx_hmi_ListLayout(&s.list, LIST_FIRST);
    qdx_hmi_ListSetRows(&s.list, rows, 0);
    // The boxes only show the ticks; a tap on a row (under them) toggles its record.
    const int16_t boxY[6] = {g.checkBox1Y, g.checkBox2Y, g.checkBox3Y, g.checkBox4Y, g.checkBox5Y, g.checkBox6Y};
    const int16_t boxX[6] = {g.listX, g.listX, g.listX, g.listX, g.checkBox5X, g.checkBox6X};
    for (int k = 0; k < rows && k < 6; ++k) qdx_scr_PlaceStill(end + k, boxX[k], boxY[k], BOX_EMPTY)->enabled = 0;
    return (int16_t)(end + (rows < 6 ? rows : 6));
}

void setEnabled(int index, bool on)
{
    ScreenButton& b = qdx_hmi_ButtonStore()[index];
    if (on) {
        if (b.state == BUTTON_DISABLED) b.state = BUTTON_NORMAL;
    } else {
        b.state = BUTTON_DISABLED;
    }
}

void updateButtons()
{
    PlaceImportState& s = pi();
    bool any = false;
    for (int32_t i = 0; i < records() && !any; ++i) any = s.ticks[i] != 0;
    setEnabled(IMPORT, any);
    int32_t family = s.tickAll ? TICK_ALL_FAMILY : CLEAR_ALL_FAMILY;
    qdx_hmi_SetButtonPictures(&qdx_hmi_ButtonStore()[SELECT_ALL], qdx_scr_Picture(family), qdx_scr_Picture(family + 2),
                              qdx_scr_Picture(family + 1), qdx_scr_Picture(family + 3));
}

void drawTicks()
{
    PlaceImportState& s = pi();
    const ListView& l = s.list;
    int surface = qdx_scr_Surface();
    int rows = geometry().rowsPerPage;
    for (int k = 0; k < rows && k < 6; ++k) {
        const ScreenButton& b = qdx_hmi_ButtonStore()[checkBoxSlot(k)];
        int32_t item = l.firstItem + k;
        bool ticked = item >= 0 && item < records() && s.ticks[item];
        qdx_scr_DrawPicture(ticked ? BOX_TICKED : BOX_EMPTY, b.x1, b.y1, surface);
    }
}

void saveAndCount() { qdx_scr_SaveStored(SAVE_PLACES); }

// A known group, or "其它".
void fixGroup(StoredPlace* p)
{
    const AddressBook* book = qdx_scr_AddressBook();
    for (int g = 0; book && g < book->groupCount && g < GROUP_CAPACITY; ++g)
        if (book->groups[g].id == p->groupId) return;
    p->groupId = OTHER_GROUP;
}

int32_t finish();

// Appends the current record; false when the book is full (the import then ends).
bool append()
{
    AddressBook* book = qdx_scr_AddressBook();
    PlaceImportState& s = pi();
    if (!book) return false;
    if (book->count >= PLACE_CAPACITY) return false;
    fixGroup(&s.buffer);
    book->places[book->count++] = s.buffer;
    return true;
}

void overwrite(int16_t existing)
{
    AddressBook* book = qdx_scr_AddressBook();
    PlaceImportState& s = pi();
    if (!book || existing < 0 || existing >= book->count) return;
    fixGroup(&s.buffer);
    book->places[existing] = s.buffer;
}

int32_t bookFull()
{
    saveAndCount();
    pi().running = false;
    return qdx_scr_PlacesNotice(SCREEN_PLACE_GROUPS, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->confirm[TEXT_BOOK_FULL_IMPORT]),
                                1, nullptr, 0);
}

int32_t askConflict(int16_t existing)
{
    ScreensState* ss = qdx_scr_State();
    ImportConflictRequest& r = ss->importConflict;
    const AddressBook* book = qdx_scr_AddressBook();
    r.existingIndex = existing;
    std::memset(r.title, 0, sizeof r.title);
    std::memset(r.text, 0, sizeof r.text);
    qdx_hmi_WideCopy(r.title, DIALOG_TEXT_UNITS, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->boxTitle[0]));
    static const uint16_t QUOTE[] = {'"', 0};
    qdx_hmi_WideCopy(r.text, 2 * DIALOG_TEXT_UNITS, QUOTE);
    qdx_hmi_WideAppend(r.text, 2 * DIALOG_TEXT_UNITS, book->places[existing].name);
    qdx_hmi_WideAppend(r.text, 2 * DIALOG_TEXT_UNITS,
                       qdx_hmi_TextW(&qdx_hmi_MessageTexts()->importConflict[CONFLICT_QUESTION]));
    return qdx_scr_ImportConflictPopupOpen(SCREEN_PLACE_IMPORT, 0);
}

int16_t sameName(const StoredPlace& p)
{
    const AddressBook* book = qdx_scr_AddressBook();
    for (int16_t i = 0; book && i < book->count && i < PLACE_CAPACITY; ++i)
        if (qdx_hmi_WideCompare(book->places[i].name, p.name) == 0) return i;
    return -1;
}

// Runs the import from the record after the current one; the screen to show.
int32_t resume()
{
    PlaceImportState& s = pi();
    int mode = qdx_scr_State()->importConflictMode;
    for (int32_t i = s.current + 1; i < records() && mode != MODE_STOP; ++i) {
        if (!s.ticks[i]) continue;
        s.current = i;
        if (!readRecord(i, &s.buffer) || !qdx_scr_PlaceImportRecordValid(&s.buffer)) {
            ++s.refused;
            continue;
        }
        int16_t existing = sameName(s.buffer);
        if (existing >= 0 && mode != MODE_OVERWRITE_ALL) return askConflict(existing);
        if (existing >= 0) {
            overwrite(existing);
        } else if (!append()) {
            return bookFull();
        }
    }
    return finish();
}

int32_t finish()
{
    PlaceImportState& s = pi();
    s.running = false;
    saveAndCount();
    if (s.refused > 0) {
        s.refused = 0;
        return qdx_scr_PlacesNotice(SCREEN_PLACE_GROUPS, qdx_hmi_TextW(&qdx_hmi_MessageTexts()->importCheck[0]), 1,
                                    nullptr, 0);
    }
    return qdx_hmi_SwitchScreen(SCREEN_PLACE_IMPORT, SCREEN_PLACE_GROUPS);
}

void onOverwrite(int16_t existing)
{
    qdx_scr_State()->importConflictMode = MODE_ASK_AFTER_OVERWRITE;
    overwrite(existing);
}
void onSkip(int16_t) { qdx_scr_State()->importConflictMode = MODE_ASK_AFTER_SKIP; }
void onOverwriteAll(int16_t existing)
{
    qdx_scr_State()->importConflictMode = MODE_OVERWRITE_ALL;
    overwrite(existing);
}
void onStop(int16_t)
{
    qdx_scr_State()->importConflictMode = MODE_STOP;
    pi().running = false;
    saveAndCount();
}

int32_t startImport()
{
    PlaceImportState& s = pi();
    ImportConflictRequest& r = qdx_scr_State()->importConflict;
    qdx_scr_State()->importConflictMode = MODE_ASK_AFTER_OVERWRITE;
    s.current = -1;
    s.refused = 0;
    s.running = true;
    r.onOverwrite = onOverwrite;
    r.onSkip = onSkip;
    r.onOverwriteAll = onOverwriteAll;
    r.onStop = onStop;
    return resume();
}

int32_t leave(int32_t next)
{
    qdx_hmi_CloseImport(&file());
    pi().running = false;
    return next;
}

int32_t action(int16_t index)
{
    PlaceImportState& s = pi();
    switch (index) {
    case IMPORT: return records() > 0 ? startImport() : SCREEN_PLACE_IMPORT;
    case BACK: return leave(qdx_hmi_SwitchScreen(SCREEN_PLACE_IMPORT, s.screen.callerId));
    case MAP: return leave(qdx_hmi_GoToMainMap());
    case SELECT_ALL:
        std::memset(s.ticks, s.tickAll ? 1 : 0, sizeof s.ticks);
        s.tickAll = !s.tickAll;
        return SCREEN_PLACE_IMPORT;
    default: return SCREEN_PLACE_IMPORT;
    }
}

const PlacesListScreen kScreen = {
    .id = SCREEN_PLACE_IMPORT,
    .screen = &qdx_scr_State()->places.importScreen.screen,
    .list = &qdx_scr_State()->places.importScreen.list,
    .firstListButton = LIST_FIRST,
    .okDefault = BACK,
    .backIndex = BACK,
    .titlePicture = TITLE_PICTURE,
    .action = action,
    .updateButtons = updateButtons,
};

void layOut()
{
    PlaceImportState& s = pi();
    s.screen.buttons = qdx_hmi_MakeButtonSet(layout());
    int32_t first = s.list.firstItem;
    qdx_hmi_ListSetCount(&s.list, records());
    if (first > 0) qdx_hmi_ListSetFirst(&s.list, first);
    if (records() == 0) {
        setEnabled(IMPORT, false);
        setEnabled(SPARE, false);
    }
}

int32_t enter()
{
    PlaceImportState& s = pi();
    s.tickAll = true;
    s.list.firstItem = 0;
    layOut();
    s.screen.focus = BACK;
    s.screen.penDown = -1;
    return 0;
}

int32_t relayout(int32_t previous)
{
    PlaceImportState& s = pi();
    layOut();
    if (previous == SCREEN_IMPORT_CONFLICT && s.running && qdx_scr_State()->importConflictMode != MODE_STOP) {
        // The answered popup is still on the surface: the list is drawn again first, so that
        // what follows (a notice, the next question) does not stand over the old popup.
        qdx_hmi_ScreenDraw()->fullRedrawPending = true;
        qdx_hmi_DrawCurrentScreen();
        int32_t next = resume();
        if (next != SCREEN_PLACE_IMPORT) qdx_hmi_SetCurrentScreenId(next);
    }
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    PlaceImportState& s = pi();
    s.screen.callerId = caller;
    s.screen.argument = argument;
    std::memset(s.ticks, 0, sizeof s.ticks);
    s.running = false;
    qdx_hmi_SetCurrentScreenId(SCREEN_PLACE_IMPORT);
    enter();
    return SCREEN_PLACE_IMPORT;
}

int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*)
{
    qdx_scr_PlacesListDraw(&kScreen);
    drawTicks();
    qdx_gfx_CopySurface(qdx_scr_Surface(), 0);
    return 0;
}

}  // namespace

const ScreenEntry qdx_scr_PlaceImportScreen = {
    .id = SCREEN_PLACE_IMPORT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
