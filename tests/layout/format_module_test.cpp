// BuildMatrix: the mask search and the finished 0/1 matrix; FormatModule,
// its entry over the encoder record.
#include "layout_test_util.h"
#include "module_matrix.h"
#include "penalty_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

constexpr unsigned char kOutside = 0xA5;

std::vector<uint64_t> Scratch(int width) {
    return std::vector<uint64_t>(qrenc::PenaltyScratchWords(width));
}

// Penalty of each mask by the plain reference, each on a freshly built
// matrix with its format information.
std::array<int, 8> PenaltiesByMask(int version, int level,
                                   const std::vector<unsigned char> &codewords) {
    std::array<int, 8> penalties{};
    const int w = QR_WIDTH_OF(version);
    for (int mask = 0; mask < 8; ++mask) {
        Modules m(w, w);
        BuildUnmasked(m, version, codewords);
        qrenc::ApplyMask(m.View(), mask);
        qrenc::DrawFormatInfo(m.View(), level, mask);
        penalties[mask] = ReferencePenalty(m.View());
    }
    return penalties;
}

int FirstLowest(const std::array<int, 8> &penalties) {
    return static_cast<int>(std::min_element(penalties.begin(), penalties.end()) -
                            penalties.begin());
}

// The finished symbol with `mask`: 1 for dark, 0 for light.
Modules ExpectedSymbol(int version, int level, const std::vector<unsigned char> &codewords,
                       int mask) {
    const int w = QR_WIDTH_OF(version);
    Modules out(w, w);
    BuildUnmasked(out, version, codewords);
    qrenc::ApplyMask(out.View(), mask);
    qrenc::DrawFormatInfo(out.View(), level, mask);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            out.At(x, y) = IsDark(out.At(x, y)) ? 1 : 0;
        }
    }
    return out;
}

std::vector<Layout> BuildLayouts() {
    std::vector<Layout> all = Layouts({std::begin(kVersions), std::end(kVersions)});
    for (int version : {10, 27, 40}) {
        all.push_back({FactsOf(version), QR_WIDTH_OF(version)});
    }
    all.push_back({FactsOf(20), qrenc::QR_MAX_FULL_WIDTH});
    return all;
}

TEST(BuildMatrix, AppliesFirstMaskOfLowestPenalty) {
    for (const Layout &l : BuildLayouts()) {
        SCOPED_TRACE(LayoutName(l));
        const VersionFacts &v = l.facts;
        std::mt19937 rng(400 + v.version);
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            const auto codewords = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
            const int expectedMask = FirstLowest(PenaltiesByMask(v.version, level, codewords));

            Modules m(v.width, l.stride, kOutside);
            auto scratch = Scratch(v.width);
            EXPECT_EQ(qrenc::BuildMatrix(m.View(), v.version, level, -1, codewords.data(),
                                         v.totalCodewords, scratch.data()),
                      expectedMask)
                << "level " << level;
            EXPECT_TRUE(m.SameSquare(ExpectedSymbol(v.version, level, codewords, expectedMask)))
                << "level " << level;
            EXPECT_TRUE(m.OutsideIs(kOutside));
        }
    }
}

// A preset mask is applied as it is, also where another mask scores lower.
TEST(BuildMatrix, PresetMaskIsAppliedWithoutSearch) {
    for (const Layout &l : BuildLayouts()) {
        SCOPED_TRACE(LayoutName(l));
        const VersionFacts &v = l.facts;
        std::mt19937 rng(500 + v.version);
        const auto codewords = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
        for (int mask = 0; mask < 8; ++mask) {
            Modules m(v.width, l.stride, kOutside);
            auto scratch = Scratch(v.width);
            EXPECT_EQ(qrenc::BuildMatrix(m.View(), v.version, LEVEL_M, mask, codewords.data(),
                                         v.totalCodewords, scratch.data()),
                      mask);
            EXPECT_TRUE(m.SameSquare(ExpectedSymbol(v.version, LEVEL_M, codewords, mask)))
                << "mask " << mask;
            EXPECT_TRUE(m.OutsideIs(kOutside));
        }
    }
}

// ChooseMask and its plain form pick the first mask of lowest penalty by
// the literal reference, each mask scored with its format information, and
// leave the matrix as it was; on symbols of every version, at every level,
// in buffers of several strides.
TEST(ChooseMask, FirstMaskOfLowestReferencePenaltyOnEveryVersion) {
    std::mt19937 rng(450);
    for (const VersionFacts &v : AllVersions()) {
        const std::vector<int> strides = StridesFor(v.width);
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << v.version << " level " << level);
            const auto codewords = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
            const int stride = strides[static_cast<size_t>(level) % strides.size()];
            Modules m(v.width, stride, kOutside);
            BuildUnmasked(m, v.version, codewords);
            const Modules before = m;
            auto scratch = Scratch(v.width);
            const int fast = qrenc::ChooseMask(m.View(), level, scratch.data());
            EXPECT_EQ(m.bytes, before.bytes);
            if (v.version <= 8 || level == LEVEL_M) { // the reference is slow on large symbols
                EXPECT_EQ(fast, FirstLowest(PenaltiesByMask(v.version, level, codewords)));
            }
        }
    }
}

