// FormatModule: the mask search and the finished 0/1 matrix.
#include "layout_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace qrtest;

// Penalty of each mask, each computed on a freshly built matrix.
std::array<int, 8> PenaltiesByMask(const unsigned char *codewords) {
    std::array<int, 8> penalties{};
    for (int mask = 0; mask < 8; ++mask) {
        ModuleMatrix m;
        // Masking changes the matrix in place, so each mask starts from a new build instead of the
        // previous mask's result.
        BuildUnmasked(m, codewords);
        qrenc::SetMaskingPattern(mask, m);
        // The format bits depend on the mask and are themselves scored, so they must be in place
        // before the penalty is counted.
        qrenc::SetFormatInfoPattern(mask, m);
        penalties[mask] = qrenc::CountPenalty(m);
    }
    return penalties;
}

// min_element returns the first of equal minima: if masks 1 and 2 share the lowest score, the
// result is 1.
int FirstLowest(const std::array<int, 8> &penalties) {
    return static_cast<int>(std::min_element(penalties.begin(), penalties.end()) -
                            penalties.begin());
}

// The finished symbol with `mask`: 1 for dark, 0 for light, 0 outside.
void ExpectedSymbol(const unsigned char *codewords, int mask, ModuleMatrix out) {
    BuildUnmasked(out, codewords);
    qrenc::SetMaskingPattern(mask, out);
    qrenc::SetFormatInfoPattern(mask, out);
    // The width comes from the shared g_state, so PrepareState has to run before this helper.
    const int w = g_state.m_nSymbleSize;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            out[x][y] = IsDark(out[x][y]) ? 1 : 0;
        }
    }
}

// Runs FormatModule the way the pipeline does, on a matrix full of leftovers.
void RunFormatModule(const std::vector<unsigned char> &codewords, int presetMask) {
    std::copy(codewords.begin(), codewords.end(), g_state.m_byAllCodeWord);
    // 0xA5 is neither 0 nor 1, so a module that FormatModule fails to write shows up in the
    // checks, inside the square and outside it.
    std::memset(g_state.m_byModuleData, 0xA5, sizeof g_state.m_byModuleData);
    // A preset of -1 asks for the search, while 0 to 7 names the mask to apply; afterwards the
    // tests read the mask used from the same field.
    g_state.m_nMaskingNo = presetMask;
    qrenc::FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);
}

// A failed ASSERT returns from this helper only; the calling test carries on with its next check.
void ExpectOnlySquareHoldsZeroOrOne(int w) {
    for (int x = 0; x < QR_MAX_WIDTH; ++x) {
        for (int y = 0; y < QR_MAX_WIDTH; ++y) {
            const unsigned char b = g_state.m_byModuleData[x][y];
            if (x < w && y < w) {
                ASSERT_LE(b, 1) << "(" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(b, 0) << "outside the square at (" << x << ", " << y << ")";
            }
        }
    }
}

// Compares the whole array, not just the square, so leftovers outside the symbol also count as a
// difference.
bool SameAsExpected(const unsigned char *codewords, int mask) {
    ModuleMatrix expected;
    ExpectedSymbol(codewords, mask, expected);
    return std::memcmp(expected, g_state.m_byModuleData, sizeof expected) == 0;
}

class FormatModuleTest : public ::testing::TestWithParam<VersionFacts> {};

TEST_P(FormatModuleTest, AppliesFirstMaskOfLowestPenalty) {
    const VersionFacts &v = GetParam();
    // A fixed seed for each version (401 for version 1) makes a failing codeword set repeatable.
    std::mt19937 rng(400 + v.version);
    for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
        PrepareState(v, level);
        const auto codewords = RandomCodewords(rng);
        // The reference scores all eight masks on local matrices, so it leaves the module matrix
        // in g_state alone.
        const int expectedMask = FirstLowest(PenaltiesByMask(codewords.data()));

        RunFormatModule(codewords, -1);
        EXPECT_EQ(g_state.m_nMaskingNo, expectedMask) << "level " << level;
        ExpectOnlySquareHoldsZeroOrOne(v.width);
        EXPECT_TRUE(SameAsExpected(codewords.data(), expectedMask)) << "level " << level;
    }
}

// A preset mask is applied as it is, also where another mask scores lower.
TEST_P(FormatModuleTest, PresetMaskIsAppliedWithoutSearch) {
    const VersionFacts &v = GetParam();
    std::mt19937 rng(500 + v.version);
    PrepareState(v, LEVEL_M);
    const auto codewords = RandomCodewords(rng);
    // The same codewords serve all eight presets, so at least seven of them differ from the mask a
    // search would choose.
    for (int mask = 0; mask < 8; ++mask) {
        RunFormatModule(codewords, mask);
        EXPECT_EQ(g_state.m_nMaskingNo, mask);
        ExpectOnlySquareHoldsZeroOrOne(v.width);
        EXPECT_TRUE(SameAsExpected(codewords.data(), mask)) << "mask " << mask;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions1To8, FormatModuleTest, ::testing::ValuesIn(kVersions),
                         [](const auto &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// Among codeword sets whose lowest penalty is shared by two masks, the
// lower-numbered mask wins: only a strictly lower score replaces the best.
TEST(FormatModuleTies, LowerMaskWinsATie) {
    std::mt19937 rng(600);
    int ties = 0;
    // Ties turn up by chance in random codewords, hence the many attempts; the loop stops after
    // three.
    for (int attempt = 0; attempt < 2000 && ties < 3; ++attempt) {
        PrepareState(kVersions[0], LEVEL_H);
        const auto codewords = RandomCodewords(rng);
        const auto penalties = PenaltiesByMask(codewords.data());
        const int first = FirstLowest(penalties);
        // Fewer than two masks at the minimum means no tie, and such a set says nothing about the
        // order of preference.
        if (std::count(penalties.begin(), penalties.end(), penalties[first]) < 2) {
            continue;
        }
        ++ties;
        RunFormatModule(codewords, -1);
        EXPECT_EQ(g_state.m_nMaskingNo, first) << "attempt " << attempt;
    }
    // Without this check the test would pass even if no tie had ever been compared.
    ASSERT_EQ(ties, 3) << "no tied codeword sets found";
}

} // namespace
