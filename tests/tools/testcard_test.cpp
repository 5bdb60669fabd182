// The test card program end to end: fonts from the font builder, one PNG per surface in the
// surface's size, and the card's text and pictures actually on the off-screen surfaces.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

Image ReadPng(const std::filesystem::path& p)
{
    Image img;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, p.c_str())) return img;
    png.format = PNG_FORMAT_RGB;
    img.w = (int)png.width;
    img.h = (int)png.height;
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) return Image{};
    return img;
}

TEST(TestCard, OnePngPerSurface)
{
    const char* font = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    const char* freq = "/usr/share/rime-data/pinyin_simp.dict.yaml";
    if (!std::filesystem::exists(font) || !std::filesystem::exists(freq)) GTEST_SKIP() << "fonts not installed";
    std::filesystem::path dir = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::create_directories(dir / "cards");
    std::string build = std::string(QDX_FONTBUILD) + " --font " + font + " --freq " + freq + " --out " +
                        (dir / "fonts").string();
    ASSERT_EQ(std::system(build.c_str()), 0);
    std::string card = std::string(QDX_TESTCARD) + " --fonts " + (dir / "fonts").string() + " --out " +
                       (dir / "cards").string();
    ASSERT_EQ(std::system(card.c_str()), 0);
    for (int id = 0; id < 5; ++id) {
        Image img = ReadPng(dir / "cards" / ("surface" + std::to_string(id) + ".png"));
        EXPECT_EQ(img.w, id == 1 ? 1600 : 800) << id;
        EXPECT_EQ(img.h, id == 1 ? 960 : 480) << id;
        // The 14-pixel text row (at y 400..413) holds dark glyph pixels.
        int dark = 0;
        for (int y = 400; y < 414 && y < img.h; ++y)
            for (int x = 20; x < 300; ++x) {
                const uint8_t* p = &img.rgb[((size_t)y * img.w + x) * 3];
                dark += p[0] < 80 && p[1] < 80 && p[2] < 80;
            }
        EXPECT_GT(dark, 100) << id;
    }
}

}  // namespace
