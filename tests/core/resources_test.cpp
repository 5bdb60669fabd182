// Resource folders, screen classes, the layout container written by the resource builder
// (pictures equal to the builder's own drawing, with and without the cache), skin switches,
// refused containers, the colour container with its style sets, and the start-up pictures.
// The containers are the ones the build draws for the test programs, copied: drawing two
// sizes was most of this program's time, so one case draws the small size afresh and
// compares.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/qdx_text.h"
#include "core/hmi_resources.h"
#include "core/files/hmi_params.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_button.h"
#include "gfx/gfx.h"
#include "platform/qdx_plat.h"
#include "tests/alloc_probe.h"
#include "tools/resbuild/resbuild.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void writeAll(const fs::path& p, const std::vector<uint8_t>& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

struct Resources : ::testing::Test {
    static inline fs::path root;
    static inline PictureTable table;
    std::unique_ptr<ResourceState> rs;

    static void SetUpTestSuite()
    {
        root = fs::temp_directory_path() / ("qdx-resources-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Navi");
        std::string error;
        ASSERT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &table, &error)) << error;
        // The build's containers of the two sizes, copied (cases damage and restore their
        // files); PrebuiltContainersAreTheBuildersOwn shows they are what the builder draws.
        for (const char* size : {"800x480", "320x240"}) {
            fs::path from = prebuilt(size);
            ASSERT_TRUE(fs::is_directory(from)) << from;
            std::error_code ec;
            fs::copy(from, root / "Navi" / from.filename(), fs::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << from << ": " << ec.message();
        }
        ASSERT_TRUE(qdx_res_BuildColourContainer((root / "Navi").string(), &error)) << error;
    }

    // The container folder the build drew for a screen size (qdx-testscreens).
    static fs::path prebuilt(const std::string& size)
    {
        return fs::path(QDX_TEST_SCREEN_DIR) / size / ("RES_" + size + "_C");
    }

    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void SetUp() override
    {
        qdx_hmi_InitMessageTexts();
        qdx_plat_SetFileRoot(root.c_str());
        rs = std::make_unique<ResourceState>();
        std::strcpy(rs->dataFolder, "\\Navi");
        rs->forcedOrientation = -1;
        qdx_hmi_ComputeScreenClass(rs.get(), 800, 480);
    }
    void TearDown() override
    {
        qdx_hmi_CloseLayoutResource(rs.get());
        qdx_plat_SetFileRoot(nullptr);
    }

    // The picture the builder draws for a table index in a set of W x H and a skin.
    static std::vector<uint16_t> expected(int index, int skin, int W, int H)
    {
        int w = 0, h = 0;
        if (!qdx_res_PictureSize(table, index, W, H, &w, &h)) return {};
        std::vector<uint16_t> px((size_t)w * h);
        qdx_res_DrawPicture(table, index, skin, w, h, px.data());
        return px;
    }
    static std::vector<uint16_t> loaded(int index)
    {
        const SkinPicture& p = qdx_lay_Sources()->pictures[index];
        if (!p.pixels) return {};
        return std::vector<uint16_t>(p.pixels, p.pixels + (size_t)p.width * p.height);
    }
};

TEST(ResourceFolder, LargerSideFirstExceptTheTallScreen)
{
    struct { int w, h; const char* want; } cases[] = {
        {800, 480, "\\D\\RES_800x480_C"}, {240, 320, "\\D\\RES_320x240_C"}, {320, 240, "\\D\\RES_320x240_C"},
        {240, 400, "\\D\\RES_400x240_C"}, {480, 640, "\\D\\RES_480x640_C"}, {640, 480, "\\D\\RES_640x480_C"},
    };
    for (auto& c : cases) {
        char out[64];
        ASSERT_EQ(qdx_hmi_ResourceFolder("\\D", c.w, c.h, out, sizeof out), 0);
        EXPECT_STREQ(out, c.want);
    }
    char tiny[8];
    EXPECT_EQ(qdx_hmi_ResourceFolder("\\D", 800, 480, tiny, sizeof tiny), -1);
}

TEST(ScreenClass, SizesForcedOrientationAndUnknownSizes)
{
    struct { int w, h, forced, previous, want; } cases[] = {
        {240, 320, -1, 9, 0}, {320, 240, -1, 9, 1}, {400, 234, -1, 9, 2}, {480, 234, -1, 9, 3},
        {640, 480, -1, 9, 4}, {800, 480, -1, 9, 5}, {480, 272, -1, 9, 6}, {400, 240, -1, 9, 7},
        {240, 292, -1, 9, 8}, {480, 640, -1, 9, 10}, {480, 240, -1, 9, 11},
        {1024, 600, -1, 5, 5},  // no class: keeps the previous one
        {320, 240, 0, 9, 0},    // forced portrait swaps a landscape size
        {240, 320, 1, 9, 1},    // forced landscape swaps a portrait size
        {240, 320, 0, 9, 0},    // already portrait
        {640, 480, 0, 9, 10},   // forced portrait: 480x640
    };
    for (auto& c : cases)
        EXPECT_EQ(qdx_hmi_ScreenClassForSize(c.w, c.h, c.forced, c.previous), c.want) << c.w << "x" << c.h << " forced " << c.forced;
}

