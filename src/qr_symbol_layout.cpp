// Symbol layout: the module matrix with its function patterns, codeword
// placement, the eight data masks, the format and version information, the
// mask penalty and the choice of mask.
//
// A module byte carries flags: MODULE_FUNCTION (0x20) marks a function module
// and MODULE_FUNCTION_DARK (0x10) its colour; a free module keeps its unmasked
// data bit in MODULE_DATA (0x02) and its colour after masking in MODULE_MASKED
// (0x01). A module is dark when byte & 0x11 is non-zero. Because masking always
// derives 0x01 afresh from 0x02 and format drawing rewrites its own modules, the
// eight candidate masks are tried in place on the one matrix, with no copies.
#include "qr_encode_internal.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The penalty counts bits in 64-bit sets all the time. Where the compiler can
// build it, CountPenalty also exists in a copy that uses the processor's
// population count instruction, chosen once when the program is loaded.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QR_NO_CLONES)
#define QR_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define QR_POPCOUNT_CLONES
#endif
// The scoring helpers are inlined into each copy so that they use its instructions.
#if defined(__GNUC__) || defined(__clang__)
#define QR_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QR_ALWAYS_INLINE
#endif

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;

constexpr int FINDER_SIZE = 7;
constexpr int ALIGNMENT_SIZE = 5;
constexpr int TIMING_LINE = 6; // row and column of the timing patterns

// BCH generators of ISO/IEC 18004 Annex C and D.
constexpr int VERSION_INFO_GENERATOR = 0x1F25; // x^12+x^11+x^10+x^9+x^8+x^5+x^2+1
constexpr int FORMAT_INFO_GENERATOR = 0x537;   // x^10+x^8+x^5+x^4+x^2+x+1
constexpr int FORMAT_INFO_XOR_MASK = 0x5412;

// Penalty weights of the mask evaluation.
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

static constexpr unsigned char FunctionByte(bool dark) {
    return dark ? FUNCTION_DARK : FUNCTION_LIGHT;
}

// ---------------------------------------------------------------------------
// Function patterns (ISO/IEC 18004 6.3)
// ---------------------------------------------------------------------------

// A square pattern given as one byte per row, the leftmost module in the
// highest bit used and 1 meaning dark, turned at compile time into its columns
// of module bytes, so that drawing is one copy per column (a column of the
// matrix is contiguous).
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

void SetFinderPattern(int x, int y, ModuleMatrix byModuleData) {
    // Dark ring, light ring, 3 x 3 dark core.
    static constexpr unsigned char byPattern[FINDER_SIZE] = {0x7F, 0x41, 0x5D, 0x5D,
                                                             0x5D, 0x41, 0x7F};
    static constexpr PatternColumns<FINDER_SIZE> kColumns = ToColumns(byPattern);
    for (int j = 0; j < FINDER_SIZE; ++j) {
        memcpy(&byModuleData[x + j][y], kColumns.col[j], FINDER_SIZE);
    }
}

void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData) {
    // Dark ring, light ring, dark centre.
    static constexpr unsigned char byPattern[ALIGNMENT_SIZE] = {0x1F, 0x11, 0x15, 0x11, 0x1F};
    static constexpr PatternColumns<ALIGNMENT_SIZE> kColumns = ToColumns(byPattern);
    // A centre already taken by a function pattern (a finder) gets no alignment pattern.
    if (byModuleData[x][y] & MODULE_FUNCTION) {
        return;
    }
    for (int j = 0; j < ALIGNMENT_SIZE; ++j) {
        memcpy(&byModuleData[x - 2 + j][y - 2], kColumns.col[j], ALIGNMENT_SIZE);
    }
}

// Version information (ISO/IEC 18004 6.10, Annex D): the 6-bit version and its
// 12-bit BCH (18,6) remainder, in a 6 x 3 block beside the bottom-left and the
// top-right finder, mirrored across the diagonal.
void SetVersionPattern(ModuleMatrix byModuleData) {
    const int version = g_state.QR_m_nVersion;
    const int w = g_state.m_nSymbleSize;
    if (version <= 6) {
        return;
    }
    int word = version << 12;
    for (int i = 0; i < 6; ++i) {
        if (word & (1 << (17 - i))) {
            word ^= VERSION_INFO_GENERATOR << (5 - i);
        }
    }
    word += version << 12;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            const unsigned char module = FunctionByte((word >> (3 * i + j)) & 1);
            byModuleData[i][w - 11 + j] = module;
            byModuleData[w - 11 + j][i] = module;
        }
    }
}

