// The road choice prompt (screen 760082): where two roads run close together (an elevated
// road over a surface road, a carriageway beside its side road, an expressway beside an
// ordinary road), map matching can hold both as candidates for the vehicle. While the main
// map shows, the core asks here whether to put a yes/no question to the driver; the answer
// tells map matching which road the vehicle is on and the route is calculated again from
// the vehicle. Without an answer the prompt closes by itself after 10 seconds, and the
// route is calculated again all the same. Slots: 0 title area, 1 message area, 2 the box,
// 3 yes, 4 no, 5 the icon.
//
// Two fields of the candidates are named for the matcher's attribute word, not for what the
// question reads in them: the road class here is the link kind (3 an elevated road, 6 a
// side road), the class nibble is the road's class (0 an expressway).
#include <cstring>

#include "core/hmi.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"
#include "gfx/gfx.h"
#include "guidance/vc.h"
#include "layouts/lay.h"
#include "platform/plat_time.h"
#include "screens/map/scr_map.h"
#include "screens/map/scr_road_choice.h"
#include "screens/scr.h"
#include "screens/scr_state.h"

namespace {

enum : int16_t {
    TITLE = 0,
    MESSAGE = 1,
    BOX = 2,
    YES = 3,
    NO = 4,
    ICON = 5,
    BUTTON_COUNT = 6,
};
constexpr int32_t BOX_PICTURE = 1763, YES_FAMILY = 1477, NO_FAMILY = 1481, ICON_PICTURE = 316, ICON_SIZE_PICTURE = 315;
constexpr uint32_t TICK_MS = 1000;
constexpr uint8_t WAY_ELEVATED = 3, WAY_SIDE_ROAD = 6, CLASS_EXPRESSWAY = 0;

RoadChoiceState& S() { return qdx_scr_State()->roadChoice; }
ScreenButton* slot(int i) { return &qdx_hmi_ButtonStore()[i]; }

uint8_t wayKind(const RoadCandidate& c) { return c.roadClass; }
uint8_t roadClass(const RoadCandidate& c) { return c.classNibble; }
bool named(const RoadCandidate& c) { return c.name[0] != 0; }

// Names are 19 characters and a zero, but a damaged record may fill the field.
bool sameName(const RoadCandidate& a, const RoadCandidate& b)
{
    uint16_t x[21] = {}, y[21] = {};
    std::memcpy(x, a.name, sizeof a.name);
    std::memcpy(y, b.name, sizeof b.name);
    return qdx_hmi_WideCompare(x, y) == 0;
}

// The four tests about one candidate (`asked`), with the other beside it.
int16_t questionAbout(const RoadCandidate& asked, const RoadCandidate& other)
{
    if (wayKind(asked) == WAY_SIDE_ROAD) return ROAD_QUESTION_SIDE_ROAD;
    if (wayKind(other) == WAY_SIDE_ROAD && sameName(asked, other)) return ROAD_QUESTION_MAIN_ROAD;
    if (roadClass(asked) == CLASS_EXPRESSWAY) return ROAD_QUESTION_EXPRESSWAY;
    if (wayKind(asked) == WAY_ELEVATED) return ROAD_QUESTION_ELEVATED;
    return ROAD_QUESTION_NONE;
}

int16_t qdx_scr_RoadChoiceLayout()
{
    const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceArea(TITLE, g.titleX, g.titleY, g.titleX + g.titleWidth, g.titleY + g.titleHeight, true)->enabled = 0;
    qdx_scr_PlaceArea(MESSAGE, g.messageX, g.messageY, g.messageX + g.messageWidth, g.messageY + g.messageHeight, false);
    qdx_scr_PlaceStill(BOX, g.boxX, g.boxY, BOX_PICTURE);
    qdx_scr_PlaceFamily(YES, g.okButtonX, g.okButtonY, YES_FAMILY);
    qdx_scr_PlaceFamily(NO, g.cancelButtonX, g.cancelButtonY, NO_FAMILY);
    ScreenButton* icon = qdx_scr_PlaceStill(ICON, g.iconX, g.iconY, ICON_PICTURE);
    icon->x2 = (int16_t)(icon->x1 + qdx_scr_PictureWidth(ICON_SIZE_PICTURE) - 1);
    icon->y2 = (int16_t)(icon->y1 + qdx_scr_PictureHeight(ICON_SIZE_PICTURE) - 1);
    return BUTTON_COUNT;
}

void noteReroute()
{
    qdx_hmi_Reroute();
    qdx_hmi_System()->lastReplanTick = qdx_plat_GetTickCount();
}

void qdx_scr_RoadChoiceStartTimer() { qdx_hmi_SetTimer(SCREEN_ROAD_CHOICE_ID, TICK_MS); }

void qdx_scr_RoadChoiceStopTimer() { qdx_hmi_KillTimer(SCREEN_ROAD_CHOICE_ID); }

int32_t qdx_scr_RoadChoiceAction(int16_t index)
{
    RoadChoiceState& s = S();
    if (index != -1) {
        s.screen.focus = (int8_t)index;
        qdx_hmi_DrawCurrentScreen();
    }
    if (index != YES && index != NO) return SCREEN_ROAD_CHOICE_ID;
    s.counter = ROAD_CHOICE_SECONDS;
    s.showing = false;
    qdx_scr_RoadChoiceApply(index == YES ? 0 : 1);
    qdx_scr_RoadChoiceStopTimer();
    return qdx_hmi_SwitchScreen(SCREEN_ROAD_CHOICE_ID, s.screen.callerId);
}

// The countdown's box beside the buttons: 20 pixels high, ending at the buttons' top (20
// pixels above it on 640x480 and 800x480, where the box is also wider).
void countdownRect(int* x1, int* y1, int* x2, int* y2)
{
    const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
    const NaviContext* c = qdx_hmi_Context();
    const int w = c ? c->screenWidth : 0, h = c ? c->screenHeight : 0;
    const bool large = (w == 640 && h == 480) || (w == 800 && h == 480);
    if (large) {
        *x1 = g.boxX + (g.boxWidth - 80) / 2 - (w == 640 ? 15 : 0);
        *x2 = *x1 + 100;
        *y2 = g.okButtonY - 20;
    } else {
        const int width = (w == 480 && (h == 234 || h == 272)) ? 44 : 40;
        *x1 = g.boxX + (g.boxWidth - 40) / 2;
        *x2 = *x1 + width;
        *y2 = g.okButtonY;
    }
    *y1 = *y2 - 20;
}

}  // namespace

