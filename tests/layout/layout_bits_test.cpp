// LayoutSymbol, the bit engine, against the module-byte layout: function
// patterns, placement, mask, format information and packing give the same
// bitmap for every version, level and mask (forced and chosen) on seeded
// random codewords; and the entry's contracts (codewords inside the bitmap,
// refusals, scratch size).
#include "layout_test_util.h"
#include "module_matrix.h"
#include "penalty_reference.h"
#include "qr_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace qrtest;
using qrenc::kQrCodeLayout;

// The symbol by the byte forms: function patterns, placement, the mask of
// lowest reference penalty (first on ties) or the one given, format
// information, packed from the finished bytes.
std::vector<unsigned char> ByteLayout(int version, int level, int mask,
                                      const std::vector<unsigned char> &codewords) {
    const int w = QR_WIDTH_OF(version);
    if (mask < 0) {
        int best = 0, bestScore = 0;
        for (int m = 0; m < 8; ++m) {
            Modules t(w, w);
            BuildUnmasked(t, version, codewords);
            qrenc::ApplyMask(t.View(), m);
            qrenc::DrawFormatInfo(t.View(), level, m);
            const int score = ReferencePenalty(t.View());
            if (m == 0 || score < bestScore) {
                best = m;
                bestScore = score;
            }
        }
        mask = best;
    }
    Modules m(w, w);
    BuildUnmasked(m, version, codewords);
    qrenc::ApplyMask(m.View(), mask);
    qrenc::DrawFormatInfo(m.View(), level, mask);
    qrenc::FinishModules(m.View());
    std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(version)));
    qrenc::PackModules(m.View(), bitmap.data());
    bitmap.push_back(static_cast<unsigned char>(mask));
    return bitmap;
}

std::vector<unsigned char> BitLayout(int version, int level, int mask,
                                     const std::vector<unsigned char> &codewords) {
    std::vector<uint64_t> scratch(qrenc::LayoutScratchBytes(kQrCodeLayout, version) / 8);
    std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(version)), 0x5A);
    const int applied =
        qrenc::LayoutSymbol(kQrCodeLayout, version, level, mask, codewords.data(),
                            static_cast<int>(codewords.size()), scratch.data(), bitmap.data());
    bitmap.push_back(static_cast<unsigned char>(applied));
    return bitmap;
}

// Every version, level and forced mask; the chosen mask against the
// reference penalty on the smaller versions and one level of the larger
// (the reference is slow there), the byte adapter's choice on the rest.
TEST(LayoutBits, SameBitmapAsTheByteLayoutForEveryVersionLevelAndMask) {
    std::mt19937 rng(1515);
    for (int version = 1; version <= QR_VERSION_MAX_FULL; ++version) {
        const auto codewords = RandomBytes(rng, static_cast<size_t>(TotalCodewords(version)));
        for (int level = 0; level < 4; ++level) {
            for (int mask = 0; mask < 8; ++mask) {
                ASSERT_EQ(BitLayout(version, level, mask, codewords),
                          ByteLayout(version, level, mask, codewords))
                    << "version " << version << " level " << level << " mask " << mask;
            }
            if (version <= 10 || level == (version % 4)) {
                ASSERT_EQ(BitLayout(version, level, -1, codewords),
                          ByteLayout(version, level, -1, codewords))
                    << "version " << version << " level " << level << " chosen mask";
            }
        }
    }
}

// The chosen mask on many more random symbols, against the byte entry
// ChooseMask (the byte matrix read into planes) and the byte layout.
TEST(LayoutBits, ChosenMaskMatchesTheByteEntryOnManySymbols) {
    std::mt19937 rng(1516);
    for (int version = 1; version <= QR_VERSION_MAX_FULL; ++version) {
        const int w = QR_WIDTH_OF(version);
        for (int trial = 0; trial < 6; ++trial) {
            const int level = trial % 4;
            const auto codewords = RandomBytes(rng, static_cast<size_t>(TotalCodewords(version)));
            Modules m(w, w);
            BuildUnmasked(m, version, codewords);
            std::vector<uint64_t> scratch(qrenc::PenaltyScratchWords(w));
            const int mask = qrenc::ChooseMask(m.View(), level, scratch.data());
            const auto bits = BitLayout(version, level, -1, codewords);
            ASSERT_EQ(bits.back(), mask) << "version " << version << " trial " << trial;
            ASSERT_EQ(bits, ByteLayout(version, level, mask, codewords));
        }
    }
}