void SetFunctionModule(ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;

    SetFinderPattern(0, 0, byModuleData);
    SetFinderPattern(w - FINDER_SIZE, 0, byModuleData);
    SetFinderPattern(0, w - FINDER_SIZE, byModuleData);

    // Separators: light strips along the inner edges of the finders.
    for (int i = 0; i < 8; ++i) {
        byModuleData[7][i] = FUNCTION_LIGHT;
        byModuleData[i][7] = FUNCTION_LIGHT;
        byModuleData[w - 8 + i][7] = FUNCTION_LIGHT;
        byModuleData[w - 8][i] = FUNCTION_LIGHT;
        byModuleData[7][w - 8 + i] = FUNCTION_LIGHT;
        byModuleData[i][w - 8] = FUNCTION_LIGHT;
    }

    // Format information area, reserved light until the format is drawn.
    for (int i = 0; i <= 8; ++i) {
        byModuleData[8][i] = FUNCTION_LIGHT;
        byModuleData[i][8] = FUNCTION_LIGHT;
    }
    for (int i = 0; i < 8; ++i) {
        byModuleData[8][w - 8 + i] = FUNCTION_LIGHT;
        byModuleData[w - 8 + i][8] = FUNCTION_LIGHT;
    }

    SetVersionPattern(byModuleData);

    // Alignment patterns at every combination of the listed coordinates and 6,
    // except (6, 6); those that fall on a finder are skipped by the centre test.
    const VersionEntry &row = QR_VersonInfo[g_state.QR_m_nVersion];
    for (int i = 0; i < row.ncAlignPos; ++i) {
        SetAlignmentPattern(row.nAlignPos[i], TIMING_LINE, byModuleData);
        SetAlignmentPattern(TIMING_LINE, row.nAlignPos[i], byModuleData);
        for (int j = 0; j < row.ncAlignPos; ++j) {
            SetAlignmentPattern(row.nAlignPos[i], row.nAlignPos[j], byModuleData);
        }
    }

    // Timing patterns: alternating modules, dark on even coordinates.
    for (int i = 8; i <= w - 9; ++i) {
        byModuleData[i][TIMING_LINE] = FunctionByte(i % 2 == 0);
        byModuleData[TIMING_LINE][i] = FunctionByte(i % 2 == 0);
    }
}

// ---------------------------------------------------------------------------
// Codeword placement, masks and format information (ISO/IEC 18004 7.7 to 7.9)
// ---------------------------------------------------------------------------

// Lays the codeword bits, most significant first, along the two-column zigzag:
// column pairs from the right, alternately upward and downward, right module
// before left, passing over function modules and the timing column 6.
void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    const int w = g_state.m_nSymbleSize;
    const int total = g_state.m_ncAllCodeWord;
    if (total <= 0) {
        return;
    }
    int index = 0;
    unsigned int current = byAllCodeWord[0]; // next bit in bit 7
    int left = 8;                            // bits of `current` not yet placed
    // Places the next bit in a free module; false once the last bit is placed.
    auto place = [&](unsigned char &module) {
        if (module & MODULE_FUNCTION) {
            return true;
        }
        module = static_cast<unsigned char>((current >> 6) & MODULE_DATA);
        current <<= 1;
        if (--left == 0) {
            if (++index == total) {
                return false;
            }
            current = byAllCodeWord[index];
            left = 8;
        }
        return true;
    };
    bool upward = true;
    for (int right = w - 1; right > 0; right -= 2) {
        if (right == TIMING_LINE) {
            right = TIMING_LINE - 1;
        }
        const int dy = upward ? -1 : 1;
        int y = upward ? w - 1 : 0;
        for (int step = 0; step < w; ++step, y += dy) {
            if (!place(byModuleData[right][y]) || !place(byModuleData[right - 1][y])) {
                return;
            }
        }
        upward = !upward;
    }
}

