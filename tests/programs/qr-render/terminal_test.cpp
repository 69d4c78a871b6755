// The utf8 format as a person sees it: the text is drawn the way terminals
// draw it, in the theme's colours, and the picture on the screen must scan on
// a dark and on a light theme; without colour escapes, on a light theme, and
// with -i on a dark one.
#include "bitmap.h"
#include "oracles.h"
#include "symbols.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using rendertest::GreyImage;
using rendertest::TerminalCell;

struct Theme {
    const char *name;
    unsigned char foreground;
    unsigned char background;
};

// Grey levels of typical themes; a phone sees little more than brightness.
constexpr Theme kThemes[] = {{"dark", 0xD3, 0x1E}, {"light", 0x2E, 0xFA}};

// Many terminals draw block elements themselves, filling exact halves of the
// cell; others take the glyphs from the font, whose blocks may not fill the
// line. Both kinds are drawn here, the second with two common fonts.
constexpr const char *kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
};
constexpr int kPixelSize = 16; // a common terminal font size

// A minimal terminal screen: a grid of cells, each filled with its background
// colour, then its glyph blended in the foreground colour by coverage.
class Screen {
  public:
    // Without a font face, block elements are drawn as exact cell halves.
    Screen(FT_Face face, const Theme &theme) : face_(face), theme_(theme) {
        if (face == nullptr) {
            return;
        }
        // The advance of an ordinary letter: some monospaced fonts hold a few
        // wider glyphs, which widen max_advance.
        EXPECT_EQ(FT_Load_Char(face, 'M', FT_LOAD_DEFAULT), 0);
        cellWidth_ = static_cast<int>(face->glyph->advance.x >> 6);
        cellHeight_ = static_cast<int>(face->size->metrics.height >> 6);
        baseline_ = static_cast<int>(face->size->metrics.ascender >> 6);
    }

    // Shows `text` with `margin` cells of the theme's background all around,
    // as the rest of a terminal window would be.
    GreyImage Show(const std::string &text, int margin) {
        const auto lines = rendertest::ReadTerminalText(text);
        size_t columns = 0;
        for (const auto &line : lines) {
            columns = std::max(columns, line.size());
        }
        GreyImage image;
        image.width = static_cast<int>(columns + 2 * static_cast<size_t>(margin)) * cellWidth_;
        image.height =
            static_cast<int>(lines.size() + 2 * static_cast<size_t>(margin)) * cellHeight_;
        image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height),
                            theme_.background);
        for (size_t row = 0; row < lines.size(); ++row) {
            for (size_t column = 0; column < lines[row].size(); ++column) {
                DrawCell(image, lines[row][column],
                         (static_cast<int>(column) + margin) * cellWidth_,
                         (static_cast<int>(row) + margin) * cellHeight_);
            }
        }
        return image;
    }

  private:
    unsigned char Grey(int colour, unsigned char themeDefault) const {
        if (colour < 0) {
            return themeDefault;
        }
        EXPECT_TRUE(colour == 16 || colour == 231) << "unexpected colour " << colour;
        return colour == 16 ? 0 : 255;
    }

    void DrawCell(GreyImage &image, const TerminalCell &cell, int left, int top) const {
        const unsigned char background = Grey(cell.background, theme_.background);
        const unsigned char foreground = Grey(cell.foreground, theme_.foreground);
        // Coverage of the glyph at each pixel of the cell, 0 to 255.
        std::vector<int> coverage(static_cast<size_t>(cellWidth_ * cellHeight_), 0);
        if (face_ == nullptr) {
            const int half = cellHeight_ / 2;
            const int from = cell.code == U'\u2584' ? half : 0;
            const int to = cell.code == U'\u2580' ? half : cell.code == U' ' ? 0 : cellHeight_;
            for (int y = from; y < to; ++y) {
                for (int x = 0; x < cellWidth_; ++x) {
                    coverage[static_cast<size_t>(y * cellWidth_ + x)] = 255;
                }
            }
        } else if (cell.code != U' ') {
            ASSERT_NE(FT_Get_Char_Index(face_, cell.code), 0U) << "font lacks the glyph";
            ASSERT_EQ(FT_Load_Char(face_, cell.code, FT_LOAD_RENDER), 0);
            const FT_GlyphSlot glyph = face_->glyph;
            const FT_Bitmap &bitmap = glyph->bitmap;
            for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
                for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
                    const int x = glyph->bitmap_left + column;
                    const int y = baseline_ - glyph->bitmap_top + row;
                    // Terminals clip glyphs to their cell.
                    if (x >= 0 && x < cellWidth_ && y >= 0 && y < cellHeight_) {
                        coverage[static_cast<size_t>(y * cellWidth_ + x)] =
                            bitmap.buffer[row * bitmap.pitch + column];
                    }
                }
            }
        }
        for (int y = 0; y < cellHeight_; ++y) {
            for (int x = 0; x < cellWidth_; ++x) {
                const int c = coverage[static_cast<size_t>(y * cellWidth_ + x)];
                image.pixels[static_cast<size_t>((top + y) * image.width + left + x)] =
                    static_cast<unsigned char>((background * (255 - c) + foreground * c) / 255);
            }
        }
    }

    FT_Face face_;
    Theme theme_;
    int cellWidth_ = 9; // native drawing: a cell about twice as tall as wide
    int cellHeight_ = 18;
    int baseline_ = 0;
};

