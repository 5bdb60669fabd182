// The search list records (name, crossing, category and stored place search, nearby
// results, city keyword search, city choice) and the search radius page: the 800x480 values against their rules over a skin whose every picture has a
// size of its own, and, over the picture sizes the resource builder really gives, every
// list row and page button of every panel mode clear of the input panel's keys and on the
// screen in every set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/laysheet/laysheet.h"

namespace {

void distinctSkin()
{
    LayoutSources* src = qdx_lay_Sources();
    for (int i = 0; i < SKIN_PICTURE_COUNT; i++) src->pictures[i] = {int16_t(20 + i % 41), int16_t(10 + i % 29), 0, nullptr};
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010203u * uint32_t(i + 1);
    src->mirrorTextEntry = 0;
}
int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
int h(int n) { return qdx_lay_Sources()->pictures[n].height; }
int32_t c(int n) { return int32_t(qdx_lay_Sources()->colours[n]); }

int32_t field(const char* record, const char* name)
{
    const LayoutField* f = qdx_lay_FindField(record, name, std::strlen(name));
    EXPECT_NE(f, nullptr) << record << "." << name;
    if (!f) return INT32_MIN;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(qdx_lay_Store()) + f->offset;
    if (f->width == 4) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void run(LayoutSetId set)
{
    qdx_lay_RunSet(set);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK) << "line " << qdx_lay_LastTableError().line;
}

TEST(SearchListLayout, The800x480ValuesAreTheirRules)
{
    distinctSkin();
    run(LAYOUT_SET_800x480);
    struct Row {
        const char* record;
        std::string name;
        int32_t want;
    };
    std::vector<Row> rows;
    // The three lists differ only in the band's picture and the region's name.
    for (const char* rec : {"NameSearchGeometry", "CrossingSearchGeometry", "CategorySearchGeometry"}) {
        int band = std::strcmp(rec, "CategorySearchGeometry") == 0 ? h(903) : h(907);
        std::vector<Row> r = {
            {rec, "backButtonX", 0},         {rec, "backButtonY", 0},
            {rec, "mapButtonX", 800 - w(903)}, {rec, "mapButtonY", 0},
            {rec, "regionButtonX", 400},     {rec, "regionButtonY", band},
            {rec, "listX", 0},               {rec, "listY", band + h(1022)},
            {rec, "listWidth", 800},         {rec, "listHeight", 5 * h(1012)},
            {rec, "rowsPerPage", 5},         {rec, "rowsPanelHidden", 5},
            {rec, "rowsWithKeyboard", 2},    {rec, "rowsBesidePad", 5},
            {rec, "padListWidth", 400},      {rec, "padListHeight", 5 * h(1012)},
        };
        rows.insert(rows.end(), r.begin(), r.end());
    }
    rows.push_back({"NameSearchGeometry", "titleColour", 0});  // nothing is drawn in its button
    for (const char* rec : {"CrossingSearchGeometry", "CategorySearchGeometry"}) {
        rows.push_back({rec, "titleColour", c(23)});
        rows.push_back({rec, "titleSize", 3});
    }
    const char* nearby = "NearbyPoiResultsGeometry";
    std::vector<Row> n = {
        {nearby, "backButtonX", 0},
        {nearby, "backButtonY", 0},
        {nearby, "mapButtonX", 800 - w(903)},
        {nearby, "mapButtonY", 0},
        {nearby, "listX", 0},
        {nearby, "listY", h(903) + h(1022)},
        {nearby, "listWidth", 800},
        {nearby, "listHeight", 5 * h(1012)},
        {nearby, "rowsPerPage", 5},
        {nearby, "rowsPanelHidden", 5},
        {nearby, "rowsPanelKeyboard", 2},
        {nearby, "listWidthBesideHandwriting", 400},
        {nearby, "listHeightBesideHandwriting", 5 * h(1012)},
        {nearby, "rowsBesideHandwriting", 5},
    };
    rows.insert(rows.end(), n.begin(), n.end());
    // The city keyword search keeps its list one pixel in from the edge and under the band.
    const char* city = "CityKeywordSearchGeometry";
    std::vector<Row> ck = {
        {city, "backButtonX", 0},
        {city, "backButtonY", 0},
        {city, "mapButtonX", 800 - w(903)},
        {city, "mapButtonY", 0},
        {city, "cityButtonX", 400},
        {city, "cityButtonY", h(907)},
        {city, "cityNameTextColour", c(23)},
        {city, "cityNameTextSize", 3},
        {city, "listX", 1},
        {city, "listY", h(907) + h(1022) + 1},
        {city, "listWidth", 799},
        {city, "listHeight", 5 * h(1012)},
        {city, "rowsPerPage", 5},
        {city, "rowsPanelHidden", 5},
        {city, "rowsPanelKeyboard", 2},
        {city, "listWidthBesideHandwriting", 399},
        {city, "listHeightBesideHandwriting", 5 * h(1012)},
        {city, "rowsBesideHandwriting", 5},
    };
    rows.insert(rows.end(), ck.begin(), ck.end());
    // The city choice moves its map button in by the back button's width and shows six rows.
    const char* choice = "CityChoiceGeometry";
    std::vector<Row> cc = {
        {choice, "backButtonX", 0},      {choice, "backButtonY", 0},
        {choice, "mapButtonX", 800 - w(907)}, {choice, "mapButtonY", 0},
        {choice, "listX", 0},            {choice, "listY", h(907) + 1},
        {choice, "listWidth", 800},      {choice, "listHeight", 6 * h(1012)},
        {choice, "rowsPerPage", 6},
    };
    rows.insert(rows.end(), cc.begin(), cc.end());
    const char* radius = "SearchRadiusGeometry";
    const int fromBottom[3] = {329, 243, 157};
    for (int i = 0; i < 6; i++) {
        std::string n = "radius" + std::to_string(i + 1);
        int x = i % 2 ? 403 : 6, y = 480 - fromBottom[i / 2] - h(1284);
        for (const char* part : {"Item", "Radio"}) {
            rows.push_back({radius, n + part + "X", x});
            rows.push_back({radius, n + part + "Y", y});
        }
    }
    rows.push_back({radius, "okButtonX", 800 - w(602) - w(606)});
    rows.push_back({radius, "okButtonY", 480 - h(602)});
    rows.push_back({radius, "backButtonX", 800 - w(606)});
    rows.push_back({radius, "backButtonY", 480 - h(606)});
    for (const Row& r : rows) EXPECT_EQ(field(r.record, r.name.c_str()), r.want) << r.record << "." << r.name;
}

TEST(SearchListLayout, PortraitAndShortSetsKeepTheirOwnArrangement)
{
    distinctSkin();
    run(LAYOUT_SET_480x640);
    const LayoutStore& s = *qdx_lay_Store();
    // Beside the pad (which lies below the list) the lists keep the full width.
    EXPECT_EQ(s.nameSearch.padListWidth, 480);
    EXPECT_EQ(s.categorySearch.padListWidth, 480);
    EXPECT_EQ(s.crossingSearch.padListWidth, 480);
    EXPECT_EQ(s.nameSearch.listHeight, 7 * h(1012) + 30);
    EXPECT_EQ(s.nameSearch.padListHeight, 7 * h(1012));
    EXPECT_EQ(s.searchRadius.radius2ItemX * 1000 + s.searchRadius.radius2ItemY, 242 * 1000 + 95);
    EXPECT_EQ(s.searchRadius.radius6ItemY, 325);
    EXPECT_EQ(s.cityChoice.listHeight * 100 + s.cityChoice.rowsPerPage, (7 * h(1012) + 30) * 100 + 7);

    // 240x320 lists its six choices in one column, each standing on its line by its own picture.
    run(LAYOUT_SET_240x320);
    const int lines[6] = {238, 197, 156, 115, 74, 32};
    const int groups[6] = {594, 1256, 1260, 1264, 1268, 1272};
    const int16_t* radius = &s.searchRadius.radius1ItemX;
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(radius[4 * i], 0) << i;
        EXPECT_EQ(radius[4 * i + 1] + h(groups[i]), 320 - lines[i]) << i;
    }
    EXPECT_EQ(s.nameSearch.rowsBesidePad, 2);
    EXPECT_EQ(s.nameSearch.listY, h(1022) + 40);
    // The city choice's list fills the screen under the band but for 70 lines, and its map
    // button keeps its fixed place.
    EXPECT_EQ(s.cityChoice.listY, h(907));
    EXPECT_EQ(s.cityChoice.listHeight, 320 - 70);
    EXPECT_EQ(s.cityChoice.mapButtonX, 190);
    EXPECT_EQ(s.cityChoice.rowsPerPage, 7);