// A codeword count short of the version's (or none) leaves the remaining
// free modules light before masking, as the byte placement does.
TEST(LayoutBits, ShortCodewordCountsMatchTheBytePlacement) {
    std::mt19937 rng(1517);
    for (int version : {1, 2, 7, 14, 40}) {
        const auto all = RandomBytes(rng, static_cast<size_t>(TotalCodewords(version)));
        for (size_t count : {size_t{0}, size_t{1}, size_t{9}, all.size() / 2, all.size() - 1}) {
            const std::vector<unsigned char> part(all.begin(), all.begin() + count);
            ASSERT_EQ(BitLayout(version, LEVEL_Q, 3, part), ByteLayout(version, LEVEL_Q, 3, part))
                << "version " << version << " count " << count;
        }
    }
}

// The codewords may be staged in the bitmap itself: the result is the same.
TEST(LayoutBits, CodewordsInsideTheBitmap) {
    std::mt19937 rng(1518);
    for (int version : {1, 5, 8, 10, 25, 40}) {
        const auto codewords = RandomBytes(rng, static_cast<size_t>(TotalCodewords(version)));
        const auto expected = BitLayout(version, LEVEL_M, -1, codewords);
        for (size_t offset :
             {size_t{0}, static_cast<size_t>(QR_BITMAP_BYTES(version)) - codewords.size()}) {
            std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(version)));
            std::copy(codewords.begin(), codewords.end(), bitmap.begin() + offset);
            std::vector<uint64_t> scratch(qrenc::LayoutScratchBytes(kQrCodeLayout, version) / 8);
            const int mask = qrenc::LayoutSymbol(
                kQrCodeLayout, version, LEVEL_M, -1, bitmap.data() + offset,
                static_cast<int>(codewords.size()), scratch.data(), bitmap.data());
            bitmap.push_back(static_cast<unsigned char>(mask));
            ASSERT_EQ(bitmap, expected) << "version " << version << " offset " << offset;
        }
    }
}

// Out-of-range arguments return -1 and leave the bitmap alone.
TEST(LayoutBits, RefusesArgumentsOutOfRange) {
    std::vector<uint64_t> scratch(qrenc::LayoutScratchBytes(kQrCodeLayout, 40) / 8);
    std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(40)), 0x77);
    const std::vector<unsigned char> words(26, 0x11);
    struct Case {
        int version, level, mask;
    };
    for (const Case c : {Case{0, 0, 0}, Case{41, 0, 0}, Case{-1, 0, 0}, Case{1, -1, 0},
                         Case{1, 4, 0}, Case{1, 0, 8}, Case{1, 0, -2}}) {
        EXPECT_EQ(qrenc::LayoutSymbol(kQrCodeLayout, c.version, c.level, c.mask, words.data(), 26,
                                      scratch.data(), bitmap.data()),
                  -1);
    }
    EXPECT_EQ(
        qrenc::LayoutSymbol(kQrCodeLayout, 1, 0, 0, nullptr, 26, scratch.data(), bitmap.data()),
        -1);
    EXPECT_EQ(qrenc::LayoutSymbol(kQrCodeLayout, 1, 0, 0, words.data(), -1, scratch.data(),
                                  bitmap.data()),
              -1);
    EXPECT_EQ(qrenc::LayoutSymbol(kQrCodeLayout, 1, 0, 0, words.data(), 26, nullptr, bitmap.data()),
              -1);
    EXPECT_EQ(
        qrenc::LayoutSymbol(kQrCodeLayout, 1, 0, 0, words.data(), 26, scratch.data(), nullptr), -1);
    for (unsigned char b : bitmap) {
        ASSERT_EQ(b, 0x77);
    }
}

