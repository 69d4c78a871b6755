// The bitmap reader and every output format, checked against two independent
// QR Code decoders and by reading the text formats back module by module.
#include "bitmap.h"
#include "oracles.h"
#include "qr_encode.h"
#include "symbol_size.h"
#include "symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qrrender::Symbol;
using rendertest::GreyImage;
using rendertest::Look;
using rendertest::SymbolCase;

// --- Reading the packed bitmap ---------------------------------------------

TEST(ParseBitmap, SizeDecidesTheWidth) {
    const struct {
        size_t bytes;
        int width;
    } kSizes[] = {{56, 21},  {79, 25},  {106, 29}, {137, 33},  {172, 37},   {211, 41},  {254, 45},
                  {301, 49}, {352, 53}, {407, 57}, {1177, 97}, {2081, 129}, {3917, 177}};
    for (const auto &size : kSizes) {
        Symbol symbol;
        EXPECT_EQ(qrrender::ParseBitmap(std::string(size.bytes, '\0'), symbol), "");
        EXPECT_EQ(symbol.width, size.width);
    }
}

TEST(ParseBitmap, ModulesFollowTheBitOrderOfTheEncoder) {
    // Version 1: module (0, 1) is bit 21, byte 2 under mask 0x04; module
    // (8, 0) is the top bit of byte 1; (20, 20) the top bit of byte 55.
    std::string bytes(56, '\0');
    bytes[2] = 0x04;
    bytes[1] = static_cast<char>(0x80);
    bytes[55] = static_cast<char>(0x80);
    Symbol symbol;
    ASSERT_EQ(qrrender::ParseBitmap(bytes, symbol), "");
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const bool expected = (x == 0 && y == 1) || (x == 8 && y == 0) || (x == 20 && y == 20);
            EXPECT_EQ(symbol.IsDark(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(symbol.bitmap, bytes);
}

TEST(ParseBitmap, RefusesWhatTheEncoderCannotHaveWritten) {
    const struct {
        std::string bytes;
        const char *problem;
    } kBad[] = {
        {"", "is 0 bytes; a symbol of version 1 to 40 has 56, 79, 106, ... or 3917 (W * W / 8 "
             "rounded up, for its width W = 4 * version + 17)"},
        {std::string(55, '\0'), "is 55 bytes;"},
        {std::string(57, '\0'), "is 57 bytes;"},
        {std::string(302, '\0'), "is 302 bytes;"},
        {std::string(351, '\0'), "is 351 bytes;"},
        {std::string(3916, '\0'), "is 3916 bytes;"},
        {std::string(3918, '\0'), "is 3918 bytes;"},
        {std::string(55, '\0') + '\x01', "the 7 unused low bits of its last byte are not 0"},
        {std::string(300, '\xff') + '\xc0', "the 7 unused low bits of its last byte are not 0"},
    };
    for (const auto &bad : kBad) {
        Symbol symbol;
        symbol.width = 7;
        EXPECT_EQ(qrrender::ParseBitmap(bad.bytes, symbol).rfind(bad.problem, 0), 0U)
            << qrrender::ParseBitmap(bad.bytes, symbol);
        EXPECT_EQ(symbol.width, 7) << "a refused bitmap must leave the symbol alone";
    }
}

// --- Images decode to the encoded bytes ------------------------------------

void ExpectDecodes(const GreyImage &image, const std::string &text, const std::string &what) {
    ASSERT_GT(image.width, 0) << what;
    const qrtest::Decoded decoded = rendertest::Decode(image);
    EXPECT_EQ(decoded.zbar, std::vector<std::string>{text}) << what << " (zbar)";
    EXPECT_EQ(decoded.zxing, std::vector<std::string>{text}) << what << " (zxing-cpp)";
}

class EveryVersion : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(EveryVersion, ImagesDecodeWithBothDecoders) {
    const SymbolCase &symbolCase = GetParam();
    const Symbol symbol = rendertest::EncodeSymbol(symbolCase);
    ASSERT_EQ(symbol.width, 4 * symbolCase.version + 17);
    // Scales from the smallest that still decodes reliably to the default.
    for (int scale : {3, 8}) {
        Look look;
        look.scale = scale;
        const int pixels = (symbol.width + 8) * scale;
        const std::string what =
            "version " + std::to_string(symbolCase.version) + " scale " + std::to_string(scale);

        const std::string png = rendertest::RenderPng(symbol, look);
        // IHDR: bit depth 1, colour type 0 (grey).
        ASSERT_GT(png.size(), 26U);
        EXPECT_EQ(png[24], 1);
        EXPECT_EQ(png[25], 0);
        const GreyImage fromPng = rendertest::ReadPng(png);
        EXPECT_EQ(fromPng.width, pixels);
        ExpectDecodes(fromPng, symbolCase.text, "png " + what);

        const GreyImage fromPbm = rendertest::ReadPbm(rendertest::RenderPbm(symbol, look));
        EXPECT_EQ(fromPbm.width, pixels);
        EXPECT_EQ(fromPbm.pixels, fromPng.pixels) << "pbm and png must show the same picture";
        ExpectDecodes(fromPbm, symbolCase.text, "pbm " + what);

        const GreyImage fromSvg =
            rendertest::ReadPng(rendertest::RasteriseSvg(rendertest::RenderSvg(symbol, look)));
        EXPECT_EQ(fromSvg.width, pixels);
        EXPECT_EQ(fromSvg.pixels, fromPng.pixels) << "crisp edges on whole pixels: no blur";
        ExpectDecodes(fromSvg, symbolCase.text, "svg " + what);
    }
}

// Versions 9 to 40 come from qr_encode (qr-encode -t bitmap writes them); the
// size of the packed bitmap alone tells the reader the version.
TEST(LargerVersions, PngOfEveryVersionDecodesWithBothDecoders) {
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    for (int version = 9; version <= QR_VERSION_MAX_FULL; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string text = "https://example.org/version/" + std::to_string(version);
        qr_options options;
        qr_options_init(&options);
        options.level = version % 4;
        options.min_version = version;
        options.max_version = version;
        const int width = qr_encode(&options, text.data(), text.size(), workspace.data(),
                                    workspace.size(), bitmap.data(), bitmap.size(), nullptr);
        ASSERT_EQ(width, 4 * version + 17);
        const std::string packed(reinterpret_cast<const char *>(bitmap.data()),
                                 QR_BITMAP_BYTES(version));
        Symbol symbol;
        ASSERT_EQ(qrrender::ParseBitmap(packed, symbol), "");
        EXPECT_EQ(symbol.width, width);
        EXPECT_EQ(symbol.bitmap, packed);
        Look look;
        look.scale = 3;
        ExpectDecodes(rendertest::ReadPng(rendertest::RenderPng(symbol, look)), text, "png");
    }
}

// --- Text formats read back module by module -------------------------------

// The symbol with its quiet zone as rows of module colours (true dark).
std::vector<std::vector<bool>> ExpectedCanvas(const Symbol &symbol, int quietZone) {
    const int size = symbol.width + 2 * quietZone;
    std::vector<std::vector<bool>> canvas(static_cast<size_t>(size),
                                          std::vector<bool>(static_cast<size_t>(size), false));
    for (int y = 0; y < symbol.width; ++y) {
        for (int x = 0; x < symbol.width; ++x) {
            canvas[static_cast<size_t>(y + quietZone)][static_cast<size_t>(x + quietZone)] =
                symbol.IsDark(x, y);
        }
    }
    return canvas;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line must end with a newline";
    return lines;
}

// Reads ascii output back: "##" is one module in the drawn colour, two spaces
// one in the other.
std::vector<std::vector<bool>> ReadAscii(const std::string &text, bool invert) {
    std::vector<std::vector<bool>> rows;
    for (const std::string &line : Lines(text)) {
        std::vector<bool> row;
        EXPECT_EQ(line.size() % 2, 0U);
        for (size_t i = 0; i + 1 < line.size(); i += 2) {
            const std::string cell = line.substr(i, 2);
            EXPECT_TRUE(cell == "##" || cell == "  ") << "'" << cell << "'";
            row.push_back((cell == "##") != invert);
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads utf8 output back as a terminal shows it: a space fills its cell with
// the background colour, the lower half block paints the lower half in the
// foreground colour. Black (16) is dark and white (231) light; inverted,
// the other way round. Every line resets the colours before its newline.
std::vector<std::vector<bool>> ReadUtf8(const std::string &text, bool invert) {
    for (const std::string &line : Lines(text)) {
        const std::string reset = "\x1b[0m";
        EXPECT_TRUE(line.size() >= reset.size() &&
                    line.compare(line.size() - reset.size(), reset.size(), reset) == 0)
            << "colours reset before the newline";
    }
    const int dark = invert ? 231 : 16;
    const int light = invert ? 16 : 231;
    auto isDark = [&](int colour) {
        EXPECT_TRUE(colour == dark || colour == light) << "colour " << colour;
        return colour == dark;
    };
    std::vector<std::vector<bool>> rows;
    for (const auto &line : rendertest::ReadTerminalText(text)) {
        std::vector<bool> top;
        std::vector<bool> bottom;
        for (const rendertest::TerminalCell &cell : line) {
            EXPECT_TRUE(cell.code == U' ' || cell.code == U'\u2584') << "character " << cell.code;
            top.push_back(isDark(cell.background));
            bottom.push_back(isDark(cell.code == U' ' ? cell.background : cell.foreground));
        }
        rows.push_back(top);
        rows.push_back(bottom);
    }
    return rows;
}

TEST_P(EveryVersion, TextFormatsReadBackModuleByModule) {
    const Symbol symbol = rendertest::EncodeSymbol(GetParam());
    for (int quietZone : {0, 1, 4}) {
        for (bool invert : {false, true}) {
            Look look;
            look.margin = quietZone;
            look.invert = invert;
            const auto expected = ExpectedCanvas(symbol, quietZone);
            SCOPED_TRACE("quiet zone " + std::to_string(quietZone) + (invert ? ", inverted" : ""));

            EXPECT_EQ(ReadAscii(rendertest::RenderAscii(symbol, look), invert), expected);

            // The canvas has an odd number of rows; the lower half of the last
            // line lies outside it and stays in the background colour.
            auto utf8 = ReadUtf8(rendertest::RenderUtf8(symbol, look), invert);
            ASSERT_EQ(utf8.size(), expected.size() + 1);
            EXPECT_EQ(utf8.back(), std::vector<bool>(expected.size(), false));
            utf8.pop_back();
            EXPECT_EQ(utf8, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions1To8, EveryVersion, ::testing::ValuesIn(rendertest::SymbolCases()),
                         [](const ::testing::TestParamInfo<SymbolCase> &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// --- Format details --------------------------------------------------------

TEST(Svg, IsOneCompactPathInModuleUnits) {
    const Symbol symbol = rendertest::EncodeSymbol(rendertest::SymbolCases()[0]);
    Look look;
    look.scale = 5;
    look.margin = 2;
    const std::string svg = rendertest::RenderSvg(symbol, look);
    EXPECT_NE(svg.find("width=\"125\" height=\"125\" viewBox=\"0 0 25 25\""), std::string::npos);
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
    EXPECT_NE(svg.find("<rect width=\"25\" height=\"25\" fill=\"#fff\"/>"), std::string::npos);
    EXPECT_EQ(svg.find("<path"), svg.rfind("<path"));
    // The top-left finder pattern starts a run of 7 dark modules at (2, 2).
    EXPECT_NE(svg.find("d=\"M2 2h7v1h-7z"), std::string::npos);
}

TEST(Svg, InvertedAndBorderlessPicturesStillRasteriseToTheModules) {
    const Symbol symbol = rendertest::EncodeSymbol(rendertest::SymbolCases()[0]);
    for (bool invert : {false, true}) {
        Look look;
        look.scale = 2;
        look.margin = invert ? 3 : 0;
        look.invert = invert;
        const GreyImage image =
            rendertest::ReadPng(rendertest::RasteriseSvg(rendertest::RenderSvg(symbol, look)));
        const rendertest::Raster raster = rendertest::Rasterize(symbol, look);
        ASSERT_EQ(image.width, raster.size);
        for (size_t i = 0; i < raster.dark.size(); ++i) {
            ASSERT_EQ(image.pixels[i], raster.dark[i] ? 0 : 255) << "pixel " << i;
        }
    }
}

TEST(Raster, PlacesModulesInsideTheQuietZoneAtScale) {
    Symbol symbol = rendertest::BlankSymbol(21, 21);
    rendertest::SetModule(symbol, 2, 1, true);
    Look look;
    look.margin = 4;
    look.scale = 3;
    const rendertest::Raster raster = rendertest::Rasterize(symbol, look);
    ASSERT_EQ(raster.size, 29 * 3);
    for (int py = 0; py < raster.size; ++py) {
        for (int px = 0; px < raster.size; ++px) {
            const bool inside = px / 3 == 4 + 2 && py / 3 == 4 + 1;
            ASSERT_EQ(raster.dark[static_cast<size_t>(py * raster.size + px)], inside)
                << px << "," << py;
        }
    }
    look.invert = true;
    EXPECT_FALSE(rendertest::Rasterize(symbol, look).dark[static_cast<size_t>(16 * 87 + 19)]);
    EXPECT_TRUE(rendertest::Rasterize(symbol, look).dark[0]) << "inverted quiet zone is dark";
}

// --- Symbols of every family -------------------------------------------------

// A symbol of `width` x `height` modules with the finder patterns of its
// family: three for QR Code, one for Micro QR, one and the sub-pattern for
// rMQR; the rest light.
Symbol WithFinders(int width, int height) {
    Symbol symbol = rendertest::BlankSymbol(width, height);
    const auto rings = [&](int left, int top, int side) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int ring = std::max(std::abs(x - side / 2), std::abs(y - side / 2));
                rendertest::SetModule(symbol, left + x, top + y, side == 7 ? ring != 2 : ring != 1);
            }
        }
    };
    rings(0, 0, 7);
    if (width != height) {
        rings(width - 5, height - 5, 5);
    } else if (width >= 21) {
        rings(width - 7, 0, 7);
        rings(0, height - 7, 7);
    }
    return symbol;
}

// Each size comes back from its bitmap alone, also where two sizes share a
// byte count (QR Code 3 and R11x77, R7x43 and R11x27, ...): the finder
// patterns tell them apart.
TEST(ParseAnyBitmap, EverySizeComesBackFromItsBytes) {
    const struct {
        const char *name;
        int width, height;
    } kSizes[] = {{"1", 21, 21},       {"3", 29, 29},      {"4", 33, 33},      {"6", 41, 41},
                  {"40", 177, 177},    {"M1", 11, 11},     {"M4", 17, 17},     {"R7x43", 43, 7},
                  {"R11x27", 27, 11},  {"R11x77", 77, 11}, {"R11x99", 99, 11}, {"R17x99", 99, 17},
                  {"R7x99", 99, 7},    {"R9x77", 77, 9},   {"R13x77", 77, 13}, {"R17x59", 59, 17},
                  {"R17x139", 139, 17}};
    for (const auto &size : kSizes) {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(qrtools::ParseSymbolSize(size.name, width, height)) << size.name;
        EXPECT_EQ(width, size.width) << size.name;
        EXPECT_EQ(height, size.height) << size.name;
        const Symbol drawn = WithFinders(size.width, size.height);
        Symbol symbol;
        ASSERT_EQ(qrrender::ParseAnyBitmap(drawn.bitmap, symbol), "") << size.name;
        EXPECT_EQ(symbol.width, size.width) << size.name;
        EXPECT_EQ(symbol.Rows(), size.height) << size.name;
        EXPECT_EQ(symbol.bitmap, drawn.bitmap) << size.name;
    }
    for (const char *bad : {"0", "41", "M0", "M5", "R8x43", "R7x27", "R17x27", "7x43", ""}) {
        int width = 0;
        int height = 0;
        EXPECT_FALSE(qrtools::ParseSymbolSize(bad, width, height)) << bad;
    }
}

// A shared byte count whose finder patterns fit no size, or a count of no
// size, is refused, never drawn at a guess.
TEST(ParseAnyBitmap, RefusesWhatItCannotTell) {
    Symbol symbol;
    EXPECT_EQ(qrrender::ParseAnyBitmap(std::string(106, '\0'), symbol),
              "is 106 bytes, the size of 3 or R11x77, and its finder patterns do not tell "
              "which: give --size");
    EXPECT_EQ(qrrender::ParseAnyBitmap(std::string(38, '\0'), symbol),
              "is 38 bytes, the size of R7x43 or R11x27, and its finder patterns do not tell "
              "which: give --size");
    EXPECT_EQ(qrrender::ParseAnyBitmap(std::string(55, '\0'), symbol).rfind("is 55 bytes;", 0), 0U);
    EXPECT_EQ(symbol.width, 0);
    // R7x43: 301 modules leave 3 unused bits in the last byte.
    EXPECT_EQ(qrrender::ParseBitmap(std::string(37, '\0') + '\x01', 43, 7, symbol),
              "the 3 unused low bits of its last byte are not 0");
}

// Oblong symbols are drawn as wide as they are: every format keeps the rows.
TEST(Oblong, EveryFormatHasTheSymbolsRowsAndColumns) {
    const Symbol symbol = WithFinders(43, 7);
    Look look;
    look.margin = 2;
    look.scale = 3;
    const rendertest::Raster raster = rendertest::Rasterize(symbol, look);
    EXPECT_EQ(raster.size, 47 * 3);
    EXPECT_EQ(raster.height, 11 * 3);
    EXPECT_EQ(raster.dark.size(), static_cast<size_t>(47 * 3 * 11 * 3));
    EXPECT_EQ(rendertest::RenderPbm(symbol, look).rfind("P4\n141 33\n", 0), 0U);
    const GreyImage png = rendertest::ReadPng(rendertest::RenderPng(symbol, look));
    EXPECT_EQ(png.width, 141);
    EXPECT_EQ(png.height, 33);
    for (int py = 0; py < png.height; ++py) {
        for (int px = 0; px < png.width; ++px) {
            ASSERT_EQ(png.pixels[static_cast<size_t>(py * png.width + px)] == 0,
                      raster.dark[static_cast<size_t>(py * raster.size + px)])
                << px << "," << py;
        }
    }
    const GreyImage svg =
        rendertest::ReadPng(rendertest::RasteriseSvg(rendertest::RenderSvg(symbol, look)));
    EXPECT_EQ(svg.width, 141);
    EXPECT_EQ(svg.height, 33);
    const std::string ascii = rendertest::RenderAscii(symbol, look);
    EXPECT_EQ(std::count(ascii.begin(), ascii.end(), '\n'), 11);
    EXPECT_EQ(ascii.find('\n'), 47U * 2);
    const std::string utf8 = rendertest::RenderUtf8(symbol, look);
    EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '\n'), 6); // two rows a line
}

} // namespace