// The containers the cases load are the build's, drawn once by another program: drawn here
// afresh, the small screen's (both orientations) are the same files byte for byte.
TEST_F(Resources, PrebuiltContainersAreTheBuildersOwn)
{
    fs::path fresh = root / "Fresh";
    std::string error;
    ASSERT_TRUE(qdx_res_BuildScreenSize(table, fresh.string(), 320, 240, &error)) << error;
    auto files = [](const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    fs::path built = prebuilt("320x240"), drawn = fresh / built.filename();
    std::vector<std::string> names = files(drawn);
    ASSERT_EQ(files(built), names);
    EXPECT_FALSE(names.empty());
    for (const std::string& n : names) EXPECT_TRUE(readAll(built / n) == readAll(drawn / n)) << n;
    fs::remove_all(fresh);
}

TEST_F(Resources, BuilderOutputFor800x480LoadsWithTheBuildersPixels)
{
    ASSERT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi"), 1);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 1), 1);
    EXPECT_TRUE(rs->fromCache);
    EXPECT_EQ(qdx_lay_Store()->common.screenWidth, 800);
    EXPECT_EQ(qdx_lay_Store()->common.titleBarHeight, 65);
    const int indexes[] = {0, 9, 10, 150, 218, 249, 391, 1004, 1007, 1012, 1107, 1300, 1905, 2021, 2029};
    for (int i : indexes) {
        std::vector<uint16_t> want = expected(i, 1, 800, 480);
        ASSERT_FALSE(want.empty()) << i;
        EXPECT_EQ(loaded(i), want) << "picture " << i;
    }
    EXPECT_EQ(qdx_lay_Sources()->pictures[1240].pixels, nullptr);  // not in the table: no picture
    uint32_t colours[75];
    qdx_res_SkinColours(1, colours);
    EXPECT_EQ(std::memcmp(colours, qdx_lay_Sources()->colours, sizeof colours), 0);
    // The colour-set pictures of set 1 and the post-layout tables.
    EXPECT_NE(rs->colourSetPictures[0], nullptr);
    EXPECT_EQ(rs->colourSetPictures[0][0], qdx_lay_Sources()->pictures[2024].pixels[0]);
    EXPECT_EQ(qdx_lay_PlaceIcon(5), &qdx_lay_Sources()->pictures[223]);
    EXPECT_EQ(qdx_lay_PostLayoutTables()->voicePromptChoices[15].caption[0], u'播');
    // A picture read from the open container on demand.
    const SkinPicture& bg = qdx_lay_Sources()->pictures[1300];
    std::vector<uint16_t> px((size_t)bg.width * bg.height);
    ASSERT_TRUE(qdx_hmi_ReadPicture(rs.get(), bg.fileOffset, bg.width, bg.height, px.data()));
    EXPECT_EQ(px, expected(1300, 1, 800, 480));
    // The strips and the first group came along.
    EXPECT_EQ(rs->stripA.width, 16);
    EXPECT_EQ(rs->stripA.pixels.size(), 138u * 16 * 16);
    EXPECT_EQ(rs->firstGroup.size(), 10u * 18 * 24 * 2);
}

TEST_F(Resources, SkinSwitchReloadsPicturesAndColours)
{
    ASSERT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi"), 1);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    std::vector<uint16_t> skin1 = loaded(1004);
    uint32_t c1 = qdx_lay_Sources()->colours[3];
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 2, 0), 1);
    EXPECT_NE(loaded(1004), skin1);
    EXPECT_EQ(loaded(1004), expected(1004, 2, 800, 480));
    EXPECT_NE(qdx_lay_Sources()->colours[3], c1);
    EXPECT_EQ(rs->skinIndex, 1);
    // Without the cache the same pixels are decoded from the container.
    fs::path cache = root / "Navi" / "RES_800x480_C" / "GuiBitmap.dll";
    std::vector<uint8_t> keep = readAll(cache);
    fs::remove(cache);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 3, 0), 1);
    EXPECT_FALSE(rs->fromCache);
    EXPECT_EQ(loaded(1300), expected(1300, 3, 800, 480));
    // A cache entry that does not fit the table is not used.
    std::vector<uint8_t> bad = keep;
    put32(bad, 4, get32(bad, 4) + 1);
    writeAll(cache, bad);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    EXPECT_FALSE(rs->fromCache);
    EXPECT_EQ(loaded(1004), skin1);
    writeAll(cache, keep);
}

TEST_F(Resources, BothOrientationsOfTheSmallScreen)
{
    qdx_hmi_ComputeScreenClass(rs.get(), 240, 320);
    rs->mirrorTextEntry = 1;
    ASSERT_EQ(qdx_hmi_LoadUiPortrait(rs.get(), 1, 0), 1);
    EXPECT_EQ(qdx_lay_Store()->common.screenWidth, 240);
    EXPECT_EQ(loaded(1300), expected(1300, 1, 240, 320));
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    EXPECT_EQ(qdx_lay_Store()->common.screenWidth, 320);
    EXPECT_EQ(loaded(1300), expected(1300, 1, 320, 240));
    EXPECT_FALSE(rs->fromCache);  // a two-orientation container has no cache
    EXPECT_EQ(qdx_lay_Sources()->mirrorTextEntry, 1);  // in place before the set ran
    EXPECT_EQ(qdx_lay_Sources()->screenClass, 0);
}

TEST_F(Resources, NoSetForTheOrientationIsAFailure)
{
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    EXPECT_EQ(qdx_hmi_LoadUiPortrait(rs.get(), 1, 0), 0);  // 800x480 has no portrait set
    qdx_hmi_ComputeScreenClass(rs.get(), 240, 292);
    EXPECT_EQ(qdx_hmi_LoadUiPortrait(rs.get(), 1, 0), 0);
    EXPECT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 0);
}

TEST_F(Resources, RefusedContainersChangeNothing)
{
    fs::path good = root / "Navi" / "RES_800x480_C" / "WendmarkNaviMain.dll";
    std::vector<uint8_t> img = readAll(good);
    fs::create_directories(root / "Bad");
    const std::string bad = "\\Bad";
    ASSERT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), "\\Navi\\RES_800x480_C", 1, RES_ORIENT_LANDSCAPE), RES_OK);
    qdx_hmi_CloseLayoutResource(rs.get());
    std::vector<uint16_t> before = loaded(1004);

    uint32_t dir = get32(img, 88);
    struct Case {
        const char* what;
        int skin, kind;
        void (*damage)(std::vector<uint8_t>&, uint32_t dir);
        int want;
    } cases[] = {
        {"missing", 1, 1, nullptr, RES_ERR_OPEN},
        {"magic", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { b[44] ^= 1; }, RES_ERR_MAGIC},
        {"no such skin", 4, 1, [](std::vector<uint8_t>&, uint32_t) {}, RES_ERR_NO_SKIN},
        {"no section for the orientation", 1, 2, [](std::vector<uint8_t>&, uint32_t) {}, RES_ERR_NO_SKIN},
        {"no base section", 1, 1, [](std::vector<uint8_t>& b, uint32_t d) { put32(b, d + 4, 9); }, RES_ERR_NO_BASE},
        {"picture flag 2", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 120, 2); }, RES_ERR_DATA},
        {"group flag 7", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 104, 7); }, RES_ERR_DATA},
        {"section count huge", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 84, 100000); }, RES_ERR_DATA},
        {"skin section cut", 1, 1, [](std::vector<uint8_t>& b, uint32_t d) { put32(b, d + 52 + 48, (uint32_t)b.size() - 10); }, RES_ERR_DATA},
        {"own table too long", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 60, 5000); }, RES_ERR_DATA},
        // Sizes that would be allocated: refused before any room is taken for them.
        {"group size FF FF FF FF", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 92, 0xFFFFFFFFu); }, RES_ERR_DATA},
        {"group size 16 MiB and a byte", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 92, (16u << 20) + 1); }, RES_ERR_DATA},
        {"group block longer than the file", 1, 1,
         [](std::vector<uint8_t>& b, uint32_t) {
             put32(b, 92, 15u << 20);
             put32(b, get32(b, 100), 15u << 20);
         },
         RES_ERR_DATA},
        {"strip size FF FF FF FF", 1, 1, [](std::vector<uint8_t>& b, uint32_t) { put32(b, 124, 0xFFFFFFFFu); }, RES_ERR_DATA},
    };
    for (const Case& c : cases) {
        fs::remove(root / "Bad" / "WendmarkNaviMain.dll");
        if (c.damage) {
            std::vector<uint8_t> d = img;
            c.damage(d, dir);
            writeAll(root / "Bad" / "WendmarkNaviMain.dll", d);
        }
        {
            // The largest sound load asks for a few MiB at once (the skin's pixels).
            AllocProbe probe(12u << 20);
            EXPECT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), bad.c_str(), c.skin, c.kind), c.want) << c.what;
            EXPECT_LE(probe.Peak(), 12u << 20) << c.what;
        }
        EXPECT_EQ(rs->container, nullptr) << c.what;  // a failed load closes the container
        EXPECT_EQ(loaded(1004), before) << c.what;
    }
}

