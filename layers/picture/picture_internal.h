// picture_internal.h - what the formats of the picture layer share inside:
// the symbol read through qr_module_at, with its quiet zone, and the sink
// over the caller's write callback.
#ifndef QR_PICTURE_INTERNAL_H
#define QR_PICTURE_INTERNAL_H

#include "qr_encode.h"
#include "qr_picture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qrpicture {

// The caller's callback; after its first failure nothing more is written.
class Sink {
  public:
    Sink(qr_picture_write_fn write, void *context) : write_(write), context_(context) {}
    void Write(const void *data, size_t size) {
        if (!failed_ && size > 0 && write_(context_, data, size) != 0) {
            failed_ = true;
        }
    }
    void Write(const std::string &text) {
        Write(text.data(), text.size());
    }
    bool Failed() const {
        return failed_;
    }

  private:
    qr_picture_write_fn write_;
    void *context_;
    bool failed_ = false;
};

// The packed symbol with its quiet zone, addressed in modules from the
// top-left corner of the border. Positions outside the symbol count as
// light, so utf8 can fill the lower half of its last line.
class Canvas {
  public:
    Canvas(const unsigned char *bitmap, int width, int height, int margin)
        : bitmap_(bitmap), width_(width), height_(height), margin_(margin),
          columns_(width + 2 * margin), rows_(height + 2 * margin) {}

    int Columns() const {
        return columns_;
    }
    int Rows() const {
        return rows_;
    }
    int Margin() const {
        return margin_;
    }
    int SymbolWidth() const {
        return width_;
    }
    int SymbolHeight() const {
        return height_;
    }
    // Module (x, y) of the symbol itself.
    bool SymbolDark(int x, int y) const {
        return y < height_ && qr_module_at(bitmap_, width_, x, y) != 0;
    }
    bool IsDark(int column, int row) const {
        return SymbolDark(column - margin_, row - margin_);
    }

  private:
    const unsigned char *bitmap_;
    int width_;
    int height_;
    int margin_;
    int columns_;
    int rows_;
};

// Pixel row `py` packed eight pixels a byte, most significant bit first; a
// dark pixel (after invert) is a set bit when `setForDark`, otherwise a clear
// one, and the bits after the last pixel count as light. What png and pbm
// write for each row.
void PackedPixelRow(const Canvas &canvas, const qr_picture_options &options, int py,
                    bool setForDark, std::string &bytes);

// Whether the symbol has any dark module (a path of none is left out).
bool AnyDark(const Canvas &canvas);

// Calls run(x, length) for each horizontal run of dark modules in row `y` of
// the symbol, left to right: the vector outputs draw one rectangle a run.
template <typename Run> void ForEachDarkRun(const Canvas &canvas, int y, Run run) {
    const int width = canvas.SymbolWidth();
    for (int x = 0; x < width;) {
        if (!canvas.SymbolDark(x, y)) {
            ++x;
            continue;
        }
        int length = 1;
        while (x + length < width && canvas.SymbolDark(x + length, y)) {
            ++length;
        }
        run(x, length);
        x += length;
    }
}

// png through libpng, with a pHYs chunk when options.dpi is set; false when
// libpng fails for another reason than the sink.
bool DrawPng(const Canvas &canvas, const qr_picture_options &options, Sink &sink);

// pdf and eps at `moduleMm` a module (vector.cpp).
void DrawPdf(const Canvas &canvas, const qr_picture_options &options, double moduleMm, Sink &sink);
void DrawEps(const Canvas &canvas, const qr_picture_options &options, double moduleMm, Sink &sink);

// pdf's objects written in order, their offsets counted as they go for the
// cross-reference table (vector.cpp): the one symbol's page and a sheet's
// pages alike. Objects are numbered from 1 in the order reserved.
class PdfWriter {
  public:
    explicit PdfWriter(Sink &sink) : sink_(sink) {}
    void Write(const std::string &text) {
        sink_.Write(text);
        count_ += text.size();
    }
    bool Failed() const {
        return sink_.Failed();
    }
    void Header();
    // A number for an object written later (a sheet's page tree, at its end).
    int Reserve();
    // Writes an object under the next number, or one reserved; returns it.
    int Object(const std::string &body);
    int Object(int number, const std::string &body);
    // A content stream under the next number, its length the object after
    // it (written by EndStream), so that the stream is written as it is made.
    int BeginStream();
    void EndStream();
    // The cross-reference table and the trailer.
    void Finish(int root);

  private:
    Sink &sink_;
    size_t count_ = 0;
    size_t streamStart_ = 0;
    std::vector<size_t> offsets_; // of object n at n - 1
};

// The symbol's operators in a content stream, its quiet zone's top-left
// corner at (`left`, `top`) points, `points` a module: the light square and
// the dark modules as one path (the one path writer of pdf and its sheets).
void PdfSymbol(const Canvas &canvas, const qr_picture_options &options, double points,
               const std::string &left, const std::string &top, PdfWriter &out);
// A page's /ExtGState for translucent colours, or "".
std::string PdfGraphicsStates(const qr_picture_options &options);
// A number of points as pdf writes it (6 decimals at most), a side of a page
// (cut, never rounded up), and "r g b" of a 0xRRGGBBAA colour.
std::string PdfNumber(double points);
std::string PdfSide(double points);
std::string PdfColour(unsigned long rgba);
constexpr double kPointsPerMm = 72.0 / 25.4;

// Without a physical size, pdf and eps draw a module this size.
constexpr double kDefaultModuleMm = 0.5;

// The options' physical size for a symbol `width` modules wide (rules.cpp):
// the module in millimetres (0: none; pdf and eps get kDefaultModuleMm) and
// the pixels a module (options.scale, or the length at options.dpi for png
// and pbm). Returns QR_PICTURE_OK, QR_PICTURE_SIZE_WARNING or
// QR_PICTURE_ARGUMENT, with `message` for the last two.
int ResolveSize(qr_picture_type type, int width, const qr_picture_options &options,
                double &moduleMm, int &scale, std::string &message);

// A length in millimetres for messages, six significant digits: "0.5mm".
std::string Millimetres(double mm);

// `top` (0xRRGGBBAA) laid over the opaque 0xRRGGBB colour `below`, as 0xRRGGBB.
unsigned long Over(unsigned long top, unsigned long below);

} // namespace qrpicture

#endif // QR_PICTURE_INTERNAL_H
