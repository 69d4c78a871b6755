// EncodeData as a whole: refused inputs, length rules, the version in use,
// terminator and pad codewords, interleaving and the packed bitmap.
#include "decoders.h"
#include "pipeline_helpers.h"
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace qrtest {
namespace {

bool AllZero(const std::array<unsigned char, QR_OUTPUT_BYTES> &bitmap) {
    for (const unsigned char b : bitmap) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

struct Refused {
    const char *why;
    int level;
    int version;
    std::string text;
    int length;
};

TEST(EncodeDataTest, RefusedInputsPrintNothingAndLeaveTheBitmapZero) {
    const std::string hello = "HELLO WORLD"; // needs version 2 at level H
    const std::vector<Refused> cases = {
        {"empty, NUL-terminated", LEVEL_H, 0, "", 0},
        {"empty, negative length", LEVEL_H, 0, "", -7},
        {"203 digits at H", LEVEL_H, 0, TextOfMode(NUMERIC, 203), 203},
        {"123 alphanumerics at H", LEVEL_H, 0, TextOfMode(ALPHANUMERIC, 123), 123},
        {"85 bytes at H", LEVEL_H, 0, TextOfMode(BYTE, 85), 85},
        {"53 Kanji at H", LEVEL_H, 0, TextOfMode(KANJI, 53), 106},
        {"193 bytes at L", LEVEL_L, 0, TextOfMode(BYTE, 193), 193},
        {"version 1 requested, 2 needed", LEVEL_H, 1, hello, 0},
        {"negative version", LEVEL_H, -1, hello, 0},
        {"smallest int version", LEVEL_L, INT_MIN, "1", 0},
        {"version 9", LEVEL_L, 9, "1", 0},
        {"largest int version", LEVEL_L, INT_MAX, "1", 0},
        {"level -1", -1, 0, "1", 0},
        {"level 4", 4, 0, "1", 0},
        {"smallest int level", INT_MIN, 0, "1", 0},
        {"largest int level", INT_MAX, 8, "1", 0},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.why);
        const Encoding e = Encode(c.level, c.version, c.text, c.length);
        EXPECT_EQ(e.width, -1);
        EXPECT_EQ(e.printed, "");
        EXPECT_TRUE(AllZero(e.bitmap));
    }
}

TEST(EncodeDataTest, HugeTextsOfAlternatingClassesFailCleanly) {
    // Hundreds of kilobytes, one segment per few bytes: far more segments than
    // the encoder's fixed arrays hold. The exact-size heap buffer has no NUL,
    // so the sanitizer build catches any read past the given length.
    const std::string unit = "a1A\x93\x5F"
                             "7z\xE0";
    std::string text;
    while (text.size() < 300000) {
        text += unit;
    }
    const std::vector<char> exact(text.begin(), text.end());
    std::array<unsigned char, QR_OUTPUT_BYTES> bitmap;
    bitmap.fill(0xFF);
    StdoutCapture capture;
    const int width =
        EncodeData(LEVEL_L, 0, exact.data(), static_cast<int>(exact.size()), bitmap.data());
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(width, -1);
    EXPECT_TRUE(AllZero(bitmap));

    const Encoding digits = Encode(LEVEL_L, 0, std::string(400000, '9'), 0);
    EXPECT_EQ(digits.width, -1);
    EXPECT_TRUE(AllZero(digits.bitmap));
}

TEST(EncodeDataTest, PositiveLengthCountsNulBytesAsData) {
    const std::string text("A\0B", 3);
    const Encoding e = Encode(LEVEL_M, 0, text, 3);
    ASSERT_EQ(e.width, 21);
    const Decoded d = DecodeBitmap(e.bitmap.data(), e.width);
    EXPECT_EQ(d.zbar, std::vector<std::string>{text});
    EXPECT_EQ(d.zxing, std::vector<std::string>{text});
}

TEST(EncodeDataTest, LengthZeroOrNegativeReadsUpToTheNul) {
    const Encoding byTerminator = Encode(LEVEL_Q, 0, "HELLO", 0);
    ASSERT_EQ(byTerminator.width, 21);
    for (const int length : {-1, -100, INT_MIN, 5}) {
        SCOPED_TRACE(length);
        const Encoding e = Encode(LEVEL_Q, 0, "HELLO", length);
        EXPECT_EQ(e.width, 21);
        EXPECT_EQ(e.bitmap, byTerminator.bitmap);
    }
    // A shorter positive length encodes only that many bytes.
    const Encoding prefix = Encode(LEVEL_Q, 0, "HELLO", 2);
    ASSERT_EQ(prefix.width, 21);
    EXPECT_EQ(DecodeBitmap(prefix.bitmap.data(), 21).zxing, std::vector<std::string>{"HE"});
}

TEST(EncodeDataTest, PrintsTheVersionInUseExactly) {
    for (int version = 1; version <= QR_MAX_VERSION; ++version) {
        SCOPED_TRACE(version);
        const std::string fits = TextOfMode(BYTE, kCapacity[version - 1][LEVEL_H][BYTE]);
        const Encoding e = Encode(LEVEL_H, 0, fits);
        EXPECT_EQ(e.width, WidthOf(version));
        EXPECT_EQ(e.printed, "Using version " + std::to_string(version) + "\n");
    }
}

TEST(EncodeDataTest, RequestedLargerVersionIsUsedWithItsCapacity) {
    for (int version = 1; version <= QR_MAX_VERSION; ++version) {
        SCOPED_TRACE(version);
        const Encoding e = Encode(LEVEL_H, version, "A");
        ASSERT_EQ(e.width, WidthOf(version));
        EXPECT_EQ(e.printed, "Using version " + std::to_string(version) + "\n");
        // The pads run to the capacity of the requested version: "A" fills
        // codewords 0 to 2; pads 236, 17, ... follow from codeword 3.
        const int cap = qrenc::QR_VersonInfo[version].ncDataWords[LEVEL_H];
        const std::vector<uint8_t> data = DataCodewordsOf(e, LEVEL_H);
        ASSERT_EQ(static_cast<int>(data.size()), cap);
        EXPECT_EQ(data[static_cast<size_t>(cap - 1)], (cap - 1 - 3) % 2 == 0 ? 0xEC : 0x11);
        const ParsedData parsed = ParseDataCodewords(data);
        EXPECT_EQ(parsed.problem, "");
        EXPECT_EQ(parsed.text, "A");
        const Decoded d = DecodeBitmap(e.bitmap.data(), e.width);
        EXPECT_EQ(d.zbar, std::vector<std::string>{"A"});
        EXPECT_EQ(d.zxing, std::vector<std::string>{"A"});
    }
}

struct StreamVector {
    const char *why;
    int level;
    int version;
    std::string text;
    std::vector<unsigned char> codewords; // all data codewords of the symbol
};

// The data codewords as the symbol carries them, read back by the strict
// reader out of the interleaved blocks.
TEST(EncodeDataTest, TerminatorAndPadCodewordsInTheSymbol) {
    std::string kanji;
    for (int i = 0; i < 20; ++i) {
        kanji += "\x93\x5F";
    }
    const std::vector<StreamVector> cases = {
        // 19 bits: the 4-bit terminator, the byte filled with 0, then 236/17.
        {"ends inside a byte",
         LEVEL_H,
         0,
         "A",
         {0x20, 0x09, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
        {"pads up to a larger requested version",
         LEVEL_H,
         2,
         "A",
         {0x20, 0x09, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
          0xEC}},
        // 71 bits of 72: a one-bit terminator and no pad codeword.
        {"one bit short of the capacity",
         LEVEL_H,
         0,
         "01234567890123456",
         {0x10, 0x44, 0x0C, 0x56, 0x6A, 0x6E, 0x14, 0xEA, 0x70}},
        // 20 Kanji make 272 bits, and version 2 at L holds exactly 34
        // codewords: neither terminator nor pad.
        {"exactly full", LEVEL_L, 0, kanji, {0x81, 0x46, 0xCF, 0xB6, 0x7D, 0xB3, 0xED, 0x9F, 0x6C,
                                             0xFB, 0x67, 0xDB, 0x3E, 0xD9, 0xF6, 0xCF, 0xB6, 0x7D,
                                             0xB3, 0xED, 0x9F, 0x6C, 0xFB, 0x67, 0xDB, 0x3E, 0xD9,
                                             0xF6, 0xCF, 0xB6, 0x7D, 0xB3, 0xED, 0x9F}},
    };
    for (const StreamVector &c : cases) {
        SCOPED_TRACE(c.why);
        const Encoding e = Encode(c.level, c.version, c.text);
        ASSERT_GT(e.width, 0);
        EXPECT_EQ(DataCodewordsOf(e, c.level), c.codewords);
    }
}

TEST(EncodeDataTest, PacksVersion1RowByRowFromTheMostSignificantBit) {
    const Encoding e = Encode(LEVEL_H, 0, "HELLO");
    ASSERT_EQ(e.width, 21);
    const auto bit = [&](int k) { return (e.bitmap[k / 8] >> (7 - k % 8)) & 1; };
    const SymbolReading reading = ReadSymbol(e.bitmap.data(), 21);
    ASSERT_EQ(reading.problem, "");
    // Finder corners are dark, the separator beside the top-left finder light.
    EXPECT_EQ(e.bitmap[0] & 0x80, 0x80); // (0, 0)
    EXPECT_EQ(e.bitmap[2] & 0x04, 0x04); // (0, 1): bit 21
    EXPECT_EQ(e.bitmap[0] & 0x01, 0x00); // (7, 0): separator
    EXPECT_EQ(e.bitmap[2] & 0x08, 0x08); // (20, 0): bit 20
    EXPECT_EQ(bit(20 * 21), 1);          // (0, 20)
    // (8, 0), bit 8, holds bit 0 of the format word of level H and the mask;
    // the words of level H end in 1 for masks 0, 2, 5 and 7.
    const int mask = reading.mask;
    EXPECT_EQ(e.bitmap[1] >> 7, mask == 0 || mask == 2 || mask == 5 || mask == 7 ? 1 : 0)
        << "mask " << mask;
    // The last module, (20, 20), is the first codeword bit, inverted where the
    // mask condition holds at row 20, column 20 (for masks 0, 1 and 4).
    const int first = reading.codewords.at(0) >> 7;
    EXPECT_EQ(e.bitmap[55] >> 7, mask == 0 || mask == 1 || mask == 4 ? 1 - first : first)
        << "mask " << mask;
    EXPECT_EQ(e.bitmap[55] & 0x7F, 0);
    for (int i = 56; i < QR_OUTPUT_BYTES; ++i) {
        ASSERT_EQ(e.bitmap[i], 0) << "byte " << i;
    }
}

} // namespace
} // namespace qrtest
