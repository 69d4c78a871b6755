// The eight data masks and the BCH-coded format information (ISO/IEC 18004).
#include "layout_test_util.h"
#include "penalty_reference.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

// A module the format writer has set to light holds just the function flag 0x20; a dark one adds
// 0x10, which IsDark tests through 0x11. The tests compare whole bytes, so a right colour without
// the function flag still fails.
constexpr unsigned char kLight = 0x20;
constexpr unsigned char kDark = 0x30;

// An array parameter decays to a pointer, so the size has to come from the type; sizeof a would
// compare a few bytes only. The comparison covers the whole storage, including bytes outside the
// symbol's square, so both matrices must be fully initialised.
bool SameMatrix(const ModuleMatrix a, const ModuleMatrix b) {
    return std::memcmp(a, b, sizeof(ModuleMatrix)) == 0;
}

class Masking : public ::testing::TestWithParam<VersionFacts> {
  protected:
    // PrepareState must come first, because BuildUnmasked reads the version and width from
    // g_state. The seed depends on the version alone (201 for version 1), so a failing case sees
    // the same codewords when run again.
    void SetUp() override {
        PrepareState(GetParam());
        std::mt19937 rng(200 + GetParam().version);
        const auto words = RandomCodewords(rng);
        BuildUnmasked(unmasked_, words.data());
    }
    // Filled by SetUp and then left alone: each test masks a copy, so every mask starts from the
    // same modules.
    ModuleMatrix unmasked_;
};

