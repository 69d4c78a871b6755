// oracles.cpp - image readers, the SVG rasteriser, terminal text and the
// pseudo-terminal for the render tests.
#include "oracles.h"

#include "process.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <pty.h>
#include <sstream>
#include <termios.h>

namespace rendertest {

// Turns what a renderer produced back into plain data that a test can compare. The image readers
// both yield one grey byte per pixel, row by row, which Decode hands to the QR Code decoders; SVG
// goes through RasteriseSvg to PNG bytes first, then ReadPng. Terminal output becomes rows of
// cells instead. Malformed input is recorded as a non-fatal gtest failure, so the calling test
// runs on and must expect an empty or partial result.
qrtest::Decoded Decode(const GreyImage &image) {
    return qrtest::DecodeGrey(image.pixels.data(), image.width, image.height);
}

GreyImage ReadPng(const std::string &bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "not a PNG: " << png.message;
        return GreyImage();
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: grey without alpha makes one byte per pixel.
    png.format = PNG_FORMAT_GRAY;
    GreyImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Translucent pixels are laid over white, as on a page: libpng composes
    // them over what the buffer holds.
    image.pixels.assign(PNG_IMAGE_SIZE(png), 255);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << "broken PNG: " << png.message;
        png_image_free(&png);
        return GreyImage();
    }
    return image;
}

GreyImage ReadPbm(const std::string &bytes) {
    // Header: "P4", width, height, each after white space or comments, then
    // one white space character before the packed rows.
    size_t pos = 2;
    // Skips any mix of white space and comments, then reads decimal digits. It returns 0 where no
    // digit follows, which the size check below rejects.
    auto number = [&]() {
        for (;;) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') {
                    ++pos;
                }
                continue;
            }
            break;
        }
        int value = 0;
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
            value = value * 10 + (bytes[pos++] - '0');
        }
        return value;
    };
    if (bytes.compare(0, 2, "P4") != 0) {
        ADD_FAILURE() << "not a binary PBM";
        return GreyImage();
    }
    GreyImage image;
    image.width = number();
    image.height = number();
    ++pos;
    // Each row is padded to a whole byte: a width of 10 takes 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
    // The exact length match keeps every index in the loops below inside the data.
    if (image.width <= 0 || image.height <= 0 ||
        bytes.size() != pos + rowBytes * static_cast<size_t>(image.height)) {
        ADD_FAILURE() << "PBM size does not match its header";
        return GreyImage();
    }
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        for (size_t x = 0; x < static_cast<size_t>(image.width); ++x) {
            // The leftmost pixel is the high bit and a set bit is black: x = 10 tests mask 0x20 of
            // the row's second byte.
            const auto byte = static_cast<unsigned char>(bytes[pos + y * rowBytes + x / 8]);
            image.pixels[y * static_cast<size_t>(image.width) + x] =
                (byte & (0x80U >> (x % 8))) != 0 ? 0 : 255;
        }
    }
    return image;
}

namespace {

// Applies the parameters of one SGR sequence ("38;5;16") to the pen.
void SelectGraphicRendition(const std::string &parameters, TerminalCell &pen) {
    std::vector<int> values;
    std::istringstream in(parameters);
    for (std::string value; std::getline(in, value, ';');) {
        values.push_back(value.empty() ? 0 : std::stoi(value));
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0) {
            pen.foreground = -1;
            pen.background = -1;
        } else if ((values[i] == 38 || values[i] == 48) && i + 2 < values.size() &&
                   values[i + 1] == 5) {
            (values[i] == 38 ? pen.foreground : pen.background) = values[i + 2];
            // Steps over the 5 and the colour index, so that they are not taken for parameters
            // themselves; "38;5;16" sets the foreground to 16.
            i += 2;
        } else {
            ADD_FAILURE() << "unexpected SGR parameter " << values[i];
        }
    }
}

} // namespace

std::vector<std::vector<TerminalCell>> ReadTerminalText(const std::string &text) {
    std::vector<std::vector<TerminalCell>> lines(1);
    // The pen lives outside the loop because colours stay in force across characters and newlines
    // until the next sequence changes them.
    TerminalCell pen{0, -1, -1};
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1b) {
            // The first character after "[" that is neither digit nor semicolon must be this "m";
            // in "\x1b[2Jm" it is the J, so the sequence is refused.
            const size_t end = text.find('m', i);
            if (text.compare(i, 2, "\x1b[") != 0 || end == std::string::npos ||
                text.find_first_not_of("0123456789;", i + 2) != end) {
                ADD_FAILURE() << "escape sequence other than SGR at byte " << i;
                return {};
            }
            SelectGraphicRendition(text.substr(i + 2, end - i - 2), pen);
            i = end + 1;
        } else if (byte == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            // The lead byte keeps its payload bits and each following byte adds six: E2 96 80
            // gives 2, then 0x96, then 0x2580.
            char32_t code = length == 1 ? byte : byte & (0x3FU >> (length - 1));
            for (size_t k = 1; k < length && i + k < text.size(); ++k) {
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
            }
            pen.code = code;
            lines.back().push_back(pen);
            i += length;
        }
    }
    // A final newline has opened one more, empty line, which is dropped; without that newline the
    // unfinished line is dropped too, after the failure.
    EXPECT_TRUE(lines.back().empty()) << "the last line must end with a newline";
    lines.pop_back();
    return lines;
}

// The master side goes to fds[0] and the slave to fds[1], the read and write order of pipe().
// Returns 0, or -1 on failure.
int OpenRawTerminal(int fds[2]) {
    struct termios raw {};
    cfmakeraw(&raw);
    return openpty(&fds[0], &fds[1], nullptr, &raw, nullptr);
}

std::string RasteriseSvg(const std::string &svg) {
    const qrtest::TempDir directory;
    const std::string svgPath = directory.path() + "/in.svg";
    const std::string pngPath = directory.path() + "/out.png";
    qrtest::WriteFile(svgPath, svg);
    const qrtest::ProcessResult run =
        qrtest::RunProcess(RSVG_CONVERT_PATH, {"--format=png", "--output=" + pngPath, svgPath});
    EXPECT_EQ(run.status, 0) << "rsvg-convert: " << run.err;
    // Read before the temporary directory goes out of scope. Without an output file the result is
    // empty, which ReadPng reports as not a PNG.
    return qrtest::FileExists(pngPath) ? qrtest::ReadFile(pngPath) : "";
}

} // namespace rendertest
