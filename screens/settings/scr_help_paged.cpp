// The paged help screens' shared part. The text of every page is part of its picture, so a
// page is a picture area that takes no input; the question list is eight picture buttons of
// which each page shows its own and hides the rest (not drawn, not hit, not reached).
#include "screens/settings/scr_help_paged.h"

#include "core/hmi_resources.h"
#include "core/widgets/hmi_button.h"
#include "layouts/lay.h"
#include "screens/scr.h"

namespace {

enum : int16_t { MAP = 0, BACK = 1, PREVIOUS = 2, NEXT = 3, CONTENT = 4 };
constexpr int32_t INTRODUCTION_PAGES = 1845;  // pages 1 and 2
constexpr int32_t ANSWER_PAGES = 1879;        // question 1 pages 1 and 2, then questions 2..8
constexpr int32_t QUESTION_FAMILIES = 1855;   // question k: 1855 + 3 (k - 1)
constexpr int QUESTIONS = 8;

int screenHeight() { return qdx_lay_Store()->common.screenHeight; }

// The questions a page shows: six on the first page of a 400-pixel-high screen, else four.
bool questionOnPage(int question, int page)
{
    int first = screenHeight() == 400 ? 6 : 4;
    return page == 1 ? question <= first : question > first;
}

int32_t answerPicture(int question, int page)
{
    if (question <= 1) return ANSWER_PAGES + (page == 2 ? 1 : 0);
    return ANSWER_PAGES + question;
}

// The pages are the skin's file pictures: the button reads the shown one from the open
// container at each draw.
void setPictures(ScreenButton* b, int32_t picture)
{
    PictureRef p = qdx_scr_Picture(picture);
    qdx_hmi_SetButtonPictures(b, p, p, p, p);
    b->inMemory = qdx_hmi_IsFilePicture(picture) ? 0 : 1;
}

}  // namespace

namespace {

// The buttons every paged screen places, from the screen's own record.
struct PagedButtons {
    int16_t mapX, mapY, backX, backY, previousX, previousY, nextX, nextY;
};

template <class Geometry>
PagedButtons buttonsOf(const Geometry& g)
{
    return {g.mapButtonX,          g.mapButtonY,          g.backButtonX,     g.backButtonY,
            g.previousPageButtonX, g.previousPageButtonY, g.nextPageButtonX, g.nextPageButtonY};
}

}  // namespace

int16_t qdx_scr_HelpPagedLayout(const HelpPaged* p)
{
    const LayoutStore& st = *qdx_lay_Store();
    PagedButtons b = p->kind == HELP_INTRODUCTION ? buttonsOf(st.helpPages)
                     : p->kind == HELP_ANSWER     ? buttonsOf(st.helpTopicPage)
                                                  : buttonsOf(st.helpTopicList);
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(MAP, b.mapX, b.mapY, 903);
    qdx_scr_PlaceFamily(BACK, b.backX, b.backY, 907);
    qdx_scr_PlaceFamily(PREVIOUS, b.previousX, b.previousY, 626);
    qdx_scr_PlaceFamily(NEXT, b.nextX, b.nextY, 630);
    switch (p->kind) {
    case HELP_INTRODUCTION:
        qdx_scr_PlaceStill(CONTENT, st.helpPages.pagePictureX, st.helpPages.pagePictureY, INTRODUCTION_PAGES);
        setPictures(qdx_hmi_ButtonStore() + CONTENT, INTRODUCTION_PAGES);
        return 5;
    case HELP_ANSWER:
        qdx_scr_PlaceStill(CONTENT, st.helpTopicPage.pagePictureX, st.helpTopicPage.pagePictureY, ANSWER_PAGES);
        setPictures(qdx_hmi_ButtonStore() + CONTENT, ANSWER_PAGES);
        return 5;
    case HELP_QUESTION_LIST: {
        const HelpTopicListGeometry& g = st.helpTopicList;
        for (int k = 0; k < QUESTIONS; ++k)
            qdx_scr_PlaceFamily3(CONTENT + k, g.topicX[k], g.topicY[k], QUESTION_FAMILIES + 3 * k);
        return CONTENT + QUESTIONS;
    }
    }
    return 4;
}

