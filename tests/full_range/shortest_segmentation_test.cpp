// The segmentation of qr_encode is the shortest: its data bit count equals
// that of a reference dynamic program over every split of the text into
// numeric, alphanumeric, byte and Kanji segments, in each count-indicator
// group, with Kanji mode allowed and not; and the version it picks is the
// smallest that holds that count.
#include "full_range_reference.h"
#include "full_range_texts.h"

#include <gtest/gtest.h>

namespace fullrange {
namespace {

// Versions that force each count-indicator group.
struct GroupRange {
    int group, minVersion, maxVersion;
};
constexpr GroupRange kGroups[] = {{0, 1, 9}, {1, 10, 26}, {2, 27, 40}};

void ExpectShortest(const std::string &text, const GroupRange &g, int kanji) {
    SCOPED_TRACE(testing::Message()
                 << "group " << g.group << (kanji == QR_KANJI_OFF ? "" : ", Kanji") << ", text "
                 << Show(text));
    const bool allowKanji = kanji == QR_KANJI_SHIFT_JIS;
    const Encoding e =
        Encode(Options(LEVEL_L, g.minVersion, g.maxVersion, QR_MASK_AUTO, kanji), text);
    ASSERT_GT(e.result, 0);
    int bits = 0;
    const int version =
        ExpectedVersion(text, LEVEL_L, g.minVersion, g.maxVersion, allowKanji, QR_ECI_NONE, &bits);
    EXPECT_EQ(e.info.data_bits, ShortestBits(text, g.group, allowKanji));
    EXPECT_EQ(e.info.data_bits, bits);
    EXPECT_EQ(e.info.version, version);
}

TEST(ShortestSegmentation, ChosenCasesInEveryGroup) {
    const std::string texts[] = {
        "",
        "1",
        "A",
        "a",
        "0123456789",
        "A1",                   // one alphanumeric segment
        "ABC123456",            // numeric run worth its own segment or not, by group
        "ABC12345678901234DEF", // a long numeric run inside alphanumerics
        "a1234567b",            // digits inside bytes
        "abcDEFGHIJKLMNOPQabc", // alphanumerics inside bytes
        "HTTPS://EXAMPLE.ORG/ABC?id=12345678901234567890",
        std::string("\x82\xA0\x82\xA2", 4), // two Kanji
        std::string("\x82\xA0"
                    "1234567"
                    "\x82\xA2",
                    11),                                    // digits between Kanji
        std::string("\x81\x40\x9F\xFC\xE0\x40\xEB\xBF", 8), // range ends
        std::string("\x9F\xFD\xEB\xC0\x81\x3F", 6),         // just outside
        std::string("\x82\x82\xA0", 3),                     // which pair is the Kanji
        std::string("a\0b\xFF", 4),
    };
    for (const GroupRange &g : kGroups) {
        for (const int kanji : {QR_KANJI_OFF, QR_KANJI_SHIFT_JIS}) {
            for (const std::string &t : texts) {
                ExpectShortest(t, g, kanji);
            }
        }
    }
}

TEST(ShortestSegmentation, SeededRandomTextsInEveryGroup) {
    std::mt19937 rng(20261216);
    for (int i = 0; i < 300; ++i) {
        const size_t length = std::uniform_int_distribution<size_t>(1, 48)(rng);
        const int maxRun = 1 + i % 12;
        const std::string text = MixedText(rng, length, maxRun);
        for (const GroupRange &g : kGroups) {
            for (const int kanji : {QR_KANJI_OFF, QR_KANJI_SHIFT_JIS}) {
                ExpectShortest(text, g, kanji);
            }
        }
    }
}

// Texts around the largest capacity of versions 9 and 26, where the version
// choice crosses into the next count-indicator group.
TEST(ShortestSegmentation, VersionChoiceAcrossGroupBoundaries) {
    std::mt19937 rng(4711);
    for (const int l : kLevels) {
        for (const int lastOfGroup : {9, 26}) {
            const int cap = DataCodewords(lastOfGroup, l);
            for (int i = 0; i < 12; ++i) {
                const size_t length = std::uniform_int_distribution<size_t>(
                    static_cast<size_t>(cap * 9 / 10), static_cast<size_t>(cap * 13 / 10))(rng);
                const std::string text = MixedText(rng, length, 2 + i * 4);
                const int kanji = i % 2 == 0 ? QR_KANJI_OFF : QR_KANJI_SHIFT_JIS;
                SCOPED_TRACE(testing::Message()
                             << "level " << kLevelNames[l] << ", text " << Show(text));
                int bits = 0;
                const int version = ExpectedVersion(text, l, 1, 40, kanji == QR_KANJI_SHIFT_JIS,
                                                    QR_ECI_NONE, &bits);
                const Encoding e = Encode(Options(l, 1, 40, QR_MASK_AUTO, kanji), text);
                ASSERT_GT(e.result, 0);
                EXPECT_EQ(e.info.version, version);
                EXPECT_EQ(e.info.data_bits, bits);
            }
        }
    }
}

} // namespace
} // namespace fullrange
