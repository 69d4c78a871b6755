// Mask evaluation and the layout entry: the penalty score of a masked
// symbol, the choice of mask, and LayoutSymbol, which runs the layout stages
// on the bit planes of qr_layout.h.
//
// The penalty works on column words: bit t of column x's word is set when
// module (x, base + t) is dark. Lines along a column are shifts within the
// word; lines along a row are the same bit of neighbouring columns' words,
// so all rows of a band are scored at once. A candidate's words are made
// from the planes as the scan reaches them (dark ^ (free & mask condition))
// and kept in a window of 16 columns on the stack, so the candidates need no
// buffer of their own. One kernel serves every size: a symbol of up to 64
// rows is one band, a taller one bands of 50 rows with their margins.
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

// Penalty weights of the mask evaluation (ISO/IEC 18004 7.8.3).
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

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

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
static int BalancePenalty(int dark, int modules) {
    const int light = modules - dark;
    const int percent = light * 100 / modules;
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return distance / 5 * PENALTY_BALANCE;
}

// Bits first .. last - 1 (clipped to 0 .. 64) of a word.
static inline uint64_t BitRange(int first, int last) {
    first = first < 0 ? 0 : first;
    last = last > 64 ? 64 : last;
    if (first >= last) {
        return 0;
    }
    return (last == 64 ? ~0ULL : (1ULL << last) - 1) & ~((1ULL << first) - 1);
}

