// Symbol layout: the function patterns, codeword placement, the eight data
// masks, the format and version information (ISO/IEC 18004 6.3, 7.7 to 7.9).
//
// Every function works on a ModuleView: module (x, y) at m[x * stride + y], so
// a column is contiguous. Because masking always derives MODULE_MASKED afresh
// from MODULE_DATA and format drawing rewrites its own modules, the eight
// candidate masks are tried in place on one matrix, with no copies.
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;

constexpr int FINDER_SIZE = 7;
constexpr int ALIGNMENT_SIZE = 5;
constexpr int TIMING_LINE = 6; // row and column of the timing patterns
constexpr int MIN_WIDTH = QR_WIDTH_OF(1);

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
    const uint32_t word = kQrVersionWords.word[version - FIRST_VERSION_WITH_INFO];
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

static inline unsigned MaskIndex(int mask) {
    return static_cast<unsigned>(mask) <= 6 ? static_cast<unsigned>(mask) : 7;
}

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
// The bit engine: function patterns, placement, masks and information fields
// on the free and dark planes (see qr_layout.h).
// ---------------------------------------------------------------------------

template <typename W> PlaneSet<W> PlanesOf(void *scratch, int width, int height, int workWords) {
    PlaneSet<W> p;
    p.width = width;
    p.height = height;
    p.workWords = workWords;
    p.words = ColumnWordsOf(height, WORD_BITS<W>);
    p.free = static_cast<W *>(scratch);
    p.dark = p.free + width * p.words;
    p.work = p.dark + width * p.words;
    return p;
}

BitPlanes PlanesIn(void *scratch, int width, int height, int workWords) {
    return PlanesOf<uint64_t>(scratch, width, height, workWords);
}

// Bits first .. last - 1 of word i of a column set.
template <typename W> static inline W RowRange(int i, int first, int last) {
    constexpr int B = WORD_BITS<W>;
    const int lo = first > B * i ? first - B * i : 0;
    const int hi = last < B * i + B ? last - B * i : B;
    if (lo >= hi) {
        return 0;
    }
    const W upTo = hi == B ? static_cast<W>(~W{0}) : static_cast<W>((W{1} << hi) - 1);
    return upTo & static_cast<W>(~((W{1} << lo) - 1));
}

// Makes the rectangle [x0, x0 + w) x [y0, y0 + h), clipped to the symbol,
// function modules and light.
template <typename W> static void ReserveRect(const PlaneSet<W> &p, int x0, int y0, int w, int h) {
    const int x1 = x0 + w < p.width ? x0 + w : p.width;
    const int y1 = y0 + h < p.height ? y0 + h : p.height;
    x0 = x0 > 0 ? x0 : 0;
    y0 = y0 > 0 ? y0 : 0;
    for (int x = x0; x < x1; ++x) {
        for (int i = 0; i < p.words; ++i) {
            const W range = RowRange<W>(i, y0, y1);
            p.Free(x)[i] &= ~range;
            p.Dark(x)[i] &= ~range;
        }
    }
}

// Makes module (x, y) a function module of the colour given.
template <typename W>
static inline void SetFunctionBit(const PlaneSet<W> &p, int x, int y, bool dark) {
    constexpr int B = WORD_BITS<W>;
    const W bit = static_cast<W>(W{1} << (y & (B - 1)));
    p.Free(x)[y >> WORD_SHIFT<W>] &= static_cast<W>(~bit);
    W &d = p.Dark(x)[y >> WORD_SHIFT<W>];
    d = dark ? d | bit : d & static_cast<W>(~bit);
}

// A square pattern given as one byte per row, the leftmost module in the
// highest bit used, 1 meaning dark; `margin` light modules around it (the
// finder's separator), clipped to the symbol. `columns` holds the same
// modules by column (bit i of columns[j] is row i of column j), built from
// the rows at compile time.
struct PatternShape {
    int size;
    int margin;
    unsigned char rows[7];
    unsigned char columns[7];
};