TEST_F(Resources, DamagedPicturesAreNoPictures)
{
    fs::path good = root / "Navi" / "RES_800x480_C" / "WendmarkNaviMain.dll";
    std::vector<uint8_t> img = readAll(good);
    fs::create_directories(root / "Cut");
    ASSERT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), "\\Navi\\RES_800x480_C", 1, RES_ORIENT_LANDSCAPE), RES_OK);
    uint32_t at = qdx_lay_Sources()->pictures[1300].fileOffset;
    qdx_hmi_CloseLayoutResource(rs.get());
    std::vector<uint8_t> d = img;
    d[at + 10] ^= 0x55;  // the zlib stream no longer decodes
    writeAll(root / "Cut" / "WendmarkNaviMain.dll", d);
    ASSERT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), "\\Cut", 1, RES_ORIENT_LANDSCAPE), RES_OK);
    EXPECT_EQ(qdx_lay_Sources()->pictures[1300].pixels, nullptr);
    EXPECT_EQ(loaded(1004), expected(1004, 1, 800, 480));
    qdx_hmi_CloseLayoutResource(rs.get());
    // Records of the container's own table that point outside the file, or ask for a
    // picture larger than any screen, are no pictures; the rest still load.
    d = img;
    uint32_t table = get32(d, 68);
    put32(d, table + 4, 0x7FFFFFF0u);                 // picture 0: outside the file
    d[table + 8] = 0xFF; d[table + 9] = 0x7F;        // picture 1: 32767 pixels wide
    writeAll(root / "Cut" / "WendmarkNaviMain.dll", d);
    ASSERT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), "\\Cut", 1, RES_ORIENT_LANDSCAPE), RES_OK);
    EXPECT_EQ(qdx_lay_Sources()->pictures[0].pixels, nullptr);
    EXPECT_EQ(qdx_lay_Sources()->pictures[1].pixels, nullptr);
    EXPECT_EQ(loaded(2), expected(2, 1, 800, 480));
}

// A set number beyond the int range names no place, rather than the place its low bits give.
TEST_F(Resources, StyleSetNumbersOutsideTheRangeArePassedOver)
{
    fs::path res = root / "Odd" / "RES_800x480_C";
    fs::create_directories(res);
    for (const char* n : {"WendmarkNaviRender_4294967297.dll", "WendmarkNaviSymbol_4294967297.dll",
                          "WendmarkNaviRender_0.dll", "WendmarkNaviSymbol_0.dll", "WendmarkNaviRender_11.dll",
                          "WendmarkNaviSymbol_11.dll"})
        writeAll(res / n, {1});
    std::snprintf(rs->folder, sizeof rs->folder, "%s", "\\Odd\\RES_800x480_C");
    StyleSetRecord sets[STYLE_SET_MAX];
    EXPECT_EQ(qdx_hmi_FindSkinSets(rs.get(), sets, STYLE_SET_MAX), 0);
    for (const StyleSetRecord& r : sets) EXPECT_EQ(r.renderPath[0], 0);
}

