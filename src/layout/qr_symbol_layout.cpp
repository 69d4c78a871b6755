// Symbol layout on bit planes: the function patterns, codeword placement, the
// data masks, the format and version information (ISO/IEC 18004 6.3, 7.7 to
// 7.9) of any family's layout description, and LayoutSymbol, the layout entry
// that runs these stages, the mask choice (qr_mask_choice.cpp) and packing.
#include "qr_layout.h"

#include <cstring>

namespace qrenc {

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
// function modules and light: the words of its rows only, each word's rows
// found once for all its columns.
template <typename W> static void ReserveRect(const PlaneSet<W> &p, int x0, int y0, int w, int h) {
    const int x1 = x0 + w < p.width ? x0 + w : p.width;
    const int y1 = y0 + h < p.height ? y0 + h : p.height;
    x0 = x0 > 0 ? x0 : 0;
    y0 = y0 > 0 ? y0 : 0;
    if (QR_FOR_SIZE) { // every word of every column: the least code
        for (int x = x0; x < x1; ++x) {
            for (int i = 0; i < p.words; ++i) {
                const W range = RowRange<W>(i, y0, y1);
                p.Free(x)[i] &= ~range;
                p.Dark(x)[i] &= ~range;
            }
        }
        return;
    }
    if (y0 >= y1) {
        return;
    }
    for (int i = y0 >> WORD_SHIFT<W>; i <= (y1 - 1) >> WORD_SHIFT<W>; ++i) {
        const W keep = static_cast<W>(~RowRange<W>(i, y0, y1));
        for (int x = x0; x < x1; ++x) {
            p.Free(x)[i] &= keep;
            p.Dark(x)[i] &= keep;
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

#if !QR_FOR_SIZE
// The columns of QR Code's format cells (HasQrFormatCells): row 8 of columns
// 0 to 5, 7 (bits 14 to 9, 8 of the first copy) and of the last 8 columns
// (bits 0 to 7 of the second, from the right edge); column 8's rows 0 to 5,
// 7, 8 (bits 0 to 7) and its bottom 7 rows (bits 8 to 14).
template <typename Op>
static inline void QrFormatColumns(const BitPlanes &p, Op op, uint32_t change, int at) {
    const uint64_t c = change;
    const uint64_t row8 = 1ULL << (8 + at);
    for (int x = 0; x < 6; ++x) {
        p.Dark(x)[0] = op(p.Dark(x)[0], ((c >> (14 - x)) & 1) * row8);
    }
    p.Dark(7)[0] = op(p.Dark(7)[0], ((c >> 8) & 1) * row8);
    for (int k = 0; k < 8; ++k) {
        uint64_t *dark = p.Dark(p.width - 1 - k);
        dark[0] = op(dark[0], ((c >> k) & 1) * row8);
    }
    uint64_t *column8 = p.Dark(8);
    column8[0] = op(column8[0], ((c & 0x3F) | ((c & 0xC0) << 1)) << at);
    const int y = p.height - 7 + at; // the bottom rows, within one word where at != 0
    const uint64_t bottom = (c >> 8) & 0x7F;
    column8[y >> 6] = op(column8[y >> 6], bottom << (y & 63));
    if ((y & 63) > 64 - 7) {
        column8[(y >> 6) + 1] = op(column8[(y >> 6) + 1], bottom >> (64 - (y & 63)));
    }
}

void ToggleQrFormatColumns(const BitPlanes &p, uint32_t change, int at) {
    QrFormatColumns(
        p, [](uint64_t v, uint64_t cells) QR_ALWAYS_INLINE { return v ^ cells; }, change, at);
}

void ReserveQrFormatColumns(const BitPlanes &p) {
    constexpr uint32_t ALL = 0x7FFF;
    auto clear = [](uint64_t v, uint64_t cells) QR_ALWAYS_INLINE { return v & ~cells; };
    QrFormatColumns(p, clear, ALL, 0);
    const BitPlanes asFree{p.free, p.free, p.work, p.width, p.height, p.words, p.workWords};
    QrFormatColumns(asFree, clear, ALL, 0);
}
#endif

// The format cells made function modules and light.
template <typename W> static void ReserveFormat(const LayoutDescription &d, const PlaneSet<W> &p) {
    if constexpr (!QR_FOR_SIZE && sizeof(W) == sizeof(uint64_t)) {
        if (d.qrFormatColumns) {
            ReserveQrFormatColumns(p);
            return;
        }
    }
    WriteInfoBits(d.format, 0, p);
}

// The first step: every module free and light (the bits past the height 0).
template <typename W> static void ClearPlanes(const PlaneSet<W> &p) {
    const W lastWord = RowRange<W>(p.words - 1, 0, p.height);
    FillBytes(p.dark, 0, sizeof(W) * static_cast<size_t>(p.width * p.words));
    FillBytes(p.free, 0xFF, sizeof(W) * static_cast<size_t>(p.width * p.words));
    for (int x = 0; x < p.width; ++x) {
        p.Free(x)[p.words - 1] = lastWord;
    }
}

template <typename W>
void DrawFunctionBits(const LayoutDescription &d, int version, const PlaneSet<W> &p) {
    if (!QR_FOR_SIZE) {
        ClearPlanes(p);
    } else {
        for (int x = 0; x < p.width; ++x) {
            for (int i = 0; i < p.words; ++i) {
                p.Free(x)[i] = RowRange<W>(i, 0, p.height);
                p.Dark(x)[i] = 0;
            }
        }
    }
    for (int k = 0; k < d.patternCount; ++k) {
        const PatternPlacement &pl = d.patterns[k];
        DrawShape(p, kShapes[static_cast<int>(pl.kind)], Resolve(pl.at.x, p.width),
                  Resolve(pl.at.y, p.height));
    }
    ReserveFormat(d, p); // light until the mask is known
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
        if (!QR_FOR_SIZE && end - next >= 8) { // eight codewords in one load
            bits = LoadBigEndian64(next);
            next += 8;
            left = 64;
            return;
        }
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

// The bits in the even (0, 2, 4, ...) positions of v gathered into the low 32.
static inline uint64_t EvenBits(uint64_t v) {
    v &= 0x5555555555555555ULL;
    v = (v | (v >> 1)) & 0x3333333333333333ULL;
    v = (v | (v >> 2)) & 0x0F0F0F0F0F0F0F0FULL;
    v = (v | (v >> 4)) & 0x00FF00FF00FF00FFULL;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
    return (v | (v >> 16)) & 0x00000000FFFFFFFFULL;
}

// The low bits of v spread over the set bits of mask, the lowest first
// (a deposit), run of set bits by run.
static inline uint64_t Deposit(uint64_t v, uint64_t mask) {
    uint64_t out = 0;
    while (mask != 0) {
        const int low = TrailingZeros64(mask);
        const int run = OnesFromBottom(mask >> low); // below 64: the masks hold 32 bits at most
        const uint64_t ones = (1ULL << run) - 1;
        out |= (v & ones) << low;
        v >>= run;
        mask &= ~(ones << low);
    }
    return out;
}

// Set bits of v (at most 32 here).
static inline int SetBits(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

// Lays the zigzag through the rows `rows` (bits of one word, at most 32 of
// them) of one column pair, where at each of those rows both modules are free
// and the rows between are function modules in both: the stream bits taken
// at once, then spread over the rows, as PlaceFreeRun lays a run.
template <typename W>
static void PlaceFreeRows(CodewordStream &s, W *right, W *left, int word, uint64_t rows,
                          bool upward) {
    if (rows == 0) {
        return;
    }
    const int n = SetBits(rows);
    uint64_t t = s.Take(2 * n); // first bit in bit 2n - 1
    if (!upward) {
        t = Reverse64(t) >> (64 - 2 * n); // first bit in bit 0
    }
    const uint64_t r = upward ? EvenBits(t >> 1) : EvenBits(t);
    const uint64_t l = upward ? EvenBits(t) : EvenBits(t >> 1);
    right[word] |= static_cast<W>(Deposit(r, rows));
    left[word] |= static_cast<W>(Deposit(l, rows));
}

// Lays the zigzag through rows [y0, y0 + n) of one column pair, where every
// module of both columns is free: 2n stream bits, right module before left,
// upward (from row y0 + n - 1) or downward. n is 1 to 32 and the rows lie in
// one word.
template <typename W>
QR_ALWAYS_INLINE inline void PlaceFreeRun(CodewordStream &s, W *right, W *left, int y0, int n,
                                          bool upward) {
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
            const uint64_t chunk = ((1ULL << n) - 1) << (y0 & (B - 1)); // n <= 32
            if (!QR_FOR_SIZE && (both & chunk) == chunk) { // the common case: wholly free
                PlaceFreeRun(s, dr, dl, y0, n, upward);
                if (s.Done()) {
                    return;
                }
                done += n;
                continue;
            }
            if (!QR_FOR_SIZE && ((rightOnly | leftOnly) & chunk) == 0) { // free in both or neither
                PlaceFreeRows(s, dr, dl, word, both & chunk, upward);
                if (s.Done()) {
                    return;
                }
                done += n;
                continue;
            }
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

#if !QR_FOR_SIZE
// ApplyMaskBits on 64-bit planes compiled for speed: word by word, the six
// condition words of the word's rows in registers and the columns in runs
// of six (one of each phase), rather than the table of the work area.
static void ApplyMaskInRegisters(const BitPlanes &p, int pattern) {
    const unsigned m = MaskIndex(pattern);
    for (int i = 0; i < p.words; ++i) {
        uint64_t cond[MASK_PHASES];
        for (int phase = 0; phase < MASK_PHASES; ++phase) {
            cond[phase] = MaskWord(m, phase, i);
        }
        int x = 0;
        for (; x + MASK_PHASES <= p.width; x += MASK_PHASES) {
            for (int phase = 0; phase < MASK_PHASES; ++phase) {
                p.Dark(x + phase)[i] ^= p.Free(x + phase)[i] & cond[phase];
            }
        }
        for (int phase = 0; x < p.width; ++x, ++phase) {
            p.Dark(x)[i] ^= p.Free(x)[i] & cond[phase];
        }
    }
}
#endif

template <typename W> void ApplyMaskBits(const PlaneSet<W> &p, int pattern) {
    if constexpr (!QR_FOR_SIZE && sizeof(W) == sizeof(uint64_t)) {
        ApplyMaskInRegisters(p, pattern);
        return;
    }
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

// The layout on planes of words W, the arguments checked.
template <typename W>
static int LayoutOn(const LayoutDescription &d, int version, int level, int mask,
                    const unsigned char *codewords, int count, void *scratch,
                    unsigned char *bitmap) {
    const PlaneSet<W> p =
        PlanesOf<W>(scratch, DescriptionWidth(d, version), DescriptionHeight(d, version),
                    WorkWords(d.scoring, WORD_BITS<W>));
    DrawFunctionBits(d, version, p);
    PlaceCodewordBits(d, p, codewords, count); // the last read of the codewords
    if (mask == -1) {
        mask = ChooseMaskBits(d, level, p); // its format word written
    } else {
        WriteInfoBits(d.format, FormatWordFor(d, level, mask), p);
    }
    ApplyMaskBits(p, d.masks[mask]); // free modules only: the format cells stay
    PackBits(p, bitmap);
    return mask;
}

int LayoutSymbol(const LayoutDescription &d, int version, int level, int mask,
                 const unsigned char *codewords, int count, void *scratch, unsigned char *bitmap) {
    if (!LayoutTakes(d, version, level, mask) || count < 0 || (codewords == nullptr && count > 0) ||
        scratch == nullptr || bitmap == nullptr) {
        return -1;
    }
#if QR_WITH_RMQR
    if (d.planeWordBits == 32) { // symbols of at most 32 rows, one word a column
        return DescriptionHeight(d, version) <= 32
                   ? LayoutOn<uint32_t>(d, version, level, mask, codewords, count, scratch, bitmap)
                   : -1;
    }
#endif
    return LayoutOn<uint64_t>(d, version, level, mask, codewords, count, scratch, bitmap);
}

} // namespace qrenc
