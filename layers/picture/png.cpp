// png.cpp - png through libpng's row interface: 1-bit greyscale, or a 1-bit
// palette of the two colours when colours are given.
#include "picture_internal.h"

#include <cmath>
#include <png.h>
#include <zlib.h>

namespace qrpicture {

namespace {

// libpng reports errors by longjmp. The functions that can be left that way
// hold no C++ objects with destructors: the rows live in the caller, and the
// sink's own failures are reported by png_error.

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
    auto *sink = static_cast<Sink *>(png_get_io_ptr(png));
    sink->Write(data, length);
    if (sink->Failed()) {
        png_error(png, "the output failed");
    }
}

void FlushNothing(png_structp) {}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// What the rows' bits mean and the colours of a palette.
struct PngColours {
    bool palette = false;
    png_color entries[2] = {}; // 0: light, 1: dark
    png_byte alpha[2] = {};    // their opacity
    bool translucent = false;
};

// Makes the rows one at a time; the rows of one module row are alike.
struct RowMaker {
    const Canvas &canvas;
    const qr_picture_options &options;
    bool setForDark;
    std::string bytes;

    png_bytep At(png_uint_32 y) {
        if (y % static_cast<png_uint_32>(options.scale) == 0) {
            PackedPixelRow(canvas, options, static_cast<int>(y), setForDark, bytes);
        }
        return reinterpret_cast<png_bytep>(&bytes[0]);
    }
};

// False when libpng fails; the sink tells whether it was the output.
bool EncodePng(Sink &sink, png_uint_32 side, png_uint_32 height, int dpi, const PngColours &colours,
               RowMaker &rows) {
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
    png_set_write_fn(png, &sink, WriteToSink, FlushNothing);
    png_set_IHDR(png, info, side, height, 1,
                 colours.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colours.palette) {
        png_set_PLTE(png, info, colours.entries, 2);
        if (colours.translucent) {
            png_set_tRNS(png, info, colours.alpha, 2, nullptr);
        }
    }
    // Row filters do not help 1-bit pictures. zlib's level, hash table size
    // (memory level) and strategy were chosen by measurement
    // (bench/bench_batch.cpp, BM_DeflateRows, a version 4 symbol at scale 4):
    // level 4, memory level 4 and Z_FILTERED make the smallest files of all
    // the settings tried, at a fifth of the time of level 9 with the default
    // table, whose 128 KiB are cleared for every picture.
    if (dpi > 0) {
        // pHYs counts pixels per metre: 300 dpi is 11811, read back as 300.
        const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 4);
    png_set_compression_mem_level(png, 4);
    png_set_compression_strategy(png, Z_FILTERED);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_write_row(png, rows.At(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

png_color ColourOf(unsigned long rgba) {
    return png_color{static_cast<png_byte>(rgba >> 24), static_cast<png_byte>(rgba >> 16),
                     static_cast<png_byte>(rgba >> 8)};
}

} // namespace

bool DrawPng(const Canvas &canvas, const qr_picture_options &options, Sink &sink) {
    PngColours colours;
    colours.palette =
        options.foreground != QR_PICTURE_BLACK || options.background != QR_PICTURE_WHITE;
    colours.entries[0] = ColourOf(options.background);
    colours.entries[1] = ColourOf(options.foreground);
    colours.alpha[0] = static_cast<png_byte>(options.background & 0xFF);
    colours.alpha[1] = static_cast<png_byte>(options.foreground & 0xFF);
    colours.translucent = colours.alpha[0] != 0xFF || colours.alpha[1] != 0xFF;
    // In a greyscale PNG a set bit is white; in the palette, index 1 is the
    // foreground. PackedPixelRow already applies invert.
    RowMaker rows{canvas, options, colours.palette, {}};
    const int side = canvas.Columns() * options.scale;
    const int height = canvas.Rows() * options.scale;
    return EncodePng(sink, static_cast<png_uint_32>(side), static_cast<png_uint_32>(height),
                     options.dpi, colours, rows);
}

} // namespace qrpicture
