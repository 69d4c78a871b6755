// Symbols of every version and level from qr_encode, read back three ways:
// by the strict reader (function patterns, format and version information,
// every block a Reed-Solomon codeword, the data stream down to the pad
// codewords), and by zbar and zxing-cpp to exactly the input bytes. The
// decoders are the slow part; they read a sample that still covers every
// version and level, the strict reader reads every symbol.
#include "decoders.h"
#include "full_range_reference.h"
#include "full_range_texts.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

namespace fullrange {
namespace {

struct Check {
    Expected symbol;
    int eci = QR_ECI_NONE;
    bool decoders = false;
};

// Checks a successful encoding of `text` in every way asked for.
void ExpectSymbol(const Encoding &e, const std::string &text, const Check &c) {
    const int v = c.symbol.version;
    ASSERT_EQ(e.result, Width(v));
    EXPECT_EQ(e.info.version, v);
    EXPECT_EQ(e.info.width, Width(v));
    EXPECT_EQ(e.info.level, c.symbol.level);
    if (c.symbol.mask >= 0) {
        EXPECT_EQ(e.info.mask, c.symbol.mask);
    }
    // Nothing set after the last module, up to the end of the bitmap.
    const size_t modules = static_cast<size_t>(Width(v)) * static_cast<size_t>(Width(v));
    if (modules % 8 != 0) {
        EXPECT_EQ(e.bitmap[modules / 8] & (0xFF >> (modules % 8)), 0) << "bits after the symbol";
    }
    for (size_t i = (modules + 7) / 8; i < e.bitmap.size(); ++i) {
        ASSERT_EQ(e.bitmap[i], 0) << "byte " << i << " after the symbol";
    }

    Expected symbol = c.symbol;
    symbol.mask = e.info.mask;
    const StreamReading r = CheckSymbol(e.bitmap.data(), e.result, symbol);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.bytes, text);
    EXPECT_EQ(r.dataBits, e.info.data_bits);
    EXPECT_EQ(r.ecis, c.eci == QR_ECI_NONE ? std::vector<int>{} : std::vector<int>{c.eci});

    if (c.decoders) {
        const qrtest::Decoded d = qrtest::DecodeBitmap(e.bitmap.data(), e.result);
        EXPECT_EQ(d.zbar, std::vector<std::string>{text}) << "zbar";
        EXPECT_EQ(d.zxing, std::vector<std::string>{text}) << "zxing";
        EXPECT_EQ(d.zxingLevels, std::vector<std::string>{kLevelNames[c.symbol.level]});
    }
}

bool AllZero(const std::vector<unsigned char> &bytes) {
    for (const unsigned char b : bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

const char *const kModeNames[4] = {"numeric", "alphanumeric", "byte", "Kanji"};

// Texts of each mode that fill each version exactly, in that version, and
// one character more, refused. The decoders read one mode per version and
// level, in turn, so that every mode is read at every level and in every
// group.
TEST(FullRoundTrip, EveryModeAtExactCapacityAndOneOver) {
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        for (const int l : kLevels) {
            for (const Mode mode : {NUMERIC, ALPHANUMERIC, BYTE, KANJI}) {
                const int n = Capacity(v, l, mode);
                const int kanji = mode == KANJI ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
                const qr_options o = Options(l, v, v, QR_MASK_AUTO, kanji);
                SCOPED_TRACE(testing::Message() << "version " << v << " level " << kLevelNames[l]
                                                << ", " << n << " " << kModeNames[mode]);
                const std::string text = TextOfMode(mode, n);
                const Encoding e = Encode(o, text);
                EXPECT_EQ(e.info.data_bits, SegmentBits(mode, n, GroupOf(v)));
                Check c;
                c.symbol = {v, l, -1};
                c.decoders = (v + l) % 4 == mode;
                ExpectSymbol(e, text, c);

                const Encoding over = Encode(o, TextOfMode(mode, n + 1));
                EXPECT_EQ(over.result, QR_ERROR_TOO_LONG);
                EXPECT_TRUE(AllZero(over.bitmap));
            }
        }
    }
}

// Seeded mixed texts: one whose version qr_encode chooses (the smallest
// that holds the shortest segmentation), one forced into the version.
TEST(FullRoundTrip, SeededMixedTextsInEveryVersion) {
    std::mt19937 rng(1812);
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int l = (v * 3) % 4;
        const int low = v == 1 ? 1 : Capacity(v - 1, l, BYTE) + 1;
        const int high = Capacity(v, l, BYTE);
        for (const bool forced : {false, true}) {
            const size_t length = std::uniform_int_distribution<size_t>(
                static_cast<size_t>(low), static_cast<size_t>(high))(rng);
            const std::string text = MixedText(rng, length, 1 + v % 9);
            const int kanji = v % 2 == 0 ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
            const int minVersion = forced ? v : 1;
            SCOPED_TRACE(testing::Message()
                         << "level " << kLevelNames[l] << ", versions " << minVersion << " to " << v
                         << ", text " << Show(text));
            int bits = 0;
            const int expected =
                ExpectedVersion(text, l, minVersion, v, kanji == QR_KANJI_SHIFT_JIS, -1, &bits);
            ASSERT_NE(expected, 0);
            const Encoding e = Encode(Options(l, minVersion, v, QR_MASK_AUTO, kanji), text);
            EXPECT_EQ(e.info.data_bits, bits);
            Check c;
            c.symbol = {expected, l, -1};
            c.decoders = true;
            ExpectSymbol(e, text, c);
        }
    }
}

// Every mask in every version: info and the format information carry it.
// The decoders read one mask per version.
TEST(FullRoundTrip, ForcedMasks) {
    std::mt19937 rng(88);
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        const int l = v % 4;
        const size_t length = static_cast<size_t>(Capacity(v, l, BYTE) * 2 / 3);
        const std::string text = MixedText(rng, length);
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << v << " mask " << mask);
            const Encoding e = Encode(Options(l, v, v, mask), text);
            Check c;
            c.symbol = {v, l, mask};
            c.decoders = mask == v % 8;
            ExpectSymbol(e, text, c);
        }
    }
}

