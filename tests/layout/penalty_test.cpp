// Mask penalty: hand-computed scores for each rule, and agreement of
// ScorePenalty and its plain form with the literal reference on random and
// real matrices of every width.
//
// Most hand cases edit one line of a checkerboard. A checkerboard scores 0,
// and rewriting one middle line of it cannot make the crossing lines score:
// they get at most three equal modules in a row, every 2 x 2 block still
// holds two different neighbours of an untouched line, and a finder-like core
// in a crossing line has alternating modules around it, so never a margin.
// The light share stays between 46 and 54 percent. The score is then that of
// the edited line alone.
#include "layout_test_util.h"
#include "module_matrix.h"
#include "penalty_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

constexpr int kW = 21;

// ScorePenalty of the square (one kernel: the tests compare it with fixed
// scores and with the plain reference).
int Penalty(Modules &m) {
    std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(m.width));
    return qrenc::ScorePenalty(m.View(), scratch.data());
}

void Fill(Modules &m, unsigned char value) {
    for (int x = 0; x < m.width; ++x) {
        std::memset(&m.At(x, 0), value, static_cast<size_t>(m.width));
    }
}

// Dark where x + y is even, so row 10 and column 10 read "#.#.#...#".
void Checkerboard(Modules &m) {
    for (int x = 0; x < m.width; ++x) {
        for (int y = 0; y < m.width; ++y) {
            m.At(x, y) = (x + y) % 2 == 0 ? 0x01 : 0x00;
        }
    }
}

// Writes a line of '#' (dark) and '.' (light) as row or column `index`.
void SetLine(Modules &m, bool column, int index, const std::string &modules) {
    for (size_t p = 0; p < modules.size(); ++p) {
        const unsigned char b = modules[p] == '#' ? 0x01 : 0x00;
        const int q = static_cast<int>(p);
        if (column) {
            m.At(index, q) = b;
        } else {
            m.At(q, index) = b;
        }
    }
}

// The hand cases run in a tight buffer and in one of stride 177 whose bytes
// below the square are dark, so that a read outside the square would score.
const int kHandStrides[] = {kW, qrenc::QR_MAX_FULL_WIDTH};

TEST(ScorePenalty, UniformSquares) {
    struct Case {
        int w;
        unsigned char module;
        int score;
    };
    // Runs 19 per line, 3 per 2 x 2 block, balance 100 for 21: 798 + 1200 + 100.
    const Case cases[] = {
        {21, 0x00, 2098},
        {21, 0x01, 2098},
        {21, 0x30, 2098},
        {21, 0x20, 2098},
        {21, 0x02, 2098},
        {25, 0x00, 2978},
        {25, 0x03, 2978},
        {49, 0x00, 11618},
        {49, 0x10, 11618},
        // Width 177: runs 175 x 354, blocks 3 x 176^2, balance 100.
        {177, 0x00, 61950 + 92928 + 100},
        {177, 0x01, 61950 + 92928 + 100},
    };
    for (const Case &c : cases) {
        for (int stride : {c.w, qrenc::QR_MAX_FULL_WIDTH}) {
            Modules m(c.w, stride, 0x11);
            Fill(m, c.module);
            EXPECT_EQ(Penalty(m), c.score)
                << "width " << c.w << ", byte " << int(c.module) << ", stride " << stride;
            EXPECT_EQ(ReferencePenalty(m.View()), c.score) << "width " << c.w;
        }
    }
}

// Bytes outside the w x w square belong to no symbol.
TEST(ScorePenalty, ReadsOnlyTheSquare) {
    Modules m(kW, 64, 0x01);
    EXPECT_EQ(Penalty(m), 2098);
}

