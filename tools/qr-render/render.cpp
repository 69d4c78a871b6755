// render.cpp - bitmap parsing, colours, and the text, SVG and PBM formats.
#include "render.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace qrrender {

namespace {

// Decodes packed bitmaps into a Symbol and draws a Symbol as text, SVG or packed pixel rows. The
// byte count picks the size from a table, and the finder patterns settle the counts that several
// sizes share. Most drawing code reads modules through Canvas, which adds the quiet zone, and
// applies inversion after that lookup, so the border is inverted along with the symbol. Bitmaps
// and pixel rows are both packed with the most significant bit first. Render chooses the renderer
// by format and sends its bytes to a Sink, and nothing is kept between calls.
constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;

int WidthOfVersion(int version) {
    // Version 1 gives 21 modules and version 40 gives 177.
    return 4 * version + 17;
}

size_t BytesOfSize(int width, int height) {
    // Rounds up to whole bytes: 21 x 21 is 441 bits, and (441 + 7) / 8 gives 56. The factors are
    // widened first so that the product is not computed in int.
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(height);
    return (bits + 7) / 8;
}

size_t BytesOfWidth(int width) {
    return BytesOfSize(width, width);
}

// Every size of the QR family, with the name a user gives it.
struct SymbolSize {
    int width;
    int height;
    // ParseSymbolSize compares user input with this text, and ParseAnyBitmap prints it when a size
    // is ambiguous, so it must stay a name that the user can type back.
    std::string name;
};

// Micro QR versions M1 to M4 are 2 * version + 9 modules square (ISO/IEC
// 18004); rMQR has rows 7 to 17 by twos with the columns that ISO/IEC 23941
// allows for each (R7x43 ... R17x139), ordered by height, then width.
std::vector<SymbolSize> AllSizes() {
    // The order shows in messages: ParseAnyBitmap joins the names as they come, so 106 bytes can
    // be reported as "3 or R11x77", with the QR Code version first.
    std::vector<SymbolSize> sizes;
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        sizes.push_back(
            {WidthOfVersion(version), WidthOfVersion(version), std::to_string(version)});
    }
    for (int version = 1; version <= 4; ++version) {
        sizes.push_back({2 * version + 9, 2 * version + 9, "M" + std::to_string(version)});
    }
    for (int rows = 7; rows <= 17; rows += 2) {
        for (int columns : {27, 43, 59, 77, 99, 139}) {
            if (columns == 27 && rows != 11 && rows != 13) {
                continue; // 27 columns only at 11 and 13 rows
            }
            sizes.push_back(
                {columns, rows, "R" + std::to_string(rows) + "x" + std::to_string(columns)});
        }
    }
    return sizes;
}

// Whether the square of `side` modules at (left, top) is a finder pattern
// (side 7) or an rMQR finder sub-pattern (side 5): dark rings about a dark
// centre of 3 or 1 modules.
bool HasRings(const Symbol &symbol, int left, int top, int side) {
    // Symbol::IsDark does no range check, so a square that sticks out of the symbol has to be
    // turned away before any module is read.
    if (left < 0 || top < 0 || left + side > symbol.width || top + side > symbol.Rows()) {
        return false;
    }
    const int middle = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The ring number is the larger of the two distances from the centre, so equal values
            // form square outlines. With side 7, ring 3 is the dark edge, ring 2 the light gap,
            // and rings 1 and 0 the dark 3 x 3 centre; with side 5, only ring 1 is light.
            const int ring = std::max(std::abs(x - middle), std::abs(y - middle));
            const bool dark = side == 7 ? ring != 2 : ring != 1;
            if (symbol.IsDark(left + x, top + y) != dark) {
                return false;
            }
        }
    }
    return true;
}

