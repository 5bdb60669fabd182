// The text input's port over the widgets: the search field is the one edit line of the
// application (kept in the application's state, drawn in font kind 3 on the screens'
// surface), the panel draws through the widgets' drawing port, and the writing delay runs
// on a timer of the main window, which the controller hands back to the text input.
//
// What the screens themselves keep (the keyword buffer of the keyword search and its search
// district) is reached through the screen hooks, so that the follow-on characters of a pick
// on the keyword search find the names of its district. The panel type the mode key
// chooses goes into the settings record, so that the next search screen (or the next name
// edit) starts with it.
#include "core/widgets/hmi_imeport.h"

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_state.h"
#include "core/widgets/hmi_edit.h"
#include "core/widgets/hmi_textdraw.h"
#include "core/widgets/hmi_widgets.h"
#include "input/ime.h"

namespace {

EditLine* field() { return &qdx_hmi_State()->imeField; }

const HmiWidgetPort* port() { return qdx_hmi_Widgets()->port; }

const HmiScreenHooks* hooks() { return qdx_hmi_Widgets()->hooks; }

void fieldCreate(int x, int y, int width, int height, int surface, int first)
{
    EditLine* e = field();
    if (first) {
        qdx_hmi_EditReset(e);
        qdx_hmi_EditSetText(e, nullptr);
    }
    e->top = y;
    e->left = x;
    e->width = width;
    e->height = height;
    e->fontKind = 3;
    e->surface = (int16_t)surface;
    // The line draws only while it is shown: made here, and taken down with the field.
    e->active = 1;
    // The text input reads the field into 22-unit buffers: the line is bounded to 21.
    qdx_hmi_EditSetLimit(e, IME_FIELD_BUFFER - 1);
}

const ImeHostPort kPort = {
    .fieldCreate = fieldCreate,
    .fieldDestroy =
        [] {
            qdx_hmi_EditDestroyCaret(field());
            field()->active = 0;
        },
    .fieldSetText = [](const uint16_t* t) { qdx_hmi_EditSetText(field(), t); },
    .fieldGetText = [](uint16_t* out, size_t cap) { qdx_hmi_EditGetText(field(), out, cap); },
    .fieldType = [](const uint16_t* t) { qdx_hmi_EditInsert(field(), t); },
    .fieldBackspace = [] { qdx_hmi_EditBackspace(field()); },
    .fieldRedraw = [] { qdx_hmi_EditRedraw(field()); },
    .currentScreenId = [] { return (int)qdx_hmi_GetCurrentScreenId(); },
    .redrawCurrentScreen = qdx_hmi_RedrawCurrentScreen,
    .requestFullRedraw =
        [] {
            if (const HmiScreenHooks* h = qdx_hmi_Widgets()->hooks; h && h->requestFullRedraw) h->requestFullRedraw(1);
        },
    .clearButtonDrawFlags = nullptr,
    .relayoutActive = nullptr,
    .fillRect =
        [](int x1, int y1, int x2, int y2, int32_t fill, int32_t border, int surface) {
            if (port() && port()->drawRect) port()->drawRect(x1, y1, x2, y2, border < 0 ? 0 : 1, border, fill, surface);
        },
    .drawTextCentred =
        [](int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour, int fontKind, int surface) {
            qdx_hmi_DrawWideText(TEXT_CENTRE_H | TEXT_CENTRE_V, x1, y1, x2, y2, text, colour, -1, fontKind, surface);
        },
    .drawPicture =
        [](int x, int y, int w, int h, PictureRef picture, int surface) {
            if (port() && port()->drawResourceImage)
                port()->drawResourceImage(x, y, w, h, picture, BUTTON_COLOUR_KEY, surface, 1);
        },
    .drawLine =
        [](int x1, int y1, int x2, int y2, int width, int32_t colour, int surface) {
            qdx_gfx_SetPenBrush(colour, colour, width, surface);
            qdx_gfx_DrawPolyline(x1, y1, x2, y2, surface);
        },
    .toSimplified = [](uint16_t* t) { if (port() && port()->toSimplified) port()->toSimplified(t); },
    .toTraditional = [](uint16_t* t) { if (port() && port()->toTraditional) port()->toTraditional(t); },
    .storePanelType =
        [](int nameEdit, int32_t panelType) {
            if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) (nameEdit ? p->nameEditPanelType : p->panelType) = panelType;
        },
    .setKeyword =
        [](const uint16_t* text) {
            if (hooks() && hooks()->setKeyword) hooks()->setKeyword(text);
        },
    .getKeyword =
        [](uint16_t* out, size_t cap) {
            if (cap > 0) out[0] = 0;
            if (hooks() && hooks()->getKeyword) hooks()->getKeyword(out, cap);
        },
    // No district (0) selects no dictionary region: no follow-on characters.
    .searchDistrict = []() -> int32_t {
        return hooks() && hooks()->keywordSearchDistrict ? hooks()->keywordSearchDistrict() : 0;
    },
    .setTimer = [](uint32_t id, uint32_t ms) { qdx_hmi_SetTimer(id, ms); },
    .killTimer = [](uint32_t id) { qdx_hmi_KillTimer(id); },
};

}  // namespace

void qdx_hmi_InstallTextInputPort()
{
    const DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    const HmiWidgetConfig& w = qdx_hmi_Widgets()->config;
    ImeConfig c{};
    // The device's text input variant; a stored 6 is read as 0 by the text input.
    c.textInputVariant = cfg ? cfg->slot44 : 0;
    c.traditionalText = w.traditionalText;
    c.screenClass = cfg ? cfg->screenClass : -1;
    c.screenWidth = w.screenWidth;
    c.screenHeight = w.screenHeight;
    c.writingDelayMs = 500;
    qdx_ime_SetHostPort(&kPort, &c);
}