// UTF-8 text with the UTF-8 ECI: zxing-cpp reports the ECI and the text as
// UTF-8; both decoders return the bytes. Versions of every group, every level.
TEST(FullRoundTrip, EciUtf8TextIsReportedAsUtf8) {
    const std::string unit = "Grüße, 世界! ☺ naïve café 𝄞 ";
    for (const int v : {1, 4, 9, 10, 17, 26, 27, 33, 40}) {
        for (const int l : kLevels) {
            // Two thirds of the byte capacity: the version holds it with the header.
            std::string text;
            const size_t length = static_cast<size_t>(Capacity(v, l, BYTE) * 2 / 3);
            while (text.size() + unit.size() <= length) {
                text += unit;
            }
            if (text.empty()) {
                text = "é";
            }
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << kLevelNames[l]);
            const Encoding e =
                Encode(Options(l, v, v, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_UTF8), text);
            EXPECT_EQ(e.info.data_bits,
                      EciBits(QR_ECI_UTF8) + ShortestBits(text, GroupOf(v), false));
            Check c;
            c.symbol = {v, l, -1};
            c.eci = QR_ECI_UTF8;
            c.decoders = true;
            ExpectSymbol(e, text, c);

            int side = 0;
            const std::vector<uint8_t> grey =
                qrtest::RenderGrey(e.bitmap.data(), e.result, 4, 4, &side);
            const std::vector<qrtest::ZxingSymbol> found =
                qrtest::DecodeZxingSymbols(grey.data(), side, side);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_TRUE(found[0].hasEci);
            EXPECT_EQ(found[0].text, text);
        }
    }
}

// Assignment numbers of each header length (8, 16 and 24 bits), read back
// by the strict reader; the header counts in the choice of version.
TEST(FullRoundTrip, EciHeadersOfEveryLength) {
    const std::string text = "ECI 0123456789 abc";
    for (const int eci : {0, 3, 127, 128, 16383, 16384, 999999}) {
        for (const int v : {1, 10, 27}) {
            SCOPED_TRACE(testing::Message() << "ECI " << eci << ", versions " << v << " to 40");
            int bits = 0;
            const int version = ExpectedVersion(text, LEVEL_H, v, 40, false, eci, &bits);
            const Encoding e =
                Encode(Options(LEVEL_H, v, 40, QR_MASK_AUTO, QR_KANJI_OFF, eci), text);
            EXPECT_EQ(e.info.data_bits, bits);
            Check c;
            c.symbol = {version, LEVEL_H, -1};
            c.eci = eci;
            ExpectSymbol(e, text, c);
        }
    }
}

