// The symbol descriptions: QR Code and Micro QR against the rules of their
// tables, and a description of rMQR's first five sizes written with the same
// types, which the family-free stages (version choice, capacity, text bound)
// read correctly. The figures are those of ISO/IEC 18004 (QR Code, Micro QR)
// and ISO/IEC 23941 (rMQR).
#include "qr_code_symbol.h"
#include "qr_encode_internal.h"
#include "qr_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using qrenc::BlockGroup;
using qrenc::EciForm;
using qrenc::Fnc1Form;
using qrenc::ModeBits;
using qrenc::SymbolDescription;
using qrenc::VersionEntry;

// --- rMQR R7x43 to R7x139 ---------------------------------------------------
// Levels M and H only; count widths by size.
constexpr VersionEntry kRmqrRows[6] = {
    {},
    {1, 13, {0, 6, 0, 3}, 0, {}, {{}, {1, 13, 6}, {}, {1, 13, 3}}, {}},
    {2, 21, {0, 12, 0, 7}, 0, {}, {{}, {1, 21, 12}, {}, {1, 21, 7}}, {}},
    {3, 32, {0, 20, 0, 10}, 0, {}, {{}, {1, 32, 20}, {}, {1, 32, 10}}, {}},
    {4, 44, {0, 28, 0, 14}, 0, {}, {{}, {1, 44, 28}, {}, {1, 44, 14}}, {}},
    {5, 68, {0, 44, 0, 24}, 0, {}, {{}, {1, 68, 44}, {}, {2, 34, 12}}, {}},
};
constexpr uint8_t kRmqrModeGroup[6] = {0, 0, 1, 2, 3, 4};
constexpr ModeBits kRmqrModes[5] = {
    {3, {1, 2, 3, 4}, {4, 3, 3, 2}}, {3, {1, 2, 3, 4}, {5, 5, 4, 3}},
    {3, {1, 2, 3, 4}, {6, 5, 5, 4}}, {3, {1, 2, 3, 4}, {7, 6, 5, 5}},
    {3, {1, 2, 3, 4}, {7, 6, 6, 5}},
};
constexpr uint8_t kRmqrTerminator[5] = {3, 3, 3, 3, 3};
constexpr SymbolDescription kRmqr = {
    1,
    5,
    0x0A,
    kRmqrRows,
    nullptr,
    kRmqrModeGroup,
    kRmqrModes,
    kRmqrTerminator,
    EciForm{3, 7},
    0,
    nullptr,
    nullptr,
    0,
    Fnc1Form{3, 5, 6},
    nullptr,
};

// The rules every description obeys, read through the accessors the stages
// use: the blocks of an offered level add up to the total and data
// codewords, the long blocks are one data codeword longer, a level not
// offered has no blocks, and capacities grow with the version (for rMQR with
// the width, at one height). Rows of VersionEntry also keep a second group
// one codeword longer than the first.
void ExpectWellFormed(const SymbolDescription &d) {
    for (int v = d.firstVersion; v <= d.lastVersion; ++v) {
        if (d.versions != nullptr) {
            EXPECT_EQ(d.versions[v].nVersion, v);
        }
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << l);
            const qrenc::BlockSplit s = qrenc::SplitOf(d, v, l);
            EXPECT_EQ(s.total, qrenc::TotalWords(d, v));
            EXPECT_EQ(s.data, qrenc::DataWords(d, v, l));
            if (s.data == 0) {
                EXPECT_EQ(s.blocks, 0);
                continue;
            }
            EXPECT_TRUE(d.levels >> l & 1);
            const int longBlocks = s.blocks - s.shortBlocks;
            EXPECT_GT(s.shortBlocks, 0);
            EXPECT_GE(longBlocks, 0);
            EXPECT_EQ(s.shortBlocks * (s.shortData + s.ecc) +
                          longBlocks * (s.shortData + 1 + s.ecc),
                      s.total);
            EXPECT_EQ(s.shortBlocks * s.shortData + longBlocks * (s.shortData + 1), s.data);
            if (d.versions != nullptr) {
                const BlockGroup &g1 = d.versions[v].blockGroup1[l];
                const BlockGroup &g2 = d.versions[v].blockGroup2[l];
                EXPECT_EQ(g2.ncBlocks, longBlocks);
                if (g2.ncBlocks != 0) {
                    EXPECT_EQ(g2.ncBlockWords, g1.ncBlockWords + 1);
                    EXPECT_EQ(g2.ncBlockData, g1.ncBlockData + 1);
                }
            }
            // rMQR: within one height (a smaller height can hold more).
            const bool comparable =
                d.preference == nullptr ||
                (v > d.firstVersion && qrenc::DescriptionHeight(*d.layout, v) ==
                                           qrenc::DescriptionHeight(*d.layout, v - 1));
            if (v > d.firstVersion && qrenc::DataWords(d, v - 1, l) != 0 && comparable) {
                EXPECT_GT(qrenc::DataCapacityBits(d, v, l), qrenc::DataCapacityBits(d, v - 1, l));
            }
        }
    }
}

