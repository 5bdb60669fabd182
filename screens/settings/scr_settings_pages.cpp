// What the settings pages share: the marks of their option rows and the save of the
// settings file. A mark is a still button over the left end of its row: it shows the
// option's state in all four of its pictures and never takes input itself, so the pen and
// the keys always reach the row beneath it.
#include "core/files/hmi_paramfile.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_button.h"
#include "screens/scr_template.h"
#include "screens/settings/scr_settings.h"

namespace {
constexpr int32_t PIC_RADIO_ON = 1284, PIC_RADIO_OFF = 1285, PIC_CHECK_ON = 1287, PIC_CHECK_OFF = 1288;

void setMark(int index, int32_t picture)
{
    if (index < 0 || index >= MAX_SCREEN_BUTTONS) return;
    ScreenButton* b = &qdx_hmi_ButtonStore()[index];
    PictureRef p = qdx_scr_Picture(picture);
    qdx_hmi_SetButtonPictures(b, p, p, p, p);
    b->state = BUTTON_DISABLED;
}
}  // namespace

void qdx_scr_SaveSettings(uint32_t mask)
{
    if (ParamFiles* pf = qdx_hmi_ParamFilesOfRun(); pf && pf->params) qdx_hmi_SaveParams(pf, mask);
}

void qdx_scr_PlaceRadioMark(int index, int x, int y) { qdx_scr_PlaceStill(index, x, y, PIC_RADIO_ON); }
void qdx_scr_PlaceCheckMark(int index, int x, int y) { qdx_scr_PlaceStill(index, x, y, PIC_CHECK_ON); }
void qdx_scr_ShowRadioMark(int index, bool on) { setMark(index, on ? PIC_RADIO_ON : PIC_RADIO_OFF); }
void qdx_scr_ShowCheckMark(int index, bool on) { setMark(index, on ? PIC_CHECK_ON : PIC_CHECK_OFF); }

void qdx_scr_SetUsable(int index, bool usable)
{
    if (index < 0 || index >= MAX_SCREEN_BUTTONS) return;
    ScreenButton* b = &qdx_hmi_ButtonStore()[index];
    if (!usable)
        b->state = BUTTON_DISABLED;
    else if (b->state == BUTTON_DISABLED)
        b->state = BUTTON_NORMAL;
}
