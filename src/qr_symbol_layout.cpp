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

#include <cstring>

namespace qrenc {

constexpr unsigned char FUNCTION_LIGHT = MODULE_FUNCTION;
constexpr unsigned char FUNCTION_DARK = MODULE_FUNCTION | MODULE_FUNCTION_DARK;
constexpr unsigned char DARK_BITS = MODULE_FUNCTION_DARK | MODULE_MASKED;

constexpr int FINDER_SIZE = 7;
constexpr int ALIGNMENT_SIZE = 5;
constexpr int TIMING_LINE = 6; // row and column of the timing patterns

// BCH generators of ISO/IEC 18004 Annex C and D.
constexpr int VERSION_INFO_GENERATOR = 0x1F25; // x^12+x^11+x^10+x^9+x^8+x^5+x^2+1
constexpr int FORMAT_INFO_GENERATOR = 0x537;   // x^10+x^8+x^5+x^4+x^2+x+1
constexpr int FORMAT_INFO_XOR_MASK = 0x5412;

// Penalty weights of the mask evaluation.
constexpr int PENALTY_RUN_BASE = 2; // a run of k >= 5 scores k - 2
constexpr int PENALTY_BLOCK = 3;    // each 2 x 2 block of one colour
constexpr int PENALTY_FINDER = 40;  // each finder-like pattern
constexpr int PENALTY_BALANCE = 10; // each 5 % step away from half dark

static inline unsigned char FunctionByte(bool dark) {
    return dark ? FUNCTION_DARK : FUNCTION_LIGHT;
}

// ---------------------------------------------------------------------------
// Function patterns (ISO/IEC 18004 6.3)
// ---------------------------------------------------------------------------

void SetFinderPattern(int x, int y, ModuleMatrix byModuleData) {
    // One byte per row, leftmost module in bit 6: dark ring, light ring, 3 x 3 core.
    static const unsigned char byPattern[FINDER_SIZE] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
    for (int i = 0; i < FINDER_SIZE; ++i) {
        for (int j = 0; j < FINDER_SIZE; ++j) {
            byModuleData[x + j][y + i] = FunctionByte((byPattern[i] >> (6 - j)) & 1);
        }
    }
}

void SetAlignmentPattern(int x, int y, ModuleMatrix byModuleData) {
    // One byte per row, leftmost module in bit 4: dark ring, light ring, dark centre.
    static const unsigned char byPattern[ALIGNMENT_SIZE] = {0x1F, 0x11, 0x15, 0x11, 0x1F};
    // A centre already taken by a function pattern (a finder) gets no alignment pattern.
    if (byModuleData[x][y] & MODULE_FUNCTION) {
        return;
    }
    for (int i = 0; i < ALIGNMENT_SIZE; ++i) {
        for (int j = 0; j < ALIGNMENT_SIZE; ++j) {
            byModuleData[x - 2 + j][y - 2 + i] = FunctionByte((byPattern[i] >> (4 - j)) & 1);
        }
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
    const int bits = g_state.m_ncAllCodeWord * 8;
    int bit = 0;
    bool upward = true;
    for (int right = w - 1; right > 0 && bit < bits; right -= 2) {
        if (right == TIMING_LINE) {
            right = TIMING_LINE - 1;
        }
        for (int step = 0; step < w && bit < bits; ++step) {
            const int y = upward ? w - 1 - step : step;
            for (int x = right; x >= right - 1 && bit < bits; --x) {
                if (byModuleData[x][y] & MODULE_FUNCTION) {
                    continue;
                }
                const bool one = (byAllCodeWord[bit / 8] >> (7 - bit % 8)) & 1;
                byModuleData[x][y] = one ? MODULE_DATA : 0;
                ++bit;
            }
        }
        upward = !upward;
    }
}

// Mask condition of ISO/IEC 18004 Table 10 at row i, column j. Any number other
// than 0 to 6 selects mask 7.
static bool MaskCondition(unsigned int nPatternNo, int i, int j) {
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

void SetMaskingPattern(int nPatternNo, ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;
    const unsigned int mask = static_cast<unsigned int>(nPatternNo);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            unsigned char &module = byModuleData[x][y];
            if (module & MODULE_FUNCTION) {
                continue;
            }
            const int data = (module & MODULE_DATA) ? 1 : 0;
            const int masked = data ^ (MaskCondition(mask, y, x) ? 1 : 0);
            module = static_cast<unsigned char>((module & ~MODULE_MASKED) | masked);
        }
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

    // (x, y) of bit k in the copy beside the top-left finder and in the second copy.
    static const int kFirst[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                      {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                      {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    for (int k = 0; k < 15; ++k) {
        const unsigned char module = FunctionByte((word >> k) & 1);
        byModuleData[kFirst[k][0]][kFirst[k][1]] = module;
        if (k < 8) {
            byModuleData[w - 1 - k][8] = module;
        } else {
            byModuleData[8][w - 15 + k] = module;
        }
    }
    byModuleData[8][w - 8] = FUNCTION_DARK;
}

// ---------------------------------------------------------------------------
// Mask penalty and choice of mask
// ---------------------------------------------------------------------------

static inline bool IsDark(const ModuleMatrix m, int x, int y) {
    return (m[x][y] & DARK_BITS) != 0;
}

// Colour of position p of a line: a column (x fixed) or a row (y fixed).
// Positions outside the square count as light.
static inline bool LineDark(const ModuleMatrix m, int w, bool column, int line, int p) {
    if (p < 0 || p >= w) {
        return false;
    }
    return column ? IsDark(m, line, p) : IsDark(m, p, line);
}

// Runs of k >= 5 modules of one colour score k - 2. The scan stops where fewer
// than five modules remain.
static int RunPenalty(const ModuleMatrix m, int w, bool column) {
    int score = 0;
    for (int line = 0; line < w; ++line) {
        int p = 0;
        while (p < w - 4) {
            const bool colour = LineDark(m, w, column, line, p);
            int k = 1;
            while (p + k < w && LineDark(m, w, column, line, p + k) == colour) {
                ++k;
            }
            if (k >= 5) {
                score += k - PENALTY_RUN_BASE;
            }
            p += k;
        }
    }
    return score;
}

// A dark-light-dark-dark-dark-light-dark pattern with a light module on each
// side and four light modules on at least one side.
static int FinderPenalty(const ModuleMatrix m, int w, bool column) {
    static const bool kPattern[7] = {true, false, true, true, true, false, true};
    int score = 0;
    for (int line = 0; line < w; ++line) {
        for (int p = 0; p <= w - 7; ++p) {
            bool match =
                !LineDark(m, w, column, line, p - 1) && !LineDark(m, w, column, line, p + 7);
            for (int k = 0; k < 7 && match; ++k) {
                match = LineDark(m, w, column, line, p + k) == kPattern[k];
            }
            if (!match) {
                continue;
            }
            const bool lightBefore = !LineDark(m, w, column, line, p - 2) &&
                                     !LineDark(m, w, column, line, p - 3) &&
                                     !LineDark(m, w, column, line, p - 4);
            const bool lightAfter = !LineDark(m, w, column, line, p + 8) &&
                                    !LineDark(m, w, column, line, p + 9) &&
                                    !LineDark(m, w, column, line, p + 10);
            if (lightBefore || lightAfter) {
                score += PENALTY_FINDER;
            }
        }
    }
    return score;
}

int CountPenalty(const ModuleMatrix byModuleData) {
    const int w = g_state.m_nSymbleSize;
    int score = RunPenalty(byModuleData, w, true) + RunPenalty(byModuleData, w, false);

    for (int x = 0; x < w - 1; ++x) {
        for (int y = 0; y < w - 1; ++y) {
            const bool c = IsDark(byModuleData, x, y);
            if (IsDark(byModuleData, x + 1, y) == c && IsDark(byModuleData, x, y + 1) == c &&
                IsDark(byModuleData, x + 1, y + 1) == c) {
                score += PENALTY_BLOCK;
            }
        }
    }

    score += FinderPenalty(byModuleData, w, true) + FinderPenalty(byModuleData, w, false);

    int light = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            light += IsDark(byModuleData, x, y) ? 0 : 1;
        }
    }
    const int percent = light * 100 / (w * w);
    const int distance = percent > 50 ? percent - 50 : 50 - percent;
    score += distance / 5 * PENALTY_BALANCE;
    return score;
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

    const int w = g_state.m_nSymbleSize;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            byModuleData[x][y] = (byModuleData[x][y] & DARK_BITS) ? 1 : 0;
        }
    }
}

} // namespace qrenc
