// Mask evaluation: the penalty score of a masked symbol and the choice of the
// mask with the lowest score.
//
// The penalty works on bit sets, one per column: bit y of column x is set when
// module (x, y) is dark. Lines along a column are shifts within its set; lines
// along a row are the same bit of neighbouring sets, so all rows are scored at
// once. A set has K 64-bit words (K = 1 up to width 64, 3 at width 177);
// columns outside the square are light (zero sets).
#include "qr_encode_internal.h"

#include <cstring>

#if !defined(QR_PORTABLE) && defined(__SSE2__)
#define QR_PENALTY_SSE2 1
#include <emmintrin.h>
#endif
// Where the compiler can build it, the penalty also exists in a copy that
// uses the processor's population count instruction, chosen once when the
// program is loaded.
#if !defined(QR_PORTABLE) && defined(__x86_64__) && defined(__GNUC__) && !defined(QR_NO_CLONES)
#define QR_PENALTY_CLONES __attribute__((target_clones("popcnt", "default")))
#define QR_PENALTY_BUILTIN_POPCOUNT 1
#elif !defined(QR_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define QR_PENALTY_CLONES
#define QR_PENALTY_BUILTIN_POPCOUNT 1
#else
#define QR_PENALTY_CLONES
#endif
#if defined(QR_PENALTY_SSE2) || defined(QR_PENALTY_BUILTIN_POPCOUNT)
#define QR_PENALTY_NATIVE 1
#endif
// The scoring helpers are inlined into each copy so that they use its instructions.
#if defined(__GNUC__) || defined(__clang__)
#define QR_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define QR_ALWAYS_INLINE inline
#endif

namespace qrenc {

// Penalty weights of the mask evaluation.
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

constexpr int PAD_BEFORE = 4; // the finder margin reaches four modules back
constexpr int PAD_AFTER = 11; // ... and ten modules forward
constexpr int PAD_SLACK = 24 - PAD_BEFORE - PAD_AFTER; // of PenaltyScratchWords
static_assert(PAD_SLACK >= 0, "scratch covers the padding");

constexpr uint64_t BYTE_ONES = 0x0101010101010101ULL;
constexpr int CHUNK_BYTES = 16;

// ---------------------------------------------------------------------------
// Bit counting and gathering, plain and with processor instructions
// ---------------------------------------------------------------------------

struct PlainOps {
    // Bits set in v, by adding neighbouring fields of growing width.
    QR_ALWAYS_INLINE static int PopCount(uint64_t v) {
        v = v - ((v >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<int>((v * BYTE_ONES) >> 56);
    }
    // Bit k set when byte k of the sixteen at p is dark (0x10 or 0x01 set).
    // The bytes are read one by one into a value whose byte k is p[k], so
    // the order of bytes in memory does not matter; one multiply then
    // gathers bit 0 of each byte into the top byte.
    // Bit k set where bit `bit` of byte k of the sixteen at p is set.
    QR_ALWAYS_INLINE static uint64_t GatherBit(const unsigned char *p, int bit) {
        constexpr uint64_t GATHER_LOW_BITS = 0x0102040810204080ULL;
        uint64_t lo = 0, hi = 0;
        for (int k = 7; k >= 0; --k) {
            lo = (lo << 8) | p[k];
            hi = (hi << 8) | p[8 + k];
        }
        lo = (lo >> bit) & BYTE_ONES;
        hi = (hi >> bit) & BYTE_ONES;
        return ((lo * GATHER_LOW_BITS) >> 56) | (((hi * GATHER_LOW_BITS) >> 56) << 8);
    }
    QR_ALWAYS_INLINE static void FlagBits(const unsigned char *p, uint64_t &functionDark,
                                          uint64_t &data, uint64_t &function) {
        functionDark = GatherBit(p, 4);
        data = GatherBit(p, 1);
        function = GatherBit(p, 5);
    }
    QR_ALWAYS_INLINE static uint64_t DarkBits(const unsigned char *p) {
        constexpr uint64_t GATHER_LOW_BITS = 0x0102040810204080ULL;
        uint64_t lo = 0, hi = 0;
        for (int k = 7; k >= 0; --k) {
            lo = (lo << 8) | p[k];
            hi = (hi << 8) | p[8 + k];
        }
        lo = (lo | (lo >> 4)) & BYTE_ONES;
        hi = (hi | (hi >> 4)) & BYTE_ONES;
        return ((lo * GATHER_LOW_BITS) >> 56) | (((hi * GATHER_LOW_BITS) >> 56) << 8);
    }
};

struct NativeOps {
    // Bit k of each result set from byte k of the sixteen at p: its
    // MODULE_FUNCTION_DARK, MODULE_DATA and MODULE_FUNCTION flags.
    QR_ALWAYS_INLINE static void FlagBits(const unsigned char *p, uint64_t &functionDark,
                                          uint64_t &data, uint64_t &function) {
#if defined(QR_PENALTY_SSE2)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        functionDark = static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi64(v, 3)));
        data = static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi64(v, 6)));
        function = static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi64(v, 2)));
#else
        PlainOps::FlagBits(p, functionDark, data, function);
#endif
    }
    QR_ALWAYS_INLINE static int PopCount(uint64_t v) {
#if defined(QR_PENALTY_BUILTIN_POPCOUNT)
        return __builtin_popcountll(v);
#else
        return PlainOps::PopCount(v);
#endif
    }
    QR_ALWAYS_INLINE static uint64_t DarkBits(const unsigned char *p) {
#if defined(QR_PENALTY_SSE2)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i dark = _mm_or_si128(v, _mm_srli_epi64(v, 4)); // in bit 0 of each byte
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi64(dark, 7)));
#else
        return PlainOps::DarkBits(p);