// On many more symbols than the reference can score, the choice ignores the
// mask applied before.
TEST(ChooseMask, IgnoresTheMaskAppliedBefore) {
    std::mt19937 rng(460);
    for (const VersionFacts &v : AllVersions()) {
        for (int trial = 0; trial < 12; ++trial) {
            const auto codewords = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
            Modules m(v.width, trial % 2 == 0 ? v.width : qrenc::QR_MAX_FULL_WIDTH, kOutside);
            BuildUnmasked(m, v.version, codewords);
            auto scratch = Scratch(v.width);
            const int level = trial % 4;
            const int fresh = qrenc::ChooseMask(m.View(), level, scratch.data());
            qrenc::ApplyMask(m.View(), trial % 8);
            ASSERT_EQ(qrenc::ChooseMask(m.View(), level, scratch.data()), fresh)
                << "version " << v.version << " trial " << trial;
        }
    }
}

// Among codeword sets whose lowest penalty is shared by two masks, the
// lower-numbered mask wins: only a strictly lower score replaces the best.
TEST(BuildMatrixTies, LowerMaskWinsATie) {
    std::mt19937 rng(600);
    int ties = 0;
    for (int attempt = 0; attempt < 2000 && ties < 3; ++attempt) {
        const auto codewords = RandomBytes(rng, 26);
        const auto penalties = PenaltiesByMask(1, LEVEL_H, codewords);
        const int first = FirstLowest(penalties);
        if (std::count(penalties.begin(), penalties.end(), penalties[first]) < 2) {
            continue;
        }
        ++ties;
        Modules m(21, 177);
        auto scratch = Scratch(21);
        EXPECT_EQ(
            qrenc::BuildMatrix(m.View(), 1, LEVEL_H, -1, codewords.data(), 26, scratch.data()),
            first)
            << "attempt " << attempt;
    }
    ASSERT_EQ(ties, 3) << "no tied codeword sets found";
}

// --- FormatModule, the entry over the encoder record -----------------------

// FormatModule clears the whole 49 x 49 matrix, builds the symbol of
// QR_m_nVersion at the width of m_nSymbleSize and the level of m_nLevel from
// m_ncAllCodeWord codewords, and leaves the mask applied in m_nMaskingNo.
TEST(FormatModule, BuildsTheRecordSymbolAndSetsTheMask) {
    std::mt19937 rng(700);
    for (const VersionFacts &v : kVersions) {
        for (int preset : {-1, 5}) {
            PrepareState(v, LEVEL_Q);
            const auto codewords = RandomBytes(rng, qrenc::QR_ALL_CODEWORD_BYTES);
            std::copy(codewords.begin(), codewords.end(), g_state.m_byAllCodeWord);
            std::memset(g_state.m_byModuleData, 0xA5, sizeof g_state.m_byModuleData);
            g_state.m_nMaskingNo = preset;
            qrenc::FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);

            const std::vector<unsigned char> used(codewords.begin(),
                                                  codewords.begin() + v.totalCodewords);
            const int mask =
                preset == -1 ? FirstLowest(PenaltiesByMask(v.version, LEVEL_Q, used)) : preset;
            EXPECT_EQ(g_state.m_nMaskingNo, mask) << "version " << v.version;
            const Modules expected = ExpectedSymbol(v.version, LEVEL_Q, used, mask);
            for (int x = 0; x < QR_MAX_WIDTH; ++x) {
                for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                    const bool inside = x < v.width && y < v.width;
                    ASSERT_EQ(g_state.m_byModuleData[x][y], inside ? expected.At(x, y) : 0)
                        << "version " << v.version << " (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A width or version outside what the record holds (nothing encoded yet, or
// a version beyond 8) leaves the matrix and the mask as they were.
TEST(FormatModule, RefusesAWidthOrVersionOutsideTheRecord) {
    struct Case {
        int width;
        int version;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {20, 1}, {50, 8}, {53, 9}, {21, 0}, {177, 40}};
    for (const Case &c : cases) {
        g_state.m_nSymbleSize = c.width;
        g_state.QR_m_nVersion = c.version;
        g_state.m_nLevel = LEVEL_M;
        g_state.m_ncAllCodeWord = 26;
        g_state.m_nMaskingNo = -1;
        std::memset(g_state.m_byModuleData, 0xA5, sizeof g_state.m_byModuleData);
        qrenc::FormatModule(g_state.m_byModuleData, g_state.m_byAllCodeWord);
        EXPECT_EQ(g_state.m_nMaskingNo, -1) << "width " << c.width << " version " << c.version;
        const unsigned char *b = &g_state.m_byModuleData[0][0];
        EXPECT_EQ(std::vector<unsigned char>(b, b + sizeof g_state.m_byModuleData),
                  std::vector<unsigned char>(sizeof g_state.m_byModuleData, 0xA5))
            << "width " << c.width << " version " << c.version;
    }
}

} // namespace
