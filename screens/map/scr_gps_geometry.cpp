// The stand-in values of scr_gps_geometry.h, one row per layout set. The sets are told
// apart by the screen size the loaded set was made for; a size no set has gets the values
// of 800x480, the set every rule is first written for.
#include "screens/map/scr_gps_geometry.h"

#include "layouts/lay.h"
#include "screens/scr_template.h"

namespace {

// Arguments to w() and h() are picture ids of the skin, not pixels, so h(907) is the height of
// picture 907. Bare numbers in the rules below are pixels.
int w(int n) { return qdx_scr_PictureWidth(n); }
int h(int n) { return qdx_scr_PictureHeight(n); }
// Narrows without a range check. The braced rows of the status table need it, because an int
// worked out at run time may not be narrowed to int16_t inside braces.
int16_t s16(int v) { return (int16_t)v; }

// The order matters: qdx_scr_GpsStatusGeometry uses the enumerator as the index into its table of
// rows. A new set needs its row at the same place there, and its own case in the switches of the
// port page.
enum Set {
    S240x320, S240x400, S320x240, S400x234, S400x240, S480x234, S480x240, S480x272, S480x640, S640x480, S800x480
};

// Both sides must match exactly, since sets such as 480x234 and 480x240 differ in height alone. A
// turned size such as 272x480 matches no entry and falls through to the last return.
Set currentSet(int W, int H)
{
    struct {
        int w, h;
        Set set;
    } const sizes[] = {{240, 320, S240x320}, {240, 400, S240x400}, {320, 240, S320x240}, {400, 234, S400x234},
                       {400, 240, S400x240}, {480, 234, S480x234}, {480, 240, S480x240}, {480, 272, S480x272},
                       {480, 640, S480x640}, {640, 480, S640x480}, {800, 480, S800x480}};
    for (const auto& s : sizes)
        if (s.w == W && s.h == H) return s.set;
    return S800x480;
}

// wide() picks the port page's right-aligned button row, and smallText() its text size 2 instead
// of 3. Every set is in exactly one of the two except 480x640, which is in neither and is named
// separately where it matters.
bool wide(Set s) { return s == S480x234 || s == S480x240 || s == S480x272 || s == S640x480 || s == S800x480; }
bool smallText(Set s) { return s == S240x320 || s == S240x400 || s == S320x240 || s == S400x234 || s == S400x240; }

uint32_t colour(int word) { return qdx_lay_Sources()->colours[word]; }

// The three text lines (x, y, width, height each) and the sky plot and bar row of one set.
struct StatusRow {
    // First index: satellites, time, speed, in the order of the pointer table that copies them
    // out.
    int16_t lines[3][4];
    int16_t plot[4];
    int16_t bars[4];  // x, top, width, height
    int16_t gap;
    int16_t textSize;
};

}  // namespace

