// render.h - turns the encoder's packed bitmap into pictures people can scan.
//
// Everything here is pure: bytes in, bytes out. Reading files, checking the
// terminal and writing the result belong to the program around it.
#ifndef QR_RENDER_RENDER_H
#define QR_RENDER_RENDER_H

#include <cstddef>
#include <string>
#include <vector>

namespace qrrender {

// A symbol of the QR family as a rectangle of modules (square for QR Code and
// Micro QR, oblong for rMQR); true is dark.
struct Symbol {
    int width = 0;             // columns
    int height = 0;            // rows; 0 stands for `width` (a square symbol)
    std::vector<bool> modules; // module (x, y) at y * width + x

    int Rows() const {
        return height > 0 ? height : width;
    }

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

// The same bitmap for a symbol whose size is known: `width` columns and
// `height` rows, ceil(width * height / 8) bytes, unused low bits of the last
// byte clear. Returns the problem as one line when the bytes do not fit it.
std::string ParseBitmap(const std::string &bytes, int width, int height, Symbol &symbol);

// The bitmap of any symbol of the QR family, as qr-encode -t bitmap writes
// it. The byte count decides the size when one symbol size has it (QR Code
// versions 1 to 40 keep the reading of ParseBitmap above). Three QR Code
// sizes share their byte count with an rMQR size, and three pairs of rMQR
// sizes share theirs; such a bitmap is drawn at the one size whose finder
// patterns stand where that family puts them, and refused (with the sizes
// it could be, for --size) when that does not single one out.
std::string ParseAnyBitmap(const std::string &bytes, Symbol &symbol);

// Reads a symbol size by its name: a QR Code version "1".."40", a Micro QR
// version "M1".."M4" or an rMQR size "R7x43".."R17x139" (R, rows, x,
// columns, as ISO/IEC 23941 names them). True when it names one; `width`
// gets the columns and `height` the rows.
bool ParseSymbolSize(const std::string &text, int &width, int &height);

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
    // utf8: colours set by escape sequences; false (NO_COLOR, TERM=dumb):
    // none, the picture in the terminal's own colours.
    bool escapes = true;
    // Colours of svg and png as 0xRRGGBBAA; the defaults draw black on
    // white (png then stays 1-bit greyscale).
    unsigned long foreground = kBlack;
    unsigned long background = kWhite;
    static constexpr unsigned long kBlack = 0x000000FFUL;
    static constexpr unsigned long kWhite = 0xFFFFFFFFUL;
};

// Reads a colour written RRGGBB or RRGGBBAA in hexadecimal digits (either
// case) as 0xRRGGBBAA; false when it is neither.
bool ParseColour(const std::string &text, unsigned long &colour);

// The contrast ratio of two colours by WCAG 2's formula, (L1 + 0.05) / (L2 +
// 0.05) for the relative luminances of the lighter and the darker, from 1 to
// 21. Translucent colours are first laid over white (the background) and
// over the background (the foreground), as a viewer shows them on a page.
double ContrastRatio(unsigned long foreground, unsigned long background);

// Readers need a contrast ratio of at least this between the two colours.
constexpr double kMinimumContrast = 3.0;

// Where a renderer's bytes go, in pieces as they are made, so that no
// picture is ever held whole.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void Write(const void *data, size_t size) = 0;
    // True once a write has failed; the renderers then stop early.
    virtual bool Failed() const {
        return false;
    }
    void Write(const std::string &text) {
        Write(text.data(), text.size());
    }
};

// Collects everything in a string.
class StringSink : public Sink {
  public:
    void Write(const void *data, size_t size) override {
        text.append(static_cast<const char *>(data), size);
    }
    using Sink::Write;
    std::string text;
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
//
// Without `escapes`, the dark modules are drawn in the terminal's foreground
// colour as blocks (U+2588 full, U+2580 upper half, U+2584 lower half) and
// the light ones are spaces: right on a light background, and on a dark one
// with `invert`, which draws the light modules instead.
std::string RenderUtf8(const Symbol &symbol, const Look &look);
// ascii: one text line per module row, "##" for a dark module and two spaces
// for a light one; a terminal cell is about twice as tall as it is wide, so
// two characters make a square module. `invert` swaps the characters, for dark
// terminal themes.
std::string RenderAscii(const Symbol &symbol, const Look &look);
// svg: a light background rectangle and one path of the dark modules, in a
// viewBox measured in modules; width and height are scale pixels per module.
// Colours as #rrggbb, with fill-opacity for a colour that is not opaque.
std::string RenderSvg(const Symbol &symbol, const Look &look);
// pbm: binary netpbm (P4), 1 for black.
std::string RenderPbm(const Symbol &symbol, const Look &look);
// png: 1-bit greyscale through libpng, or with colours given a 1-bit palette
// of the two (and their transparency). Throws std::runtime_error if libpng
// fails (it can only run out of memory here).
std::string RenderPng(const Symbol &symbol, const Look &look);

std::string Render(Format format, const Symbol &symbol, const Look &look);

// Streams the picture to `sink` as it is made: svg, png and pbm row by row,
// so memory stays the same at every scale. Throws std::runtime_error if
// libpng fails for another reason than the sink.
void Render(Format format, const Symbol &symbol, const Look &look, Sink &sink);
void RenderSvg(const Symbol &symbol, const Look &look, Sink &sink);
void RenderPbm(const Symbol &symbol, const Look &look, Sink &sink);
void RenderPng(const Symbol &symbol, const Look &look, Sink &sink);

// The picture as a grid of pixels, quiet zone and scale included, before it is
// encoded into a file format: `dark` holds one entry per pixel, row by row.
// For tests and small pictures; the formats make one row at a time.
struct Raster {
    int size = 0;   // width in pixels
    int height = 0; // height in pixels (equal to size for a square symbol)
    std::vector<bool> dark;
};
Raster Rasterize(const Symbol &symbol, const Look &look);

// Pixel row `py` of the picture: `dark` gets one entry per pixel.
void PixelRow(const Symbol &symbol, const Look &look, int py, std::vector<bool> &dark);
// Packs a pixel row eight pixels a byte, most significant bit first: a dark
// pixel is a set bit when `setForDark`, otherwise a clear one.
void PackRow(const std::vector<bool> &dark, bool setForDark, std::vector<unsigned char> &bytes);
// PackRow(PixelRow(...)) in one step, straight from the modules: what the
// png and pbm formats write for each row.
void PackedPixelRow(const Symbol &symbol, const Look &look, int py, bool setForDark,
                    std::vector<unsigned char> &bytes);

} // namespace qrrender

#endif // QR_RENDER_RENDER_H
