// TerminateAndPad: the terminator of up to four 0 bits and the pad codewords
// 236 and 17 up to the data capacity (ISO/IEC 18004 7.4.9, 7.4.10), on the
// test's own stream buffers.
#include "segment_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qrenc::TerminateAndPad;

struct PadCase {
    const char *why;
    std::string text;
    int capacity; // data codewords
    int bits;     // stream bits after the terminator
    std::vector<unsigned char> codewords;
};

std::string Kanji20() {
    std::string kanji;
    for (int i = 0; i < 20; ++i) {
        kanji += "\x93\x5F";
    }
    return kanji;
}

const PadCase kPadCases[] = {
    // 19 bits: the 4-bit terminator, the byte filled with 0, then 236/17.
    {"ends inside a byte", "A", 9, 23, {0x20, 0x09, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
    {"pads up to the capacity of a larger version",
     "A",
     16,
     23,
     {0x20, 0x09, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
      0xEC}},
    // 71 bits of 72: a one-bit terminator and no pad codeword.
    {"one bit short of the capacity",
     "01234567890123456",
     9,
     72,
     {0x10, 0x44, 0x0C, 0x56, 0x6A, 0x6E, 0x14, 0xEA, 0x70}},
    // 20 Kanji make 272 bits, exactly 34 codewords: neither terminator nor pad.
    {"exactly full", Kanji20(), 34, 272, {0x81, 0x46, 0xCF, 0xB6, 0x7D, 0xB3, 0xED, 0x9F, 0x6C,
                                          0xFB, 0x67, 0xDB, 0x3E, 0xD9, 0xF6, 0xCF, 0xB6, 0x7D,
                                          0xB3, 0xED, 0x9F, 0x6C, 0xFB, 0x67, 0xDB, 0x3E, 0xD9,
                                          0xF6, 0xCF, 0xB6, 0x7D, 0xB3, 0xED, 0x9F}},
};

TEST(TerminateAndPad, WorkedStreams) {
    for (const PadCase &c : kPadCases) {
        SCOPED_TRACE(c.why);
        segtest::Segmented s = segtest::Segment(c.text, 0);
        ASSERT_GT(s.bits, 0);
        EXPECT_EQ(TerminateAndPad(s.stream.data(), s.bits, c.capacity, 4), c.bits);
        EXPECT_EQ(std::vector<unsigned char>(s.stream.begin(), s.stream.begin() + c.capacity),
                  c.codewords);
        // Nothing is written past the capacity.
        EXPECT_EQ(std::vector<unsigned char>(s.stream.begin() + c.capacity, s.stream.end()),
                  std::vector<unsigned char>(s.stream.size() - static_cast<size_t>(c.capacity), 0));
    }
}

// For every stream length up to the capacity: the terminator is four bits or
// what is left, the bytes after the stream's last one alternate 236 and 17
// from the first, and the bytes the stream already uses are left alone.
TEST(TerminateAndPad, EveryLengthUpToTheCapacity) {
    constexpr int kCapacity = 20;
    for (int bits = 0; bits <= 8 * kCapacity; ++bits) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        std::vector<unsigned char> stream(kCapacity + 8, 0);
        for (int i = 0; i < bits; ++i) {
            stream[static_cast<size_t>(i / 8)] |= static_cast<unsigned char>(0x80 >> (i % 8));
        }
        const std::vector<unsigned char> before = stream;
        const int after = TerminateAndPad(stream.data(), bits, kCapacity, 4);
        EXPECT_EQ(after, std::min(bits + 4, 8 * kCapacity));
        const int used = (after + 7) / 8;
        for (int i = 0; i < kCapacity + 8; ++i) {
            const auto at = static_cast<size_t>(i);
            if (i < used || i >= kCapacity) {
                ASSERT_EQ(stream[at], before[at]) << "byte " << i;
            } else {
                ASSERT_EQ(stream[at], (i - used) % 2 == 0 ? 0xEC : 0x11) << "byte " << i;
            }
        }
    }
}

} // namespace
