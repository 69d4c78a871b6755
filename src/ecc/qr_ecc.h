// Error correction: GF(256), the generator polynomials, the Reed-Solomon
// remainder of a block and the interleaving of the blocks (qr_error_correction.cpp).
#ifndef QR_ECC_H
#define QR_ECC_H

#include "compiler.h"
#include "qr_symbol.h"

#include <cstddef>
#include <cstdint>

namespace qrenc {

// QR_TABLES_AT_LOAD (compiler.h): the tables of GF(256) and of the
// generators are writable and computed by qr_ecc_tables_fill().
#if QR_TABLES_AT_LOAD
extern unsigned char byExpToInt[256];
extern unsigned char byIntToExp[256];
void qr_ecc_tables_fill();
#else
extern const unsigned char byExpToInt[256];
extern const unsigned char byIntToExp[256];
#endif
// Largest error correction count of one block in any version (QR Code: 30).
constexpr int MAX_BLOCK_ECC = 30;
// The polynomials up to that count as the interleaving reads them, computed by
// their rule (null where none exists and above MAX_BLOCK_ECC).
const unsigned char *GeneratorExponents(int n);

// The n error correction codewords of a block of d data codewords, in the
// order in which they follow the data (n one of the counts with a generator),
// by the generator g (its exponents, highest degree first, the leading 1
// left out).
void RemainderBy(const unsigned char *g, const unsigned char *data, int d, int n,
                 unsigned char *ecc);

// 64-bit words of a register of n codewords.
constexpr int RsWords(int n) {
    return (n + 7) / 8;
}
// Bytes of the tables for n codewords: the products of g by each low nibble
// and by each high nibble, RsWords(n) words each (at most 1,024 bytes).
constexpr size_t RsTableBytes(int n) {
    return 2 * 16 * 8 * static_cast<size_t>(RsWords(n));
}
// Splits worth the tables: 300 multiply-adds and more over all the blocks,
// which share the tables (fewer run faster in the byte register than the
// tables take to build: version 1 at level M, 160 of them, costs 800
// instructions more with tables).
constexpr bool RsWantsTables(const BlockSplit &s) {
    return s.data * s.ecc >= 300;
}
// The tables of generator g (as RemainderBy takes it) for n codewords.
void BuildRsTables(const unsigned char *g, int n, uint64_t *tables);
// RemainderBy's codewords with the register in 64-bit words, for long blocks:
// per data codeword a few word operations instead of n byte ones, by the
// tables of g. Codeword j goes to out[j * stride]. Not in size builds (the
// two tables functions neither).
void RemainderByWords(const uint64_t *tables, const unsigned char *data, int d, int n,
                      unsigned char *out, int stride);

// Splits the data codewords of a version and level into blocks, computes each
// block's error correction codewords in `rsWork` (at least 30 bytes) and
// writes the final interleaved sequence of split.total codewords to `out`
// (ISO/IEC 18004 7.6).
void InterleaveCodewords(const BlockSplit &split, const unsigned char *data, unsigned char *out,
                         unsigned char *rsWork);
// The same with each block's codewords computed in words by the tables built
// in `tables` (RsTableBytes(split.ecc) bytes, 8-byte aligned), when not null.
// Not in size builds.
void InterleaveCodewords(const BlockSplit &split, const unsigned char *data, unsigned char *out,
                         unsigned char *rsWork, uint64_t *tables);

} // namespace qrenc

#endif // QR_ECC_H