// The scratch rule as a constant expression, within the budget at version
// 40: the two planes, a set of ceil(width / 64) words per column each, and
// a work area of 64 words.
TEST(LayoutBits, ScratchBytes) {
    static_assert(qrenc::LayoutScratchBytes(kQrCodeLayout, 40) <= 10900, "budget at version 40");
    static_assert(qrenc::LayoutScratchBytes(kQrCodeLayout, 1) == 8 * (2 * 21 + 64), "version 1");
    EXPECT_EQ(qrenc::LayoutScratchBytes(kQrCodeLayout, 8), size_t{8 * (2 * 49 + 64)});
    EXPECT_EQ(qrenc::LayoutScratchBytes(kQrCodeLayout, 10), size_t{8 * (2 * 57 + 64)});
    EXPECT_EQ(qrenc::LayoutScratchBytes(kQrCodeLayout, 25), size_t{8 * (2 * 117 * 2 + 64)});
    EXPECT_EQ(qrenc::LayoutScratchBytes(kQrCodeLayout, 40), size_t{8 * (2 * 177 * 3 + 64)});
}

// The version information words from the BCH rule are those of ISO/IEC
// 18004 Table D.1, and the alignment rule reads the version table.
TEST(LayoutBits, DescriptionTables) {
    for (int v = 7; v <= 40; ++v) {
        EXPECT_EQ(static_cast<int>(qrenc::kQrVersionWords.word[v - 7]), VersionWord(v));
    }
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            EXPECT_EQ(static_cast<int>(qrenc::FormatWordFor(kQrCodeLayout, level, mask)),
                      qrenc::FormatWordOf(level, mask));
        }
    }
}

} // namespace

namespace {

// The QR Code description with another mask set and scoring rule, as a
// family with Micro QR's rule would have them.
constexpr uint8_t kEdgeMasks[4] = {1, 4, 6, 7};

struct EdgeFamily {
    uint32_t words[4 * 4];
    qrenc::LayoutDescription d;

    explicit EdgeFamily(qrenc::MaskScoring scoring) : words{}, d(kQrCodeLayout) {
        for (int level = 0; level < 4; ++level) {
            for (int k = 0; k < 4; ++k) {
                words[level * 4 + k] =
                    static_cast<uint32_t>(qrenc::FormatWordOf(level, kEdgeMasks[k]));
            }
        }
        d.masks = kEdgeMasks;
        d.maskCount = 4;
        d.formatWords = words;
        d.scoring = scoring;
    }
    EdgeFamily(const EdgeFamily &) = delete;
    EdgeFamily &operator=(const EdgeFamily &) = delete;
};

// Micro QR's rule (ISO/IEC 18004 7.8.3.2): SUM1 dark modules of the right
// column, SUM2 of the bottom row, each without its first module; the score
// is 16 x min + max and the highest wins (the first on ties), here read from
// the packed symbols of each forced mask.
TEST(LayoutBits, EdgeDarknessRuleChoosesTheHighestEdgeScore) {
    EdgeFamily f(qrenc::MaskScoring::EdgeDarkness);
    std::mt19937 rng(1519);
    for (int version : {1, 2, 3, 4, 7, 40}) {
        const int w = QR_WIDTH_OF(version);
        const auto codewords = RandomBytes(rng, static_cast<size_t>(TotalCodewords(version)));
        std::vector<uint64_t> scratch(qrenc::LayoutScratchBytes(f.d, version) / 8);
        std::vector<unsigned char> bitmap(static_cast<size_t>(QR_BITMAP_BYTES(version)));
        int best = 0, bestScore = -1;
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(qrenc::LayoutSymbol(f.d, version, LEVEL_L, k, codewords.data(),
                                          static_cast<int>(codewords.size()), scratch.data(),
                                          bitmap.data()),
                      k);
            int right = 0, bottom = 0;
            for (int i = 1; i < w; ++i) {
                right += qr_module_at(bitmap.data(), w, w - 1, i);
                bottom += qr_module_at(bitmap.data(), w, i, w - 1);
            }
            const int score = right <= bottom ? 16 * right + bottom : 16 * bottom + right;
            if (score > bestScore) {
                bestScore = score;
                best = k;
            }
        }
        EXPECT_EQ(qrenc::LayoutSymbol(f.d, version, LEVEL_L, -1, codewords.data(),
                                      static_cast<int>(codewords.size()), scratch.data(),
                                      bitmap.data()),
                  best)
            << "version " << version;
    }
}

