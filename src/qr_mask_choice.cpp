// Mask evaluation and the layout entry: the penalty score of a masked
// symbol, the choice of mask, and LayoutSymbol, which runs the layout stages
// on the bit planes of qr_layout.h.
//
// The penalty works on column sets: bit y of column x is set when module
// (x, y) is dark. Lines along a column are shifts within its set; lines along
// a row are the same bit of neighbouring sets, so all rows are scored at
// once. A candidate's column sets are made from the planes as the scan
// reaches them (dark ^ (free & mask condition)) and kept in a window of 16
// columns, so the eight candidates need no symbol-sized buffer of their own.
// One kernel serves every height: it works one 64-bit word of a set at a
// time, taking the neighbouring words above and below for the shifts.
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

// Penalty weights of the mask evaluation (ISO/IEC 18004 7.8.3).
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

// The window reaches this many columns back and forward of the column scored.
constexpr int WINDOW_BEHIND = 4;
constexpr int WINDOW_AHEAD = 10;
static_assert(WINDOW_BEHIND + 1 + WINDOW_AHEAD + 1 == PENALTY_WINDOW_COLUMNS,
              "the window holds the columns scored against and the one replaced");
static_assert((PENALTY_WINDOW_COLUMNS & (PENALTY_WINDOW_COLUMNS - 1)) == 0,
              "window slots are found by masking");