TEST_F(Resources, ColourSchemesAndStyleSets)
{
    fs::path res = root / "Navi" / "RES_800x480_C";
    for (const char* n : {"WendmarkNaviRender_1.dll", "WendmarkNaviSymbol_1.dll", "wendmarknavirender_2.dll",
                          "WENDMARKNAVISYMBOL_2.DLL", "WendmarkNaviRender_3.dll", "other.dll"})
        writeAll(res / n, {1});
    std::snprintf(rs->folder, sizeof rs->folder, "%s", "\\Navi\\RES_800x480_C");
    StyleSetRecord sets[STYLE_SET_MAX];
    EXPECT_EQ(qdx_hmi_FindSkinSets(rs.get(), sets, STYLE_SET_MAX), 2);
    EXPECT_NE(std::string(sets[1].symbolPath).find("WENDMARKNAVISYMBOL_2.DLL"), std::string::npos);
    EXPECT_EQ(sets[2].renderPath[0], 0);  // unpaired

    ASSERT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi"), 1);
    ASSERT_EQ(rs->schemeCount, 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(rs->schemes[i].id, i + 1);
    EXPECT_EQ(rs->schemes[0].name[0], u'白');
    EXPECT_EQ(rs->schemes[0].styleSet, 0);
    EXPECT_EQ(rs->schemes[1].styleSet, 1);
    EXPECT_EQ(rs->schemes[2].styleSet, 0);
    EXPECT_EQ(rs->styleSets[0].displayName[0], u'标');
    // Both sets hold day and night colours: the second is named for its contrast, not for the night.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(rs->styleSets[1].displayName), 3), u"高对比");
    // Reading again adds no record twice.
    size_t records = rs->colourRecords.size();
    ASSERT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi"), 1);
    EXPECT_EQ(rs->colourRecords.size(), records);
    for (auto n : {"WendmarkNaviRender_1.dll", "WendmarkNaviSymbol_1.dll", "wendmarknavirender_2.dll",
                   "WENDMARKNAVISYMBOL_2.DLL", "WendmarkNaviRender_3.dll", "other.dll"})
        fs::remove(res / n);

    std::vector<uint8_t> c = readAll(root / "Navi" / "NaviColor.dll");
    fs::create_directories(root / "Col");
    std::vector<uint8_t> d = c;
    d[44] = 0;
    writeAll(root / "Col" / "NaviColor.dll", d);
    EXPECT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Col"), -1);
    EXPECT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Nowhere"), 0);
    d = c;
    put32(d, 84, 0xFFFFFFFF);  // counts beyond the file are cut to what it holds
    put32(d, 60, 1000);
    writeAll(root / "Col" / "NaviColor.dll", d);
    EXPECT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Col"), 1);
    EXPECT_LE(rs->schemeCount, COLOUR_MAX_SCHEMES);
}

// The message boxes, the import conflict popup and the road-choice prompt write their
// title (colour word 32) and message (word 31) straight onto the box picture, and the point
// of interest detail its title (59) and lines (60) onto its panel (818): in every skin they
// must stand out from the picture's average colour (contrast ratio of at least 4.5).
TEST_F(Resources, BoxTextsStandOutFromTheBoxInEverySkin)
{
    auto luminance = [](double r, double g, double b) {
        auto lin = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    for (int skin = 1; skin <= 3; skin++) {
        uint32_t words[75];
        qdx_res_SkinColours(skin, words);
        struct { int picture, words[2]; } faces[] = {{1763, {31, 32}}, {1835, {31, 32}}, {818, {59, 60}}};
        for (auto [picture, texts] : faces) {
            for (auto [W, H] : {std::pair{800, 480}, std::pair{240, 320}}) {
                std::vector<uint16_t> px = expected(picture, skin, W, H);
                ASSERT_FALSE(px.empty());
                double r = 0, g = 0, b = 0, n = 0;
                for (uint16_t p : px) {
                    if (p == 0x001F) continue;  // the key colour of the rounded corners
                    n++;
                    r += ((p >> 11) & 31) * 255.0 / 31;
                    g += ((p >> 5) & 63) * 255.0 / 63;
                    b += (p & 31) * 255.0 / 31;
                }
                double box = luminance(r / n, g / n, b / n);
                for (int word : texts) {
                    uint32_t c = words[word];  // 0x00BBGGRR
                    double text = luminance(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                    double ratio = (std::max(box, text) + 0.05) / (std::min(box, text) + 0.05);
                    EXPECT_GE(ratio, 4.5) << "skin " << skin << ", picture " << picture << " at " << W << "x" << H
                                          << ", colour word " << word;
                }
            }
        }
    }
}

// A title band names its screen: the captioned band pictures show white text, the bands
// without a caption none.
TEST_F(Resources, TitleBandsShowTheirCaption)
{
    auto whitePixels = [](const std::vector<uint16_t>& px) { return std::count(px.begin(), px.end(), 0xFFFF); };
    for (auto [W, H] : {std::pair{800, 480}, std::pair{240, 320}}) {
        EXPECT_GT(whitePixels(expected(1644, 1, W, H)), 20) << "display settings title, panel, " << W;
        EXPECT_GT(whitePixels(expected(1678, 1, W, H)), 20) << "button guides title, bar, " << W;
        EXPECT_EQ(whitePixels(expected(1763, 1, W, H)), 0) << "the message box, no caption, " << W;
        // The destination, route, track, address-book and receiver screens' bands; 1671 is
        // shared by the stored places and the points at a map point, 390 by the search
        // screens without a title of their own.
        for (int band : {390, 1651, 1652, 1653, 1654, 1655, 1656, 1657, 1658, 1659, 1660, 1661, 1662, 1663, 1664,
                         1668, 1670, 1671, 1672, 1673, 1674, 1898, 1980})
            EXPECT_GT(whitePixels(expected(band, 1, W, H)), 20) << "title band " << band << ", " << W;
    }
}

// The markers the map sets on a point stand on it with their bottom edge centred there: each
// is a pin whose tip is the middle of the bottom row, with the map showing through around it.
TEST_F(Resources, MarkerPicturesArePinsStandingOnTheirPoint)
{
    const uint16_t key = 0x001F;  // the key colour 0xFF0000 as the builder stores it
    for (auto [W, H] : {std::pair{800, 480}, std::pair{480, 272}})
        for (int index : {1289, 1290, 1291}) {
            int w = 0, h = 0;
            ASSERT_TRUE(qdx_res_PictureSize(table, index, W, H, &w, &h));
            std::vector<uint16_t> px = expected(index, 1, W, H);
            auto at = [&](int x, int y) { return px[(size_t)y * w + x]; };
            SCOPED_TRACE(testing::Message() << "picture " << index << ", " << W << "x" << H);
            EXPECT_NE(at(w / 2, h - 1), key) << "the tip";
            EXPECT_NE(at(w / 2, h / 4), key) << "the head";
            for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
                EXPECT_EQ(at(x, y), key) << "corner " << x << "," << y;
            EXPECT_EQ(at(w / 5, h * 3 / 4), key) << "beside the tip: narrower than a disc";
        }
}

// The option marks (radio selected and not, check box ticked and not) are marks, not the map's
// pins: keyed around a shape as tall as it is wide and the same upside down, the marked one
// and the empty one different.
TEST_F(Resources, OptionMarksAreMarksNotPins)
{
    const uint16_t key = 0x001F;
    for (auto [W, H] : {std::pair{800, 480}, std::pair{480, 272}, std::pair{320, 240}})
        for (int index : {1284, 1287}) {
            int w = 0, h = 0;
            ASSERT_TRUE(qdx_res_PictureSize(table, index, W, H, &w, &h));
            std::vector<uint16_t> on = expected(index, 1, W, H), off = expected(index + 1, 1, W, H);
            SCOPED_TRACE(testing::Message() << "picture " << index << ", " << W << "x" << H);
            EXPECT_NE(on, off) << "marked and empty look alike";
            EXPECT_EQ(on[0], key) << "the corner";
            int asymmetric = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) asymmetric += (on[(size_t)y * w + x] == key) != (on[(size_t)(h - 1 - y) * w + x] == key);
            EXPECT_EQ(asymmetric, 0) << "a shape with a tip";
        }
}

// Slots 0 and 1 of the quick places have pictures of their own (on the quick places screen
// and as the editor's fixed plates), where slots 2 and 3 show their label: the pictures
// carry the default labels of their slots, the same names the other two slots follow.
TEST_F(Resources, QuickPlaceSlotPicturesCarryTheirSlotsLabels)
{
    const MessageTextTable* texts = qdx_hmi_MessageTexts();
    const std::string home = qdx_base_Utf16ToUtf8(texts->quickPlace[0].w), work = qdx_base_Utf16ToUtf8(texts->quickPlace[1].w);
    auto labels = [&](int first) {
        for (const PictureRun& r : table.runs)
            if (r.first == first) return r.labels;
        return std::vector<std::string>{};
    };
    const std::vector<std::string> slots = labels(790);
    ASSERT_GE(slots.size(), 2u);
    EXPECT_EQ(slots[0], home);
    EXPECT_EQ(slots[1], work);
    EXPECT_EQ(labels(802), std::vector<std::string>{home});
    EXPECT_EQ(labels(806), std::vector<std::string>{work});
}

// The navigation menu's buttons are its words: the track button while a track is recorded
// says it stops the track, as the track list's recording button does, not a blank face.
TEST_F(Resources, NavigationMenuButtonsCarryTheirCaptions)
{
    auto labels = [&](int first) {
        for (const PictureRun& r : table.runs)
            if (r.first == first) return r.labels;
        return std::vector<std::string>{};
    };
    for (int family : {1323, 1327, 1331, 1335, 1339, 1343})
        EXPECT_EQ(labels(family).size(), 1u) << family;
    EXPECT_EQ(labels(872), std::vector<std::string>{"停止轨迹"});
    EXPECT_EQ(labels(1335), std::vector<std::string>{"记录轨迹"});
}

// The back and map buttons stand over a title band's two ends: in every set, portrait and
// landscape, each captioned band keeps its caption between them, a quarter of the band's
// height clear of each.
TEST_F(Resources, TitleBandCaptionsStayBetweenTheBandButtons)
{
    for (auto [W, H] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{400, 240}, std::pair{480, 234}, std::pair{480, 272}, std::pair{480, 640},
                        std::pair{640, 480}, std::pair{800, 480}}) {
        int backW = 0, mapW = 0, bh = 0;
        ASSERT_TRUE(qdx_res_PictureSize(table, 907, W, H, &backW, &bh));
        ASSERT_TRUE(qdx_res_PictureSize(table, 903, W, H, &mapW, &bh));
        for (const PictureRun& r : table.runs) {
            if ((r.kind != "panel" && r.kind != "bar") || r.labels.empty()) continue;
            for (int index = r.first; index < r.first + r.count; index++) {
                int w = 0, h = 0;
                ASSERT_TRUE(qdx_res_PictureSize(table, index, W, H, &w, &h));
                if (w != W) continue;  // a band across the screen only
                std::vector<uint16_t> px = expected(index, 1, W, H);
                int left = w, right = -1;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        if (px[(size_t)y * w + x] == 0xFFFF) left = std::min(left, x), right = std::max(right, x);
                ASSERT_LE(left, right) << "no caption on " << index << " at " << W << "x" << H;
                EXPECT_GE(left, backW + h / 4) << index << " at " << W << "x" << H;
                EXPECT_LE(right, w - 1 - mapW - h / 4) << index << " at " << W << "x" << H;
            }
        }
    }
}

// A check mark drawn over an option row's left end must leave the row's caption readable:
// the route mode popup's ask row (its mark sits at the row's x) keeps its caption clear of
// the mark in every set.
TEST_F(Resources, PopupAskRowCaptionClearsItsMark)
{
    for (auto [W, H] : {std::pair{240, 320}, std::pair{240, 400}, std::pair{320, 240}, std::pair{400, 234},
                        std::pair{480, 234}, std::pair{640, 480}, std::pair{800, 480}}) {
        int w = 0, h = 0, markW = 0, markH = 0;
        ASSERT_TRUE(qdx_res_PictureSize(table, 750, W, H, &w, &h));
        ASSERT_TRUE(qdx_res_PictureSize(table, 1736, W, H, &markW, &markH));
        std::vector<uint16_t> px = expected(750, 1, W, H);
        int leftmost = w;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (px[(size_t)y * w + x] == 0xFFFF) leftmost = std::min(leftmost, x);
        ASSERT_LT(leftmost, w) << "no caption at " << W << "x" << H;
        EXPECT_GE(leftmost, markW + markW / 2) << W << "x" << H;  // a gap of half a mark at least
    }
}

TEST_F(Resources, StartupPictures)
{
    DecodedPicture p;
    ASSERT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 0, false, 1, &p), 0);
    std::vector<uint16_t> want(800 * 480);
    qdx_res_DrawStartupPicture(4, 800, 480, want.data());
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.pixels, want);
    ASSERT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 1, false, 2, &p), 0);
    qdx_res_DrawStartupPicture(7, 800, 480, want.data());
    EXPECT_EQ(p.pixels, want);
    EXPECT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 0, true, 1, &p), -3);  // no portrait picture here
    rs->forcedOrientation = 1;
    EXPECT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 0, true, 1, &p), 0);  // forced landscape decides
    rs->forcedOrientation = -1;

    fs::path s = root / "Navi" / "RES_800x480_C" / "StartUpRes.dll";
    std::vector<uint8_t> img = readAll(s);
    struct { const char* what; uint32_t count; size_t cut; int want; } cases[] = {
        {"no entries", 0, 0, -2}, {"fewer entries", 3, 0, -4}, {"cut inside the picture", 8, 300000, -3},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> d = img;
        put32(d, 0, c.count);
        if (c.cut) d.resize(c.cut);
        writeAll(s, d);
        EXPECT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 0, false, 1, &p), c.want) << c.what;
    }
    fs::remove(s);
    EXPECT_EQ(qdx_hmi_LoadStartupImage(rs.get(), 0, false, 1, &p), -1);
    writeAll(s, img);
}

