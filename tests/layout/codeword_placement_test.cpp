// Codeword placement along the two-column zigzag of ISO/IEC 18004.
#include "layout_test_util.h"
#include "module_matrix.h"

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
    for (int stride : {21, 49, 177}) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        Modules base(21, stride);
        qrenc::DrawFunctionPatterns(base.View(), 1);

        for (const Spot &s : kWalk21) {
            std::vector<unsigned char> words(26, 0);
            words[s.bit / 8] = static_cast<unsigned char>(0x80 >> (s.bit % 8));
            Modules m = base;
            qrenc::PlaceCodewords(m.View(), words.data(), 26);

            std::vector<std::pair<int, int>> set;
            for (int x = 0; x < 21; ++x) {
                for (int y = 0; y < stride; ++y) {
                    if (m.At(x, y) != base.At(x, y)) {
                        set.emplace_back(x, y);
                    }
                }
            }
            ASSERT_EQ(set.size(), 1u) << "bit " << s.bit;
            EXPECT_EQ(set[0], std::make_pair(s.x, s.y)) << "bit " << s.bit;
            EXPECT_EQ(m.At(s.x, s.y), qrenc::MODULE_DATA) << "bit " << s.bit;
        }
    }
}

// Every free module takes the next bit in zigzag order as a whole byte 0x02
// or 0x00; function modules, remainder modules and the bytes outside the
// square keep their bytes, and no byte after the last codeword is read (the
// codewords sit in a heap block of exactly their size).
TEST(Placement, FillsFreeModulesInZigzagOrder) {
    for (const VersionFacts &v : AllVersions()) {
        SCOPED_TRACE(testing::Message() << "version " << v.version);
        std::mt19937 rng(100 + v.version);
        for (int stride : StridesFor(v.width)) {
            SCOPED_TRACE(testing::Message() << "stride " << stride);
            Modules base(v.width, stride);
            qrenc::DrawFunctionPatterns(base.View(), v.version);
            const auto order = ZigzagOrder(base);
            ASSERT_EQ(static_cast<int>(order.size()), v.freeModules);
            ASSERT_EQ(v.freeModules, 8 * v.totalCodewords + v.remainderModules);

            for (int trial = 0; trial < 3; ++trial) {
                const auto words = RandomBytes(rng, static_cast<size_t>(v.totalCodewords));
                Modules m = base;
                qrenc::PlaceCodewords(m.View(), words.data(), v.totalCodewords);

                for (size_t k = 0; k < order.size(); ++k) {
                    const auto [x, y] = order[k];
                    unsigned char expected = 0;
                    if (k < 8u * v.totalCodewords) {
                        expected = (words[k / 8] >> (7 - k % 8)) & 1 ? qrenc::MODULE_DATA : 0;
                    }
                    ASSERT_EQ(m.At(x, y), expected)
                        << "bit " << k << " at (" << x << ", " << y << ")";
                }
                for (int x = 0; x < v.width; ++x) {
                    for (int y = 0; y < stride; ++y) {
                        if (y >= v.width || base.At(x, y) != 0) {
                            ASSERT_EQ(m.At(x, y), base.At(x, y)) << "(" << x << ", " << y << ")";
                        }
                    }
                }
            }
        }
    }
}

// Fewer codewords than the version holds fill the start of the walk only.
TEST(Placement, FewerCodewordsStopEarly) {
    for (const VersionFacts &v : AllVersions()) {
        SCOPED_TRACE(testing::Message() << "version " << v.version);
        Modules base(v.width, v.width + 3);
        qrenc::DrawFunctionPatterns(base.View(), v.version);
        const auto order = ZigzagOrder(base);
        const std::vector<unsigned char> ones(static_cast<size_t>(v.totalCodewords / 2), 0xFF);
        Modules m = base;
        qrenc::PlaceCodewords(m.View(), ones.data(), static_cast<int>(ones.size()));
        for (size_t k = 0; k < order.size(); ++k) {
            const auto [x, y] = order[k];
            ASSERT_EQ(m.At(x, y), k < 8 * ones.size() ? qrenc::MODULE_DATA : 0) << "bit " << k;
        }
    }
}

// More codewords than the symbol holds fill its free modules and no more:
// the walk goes on into the remainder modules and stops there, and function
// modules and bytes outside the square keep theirs.
TEST(Placement, SurplusCodewordsStopAtTheEndOfTheWalk) {
    std::mt19937 rng(120);
    for (int version : {1, 2, 7, 14, 21, 40}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const VersionFacts v = FactsOf(version);
        const auto words = RandomBytes(rng, static_cast<size_t>(v.totalCodewords) + 500);
        Modules base(v.width, v.width + 7);
        qrenc::DrawFunctionPatterns(base.View(), version);
        const auto order = ZigzagOrder(base);
        Modules m = base;
        qrenc::PlaceCodewords(m.View(), words.data(), static_cast<int>(words.size()));
        for (size_t k = 0; k < order.size(); ++k) {
            const auto [x, y] = order[k];
            const bool bit = (words[k / 8] >> (7 - k % 8)) & 1;
            ASSERT_EQ(m.At(x, y), bit ? qrenc::MODULE_DATA : 0) << "bit " << k;
            m.At(x, y) = 0;
        }
        EXPECT_EQ(m.bytes, base.bytes);
    }
}

