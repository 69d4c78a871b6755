// Symbol layout: the function patterns, codeword placement, the eight data
// masks, the format and version information (ISO/IEC 18004 6.3, 7.7 to 7.9).
//
// Every function works on a ModuleView: module (x, y) at m[x * stride + y], so
// a column is contiguous. Because masking always derives MODULE_MASKED afresh
// from MODULE_DATA and format drawing rewrites its own modules, the eight
// candidate masks are tried in place on one matrix, with no copies.
#include "qr_encode_internal.h"

#include <cstring>

#if !defined(QR_PORTABLE) && defined(__SSE2__)
#define QR_LAYOUT_SSE2 1
#include <emmintrin.h>
#endif

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;

constexpr int FINDER_SIZE = 7;
constexpr int ALIGNMENT_SIZE = 5;
constexpr int TIMING_LINE = 6; // row and column of the timing patterns
constexpr int MIN_WIDTH = QR_WIDTH_OF(1);

// BCH generators of ISO/IEC 18004 Annex C and D.
constexpr int VERSION_INFO_GENERATOR = 0x1F25; // x^12+x^11+x^10+x^9+x^8+x^5+x^2+1
constexpr int FORMAT_INFO_GENERATOR = 0x537;   // x^10+x^8+x^5+x^4+x^2+x+1
constexpr int FORMAT_INFO_XOR_MASK = 0x5412;
constexpr int FIRST_VERSION_WITH_INFO = 7;

static constexpr unsigned char FunctionByte(bool dark) {
    return dark ? FUNCTION_DARK : FUNCTION_LIGHT;
}

bool ValidView(ModuleView v) {
    return v.m != nullptr && v.width >= MIN_WIDTH && v.width <= QR_MAX_FULL_WIDTH &&
           v.stride >= v.width;
}

void ClearModules(ModuleView v) {
    if (!ValidView(v)) {
        return;
    }
    for (int x = 0; x < v.width; ++x) {
        memset(&v.at(x, 0), 0, static_cast<size_t>(v.width));
    }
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
            v.at(i, w - 11 + j) = module;
            v.at(w - 11 + j, i) = module;
        }
    }
}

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

// ---------------------------------------------------------------------------
// Codeword placement (ISO/IEC 18004 7.7.3)
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Masks (ISO/IEC 18004 7.8)
// ---------------------------------------------------------------------------

// Every mask condition repeats after 6 columns (the column enters only through
// j mod 2, j mod 3 and j div 3 mod 2), so one column of conditions per mask and
// column phase describes the whole square: kMaskColumns.cond[m][j % 6][i] is 1
// where mask m inverts module (j, i). Built at compile time from MaskCondition.
constexpr int MASK_COLUMN_PERIOD = 6;

struct MaskColumns {
    unsigned char cond[8][MASK_COLUMN_PERIOD][QR_MAX_FULL_WIDTH];
};

static constexpr MaskColumns MakeMaskColumns() {
    MaskColumns t{};
    for (unsigned int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_COLUMN_PERIOD; ++j) {
            for (int i = 0; i < QR_MAX_FULL_WIDTH; ++i) {
                t.cond[m][j][i] = MaskCondition(m, i, j) ? 1 : 0;
            }
        }
    }
    return t;
}

static constexpr MaskColumns kMaskColumns = MakeMaskColumns();

// Columns are worked sixteen module bytes at a time. A column of w bytes
// (w >= 21) is covered by the chunks at offsets 0, 16, 32, ... below w - 16 and
// one last chunk at w - 16, which overlaps the one before it; every chunk
// operation below gives the same result when applied twice, so the overlap is
// harmless. `op(offset)` runs once per chunk.
constexpr int CHUNK_BYTES = 16;

template <typename ChunkOp> static inline void ForEachChunk(int w, ChunkOp op) {
    int o = 0;
    for (; o < w - CHUNK_BYTES; o += CHUNK_BYTES) {
        op(o);
    }
    op(w - CHUNK_BYTES);
}