TEST_F(Resources, PicturesDrawnOntoASurfaceMatchTheBuilder)
{
    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(800, 480, nullptr);
    qdx_gfx_PortInit();  // the surfaces; no font files are needed here
    ASSERT_NE(qdx_gfx_SurfaceRecord(2), nullptr);
    ASSERT_EQ(qdx_gfx_SurfaceRecord(2)->width, 800);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    const int surface = 2;
    auto surfacePixels = [&](int x0, int y0, int w, int h) {
        const RasterView* v = qdx_gfx_SurfaceRecord(surface);
        std::vector<uint16_t> out;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) out.push_back(v->pixels[(size_t)y * (v->pitch / 2) + x]);
        return out;
    };
    const SkinPicture* pic = &qdx_lay_Sources()->pictures[1004];
    for (bool fromFile : {false, true}) {
        qdx_gfx_FillSurface(0, 0, 0, surface);
        qdx_hmi_DrawResourceImage(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, fromFile);
        EXPECT_EQ(surfacePixels(10, 20, pic->width, pic->height), expected(1004, 1, 800, 480)) << fromFile;
    }
    // Keyed: the corners (key colour) keep the background.
    qdx_gfx_FillSurface(0, 0, 0, surface);
    qdx_hmi_DrawResourceImage(rs.get(), 0, 0, pic->width, pic->height, pic, 0xFF0000, surface, false);
    EXPECT_EQ(surfacePixels(0, 0, 1, 1)[0], 0);
    EXPECT_EQ(surfacePixels(pic->width / 2, pic->height / 2, 1, 1)[0], expected(1004, 1, 800, 480)[(pic->height / 2) * pic->width + pic->width / 2]);
    // The shadowed form darkens the background beside the picture and then draws it.
    qdx_gfx_FillSurface(200, 200, 200, surface);
    uint16_t grey = surfacePixels(0, 0, 1, 1)[0];
    qdx_hmi_DrawResourceImageShadowed(rs.get(), 100, 100, pic->width, pic->height, pic, 0xFF0000, surface, false, 100, 60, 4, 2);
    EXPECT_EQ(surfacePixels(100 + pic->width / 2, 100 + pic->height / 2, 1, 1)[0],
              expected(1004, 1, 800, 480)[(pic->height / 2) * pic->width + pic->width / 2]);
    EXPECT_NE(surfacePixels(100 + pic->width + 2, 100 + pic->height / 2, 1, 1)[0], grey);  // in the shadow
    EXPECT_EQ(surfacePixels(90, 100 + pic->height / 2, 1, 1)[0], grey);                    // left of it: none
    // A button of that picture with an opacity and shadow values is drawn the same way.
    {
        qdx_gfx_FillSurface(200, 200, 200, surface);
        HmiWidgetState* w = qdx_hmi_Widgets();
        void* keptResources = w->resources;
        HmiWidgetConfig keptConfig = w->config, c = keptConfig;
        c.surface = surface;
        qdx_hmi_SetWidgetConfig(&c);
        qdx_hmi_UseSkinResources(rs.get());
        qdx_hmi_ClearButtonStore();
        ScreenButton* b = qdx_hmi_ButtonStore();
        b->x1 = 100, b->y1 = 100, b->x2 = (int16_t)(99 + pic->width), b->y2 = (int16_t)(99 + pic->height);
        b->enabled = 1, b->inMemory = 1, b->picNormal = reinterpret_cast<PictureRef>(pic);
        b->opacity = 100, b->effect1 = 60, b->effect2 = 4, b->effect3 = 2;
        ButtonSet set = qdx_hmi_MakeButtonSet(1);
        qdx_hmi_DrawButtons(&set);
        EXPECT_EQ(surfacePixels(100 + pic->width / 2, 100 + pic->height / 2, 1, 1)[0],
                  expected(1004, 1, 800, 480)[(pic->height / 2) * pic->width + pic->width / 2]);
        EXPECT_NE(surfacePixels(100 + pic->width + 2, 100 + pic->height / 2, 1, 1)[0], grey);  // in the shadow
        qdx_hmi_ClearButtonStore();
        qdx_hmi_UseSkinResources(keptResources);
        qdx_hmi_SetWidgetConfig(&keptConfig);
    }
    // The tinted form multiplies the picture by the tint; a white tint leaves it as it is.
    const std::vector<uint16_t> plain = expected(1004, 1, 800, 480);
    qdx_gfx_FillSurface(0, 0, 0, surface);
    qdx_hmi_DrawResourceImageTinted(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, 100, 0xFFFFFF, false);
    EXPECT_EQ(surfacePixels(10, 20, pic->width, pic->height), plain);
    qdx_hmi_DrawResourceImageTinted(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, 100, 0x0000FF, true);
    std::vector<uint16_t> redOnly = surfacePixels(10, 20, pic->width, pic->height);
    for (size_t i = 0; i < plain.size(); i += 97) ASSERT_EQ(redOnly[i], plain[i] & 0xF800) << i;
    EXPECT_EQ(loaded(1004), plain);  // the skin's own picture is untouched
    // A removed storage card suppresses every resource picture draw.
    qdx_gfx_FillSurface(0, 0, 0, surface);
    rs->cardAway = true;
    qdx_hmi_DrawResourceImageTinted(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, 100, 0x0000FF, false);
    qdx_hmi_DrawResourceImage(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, false);
    qdx_hmi_DrawResourceImageAlpha(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, 128, true);
    qdx_hmi_DrawResourceImageShadowed(rs.get(), 10, 20, pic->width, pic->height, pic, -1, surface, false, 100, 60, 4, 2);
    EXPECT_EQ(qdx_hmi_ShowStartupImage(rs.get(), 0, false, 1, surface), 0);
    for (uint16_t px : surfacePixels(0, 0, 800, 480)) ASSERT_EQ(px, 0);
    rs->cardAway = false;
    // The start-up picture fills the surface.
    EXPECT_EQ(qdx_hmi_ShowStartupImage(rs.get(), 0, false, 1, surface), 0);
    std::vector<uint16_t> want(800 * 480);
    qdx_res_DrawStartupPicture(4, 800, 480, want.data());
    EXPECT_EQ(surfacePixels(0, 0, 800, 480), want);
    qdx_gfx_PortShutdown();
}