// Running counts of set bits: the dark modules, and the runs and blocks
// with their weights (one point per bit of a weight-1 word, two per bit of
// a weight-2 word). Without a population count instruction the words are
// counted into 4-bit fields, those of a step added and folded into bytes,
// and the bytes gathered only every tenth step (a byte then holds at most
// 10 x 24 = 240).
struct Tally {
    int dark = 0;
    int weighted = 0;
#if defined(__POPCNT__) && !defined(QR_PORTABLE)
    void AddDark(uint64_t v) {
        dark += PopCount(v);
    }
    void Add(uint64_t one1, uint64_t one2, uint64_t one3, uint64_t two1, uint64_t two2,
             uint64_t two3) {
        weighted += PopCount(one1) + PopCount(one2) + PopCount(one3) +
                    2 * (PopCount(two1) + PopCount(two2) + PopCount(two3));
    }
    void Flush() {}
#else
    static constexpr int STEPS = 10;
    uint64_t darkBytes = 0, oneBytes = 0, twoBytes = 0;
    int steps = 0;
    // Bits set in each 4-bit field of v.
    static uint64_t Nibbles(uint64_t v) {
        v = v - ((v >> 1) & 0x5555555555555555ULL);
        return (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    }
    // The two 4-bit fields of each byte added.
    static uint64_t Bytes(uint64_t n) {
        return (n & 0x0F0F0F0F0F0F0F0FULL) + ((n >> 4) & 0x0F0F0F0F0F0F0F0FULL);
    }
    static int Sum(uint64_t bytes) {
        const uint64_t pairs =
            (bytes & 0x00FF00FF00FF00FFULL) + ((bytes >> 8) & 0x00FF00FF00FF00FFULL);
        return static_cast<int>((pairs * 0x0001000100010001ULL) >> 48);
    }
    void AddDark(uint64_t v) {
        darkBytes += Bytes(Nibbles(v));
    }
    void Add(uint64_t one1, uint64_t one2, uint64_t one3, uint64_t two1, uint64_t two2,
             uint64_t two3) {
        oneBytes += Bytes(Nibbles(one1) + Nibbles(one2) + Nibbles(one3));
        twoBytes += Bytes(Nibbles(two1) + Nibbles(two2) + Nibbles(two3));
        if (++steps == STEPS) {
            Flush();
        }
    }
    void Flush() {
        dark += Sum(darkBytes);
        weighted += Sum(oneBytes) + 2 * Sum(twoBytes);
        darkBytes = oneBytes = twoBytes = 0;
        steps = 0;
    }
#endif
};

// Bands: the rows are scored in bands of up to 50 (a symbol of up to 64 rows
// in one), each read as one 64-bit word per column that also holds the 4
// rows before the band and the 10 after it, all that a pattern starting in
// the band looks at. So every shift stays inside one word.
constexpr int BAND_ROWS = 50;
constexpr int BAND_BEHIND = 4; // the finder margin reaches four modules back
constexpr int BAND_AHEAD = 10; // ... and ten modules forward
static_assert(BAND_ROWS + BAND_BEHIND + BAND_AHEAD == 64, "a band and its margins fill a word");

// The window of column words: the columns x - 4 to x + 10 that a row
// pattern from column x looks at, in 16 slots each stored twice (slot and
// slot + 16), so that they lie at fixed offsets from the slot of column x - 4.
constexpr int WINDOW_BEHIND = 4;
constexpr int WINDOW_AHEAD = 10;
constexpr int WINDOW = 16;
static_assert(WINDOW_BEHIND + 1 + WINDOW_AHEAD + 1 <= WINDOW && (WINDOW & (WINDOW - 1)) == 0 &&
                  2 * WINDOW + MASK_PHASES * MAX_COLUMN_WORDS <= LAYOUT_WORK_WORDS,
              "window slots are found by masking");

int PenaltyBits(const BitPlanes &p, int pattern) {
    const int w = p.width;
    const int h = p.height;
    const int K = p.words;
    uint64_t *const cond = p.work + 2 * WINDOW; // behind the window
    MaskColumnWords(static_cast<unsigned>(pattern) <= 6 ? static_cast<unsigned>(pattern) : 7, K,
                    cond);
    const int bands = h <= 64 ? 1 : (h + BAND_ROWS - 1) / BAND_ROWS;
    Tally tally;
    int finders = 0;
    for (int band = 0; band < bands; ++band) {
        // Bit t of a band word is row base + t; the band's own rows are
        // first .. last - 1.
        const int first = band * BAND_ROWS;
        const int last = bands == 1 ? h : (first + BAND_ROWS < h ? first + BAND_ROWS : h);
        const int base = first > BAND_BEHIND ? first - BAND_BEHIND : 0;
        const uint64_t own = BitRange(first - base, last - base);
        const uint64_t pairs = BitRange(0, h - 1 - base);  // rows that have a next one
        const uint64_t starts = BitRange(0, h - 6 - base); // rows where seven modules fit
        const int j = base >> 6;                           // the plane words that hold the band
        const int shift = base & 63;
        const bool twoWords = shift != 0 && j + 1 < K;

        // The band words of the candidate's columns in turn (light past the
        // last column).
        const uint64_t *darkNext = p.dark + j;
        const uint64_t *freeNext = p.free + j;
        int xNext = 0;
        const uint64_t *condNext = cond + j; // at column phase xNext mod 6
        const uint64_t *const condEnd = cond + MASK_PHASES * MAX_COLUMN_WORDS + j;
        auto nextWord = [&]() -> uint64_t {
            if (xNext >= w) {
                return 0;
            }
            const uint64_t *c = condNext;
            uint64_t v = (darkNext[0] ^ (freeNext[0] & c[0])) >> shift;
            if (twoWords) {
                v |= (darkNext[1] ^ (freeNext[1] & c[1])) << (64 - shift);
            }
            darkNext += K;
            freeNext += K;
            ++xNext;
            condNext += MAX_COLUMN_WORDS;
            condNext = condNext == condEnd ? cond + j : condNext;
            return v;
        };
        uint64_t *const win = p.work;
        auto put = [&win, &tally, own](int x, uint64_t v) {
            win[x & (WINDOW - 1)] = win[(x & (WINDOW - 1)) + WINDOW] = v;
            tally.AddDark(v & own);
        };
        for (int x = -WINDOW_BEHIND - 1; x <= WINDOW_AHEAD; ++x) {
            put(x, x < 0 ? 0 : nextWord());
        }
        tally.Flush();                 // 16 words at most since the last
        uint64_t rowWindowsBefore = 0; // rows with five equal modules from x - 1
        for (int x = 0; x < w; ++x) {
            const uint64_t *c = win + ((x - WINDOW_BEHIND) & (WINDOW - 1)) + WINDOW_BEHIND;
            const uint64_t l = c[0];

            // Along column x. Runs: a maximal run of k >= 5 modules scores
            // k - 2, one point per window of five equal modules in it plus two
            // per run; a run's first window is one whose predecessor is not.
            const uint64_t same = ~(l ^ (l >> 1)) & pairs; // row y equals row y + 1
            const uint64_t same2 = same & (same >> 1);
            const uint64_t windows = same2 & (same2 >> 2);
            const uint64_t firstWindows = windows & ~(windows << 1) & own;
            // Finder-like: dark, light, dark x 3, light, dark from row y,
            // light at y - 1 and y + 7, and light at y - 4..y - 2 or y + 8..y + 10.
            const uint64_t match = l & (l >> 2) & (l >> 3) & (l >> 4) & (l >> 6) &
                                   ~((l >> 1) | (l >> 5) | (l >> 7) | (l << 1)) & starts & own;
            if (match != 0) {
                const uint64_t before = ~((l << 2) | (l << 3) | (l << 4));
                const uint64_t after = ~((l >> 8) | (l >> 9) | (l >> 10));
                finders += PENALTY_FINDER * PopCount(match & (before | after));
            }

            // Along every row, from column x: 2 x 2 blocks with column x + 1,
            // windows of five equal modules, finder-like patterns.
            uint64_t blocks = 0, rowWindows = 0, firstRowWindows = 0;
            if (x + 1 < w) {
                const uint64_t r = c[1];
                blocks = ~(l ^ r) & same & ~(r ^ (r >> 1)) & own;
            }
            if (x + 4 < w) {
                rowWindows = ~(l ^ c[1]) & ~(c[1] ^ c[2]) & ~(c[2] ^ c[3]) & ~(c[3] ^ c[4]) & own;
                firstRowWindows = rowWindows & ~rowWindowsBefore;
                rowWindowsBefore = rowWindows;
            }
            tally.Add(windows & own, rowWindows, blocks, firstWindows, firstRowWindows, blocks);
            if (x + 6 < w) {
                const uint64_t rowMatch =
                    l & ~c[1] & c[2] & c[3] & c[4] & ~c[5] & c[6] & ~c[-1] & ~c[7] & own;
                if (rowMatch != 0) {
                    const uint64_t before = ~(c[-2] | c[-3] | c[-4]);
                    const uint64_t after = ~(c[8] | c[9] | c[10]);
                    finders += PENALTY_FINDER * PopCount(rowMatch & (before | after));
                }
            }
            put(x + WINDOW_AHEAD + 1, nextWord()); // over column x - 5
        }
    }
    tally.Flush();
    return tally.weighted + finders + BalancePenalty(tally.dark, w * h);
}
static_assert(PENALTY_BLOCK == 1 + 2, "blocks are counted once at weight 1 and once at weight 2");

// Micro QR's rule: dark modules of the right column and of the bottom row,
// each without its first module (the timing pattern); 16 x min + max.
static int EdgeDarkness(const BitPlanes &p, int pattern) {
    uint64_t *const cond = p.work;
    MaskColumnWords(static_cast<unsigned>(pattern) <= 6 ? static_cast<unsigned>(pattern) : 7,
                    p.words, cond);
    auto module = [&](int x, int y) {
        const int i = y >> 6;
        const uint64_t v =
            p.Dark(x)[i] ^ (p.Free(x)[i] & cond[x % MASK_PHASES * MAX_COLUMN_WORDS + i]);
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

// Where the cells of an info field lie in the dark plane (word and bit),
// found once so that each candidate's format word is written with a few
// operations per cell. Kept small: it lives on the stack beside the penalty.
struct InfoTargets {
    uint16_t word[MAX_INFO_CELLS];
    uint8_t bit[MAX_INFO_CELLS];
    int count;
    uint32_t copyXor;

    // Only the first `count` cells are set and read.
    InfoTargets(const InfoField &f, const BitPlanes &p)
        : count(f.copies * f.bits), copyXor(f.copyXor) {
        for (int n = 0; n < count && n < MAX_INFO_CELLS; ++n) {
            const int y = Resolve(f.cells[n].y, p.height);
            word[n] = static_cast<uint16_t>(Resolve(f.cells[n].x, p.width) * p.words + (y >> 6));
            bit[n] = static_cast<uint8_t>(y & 63);
        }
    }
    // Bit k of `value` at the cells of every copy (bits cells each).
    void Write(uint32_t value, int bits, uint64_t *dark) const {
        for (int n = 0; n < count; n += bits) {
            uint32_t v = n == 0 ? value : value ^ copyXor;
            for (int k = 0; k < bits; ++k, v >>= 1) {
                uint64_t &target = dark[word[n + k]];
                const uint64_t b = 1ULL << bit[n + k];
                target = (target & ~b) | (b & (0 - uint64_t{v & 1}));
            }
        }
    }
};
static_assert(QR_MAX_FULL_WIDTH * MAX_COLUMN_WORDS <= 65535, "plane word indices fit 16 bits");

int ChooseMaskBits(const LayoutDescription &d, int level, const BitPlanes &p) {
    if (d.scoring == MaskScoring::None) {
        return 0;
    }
    const InfoTargets format(d.format, p);
    int best = 0;
    int bestScore = 0;
    for (int k = 0; k < d.maskCount; ++k) {
        format.Write(FormatWordFor(d, level, k), d.format.bits, p.dark);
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
    const BitPlanes p = PlanesIn(scratch, DescriptionWidth(d, version),
                                 DescriptionHeight(d, version), WorkWords(d.scoring));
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
    // No module free: any mask leaves the dark plane as it is.
    for (int x = 0; x < p.width; ++x) {
        for (int i = 0; i < p.words; ++i) {
            p.Free(x)[i] = 0;
        }
    }
    return PenaltyBits(p, 0);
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