// Takes most values from the table row of the current set and works out the buttons and the chart
// from the picture sizes. The result is returned by value and nothing is kept between calls.
standin::GpsStatusGeometry qdx_scr_GpsStatusGeometry()
{
    const LayoutStore* store = qdx_lay_Store();
    const int W = store->common.screenWidth, H = store->common.screenHeight;
    const Set set = currentSet(W, H);
    // The wide sets of 234 and 240 lines stack their text lines under the title picture.
    const int16_t y0 = s16(h(1655) + h(1655) / 2);
    // The table is built on each call because y0 depends on the skin. With a title picture 32
    // pixels high, y0 is 48 and the three lines of the 480x234 set start at 48, 76 and 104.
    const StatusRow rows[] = {
        /*240x320*/ {{{13, 184, 117, 28}, {136, 184, 117, 28}, {13, 214, 147, 28}}, {66, 55, 102, 102}, {0, 260, 20, 35}, 0, 2},
        /*240x400*/ {{{20, 239, 200, 25}, {20, 269, 200, 25}, {20, 298, 200, 25}}, {70, 86, 110, 110}, {0, 341, 20, 35}, 0, 2},
        /*320x240*/ {{{170, 44, 147, 28}, {170, 77, 147, 28}, {170, 109, 147, 28}}, {34, 58, 102, 102}, {6, 198, 25, 25}, 0, 2},
        /*400x234*/ {{{192, 46, 147, 28}, {192, 78, 147, 28}, {192, 110, 147, 28}}, {48, 47, 110, 110}, {9, 169, 26, 50}, 6, 2},
        /*400x240*/ {{{212, 52, 147, 28}, {212, 80, 147, 28}, {212, 108, 147, 28}}, {48, 48, 110, 110}, {10, 171, 26, 50}, 6, 2},
        /*480x234*/ {{{280, y0, 160, 28}, {280, s16(y0 + 28), 170, 28}, {280, s16(y0 + 56), 170, 28}}, {70, 49, 115, 115}, {45, 172, 26, 40}, 8, 3},
        /*480x240*/ {{{280, y0, 160, 28}, {280, s16(y0 + 28), 170, 28}, {280, s16(y0 + 56), 170, 28}}, {70, 49, 115, 115}, {45, 178, 26, 40}, 8, 3},
        /*480x272*/ {{{282, 70, 170, 28}, {282, 103, 170, 28}, {282, 135, 170, 28}}, {75, 64, 110, 110}, {42, 193, 27, 50}, 6, 3},
        /*480x640*/ {{{35, 360, 200, 40}, {246, 360, 200, 40}, {35, 417, 250, 40}}, {131, 93, 225, 225}, {0, 499, 40, 90}, 6, 1},
        /*640x480*/ {{{374, 105, 300, 50}, {374, 160, 300, 50}, {374, 215, 300, 50}}, {84, 106, 176, 221}, {22, 358, 50, 90}, 6, 1},
        /*800x480*/ {{{430, 105, 300, 50}, {430, 160, 300, 50}, {430, 215, 300, 50}}, {105, 105, 220, 220}, {40, 355, 60, 90}, 6, 3},
    };
    const StatusRow& r = rows[set];
    standin::GpsStatusGeometry g{};
    bool lowTitle = set == S240x320 || set == S400x240;
    g.backButtonX = 0;
    g.backButtonY = s16(lowTitle ? 40 - h(907) : 0);
    switch (set) {
    case S240x320: g.mapButtonX = 189; break;
    case S240x400: g.mapButtonX = 190; break;
    case S320x240: g.mapButtonX = 270; break;
    case S400x240: g.mapButtonX = 350; break;
    // Right-aligned: on a screen 480 wide, a button 60 wide starts at 420.
    default: g.mapButtonX = s16(W - w(903)); break;
    }
    g.mapButtonY = s16(lowTitle ? 40 - h(903) : 0);
    g.chartPictureX = 0;
    // Only the 400x240 set puts the chart against the bottom edge; in the others it starts at the
    // top.
    g.chartPictureY = s16(set == S400x240 ? 240 - h(1441) : 0);
    // The rows and columns here must keep the order of StatusRow::lines, since the loop below
    // pairs them by index alone.
    int16_t* lines[3][4] = {{&g.satellitesTextX, &g.satellitesTextY, &g.satellitesTextWidth, &g.satellitesTextHeight},
                            {&g.timeTextX, &g.timeTextY, &g.timeTextWidth, &g.timeTextHeight},
                            {&g.speedTextX, &g.speedTextY, &g.speedTextWidth, &g.speedTextHeight}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) *lines[k][j] = r.lines[k][j];
    // One box size shared by the three lines, separate from the width and height each line has of
    // its own.
    g.textBoxWidth = s16(set == S240x400 ? 200 : 142);
    g.textBoxHeight = 25;
    g.infoTextColour = colour(14);
    g.infoTextSize = r.textSize;
    g.skyPlotX = r.plot[0];
    g.skyPlotY = r.plot[1];
    g.skyPlotWidth = r.plot[2];
    g.skyPlotHeight = r.plot[3];
    g.barsX = r.bars[0];
    g.barsY = r.bars[1];
    g.barWidth = r.bars[2];
    g.barHeight = r.bars[3];
    g.barGap = r.gap;
    g.satelliteNumberColour = colour(61);
    (void)H;
    return g;
}