// Dark means 0x10 or 0x01 set; the unmasked data bit 0x02 and the function
// flag 0x20 alone are light.
TEST(ScorePenalty, ColourComesFromDarkFlagsOnly) {
    const unsigned char light[3] = {0x00, 0x02, 0x20};
    const unsigned char dark[3] = {0x01, 0x03, 0x30};
    for (int stride : kHandStrides) {
        Modules m(kW, stride, 0x11);
        for (int x = 0; x < kW; ++x) {
            for (int y = 0; y < kW; ++y) {
                const int pick = (7 * x + 3 * y) % 3;
                m.At(x, y) = (x + y) % 2 == 0 ? dark[pick] : light[pick];
            }
        }
        EXPECT_EQ(Penalty(m), 0) << "stride " << stride;
    }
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

TEST(ScorePenalty, RunsAndFinderLikePatternsInOneLine) {
    for (const LineCase &c : kLineCases) {
        ASSERT_EQ(std::strlen(c.modules), static_cast<size_t>(kW));
        for (bool column : {false, true}) {
            for (int stride : kHandStrides) {
                Modules m(kW, stride, 0x11);
                Checkerboard(m);
                SetLine(m, column, 10, c.modules);
                const PenaltyParts parts = ReferencePenaltyParts(m.View());
                const std::string where = std::string(c.modules) +
                                          (column ? " as column" : " as row") + ", stride " +
                                          std::to_string(stride);
                EXPECT_EQ(parts.runs, c.runs) << where;
                EXPECT_EQ(parts.finderLike, c.finderLike) << where;
                EXPECT_EQ(parts.blocks + parts.balance, 0) << where;
                EXPECT_EQ(Penalty(m), c.runs + c.finderLike) << where;
            }
        }
    }
}

TEST(ScorePenalty, BlocksOverlap) {
    for (int stride : kHandStrides) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        Modules m(kW, stride, 0x11);

        // One 2 x 2 block inside a checkerboard: 3.
        Checkerboard(m);
        m.At(11, 10) = m.At(10, 11) = 0x01;
        EXPECT_EQ(ReferencePenaltyParts(m.View()).blocks, 3);
        EXPECT_EQ(Penalty(m), 3);

        // A 3 x 3 area in the corner holds four blocks: 12. Its rows and columns
        // run into the checkerboard for at most four modules.
        Checkerboard(m);
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                m.At(x, y) = 0x01;
            }
        }
        EXPECT_EQ(ReferencePenaltyParts(m.View()).blocks, 12);
        EXPECT_EQ(Penalty(m), 12);
    }
}

// Diagonal stripes: dark where (x + y) mod 3 is 0, and where it is 1 for the
// first `extraDark` such modules in column order. No run reaches three, no
// 2 x 2 block is uniform and no three dark modules are adjacent, so only the
// balance rule scores; the light count ranges from 147 to 294 for width 21.
void Stripes(Modules &m, int lightModules) {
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
            m.At(x, y) = dark ? 0x01 : 0x00;
        }
    }
}

TEST(ScorePenalty, BalanceCountsLightModulesWithTruncatedPercent) {
    struct Case {
        int light;
        int score;
    };
    const Case cases[] = {
        {242, 0},  {243, 10}, {203, 0},  {202, 10}, {220, 0},  {181, 10},
        {180, 20}, {264, 10}, {265, 20}, {147, 30}, {294, 30},
    };
    for (const Case &c : cases) {
        for (int stride : kHandStrides) {
            Modules m(kW, stride, 0x11);
            Stripes(m, c.light);
            const PenaltyParts parts = ReferencePenaltyParts(m.View());
            EXPECT_EQ(parts.runs + parts.blocks + parts.finderLike, 0) << c.light << " light";
            EXPECT_EQ(parts.balance, c.score) << c.light << " light";
            EXPECT_EQ(Penalty(m), c.score) << c.light << " light, stride " << stride;
        }
    }
}

// --- Agreement with the reference ------------------------------------------

std::string Describe(Modules &m) {
    const PenaltyParts p = ReferencePenaltyParts(m.View());
    std::string s = "width " + std::to_string(m.width) + ", stride " + std::to_string(m.stride) +
                    ", reference runs " + std::to_string(p.runs) + " blocks " +
                    std::to_string(p.blocks) + " finder-like " + std::to_string(p.finderLike) +
                    " balance " + std::to_string(p.balance) + "\n";
    for (int y = 0; y < m.width; ++y) {
        for (int x = 0; x < m.width; ++x) {
            s += IsDark(m.At(x, y)) ? '#' : '.';
        }
        s += '\n';
    }
    return s;
}

// Trials per width: many up to width 49, fewer beyond, where the plain
// reference is slow.
int TrialsFor(int w, int upTo49) {
    return w <= QR_MAX_WIDTH ? upTo49 : 6;
}

// The stride of a trial: tight, a few bytes more, or the largest width.
int StrideFor(int w, int trial) {
    const int strides[3] = {w, w + 5, qrenc::QR_MAX_FULL_WIDTH};
    return std::max(w, strides[trial % 3]);
}

