// The layout on module bytes (qr_encode_internal.h), which the record's
// named entries use: function patterns, placement, masks and format
// information drawn byte by byte; the penalty and the whole symbol read into
// the bit engine's planes.
//
// Every function works on a ModuleView: module (x, y) at m[x * stride + y], so
// a column is contiguous. Because masking always derives MODULE_MASKED afresh
// from MODULE_DATA and format drawing rewrites its own modules, the eight
// candidate masks are tried in place on one matrix, with no copies.
#include "qr_encode_internal.h"
#include "qr_layout.h"
#include "qr_legacy.h"

#include <cstring>

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;

constexpr int FINDER_SIZE = 7;
constexpr int ALIGNMENT_SIZE = 5;
constexpr int MIN_WIDTH = QR_WIDTH_OF(1);

constexpr int FIRST_VERSION_WITH_INFO = 7;

static constexpr unsigned char FunctionByte(bool dark) {
    return dark ? FUNCTION_DARK : FUNCTION_LIGHT;
}

bool ValidView(ModuleView v) {
    return v.m != nullptr && v.width >= MIN_WIDTH && v.width <= QR_MAX_FULL_WIDTH &&
           v.stride >= v.width;
}

// ---------------------------------------------------------------------------
// Function patterns (ISO/IEC 18004 6.3)
// ---------------------------------------------------------------------------

// A square pattern given as one byte per row, the leftmost module in the
// highest bit used and 1 meaning dark, turned at compile time into its columns
// of module bytes, so that drawing is one copy per column.
template <int N> struct PatternColumns { unsigned char col[N][N]; };

template <int N> static constexpr PatternColumns<N> ToColumns(const unsigned char (&byPattern)[N]) {
    PatternColumns<N> c{};
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
            c.col[j][i] = FunctionByte((byPattern[i] >> (N - 1 - j)) & 1);
        }
    }
    return c;
}

void DrawFinder(ModuleView v, int x, int y) {
    // Dark ring, light ring, 3 x 3 dark core.
    static constexpr unsigned char byPattern[FINDER_SIZE] = {0x7F, 0x41, 0x5D, 0x5D,
                                                             0x5D, 0x41, 0x7F};
    static constexpr PatternColumns<FINDER_SIZE> kColumns = ToColumns(byPattern);
    if (v.m == nullptr || x < 0 || y < 0 || x > v.width - FINDER_SIZE ||
        y > v.width - FINDER_SIZE) {
        return; // the pattern would not lie inside the square
    }
    for (int j = 0; j < FINDER_SIZE; ++j) {
        memcpy(&v.at(x + j, y), kColumns.col[j], FINDER_SIZE);
    }
}

void DrawAlignment(ModuleView v, int x, int y) {
    // Dark ring, light ring, dark centre.
    static constexpr unsigned char byPattern[ALIGNMENT_SIZE] = {0x1F, 0x11, 0x15, 0x11, 0x1F};
    static constexpr PatternColumns<ALIGNMENT_SIZE> kColumns = ToColumns(byPattern);
    if (v.m == nullptr || x < 2 || y < 2 || x > v.width - 3 || y > v.width - 3) {
        return; // the pattern would not lie inside the square
    }
    // A centre already taken by a function pattern (a finder) gets no alignment pattern.
    if (v.at(x, y) & MODULE_FUNCTION) {
        return;
    }
    for (int j = 0; j < ALIGNMENT_SIZE; ++j) {
        memcpy(&v.at(x - 2 + j, y - 2), kColumns.col[j], ALIGNMENT_SIZE);
    }
}

// Version information (ISO/IEC 18004 6.10, Annex D): the 6-bit version and its
// 12-bit BCH (18,6) remainder, in a 6 x 3 block beside the bottom-left and the
// top-right finder, mirrored across the diagonal.
void DrawVersionInfo(ModuleView v, int version) {
    const int w = v.width;
    if (version < FIRST_VERSION_WITH_INFO || version > QR_VERSION_MAX_FULL || !ValidView(v) ||
        w != QR_WIDTH_OF(version)) {
        return;
    }
    const uint32_t word = kQrVersionWords.word[version - FIRST_VERSION_WITH_INFO];
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            const unsigned char module = FunctionByte((word >> (3 * i + j)) & 1);
            v.at(i, w - 11 + j) = module;
            v.at(w - 11 + j, i) = module;
        }
    }
}

// ---------------------------------------------------------------------------
// Masks (ISO/IEC 18004 7.8)
// ---------------------------------------------------------------------------

