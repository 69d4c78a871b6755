// The segmentation of qr_encode is the shortest: its data bit count equals
// that of a reference dynamic program over every split of the text into
// numeric, alphanumeric, byte and Kanji segments, in each count-indicator
// group, with Kanji mode allowed and not; and the version it picks is the
// smallest that holds that count. With Kanji mode allowed the text is Shift
// JIS: no segment splits a double-byte character, so both decoders read
// exactly the bytes typed.
#include "decoders.h"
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
        "ID: \x83\x41"
        "ABC123", // ア (83 41) and capitals: one byte segment, 83 41 whole
        "\xF0\x41"
        "BCDEFGHIJKLMNOP", // a character outside the Kanji ranges, trail byte A
        std::string("\x82\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0", 13),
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

// Shift JIS texts where a double-byte character's trail byte is a capital
// letter or the lead byte of a Kanji pair: qr_encode keeps every character in
// one segment, and zbar and zxing-cpp return exactly the bytes without ECI;
// with the Shift JIS ECI (20) zbar shows the characters typed (in UTF-8).
TEST(ShortestSegmentation, ReadersGetShiftJisCharactersWhole) {
    struct Case {
        std::string text;
        int eci;
        std::string zbar; // what zbar returns
    };
    const std::string id = "ID: \x83\x41"
                           "ABC123";                             // ID: アABC123
    const std::string kana = "\x83\x41\x83\x43\x83\x45XYZ 2026"; // アイウXYZ 2026
    const std::string pairs = "\x82\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0";
    const Case cases[] = {
        {id, QR_ECI_NONE, id},
        {id, 20,
         "ID: \xE3\x82\xA2"
         "ABC123"},
        {kana, QR_ECI_NONE, kana},
        {kana, 20, "\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6XYZ 2026"},
        {pairs, QR_ECI_NONE, pairs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << Show(c.text) << ", ECI " << c.eci);
        const Encoding e =
            Encode(Options(LEVEL_M, 1, 40, QR_MASK_AUTO, QR_KANJI_SHIFT_JIS, c.eci), c.text);
        ASSERT_GT(e.result, 0);
        const StreamReading r =
            CheckSymbol(e.bitmap.data(), e.result, {e.info.version, LEVEL_M, -1});
        ASSERT_EQ(r.problem, "");
        EXPECT_EQ(r.bytes, c.text);
        const qrtest::Decoded d = qrtest::DecodeBitmap(e.bitmap.data(), e.result);
        EXPECT_EQ(d.zbar, std::vector<std::string>{c.zbar}) << "zbar";
        EXPECT_EQ(d.zxing, std::vector<std::string>{c.text}) << "zxing";
    }
}

} // namespace
} // namespace fullrange