// A family with one mask and no evaluation applies that mask.
TEST(LayoutBits, NoScoringAppliesTheOnlyMask) {
    EdgeFamily f(qrenc::MaskScoring::None);
    f.d.masks = kEdgeMasks + 1; // pattern 4
    f.d.maskCount = 1;
    for (int level = 0; level < 4; ++level) { // format words indexed by level alone
        f.words[level] = static_cast<uint32_t>(qrenc::FormatWordOf(level, 4));
    }
    std::mt19937 rng(1520);
    const auto codewords = RandomBytes(rng, static_cast<size_t>(TotalCodewords(5)));
    std::vector<uint64_t> scratch(qrenc::LayoutScratchBytes(f.d, 5) / 8);
    std::vector<unsigned char> chosen(static_cast<size_t>(QR_BITMAP_BYTES(5)));
    EXPECT_EQ(qrenc::LayoutSymbol(f.d, 5, LEVEL_M, -1, codewords.data(),
                                  static_cast<int>(codewords.size()), scratch.data(),
                                  chosen.data()),
              0);
    std::vector<unsigned char> expected = ByteLayout(5, LEVEL_M, 4, codewords);
    expected.pop_back(); // the mask number
    EXPECT_EQ(chosen, expected);
}

// The mask search scores two candidates a pass on symbols of up to 28 rows
// and stops scoring a candidate once it reaches the best on the others; the
// scores it reports when asked for all equal the one-candidate kernel's, it
// picks what scoring every candidate in full picks (the first lowest), and
// leaves the free plane as it was and the rows past the height light. On
// random planes of every density (the format cells reserved), every width
// from 21 to 177 and heights 21 to 177 (where the format cells of the two
// copies do not meet).
TEST(LayoutBits, MaskSearchPicksTheFirstLowestFullScore) {
    std::mt19937 rng(1530);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 600; ++trial) {
        const int w = 21 + trial % 157;
        const int h = trial % 5 == 4 ? 65 + (trial * 7) % 113 : 21 + (trial * 3) % 44;
        const int level = trial % 4;
        std::vector<uint64_t> scratch(qrenc::LayoutScratchWords(w, h));
        const qrenc::BitPlanes p = qrenc::PlanesIn(scratch.data(), w, h);
        const double freeShare = unit(rng), darkShare = unit(rng);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                const uint64_t bit = 1ULL << (y & 63);
                if (unit(rng) < freeShare) {
                    p.Free(x)[y >> 6] |= bit;
                }
                if (unit(rng) < darkShare) {
                    p.Dark(x)[y >> 6] |= bit;
                }
            }
        }
        // The format cells are function modules, as the layout reserves them.
        qrenc::WriteInfoBits(kQrCodeLayout.format, 0, p);
        const std::vector<uint64_t> before = scratch;
        int best = 0, bestScore = 0;
        int full[8];
        for (int k = 0; k < 8; ++k) {
            std::vector<uint64_t> copy = before;
            const qrenc::BitPlanes c = qrenc::PlanesIn(copy.data(), w, h);
            qrenc::WriteInfoBits(kQrCodeLayout.format,
                                 qrenc::FormatWordFor(kQrCodeLayout, level, k), c);
            const int score = qrenc::PenaltyBits(c, k);
            full[k] = score;
            if (k == 0 || score < bestScore) {
                best = k;
                bestScore = score;
            }
        }
        ASSERT_EQ(qrenc::ChooseMaskBits(kQrCodeLayout, level, p), best)
            << "width " << w << " height " << h << " level " << level;
        // Every candidate's score as the one-candidate kernel gives it (the
        // search scores two a pass on the shorter symbols).
        int scores[8];
        ASSERT_EQ(qrenc::ChooseMaskBits(kQrCodeLayout, level, p, scores), best);
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(scores[k], full[k]) << "mask " << k << " width " << w << " height " << h;
        }
        for (int x = 0; x < w; ++x) {
            for (int i = 0; i < p.words; ++i) {
                ASSERT_EQ(p.Free(x)[i], before[static_cast<size_t>(x * p.words + i)]);
                const int rows = h - 64 * i;
                if (rows < 64) {
                    ASSERT_EQ(p.Dark(x)[i] >> rows, 0U) << "column " << x;
                }
            }
        }
    }
}

} // namespace

