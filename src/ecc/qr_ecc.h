// Error correction: GF(256), the generator polynomials, the Reed-Solomon
// remainder of a block and the interleaving of the blocks (qr_error_correction.cpp).
#ifndef QR_ECC_H
#define QR_ECC_H

#include "qr_symbol.h"

namespace qrenc {

extern const unsigned char byExpToInt[256];
extern const unsigned char byIntToExp[256];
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

// Splits the data codewords of a version and level into blocks, computes each
// block's error correction codewords in `rsWork` (at least 30 bytes) and
// writes the final interleaved sequence of split.total codewords to `out`
// (ISO/IEC 18004 7.6).
void InterleaveCodewords(const BlockSplit &split, const unsigned char *data, unsigned char *out,
                         unsigned char *rsWork);

} // namespace qrenc

#endif // QR_ECC_H