// The help's full-screen pictures stay encoded in the container, with and without the
// cache, out of the image buffer, and each draw decodes the one shown without allocating.
TEST_F(Resources, HelpPicturesStayInTheContainerAndDrawFromIt)
{
    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(800, 480, nullptr);
    qdx_gfx_PortInit();
    const int surface = 2;
    struct Case {
        int W, H;
        bool cached;
        int pageHeight;  // the introduction pages: between the title band and the page buttons
    } cases[] = {{800, 480, true, 360}, {320, 240, false, 170}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        qdx_hmi_ComputeScreenClass(rs.get(), c.W, c.H);
        ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
        EXPECT_EQ(rs->fromCache, c.cached);
        const SkinPicture* all = qdx_lay_Sources()->pictures;
        uint64_t helpPixels = 0, heldPixels = 0;
        for (int i = 0; i < SKIN_PICTURE_COUNT; i++) {
            uint64_t n = (uint64_t)all[i].width * all[i].height;
            if (!qdx_hmi_IsFilePicture(i)) {
                if (all[i].pixels) heldPixels += n;
                continue;
            }
            helpPixels += n;
            EXPECT_EQ(all[i].pixels, nullptr) << i;
            EXPECT_NE(all[i].fileOffset, 0u) << i;
        }
        // The buffer holds the other pictures and none of the help's.
        EXPECT_LT(rs->image.size(), heldPixels + helpPixels);
        const SkinPicture* page = &all[1568];  // the main map guide's overview
        ASSERT_EQ(page->width * 1000 + page->height, c.W * 1000 + c.H);
        EXPECT_EQ(all[1845].width * 1000 + all[1845].height, c.W * 1000 + c.pageHeight);
        qdx_gfx_FillSurface(0, 0, 0, surface);
        {
            AllocProbe probe(SIZE_MAX);
            qdx_hmi_DrawResourceImage(rs.get(), 0, 0, page->width, page->height, page, -1, surface, false);
            EXPECT_EQ(probe.Peak(), 0u);
        }
        const RasterView* v = qdx_gfx_SurfaceRecord(surface);
        std::vector<uint16_t> drawn;
        for (int y = 0; y < c.H; y++)
            for (int x = 0; x < c.W; x++) drawn.push_back(v->pixels[(size_t)y * (v->pitch / 2) + x]);
        EXPECT_EQ(drawn, expected(1568, 1, c.W, c.H));
    }
    qdx_gfx_PortShutdown();
}