// Boost: the version chosen at the level asked for, then the highest level
// whose capacity in that version holds the stream; zxing-cpp reads it. Half
// of the texts choose their version freely, half are held to a smallest
// version, where they leave more room.
TEST(FullRoundTrip, BoostRaisesTheLevelAsFarAsTheVersionAllows) {
    std::mt19937 rng(31337);
    int boosted = 0;
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        for (const int asked : {LEVEL_L, LEVEL_M}) {
            const bool held = (v + asked) % 2 == 0;
            const int low = held || v == 1 ? 1 : Capacity(v - 1, asked, BYTE) + 1;
            const size_t length = std::uniform_int_distribution<size_t>(
                static_cast<size_t>(low), static_cast<size_t>(Capacity(v, asked, BYTE)))(rng);
            const std::string text = MixedText(rng, length, 1 + v % 5);
            const int minVersion = held ? v : 1;
            SCOPED_TRACE(testing::Message() << "level " << kLevelNames[asked] << ", versions "
                                            << minVersion << " to 40, text " << Show(text));
            int bits = 0;
            const int version = ExpectedVersion(text, asked, minVersion, 40, false, -1, &bits);
            int level = asked;
            while (level < LEVEL_H && bits <= 8 * DataCodewords(version, level + 1)) {
                ++level;
            }
            boosted += level != asked;
            const Encoding e = Encode(
                Options(asked, minVersion, 40, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_NONE, 1), text);
            EXPECT_EQ(e.info.data_bits, bits);
            Check c;
            c.symbol = {version, level, -1};
            c.decoders = v % 2 == 0;
            ExpectSymbol(e, text, c);
        }
    }
    EXPECT_GT(boosted, 30); // the texts do exercise the boost
}

// The strict reader is an oracle with teeth: one wrong module anywhere in a
// large symbol is reported, by the reader or by the block check.
TEST(FullStrictReader, NoticesOneWrongModuleInLargeSymbols) {
    for (const int v : {7, 14, 32, 40}) {
        const std::string text = TextOfMode(BYTE, Capacity(v, LEVEL_M, BYTE) / 2);
        const Encoding e = Encode(Options(LEVEL_M, v, v), text);
        ASSERT_EQ(e.result, Width(v));
        const int w = Width(v);
        const int c = qrtest::AlignmentCentres(v)[1]; // an alignment centre off the timing lines
        const Expected symbol{v, LEVEL_M, e.info.mask};
        ASSERT_EQ(CheckSymbol(e.bitmap.data(), w, symbol).problem, "");
        struct Damage {
            const char *what;
            int x, y;
            const char *problem; // the start of the report
        };
        const Damage damages[] = {
            {"finder", 3, 3, "strict reader: finder"},
            {"timing", 10, 6, "strict reader: timing"},
            {"alignment centre", c, c, "strict reader: alignment"},
            {"alignment ring", c + 1, c, "strict reader: alignment"},
            {"format, first copy", 8, 1, "strict reader: the two copies"},
            {"format, second copy", w - 2, 8, "strict reader: the two copies"},
            {"version, upper right", w - 10, 4, "strict reader: wrong version"},
            {"version, lower left", 5, w - 9, "strict reader: wrong version"},
            {"data, first codeword", w - 1, w - 1, "block 0 is no Reed-Solomon codeword"},
            {"data, last block", 9, w - 9, "block "},
        };
        for (const Damage &d : damages) {
            std::vector<unsigned char> bitmap = e.bitmap;
            const size_t k =
                static_cast<size_t>(d.y) * static_cast<size_t>(w) + static_cast<size_t>(d.x);
            bitmap[k / 8] ^= static_cast<unsigned char>(0x80 >> (k % 8));
            const std::string problem = CheckSymbol(bitmap.data(), w, symbol).problem;
            EXPECT_EQ(problem.rfind(d.problem, 0), 0u)
                << "version " << v << ", " << d.what << ": " << problem;
        }
    }
}

} // namespace
} // namespace fullrange
