// A strict reader of packed QR Code bitmaps for versions 1 to 40, written from
// ISO/IEC 18004. Decoders correct errors silently, so a symbol that they read
// may still hold a wrong module; this reader corrects nothing and reports the
// codewords exactly as they are laid out in the symbol.
#ifndef QR_TEST_SUPPORT_SYMBOL_READER_H
#define QR_TEST_SUPPORT_SYMBOL_READER_H

#include <cstdint>
#include <string>
#include <vector>

namespace qrtest {

struct SymbolReading {
    // Empty when the symbol is well-formed; otherwise what is wrong with its
    // function patterns, format or version information.
    std::string problem;
    int version = -1; // from the width
    int level = -1;   // level index 0 (L) to 3 (H) from the format information
    int mask = -1;    // mask pattern 0 to 7 from the format information
    // All codewords in placement order, unmasked; the remainder bits are
    // not included.
    std::vector<uint8_t> codewords;
};

// Reads a symbol of `width` modules (21 to 177) from a packed bitmap (module
// (x, y) is bit y * width + x from the most significant bit of byte 0).
SymbolReading ReadSymbol(const unsigned char *bitmap, int width);

// Alignment pattern centre coordinates of a version (1 to 40; 6 included,
// empty for version 1 and outside the range), from the reader's own copy of
// ISO/IEC 18004 table E.1.
const std::vector<int> &AlignmentCentres(int version);

// Codewords of a version (1 to 40, else 0), ISO/IEC 18004 table 1.
int TotalCodewords(int version);

// The codewords of one Reed-Solomon block, data first.
struct Block {
    std::vector<uint8_t> data;
    std::vector<uint8_t> ecc;
};

// Splits interleaved codewords into blocks: `blocks1` blocks of `data1` data
// codewords followed by `blocks2` blocks of data1 + 1, each with `ecc` error
// correction codewords (ISO/IEC 18004, 7.6).
std::vector<Block> Deinterleave(const std::vector<uint8_t> &codewords, int blocks1, int data1,
                                int blocks2, int ecc);

// True when data and ecc form a codeword of the Reed-Solomon code of ISO/IEC
// 18004 (GF(256) with x^8 + x^4 + x^3 + x^2 + 1, generator roots alpha^0 to
// alpha^(ecc - 1)): every syndrome is 0.
bool IsReedSolomonCodeword(const Block &block);

} // namespace qrtest

#endif // QR_TEST_SUPPORT_SYMBOL_READER_H
