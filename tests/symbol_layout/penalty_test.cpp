// Mask penalty: hand-computed scores for each rule, and agreement of
// CountPenalty with the plain reference on random and real matrices.
//
// Most hand cases edit one line of a checkerboard. A checkerboard scores 0,
// and rewriting one middle line of it cannot make the crossing lines score:
// they get at most three equal modules in a row, every 2 x 2 block still
// holds two different neighbours of an untouched line, and a finder-like core
// in a crossing line has alternating modules around it, so never a margin.
// The light share stays between 46 and 54 percent. The score is then that of
// the edited line alone.
#include "layout_test_util.h"
#include "penalty_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qrtest;
using qrenc::CountPenalty;

constexpr int kW = 21;

int Penalty(const ModuleMatrix m, int w) {
    g_state.m_nSymbleSize = w;
    return CountPenalty(m);
}

void Fill(ModuleMatrix m, int w, unsigned char value) {
    Clear(m);
    for (int x = 0; x < w; ++x) {
        std::memset(m[x], value, w);
    }
}

// Dark where x + y is even, so row 10 and column 10 read "#.#.#...#".
void Checkerboard(ModuleMatrix m, int w) {
    Clear(m);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            m[x][y] = (x + y) % 2 == 0 ? 0x01 : 0x00;
        }
    }
}

// Writes a line of '#' (dark) and '.' (light) as row or column `index`.
void SetLine(ModuleMatrix m, bool column, int index, const std::string &modules) {
    for (size_t p = 0; p < modules.size(); ++p) {
        const unsigned char b = modules[p] == '#' ? 0x01 : 0x00;
        if (column) {
            m[index][p] = b;
        } else {
            m[p][index] = b;
        }
    }
}

TEST(CountPenalty, UniformSquares) {
    struct Case {
        int w;
        unsigned char module;
        int score;
    };
    // Runs 19 per line, 3 per 2 x 2 block, balance 100 for 21: 798 + 1200 + 100.
    const Case cases[] = {
        {21, 0x00, 2098}, {21, 0x01, 2098}, {21, 0x30, 2098},  {21, 0x20, 2098},  {21, 0x02, 2098},
        {25, 0x00, 2978}, {25, 0x03, 2978}, {49, 0x00, 11618}, {49, 0x10, 11618},
    };
    for (const Case &c : cases) {
        ModuleMatrix m;
        Fill(m, c.w, c.module);
        EXPECT_EQ(Penalty(m, c.w), c.score) << "width " << c.w << ", byte " << int(c.module);
        EXPECT_EQ(ReferencePenalty(m, c.w), c.score) << "width " << c.w;
    }
}

// Bytes outside the w x w square belong to no symbol.
TEST(CountPenalty, ReadsOnlyTheSquare) {
    ModuleMatrix m;
    std::memset(m, 0x01, sizeof m);
    for (int x = 0; x < kW; ++x) {
        std::memset(m[x], 0x00, kW);
    }
    EXPECT_EQ(Penalty(m, kW), 2098);
}

// Dark means 0x10 or 0x01 set; the unmasked data bit 0x02 and the function
// flag 0x20 alone are light.
TEST(CountPenalty, ColourComesFromDarkFlagsOnly) {
    const unsigned char light[3] = {0x00, 0x02, 0x20};
    const unsigned char dark[3] = {0x01, 0x03, 0x30};
    ModuleMatrix m;
    Clear(m);
    for (int x = 0; x < kW; ++x) {
        for (int y = 0; y < kW; ++y) {
            const int pick = (7 * x + 3 * y) % 3;
            m[x][y] = (x + y) % 2 == 0 ? dark[pick] : light[pick];
        }
    }
    EXPECT_EQ(Penalty(m, kW), 0);
}

struct LineCase {
    const char *modules;
    int runs;
    int finderLike;
};

const LineCase kLineCases[] = {
    {"#.#.#.#.#.#.#.#.#.#.#", 0, 0},  // the checkerboard itself
    {"####.#.#.#.#.#.#.#.#.", 0, 0},  // run of four
    {"#####.#.#.#.#.#.#.#.#", 3, 0},  // run of five
    {"######.#.#.#.#.#.#.#.", 4, 0},  // run of six
    {"#.....#.#.#.#.#.#.#.#", 3, 0},  // light run of five
    {"#.#.#.#.#.#.#.#.#####", 3, 0},  // run of five ending at the last module
    {"#######.......#.#.#.#", 10, 0}, // two runs of seven
    {"#.###.#.#.#.#.#.#.#.#", 0, 40}, // finder-like at position 0
    {"#.#.#.#.#.#.#.#.###.#", 0, 40}, // finder-like ending at the last module
    {"....#.###.#....#.#.#.", 0, 40}, // margins on both sides count once
    {"#.#.#.###.#....#.#.#.", 0, 40}, // margin after only
    {".#.#.#....#.###.#.#.#", 0, 40}, // margin before only
    {"..##.###.#....#.#.#.#", 0, 0},  // dark module right before
    {"....#.###.##.#.#.#.#.", 0, 0},  // dark module right after
    {".#..#.###.#..#.#.#.#.", 0, 0},  // a dark module in each margin
    {"#.#.#.###.#.#.#.#.#.#", 0, 0},  // no margin at all
};