TEST_F(Resources, UiLoadRecomputesTheClassFromTheWindowWhenTheConfigurationAsks)
{
    // The window now has the 320x240 display; the class from start-up was that of 800x480.
    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(320, 240, nullptr);
    qdx_gfx_PortInit();
    ASSERT_EQ(rs->screenClass, 5);
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    EXPECT_EQ(rs->screenClass, 5);  // not asked: the start-up class stays
    EXPECT_EQ(loaded(1004), expected(1004, 1, 800, 480));
    rs->recomputeClass = true;
    ASSERT_EQ(qdx_hmi_LoadUiLandscape(rs.get(), 1, 0), 1);
    EXPECT_EQ(rs->screenClass, 1);
    EXPECT_EQ(rs->screenWidth, 320);
    EXPECT_EQ(loaded(1004), expected(1004, 1, 320, 240));
    qdx_gfx_PortShutdown();
    qdx_gfx_AttachPort(nullptr);
}

TEST_F(Resources, ReloadUiStoresTheSkinAndKeepsTheOldLayoutOnFailure)
{
    auto rec = std::make_unique<NaviParamRecord>();
    rec->portrait = 0;
    rec->mapColorSet = 2;
    ASSERT_EQ(qdx_hmi_LoadColourSchemes(rs.get(), "\\Navi"), 1);
    ASSERT_EQ(qdx_hmi_ReloadUi(rs.get(), rec.get(), 3), 1);
    EXPECT_EQ(rec->skin, 3);
    EXPECT_EQ(loaded(1012), expected(1012, 3, 800, 480));
    std::vector<uint16_t> before = loaded(1012);
    EXPECT_EQ(qdx_hmi_ReloadUi(rs.get(), rec.get(), 7), 0);  // no such skin
    EXPECT_EQ(loaded(1012), before);
    rec->skin = 2;
    EXPECT_EQ(qdx_hmi_ReloadSkin(rs.get(), rec.get()), 1);
    EXPECT_EQ(loaded(1012), expected(1012, 2, 800, 480));
}

TEST_F(Resources, StartupLayoutStepAndOrientationSwitch)
{
    bool portrait = true;
    const char* fail = nullptr;
    ASSERT_EQ(qdx_hmi_LoadStartupLayout(rs.get(), 1, 0, &portrait, &fail), 0);
    EXPECT_FALSE(portrait);  // 800x480: landscape first, and it loads
    qdx_hmi_ComputeScreenClass(rs.get(), 240, 292);  // no set in either orientation
    EXPECT_EQ(qdx_hmi_LoadStartupLayout(rs.get(), 1, 0, &portrait, &fail), -2);
    EXPECT_STREQ(fail, "System Initialization failed2!");
    qdx_hmi_ComputeScreenClass(rs.get(), 480, 272);  // a set, but no container
    EXPECT_EQ(qdx_hmi_LoadStartupLayout(rs.get(), 1, 0, &portrait, &fail), -2);
    EXPECT_STREQ(fail, "System Initialization failed1!");

    auto port = std::make_unique<GfxPort>();
    qdx_gfx_AttachPort(port.get());
    qdx_gfx_SetScreen(240, 320, nullptr);
    qdx_gfx_PortInit();
    qdx_hmi_ComputeScreenClass(rs.get(), 240, 320);
    auto rec = std::make_unique<NaviParamRecord>();
    struct Display {
        bool accept;
        int messages = 0;
        static bool rotate(void* u, bool) { return static_cast<Display*>(u)->accept; }
        static void show(void* u, const uint16_t* text)
        {
            static_cast<Display*>(u)->messages++;
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"System don't support the operation!(100)");
        }
    } d{true};
    DisplayRotation rot{&Display::rotate, &Display::show, &d};
    rec->portrait = 0;
    EXPECT_EQ(qdx_hmi_SwitchOrientation(rs.get(), rec.get(), 1, &rot), 1);
    EXPECT_EQ(qdx_lay_Store()->common.screenWidth, 320);
    d.accept = false;
    rec->portrait = 1;
    EXPECT_EQ(qdx_hmi_SwitchOrientation(rs.get(), rec.get(), 1, &rot), 0);
    EXPECT_EQ(rec->portrait, 0);  // flipped back
    EXPECT_EQ(qdx_lay_Store()->common.screenWidth, 320);  // the old orientation's layout again
    EXPECT_EQ(d.messages, 1);
    qdx_gfx_PortShutdown();

    struct { bool landscape; int w, h, want; } cases[] = {{true, 800, 480, 1}, {false, 800, 480, 0}, {false, 240, 320, 1}, {true, 240, 320, 0}, {false, 240, 240, 1}};
    for (auto& c : cases) EXPECT_EQ(qdx_hmi_OrientationMatchesShape(c.landscape, c.w, c.h), c.want);
}