#endif
    }
};

// ---------------------------------------------------------------------------
// Multi-word bit sets
// ---------------------------------------------------------------------------

template <int K> struct Bits {
    uint64_t w[K];

    QR_ALWAYS_INLINE static Bits Load(const uint64_t *p) {
        Bits b;
        for (int i = 0; i < K; ++i) {
            b.w[i] = p[i];
        }
        return b;
    }
    QR_ALWAYS_INLINE friend Bits operator&(Bits a, const Bits &b) {
        for (int i = 0; i < K; ++i) {
            a.w[i] &= b.w[i];
        }
        return a;
    }
    QR_ALWAYS_INLINE friend Bits operator|(Bits a, const Bits &b) {
        for (int i = 0; i < K; ++i) {
            a.w[i] |= b.w[i];
        }
        return a;
    }
    QR_ALWAYS_INLINE friend Bits operator^(Bits a, const Bits &b) {
        for (int i = 0; i < K; ++i) {
            a.w[i] ^= b.w[i];
        }
        return a;
    }
    QR_ALWAYS_INLINE friend Bits operator~(Bits a) {
        for (int i = 0; i < K; ++i) {
            a.w[i] = ~a.w[i];
        }
        return a;
    }
    // Module y + k moved to y (k from 1 to 63).
    QR_ALWAYS_INLINE Bits Next(int k) const {
        Bits r;
        for (int i = 0; i < K; ++i) {
            r.w[i] = (w[i] >> k) | (i + 1 < K ? w[i + 1] << (64 - k) : 0);
        }
        return r;
    }
    // Module y - k moved to y.
    QR_ALWAYS_INLINE Bits Prev(int k) const {
        Bits r;
        for (int i = 0; i < K; ++i) {
            r.w[i] = (w[i] << k) | (i > 0 ? w[i - 1] >> (64 - k) : 0);
        }
        return r;
    }
    QR_ALWAYS_INLINE bool Any() const {
        uint64_t a = 0;
        for (int i = 0; i < K; ++i) {
            a |= w[i];
        }
        return a != 0;
    }
    template <typename Ops> QR_ALWAYS_INLINE int Count() const {
        int n = 0;
        for (int i = 0; i < K; ++i) {
            n += Ops::PopCount(w[i]);
        }
        return n;
    }
    // Positions 0 .. n - 1.
    QR_ALWAYS_INLINE static Bits Below(int n) {
        Bits r;
        for (int i = 0; i < K; ++i) {
            const int lo = 64 * i;
            r.w[i] = n >= lo + 64 ? ~0ULL : n <= lo ? 0 : (1ULL << (n - lo)) - 1;
        }
        return r;
    }
};