TEST(SymbolDescription, EveryDescriptionIsWellFormed) {
    ExpectWellFormed(qrenc::kQrSymbol);
    ExpectWellFormed(qrenc::kMicroSymbol);
    ExpectWellFormed(kRmqr);
    ExpectWellFormed(qrenc::kRmqrSymbol);
}

// The library's rMQR description: its first sizes equal the rows above; the
// data modules its layout leaves are the total codewords x 8 plus the
// remainder bits of ISO/IEC 23941 for every size; the interleaving has the
// generator of every block; the preference runs through every size by area.
TEST(SymbolDescription, RmqrDescriptionHoldsTogether) {
    const SymbolDescription &d = qrenc::kRmqrSymbol;
    constexpr int kRemainderBits[33] = {0, 0, 3, 5, 6, 1, 2, 3, 1, 4, 5, 2, 1, 0, 2, 7, 6,
                                        4, 1, 6, 4, 3, 0, 1, 4, 6, 7, 2, 1, 2, 0, 3, 4};
    EXPECT_EQ(d.levels, 0x0A);
    EXPECT_EQ(d.eci.indicatorBits, 3);
    EXPECT_EQ(d.eci.indicator, 7);
    EXPECT_EQ(d.structuredAppend, 0);
    for (int v = 1; v <= 5; ++v) {
        EXPECT_EQ(qrenc::DataCapacityBits(d, v, LEVEL_M),
                  qrenc::DataCapacityBits(kRmqr, v, LEVEL_M));
        EXPECT_EQ(qrenc::DataCapacityBits(d, v, LEVEL_H),
                  qrenc::DataCapacityBits(kRmqr, v, LEVEL_H));
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(d.modes[d.modeGroup[v]].countBits[m],
                      kRmqr.modes[kRmqr.modeGroup[v]].countBits[m]);
        }
    }
    // The workspace of Micro QR and rMQR is their last version's.
    for (const SymbolDescription *family : {&qrenc::kMicroSymbol, &qrenc::kRmqrSymbol}) {
        const VersionEntry &last = family->versions[family->lastVersion];
        int lastData = 0;
        for (int l = 0; l < 4; ++l) {
            lastData = last.ncDataWords[l] > lastData ? last.ncDataWords[l] : lastData;
        }
        for (int v = family->firstVersion; v <= family->lastVersion; ++v) {
            EXPECT_LE(qrenc::LayoutScratchBytes(*family->layout, v),
                      qrenc::LayoutScratchBytes(*family->layout, family->lastVersion));
            for (int l = 0; l < 4; ++l) {
                EXPECT_LE(family->versions[v].ncDataWords[l], lastData);
            }
        }
    }
    int previousArea = 0;
    for (int k = 0; k < QR_RMQR_VERSION_MAX; ++k) {
        const int v = d.preference[k];
        const int area =
            qrenc::DescriptionWidth(*d.layout, v) * qrenc::DescriptionHeight(*d.layout, v);
        EXPECT_LE(previousArea, area) << "preference " << k;
        previousArea = area;
    }
    for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const int w = qrenc::DescriptionWidth(*d.layout, v);
        const int h = qrenc::DescriptionHeight(*d.layout, v);
        std::vector<uint64_t> scratch((qrenc::LayoutScratchBytes(*d.layout, v) + 7) / 8);
        ASSERT_EQ(d.layout->planeWordBits, 32);
        const qrenc::PlaneSet<uint32_t> p = qrenc::PlanesOf<uint32_t>(
            scratch.data(), w, h, qrenc::WorkWords(d.layout->scoring, 32));
        qrenc::DrawFunctionBits(*d.layout, v, p);
        int free = 0;
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                free += static_cast<int>((p.Free(x)[0] >> y) & 1);
            }
        }
        EXPECT_EQ(free, 8 * d.versions[v].ncTotalWords + kRemainderBits[v]);
        for (int l : {LEVEL_M, LEVEL_H}) {
            const qrenc::BlockGroup &g = d.versions[v].blockGroup1[l];
            EXPECT_NE(qrenc::GeneratorExponents(g.ncBlockWords - g.ncBlockData), nullptr);
        }
    }
}

