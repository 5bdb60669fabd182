// The five list styles, built from the skin pictures and the layout's shared list values
// whenever a layout is loaded (the list widget asks through the screen hooks). Each style is
// a picture set: page buttons, rows and marked rows; sizes come from the pictures
// themselves, so a skin with other picture sizes gets lists to match.
//
// Track and thumb are as wide as the page button, except in style 3, where they are one
// pixel narrower so that the page button's border stays visible beside them.
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_widgets.h"
#include "layouts/lay.h"

namespace {

struct StylePictures {
    int32_t page;  // previous page at page, next page at page + 4 (normal, pressed, focused, disabled)
    int32_t rows;  // rows at rows (normal, pressed, focused), marked rows at rows + 3
};

// Default, pad side, exchange, the narrow-track style and the title style.
constexpr StylePictures kStyles[LIST_STYLE_COUNT] = {
    {1004, 1012}, {1004, 1107}, {484, 492}, {484, 572}, {484, 546},
};

PictureRef picture(int32_t index)
{
    if (index <= 0 || index >= SKIN_PICTURE_COUNT) return 0;
    return reinterpret_cast<PictureRef>(&qdx_lay_Sources()->pictures[index]);
}

const SkinPicture& sized(int32_t index)
{
    static const SkinPicture none{};
    return index > 0 && index < SKIN_PICTURE_COUNT ? qdx_lay_Sources()->pictures[index] : none;
}

}  // namespace

void qdx_hmi_FillListStyles(ListStyle* styles, int count)
{
    const ListStyleGeometry& g = qdx_lay_Store()->listStyle;
    for (int s = 0; s < count && s < LIST_STYLE_COUNT; ++s) {
        intptr_t* w = styles[s].w;
        const StylePictures& p = kStyles[s];
        w[LS_PAGE_W] = sized(p.page).width;
        w[LS_PAGE_H] = sized(p.page).height;
        for (int k = 0; k < 4; ++k) {
            w[LS_PREV_PICS + k] = (intptr_t)picture(p.page + k);
            w[LS_NEXT_PICS + k] = (intptr_t)picture(p.page + 4 + k);
        }
        for (int k = 0; k < 3; ++k) {
            w[LS_ROW_PICS + k] = (intptr_t)picture(p.rows + k);
            w[LS_MARK_PICS + k] = (intptr_t)picture(p.rows + 3 + k);
        }
        w[LS_ROW_W] = sized(p.rows).width;
        w[LS_ROW_H] = sized(p.rows).height;
        intptr_t bar = s == LIST_STYLE_3 ? w[LS_PAGE_W] - 1 : w[LS_PAGE_W];
        w[LS_TRACK_COLOUR] = g.scrollTrackColour;
        w[LS_TRACK_W] = bar;
        w[LS_THUMB_COLOUR] = g.scrollThumbColour;
        w[LS_THUMB_W] = bar;
        w[LS_TEXT_COLOUR] = g.rowTextColour;
        w[LS_TEXT_KIND] = g.rowTextSize;
    }
}