// Relative luminance of an 8-bit colour (sRGB), for the contrast ratio of text on a face.
double luminance(int r, int g, int b)
{
    auto lin = [](int c) {
        double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double contrast(uint32_t word, uint16_t px565)
{
    double a = luminance(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
    double b = luminance(((px565 >> 11) & 31) * 255 / 31, ((px565 >> 5) & 63) * 255 / 63, (px565 & 31) * 255 / 31);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Text drawn in a colour word must read on the face it is drawn on, in every skin: the list
// rows' text on the plain and the marked rows of the default and the pad-side styles, the
// search keyword in its white box, the texts on the bottom bar, the receiver status lines
// and satellite numbers on its chart, the chosen point's name on its callout. And the region button has its pressed and focused faces (a focus left on it
// after the region choice showed none).
TEST_F(Resources, TextColourWordsReadOnTheirFacesAndTheRegionButtonHasAllFaces)
{
    for (int skin = 1; skin <= 3; ++skin) {
        uint32_t words[75];
        qdx_res_SkinColours(skin, words);
        for (int first : {1012, 1107})
            for (int k = 0; k < 6; ++k) {
                std::vector<uint16_t> row = expected(first + k, skin, 800, 480);
                int w = 0, h = 0;
                ASSERT_TRUE(qdx_res_PictureSize(table, first + k, 800, 480, &w, &h));
                // Down the row's middle, inside its border.
                for (int y = 4; y < h - 4; ++y)
                    EXPECT_GE(contrast(words[25], row[(size_t)y * w + w / 2]), 4.5)
                        << "skin " << skin << " picture " << first + k << " line " << y;
            }
        EXPECT_GE(contrast(words[28], 0xFFFF), 4.5) << "skin " << skin;
        // The receiver port page's port names and rates (word 20) on their rows, plain,
        // pressed, chosen, focused and chosen pressed.
        for (int face : {695, 696, 697, 699, 700}) {
            std::vector<uint16_t> row = expected(face, skin, 800, 480);
            int rw = 0, rh = 0;
            ASSERT_TRUE(qdx_res_PictureSize(table, face, 800, 480, &rw, &rh));
            for (int y = 4; y < rh - 4; ++y)
                EXPECT_GE(contrast(words[20], row[(size_t)y * rw + rw / 2]), 4.5)
                    << "skin " << skin << " picture " << face << " line " << y;
        }
        // The page indicator, radius label and hint line on the bottom bar.
        std::vector<uint16_t> bar = expected(391, skin, 800, 480);
        int w = 0, h = 0;
        ASSERT_TRUE(qdx_res_PictureSize(table, 391, 800, 480, &w, &h));
        for (int word : {64, 66})
            for (int y = 2; y < h - 2; ++y)
                EXPECT_GE(contrast(words[word], bar[(size_t)y * w + w / 2]), 4.5) << "skin " << skin << " word " << word;
        // The receiver status: its three lines (word 14) right of the sky plot and the
        // satellite numbers (word 61) under the bars, both straight on the chart picture.
        std::vector<uint16_t> chart = expected(1441, skin, 800, 480);
        for (auto [word, x, y] : {std::tuple{14, 580, 130}, {14, 580, 240}, {61, 70, 455}, {61, 760, 455}})
            EXPECT_GE(contrast(words[word], chart[(size_t)y * 800 + x]), 4.5) << "skin " << skin << " word " << word;
        // The chosen point's name on its callout (word 72 as a 16-bit fill).
        uint32_t fill = words[72];
        uint16_t fill565 = (uint16_t)((((fill & 0xFF) >> 3) << 11) | ((((fill >> 8) & 0xFF) >> 2) << 5) | (((fill >> 16) & 0xFF) >> 3));
        EXPECT_GE(contrast(words[70], fill565), 4.5) << "skin " << skin;
    }
    int w0 = 0, h0 = 0;
    ASSERT_TRUE(qdx_res_PictureSize(table, 1022, 800, 480, &w0, &h0));
    for (int face = 1023; face <= 1025; ++face) {
        int w = 0, h = 0;
        EXPECT_TRUE(qdx_res_PictureSize(table, face, 800, 480, &w, &h)) << face;
        EXPECT_EQ(std::pair(w, h), std::pair(w0, h0)) << face;
        EXPECT_NE(expected(face, 1, 800, 480), expected(1022, 1, 800, 480)) << face;
    }
}

// The destination screens' own texts on their faces, in a landscape and a portrait set: the
// group names on the group choice's rows (plain and marked, every state) and the itinerary's
// distance and time lines straight on the screen background were light on light; the
// captions of quick places 3 and 4 on their slot buttons and in the editor, and the places'
// names in the editor, were drawn in the buttons' own colour. Those are large text centred
// on a button's gradient, so along its middle line they must read as large text does
// (contrast of at least 3) on the normal, pressed and focused faces.
TEST_F(Resources, DestinationScreenTextsReadOnTheirFaces)
{
    struct { int word, first, count; } faces[] = {{11, 572, 6}, {5, 1300, 1}};
    for (auto [W, H] : {std::pair(800, 480), std::pair(240, 320)})
        for (int skin = 1; skin <= 3; ++skin) {
            uint32_t words[75];
            qdx_res_SkinColours(skin, words);
            for (auto& f : faces)
                for (int k = 0; k < f.count; ++k) {
                    std::vector<uint16_t> face = expected(f.first + k, skin, W, H);
                    int w = 0, h = 0;
                    ASSERT_TRUE(qdx_res_PictureSize(table, f.first + k, W, H, &w, &h));
                    for (int y = 4; y < h - 4; ++y)
                        ASSERT_GE(contrast(words[f.word], face[(size_t)y * w + w / 2]), 4.5)
                            << W << "x" << H << " skin " << skin << " word " << f.word << " picture " << f.first + k
                            << " line " << y;
                }
            struct { int word, first; } buttons[] = {{54, 798}, {55, 810}, {55, 814}, {56, 1888}};
            for (auto [word, first] : buttons)
                for (int k = 0; k < 3; ++k) {
                    std::vector<uint16_t> face = expected(first + k, skin, W, H);
                    int w = 0, h = 0;
                    ASSERT_TRUE(qdx_res_PictureSize(table, first + k, W, H, &w, &h));
                    for (int x = h / 2; x < w - h / 2; ++x)
                        ASSERT_GE(contrast(words[word], face[(size_t)(h / 2) * w + x]), 3.0)
                            << W << "x" << H << " skin " << skin << " word " << word << " picture " << first + k
                            << " x " << x;
                }
        }
}

// The route preference button carries no caption of its own: the screen writes the current
// preference across it, and a caption under that line made both unreadable.
TEST_F(Resources, RoutePreferenceFacesAreBlank)
{
    for (auto [W, H] : {std::pair(800, 480), std::pair(240, 320), std::pair(480, 272)})
        for (int face = 1926; face <= 1928; ++face) {
            std::vector<uint16_t> px = expected(face, 1, W, H);
            int w = 0, h = 0;
            ASSERT_TRUE(qdx_res_PictureSize(table, face, W, H, &w, &h));
            // Along the middle line, inside the rounded border, the face is one colour.
            int y = h / 2;
            for (int x = h / 2; x < w - h / 2; ++x)
                ASSERT_EQ(px[(size_t)y * w + x], px[(size_t)y * w + h / 2]) << W << "x" << H << " picture " << face << " x " << x;
        }
}

}  // namespace

// The main container opens afresh: an open one is closed first, a folder without it leaves
// none open, and a layout load opens it itself when none is.
TEST_F(Resources, TheMainContainerOpensAfreshAndLoadsReadThroughIt)
{
    ASSERT_EQ(qdx_hmi_OpenMainResource(rs.get(), "\\Navi\\RES_800x480_C"), 0);
    EXPECT_NE(rs->container, nullptr);
    fs::create_directories(root / "Empty");
    EXPECT_EQ(qdx_hmi_OpenMainResource(rs.get(), "\\Empty"), RES_ERR_OPEN);
    EXPECT_EQ(rs->container, nullptr) << "the old handle is given up, no new one made";
    EXPECT_EQ(qdx_hmi_OpenMainResource(rs.get(), nullptr), RES_ERR_OPEN);
    ASSERT_EQ(qdx_hmi_LoadLayoutResource(rs.get(), "\\Navi\\RES_800x480_C", 1, RES_ORIENT_LANDSCAPE), RES_OK);
    EXPECT_NE(rs->container, nullptr);
    qdx_hmi_CloseLayoutResource(rs.get());
}