// The plain form works on two 64-bit lanes. Every operation keeps only bits
// that stay inside their own byte (shifts are masked with BYTE_ONES), so the
// result does not depend on the order of the bytes in a lane.
constexpr uint64_t BYTE_ONES = 0x0101010101010101ULL;

struct PlainChunk {
    uint64_t lane[2];
    static PlainChunk Load(const unsigned char *p) {
        PlainChunk c;
        memcpy(c.lane, p, sizeof c.lane);
        return c;
    }
    void Store(unsigned char *p) const {
        memcpy(p, lane, sizeof lane);
    }
};

// Free module: MODULE_MASKED <- MODULE_DATA xor condition; function modules
// keep their byte.
static inline uint64_t MaskLane(uint64_t v, uint64_t cond) {
    const uint64_t wanted = (v >> 1) ^ cond;                      // data bit xor condition
    const uint64_t change = (v ^ wanted) & ~(v >> 5) & BYTE_ONES; // not a function module
    return v ^ change;
}

// 1 where the module is dark (0x10 or 0x01 set), else 0.
static inline uint64_t FinishLane(uint64_t v) {
    return (v | (v >> 4)) & BYTE_ONES;
}

static inline unsigned MaskIndex(int mask) {
    return static_cast<unsigned>(mask) <= 6 ? static_cast<unsigned>(mask) : 7;
}

void ApplyMaskPortable(ModuleView v, int mask) {
    if (!ValidView(v)) {
        return;
    }
    const unsigned m = MaskIndex(mask);
    int phase = 0; // x mod MASK_COLUMN_PERIOD
    unsigned char *column = v.m;
    for (int x = 0; x < v.width; ++x, column += v.stride) {
        const unsigned char *cond = kMaskColumns.cond[m][phase];
        ForEachChunk(v.width, [column, cond](int o) {
            PlainChunk c = PlainChunk::Load(column + o);
            const PlainChunk k = PlainChunk::Load(cond + o);
            c.lane[0] = MaskLane(c.lane[0], k.lane[0]);
            c.lane[1] = MaskLane(c.lane[1], k.lane[1]);
            c.Store(column + o);
        });
        phase = phase + 1 == MASK_COLUMN_PERIOD ? 0 : phase + 1;
    }
}

#if defined(QR_LAYOUT_SSE2)
// The same operations on one SSE2 register; shifts are per 64-bit lane as in
// the plain form.
void ApplyMask(ModuleView v, int mask) {
    if (!ValidView(v)) {
        return;
    }
    const unsigned m = MaskIndex(mask);
    const __m128i ones = _mm_set1_epi8(1);
    int phase = 0;
    unsigned char *column = v.m;
    for (int x = 0; x < v.width; ++x, column += v.stride) {
        const unsigned char *cond = kMaskColumns.cond[m][phase];
        ForEachChunk(v.width, [column, cond, ones](int o) {
            __m128i *p = reinterpret_cast<__m128i *>(column + o);
            const __m128i c = _mm_loadu_si128(p);
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cond + o));
            const __m128i wanted = _mm_xor_si128(_mm_srli_epi64(c, 1), k);
            const __m128i change = _mm_and_si128(
                _mm_andnot_si128(_mm_srli_epi64(c, 5), _mm_xor_si128(c, wanted)), ones);
            _mm_storeu_si128(p, _mm_xor_si128(c, change));
        });
        phase = phase + 1 == MASK_COLUMN_PERIOD ? 0 : phase + 1;
    }
}
#else
void ApplyMask(ModuleView v, int mask) {
    ApplyMaskPortable(v, mask);
}
#endif

void FinishModules(ModuleView v) {
    if (!ValidView(v)) {
        return;
    }
    unsigned char *column = v.m;
    for (int x = 0; x < v.width; ++x, column += v.stride) {
        ForEachChunk(v.width, [column](int o) {
            PlainChunk c = PlainChunk::Load(column + o);
            c.lane[0] = FinishLane(c.lane[0]);
            c.lane[1] = FinishLane(c.lane[1]);
            c.Store(column + o);
        });
    }
}

