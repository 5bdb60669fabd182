// The text input over the application's edit line: keys of a search field's panel type into
// the one edit line the application keeps, and a text longer than the field's width stops
// where it no longer fits.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/navi_context.h"
#include "core/hmi.h"
#include "core/hmi_state.h"
#include "core/widgets/hmi_imeport.h"
#include "input/ime.h"
#include "tests/core/button_fake_port.h"

namespace {

TEST(TextInputPort, PanelKeysTypeIntoTheApplicationsEditLine)
{
    InstallFakes();
    NaviContext ctx{};
    ctx.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
    NaviContext* previous = qdx_md_GetNaviContext();
    qdx_md_SetNaviContext(&ctx);
    qdx_hmi_InstallTextInputPort();

    static ScreenButton buttons[MAX_SCREEN_BUTTONS];
    static TextFieldState state;
    state = TextFieldState{};
    state.panelType = PANEL_LETTERS;
    qdx_ime_FillFieldGeometry(&state, 20 + IME_PANEL_BUTTONS, 20);
    // The field: 100 pixels wide, room for a few characters of the 12-pixel text.
    buttons[state.fieldButton] = ScreenButton{};
    buttons[state.fieldButton].x1 = 10, buttons[state.fieldButton].y1 = 10;
    buttons[state.fieldButton].x2 = 111, buttons[state.fieldButton].y2 = 40;
    ASSERT_EQ(qdx_ime_InstallTextField(buttons, &state, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
    EditLine* e = &qdx_hmi_State()->imeField;
    EXPECT_EQ(e->left, 10);
    EXPECT_EQ(e->width, 100);
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"东"));
    uint16_t out[20];
    ASSERT_EQ(qdx_ime_StoreFieldText(out), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"东");
    // Hardware letters on the name search: typed through the edit line until the width is used.
    qdx_hmi_SetCurrentScreenId(770017);
    for (int i = 0; i < 30; i++) EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_LETTER_A + i % 26), 1);
    std::u16string typed(reinterpret_cast<const char16_t*>(e->text));
    EXPECT_GT(typed.size(), 3u);
    EXPECT_LT(typed.size(), 20u);
    EXPECT_EQ(typed.substr(0, 3), u"东AB");
    EXPECT_EQ(qdx_ime_PanelKey(IME_KEY_BACKSPACE), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e->text)), typed.substr(0, typed.size() - 1));
    qdx_ime_CloseTextField();
    qdx_md_SetNaviContext(previous);
    std::free(ctx.input);
}

// The field's edit line is shown while the field is installed: drawing the field draws its
// grey box and its text; once the field is closed the line draws nothing.
TEST(TextInputPort, TheInstalledFieldDrawsItsBoxAndTextUntilItCloses)
{
    InstallFakes();
    NaviContext ctx{};
    ctx.input = static_cast<InputState*>(std::calloc(1, qdx_ime_InputStateSize()));
    NaviContext* previous = qdx_md_GetNaviContext();
    qdx_md_SetNaviContext(&ctx);
    qdx_hmi_InstallTextInputPort();

    static ScreenButton buttons[MAX_SCREEN_BUTTONS];
    static TextFieldState state;
    state = TextFieldState{};
    state.panelType = PANEL_LETTERS;
    qdx_ime_FillFieldGeometry(&state, 20 + IME_PANEL_BUTTONS, 20);
    buttons[state.fieldButton] = ScreenButton{};
    buttons[state.fieldButton].x1 = 10, buttons[state.fieldButton].y1 = 10;
    buttons[state.fieldButton].x2 = 111, buttons[state.fieldButton].y2 = 40;
    ASSERT_EQ(qdx_ime_InstallTextField(buttons, &state, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
    qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"东"));
    auto fieldBoxes = [] {
        int n = 0;
        for (const FakeCall& c : Fake().Ops("rect"))
            if (c.x == 10 && c.y == 10 && c.w == 110 && c.h == 40 && c.background == 0xC8C8C8) ++n;
        return n;
    };
    auto fieldTexts = [] {
        int n = 0;
        for (const FakeCall& c : Fake().Ops("text"))
            if (c.text == u"东") ++n;
        return n;
    };
    Fake().calls.clear();
    qdx_ime_DrawTextField();
    EXPECT_EQ(fieldBoxes(), 1) << "the field's box was not drawn";
    EXPECT_EQ(fieldTexts(), 1) << "the field's text was not drawn";

    qdx_ime_CloseTextField();
    Fake().calls.clear();
    qdx_hmi_EditRedraw(&qdx_hmi_State()->imeField);
    EXPECT_EQ(fieldBoxes(), 0) << "a closed field still draws";
    qdx_md_SetNaviContext(previous);
    std::free(ctx.input);
}

}  // namespace
