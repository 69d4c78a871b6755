// render.cpp - bitmap parsing and the text, SVG and PBM formats.
#include "render.h"

#include <stdexcept>

namespace qrrender {

namespace {

constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;

int WidthOfVersion(int version) {
    return 4 * version + 17;
}

size_t BytesOfWidth(int width) {
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(width);
    return (bits + 7) / 8;
}

// The symbol with its quiet zone, addressed in modules from the top-left
// corner of the border. Positions outside the border count as light, so the
// text format can fill the lower half of its last line.
class Canvas {
  public:
    Canvas(const Symbol &symbol, int quietZone)
        : symbol_(symbol), quietZone_(quietZone), size_(symbol.width + 2 * quietZone) {}

    int Size() const {
        return size_;
    }

    bool IsDark(int column, int row) const {
        const int x = column - quietZone_;
        const int y = row - quietZone_;
        if (x < 0 || y < 0 || x >= symbol_.width || y >= symbol_.width) {
            return false;
        }
        return symbol_.IsDark(x, y);
    }

  private:
    const Symbol &symbol_;
    int quietZone_;
    int size_;
};

} // namespace

std::string ParseBitmap(const std::string &bytes, Symbol &symbol) {
    int width = 0;
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        if (bytes.size() == BytesOfWidth(WidthOfVersion(version))) {
            width = WidthOfVersion(version);
        }
    }
    if (width == 0) {
        return "is " + std::to_string(bytes.size()) +
               " bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or 3917 (W * W / 8 "
               "rounded up, for its width W = 4 * version + 17)";
    }
    // W is odd, so W * W leaves one module in the last byte, in its most
    // significant bit; the encoder clears the rest.
    if ((static_cast<unsigned char>(bytes.back()) & 0x7F) != 0) {
        return "the 7 unused low bits of its last byte are not 0";
    }
    Symbol parsed;
    parsed.width = width;
    parsed.modules.resize(static_cast<size_t>(width) * static_cast<size_t>(width));
    for (size_t k = 0; k < parsed.modules.size(); ++k) {
        parsed.modules[k] = (static_cast<unsigned char>(bytes[k / 8]) & (0x80U >> (k % 8))) != 0;
    }
    symbol = std::move(parsed);
    return "";
}

std::string PackBitmap(const Symbol &symbol) {
    std::string bytes(BytesOfWidth(symbol.width), '\0');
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

std::string RenderUtf8(const Symbol &symbol, const Look &look) {
    // Colour 16 is pure black and 231 pure white in the fixed 6x6x6 cube of
    // the 256-colour palette; themes redefine only the first 16 colours.
    const int dark = look.invert ? 231 : 16;
    const int light = look.invert ? 16 : 231;
    static const char *const kLowerHalfBlock = "\xe2\x96\x84"; // U+2584
    const Canvas canvas(symbol, look.quietZone);
    std::string text;
    for (int row = 0; row < canvas.Size(); row += 2) {
        // Colours are sent only when they change; -1 stands for "not set yet".
        int foreground = -1;
        int background = -1;
        for (int column = 0; column < canvas.Size(); ++column) {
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
                text += "\x1b[" + change + 'm';
            }
            text += bottom != top ? kLowerHalfBlock : " ";
        }
        text += "\x1b[0m\n";
    }
    return text;
}

std::string RenderAscii(const Symbol &symbol, const Look &look) {
    const Canvas canvas(symbol, look.quietZone);
    std::string text;
    for (int row = 0; row < canvas.Size(); ++row) {
        for (int column = 0; column < canvas.Size(); ++column) {
            text += canvas.IsDark(column, row) != look.invert ? "##" : "  ";
        }
        text += '\n';
    }
    return text;
}

std::string RenderSvg(const Symbol &symbol, const Look &look) {
    const Canvas canvas(symbol, look.quietZone);
    const std::string size = std::to_string(canvas.Size());
    const std::string pixels = std::to_string(canvas.Size() * look.scale);
    const char *light = look.invert ? "#000" : "#fff";
    const char *dark = look.invert ? "#fff" : "#000";

    // One closed rectangle per horizontal run of dark modules keeps the path
    // short without the cost of tracing outlines.
    std::string path;
    for (int y = 0; y < symbol.width; ++y) {
        for (int x = 0; x < symbol.width;) {
            if (!symbol.IsDark(x, y)) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < symbol.width && symbol.IsDark(x + run, y)) {
                ++run;
            }
            path += 'M' + std::to_string(x + look.quietZone) + ' ' +
                    std::to_string(y + look.quietZone) + 'h' + std::to_string(run) + "v1h-" +
                    std::to_string(run) + 'z';
            x += run;
        }
    }

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + pixels +
           "\" height=\"" + pixels + "\" viewBox=\"0 0 " + size + ' ' + size +
           "\" shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + size + "\" height=\"" + size + "\" fill=\"" + light + "\"/>\n";
    if (!path.empty()) {
        svg += "<path fill=\"" + std::string(dark) + "\" d=\"" + path + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

Raster Rasterize(const Symbol &symbol, const Look &look) {
    const Canvas canvas(symbol, look.quietZone);
    Raster raster;
    raster.size = canvas.Size() * look.scale;
    const size_t side = static_cast<size_t>(raster.size);
    raster.dark.resize(side * side);
    for (size_t py = 0; py < side; ++py) {
        for (size_t px = 0; px < side; ++px) {
            raster.dark[py * side + px] =
                canvas.IsDark(static_cast<int>(px) / look.scale,
                              static_cast<int>(py) / look.scale) != look.invert;
        }
    }
    return raster;
}

std::string RenderPbm(const Symbol &symbol, const Look &look) {
    const Raster raster = Rasterize(symbol, look);
    const size_t side = static_cast<size_t>(raster.size);
    const size_t rowBytes = (side + 7) / 8;
    const std::string size = std::to_string(raster.size);
    std::string pbm = "P4\n" + size + ' ' + size + '\n';
    const size_t header = pbm.size();
    pbm.resize(header + rowBytes * side, '\0');
    for (size_t py = 0; py < side; ++py) {
        for (size_t px = 0; px < side; ++px) {
            if (raster.dark[py * side + px]) {
                char &byte = pbm[header + py * rowBytes + px / 8];
                byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80U >> (px % 8)));
            }
        }
    }
    return pbm;
}

std::string Render(Format format, const Symbol &symbol, const Look &look) {
    switch (format) {
    case Format::kUtf8:
        return RenderUtf8(symbol, look);
    case Format::kAscii:
        return RenderAscii(symbol, look);
    case Format::kSvg:
        return RenderSvg(symbol, look);
    case Format::kPng:
        return RenderPng(symbol, look);
    case Format::kPbm:
        return RenderPbm(symbol, look);
    }
    throw std::logic_error("unknown format");
}

} // namespace qrrender
