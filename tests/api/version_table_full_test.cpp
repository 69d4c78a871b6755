// The version table of versions 1 to 40 against facts derived here without
// it: the codeword counts from the symbol geometry, the blocks from the
// error correction table (ISO/IEC 18004 table 9), the alignment coordinates
// from their rule and from the strict reader's own copy of table E.1.
#include "full_range_reference.h"
#include "qr_code_symbol.h"
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

namespace fullrange {
namespace {

using qrenc::BlockGroup;
using qrenc::QR_VersonInfo;

TEST(FullVersionTable, RowsAreIndexedByVersionAndGroupsFollowTheVersion) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        EXPECT_EQ(QR_VersonInfo[v].nVersion, v);
        EXPECT_EQ(qrenc::kQrModeGroup[v], GroupOf(v)) << "version " << v; // what qr_encode reads
    }
}

TEST(FullVersionTable, TotalCodewordsAreTheDataModulesInWholeBytes) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        EXPECT_EQ(QR_VersonInfo[v].ncTotalWords, DataModules(v) / 8);
        // Table 1 as the strict reader holds it.
        EXPECT_EQ(qrtest::TotalCodewords(v), DataModules(v) / 8);
        // The remainder bits of table 1: 0, 3, 4 or 7.
        const int remainder = DataModules(v) % 8;
        EXPECT_TRUE(remainder == 0 || remainder == 3 || remainder == 4 || remainder == 7);
    }
    EXPECT_EQ(TotalCodewords(40), 3706);
    EXPECT_EQ(DataModules(40) % 8, 0);
    EXPECT_EQ(DataModules(21) % 8, 4);
}

// Every level's blocks: the count and error correction codewords of table 9;
// the total T split into n - T mod n blocks of floor(T / n) codewords and
// T mod n blocks one longer; the data capacity what the blocks leave.
TEST(FullVersionTable, BlocksFollowTheErrorCorrectionTable) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int total = TotalCodewords(v);
        for (const int l : kLevels) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << kLevelNames[l]);
            const BlockGroup &g1 = QR_VersonInfo[v].blockGroup1[l];
            const BlockGroup &g2 = QR_VersonInfo[v].blockGroup2[l];
            const int n = BlockCount(v, l);
            const int ecc = EccPerBlock(v, l);
            EXPECT_EQ(QR_VersonInfo[v].ncDataWords[l], DataCodewords(v, l));
            EXPECT_EQ(g1.ncBlocks, n - total % n);
            EXPECT_EQ(g1.ncBlockWords, total / n);
            EXPECT_EQ(g1.ncBlockWords - g1.ncBlockData, ecc);
            EXPECT_EQ(g2.ncBlocks, total % n);
            if (total % n == 0) {
                EXPECT_EQ(g2.ncBlockWords, 0);
                EXPECT_EQ(g2.ncBlockData, 0);
            } else {
                EXPECT_EQ(g2.ncBlockWords, total / n + 1);
                EXPECT_EQ(g2.ncBlockWords - g2.ncBlockData, ecc);
            }
            // The encoder has a generator for the count and a work buffer for the block.
            EXPECT_NE(qrenc::byRSExp[ecc], nullptr);
            EXPECT_LE(total / n + 1, QR_MAX_BLOCK_BYTES);
        }
    }
}

// Table 7 of ISO/IEC 18004: characters of each mode that fill a version.
TEST(FullVersionTable, CharacterCapacitiesOfTheStandard) {
    struct Row {
        int version, level, numeric, alphanumeric, bytes, kanji;
    };
    const Row rows[] = {
        {1, LEVEL_L, 41, 25, 17, 10},          {1, LEVEL_H, 17, 10, 7, 4},
        {9, LEVEL_L, 552, 335, 230, 141},      {10, LEVEL_L, 652, 395, 271, 167},
        {40, LEVEL_L, 7089, 4296, 2953, 1817}, {40, LEVEL_M, 5596, 3391, 2331, 1435},
        {40, LEVEL_Q, 3993, 2420, 1663, 1024}, {40, LEVEL_H, 3057, 1852, 1273, 784},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "version " << r.version << " level " << kLevelNames[r.level]);
        EXPECT_EQ(Capacity(r.version, r.level, NUMERIC), r.numeric);
        EXPECT_EQ(Capacity(r.version, r.level, ALPHANUMERIC), r.alphanumeric);
        EXPECT_EQ(Capacity(r.version, r.level, BYTE), r.bytes);
        EXPECT_EQ(Capacity(r.version, r.level, KANJI), r.kanji);
    }
}

TEST(FullVersionTable, CapacityGrowsWithVersionAndShrinksWithLevel) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        for (const int l : kLevels) {
            if (v > 1) {
                EXPECT_GT(DataCodewords(v, l), DataCodewords(v - 1, l)) << v;
            }
            if (l > LEVEL_L) {
                EXPECT_LT(DataCodewords(v, l), DataCodewords(v, l - 1)) << v;
            }
        }
    }
}

// The smallest version for a bit count, at and just past each capacity.
TEST(FullVersionTable, SmallestVersionHoldsTheBitsAndNoSmallerDoes) {
    for (const int l : kLevels) {
        for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
            const int cap = 8 * DataCodewords(v, l);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap, l, 1, 40), v);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap + 1, l, 1, 40),
                      v == 40 ? 0 : v + 1);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, 1, l, v, 40), v);
            EXPECT_EQ(qrenc::SmallestVersion(qrenc::kQrSymbol, cap + 1, l, 1, v), 0);
        }
    }
}

// Annex E: the coordinates run from 6 to W - 7 in version / 7 + 1 steps;
// all but the first step are equal, the smallest even number at least
// (W - 13) / (count - 1), except version 32, whose steps are 26.
TEST(FullVersionTable, AlignmentCoordinatesFollowTheRuleAndTheStandardTable) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const std::vector<int> &standard = qrtest::AlignmentCentres(v);
        const int count = AlignmentCount(v);
        ASSERT_EQ(static_cast<int>(standard.size()), count);
        std::vector<int> rule;
        if (count > 0) {
            const int span = Width(v) - 13;
            int step = (span + count - 2) / (count - 1);
            step += step % 2;
            if (v == 32) {
                step = 26;
            }
            rule.assign(static_cast<size_t>(count), 6);
            for (int i = count - 1; i >= 1; --i) {
                rule[static_cast<size_t>(i)] = Width(v) - 7 - (count - 1 - i) * step;
            }
        }
        EXPECT_EQ(rule, standard);

        const qrenc::VersionEntry &e = QR_VersonInfo[v];
        ASSERT_EQ(e.ncAlignPos, count == 0 ? 0 : count - 1);
        std::vector<int> table;
        if (count > 0) {
            table.push_back(6);
        }
        for (int i = 0; i < 6; ++i) {
            if (i < e.ncAlignPos) {
                table.push_back(e.nAlignPos[i]);
            } else {
                EXPECT_EQ(e.nAlignPos[i], 0);
            }
        }
        EXPECT_EQ(table, standard);
    }
}

} // namespace
} // namespace fullrange