// rMQR's layout on its 32-bit plane words gives, for every size and both
// levels, the symbol that the same description gives on 64-bit words, and
// stays inside its scratch (LayoutScratchBytes).
TEST(SymbolDescription, RmqrLayoutIsTheSameOnNarrowPlaneWords) {
    const SymbolDescription &d = qrenc::kRmqrSymbol;
    qrenc::LayoutDescription wide = *d.layout;
    wide.planeWordBits = 64;
    std::mt19937 rng(23941);
    for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
        const int count = d.versions[v].ncTotalWords;
        std::vector<unsigned char> words(static_cast<size_t>(count));
        for (unsigned char &c : words) {
            c = static_cast<unsigned char>(rng());
        }
        for (const int level : {v - 1, 32 + v - 1}) { // M and H: (H << 5) | size number
            SCOPED_TRACE(testing::Message() << "version " << v << ", format level " << level);
            constexpr unsigned char GUARD = 0xA5;
            const size_t narrowBytes = qrenc::LayoutScratchBytes(*d.layout, v);
            std::vector<uint64_t> narrow(narrowBytes / 8 + 2);
            memset(narrow.data(), GUARD, narrow.size() * 8);
            std::vector<uint64_t> wideScratch(qrenc::LayoutScratchBytes(wide, v) / 8);
            std::vector<unsigned char> a(QR_RMQR_BITMAP_BYTES), b(QR_RMQR_BITMAP_BYTES);
            ASSERT_EQ(qrenc::LayoutSymbol(*d.layout, v, level, -1, words.data(), count,
                                          narrow.data(), a.data()),
                      0);
            ASSERT_EQ(qrenc::LayoutSymbol(wide, v, level, -1, words.data(), count,
                                          wideScratch.data(), b.data()),
                      0);
            ASSERT_EQ(a, b);
            const auto *bytes = reinterpret_cast<const unsigned char *>(narrow.data());
            for (size_t k = narrowBytes; k < narrow.size() * 8; ++k) {
                ASSERT_EQ(bytes[k], GUARD) << "byte " << k << " past the scratch";
            }
        }
    }
}

// The 32-bit plane stages follow the description, not rMQR alone: QR Code's
// versions of at most 32 rows, every forced mask, give the same symbols on
// them; a taller symbol is refused rather than laid out of its words.
TEST(SymbolDescription, NarrowPlaneWordsServeAnyDescriptionUpTo32Rows) {
    qrenc::LayoutDescription narrow = qrenc::kQrCodeLayout;
    narrow.planeWordBits = 32;
    narrow.scoring = qrenc::MaskScoring::None; // its scratch: the small work area
    std::mt19937 rng(1804);
    for (int v = 1; v <= 4; ++v) {
        const int count = qrenc::QR_VersonInfo[v].ncTotalWords;
        std::vector<unsigned char> words(static_cast<size_t>(count));
        for (unsigned char &c : words) {
            c = static_cast<unsigned char>(rng());
        }
        std::vector<uint64_t> a((qrenc::LayoutScratchBytes(narrow, v) + 7) / 8);
        std::vector<uint64_t> b(qrenc::LayoutScratchBytes(qrenc::kQrCodeLayout, v) / 8);
        std::vector<unsigned char> narrowBits(QR_BITMAP_BYTES(v)), wideBits(QR_BITMAP_BYTES(v));
        for (int mask = 0; mask < 8; ++mask) {
            const int got = qrenc::LayoutSymbol(narrow, v, LEVEL_Q, mask, words.data(), count,
                                                a.data(), narrowBits.data());
            if (QR_WIDTH_OF(v) > 32) {
                EXPECT_EQ(got, -1) << "version " << v;
                continue;
            }
            ASSERT_EQ(got, mask);
            ASSERT_EQ(qrenc::LayoutSymbol(qrenc::kQrCodeLayout, v, LEVEL_Q, mask, words.data(),
                                          count, b.data(), wideBits.data()),
                      mask);
            EXPECT_EQ(narrowBits, wideBits) << "version " << v << ", mask " << mask;
        }
    }
}