void qdx_scr_RoadChoiceCountdownRect(const uint16_t* text, int* x1, int* y1, int* x2, int* y2)
{
    countdownRect(x1, y1, x2, y2);
    // A line holds (width - 4) / (size / 2) - 1 half-width units.
    const int size = qdx_hmi_FontSizeForKind(qdx_lay_Store()->messageBox.messageTextSize);
    const int width = (qdx_hmi_HalfWidthUnits(text) + 1) * (size / 2) + 4;
    if (*x2 - *x1 < width) {
        *x1 -= (width - (*x2 - *x1)) / 2;
        *x2 = *x1 + width;
    }
    if (*y2 - *y1 < size) *y1 = *y2 - size;
}

namespace {

void drawTexts()
{
    RoadChoiceState& s = S();
    const MessageBoxGeometry& g = qdx_lay_Store()->messageBox;
    const int surface = qdx_scr_Surface();
    const ScreenButton* title = slot(TITLE);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, title->x1, title->y1, title->x2, title->y2,
                           qdx_hmi_TextW(&qdx_hmi_MessageTexts()->boxTitle[0]), (int32_t)g.titleTextColour, -1,
                           g.titleTextSize, surface);
    const ScreenButton* text = slot(MESSAGE);
    qdx_hmi_DrawWrappedText(surface, s.question, g.messageTextSize, (int32_t)g.messageTextColour, -1, 0, text->x1,
                            text->y1, text->x2, text->y2);
    uint16_t count[16] = {};
    qdx_hmi_FormatWide(count, 16, reinterpret_cast<const uint16_t*>(u"(%d)"), (int)s.counter);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    qdx_scr_RoadChoiceCountdownRect(count, &x1, &y1, &x2, &y2);
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, x1, y1, x2, y2, count, (int32_t)g.messageTextColour, -1,
                           g.messageTextSize, surface);
}

