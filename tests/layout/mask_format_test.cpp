// The eight data masks and the BCH-coded format information (ISO/IEC 18004).
#include "layout_test_util.h"
#include "module_matrix.h"
#include "penalty_reference.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace qrtest;

constexpr unsigned char kLight = 0x20;
constexpr unsigned char kDark = 0x30;

// The versions and strides the mask tests run on: every version up to 8 and
// a few larger ones, each in a tight buffer and in wider ones.
std::vector<VersionFacts> MaskVersions() {
    std::vector<VersionFacts> v(std::begin(kVersions), std::end(kVersions));
    for (int version : {9, 14, 21, 27, 40}) {
        v.push_back(FactsOf(version));
    }
    return v;
}

// A random unmasked symbol for each version and stride of MaskVersions.
const std::vector<Modules> &Unmasked() {
    static const std::vector<Modules> all = [] {
        std::vector<Modules> symbols;
        for (const Layout &l : Layouts(MaskVersions())) {
            std::mt19937 rng(200 + l.facts.version);
            symbols.emplace_back(l.facts.width, l.stride);
            BuildUnmasked(symbols.back(), l.facts.version,
                          RandomBytes(rng, static_cast<size_t>(l.facts.totalCodewords)));
        }
        return symbols;
    }();
    return all;
}

// Bit 0 becomes bit 1 XOR the condition of ISO/IEC 18004 (i = row, j =
// column); function modules and everything outside the square stay as they
// were, also when another mask was applied before. The plain form does the
// same.
TEST(Masking, EveryConditionMatchesReference) {
    for (const Modules &unmasked : Unmasked()) {
        SCOPED_TRACE(testing::Message()
                     << "width " << unmasked.width << " stride " << unmasked.stride);
        const int w = unmasked.width;
        for (auto apply : {qrenc::ApplyMask}) {
            for (int mask = 0; mask < 8; ++mask) {
                Modules m = unmasked;
                apply(m.View(), (mask + 3) % 8);
                apply(m.View(), mask);
                for (int x = 0; x < w; ++x) {
                    for (int y = 0; y < m.stride; ++y) {
                        const unsigned char before = unmasked.At(x, y);
                        unsigned char expected = before;
                        if (y < w && (before & qrenc::MODULE_FUNCTION) == 0) {
                            const bool data = (before & qrenc::MODULE_DATA) != 0;
                            expected = static_cast<unsigned char>(
                                (before & ~qrenc::MODULE_MASKED) |
                                (data != ReferenceMaskCondition(mask, y, x) ? qrenc::MODULE_MASKED
                                                                            : 0));
                        }
                        ASSERT_EQ(m.At(x, y), expected)
                            << "mask " << mask << " at (" << x << ", " << y << ")"
                            << (apply == qrenc::ApplyMask ? "" : ", plain form");
                    }
                }
            }
        }
    }
}

TEST(Masking, NumbersOutside0To6ActAsMask7) {
    for (const Modules &unmasked : Unmasked()) {
        SCOPED_TRACE(testing::Message()
                     << "width " << unmasked.width << " stride " << unmasked.stride);
        Modules seven = unmasked;
        qrenc::ApplyMask(seven.View(), 7);
        for (int number : {8, 9, 15, 100, 256, -1, -8, INT_MIN, INT_MAX}) {
            for (auto apply : {qrenc::ApplyMask}) {
                Modules m = unmasked;
                apply(m.View(), number);
                EXPECT_EQ(m.bytes, seven.bytes) << "mask number " << number;
            }
        }
    }
}

// Masking derives the colour from the data bit each time, so the last mask
// applied alone decides the matrix.
TEST(Masking, LastMaskAppliedDecides) {
    for (const Modules &unmasked : Unmasked()) {
        SCOPED_TRACE(testing::Message()
                     << "width " << unmasked.width << " stride " << unmasked.stride);
        for (int first = 0; first < 8; ++first) {
            for (int second = 0; second < 8; ++second) {
                Modules once = unmasked;
                qrenc::ApplyMask(once.View(), second);

                Modules twice = unmasked;
                qrenc::ApplyMask(twice.View(), first);
                qrenc::ApplyMask(twice.View(), second);
                ASSERT_EQ(once.bytes, twice.bytes) << first << " then " << second;
            }
        }
    }
}

