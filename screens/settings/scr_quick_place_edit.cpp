// The editor of the four quick-navigation places (screen 99999903). It works on a copy of
// the slots that survives its trips to the name editor and the keyword search: a slot's
// place is picked through the search (the point-on-map screen writes it into the copy),
// the captions of slots 2 and 3 are named with the name editor, and only save puts the
// copy over the slots and writes their section of the address book file. Slots: 0, 1 the
// fixed plates of slots 0 and 1, 2, 3 the captions of slots 2 and 3, 4..7 the places of
// slots 0..3, 8 save, 9 cancel.
#include <cstring>

#include "core/files/hmi_paramfile.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/destinations/scr_search.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { PLATE_FIRST = 0, CAPTION_FIRST = 2, PLACE_FIRST = 4, SAVE = 8, CANCEL = 9, BUTTON_COUNT = 10 };
constexpr int32_t PLATE_PICTURES[2] = {802, 806}, CAPTION_FAMILIES[2] = {810, 814};
constexpr int32_t PLACE_FAMILY = 1888, SAVE_FAMILY = 602, CANCEL_FAMILY = 606, TITLE_PICTURE = 1634;

QuickPlacesState& qp() { return qdx_scr_PlacesState()->quick; }
ScreenState& screen() { return qp().editScreen; }
const QuickPlaceEditGeometry& geometry() { return qdx_lay_Store()->quickPlaceEdit; }

int16_t layout()
{
    const QuickPlaceEditGeometry& g = geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily3(PLATE_FIRST, g.plate1X, g.plate1Y, PLATE_PICTURES[0])->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily3(PLATE_FIRST + 1, g.plate2X, g.plate2Y, PLATE_PICTURES[1])->state = BUTTON_DISABLED;
    qdx_scr_PlaceFamily(CAPTION_FIRST, g.label3ButtonX, g.label3ButtonY, CAPTION_FAMILIES[0]);
    qdx_scr_PlaceFamily(CAPTION_FIRST + 1, g.label4ButtonX, g.label4ButtonY, CAPTION_FAMILIES[1]);
    const int16_t xs[] = {g.place1ButtonX, g.place2ButtonX, g.place3ButtonX, g.place4ButtonX};
    const int16_t ys[] = {g.place1ButtonY, g.place2ButtonY, g.place3ButtonY, g.place4ButtonY};
    for (int k = 0; k < QUICK_PLACE_COUNT; ++k) {
        // The last slot's button has no disabled picture of its own.
        if (k == QUICK_PLACE_COUNT - 1) qdx_scr_PlaceFamily3(PLACE_FIRST + k, xs[k], ys[k], PLACE_FAMILY);
        else qdx_scr_PlaceFamily(PLACE_FIRST + k, xs[k], ys[k], PLACE_FAMILY);
    }
    qdx_scr_PlaceFamily3(SAVE, g.saveButtonX, g.saveButtonY, SAVE_FAMILY);
    qdx_scr_PlaceFamily3(CANCEL, g.cancelButtonX, g.cancelButtonY, CANCEL_FAMILY);
    return BUTTON_COUNT;
}

int32_t leave()
{
    qp().editing = 0;
    return qdx_hmi_SwitchScreen(SCREEN_QUICK_PLACE_EDIT, screen().callerId);
}

int32_t save()
{
    QuickPlacesState& s = qp();
    if (AddressBook* book = qdx_scr_AddressBook()) {
        std::memcpy(book->quick, s.working, sizeof book->quick);
        if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun()) qdx_hmi_WriteAddrParams(pf, ADDR_WRITE_QUICK);
    }
    return leave();
}

int32_t qdx_scr_QuickPlaceEditAction(int16_t index)
{
    QuickPlacesState& s = qp();
    switch (index) {
    case CAPTION_FIRST:
    case CAPTION_FIRST + 1: {
        if (!qdx_scr_TextEntry()) return SCREEN_QUICK_PLACE_EDIT;
        int slot = index;  // the captions belong to slots 2 and 3
        qdx_scr_NameEditOpen(SCREEN_QUICK_PLACE_EDIT, slot);
        qdx_scr_NameEditSetText(s.working[slot].label);
        return SCREEN_NAME_EDIT;
    }
    case SAVE: return save();
    case CANCEL: return leave();
    default:
        if (index >= PLACE_FIRST && index < PLACE_FIRST + QUICK_PLACE_COUNT) {
            s.editing = 1;
            s.pickMode = false;
            qdx_scr_KeywordSearchOpen(SCREEN_QUICK_PLACE_EDIT, index - PLACE_FIRST);
            return SCREEN_KEYWORD_SEARCH;
        }
        return SCREEN_QUICK_PLACE_EDIT;
    }
}

