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

    auto& mm = g.mainMenu;
    mm.mapButtonX = s16(W - w(903));
    mm.backButtonX = 0;
    {
        const int pics[6] = {318, 322, 326, 330, 334, 338};
        itemGrid(portrait, h(1679), pics, mm.itemX, mm.itemY);
    }

    auto& sn = g.startupNotice;
    sn.declineButtonX = s16(W - w(1319) - 5);
    sn.declineButtonY = s16(H - h(1319));
    sn.acceptButtonX = s16(sn.declineButtonX - w(1315) - 5);
    sn.acceptButtonY = s16(H - h(1315));

    auto& mb = g.messageBox;
    mb.boxWidth = s16(w(1763));
    mb.boxHeight = s16(h(1763));
    mb.boxX = s16((W - mb.boxWidth) / 2);
    mb.boxY = s16((H - mb.boxHeight) / 2);
    mb.titleRect = {mb.boxX, s16(mb.boxY + 10), mb.boxWidth, 30};
    mb.okButtonX = s16(mb.boxX + mb.boxWidth / 2 - w(1737) - 20);
    mb.okButtonY = s16(mb.boxY + mb.boxHeight - 10 - h(1737));
    mb.cancelButtonX = s16(mb.boxX + mb.boxWidth / 2 + 20);
    mb.cancelButtonY = mb.okButtonY;
    mb.iconX = mb.boxX;
    mb.iconY = s16(mb.boxY + (mb.boxHeight - h(315)) / 2 - 20);
    {
        int top = mb.boxY + mb.boxHeight / 2 - (H >= 400 ? 50 : 25);
        int height = std::min(H >= 400 ? 80 : 50, mb.okButtonY - 2 - top);
        mb.messageRect = {s16(mb.boxX + w(315) + 4), s16(top), s16(mb.boxWidth - w(315) - 10), s16(height)};
    }
    mb.titleTextColour = colours[32];
    mb.messageTextColour = colours[31];
    mb.titleTextSize = 3;
    mb.messageTextSize = 2;
    mb.singleButtonX = s16(mb.boxX + (mb.boxWidth - w(1737)) / 2);
    mb.cancelBackdropColour = colours[33];

    auto& ic = g.importConflict;
    ic.popupX = s16((W - w(1835)) / 2);
    ic.popupY = s16((H - h(1835)) / 2);
    {
        int secondLine = ic.popupY + h(1835) - 11;  // bottoms of the second row
        int firstLine = secondLine - h(1836) - 1;
        int col1 = ic.popupX + w(1835) / 2 - w(1477) - 20, col2 = ic.popupX + w(1835) / 2 + 20;
        ic.overwriteButtonX = s16(col1);
        ic.overwriteButtonY = s16(firstLine - h(1477));
        ic.skipButtonX = s16(col2);
        ic.skipButtonY = s16(firstLine - h(1481));
        ic.overwriteAllButtonX = s16(col1);
        ic.overwriteAllButtonY = s16(secondLine - h(1836));
        ic.stopButtonX = s16(col2);
        ic.stopButtonY = s16(secondLine - h(1764));
        ic.conflictIconX = ic.popupX;
        ic.conflictIconY = s16(ic.popupY + 10 + 30);
        ic.conflictTitleRect = {s16(ic.popupX + w(315) + 16), s16(ic.popupY + 10), s16(w(1835) - w(315) - 32), 30};
        int top = ic.popupY + 44;
        ic.conflictMessageRect = {s16(ic.popupX + w(315) + 5), s16(top), s16(w(1835) - w(315) - 16),
                                  s16(std::max(0, std::min(120, ic.overwriteButtonY - 2 - top)))};
    }

    auto& rm = g.routeMode;
    rm.panelX = s16((W - w(737)) / 2 - (W >= 640 ? 15 : 0));
    rm.panelY = s16(std::max(0, H - (H >= 400 ? 70 : 40) - h(737)));
    {
        int col1 = rm.panelX + 17, col2 = rm.panelX + w(738) + 32;
        int pitch = std::max(h(1829), h(738)) + 10;
        int top = rm.panelY + (H >= 400 ? 70 : 20);
        // Codes 1 and 8 share the first row, 16 and 2 the second, the ask switch the third.
        const int colOf[5] = {col1, col2, col2, col1, col1};
        const int rowOf[5] = {0, 0, 1, 1, 2};
        const int marks[5] = {1829, 1829, 1829, 1829, 1735};
        for (int k = 0; k < 5; ++k) {
            rm.rowX[k] = s16(colOf[k]);
            rm.rowY[k] = s16(top + rowOf[k] * pitch);
            rm.markX[k] = rm.rowX[k];
            rm.markY[k] = s16(rm.rowY[k] + (h(738) - h(marks[k])) / 2);
        }
        rm.okButtonX = s16(rm.panelX + w(737) / 2 - w(1727) - (W >= 640 ? 45 : 8));
        rm.cancelButtonX = s16(rm.panelX + w(737) / 2 + (W >= 640 ? 45 : 8));
        rm.okButtonY = s16(rm.panelY + h(737) - 18 - h(1727));
        rm.cancelButtonY = s16(rm.panelY + h(737) - 18 - h(1731));
    }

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
