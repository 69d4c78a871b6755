// render.h - turns the encoder's packed bitmap into pictures people can scan.
//
// Everything here is pure: bytes in, bytes out. Reading files, checking the
// terminal and writing the result belong to the program around it.
#ifndef QR_RENDER_RENDER_H
#define QR_RENDER_RENDER_H

#include <string>
#include <vector>

namespace qrrender {

// A QR Code symbol as a square of modules; true is dark.
struct Symbol {
    int width = 0;
    std::vector<bool> modules; // module (x, y) at y * width + x

    bool IsDark(int x, int y) const {
        return modules[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)];
    }
};

// Reads the packed bitmap that EncodeData writes: module (x, y) is bit
// y * W + x counted from the most significant bit of byte 0, rows unpadded,
// ceil(W * W / 8) bytes. The byte count decides the version. Returns an empty
// string on success, otherwise what is wrong with the bytes (one line, no file
// name, no trailing newline) and leaves `symbol` untouched.
std::string ParseBitmap(const std::string &bytes, Symbol &symbol);

// The inverse of ParseBitmap, for tools and tests that build symbols by hand.
std::string PackBitmap(const Symbol &symbol);

enum class Format { kUtf8, kAscii, kSvg, kPng, kPbm };

// How a symbol is drawn. The light border around the symbol is the quiet zone
// that ISO/IEC 18004 asks for (4 modules); readers find the finder patterns by
// the contrast against it.
struct Look {
    int quietZone = 4; // modules of light border on every side
    int scale = 8;     // pixels per module (svg, png, pbm)
    bool invert = false;
};

// Limits of the options, checked by the command line.
constexpr int kMaxQuietZone = 100;
constexpr int kMaxScale = 100;

// Parses a format name ("utf8", "ascii", "svg", "png", "pbm"); false when the
// name is unknown.
bool ParseFormatName(const std::string &name, Format &format);
const char *FormatName(Format format);

// True for the formats that are binary data, not text for a terminal.
bool IsBinaryFormat(Format format);

// Each renderer returns the complete file content.
//
// utf8: two module rows per text line. A terminal draws a glyph in its
// foreground colour over its background colour, and themes disagree on which
// of the two is dark, so every cell sets its colours explicitly: 256-colour
// black and white, which themes do not remap. The background is the colour of
// the upper module, and the lower module is either the same (a space, which
// fills the whole cell) or drawn in the foreground colour as the lower half
// block U+2584. Terminals that draw that glyph from a font whose block does
// not reach the top of the line still show the right colour there, since it
// is the background. Each line resets the colours before its newline.
// `invert` swaps black and white.
std::string RenderUtf8(const Symbol &symbol, const Look &look);
// ascii: one text line per module row, "##" for a dark module and two spaces
// for a light one; a terminal cell is about twice as tall as it is wide, so
// two characters make a square module. `invert` swaps the characters, for dark
// terminal themes.
std::string RenderAscii(const Symbol &symbol, const Look &look);
// svg: a light background rectangle and one path of the dark modules, in a
// viewBox measured in modules; width and height are scale pixels per module.
std::string RenderSvg(const Symbol &symbol, const Look &look);
// pbm: binary netpbm (P4), 1 for black.
std::string RenderPbm(const Symbol &symbol, const Look &look);
// png: 1-bit greyscale through libpng. Throws std::runtime_error if libpng
// fails (it can only run out of memory here).
std::string RenderPng(const Symbol &symbol, const Look &look);

std::string Render(Format format, const Symbol &symbol, const Look &look);

// The picture as a grid of pixels, quiet zone and scale included, before it is
// encoded into a file format: `dark` holds one entry per pixel, row by row.
struct Raster {
    int size = 0; // width and height in pixels
    std::vector<bool> dark;
};
Raster Rasterize(const Symbol &symbol, const Look &look);

} // namespace qrrender

#endif // QR_RENDER_RENDER_H