void requestFullRedraw() { qdx_hmi_ScreenDraw()->fullRedrawPending = true; }

const ScreenTemplate kRoadChoice = {
    .id = SCREEN_ROAD_CHOICE_ID,
    .state = &qdx_scr_State()->roadChoice.screen,
    .layout = qdx_scr_RoadChoiceLayout,
    .action = qdx_scr_RoadChoiceAction,
    .initialFocus = YES,
    .defaultOkIndex = BOX,
    .backIndex = -1,
    .okNeedsEnabled = true,
    .commonKeys = 0,
    .background = false,
    .panelPicture = 0,
    .titlePicture = 0,
    .bottomBar = BOTTOM_BAR_NONE,
    .updateButtons = requestFullRedraw,
    .hintText = nullptr,
    .drawContent = drawTexts,
};

int32_t qdx_scr_RoadChoiceEnter()
{
    qdx_scr_TemplateLayout(&kRoadChoice);
    S().screen.focus = YES;
    return 0;
}

int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_RoadChoiceOpen(caller, argument); }

int32_t qdx_scr_RoadChoiceRelayout(int32_t)
{
    // The prompt has no background: the caller's screen is drawn underneath first.
    qdx_hmi_SwitchScreenAndRedraw(SCREEN_ROAD_CHOICE_ID, S().screen.callerId);
    qdx_scr_TemplateLayout(&kRoadChoice);
    return 0;
}

int32_t qdx_scr_RoadChoiceInput(const InputEvent* e)
{
    return e ? qdx_scr_TemplateInput(&kRoadChoice, e) : SCREEN_ROAD_CHOICE_ID;
}

int32_t qdx_scr_RoadChoiceDraw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kRoadChoice); }

}  // namespace

int16_t qdx_scr_RoadChoiceQuestion(const RoadChoiceList* list, bool* aboutSecond)
{
    if (aboutSecond) *aboutSecond = false;
    if (!list || list->count < 2) return ROAD_QUESTION_NONE;
    const RoadCandidate& c0 = list->items[0];
    const RoadCandidate& c1 = list->items[1];
    if (sameName(c0, c1) && wayKind(c0) == wayKind(c1)) return ROAD_QUESTION_NONE;
    if (!named(c0) && !named(c1)) {
        if (wayKind(c0) == WAY_ELEVATED) return ROAD_QUESTION_ELEVATED;
        if (wayKind(c1) != WAY_ELEVATED) return ROAD_QUESTION_NONE;
        if (aboutSecond) *aboutSecond = true;
        return ROAD_QUESTION_ELEVATED;
    }
    if (named(c0)) return questionAbout(c0, c1);
    const int16_t q = questionAbout(c1, c0);
    if (aboutSecond) *aboutSecond = q != ROAD_QUESTION_NONE;
    return q;
}

int32_t qdx_scr_OfferRoadChoice()
{
    const int32_t current = qdx_hmi_GetCurrentScreenId();
    if (S().showing && current == SCREEN_ROAD_CHOICE_ID) return 1;
    if (current != SCREEN_MAIN_MAP) return 0;
    RoadChoiceList list{};
    if (qdx_loc_GetCandidateRoadsForUi(qdx_hmi_Context(), &list) < 2) return 0;
    return qdx_scr_OfferRoadChoiceFor(&list);
}