// Colour sets of every column of the square into cols (K words per column);
// returns the number of dark modules.
template <typename Ops, int K>
QR_ALWAYS_INLINE static int ReadColumns(ModuleView v, uint64_t *cols) {
    const int w = v.width;
    int dark = 0;
    for (int x = 0; x < w; ++x) {
        const unsigned char *column = &v.at(x, 0);
        uint64_t *set = cols + x * K;
        for (int i = 0; i < K; ++i) {
            set[i] = 0;
        }
        // Chunks at 0, 16, ... and a last one at w - 16 that may overlap.
        auto add = [column, set](int o) {
            const uint64_t bits = Ops::DarkBits(column + o);
            const int word = o >> 6;
            const int shift = o & 63;
            set[word] |= bits << shift;
            if (shift > 64 - CHUNK_BYTES) {
                set[word + 1] |= bits >> (64 - shift);
            }
        };
        int o = 0;
        for (; o < w - CHUNK_BYTES; o += CHUNK_BYTES) {
            add(o);
        }
        add(w - CHUNK_BYTES);
        for (int i = 0; i < K; ++i) {
            dark += Ops::PopCount(set[i]);
        }
    }
    return dark;
}

// Runs: a maximal run of k >= 5 modules scores k - 2, that is one point per
// window of five equal modules in it plus two per run. d has a bit at every
// position where five equal modules start; a run's first window is a bit of d
// whose predecessor (in dBefore) is clear.
template <typename Ops, int K>
QR_ALWAYS_INLINE static int RunScore(const Bits<K> &d, const Bits<K> &dBefore) {
    return d.template Count<Ops>() + 2 * (d & ~dBefore).template Count<Ops>();
}

// Finder-like patterns: dark, light, dark x 3, light, dark from position p,
// light at p - 1 and p + 7, and light at p - 4..p - 2 or at p + 8..p + 10.
// `match` holds the positions that pass the first three tests; 40 for each
// that also has one of the margins.
template <typename Ops, int K>
QR_ALWAYS_INLINE static int FinderScore(const Bits<K> &match, const Bits<K> &lightBefore,
                                        const Bits<K> &lightAfter) {
    return PENALTY_FINDER * (match & (lightBefore | lightAfter)).template Count<Ops>();
}

// Balance: (|50 - P| div 5) x 10, P the truncated percentage of light modules.
static int BalancePenalty(int dark, int w) {
    const int light = w * w - dark;
    const int percent = light * 100 / (w * w);
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    return distance / 5 * PENALTY_BALANCE;
}

// Sum of the four penalty rules over the square, in one pass over the column
// sets: along column x by shifts within its set, and along every row at once
// by combining the sets of columns x, x + 1, ... bit by bit.
// `first` points at the set of column 0; PAD_BEFORE zero sets precede it and
// PAD_AFTER follow the last column.
template <typename Ops, int K>
QR_ALWAYS_INLINE static int PenaltyOfSets(const uint64_t *first, int w, int dark) {
    auto col = [first](int x) { return Bits<K>::Load(first + x * K); };

    const Bits<K> full = Bits<K>::Below(w);       // positions 0 .. w - 1 of a line
    const Bits<K> pairs = Bits<K>::Below(w - 1);  // positions that have a next one
    const Bits<K> starts = Bits<K>::Below(w - 6); // positions where seven modules fit
    int runs = 0;
    int blocks = 0;
    int finders = 0;
    Bits<K> rowWindowsBefore = Bits<K>::Below(0); // rows with five equal modules from x - 1

    for (int x = 0; x < w; ++x) {
        const Bits<K> l = col(x);

        // Along column x.
        const Bits<K> same = ~(l ^ l.Next(1)) & pairs; // module y equals module y + 1
        const Bits<K> windows = same & same.Next(1) & same.Next(2) & same.Next(3);
        runs += RunScore<Ops, K>(windows, windows.Prev(1));
        const Bits<K> three = l & l.Next(1) & l.Next(2); // dark at p, p + 1, p + 2
        const Bits<K> match = l & three.Next(2) & l.Next(6) &
                              ~(l.Next(1) | l.Next(5) | l.Next(7) | l.Prev(1)) & starts;
        if (match.Any()) {
            finders += FinderScore<Ops, K>(match, ~(l.Prev(2) | l.Prev(3) | l.Prev(4)),
                                           ~(l.Next(8) | l.Next(9) | l.Next(10)));
        }

        // Along every row, from column x.
        if (x + 1 < w) {
            const Bits<K> r = col(x + 1);
            blocks += (~(l ^ r) & same & ~(r ^ r.Next(1))).template Count<Ops>();
        }
        if (x + 4 < w) {
            const Bits<K> rowWindows = ~(l ^ col(x + 1)) & ~(col(x + 1) ^ col(x + 2)) &
                                       ~(col(x + 2) ^ col(x + 3)) & ~(col(x + 3) ^ col(x + 4)) &
                                       full;
            runs += RunScore<Ops, K>(rowWindows, rowWindowsBefore);
            rowWindowsBefore = rowWindows;
        }
        if (x + 6 < w) {
            const Bits<K> rowMatch = l & ~col(x + 1) & col(x + 2) & col(x + 3) & col(x + 4) &
                                     ~col(x + 5) & col(x + 6) & ~col(x - 1) & ~col(x + 7) & full;
            if (rowMatch.Any()) {
                finders += FinderScore<Ops, K>(rowMatch, ~(col(x - 2) | col(x - 3) | col(x - 4)),
                                               ~(col(x + 8) | col(x + 9) | col(x + 10)));
            }
        }
    }
    return runs + blocks * PENALTY_BLOCK + finders + BalancePenalty(dark, w);
}

