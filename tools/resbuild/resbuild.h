// The resource builder: draws the user-interface pictures itself and writes, for each
// screen size, the layout container with its picture table and skin sections, the
// decoded-picture cache and the start-up pictures, and the colour container of the data
// folder, in the byte layouts the program's resource loader reads (core/hmi_resources.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PictureRun {
    int first, count;
    std::string kind;
    std::string size;                                          // default size expression
    std::vector<std::pair<std::string, std::string>> perSet;  // set name, size expression
};

struct PictureTable {
    std::vector<PictureRun> runs;
};

// Reads the picture size table; false with a message on a bad line.
bool qdx_res_ReadPictureTable(const std::string& path, PictureTable* out, std::string* error);
// The size of picture `index` in the set of the given screen size; false when it has none.
bool qdx_res_PictureSize(const PictureTable& t, int index, int setWidth, int setHeight, int* w, int* h);
// Draws picture `index` of a skin (w x h RGB565 pixels).
void qdx_res_DrawPicture(const PictureTable& t, int index, int skin, int w, int h, uint16_t* out);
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