#if !QR_FOR_SIZE
// QR Code's format cells as column words (the speed build's form) against the
// cell-by-cell form (the size build's): reserving and then writing every
// format word, or toggling from one word to another in the second lane of
// the short symbols, change the same modules of random planes, at every
// version's height (the bottom copy crosses a word boundary at some) and at
// the heights of one word whose cells lie near its top.
TEST(LayoutBits, FormatColumnsWriteTheCellsAsTheCellFormDoes) {
    std::mt19937_64 rng(26);
    std::vector<int> heights;
    for (int version = 1; version <= QR_VERSION_MAX_FULL; ++version) {
        heights.push_back(QR_WIDTH_OF(version));
    }
    for (int h = 60; h <= 72; ++h) {
        heights.push_back(h);
    }
    for (int h : heights) {
        const int w = h < 21 ? 21 : h;
        std::vector<uint64_t> columns(qrenc::LayoutScratchWords(w, h));
        for (uint64_t &word : columns) {
            word = rng();
        }
        std::vector<uint64_t> cells = columns;
        const qrenc::BitPlanes pc = qrenc::PlanesIn(columns.data(), w, h);
        const qrenc::BitPlanes pe = qrenc::PlanesIn(cells.data(), w, h);
        qrenc::ReserveQrFormatColumns(pc);
        qrenc::WriteInfoBits(kQrCodeLayout.format, 0, pe);
        ASSERT_EQ(columns, cells) << "reserved, height " << h;
        for (uint32_t word = 0; word < 0x8000; word += 0x123) {
            qrenc::ToggleQrFormatColumns(pc, word, 0);
            qrenc::WriteInfoBits(kQrCodeLayout.format, word, pe);
            ASSERT_EQ(columns, cells) << "word " << word << ", height " << h;
            qrenc::ToggleQrFormatColumns(pc, word, 0);
            qrenc::WriteInfoBits(kQrCodeLayout.format, 0, pe);
        }
        if (h > 28) {
            continue;
        }
        // The second lane (rows 32 and up of the same words): the cells'
        // bits of a word, from a plane of light modules, moved up 32.
        std::vector<uint64_t> light(qrenc::LayoutScratchWords(w, h));
        const qrenc::BitPlanes pl = qrenc::PlanesIn(light.data(), w, h);
        qrenc::WriteInfoBits(kQrCodeLayout.format, 0x5A5A, pl);
        const std::vector<uint64_t> before = columns;
        qrenc::ToggleQrFormatColumns(pc, 0x5A5A, 32);
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(pc.Dark(x)[0], before[static_cast<size_t>(w + x)] ^ (pl.Dark(x)[0] << 32))
                << "lane, column " << x << ", height " << h;
        }
    }
}
#endif
