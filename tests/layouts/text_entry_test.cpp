// The text-entry records (input panel, soft and stroke keyboards, keyword search and its
// popup) and the itinerary over a skin whose every picture has a size of its own, so that a
// rule naming the wrong picture shows; the mirror word's branch; and the array rows of the
// tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layouts/lay.h"

namespace {

// Widths run from 20 to 60 and heights from 10 to 38, repeating every 41 and every 29 pictures, so
// two pictures share both sizes only when their numbers are a multiple of 1189 apart. Picture 907,
// for example, is 25 wide (907 % 41 is 5) and 18 high (907 % 29 is 8).
void loadSkin()
{
    LayoutSources* src = qdx_lay_Sources();
    for (int i = 0; i < SKIN_PICTURE_COUNT; i++) src->pictures[i] = {int16_t(20 + i % 41), int16_t(10 + i % 29), 0, nullptr};
    // The factor is odd, so even when the 32-bit product wraps no two colours come out equal.
    // Colour 23 is 24 times the factor, 0x183048.
    for (int i = 0; i < SCHEME_COLOUR_COUNT; i++) src->colours[i] = 0x010203u * uint32_t(i + 1);
    // The word lives in the shared sources and would otherwise keep the value left by an earlier
    // run.
    src->mirrorTextEntry = 0;
}
// The expected values are built from the same skin the tables read, so the tests state rules such
// as 800 - w(903) and stay valid if the sizes in loadSkin change.
int w(int n) { return qdx_lay_Sources()->pictures[n].width; }
int h(int n) { return qdx_lay_Sources()->pictures[n].height; }
int32_t c(int n) { return int32_t(qdx_lay_Sources()->colours[n]); }

// The mirror word has to be set before the set is run, because the rules read it while they fill
// the store. The ASSERT leaves only this helper: after a table error the calling test goes on and
// checks whatever the store then holds.
void run(LayoutSetId set, int16_t mirror)
{
    qdx_lay_Sources()->mirrorTextEntry = mirror;
    qdx_lay_RunSet(set);
    ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK) << "line " << qdx_lay_LastTableError().line;
}

