// Function patterns of versions 1 to 40: finders, separators, the reserved
// format area, timing, alignment and version information (ISO/IEC 18004),
// drawn by DrawFunctionPatterns into buffers of several strides.
#include "layout_test_util.h"
#include "module_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

// A function module is marked by a non-zero byte, light or dark, and 0 means free. That is why the
// tests below can tell a light function module from a module still open to codewords.
constexpr unsigned char kLight = 0x20;
constexpr unsigned char kDark = 0x30;
// Filler for the bytes of a column beyond the symbol width. It differs from 0, 0x20 and 0x30, so a
// write that runs past the square shows in OutsideIs.
constexpr unsigned char kOutside = 0xA5;

// Every version drawn once per stride of StridesFor, each symbol on its own.
struct DrawnVersion {
    // Expected counts for the version, held beside the symbols so that a test can compare the two
    // without looking the version up again.
    VersionFacts facts;
    std::vector<Modules> symbols;
};

// The symbols are drawn once, on the first call, and shared by the tests that loop over them. The
// reference is const because a test that changed a symbol would change it for the tests that run
// later.
const std::vector<DrawnVersion> &Drawn() {
    static const std::vector<DrawnVersion> drawn = [] {
        std::vector<DrawnVersion> all;
        for (const VersionFacts &v : AllVersions()) {
            all.push_back({v, {}});
            for (int stride : StridesFor(v.width)) {
                // The square starts at 0 and only the rest of each column gets kOutside.
                // DrawFunctionPatterns needs that start, since DrawAlignment takes a non-zero
                // centre as occupied.
                all.back().symbols.emplace_back(v.width, stride, kOutside);
                qrenc::DrawFunctionPatterns(all.back().symbols.back().View(), v.version);
            }
        }
        return all;
    }();
    return drawn;
}

TEST(FunctionPatterns, CountsOfFunctionAndFreeModules) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            int function = 0;
            int free = 0;
            for (int x = 0; x < d.facts.width; ++x) {
                for (int y = 0; y < d.facts.width; ++y) {
                    const unsigned char b = m.At(x, y);
                    // Checked before counting, because the branch below takes any non-zero byte as
                    // a function module and would count a stray value without complaint.
                    ASSERT_TRUE(b == 0 || b == kLight || b == kDark)
                        << "byte " << int(b) << " at (" << x << ", " << y << ")";
                    if (b == 0) {
                        ++free;
                    } else {
                        ++function;
                    }
                }
            }
            EXPECT_EQ(function, d.facts.functionModules);
            EXPECT_EQ(free, d.facts.freeModules);
            // The free modules hold the codewords and the remainder bits.
            EXPECT_EQ(free, 8 * d.facts.totalCodewords + d.facts.remainderModules);
            EXPECT_TRUE(m.OutsideIs(kOutside)) << "a byte below the square changed";
        }
    }
}

// Compares the squares alone, as the buffers differ in length. MatrixIsSymmetric relies on this
// result when it looks at a single stride per version.
TEST(FunctionPatterns, EveryStrideDrawsTheSameSquare) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        for (const Modules &m : d.symbols) {
            EXPECT_TRUE(m.SameSquare(d.symbols.front())) << "stride " << m.stride;
        }
    }
}

// Symmetry about the main diagonal holds at this stage because the format area is still light
// throughout and the two version blocks mirror each other. Real format bits would break it.
TEST(FunctionPatterns, MatrixIsSymmetric) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const Modules &m = d.symbols.back();
        for (int x = 0; x < d.facts.width; ++x) {
            // Stopping at y < x visits each mirrored pair once and leaves out the diagonal, where
            // a module would be compared with itself.
            for (int y = 0; y < x; ++y) {
                ASSERT_EQ(m.At(x, y), m.At(y, x)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(FunctionPatterns, FindersAndSeparators) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const int w = d.facts.width;
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            // These are the top-left modules of the finders, not their middles, although the type
            // is Centre. In a symbol of width 21 they are (0, 0), (14, 0) and (0, 14).
            const Centre corners[] = {{0, 0}, {w - 7, 0}, {0, w - 7}};
            for (const Centre c : corners) {
                for (int i = 0; i < 7; ++i) {
                    for (int j = 0; j < 7; ++j) {
                        // Concentric squares: dark ring at distance 3, light at 2, dark core.
                        const int ring = std::max(std::abs(i - 3), std::abs(j - 3));
                        ASSERT_EQ(m.At(c.x + j, c.y + i), ring == 2 ? kLight : kDark)
                            << "finder at (" << c.x << ", " << c.y << "), module " << j << ", "
                            << i;
                    }
                }
            }
            // Each finder has two separator strips of eight modules, which meet at its inner
            // corner. At width 21 the upper right finder covers columns 14 to 20, so its strips
            // are column 13 and row 7.
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(m.At(7, i), kLight);
                EXPECT_EQ(m.At(i, 7), kLight);
                EXPECT_EQ(m.At(w - 8 + i, 7), kLight);
                EXPECT_EQ(m.At(w - 8, i), kLight);
                EXPECT_EQ(m.At(7, w - 8 + i), kLight);
                EXPECT_EQ(m.At(i, w - 8), kLight);
            }
        }
    }
}

