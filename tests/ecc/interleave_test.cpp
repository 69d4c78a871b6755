// InterleaveCodewords: the data codewords of a version and level split into
// Reed-Solomon blocks, each completed by its error correction codewords, and
// the blocks interleaved (ISO/IEC 18004 7.6). The result is taken apart by
// the strict reader's de-interleaver and each block checked by its
// syndromes, so that no part of the encoder's error correction is its own
// oracle.
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using qrenc::QR_VersonInfo;

// With `words`, each block's codewords come from the word register (its
// tables in a heap block of their own), as qr_encode computes long blocks.
std::vector<uint8_t> Interleave(int version, int level, const std::vector<uint8_t> &data,
                                bool words = false) {
    // The blocks as qr_encode reads them; the test below checks them against
    // the record's table.
    const qrenc::BlockSplit split = qrenc::SplitOf(qrenc::QrCodeSymbol(), version, level);
    // Each buffer a heap block of exactly its size, for AddressSanitizer; the
    // work area as small as the stage allows.
    std::vector<uint8_t> out(static_cast<size_t>(split.total), 0xA5);
    std::vector<uint8_t> work(30, 0xA6); // the size the stage asks for
#if !QR_FOR_SIZE
    if (words) {
        std::vector<uint64_t> tables(qrenc::RsTableBytes(split.ecc) / 8);
        qrenc::InterleaveCodewords(split, data.data(), out.data(), work.data(), tables.data());
        return out;
    }
#endif
    qrenc::InterleaveCodewords(split, data.data(), out.data(), work.data());
    return out;
}

TEST(InterleaveCodewords, EveryVersionAndLevelGivesValidBlocksInOrder) {
    std::mt19937 rng(51);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int version = 1; version <= QR_VERSION_MAX_FULL; ++version) {
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const qrenc::VersionEntry &row = QR_VersonInfo[version];
            const qrenc::BlockGroup &g1 = row.blockGroup1[level];
            const qrenc::BlockGroup &g2 = row.blockGroup2[level];
            const int ecc = g1.ncBlockWords - g1.ncBlockData;
            // The second group has one data codeword more and the same error
            // correction count (ISO/IEC 18004 Table 9).
            if (g2.ncBlocks > 0) {
                ASSERT_EQ(g2.ncBlockData, g1.ncBlockData + 1);
                ASSERT_EQ(g2.ncBlockWords - g2.ncBlockData, ecc);
            }
            ASSERT_EQ(g1.ncBlocks * g1.ncBlockData + g2.ncBlocks * g2.ncBlockData,
                      row.ncDataWords[level]);
            ASSERT_EQ(g1.ncBlocks * g1.ncBlockWords + g2.ncBlocks * g2.ncBlockWords,
                      row.ncTotalWords);

            std::vector<uint8_t> data(static_cast<size_t>(row.ncDataWords[level]));
            for (auto &d : data) {
                d = static_cast<uint8_t>(byte(rng));
            }
            const std::vector<uint8_t> out = Interleave(version, level, data);
            // The word register gives the byte register's symbol (where a
            // size build leaves it out, both are the byte register's).
            ASSERT_EQ(Interleave(version, level, data, true), out);
            const std::vector<qrtest::Block> blocks =
                qrtest::Deinterleave(out, g1.ncBlocks, g1.ncBlockData, g2.ncBlocks, ecc);
            size_t offset = 0;
            for (size_t b = 0; b < blocks.size(); ++b) {
                const std::vector<uint8_t> slice(
                    data.begin() + static_cast<long>(offset),
                    data.begin() + static_cast<long>(offset + blocks[b].data.size()));
                EXPECT_EQ(blocks[b].data, slice) << "block " << b;
                EXPECT_TRUE(qrtest::IsReedSolomonCodeword(blocks[b])) << "block " << b;
                offset += blocks[b].data.size();
            }
            EXPECT_EQ(offset, data.size());
        }
    }
}

// Version 5 at level Q: blocks of 15, 15, 16 and 16 data codewords, 18 error
// correction codewords each; the interleaved order by hand.
TEST(InterleaveCodewords, Version5QByHand) {
    std::vector<uint8_t> data(62);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i + 1);
    }
    const std::vector<uint8_t> all = Interleave(5, LEVEL_Q, data);
    ASSERT_EQ(all.size(), 134u);
    EXPECT_EQ(all[0], data[0]);
    EXPECT_EQ(all[1], data[15]);
    EXPECT_EQ(all[3], data[46]);
    EXPECT_EQ(all[4], data[1]);
    EXPECT_EQ(all[58], data[44]);
    EXPECT_EQ(all[59], data[60]);
    EXPECT_EQ(all[60], data[45]);
    EXPECT_EQ(all[61], data[61]);

    // Error correction of block 3 (data codewords 46 to 61) at 62 + 4j + 3.
    unsigned char work[QR_MAX_BLOCK_BYTES] = {};
    std::copy(data.begin() + 46, data.begin() + 62, work);
    qrenc::GetRSCodeWord(work, 16, 18);
    for (int j = 0; j < 18; ++j) {
        EXPECT_EQ(all[static_cast<size_t>(62 + 4 * j + 3)], work[j])
            << "error correction codeword " << j;
    }
}

} // namespace
