// The three paged help screens share one scheme (scr_help_paged.cpp): map, back, previous
// and next page, then the page's content; two pages at most. Each screen's file holds its
// row and says what its content is.
#pragma once

#include "screens/scr_state.h"

enum HelpPagedKind { HELP_INTRODUCTION, HELP_QUESTION_LIST, HELP_ANSWER };

struct HelpPaged {
    int32_t id;
    HelpPagedKind kind;
    HelpPagedState* state;
    int32_t titlePicture;
};

int16_t qdx_scr_HelpPagedLayout(const HelpPaged* p);
int32_t qdx_scr_HelpPagedAction(const HelpPaged* p, int16_t index);
// Shows the page: content pictures, which questions are there, the page buttons' states.
void qdx_scr_HelpPagedUpdate(const HelpPaged* p);
// What the three screens do alike: entering shows page 1, a relayout shows the page again,
// and opening records the caller and its argument before entering.
int32_t qdx_scr_HelpPagedEnter(const HelpPaged* p, const ScreenTemplate* t);
int32_t qdx_scr_HelpPagedRelayout(const HelpPaged* p, const ScreenTemplate* t, int32_t previous);
int32_t qdx_scr_HelpPagedOpen(const HelpPaged* p, const ScreenTemplate* t, int32_t callerId, intptr_t argument);
ScreenTemplate qdx_scr_HelpPagedTemplate(const HelpPaged* p, int16_t (*layout)(), int32_t (*action)(int16_t),
                                         void (*update)());