// QR Code: the mode groups are the count-indicator groups of Table 3, the
// terminator is 4 bits, ECI is mode 0111, every codeword has 8 bits, and the
// blocks qr_encode reads are those of the record's table (QR_VersonInfo).
TEST(SymbolDescription, QrCodeFollowsItsTables) {
    const SymbolDescription &d = qrenc::kQrSymbol;
    EXPECT_EQ(d.firstVersion, 1);
    EXPECT_EQ(d.lastVersion, QR_VERSION_MAX_FULL);
    EXPECT_EQ(d.levels, 0x0F);
    EXPECT_EQ(d.eci.indicatorBits, 4);
    EXPECT_EQ(d.eci.indicator, 7);
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int group = v <= 9 ? 0 : v <= 26 ? 1 : 2;
        EXPECT_EQ(d.modeGroup[v], group) << "version " << v;
        EXPECT_EQ(d.terminatorBits[group], 4);
        EXPECT_EQ(qrenc::LastOfModeGroup(d, v, 40), v <= 9 ? 9 : v <= 26 ? 26 : 40);
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(qrenc::DataCapacityBits(d, v, l), 8 * qrenc::DataWords(d, v, l));
            // The interleaving has the generator of every block's count.
            EXPECT_NE(qrenc::GeneratorExponents(qrenc::SplitOf(d, v, l).ecc), nullptr);
            // qr_encode's compact rows give the record's table, block by block.
            const qrenc::BlockSplit s = qrenc::SplitOf(d, v, l);
            const qrenc::BlockSplit r = qrenc::SplitOfRow(qrenc::QR_VersonInfo[v], l);
            EXPECT_EQ(s.total, r.total) << "version " << v << " level " << l;
            EXPECT_EQ(s.data, r.data) << "version " << v << " level " << l;
            EXPECT_EQ(s.blocks, r.blocks) << "version " << v << " level " << l;
            EXPECT_EQ(s.shortBlocks, r.shortBlocks) << "version " << v << " level " << l;
            EXPECT_EQ(s.shortData, r.shortData) << "version " << v << " level " << l;
            EXPECT_EQ(s.ecc, r.ecc) << "version " << v << " level " << l;
        }
    }
    EXPECT_EQ(d.modes[1].countBits[qrenc::MODE_8BIT], 16);
}

// The stages that read a description give each family's known figures: the
// most digits a version holds (Micro QR: 5, 10, 23, 35 at L; rMQR: 12, 26, 45,
// 64, 102 at M and 5, 14, 21, 30, 54 at H) and the version a bit count needs.
TEST(SymbolDescription, OtherFamiliesFitTheStages) {
    const SymbolDescription &micro = qrenc::kMicroSymbol;
    const int microDigits[5] = {0, 5, 10, 23, 35};
    for (int v = 1; v <= 4; ++v) {
        const int bits = qrenc::DataCapacityBits(micro, v, LEVEL_L);
        EXPECT_EQ(qrenc::MaxTextBytes(bits, micro.modes[micro.modeGroup[v]]), microDigits[v]);
        EXPECT_EQ(qrenc::SmallestVersion(micro, bits, LEVEL_L, 1, 4), v);
        EXPECT_EQ(qrenc::SmallestVersion(micro, bits + 1, LEVEL_L, 1, 4), v < 4 ? v + 1 : 0);
        EXPECT_EQ(qrenc::LastOfModeGroup(micro, v, 4), v);
    }
    EXPECT_EQ(qrenc::DataCapacityBits(micro, 1, LEVEL_L), 20); // 2.5 codewords
    EXPECT_EQ(qrenc::DataCapacityBits(micro, 3, LEVEL_M), 68);
    EXPECT_EQ(qrenc::SmallestVersion(micro, 20, LEVEL_M, 1, 4), 2); // M1 has no level M
    EXPECT_EQ(qrenc::SmallestVersion(micro, 1, LEVEL_H, 1, 4), 0);

    const int rmqrDigits[2][6] = {{0, 12, 26, 45, 64, 102}, {0, 5, 14, 21, 30, 54}};
    for (int v = 1; v <= 5; ++v) {
        for (int k = 0; k < 2; ++k) {
            const int level = k == 0 ? LEVEL_M : LEVEL_H;
            const int bits = qrenc::DataCapacityBits(kRmqr, v, level);
            EXPECT_EQ(qrenc::MaxTextBytes(bits, kRmqr.modes[kRmqr.modeGroup[v]]), rmqrDigits[k][v])
                << "size " << v << " level " << level;
        }
    }
    EXPECT_EQ(qrenc::SmallestVersion(kRmqr, 10, LEVEL_L, 1, 5), 0); // rMQR has no level L

    // ECI headers in each family's form: 0111 + 8 bits, 111 + 8 bits, none.
    const auto eciHeader = [](const qrenc::EciForm &form, unsigned char *stream) {
        qrenc::BitWriter w(stream, 0);
        qrenc::PutEciHeader(w, form, 26);
        w.Finish();
        return qrenc::EciHeaderBits(form, 26);
    };
    unsigned char stream[4] = {};
    EXPECT_EQ(eciHeader(qrenc::kQrSymbol.eci, stream), 12);
    EXPECT_EQ(stream[0], 0x71);
    EXPECT_EQ(stream[1], 0xA0);
    unsigned char rstream[4] = {};
    EXPECT_EQ(eciHeader(kRmqr.eci, rstream), 11);
    EXPECT_EQ(rstream[0], 0xE3);
    EXPECT_EQ(rstream[1], 0x40);
    EXPECT_EQ(micro.eci.indicatorBits, 0); // no ECI: qr_encode refuses it for Micro QR
}

} // namespace
