// Segmentation, emission and version choice on known texts.
#include "segment_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qrenc;
using segtest::Seg;

constexpr unsigned char N = MODE_NUMERAL;
constexpr unsigned char A = MODE_ALPHABET;
constexpr unsigned char B = MODE_8BIT;
constexpr unsigned char K = MODE_KANJI;

const std::string kKanji = "\x93\x5F"; // one Shift JIS Kanji character

std::vector<unsigned char> Hex(const std::string &hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

struct Example {
    const char *name;
    std::string text;
    std::vector<Seg> segments;
    int bits;
    const char *stream; // leading stream bytes in hex, or empty
    int versionH;       // version chosen at level H
};

void PrintTo(const Example &e, std::ostream *os) {
    *os << e.name;
}

// Merges happen only where the merged form is strictly shorter; ties keep the
// segments apart, and a tie between the alphanumeric merge and moving a
// character into a neighbouring 8-bit segment goes to the move.
const Example kExamples[] = {
    {"Single_alphanumeric", "A", {{A, 1}}, 19, "20 09 40", 1},
    {"Digits", "01234567", {{N, 8}}, 41, "10 20 0C 56 61 80", 1},
    {"HelloWorld", "HELLO WORLD", {{A, 11}}, 74, "20 5B 0B 78 D1 72 DC 4D 43 40", 2},
    {"LowerCaseIsBytes", "hello", {{B, 5}}, 52, "40 56 86 56 C6 C6 F0", 1},
    {"ShortDigitRunJoinsAlphanumeric", "A1", {{A, 2}}, 24, "20 11 C3", 1},
    {"AlphanumericSandwich", "AB12CD", {{A, 6}}, 46, "", 1},
    {"TieKeepsDigitsApart", "1111111A", {{N, 7}, {A, 1}}, 57, "10 1C 6F 1B C4 80 25 00", 1},
    {"TieKeepsDigitsApartMirrored", "A1111111", {{A, 1}, {N, 7}}, 57, "", 1},
    {"LeftOption", "aA111", {{B, 2}, {N, 3}}, 52, "40 26 14 11 00 C6 F0", 1},
    {"RightOption", "111Aa", {{N, 3}, {B, 2}}, 52, "10 0C 6F 40 24 16 10", 1},
    {"LeftOptionWinsTie", "aAAA1111", {{B, 4}, {N, 4}}, 72, "", 1},
    {"RightOptionWinsTie", "1111AAAa", {{N, 4}, {B, 4}}, 72, "", 1},
    {"DigitJoinsBytes", "a1", {{B, 2}}, 28, "", 1},
    {"ByteTieStaysApart", "a111", {{B, 1}, {N, 3}}, 44, "", 1},
    {"DigitsBetweenBytesMerge", "a11111b", {{B, 7}}, 68, "", 1},
    {"LongerDigitsBetweenBytesStay", "a111111b", {{B, 1}, {N, 6}, {B, 1}}, 74, "", 2},
    {"DigitsBetweenAlphanumericsMerge", "A111111B", {{A, 8}}, 57, "", 1},
    {"LongerDigitsBetweenAlphanumericsStay", "A1111111B", {{A, 1}, {N, 7}, {A, 1}}, 76, "", 2},
    {"Kanji", "\x82\xA0", {{K, 2}}, 25, "80 10 90 00", 1},
    {"KanjiWithUnpairedLeadByte", "\x82\xA0\x82", {{B, 3}}, 36, "", 1},
    {"ByteThenKanji", "\xA0\x81\x40", {{B, 3}}, 36, "", 1},
    {"NotAKanjiPair", "\x9F\xFD", {{B, 2}}, 28, "", 1},
    {"EightBitPassStepsBack", "111A" + kKanji + "1", {{B, 7}}, 68, "40 73 13 13 14 19 35 F3 10", 1},
    {"ByteAndThreeKanjiMerge", "a" + kKanji + kKanji + kKanji, {{B, 7}}, 68, "", 1},
    {"ByteAndFourKanjiTie", "a" + kKanji + kKanji + kKanji + kKanji, {{B, 1}, {K, 8}}, 84, "", 2},
    // Merges that pay only because they also swallow an 8-bit neighbour.
    {"KanjiDigitsThenByte", kKanji + "111a", {{B, 6}}, 60, "40 69 35 F3 13 13 16 10", 1},
    {"ByteDigitsThenKanji", "a111" + kKanji, {{B, 6}}, 60, "40 66 13 13 13 19 35 F0", 1},
    {"SeventeenDigits", std::string(17, '1'), {{N, 17}}, 71, "", 1},
    {"EighteenDigits", std::string(18, '1'), {{N, 18}}, 74, "", 2},
};

class WorkedExample : public testing::TestWithParam<Example> {};

TEST_P(WorkedExample, SegmentsStreamAndVersion) {
    const Example &e = GetParam();
    const segtest::Segmented got = segtest::Segment(e.text, 0);
    EXPECT_EQ(got.segments, e.segments);
    EXPECT_EQ(got.bits, e.bits);
    EXPECT_EQ(segtest::ChooseVersion(e.text, LEVEL_H), e.versionH);

    const std::vector<unsigned char> &stream = got.stream;
    const std::vector<unsigned char> head = Hex(e.stream);
    EXPECT_EQ(std::vector<unsigned char>(stream.begin(), stream.begin() + head.size()), head);
    // The whole buffer, zeros behind the stream included.
    const segtest::RefStream ref = segtest::Emit(e.text, e.segments, 0);
    EXPECT_EQ(ref.bits, e.bits);
    EXPECT_EQ(stream, ref.bytes);
}

INSTANTIATE_TEST_SUITE_P(DataEncoding, WorkedExample, testing::ValuesIn(kExamples),
                         [](const testing::TestParamInfo<Example> &info) {
                             return std::string(info.param.name);
                         });

// The byte behind the text is not part of it, even when it would complete a
// Kanji pair.
TEST(Segmentation, LastByteIsNeverALeadByte) {
    const unsigned char bytes[] = {0x93, 0x5F};
    int lengths[4];
    unsigned char modes[4];
    SegmentList list{lengths, modes, 0, 4};
    ASSERT_EQ(BuildMergedSegments(bytes, 1, 0, list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(modes[0], B);
    EXPECT_EQ(lengths[0], 1);
    std::vector<unsigned char> stream(8, 0);
    EXPECT_EQ(WriteSegmentList(bytes, list, 0, stream.data(), 64), 20);
    const std::vector<unsigned char> ref = segtest::Emit("\x93", {{B, 1}}, 0).bytes;
    EXPECT_EQ(stream, std::vector<unsigned char>(ref.begin(), ref.begin() + 8));
}

// A list with room for fewer segments than the text has runs is refused.
TEST(Segmentation, ListTooSmallForTheRunsIsRefused) {
    const std::string text = "1a1a1a1a";
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    for (int capacity = 1; capacity <= 8; ++capacity) {
        std::vector<int> lengths(static_cast<size_t>(capacity));
        std::vector<unsigned char> modes(static_cast<size_t>(capacity));
        SegmentList list{lengths.data(), modes.data(), 0, capacity};
        EXPECT_EQ(BuildMergedSegments(data, 8, 0, list), capacity == 8 ? 1 : 0)
            << "capacity " << capacity;
    }
}

// A count that does not fit its indicator is written as its low bits; the text
// is then far too long for any version anyway.
TEST(Segmentation, OverlongCountIsTruncatedToItsIndicator) {
    const segtest::Segmented got = segtest::Segment(std::string(1024, '1'), 0);
    EXPECT_EQ(got.stream[0], 0x10); // 0001, then count 1024 mod 1024 = 0
    EXPECT_EQ(got.stream[1], 0x00); // ... and the first two bits of 111
    EXPECT_EQ(got.stream[2], 0x6F); // in ten bits: 00 0110 1111
    EXPECT_EQ(segtest::ChooseVersion(std::string(1024, '1'), LEVEL_H), 0);
}

// The count indicator width follows the group passed in.
TEST(Segmentation, IndicatorGroupsWidenTheCounts) {
    const std::string text = "HELLO WORLD";
    const int bits[] = {74, 76, 78};
    for (int g = 0; g < 3; ++g) {
        const segtest::Segmented got = segtest::Segment(text, g);
        EXPECT_EQ(got.bits, bits[g]) << "group " << g;
        EXPECT_EQ(got.stream, segtest::Emit(text, {{A, 11}}, g).bytes);
    }
}

struct Capacity {
    const char *what;
    std::string text;
    int level;
    int version;
};

TEST(VersionChoice, CapacityBoundaries) {
    auto kanji = [](size_t chars) { return segtest::Repeat(kKanji, 2 * chars); };
    const Capacity cases[] = {
        {"202 digits", std::string(202, '7'), LEVEL_H, 8},
        {"203 digits", std::string(203, '7'), LEVEL_H, 0},
        {"122 alphanumerics", std::string(122, 'Q'), LEVEL_H, 8},
        {"123 alphanumerics", std::string(123, 'Q'), LEVEL_H, 0},
        {"84 bytes", std::string(84, 'q'), LEVEL_H, 8},
        {"85 bytes", std::string(85, 'q'), LEVEL_H, 0},
        {"52 Kanji", kanji(52), LEVEL_H, 8},
        {"53 Kanji", kanji(53), LEVEL_H, 0},
        {"HELLO WORLD at L", "HELLO WORLD", LEVEL_L, 1},
        {"HELLO WORLD at M", "HELLO WORLD", LEVEL_M, 1},
        {"HELLO WORLD at Q", "HELLO WORLD", LEVEL_Q, 1},
    };
    for (const Capacity &c : cases) {
        EXPECT_EQ(segtest::ChooseVersion(c.text, c.level), c.version) << c.what;
    }
}

// An 8-bit segment of n bytes takes 12 + 8n bits, so a version of capacity c
// holds c - 2 bytes and not c - 1: sweep every version and level with that.
TEST(VersionChoice, SmallestVersionAtEveryLevel) {
    for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
        for (int v = 1; v <= QR_MAX_VERSION; ++v) {
            const int cap = QR_VersonInfo[v].ncDataWords[level];
            const std::string fits(static_cast<size_t>(cap - 2), 'x');
            EXPECT_EQ(segtest::ChooseVersion(fits, level), v) << "level " << level;
            EXPECT_EQ(segtest::ChooseVersion(fits + "x", level), v < QR_MAX_VERSION ? v + 1 : 0)
                << "level " << level;
        }
    }
}

// --- The record entries ------------------------------------------------------

// GetEncodeVersion segments into the arrays given, reads the level from
// m_nLevel and leaves the segment count and the stream length in the record.
TEST(GetEncodeVersion, ReadsTheLevelAndFillsTheRecord) {
    const std::string texts[] = {"HELLO WORLD", std::string(60, 'q'), "a11111b" + kKanji};
    for (const std::string &text : texts) {
        const segtest::Segmented expected = segtest::Segment(text, 0);
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            g_state.m_ncDataBlock = -7;
            g_state.m_ncDataCodeWordBit = -7;
            EXPECT_EQ(segtest::ChooseVersionInRecord(text, level),
                      segtest::ChooseVersion(text, level))
                << text << " level " << level;
            EXPECT_EQ(segtest::SegmentsInState(), expected.segments);
            EXPECT_EQ(g_state.m_ncDataCodeWordBit, expected.bits);
            EXPECT_EQ(segtest::StreamInState(), expected.stream);
        }
    }
}

// A text that failed must not leave anything behind in the record for the
// next one.
TEST(GetEncodeVersion, NothingCarriesOverBetweenTexts) {
    segtest::ChooseVersionInRecord(std::string(3000, 'a'), LEVEL_H);
    segtest::ChooseVersionInRecord("a1", LEVEL_H);
    EXPECT_EQ(segtest::SegmentsInState(), (std::vector<Seg>{{B, 2}}));
    EXPECT_EQ(g_state.m_ncDataCodeWordBit, 28);
    EXPECT_EQ(segtest::StreamInState(), segtest::Emit("a1", {{B, 2}}, 0).bytes);
}

} // namespace