// Bits set in v. With the processor's population count instruction when
// the compiler targets one; otherwise by adding neighbouring fields of
// growing width.
static inline int PopCount(uint64_t v) {
#if defined(__POPCNT__) && !defined(QR_PORTABLE)
    return __builtin_popcountll(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
#endif
}

// Word of a set shifted so that module y + k lands at y (k 1 to 63), given
// the word above it (`hi`, the next rows).
static inline uint64_t Down(uint64_t l, uint64_t hi, int k) {
    return (l >> k) | (hi << (64 - k));
}
// Module y - k at y, given the word below (`lo`, the previous rows).
static inline uint64_t Up(uint64_t l, uint64_t lo, int k) {
    return (l << k) | (lo >> (64 - k));
}

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
static int BalancePenalty(int dark, int modules) {
    const int light = modules - dark;
    const int percent = light * 100 / modules;
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return distance / 5 * PENALTY_BALANCE;
}

int PenaltyBits(const BitPlanes &p, int pattern, uint64_t *window) {
    const int w = p.width;
    const int h = p.height;
    const int K = p.words;
    const int S = K + 2; // words of a window slot: zero, the set, zero
    const uint64_t(*cond)[MAX_COLUMN_WORDS] =
        pattern < 0 ? nullptr : kMaskSets.set[pattern <= 6 ? pattern : 7];
    int dark = 0;

    // The set of column x in the window (x from -WINDOW_BEHIND - 1 on).
    auto slot = [window, S](int x) {
        return window + ((x + PENALTY_WINDOW_COLUMNS) & (PENALTY_WINDOW_COLUMNS - 1)) * S + 1;
    };
    // The candidate's colours of column x; columns outside the symbol are light.
    auto fill = [&](int x) {
        uint64_t *s = slot(x);
        s[-1] = s[K] = 0;
        if (x < 0 || x >= w) {
            for (int i = 0; i < K; ++i) {
                s[i] = 0;
            }
            return;
        }
        const uint64_t *d = p.Dark(x);
        const uint64_t *f = p.Free(x);
        const uint64_t *c = cond != nullptr ? cond[x % MASK_PHASES] : nullptr;
        for (int i = 0; i < K; ++i) {
            s[i] = c != nullptr ? d[i] ^ (f[i] & c[i]) : d[i];
            dark += PopCount(s[i]);
        }
    };
    for (int x = -WINDOW_BEHIND - 1; x <= WINDOW_AHEAD; ++x) {
        fill(x);
    }

    // Row masks of each word: every row, rows with a next one, rows where
    // seven modules fit; one zero word past the last.
    uint64_t full[MAX_COLUMN_WORDS], pairs[MAX_COLUMN_WORDS + 1], starts[MAX_COLUMN_WORDS];
    uint64_t rowWindowsBefore[MAX_COLUMN_WORDS]; // rows with five equal modules from x - 1
    for (int i = 0; i < K; ++i) {
        full[i] = (i + 1) * 64 <= h ? ~0ULL : i * 64 >= h ? 0 : (1ULL << (h - i * 64)) - 1;
        pairs[i] = (i + 1) * 64 <= h - 1 ? ~0ULL
                   : i * 64 >= h - 1     ? 0
                                         : (1ULL << (h - 1 - i * 64)) - 1;
        starts[i] = (i + 1) * 64 <= h - 6 ? ~0ULL
                    : i * 64 >= h - 6     ? 0
                                          : (1ULL << (h - 6 - i * 64)) - 1;
        rowWindowsBefore[i] = 0;
    }
    pairs[K] = 0;

    int runs = 0;
    int blocks = 0;
    int finders = 0;
    for (int x = 0; x < w; ++x) {
        const uint64_t *col[WINDOW_BEHIND + 1 + WINDOW_AHEAD]; // columns x - 4 .. x + 10
        for (int j = 0; j < WINDOW_BEHIND + 1 + WINDOW_AHEAD; ++j) {
            col[j] = slot(x - WINDOW_BEHIND + j);
        }
        const uint64_t *const *c = col + WINDOW_BEHIND; // c[j] is column x + j
        const bool hasNext = x + 1 < w, hasFive = x + 4 < w, hasSeven = x + 6 < w;
        uint64_t windowsBefore = 0; // the previous word's windows along the column
        for (int i = 0; i < K; ++i) {
            const uint64_t l = c[0][i], lo = c[0][i - 1], hi = c[0][i + 1];

            // Along column x. Runs: a maximal run of k >= 5 modules scores
            // k - 2, one point per window of five equal modules in it plus two
            // per run; a run's first window is one whose predecessor is not.
            const uint64_t same = ~(l ^ Down(l, hi, 1)) & pairs[i];   // y equals y + 1
            const uint64_t sameHi = ~(hi ^ (hi >> 1)) & pairs[i + 1]; // its low bits suffice
            const uint64_t windows =
                same & Down(same, sameHi, 1) & Down(same, sameHi, 2) & Down(same, sameHi, 3);
            runs += PopCount(windows) + 2 * PopCount(windows & ~Up(windows, windowsBefore, 1));
            windowsBefore = windows;
            // Finder-like: dark, light, dark x 3, light, dark from position y,
            // light at y - 1 and y + 7, and light at y - 4..y - 2 or y + 8..y + 10.
            const uint64_t match =
                l & Down(l, hi, 2) & Down(l, hi, 3) & Down(l, hi, 4) & Down(l, hi, 6) &
                ~(Down(l, hi, 1) | Down(l, hi, 5) | Down(l, hi, 7) | Up(l, lo, 1)) & starts[i];
            if (match != 0) {
                const uint64_t before = ~(Up(l, lo, 2) | Up(l, lo, 3) | Up(l, lo, 4));
                const uint64_t after = ~(Down(l, hi, 8) | Down(l, hi, 9) | Down(l, hi, 10));
                finders += PENALTY_FINDER * PopCount(match & (before | after));
            }

            // Along every row, from column x.
            if (hasNext) {
                const uint64_t r = c[1][i];
                blocks += PopCount(~(l ^ r) & same & ~(r ^ Down(r, c[1][i + 1], 1)));
            }
            if (hasFive) {
                const uint64_t rowWindows = ~(l ^ c[1][i]) & ~(c[1][i] ^ c[2][i]) &
                                            ~(c[2][i] ^ c[3][i]) & ~(c[3][i] ^ c[4][i]) & full[i];
                runs += PopCount(rowWindows) + 2 * PopCount(rowWindows & ~rowWindowsBefore[i]);
                rowWindowsBefore[i] = rowWindows;
            }
            if (hasSeven) {
                const uint64_t rowMatch = l & ~c[1][i] & c[2][i] & c[3][i] & c[4][i] & ~c[5][i] &
                                          c[6][i] & ~c[-1][i] & ~c[7][i] & full[i];
                if (rowMatch != 0) {
                    const uint64_t before = ~(c[-2][i] | c[-3][i] | c[-4][i]);
                    const uint64_t after = ~(c[8][i] | c[9][i] | c[10][i]);
                    finders += PENALTY_FINDER * PopCount(rowMatch & (before | after));
                }
            }
        }
        fill(x + WINDOW_AHEAD + 1); // replaces column x - 5
    }
    return runs + blocks * PENALTY_BLOCK + finders + BalancePenalty(dark, w * h);
}

// Micro QR's rule: dark modules of the right column and of the bottom row,
// each without its first module (the timing pattern); 16 x min + max.
static int EdgeDarkness(const BitPlanes &p, int pattern) {
    const uint64_t(*cond)[MAX_COLUMN_WORDS] = kMaskSets.set[pattern <= 6 ? pattern : 7];
    auto module = [&](int x, int y) {
        const int i = y >> 6;
        const uint64_t v = p.Dark(x)[i] ^ (p.Free(x)[i] & cond[x % MASK_PHASES][i]);
        return static_cast<int>((v >> (y & 63)) & 1);
    };
    int right = 0, bottom = 0;
    for (int y = 1; y < p.height; ++y) {
        right += module(p.width - 1, y);
    }
    for (int x = 1; x < p.width; ++x) {
        bottom += module(x, p.height - 1);
    }
    return right < bottom ? 16 * right + bottom : 16 * bottom + right;
}

int ChooseMaskBits(const LayoutDescription &d, int level, const BitPlanes &p, uint64_t *window) {
    if (d.scoring == MaskScoring::None) {
        return 0;
    }
    int best = 0;
    int bestScore = 0;
    for (int k = 0; k < d.maskCount; ++k) {
        WriteInfoBits(d.format, FormatWordFor(d, level, k), p);
        // Lowest penalty wins; for the edge rule the highest score, so negated.
        const int score = d.scoring == MaskScoring::Penalty ? PenaltyBits(p, d.masks[k], window)
                                                            : -EdgeDarkness(p, d.masks[k]);
        if (k == 0 || score < bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

int LayoutSymbol(const LayoutDescription &d, int version, int level, int mask,
                 const unsigned char *codewords, int count, void *scratch, unsigned char *bitmap) {
    if (version < d.firstVersion || version > d.lastVersion || level < 0 || level >= d.levelCount ||
        mask < -1 || mask >= d.maskCount || count < 0 || (codewords == nullptr && count > 0) ||
        scratch == nullptr || bitmap == nullptr) {
        return -1;
    }
    const BitPlanes p =
        PlanesIn(scratch, DescriptionWidth(d, version), DescriptionHeight(d, version));
    uint64_t *window = p.dark + p.width * p.words;
    DrawFunctionBits(d, version, p);
    PlaceCodewordBits(d, p, codewords, count); // the last read of the codewords
    if (mask == -1) {
        mask = ChooseMaskBits(d, level, p, window);
    }
    ApplyMaskBits(p, d.masks[mask]);
    WriteInfoBits(d.format, FormatWordFor(d, level, mask), p);
    PackBits(p, bitmap);
    return mask;
}

// ---------------------------------------------------------------------------
// Entries over module bytes (the record's matrix and the byte views of the
// tests): the bytes are read into planes and the bit engine does the work.
// ---------------------------------------------------------------------------

// Planes of a view: free where MODULE_FUNCTION is clear; dark where
// MODULE_FUNCTION_DARK is set or, with `masked`, where MODULE_MASKED is set,
// otherwise where a free module's MODULE_DATA is set.
static BitPlanes ReadView(ModuleView v, uint64_t *scratch, bool masked) {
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
    return PenaltyBits(p, -1, p.dark + p.width * p.words);
}

int ChooseMask(ModuleView v, int level, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    const BitPlanes p = ReadView(v, scratch, false);
    const ModulePosition darkModule = FormatDarkModule(v.width);
    p.Dark(darkModule.x)[darkModule.y >> 6] |= 1ULL << (darkModule.y & 63);
    p.Free(darkModule.x)[darkModule.y >> 6] &= ~(1ULL << (darkModule.y & 63));
    return ChooseMaskBits(kQrCodeLayout, static_cast<unsigned>(level) <= 2 ? level : 3, p,
                          p.dark + p.width * p.words);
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
        mask = ChooseMaskBits(kQrCodeLayout, lvl, p, p.dark + p.width * p.words);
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
