// Rendering of packed bitmaps and text helpers for the decoder oracles.
#include "decoders.h"

#include <cstdio>
#include <utility>

namespace qrtest {

GreyImage RenderGreyImage(const unsigned char *bitmap, int width, int height, int quietZone,
                          int scale) {
    // Width 21 with a quiet zone of 4 at scale 4 gives a side of (21 + 8) * 4 = 116 pixels.
    GreyImage image;
    image.width = (width + 2 * quietZone) * scale;
    image.height = (height + 2 * quietZone) * scale;
    // Starting all light draws the quiet zone and the light modules, so the loop writes dark
    // squares alone.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int k = y * width + x;
            // Rows are not padded to whole bytes: at width 21, module (4, 1) is k = 25, the 0x40
            // bit of byte 3.
            if ((bitmap[k / 8] & (0x80 >> (k % 8))) == 0) {
                continue;
            }
            const int px = (x + quietZone) * scale;
            const int py = (y + quietZone) * scale;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    image.pixels[static_cast<size_t>(py + dy) * image.width + px + dx] = 0;
                }
            }
        }
    }
    return image;
}

std::vector<uint8_t> RenderGrey(const unsigned char *bitmap, int width, int quietZone, int scale,
                                int *imageSide) {
    GreyImage image = RenderGreyImage(bitmap, width, width, quietZone, scale);
    *imageSide = image.width;
    // A member of a local is not moved implicitly; without the move the pixels would be copied.
    return std::move(image.pixels);
}

Decoded DecodeGrey(const uint8_t *grey, int w, int h) {
    Decoded d;
    d.zbar = DecodeZbar(grey, w, h);
    // One pass fills the three lists together, so index i means the same symbol in each.
    for (ZxingSymbol &s : DecodeZxingSymbols(grey, w, h)) {
        d.zxing.push_back(std::move(s.bytes));
        d.zxingLevels.push_back(std::move(s.ecLevel));
        d.zxingTexts.push_back(std::move(s.text));
    }
    return d;
}

Decoded DecodeBitmap(const unsigned char *bitmap, int width) {
    int side = 0;
    const std::vector<uint8_t> image = RenderGrey(bitmap, width, 4, 4, &side);
    return DecodeGrey(image.data(), side, side);
}

std::string Printable(const std::string &text) {
    std::string out = "\"";
    // As unsigned char, a byte from 0x80 up fails the printable test and gives two hex digits:
    // 0xE9 becomes \xE9, without sign extension.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

} // namespace qrtest