// Whether the finder patterns stand where the size's family puts them.
bool FindersFit(const Symbol &symbol) {
    const int w = symbol.width;
    const int h = symbol.Rows();
    // All three families have a full finder pattern at the top left, so this test alone never
    // tells them apart; the corners checked next do.
    if (!HasRings(symbol, 0, 0, 7)) {
        return false;
    }
    if (w != h) {
        return HasRings(symbol, w - 5, h - 5, 5); // rMQR: the sub-pattern bottom right
    }
    // A square below 21 modules is Micro QR, which has just the one finder pattern. A QR Code also
    // needs those at the top right and bottom left.
    return w < 21 || (HasRings(symbol, w - 7, 0, 7) && HasRings(symbol, 0, h - 7, 7));
}

// The symbol with its quiet zone, addressed in modules from the top-left
// corner of the border. Positions outside the border count as light, so the
// text format can fill the lower half of its last line.
class Canvas {
  public:
    Canvas(const Symbol &symbol, int quietZone)
        : symbol_(symbol), quietZone_(quietZone), size_(symbol.width + 2 * quietZone),
          rows_(symbol.Rows() + 2 * quietZone) {}

    // Columns and rows, border included.
    int Size() const {
        return size_;
    }
    int Rows() const {
        return rows_;
    }

    bool IsDark(int column, int row) const {
        // Moves from border to symbol coordinates: with a quiet zone of 4, canvas position (4, 4)
        // is module (0, 0), and anything that lands outside the symbol is light.
        const int x = column - quietZone_;
        const int y = row - quietZone_;
        if (x < 0 || y < 0 || x >= symbol_.width || y >= symbol_.Rows()) {
            return false;
        }
        return symbol_.IsDark(x, y);
    }

  private:
    // Held by reference, so the symbol must outlive the canvas.
    const Symbol &symbol_;
    int quietZone_;
    int size_;
    int rows_;
};

// WCAG 2's relative luminance of an opaque 0xRRGGBB colour: the sRGB
// channels made linear, weighted by how bright each looks.
double Luminance(unsigned long rgb) {
    double sum = 0;
    // The weights for red, green and blue add up to 1, so black gives 0 and white gives 1.
    const double kWeights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        // The shifts are 16, 8 and 0, which take red, green and blue in the order of the weights.
        const double value = static_cast<double>((rgb >> (16 - 8 * channel)) & 0xFF) / 255.0;
        const double linear =
            value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        sum += kWeights[channel] * linear;
    }
    return sum;
}

// `top` (0xRRGGBBAA) laid over the opaque 0xRRGGBB colour `below`.
unsigned long Over(unsigned long top, unsigned long below) {
    const unsigned long alpha = top & 0xFF;
    unsigned long result = 0;
    for (int shift = 24; shift >= 8; shift -= 8) {
        const unsigned long upper = (top >> shift) & 0xFF;
        // `below` has no alpha byte, so its channels sit 8 bits lower than the same channels of
        // `top`.
        const unsigned long lower = (below >> (shift - 8)) & 0xFF;
        // Adding 127 rounds to the nearest value instead of down. Black with alpha 128 over white
        // gives (0 * 128 + 255 * 127 + 127) / 255 = 127 per channel, so the result is 0x7F7F7F.
        result = (result << 8) | ((upper * alpha + lower * (255 - alpha) + 127) / 255);
    }
    return result;
}

// Appends `value` in decimal without a temporary string: the SVG path has
// hundreds of numbers.
void AppendNumber(std::string &text, int value) {
    // Sixteen characters hold any 32-bit int with its sign, so the conversion cannot run out of
    // room. to_chars writes no terminator, hence the append up to end.ptr.
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
}

// "#rrggbb" and, for a translucent colour, its opacity as an attribute.
std::string SvgFill(unsigned long colour) {
    char text[64];
    // The shift drops the alpha byte, and the padding to six digits keeps leading zeros:
    // 0x000000FF becomes #000000.
    std::snprintf(text, sizeof text, "fill=\"#%06lx\"", colour >> 8);
    std::string fill = text;
    if ((colour & 0xFF) != 0xFF) {
        // Alpha 128 is written as 0.502, three significant digits of 128 / 255.
        std::snprintf(text, sizeof text, " fill-opacity=\"%.3g\"",
                      static_cast<double>(colour & 0xFF) / 255.0);
        fill += text;
    }
    return fill;
}

} // namespace