// Clears the padding around the column sets that start PAD_BEFORE sets into
// `sets`; returns the set of column 0.
template <int K> QR_ALWAYS_INLINE static uint64_t *PaddedSets(uint64_t *sets, int w) {
    uint64_t *first = sets + PAD_BEFORE * K;
    for (int i = 0; i < PAD_BEFORE * K; ++i) {
        sets[i] = 0;
    }
    for (int i = 0; i < PAD_AFTER * K; ++i) {
        first[w * K + i] = 0;
    }
    return first;
}

template <typename Ops, int K>
QR_ALWAYS_INLINE static int Penalty(ModuleView v, uint64_t *scratch) {
    uint64_t *first = PaddedSets<K>(scratch, v.width);
    const int dark = ReadColumns<Ops, K>(v, first);
    return PenaltyOfSets<Ops, K>(first, v.width, dark);
}

template <typename Ops>
QR_ALWAYS_INLINE static int PenaltyOfWidth(ModuleView v, uint64_t *scratch) {
    if (v.width <= 64) {
        return Penalty<Ops, 1>(v, scratch);
    }
    if (v.width <= 128) {
        return Penalty<Ops, 2>(v, scratch);
    }
    return Penalty<Ops, 3>(v, scratch);
}

int ScorePenaltyPortable(ModuleView v, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    return PenaltyOfWidth<PlainOps>(v, scratch);
}

#if defined(QR_PENALTY_NATIVE)
QR_PENALTY_CLONES int ScorePenalty(ModuleView v, uint64_t *scratch) {
    if (!ValidView(v) || scratch == nullptr) {
        return 0;
    }
    return PenaltyOfWidth<NativeOps>(v, scratch);
}
#else
// Without processor-specific forms the plain form is the only one.
int ScorePenalty(ModuleView v, uint64_t *scratch) {
    return ScorePenaltyPortable(v, scratch);
}
#endif

// ---------------------------------------------------------------------------
// Choice of mask
// ---------------------------------------------------------------------------
// The eight candidates are scored without touching the matrix: two sets per
// column, read once, give every mask's colours. A holds the dark function
// modules and the data bits of the free modules, B the free modules; under
// mask m a module is dark where A xor (B and the mask's condition) is set.
// The format information, which differs per mask, is added on top (its
// modules are reserved light in A and B).

// Mask condition sets: kMaskSets.set[m][j % 6] has bit i set where mask m
// inverts module (j, i), for rows 0 to 191; built at compile time from the
// conditions of ISO/IEC 18004 Table 10 (the column enters only through j mod
// 2, j mod 3 and j div 3 mod 2, so six column phases describe every column).
constexpr int MASK_PHASES = 6;
constexpr int MAX_WORDS = (QR_MAX_FULL_WIDTH + 63) / 64;

struct MaskSets {
    uint64_t set[8][MASK_PHASES][MAX_WORDS];
};

static constexpr MaskSets MakeMaskSets() {
    MaskSets t{};
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            for (int i = 0; i < 64 * MAX_WORDS; ++i) {
                if (MaskCondition(static_cast<unsigned>(m), i, j)) {
                    t.set[m][j][i / 64] |= 1ULL << (i % 64);
                }
            }
        }
    }
    return t;
}

static constexpr MaskSets kMaskSets = MakeMaskSets();

template <int K> QR_ALWAYS_INLINE static void SetModule(uint64_t *first, ModulePosition p) {
    first[p.x * K + (p.y >> 6)] |= 1ULL << (p.y & 63);
}