TEST(FunctionPatterns, FormatAreaIsReservedLight) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const int w = d.facts.width;
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            // The copy around the upper left finder is an L along column 8 and row 8, meeting at
            // (8, 8). Index 6 is where each arm meets a timing line, which is dark at even
            // positions.
            for (int i = 0; i <= 8; ++i) {
                const unsigned char expected = i == 6 ? kDark : kLight; // crossed by timing
                EXPECT_EQ(m.At(8, i), expected) << "(8, " << i << ")";
                EXPECT_EQ(m.At(i, 8), expected) << "(" << i << ", 8)";
            }
            for (int i = 0; i < 8; ++i) {
                // At i = 0 this is (8, w - 8), the module that the standard keeps dark in a
                // finished symbol. Here it is still expected light, like the rest of the reserved
                // area.
                EXPECT_EQ(m.At(8, w - 8 + i), kLight) << "(8, " << w - 8 + i << ")";
                EXPECT_EQ(m.At(w - 8 + i, 8), kLight) << "(" << w - 8 + i << ", 8)";
            }
        }
    }
}

TEST(FunctionPatterns, TimingPatternsAlternate) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const int w = d.facts.width;
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            // The range lies between the separators, 8 to 12 at width 21. Widths are odd, so both
            // ends are even and dark. Alignment patterns centred on row or column 6 fit in without
            // an exception: their centres are even, and their middle line also alternates,
            // starting and ending dark.
            for (int i = 8; i <= w - 9; ++i) {
                const unsigned char expected = i % 2 == 0 ? kDark : kLight;
                ASSERT_EQ(m.At(i, 6), expected) << "(" << i << ", 6)";
                ASSERT_EQ(m.At(6, i), expected) << "(6, " << i << ")";
            }
        }
    }
}