static constexpr PatternShape Shape(int size, int margin, const unsigned char (&rows)[7]) {
    PatternShape s{size, margin, {}, {}};
    for (int i = 0; i < 7; ++i) {
        s.rows[i] = rows[i];
    }
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            s.columns[j] =
                static_cast<unsigned char>(s.columns[j] | (((rows[i] >> (size - 1 - j)) & 1) << i));
        }
    }
    return s;
}

// Indexed by PatternKind.
static constexpr PatternShape kShapes[] = {
    Shape(7, 1, {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F}), // finder: dark ring, light ring, core
    Shape(5, 0, {0x1F, 0x11, 0x15, 0x11, 0x1F}),             // finder sub-pattern
    Shape(2, 0, {0x2, 0x3}),                                 // rMQR corner, bottom left
    Shape(2, 0, {0x3, 0x1}),                                 // rMQR corner, top right
};
static constexpr PatternShape kAlignmentShape = Shape(5, 0, {0x1F, 0x11, 0x15, 0x11, 0x1F});
// rMQR's alignment pattern: dark ring, dark centre (ISO/IEC 23941).
static constexpr PatternShape kSmallAlignmentShape = Shape(3, 0, {0x7, 0x5, 0x7});

template <typename W>
static void DrawShape(const PlaneSet<W> &p, const PatternShape &s, int x, int y) {
    constexpr int B = WORD_BITS<W>;
    ReserveRect(p, x - s.margin, y - s.margin, s.size + 2 * s.margin, s.size + 2 * s.margin);
    const int word = y >> WORD_SHIFT<W>;
    const int shift = y & (B - 1);
    for (int j = 0; j < s.size; ++j) {
        W *d = p.Dark(x + j);
        const W bits = s.columns[j];
        d[word] |= static_cast<W>(bits << shift);
        if (shift > B - s.size) {
            d[word + 1] |= static_cast<W>(bits >> (B - shift));
        }
    }
}

template <typename W>
void WriteInfoBits(const InfoField &field, uint32_t word, const PlaneSet<W> &p) {
    for (int c = 0; c < field.copies; ++c) {
        const uint32_t copy = c == 0 ? word : word ^ field.copyXor;
        for (int k = 0; k < field.bits; ++k) {
            const EdgeCoordinate at = field.cells[c * field.bits + k];
            SetFunctionBit(p, Resolve(at.x, p.width), Resolve(at.y, p.height), (copy >> k) & 1);
        }
    }
}

template <typename W> static void DrawTimingBits(const TimingLine &t, const PlaneSet<W> &p);

// rMQR: a 3 x 3 pattern at the top and the bottom of each listed column, and
// a timing line down the column between them.
template <typename W>
static void DrawAlignmentColumns(const VersionEntry &row, const PlaneSet<W> &p) {
    for (int a = 0; a < row.ncAlignPos; ++a) {
        const int cx = row.nAlignPos[a];
        DrawShape(p, kSmallAlignmentShape, cx - 1, 0);
        DrawShape(p, kSmallAlignmentShape, cx - 1, p.height - 3);
        DrawTimingBits(TimingLine{false, static_cast<int8_t>(cx), 0, -1}, p);
    }
}

// Alignment patterns at every pair of coordinates whose centre no finder
// covers, or by the columns of the rule.
template <typename W>
static void DrawAlignmentBits(const AlignmentRule &rule, int version, const PlaneSet<W> &p) {
    if (rule.placement == AlignmentPlacement::Columns) {
        DrawAlignmentColumns(rule.rows[version], p);
        return;
    }
    const int n = rule.placement == AlignmentPlacement::Spread ? rule.spread[version].count : 0;
    const int step = n != 0 ? rule.spread[version].step : 0;
    const int last = p.width - 7;
    for (int a = 0; a < n; ++a) {
        const int cx = a == 0 ? rule.firstCoordinate : last - (n - 1 - a) * step;
        for (int b = 0; b < n; ++b) {
            const int cy = b == 0 ? rule.firstCoordinate : last - (n - 1 - b) * step;
            if ((p.Free(cx)[cy >> WORD_SHIFT<W>] >> (cy & (WORD_BITS<W> - 1))) & 1) {
                DrawShape(p, kAlignmentShape, cx - 2, cy - 2);
            }
        }
    }
}