// ---------------------------------------------------------------------------
// Format information (ISO/IEC 18004 7.9)
// ---------------------------------------------------------------------------

// Two level bits and three mask bits, their BCH (15,5) remainder, XOR 0x5412.
static constexpr int FormatWord(int level, int mask) {
    constexpr int kLevelBits[4] = {1, 0, 3, 2}; // L, M, Q, H
    const int data = kLevelBits[level] * 8 + mask;
    int remainder = data << 10;
    for (int pos = 14; pos >= 10; --pos) {
        if (remainder & (1 << pos)) {
            remainder ^= FORMAT_INFO_GENERATOR << (pos - 10);
        }
    }
    return ((data << 10) + remainder) ^ FORMAT_INFO_XOR_MASK;
}

struct FormatWords {
    int word[4][8];
};

static constexpr FormatWords MakeFormatWords() {
    FormatWords t{};
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            t.word[level][mask] = FormatWord(level, mask);
        }
    }
    return t;
}

static constexpr FormatWords kFormatWords = MakeFormatWords();

int FormatWordOf(int level, int mask) {
    // A level index outside 0 to 2 is level H.
    return kFormatWords.word[static_cast<unsigned>(level) <= 2 ? level : 3][mask & 7];
}

// The format word is drawn beside the top-left finder and split between the
// other two, with the always-dark module at (8, w - 8).
void DrawFormatInfo(ModuleView v, int level, int mask) {
    if (!ValidView(v)) {
        return;
    }
    const int word = FormatWordOf(level, mask);
    for (int k = 0; k < 15; ++k) {
        const unsigned char module = FunctionByte((word >> k) & 1);
        const ModulePosition first = FormatFirstCopy(k);
        const ModulePosition second = FormatSecondCopy(v.width, k);
        v.at(first.x, first.y) = module;
        v.at(second.x, second.y) = module;
    }
    const ModulePosition dark = FormatDarkModule(v.width);
    v.at(dark.x, dark.y) = FUNCTION_DARK;
}

// ---------------------------------------------------------------------------
// Entries over the encoder record: the record's matrix (stride QR_MAX_WIDTH)
// with the width, version and level the record holds.
// ---------------------------------------------------------------------------

static ModuleView RecordView(ModuleMatrix byModuleData) {
    return ModuleView{&byModuleData[0][0], g_state.m_nSymbleSize, QR_MAX_WIDTH};
}

void SetFinderPattern(int x, int y, ModuleMatrix byModuleData) {
    DrawFinder(ModuleView{&byModuleData[0][0], QR_MAX_WIDTH, QR_MAX_WIDTH}, x, y);
}

void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData) {
    DrawAlignment(ModuleView{&byModuleData[0][0], QR_MAX_WIDTH, QR_MAX_WIDTH}, x, y);
}

void SetVersionPattern(ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && g_state.QR_m_nVersion <= QR_MAX_VERSION) {
        DrawVersionInfo(v, g_state.QR_m_nVersion);
    }
}

void SetFunctionModule(ModuleMatrix byModuleData) {
    if (g_state.QR_m_nVersion <= QR_MAX_VERSION) {
        DrawFunctionPatterns(RecordView(byModuleData), g_state.QR_m_nVersion);
    }
}

void SetCodeWordPattern(ModuleMatrix byModuleData, const unsigned char *byAllCodeWord) {
    PlaceCodewords(RecordView(byModuleData), byAllCodeWord, g_state.m_ncAllCodeWord);
}

void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && v.width <= QR_MAX_WIDTH) {
        ApplyMask(v, nPatternNo);
    }
}

void SetFormatInfoPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const ModuleView v = RecordView(byModuleData);
    if (ValidView(v) && v.width <= QR_MAX_WIDTH) {
        DrawFormatInfo(v, g_state.m_nLevel, nPatternNo);
    }
}

} // namespace qrenc