// Each centre of Annex E carries a 5 x 5 pattern, and no other module away
// from the finders, separators, timing, format and version areas is a
// function module.
TEST(FunctionPatterns, AlignmentPatternsAtTheCentresOfAnnexE) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const int w = d.facts.width;
        const std::vector<Centre> centres = AlignmentPatternCentres(d.facts.version);
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            // One flag per module at index x * w + y, independent of the stride. It records what
            // the listed centres account for, so that the second pass can demand that everything
            // else is free.
            std::vector<bool> covered(static_cast<size_t>(w * w), false);
            for (const Centre c : centres) {
                for (int dx = -2; dx <= 2; ++dx) {
                    for (int dy = -2; dy <= 2; ++dy) {
                        const int ring = std::max(std::abs(dx), std::abs(dy));
                        ASSERT_EQ(m.At(c.x + dx, c.y + dy), ring == 1 ? kLight : kDark)
                            << "alignment at (" << c.x << ", " << c.y << "), offset " << dx << ", "
                            << dy;
                        covered[static_cast<size_t>((c.x + dx) * w + c.y + dy)] = true;
                    }
                }
            }
            const bool versionBlocks = d.facts.version >= 7;
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < w; ++y) {
                    // The 9 x 9 corner and the two 9 x 8 ones take in finder, separator and format
                    // area together. Their contents have tests of their own and are only excluded
                    // here.
                    const bool nearFinder =
                        (x <= 8 && y <= 8) || (x >= w - 8 && y <= 8) || (x <= 8 && y >= w - 8);
                    // Excluded from version 7 on only, so a block drawn for a smaller version
                    // fails the check for free modules. For version 7, with width 45, the lower
                    // left block is columns 0 to 5 of rows 34 to 36.
                    const bool versionBlock =
                        versionBlocks && ((x < 6 && y >= w - 11 && y < w - 8) ||
                                          (y < 6 && x >= w - 11 && x < w - 8));
                    if (nearFinder || versionBlock || x == 6 || y == 6 ||
                        covered[static_cast<size_t>(x * w + y)]) {
                        continue;
                    }
                    // Catches a pattern that is drawn in excess or out of place, which the check
                    // at the listed centres alone would not notice.
                    ASSERT_EQ(m.At(x, y), 0) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Bit k of the version word lies at (k / 3, w - 11 + k % 3) and, mirrored,
// at (w - 11 + k % 3, k / 3); below version 7 both blocks stay free.
TEST(FunctionPatterns, VersionInformationBlocksOfAnnexD) {
    for (const DrawnVersion &d : Drawn()) {
        SCOPED_TRACE(testing::Message() << "version " << d.facts.version);
        const int w = d.facts.width;
        const int version = d.facts.version;
        for (const Modules &m : d.symbols) {
            SCOPED_TRACE(testing::Message() << "stride " << m.stride);
            int lowerLeft = 0;
            int upperRight = 0;
            // Reading from bit 17 down lets each step shift the word left and append one bit. At
            // width 45, bit 17 of the lower left block is at (5, 36) and bit 0 at (0, 34).
            for (int k = 17; k >= 0; --k) {
                const unsigned char a = m.At(k / 3, w - 11 + k % 3);
                const unsigned char b = m.At(w - 11 + k % 3, k / 3);
                if (version < 7) {
                    EXPECT_EQ(a, 0) << "bit " << k;
                    EXPECT_EQ(b, 0) << "bit " << k;
                    continue;
                }
                // A free module would otherwise pass as a 0 bit, since the words below only ask
                // whether a byte is dark.
                ASSERT_TRUE(a == kLight || a == kDark);
                ASSERT_TRUE(b == kLight || b == kDark);
                lowerLeft = lowerLeft << 1 | (a == kDark);
                upperRight = upperRight << 1 | (b == kDark);
            }
            // Below version 7 nothing was appended and both words are still 0, so VersionWord has
            // to return 0 for those versions as well.
            EXPECT_EQ(lowerLeft, VersionWord(version)) << std::hex << lowerLeft;
            EXPECT_EQ(upperRight, VersionWord(version)) << std::hex << upperRight;
        }
    }
}

// The hand counts of versions 1 to 8 agree with the pattern-by-pattern
// count and the codeword table.
TEST(VersionFactsTable, HandCountsOfVersions1To8AgreeWithTheFormula) {
    for (const VersionFacts &v : kVersions) {
        const VersionFacts f = FactsOf(v.version);
        EXPECT_EQ(f.width, v.width) << "version " << v.version;
        EXPECT_EQ(f.functionModules, v.functionModules) << "version " << v.version;
        EXPECT_EQ(f.freeModules, v.freeModules) << "version " << v.version;
        EXPECT_EQ(f.totalCodewords, v.totalCodewords) << "version " << v.version;
        EXPECT_EQ(f.remainderModules, v.remainderModules) << "version " << v.version;
    }
}

// The version words are codewords of the (18, 6) BCH code of Annex D: the
// version in the top six bits and, below it, the remainder of its division
// by x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1.
TEST(VersionFactsTable, VersionWordsAreBchCodewords) {
    for (int version = 7; version <= QR_VERSION_MAX_FULL; ++version) {
        const int word = VersionWord(version);
        EXPECT_EQ(word >> 12, version);
        int remainder = word;
        // Long division over GF(2): wherever the leading bit is set, the divisor 0x1F25 is aligned
        // with it and XORed away. For version 7 the word is 0x7C94, bit 14 is the first one set,
        // and 0x1F25 << 2 equals 0x7C94, so the remainder is 0 after one step.
        for (int bit = 17; bit >= 12; --bit) {
            if (remainder >> bit & 1) {
                remainder ^= 0x1F25 << (bit - 12);
            }
        }
        EXPECT_EQ(remainder, 0) << "version " << version;
    }
}

// The drawn blocks of version 7 read row by row as in the figure of Annex D.
TEST(VersionInfo, Version7LowerLeftBlockReadsRowByRow) {
    for (int stride : {45, 49, 177}) {
        Modules m(45, stride);
        qrenc::DrawVersionInfo(m.View(), 7);
        // Columns advance by three bits, so row r shows bits r, r + 3 up to r + 15 with the lowest
        // on the left. For 0x7C94 the first row holds bits 0, 3, 6, 9, 12 and 15, of which only
        // bit 12 is set: 000010.
        const char *const rows[3] = {"000010", "011110", "100110"};
        for (int r = 0; r < 3; ++r) {
            std::string read;
            for (int x = 0; x < 6; ++x) {
                // Light and free modules both read as 0 here. VersionInformationBlocksOfAnnexD
                // tells them apart.
                read += m.At(x, 45 - 11 + r) == kDark ? '1' : '0';
            }
            EXPECT_EQ(read, rows[r]) << "row " << 45 - 11 + r << ", stride " << stride;
        }
    }
}

TEST(Finder, DrawsSevenBySevenAtAnyCorner) {
    Modules m(41, 177, kOutside);
    // Different x and y offsets make swapped coordinates visible, and the position away from the
    // edges leaves free modules on every side.
    qrenc::DrawFinder(m.View(), 30, 17);
    for (int x = 0; x < 41; ++x) {
        for (int y = 0; y < 41; ++y) {
            const bool inside = x >= 30 && x < 37 && y >= 17 && y < 24;
            if (!inside) {
                // The modules next to the finder must stay free too: DrawFinder draws no
                // separator, so its caller has to provide one.
                ASSERT_EQ(m.At(x, y), 0) << "(" << x << ", " << y << ")";
                continue;
            }
            const int ring = std::max(std::abs(x - 33), std::abs(y - 20));
            ASSERT_EQ(m.At(x, y), ring == 2 ? kLight : kDark) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(m.OutsideIs(kOutside));
}

TEST(AlignmentPattern, OnlyTheCentreDecidesWhetherItIsDrawn) {
    for (int stride : {21, 49, 100}) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        // An occupied centre: nothing is drawn.
        Modules m(21, stride, kOutside);
        // Any non-zero byte occupies the centre, even a light one. The order of drawing therefore
        // matters: once a timing line had taken (6, 22) in version 7, DrawAlignment would leave
        // out the pattern centred there.
        m.At(10, 10) = kLight;
        qrenc::DrawAlignment(m.View(), 10, 10);
        for (int x = 0; x < 21; ++x) {
            for (int y = 0; y < 21; ++y) {
                ASSERT_EQ(m.At(x, y), x == 10 && y == 10 ? kLight : 0)
                    << "(" << x << ", " << y << ")";
            }
        }

        // A free centre: the whole 5 x 5 area is written, function modules included.
        m.Clear();
        m.At(11, 10) = kDark;  // on the light ring
        m.At(12, 12) = kLight; // on the dark ring
        qrenc::DrawAlignment(m.View(), 10, 10);
        EXPECT_EQ(m.At(11, 10), kLight);
        EXPECT_EQ(m.At(12, 12), kDark);
        EXPECT_EQ(m.At(10, 10), kDark);
        // Three modules from the centre, the first one beyond the 5 x 5 area.
        EXPECT_EQ(m.At(13, 10), 0);
        EXPECT_TRUE(m.OutsideIs(kOutside));
    }
}

// --- The entries over the encoder record -----------------------------------

// SetFunctionModule draws the version of QR_m_nVersion at the width of
// m_nSymbleSize into the record's 49 x 49 matrix, and nothing outside it.
TEST(SetFunctionModule, DrawsTheRecordVersionInTheRecordMatrix) {
    for (const VersionFacts &v : kVersions) {
        PrepareState(v);
        std::memset(g_state.m_byModuleData, kOutside, sizeof g_state.m_byModuleData);
        // The first index is the column, so each memset clears the used part of one column. The
        // square must be 0 before drawing, because the filler byte at an alignment centre would
        // count as occupied.
        for (int x = 0; x < v.width; ++x) {
            std::memset(g_state.m_byModuleData[x], 0, v.width);
        }
        qrenc::SetFunctionModule(g_state.m_byModuleData);
        // The reference has a stride equal to the width, while the record's columns are always 49
        // bytes apart. Agreement shows that the entry passes on the record's stride and not the
        // symbol width; for version 8 the two are the same.
        Modules expected(v.width, v.width);
        qrenc::DrawFunctionPatterns(expected.View(), v.version);
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                const bool inside = x < v.width && y < v.width;
                ASSERT_EQ(g_state.m_byModuleData[x][y], inside ? expected.At(x, y) : kOutside)
                    << "version " << v.version << " (" << x << ", " << y << ")";
            }
        }
    }
}

// SetVersionPattern draws the word of QR_m_nVersion (and nothing below 7).
TEST(SetVersionPattern, DrawsTheRecordVersion) {
    // Versions 6, 7 and 8 lie on both sides of the threshold. For version 6 nothing is drawn and
    // the word must read 0, which needs PrepareState to leave no dark byte in the block.
    for (const VersionFacts &v : {kVersions[5], kVersions[6], kVersions[7]}) {
        PrepareState(v);
        qrenc::SetVersionPattern(g_state.m_byModuleData);
        int word = 0;
        for (int k = 17; k >= 0; --k) {
            word = word << 1 | (g_state.m_byModuleData[k / 3][v.width - 11 + k % 3] == kDark);
        }
        EXPECT_EQ(word, VersionWord(v.version)) << "version " << v.version;
    }
}

} // namespace
