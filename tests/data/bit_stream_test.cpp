// The bit writer of the data stream and the bit length of one segment.
#include "segment_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using qrenc::GetBitLength;
using qrenc::SetBitStream;
using Buffer = std::vector<unsigned char>;

// A zeroed buffer of the stream's full size. Comparing all of it, not just the bytes an append
// should touch, also catches stray bits written elsewhere.
Buffer Zeros() {
    return Buffer(QR_MAX_DATA_BYTES, 0);
}

TEST(SetBitStream, AppendsMostSignificantBitFirst) {
    struct Case {
        int pos;
        uint16_t value;
        int count;
        Buffer head; // expected first bytes; the rest stays 0
    };
    // In the row at position 6, 0xABCD splits into 10, 10101111 and 001101: two bits end byte 0
    // (0x02), eight fill byte 1 (0xAF), and six start byte 2 (0x34).
    const Case cases[] = {
        {0, 0x1, 4, {0x10}},
        {0, 0x1FF, 8, {0xFF, 0x00}}, // only the low `count` bits are written
        {3, 0xFFFF, 2, {0x18}},
        {6, 0xABCD, 16, {0x02, 0xAF, 0x34}}, // spans three bytes
        {15, 0x1, 1, {0x00, 0x01}},
    };
    for (const Case &c : cases) {
        Buffer stream = Zeros();
        EXPECT_EQ(SetBitStream(c.pos, c.value, c.count, stream.data()), c.pos + c.count);
        Buffer expected = Zeros();
        std::copy(c.head.begin(), c.head.end(), expected.begin());
        EXPECT_EQ(stream, expected) << "position " << c.pos << " count " << c.count;
    }
}

TEST(SetBitStream, ConsecutiveAppends) {
    Buffer stream = Zeros();
    EXPECT_EQ(SetBitStream(0, 1, 4, stream.data()), 4);
    // The ten bits 0000001000 put four zeros into the low half of byte 0 and 001000 at the top of
    // byte 1, hence 0x20.
    EXPECT_EQ(SetBitStream(4, 8, 10, stream.data()), 14);
    EXPECT_EQ(stream[0], 0x10);
    EXPECT_EQ(stream[1], 0x20);
    // A zero value only advances the position.
    EXPECT_EQ(SetBitStream(14, 0, 4, stream.data()), 18);
    EXPECT_EQ(stream[1], 0x20);
    EXPECT_EQ(stream[2], 0x00);
}

TEST(SetBitStream, EndOfBuffer) {
    Buffer stream = Zeros();
    EXPECT_EQ(SetBitStream(QR_MAX_DATA_BITS - 8, 0xFF, 8, stream.data()), QR_MAX_DATA_BITS);
    EXPECT_EQ(stream.back(), 0xFF);

    stream = Zeros();
    // One bit too many refuses the whole append: the seven bits that would still fit are not
    // written either.
    EXPECT_EQ(SetBitStream(QR_MAX_DATA_BITS - 7, 0xFF, 8, stream.data()), -1);
    EXPECT_EQ(stream, Zeros());
    EXPECT_EQ(SetBitStream(QR_MAX_DATA_BITS, 1, 1, stream.data()), -1);
    EXPECT_EQ(stream, Zeros());
    // A refusal is carried only by the returned position, so a later call with a valid position
    // still writes, here the very last bit.
    EXPECT_EQ(SetBitStream(QR_MAX_DATA_BITS - 1, 1, 1, stream.data()), QR_MAX_DATA_BITS);
    EXPECT_EQ(stream.back(), 0x01);
}

TEST(SetBitStream, RefusedPositionIsSticky) {
    Buffer stream = Zeros();
    // At count 1, plain addition would turn -1 into 0, a valid-looking position, and later appends
    // would land at the start of the stream.
    for (int count = 1; count <= 16; ++count) {
        EXPECT_EQ(SetBitStream(-1, 0xFFFF, count, stream.data()), -1) << "count " << count;
    }
    EXPECT_EQ(stream, Zeros());
}

// Random runs of appends until the buffer refuses, checked bit for bit against
// the test's own writer, including the appends after the refusal.
TEST(SetBitStream, RandomRunsMatchReferenceWriter) {
    std::mt19937 rng(20240611);
    for (int run = 0; run < 20; ++run) {
        Buffer stream = Zeros();
        segtest::RefStream ref;
        int pos = 0;
        int afterRefusal = 0;
        // Every append is at least one bit long, so the end is reached; the run then covers the
        // first refused append and two more.
        while (afterRefusal < 3) {
            const int count = 1 + static_cast<int>(rng() % 16);
            const auto value = static_cast<uint16_t>(rng());
            pos = SetBitStream(pos, value, count, stream.data());
            ref.Put(value & ((1u << count) - 1), count);
            // This has to be an ASSERT: the loop counts only positions of -1, so a writer that
            // never refused would keep it running.
            ASSERT_EQ(pos, ref.bits);
            afterRefusal += pos == -1;
        }
        EXPECT_EQ(stream, ref.bytes) << "run " << run;
    }
}

TEST(GetBitLength, AllModesAndGroups) {
    using namespace qrenc;
    // `count` is in bytes of text, so a Kanji count of 2 is one character: 4 mode bits + 8 count
    // bits + 13 = 25.
    struct Case {
        unsigned char mode;
        int count;
        int group;
        int bits;
    };
    // Eight digits in group 0 take 4 + 10 + 2 * 10 + 7 = 41 bits. The 2956-byte rows exceed what
    // an 8-bit count indicator can hold, yet their length is still computed in full.
    const Case cases[] = {
        {MODE_NUMERAL, 1, 0, 18},  {MODE_NUMERAL, 2, 0, 21},    {MODE_NUMERAL, 3, 0, 24},
        {MODE_NUMERAL, 4, 0, 28},  {MODE_NUMERAL, 5, 0, 31},    {MODE_NUMERAL, 8, 0, 41},
        {MODE_NUMERAL, 5, 1, 33},  {MODE_NUMERAL, 5, 2, 35},    {MODE_ALPHABET, 1, 0, 19},
        {MODE_ALPHABET, 2, 0, 24}, {MODE_ALPHABET, 11, 0, 74},  {MODE_ALPHABET, 3, 1, 32},
        {MODE_ALPHABET, 3, 2, 34}, {MODE_8BIT, 5, 0, 52},       {MODE_8BIT, 5, 1, 60},
        {MODE_8BIT, 5, 2, 60},     {MODE_KANJI, 2, 0, 25},      {MODE_KANJI, 4, 1, 40},
        {MODE_KANJI, 4, 2, 42},    {MODE_8BIT, 2956, 0, 23660}, {MODE_KANJI, 2956, 0, 19226},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetBitLength(c.mode, c.count, c.group), c.bits)
            << segtest::ModeName(c.mode) << " count " << c.count << " group " << c.group;
    }
}

TEST(CountIndicatorTables, WidthsByGroup) {
    // The helper's widths are a separate copy of the standard's table, indexed by mode code, so a
    // changed entry on either side fails here.
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(qrenc::nIndicatorLenNumeral[g], segtest::CountBits(qrenc::MODE_NUMERAL, g));
        EXPECT_EQ(qrenc::nIndicatorLenAlphabet[g], segtest::CountBits(qrenc::MODE_ALPHABET, g));
        EXPECT_EQ(qrenc::nIndicatorLen8Bit[g], segtest::CountBits(qrenc::MODE_8BIT, g));
        EXPECT_EQ(qrenc::nIndicatorLenKanji[g], segtest::CountBits(qrenc::MODE_KANJI, g));
    }
}

} // namespace