// Bit 0 becomes bit 1 XOR the condition of ISO/IEC 18004 (i = row, j =
// column); function modules and everything outside the square stay as they
// were, also when another mask was applied before.
TEST_P(Masking, EveryConditionMatchesReference) {
    const int w = GetParam().width;
    for (int mask = 0; mask < 8; ++mask) {
        ModuleMatrix m;
        std::memcpy(m, unmasked_, sizeof m);
        // A different mask goes on first (mask 6 is preceded by mask 1), leaving colours in bit 0
        // that the mask under test has to replace.
        qrenc::SetMaskingPattern((mask + 3) % 8, m);
        qrenc::SetMaskingPattern(mask, m);
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                const unsigned char before = unmasked_[x][y];
                unsigned char expected = before;
                if (x < w && y < w && (before & qrenc::MODULE_FUNCTION) == 0) {
                    const bool data = (before & qrenc::MODULE_DATA) != 0;
                    // The matrix is indexed column first, while the reference takes row then
                    // column, hence y before x. For a data byte 0x02 the result is 0x02 where the
                    // condition holds and 0x03 where it does not; 0x00 becomes 0x01 where it
                    // holds.
                    expected = static_cast<unsigned char>(
                        (before & ~qrenc::MODULE_MASKED) |
                        (data != ReferenceMaskCondition(mask, y, x) ? qrenc::MODULE_MASKED : 0));
                }
                ASSERT_EQ(m[x][y], expected) << "mask " << mask << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_P(Masking, NumbersOutside0To6ActAsMask7) {
    ModuleMatrix seven;
    std::memcpy(seven, unmasked_, sizeof seven);
    qrenc::SetMaskingPattern(7, seven);
    // Several of these tell a fallback to 7 from a reduction modulo 8: 8, 256 and -8 would then
    // act as mask 0, and 9 as mask 1.
    for (int number : {8, 9, 15, 100, 256, -1, -8, INT_MIN, INT_MAX}) {
        ModuleMatrix m;
        std::memcpy(m, unmasked_, sizeof m);
        qrenc::SetMaskingPattern(number, m);
        EXPECT_TRUE(SameMatrix(m, seven)) << "mask number " << number;
    }
}

// Masking derives the colour from the data bit each time, so the last mask
// applied alone decides the matrix.
TEST_P(Masking, LastMaskAppliedDecides) {
    for (int first = 0; first < 8; ++first) {
        // The pairs include a mask followed by itself, where an implementation that toggled the
        // colour in place would cancel out and return to the unmasked matrix.
        for (int second = 0; second < 8; ++second) {
            ModuleMatrix once;
            std::memcpy(once, unmasked_, sizeof once);
            qrenc::SetMaskingPattern(second, once);

            ModuleMatrix twice;
            std::memcpy(twice, unmasked_, sizeof twice);
            qrenc::SetMaskingPattern(first, twice);
            qrenc::SetMaskingPattern(second, twice);
            ASSERT_TRUE(SameMatrix(once, twice)) << first << " then " << second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions1To8, Masking, ::testing::ValuesIn(kVersions),
                         [](const auto &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// Module of bit k (0 = least significant) of the format word.
struct Pos {
    int x, y;
};
// Bits 0 to 7 run down column 8 and bits 8 to 14 run left along row 8. Both legs step over the
// timing patterns: bit 6 sits at row 7 instead of 6, and bit 9 at column 5 instead of 6. k must be
// 0 to 14.
Pos FirstCopy(int k) {
    static const Pos kPositions[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                       {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                       {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    return kPositions[k];
}
// Bits 0 to 7 run left from the right edge in row 8, and bits 8 to 14 run down column 8 to the
// bottom edge. For width 21 that is (20, 8) to (13, 8), then (8, 14) to (8, 20); the dark module
// at (8, 13) lies just above bit 8.
Pos SecondCopy(int k, int w) {
    return k < 8 ? Pos{w - 1 - k, 8} : Pos{8, w - 15 + k};
}

// Reads one copy as a string, bit 14 first; '?' marks a byte that is not a
// function module.
std::string ReadFormat(const ModuleMatrix m, int w, bool second) {
    std::string bits;
    for (int k = 14; k >= 0; --k) {
        const Pos p = second ? SecondCopy(k, w) : FirstCopy(k);
        const unsigned char b = m[p.x][p.y];
        bits += b == kDark ? '1' : b == kLight ? '0' : '?';
    }
    return bits;
}

struct FormatCase {
    int level;
    int mask;
    const char *word;
};

// Words are written bit 14 first, as ReadFormat returns them. Level M with mask 0 has five zero
// data bits and so zero check bits, which leaves the XOR pattern 0x5412 itself: 101010000010010.
const FormatCase kPublishedWords[] = {
    {LEVEL_H, 0, "001011010001001"}, {LEVEL_H, 1, "001001110111110"},
    {LEVEL_H, 2, "001110011100111"}, {LEVEL_H, 3, "001100111010000"},
    {LEVEL_H, 4, "000011101100010"}, {LEVEL_H, 5, "000001001010101"},
    {LEVEL_H, 6, "000110100001100"}, {LEVEL_H, 7, "000100000111011"},
    {LEVEL_L, 0, "111011111000100"}, {LEVEL_M, 0, "101010000010010"},
    {LEVEL_Q, 0, "011010101011111"},
};

TEST(FormatInfo, PublishedWordsInBothCopies) {
    // The smallest and largest widths, 21 and 49, because the second copy and the dark module move
    // with the width.
    for (const VersionFacts &v : {kVersions[0], kVersions[7]}) {
        for (const FormatCase &c : kPublishedWords) {
            PrepareState(v, c.level);
            qrenc::SetFunctionModule(g_state.m_byModuleData);
            qrenc::SetFormatInfoPattern(c.mask, g_state.m_byModuleData);
            const auto &m = g_state.m_byModuleData;
            EXPECT_EQ(ReadFormat(m, v.width, false), c.word)
                << "level " << c.level << " mask " << c.mask << " width " << v.width;
            EXPECT_EQ(ReadFormat(m, v.width, true), c.word)
                << "level " << c.level << " mask " << c.mask << " width " << v.width;
            EXPECT_EQ(m[8][v.width - 8], kDark);
        }
    }
}

// Every word carries the level bits (L 01, M 00, Q 11, H 10) and the mask in
// its top five bits and, once the XOR with 0x5412 is undone, is a multiple of
// the BCH generator 0x537.
TEST(FormatInfo, EveryLevelAndMaskIsACodeword) {
    const int kLevelBits[4] = {1, 0, 3, 2};
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            PrepareState(kVersions[2], level);
            qrenc::SetFormatInfoPattern(mask, g_state.m_byModuleData);
            const std::string bits = ReadFormat(g_state.m_byModuleData, 29, false);
            // std::stoi stops at the first character that is not a binary digit, or throws if
            // there is none before it, so a '?' has to end the test here.
            ASSERT_EQ(bits.find('?'), std::string::npos) << bits;
            ASSERT_EQ(bits, ReadFormat(g_state.m_byModuleData, 29, true));
            const int word = std::stoi(bits, nullptr, 2) ^ 0x5412;
            EXPECT_EQ(word >> 10, kLevelBits[level] << 3 | mask) << level << "/" << mask;
            int remainder = word;
            // Polynomial division modulo 2: the generator's top bit is bit 10, so shifting it by
            // bit - 10 clears the current leading bit. For level H, mask 0 the word is 0x429B; XOR
            // with 0x5370 gives 0x11EB, with 0x14DC gives 0x0537, and with 0x0537 gives 0.
            for (int bit = 14; bit >= 10; --bit) {
                if (remainder >> bit & 1) {
                    remainder ^= 0x537 << (bit - 10);
                }
            }
            EXPECT_EQ(remainder, 0) << "level " << level << " mask " << mask;
        }
    }
}

TEST(FormatInfo, LevelIndexesOutside0To2ActAsH) {
    // Index 4 cut to two bits would become level L, so it separates a fallback to H from such a
    // reduction. The expected word is the one listed for level H, mask 5.
    for (int level : {4, 7, -1}) {
        PrepareState(kVersions[0], level);
        qrenc::SetFormatInfoPattern(5, g_state.m_byModuleData);
        EXPECT_EQ(ReadFormat(g_state.m_byModuleData, 21, false), "000001001010101")
            << "level " << level;
    }
}

TEST(FormatInfo, EndBitsAndDarkModuleForWidth21) {
    // A reference to the global matrix, so each PrepareState below also wipes the modules written
    // before it.
    ModuleMatrix &m = g_state.m_byModuleData;
    // Level H, mask 0: bit 0 is 1 and bit 14 is 0.
    PrepareState(kVersions[0], LEVEL_H);
    qrenc::SetFormatInfoPattern(0, m);
    // Bit 0 and bit 14 differ in both cases, so a copy written in reverse bit order fails at its
    // two ends.
    EXPECT_EQ(m[8][0], kDark);
    EXPECT_EQ(m[20][8], kDark);
    EXPECT_EQ(m[0][8], kLight);
    EXPECT_EQ(m[8][20], kLight);
    EXPECT_EQ(m[8][13], kDark);
    // Level L, mask 0: bit 0 is 0 and bit 14 is 1.
    PrepareState(kVersions[0], LEVEL_L);
    qrenc::SetFormatInfoPattern(0, m);
    EXPECT_EQ(m[8][0], kLight);
    EXPECT_EQ(m[20][8], kLight);
    EXPECT_EQ(m[0][8], kDark);
    EXPECT_EQ(m[8][20], kDark);
    EXPECT_EQ(m[8][13], kDark);
}

// The writer touches the 30 format modules and the dark module only, and a
// later call replaces an earlier one completely.
TEST(FormatInfo, WritesOnly31ModulesAndOverwritesEarlierCall) {
    for (const VersionFacts &v : kVersions) {
        PrepareState(v, LEVEL_Q);
        ModuleMatrix fresh;
        Clear(fresh);
        qrenc::SetFormatInfoPattern(6, fresh);

        std::vector<bool> expected(QR_MAX_WIDTH * QR_MAX_WIDTH, false);
        for (int k = 0; k < 15; ++k) {
            const Pos a = FirstCopy(k);
            const Pos b = SecondCopy(k, v.width);
            expected[a.x * QR_MAX_WIDTH + a.y] = true;
            expected[b.x * QR_MAX_WIDTH + b.y] = true;
        }
        expected[8 * QR_MAX_WIDTH + v.width - 8] = true;
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                const unsigned char b = fresh[x][y];
                if (expected[x * QR_MAX_WIDTH + y]) {
                    EXPECT_TRUE(b == kLight || b == kDark) << "(" << x << ", " << y << ")";
                } else {
                    EXPECT_EQ(b, 0) << "(" << x << ", " << y << ")";
                }
            }
        }

        ModuleMatrix repeated;
        Clear(repeated);
        // Only the level changes; the width in g_state must stay, or the second copy would land
        // elsewhere. The top five bits go from 11100 (level L, mask 1) to 01011 (level Q, mask 6),
        // so the second call has to turn bits 14 and 12 light again as well as darken bits 11 and
        // 10.
        g_state.m_nLevel = LEVEL_L;
        qrenc::SetFormatInfoPattern(1, repeated);
        g_state.m_nLevel = LEVEL_Q;
        qrenc::SetFormatInfoPattern(6, repeated);
        EXPECT_TRUE(SameMatrix(repeated, fresh)) << "version " << v.version;
    }
}

} // namespace
