// The road choice prompt: a yes/no question put to the driver when map matching holds two
// close roads that differ, with a 10-second countdown.
//
// Everything runs on the user-interface thread; the state lives in the screens' record.
#pragma once

#include <cstdint>

#include "positioning/loc.h"
#include "screens/scr_template.h"

enum : int32_t {
    SCREEN_ROAD_CHOICE_ID = 760082,
    ROAD_CHOICE_SECONDS = 10,
};

// The questions, as indexes of the road choice texts.
enum : int16_t {
    ROAD_QUESTION_NONE = -1,
    ROAD_QUESTION_ELEVATED = 0,
    ROAD_QUESTION_MAIN_ROAD = 1,
    ROAD_QUESTION_EXPRESSWAY = 2,
    ROAD_QUESTION_SIDE_ROAD = 3,
};

struct RoadChoiceState {
    ScreenState screen;
    // The candidates as asked: slot 0 is the answer yes, slot 1 the answer no.
    RoadChoiceList answers;
    uint16_t question[64];
    bool showing;
    int16_t counter;  // seconds left
};

// The question the two best candidates raise, and whether it is about the second one (the
// answers then swap); ROAD_QUESTION_NONE when the driver need not be asked.
int16_t qdx_scr_RoadChoiceQuestion(const RoadChoiceList* candidates, bool* aboutSecond);
// 1 when the prompt shows or was just opened, 0 otherwise (asks map matching itself).
int32_t qdx_scr_OfferRoadChoice();
// The same for candidates already fetched.
int32_t qdx_scr_OfferRoadChoiceFor(const RoadChoiceList* candidates);
int32_t qdx_scr_RoadChoiceOpen(int32_t callerId, intptr_t argument);
// The answer: 0 yes, 1 no.
void qdx_scr_RoadChoiceApply(int answer);
// The countdown's box for its text ("(%d)"): beside the buttons, ending at their top, grown
// about its centre and upwards where the message text's size needs more room than the
// box the screen class gives (the 40 pixels of the small classes hold "(10)" only in
// their own small font, not in the large one of 480x640).
void qdx_scr_RoadChoiceCountdownRect(const uint16_t* text, int* x1, int* y1, int* x2, int* y2);
// One tick of the countdown.
void qdx_scr_RoadChoiceTimer();
// The map screens' timer service: runs the countdown's timer, false for any other.
bool qdx_scr_RoadChoiceScreenTimer(uint32_t timerId);