// Mask condition of ISO/IEC 18004 Table 10 at row i, column j.
static constexpr bool MaskCondition(unsigned int nPatternNo, int i, int j) {
    switch (nPatternNo) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Every mask condition repeats after 6 columns (the column enters only through
// j mod 2, j mod 3 and j div 3 mod 2), so one column of conditions per mask and
// column phase describes the whole square: kMaskColumns.cond[m][j % 6][i] is 1
// where mask m inverts module (j, i). Built at compile time from MaskCondition.
constexpr int MASK_COLUMN_PERIOD = 6;

struct MaskColumns {
    unsigned char cond[8][MASK_COLUMN_PERIOD][QR_MAX_WIDTH];
};

static constexpr MaskColumns MakeMaskColumns() {
    MaskColumns t{};
    for (unsigned int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_COLUMN_PERIOD; ++j) {
            for (int i = 0; i < QR_MAX_WIDTH; ++i) {
                t.cond[m][j][i] = MaskCondition(m, i, j) ? 1 : 0;
            }
        }
    }
    return t;
}

static constexpr MaskColumns kMaskColumns = MakeMaskColumns();

// The matrix is worked a column at a time (a column is 49 contiguous bytes),
// sixteen module bytes per word. A word is two 64-bit lanes; the compiler maps
// it to a SIMD register where the target has one (SSE2 on x86-64) and to
// plain 64-bit operations elsewhere. Shifts are per lane, so every mask below
// keeps only the bits that stay inside their own byte.
typedef uint64_t ModuleWord __attribute__((vector_size(16)));
constexpr int WORD_BYTES = 16;
constexpr uint64_t BYTE_ONES = 0x0101010101010101ULL;

static inline ModuleWord LoadWord(const unsigned char *p) {
    ModuleWord v;
    memcpy(&v, p, sizeof v);
    return v;
}

static inline void StoreWord(unsigned char *p, ModuleWord v) {
    memcpy(p, &v, sizeof v);
}

// A column of w bytes (w from 21 to 49) is covered by the words at offsets 0,
// 16, 32 below w - 16 and one last word at w - 16, which overlaps the word
// before it. Every per-word operation below gives the same result when
// applied twice, so the overlap is harmless. `op(offset)` runs once per word.
template <typename WordOp> static inline void ForEachWord(int w, WordOp op) {
    int o = 0;
    for (; o < w - WORD_BYTES; o += WORD_BYTES) {
        op(o);
    }
    op(w - WORD_BYTES);
}

// Sets MODULE_MASKED of every free module to MODULE_DATA XOR the condition;
// function modules keep their byte. Any number other than 0 to 6 is mask 7.
void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;
    const unsigned int mask = static_cast<unsigned int>(nPatternNo) <= 6 ? nPatternNo : 7;
    int phase = 0; // x mod MASK_COLUMN_PERIOD
    for (int x = 0; x < w; ++x) {
        unsigned char *column = byModuleData[x];
        const unsigned char *cond = kMaskColumns.cond[mask][phase];
        ForEachWord(w, [column, cond](int o) {
            const ModuleWord ones = {BYTE_ONES, BYTE_ONES};
            const ModuleWord v = LoadWord(column + o);
            const ModuleWord wanted = (v >> 1) ^ LoadWord(cond + o);   // data bit XOR condition
            const ModuleWord change = (v ^ wanted) & ~(v >> 5) & ones; // not function
            StoreWord(column + o, v ^ change);
        });
        phase = phase + 1 == MASK_COLUMN_PERIOD ? 0 : phase + 1;
    }
}

// Format information (ISO/IEC 18004 7.9): two level bits and three mask bits,
// their BCH (15,5) remainder, XOR 0x5412; drawn beside the top-left finder and
// split between the other two, with the always-dark module at (8, w - 8).
void SetFormatInfoPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;
    int levelBits;
    switch (g_state.m_nLevel) {
    case LEVEL_L:
        levelBits = 1;
        break;
    case LEVEL_M:
        levelBits = 0;
        break;
    case LEVEL_Q:
        levelBits = 3;
        break;
    default:
        levelBits = 2;
        break;
    }
    const int data = levelBits * 8 + nPatternNo;
    int remainder = data << 10;
    for (int pos = 14; pos >= 10; --pos) {
        if (remainder & (1 << pos)) {
            remainder ^= FORMAT_INFO_GENERATOR << (pos - 10);
        }
    }
    const int word = ((data << 10) + remainder) ^ FORMAT_INFO_XOR_MASK;

    // Byte offsets (x * 49 + y) of bit k beside the top-left finder: down
    // column 8 past the timing module, then left along row 8 past column 6.
    static const short kFirst[15] = {
        8 * QR_MAX_WIDTH + 0, 8 * QR_MAX_WIDTH + 1, 8 * QR_MAX_WIDTH + 2, 8 * QR_MAX_WIDTH + 3,
        8 * QR_MAX_WIDTH + 4, 8 * QR_MAX_WIDTH + 5, 8 * QR_MAX_WIDTH + 7, 8 * QR_MAX_WIDTH + 8,
        7 * QR_MAX_WIDTH + 8, 5 * QR_MAX_WIDTH + 8, 4 * QR_MAX_WIDTH + 8, 3 * QR_MAX_WIDTH + 8,
        2 * QR_MAX_WIDTH + 8, 1 * QR_MAX_WIDTH + 8, 0 * QR_MAX_WIDTH + 8};
    unsigned char *modules = &byModuleData[0][0];
    // Each bit goes to both copies. In the second copy, bits 0 to 7 run
    // leftward along row 8 from column w - 1 ...
    for (int k = 0; k < 8; ++k) {
        const unsigned char module = FunctionByte((word >> k) & 1);
        modules[kFirst[k]] = module;
        byModuleData[w - 1 - k][8] = module;
    }
    // ... and bits 8 to 14 down column 8 from row w - 7.
    for (int k = 8; k < 15; ++k) {
        const unsigned char module = FunctionByte((word >> k) & 1);
        modules[kFirst[k]] = module;
        byModuleData[8][w - 15 + k] = module;
    }
    byModuleData[8][w - 8] = FUNCTION_DARK;
}