// Byte form for the record: MODULE_MASKED of each free module is its data bit
// xor the condition, read from the condition sets of the bit engine.
void ApplyMask(ModuleView v, int mask) {
    if (!ValidView(v)) {
        return;
    }
    const unsigned m = MaskIndex(mask);
    for (int x = 0; x < v.width; ++x) {
        uint64_t cond[MAX_COLUMN_WORDS];
        for (int i = 0; i < MAX_COLUMN_WORDS; ++i) {
            cond[i] = MaskWord(m, x % MASK_PHASES, i);
        }
        unsigned char *column = &v.at(x, 0);
        for (int y = 0; y < v.width; ++y) {
            const unsigned char b = column[y];
            if ((b & MODULE_FUNCTION) == 0) {
                const unsigned c = static_cast<unsigned>(cond[y >> 6] >> (y & 63)) & 1U;
                const unsigned data = (b >> MODULE_DATA_BIT) & 1U;
                column[y] = static_cast<unsigned char>((b & ~MODULE_MASKED) |
                                                       ((data ^ c) << MODULE_MASKED_BIT));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Format information (ISO/IEC 18004 7.9)
// ---------------------------------------------------------------------------

int FormatWordOf(int level, int mask) {
    // A level index outside 0 to 2 is level H.
    return static_cast<int>(
        kQrFormatWords.word[(static_cast<unsigned>(level) <= 2 ? level : 3) * 8 + (mask & 7)]);
}

// The format word is drawn beside the top-left finder and split between the
// other two, with the always-dark module at (8, w - 8).
void DrawFormatInfo(ModuleView v, int level, int mask) {
    if (!ValidView(v)) {
        return;
    }
    const InfoField &format = kQrCodeLayout.format;
    const int word = FormatWordOf(level, mask);
    for (int copy = 0; copy < format.copies; ++copy) {
        for (int k = 0; k < format.bits; ++k) {
            const EdgeCoordinate cell = format.cells[copy * format.bits + k];
            v.at(Resolve(cell.x, v.width), Resolve(cell.y, v.width)) =
                FunctionByte((word >> k) & 1);
        }
    }
    const EdgeCoordinate dark = kQrCodeLayout.darkModule;
    v.at(Resolve(dark.x, v.width), Resolve(dark.y, v.width)) = FUNCTION_DARK;
}

// ---------------------------------------------------------------------------
// Entries over module bytes (the record's matrix and the byte views of the
// tests): the bytes are read into planes and the bit engine does the work.
// ---------------------------------------------------------------------------

// The planes of a view (qr_encode_internal.h).
BitPlanes ReadView(ModuleView v, uint64_t *scratch, bool masked) {
    const BitPlanes p = PlanesIn(scratch, v.width, v.width);
    for (int x = 0; x < v.width; ++x) {
        uint64_t *f = p.Free(x);
        uint64_t *d = p.Dark(x);
        for (int i = 0; i < p.words; ++i) {
            f[i] = d[i] = 0;
        }
        const unsigned char *column = &v.at(x, 0);
        for (int y = 0; y < v.width; ++y) {
            const unsigned b = column[y];
            const bool isFree = (b & MODULE_FUNCTION) == 0;
            const bool isDark =
                (b & MODULE_FUNCTION_DARK) != 0 ||
                (masked ? (b & MODULE_MASKED) != 0 : isFree && (b & MODULE_DATA) != 0);
            f[y >> 6] |= static_cast<uint64_t>(isFree) << (y & 63);
            d[y >> 6] |= static_cast<uint64_t>(isDark) << (y & 63);
        }
    }
    return p;
}

int ScorePenalty(ModuleView v, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    const BitPlanes p = ReadView(v, scratch, true);
    // No module free: any mask leaves the dark plane as it is.
    for (int x = 0; x < p.width; ++x) {
        for (int i = 0; i < p.words; ++i) {
            p.Free(x)[i] = 0;
        }
    }
    return PenaltyBits(p, 0);
}

int BuildMatrix(ModuleView v, int version, int level, int mask, const unsigned char *codewords,
                int count, uint64_t *scratch) {
    if (!ValidView(v) || version < 1 || version > QR_VERSION_MAX_FULL ||
        v.width != QR_WIDTH_OF(version) || mask < -1 || mask > 7 || scratch == nullptr) {
        return -1;
    }
    const int lvl = static_cast<unsigned>(level) <= 2 ? level : 3;
    const BitPlanes p = PlanesIn(scratch, v.width, v.width);
    DrawFunctionBits(kQrCodeLayout, version, p);
    PlaceCodewordBits(kQrCodeLayout, p, codewords, count);
    if (mask == -1) {
        mask = ChooseMaskBits(kQrCodeLayout, lvl, p);
    }
    ApplyMaskBits(p, mask);
    WriteInfoBits(kQrCodeLayout.format, FormatWordFor(kQrCodeLayout, lvl, mask), p);
    for (int x = 0; x < v.width; ++x) {
        const uint64_t *d = p.Dark(x);
        unsigned char *column = &v.at(x, 0);
        for (int y = 0; y < v.width; ++y) {
            column[y] = static_cast<unsigned char>((d[y >> 6] >> (y & 63)) & 1);
        }
    }
    return mask;
}

} // namespace qrenc
