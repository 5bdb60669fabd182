// The settings pages of two switch rows with OK and back (guide prompt options, search
// options): each row's caption or mark flips its working copy, OK stores both into the
// settings record and saves the route state, back leaves the stored switches as they were.
#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/settings/scr_settings.h"
#include "screens/settings/scr_settings_state.h"

namespace {

enum : int16_t { ROW1 = 0, ROW2 = 1, MARK1 = 2, MARK2 = 3, OK = 4, BACK = 5, BUTTONS = 6 };

int32_t flip(int32_t v) { return v == 1 ? 0 : 1; }

}  // namespace

int16_t qdx_scr_TwoSwitchLayout(const TwoSwitchPage* page)
{
    const TwoCheckRowsGeometry& g = *page->geometry();
    qdx_hmi_ClearButtonStore();
    qdx_scr_PlaceFamily(ROW1, g.row1CaptionX, g.row1CaptionY, page->row1Family);
    qdx_scr_PlaceFamily(ROW2, g.row2CaptionX, g.row2CaptionY, page->row2Family);
    qdx_scr_PlaceCheckMark(MARK1, g.row1MarkX, g.row1MarkY);
    qdx_scr_PlaceCheckMark(MARK2, g.row2MarkX, g.row2MarkY);
    qdx_scr_PlaceFamily(OK, g.okButtonX, g.okButtonY, 602);
    qdx_scr_PlaceFamily(BACK, g.cancelButtonX, g.cancelButtonY, 606);
    return BUTTONS;
}

int32_t qdx_scr_TwoSwitchAction(const TwoSwitchPage* page, int16_t index)
{
    TwoSwitchState& p = *page->state;
    switch (index) {
    case ROW1:
    case MARK1: p.first = flip(p.first); return page->id;
    case ROW2:
    case MARK2: p.second = flip(p.second); return page->id;
    case OK:
        if (NaviParamRecord* r = qdx_hmi_GetParamRecord()) page->store(r, p.first, p.second);
        qdx_scr_SaveSettings(PARAMS_PART_ROUTE_STATE);
        return qdx_scr_SettingsMenuBack(page->id);
    case BACK: return qdx_scr_SettingsMenuBack(page->id);
    default: return page->id;
    }
}

void qdx_scr_TwoSwitchMarks(const TwoSwitchPage* page)
{
    qdx_scr_ShowCheckMark(MARK1, page->state->first == 1);
    qdx_scr_ShowCheckMark(MARK2, page->state->second == 1);
}

void qdx_scr_TwoSwitchLoad(const TwoSwitchPage* page)
{
    const NaviParamRecord* r = qdx_hmi_GetParamRecord();
    page->state->first = 0;
    page->state->second = 0;
    if (r) page->load(r, &page->state->first, &page->state->second);
}