    // 400x240 stands its title buttons on the band's line and its list on the row column.
    run(LAYOUT_SET_400x240);
    EXPECT_EQ(s.crossingSearch.backButtonY + h(907), 40);
    EXPECT_EQ(s.crossingSearch.regionButtonY + h(1022), 72);
    EXPECT_EQ(s.crossingSearch.listWidth, w(484) + w(1012));
    EXPECT_EQ(s.crossingSearch.padListHeight, 5 * h(1107));
    EXPECT_EQ(s.cityKeywordSearch.mapButtonY + h(903), 40);
    EXPECT_EQ(s.cityKeywordSearch.cityButtonY + h(1022), 72);
    EXPECT_EQ(s.cityKeywordSearch.listWidthBesideHandwriting, w(484) + w(1107));
    EXPECT_EQ(s.cityKeywordSearch.listHeightBesideHandwriting, 5 * h(1107));
    // The city choice stands back on the band's line but leaves map at the band's top.
    EXPECT_EQ(s.cityChoice.backButtonY + h(907), 40);
    EXPECT_EQ(s.cityChoice.mapButtonX * 1000 + s.cityChoice.mapButtonY, 350 * 1000);
    EXPECT_EQ(s.cityChoice.listY, 40);
    EXPECT_EQ(s.cityChoice.listWidth, w(484) + w(1012));
    EXPECT_EQ(s.cityChoice.listHeight, 6 * h(1012));