// Alternating modules, dark on even coordinates, on the modules of the line
// that are still free (a pattern drawn before keeps its own).
template <typename W> static void DrawTimingBits(const TimingLine &t, const PlaneSet<W> &p) {
    constexpr int B = WORD_BITS<W>;
    const int length = t.horizontal ? p.width : p.height;
    const int from = Resolve(t.from, length);
    const int to = Resolve(t.to, length);
    const int line = Resolve(t.line, t.horizontal ? p.height : p.width);
    if (t.horizontal) {
        const int word = line >> WORD_SHIFT<W>;
        const W bit = static_cast<W>(W{1} << (line & (B - 1)));
        for (int x = from; x <= to; ++x) {
            if (p.Free(x)[word] & bit) {
                SetFunctionBit(p, x, line, x % 2 == 0);
            }
        }
        return;
    }
    constexpr W EVEN_ROWS = static_cast<W>(0x5555555555555555ULL);
    for (int i = 0; i < p.words; ++i) {
        const W range = RowRange<W>(i, from, to + 1) & p.Free(line)[i];
        p.Free(line)[i] &= static_cast<W>(~range);
        p.Dark(line)[i] = (p.Dark(line)[i] & static_cast<W>(~range)) | (range & EVEN_ROWS);
    }
}

template <typename W>
void DrawFunctionBits(const LayoutDescription &d, int version, const PlaneSet<W> &p) {
    for (int x = 0; x < p.width; ++x) {
        for (int i = 0; i < p.words; ++i) {
            p.Free(x)[i] = RowRange<W>(i, 0, p.height);
            p.Dark(x)[i] = 0;
        }
    }
    for (int k = 0; k < d.patternCount; ++k) {
        const PatternPlacement &pl = d.patterns[k];
        DrawShape(p, kShapes[static_cast<int>(pl.kind)], Resolve(pl.at.x, p.width),
                  Resolve(pl.at.y, p.height));
    }
    WriteInfoBits(d.format, 0, p); // reserved light until the mask is known
    if (d.hasDarkModule) {
        SetFunctionBit(p, Resolve(d.darkModule.x, p.width), Resolve(d.darkModule.y, p.height),
                       true);
    }
    if (d.firstVersionWithInfo != 0 && version >= d.firstVersionWithInfo) {
        WriteInfoBits(d.versionInfo, InfoWord(d.versionCode, static_cast<uint32_t>(version)), p);
    }
    DrawAlignmentBits(d.alignment, version, p);
    for (int k = 0; k < d.timingCount; ++k) {
        DrawTimingBits(d.timing[k], p);
    }
}

// The codeword bits as a stream read 64 at a time, most significant first;
// past the last codeword it gives 0.
struct CodewordStream {
    const unsigned char *next;
    const unsigned char *end;
    uint64_t bits = 0; // next bit in bit 63
    int left = 0;      // bits of `bits` not yet taken
    bool Done() const {
        return left == 0 && next == end;
    }
    void Refill() {
        bits = 0;
        left = 0;
        while (left < 64 && next != end) {
            bits |= static_cast<uint64_t>(*next++) << (56 - left);
            left += 8;
        }
    }
    // The next n (1 to 64) bits, the first in bit n - 1.
    uint64_t Take(int n) {
        uint64_t r = 0;
        while (n > 0) {
            if (left == 0) {
                Refill();
                if (left == 0) {
                    return n >= 64 ? 0 : r << n; // past the end: zeros
                }
            }
            const int k = n < left ? n : left;
            r = k == 64 ? bits : (r << k) | (bits >> (64 - k));
            bits = k == 64 ? 0 : bits << k;
            left -= k;
            n -= k;
        }
        return r;
    }
};

// The 64 bits of v in reverse order.
static inline uint64_t Reverse64(uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
    v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap64(v);
#else
    v = ((v >> 8) & 0x00FF00FF00FF00FFULL) | ((v & 0x00FF00FF00FF00FFULL) << 8);
    v = ((v >> 16) & 0x0000FFFF0000FFFFULL) | ((v & 0x0000FFFF0000FFFFULL) << 16);
    return (v >> 32) | (v << 32);
#endif
}

