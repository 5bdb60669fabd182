// The introduction of the help (screen 881104): two pages of pictures, paged with the
// previous and next buttons.
#include "screens/scr.h"
#include "screens/settings/scr_help_paged.h"

namespace {

const HelpPaged kPaged = {SCREEN_HELP_PAGES, HELP_INTRODUCTION, &qdx_scr_State()->helpPages, 1689};

int16_t layout() { return qdx_scr_HelpPagedLayout(&kPaged); }
int32_t action(int16_t index) { return qdx_scr_HelpPagedAction(&kPaged, index); }
void update() { qdx_scr_HelpPagedUpdate(&kPaged); }

const ScreenTemplate kTemplate = qdx_scr_HelpPagedTemplate(&kPaged, layout, action, update);

int32_t enter() { return qdx_scr_HelpPagedEnter(&kPaged, &kTemplate); }
int32_t open(int32_t caller, intptr_t argument) { return qdx_scr_HelpPagesOpen(caller, argument); }
int32_t relayout(int32_t previous) { return qdx_scr_HelpPagedRelayout(&kPaged, &kTemplate, previous); }
int32_t input(const InputEvent* event) { return qdx_scr_TemplateInput(&kTemplate, event); }
int32_t draw(const ScreenEntry*) { return qdx_scr_TemplateDraw(&kTemplate); }

}  // namespace

int32_t qdx_scr_HelpPagesOpen(int32_t callerId, intptr_t argument)
{
    return qdx_scr_HelpPagedOpen(&kPaged, &kTemplate, callerId, argument);
}

const ScreenEntry qdx_scr_HelpPagesScreen = {
    .id = SCREEN_HELP_PAGES,
    .draw = draw,
    .input = input,
    .enter = enter,
    .open = open,
    .relayout = relayout,
};