// ---------------------------------------------------------------------------
// Mask penalty and choice of mask
// ---------------------------------------------------------------------------

// The penalty works on one 64-bit set per column: bit y of columns[x] is set
// when module (x, y) is dark. Lines along a column are shifts within one set;
// lines along a row are the same bit of neighbouring sets, so all rows are
// scored at once. Columns outside the square are light (zero sets).
constexpr int PAD_BEFORE = 4; // the finder margin reaches four modules back
constexpr int PAD_AFTER = 11; // ... and ten modules forward

QR_ALWAYS_INLINE static inline int PopCount(uint64_t v) {
    return __builtin_popcountll(v);
}

// Bit k set when byte k of the sixteen at p is dark (0x10 or 0x01 set).
QR_ALWAYS_INLINE static inline uint64_t DarkBits(const unsigned char *p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i dark = _mm_or_si128(v, _mm_srli_epi64(v, 4)); // in bit 0 of each byte
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi64(dark, 7))); // bit 7 -> mask
#else
    // Gathers bit 0 of each of eight bytes into bits 0 to 7 by one multiply.
    constexpr uint64_t GATHER_LOW_BITS = 0x0102040810204080ULL;
    uint64_t lo, hi;
    memcpy(&lo, p, sizeof lo);
    memcpy(&hi, p + 8, sizeof hi);
    lo = (lo | (lo >> 4)) & BYTE_ONES;
    hi = (hi | (hi >> 4)) & BYTE_ONES;
    return ((lo * GATHER_LOW_BITS) >> 56) | (((hi * GATHER_LOW_BITS) >> 56) << 8);
#endif
}

// Colour sets of every column of the square; returns the number of dark modules.
QR_ALWAYS_INLINE static inline int ReadColumns(const ModuleMatrix m, int w, uint64_t *columns) {
    int dark = 0;
    for (int x = 0; x < w; ++x) {
        const unsigned char *column = m[x];
        uint64_t set = 0;
        ForEachWord(w, [column, &set](int o) { set |= DarkBits(column + o) << o; });
        columns[x] = set;
        dark += PopCount(set);
    }
    return dark;
}

// Runs: a maximal run of k >= 5 modules scores k - 2, that is one point per
// window of five equal modules in it plus two per run. d has a bit at every
// position where five equal modules start; a run's first window is a bit of d
// whose predecessor (in dBefore) is clear. A run that would start in the last
// four positions of a line is too short to have a window.
QR_ALWAYS_INLINE static inline int RunScore(uint64_t d, uint64_t dBefore) {
    return PopCount(d) + 2 * PopCount(d & ~dBefore);
}

// Finder-like patterns: dark, light, dark x 3, light, dark from position p,
// light at p - 1 and p + 7, and light at p - 4..p - 2 or at p + 8..p + 10.
// `match` holds the positions that pass the first three tests; 40 for each
// that also has one of the margins.
QR_ALWAYS_INLINE static inline int FinderScore(uint64_t match, uint64_t lightBefore,
                                               uint64_t lightAfter) {
    return PENALTY_FINDER * PopCount(match & (lightBefore | lightAfter));
}

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
QR_ALWAYS_INLINE static inline int BalancePenalty(int dark, int w) {
    const int light = w * w - dark;
    const int percent = light * 100 / (w * w);
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return distance / 5 * PENALTY_BALANCE;
}

