// The stand-in values of scr_geometry.h. Each value is the 800x480 set's rule with its
// constants written as offsets from the screen or the box they belong to, so that at
// 800x480 it is the set's own value and elsewhere the arrangement stays on the screen.
#include "screens/scr_geometry.h"

#include <algorithm>

#include "layouts/lay.h"
#include "screens/scr_template.h"

namespace {

int w(int n) { return qdx_scr_PictureWidth(n); }
int h(int n) { return qdx_scr_PictureHeight(n); }
int16_t s16(int v) { return (int16_t)v; }

// Six items under a title band of height top: three across and two down in landscape,
// two across and three down in portrait, tiled by the item pictures' sizes.
void itemGrid(bool portrait, int top, const int pictures[6], int16_t x[6], int16_t y[6])
{
    int across = portrait ? 2 : 3;
    int rowTop = top, rowX = 0;
    for (int k = 0; k < 6; ++k) {
        if (k > 0 && k % across == 0) {
            rowTop += h(pictures[k - across]);
            rowX = 0;
        }
        x[k] = s16(rowX + (portrait ? 0 : 1));
        y[k] = s16(rowTop);
        rowX += w(pictures[k]);
    }
}

}  // namespace

const standin::ScreenGeometry* qdx_scr_Geometry()
{
    static standin::ScreenGeometry g;
    const LayoutStore* store = qdx_lay_Store();
    const uint32_t* colours = qdx_lay_Sources()->colours;
    const int W = store->common.screenWidth, H = store->common.screenHeight;
    const bool portrait = H > W;
    g = standin::ScreenGeometry{};

    auto& st = g.searchToggle;
    st.popupX = s16((W - w(1432)) / 2);
    st.popupY = s16((H - h(1432)) / 2);
    st.closeButtonX = s16(st.popupX + w(1432) - w(1851) - 20);
    st.closeButtonY = s16(st.popupY + h(1432) - 10 - h(1851));
    st.switchButtonX = s16(st.popupX + 20);
    st.switchButtonY = s16(st.popupY + h(1432) - 10 - h(1435));

    for (standin::HelpMenuGeometry* hm : {&g.helpMenu, &g.helpTopics}) {
        hm->backButtonX = 0;
        hm->mapButtonX = s16(W - w(903));
    }
    {
        // Reading order of the help menu's grid: two-page help, walkthrough, button
        // guides, about, common questions, empty slot.
        const int menu[6] = {1840, 1547, 1522, 1526, 1530, 1904};
        itemGrid(portrait, h(903), menu, g.helpMenu.itemX, g.helpMenu.itemY);
        const int topics[6] = {1539, 1543, 1611, 1615, 1904, 1904};
        itemGrid(portrait, h(1678), topics, g.helpTopics.itemX, g.helpTopics.itemY);
    }

    auto& hp = g.helpPages;
    hp.mapButtonX = s16(W - w(903));
    hp.previousPageButtonX = s16(W - w(626) - w(630));
    hp.previousPageButtonY = s16(H - h(626));
    hp.nextPageButtonX = s16(W - w(630));
    hp.nextPageButtonY = s16(H - h(630));
    hp.pagePictureX = 0;
    hp.pagePictureY = s16(h(903));
    hp.topicX = s16(W >= 640 ? 6 : 0);
    {
        int band = std::max(h(1690), h(903));
        int pitch = (H - band - h(626)) / 4;
        for (int k = 0; k < 4; ++k) hp.topicY[k] = s16(band + k * pitch + std::max(0, pitch - h(1855)) / 2);
    }

    auto& tour = g.helpTour;
    tour.exitButtonX = 0;
    tour.exitButtonY = s16(H - h(1534) - 115 * H / 480);
    {
        // The 800x480 places of the twelve step areas: x, and how far above the bottom the
        // area's picture ends; scaled to the screen.
        const int x800[12] = {130, 445, 200, 100, 100, 200, 0, 0, 196, 220, 140, 0};
        const int up800[12] = {0, 130, 60, 120, 0, 180, 300, 360, 300, 80, 255, 0};
        const int pics[12] = {864, 1737, 980, 1357, 1001, 932, 1012, 269, 738, 1727, 1742, 1828};
        for (int k = 0; k < 12; ++k) {
            tour.hotspotX[k] = s16(x800[k] * W / 800);
            tour.hotspotY[k] = s16(H - std::max(h(pics[k]), H / 10) - up800[k] * H / 480);
        }
    }

    auto& ab = g.about;
    ab.backButtonX = 0;
    ab.mapButtonX = s16(W - w(903));
    ab.lineWidth = s16(portrait ? W - 20 : std::min(W - 20, W / 2 + 60));
    ab.lineHeight = s16(H >= 272 ? 25 : 16);
    ab.lineTextSize = s16(H >= 272 ? 3 : 2);
    ab.lineTextColour = colours[15];
    ab.lineX = s16((W - ab.lineWidth) / 2);
    return &g;
}
