// The masks as words: the mask conditions of ISO/IEC 18004 Table 10, and
// their words over columns of bit planes (kMaskWords), in the plane word
// types of the layout (64 or 32 bits).
#ifndef QR_MASK_WORDS_H
#define QR_MASK_WORDS_H

#include "qr_data.h"

#include <cstdint>

namespace qrenc {

// Mask numbers outside 0 to 6 act as 7.
constexpr unsigned MaskIndex(int mask) {
    return static_cast<unsigned>(mask) <= 6 ? static_cast<unsigned>(mask) : 7;
}

// Mask condition of ISO/IEC 18004 Table 10: true where mask nPatternNo (0 to
// 7; any other number is 7) inverts the module in row i, column j.
constexpr bool MaskCondition(unsigned int nPatternNo, int i, int j) {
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

// Mask condition words: kMaskWords.word[m][x % 6] has bit t set where mask
// pattern m inverts module (x, t), rows 0 to 63; built from the conditions of
// ISO/IEC 18004 Table 10, in which the column enters only through x mod 2,
// x mod 3 and x div 3 mod 2, so six column phases describe every column, and
// the row only through y mod 2, y mod 3 and y div 2 mod 2, so the rows repeat
// every 12 and a word of later rows is this one moved on (MaskWord).
constexpr int MASK_PHASES = 6;
constexpr int MASK_ROW_PERIOD = 12;
constexpr int MAX_COLUMN_WORDS = (QR_MAX_FULL_WIDTH + 63) / 64;

struct MaskWords {
    uint64_t word[8][MASK_PHASES];
};
constexpr MaskWords MakeMaskWords() {
    MaskWords t{};
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            for (int i = 0; i < 64; ++i) {
                if (MaskCondition(static_cast<unsigned>(m), i, j)) {
                    t.word[m][j] |= 1ULL << i;
                }
            }
        }
    }
    return t;
}
inline constexpr MaskWords kMaskWords = MakeMaskWords();

// Compiled for size, the words are made from their first MASK_ROW_PERIOD
// rows, which repeat: 96 bytes of periods rather than 384 of words.
struct MaskPeriods {
    uint16_t rows[8][MASK_PHASES];
};
constexpr MaskPeriods MakeMaskPeriods() {
    MaskPeriods t{};
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            t.rows[m][j] = static_cast<uint16_t>(kMaskWords.word[m][j] & 0xFFFu);
        }
    }
    return t;
}
inline constexpr MaskPeriods kMaskPeriods = MakeMaskPeriods();

// Rows 0 to 63 of a pattern whose first 12 rows are `period`.
constexpr uint64_t RepeatPeriod(uint64_t period) {
    uint64_t w = period | period << 12; // rows 0 to 23
    w |= w << 24;                       // to 47
    return w | w << 48;                 // to 63
}

// Word 0 of pattern m (0 to 7) at a column phase (rows 0 to 63).
constexpr uint64_t FirstMaskWord(unsigned m, int phase) {
    return QR_FOR_SIZE ? RepeatPeriod(kMaskPeriods.rows[m][phase]) : kMaskWords.word[m][phase];
}

// Condition word i (rows 64i to 64i + 63) of pattern m (0 to 7) at a column
// phase: rows 64i + t repeat rows s + t, s = 64i mod 12; those past row 63
// are rows s + t - 12.
constexpr uint64_t MaskWord(unsigned m, int phase, int i) {
    const uint64_t w = FirstMaskWord(m, phase);
    const int s = 64 % MASK_ROW_PERIOD * i; // below 12 for the three words of a column
    return (w >> s) | ((w << (MASK_ROW_PERIOD - s)) & ~(~0ULL >> s)); // s = 0: w
}

// The rule behind MaskWord holds for every row of the largest symbol.
constexpr bool MaskWordsRepeat() {
    for (unsigned m = 0; m < 8; ++m) {
        for (int j = 0; j < MASK_PHASES; ++j) {
            for (int i = 0; i < 64 * MAX_COLUMN_WORDS; ++i) {
                if (((MaskWord(m, j, i / 64) >> (i % 64)) & 1) !=
                    (MaskCondition(m, i, j) ? 1U : 0U)) {
                    return false;
                }
            }
            if (RepeatPeriod(kMaskPeriods.rows[m][j]) != kMaskWords.word[m][j]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(MaskWordsRepeat(),
              "mask conditions repeat every MASK_ROW_PERIOD rows, in every build");

// Bits of a plane word type, and the most words a column of it takes: 32-bit
// planes serve only symbols of at most 32 rows (planeWordBits), one word.
template <typename W> constexpr int WORD_BITS = 8 * static_cast<int>(sizeof(W));
template <typename W> constexpr int WORD_SHIFT = sizeof(W) == 8 ? 6 : 5; // log2 of WORD_BITS
static_assert(1 << WORD_SHIFT<uint32_t> == WORD_BITS<uint32_t> &&
                  1 << WORD_SHIFT<uint64_t> == WORD_BITS<uint64_t>,
              "shifts of the word sizes");
constexpr int MaxColumnWords(int bits) {
    return bits == 64 ? MAX_COLUMN_WORDS : 1;
}
template <typename W> constexpr int MAX_COLUMN_WORDS_OF = MaxColumnWords(WORD_BITS<W>);

// Condition word i of a plane word type W (64 or 32 bits): the bits of the
// 64-bit word that hold its rows.
template <typename W> constexpr W MaskWordOf(unsigned m, int phase, int i) {
    constexpr int perWord = 64 / WORD_BITS<W>;
    return static_cast<W>(MaskWord(m, phase, i / perWord) >> (i % perWord * WORD_BITS<W>));
}

// The condition words of pattern m (0 to 7) for columns of `words` words:
// out[phase * MAX_COLUMN_WORDS_OF<W> + i] is word i at that column phase.
template <typename W> inline void MaskColumnWords(unsigned m, int words, W *out) {
    for (int phase = 0; phase < MASK_PHASES; ++phase) {
        for (int i = 0; i < words; ++i) {
            out[phase * MAX_COLUMN_WORDS_OF<W> + i] = MaskWordOf<W>(m, phase, i);
        }
    }
}

} // namespace qrenc

#endif // QR_MASK_WORDS_H