TEST(CountPenalty, RunsAndFinderLikePatternsInOneLine) {
    for (const LineCase &c : kLineCases) {
        ASSERT_EQ(std::strlen(c.modules), static_cast<size_t>(kW));
        for (bool column : {false, true}) {
            ModuleMatrix m;
            Checkerboard(m, kW);
            SetLine(m, column, 10, c.modules);
            const PenaltyParts parts = ReferencePenaltyParts(m, kW);
            const char *where = column ? "column" : "row";
            EXPECT_EQ(parts.runs, c.runs) << c.modules << " as " << where;
            EXPECT_EQ(parts.finderLike, c.finderLike) << c.modules << " as " << where;
            EXPECT_EQ(parts.blocks + parts.balance, 0) << c.modules << " as " << where;
            EXPECT_EQ(Penalty(m, kW), c.runs + c.finderLike) << c.modules << " as " << where;
        }
    }
}

TEST(CountPenalty, BlocksOverlap) {
    ModuleMatrix m;

    // One 2 x 2 block inside a checkerboard: 3.
    Checkerboard(m, kW);
    m[11][10] = m[10][11] = 0x01;
    EXPECT_EQ(ReferencePenaltyParts(m, kW).blocks, 3);
    EXPECT_EQ(Penalty(m, kW), 3);

    // A 3 x 3 area in the corner holds four blocks: 12. Its rows and columns
    // run into the checkerboard for at most four modules.
    Checkerboard(m, kW);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            m[x][y] = 0x01;
        }
    }
    EXPECT_EQ(ReferencePenaltyParts(m, kW).blocks, 12);
    EXPECT_EQ(Penalty(m, kW), 12);
}

// Diagonal stripes: dark where (x + y) mod 3 is 0, and where it is 1 for the
// first `extraDark` such modules in column order. No run reaches three, no
// 2 x 2 block is uniform and no three dark modules are adjacent, so only the
// balance rule scores; the light count ranges from 147 to 294 for width 21.
void Stripes(ModuleMatrix m, int lightModules) {
    Clear(m);
    int classOne = 0;
    int light = 0;
    for (int x = 0; x < kW; ++x) {
        for (int y = 0; y < kW; ++y) {
            classOne += (x + y) % 3 == 1;
            light += (x + y) % 3 != 0;
        }
    }
    int extraDark = light - lightModules;
    ASSERT_GE(extraDark, 0);
    ASSERT_LE(extraDark, classOne);
    for (int x = 0; x < kW; ++x) {
        for (int y = 0; y < kW; ++y) {
            const int r = (x + y) % 3;
            bool dark = r == 0;
            if (r == 1 && extraDark > 0) {
                dark = true;
                --extraDark;
            }
            m[x][y] = dark ? 0x01 : 0x00;
        }
    }
}

TEST(CountPenalty, BalanceCountsLightModulesWithTruncatedPercent) {
    struct Case {
        int light;
        int score;
    };
    const Case cases[] = {
        {242, 0},  {243, 10}, {203, 0},  {202, 10}, {220, 0},  {181, 10},
        {180, 20}, {264, 10}, {265, 20}, {147, 30}, {294, 30},
    };
    for (const Case &c : cases) {
        ModuleMatrix m;
        Stripes(m, c.light);
        const PenaltyParts parts = ReferencePenaltyParts(m, kW);
        EXPECT_EQ(parts.runs + parts.blocks + parts.finderLike, 0) << c.light << " light";
        EXPECT_EQ(parts.balance, c.score) << c.light << " light";
        EXPECT_EQ(Penalty(m, kW), c.score) << c.light << " light";
    }
}

// --- Agreement with the reference ------------------------------------------

