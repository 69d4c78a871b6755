// png_format.cpp - the PNG format, 1-bit greyscale through libpng.
#include "render.h"

#include <png.h>

#include <new>
#include <stdexcept>

namespace qrrender {

namespace {

// libpng reports errors by longjmp. The functions that can be left that way
// hold no C++ objects with destructors; the output string lives in the caller.

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    auto *out = static_cast<std::string *>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->append(reinterpret_cast<const char *>(data), length);
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed) {
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool EncodeGreyPng(std::string *out, const unsigned char *rows, png_uint_32 side, size_t rowBytes) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendToString, FlushNothing);
    png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Row filters do not help 1-bit pictures; the best compression is cheap at
    // this size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < side; ++y) {
        png_write_row(png, rows + y * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string RenderPng(const Symbol &symbol, const Look &look) {
    const Raster raster = Rasterize(symbol, look);
    const size_t side = static_cast<size_t>(raster.size);
    const size_t rowBytes = (side + 7) / 8;
    // In a greyscale PNG a set bit is white: start all white, clear the dark.
    std::vector<unsigned char> rows(rowBytes * side, 0xFF);
    for (size_t py = 0; py < side; ++py) {
        for (size_t px = 0; px < side; ++px) {
            if (raster.dark[py * side + px]) {
                rows[py * rowBytes + px / 8] &= static_cast<unsigned char>(~(0x80U >> (px % 8)));
            }
        }
    }
    std::string png;
    if (!EncodeGreyPng(&png, rows.data(), static_cast<png_uint_32>(side), rowBytes)) {
        throw std::runtime_error("libpng could not encode the picture");
    }
    return png;
}

} // namespace qrrender
