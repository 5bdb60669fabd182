// The alert prompt of a stored place (screen 680200): a list of the sixteen prompts a place
// can speak when the vehicle nears it, each tapped row spoken once as a sample. OK writes the
// choice into the place edit buffer; back leaves the buffer as it was.
//
// The last row speaks the place's own name: the name is copied into that row's caption,
// which is the text the spoken-name prompt reads, just before the sample is started.
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t { OK = 0, BACK = 1, MAP = 2, LIST_FIRST = 3 };
constexpr int32_t OK_FAMILY = 1296, BACK_FAMILY = 907, MAP_FAMILY = 903, TITLE_PICTURE = 1664;
constexpr int SPEAK_NAME_ROW = VOICE_PROMPT_CHOICE_COUNT - 1;
constexpr int16_t PROMPT_SPEAK_NAME = 999;

PlaceAlertState& pa() { return qdx_scr_PlacesState()->alert; }
StoredPlace& buffer() { return qdx_scr_PlacesState()->editBuffer; }
VoicePromptChoice* choices() { return qdx_lay_PostLayoutTables()->voicePromptChoices; }

const uint16_t* rowText(int item, uint16_t* out, int capacity)
{
    if (item < 0 || item >= VOICE_PROMPT_CHOICE_COUNT || capacity < 1) return out;
    // The last row's caption carries the name last spoken; the row keeps its own text.
    const uint16_t* caption = item == SPEAK_NAME_ROW ? qdx_hmi_TextW(&qdx_hmi_MessageTexts()->warningPoint[2])
                                                     : choices()[item].caption;
    qdx_hmi_WideCopy(out, capacity < PLACE_NAME_UNITS ? capacity : PLACE_NAME_UNITS, caption);
    return out;
}

void speakSample(int row)
{
    NaviParamRecord* p = qdx_hmi_GetParamRecord();
    int32_t id = choices()[row].promptId;
    if (id == -1 || !p || p->muted != 0) return;
    if (row == SPEAK_NAME_ROW) {
        qdx_hmi_WideCopy(choices()[row].caption, PLACE_NAME_UNITS, buffer().name);
        id = PROMPT_SPEAK_NAME;
    }
    // The sample is heard even where the speech would otherwise be held back.
    uint8_t muted = p->muted;
    p->muted = 0;
    VoiceValue v = qdx_vc_GetPromptText(id);
    qdx_vc_SpeakPrompt(1, &v);
    p->muted = muted;
}

int onItem(int item)
{
    if (item < 0 || item >= VOICE_PROMPT_CHOICE_COUNT) return SCREEN_PLACE_ALERT;
    pa().selectedRow = (int16_t)item;
    speakSample(item);
    return SCREEN_PLACE_ALERT;
}

int rowMark(int item) { return item == pa().selectedRow ? 1 : 0; }

void placeList()
{
    const PlaceSoundGeometry& g = qdx_lay_Store()->placeSound;
    int rows = g.rowsPerPage > 0 ? g.rowsPerPage : 1;
    qdx_hmi_ListInit(&pa().list, g.listX, g.listY, g.listWidth, g.listHeight, 0, rows, qdx_hmi_ListStyleTitle());
    qdx_hmi_ListSetTextFlags(&pa().list, TEXT_CENTRE_V | TEXT_CENTRE_H);
    qdx_hmi_ListSetCallbacks(&pa().list, rowText, onItem, rowMark);
}

int16_t layout()
{
    const PlaceSoundGeometry& g = qdx_lay_Store()->placeSound;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, OK_FAMILY);
    qdx_scr_PlaceFamily3(BACK, g.backButtonX, g.backButtonY, BACK_FAMILY);
    qdx_scr_PlaceFamily3(MAP, g.mapButtonX, g.mapButtonY, MAP_FAMILY);
    int end = qdx_hmi_ListLayout(&pa().list, LIST_FIRST);
    qdx_hmi_ListSetRows(&pa().list, g.rowsPerPage > 0 ? g.rowsPerPage : 1, 0);
    return (int16_t)end;
}

int32_t choose()
{
    StoredPlace& b = buffer();
    int16_t row = pa().selectedRow;
    if (row == SPEAK_NAME_ROW) {
        std::memcpy(b.spokenName, b.name, sizeof b.spokenName);
        b.alertPrompt = PROMPT_SPEAK_NAME;
    } else if (row >= 0 && row < SPEAK_NAME_ROW) {
        b.alertPrompt = row;
    }
    std::memset(b.extra56, 0, sizeof b.extra56);
    return qdx_hmi_SwitchScreen(SCREEN_PLACE_ALERT, pa().screen.callerId);
}

int32_t action(int16_t index)
{
    switch (index) {
    case OK: return choose();
    case BACK: return qdx_hmi_SwitchScreen(SCREEN_PLACE_ALERT, pa().screen.callerId);
    case MAP: return qdx_hmi_GoToMainMap();
    default: return SCREEN_PLACE_ALERT;
    }
}

const PlacesListScreen kScreen = {
    .id = SCREEN_PLACE_ALERT,
    .screen = &qdx_scr_State()->places.alert.screen,
    .list = &qdx_scr_State()->places.alert.list,
    .firstListButton = LIST_FIRST,
    .okDefault = BACK,
    .backIndex = BACK,
    .titlePicture = TITLE_PICTURE,
    .action = action,
    .updateButtons = nullptr,
};

void layOut()
{
    pa().screen.buttons = qdx_hmi_MakeButtonSet(layout());
    qdx_hmi_ListSetCount(&pa().list, VOICE_PROMPT_CHOICE_COUNT);
}

int32_t enter()
{
    PlaceAlertState& s = pa();
    s.screen.penDown = -1;
    s.screen.focus = BACK;
    // A place that speaks its name or its own text shows no row chosen.
    int16_t prompt = buffer().alertPrompt;
    s.selectedRow = prompt >= 0 && prompt < SPEAK_NAME_ROW ? prompt : -1;
    placeList();
    layOut();
    if (s.selectedRow >= 0) qdx_hmi_ListScrollTo(&s.list, s.selectedRow);
    return 0;
}

int32_t relayout(int32_t)
{
    placeList();
    layOut();
    if (pa().selectedRow >= 0) qdx_hmi_ListScrollTo(&pa().list, pa().selectedRow);
    qdx_hmi_ScreenDraw()->fullRedrawPending = true;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument)
{
    PlaceAlertState& s = pa();
    s.screen.callerId = caller;
    s.screen.argument = argument;
    qdx_hmi_SetCurrentScreenId(SCREEN_PLACE_ALERT);
    enter();
    return SCREEN_PLACE_ALERT;
}

int32_t input(const InputEvent* event) { return qdx_scr_PlacesListInput(&kScreen, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_PlacesListDraw(&kScreen); }

}  // namespace

const ScreenEntry qdx_scr_PlaceAlertScreen = {
    .id = SCREEN_PLACE_ALERT,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
