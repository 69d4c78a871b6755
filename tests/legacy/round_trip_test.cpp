// The proof of the whole encoder: every symbol it makes is read back to the
// exact input bytes by two independent decoders, zbar and zxing-cpp.
#include "decoders.h"
#include "pipeline_helpers.h"
#include "qr_encode_internal.h"
#include "symbol_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qrtest {
namespace {

const char *const kLevelNames[4] = {"L", "M", "Q", "H"};

// Checks what the decoders cannot see, since they correct errors: that the
// symbol's function patterns, format and version information are exact, and
// that its codewords are the encoder's data codewords in correctly
// interleaved Reed-Solomon blocks without a single error, which hold the
// text with the terminator and pad codewords.
void ExpectExactSymbol(int level, int version, const Encoding &e, const std::string &text) {
    const SymbolReading reading = ReadSymbol(e.bitmap.data(), e.width);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(reading.level, level);
    const qrenc::BlockGroup &g1 = qrenc::QR_VersonInfo[version].blockGroup1[level];
    const qrenc::BlockGroup &g2 = qrenc::QR_VersonInfo[version].blockGroup2[level];
    const std::vector<Block> blocks = Deinterleave(reading.codewords, g1.ncBlocks, g1.ncBlockData,
                                                   g2.ncBlocks, g1.ncBlockWords - g1.ncBlockData);
    std::vector<uint8_t> data;
    for (size_t b = 0; b < blocks.size(); ++b) {
        EXPECT_TRUE(IsReedSolomonCodeword(blocks[b])) << "block " << b;
        data.insert(data.end(), blocks[b].data.begin(), blocks[b].data.end());
    }
    EXPECT_EQ(static_cast<int>(data.size()), qrenc::QR_VersonInfo[version].ncDataWords[level]);
    const ParsedData parsed = ParseDataCodewords(data);
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.text, text);
}

// Encodes `text` (its exact bytes) and checks the symbol: the width of the
// version announced, the bits past the symbol clear, an exact layout, and
// both decoders returning exactly the input. Returns the version in use, or 0
// on failure.
int ExpectRoundTrip(int level, int requested, const std::string &text) {
    SCOPED_TRACE(testing::Message() << "level " << kLevelNames[level] << ", requested version "
                                    << requested << ", text " << Printable(text));
    const Encoding e = Encode(level, requested, text);
    if (e.width < 21 || e.width > 49 || (e.width - 17) % 4 != 0) {
        ADD_FAILURE() << "EncodeData returned " << e.width;
        return 0;
    }
    const int version = (e.width - 17) / 4;
    EXPECT_EQ(e.printed, "Using version " + std::to_string(version) + "\n");
    if (requested != 0) {
        EXPECT_EQ(version, requested);
    }
    const int modules = e.width * e.width;
    EXPECT_EQ(e.bitmap[modules / 8] & (0xFF >> (modules % 8)), 0) << "bits after the last module";
    for (int i = modules / 8 + 1; i < QR_OUTPUT_BYTES; ++i) {
        EXPECT_EQ(e.bitmap[i], 0) << "byte " << i << " past the symbol";
    }
    ExpectExactSymbol(level, version, e, text);
    const Decoded d = DecodeBitmap(e.bitmap.data(), e.width);
    EXPECT_EQ(d.zbar, std::vector<std::string>{text}) << "zbar";
    EXPECT_EQ(d.zxing, std::vector<std::string>{text}) << "zxing";
    EXPECT_EQ(d.zxingLevels, std::vector<std::string>{kLevelNames[level]}) << "zxing";
    return version;
}

TEST(RoundTripTest, EveryModeAndMixAtEveryLevel) {
    const std::vector<std::string> texts = {
        "0",
        "01234567",
        "HELLO WORLD",
        "$%*+-./: ",
        "hello, world",
        std::string("\x82\xA0", 2),                         // one Kanji character
        "\x81\x40\x9F\xFC\xE0\x40\xEB\xBF\x81\x7F\x88\xFF", // Kanji range ends
        "\x82\xA0\x82",                                     // a Kanji pair and a lone lead byte
        std::string("A\0B\xFF\x01", 5),
        "Tel. +49 (0)30 1234-5678, ABC-DEF/9 http://example.com/x?q=1",
        "111A\x93\x5F"
        "1",
        "aAAA1111",
        "A1111111B",
        "a\x93\x5F\x93\x5F\x93\x5F\x93\x5F",
        "ABCDEFGHIJKLMNOP0123456789012345678901234567abcdefgh\x93\x5F\x93\x5F",
    };
    for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
        for (const std::string &text : texts) {
            ExpectRoundTrip(level, 0, text);
        }
    }
}

