// pictures.cpp - output types back to grey images.
#include "pictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace encodetest {

namespace {

constexpr int kPixelsPerModule = 4;

// Rows of module colours (true dark) as a grey image.
rendertest::GreyImage FromModules(const std::vector<std::vector<bool>> &rows) {
    rendertest::GreyImage image;
    if (rows.empty()) {
        ADD_FAILURE() << "no picture";
        return image;
    }
    image.width = static_cast<int>(rows[0].size()) * kPixelsPerModule;
    image.height = static_cast<int>(rows.size()) * kPixelsPerModule;
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 255);
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        const std::vector<bool> &row = rows[y / kPixelsPerModule];
        EXPECT_EQ(row.size(), rows[0].size()) << "ragged picture";
        for (size_t x = 0;
             x < static_cast<size_t>(image.width) && x / kPixelsPerModule < row.size(); ++x) {
            if (row[x / kPixelsPerModule]) {
                image.pixels[y * static_cast<size_t>(image.width) + x] = 0;
            }
        }
    }
    return image;
}

// A terminal's view of utf8 output: the background colour fills the cell, a
// block paints its halves in the foreground colour (U+2584 the lower, U+2580
// the upper, U+2588 both); 16 is black and 231 white. Where no escape set a
// colour, the terminal's own are those of a light theme: dark text on light.
std::vector<std::vector<bool>> ReadUtf8(const std::string &text) {
    const auto dark = [](int colour, bool foreground) {
        return colour < 0 ? foreground : colour == 16;
    };
    std::vector<std::vector<bool>> rows;
    for (const auto &line : rendertest::ReadTerminalText(text)) {
        std::vector<bool> top;
        std::vector<bool> bottom;
        for (const rendertest::TerminalCell &cell : line) {
            EXPECT_TRUE(cell.code == U' ' || cell.code == U'\u2584' || cell.code == U'\u2580' ||
                        cell.code == U'\u2588');
            const bool upper = cell.code == U'\u2580' || cell.code == U'\u2588';
            const bool lower = cell.code == U'\u2584' || cell.code == U'\u2588';
            top.push_back(upper ? dark(cell.foreground, true) : dark(cell.background, false));
            bottom.push_back(lower ? dark(cell.foreground, true) : dark(cell.background, false));
        }
        rows.push_back(top);
        rows.push_back(bottom);
    }
    return rows;
}

// "##" is a dark module, two spaces a light one.
std::vector<std::vector<bool>> ReadAscii(const std::string &text) {
    std::vector<std::vector<bool>> rows(1);
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        const std::string cell = text.substr(i, 2);
        EXPECT_TRUE(cell == "##" || cell == "  ") << "'" << cell << "'";
        rows.back().push_back(cell == "##");
        i += 2;
    }
    EXPECT_TRUE(rows.back().empty()) << "the last line must end with a newline";
    rows.pop_back();
    return rows;
}

} // namespace

int WidthOfBitmap(size_t bytes) {
    for (int version = 1; version <= 40; ++version) {
        const size_t width = 4 * static_cast<size_t>(version) + 17;
        if ((width * width + 7) / 8 == bytes) {
            return static_cast<int>(width);
        }
    }
    return 0;
}

rendertest::GreyImage ToImage(const std::string &type, const std::string &content) {
    if (type == "utf8") {
        return FromModules(ReadUtf8(content));
    }
    if (type == "ascii") {
        return FromModules(ReadAscii(content));
    }
    if (type == "svg") {
        return rendertest::ReadPng(rendertest::RasteriseSvg(content));
    }
    if (type == "png") {
        return rendertest::ReadPng(content);
    }
    if (type == "pbm") {
        return rendertest::ReadPbm(content);
    }
    if (type == "bitmap") {
        const int width = WidthOfBitmap(content.size());
        if (width == 0) {
            ADD_FAILURE() << content.size() << " bytes is no packed symbol";
            return rendertest::GreyImage();
        }
        rendertest::GreyImage image;
        int side = 0;
        image.pixels = qrtest::RenderGrey(reinterpret_cast<const unsigned char *>(content.data()),
                                          width, 4, kPixelsPerModule, &side);
        image.width = side;
        image.height = side;
        return image;
    }
    ADD_FAILURE() << "unknown type " << type;
    return rendertest::GreyImage();
}

// Binary PGM (P5) as a grey image; comments allowed in the header.
rendertest::GreyImage ReadPgm(const std::string &bytes) {
    rendertest::GreyImage image;
    size_t pos = 2;
    auto number = [&]() {
        for (;;) {
            while (pos < bytes.size() && isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] == '#') {
                pos = bytes.find('\n', pos);
                continue;
            }
            break;
        }
        const size_t start = pos;
        while (pos < bytes.size() && isdigit(static_cast<unsigned char>(bytes[pos]))) {
            ++pos;
        }
        return std::atoi(bytes.substr(start, pos - start).c_str());
    };
    if (bytes.compare(0, 2, "P5") != 0) {
        ADD_FAILURE() << "no PGM";
        return image;
    }
    image.width = number();
    image.height = number();
    const int maximum = number();
    ++pos;
    EXPECT_EQ(maximum, 255);
    image.pixels.assign(bytes.begin() + static_cast<long>(pos), bytes.end());
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height));
    return image;
}

// Poppler paints a fraction of a pixel beyond the right and lower edge of a
// fill; at half a pixel's coverage the pixel is the shape's.
rendertest::GreyImage Threshold(rendertest::GreyImage image) {
    for (unsigned char &pixel : image.pixels) {
        pixel = pixel < 128 ? 0 : 255;
    }
    return image;
}

} // namespace encodetest
