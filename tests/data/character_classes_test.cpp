// Character classes and value conversions of the four segment modes.
#include "segment_helpers.h"

#include <gtest/gtest.h>

namespace {

using namespace qrenc;

TEST(CharacterClasses, DigitsAndAlphanumericsOverAllBytes) {
    // The results are compared with exactly 1 and 0, so a predicate that returned some other
    // nonzero value for a member would fail.
    for (int c = 0; c < 256; ++c) {
        const bool digit = c >= '0' && c <= '9';
        const bool alnum = segtest::IsAlphanumeric(static_cast<unsigned char>(c));
        EXPECT_EQ(IsNumeralData(c), digit ? 1 : 0) << "byte " << c;
        EXPECT_EQ(IsAlphabetData(c), alnum ? 1 : 0) << "byte " << c;
        // A text byte that went through a signed char must classify the same.
        EXPECT_EQ(IsNumeralData(static_cast<signed char>(c)), IsNumeralData(c)) << "byte " << c;
        EXPECT_EQ(IsAlphabetData(static_cast<signed char>(c)), IsAlphabetData(c)) << "byte " << c;
    }
    // The size matters because a pair is packed as first * 45 + second; the largest, 44 * 45 + 44
    // = 2024, still fits in 11 bits.
    EXPECT_EQ(segtest::AlphanumericSet().size(), 45u);
}

TEST(CharacterClasses, AlphanumericValuesFollowTheSetOrder) {
    // The index in the set is the expected value: 'A' is 10, the space 36 and ':' 44.
    const std::string &set = segtest::AlphanumericSet();
    for (size_t value = 0; value < set.size(); ++value) {
        EXPECT_EQ(AlphabetToBinaly(static_cast<unsigned char>(set[value])), value)
            << "character '" << set[value] << "'";
    }
    // Bytes outside the set are never passed by the encoder; they map to ':'.
    for (int c : {0x61, 0x7A, 0x23, 0x5F, 0x40, 0x00, 0xFF}) { // a z # _ @ NUL
        // Since 44 is also the true value of ':', the result cannot tell a bad byte from a colon;
        // that takes IsAlphabetData.
        EXPECT_EQ(AlphabetToBinaly(c), 44) << "byte " << c;
    }
}

TEST(CharacterClasses, KanjiBoundaryPairs) {
    struct Pair {
        int lead, trail, kanji;
    };
    // The rows sit on both sides of each range end, such as 0xEBBF and 0xEBC0. Trail bytes 0x7F
    // and 0xFF count as Kanji after 0x81 because only the 16-bit value and the lower trail limit
    // 0x40 decide.
    const Pair pairs[] = {
        {0x81, 0x40, 1}, {0x81, 0x7F, 1}, {0x81, 0x3F, 0}, {0x81, 0xFF, 1}, {0x9F, 0xFC, 1},
        {0x9F, 0xFD, 0}, {0xE0, 0x40, 1}, {0xE0, 0x3F, 0}, {0xEB, 0xBF, 1}, {0xEB, 0xC0, 0},
        {0x80, 0x40, 0}, {0xA0, 0x40, 0}, {0xDF, 0xFC, 0}, {0xEC, 0x40, 0}, {0x93, 0x5F, 1},
    };
    for (const Pair &p : pairs) {
        EXPECT_EQ(IsKanjiData(p.lead, p.trail), p.kanji) << std::hex << p.lead << ' ' << p.trail;
        // As a signed char 0x81 is -127, so the bytes must be reduced to 0-255 before they are
        // combined or compared.
        EXPECT_EQ(IsKanjiData(static_cast<signed char>(p.lead), static_cast<signed char>(p.trail)),
                  p.kanji)
            << "as signed chars: " << std::hex << p.lead << ' ' << p.trail;
    }
}

// Every pair of bytes against the Shift JIS ranges of the Kanji mode.
TEST(CharacterClasses, KanjiOverAllPairs) {
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            // The trail limit is needed besides the ranges: 0x8200 lies between 0x8140 and 0x9FFC
            // but is no pair.
            const bool expected = segtest::IsKanjiPair(static_cast<unsigned char>(lead),
                                                       static_cast<unsigned char>(trail));
            ASSERT_EQ(IsKanjiData(lead, trail), expected ? 1 : 0)
                << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(CharacterClasses, KanjiValues) {
    struct Case {
        uint16_t pair;
        uint16_t value;
    };
    // 0x935F - 0x8140 = 0x121F, and 0x12 * 0xC0 + 0x1F = 3487. From 0xE040 on, 0xC140 is
    // subtracted instead, and 0xEBBF gives 8191, the largest 13-bit value.
    const Case cases[] = {{0x935F, 3487}, {0xE4AA, 6826}, {0x8140, 0},
                          {0x9FFC, 5948}, {0xE040, 5952}, {0xEBBF, 8191}};
    for (const Case &c : cases) {
        EXPECT_EQ(KanjiToBinaly(c.pair), c.value) << std::hex << c.pair;
    }
}

} // namespace