// Exactly full symbols of every version, level and mode, and one character
// more, which needs the next version (or fails beyond version 8, or when the
// full version was requested).
TEST(RoundTripTest, CapacityBoundariesOfEveryVersionLevelAndMode) {
    const char *const modeNames[4] = {"numeric", "alphanumeric", "byte", "Kanji"};
    for (int version = 1; version <= QR_MAX_VERSION; ++version) {
        for (int level = LEVEL_L; level <= LEVEL_H; ++level) {
            for (const Mode mode : {NUMERIC, ALPHANUMERIC, BYTE, KANJI}) {
                SCOPED_TRACE(testing::Message() << "version " << version << " level "
                                                << kLevelNames[level] << " " << modeNames[mode]);
                const int count = kCapacity[version - 1][level][mode];
                EXPECT_EQ(ExpectRoundTrip(level, 0, TextOfMode(mode, count)), version);

                const std::string over = TextOfMode(mode, count + 1);
                const int next = version < QR_MAX_VERSION ? WidthOf(version + 1) : -1;
                EXPECT_EQ(Encode(level, 0, over).width, next);
                EXPECT_EQ(Encode(level, version, over).width, -1);
            }
        }
    }
}

// A small portable generator, so that the texts are the same everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    int Below(int n) {
        return static_cast<int>(Next() % static_cast<uint32_t>(n));
    }

  private:
    uint64_t state_;
};

// Runs of digits, upper-case alphanumerics, lower-case letters, arbitrary
// bytes 1 to 255 and Shift JIS Kanji pairs in random order and lengths, up to
// about 60% of what version 8 holds at the level in byte mode.
std::string RandomText(Random &random, int level) {
    static const char alnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    const int limit = kCapacity[QR_MAX_VERSION - 1][level][BYTE] * 3 / 5;
    const int length = 1 + random.Below(limit);
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        const int kind = random.Below(5);
        const int run = 1 + random.Below(random.Below(4) == 0 ? 30 : 8);
        for (int i = 0; i < run && static_cast<int>(text.size()) < length; ++i) {
            switch (kind) {
            case 0:
                text += static_cast<char>('0' + random.Below(10));
                break;
            case 1:
                text += alnum[random.Below(45)];
                break;
            case 2:
                text += static_cast<char>('a' + random.Below(26));
                break;
            case 3:
                text += static_cast<char>(1 + random.Below(255));
                break;
            default: {
                // Any pair the encoder takes as Kanji: lead 81-9F or E0-EB,
                // trail from 40, but at most FC after 9F and BF after EB.
                const int lead =
                    random.Below(2) == 0 ? 0x81 + random.Below(31) : 0xE0 + random.Below(12);
                const int top = lead == 0x9F ? 0xFC : lead == 0xEB ? 0xBF : 0xFF;
                text += static_cast<char>(lead);
                text += static_cast<char>(0x40 + random.Below(top - 0x40 + 1));
                break;
            }
            }
        }
    }
    return text;
}

TEST(RoundTripTest, SeededRandomTextsOfMixedClasses) {
    Random random(20240611);
    for (int i = 0; i < 300; ++i) {
        const int level = random.Below(4);
        const std::string text = RandomText(random, level);
        const int version = ExpectRoundTrip(level, 0, text);
        if (version == 0) {
            continue;
        }
        // Every third text again in a randomly chosen larger version.
        if (i % 3 == 0 && version < QR_MAX_VERSION) {
            ExpectRoundTrip(level, version + 1 + random.Below(QR_MAX_VERSION - version), text);
        }
    }
}

} // namespace
} // namespace qrtest
