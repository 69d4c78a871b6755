// symbols.cpp - test symbols from the encoder under test.
#include "symbols.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

namespace rendertest {

namespace {

// Supplies test texts and turns each into a packed bitmap or a parsed symbol. The case table is
// built once, on first use, and handed out by reference. EncodeSymbol goes through EncodeBitmap,
// so both kinds of caller test the same encoder output.
std::string Repeat(const std::string &piece, size_t length) {
    std::string text;
    while (text.size() < length) {
        text += piece;
    }
    // The last copy may be cut: "xyz" to 17 bytes is six copies, 18 bytes, less one.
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
    // EXPECT lets the function go on after a mismatch, so a failed width still has to be caught
    // below.
    EXPECT_EQ(width, 4 * symbolCase.version + 17) << "text: " << symbolCase.text;
    if (width <= 0) {
        return "";
    }
    // Rounds the bits up to whole bytes: width 21 has 441 modules and takes 56 bytes.
    const size_t bytes = (static_cast<size_t>(width) * static_cast<size_t>(width) + 7) / 8;
    return std::string(reinterpret_cast<const char *>(bitmap), bytes);
}

qrrender::Symbol EncodeSymbol(const SymbolCase &symbolCase) {
    qrrender::Symbol symbol;
    const std::string problem = qrrender::ParseBitmap(EncodeBitmap(symbolCase), symbol);
    EXPECT_EQ(problem, "");
    return symbol;
}

} // namespace rendertest
