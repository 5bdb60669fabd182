// The stand-in values of scr_search_geometry.h. At 800x480 and 240x320 every value is the
// set's own; the other sizes scale the arrangement of the nearer of the two by the screen
// size, so the keys tile the panel and nothing leaves the screen. Key sizes are given
// explicitly rather than taken from the key pictures, because a keyboard's keys share one
// rectangle size whatever their pictures are.
#include "screens/destinations/scr_search_geometry.h"

#include <algorithm>

#include "layouts/lay.h"
#include "screens/scr_template.h"

namespace {

int w(int n) { return qdx_scr_PictureWidth(n); }
int h(int n) { return qdx_scr_PictureHeight(n); }
int16_t s16(int v) { return (int16_t)v; }

ImeKeyLook key(int x, int y, int kw, int kh, int32_t family)
{
    ImeKeyLook k{s16(x), s16(y), s16(kw), s16(kh), 0, 0, 0, 0};
    if (family > 0) {
        k.normal = qdx_scr_Picture(family);
        k.second = qdx_scr_Picture(family + 2);  // focused
        k.third = qdx_scr_Picture(family + 1);   // pressed
        k.disabled = qdx_scr_Picture(family);
    }
    return k;
}

ImeKeyLook area(int x, int y, int aw, int ah) { return ImeKeyLook{s16(x), s16(y), s16(aw), s16(ah), 0, 0, 0, 0}; }

struct Grid {
    int columns, keyW, keyH, top;
};

void keyboards(ImeSearchLayout& L, const Grid& g)
{
    for (int i = 0; i < 26; ++i)
        L.keys[IME_REL_LETTERS + i] =
            key((i % g.columns) * g.keyW, g.top + (i / g.columns) * g.keyH, g.keyW, g.keyH, 926 + 3 * i);
    for (int p = 0; p < 26; ++p) {
        int rel = p < 10 ? IME_REL_DIGITS + p : IME_REL_PUNCT + (p - 10);
        L.keys[rel] = key((p % g.columns) * g.keyW, g.top + (p / g.columns) * g.keyH, g.keyW, g.keyH, 1026 + 3 * p);
    }
}

void functionKeys(ImeSearchLayout& L, const int x[7], const int y[7], const int kw[7], int kh)
{
    // Order of the function keys: mode, clear, space, backspace, hide/show, spare, search.
    static constexpr int32_t kFamilies[7] = {917, 914, 920, 827, 1498, 1905, 1587};
    for (int i = 0; i < 7; ++i) L.keys[IME_REL_FUNCTION + i] = key(x[i], y[i], kw[i], kh, kFamilies[i]);
    L.spaceHandwriting = L.spaceKeyboard = L.keys[IME_REL_FUNCTION + 2];
    L.backspaceKeyboard = L.keys[IME_REL_FUNCTION + 3];
    L.backspaceHandwriting = key(x[3], y[3], kw[3], kh, 1591);
    L.hideShown = L.keys[IME_REL_FUNCTION + 4];
    L.hideHidden = key(x[4], y[4], kw[4], kh, 911);
    static constexpr int32_t kModes[4] = {158, 923, 1104, 917};
    for (int t = 0; t < 4; ++t) L.mode[t] = key(x[0], y[0], kw[0], kh, kModes[t]);
}

void strokeKeys(ImeSearchLayout& L, int strokeX0, int strokePitch, int strokeY, int keyW, int keyH, int candPitch,
                int candW, int candH, int row1, int row2, int perRow, int pageX, int prevY, int nextY, int pageW,
                int pageH)
{
    static constexpr int32_t kStrokeFamilies[5] = {184, 187, 190, 193, 196};
    for (int k = 0; k < 5; ++k)
        L.keys[IME_REL_STROKES + k] = key(strokeX0 + k * strokePitch, strokeY, keyW, keyH, kStrokeFamilies[k]);
    for (int i = 0; i < 26; ++i) {
        // Only a page's worth of places is shown; the rest keep the first row's places.
        int row = (i / perRow) % 2;
        L.keys[IME_REL_STROKE_CANDIDATES + i] = key((i % perRow) * candPitch, row ? row2 : row1, candW, candH, 201);
    }
    L.keys[IME_REL_PREV] = key(pageX, prevY, pageW, pageH, 1004);
    L.keys[IME_REL_NEXT] = key(pageX, nextY, pageW, pageH, 1008);
}

void landscapePanel(standin::SearchPanelGeometry& g, int W, int H)
{
    ImeSearchLayout& L = g.layout;
    int keyW = W / 8, top = H / 2, keyH = (H - top) / 4;
    L.keys[IME_REL_BACKGROUND] = key(0, top, W, H - top, 1705);
    keyboards(L, Grid{8, keyW, keyH, top});
    int fnY = top + 3 * keyH;
    const int fx[7] = {3 * keyW, 4 * keyW, 2 * keyW, 5 * keyW, 7 * keyW, 1, 6 * keyW};
    const int fy[7] = {fnY, fnY, fnY, fnY, fnY, fnY, fnY};
    const int fw[7] = {keyW, keyW, keyW, keyW, keyW, 2 * keyW - 1, keyW};
    functionKeys(L, fx, fy, fw, keyH);
    // The candidate row over the handwriting area on the right half, the area down to the
    // function keys.
    int cells = 8, page = 20;
    qdx_ime_PanelCounts(W, H, 0, &cells, &page);
    int cellW = (W / 2) / std::max(cells, 1), cellH = keyH;
    int candY = H / 4;
    for (int i = 0; i < 14; ++i) L.keys[IME_REL_CELLS + i] = key(W / 2 + (i % 8) * cellW, candY, cellW, cellH, 900);
    int areaY = candY + cellH, areaH = fnY - areaY;
    L.keys[IME_REL_AREA] = area(W / 2, areaY, W / 2, areaH);
    // Both pads take the whole area: the pen writes the next character over the last.
    L.keys[IME_REL_PADS] = area(W / 2, areaY, W / 2, areaH);
    L.keys[IME_REL_PADS + 1] = area(W / 2, areaY, W / 2, areaH);
    // Stroke keyboard: two candidate rows, then the stroke keys with the display box beside them.
    int pitch = W * 74 / 800, strokeY = top + 2 * keyH;
    int pageW = std::max(w(1008), 16), pageH = std::max(h(1008), 16);
    L.keys[IME_REL_STROKE_DECOR] = key(0, top, W, 2 * keyH, 200);
    L.keys[IME_REL_STROKE_DECOR + 1] = key(5 * pitch, strokeY, W - 5 * pitch, keyH, 199);
    strokeKeys(L, 0, pitch, strokeY, pitch, keyH, pitch, pitch, keyH, top, top + keyH, page / 2, W - pageW, top,
               strokeY - pageH, pageW, pageH);
    L.candidateCells = cells;
    L.strokePageSize = page;
    g.strokeSequenceX = s16(5 * pitch - 2);
    g.strokeSequenceY = s16(strokeY);
    g.strokeSequenceStep = s16(pitch);
    g.strokeCandidateTextX = 0;
    g.strokeCandidateTextY = s16(top);
    g.strokeCandidateTextPitch = s16(pitch);
    g.strokeCandidateTextRowOffset = s16(keyH);
    // The large screens' key labels take the 24-pixel glyphs. A size code from 10 up is
    // measured at twice that on the 640x480 class, which centred its labels half a key up
    // and to the left, under the next key's face; 4 draws the same glyphs measured as drawn.
    g.keyTextSize = W >= 640 ? 4 : 3;
}

void portraitPanel(standin::SearchPanelGeometry& g, int W, int H)
{
    ImeSearchLayout& L = g.layout;
    // 240x320: keys of 40 x 28 from H - 167, six across; function keys on the fifth row and
    // a row below it.
    int keyW = W / 6, keyH = H * 28 / 320, top = H - 167 * H / 320;
    L.keys[IME_REL_BACKGROUND] = key(0, top, W, H - top, 1705);
    keyboards(L, Grid{6, keyW, keyH, top});
    int row5 = top + 4 * keyH, row6 = row5 + keyH;
    const int fx[7] = {4 * keyW, 0, 2 * keyW, 2 * keyW, 4 * keyW, 0, 3 * keyW};
    const int fy[7] = {row5, row6, row5, row6, row6, row5, row6};
    const int fw[7] = {2 * keyW, 2 * keyW, 2 * keyW, keyW, 2 * keyW, 2 * keyW, keyW};
    functionKeys(L, fx, fy, fw, keyH);
    int cells = 14, page = 14;
    qdx_ime_PanelCounts(W, H, 0, &cells, &page);
    // The pad with two columns of seven candidates left of it; the last two rows run right
    // to left.
    int cellW = W / 12, cellH = (H * 140 / 320) / 7, padTop = H - 196 * H / 320;
    for (int i = 0; i < 14; ++i) {
        int row = i / 2, col = i % 2;
        if (row >= 5) col = 1 - col;
        L.keys[IME_REL_CELLS + i] = key(col * cellW, padTop + row * cellH, cellW, cellH, 900);
    }
    int padX = 2 * cellW, padW = W - padX - cellW, padH = 7 * cellH;
    L.keys[IME_REL_AREA] = area(padX, padTop, padW, padH);
    L.keys[IME_REL_PADS] = area(padX, padTop, padW, padH);
    L.keys[IME_REL_PADS + 1] = area(padX, padTop, padW, padH);
    // Stroke keyboard: two rows of seven candidates, page keys at the right, the stroke keys
    // below them and the display box under the keys.
    int pitch = W / 8, row1 = top, row2 = top + keyH, strokeY = top + 2 * keyH;
    int pageW = W - 7 * pitch;
    L.keys[IME_REL_STROKE_DECOR] = key(0, row1, 7 * pitch, 2 * keyH, 200);
    L.keys[IME_REL_STROKE_DECOR + 1] = key(0, strokeY + keyH, W, keyH, 199);
    strokeKeys(L, 0, W / 5, strokeY, W / 5, keyH, pitch, pitch, keyH, row1, row2, page / 2, 7 * pitch, row1, row2,
               pageW, keyH);
    L.candidateCells = cells;
    L.strokePageSize = page;
    g.strokeSequenceX = 8;
    g.strokeSequenceY = s16(strokeY + keyH);
    g.strokeSequenceStep = s16(W / 5);
    g.strokeCandidateTextX = 0;
    g.strokeCandidateTextY = s16(row1);
    g.strokeCandidateTextPitch = s16(pitch);
    g.strokeCandidateTextRowOffset = s16(keyH);
    g.keyTextSize = 2;
}

}  // namespace

const standin::SearchPanelGeometry* qdx_scr_SearchPanelGeometry()
{
    static standin::SearchPanelGeometry g;
    const LayoutStore* store = qdx_lay_Store();
    const int W = store->common.screenWidth, H = store->common.screenHeight;
    g = standin::SearchPanelGeometry{};
    if (H >= W) portraitPanel(g, W, H);
    else landscapePanel(g, W, H);
    return &g;
}
