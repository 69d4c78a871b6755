// The version table and the public limits. Rather than re-listing the table,
// these tests check the structural rules that every row must obey; a mistyped
// entry breaks at least one of them. A few rows are spot-checked in full.
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using qrenc::BlockGroup;
using qrenc::QR_VersonInfo;
using qrenc::VersionEntry;

constexpr int kLevels[] = {LEVEL_L, LEVEL_M, LEVEL_Q, LEVEL_H};

int Width(int version) {
    return 4 * version + 17;
}

// The public limits follow from the largest version; the header states each
// as a number, so a mistyped one would pass the compiler. (The sizes of the
// encoder record's arrays are their declarations, and the 44-byte row is a
// static_assert in legacy/qr_version_info.cpp; the record's zero start is checked by a
// program of its own, encoder_state_start_test.cpp.)
TEST(PublicLimits, FollowFromTheLargestVersion) {
    EXPECT_EQ(QR_MAX_WIDTH, Width(QR_MAX_VERSION));
    EXPECT_EQ(QR_OUTPUT_BYTES, (QR_MAX_WIDTH * QR_MAX_WIDTH + 7) / 8);
    EXPECT_EQ(QR_MAX_DATA_BITS, 8 * QR_MAX_DATA_BYTES);
}

TEST(VersionTable, RowZeroIsEmptyAndRowsAreIndexedByVersion) {
    unsigned char row0[sizeof(VersionEntry)];
    std::memcpy(row0, &QR_VersonInfo[0], sizeof(row0));
    for (size_t i = 0; i < sizeof(row0); ++i) {
        EXPECT_EQ(row0[i], 0) << "byte " << i;
    }
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        EXPECT_EQ(QR_VersonInfo[v].nVersion, v);
    }
}

// Invariant 1: the blocks of a level add up to the symbol's codewords and to
// the level's data capacity.
TEST(VersionTable, BlocksAddUpToTotalAndDataCodewords) {
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        const VersionEntry &e = QR_VersonInfo[v];
        for (int l : kLevels) {
            const BlockGroup &g1 = e.blockGroup1[l];
            const BlockGroup &g2 = e.blockGroup2[l];
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << l);
            EXPECT_GE(g1.ncBlocks, 1);
            EXPECT_EQ(g1.ncBlocks * g1.ncBlockWords + g2.ncBlocks * g2.ncBlockWords,
                      e.ncTotalWords);
            EXPECT_EQ(g1.ncBlocks * g1.ncBlockData + g2.ncBlocks * g2.ncBlockData,
                      e.ncDataWords[l]);
        }
    }
}

// Invariant 2: a second group, where present, has blocks one data codeword
// longer, so all blocks of a level share one error correction count.
TEST(VersionTable, SecondGroupIsOneLongerOrEmpty) {
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        for (int l : kLevels) {
            const BlockGroup &g1 = QR_VersonInfo[v].blockGroup1[l];
            const BlockGroup &g2 = QR_VersonInfo[v].blockGroup2[l];
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << l);
            if (g2.ncBlocks == 0) {
                EXPECT_EQ(g2.ncBlockWords, 0);
                EXPECT_EQ(g2.ncBlockData, 0);
            } else {
                EXPECT_EQ(g2.ncBlockWords, g1.ncBlockWords + 1);
                EXPECT_EQ(g2.ncBlockData, g1.ncBlockData + 1);
            }
        }
    }
}

// Invariant 3: capacity grows strictly with the version, so the first version
// that holds a text is the smallest one. Across levels it shrinks from L to H.
TEST(VersionTable, CapacityGrowsWithVersionAndShrinksWithLevel) {
    for (int l : kLevels) {
        for (int v = 1; v <= QR_MAX_VERSION; ++v) {
            EXPECT_GT(QR_VersonInfo[v].ncDataWords[l], QR_VersonInfo[v - 1].ncDataWords[l])
                << "version " << v << " level " << l;
        }
    }
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        for (int l = LEVEL_M; l <= LEVEL_H; ++l) {
            EXPECT_LT(QR_VersonInfo[v].ncDataWords[l], QR_VersonInfo[v].ncDataWords[l - 1])
                << "version " << v << " level " << l;
        }
    }
}

