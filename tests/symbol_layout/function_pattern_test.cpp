// Function patterns of versions 1 to 8: finders, separators, the reserved
// format area, timing, alignment and version information (ISO/IEC 18004).
#include "layout_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qrtest;
using qrenc::MODULE_FUNCTION;

// Both function bytes carry 0x20 and dark adds 0x10, which leaves 0 to mean a free module.
constexpr unsigned char kLight = 0x20;
constexpr unsigned char kDark = 0x30;

// A module position, x being the column and y the row; the finder test also uses it for top left
// corners.
struct Centre {
    int x, y;
};

// Alignment centres drawn per version; (6, 6) and the centres that fall on
// a finder are never drawn.
const std::vector<Centre> kAlignmentCentres[9] = {
    {},
    {},
    {{18, 18}},
    {{22, 22}},
    {{26, 26}},
    {{30, 30}},
    {{34, 34}},
    {{22, 6}, {6, 22}, {22, 22}, {22, 38}, {38, 22}, {38, 38}},
    {{24, 6}, {6, 24}, {24, 24}, {24, 42}, {42, 24}, {42, 42}},
};

// Draws just the function patterns of one version into the shared g_state, without codewords or
// mask, so each test reads the state that codeword placement starts from.
class FunctionPatterns : public ::testing::TestWithParam<VersionFacts> {
  protected:
    void SetUp() override {
        PrepareState(GetParam());
        qrenc::SetFunctionModule(g_state.m_byModuleData);
    }
    unsigned char At(int x, int y) const {
        return g_state.m_byModuleData[x][y];
    }
    int W() const {
        return GetParam().width;
    }
};

// Walks the full array, so stray writes beyond the symbol are caught too. In version 1 the 21 x 21
// = 441 modules split into 233 function and 208 free ones, room for 26 codewords.
TEST_P(FunctionPatterns, CountsOfFunctionAndFreeModules) {
    int function = 0;
    int free = 0;
    for (int x = 0; x < QR_MAX_WIDTH; ++x) {
        for (int y = 0; y < QR_MAX_WIDTH; ++y) {
            const unsigned char b = At(x, y);
            if (x >= W() || y >= W()) {
                ASSERT_EQ(b, 0) << "outside the square at (" << x << ", " << y << ")";
                continue;
            }
            ASSERT_TRUE(b == 0 || b == kLight || b == kDark)
                << "byte " << int(b) << " at (" << x << ", " << y << ")";
            if (b == 0) {
                ++free;
            } else {
                ++function;
            }
        }
    }
    EXPECT_EQ(function, GetParam().functionModules);
    EXPECT_EQ(free, GetParam().freeModules);
}

// Holds at this stage because the format area is still uniformly light and the alignment and
// version patterns come in mirrored pairs. Each pair is compared once, with y below x.
TEST_P(FunctionPatterns, MatrixIsSymmetric) {
    for (int x = 0; x < W(); ++x) {
        for (int y = 0; y < x; ++y) {
            ASSERT_EQ(At(x, y), At(y, x)) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_P(FunctionPatterns, FindersAndSeparators) {
    const int w = W();
    // Top left corners of the three finders: for width 21 they are (0, 0), (14, 0) and (0, 14).
    const Centre corners[] = {{0, 0}, {w - 7, 0}, {0, w - 7}};
    for (const Centre c : corners) {
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                // Concentric squares: dark ring at distance 3, light at 2, dark core.
                const int ring = std::max(std::abs(i - 3), std::abs(j - 3));
                // Module (1, 3) has distance 2 from the centre and is light; (2, 3) has distance 1
                // and belongs to the dark core.
                EXPECT_EQ(At(c.x + j, c.y + i), ring == 2 ? kLight : kDark)
                    << "finder at (" << c.x << ", " << c.y << "), module " << j << ", " << i;
            }
        }
    }
    // Each separator is an L of two strips eight modules long. For width 21 they lie on rows and
    // columns 7 and 13, the lines next to the finders.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(At(7, i), kLight);
        EXPECT_EQ(At(i, 7), kLight);
        EXPECT_EQ(At(w - 8 + i, 7), kLight);
        EXPECT_EQ(At(w - 8, i), kLight);
        EXPECT_EQ(At(7, w - 8 + i), kLight);
        EXPECT_EQ(At(i, w - 8), kLight);
    }
}

TEST_P(FunctionPatterns, FormatAreaIsReservedLight) {
    const int w = W();
    for (int i = 0; i <= 8; ++i) {
        const unsigned char expected = i == 6 ? kDark : kLight; // crossed by timing
        EXPECT_EQ(At(8, i), expected) << "(8, " << i << ")";
        EXPECT_EQ(At(i, 8), expected) << "(" << i << ", 8)";
    }
    // The second copy of the format area is split between column 8 and row 8. It includes (8, w -
    // 8), which the standard makes dark in a finished symbol but which is only reserved here.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(At(8, w - 8 + i), kLight) << "(8, " << w - 8 + i << ")";
        EXPECT_EQ(At(w - 8 + i, 8), kLight) << "(" << w - 8 + i << ", 8)";
    }
}

