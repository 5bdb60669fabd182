// Names typed with the input panel into the name editor, as a user types them: the field
// stops at the 19 characters a name keeps, so the name applied is the one shown typed, and
// the stored name reads back after a restart with exactly its characters; the mode key
// walks the panels with the text kept, each panel adding its own kind of character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/hmi_params.h"
#include "core/files/hmi_records.h"
#include "core/hmi_context.h"
#include "core/hmi_devconfig.h"
#include "core/hmi_state.h"
#include "core/hmi_system.h"
#include "core/widgets/hmi_imeport.h"
#include "input/ime.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

constexpr int kPanel = 2;  // the name editor's input panel starts at slot 2

std::u16string text(const uint16_t* t, int cap = 80)
{
    std::u16string s;
    for (int i = 0; i < cap && t[i]; ++i) s.push_back((char16_t)t[i]);
    return s;
}

// What the field's line holds, not what a read of it hands on.
std::u16string lineText() { return text(qdx_hmi_State()->imeField.text); }

std::string tapRel(int rel) { return "tap " + std::to_string(kPanel + rel); }
std::string letter(char c) { return tapRel(IME_REL_LETTERS + (c - 'A')); }

AddressBook* book() { return qdx_hmi_System()->book; }

// Names are typed only on a unit with text entry (both of its device switches on); the name
// editor starts on `panel`.
void onUnitWithTextEntry(int panel)
{
    DeviceConfig* cfg = qdx_hmi_DeviceConfig();
    cfg->slot17 = cfg->slot18 = 2;
    qdx_hmi_GetParamRecord()->nameEditPanelType = (int16_t)panel;
}

struct NameTyping : ScreenRun, ::testing::WithParamInterface<std::pair<int, int>> {};

// A new group named past the limit: typing stops at 19, the group takes those 19, and the
// next start reads them back.
TEST_P(NameTyping, ANameStopsAtNineteenCharactersAndReadsBackAfterARestart)
{
    auto [w, h] = GetParam();
    const std::u16string name = u"ABCDEFGHIJKLMNOPQRS";
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { onUnitWithTextEntry(PANEL_LETTERS); }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT},
        {tapRel(IME_REL_FUNCTION + 1), SCREEN_NAME_EDIT, [] { EXPECT_EQ(lineText(), u""); }},
    };
    for (char c = 'A'; c <= 'U'; ++c) steps.push_back({letter(c)});
    steps.push_back({"snapshot name-full-" + std::to_string(w), SCREEN_NAME_EDIT, [&] { EXPECT_EQ(lineText(), name); }});
    steps.push_back({"tap 0", SCREEN_PLACE_GROUPS, [&] {
                         ASSERT_EQ(book()->groupCount, 9);
                         EXPECT_EQ(text(book()->groups[8].name, 20), name);
                     }});
    steps.push_back({"close", -1});
    RunResult first = run(steps, w, h);
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP,
                             [&] {
                                 ASSERT_EQ(book()->groupCount, 9);
                                 EXPECT_EQ(text(book()->groups[8].name, 20), name);
                             }},
                            {"close", -1}},
                           w, h);
    EXPECT_RUN_OK(second);
}

// Letters, a handwritten character (real ink, committed by the writing delay), digits and
// punctuation typed into one name across the panels, the text kept at every switch.
TEST_P(NameTyping, EachPanelAddsToTheNameAndSwitchingPanelsKeepsIt)
{
    auto [w, h] = GetParam();
    const std::u16string name = u"A京1.";
    auto field = [](const char16_t* want, int16_t type) {
        return [want, type] {
            EXPECT_EQ(lineText(), want);
            EXPECT_EQ(qdx_scr_PlacesState()->nameEdit.field.panelType, type);
        };
    };
    const std::string modeKey = tapRel(IME_REL_FUNCTION);
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP,
         [] {
             // A unit with handwriting, the name editor starting on the letters.
             qdx_hmi_DeviceConfig()->slot44 = 2;
             qdx_hmi_InstallTextInputPort();
             onUnitWithTextEntry(PANEL_LETTERS);
         }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT},
        {tapRel(IME_REL_FUNCTION + 1)},
        {letter('A'), SCREEN_NAME_EDIT, field(u"A", PANEL_LETTERS)},
        {modeKey, SCREEN_NAME_EDIT, field(u"A", PANEL_HANDWRITING)},
        {inkInto(kPanel + IME_REL_PADS, "京"), SCREEN_NAME_EDIT, field(u"A", PANEL_HANDWRITING)},
        {"snapshot name-ink-" + std::to_string(w)},
        {"wait 600", SCREEN_NAME_EDIT, field(u"A京", PANEL_HANDWRITING)},
        {"snapshot name-handwriting-" + std::to_string(w)},
        {modeKey, SCREEN_NAME_EDIT, field(u"A京", PANEL_STROKES)},
        {modeKey, SCREEN_NAME_EDIT, field(u"A京", PANEL_DIGITS)},
        {"snapshot name-digits-" + std::to_string(w)},
        {tapRel(IME_REL_DIGITS + 1)},
        {tapRel(IME_REL_PUNCT + 0), SCREEN_NAME_EDIT, field(u"A京1.", PANEL_DIGITS)},
        {modeKey, SCREEN_NAME_EDIT, field(u"A京1.", PANEL_LETTERS)},
        {"tap 0", SCREEN_PLACE_GROUPS, [&] { EXPECT_EQ(text(book()->groups[8].name, 20), name); }},
        {"close", -1},
    };
    RunResult first = run(steps, w, h);
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP, [&] { EXPECT_EQ(text(book()->groups[8].name, 20), name); }},
                            {"close", -1}},
                           w, h);
    EXPECT_RUN_OK(second);
}

