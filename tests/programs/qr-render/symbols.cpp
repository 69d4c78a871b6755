// symbols.cpp - test symbols from the encoder under test.
#include "symbols.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

namespace rendertest {

namespace {

// Supplies the render tests with symbols and with the pictures drawn from them. A case's text is
// encoded to a packed bitmap, parsed into a symbol, drawn into a string and, for pixel checks,
// unpacked from PBM. Blank symbols set module by module enter the same path at the drawing step.
// Failed expectations don't stop a helper, so each still returns a value.
std::string Repeat(const std::string &piece, size_t length) {
    std::string text;
    while (text.size() < length) {
        text += piece;
    }
    // Cuts the last copy short: "xyz" to length 17 grows to 18 characters, then loses its final
    // "z".
    text.resize(length);
    return text;
}

} // namespace

const std::vector<SymbolCase> &SymbolCases() {
    static const std::vector<SymbolCase> cases = {
        {1, LEVEL_L, "HELLO WORLD"},
        {2, LEVEL_M, Repeat("3141592653", 40)},
        {3, LEVEL_Q, "https://example.org/a/b?c=42"},
        {4, LEVEL_H, std::string("bin\0\x01\x7f\xfe\xff end", 13) + Repeat("xyz", 17)},
        {5, LEVEL_L, Repeat("the quick brown fox jumps over the lazy dog; ", 90)},
        {6, LEVEL_M, Repeat("Mixed 2024 content: 0123456789 and text ", 100)},
        {7, LEVEL_Q, Repeat("lower case only, eighty bytes long ", 80)},
        {8, LEVEL_H, Repeat("version eight at level h ", 80)},
    };
    return cases;
}

std::string EncodeBitmap(const SymbolCase &symbolCase) {
    unsigned char bitmap[QR_OUTPUT_BYTES];
    const int width = EncodeData(symbolCase.level, 0, symbolCase.text.data(),
                                 static_cast<int>(symbolCase.text.size()), bitmap);
    // Each version adds four modules per side: version 1 gives 21, version 8 gives 49.
    EXPECT_EQ(width, 4 * symbolCase.version + 17) << "text: " << symbolCase.text;
    // The failed expectation above lets execution continue, and a non-positive width must not
    // reach the size calculation.
    if (width <= 0) {
        return "";
    }
    // Rounds up to whole bytes: 21 x 21 is 441 bits, hence 56 bytes.
    const size_t bytes = (static_cast<size_t>(width) * static_cast<size_t>(width) + 7) / 8;
    return std::string(reinterpret_cast<const char *>(bitmap), bytes);
}

qrrender::Symbol EncodeSymbol(const SymbolCase &symbolCase) {
    qrrender::Symbol symbol;
    const std::string problem = qrrender::ParseBitmap(EncodeBitmap(symbolCase), symbol);
    EXPECT_EQ(problem, "");
    return symbol;
}

qrrender::Symbol BlankSymbol(int width, int height) {
    qrrender::Symbol symbol;
    symbol.width = width;
    // A square is stored with height 0, so code needing the row count calls Rows().
    symbol.height = height == width ? 0 : height;
    symbol.bitmap.assign((static_cast<size_t>(width) * static_cast<size_t>(height) + 7) / 8, '\0');
    return symbol;
}

void SetModule(qrrender::Symbol &symbol, int x, int y, bool dark) {
    // Rows follow each other without padding. With width 21, module (2, 1) is bit 23, the lowest
    // bit of byte 2. The caller must keep x and y inside the symbol.
    const size_t k =
        static_cast<size_t>(y) * static_cast<size_t>(symbol.width) + static_cast<size_t>(x);
    const auto bit = static_cast<unsigned char>(0x80U >> (k % 8));
    auto byte = static_cast<unsigned char>(symbol.bitmap[k / 8]);
    symbol.bitmap[k / 8] = static_cast<char>(dark ? byte | bit : byte & ~bit);
}

namespace {

int Append(void *context, const void *data, size_t size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
    return 0;
}

} // namespace

std::string Draw(qr_picture_type type, const qrrender::Symbol &symbol,
                 const qr_picture_options &look) {
    std::string out;
    const int status =
        qr_picture_draw(type, reinterpret_cast<const unsigned char *>(symbol.bitmap.data()),
                        symbol.width, symbol.Rows(), &look, Append, &out);
    EXPECT_EQ(status, QR_PICTURE_OK);
    return out;
}

Raster Rasterize(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    const std::string pbm = RenderPbm(symbol, look);
    Raster raster;
    raster.size = (symbol.width + 2 * look.margin) * look.scale;
    raster.height = (symbol.Rows() + 2 * look.margin) * look.scale;
    const std::string header =
        "P4\n" + std::to_string(raster.size) + ' ' + std::to_string(raster.height) + '\n';
    EXPECT_EQ(pbm.rfind(header, 0), 0U);
    // Unlike the symbol's bitmap, PBM pads each row to a whole byte: 58 pixels take 8 bytes.
    const size_t stride = (static_cast<size_t>(raster.size) + 7) / 8;
    for (int py = 0; py < raster.height; ++py) {
        for (int px = 0; px < raster.size; ++px) {
            const size_t at =
                header.size() + static_cast<size_t>(py) * stride + static_cast<size_t>(px) / 8;
            // Pixels beyond truncated output count as light, which avoids reading past the string.
            raster.dark.push_back(at < pbm.size() &&
                                  ((static_cast<unsigned char>(pbm[at]) >> (7 - px % 8)) & 1) != 0);
        }
    }
    return raster;
}

} // namespace rendertest
