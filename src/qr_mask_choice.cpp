// Mask evaluation and the layout entry: the penalty score of a masked
// symbol, the choice of mask, and LayoutSymbol, which runs the layout stages
// on the bit planes of qr_layout.h.
//
// The penalty works on column sets: bit y of column x is set when module
// (x, y) is dark. Lines along a column are shifts within its set; lines along
// a row are the same bit of neighbouring sets, so all rows are scored at
// once. A candidate's column sets are made from the planes as the scan
// reaches them (dark ^ (free & mask condition)) and kept in a window of 16
// columns on the stack, so the candidates need no buffer of their own.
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

// A row pattern reaches this many columns back and forward of the column
// scored; the window of column words holds them and the one to be replaced.
constexpr int WINDOW_BEHIND = 4;
constexpr int WINDOW_AHEAD = 10;
constexpr int WINDOW = 16;
static_assert(WINDOW_BEHIND + 1 + WINDOW_AHEAD + 1 <= WINDOW && (WINDOW & (WINDOW - 1)) == 0,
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

// Rows first .. last - 1 of word i.
static inline uint64_t RowsOfWord(int i, int last) {
    return (i + 1) * 64 <= last ? ~0ULL : i * 64 >= last ? 0 : (1ULL << (last - i * 64)) - 1;
}

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
static int BalancePenalty(int dark, int modules) {
    const int light = modules - dark;
    const int percent = light * 100 / modules;
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return distance / 5 * PENALTY_BALANCE;
}

// No mask: the conditions of no module.
static constexpr uint64_t kNoMask[MASK_PHASES][MAX_COLUMN_WORDS] = {};
static constexpr uint64_t kZeroWord = 0;

// pop(one1) + pop(one2) + pop(one3) + 2 x (pop(two1) + pop(two2) + pop(two3)).
// Without a population count instruction the six counts share their last
// steps: each word is counted into 4-bit fields (0 to 4), three such are
// added per weight (0 to 12), and the two sums are folded and multiplied
// once each.
static inline int WeightedCount(uint64_t one1, uint64_t one2, uint64_t one3, uint64_t two1,
                                uint64_t two2, uint64_t two3) {
#if defined(__POPCNT__) && !defined(QR_PORTABLE)
    return PopCount(one1) + PopCount(one2) + PopCount(one3) +
           2 * (PopCount(two1) + PopCount(two2) + PopCount(two3));
#else
    constexpr uint64_t M1 = 0x5555555555555555ULL, M2 = 0x3333333333333333ULL;
    constexpr uint64_t M4 = 0x0F0F0F0F0F0F0F0FULL, BYTES = 0x0101010101010101ULL;
    auto nibbles = [](uint64_t v) {
        v = v - ((v >> 1) & M1);
        return (v & M2) + ((v >> 2) & M2);
    };
    auto sum = [](uint64_t n) { // fields of at most 15: bytes of at most 30
        n = (n & M4) + ((n >> 4) & M4);
        return static_cast<int>((n * BYTES) >> 56);
    };
    return sum(nibbles(one1) + nibbles(one2) + nibbles(one3)) +
           2 * sum(nibbles(two1) + nibbles(two2) + nibbles(two3));
#endif
}

// The penalty runs word row by word row (word i of every column set), the
// columns from left to right. The words of the columns x - 4 to x + 10 are
// kept in a window of 16 slots, each stored twice (slot and slot + 16) so
// that they lie at fixed offsets from the slot of column x - 4; the words
// below and above column x's are made as needed.
int PenaltyBits(const BitPlanes &p, int pattern) {
    const int w = p.width;
    const int h = p.height;
    const int K = p.words;
    const uint64_t(*cond)[MAX_COLUMN_WORDS] =
        pattern < 0 ? kNoMask : kMaskSets.set[pattern <= 6 ? pattern : 7];
    int dark = 0;
    int weighted = 0; // runs and 2 x 2 blocks, weighted
    int finders = 0;
    for (int i = 0; i < K; ++i) {
        const uint64_t full = RowsOfWord(i, h);       // rows of the symbol
        const uint64_t pairs = RowsOfWord(i, h - 1);  // rows that have a next one
        const uint64_t starts = RowsOfWord(i, h - 6); // rows where seven modules fit
        const uint64_t pairsHi = RowsOfWord(i + 1, h - 1);
        const uint64_t below = i > 0 ? ~0ULL : 0; // whether a word lies below
        // Words i - 1 and i + 1 of each column, or a zero word with no step.
        const uint64_t *darkLo = i > 0 ? p.dark + i - 1 : &kZeroWord;
        const uint64_t *freeLo = i > 0 ? p.free + i - 1 : &kZeroWord;
        const uint64_t *darkHi = i + 1 < K ? p.dark + i + 1 : &kZeroWord;
        const uint64_t *freeHi = i + 1 < K ? p.free + i + 1 : &kZeroWord;
        const int stepLo = i > 0 ? K : 0;
        const int stepHi = i + 1 < K ? K : 0;
        const int iLo = i > 0 ? i - 1 : 0;
        const int iHi = i + 1 < K ? i + 1 : 0;

        uint64_t win[2 * WINDOW];
        auto put = [&win, &dark](int x, uint64_t v) {
            win[x & (WINDOW - 1)] = win[(x & (WINDOW - 1)) + WINDOW] = v;
            dark += PopCount(v);
        };
        for (int x = -WINDOW_BEHIND - 1; x <= WINDOW_AHEAD; ++x) {
            put(x, x < 0 || x >= w
                       ? 0
                       : p.dark[x * K + i] ^ (p.free[x * K + i] & cond[x % MASK_PHASES][i]));
        }
        uint64_t rowWindowsBefore = 0; // rows with five equal modules from x - 1
        uint64_t hi = darkHi[0] ^ (freeHi[0] & cond[0][iHi]); // the word above column x's
        int phase = 0;                                        // x mod 6
        int phaseAhead = (WINDOW_AHEAD + 1) % MASK_PHASES;    // x + 11 mod 6
        for (int x = 0; x < w; ++x) {
            const int phaseNext = phase + 1 == MASK_PHASES ? 0 : phase + 1;
            const uint64_t *c = win + ((x - WINDOW_BEHIND) & (WINDOW - 1)) + WINDOW_BEHIND;
            const uint64_t l = c[0];
            const uint64_t lo = darkLo[x * stepLo] ^ (freeLo[x * stepLo] & cond[phase][iLo]);
            const uint64_t hiNext =
                x + 1 < w
                    ? darkHi[(x + 1) * stepHi] ^ (freeHi[(x + 1) * stepHi] & cond[phaseNext][iHi])
                    : 0;

            // Along column x. Runs: a maximal run of k >= 5 modules scores
            // k - 2, one point per window of five equal modules in it plus two
            // per run; a run's first window is one whose predecessor is not.
            const uint64_t same = ~(l ^ Down(l, hi, 1)) & pairs; // y equals y + 1
            const uint64_t sameHi = ~(hi ^ (hi >> 1)) & pairsHi; // its low bits suffice
            const uint64_t windows =
                same & Down(same, sameHi, 1) & Down(same, sameHi, 2) & Down(same, sameHi, 3);
            // Whether the window at the row below this word exists: that row
            // equals the first one here, and rows 0 to 2 are windows' too.
            const uint64_t windowBelow =
                ~((lo >> 63) ^ l) & same & (same >> 1) & (same >> 2) & below & 1;
            const uint64_t firstWindows = windows & ~((windows << 1) | windowBelow);
            // Finder-like: dark, light, dark x 3, light, dark from position y,
            // light at y - 1 and y + 7, and light at y - 4..y - 2 or y + 8..y + 10.
            const uint64_t match =
                l & Down(l, hi, 2) & Down(l, hi, 3) & Down(l, hi, 4) & Down(l, hi, 6) &
                ~(Down(l, hi, 1) | Down(l, hi, 5) | Down(l, hi, 7) | Up(l, lo, 1)) & starts;
            if (match != 0) {
                const uint64_t before = ~(Up(l, lo, 2) | Up(l, lo, 3) | Up(l, lo, 4));
                const uint64_t after = ~(Down(l, hi, 8) | Down(l, hi, 9) | Down(l, hi, 10));
                finders += PENALTY_FINDER * PopCount(match & (before | after));
            }

            // Along every row, from column x: 2 x 2 blocks with column x + 1,
            // windows of five equal modules, finder-like patterns.
            uint64_t blocks = 0, rowWindows = 0, firstRowWindows = 0;
            if (x + 1 < w) {
                const uint64_t r = c[1];
                blocks = ~(l ^ r) & same & ~(r ^ Down(r, hiNext, 1));
            }
            if (x + 4 < w) {
                rowWindows = ~(l ^ c[1]) & ~(c[1] ^ c[2]) & ~(c[2] ^ c[3]) & ~(c[3] ^ c[4]) & full;
                firstRowWindows = rowWindows & ~rowWindowsBefore;
                rowWindowsBefore = rowWindows;
            }
            weighted +=
                WeightedCount(windows, rowWindows, blocks, firstWindows, firstRowWindows, blocks);
            if (x + 6 < w) {
                const uint64_t rowMatch =
                    l & ~c[1] & c[2] & c[3] & c[4] & ~c[5] & c[6] & ~c[-1] & ~c[7] & full;
                if (rowMatch != 0) {
                    const uint64_t before = ~(c[-2] | c[-3] | c[-4]);
                    const uint64_t after = ~(c[8] | c[9] | c[10]);
                    finders += PENALTY_FINDER * PopCount(rowMatch & (before | after));
                }
            }
            hi = hiNext;
            const int ahead = x + WINDOW_AHEAD + 1; // replaces column x - 5
            put(ahead, ahead < w
                           ? p.dark[ahead * K + i] ^ (p.free[ahead * K + i] & cond[phaseAhead][i])
                           : 0);
            phase = phaseNext;
            phaseAhead = phaseAhead + 1 == MASK_PHASES ? 0 : phaseAhead + 1;
        }
    }
    return weighted + finders + BalancePenalty(dark, w * h);
}
static_assert(PENALTY_BLOCK == 1 + 2, "blocks are counted once at weight 1 and once at weight 2");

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

int ChooseMaskBits(const LayoutDescription &d, int level, const BitPlanes &p) {
    if (d.scoring == MaskScoring::None) {
        return 0;
    }
    int best = 0;
    int bestScore = 0;
    for (int k = 0; k < d.maskCount; ++k) {
        WriteInfoBits(d.format, FormatWordFor(d, level, k), p);
        // Lowest penalty wins; for the edge rule the highest score, so negated.
        const int score = d.scoring == MaskScoring::Penalty ? PenaltyBits(p, d.masks[k])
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
    DrawFunctionBits(d, version, p);
    PlaceCodewordBits(d, p, codewords, count); // the last read of the codewords
    if (mask == -1) {
        mask = ChooseMaskBits(d, level, p);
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
    return PenaltyBits(p, -1);
}

int ChooseMask(ModuleView v, int level, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    const BitPlanes p = ReadView(v, scratch, false);
    const ModulePosition darkModule = FormatDarkModule(v.width);
    p.Dark(darkModule.x)[darkModule.y >> 6] |= 1ULL << (darkModule.y & 63);
    p.Free(darkModule.x)[darkModule.y >> 6] &= ~(1ULL << (darkModule.y & 63));
    return ChooseMaskBits(kQrCodeLayout, static_cast<unsigned>(level) <= 2 ? level : 3, p);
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

// ---------------------------------------------------------------------------
// Entries over the encoder record
// ---------------------------------------------------------------------------

constexpr size_t RECORD_SCRATCH_WORDS = PenaltyScratchWords(QR_MAX_WIDTH);

int CountPenalty(const ModuleMatrix byModuleData) {
    const ModuleView v{const_cast<unsigned char *>(&byModuleData[0][0]), g_state.m_nSymbleSize,
                       QR_MAX_WIDTH};
    if (!ValidView(v) || v.width > QR_MAX_WIDTH) {
        return 0;
    }
    uint64_t scratch[RECORD_SCRATCH_WORDS];
    return ScorePenalty(v, scratch);
}

void FormatModule(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    const ModuleView v{&byModuleData[0][0], g_state.m_nSymbleSize, QR_MAX_WIDTH};
    if (!ValidView(v) || g_state.QR_m_nVersion < 1 || g_state.QR_m_nVersion > QR_MAX_VERSION ||
        v.width != QR_WIDTH_OF(g_state.QR_m_nVersion) || g_state.m_nMaskingNo < -1 ||
        g_state.m_nMaskingNo > 7) {
        return;
    }
    memset(byModuleData, 0, sizeof(ModuleMatrix));
    uint64_t scratch[RECORD_SCRATCH_WORDS];
    g_state.m_nMaskingNo =
        BuildMatrix(v, g_state.QR_m_nVersion, g_state.m_nLevel, g_state.m_nMaskingNo, byAllCodeWord,
                    g_state.m_ncAllCodeWord, scratch);
}

} // namespace qrenc
