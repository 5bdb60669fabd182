// The resource builder: draws the user-interface pictures itself and writes, for each
// screen size, the layout container with its picture table and skin sections, the
// decoded-picture cache and the start-up pictures, and the colour container of the data
// folder, in the byte layouts the program's resource loader reads (core/hmi_resources.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PictureRun {
    int first, count;
    std::string kind;
    std::string size;                                          // default size expression
    std::vector<std::pair<std::string, std::string>> perSet;  // set name, size expression
    // Captions: one for the whole run, or one per family (a button family is four
    // pictures, a key family three, anything else one); a page's title comes the same way.
    std::vector<std::string> labels;
    std::vector<std::string> lines;  // the text lines of a help page under its title
    // A chart background: per set ("800x480"), the box x, y, width, height its plot stands in.
    std::vector<std::pair<std::string, std::string>> plots;
    // The sign of each picture of the run (signs.cpp), for the kinds that show one.
    std::vector<std::string> signs;
    // An option row whose screen draws its radio or check mark over the row's left end
    // ("mark=left"): the caption keeps clear of a square of the row's height there.
    bool markLeft = false;
    // A plate with signs: per plate height, the widest the sign's box at its left end may be
    // ("signwidth=HEIGHT:WIDTH|..."), so that the sign ends before the texts a screen writes
    // on the plate.
    std::vector<std::pair<int, int>> signWidths;
    // Buttons shown on one screen away from each other in the table ("captiongroup=NAME"):
    // every run of the group draws its captions at one size, the largest at which each
    // caption of the group fits.
    std::string captionGroup;
};

struct LabelFont;  // the font the captions are drawn in (labels.cpp)

struct PictureTable {
    std::vector<PictureRun> runs;
    std::shared_ptr<LabelFont> font;
};

// Reads the picture size table and opens the caption font; false with a message on a bad
// line or a font that cannot be opened.
bool qdx_res_ReadPictureTable(const std::string& path, PictureTable* out, std::string* error);
// The size of picture `index` in the set of the given screen size; false when it has none.
bool qdx_res_PictureSize(const PictureTable& t, int index, int setWidth, int setHeight, int* w, int* h);
// Draws picture `index` of a skin (w x h RGB565 pixels).
void qdx_res_DrawPicture(const PictureTable& t, int index, int skin, int w, int h, uint16_t* out);
// Opens the caption font into a table (the table reader does this with the build's font).
bool qdx_res_OpenLabelFont(const std::string& path, PictureTable* t, std::string* error);
// Draws UTF-8 text centred in a box of a w x h picture at up to `pixels` high, smaller when
// it would not fit the box's width; keyed pixels stay see-through.
void qdx_res_DrawText(LabelFont* font, const std::string& utf8, int pixels, int boxX, int boxY, int boxW, int boxH,
                      int r, int g, int b, int w, int h, uint16_t* out);
// The size qdx_res_DrawText draws that text at in a box (0: none readable).
int qdx_res_TextFitSize(LabelFont* font, const std::string& utf8, int pixels, int boxW, int boxH);
// Draws paragraphs of UTF-8 text into a box of a w x h picture, each wrapped to the box's
// width, the first (a title) a fifth larger, centred and in titleRgb (0xRRGGBB), the others
// at the box's left edge in bodyRgb; the block is centred in the box's height at the
// largest size up to `pixels` at which all of it fits. Returns that size, or 0 (nothing
// drawn) when it fits at no readable size.
int qdx_res_DrawTextBlock(LabelFont* font, const std::vector<std::string>& paragraphs, int pixels, int boxX,
                          int boxY, int boxW, int boxH, uint32_t titleRgb, uint32_t bodyRgb, int w, int h,
                          uint16_t* out);
// Whether `name` is a sign the builder can draw (signs.cpp).
bool qdx_res_IsSign(const std::string& name);
// Draws sign `name` in colour (r, g, b) into the largest centred square of a box of a w x h
// picture, blended into the pixels under it; keyed pixels take the sign's colour whole.
void qdx_res_DrawSign(const std::string& name, int boxX, int boxY, int boxW, int boxH, int r, int g, int b, int w,
                      int h, uint16_t* out, uint16_t keyColour);
// The start-up picture of an entry (0..7) for a screen of w x h.
void qdx_res_DrawStartupPicture(int entry, int w, int h, uint16_t* out);
// The 75 colour words of a skin.
void qdx_res_SkinColours(int skin, uint32_t out[75]);

// Writes the containers of one screen size under dataFolder (a host path):
// RES_..._C/WendmarkNaviMain.dll, GuiBitmap.dll (single-orientation sizes), StartUpRes.dll.
bool qdx_res_BuildScreenSize(const PictureTable& t, const std::string& dataFolder, int width, int height,
                             std::string* error);
// Writes NaviColor.dll into dataFolder.
bool qdx_res_BuildColourContainer(const std::string& dataFolder, std::string* error);