// On random flagged squares of every width and every mask, with noise
// outside the square, in a tight buffer and in one of stride 177, each free
// module's MODULE_MASKED is its data bit xor the reference condition.
TEST(MaskForms, EveryWidthAndMaskFollowsTheReferenceConditions) {
    const unsigned char values[6] = {0x00, 0x01, 0x02, 0x03, 0x20, 0x30};
    std::mt19937 rng(210);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> noise(0, 255);
    for (int w = 21; w <= qrenc::QR_MAX_FULL_WIDTH; ++w) {
        for (int stride : {w, qrenc::QR_MAX_FULL_WIDTH}) {
            Modules start(w, stride);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < stride; ++y) {
                    start.At(x, y) =
                        static_cast<unsigned char>(y < w ? values[pick(rng)] : noise(rng));
                }
            }
            for (int mask = 0; mask < 8; ++mask) {
                Modules plain = start;
                Modules fast = start;
                for (int x = 0; x < w; ++x) {
                    for (int y = 0; y < w; ++y) {
                        const unsigned char b = start.At(x, y);
                        if ((b & qrenc::MODULE_FUNCTION) == 0) {
                            const int data = (b & qrenc::MODULE_DATA) ? 1 : 0;
                            const int cond = ReferenceMaskCondition(mask, y, x) ? 1 : 0;
                            plain.At(x, y) = static_cast<unsigned char>(
                                (b & ~qrenc::MODULE_MASKED) | (data ^ cond));
                        }
                    }
                }
                qrenc::ApplyMask(fast.View(), mask);
                ASSERT_EQ(plain.bytes, fast.bytes)
                    << "width " << w << " stride " << stride << " mask " << mask;
                // Outside the square nothing changed.
                for (int x = 0; x < w; ++x) {
                    for (int y = w; y < stride; ++y) {
                        ASSERT_EQ(plain.At(x, y), start.At(x, y));
                    }
                }
            }
        }
    }
}

// SetMaskingPattern masks the record's matrix at the width of m_nSymbleSize.
TEST(SetMaskingPattern, MasksTheRecordMatrixAtTheRecordWidth) {
    std::mt19937 rng(220);
    for (const VersionFacts &v : {kVersions[0], kVersions[7]}) {
        PrepareState(v);
        Modules expected(v.width, QR_MAX_WIDTH);
        BuildUnmasked(expected, v.version, RandomBytes(rng, v.totalCodewords));
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                g_state.m_byModuleData[x][y] = x < v.width ? expected.At(x, y) : 0xA5;
            }
        }
        qrenc::SetMaskingPattern(4, g_state.m_byModuleData);
        qrenc::ApplyMask(expected.View(), 4);
        for (int x = 0; x < QR_MAX_WIDTH; ++x) {
            for (int y = 0; y < QR_MAX_WIDTH; ++y) {
                ASSERT_EQ(g_state.m_byModuleData[x][y], x < v.width ? expected.At(x, y) : 0xA5)
                    << "version " << v.version << " (" << x << ", " << y << ")";
            }
        }
    }
}