// Number of consecutive set bits of v from bit 0 up.
static inline int OnesFromBottom(uint64_t v) {
    if (~v == 0) {
        return 64;
    }
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(~v);
#else
    int n = 0;
    for (; v & 1; v >>= 1) {
        ++n;
    }
    return n;
#endif
}

// Number of consecutive set bits of v from bit 63 down.
static inline int OnesFromTop(uint64_t v) {
    if (~v == 0) {
        return 64;
    }
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(~v);
#else
    int n = 0;
    for (; v >> 63; v <<= 1) {
        ++n;
    }
    return n;
#endif
}

// The bits in the even (0, 2, 4, ...) positions of v gathered into the low 32.
static inline uint64_t EvenBits(uint64_t v) {
    v &= 0x5555555555555555ULL;
    v = (v | (v >> 1)) & 0x3333333333333333ULL;
    v = (v | (v >> 2)) & 0x0F0F0F0F0F0F0F0FULL;
    v = (v | (v >> 4)) & 0x00FF00FF00FF00FFULL;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
    return (v | (v >> 16)) & 0x00000000FFFFFFFFULL;
}

// Lays the zigzag through rows [y0, y0 + n) of one column pair, where every
// module of both columns is free: 2n stream bits, right module before left,
// upward (from row y0 + n - 1) or downward. n is 1 to 32 and the rows lie in
// one word.
template <typename W>
static void PlaceFreeRun(CodewordStream &s, W *right, W *left, int y0, int n, bool upward) {
    uint64_t t = s.Take(2 * n); // first bit in bit 2n - 1
    if (!upward) {
        t = Reverse64(t) >> (64 - 2 * n); // first bit in bit 0
    }
    // Upward, bit 2n - 1 - 2k is row y0 + n - 1 - k of the right column, so
    // the odd positions hold the right column; downward bit 2k is row y0 + k
    // of the right column, the even positions.
    const uint64_t r = upward ? EvenBits(t >> 1) : EvenBits(t);
    const uint64_t l = upward ? EvenBits(t) : EvenBits(t >> 1);
    const int word = y0 >> WORD_SHIFT<W>;
    const int shift = y0 & (WORD_BITS<W> - 1);
    right[word] |= static_cast<W>(r << shift);
    left[word] |= static_cast<W>(l << shift);
}

// Lays rows [y0, y0 + n) of one column where only that column of the pair
// is free: n stream bits, upward (from row y0 + n - 1) or downward. n is 1 to
// 32 and the rows lie in one word.
template <typename W>
static void PlaceColumnRun(CodewordStream &s, W *column, int y0, int n, bool upward) {
    uint64_t t = s.Take(n); // first bit in bit n - 1: row y0 + n - 1 upward
    if (!upward) {
        t = Reverse64(t) >> (64 - n); // first bit in bit 0: row y0
    }
    column[y0 >> WORD_SHIFT<W>] |= static_cast<W>(t << (y0 & (WORD_BITS<W> - 1)));
}

