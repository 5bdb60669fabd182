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
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return img;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return Image{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    img.w = (int)png_get_image_width(png, info);
    img.h = (int)png_get_image_height(png, info);
    img.rgb.resize((size_t)img.w * img.h * 3);
    for (int y = 0; y < img.h; ++y) png_read_row(png, &img.rgb[(size_t)y * img.w * 3], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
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
