// The tests' byte-matrix helpers (module_matrix.h).
#include "module_matrix.h"

#include <cstring>

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;
constexpr int FINDER_SIZE = 7;
constexpr int TIMING_LINE = 6; // row and column of the timing patterns

static constexpr unsigned char FunctionByte(bool dark) {
    return dark ? FUNCTION_DARK : FUNCTION_LIGHT;
}

// Function patterns (ISO/IEC 18004 6.3) drawn module by module from the
// record's table QR_VersonInfo: the reference for the bit engine's
// DrawFunctionBits and for SetFunctionModule over it.
void DrawFunctionPatterns(ModuleView v, int version) {
    const int w = v.width;
    if (!ValidView(v) || version < 1 || version > QR_VERSION_MAX_FULL ||
        QR_WIDTH_OF(version) != w) {
        return;
    }
    DrawFinder(v, 0, 0);
    DrawFinder(v, w - FINDER_SIZE, 0);
    DrawFinder(v, 0, w - FINDER_SIZE);

    // Separators: light strips along the inner edges of the finders, and the
    // format information area, reserved light until the format is drawn.
    // Columns are contiguous; a row steps by the stride.
    const int stride = v.stride;
    unsigned char *column7 = &v.at(7, 0), *column8 = &v.at(8, 0);
    unsigned char *columnRight = &v.at(w - 8, 0);
    unsigned char *row7 = &v.at(0, 7), *row8 = &v.at(0, 8);
    unsigned char *rowBottom = &v.at(0, w - 8);
    for (int i = 0; i < 8; ++i) {
        column7[i] = column7[w - 8 + i] = columnRight[i] = FUNCTION_LIGHT;
        row7[i * stride] = row7[(w - 8 + i) * stride] = rowBottom[i * stride] = FUNCTION_LIGHT;
    }
    for (int i = 0; i <= 8; ++i) {
        column8[i] = row8[i * stride] = FUNCTION_LIGHT;
    }
    for (int i = 0; i < 8; ++i) {
        column8[w - 8 + i] = row8[(w - 8 + i) * stride] = FUNCTION_LIGHT;
    }

    DrawVersionInfo(v, version);

    // Alignment patterns at every combination of the listed coordinates and 6,
    // except (6, 6); those that fall on a finder are skipped by the centre test.
    const VersionEntry &row = QR_VersonInfo[version];
    for (int i = 0; i < row.ncAlignPos; ++i) {
        DrawAlignment(v, row.nAlignPos[i], TIMING_LINE);
        DrawAlignment(v, TIMING_LINE, row.nAlignPos[i]);
        for (int j = 0; j < row.ncAlignPos; ++j) {
            DrawAlignment(v, row.nAlignPos[i], row.nAlignPos[j]);
        }
    }

    // Timing patterns: alternating modules, dark on even coordinates.
    unsigned char *column6 = &v.at(TIMING_LINE, 0), *row6 = &v.at(0, TIMING_LINE);
    for (int i = 8; i <= w - 9; ++i) {
        column6[i] = row6[i * stride] = FunctionByte(i % 2 == 0);
    }
}

// Codeword placement (ISO/IEC 18004 7.7.3) module by module: the reference
// for the bit engine's PlaceCodewordBits and for SetCodeWordPattern over it.
// Lays the codeword bits, most significant first, along the two-column zigzag:
// column pairs from the right, alternately upward and downward, right module
// before left, passing over function modules and the timing column 6.
void PlaceCodewords(ModuleView v, const unsigned char *codewords, int count) {
    const int w = v.width;
    if (count <= 0 || !ValidView(v)) {
        return;
    }
    int index = 0;
    unsigned int current = codewords[0]; // next bit in bit 7
    int left = 8;                        // bits of `current` not yet placed
    // Places the next bit in a free module; false once the last bit is placed.
    auto place = [&](unsigned char &module) {
        if (module & MODULE_FUNCTION) {
            return true;
        }
        module = static_cast<unsigned char>((current >> 6) & MODULE_DATA);
        current <<= 1;
        if (--left == 0) {
            if (++index == count) {
                return false;
            }
            current = codewords[index];
            left = 8;
        }
        return true;
    };
    bool upward = true;
    for (int right = w - 1; right > 0; right -= 2) {
        if (right == TIMING_LINE) {
            right = TIMING_LINE - 1;
        }
        unsigned char *colRight = &v.at(right, 0);
        unsigned char *colLeft = &v.at(right - 1, 0);
        const int dy = upward ? -1 : 1;
        int y = upward ? w - 1 : 0;
        for (int step = 0; step < w; ++step, y += dy) {
            if (!place(colRight[y]) || !place(colLeft[y])) {
                return;
            }
        }
        upward = !upward;
    }
}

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
