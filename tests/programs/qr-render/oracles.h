// oracles.h - independent readers for the render tests: image file readers,
// an SVG rasteriser and a terminal's reading of text. The QR Code decoders and
// the child processes come from the shared test support (decoders.h,
// process.h).
#ifndef QR_RENDER_TEST_ORACLES_H
#define QR_RENDER_TEST_ORACLES_H

#include "decoders.h"

#include <string>
#include <vector>

namespace rendertest {

// 8-bit grey image, row by row, 0 black and 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// What zbar and zxing-cpp find in the image.
qrtest::Decoded Decode(const GreyImage &image);

// Decodes PNG (any bit depth and colour type, reduced to 8-bit grey) and
// binary PBM (P4). Translucent PNG pixels are laid over white. Failures are
// reported as gtest failures and an empty image.
GreyImage ReadPng(const std::string &bytes);
GreyImage ReadPbm(const std::string &bytes);

// One character cell of terminal output: the character and its colours as
// indexes of the 256-colour palette, -1 for the theme's default colour.
struct TerminalCell {
    char32_t code;
    int foreground;
    int background;
};

// Reads text as a terminal does: UTF-8 characters, newlines and SGR colour
// sequences (0, 38;5;n, 48;5;n); anything else is a test failure. Returns the
// cells line by line; the text must end with a newline.
std::vector<std::vector<TerminalCell>> ReadTerminalText(const std::string &text);

// For qrtest::ProcessOptions::openStdout: a pseudo-terminal in raw mode, so
// that isatty() is true in the child and its bytes pass unchanged (no "\n" to
// "\r\n").
int OpenRawTerminal(int fds[2]);

// Rasterises an SVG document with rsvg-convert into PNG bytes.
std::string RasteriseSvg(const std::string &svg);

} // namespace rendertest

#endif // QR_RENDER_TEST_ORACLES_H