bool ParseColour(const std::string &text, unsigned long &colour) {
    // The length check also bounds the value: eight digits of 4 bits fill 32 bits, which unsigned
    // long always holds.
    if (text.size() != 6 && text.size() != 8) {
        return false;
    }
    unsigned long value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = (value << 4) | static_cast<unsigned long>(digit);
    }
    // Six digits get an opaque alpha, so "ff0000" becomes 0xFF0000FF. The result is stored only
    // here, after every digit has passed.
    colour = text.size() == 6 ? (value << 8) | 0xFF : value;
    return true;
}

double ContrastRatio(unsigned long foreground, unsigned long background) {
    // The order matters: the background is made opaque first, because the foreground is then
    // blended over that result and not over white.
    const unsigned long page = Over(background, 0xFFFFFF);
    const double a = Luminance(Over(foreground, page));
    const double b = Luminance(page);
    // Dividing the lighter by the darker keeps the ratio at 1 or more whichever colour is which;
    // black on white gives 1.05 / 0.05 = 21.
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

std::string ParseBitmap(const std::string &bytes, Symbol &symbol) {
    int width = 0;
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        // Byte counts grow with the version, so at most one version matches, and a width still 0
        // after the loop means that none did.
        if (bytes.size() == BytesOfWidth(WidthOfVersion(version))) {
            width = WidthOfVersion(version);
        }
    }
    if (width == 0) {
        return "is " + std::to_string(bytes.size()) +
               " bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or 3917 (W * W / 8 "
               "rounded up, for its width W = 4 * version + 17)";
    }
    return ParseBitmap(bytes, width, width, symbol);
}

std::string ParseBitmap(const std::string &bytes, int width, int height, Symbol &symbol) {
    // Beyond this check both sides are at least 1 and the size matches, so there is at least one
    // byte and the call to back() below is valid.
    if (width <= 0 || height <= 0 || bytes.size() != BytesOfSize(width, height)) {
        return "is " + std::to_string(bytes.size()) + " bytes, not the " +
               std::to_string(BytesOfSize(width, height)) + " of a symbol of " +
               std::to_string(width) + " x " + std::to_string(height) + " modules";
    }
    // The encoder clears the bits after the last module.
    const size_t modules = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Between 0 and 7 bits are left over. Version 1 has 56 * 8 - 441 = 7, which makes the mask
    // 0x7F; with none left over the mask is 0 and the test passes.
    const unsigned unused = static_cast<unsigned>(bytes.size() * 8 - modules);
    if ((static_cast<unsigned char>(bytes.back()) & ((1U << unused) - 1U)) != 0) {
        return "the " + std::to_string(unused) + " unused low bits of its last byte are not 0";
    }
    Symbol parsed;
    parsed.width = width;
    // A square is stored with height 0, the form that Rows() turns back into the width.
    parsed.height = height == width ? 0 : height;
    parsed.modules.resize(modules);
    for (size_t k = 0; k < parsed.modules.size(); ++k) {
        // Module 10, for example, is read from byte 1 with mask 0x80 >> 2 = 0x20.
        parsed.modules[k] = (static_cast<unsigned char>(bytes[k / 8]) & (0x80U >> (k % 8))) != 0;
    }
    // Everything is built in a local first, so the caller's symbol changes only on success.
    symbol = std::move(parsed);
    return "";
}