// Invariant 4: every block fits the Reed-Solomon work buffer and has an error
// correction count for which a generator polynomial exists.
TEST(VersionTable, BlocksFitWorkBufferAndHaveKnownErrorCorrectionCount) {
    const std::set<int> allowed = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28};
    int longest = 0;
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        for (int l : kLevels) {
            for (const BlockGroup &g :
                 {QR_VersonInfo[v].blockGroup1[l], QR_VersonInfo[v].blockGroup2[l]}) {
                if (g.ncBlocks == 0) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "version " << v << " level " << l);
                EXPECT_LE(g.ncBlockWords, 134);
                EXPECT_EQ(allowed.count(g.ncBlockWords - g.ncBlockData), 1u);
                longest = std::max(longest, static_cast<int>(g.ncBlockWords));
            }
        }
    }
    EXPECT_EQ(longest, 134);
    EXPECT_LE(longest, QR_MAX_BLOCK_BYTES);
}

// The total codeword count follows from the symbol's geometry (ISO/IEC 18004):
// all modules minus the function patterns, in whole bytes.
TEST(VersionTable, TotalCodewordsMatchTheDataModulesOfTheSymbol) {
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        const int w = Width(v);
        int modules = w * w;
        modules -= 3 * 64;       // finder patterns with their separators
        modules -= 2 * (w - 16); // timing patterns between the separators
        modules -= 2 * 15 + 1;   // two copies of the format information, dark module
        if (v >= 2) {
            const int coords = v / 7 + 2; // alignment coordinates, 6 included
            const int patterns = coords * coords - 3;
            const int onTiming = 2 * (coords - 2); // these share 5 modules with timing
            modules -= 25 * patterns - 5 * onTiming;
        }
        if (v >= 7) {
            modules -= 2 * 18; // two copies of the version information
        }
        EXPECT_EQ(QR_VersonInfo[v].ncTotalWords, modules / 8) << "version " << v;
    }
}

TEST(VersionTable, AlignmentCoordinatesEndSevenModulesFromTheEdge) {
    for (int v = 1; v <= QR_MAX_VERSION; ++v) {
        const VersionEntry &e = QR_VersonInfo[v];
        SCOPED_TRACE(testing::Message() << "version " << v);
        const int used = v == 1 ? 0 : v / 7 + 1;
        ASSERT_EQ(e.ncAlignPos, used);
        for (int i = 0; i < 6; ++i) {
            if (i >= used) {
                EXPECT_EQ(e.nAlignPos[i], 0);
            } else {
                EXPECT_GT(e.nAlignPos[i], i == 0 ? 6 : e.nAlignPos[i - 1]);
            }
        }
        if (used > 0) {
            EXPECT_EQ(e.nAlignPos[used - 1], Width(v) - 7);
        }
    }
}

struct SpotRow {
    int version;
    int level;
    int dataWords;
    BlockGroup group1;
    BlockGroup group2;
};

TEST(VersionTable, SpotValues) {
    const SpotRow rows[] = {
        {1, LEVEL_H, 9, {1, 26, 9}, {0, 0, 0}},
        {5, LEVEL_Q, 62, {2, 33, 15}, {2, 34, 16}},
        {7, LEVEL_H, 66, {4, 39, 13}, {1, 40, 14}},
        {8, LEVEL_L, 194, {2, 121, 97}, {0, 0, 0}},
    };
    for (const SpotRow &r : rows) {
        const VersionEntry &e = QR_VersonInfo[r.version];
        SCOPED_TRACE(testing::Message() << "version " << r.version << " level " << r.level);
        EXPECT_EQ(e.ncDataWords[r.level], r.dataWords);
        const BlockGroup &g1 = e.blockGroup1[r.level];
        const BlockGroup &g2 = e.blockGroup2[r.level];
        EXPECT_EQ(g1.ncBlocks, r.group1.ncBlocks);
        EXPECT_EQ(g1.ncBlockWords, r.group1.ncBlockWords);
        EXPECT_EQ(g1.ncBlockData, r.group1.ncBlockData);
        EXPECT_EQ(g2.ncBlocks, r.group2.ncBlocks);
        EXPECT_EQ(g2.ncBlockWords, r.group2.ncBlockWords);
        EXPECT_EQ(g2.ncBlockData, r.group2.ncBlockData);
    }
    EXPECT_EQ(QR_VersonInfo[1].ncTotalWords, 26);
    EXPECT_EQ(QR_VersonInfo[8].ncTotalWords, 242);
    EXPECT_EQ(QR_VersonInfo[7].nAlignPos[0], 22);
    EXPECT_EQ(QR_VersonInfo[7].nAlignPos[1], 38);
    EXPECT_EQ(QR_VersonInfo[8].nAlignPos[0], 24);
    EXPECT_EQ(QR_VersonInfo[8].nAlignPos[1], 42);
}

} // namespace
