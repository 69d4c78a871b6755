// Texts at and far beyond the size of the segment arrays and the stream buffer.
// The classification opens one segment per byte of an alternating text, so a
// long one would need far more than the QR_MAX_DATA_BYTES entries of each
// segment array; it must be turned away without a write outside them. These
// tests check the neighbouring state and guard zones; the suite also runs under
// AddressSanitizer, which catches what lands beyond the record itself.
#include "segment_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qrenc;
using segtest::Seg;

const std::string kKanji = "\x93\x5F";

struct Alternating {
    const char *name;
    std::string unit;
    size_t length;
};

void PrintTo(const Alternating &a, std::ostream *os) {
    *os << a.name;
}

const Alternating kAlternating[] = {
    {"DigitByte_2957", "1a", 2957},
    {"DigitByte_100000", "1a", 100000},
    {"ByteDigit_100000", "a1", 100000},
    {"AlphanumericByte_100000", "Aa", 100000},
    {"DigitAlphanumeric_100000", "1A", 100000},
    {"ByteKanji_100000", "a" + kKanji, 100000},
};

class ManySegments : public testing::TestWithParam<Alternating> {};

TEST_P(ManySegments, DoNotTouchTheRestOfTheRecord) {
    const std::string text = segtest::Repeat(GetParam().unit, GetParam().length);

    // Sentinels in every field around the segment arrays that segmentation
    // has no business writing.
    g_state.nEncodeVersion = 0x11111111;
    g_state.QR_m_nVersion = 0x22222222;
    g_state.m_nSymbleSize = 0x33333333;
    g_state.m_nMaskingNo = 0x44444444;
    g_state.m_ncAllCodeWord = 0x5A5A5A5A;
    std::memset(g_state.m_byAllCodeWord, 0xA5, sizeof(g_state.m_byAllCodeWord));
    std::memset(g_state.m_byRSWork, 0xA6, sizeof(g_state.m_byRSWork));
    std::memset(g_state.m_byModuleData, 0xA7, sizeof(g_state.m_byModuleData));

    EXPECT_EQ(segtest::ChooseVersionInRecord(text, LEVEL_H), 0);

    EXPECT_EQ(g_state.m_nLevel, LEVEL_H);
    EXPECT_EQ(g_state.nEncodeVersion, 0x11111111);
    EXPECT_EQ(g_state.QR_m_nVersion, 0x22222222);
    EXPECT_EQ(g_state.m_nSymbleSize, 0x33333333);
    EXPECT_EQ(g_state.m_nMaskingNo, 0x44444444);
    EXPECT_EQ(g_state.m_ncAllCodeWord, 0x5A5A5A5A);
    EXPECT_EQ(std::vector<unsigned char>(std::begin(g_state.m_byAllCodeWord),
                                         std::end(g_state.m_byAllCodeWord)),
              std::vector<unsigned char>(sizeof(g_state.m_byAllCodeWord), 0xA5));
    EXPECT_EQ(
        std::vector<unsigned char>(std::begin(g_state.m_byRSWork), std::end(g_state.m_byRSWork)),
        std::vector<unsigned char>(sizeof(g_state.m_byRSWork), 0xA6));
    const unsigned char *matrix = &g_state.m_byModuleData[0][0];
    EXPECT_EQ(std::vector<unsigned char>(matrix, matrix + sizeof(g_state.m_byModuleData)),
              std::vector<unsigned char>(sizeof(g_state.m_byModuleData), 0xA7));
    EXPECT_GE(g_state.m_ncDataBlock, 0);
    EXPECT_LE(g_state.m_ncDataBlock, QR_MAX_DATA_BYTES);
}

// The same texts given to the segmentation stage with a list of
// QR_MAX_DATA_BYTES entries in separate buffers, each followed by a guard
// zone: the list is refused, and nothing lands beyond its capacity.
TEST_P(ManySegments, StayWithinTheListCapacity) {
    const std::vector<char> text =
        segtest::ExactCopy(segtest::Repeat(GetParam().unit, GetParam().length));
    constexpr size_t kGuard = 256;
    std::vector<int> lengths(QR_MAX_DATA_BYTES + kGuard, 0x5A5A5A5A);
    std::vector<unsigned char> modes(QR_MAX_DATA_BYTES + kGuard, 0x5A);
    SegmentList list{lengths.data(), modes.data(), 0, QR_MAX_DATA_BYTES};

    EXPECT_EQ(BuildMergedSegments(reinterpret_cast<const unsigned char *>(text.data()),
                                  static_cast<int>(text.size()), 0, list),
              0);
    EXPECT_LE(list.count, QR_MAX_DATA_BYTES);
    EXPECT_EQ(std::vector<int>(lengths.begin() + QR_MAX_DATA_BYTES, lengths.end()),
              std::vector<int>(kGuard, 0x5A5A5A5A));
    EXPECT_EQ(std::vector<unsigned char>(modes.begin() + QR_MAX_DATA_BYTES, modes.end()),
              std::vector<unsigned char>(kGuard, 0x5A));
}

