// PNG snapshots of the RGB565 back buffer through libpng. Each 5- or 6-bit channel is
// widened to 8 bits by repeating its top bits, so white stays 255 and black 0. The file is
// created new in a folder of this user (plat_internal.h), never through a planted link.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/plat_internal.h"

int qdx_plat_WritePng565(const char* hostPath, const uint16_t* pixels, int width, int height, int pitch)
{
    if (!hostPath || !pixels || width <= 0 || height <= 0 || pitch < width) return -1;
    int fd = qdx_plat_CreateFreshFile(hostPath);
    FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return -1;
    }
    std::vector<uint8_t> row((size_t)width * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(hostPath);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + (size_t)y * pitch;
        for (int x = 0; x < width; ++x) {
            uint16_t p = src[x];
            uint8_t r = (uint8_t)((p >> 11) & 0x1F), g = (uint8_t)((p >> 5) & 0x3F), b = (uint8_t)(p & 0x1F);
            row[(size_t)x * 3 + 0] = (uint8_t)((r << 3) | (r >> 2));
            row[(size_t)x * 3 + 1] = (uint8_t)((g << 2) | (g >> 4));
            row[(size_t)x * 3 + 2] = (uint8_t)((b << 3) | (b >> 2));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 0 : -1;
}