// Sum of the four penalty rules over the square; a module is dark when
// byte & 0x11 is non-zero. One pass over the column sets scores everything:
// along column x by shifts within its set, and along every row at once by
// combining the sets of columns x, x + 1, ... bit by bit. The sets outside the
// square are light, as the finder rule counts positions outside a line.
QR_POPCOUNT_CLONES int CountPenalty(const ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;
    uint64_t padded[PAD_BEFORE + QR_MAX_WIDTH + PAD_AFTER] = {};
    uint64_t *c = padded + PAD_BEFORE;
    const int dark = ReadColumns(byModuleData, w, c);

    const uint64_t full = (1ULL << w) - 1; // positions 0 .. w - 1 of a line
    const uint64_t pairs = full >> 1;      // positions that have a next one
    const uint64_t starts = full >> 6;     // positions where seven modules fit
    int runs = 0;
    int blocks = 0;
    int finders = 0;
    uint64_t rowWindowsBefore = 0; // rows with five equal modules from column x - 1

    for (int x = 0; x < w; ++x) {
        const uint64_t l = c[x];

        // Along column x.
        const uint64_t same = ~(l ^ (l >> 1)) & pairs; // module y equals module y + 1
        const uint64_t windows = same & (same >> 1) & (same >> 2) & (same >> 3);
        runs += RunScore(windows, windows << 1);
        const uint64_t three = l & (l >> 1) & (l >> 2); // dark at p, p + 1, p + 2
        const uint64_t match =
            l & (three >> 2) & (l >> 6) & ~((l >> 1) | (l >> 5) | (l >> 7) | (l << 1)) & starts;
        if (match != 0) {
            finders += FinderScore(match, ~((l << 2) | (l << 3) | (l << 4)),
                                   ~((l >> 8) | (l >> 9) | (l >> 10)));
        }

        // Along every row, from column x.
        if (x + 1 < w) {
            const uint64_t r = c[x + 1];
            blocks += PopCount(~(l ^ r) & same & ~(r ^ (r >> 1)));
        }
        if (x + 4 < w) {
            const uint64_t rowWindows = ~(l ^ c[x + 1]) & ~(c[x + 1] ^ c[x + 2]) &
                                        ~(c[x + 2] ^ c[x + 3]) & ~(c[x + 3] ^ c[x + 4]) & full;
            runs += RunScore(rowWindows, rowWindowsBefore);
            rowWindowsBefore = rowWindows;
        }
        if (x + 6 < w) {
            const uint64_t rowMatch = l & ~c[x + 1] & c[x + 2] & c[x + 3] & c[x + 4] & ~c[x + 5] &
                                      c[x + 6] & ~c[x - 1] & ~c[x + 7] & full;
            if (rowMatch != 0) {
                finders += FinderScore(rowMatch, ~(c[x - 2] | c[x - 3] | c[x - 4]),
                                       ~(c[x + 8] | c[x + 9] | c[x + 10]));
            }
        }
    }
    return runs + blocks * PENALTY_BLOCK + finders + BalancePenalty(dark, w);
}

// Builds the finished symbol: function patterns, codewords, the mask of lowest
// penalty (the first one on ties) with its format information, and every
// module reduced to 1 (dark) or 0 (light).
void FormatModule(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    memset(byModuleData, 0, sizeof(ModuleMatrix));
    SetFunctionModule(byModuleData);
    SetCodeWordPattern(byModuleData, byAllCodeWord);

    if (g_state.m_nMaskingNo == -1) {
        g_state.m_nMaskingNo = 0;
        SetMaskingPattern(0, byModuleData);
        SetFormatInfoPattern(0, byModuleData);
        int best = CountPenalty(byModuleData);
        for (int mask = 1; mask <= 7; ++mask) {
            SetMaskingPattern(mask, byModuleData);
            SetFormatInfoPattern(mask, byModuleData);
            const int score = CountPenalty(byModuleData);
            if (score < best) {
                best = score;
                g_state.m_nMaskingNo = mask;
            }
        }
    }

    SetMaskingPattern(g_state.m_nMaskingNo, byModuleData);
    SetFormatInfoPattern(g_state.m_nMaskingNo, byModuleData);

    // Reduce every module to 1 (dark: 0x10 or 0x01 set) or 0, a word at a time.
    const int w = g_state.m_nSymbleSize;
    for (int x = 0; x < w; ++x) {
        unsigned char *column = byModuleData[x];
        ForEachWord(w, [column](int o) {
            const ModuleWord ones = {BYTE_ONES, BYTE_ONES};
            const ModuleWord v = LoadWord(column + o);
            StoreWord(column + o, (v | (v >> 4)) & ones);
        });
    }
}

} // namespace qrenc
