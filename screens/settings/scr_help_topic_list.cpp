// The common questions (screen 881105): eight question buttons over two pages; a question
// opens its answer.
#include "screens/scr.h"
#include "screens/settings/scr_help_paged.h"

namespace {

const HelpPaged kPaged = {SCREEN_HELP_TOPIC_LIST, HELP_QUESTION_LIST, &qdx_scr_State()->helpTopicList, 1690};

int16_t layout() { return qdx_scr_HelpPagedLayout(&kPaged); }
int32_t action(int16_t index) { return qdx_scr_HelpPagedAction(&kPaged, index); }
void update() { qdx_scr_HelpPagedUpdate(&kPaged); }

const ScreenTemplate kTemplate = qdx_scr_HelpPagedTemplate(&kPaged, layout, action, update);

int32_t enter() { return qdx_scr_HelpPagedEnter(&kPaged, &kTemplate); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_HelpTopicListOpen(caller, argument); }
int32_t relayout(int32_t previous) { return qdx_scr_HelpPagedRelayout(&kPaged, &kTemplate, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kTemplate, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kTemplate); }

}  // namespace

int32_t qdx_scr_HelpTopicListOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_HelpPagedOpen(&kPaged, &kTemplate, callerId, argument);
}

const ScreenEntry qdx_scr_HelpTopicListScreen = {
    .id = SCREEN_HELP_TOPIC_LIST,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
