// Test oracles: render a packed QR Code bitmap into a grey image and read it
// back with two independent decoders (zbar and zxing-cpp), byte for byte.
#ifndef QR_TEST_SUPPORT_DECODERS_H
#define QR_TEST_SUPPORT_DECODERS_H

#include <cstdint>
#include <string>
#include <vector>

namespace qrtest {

// Renders a packed bitmap (module (x, y) of a symbol of `width` modules is bit
// y * width + x counted from the most significant bit of byte 0; a set bit is
// dark) into an 8-bit grey image: 0 for dark, 255 for light, each module a
// scale x scale square, surrounded by `quietZone` light modules on every side.
// The image is square; its side in pixels is stored in *imageSide.
std::vector<uint8_t> RenderGrey(const unsigned char *bitmap, int width, int quietZone, int scale,
                                int *imageSide);

// An 8-bit grey image: 0 dark, 255 light, row by row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Renders a packed bitmap of `width` columns and `height` rows (module (x, y)
// is bit y * width + x from the most significant bit of byte 0; set is dark),
// each module scale x scale pixels, inside `quietZone` light modules.
GreyImage RenderGreyImage(const unsigned char *bitmap, int width, int height, int quietZone,
                          int scale);

// The QR Code symbols that zbar finds in a w x h grey image, each as the raw
// bytes of its data (binary mode: no character set conversion; Kanji-mode
// segments come back as their Shift JIS byte pairs).
std::vector<std::string> DecodeZbar(const uint8_t *grey, int w, int h);

// The QR Code symbols that zxing-cpp finds in a w x h grey image, each as the
// raw bytes of its data. Kanji-mode segments come back as their Shift JIS
// byte pairs, exactly as they were encoded.
std::vector<std::string> DecodeZxing(const uint8_t *grey, int w, int h);

// A symbol found by zxing-cpp: its raw bytes, the error correction level
// read from its format information ("L", "M", "Q" or "H"), its text as
// zxing-cpp interprets it in UTF-8 (by the character set of its ECI segment,
// or a guessed one without), whether it holds an ECI segment, and its
// symbology identifier ("]Q1"; "]Q3" for GS1 data, "]Q5" for AIM data).
struct ZxingSymbol {
    std::string bytes;
    std::string ecLevel;
    std::string text;
    bool hasEci = false;
    std::string symbologyIdentifier;
};
std::vector<ZxingSymbol> DecodeZxingSymbols(const uint8_t *grey, int w, int h);

// Both decoders' findings in one picture.
struct Decoded {
    std::vector<std::string> zbar;
    std::vector<std::string> zxing;
    std::vector<std::string> zxingLevels; // level of each zxing finding
    std::vector<std::string> zxingTexts;  // text of each zxing finding
};
// In a w x h grey image.
Decoded DecodeGrey(const uint8_t *grey, int w, int h);
// In a packed bitmap, rendered with a 4-module quiet zone at 4 pixels per
// module.
Decoded DecodeBitmap(const unsigned char *bitmap, int width);

// Writes `text` as a quoted C string literal with non-printable bytes as hex
// escapes, for readable failure messages.
std::string Printable(const std::string &text);

} // namespace qrtest

#endif // QR_TEST_SUPPORT_DECODERS_H