std::string Describe(const ModuleMatrix m, int w) {
    const PenaltyParts p = ReferencePenaltyParts(m, w);
    std::string s = "width " + std::to_string(w) + ", reference runs " + std::to_string(p.runs) +
                    " blocks " + std::to_string(p.blocks) + " finder-like " +
                    std::to_string(p.finderLike) + " balance " + std::to_string(p.balance) + "\n";
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            s += IsDark(m[x][y]) ? '#' : '.';
        }
        s += '\n';
    }
    return s;
}

// Independent 0/1 modules; the dark share varies from matrix to matrix so
// that long runs, uniform blocks and every balance band all occur.
TEST(PenaltyReference, AgreesOnRandomBinaryMatrices) {
    std::mt19937 rng(301);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int w = 21; w <= QR_MAX_WIDTH; ++w) {
        for (int trial = 0; trial < 120; ++trial) {
            const double darkShare = 0.05 + 0.9 * unit(rng);
            ModuleMatrix m;
            Clear(m);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < w; ++y) {
                    m[x][y] = unit(rng) < darkShare ? 1 : 0;
                }
            }
            ASSERT_EQ(Penalty(m, w), ReferencePenalty(m, w)) << Describe(m, w);
        }
    }
}

// Every byte value that a symbol under construction holds, and noise outside
// the square.
TEST(PenaltyReference, AgreesOnRandomFlaggedMatrices) {
    const unsigned char values[6] = {0x00, 0x01, 0x02, 0x03, 0x20, 0x30};
    std::mt19937 rng(302);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> noise(0, 255);
    for (int w = 21; w <= QR_MAX_WIDTH; ++w) {
        for (int trial = 0; trial < 60; ++trial) {
            ModuleMatrix m;
            for (int x = 0; x < QR_MAX_WIDTH; ++x) {
                for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                    m[x][y] =
                        static_cast<unsigned char>(x < w && y < w ? values[pick(rng)] : noise(rng));
                }
            }
            ASSERT_EQ(Penalty(m, w), ReferencePenalty(m, w)) << Describe(m, w);
        }
    }
}

// Lines assembled from finder cores, short light margins and runs, laid out
// as rows or as columns, so that the finder-like rule meets every
// combination of neighbours and margins near the edges and in the middle.
TEST(PenaltyReference, AgreesOnPatternRichMatrices) {
    const char *const tokens[] = {"#.###.#", "....", "...", ".", "#", "#####", "..", "##"};
    std::mt19937 rng(303);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int w = 21; w <= QR_MAX_WIDTH; ++w) {
        for (int trial = 0; trial < 60; ++trial) {
            const bool columns = trial % 2 == 0;
            ModuleMatrix m;
            Clear(m);
            for (int line = 0; line < w; ++line) {
                std::string modules;
                while (static_cast<int>(modules.size()) < w) {
                    modules += tokens[pick(rng)];
                }
                modules.resize(w);
                SetLine(m, columns, line, modules);
            }
            ASSERT_EQ(Penalty(m, w), ReferencePenalty(m, w)) << Describe(m, w);
        }
    }
}

// Matrices of real encodings, under each of the eight masks as the mask
// search sees them, and in their finished form.
TEST(PenaltyReference, AgreesOnRealSymbols) {
    const char *const texts[] = {
        "01234567",
        "HELLO WORLD",
        "https://example.com/a/b?c=d&e=f",
        "\x93\xfa\x96\x7b\x8c\xea mixed 12345 TEXT",
        "The quick brown fox jumps over the lazy dog 0123456789 THE QUICK BROWN FOX",
    };
    unsigned char bitmap[QR_OUTPUT_BYTES];
    for (const char *text : texts) {
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            for (int version = 1; version <= QR_MAX_VERSION; ++version) {
                if (EncodeData(level, version, text, 0, bitmap) < 0) {
                    continue; // the text does not fit this version at this level
                }
                const int w = g_state.m_nSymbleSize;
                ASSERT_EQ(w, 4 * version + 17);
                ASSERT_EQ(Penalty(g_state.m_byModuleData, w),
                          ReferencePenalty(g_state.m_byModuleData, w))
                    << Describe(g_state.m_byModuleData, w);

                ModuleMatrix m;
                BuildUnmasked(m, g_state.m_byAllCodeWord);
                for (int mask = 0; mask < 8; ++mask) {
                    qrenc::SetMaskingPattern(mask, m);
                    qrenc::SetFormatInfoPattern(mask, m);
                    const PenaltyParts parts = ReferencePenaltyParts(m, w);
                    // The three finders match in their middle three rows and columns.
                    EXPECT_GE(parts.finderLike, 18 * 40);
                    ASSERT_EQ(Penalty(m, w), parts.Total())
                        << "mask " << mask << ", " << Describe(m, w);
                }
            }
        }
    }
}

} // namespace
