// What the settings screens' cases share: the way to the settings menu, the settings file's
// bytes and the style sets the colour choice offers.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/qdx_bytes.h"
#include "core/files/hmi_params.h"
#include "core/hmi_resources.h"
#include "mapview/md.h"
#include "screens/scr.h"
#include "tests/screens/screen_harness.h"
#include "tools/stylebuild/stylewriter.h"

namespace screentest {

inline std::vector<uint8_t> fileBytes(const frametest::fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings record's int16 or int32 at a record offset, as the settings file holds it.
inline int fileS16(const std::vector<uint8_t>& f, uint32_t offset)
{
    if (f.size() < NAVI_PARAMS_RECORD_OFFSET + offset + 2) return -99999;
    return qdx_core_GetLeS16(f.data() + NAVI_PARAMS_RECORD_OFFSET + offset);
}
inline int fileS32(const std::vector<uint8_t>& f, uint32_t offset)
{
    if (f.size() < NAVI_PARAMS_RECORD_OFFSET + offset + 4) return -99999;
    return qdx_core_GetLeS32(f.data() + NAVI_PARAMS_RECORD_OFFSET + offset);
}

// From the start-up notice through the map and the main menu to the settings menu.
inline std::vector<Step> toSettingsMenu()
{
    return {{"tap 0", SCREEN_MAIN_MAP}, {"tap 9", SCREEN_MAIN_MENU}, {"tap 5", SCREEN_SETTINGS_MENU}};
}

// Two style sets in the resource folder of the size: the map view's own tables as set 1
// and the same with another first day colour as set 2, so that the map view's tables tell
// which set is loaded.
inline constexpr uint32_t SET1_COLOUR = 0x102030, SET2_COLOUR = 0x405060;
inline void writeStyleSets(const frametest::fs::path& program, int w, int h)
{
    char folder[260];
    ASSERT_EQ(qdx_hmi_ResourceFolder(program.c_str(), w, h, folder, sizeof folder), 0);
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    MapViewState* mv = static_cast<MapViewState*>(std::calloc(1, qdx_md_GetMapViewStateSize()));
    ASSERT_NE(mv, nullptr);
    qdx_md_SetMapView(mv);
    qdx_md_LoadDefaultSymbolStyles();
    qdx_md_LoadDefaultRenderStyles();
    auto tables = std::make_unique<MapStyleTables>(mv->styles);
    qdx_md_SetMapView(nullptr);
    std::free(mv);
    for (auto [suffix, colour] : {std::pair{"_1", SET1_COLOUR}, std::pair{"_2", SET2_COLOUR}}) {
        tables->dayColours[0] = colour;
        StyleWriteCounts c = qdx_stylebuild_CountsOf(tables.get());
        ASSERT_EQ(qdx_stylebuild_WriteFile((dir + "/wendmarknavisymbol" + suffix + ".dll").c_str(),
                                           qdx_stylebuild_SymbolFile(tables.get(), &c)), 0);
        ASSERT_EQ(qdx_stylebuild_WriteFile((dir + "/wendmarknavirender" + suffix + ".dll").c_str(),
                                           qdx_stylebuild_RenderFile(tables.get(), &c)), 0);
    }
}

// One row of the demonstration table: a settings page reached from the menu, an edit, then
// back (the settings file unchanged byte for byte, the field as it was) and the same edit
// with OK (the field and its bytes in the file changed).
inline constexpr uint32_t REC = NAVI_PARAMS_RECORD_OFFSET, RSB = NAVI_PARAMS_ROUTE_STATE_OFFSET;
struct FieldCase {
    const char* page;
    std::vector<std::string> toPage;  // taps on the menu, from page 1
    int32_t screen;
    std::vector<std::string> edit;
    std::string ok, back;
    uint32_t fileOffset;  // of the field in the settings file
    int width;            // 1, 2 or 4 bytes
    int before, after;
};

inline void runFieldCase(ScreenRun& t, const FieldCase& c)
{
    SCOPED_TRACE(c.page);
    auto read = [](const std::vector<uint8_t>& f, uint32_t at, int width) -> int {
        if (f.size() < at + width) return -99999;
        return width == 1 ? f[at] : width == 2 ? qdx_core_GetLeS16(f.data() + at) : qdx_core_GetLeS32(f.data() + at);
    };
    std::vector<uint8_t> before;
    std::vector<Step> steps = toSettingsMenu();
    auto reach = [&] {
        for (size_t i = 0; i < c.toPage.size(); ++i)
            steps.push_back({c.toPage[i], i + 1 == c.toPage.size() ? c.screen : SCREEN_SETTINGS_MENU});
    };
    steps.back().check = [&] { before = fileBytes(t.settingsFile()); };
    reach();
    for (const std::string& e : c.edit) steps.push_back({e, c.screen});
    steps.push_back({c.back, SCREEN_SETTINGS_MENU, [&] {
                         std::vector<uint8_t> now = fileBytes(t.settingsFile());
                         EXPECT_EQ(now, before) << "back wrote the settings file";
                         EXPECT_EQ(read(now, c.fileOffset, c.width), c.before);
                     }});
    steps.push_back({"tap 1", SCREEN_MAIN_MENU});
    steps.push_back({"tap 5", SCREEN_SETTINGS_MENU});
    reach();
    for (const std::string& e : c.edit) steps.push_back({e, c.screen});
    steps.push_back({c.ok, SCREEN_SETTINGS_MENU, [&] {
                         EXPECT_EQ(read(fileBytes(t.settingsFile()), c.fileOffset, c.width), c.after);
                     }});
    // Each case starts from the defaults: the program makes a fresh settings file.
    frametest::fs::remove(t.settingsFile());
    RunResult r = t.run(steps);
    EXPECT_RUN_OK(r);
}

}  // namespace screentest
