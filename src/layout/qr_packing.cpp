// Packing: the finished symbol as the packed bitmap that qr_encode returns,
// row by row from the most significant bit of byte 0, from the dark plane of
// the bit engine (PackBits).
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

// Transposes the square of s x s bits (s a power of two, 1 to 64) held in
// the low s bits of a[0] .. a[s - 1], in place: afterwards a[s - 1 - r] holds
// what was bit r of every word, word c's bit in bit s - 1 - c. log2(s)
// rounds swap the off-diagonal blocks of s / 2, s / 4, ..., 1 bits (the
// block-swap transposition); a small symbol takes a small square.
static void Transpose(uint64_t *a, int s) {
    uint64_t m = s == 64 ? 0x00000000FFFFFFFFULL : (1ULL << (s / 2)) - 1;
    for (int j = s / 2; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < s; k = ((k | j) + 1) & ~j) {
            const uint64_t t = (a[k] ^ (a[k | j] >> j)) & m;
            a[k] ^= t;
            a[k | j] ^= t << j;
        }
    }
}

// Transpose(a, 64) for speed builds: the pairs (k, k + j) of each run of 2j
// words, fewer steps per swap than Transpose's one loop (which is the faster
// on the smaller squares).
static void Transpose64(uint64_t *a) {
    uint64_t m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int run = 0; run < 64; run += 2 * j) {
            uint64_t *low = a + run;
            for (int k = 0; k < j; ++k) {
                const uint64_t t = (low[k] ^ (low[k + j] >> j)) & m;
                low[k] ^= t;
                low[k + j] ^= t << j;
            }
        }
    }
}

// ORs the first n (1 to 64) bits of v, counted from bit 63 (the bits after
// them 0), into the bitmap from bit position pos on; bytes past the last of
// those bits are not touched. Compiled for speed, with 9 bytes of the
// bitmap's `bytes` from pos's byte on, as one 8-byte word and a byte.
static inline void PutBits(unsigned char *bitmap, size_t bytes, size_t pos, uint64_t v, int n) {
    size_t byte = pos >> 3;
    const int shift = static_cast<int>(pos & 7);
    if (!QR_FOR_SIZE && byte + 9 <= bytes) {
        StoreBigEndian64(bitmap + byte, LoadBigEndian64(bitmap + byte) | (v >> shift));
        if (shift != 0 && shift + n > 64) {
            bitmap[byte + 8] |= static_cast<unsigned char>((v << (64 - shift)) >> 56);
        }
        return;
    }
    bitmap[byte] |= static_cast<unsigned char>(v >> (56 + shift));
    int written = 8 - shift;
    v <<= written;
    for (; written < n; written += 8, v <<= 8) {
        bitmap[++byte] |= static_cast<unsigned char>(v >> 56);
    }
}

// Row by row without a block, for a work area too small for one: each row
// piece of up to 64 modules is gathered from the column words into one word,
// then written at its place.
template <typename W>
static void PackRows(const PlaneSet<W> &p, unsigned char *bitmap, size_t bytes) {
    for (int y = 0; y < p.height; ++y) {
        const int i = y >> WORD_SHIFT<W>;
        const int bit = y & (WORD_BITS<W> - 1);
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(p.width);
        for (int x0 = 0; x0 < p.width; x0 += 64) {
            const int n = p.width - x0 < 64 ? p.width - x0 : 64;
            uint64_t piece = 0;
            for (int c = 0; c < n; ++c) {
                piece |= static_cast<uint64_t>((p.Dark(x0 + c)[i] >> bit) & 1) << (63 - c);
            }
            PutBits(bitmap, bytes, row + static_cast<size_t>(x0), piece, n);
        }
    }
}

// Blocks of up to 64 x 64 modules: word i of 64 columns (those past the
// width light) is transposed into 64 row pieces, each written at its row's
// place; a block of fewer rows and columns as the smallest square of a
// power of two that holds it. The block is transposed in the planes' work
// area; with a smaller work area (see SMALL_WORK_WORDS) rows are gathered
// module by module, as are 32-bit planes.
template <typename W> void PackBits(const PlaneSet<W> &p, unsigned char *bitmap) {
    const int w = p.width;
    const int h = p.height;
    const size_t bytes = (static_cast<size_t>(w) * static_cast<size_t>(h) + 7) / 8;
    FillBytes(bitmap, 0, bytes);
    if (WORD_BITS<W> != 64 || p.workWords < 64) {
        PackRows(p, bitmap, bytes);
        return;
    }
    if constexpr (WORD_BITS<W> == 64) {
        uint64_t *const block = p.work;
        static_assert(LAYOUT_WORK_WORDS >= 64, "the work area holds a 64 x 64 block");
        for (int i = 0; i < p.words; ++i) {
            const int rows = h - 64 * i < 64 ? h - 64 * i : 64;
            for (int x0 = 0; x0 < w; x0 += 64) {
                const int n = w - x0 < 64 ? w - x0 : 64;
                int side = 1;
                while (side < n || side < rows) {
                    side *= 2;
                }
                for (int c = 0; c < side; ++c) {
                    block[c] = c < n ? p.Dark(x0 + c)[i] : 0;
                }
                if (!QR_FOR_SIZE && side == 64) {
                    Transpose64(block);
                } else {
                    Transpose(block, side);
                }
                size_t pos =
                    static_cast<size_t>(64 * i) * static_cast<size_t>(w) + static_cast<size_t>(x0);
                for (int r = 0; r < rows; ++r, pos += static_cast<size_t>(w)) {
                    PutBits(bitmap, bytes, pos, block[side - 1 - r] << (64 - side), n);
                }
            }
        }
    }
}

template void PackBits<uint64_t>(const BitPlanes &, unsigned char *);
#if QR_WITH_RMQR
template void PackBits<uint32_t>(const PlaneSet<uint32_t> &, unsigned char *);
#endif

} // namespace qrenc
