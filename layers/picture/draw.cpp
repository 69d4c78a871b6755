// draw.cpp - qr_picture_draw: the text, SVG, PBM and bitmap outputs, each
// drawn row by row from the packed symbol, and the data URI around svg and
// png.
#include "picture_internal.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace qrpicture {

namespace {

// utf8 without escapes: the drawn modules (the dark ones, or the light ones
// when inverted) in the terminal's foreground colour as blocks, the others
// as spaces; right on a light background, and inverted on a dark one.
void DrawUtf8Plain(const Canvas &canvas, const qr_picture_options &options, Sink &sink) {
    static const char *const kCells[] = {
        " ",            // neither half
        "\xe2\x96\x84", // U+2584 lower half block
        "\xe2\x96\x80", // U+2580 upper half block
        "\xe2\x96\x88", // U+2588 full block
    };
    const bool invert = options.invert != 0;
    std::string line;
    for (int row = 0; row < canvas.Rows() && !sink.Failed(); row += 2) {
        line.clear();
        for (int column = 0; column < canvas.Columns(); ++column) {
            const bool top = canvas.IsDark(column, row) != invert;
            const bool bottom = canvas.IsDark(column, row + 1) != invert;
            line += kCells[(top ? 2 : 0) + (bottom ? 1 : 0)];
        }
        line += '\n';
        sink.Write(line);
    }
}

// utf8: two module rows a line. Themes disagree on which of a terminal's
// two colours is dark, so every cell sets its colours: 256-colour black (16)
// and white (231) of the fixed 6x6x6 cube, which themes do not remap. The
// background is the upper module's colour; the lower one is the same (a
// space fills the cell) or the foreground of the lower half block U+2584,
// so a font whose block falls short of the top still shows the right colour
// there. Each line resets the colours before its newline.
void DrawUtf8(const Canvas &canvas, const qr_picture_options &options, Sink &sink) {
    if (options.escapes == 0) {
        DrawUtf8Plain(canvas, options, sink);
        return;
    }
    const int dark = options.invert != 0 ? 231 : 16;
    const int light = options.invert != 0 ? 16 : 231;
    static const char *const kLowerHalfBlock = "\xe2\x96\x84"; // U+2584
    std::string line;
    for (int row = 0; row < canvas.Rows() && !sink.Failed(); row += 2) {
        line.clear();
        // Colours are sent only when they change; -1 stands for "not set yet".
        int foreground = -1;
        int background = -1;
        for (int column = 0; column < canvas.Columns(); ++column) {
            const int top = canvas.IsDark(column, row) ? dark : light;
            const int bottom = canvas.IsDark(column, row + 1) ? dark : light;
            std::string change;
            if (background != top) {
                background = top;
                change += "48;5;" + std::to_string(top);
            }
            if (bottom != top && foreground != bottom) {
                foreground = bottom;
                change +=
                    (change.empty() ? "" : ";") + std::string("38;5;") + std::to_string(bottom);
            }
            if (!change.empty()) {
                line += "\x1b[" + change + 'm';
            }
            line += bottom != top ? kLowerHalfBlock : " ";
        }
        line += "\x1b[0m\n";
        sink.Write(line);
    }
}

// ascii: one line a module row; a terminal cell is about twice as tall as it
// is wide, so two characters make a square module.
void DrawAscii(const Canvas &canvas, const qr_picture_options &options, Sink &sink) {
    std::string line;
    for (int row = 0; row < canvas.Rows() && !sink.Failed(); ++row) {
        line.clear();
        for (int column = 0; column < canvas.Columns(); ++column) {
            line += canvas.IsDark(column, row) != (options.invert != 0) ? "##" : "  ";
        }
        line += '\n';
        sink.Write(line);
    }
}

// Appends `value` in decimal without a temporary string: the SVG path has
// hundreds of numbers.
void AppendNumber(std::string &text, int value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

// "#rrggbb" and, for a translucent colour, its opacity as an attribute.
std::string SvgFill(unsigned long colour) {
    char text[64];
    std::snprintf(text, sizeof text, "fill=\"#%06lx\"", colour >> 8);
    std::string fill = text;
    if ((colour & 0xFF) != 0xFF) {
        std::snprintf(text, sizeof text, " fill-opacity=\"%.3g\"",
                      static_cast<double>(colour & 0xFF) / 255.0);
        fill += text;
    }
    return fill;
}

} // namespace

bool AnyDark(const Canvas &canvas) {
    for (int y = 0; y < canvas.SymbolHeight(); ++y) {
        for (int x = 0; x < canvas.SymbolWidth(); ++x) {
            if (canvas.SymbolDark(x, y)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// A length for the svg's width and height: up to six decimals, no trailing
// zeros.
std::string SvgLength(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string length = text;
    length.erase(length.find_last_not_of('0') + 1);
    if (length.back() == '.') {
        length.pop_back();
    }
    return length;
}

// svg: a viewBox measured in modules; width and height at scale pixels a
// module, or in mm at `moduleMm`, or none for inline HTML; colours as
// #rrggbb, with fill-opacity for one not opaque.
void DrawSvg(const Canvas &canvas, const qr_picture_options &options, double moduleMm, Sink &sink) {
    const std::string size = std::to_string(canvas.Columns());
    const std::string rows = std::to_string(canvas.Rows());
    const std::string pixels = moduleMm > 0 ? SvgLength(canvas.Columns() * moduleMm) + "mm"
                                            : std::to_string(canvas.Columns() * options.scale);
    const std::string pixelRows = moduleMm > 0 ? SvgLength(canvas.Rows() * moduleMm) + "mm"
                                               : std::to_string(canvas.Rows() * options.scale);
    const bool invert = options.invert != 0;
    const bool coloured =
        options.foreground != QR_PICTURE_BLACK || options.background != QR_PICTURE_WHITE;
    const unsigned long lightColour = invert ? options.foreground : options.background;
    const unsigned long darkColour = invert ? options.background : options.foreground;
    const std::string light = coloured ? SvgFill(lightColour)
                              : invert ? "fill=\"#000\""
                                       : "fill=\"#fff\"";
    const std::string dark = coloured ? SvgFill(darkColour)
                             : invert ? "fill=\"#fff\""
                                      : "fill=\"#000\"";

    if (options.svg_inline == 0) {
        sink.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    }
    sink.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" " +
               (options.svg_inline == 0 ? "width=\"" + pixels + "\" height=\"" + pixelRows + "\" "
                                        : std::string()) +
               "viewBox=\"0 0 " + size + ' ' + rows + "\" shape-rendering=\"crispEdges\">\n");
    sink.Write("<rect width=\"" + size + "\" height=\"" + rows + "\" " + light + "/>\n");
    if (AnyDark(canvas)) {
        sink.Write("<path " + dark + " d=\"");
        std::string path; // one row's runs, its memory kept from row to row
        // One closed rectangle per horizontal run of dark modules keeps the
        // path short without the cost of tracing outlines.
        for (int y = 0; y < canvas.SymbolHeight() && !sink.Failed(); ++y) {
            path.clear();
            ForEachDarkRun(canvas, y, [&](int x, int run) {
                path += 'M';
                AppendNumber(path, x + canvas.Margin());
                path += ' ';
                AppendNumber(path, y + canvas.Margin());
                path += 'h';
                AppendNumber(path, run);
                path += "v1h-";
                AppendNumber(path, run);
                path += 'z';
            });
            sink.Write(path);
        }
        sink.Write("\"/>\n");
    }
    sink.Write("</svg>\n");
}

// pbm: binary netpbm (P4), 1 for black; the rows of a scaled module are
// alike, so each distinct row is made once.
void DrawPbm(const Canvas &canvas, const qr_picture_options &options, Sink &sink) {
    const int side = canvas.Columns() * options.scale;
    const int height = canvas.Rows() * options.scale;
    sink.Write("P4\n" + std::to_string(side) + ' ' + std::to_string(height) + '\n');
    std::string bytes;
    for (int py = 0; py < height && !sink.Failed(); ++py) {
        if (py % options.scale == 0) {
            PackedPixelRow(canvas, options, py, true, bytes);
        }
        sink.Write(bytes);
    }
}

// A data: URI of what is written through it, to the sink beneath: png as
// base64, svg percent-encoded where a URI may not hold the character or an
// HTML attribute would end (RFC 3986's unreserved and sub-delimiters but
// the quotes and '&', and ':', '@', '/', '?' stay), then a newline.
class DataUri {
  public:
    DataUri(Sink &below, bool base64) : below_(below), base64_(base64) {
        below_.Write(base64 ? "data:image/png;base64," : "data:image/svg+xml,");
    }
    static int Write(void *context, const void *data, size_t size) {
        auto *uri = static_cast<DataUri *>(context);
        const auto *bytes = static_cast<const unsigned char *>(data);
        uri->text_.clear();
        for (size_t k = 0; k < size; ++k) {
            uri->base64_ ? uri->AddBase64(bytes[k]) : uri->AddPercent(bytes[k]);
        }
        uri->below_.Write(uri->text_);
        return uri->below_.Failed() ? 1 : 0;
    }
    // The last bytes of base64 and the newline.
    void Finish() {
        text_.clear();
        if (held_ > 0) {
            const unsigned value = group_ << (8 * (3 - held_));
            for (int k = 0; k < 4; ++k) {
                text_ += k <= held_ ? kAlphabet[(value >> (18 - 6 * k)) & 0x3F] : '=';
            }
        }
        text_ += '\n';
        below_.Write(text_);
    }

  private:
    static constexpr const char *kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    void AddBase64(unsigned char byte) {
        group_ = (group_ << 8) | byte;
        if (++held_ == 3) {
            for (int k = 0; k < 4; ++k) {
                text_ += kAlphabet[(group_ >> (18 - 6 * k)) & 0x3F];
            }
            group_ = 0;
            held_ = 0;
        }
    }
    void AddPercent(unsigned char byte) {
        static const char kKept[] = "-._~!$()*+,;=:@/?";
        const bool alphanumeric = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                  (byte >= '0' && byte <= '9');
        if (alphanumeric || (byte != 0 && std::strchr(kKept, byte) != nullptr)) {
            text_ += static_cast<char>(byte);
            return;
        }
        static const char kHex[] = "0123456789ABCDEF";
        text_ += '%';
        text_ += kHex[byte >> 4];
        text_ += kHex[byte & 0xF];
    }

    Sink &below_;
    bool base64_;
    unsigned group_ = 0; // base64: the bytes held, up to three
    int held_ = 0;
    std::string text_;
};

bool ValidOptions(const qr_picture_options &options) {
    return options.margin >= 0 && options.margin <= QR_PICTURE_MAX_MARGIN && options.scale >= 1 &&
           options.scale <= QR_PICTURE_MAX_SCALE;
}

// The picture itself, into `sink`; false when libpng failed.
bool DrawType(qr_picture_type type, const Canvas &canvas, const qr_picture_options &options,
              double moduleMm, Sink &sink) {
    switch (type) {
    case QR_PICTURE_UTF8:
        DrawUtf8(canvas, options, sink);
        return true;
    case QR_PICTURE_ASCII:
        DrawAscii(canvas, options, sink);
        return true;
    case QR_PICTURE_SVG:
        DrawSvg(canvas, options, moduleMm, sink);
        return true;
    case QR_PICTURE_PNG:
        return DrawPng(canvas, options, sink);
    case QR_PICTURE_PBM:
        DrawPbm(canvas, options, sink);
        return true;
    case QR_PICTURE_PDF:
        DrawPdf(canvas, options, moduleMm, sink);
        return true;
    case QR_PICTURE_EPS:
        DrawEps(canvas, options, moduleMm, sink);
        return true;
    case QR_PICTURE_BITMAP:
        break;
    }
    return true;
}

} // namespace

void PackedPixelRow(const Canvas &canvas, const qr_picture_options &options, int py,
                    bool setForDark, std::string &bytes) {
    const int row = py / options.scale;
    const auto scale = static_cast<size_t>(options.scale);
    bytes.assign((static_cast<size_t>(canvas.Columns()) * scale + 7) / 8, '\0');
    size_t px = 0;
    for (int column = 0; column < canvas.Columns(); ++column, px += scale) {
        if (canvas.IsDark(column, row) != (options.invert != 0)) {
            for (size_t k = px; k < px + scale; ++k) {
                bytes[k / 8] = static_cast<char>(static_cast<unsigned char>(bytes[k / 8]) |
                                                 (0x80U >> (k % 8)));
            }
        }
    }
    if (!setForDark) {
        // The bits after the last pixel count as light, set here as well.
        for (char &byte : bytes) {
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ 0xFFU);
        }
    }
}

} // namespace qrpicture

extern "C" qr_picture_options qr_picture_defaults(void) {
    qr_picture_options options;
    options.margin = 4;
    options.scale = 8;
    options.invert = 0;
    options.escapes = 1;
    options.foreground = QR_PICTURE_BLACK;
    options.background = QR_PICTURE_WHITE;
    options.module_mm = 0;
    options.symbol_mm = 0;
    options.dpi = 0;
    options.data_uri = 0;
    options.svg_inline = 0;
    return options;
}

extern "C" int qr_picture_draw(qr_picture_type type, const unsigned char *bitmap, int width,
                               int height, const qr_picture_options *options,
                               qr_picture_write_fn write, void *context) {
    using namespace qrpicture;
    if (bitmap == nullptr || options == nullptr || write == nullptr || width <= 0 || height <= 0 ||
        height > width || !ValidOptions(*options)) {
        return QR_PICTURE_ARGUMENT;
    }
    if (static_cast<int>(type) < 0 || static_cast<int>(type) >= QR_PICTURE_TYPE_COUNT) {
        return QR_PICTURE_ARGUMENT;
    }
    Sink sink(write, context);
    if (type == QR_PICTURE_BITMAP) {
        sink.Write(bitmap, (static_cast<size_t>(width) * static_cast<size_t>(height) + 7) / 8);
        return sink.Failed() ? QR_PICTURE_WRITE_FAILED : QR_PICTURE_OK;
    }
    double moduleMm = 0;
    qr_picture_options sized = *options;
    std::string ignored;
    if (ResolveSize(type, width, *options, moduleMm, sized.scale, ignored) == QR_PICTURE_ARGUMENT) {
        return QR_PICTURE_ARGUMENT;
    }
    const Canvas canvas(bitmap, width, height, options->margin);
    const bool uri = options->data_uri != 0 && (type == QR_PICTURE_SVG || type == QR_PICTURE_PNG);
    bool drawn = true;
    if (uri) {
        DataUri encoder(sink, type == QR_PICTURE_PNG);
        Sink encoded(DataUri::Write, &encoder);
        drawn = DrawType(type, canvas, sized, moduleMm, encoded);
        if (drawn && !encoded.Failed()) {
            encoder.Finish();
        }
    } else {
        drawn = DrawType(type, canvas, sized, moduleMm, sink);
    }
    if (!drawn && !sink.Failed()) {
        return QR_PICTURE_NO_MEMORY;
    }
    return sink.Failed() ? QR_PICTURE_WRITE_FAILED : QR_PICTURE_OK;
}