// Versions with remainder bits leave that many modules that no codeword bit
// reaches, the last ones of the walk. For versions 2 to 6 the seven sit
// above the bottom-left separator.
TEST(RemainderPlacement, RemainderModulesEndTheWalk) {
    for (const VersionFacts &v : AllVersions()) {
        SCOPED_TRACE(testing::Message() << "version " << v.version);
        Modules m(v.width, qrenc::QR_MAX_FULL_WIDTH);
        qrenc::DrawFunctionPatterns(m.View(), v.version);
        const auto order = ZigzagOrder(m);
        const std::vector<unsigned char> ones(static_cast<size_t>(v.totalCodewords), 0xFF);
        qrenc::PlaceCodewords(m.View(), ones.data(), v.totalCodewords);
        int unreached = 0;
        for (const auto &[x, y] : order) {
            unreached += m.At(x, y) == 0;
        }
        EXPECT_EQ(unreached, v.remainderModules);
        for (size_t k = order.size() - v.remainderModules; k < order.size(); ++k) {
            EXPECT_EQ(m.At(order[k].first, order[k].second), 0) << "walk position " << k;
        }
        if (v.version >= 2 && v.version <= 6) {
            const int w = v.width;
            const std::vector<std::pair<int, int>> expected{{0, w - 12}, {1, w - 11}, {0, w - 11},
                                                            {1, w - 10}, {0, w - 10}, {1, w - 9},
                                                            {0, w - 9}};
            const std::vector<std::pair<int, int>> lastSeven(order.end() - 7, order.end());
            EXPECT_EQ(lastSeven, expected);
        }
    }
}

// The record entry lays m_ncAllCodeWord codewords into the record's matrix
// at the width of m_nSymbleSize.
TEST(SetCodeWordPattern, PlacesTheRecordCountAtTheRecordWidth) {
    std::mt19937 rng(150);
    for (const VersionFacts &v : {kVersions[0], kVersions[4], kVersions[7]}) {
        PrepareState(v);
        const auto words = RandomBytes(rng, qrenc::QR_ALL_CODEWORD_BYTES);
        Modules expected(v.width, v.width);
        qrenc::DrawFunctionPatterns(expected.View(), v.version);
        qrenc::PlaceCodewords(expected.View(), words.data(), v.totalCodewords);

        qrenc::SetFunctionModule(g_state.m_byModuleData);
        qrenc::SetCodeWordPattern(g_state.m_byModuleData, words.data());
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                const bool inside = x < v.width && y < v.width;
                ASSERT_EQ(g_state.m_byModuleData[x][y], inside ? expected.At(x, y) : 0)
                    << "version " << v.version << " (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace

namespace {

// Over any matrix (random bytes, so random function modules too) and any
// count, the record entry sets exactly the modules that the module-by-module
// placement reaches, to what it gives them, and leaves every other byte: a
// count of 1, one short of a version's codewords by 3, the whole count, and
// more codewords than the free modules hold.
TEST(SetCodeWordPattern, ReachesTheModulesOfTheByteFormAndNoOther) {
    std::mt19937 rng(151);
    for (const VersionFacts &v : {kVersions[0], kVersions[4], kVersions[7]}) {
        for (const int count : {1, v.totalCodewords - 3, v.totalCodewords, v.totalCodewords + 40}) {
            PrepareState(v);
            g_state.m_ncAllCodeWord = count;
            Modules expected(v.width, v.width);
            for (int x = 0; x < v.width; ++x) {
                const auto column = RandomBytes(rng, static_cast<size_t>(v.width));
                std::memcpy(g_state.m_byModuleData[x], column.data(), column.size());
                std::memcpy(&expected.At(x, 0), column.data(), column.size());
            }
            const auto words = RandomBytes(rng, static_cast<size_t>(count));
            qrenc::PlaceCodewords(expected.View(), words.data(), count);
            qrenc::SetCodeWordPattern(g_state.m_byModuleData, words.data());
            for (int x = 0; x < QR_MAX_WIDTH; ++x) {
                for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                    const bool inside = x < v.width && y < v.width;
                    ASSERT_EQ(g_state.m_byModuleData[x][y], inside ? expected.At(x, y) : 0)
                        << "version " << v.version << ", count " << count << " (" << x << ", " << y
                        << ")";
                }
            }
        }
    }
}

} // namespace
