// The help screens and the about page as a user reads them: what each one says is what the
// files behind it hold.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/hmi_texts.h"
#include "core/widgets/hmi_textdraw.h"
#include "layouts/lay.h"
#include "screens/scr.h"
#include "screens/scr_state.h"
#include "tests/screens/screen_harness.h"

using namespace screentest;

namespace {

// The map data's edition as the about page must show it: characters 1..3 and 8..11 of the
// version text in the map file's header (at byte 164).
std::u16string dataEdition(const frametest::fs::path& map)
{
    std::ifstream in(map, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text = bytes.size() > 164 ? bytes.c_str() + 164 : "";
    std::u16string out;
    for (size_t i : {0, 1, 2, 7, 8, 9, 10})
        if (i < text.size()) out += (char16_t)(unsigned char)text[i];
    return out;
}

// Whether the line box already shows exactly `text`: drawing it again over itself with the
// page's own font and colour adds no new ink. Where a glyph's edge is blended a second time
// a pixel moves by at most a quarter of the way from the ground to the ink; where the text
// drawn was another, whole ink pixels land on the ground.
int distance(uint16_t a, uint16_t b)
{
    auto ch = [](uint16_t c, int shift, int bits) { return ((c >> shift) & ((1 << bits) - 1)) << (8 - bits); };
    return std::abs(ch(a, 11, 5) - ch(b, 11, 5)) + std::abs(ch(a, 5, 6) - ch(b, 5, 6)) + std::abs(ch(a, 0, 5) - ch(b, 0, 5));
}

bool lineShows(int x, int y, const std::u16string& text)
{
    const AboutGeometry& g = qdx_lay_Store()->about;
    std::vector<uint16_t> before, after;
    for (int yy = y; yy <= y + g.lineHeight; ++yy)
        for (int xx = x; xx <= x + g.lineWidth; ++xx) before.push_back(screenPixel(xx, yy));
    qdx_hmi_DrawTextInRect(TEXT_CENTRE_H | TEXT_CENTRE_V, x, y, x + g.lineWidth, y + g.lineHeight,
                           reinterpret_cast<const uint16_t*>(text.c_str()), (int32_t)g.lineTextColour, -1, g.lineTextSize,
                           qdx_scr_Surface());
    for (int yy = y; yy <= y + g.lineHeight; ++yy)
        for (int xx = x; xx <= x + g.lineWidth; ++xx) after.push_back(screenPixel(xx, yy));
    int ink = 0;
    for (uint16_t p : after) ink = std::max(ink, distance(p, before[0]));
    size_t added = 0;
    for (size_t i = 0; i < after.size(); ++i) added += distance(after[i], before[i]) * 2 > ink;
    EXPECT_GT(ink, 0) << "no text drawn";
    return added == 0;
}

// The version line names the program's version and the map data's edition read from the map
// file, not the edition label of the product.
TEST_F(ScreenRun, TheAboutPageShowsTheProgramVersionAndTheMapFilesEdition)
{
    for (auto [w, h] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{240, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto versionLine = [this] {
            const LayoutStore& st = *qdx_lay_Store();
            int T = st.common.titleBarHeight;
            int y = T + 15 + (st.common.screenHeight - T - st.about.lineHeight - 40) / 4;
            const TextSlot& program = qdx_hmi_MessageTexts()->about[ABOUT_VERSION];
            std::u16string expected(reinterpret_cast<const char16_t*>(program.w));
            ASSERT_FALSE(expected.empty());
            ASSERT_EQ(expected.find(u'版'), std::u16string::npos);
            std::u16string edition = dataEdition(this->program / "NAVIMAP.TLF");
            ASSERT_EQ(edition.size(), 7u);
            EXPECT_TRUE(lineShows(st.about.versionLineX, y, expected + u"-" + edition));
        };
        std::vector<Step> steps = {
            {"tap 0", SCREEN_MAIN_MAP},
            {"tap 9", SCREEN_MAIN_MENU},
            {"tap 6", SCREEN_HELP_MENU},
            {"tap 4", SCREEN_ABOUT, versionLine},
            {"key ESCAPE", SCREEN_HELP_MENU},
        };
        EXPECT_RUN_OK(run(steps, w, h));
    }
}

}  // namespace