int32_t qdx_scr_OfferRoadChoiceFor(const RoadChoiceList* list)
{
    RoadChoiceState& s = S();
    if (s.showing && qdx_hmi_GetCurrentScreenId() == SCREEN_ROAD_CHOICE_ID) return 1;
    if (qdx_hmi_GetCurrentScreenId() != SCREEN_MAIN_MAP) return 0;
    bool swap = false;
    const int16_t q = qdx_scr_RoadChoiceQuestion(list, &swap);
    if (q == ROAD_QUESTION_NONE) return 0;
    std::memset(s.question, 0, sizeof s.question);
    qdx_hmi_FormatWide(s.question, 64, reinterpret_cast<const uint16_t*>(u"%s"),
                       qdx_hmi_TextW(&qdx_hmi_MessageTexts()->roadChoice[q]));
    s.answers = *list;
    if (swap) {
        s.answers.items[0] = list->items[1];
        s.answers.items[1] = list->items[0];
    }
    qdx_vc_SpeakText(qdx_vc_VoiceText(VC_TEXT_ROAD_QUESTION_FIRST + q, reinterpret_cast<const char16_t*>(s.question)));
    qdx_scr_RoadChoiceOpen(SCREEN_MAIN_MAP, swap ? 1 : 0);
    qdx_hmi_SetCurrentScreenId(SCREEN_ROAD_CHOICE_ID);
    qdx_hmi_RedrawCurrentScreen();
    s.showing = true;
    return 1;
}

int32_t qdx_scr_RoadChoiceOpen(int32_t callerId, intptr_t argument)
{
    RoadChoiceState& s = S();
    s.screen.callerId = callerId;
    s.screen.argument = argument;
    s.counter = ROAD_CHOICE_SECONDS;
    qdx_scr_RoadChoiceStartTimer();
    qdx_scr_RoadChoiceEnter();
    return SCREEN_ROAD_CHOICE_ID;
}

void qdx_scr_RoadChoiceApply(int answer)
{
    RoadChoiceState& s = S();
    const int k = answer == 0 ? 0 : 1;
    qdx_loc_WidenMatchRadius(qdx_hmi_Context(), 1, &s.answers.items[k]);
    noteReroute();
}

void qdx_scr_RoadChoiceTimer()
{
    RoadChoiceState& s = S();
    if (qdx_hmi_GetCurrentScreenId() != SCREEN_ROAD_CHOICE_ID) {
        qdx_hmi_KillTimer(SCREEN_ROAD_CHOICE_ID);
        return;
    }
    if (s.counter > 0) {
        --s.counter;
        qdx_hmi_RedrawCurrentScreen();
        return;
    }
    // No answer: the prompt closes and the route is calculated again without a choice.
    s.showing = false;
    qdx_hmi_SwitchScreen(SCREEN_ROAD_CHOICE_ID, s.screen.callerId);
    qdx_hmi_SetCurrentScreenId(s.screen.callerId);
    noteReroute();
    qdx_hmi_RedrawCurrentScreen();
    qdx_hmi_KillTimer(SCREEN_ROAD_CHOICE_ID);
}

bool qdx_scr_RoadChoiceScreenTimer(uint32_t timerId)
{
    if (timerId != ((uint32_t)SCREEN_ROAD_CHOICE_ID & 0xFFFFu) && timerId != (uint32_t)SCREEN_ROAD_CHOICE_ID) return false;
    qdx_scr_RoadChoiceTimer();
    return true;
}

const ScreenEntry qdx_scr_RoadChoiceScreen = {
    .id = SCREEN_ROAD_CHOICE_ID,
    .draw = qdx_scr_RoadChoiceDraw,
    .input = qdx_scr_RoadChoiceInput,
    .enter = qdx_scr_RoadChoiceEnter,
    .open = open,
    .relayout = qdx_scr_RoadChoiceRelayout,
};