// A rename typed with the unit's own keys and the stroke keys: cancel leaves the old name,
// OK stores the new one.
TEST_P(NameTyping, HardwareAndStrokeKeysTypeARenameThatCancelLeavesAndOkStores)
{
    auto [w, h] = GetParam();
    auto field = [](const char16_t* want) { return [want] { EXPECT_EQ(lineText(), want); }; };
    auto group = [](const char16_t* want) { return [want] { EXPECT_EQ(text(book()->groups[8].name, 20), want); }; };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { onUnitWithTextEntry(PANEL_LETTERS); }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT},
        {"tap 0", SCREEN_PLACE_GROUPS, group(u"分组8")},
        {"tap 5", SCREEN_NAME_EDIT, field(u"分组8")},
        {"key Q\nkey 7\nkey BACKSPACE\nkey W", SCREEN_NAME_EDIT, field(u"分组8QW")},
        {"tap 1", SCREEN_PLACE_GROUPS, group(u"分组8")},
        {"tap 5", SCREEN_NAME_EDIT, field(u"分组8")},
        // Without handwriting on the unit the letters go on to the strokes; "h" lists the
        // characters that begin with 一, 一 itself first.
        {tapRel(IME_REL_FUNCTION), SCREEN_NAME_EDIT,
         [] { EXPECT_EQ(qdx_scr_PlacesState()->nameEdit.field.panelType, PANEL_STROKES); }},
        {tapRel(IME_REL_STROKES + 0)},
        {tapRel(IME_REL_STROKE_CANDIDATES + 0), SCREEN_NAME_EDIT, field(u"分组8一")},
        {"key BACKSPACE", SCREEN_NAME_EDIT, field(u"分组8")},
        {tapRel(IME_REL_STROKES + 0) + "\n" + tapRel(IME_REL_STROKE_CANDIDATES + 0), SCREEN_NAME_EDIT,
         field(u"分组8一")},
        {"tap 0", SCREEN_PLACE_GROUPS, group(u"分组8一")},
        {"close", -1},
    };
    RunResult first = run(steps, w, h);
    EXPECT_RUN_OK(first);
    RunResult second = run({{"tap 0", SCREEN_MAIN_MAP, group(u"分组8一")}, {"close", -1}}, w, h);
    EXPECT_RUN_OK(second);
}

// The digit keys cycle their letters like a phone's; a press the full field refused leaves
// nothing for the next press of the key to take back, so the name's last character stays.
TEST_P(NameTyping, AMultiPressKeyCyclesItsLettersAndAtTheLimitTakesNothingTypedBefore)
{
    auto [w, h] = GetParam();
    auto field = [](const char16_t* want) { return [want] { EXPECT_EQ(lineText(), want); }; };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { onUnitWithTextEntry(PANEL_LETTERS); }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT,
         [] { qdx_ime_SetFieldText(reinterpret_cast<const uint16_t*>(u"ABCDEFGHIJKLMNOPQR")); }},
        {"key 2", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQR2")},
        {"key 2", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQRA")},
        {"key 2", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQRB")},
        {"wait 1200\nkey 3", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQRB")},
        {"key 3", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQRB")},
        {"key 3", SCREEN_NAME_EDIT, field(u"ABCDEFGHIJKLMNOPQRB")},
    };
    RunResult r = run(steps, w, h);
    EXPECT_RUN_OK(r);
}

// On the stroke keyboard the keys 1 to 5 are the five strokes: a key pressed twice quickly
// types its stroke twice, as the same stroke key tapped twice does.
TEST_P(NameTyping, TheDigitKeysTypeStrokesOnTheStrokeKeyboardHoweverQuicklyPressed)
{
    auto [w, h] = GetParam();
    auto strokes = [](const char* want) { return [want] { EXPECT_STREQ(qdx_ime_TypedStrokes(), want); }; };
    std::vector<Step> steps = {
        {"tap 0", SCREEN_MAIN_MAP, [] { onUnitWithTextEntry(PANEL_STROKES); }},
        {"tap 9", SCREEN_MAIN_MENU},
        {"tap 3", SCREEN_PLACE_GROUPS},
        {"tap 3", SCREEN_NAME_EDIT},
        {"key 2\nkey 2", SCREEN_NAME_EDIT, strokes("ii")},
        {"key 3\nkey 3\nkey 3", SCREEN_NAME_EDIT, strokes("iijjj")},
        {"key BACKSPACE", SCREEN_NAME_EDIT, strokes("iijj")},
    };
    RunResult r = run(steps, w, h);
    EXPECT_RUN_OK(r);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NameTyping, ::testing::Values(std::pair{800, 480}, std::pair{480, 272}),
                         [](const auto& i) { return std::to_string(i.param.first) + "x" + std::to_string(i.param.second); });

}  // namespace
