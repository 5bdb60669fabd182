// See surface_png.h. libpng reports errors by a long jump, so everything it may leave behind
// is released on that path as well.
#include "tools/common/surface_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool qdx_tools_WriteSurfacePng(const char* path, const RasterView* v)
{
    if (!path || !v || !v->pixels || v->width <= 0 || v->height <= 0) return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before the jump point, so that a long jump finds it in a defined state.
    std::vector<uint8_t> row((size_t)v->width * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)v->width, (png_uint_32)v->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_bgr(png);  // the widened pixels are blue, green, red
    png_write_info(png, info);
    for (int y = 0; y < v->height; ++y) {
        const uint16_t* src =
            reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(v->pixels) + (size_t)y * v->pitch);
        qdx_gfx_WidenRgb565(src, v->width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