TEST(TextEntryLayout, The800x480ValuesAreTheirRules)
{
    loadSkin();
    run(LAYOUT_SET_800x480, 0);
    // Each run refills this one store, so references into it stay good across runs and show the
    // values of the latest one.
    const LayoutStore& s = *qdx_lay_Store();
    const InputPanelGeometry& p = s.inputPanel;
    const SoftKeyboardGeometry& k = s.softKeyboard;
    const StrokeKeyboardGeometry& sk = s.strokeKeyboard;
    const KeywordSearchGeometry& ks = s.keywordSearch;
    const SearchTogglePopupGeometry& tp = s.searchTogglePopup;
    struct Row {
        const char* name;
        int32_t got, want;
    } rows[] = {
        {"panelBackgroundY", p.panelBackgroundY, 240},
        {"handwritingAreaX", p.handwritingAreaX, 400},
        {"handwritingAreaY", p.handwritingAreaY, h(900) + h(907) + h(1022) - 1},
        {"handwritingAreaHeight", p.handwritingAreaHeight, h(902) + 1},
        {"writingPad2Y", p.writingPad2Y, h(900) + h(907) + h(1022) - 1},
        {"writingPad1Width", p.writingPad1Width, 400},
        {"modeKey", p.modeKeyX * 1000 + p.modeKeyY, 300 * 1000 + 420},
        {"clearKeyX", p.clearKeyX, 400},
        {"spaceKeyKeyboard", p.spaceKeyKeyboardX * 1000 + p.spaceKeyKeyboardY, 200 * 1000 + 420},
        {"backspaceKeyX", p.backspaceKeyX, 500},
        {"hideKeyX", p.hideKeyX, 700},
        {"spareKeyX", p.spareKeyX, 1},
        {"searchKeyX", p.searchKeyX, 600},
        {"handwritingCandidateWidth", p.handwritingCandidateWidth, w(900)},
        {"handwritingCandidateX[5]", p.handwritingCandidateX[5], 400 + 5 * w(900)},
        {"handwritingCandidateY[7]", p.handwritingCandidateY[7], 120},
        {"handwritingCandidateX[8]", p.handwritingCandidateX[8], 0},  // no place of its own
        {"handwritingCandidateCount", p.handwritingCandidateCount, 8},
        {"functionKeyCount", p.functionKeyCount, 7},
        {"symbolKeyCount", p.symbolKeyCount, 16},
        {"letterKey", k.letterKeyWidth * 1000 + k.letterKeyHeight, 100 * 1000 + 60},
        {"letterKeyX[25]", k.letterKeyX[25], 100},
        {"letterKeyY[25]", k.letterKeyY[25], 420},
        {"letterKeyX[15]", k.letterKeyX[15], 700},
        {"digitKeyY[9]", k.digitKeyY[9], 300},
        {"symbolKeyX[0]", k.symbolKeyX[0], 200},
        {"symbolKeyY[0]", k.symbolKeyY[0], 300},
        {"strokeBackground", sk.strokeBackgroundX * 1000 + sk.strokeBackgroundY, 370 * 1000 + 240},
        {"strokeDisplay", sk.strokeDisplayX * 1000 + sk.strokeDisplayY, 370 * 1000 + 360},
        {"strokeKeyX[3]", sk.strokeKeyX[3], 222},
        {"strokeCandidateX[13]", sk.strokeCandidateX[13], 222},
        {"strokeCandidateY[13]", sk.strokeCandidateY[13], 300},
        {"strokeCandidateY[20]", sk.strokeCandidateY[20], 0},
        {"prevPageKey", sk.prevPageKeyX * 1000 + sk.prevPageKeyY, (800 - w(1008)) * 1000 + 240},
        {"nextPageKeyY", sk.nextPageKeyY, 360 - h(1008)},
        {"strokeSequence", sk.strokeSequenceX * 1000 + sk.strokeSequenceY, 368 * 1000 + 360},
        {"strokeCandidateText", sk.strokeCandidateTextX * 1000 + sk.strokeCandidateTextY, 240},
        {"strokeCandidateTextRowOffset", sk.strokeCandidateTextRowOffset, 60},
        {"ks.mapButtonX", ks.mapButtonX, 800 - w(903)},
        {"ks.regionButton", ks.regionButtonX * 1000 + ks.regionButtonY, (800 - w(1022)) * 1000 + h(903)},
        {"ks.searchMenuButtonY", ks.searchMenuButtonY, h(903)},
        {"ks.titleColour", int32_t(ks.titleColour), c(23)},
        {"ks.keywordText", ks.keywordTextX * 1000 + ks.keywordTextY, 280 * 1000 + 18},
        {"ks.keywordTextColour", int32_t(ks.keywordTextColour), c(28)},
        {"ks.listY", ks.listY, h(903) + h(1022)},
        {"ks.listHeight", ks.listHeight, 5 * h(1012)},
        {"ks.rows", ks.rowsPerPage * 100 + ks.rowsPanelHidden * 10 + ks.rowsWithKeyboard, 552},
        {"ks.padListWidth", ks.padListWidth, 400},
        {"tp.popupY", tp.popupY, 480 - h(1432) - 110},
        {"tp.closeButton", tp.closeButtonX * 1000 + tp.closeButtonY, 445 * 1000 + 480 - h(1851) - 130},
        {"tp.switchButtonY", tp.switchButtonY, 480 - h(1435) - 130},
    };
    // EXPECT lets the loop go on after a mismatch, so one run names each value that is wrong.
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(TextEntryLayout, TheMirrorWordMovesTheHandwritingSideToTheLeftEdge)
{
    loadSkin();
    // areaX is the unmirrored place; the other four hold only with the word set. The casts are
    // needed because w() returns int, which braces will not narrow to int16_t.
    struct Case {
        LayoutSetId set;
        int16_t areaX, areaMirrored, padMirrored, candidate1Mirrored, countMirrored;
    } cases[] = {
        {LAYOUT_SET_800x480, 400, 0, 0, int16_t(w(900)), 8},
        {LAYOUT_SET_400x240, 176, 0, 0, 28, 8},
        {LAYOUT_SET_320x240, 160, 0, 0, 20, 8},
        {LAYOUT_SET_480x234, 240, 0, 0, int16_t(w(900)), 7},
        {LAYOUT_SET_480x272, 240, 0, 0, int16_t(w(900)), 7},
        // The pads follow the window here too; the candidate columns go to its right.
        {LAYOUT_SET_640x480, 320, 0, 0, int16_t(w(900)), 8},
        {LAYOUT_SET_480x640, 120, 0, 0, 360, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(kLayoutSets[k.set].name);
        // The plain run comes first to show that the window and its first pad really start at
        // areaX; otherwise the mirrored zeros could pass without the word having moved anything.
        run(k.set, 0);
        const InputPanelGeometry& p = qdx_lay_Store()->inputPanel;
        EXPECT_EQ(p.handwritingAreaX, k.areaX);
        EXPECT_EQ(p.writingPad1X, k.areaX);
        run(k.set, 1);
        // p was taken before the second run but refers to the store itself, so it now reads the
        // mirrored values.
        EXPECT_EQ(p.handwritingAreaX, k.areaMirrored);
        EXPECT_EQ(p.writingPad2X, k.padMirrored);
        EXPECT_EQ(p.handwritingCandidateX[1], k.candidate1Mirrored);
        EXPECT_EQ(p.handwritingCandidateCount, k.countMirrored);
    }
    // Run again although the last case above was this set, so that the checks below do not depend
    // on the order of the cases.
    run(LAYOUT_SET_480x640, 1);
    EXPECT_EQ(qdx_lay_Store()->inputPanel.handwritingCandidateX[11], 440);
    // Beside the mirrored pad the list keeps to the screen.
    const KeywordSearchGeometry& ks = qdx_lay_Store()->keywordSearch;
    // The offset moves the list right past the window and the width must shrink to match: their
    // sum is the list's right edge, which has to meet the 480 wide screen's.
    EXPECT_EQ(qdx_lay_Store()->searchField.padListOffset + ks.padListWidth, 480);

    // The two small portrait sets do not test the word.
    for (LayoutSetId set : {LAYOUT_SET_240x320, LAYOUT_SET_240x400}) {
        run(set, 0);
        // A byte copy of the whole store is compared, not only the input panel, so a rule of
        // either set that tests the word in another record is caught too.
        LayoutStore plain;
        std::memcpy(&plain, qdx_lay_Store(), sizeof plain);
        run(set, 1);
        EXPECT_EQ(std::memcmp(&plain, qdx_lay_Store(), sizeof plain), 0) << kLayoutSets[set].name;
    }
    qdx_lay_Sources()->mirrorTextEntry = 0;
}

// With the handwriting window on the left, the name editor's field and buttons of the
// handwriting mode move to the right half, clear of the window.
TEST(TextEntryLayout, TheMirroredNameEditorTakesTheFreeHalf)
{
    loadSkin();
    // The places are those of the mirrored run only. For 800x480, w(819) is 60, so the gap is (400
    // - 120) / 4 = 70, which puts OK at 480 to 540 and cancel at 660 to 720, both right of the
    // window's half.
    struct Case {
        LayoutSetId set;
        int16_t field, ok, cancel;
    } cases[] = {
        {LAYOUT_SET_320x240, 165, 165, 244},
        {LAYOUT_SET_400x234, 208, 216, 312},
        {LAYOUT_SET_400x240, 225, 225, 307},  // its window is 224 wide, not half the screen
        {LAYOUT_SET_800x480, 425, int16_t((400 - 2 * w(819)) / 4 + 410), int16_t((400 - 2 * w(819)) / 4 + 590)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(kLayoutSets[k.set].name);
        run(k.set, 1);
        const NameEditGeometry& n = qdx_lay_Store()->nameEdit;
        EXPECT_EQ(n.fieldXHandwriting, k.field);
        EXPECT_EQ(n.okButtonXHandwriting, k.ok);
        EXPECT_EQ(n.cancelButtonXHandwriting, k.cancel);
        // Confirms that the window did go to the left edge; without that the right-half places
        // above would prove nothing.
        EXPECT_EQ(qdx_lay_Store()->inputPanel.handwritingAreaX, 0);
    }
    qdx_lay_Sources()->mirrorTextEntry = 0;
}

TEST(TextEntryLayout, ShortAndPortraitSetsFollowTheirOwnArrangements)
{
    loadSkin();
    // 400x240: each function key and each keyboard stands on the bottom edge by its own
    // picture, so keys of different heights end on one line.
    run(LAYOUT_SET_400x240, 0);
    const LayoutStore& s = *qdx_lay_Store();
    EXPECT_EQ(s.inputPanel.modeKeyY + h(1104), 240);
    EXPECT_EQ(s.inputPanel.hideKeyY + h(911), 240);
    EXPECT_EQ(s.inputPanel.searchKeyY + h(1905), 240);
    EXPECT_EQ(s.softKeyboard.letterKeyY[24] + h(926), 240);
    // The first digit row stands three pitches of 28 above the bottom one, so only the bottom
    // row's edge meets the screen's: 240 - 84 - 21 gives 135.
    EXPECT_EQ(s.softKeyboard.digitKeyY[0] + 3 * 28 + h(1026), 240);
    EXPECT_EQ(s.softKeyboard.symbolKeyY[15] + h(1056), 240);
    EXPECT_EQ(s.softKeyboard.letterKeyX[9], 50);  // fixed pitch, not the picture's width
    EXPECT_EQ(s.strokeKeyboard.strokeKeyY[2] + h(190), 212);
    EXPECT_EQ(s.keywordSearch.searchMenuButtonY + h(1018), 72);

    // 400x234: stroke keys follow one another by their own widths.
    run(LAYOUT_SET_400x234, 0);
    // The fourth key starts where the first three end: 40 + 43 + 46 = 129. A fixed pitch would
    // miss this, as the three pictures differ in width.
    EXPECT_EQ(s.strokeKeyboard.strokeKeyX[3], w(184) + w(187) + w(190));
    EXPECT_EQ(s.strokeKeyboard.strokeCandidateX[10], w(201));
    EXPECT_EQ(s.strokeKeyboard.strokeCandidateTextPitch, 41);

    // 240x320: two candidate columns whose last two rows run right before left; six keys a row.
    run(LAYOUT_SET_240x320, 0);
    EXPECT_EQ(s.inputPanel.handwritingCandidateX[10], 20);
    EXPECT_EQ(s.inputPanel.handwritingCandidateX[11], 0);
    EXPECT_EQ(s.inputPanel.handwritingCandidateY[11], 320 - 96);
    EXPECT_EQ(s.inputPanel.handwritingCandidateY[13], 320 - 76);
    // Key 25 follows four full rows of six, so it is second in the fifth row: x is 240 / 6 = 40
    // and y is 320 - 55 = 265.
    EXPECT_EQ(s.softKeyboard.letterKeyX[25] * 1000 + s.softKeyboard.letterKeyY[25], 40 * 1000 + 320 - 55);
    EXPECT_EQ(s.strokeKeyboard.strokeCandidatesPerPage, 14);
    // Candidate 7 opens the second row, so a page of 14 is two rows of seven. The text's row
    // offset of 30 is a value of its own, not this pitch of 28.
    EXPECT_EQ(s.strokeKeyboard.strokeCandidateY[7] - s.strokeKeyboard.strokeCandidateY[0], 28);
    EXPECT_EQ(s.strokeKeyboard.strokeCandidateTextRowOffset, 30);
    EXPECT_EQ(s.strokeKeyboard.strokeCandidateX[14], 0);  // past the page: no place
}

TEST(TextEntryLayout, TheItineraryShowsThreeRowsBesideItsPageColumn)
{
    loadSkin();
    run(LAYOUT_SET_800x480, 0);
    const ItineraryGeometry& g = qdx_lay_Store()->itinerary;
    EXPECT_EQ(g.previousPageButtonY, 282 - h(306));
    EXPECT_EQ(g.nextPageButtonY, 407 - h(310));
    // The same picture height, 34, is added here and taken away for the first row, giving 277 and
    // 203, so a swapped sign in either rule shows.
    EXPECT_EQ(g.addPointButtonY, h(546) + 243);
    EXPECT_EQ(g.firstRowY, 237 - h(546));
    EXPECT_EQ(g.totalDistanceY * 1000 + g.totalTimeX, 85 * 1000 + 400);
    EXPECT_EQ(int32_t(g.summaryTextColour), c(5));
    EXPECT_EQ(g.firstRowSlot, 8);
    struct Case {
        LayoutSetId set;
        int16_t pageX, textOffsetY, rows;
    } cases[] = {
        {LAYOUT_SET_480x234, int16_t(w(546) + 5), 2, 3},
        {LAYOUT_SET_480x640, 420, 15, 3},
        {LAYOUT_SET_400x240, 265, 2, 3},
        {LAYOUT_SET_240x320, 214, 2, 3},
    };
    // g still refers to the store, so each pass reads the set just run. Both page buttons must
    // share one x, as they form a column.
    for (const Case& k : cases) {
        run(k.set, 0);
        EXPECT_EQ(g.previousPageButtonX, k.pageX) << kLayoutSets[k.set].name;
        EXPECT_EQ(g.nextPageButtonX, k.pageX) << kLayoutSets[k.set].name;
        EXPECT_EQ(g.rowTextOffsetY, k.textOffsetY) << kLayoutSets[k.set].name;
        EXPECT_EQ(g.rowsPerPage, k.rows) << kLayoutSets[k.set].name;
    }
    run(LAYOUT_SET_400x240, 0);
    EXPECT_EQ(g.previousPageButtonY + h(484), 100);  // on its line by the list page picture
    EXPECT_EQ(g.totalDistanceY, 45);
}

// The expected places are read from the other records of the same run instead of being written as
// numbers, so moving a button or key without its hotspot fails here.
TEST(TextEntryLayout, TheShortWideToursStandOnTheElementsTheyPoint)
{
    loadSkin();
    for (LayoutSetId set : {LAYOUT_SET_480x234, LAYOUT_SET_480x240}) {
        SCOPED_TRACE(kLayoutSets[set].name);
        run(set, 0);
        const LayoutStore& s = *qdx_lay_Store();
        const HelpTourGeometry& t = s.helpTour;
        EXPECT_EQ(t.hotspot2X * 1000 + t.hotspot2Y, s.searchTogglePopup.closeButtonX * 1000 + s.searchTogglePopup.closeButtonY);
        EXPECT_EQ(t.hotspot3X * 1000 + t.hotspot3Y, s.softKeyboard.letterKeyX[18] * 1000 + s.softKeyboard.letterKeyY[18]);
        EXPECT_EQ(t.hotspot5X * 1000 + t.hotspot5Y, s.softKeyboard.letterKeyX[25] * 1000 + s.softKeyboard.letterKeyY[25]);
        EXPECT_EQ(t.hotspot7Y, s.keywordSearch.listY);
        EXPECT_EQ(t.hotspot11X * 1000 + t.hotspot11Y, s.routeMenu.mapButtonX * 1000 + s.routeMenu.mapButtonY);
        // Guards the first comparison above: if the popup's place were never filled in, the two
        // sides could agree at zero.
        EXPECT_NE(s.searchTogglePopup.closeButtonY, 0);
    }
    run(LAYOUT_SET_800x480, 0);
    const HelpTourGeometry& t = qdx_lay_Store()->helpTour;
    // In this set the hotspots are checked against the pictures' heights instead: h(738) is 23, so
    // y is 480 - 23 - 300 = 157.
    EXPECT_EQ(t.hotspot9X * 1000 + t.hotspot9Y, 196 * 1000 + 480 - h(738) - 300);
    EXPECT_EQ(t.hotspot12Y, 480 - h(1828));
    EXPECT_EQ(qdx_lay_Store()->helpPictureViewer.topicExitButtonY, 480 - h(1534) - 115);
}

TEST(TextEntryLayout, ArrayRowsTakeOneRuleListsOrAFirstFew)
{
    loadSkin();
    // The full run is needed first because one case reads letterKeyY: its 240 and 420 leave
    // remainders of 2 and 0 when divided by 7.
    run(LAYOUT_SET_800x480, 0);
    // The last cell of a row serves 800x480. One rule fills all 26 elements, with i the index:
    // i*2+1 ends at 25 * 2 + 1 = 51. A count and colon fill only the first few, semicolons give
    // elements one by one, and a dash skips one. A count of 27 is refused, as are an array read
    // without an index or with one outside 0 to 25, and i in a field that is no array.
    struct Case {
        const char* row;
        int result;
        int16_t first, third, last;
    } cases[] = {
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| i*2+1", LAYOUT_TABLE_OK, 1, 5, 51},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| 2: W-i", LAYOUT_TABLE_OK, 800, 0, 0},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| 7; - ; i*3", LAYOUT_TABLE_OK, 7, 6, 0},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| 27: i", LAYOUT_TABLE_BAD_ROW, 0, 0, 0},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| letterKeyY", LAYOUT_TABLE_BAD_EXPRESSION, 0, 0, 0},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| letterKeyY[26]", LAYOUT_TABLE_BAD_EXPRESSION, 0, 0, 0},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| letterKeyY[i]%7", LAYOUT_TABLE_OK, 240 % 7, 240 % 7, 420 % 7},
        {"letterKeyX | 0|0|0|0|0|0|0|0|0|0| i%0", LAYOUT_TABLE_DIVIDE_BY_ZERO, 0, 0, 0},
        {"letterKeyHeight | 0|0|0|0|0|0|0|0|0|0| letterKeyY[-1]", LAYOUT_TABLE_BAD_EXPRESSION, 0, 0, 0},
        {"letterKeyHeight | 0|0|0|0|0|0|0|0|0|0| i", LAYOUT_TABLE_UNKNOWN_FIELD, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SoftKeyboardGeometry& g = qdx_lay_Store()->softKeyboard;
        // Clears what the full run and the previous case left, so a zero expected past a short
        // rule means that the row wrote nothing else there.
        for (int16_t& x : g.letterKeyX) x = 0;
        std::string text = std::string("[SoftKeyboardGeometry block 3]\n") + k.row + "\n";
        EXPECT_EQ(qdx_lay_RunTableBlock(text.c_str(), LAYOUT_SET_800x480, 3).result, k.result) << k.row;
        // For a refused row only the result is checked; the zeros in its case are fillers and
        // promise nothing about what the store holds after an error.
        if (k.result != LAYOUT_TABLE_OK) continue;
        EXPECT_EQ(g.letterKeyX[0], k.first) << k.row;
        // Element 2 is the first one past a count of 2 and the one after a skipped element, so it
        // shows both where a short rule stops and that a dash still advances i.
        EXPECT_EQ(g.letterKeyX[2], k.third) << k.row;
        EXPECT_EQ(g.letterKeyX[25], k.last) << k.row;
    }
}

}  // namespace