// Works in four steps: the bottom buttons, the heights of the page buttons, the columns with the
// status box, and last the row, scroll bar and text values that build on them.
standin::GpsPortGeometry qdx_scr_GpsPortGeometry()
{
    const LayoutStore* store = qdx_lay_Store();
    const int W = store->common.screenWidth, H = store->common.screenHeight;
    const Set set = currentSet(W, H);
    const int strip = h(1717), row = h(695);
    standin::GpsPortGeometry g{};
    // The buttons are chained from the right edge as search, apply, cancel, with no gap. On a
    // screen 800 wide with pictures 100, 80 and 80 wide, they start at 540, 640 and 720.
    if (wide(set) || set == S480x640) {
        g.applyButtonX = s16(W - w(602) - w(606));
        g.cancelButtonX = s16(W - w(606));
        g.searchButtonX = s16(W - w(602) - w(606) - w(701));
    } else {
        switch (set) {
        case S320x240: g.applyButtonX = 214, g.cancelButtonX = 267, g.searchButtonX = 161; break;
        case S400x234:
            // Here the chain runs from the left instead: search at 145, then each button where the
            // one before it ends.
            g.applyButtonX = s16(w(701) + 145), g.cancelButtonX = s16(w(602) + w(701) + 145), g.searchButtonX = 145;
            break;
        case S400x240: g.applyButtonX = 230, g.cancelButtonX = 315, g.searchButtonX = 145; break;
        default: g.applyButtonX = 133, g.cancelButtonX = 186, g.searchButtonX = 80; break;  // 240x320, 240x400
        }
    }
    // Outside the 240x400 set each button stands on the bottom edge of the screen by its own
    // height.
    g.applyButtonY = s16(set == S240x400 ? 370 : H - h(602));
    g.cancelButtonY = s16(set == S240x400 ? 370 : H - h(606));
    g.searchButtonY = s16(set == S240x400 ? 370 : H - h(701));

    int prevY = 0, nextY = 0;
    // Both values are top edges. Where a picture height is subtracted, the rule fixes the bottom
    // edge: on 480x272 the next button ends at 219, so a picture 30 high starts at 189. A set
    // without a case would keep 0 for both.
    switch (set) {
    case S480x272: prevY = 2 * strip, nextY = 219 - h(488); break;
    case S640x480:
    case S800x480: prevY = 2 * strip, nextY = H - 73 - h(488); break;
    case S480x234:
    // The next button ends level with the third row, which works because these sets have no row
    // gap. With a strip of 30 and rows of 35, the first row starts at 65 and the button ends at
    // 170.
    case S480x240: prevY = 2 * strip + 5, nextY = 2 * strip + 3 * row + 5 - h(488); break;
    case S480x640: prevY = 209, nextY = 407; break;
    case S240x400: prevY = 118, nextY = 216; break;
    case S240x320: prevY = H - 184 - h(484), nextY = H - 80 - h(488); break;
    case S320x240: prevY = H - 129 - h(484), nextY = H - 31 - h(488); break;
    case S400x234: prevY = H - 128 - h(484), nextY = H - 48 - h(488); break;
    case S400x240: prevY = H - 128 - h(484), nextY = H - 38 - h(488); break;
    }
    // Port rows x, port page buttons x, rate rows x, rate page buttons x; the status box.
    int portRowX = 0, portPageX = 0, rateRowX = 0, ratePageX = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    switch (set) {
    // The rows are placed back from the page buttons, so they end exactly where those begin,
    // whatever the row picture's width.
    case S240x320: portRowX = 95 - w(695), portPageX = 95, rateRowX = 215 - w(695), ratePageX = 215;
        sx = 0, sy = H - 270, sw = 240, sh = 42; break;
    case S240x400: portRowX = 0, portPageX = 95, rateRowX = 120, ratePageX = 215, sx = 0, sy = 60, sw = 240, sh = 42; break;
    case S480x640: portRowX = 0, portPageX = 180, rateRowX = 240, ratePageX = 419, sx = 0, sy = 95, sw = 480, sh = 80; break;
    case S320x240: portRowX = 0, portPageX = 135, rateRowX = 160, ratePageX = 295;
        sx = 0, sy = H - 199, sw = 320, sh = 42; break;
    case S400x234: portRowX = 0, portPageX = 170, rateRowX = 200, ratePageX = 370;
        sx = 0, sy = H - 196, sw = 400, sh = 40; break;
    case S400x240: portRowX = 5, portPageX = 161, rateRowX = 209, ratePageX = 365;
        sx = 0, sy = H - 158 - strip, sw = w(1717), sh = strip; break;
    case S480x234:
    case S480x240: portRowX = 10, portPageX = w(695) + 11, rateRowX = W / 2 + 5, ratePageX = w(695) + W / 2 + 6;
        sx = 0, sy = strip + 3, sw = 480, sh = 40; break;
    case S480x272: portRowX = 15, portPageX = W / 2 - w(484), rateRowX = W / 2 + 15, ratePageX = W - w(484);
        sx = 0, sy = strip - 6, sw = 480, sh = 40; break;
    case S640x480: portRowX = 3, portPageX = 260, rateRowX = W / 2, ratePageX = 577;
        sx = 3, sy = strip - 6, sw = 634, sh = 80; break;
    case S800x480: portRowX = 6, portPageX = 335, rateRowX = W / 2 + 6, ratePageX = W - w(484) - 6;
        sx = 6, sy = strip - 6, sw = 640, sh = strip; break;
    }
    // The two page buttons of a list share a column, and the two lists share their heights, so a
    // change to prevY or nextY moves both lists.
    g.portPreviousPageButtonX = g.portNextPageButtonX = s16(portPageX);
    g.ratePreviousPageButtonX = g.rateNextPageButtonX = s16(ratePageX);
    g.portPreviousPageButtonY = g.ratePreviousPageButtonY = s16(prevY);
    g.portNextPageButtonY = g.rateNextPageButtonY = s16(nextY);
    g.portRowX = s16(portRowX);
    g.rateRowX = s16(rateRowX);
    // The first row is level with the previous-page button, except on 400x240, where it ends 118
    // pixels above the bottom of the screen.
    g.portFirstRowY = g.rateFirstRowY = s16(set == S400x240 ? H - 118 - row : prevY);
    int gap = 3;
    if (set == S320x240 || set == S480x234 || set == S480x240) gap = 0;
    if (set == S400x240) gap = 2;
    if (set == S480x640) gap = 9;
    g.portRowGap = g.rateRowGap = s16(gap);
    // The row count and the slots belong together: port rows take slots 7 to 9 and rate rows start
    // at 10. More port rows per page would run into the rate rows' slots.
    g.portRowsPerPage = g.rateRowsPerPage = 3;
    g.portFirstRowSlot = 7;
    g.rateFirstRowSlot = 10;
    bool onePlus = set == S320x240 || set == S640x480 || set == S800x480;
    // The bar lies in the page buttons' column, moved right by one pixel in some sets. The rate
    // list has that shift only on 320x240.
    g.portScrollBarX = s16(portPageX + (onePlus ? 1 : 0));
    g.rateScrollBarX = s16(ratePageX + (set == S320x240 ? 1 : 0));
    switch (set) {
    case S240x320:
    case S320x240: g.scrollBarWidth = 23; break;
    case S240x400: g.scrollBarWidth = 24; break;
    case S480x640: g.scrollBarWidth = 60; break;
    case S640x480:
    case S800x480: g.scrollBarWidth = 57; break;
    default: g.scrollBarWidth = 29; break;
    }
    g.scrollTrackColour = colour(34);
    g.scrollThumbColour = colour(35);
    g.rowTextSize = g.statusTextSize = s16(smallText(set) ? 2 : 3);
    g.rowTextColour = colour(20);
    g.statusTextColour = colour(21);
    g.statusX = s16(sx);
    g.statusY = s16(sy);
    g.statusWidth = s16(sw);
    g.statusHeight = s16(sh);
    return g;
}

// Only the heights follow the screen. The Bluetooth and back items stand with their bottom edge 73
// pixels above the screen's bottom: at a height of 480, a picture 40 high starts at 367.
standin::GpsSourceGeometry qdx_scr_GpsSourceGeometry()
{
    const int H = qdx_lay_Store()->common.screenHeight;
    standin::GpsSourceGeometry g{};
    g.inactiveItemX = 80;
    g.inactiveItemY = s16(H - 67);
    g.bluetoothItemX = 85;
    g.bluetoothItemY = s16(H - 73 - h(1737));
    g.backItemX = 172;
    g.backItemY = s16(H - 73 - h(1764));
    return g;
}