TEST_P(FunctionPatterns, TimingPatternsAlternate) {
    const int w = W();
    // The range is the stretch between the separators: for width 21, positions 8 to 12 read dark,
    // light, dark, light, dark.
    for (int i = 8; i <= w - 9; ++i) {
        const unsigned char expected = i % 2 == 0 ? kDark : kLight;
        EXPECT_EQ(At(i, 6), expected) << "(" << i << ", 6)";
        EXPECT_EQ(At(6, i), expected) << "(6, " << i << ")";
    }
}

TEST_P(FunctionPatterns, AlignmentPatterns) {
    // The table is indexed by the version number itself, so entry 0 is a filler. Version 1 has an
    // empty list and passes without a check.
    for (const Centre c : kAlignmentCentres[GetParam().version]) {
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                // Distance 0 is the dark centre, 1 the light ring and 2 the dark border. On row or
                // column 6 this agrees with the timing pattern, since the centres there have even
                // coordinates.
                const int ring = std::max(std::abs(dx), std::abs(dy));
                EXPECT_EQ(At(c.x + dx, c.y + dy), ring == 1 ? kLight : kDark)
                    << "alignment at (" << c.x << ", " << c.y << "), offset " << dx << ", " << dy;
            }
        }
    }
}

// Bit k of the version word lies at (k / 3, w - 11 + k % 3) and, mirrored,
// at (w - 11 + k % 3, k / 3).
TEST_P(FunctionPatterns, VersionInformationBlocks) {
    const int w = W();
    const int version = GetParam().version;
    int lowerLeft = 0;
    int upperRight = 0;
    // Going from bit 17 down puts bit k back at position k after the shifts. At width 45, bit 17
    // is read from (5, 36) and its mirror (36, 5).
    for (int k = 17; k >= 0; --k) {
        const unsigned char a = At(k / 3, w - 11 + k % 3);
        const unsigned char b = At(w - 11 + k % 3, k / 3);
        // Versions below 7 carry no version information, so these modules must stay free for
        // codewords.
        if (version < 7) {
            EXPECT_EQ(a, 0) << "bit " << k;
            EXPECT_EQ(b, 0) << "bit " << k;
            continue;
        }
        ASSERT_TRUE(a == kLight || a == kDark);
        ASSERT_TRUE(b == kLight || b == kDark);
        lowerLeft = lowerLeft << 1 | (a == kDark);
        upperRight = upperRight << 1 | (b == kDark);
    }
    // The upper six of the 18 bits are the version number: 0x07C94 >> 12 is 7 and 0x085BC >> 12 is
    // 8. The lower twelve are its check bits.
    if (version == 7) {
        EXPECT_EQ(lowerLeft, 0x07C94);
    }
    if (version == 8) {
        EXPECT_EQ(lowerLeft, 0x085BC);
    }
    EXPECT_EQ(upperRight, lowerLeft);
}

INSTANTIATE_TEST_SUITE_P(Versions1To8, FunctionPatterns, ::testing::ValuesIn(kVersions),
                         [](const auto &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// Checks the bit order independently of the k / 3 formula. Row r holds bits r, r + 3, up to r + 15
// from left to right; for 0x07C94, row 0 takes bits 0, 3, 6, 9, 12 and 15, of which only bit 12 is
// set, giving 000010.
TEST(VersionPattern, Version7LowerLeftBlockReadsRowByRow) {
    PrepareState(kVersions[6]);
    qrenc::SetVersionPattern(g_state.m_byModuleData);
    const char *const rows[3] = {"000010", "011110", "100110"};
    for (int r = 0; r < 3; ++r) {
        std::string read;
        for (int x = 0; x < 6; ++x) {
            read += g_state.m_byModuleData[x][45 - 11 + r] == kDark ? '1' : '0';
        }
        EXPECT_EQ(read, rows[r]) << "row " << 45 - 11 + r;
    }
}

// This rule is what keeps alignment patterns off the finders, whose modules are already occupied,
// while still letting them cross the timing lines.
TEST(AlignmentPattern, OnlyTheCentreDecidesWhetherItIsDrawn) {
    ModuleMatrix m;

    // An occupied centre: nothing is drawn.
    Clear(m);
    m[10][10] = kLight;
    qrenc::SetAlignmentPattern(10, 10, m);
    for (int x = 0; x < QR_MAX_WIDTH; ++x) {
        for (int y = 0; y < QR_MAX_WIDTH; ++y) {
            ASSERT_EQ(m[x][y], x == 10 && y == 10 ? kLight : 0) << "(" << x << ", " << y << ")";
        }
    }

    // A free centre: the whole 5 x 5 area is written, function modules included.
    Clear(m);
    // Both presets are the opposite of what the pattern puts there, so the checks below prove that
    // they were overwritten.
    m[11][10] = kDark;  // on the light ring
    m[12][12] = kLight; // on the dark ring
    qrenc::SetAlignmentPattern(10, 10, m);
    EXPECT_EQ(m[11][10], kLight);
    EXPECT_EQ(m[12][12], kDark);
    EXPECT_EQ(m[10][10], kDark);
    // Three columns from the centre, just outside the 5 x 5 area, so it must stay untouched.
    EXPECT_EQ(m[13][10], 0);
}

} // namespace