std::string ParseAnyBitmap(const std::string &bytes, Symbol &symbol) {
    std::vector<Symbol> fitting;
    std::string names;
    for (const SymbolSize &size : AllSizes()) {
        Symbol candidate;
        // A shared byte count can already be settled here by the unused bits. With 106 bytes,
        // version 3 has 841 modules and needs 7 clear bits, while R11x77 has 847 and needs only 1,
        // so a dark module among the other 6 rules version 3 out.
        if (BytesOfSize(size.width, size.height) != bytes.size() ||
            !ParseBitmap(bytes, size.width, size.height, candidate).empty()) {
            continue;
        }
        names += (names.empty() ? "" : " or ") + size.name;
        fitting.push_back(std::move(candidate));
    }
    if (fitting.size() == 1) {
        symbol = std::move(fitting[0]);
        return "";
    }
    if (fitting.empty()) {
        // Called for its message only. It cannot succeed here, since a QR Code size that parsed
        // would have been in `fitting`, so `symbol` stays as it was.
        const std::string problem = ParseBitmap(bytes, symbol);
        // ParseBitmap starts its size messages with "is " and its stray-bit message with "the ",
        // and this test relies on that wording. Changing either text means changing this line.
        if (problem.rfind("is ", 0) != 0) {
            return problem; // a QR Code size with stray bits
        }
        return problem + "; Micro QR M1 to M4 has 16, 22, 29 or 37, rMQR R7x43 to R17x139 "
                         "has 38 to 296 (W * H / 8)";
    }
    std::vector<Symbol> plausible;
    // Some ties need the finder patterns: R7x99 and R9x77 both have 693 modules, so their byte
    // counts and unused bits are the same.
    for (Symbol &candidate : fitting) {
        if (FindersFit(candidate)) {
            plausible.push_back(std::move(candidate));
        }
    }
    // Exactly one candidate must remain. None and several are both refused, and `names` still
    // lists every size that fitted, as the candidates may have been moved from.
    if (plausible.size() == 1) {
        symbol = std::move(plausible[0]);
        return "";
    }
    return "is " + std::to_string(bytes.size()) + " bytes, the size of " + names +
           ", and its finder patterns do not tell which: give --size";
}

bool ParseSymbolSize(const std::string &text, int &width, int &height) {
    for (const SymbolSize &size : AllSizes()) {
        // Only the first letter may be in either case: "m3" and "r7x43" match, but "R7X43" does
        // not. The whole text is compared, so "01" is not version 1.
        if (text == size.name || (text.size() > 1 && (text[0] == 'm' || text[0] == 'r') &&
                                  static_cast<char>(text[0] - 32) + text.substr(1) == size.name)) {
            width = size.width;
            height = size.height;
            return true;
        }
    }
    return false;
}

std::string PackBitmap(const Symbol &symbol) {
    // Starting from zero bytes leaves the unused bits clear, which ParseBitmap insists on. The
    // buffer is sized from the width and rows, so `modules` must not hold more entries than their
    // product.
    std::string bytes(BytesOfSize(symbol.width, symbol.Rows()), '\0');
    for (size_t k = 0; k < symbol.modules.size(); ++k) {
        if (symbol.modules[k]) {
            bytes[k / 8] =
                static_cast<char>(static_cast<unsigned char>(bytes[k / 8]) | (0x80U >> (k % 8)));
        }
    }
    return bytes;
}