// The picture for each theme that it is drawn for: with colour escapes,
// every theme; without them (NO_COLOR, TERM=dumb), the light theme, and the
// dark one with -i.
struct Picture {
    const char *name;
    rendertest::Look look;
    std::vector<Theme> themes;
};

std::vector<Picture> Pictures() {
    rendertest::Look plain;
    plain.escapes = false;
    rendertest::Look plainInverted = plain;
    plainInverted.invert = true;
    return {{"colour escapes", rendertest::Look(), {kThemes[0], kThemes[1]}},
            {"no escapes", plain, {kThemes[1]}},
            {"no escapes, -i", plainInverted, {kThemes[0]}}};
}

void ExpectScansOnTheirThemes(FT_Face face, const std::string &terminal, const Picture &picture) {
    for (const rendertest::SymbolCase &symbolCase : rendertest::SymbolCases()) {
        const std::string text =
            rendertest::RenderUtf8(rendertest::EncodeSymbol(symbolCase), picture.look);
        if (!picture.look.escapes) {
            EXPECT_EQ(text.find('\x1b'), std::string::npos);
        }
        for (const Theme &theme : picture.themes) {
            SCOPED_TRACE(terminal + ", " + picture.name + ", " + theme.name + " theme, version " +
                         std::to_string(symbolCase.version));
            const qrtest::Decoded decoded = rendertest::Decode(Screen(face, theme).Show(text, 2));
            EXPECT_EQ(decoded.zbar, std::vector<std::string>{symbolCase.text}) << "zbar";
            EXPECT_EQ(decoded.zxing, std::vector<std::string>{symbolCase.text}) << "zxing-cpp";
        }
    }
}

TEST(TerminalPicture, ScansWhereTheTerminalDrawsBlocksItself) {
    for (const Picture &picture : Pictures()) {
        ExpectScansOnTheirThemes(nullptr, "block elements drawn by the terminal", picture);
    }
}

TEST(TerminalPicture, ScansWhereTheBlocksComeFromTheFont) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int fontsTried = 0;
    for (const char *font : kFonts) {
        if (access(font, R_OK) != 0) {
            continue;
        }
        ++fontsTried;
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, font, 0, &face), 0) << font;
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, kPixelSize), 0);
        for (const Picture &picture : Pictures()) {
            ExpectScansOnTheirThemes(face, font, picture);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (fontsTried == 0) {
        GTEST_SKIP() << "no monospace font installed";
    }
}

} // namespace