    // 240x400 shows nine rows with the panel hidden, five over a keyboard, four beside the pad.
    run(LAYOUT_SET_240x400);
    EXPECT_EQ(s.cityKeywordSearch.listHeight, 9 * h(1012));
    EXPECT_EQ(s.cityKeywordSearch.rowsPanelKeyboard * 100 + s.cityKeywordSearch.rowsBesideHandwriting, 504);
    EXPECT_EQ(s.cityChoice.listHeight * 100 + s.cityChoice.rowsPerPage, (400 - 70) * 100 + 9);
}

// ---- over the real picture sizes

struct Rect {
    std::string what;
    int x, y, w, h;
};

std::string describe(const Rect& r)
{
    return r.what + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The fields every search list record shares, whichever record holds them.
struct ListFields {
    int backX, backY, mapX, mapY, regionX, regionY;
    int listX, listY, listWidth, listHeight, rowsPerPage, rowsHidden, rowsKeyboard, rowsPad, padWidth, padHeight;
    bool region = true;
};
template <typename G>
ListFields fieldsOf(const G& g)
{
    return {g.backButtonX,   g.backButtonY,     g.mapButtonX,      g.mapButtonY,    g.regionButtonX, g.regionButtonY,
            g.listX,         g.listY,           g.listWidth,       g.listHeight,    g.rowsPerPage,   g.rowsPanelHidden,
            g.rowsWithKeyboard, g.rowsBesidePad, g.padListWidth,   g.padListHeight};
}

ListFields cityKeywordFields(const CityKeywordSearchGeometry& g)
{
    return {g.backButtonX, g.backButtonY, g.mapButtonX, g.mapButtonY, g.cityButtonX, g.cityButtonY,
            g.listX, g.listY, g.listWidth, g.listHeight, g.rowsPerPage, g.rowsPanelHidden, g.rowsPanelKeyboard,
            g.rowsBesideHandwriting, g.listWidthBesideHandwriting, g.listHeightBesideHandwriting};
}

ListFields nearbyFields(const NearbyPoiResultsGeometry& g)
{
    // Its third slot is switched off: no region button.
    return {g.backButtonX, g.backButtonY, g.mapButtonX, g.mapButtonY, 0, 0,
            g.listX, g.listY, g.listWidth, g.listHeight, g.rowsPerPage, g.rowsPanelHidden, g.rowsPanelKeyboard,
            g.rowsBesideHandwriting, g.listWidthBesideHandwriting, g.listHeightBesideHandwriting, false};
}

// What the screen shows in a panel mode: its three band buttons, the list's page buttons
// and shown rows as the list widget places them (rows at their full-page positions, the
// next-page button's bottom on the last shown row's bottom).
std::vector<Rect> screenRects(const ListFields& f, int mode)
{
    const LayoutStore& st = *qdx_lay_Store();
    std::vector<Rect> r = {{"back", f.backX, f.backY, w(907), h(907)}, {"map", f.mapX, f.mapY, w(903), h(903)}};
    if (f.region) r.push_back({"region", f.regionX, f.regionY, w(1022), h(1022)});
    int x = f.listX, width = f.listWidth, height = f.listHeight, rows = f.rowsKeyboard, rowPicture = 1012;
    if (mode == SHEET_PANEL_HIDDEN) rows = f.rowsHidden;
    if (mode == SHEET_PANEL_HANDWRITING) {
        x = f.listX + st.searchField.padListOffset;
        width = f.padWidth;
        height = f.padHeight;
        rows = f.rowsPad;
        // The default rows where they fit beside the page buttons, else the pad-side rows.
        if (w(1012) + w(1004) > width) rowPicture = 1107;
    }
    // A full page spreads its rows over the list's height; fewer rows abut from its top.
    int rowH = h(rowPicture), perPage = f.rowsPerPage;
    auto rowY = [&](int i) {
        if (rows < perPage) return f.listY + i * rowH;
        return f.listY + i * rowH + (perPage > 1 ? i * (height - perPage * rowH) / (perPage - 1) : 0);
    };
    for (int i = 0; i < rows; i++) r.push_back({"row " + std::to_string(i), x, rowY(i), w(rowPicture), rowH});
    int pageX = x + width - w(1004);
    r.push_back({"previous page", pageX, f.listY, w(1004), h(1004)});
    r.push_back({"next page", pageX, rowY(rows - 1) + rowH - h(1008), w(1008), h(1008)});
    return r;
}

// The panel's own values let three of its areas take one line of their neighbours: the
// 480x640 text field starts on the title band's last line, the candidate row of the 480
// wide sets on the last line of the band under it, and their 241-wide handwriting window,
// moved to the left edge, takes the first column of the list beside it.
bool touchAllowed(LayoutSetId set, int slot, const Rect& a, const Rect& b)
{
    int across = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    int down = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    if (across != 1 && down != 1) return false;
    bool wide480 = set == LAYOUT_SET_480x234 || set == LAYOUT_SET_480x240 || set == LAYOUT_SET_480x272;
    if (slot == 4) return set == LAYOUT_SET_480x640 && down == 1;
    if (slot >= 64 && slot <= 77) return wide480 && down == 1;
    if (slot >= 1 && slot <= 3) return wide480 && across == 1;
    return false;
}

TEST(SearchListLayout, RowsAndPageButtonsStayOnScreenAndClearOfThePanelInEveryMode)
{
    PictureTable table;
    std::string error;
    ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, &error))
        << error;
    const char* modeNames[] = {"handwriting", "letters", "digits", "strokes", "hidden"};
    for (int16_t mirror : {0, 1})
        for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
            LayoutSetId set = LayoutSetId(i);
            const LayoutSet& s = kLayoutSets[set];
            qdx_sheet_LoadPictureSizes(table, set);
            qdx_lay_Sources()->mirrorTextEntry = mirror;
            run(set);
            const LayoutStore& st = *qdx_lay_Store();
            struct Screen {
                const char* name;
                ListFields f;
            } screens[] = {{"name", fieldsOf(st.nameSearch)},
                           {"crossing", fieldsOf(st.crossingSearch)},
                           {"category", fieldsOf(st.categorySearch)},
                           {"storedPlace", fieldsOf(st.storedPlaceSearch)},
                           {"nearby", nearbyFields(st.nearbyPoiResults)},
                           {"cityKeyword", cityKeywordFields(st.cityKeywordSearch)}};
            for (const Screen& screen : screens)
                for (int mode = 0; mode <= SHEET_PANEL_HIDDEN; mode++) {
                    SCOPED_TRACE(std::string(s.name) + " " + screen.name + " " + modeNames[mode] +
                                 (mirror ? " mirrored" : ""));
                    std::vector<Rect> own = screenRects(screen.f, mode);
                    for (size_t a = 0; a < own.size(); a++)
                        for (size_t b = a + 1; b < own.size(); b++)
                            if (overlap(own[a], own[b])) ADD_FAILURE() << describe(own[a]) << " over " << describe(own[b]);
                    for (const Rect& r : own)
                        EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s.width &&
                                    r.y + r.h <= s.height)
                            << "off the screen: " << describe(r);
                    // The panel's keys and areas, with the text field these screens put at
                    // the left of the band under the title (the sheet's is the keyword search's).
                    std::vector<SheetRect> panel;
                    qdx_sheet_PanelRects(200, mode, &panel);
                    const SearchFieldGeometry& field = st.searchField;
                    std::vector<Rect> keys = {{"text field", field.searchFieldX, field.searchFieldY,
                                               field.searchFieldWidth, field.searchFieldHeight}};
                    std::vector<int> slots = {4};
                    for (const SheetRect& p : panel)
                        if (p.slot != 200 + 4) {
                            keys.push_back({"panel slot " + std::to_string(p.slot - 200), p.x, p.y, p.w, p.h});
                            slots.push_back(p.slot - 200);
                        }
                    for (size_t k = 0; k < keys.size(); k++)
                        for (const Rect& r : own)
                            if (overlap(r, keys[k]) && !touchAllowed(set, slots[k], r, keys[k]))
                                ADD_FAILURE() << describe(r) << " under " << describe(keys[k]);
                }
        }
    qdx_lay_Sources()->mirrorTextEntry = 0;
}

// The city choices have no input panel: their back and map buttons and a full page of the
// list must lie on the screen without covering each other, in every set.
TEST(SearchListLayout, TheCityChoiceListStaysOnScreenUnderTheBandButtons)
{
    PictureTable table;
    std::string error;
    ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, &error))
        << error;
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        SCOPED_TRACE(s.name);
        qdx_sheet_LoadPictureSizes(table, set);
        run(set);
        const CityChoiceGeometry& g = qdx_lay_Store()->cityChoice;
        ListFields f = {g.backButtonX, g.backButtonY, g.mapButtonX, g.mapButtonY, 0, 0, g.listX, g.listY,
                        g.listWidth, g.listHeight, g.rowsPerPage, g.rowsPerPage, 0, 0, 0, 0, false};
        std::vector<Rect> own = screenRects(f, SHEET_PANEL_HIDDEN);
        for (size_t a = 0; a < own.size(); a++)
            for (size_t b = a + 1; b < own.size(); b++)
                if (overlap(own[a], own[b])) ADD_FAILURE() << describe(own[a]) << " over " << describe(own[b]);
        for (const Rect& r : own)
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s.width && r.y + r.h <= s.height)
                << "off the screen: " << describe(r);
    }
}

}  // namespace