bool ParseFormatName(const std::string &name, Format &format) {
    for (Format candidate :
         {Format::kUtf8, Format::kAscii, Format::kSvg, Format::kPng, Format::kPbm}) {
        // Names are taken from FormatName, so the two cannot disagree, but a new format has to be
        // added to the list above to be recognised.
        if (name == FormatName(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

const char *FormatName(Format format) {
    switch (format) {
    case Format::kUtf8:
        return "utf8";
    case Format::kAscii:
        return "ascii";
    case Format::kSvg:
        return "svg";
    case Format::kPng:
        return "png";
    case Format::kPbm:
        return "pbm";
    }
    return "?";
}

bool IsBinaryFormat(Format format) {
    return format == Format::kPng || format == Format::kPbm;
}

namespace {

// RenderUtf8 without escape sequences: a block wherever a drawn module is.
std::string RenderUtf8WithoutEscapes(const Symbol &symbol, const Look &look) {
    // Indexed by 2 for a drawn upper half plus 1 for a drawn lower half, so the order of the
    // entries matters.
    static const char *const kCells[] = {
        " ",            // neither half
        "\xe2\x96\x84", // U+2584 lower half block
        "\xe2\x96\x80", // U+2580 upper half block
        "\xe2\x96\x88", // U+2588 full block
    };
    const Canvas canvas(symbol, look.quietZone);
    std::string text;
    for (int row = 0; row < canvas.Rows(); row += 2) {
        for (int column = 0; column < canvas.Size(); ++column) {
            const bool top = canvas.IsDark(column, row) != look.invert;
            // With an odd number of rows the last line reads one row below the canvas, which
            // counts as light. Version 1 with a border of 4 has 29 rows and so 15 lines; inverted,
            // that extra half row is drawn like the border.
            const bool bottom = canvas.IsDark(column, row + 1) != look.invert;
            text += kCells[(top ? 2 : 0) + (bottom ? 1 : 0)];
        }
        text += '\n';
    }
    return text;
}

} // namespace

std::string RenderUtf8(const Symbol &symbol, const Look &look) {
    if (!look.escapes) {
        return RenderUtf8WithoutEscapes(symbol, look);
    }
    // Colour 16 is pure black and 231 pure white in the fixed 6x6x6 cube of
    // the 256-colour palette; themes redefine only the first 16 colours.
    const int dark = look.invert ? 231 : 16;
    const int light = look.invert ? 16 : 231;
    static const char *const kLowerHalfBlock = "\xe2\x96\x84"; // U+2584
    const Canvas canvas(symbol, look.quietZone);
    std::string text;
    for (int row = 0; row < canvas.Rows(); row += 2) {
        // Colours are sent only when they change; -1 stands for "not set yet".
        int foreground = -1;
        int background = -1;
        for (int column = 0; column < canvas.Size(); ++column) {
            const int top = canvas.IsDark(column, row) ? dark : light;
            const int bottom = canvas.IsDark(column, row + 1) ? dark : light;
            std::string change;
            // The background carries the upper module, so it has to be right in every cell, even
            // one that prints a space.
            if (background != top) {
                background = top;
                change += "48;5;" + std::to_string(top);
            }
            // The foreground shows only when the halves differ, so it is left alone otherwise. A
            // first cell that is light above dark, not inverted, sends both at once as
            // 48;5;231;38;5;16.
            if (bottom != top && foreground != bottom) {
                foreground = bottom;
                change +=
                    (change.empty() ? "" : ";") + std::string("38;5;") + std::to_string(bottom);
            }
            if (!change.empty()) {
                text += "\x1b[" + change + 'm';
            }
            text += bottom != top ? kLowerHalfBlock : " ";
        }
        // The reset is why both colours start as unset on each row: after it the terminal has
        // forgotten them, and carrying them over would leave the next line uncoloured.
        text += "\x1b[0m\n";
    }
    return text;
}

std::string RenderAscii(const Symbol &symbol, const Look &look) {
    const Canvas canvas(symbol, look.quietZone);
    std::string text;
    for (int row = 0; row < canvas.Rows(); ++row) {
        for (int column = 0; column < canvas.Size(); ++column) {
            text += canvas.IsDark(column, row) != look.invert ? "##" : "  ";
        }
        text += '\n';
    }
    return text;
}

void RenderSvg(const Symbol &symbol, const Look &look, Sink &sink) {
    const Canvas canvas(symbol, look.quietZone);
    const std::string size = std::to_string(canvas.Size());
    const std::string rows = std::to_string(canvas.Rows());
    const std::string pixels = std::to_string(canvas.Size() * look.scale);
    const std::string pixelRows = std::to_string(canvas.Rows() * look.scale);
    // The default colours take the short #000 and #fff forms below; any other value goes through
    // SvgFill, which can add an opacity.
    const bool coloured = look.foreground != Look::kBlack || look.background != Look::kWhite;
    const unsigned long lightColour = look.invert ? look.foreground : look.background;
    const unsigned long darkColour = look.invert ? look.background : look.foreground;
    const std::string light = coloured      ? SvgFill(lightColour)
                              : look.invert ? "fill=\"#000\""
                                            : "fill=\"#fff\"";
    const std::string dark = coloured      ? SvgFill(darkColour)
                             : look.invert ? "fill=\"#fff\""
                                           : "fill=\"#000\"";
    bool anyDark = false;
    // Stops at the first dark module. A symbol without one gets no path element, rather than one
    // with empty data.
    for (size_t k = 0; k < symbol.modules.size() && !anyDark; ++k) {
        anyDark = symbol.modules[k];
    }

    sink.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    sink.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + pixels +
               "\" height=\"" + pixelRows + "\" viewBox=\"0 0 " + size + ' ' + rows +
               "\" shape-rendering=\"crispEdges\">\n");
    sink.Write("<rect width=\"" + size + "\" height=\"" + rows + "\" " + light + "/>\n");
    if (anyDark) {
        sink.Write("<path " + dark + " d=\"");
        std::string path; // one row's runs, its memory kept from row to row
        // One closed rectangle per horizontal run of dark modules keeps the
        // path short without the cost of tracing outlines; one row at a time.
        for (int y = 0; y < symbol.Rows() && !sink.Failed(); ++y) {
            path.clear();
            for (int x = 0; x < symbol.width;) {
                if (!symbol.IsDark(x, y)) {
                    ++x;
                    continue;
                }
                int run = 1;
                while (x + run < symbol.width && symbol.IsDark(x + run, y)) {
                    ++run;
                }
                // Each run is a closed rectangle one module high. Seven dark modules at the
                // symbol's top left with a quiet zone of 4 become M4 4h7v1h-7z. The quiet zone is
                // added by hand because this loop reads the symbol directly and not the canvas.
                path += 'M';
                AppendNumber(path, x + look.quietZone);
                path += ' ';
                AppendNumber(path, y + look.quietZone);
                path += 'h';
                AppendNumber(path, run);
                path += "v1h-";
                AppendNumber(path, run);
                path += 'z';
                x += run;
            }
            sink.Write(path);
        }
        sink.Write("\"/>\n");
    }
    sink.Write("</svg>\n");
}

std::string RenderSvg(const Symbol &symbol, const Look &look) {
    StringSink sink;
    RenderSvg(symbol, look, sink);
    return sink.text;
}

void PixelRow(const Symbol &symbol, const Look &look, int py, std::vector<bool> &dark) {
    // A module's pixels are alike: one look per module, then a run of pixels.
    const Canvas canvas(symbol, look.quietZone);
    // Every `scale` pixel rows share a module row: at scale 8, pixel rows 32 to 39 all give row 4.
    // The scale must be at least 1.
    const int row = py / look.scale;
    const auto scale = static_cast<ptrdiff_t>(look.scale);
    // The row starts as all light pixels, which inversion turns into true, so only dark modules
    // need writing in the loop.
    dark.assign(static_cast<size_t>(canvas.Size() * look.scale), look.invert);
    for (int column = 0; column < canvas.Size(); ++column) {
        if (canvas.IsDark(column, row)) {
            const auto first = dark.begin() + column * scale;
            std::fill(first, first + scale, !look.invert);
        }
    }
}

Raster Rasterize(const Symbol &symbol, const Look &look) {
    Raster raster;
    // Version 1 with the default look is (21 + 2 * 4) * 8 = 232 pixels wide.
    raster.size = (symbol.width + 2 * look.quietZone) * look.scale;
    raster.height = (symbol.Rows() + 2 * look.quietZone) * look.scale;
    std::vector<bool> row;
    for (int py = 0; py < raster.height; ++py) {
        PixelRow(symbol, look, py, row);
        raster.dark.insert(raster.dark.end(), row.begin(), row.end());
    }
    return raster;
}

void PackRow(const std::vector<bool> &dark, bool setForDark, std::vector<unsigned char> &bytes) {
    // Whole bytes at a time; the bits after the last pixel count as light.
    bytes.resize((dark.size() + 7) / 8);
    size_t px = 0;
    for (unsigned char &byte : bytes) {
        unsigned set = 0;
        for (unsigned bit = 0x80; bit != 0; bit >>= 1, ++px) {
            // px runs on to a multiple of 8, past the end of a row that does not fill its last
            // byte, so the bound is tested before the element is read.
            set |= px < dark.size() && dark[px] ? bit : 0;
        }
        // Flipping the whole byte also sets the padding bits. Twelve dark pixels pack to FF F0
        // when dark is set, and to 00 0F when dark is clear.
        byte = static_cast<unsigned char>(setForDark ? set : 0xFF ^ set);
    }
}

void PackedPixelRow(const Symbol &symbol, const Look &look, int py, bool setForDark,
                    std::vector<unsigned char> &bytes) {
    const Canvas canvas(symbol, look.quietZone);
    const int row = py / look.scale;
    const auto scale = static_cast<size_t>(look.scale);
    bytes.assign((static_cast<size_t>(canvas.Size()) * scale + 7) / 8, 0);
    size_t px = 0;
    for (int column = 0; column < canvas.Size(); ++column, px += scale) {
        if (canvas.IsDark(column, row) != look.invert) {
            for (size_t k = px; k < px + scale; ++k) {
                // A module need not start on a byte boundary, so bits are merged into what is
                // there. At scale 3, column 2 covers pixels 6 to 8: the low two bits of one byte
                // and the top bit of the next.
                bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] | (0x80U >> (k % 8)));
            }
        }
    }
    if (!setForDark) {
        // The bits after the last pixel count as light, set here as well.
        for (unsigned char &byte : bytes) {
            byte = static_cast<unsigned char>(byte ^ 0xFFU);
        }
    }
}

void RenderPbm(const Symbol &symbol, const Look &look, Sink &sink) {
    const int side = (symbol.width + 2 * look.quietZone) * look.scale;
    const int height = (symbol.Rows() + 2 * look.quietZone) * look.scale;
    sink.Write("P4\n" + std::to_string(side) + ' ' + std::to_string(height) + '\n');
    // Rows of a scaled module are alike: each distinct row is made once.
    std::vector<unsigned char> bytes;
    for (int py = 0; py < height && !sink.Failed(); ++py) {
        // `bytes` keeps its content between passes, and row 0 always fills it before the first
        // write. At scale 8 each packed row is therefore built once and written eight times.
        if (py % look.scale == 0) {
            PackedPixelRow(symbol, look, py, true, bytes);
        }
        sink.Write(bytes.data(), bytes.size());
    }
}

std::string RenderPbm(const Symbol &symbol, const Look &look) {
    StringSink sink;
    RenderPbm(symbol, look, sink);
    return sink.text;
}

std::string RenderPng(const Symbol &symbol, const Look &look) {
    StringSink sink;
    RenderPng(symbol, look, sink);
    return sink.text;
}

void Render(Format format, const Symbol &symbol, const Look &look, Sink &sink) {
    switch (format) {
    case Format::kUtf8:
        // The two text formats are built whole and written in one piece; the other three are given
        // the sink itself.
        sink.Write(RenderUtf8(symbol, look));
        return;
    case Format::kAscii:
        sink.Write(RenderAscii(symbol, look));
        return;
    case Format::kSvg:
        RenderSvg(symbol, look, sink);
        return;
    case Format::kPng:
        RenderPng(symbol, look, sink);
        return;
    case Format::kPbm:
        RenderPbm(symbol, look, sink);
        return;
    }
    // Reached only by a value outside the enumerators, since each case returns. Leaving out a
    // default label lets a compiler warn when a new format is not handled.
    throw std::logic_error("unknown format");
}

std::string Render(Format format, const Symbol &symbol, const Look &look) {
    StringSink sink;
    Render(format, symbol, look, sink);
    return sink.text;
}

} // namespace qrrender