INSTANTIATE_TEST_SUITE_P(DataEncoding, ManySegments, testing::ValuesIn(kAlternating),
                         [](const testing::TestParamInfo<Alternating> &info) {
                             return std::string(info.param.name);
                         });

// Texts whose classification fits the arrays get the full treatment however
// long they are: the complete segment list, and the stream up to the last
// append that fits the buffer.
struct LongText {
    const char *name;
    std::string text;
    std::vector<Seg> segments;
    int result; // 0 when the stream outgrows its buffer
};

void PrintTo(const LongText &t, std::ostream *os) {
    *os << t.name;
}

std::vector<LongText> LongTexts() {
    using segtest::Repeat;
    const auto N = MODE_NUMERAL;
    const auto A = MODE_ALPHABET;
    const auto B = MODE_8BIT;
    const auto K = MODE_KANJI;
    return {
        {"Digits_2956", Repeat("1234567890", 2956), {{N, 2956}}, 1},
        {"Digits_2957", Repeat("1234567890", 2957), {{N, 2957}}, 1},
        {"Digits_100000", Repeat("1234567890", 100000), {{N, 100000}}, 0},
        {"Alphanumerics_2956", Repeat("AZ $%*+-./:09", 2956), {{A, 2956}}, 1},
        {"Alphanumerics_100000", Repeat("HELLO WORLD", 100000), {{A, 100000}}, 0},
        // 12 + 8 * 2954 bits end 4 bits short of the buffer's end; 2955 would pass it.
        {"Bytes_2954", Repeat("hello", 2954), {{B, 2954}}, 1},
        {"Bytes_2955", Repeat("hello", 2955), {{B, 2955}}, 0},
        {"Bytes_2956", Repeat("hello", 2956), {{B, 2956}}, 0},
        {"Bytes_2957", Repeat("hello", 2957), {{B, 2957}}, 0},
        {"Bytes_100000", Repeat("hello", 100000), {{B, 100000}}, 0},
        {"Kanji_2956", Repeat(kKanji, 2956), {{K, 2956}}, 1},
        {"Kanji_2957", Repeat(kKanji, 2957), {{K, 2956}, {B, 1}}, 1},
        {"Kanji_100000", Repeat(kKanji, 100000), {{K, 100000}}, 0},
        // One segment per byte at first: exactly fills the segment arrays.
        {"DigitAlphanumeric_2956", Repeat("1A", 2956), {{A, 2956}}, 1},
        {"DigitByte_2956", Repeat("1a", 2956), {{B, 2956}}, 0},
        {"ByteDigit_2954", Repeat("a1", 2954), {{B, 2954}}, 1},
    };
}

class LongTextTest : public testing::TestWithParam<LongText> {};

TEST_P(LongTextTest, CompleteSegmentsAndStreamUpToTheBuffer) {
    const LongText &t = GetParam();
    const segtest::Segmented got = segtest::Segment(t.text, 0);
    EXPECT_EQ(got.built, 1);
    EXPECT_EQ(got.bits != -1, t.result == 1);
    EXPECT_EQ(got.segments, t.segments);
    const segtest::RefStream ref = segtest::Emit(t.text, t.segments, 0);
    EXPECT_EQ(ref.bits == -1, t.result == 0); // the table itself is consistent
    EXPECT_EQ(got.bits, ref.bits);
    EXPECT_EQ(got.stream, ref.bytes);

    EXPECT_EQ(segtest::ChooseVersion(t.text, LEVEL_L), 0);
}

INSTANTIATE_TEST_SUITE_P(DataEncoding, LongTextTest, testing::ValuesIn(LongTexts()),
                         [](const testing::TestParamInfo<LongText> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
