// Packing: the finished symbol as the packed bitmap that both entry points
// return, row by row from the most significant bit of byte 0: from the dark
// plane of the bit engine (PackBits), or from module bytes (PackModules, for
// the encoder record's matrix).
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

// Eight module bytes (0 or 1) of one column as a value whose byte k is p[k].
static inline uint64_t LoadColumnBytes(const unsigned char *p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) {
        v = (v << 8) | p[k];
    }
    return v;
}

// ORs the 8 bits of b into the bitmap from bit position pos on.
static inline void PutByte(unsigned char *bitmap, size_t pos, unsigned b) {
    const unsigned shift = pos & 7;
    bitmap[pos >> 3] |= static_cast<unsigned char>(b >> shift);
    if (shift != 0) {
        bitmap[(pos >> 3) + 1] |= static_cast<unsigned char>(b << (8 - shift));
    }
}

// Bit y * w + x of the bitmap is module (x, y), counted from the most
// significant bit of byte 0; the modules are 0 or 1 here. The square goes in
// blocks of 8 x 8 modules: the eight column pieces of a block, each shifted
// by its place in the row, add up to eight bytes that are the block's eight
// row pieces (a module is 0 or 1, so no byte carries into the next). The
// last rows and columns, when the width is not a multiple of 8, go module by
// module.
void PackModules(ModuleView v, unsigned char *bitmap) {
    if (!ValidView(v) || bitmap == nullptr) {
        return;
    }
    const int w = v.width;
    const int stride = v.stride;
    const size_t total = static_cast<size_t>(w) * static_cast<size_t>(w);
    memset(bitmap, 0, (total + 7) / 8);
    const int full = w & ~7; // rows and columns covered by whole blocks
    for (int y0 = 0; y0 < full; y0 += 8) {
        for (int x0 = 0; x0 < full; x0 += 8) {
            uint64_t rows = 0;
            const unsigned char *column = v.m + x0 * stride + y0;
            for (int c = 0; c < 8; ++c, column += stride) {
                rows |= LoadColumnBytes(column) << (7 - c);
            }
            size_t pos = static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x0);
            for (int r = 0; r < 8; ++r, pos += static_cast<size_t>(w)) {
                PutByte(bitmap, pos, static_cast<unsigned>(rows >> (8 * r)) & 0xFF);
            }
        }
    }
    for (int y = 0; y < w; ++y) {
        const int x0 = y < full ? full : 0; // the columns not yet packed in this row
        size_t pos = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x0);
        for (int x = x0; x < w; ++x, ++pos) {
            if (v.m[x * stride + y]) {
                bitmap[pos >> 3] |= static_cast<unsigned char>(0x80U >> (pos & 7));
            }
        }
    }
}

// The 8 x 8 bit matrix in v, byte r holding row r with column c in bit c,
// transposed: byte c then holds column c with row r in bit r. Three rounds
// swap the off-diagonal 1 x 1, 2 x 2 and 4 x 4 blocks.
static inline uint64_t Transpose8x8(uint64_t v) {
    uint64_t t = (v ^ (v >> 7)) & 0x00AA00AA00AA00AAULL;
    v ^= t ^ (t << 7);
    t = (v ^ (v >> 14)) & 0x0000CCCC0000CCCCULL;
    v ^= t ^ (t << 14);
    t = (v ^ (v >> 28)) & 0x00000000F0F0F0F0ULL;
    return v ^ t ^ (t << 28);
}

// ORs the high `n` bits of b (1 to 8) into the bitmap from bit position pos.
static inline void PutBits(unsigned char *bitmap, size_t pos, unsigned b, int n) {
    const unsigned shift = pos & 7;
    bitmap[pos >> 3] |= static_cast<unsigned char>(b >> shift);
    if (static_cast<int>(shift) + n > 8) {
        bitmap[(pos >> 3) + 1] |= static_cast<unsigned char>(b << (8 - shift));
    }
}

// Blocks of 8 x 8 modules: the eight column bytes of a block (column c in
// byte 7 - c, so that after the transposition the leftmost module is the
// most significant bit) become its eight row bytes. Columns past the width
// and rows past the height are light in the plane, so the last blocks need
// only shorter writes.
void PackBits(const BitPlanes &p, unsigned char *bitmap) {
    const int w = p.width;
    const int h = p.height;
    memset(bitmap, 0, (static_cast<size_t>(w) * static_cast<size_t>(h) + 7) / 8);
    for (int x0 = 0; x0 < w; x0 += 8) {
        const int n = w - x0 < 8 ? w - x0 : 8;
        for (int y0 = 0; y0 < h; y0 += 8) {
            uint64_t block = 0;
            for (int c = 0; c < n; ++c) {
                const uint64_t column = p.Dark(x0 + c)[y0 >> 6] >> (y0 & 63);
                block |= (column & 0xFF) << (8 * (7 - c));
            }
            block = Transpose8x8(block);
            const int rows = h - y0 < 8 ? h - y0 : 8;
            size_t pos = static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x0);
            for (int r = 0; r < rows; ++r, pos += static_cast<size_t>(w)) {
                PutBits(bitmap, pos, static_cast<unsigned>(block >> (8 * r)) & 0xFF, n);
            }
        }
    }
}

} // namespace qrenc
