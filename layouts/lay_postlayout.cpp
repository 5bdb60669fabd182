// The two tables that hold picture references of the loaded skin and so are rebuilt after
// every layout: the sixteen stored-place sounds and the place icons.
#include <cstring>

#include "layouts/lay.h"
#include "layouts/lay_internal.h"

namespace {

PostLayoutTables& Tables() { return qdx_lay_Module()->tables; }

// Prompt numbers of the sixteen choices, in list order.
const int32_t kPromptIds[VOICE_PROMPT_CHOICE_COUNT] = {-1, 1, 201, 202, 199, 200, 196, 198,
                                                       4, 5, 6, 7, 8, 207, 206, 999};
constexpr int ROW_PICTURE = 546;
constexpr int ROW_PICTURE_FOCUSED = 547;
constexpr int PLACE_ICON_FIRST = 218;  // slots 0..20
constexpr int PLACE_ICON_EXTRA = 247;  // slots 21..23

}  // namespace

PostLayoutTables* qdx_lay_PostLayoutTables() { return &Tables(); }

int qdx_lay_TakeLayoutResult(int result) { return result; }

void qdx_lay_BuildVoicePromptChoices()
{
    const LayoutSources* src = qdx_lay_Sources();
    for (int i = 0; i < VOICE_PROMPT_CHOICE_COUNT; i++) {
        VoicePromptChoice& c = Tables().voicePromptChoices[i];
        c.promptId = kPromptIds[i];
        // At most 19 characters, zero-filled behind, so the caption always ends in a zero.
        std::memset(c.caption, 0, sizeof c.caption);
        const uint16_t* text = src->promptCaptions[i];
        for (int k = 0; text && k < 19 && text[k]; k++) c.caption[k] = text[k];
        c.rowPicture = &src->pictures[ROW_PICTURE];
        c.rowPictureFocused = &src->pictures[ROW_PICTURE_FOCUSED];
    }
}

void qdx_lay_CopyIconSlots()
{
    const LayoutSources* src = qdx_lay_Sources();
    for (int k = 0; k <= 20; k++) Tables().placeIcons[k] = &src->pictures[PLACE_ICON_FIRST + k];
    for (int k = 0; k < 3; k++) Tables().placeIcons[21 + k] = &src->pictures[PLACE_ICON_EXTRA + k];
}

const SkinPicture* qdx_lay_PlaceIcon(int32_t n)
{
    if (n < 0 || n >= PLACE_ICON_SLOTS) n = 0;
    return Tables().placeIcons[n];
}
