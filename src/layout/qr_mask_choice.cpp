// Mask evaluation: the penalty score of a masked symbol and the choice of
// mask on the bit planes of qr_layout.h.
//
// The penalty works on column words: bit t of column x's word is set when
// module (x, base + t) is dark. Lines along a column are shifts within the
// word; lines along a row are the same bit of neighbouring columns' words,
// so all rows of a band are scored at once. A candidate's words are made
// from the planes as the scan reaches them (dark ^ (free & mask condition)),
// compared with the column before, and kept in a window of 16 columns in the
// planes' work area for the finder-like patterns along the rows, so the
// candidates need no buffer of their own. The counts are bit-sliced, summed
// only every 15 columns. One kernel serves every size: a symbol of up to 64
// rows is one band, a taller one bands of 50 rows with their margins, and one
// of up to 28 rows is scored for two candidates at once.
#include "compiler.h"
#include "qr_divide.h"
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

// Penalty weights of the mask evaluation (ISO/IEC 18004 7.8.3).
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
// Compiled for size, P is found bit by bit (it is at most 100): the divisor
// is not a constant, and a Cortex-M0 would call libgcc's division.
static int BalancePenalty(int dark, int modules) {
    const int hundredTimesLight = 100 * (modules - dark);
#if QR_FOR_SIZE
    int percent = 0;
    for (int bit = 64; bit != 0; bit >>= 1) {
        if ((percent + bit) * modules <= hundredTimesLight) {
            percent += bit;
        }
    }
#else
    const int percent = hundredTimesLight / modules;
#endif
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return ConstantDivisor<5, 51>::Of(distance) * PENALTY_BALANCE;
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

// Lanes: a symbol of up to LANE_ROWS rows is scored for two candidates at
// once, the first in bits 0 to 31 of a column word and the second in bits 32
// to 63. The rows between (at least four) stay light, as the rows past the
// edge of a symbol are, so that the patterns along a column that look past
// the edge read light there and never the other candidate.
// Compiled for speed, a symbol of 29 or 30 rows (version 3) takes lanes too,
// the second from bit h + 4 on: four light rows between, each lane in its
// half of the word (the half sums split there), the second's rows past the
// word's top read light as past the edge.
constexpr int LANE_BITS = 32;
constexpr int LANE_ROWS = QR_FOR_SIZE ? LANE_BITS - 4 : LANE_BITS - 2;
constexpr uint64_t LOW_LANE = 0xFFFFFFFFULL;
// The first bit of the second lane for a symbol of h (up to LANE_ROWS) rows.
constexpr int LaneShiftOf(int h) {
    return !QR_FOR_SIZE && h + 4 > LANE_BITS ? h + 4 : LANE_BITS;
}
static_assert(LANE_ROWS + LaneShiftOf(LANE_ROWS) <= 64, "the second lane fits the word");

// The kernel's word: 64 bits, two candidates of up to 28 rows a pass or one
// band of one. (A pair of words in 128-bit vector registers, SSE2, scored
// twice the candidates a pass but made a whole encode only 1.03 to 1.27
// times as fast, too little for its code and stack.)
using Word = uint64_t;

// Running counts of set bits, bit-sliced (carry-save adders, as in Harley
// and Seal's population count): every bit position (row) keeps its own small
// counter, held as one word per binary digit, so a column's words are added
// with a few logical operations and the bits are counted only every
// FLUSH_STEPS columns and at the end, not once per word.
//
// The weighted sum: per column two words of weight 1 (the column runs and
// the row runs) and one of weight 3 (blocks), at most 5 a row. Digits 1, 2
// and 4 are carried on for ever; the carry out of the 4s (at most one per row
// and column, since 7 + 5 < 16) goes to a counter of 8s of four digits that
// is counted every FLUSH_STEPS columns. The dark modules: one word a column
// into a counter of four digits. The counts so far are kept per half of the
// word (bits 0 to 31: the rows in bits 0 to 31; bits 32 to 63: the rest), so
// that two candidates of one word stay apart.
struct Tally {
    static constexpr int FLUSH_STEPS = 15; // a counter of four digits holds 15
    Word w1{}, w2{}, w4{};                 // weighted, digits 1 to 4
    Word s1{}, s2{}, s4{}, s8{};           // carries of weight 8, digits
    Word d1{}, d2{}, d4{}, d8{};           // dark modules, digits
    Word weighted{}, dark{}, finders{};    // counted so far, per half
    int steps = 0;

    // a + b + c as a sum bit and a carry bit (a full adder on every bit).
    static inline void Add3(Word &sum, Word &carry, Word a, Word b, Word c) {
        const Word u = a ^ b;
        carry = (a & b) | (u & c);
        sum = u ^ c;
    }
    // One word into a counter of four digits that cannot overflow.
    static inline void Count(Word &c1, Word &c2, Word &c4, Word &c8, Word v) {
        Word k = c1 & v;
        c1 ^= v;
        const Word k2 = c2 & k;
        c2 ^= k;
        k = c4 & k2;
        c4 ^= k2;
        c8 ^= k;
    }
    // Bits set in each byte of v (at most 8).
    static inline Word ByteCounts(Word v) {
        v = v - ((v >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    }
    // The counter's value summed over the rows of each half of the word:
    // c1 + 2 c2 + 4 c4 + 8 c8 per byte (at most 120), then bytes added in
    // pairs and pairs of pairs. Bits 0 to 15 hold the lower half's sum, bits
    // 32 to 47 the upper half's.
    static inline Word HalfSums(Word c1, Word c2, Word c4, Word c8) {
        const Word b =
            ByteCounts(c1) + (ByteCounts(c2) << 1) + (ByteCounts(c4) << 2) + (ByteCounts(c8) << 3);
        const Word pairs = (b & 0x00FF00FF00FF00FFULL) + ((b >> 8) & 0x00FF00FF00FF00FFULL);
        return (pairs + (pairs >> 16)) & 0x0000FFFF0000FFFFULL;
    }

    // A column: one1 and one2 count once, three three times, dark once
    // (unless the dark modules are counted apart: CountDark false).
    template <bool CountDark = true>
    inline void Add(Word one1, Word one2, Word three, Word darkRows) {
        Word sum, c2a, c2b, c4a, c4b, c8;
        Add3(sum, c2a, w1, one1, one2);
        c2b = sum & three;
        w1 = sum ^ three;
        Add3(sum, c4a, w2, c2a, c2b);
        c4b = sum & three;
        w2 = sum ^ three;
        Add3(w4, c8, w4, c4a, c4b);
        Count(s1, s2, s4, s8, c8);
        if (CountDark) {
            Count(d1, d2, d4, d8, darkRows);
        }
        if (++steps == FLUSH_STEPS) {
            Flush();
        }
    }
    // Counts the carries of 8 and the dark modules so far.
    inline void Flush() {
        weighted += HalfSums(s1, s2, s4, s8) << 3;
        dark += HalfSums(d1, d2, d4, d8);
        s1 = s2 = s4 = s8 = d1 = d2 = d4 = d8 = Word{};
        steps = 0;
    }
    // Everything, once the last column is in.
    inline void Finish() {
        Flush();
        weighted += HalfSums(w1, w2, w4, Word{});
        w1 = w2 = w4 = Word{};
    }
    // Finder-like patterns found at the set bits of m.
    inline void AddFinders(Word m) {
        finders += HalfSums(m, Word{}, Word{}, Word{});
    }
};

// A half of a count word, and both.
static inline int LowerHalf(uint64_t v) {
    return static_cast<int>(v & LOW_LANE);
}
static inline int UpperHalf(uint64_t v) {
    return static_cast<int>(v >> LANE_BITS);
}
static inline int BothHalves(uint64_t v) {
    return LowerHalf(v) + UpperHalf(v);
}

// Bands: the rows are scored in bands of up to 50 (a symbol of up to 64 rows
// in one), each read as one 64-bit word per column that also holds the 4
// rows before the band and the 10 after it, all that a pattern starting in
// the band looks at. So every shift stays inside one word.
constexpr int BAND_ROWS = 50;
constexpr int BAND_BEHIND = 4; // the finder margin reaches four modules back
constexpr int BAND_AHEAD = 10; // ... and ten modules forward
static_assert(BAND_ROWS + BAND_BEHIND + BAND_AHEAD == 64, "a band and its margins fill a word");
// Compiled for speed, the first band, which has no rows before it, holds 54
// rows, and the last, whose rows after it lie past the edge (light, as the
// bits past a word's top read), up to 60: 114 rows in two bands, 164 in
// three, instead of 100 and 150 (versions 21 to 24 and 34 to 36 take a band
// less).
constexpr int FIRST_BAND_ROWS = QR_FOR_SIZE ? BAND_ROWS : BAND_ROWS + BAND_BEHIND;
constexpr int LAST_BAND_ROWS = QR_FOR_SIZE ? BAND_ROWS : BAND_ROWS + BAND_AHEAD;
static inline int BandCount(int h) {
    return h <= 64 ? 1
           : h <= FIRST_BAND_ROWS + LAST_BAND_ROWS
               ? 2
               : 2 + ConstantDivisor<BAND_ROWS, 256>::Of(h - FIRST_BAND_ROWS - LAST_BAND_ROWS +
                                                         BAND_ROWS - 1);
}
// The first row of a band (of a symbol of more than 64 rows).
static inline int BandStart(int band) {
    return band == 0 ? 0 : FIRST_BAND_ROWS + (band - 1) * BAND_ROWS;
}

// The window of column words for the finder-like patterns along the rows:
// the pattern from column x looks at columns x - 4 to x + 10, so it is
// scored once column x + 10 is in. 16 slots, each stored twice (slot and
// slot + 16), so that they lie at fixed offsets from the slot of column x - 4.
constexpr int WINDOW_BEHIND = 4;
constexpr int WINDOW_AHEAD = 10;
constexpr int WINDOW = 16;
static_assert(WINDOW_BEHIND + 1 + WINDOW_AHEAD <= WINDOW && (WINDOW & (WINDOW - 1)) == 0,
              "window slots are found by masking");

// The work area during the search: the window, then the condition words of
// the pass, the scores of a pass, and where the format cells lie.
constexpr int COND_AT = 2 * WINDOW;
constexpr int SCORES_AT = COND_AT + MASK_PHASES * MAX_COLUMN_WORDS; // two ints
constexpr int INFO_TARGETS_AT = SCORES_AT + 1;
static_assert(INFO_TARGETS_AT + (2 * MAX_INFO_CELLS + 7) / 8 <= LAYOUT_WORK_WORDS,
              "the search's words fit the work area");

// Finder-like patterns along the rows from column x (c(k) is the word of
// column x + k): dark, light, dark x 3, light, dark, light at x - 1 and
// x + 7, and light at x - 4..x - 2 or x + 8..x + 10. The rows where one starts.
template <typename Column> static inline Word RowFinders(Column c, Word own) {
    const Word match = c(0) & ~c(1) & c(2) & c(3) & c(4) & ~c(5) & c(6) & ~c(-1) & ~c(7) & own;
    if (match == 0) {
        return Word{};
    }
    const Word before = ~(c(-2) | c(-3) | c(-4));
    const Word after = ~(c(8) | c(9) | c(10));
    return match & (before | after);
}

// Two candidates in the planes of a symbol of one word a column: the free
// plane copied into the upper lane, and the dark plane too, with the changes
// that the upper lane holds beforehand (the second candidate's format cells)
// applied to the copy. JoinLanes undoes it, leaving the changes in place.
static void SplitLanes(const BitPlanes &p) {
    const int lane = LaneShiftOf(p.height);
    for (int x = 0; x < p.width; ++x) {
        p.free[x] |= p.free[x] << lane;
        p.dark[x] ^= p.dark[x] << lane;
    }
}
static void JoinLanes(const BitPlanes &p) {
    const int lane = LaneShiftOf(p.height);
    for (int x = 0; x < p.width; ++x) {
        p.free[x] &= LOW_LANE;
        p.dark[x] ^= p.dark[x] << lane;
    }
}

#if !QR_FOR_SIZE
// The dark modules of a candidate over the plane words, each word once (the
// kernel's band words overlap: a symbol of 177 rows is 4 bands but 3 words);
// taken out of the kernel's step for symbols of more than 100 rows.
static int DarkModules(const BitPlanes &p, const uint64_t *cond) {
    Word d1{}, d2{}, d4{}, d8{};
    uint64_t dark = 0;
    int counted = 0;
    const uint64_t *c = cond;
    for (int x = 0; x < p.width; ++x) {
        const uint64_t *darkWords = p.Dark(x);
        const uint64_t *freeWords = p.Free(x);
        for (int i = 0; i < p.words; ++i) {
            Tally::Count(d1, d2, d4, d8, darkWords[i] ^ (freeWords[i] & c[i]));
            if (++counted == Tally::FLUSH_STEPS) {
                dark += Tally::HalfSums(d1, d2, d4, d8);
                d1 = d2 = d4 = d8 = Word{};
                counted = 0;
            }
        }
        c = c + MAX_COLUMN_WORDS == cond + MASK_PHASES * MAX_COLUMN_WORDS ? cond
                                                                          : c + MAX_COLUMN_WORDS;
    }
    return BothHalves(dark + Tally::HalfSums(d1, d2, d4, d8));
}
#endif

// The penalties of the candidates of one pass, into scores[] (the lower
// half's first with halves). The word holds one candidate, or
// two with `halves` (a symbol of one word a column, each plane holding the
// second candidate's modules in bits 32 to 63, as SplitLanes leaves them);
// the mask condition words are at cond[phase * MAX_COLUMN_WORDS + i]. With
// one candidate the scoring stops once the score reaches `limit`.
// Kept out of its callers: inlined, its frame would add to theirs.
// With DarkInStep false (speed builds, more than 100 rows) the
// dark modules are counted apart, by DarkModules, and the balance left out
// of the score.
// With OneWord (speed builds, symbols of one word a column) the kernel is
// compiled for one band read from one plane word a column; with SplitInStep
// too (two candidates), it splits the lanes of each word it reads as
// SplitLanes would, the planes left as they are.
template <bool DarkInStep, bool OneWord = false, bool SplitInStep = false>
QR_NOINLINE static void PenaltyPass(const BitPlanes &p, const uint64_t *cond, bool halves,
                                    int limit, int *scores) {
    const int w = p.width;
    const int h = p.height;
    const int K = OneWord ? 1 : p.words;
    const int bands = OneWord ? 1 : BandCount(h);
    const uint64_t upper = halves ? ~LOW_LANE : 0;        // the second lane's bits
    const int lane = halves ? LaneShiftOf(h) : LANE_BITS; // no second lane: `upper` is 0
    Tally tally;
    uint64_t *const win = p.work;
    for (int band = 0; band < bands; ++band) {
        // Bit t of a band word is row base + t; the band's own rows are
        // first .. last - 1 (in each lane).
        const int first = BandStart(band);
        const int last = band + 1 == bands ? h : BandStart(band + 1);
        const int base = first > BAND_BEHIND ? first - BAND_BEHIND : 0;
        uint64_t ownBits = BitRange(first - base, last - base);
        uint64_t pairBits = BitRange(0, h - 1 - base);            // rows that have a next one
        uint64_t startBits = BitRange(0, h - 6 - base) & ownBits; // rows where seven modules fit
        ownBits |= (ownBits << lane) & upper;
        pairBits |= (pairBits << lane) & upper;
        startBits |= (startBits << lane) & upper;
        const Word own = ownBits, pairs = pairBits, starts = startBits;
        const int j = OneWord ? 0 : base >> 6; // the plane words that hold the band
        const int shift = OneWord ? 0 : base & 63;
        const bool twoWords = !OneWord && shift != 0 && j + 1 < K;

        for (int i = 0; i < 2 * WINDOW; ++i) {
            win[i] = 0; // light before the first column
        }
        // The band words of the columns in turn, each compared with the one
        // before: words of column n - 1 and older kept as below.
        const uint64_t *darkNext = p.dark + j;
        const uint64_t *freeNext = p.free + j;
        const uint64_t *condNext = cond + j; // at column phase n mod 6
        const uint64_t *const condEnd = cond + MASK_PHASES * MAX_COLUMN_WORDS + j;
        Word prev{};        // column n - 1
        Word prevSame{};    // its rows equal to the next row (within pairs)
        Word rowSame{};     // rows where columns n - 1 and n agree (own rows)
        Word rowSamePrev{}; // rows where columns n - 2 and n - 1 agree
        Word agree3Prev1{}; // rows where columns n - 3 .. n - 1 agree
        Word agree3Prev2{}; // ... n - 4 .. n - 2
        Word rowWindows1{}; // rows with five equal modules ending at n - 1
        Word rowWindows2{}; // ... at n - 2
        // The window: column n's word into its slot, and the finder-like
        // patterns along the rows from column n - WINDOW_AHEAD.
        auto windowStep = [&](int n, Word l) QR_ALWAYS_INLINE {
            const int slot = n & (WINDOW - 1);
            win[slot] = win[slot + WINDOW] = l;
            if (n < WINDOW_AHEAD) {
                return;
            }
            const int from = n - WINDOW_AHEAD; // the slot of column x
            const Word *c = win + ((from - WINDOW_BEHIND) & (WINDOW - 1)) + WINDOW_BEHIND;
            const Word m = RowFinders([c](int k) QR_ALWAYS_INLINE { return c[k]; }, own);
            if (m != 0) {
                tally.AddFinders(m);
            }
        };
        for (int n = 0; n < w; ++n) {
            Word darkWord = darkNext[0];
            Word freeWord = freeNext[0];
            if (SplitInStep) {
                darkWord ^= darkWord << lane;
                freeWord |= freeWord << lane;
            }
            Word l = (darkWord ^ (freeWord & condNext[0])) >> shift;
            if (twoWords) {
                l |= (darkNext[1] ^ (freeNext[1] & condNext[1])) << (64 - shift);
            }
            darkNext += K;
            freeNext += K;
            condNext += MAX_COLUMN_WORDS;
            condNext = condNext == condEnd ? cond + j : condNext;

            // Along column n. Runs: a maximal run of k >= 5 modules scores
            // k - 2. Its windows of five equal modules start at its first k - 4
            // rows; spread over the next two rows they mark k - 2 rows, and
            // never reach the next run, which starts five rows on at least.
            // Counted on the band's own rows (so a run across bands is counted
            // once).
            const Word turns = l ^ (l << 1);         // row y differs from row y - 1
            const Word same = ~(turns >> 1) & pairs; // row y equals row y + 1
            const Word same2 = same & (same >> 1);
            const Word windows = same2 & (same2 >> 2);
            const Word runs = (windows | (windows << 1) | (windows << 2)) & own;
            // Finder-like: dark, light, dark x 3, light, dark from row y,
            // light at y - 1 and y + 7, and light at y - 4..y - 2 or y + 8..y + 10.
            // The core (light, 1011101, light from row y - 1) as its changes of
            // colour: at rows y, y + 1, y + 2, none at y + 3 and y + 4, at y + 5
            // and y + 6 (above the top row is light), row y dark and row y + 7
            // light (read as a module, as it may lie past the word's last bit).
            const Word turns2 = turns & (turns >> 1);
            const Word match = l & turns2 & (turns >> 2) & (turns2 >> 5) & ~(l >> 7) &
                               ~((turns | (turns >> 1)) >> 3) & starts;
            if (match != 0) {
                const Word before = ~((l << 2) | (l << 3) | (l << 4));
                const Word after = ~((l >> 8) | (l >> 9) | (l >> 10));
                tally.AddFinders(match & (before | after));
            }

            // Along every row, ending at column n: 2 x 2 blocks of columns
            // n - 1 and n, windows of five equal modules from column n - 4,
            // spread over the two columns after as along a column.
            rowSame = ~(prev ^ l) & (n == 0 ? 0 : ownBits); // from the second column
            const Word blocks = rowSame & prevSame & same;
            const Word agree3 = rowSame & rowSamePrev;    // columns n - 2 .. n
            const Word rowWindows = agree3 & agree3Prev2; // columns n - 4 .. n
            tally.Add<DarkInStep>(runs, rowWindows | rowWindows1 | rowWindows2, blocks, l & own);
            prev = l;
            prevSame = same;
            rowSamePrev = rowSame;
            agree3Prev2 = agree3Prev1;
            agree3Prev1 = agree3;
            rowWindows2 = rowWindows1;
            rowWindows1 = rowWindows;
            windowStep(n, l);
            // Stop once the mask cannot win: every part of the score only grows.
            if (tally.steps == 0) {
                const int sofar =
                    BothHalves(tally.weighted) + PENALTY_FINDER * BothHalves(tally.finders);
                if (sofar >= limit) {
                    scores[0] = sofar;
                    return;
                }
            }
        }
        // The row patterns from the last columns, light past the edge, and
        // the row runs spread over the two columns past it.
        for (int n = w; n < w + WINDOW_AHEAD - 6; ++n) {
            windowStep(n, Word{});
        }
        tally.Add(Word{}, rowWindows1 | rowWindows2, Word{}, Word{});
        tally.Add(Word{}, rowWindows1, Word{}, Word{});
    }
    tally.Finish();
    const uint64_t weighted = tally.weighted, finders = tally.finders, dark = tally.dark;
    if (halves) {
        scores[0] = LowerHalf(weighted) + PENALTY_FINDER * LowerHalf(finders) +
                    BalancePenalty(LowerHalf(dark), w * h);
        scores[1] = UpperHalf(weighted) + PENALTY_FINDER * UpperHalf(finders) +
                    BalancePenalty(UpperHalf(dark), w * h);
    } else {
        scores[0] = BothHalves(weighted) + PENALTY_FINDER * BothHalves(finders) +
                    (DarkInStep ? BalancePenalty(BothHalves(dark), w * h) : 0);
    }
}

// The kernel for the planes: the dark modules counted in its step up to 100
// rows (and in size builds), apart above (measured: there the step's saving
// exceeds the count's cost, at versions 12 to 20 not), once the pass has
// scored the candidate in full (DarkModules' frame beside the kernel's, not
// under it). Inlined: a frame of its own would lie under the kernel's.
QR_ALWAYS_INLINE inline void ScorePass(const BitPlanes &p, const uint64_t *cond, bool halves,
                                       int limit, int *scores) {
#if !QR_FOR_SIZE
    if (p.height > 2 * BAND_ROWS) {
        PenaltyPass<false>(p, cond, halves, limit, scores);
        if (scores[0] < limit) { // scored in full (a score that reaches it loses anyway)
            scores[0] += BalancePenalty(DarkModules(p, cond), p.width * p.height);
        }
        return;
    }
    if (p.words == 1) {
        if (halves) {
            PenaltyPass<true, true, true>(p, cond, halves, limit, scores);
        } else {
            PenaltyPass<true, true>(p, cond, halves, limit, scores);
        }
        return;
    }
#endif
    PenaltyPass<true>(p, cond, halves, limit, scores);
}

QR_NOINLINE int PenaltyBits(const BitPlanes &p, int pattern, int limit) {
    uint64_t *const cond = p.work + COND_AT; // behind the window
    MaskColumnWords(static_cast<unsigned>(pattern) <= 6 ? static_cast<unsigned>(pattern) : 7,
                    p.words, cond);
    int score = 0;
    ScorePass(p, cond, false, limit, &score);
    return score;
}
static_assert(PENALTY_BLOCK == 3, "blocks are added as a word of weight 3");

// Micro QR's rule: dark modules of the right column and of the bottom row,
// each without its first module (the timing pattern); 16 x min + max.
QR_NOINLINE static int EdgeDarkness(const BitPlanes &p, int pattern) {
    uint64_t *const cond = p.work;
    MaskColumnWords(static_cast<unsigned>(pattern) <= 6 ? static_cast<unsigned>(pattern) : 7,
                    p.words, cond);
    // Column x's condition words are those of its phase x mod 6.
    auto module = [&](int x, int phase, int y) {
        const int i = y >> 6;
        const uint64_t v = p.Dark(x)[i] ^ (p.Free(x)[i] & cond[phase * MAX_COLUMN_WORDS + i]);
        return static_cast<int>((v >> (y & 63)) & 1);
    };
    const int rightPhase = ConstantDivisor<MASK_PHASES, 256>::Mod(p.width - 1);
    int right = 0, bottom = 0;
    for (int y = 1; y < p.height; ++y) {
        right += module(p.width - 1, rightPhase, y);
    }
    for (int x = 1, phase = 1; x < p.width; ++x, phase = phase + 1 == MASK_PHASES ? 0 : phase + 1) {
        bottom += module(x, phase, p.height - 1);
    }
    return right < bottom ? 16 * right + bottom : 16 * bottom + right;
}

// Where the cells of an info field lie in the dark plane, found once per
// mask search and kept at the end of the planes' work area (not on the
// stack beside the penalty): cell n as its plane word index times 64 plus its
// bit, in the 16 bits at byte 2n (read and written through memcpy, as bytes
// of the work words).
static_assert(QR_MAX_FULL_WIDTH * MAX_COLUMN_WORDS * 64 <= 65536,
              "the info cells fit the work area in 16 bits each");
static inline unsigned InfoTarget(const unsigned char *targets, int n) {
    uint16_t t;
    memcpy(&t, targets + 2 * n, sizeof t);
    return t;
}
static void FindInfoTargets(const InfoField &f, const BitPlanes &p, unsigned char *targets) {
    for (int n = 0; n < f.copies * f.bits && n < MAX_INFO_CELLS; ++n) {
        const int y = Resolve(f.cells[n].y, p.height);
        const auto t = static_cast<uint16_t>(
            (Resolve(f.cells[n].x, p.width) * p.words + (y >> 6)) * 64 + (y & 63));
        memcpy(targets + 2 * n, &t, sizeof t);
    }
}

// Writes `word` into the cells of an info field (dark where its bit is 1),
// each copy after the first XORed with the field's copyXor.
static void WriteInfoTargets(const InfoField &f, const unsigned char *targets, uint32_t word,
                             uint64_t *dark) {
    for (int n = 0; n < f.copies * f.bits; n += f.bits) {
        uint32_t v = n == 0 ? word : word ^ f.copyXor;
        for (int k = 0; k < f.bits; ++k, v >>= 1) {
            const unsigned t = InfoTarget(targets, n + k);
            const uint64_t b = 1ULL << (t & 63);
            dark[t >> 6] = (dark[t >> 6] & ~b) | (b & (0 - uint64_t{v & 1}));
        }
    }
}

// Inverts the cells of an info field for the bits set in `change`, each
// moved up by `at` bits in its word: from one candidate's format word to the
// next only the cells that differ are touched.
QR_NOINLINE static void ToggleInfoBits(const InfoField &f, const unsigned char *targets,
                                       uint32_t change, uint64_t *dark, int at) {
    const int cells = f.copies * f.bits;
    for (int k = 0; change != 0; ++k, change >>= 1) {
        if ((change & 1) != 0) {
            for (int n = k; n < cells; n += f.bits) {
                const unsigned t = InfoTarget(targets, n);
                dark[t >> 6] ^= 1ULL << ((t & 63) + static_cast<unsigned>(at));
            }
        }
    }
}

// The search's format cells: QR Code's by column words (qrFormatColumns),
// any other field's by the targets found once. StartFormat writes `word`
// whole; ToggleFormat inverts the cells of the bits set in `change`, moved
// up by `at` bits.
static void StartFormat(const LayoutDescription &d, const BitPlanes &p, unsigned char *targets,
                        uint32_t word) {
#if !QR_FOR_SIZE
    if (d.qrFormatColumns) {
        ReserveQrFormatColumns(p); // light (they are function modules already)
        ToggleQrFormatColumns(p, word, 0);
        return;
    }
#endif
    FindInfoTargets(d.format, p, targets);
    WriteInfoTargets(d.format, targets, word, p.dark);
}
static inline void ToggleFormat(const LayoutDescription &d, const BitPlanes &p,
                                const unsigned char *targets, uint32_t change, int at) {
#if !QR_FOR_SIZE
    if (d.qrFormatColumns) {
        if (change != 0) {
            ToggleQrFormatColumns(p, change, at);
        }
        return;
    }
#endif
    ToggleInfoBits(d.format, targets, change, p.dark, at);
}

// The edge rule's search: a few masks on a small symbol, each candidate's
// format word written whole; the small work area holds only the condition
// words of a mask. Highest score wins, the first on ties.
static int ChooseByEdgeDarkness(const LayoutDescription &d, int level, const BitPlanes &p) {
    int best = 0;
    int bestScore = 0;
    for (int k = 0; k < d.maskCount; ++k) {
        WriteInfoBits(d.format, FormatWordFor(d, level, k), p);
        const int score = EdgeDarkness(p, d.masks[k]);
        if (k == 0 || score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    WriteInfoBits(d.format, FormatWordFor(d, level, best), p);
    return best;
}

// Before a pass over two lanes of candidates k and k + 1, whose first's
// format word is in the planes: the second's format cells as changes in the
// upper lane, the condition words of both, and (in size builds; the kernel
// splits them in speed builds) the lanes split.
// `held`: the changes the upper lane holds from the pass before (JoinLanes
// leaves them), so that only the cells that differ are inverted; returns
// what it holds now. Compiled for size, kept out of ChooseByPenalty, whose
// frame lies under the kernel's: its mask words are calls there, which grew
// that frame.
#if QR_FOR_SIZE
QR_NOINLINE
#endif
static uint32_t StartLanes(const LayoutDescription &d, int level, int k, const BitPlanes &p,
                           const unsigned char *targets, uint32_t held) {
    const uint32_t change = FormatWordFor(d, level, k) ^ FormatWordFor(d, level, k + 1);
    const int lane = LaneShiftOf(p.height);
    ToggleFormat(d, p, targets, change ^ held, lane);
    uint64_t *const cond = p.work + COND_AT;
    for (int phase = 0; phase < MASK_PHASES; ++phase) {
        cond[phase * MAX_COLUMN_WORDS] = (MaskWord(d.masks[k], phase, 0) & LOW_LANE) |
                                         (MaskWord(d.masks[k + 1], phase, 0) << lane);
    }
    if (QR_FOR_SIZE) { // speed builds split the lanes in the kernel's step
        SplitLanes(p);
    }
    return change;
}

// Before a pass of one candidate: the condition words of its pattern.
static void StartOne(unsigned pattern, const BitPlanes &p) {
    MaskColumnWords(pattern, p.words, p.work + COND_AT);
}

// The penalty's search (the full work area), kept out of ChooseMaskBits so
// that the search's frame is the only one under the kernel's.
QR_NOINLINE static int ChooseByPenalty(const LayoutDescription &d, int level, const BitPlanes &p,
                                       int *scores) {
    // The penalty (the full work area). Symbols of one word a column and up
    // to LANE_ROWS rows score two candidates in one pass.
    const bool paired = p.words == 1 && p.height <= LANE_ROWS;
    uint64_t *const cond = p.work + COND_AT;
    int best = 0;
    int bestScore = 0;
    auto *const targets = reinterpret_cast<unsigned char *>(p.work + INFO_TARGETS_AT);
    uint32_t written = FormatWordFor(d, level, 0);
    StartFormat(d, p, targets, written);
    uint32_t held = 0; // format changes in the upper lane (two-lane passes)
    // In the work area rather than in this frame, which lies under the kernel's.
    int *const passScores = reinterpret_cast<int *>(p.work + SCORES_AT);
    for (int k = 0; k < d.maskCount;) {
        const uint32_t word = FormatWordFor(d, level, k);
        ToggleFormat(d, p, targets, word ^ written, 0);
        written = word;
        int passed = 1;
        if (paired && k + 1 < d.maskCount) {
            held = StartLanes(d, level, k, p, targets, held);
            ScorePass(p, cond, true, PENALTY_NO_LIMIT, passScores);
            if (QR_FOR_SIZE) {
                JoinLanes(p);
            }
            passed = 2;
        } else {
            ToggleFormat(d, p, targets, held, LaneShiftOf(p.height)); // one lane: none held
            held = 0;
            // A candidate's penalty is scored only until it reaches the best
            // (in full when every score is asked for).
            StartOne(d.masks[k], p);
            ScorePass(p, cond, false, k == 0 || scores != nullptr ? PENALTY_NO_LIMIT : bestScore,
                      passScores);
        }
        // Lowest penalty wins (the first on ties).
        for (int i = 0; i < passed; ++i, ++k) {
            if (scores != nullptr) {
                scores[k] = passScores[i];
            }
            if (k == 0 || passScores[i] < bestScore) {
                bestScore = passScores[i];
                best = k;
            }
        }
    }
    ToggleFormat(d, p, targets, held, LaneShiftOf(p.height)); // rows past the height light
    // The chosen candidate's format word, from the last one's.
    ToggleFormat(d, p, targets, written ^ FormatWordFor(d, level, best), 0);
    return best;
}

int ChooseMaskBits(const LayoutDescription &d, int level, const BitPlanes &p, int *scores) {
    if (d.scoring == MaskScoring::None) {
        WriteInfoBits(d.format, FormatWordFor(d, level, 0), p);
        return 0;
    }
    if (!kQrOnly && d.scoring == MaskScoring::EdgeDarkness) {
        return ChooseByEdgeDarkness(d, level, p);
    }
    return ChooseByPenalty(d, level, p, scores);
}

#if QR_WITH_RMQR
int ChooseMaskBits(const LayoutDescription &d, int level, const PlaneSet<uint32_t> &p) {
    WriteInfoBits(d.format, FormatWordFor(d, level, 0), p);
    return 0;
}
#endif

} // namespace qrenc