// Module of bit k (0 = least significant) of the format word.
struct Pos {
    int x, y;
};
Pos FirstCopy(int k) {
    static const Pos kPositions[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                       {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                       {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    return kPositions[k];
}
Pos SecondCopy(int k, int w) {
    return k < 8 ? Pos{w - 1 - k, 8} : Pos{8, w - 15 + k};
}

// Reads one copy as a string, bit 14 first; '?' marks a byte that is not a
// function module.
std::string ReadFormat(const Modules &m, bool second) {
    std::string bits;
    for (int k = 14; k >= 0; --k) {
        const Pos p = second ? SecondCopy(k, m.width) : FirstCopy(k);
        const unsigned char b = m.At(p.x, p.y);
        bits += b == kDark ? '1' : b == kLight ? '0' : '?';
    }
    return bits;
}

struct FormatCase {
    int level;
    int mask;
    const char *word;
};

const FormatCase kPublishedWords[] = {
    {LEVEL_H, 0, "001011010001001"}, {LEVEL_H, 1, "001001110111110"},
    {LEVEL_H, 2, "001110011100111"}, {LEVEL_H, 3, "001100111010000"},
    {LEVEL_H, 4, "000011101100010"}, {LEVEL_H, 5, "000001001010101"},
    {LEVEL_H, 6, "000110100001100"}, {LEVEL_H, 7, "000100000111011"},
    {LEVEL_L, 0, "111011111000100"}, {LEVEL_M, 0, "101010000010010"},
    {LEVEL_Q, 0, "011010101011111"},
};

TEST(FormatInfo, PublishedWordsInBothCopies) {
    for (int version : {1, 8, 9, 40}) {
        const int w = QR_WIDTH_OF(version);
        for (int stride : {w, qrenc::QR_MAX_FULL_WIDTH}) {
            for (const FormatCase &c : kPublishedWords) {
                Modules m(w, stride);
                qrenc::DrawFunctionPatterns(m.View(), version);
                qrenc::DrawFormatInfo(m.View(), c.level, c.mask);
                const std::string where = "level " + std::to_string(c.level) + " mask " +
                                          std::to_string(c.mask) + " width " + std::to_string(w) +
                                          " stride " + std::to_string(stride);
                EXPECT_EQ(ReadFormat(m, false), c.word) << where;
                EXPECT_EQ(ReadFormat(m, true), c.word) << where;
                EXPECT_EQ(m.At(8, w - 8), kDark) << where;
            }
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
            Modules m(29, 40);
            qrenc::DrawFormatInfo(m.View(), level, mask);
            const std::string bits = ReadFormat(m, false);
            ASSERT_EQ(bits.find('?'), std::string::npos) << bits;
            ASSERT_EQ(bits, ReadFormat(m, true));
            EXPECT_EQ(qrenc::FormatWordOf(level, mask), std::stoi(bits, nullptr, 2));
            const int word = std::stoi(bits, nullptr, 2) ^ 0x5412;
            EXPECT_EQ(word >> 10, kLevelBits[level] << 3 | mask) << level << "/" << mask;
            int remainder = word;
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
    for (int level : {4, 7, -1}) {
        Modules m(21, 21);
        qrenc::DrawFormatInfo(m.View(), level, 5);
        EXPECT_EQ(ReadFormat(m, false), "000001001010101") << "level " << level;
    }
}

TEST(FormatInfo, EndBitsAndDarkModuleForWidth21) {
    for (int stride : {21, 49, 177}) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        // Level H, mask 0: bit 0 is 1 and bit 14 is 0.
        Modules m(21, stride);
        qrenc::DrawFormatInfo(m.View(), LEVEL_H, 0);
        EXPECT_EQ(m.At(8, 0), kDark);
        EXPECT_EQ(m.At(20, 8), kDark);
        EXPECT_EQ(m.At(0, 8), kLight);
        EXPECT_EQ(m.At(8, 20), kLight);
        EXPECT_EQ(m.At(8, 13), kDark);
        // Level L, mask 0: bit 0 is 0 and bit 14 is 1.
        qrenc::DrawFormatInfo(m.View(), LEVEL_L, 0);
        EXPECT_EQ(m.At(8, 0), kLight);
        EXPECT_EQ(m.At(20, 8), kLight);
        EXPECT_EQ(m.At(0, 8), kDark);
        EXPECT_EQ(m.At(8, 20), kDark);
        EXPECT_EQ(m.At(8, 13), kDark);
    }
}

// The writer touches the 30 format modules and the dark module only, and a
// later call replaces an earlier one completely.
TEST(FormatInfo, WritesOnly31ModulesAndOverwritesEarlierCall) {
    for (const VersionFacts &v : AllVersions()) {
        for (int stride : {v.width, qrenc::QR_MAX_FULL_WIDTH}) {
            SCOPED_TRACE(testing::Message() << "version " << v.version << " stride " << stride);
            Modules fresh(v.width, stride);
            qrenc::DrawFormatInfo(fresh.View(), LEVEL_Q, 6);

            std::vector<bool> expected(static_cast<size_t>(v.width * v.width), false);
            for (int k = 0; k < 15; ++k) {
                const Pos a = FirstCopy(k);
                const Pos b = SecondCopy(k, v.width);
                expected[static_cast<size_t>(a.x * v.width + a.y)] = true;
                expected[static_cast<size_t>(b.x * v.width + b.y)] = true;
            }
            expected[static_cast<size_t>(8 * v.width + v.width - 8)] = true;
            for (int x = 0; x < v.width; ++x) {
                for (int y = 0; y < v.width; ++y) {
                    const unsigned char b = fresh.At(x, y);
                    if (expected[static_cast<size_t>(x * v.width + y)]) {
                        ASSERT_TRUE(b == kLight || b == kDark) << "(" << x << ", " << y << ")";
                    } else {
                        ASSERT_EQ(b, 0) << "(" << x << ", " << y << ")";
                    }
                }
            }
            EXPECT_TRUE(fresh.OutsideIs(0xA5));

            Modules repeated(v.width, stride);
            qrenc::DrawFormatInfo(repeated.View(), LEVEL_L, 1);
            qrenc::DrawFormatInfo(repeated.View(), LEVEL_Q, 6);
            EXPECT_EQ(repeated.bytes, fresh.bytes);
        }
    }
}

// SetFormatInfoPattern draws the word of the record's m_nLevel and the mask
// given, at the width of m_nSymbleSize.
TEST(SetFormatInfoPattern, ReadsLevelAndWidthFromTheRecord) {
    for (const VersionFacts &v : {kVersions[0], kVersions[2], kVersions[7]}) {
        for (const FormatCase &c : kPublishedWords) {
            PrepareState(v, c.level);
            qrenc::SetFormatInfoPattern(c.mask, g_state.m_byModuleData);
            Modules read(v.width, v.width);
            for (int x = 0; x < v.width; ++x) {
                for (int y = 0; y < v.width; ++y) {
                    read.At(x, y) = g_state.m_byModuleData[x][y];
                }
            }
            EXPECT_EQ(ReadFormat(read, false), c.word) << "version " << v.version;
            EXPECT_EQ(ReadFormat(read, true), c.word) << "version " << v.version;
        }
    }
}

} // namespace
