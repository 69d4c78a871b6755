// oracles.h - independent readers for the render tests: two QR Code decoders
// (zbar and zxing-cpp), image file readers and child processes.
#ifndef QR_RENDER_TEST_ORACLES_H
#define QR_RENDER_TEST_ORACLES_H

#include <string>
#include <vector>

namespace rendertest {

// 8-bit grey image, row by row, 0 black and 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// The bytes of every QR Code symbol zbar finds, unconverted (binary mode).
std::vector<std::string> DecodeWithZbar(const GreyImage &image);
// The bytes of the symbol zxing-cpp finds, or "" when it finds none.
std::string DecodeWithZxing(const GreyImage &image);

// Decodes PNG (any bit depth and colour type, reduced to 8-bit grey) and
// binary PBM (P4). Failures are reported as gtest failures and an empty image.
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

struct ProcessResult {
    int status = -1; // exit status, or -1 if the process did not exit normally
    std::string out; // standard output (from the terminal when onTerminal)
    std::string err;
};

struct ProcessOptions {
    std::string directory;   // working directory; empty keeps the current one
    bool onTerminal = false; // standard output is a pseudo-terminal
    std::string stdoutPath;  // standard output opened from this path instead
    long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
};

// Runs `argv` (argv[0] is the program path) with standard input from
// /dev/null and collects its output.
ProcessResult RunProcess(const std::vector<std::string> &argv,
                         const ProcessOptions &options = ProcessOptions());

// Rasterises an SVG document with rsvg-convert into PNG bytes.
std::string RasteriseSvg(const std::string &svg);

} // namespace rendertest

#endif // QR_RENDER_TEST_ORACLES_H