void drawContent()
{
    const QuickPlaceEditGeometry& g = geometry();
    const QuickPlacesState& s = qp();
    const ScreenButton* b = qdx_hmi_ButtonStore();
    int surface = qdx_scr_Surface();
    for (int k = 0; k < 2; ++k) {
        const ScreenButton& caption = b[CAPTION_FIRST + k];
        if (!caption.enabled) continue;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, caption.x1, caption.y1, caption.x2, caption.y2,
                               s.working[2 + k].label, (int32_t)g.labelTextColour, -1, g.labelTextSize, surface);
    }
    for (int k = 0; k < QUICK_PLACE_COUNT; ++k) {
        const ScreenButton& place = b[PLACE_FIRST + k];
        if (!place.enabled) continue;
        qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, place.x1, place.y1, place.x2, place.y2, s.working[k].name,
                               (int32_t)g.placeNameColour, -1, g.placeNameTextSize, surface);
    }
}

const ScreenTemplate kTemplate = {
    .id = SCREEN_QUICK_PLACE_EDIT,
    .state = &qdx_scr_State()->places.quick.editScreen,
    .layout = layout,
    .action = qdx_scr_QuickPlaceEditAction,
    .initialFocus = CANCEL,
    .defaultOkIndex = CAPTION_FIRST,
    .backIndex = CANCEL,
    .okNeedsEnabled = true,
    .commonKeys = COMMON_KEYS_MENU,
    .background = true,
    .panelPicture = 0,
    .titlePicture = TITLE_PICTURE,
    .bottomBar = BOTTOM_BAR_ON_FULL_REDRAW,
    .updateButtons = nullptr,
    .hintText = nullptr,
    .drawContent = drawContent,
};

int32_t input(const InputEvent* event)
{
    ScreenState& s = screen();
    // The fixed plates take no tap.
    if (qdx_scr_IsTapOnDisabledButton(&s, event)) return SCREEN_QUICK_PLACE_EDIT;
    return qdx_scr_TemplateInput(&kTemplate, event);
}

int32_t qdx_scr_QuickPlaceEditDraw(const ScreenEntry*)
{
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return qdx_scr_TemplateDraw(&kTemplate);
}

int32_t qdx_scr_QuickPlaceEditEnter()
{
    qdx_scr_TemplateEnter(&kTemplate);
    if (const AddressBook* book = qdx_scr_AddressBook()) std::memcpy(qp().working, book->quick, sizeof qp().working);
    return 0;
}

// The working copy stays: the user comes back from the name editor or the search to it.
int32_t qdx_scr_QuickPlaceEditRelayout(int32_t previous)
{
    qdx_scr_TemplateRelayout(&kTemplate, previous);
    if (screen().callerId == 0) screen().callerId = SCREEN_MAIN_MAP;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_QuickPlaceEditOpen(caller, argument); }

}  // namespace

int32_t qdx_scr_QuickPlaceEditOpen(int32_t callerId, intptr_t argument)
{
    ScreenState& s = screen();
    s.callerId = callerId;
    s.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_QUICK_PLACE_EDIT);
    qdx_scr_QuickPlaceEditEnter();
    return SCREEN_QUICK_PLACE_EDIT;
}

QuickPlace* qdx_scr_QuickPlaceEditWorkingSlot(int index)
{
    if (index < 0 || index >= QUICK_PLACE_COUNT) return nullptr;
    return &qp().working[index];
}

const ScreenEntry qdx_scr_QuickPlaceEditScreen = {
    .id = SCREEN_QUICK_PLACE_EDIT,
    .draw = qdx_scr_QuickPlaceEditDraw,
    .input = input,
    .enter = qdx_scr_QuickPlaceEditEnter,
    .open = open,
    .relayout = qdx_scr_QuickPlaceEditRelayout,
};