// Reads sets A and B of every column (see above).
template <typename Ops, int K>
QR_ALWAYS_INLINE static void ReadMaskBase(ModuleView v, uint64_t *a, uint64_t *b) {
    const int w = v.width;
    for (int x = 0; x < w; ++x) {
        const unsigned char *column = v.m + x * v.stride;
        uint64_t *sa = a + x * K;
        uint64_t *sb = b + x * K;
        for (int i = 0; i < K; ++i) {
            sa[i] = sb[i] = 0;
        }
        auto add = [column, sa, sb](int o) {
            uint64_t functionDark, data, function;
            Ops::FlagBits(column + o, functionDark, data, function);
            const uint64_t base = functionDark | (data & ~function);
            const uint64_t free = ~function & 0xFFFF;
            const int word = o >> 6;
            const int shift = o & 63;
            sa[word] |= base << shift;
            sb[word] |= free << shift;
            if (shift > 64 - CHUNK_BYTES) {
                sa[word + 1] |= base >> (64 - shift);
                sb[word + 1] |= free >> (64 - shift);
            }
        };
        int o = 0;
        for (; o < w - CHUNK_BYTES; o += CHUNK_BYTES) {
            add(o);
        }
        add(w - CHUNK_BYTES);
    }
}

// Scratch: A, B, then the padded column sets of the candidate.
template <typename Ops, int K>
QR_ALWAYS_INLINE static int ChooseMaskOfWidth(ModuleView v, int level, uint64_t *scratch) {
    const int w = v.width;
    uint64_t *a = scratch;
    uint64_t *b = a + w * K;
    uint64_t *first = PaddedSets<K>(b + w * K, w);
    ReadMaskBase<Ops, K>(v, a, b);

    int best = 0;
    int bestScore = 0;
    for (int m = 0; m < 8; ++m) {
        int dark = 0;
        int phase = 0;
        for (int x = 0; x < w; ++x) {
            const uint64_t *cond = kMaskSets.set[m][phase];
            for (int i = 0; i < K; ++i) {
                const uint64_t c = a[x * K + i] ^ (b[x * K + i] & cond[i]);
                first[x * K + i] = c;
                dark += Ops::PopCount(c);
            }
            phase = phase + 1 == MASK_PHASES ? 0 : phase + 1;
        }
        const int word = FormatWordOf(level, m);
        for (int k = 0; k < 15; ++k) {
            if ((word >> k) & 1) {
                SetModule<K>(first, FormatFirstCopy(k));
                SetModule<K>(first, FormatSecondCopy(w, k));
                dark += 2;
            }
        }
        SetModule<K>(first, FormatDarkModule(w));
        ++dark;
        const int score = PenaltyOfSets<Ops, K>(first, w, dark);
        if (m == 0 || score < bestScore) {
            bestScore = score;
            best = m;
        }
    }
    return best;
}

template <typename Ops>
QR_ALWAYS_INLINE static int ChooseMaskWith(ModuleView v, int level, uint64_t *scratch) {
    if (v.width <= 64) {
        return ChooseMaskOfWidth<Ops, 1>(v, level, scratch);
    }
    if (v.width <= 128) {
        return ChooseMaskOfWidth<Ops, 2>(v, level, scratch);
    }
    return ChooseMaskOfWidth<Ops, 3>(v, level, scratch);
}

int ChooseMaskPortable(ModuleView v, int level, uint64_t *scratch) {
    return ValidView(v) && scratch != nullptr ? ChooseMaskWith<PlainOps>(v, level, scratch) : 0;
}

#if defined(QR_PENALTY_NATIVE)
QR_PENALTY_CLONES int ChooseMask(ModuleView v, int level, uint64_t *scratch) {
    return ValidView(v) && scratch != nullptr ? ChooseMaskWith<NativeOps>(v, level, scratch) : 0;
}
#else
int ChooseMask(ModuleView v, int level, uint64_t *scratch) {
    return ChooseMaskPortable(v, level, scratch);
}
#endif

int BuildMatrix(ModuleView v, int version, int level, int mask, const unsigned char *codewords,
                int count, uint64_t *scratch) {
    if (!ValidView(v) || version < 1 || version > QR_VERSION_MAX_FULL ||
        v.width != QR_WIDTH_OF(version) || mask < -1 || mask > 7 || scratch == nullptr) {
        return -1;
    }
    DrawFunctionPatterns(v, version);
    PlaceCodewords(v, codewords, count);
    if (mask == -1) {
        mask = ChooseMask(v, level, scratch);
    }
    ApplyMask(v, mask);
    DrawFormatInfo(v, level, mask);
    FinishModules(v);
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