// Independent 0/1 modules; the dark share varies from matrix to matrix so
// that long runs, uniform blocks and every balance band all occur.
TEST(PenaltyReference, AgreesOnRandomBinaryMatrices) {
    std::mt19937 rng(301);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int trial = 0; trial < TrialsFor(w, 120); ++trial) {
            const double darkShare = 0.05 + 0.9 * unit(rng);
            Modules m(w, StrideFor(w, trial), 0x01);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < w; ++y) {
                    m.At(x, y) = unit(rng) < darkShare ? 1 : 0;
                }
            }
            ASSERT_EQ(Penalty(m), ReferencePenalty(m.View())) << Describe(m);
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
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int trial = 0; trial < TrialsFor(w, 60); ++trial) {
            Modules m(w, StrideFor(w, trial));
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < m.stride; ++y) {
                    m.At(x, y) = static_cast<unsigned char>(y < w ? values[pick(rng)] : noise(rng));
                }
            }
            ASSERT_EQ(Penalty(m), ReferencePenalty(m.View())) << Describe(m);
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
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int trial = 0; trial < TrialsFor(w, 60); ++trial) {
            const bool columns = trial % 2 == 0;
            Modules m(w, StrideFor(w, trial / 2), 0x11);
            for (int line = 0; line < w; ++line) {
                std::string modules;
                while (static_cast<int>(modules.size()) < w) {
                    modules += tokens[pick(rng)];
                }
                modules.resize(static_cast<size_t>(w));
                SetLine(m, columns, line, modules);
            }
            ASSERT_EQ(Penalty(m), ReferencePenalty(m.View())) << Describe(m);
        }
    }
}

// Matrices of real symbols of every version, under each of the eight masks
// as the mask search sees them, and in their finished form.
TEST(PenaltyReference, AgreesOnRealSymbols) {
    std::mt19937 rng(304);
    for (const VersionFacts &v : AllVersions()) {
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            const auto codewords = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
            Modules m(v.width, StrideFor(v.width, level), 0x11);
            BuildUnmasked(m, v.version, codewords);
            for (int mask = 0; mask < 8; ++mask) {
                qrenc::ApplyMask(m.View(), mask);
                qrenc::DrawFormatInfo(m.View(), level, mask);
                const PenaltyParts parts = ReferencePenaltyParts(m.View());
                // The three finders match in their middle three rows and columns.
                EXPECT_GE(parts.finderLike, 18 * 40);
                ASSERT_EQ(Penalty(m), parts.Total()) << "mask " << mask << ", " << Describe(m);
            }
            qrenc::FinishModules(m.View());
            ASSERT_EQ(Penalty(m), ReferencePenalty(m.View())) << Describe(m);
        }
    }
}

// The bit kernel and the plain reference score alike on random flagged
// symbols of every width (under one mask each, every mask in turn), in tight
// buffers and in buffers of stride 177 with noise below the square.
TEST(PenaltyForms, KernelAgreesWithTheReferenceOnEveryWidth) {
    const unsigned char values[6] = {0x00, 0x01, 0x02, 0x03, 0x20, 0x30};
    std::mt19937 rng(305);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> noise(0, 255);
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int stride : {w, qrenc::QR_MAX_FULL_WIDTH}) {
            Modules m(w, stride);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < stride; ++y) {
                    m.At(x, y) = static_cast<unsigned char>(y < w ? values[pick(rng)] : noise(rng));
                }
            }
            std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(w));
            const int mask = (w + stride) % 8;
            qrenc::ApplyMask(m.View(), mask);
            const int fast = qrenc::ScorePenalty(m.View(), scratch.data());
            const int plain = ReferencePenalty(m.View());
            ASSERT_EQ(plain, fast) << "width " << w << " stride " << stride << " mask " << mask;
            ASSERT_GT(fast, 0);
        }
    }
}

// --- CountPenalty, the entry over the encoder record -------------------------

// CountPenalty scores the record's matrix at the width of m_nSymbleSize.
TEST(CountPenalty, ScoresTheSquareOfTheRecordWidth) {
    qrenc::ModuleMatrix m;
    std::memset(m, 0x01, sizeof m);
    for (int x = 0; x < kW; ++x) {
        std::memset(m[x], 0x00, kW);
    }
    g_state.m_nSymbleSize = kW;
    EXPECT_EQ(qrenc::CountPenalty(m), 2098);
    g_state.m_nSymbleSize = 49;
    // 21 x 21 light in a dark square of 49: runs, blocks, finder-like none.
    Modules same(49, 49);
    for (int x = 0; x < 49; ++x) {
        std::memcpy(&same.At(x, 0), m[x], 49);
    }
    EXPECT_EQ(qrenc::CountPenalty(m), ReferencePenalty(same.View()));
}

// A width outside 21 to 49 in the record is refused with 0, without reading.
TEST(CountPenalty, RefusesAWidthOutsideTheRecordRange) {
    qrenc::ModuleMatrix m;
    std::memset(m, 0x01, sizeof m);
    for (int w : {0, -1, 1, 20, 50, 177, 1000}) {
        g_state.m_nSymbleSize = w;
        EXPECT_EQ(qrenc::CountPenalty(m), 0) << "width " << w;
    }
}

} // namespace
