// Codeword placement along the two-column zigzag of ISO/IEC 18004.
#include "layout_test_util.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qrtest;

struct Spot {
    int bit;
    int x, y;
};

// Where single bits of the codeword sequence land in a 21-module symbol.
const Spot kWalk21[] = {
    {0, 20, 20},
    {1, 19, 20},
    {2, 20, 19},
    {3, 19, 19},
    {4, 20, 18},
    // The first pair ends at row 9 (above it lie the format area and the
    // finder); the walk turns at row 0 and comes down the next pair.
    {22, 20, 9},
    {23, 19, 9},
    {24, 18, 9},
    {25, 17, 9},
    {26, 18, 10},
    // Pair (8, 7) upward, then (5, 4) downward: column 6 is skipped.
    {176, 8, 12},
    {182, 8, 9},
    {183, 7, 9},
    {184, 5, 9},
    {185, 4, 9},
    {186, 5, 10},
    {192, 3, 12},
    {207, 0, 12},
};

TEST(CodeWordPlacement, SingleBitsLandOnTheWalkOfWidth21) {
    PrepareState(kVersions[0]);
    ModuleMatrix base;
    Clear(base);
    qrenc::SetFunctionModule(base);

    for (const Spot &s : kWalk21) {
        std::vector<unsigned char> words(qrenc::QR_ALL_CODEWORD_BYTES, 0);
        words[s.bit / 8] = static_cast<unsigned char>(0x80 >> (s.bit % 8));
        ModuleMatrix m;
        std::memcpy(m, base, sizeof m);
        qrenc::SetCodeWordPattern(m, words.data());

        std::vector<std::pair<int, int>> set;
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                if (m[x][y] != base[x][y]) {
                    set.emplace_back(x, y);
                }
            }
        }
        ASSERT_EQ(set.size(), 1u) << "bit " << s.bit;
        EXPECT_EQ(set[0], std::make_pair(s.x, s.y)) << "bit " << s.bit;
        EXPECT_EQ(m[s.x][s.y], qrenc::MODULE_DATA) << "bit " << s.bit;
    }
}

class Placement : public ::testing::TestWithParam<VersionFacts> {};

// Every free module takes the next bit in zigzag order as a whole byte 0x02
// or 0x00; function modules, remainder modules and the area outside the
// square keep their bytes, whatever follows the codewords in the buffer.
TEST_P(Placement, FillsFreeModulesInZigzagOrder) {
    const VersionFacts &v = GetParam();
    PrepareState(v);
    ModuleMatrix base;
    Clear(base);
    qrenc::SetFunctionModule(base);
    const auto order = ZigzagOrder(base, v.width);
    ASSERT_EQ(static_cast<int>(order.size()), v.freeModules);
    ASSERT_EQ(v.freeModules, 8 * v.totalCodewords + v.remainderModules);

    std::mt19937 rng(100 + v.version);
    for (int trial = 0; trial < 3; ++trial) {
        const auto words = RandomCodewords(rng);
        ModuleMatrix m;
        std::memcpy(m, base, sizeof m);
        qrenc::SetCodeWordPattern(m, words.data());

        for (size_t k = 0; k < order.size(); ++k) {
            const auto [x, y] = order[k];
            unsigned char expected = 0;
            if (k < 8u * v.totalCodewords) {
                expected = (words[k / 8] >> (7 - k % 8)) & 1 ? qrenc::MODULE_DATA : 0;
            }
            ASSERT_EQ(m[x][y], expected) << "bit " << k << " at (" << x << ", " << y << ")";
        }
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                if (base[x][y] != 0 || x >= v.width || y >= v.width) {
                    ASSERT_EQ(m[x][y], base[x][y]) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions1To8, Placement, ::testing::ValuesIn(kVersions),
                         [](const auto &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// Versions 2 to 6 have seven modules that no codeword bit reaches.
class RemainderPlacement : public ::testing::TestWithParam<VersionFacts> {};

TEST_P(RemainderPlacement, RemainderModulesSitAboveBottomLeftSeparator) {
    const VersionFacts &v = GetParam();
    PrepareState(v);
    ModuleMatrix base;
    Clear(base);
    qrenc::SetFunctionModule(base);
    const auto order = ZigzagOrder(base, v.width);
    const int w = v.width;
    const std::vector<std::pair<int, int>> expected{
        {0, w - 12}, {1, w - 11}, {0, w - 11}, {1, w - 10}, {0, w - 10}, {1, w - 9}, {0, w - 9}};
    const std::vector<std::pair<int, int>> lastSeven(order.end() - 7, order.end());
    EXPECT_EQ(lastSeven, expected);

    // A buffer of ones marks every placed bit; the remainder stays 0.
    const std::vector<unsigned char> ones(qrenc::QR_ALL_CODEWORD_BYTES, 0xFF);
    qrenc::SetCodeWordPattern(base, ones.data());
    for (const auto &[x, y] : expected) {
        EXPECT_EQ(base[x][y], 0) << "(" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Versions2To6, RemainderPlacement,
                         ::testing::ValuesIn(std::begin(kVersions) + 1, std::begin(kVersions) + 6),
                         [](const auto &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

} // namespace