void qdx_scr_HelpPagedUpdate(const HelpPaged* p)
{
    ScreenState& s = p->state->screen;
    if (s.buttons.count < CONTENT) return;
    ScreenButton* b = s.buttons.buttons;
    int page = p->state->page;
    bool pagesShown = true;
    switch (p->kind) {
    case HELP_INTRODUCTION: setPictures(&b[CONTENT], INTRODUCTION_PAGES + (page == 2 ? 1 : 0)); break;
    case HELP_ANSWER: {
        int question = (int)s.argument;
        setPictures(&b[CONTENT], answerPicture(question, page));
        if (question >= 2) {
            // One page only: neither page button is usable.
            b[PREVIOUS].state = BUTTON_DISABLED;
            b[NEXT].state = BUTTON_DISABLED;
            pagesShown = false;
        }
        break;
    }
    case HELP_QUESTION_LIST:
        for (int k = 1; k <= QUESTIONS && CONTENT + k - 1 < s.buttons.count; ++k)
            b[CONTENT + k - 1].enabled = questionOnPage(k, page) ? 1 : 0;
        // A focus on a question of the other page moves to the page button just used.
        if (s.focus >= CONTENT && b[s.focus].enabled == 0) s.focus = page == 1 ? PREVIOUS : NEXT;
        break;
    }
    if (!pagesShown) return;
    ScreenButton& off = b[page == 1 ? PREVIOUS : NEXT];
    ScreenButton& on = b[page == 1 ? NEXT : PREVIOUS];
    off.state = BUTTON_DISABLED;
    if (on.state == BUTTON_DISABLED) on.state = BUTTON_NORMAL;
    if (s.focus == (page == 1 ? PREVIOUS : NEXT)) {
        s.focus = page == 1 ? NEXT : PREVIOUS;
        on.state = BUTTON_FOCUSED;
    }
}

int32_t qdx_scr_HelpPagedAction(const HelpPaged* p, int16_t index)
{
    ScreenState& s = p->state->screen;
    switch (index) {
    case MAP:
        s.focus = 0;
        return qdx_hmi_GoToMainMap();
    case BACK:
        s.focus = 0;
        return qdx_hmi_SwitchScreen(p->id, s.callerId);
    case PREVIOUS:
        if (p->state->page > 1) --p->state->page;
        qdx_scr_HelpPagedUpdate(p);
        return p->id;
    case NEXT:
        if (p->state->page < 2) ++p->state->page;
        qdx_scr_HelpPagedUpdate(p);
        return p->id;
    default:
        if (p->kind == HELP_QUESTION_LIST && index >= CONTENT && index < CONTENT + QUESTIONS) {
            qdx_scr_HelpTopicPageOpen(p->id, index - 3);
            return SCREEN_HELP_TOPIC_PAGE;
        }
        return p->id;
    }
}

ScreenTemplate qdx_scr_HelpPagedTemplate(const HelpPaged* p, int16_t (*layout)(), int32_t (*action)(int16_t),
                                         void (*update)())
{
    ScreenTemplate t{};
    t.id = p->id;
    t.state = &p->state->screen;
    t.layout = layout;
    t.action = action;
    t.initialFocus = BACK;
    t.defaultOkIndex = PREVIOUS;
    t.backIndex = BACK;
    t.okNeedsEnabled = false;
    t.commonKeys = COMMON_KEYS_MENU;
    t.background = true;
    t.titlePicture = p->titlePicture;
    t.bottomBar = BOTTOM_BAR_ON_FULL_REDRAW;
    t.updateButtons = update;
    return t;
}

int32_t qdx_scr_HelpPagedEnter(const HelpPaged* p, const ScreenTemplate* t)
{
    qdx_scr_TemplateEnter(t);
    p->state->page = 1;
    qdx_scr_HelpPagedUpdate(p);
    return 0;
}

int32_t qdx_scr_HelpPagedRelayout(const HelpPaged* p, const ScreenTemplate* t, int32_t previous)
{
    qdx_scr_TemplateRelayout(t, previous);
    qdx_scr_HelpPagedUpdate(p);
    return 0;
}

int32_t qdx_scr_HelpPagedOpen(const HelpPaged* p, const ScreenTemplate* t, int32_t callerId, intptr_t argument)
{
    p->state->screen.callerId = callerId;
    p->state->screen.argument = argument;
    return qdx_scr_HelpPagedEnter(p, t);
}