template <typename W>
void PlaceCodewordBits(const LayoutDescription &d, const PlaneSet<W> &p,
                       const unsigned char *codewords, int count) {
    constexpr int B = WORD_BITS<W>;
    if (count <= 0) {
        return;
    }
    CodewordStream s{codewords, codewords + count};
    const int h = p.height;
    const int skip =
        d.placementSkipColumn == NO_SKIP_COLUMN ? -1 : Resolve(d.placementSkipColumn, p.width);
    bool upward = true;
    for (int right = p.width - 1; right > 0; right -= 2) {
        if (right == skip) {
            --right;
        }
        W *fr = p.Free(right), *fl = p.Free(right - 1);
        W *dr = p.Dark(right), *dl = p.Dark(right - 1);
        // Rows in steps of up to 32 that stay inside one word, in stretches
        // of one kind (both columns free, one of them, neither).
        for (int done = 0; done < h;) {
            const int yEdge = upward ? h - done : done; // first row beyond (up) or at (down)
            int n;
            int y0;
            if (upward) {
                const int floor = (yEdge - 1) & ~(B - 1); // start of the word of row yEdge - 1
                n = yEdge - floor < 32 ? yEdge - floor : 32;
                y0 = yEdge - n;
            } else {
                const int ceil = (yEdge & ~(B - 1)) + B;
                n = (ceil < h ? ceil : h) - yEdge;
                n = n < 32 ? n : 32;
                y0 = yEdge;
            }
            const int word = y0 >> WORD_SHIFT<W>;
            // Rows where both columns are free, only the right one, only the
            // left one: stretches of one kind go in one piece (as 64-bit
            // words, the bits past a narrower word 0).
            const uint64_t both = fr[word] & fl[word];
            const uint64_t rightOnly = fr[word] & static_cast<W>(~fl[word]);
            const uint64_t leftOnly = fl[word] & static_cast<W>(~fr[word]);
            const uint64_t neither = static_cast<W>(~(fr[word] | fl[word]));
            for (int k = 0; k < n;) {
                const int y = upward ? y0 + n - 1 - k : y0 + k;
                const int b = y & (B - 1);
                const uint64_t bit = 1ULL << b;
                const uint64_t kind = (both & bit)        ? both
                                      : (rightOnly & bit) ? rightOnly
                                      : (leftOnly & bit)  ? leftOnly
                                                          : neither;
                int stretch = upward ? OnesFromTop(kind << (63 - b)) : OnesFromBottom(kind >> b);
                stretch = stretch < n - k ? stretch : n - k;
                const int first = upward ? y - stretch + 1 : y; // lowest row of the stretch
                if (kind == both) {
                    PlaceFreeRun(s, dr, dl, first, stretch, upward);
                } else if (kind == rightOnly) {
                    PlaceColumnRun(s, dr, first, stretch, upward);
                } else if (kind == leftOnly) {
                    PlaceColumnRun(s, dl, first, stretch, upward);
                }
                k += stretch;
            }
            if (s.Done()) {
                return;
            }
            done += n;
        }
        upward = !upward;
    }
}

template <typename W> void ApplyMaskBits(const PlaneSet<W> &p, int pattern) {
    W *const conds = p.work;
    MaskColumnWords(MaskIndex(pattern), p.words, conds);
    int phase = 0;
    for (int x = 0; x < p.width; ++x) {
        const W *cond = conds + phase * MAX_COLUMN_WORDS_OF<W>;
        W *dark = p.Dark(x);
        const W *free = p.Free(x);
        for (int i = 0; i < p.words; ++i) {
            dark[i] ^= free[i] & cond[i];
        }
        phase = phase + 1 == MASK_PHASES ? 0 : phase + 1;
    }
}

uint32_t FormatWordFor(const LayoutDescription &d, int level, int maskIndex) {
    const int data = level * d.maskCount + maskIndex;
    if (d.formatWords != nullptr) {
        return d.formatWords[data];
    }
    return InfoWord(d.formatCode, static_cast<uint32_t>(
                                      (level ^ d.formatCode.levelXor) * d.maskCount + maskIndex));
}

// The stages on 64-bit planes; on 32-bit ones only with a family that uses
// them (rMQR).
#define QR_PLANE_STAGES(W)                                                                         \
    template PlaneSet<W> PlanesOf<W>(void *, int, int, int);                                       \
    template void DrawFunctionBits<W>(const LayoutDescription &, int, const PlaneSet<W> &);        \
    template void PlaceCodewordBits<W>(const LayoutDescription &, const PlaneSet<W> &,             \
                                       const unsigned char *, int);                                \
    template void ApplyMaskBits<W>(const PlaneSet<W> &, int);                                      \
    template void WriteInfoBits<W>(const InfoField &, uint32_t, const PlaneSet<W> &);
QR_PLANE_STAGES(uint64_t)
#if QR_WITH_RMQR
QR_PLANE_STAGES(uint32_t)
#endif
#undef QR_PLANE_STAGES

} // namespace qrenc
