// The tests' byte-matrix helpers (module_matrix.h).
#include "module_matrix.h"

#include <cstring>

namespace qrenc {

void ClearModules(ModuleView v) {
    if (!ValidView(v)) {
        return;
    }
    for (int x = 0; x < v.width; ++x) {
        memset(&v.at(x, 0), 0, static_cast<size_t>(v.width));
    }
}

void FinishModules(ModuleView v) {
    if (!ValidView(v)) {
        return;
    }
    for (int x = 0; x < v.width; ++x) {
        unsigned char *column = &v.at(x, 0);
        for (int y = 0; y < v.width; ++y) {
            const unsigned b = column[y];
            column[y] = static_cast<unsigned char>(
                ((b >> MODULE_FUNCTION_DARK_BIT) | (b >> MODULE_MASKED_BIT)) & 1U);
        }
    }
}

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

int ChooseMask(ModuleView v, int level, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    const BitPlanes p = ReadView(v, scratch, false);
    const int darkX = Resolve(kQrCodeLayout.darkModule.x, v.width);
    const int darkY = Resolve(kQrCodeLayout.darkModule.y, v.width);
    p.Dark(darkX)[darkY >> 6] |= 1ULL << (darkY & 63);
    p.Free(darkX)[darkY >> 6] &= ~(1ULL << (darkY & 63));
    return ChooseMaskBits(kQrCodeLayout, static_cast<unsigned>(level) <= 2 ? level : 3, p);
}

} // namespace qrenc
