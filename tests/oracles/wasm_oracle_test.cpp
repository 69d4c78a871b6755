// The zxing-wasm oracle proved on QR Code symbols from qr_encode: every
// reading returns exactly the encoded bytes with the version, level, ECI and
// symbology identifier that the encoder reports; and the reader's JSON is
// parsed exactly, escapes included.
#include "decode_wasm.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    std::string text;
    int level;
    int minVersion;
    int maxVersion;
    int mask;
    int eci;
};

// Every data mode, ECI, a forced mask, the smallest and the largest version.
std::vector<Case> Cases() {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes += static_cast<char>(b);
    }
    std::string longText;
    for (int i = 0; longText.size() < 2900; ++i) {
        longText += "line " + std::to_string(i) + ": mixed TEXT 0123456789 \xE2\x82\xAC;\n";
    }
    longText.resize(2900);
    return {
        {"alphanumeric_v1_L", "HELLO WORLD", LEVEL_L, 1, 40, QR_MASK_AUTO, QR_ECI_NONE},
        {"numeric_M", "31415926535897932384626433832795", LEVEL_M, 1, 40, QR_MASK_AUTO,
         QR_ECI_NONE},
        {"all_bytes_Q_v10", allBytes, LEVEL_Q, 10, 40, QR_MASK_AUTO, QR_ECI_NONE},
        {"kanji_H", "\x93\xFA\x96\x7B\x8C\xEA", LEVEL_H, 1, 40, QR_MASK_AUTO, QR_ECI_NONE},
        {"utf8_eci_M", "gr\xC3\xBC\xC3\x9F dich", LEVEL_M, 1, 40, QR_MASK_AUTO, QR_ECI_UTF8},
        {"mask_5_Q", "https://example.com/a?b=c", LEVEL_Q, 1, 40, 5, QR_ECI_NONE},
        {"v40_L", longText, LEVEL_L, 40, 40, QR_MASK_AUTO, QR_ECI_NONE},
    };
}

struct Encoded {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

Encoded Encode(const Case &c) {
    qr_options options;
    qr_options_init(&options);
    options.level = c.level;
    options.min_version = c.minVersion;
    options.max_version = c.maxVersion;
    options.mask = c.mask;
    options.eci = c.eci;
    std::vector<unsigned char> workspace(qr_workspace_bytes(QR_VERSION_MAX_FULL));
    Encoded e;
    e.bitmap.assign(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL), 0);
    e.width = qr_encode(&options, c.text.data(), c.text.size(), workspace.data(), workspace.size(),
                        e.bitmap.data(), e.bitmap.size(), &e.info);
    return e;
}

TEST(WasmOracle, ReadsQrCodeSymbolsExactly) {
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::vector<Case> cases = Cases();
    std::vector<Encoded> encoded;
    std::vector<qrtest::GreyImage> images;
    for (const Case &c : cases) {
        encoded.push_back(Encode(c));
        ASSERT_GT(encoded.back().width, 0) << c.name;
        images.push_back(qrtest::RenderGreyImage(encoded.back().bitmap.data(), encoded.back().width,
                                                 encoded.back().width, 4, 4));
    }
    const std::vector<std::vector<qrtest::WasmSymbol>> found = qrtest::DecodeWasmImages(images);
    ASSERT_EQ(found.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(found[i].size(), 1u);
        const qrtest::WasmSymbol &s = found[i][0];
        const qr_symbol_info &info = encoded[i].info;
        EXPECT_EQ(s.format, "QRCode");
        EXPECT_EQ(s.bytes, cases[i].text) << qrtest::Printable(s.bytes);
        EXPECT_EQ(s.version, std::to_string(info.version));
        EXPECT_EQ(s.ecLevel, std::string(1, "LMQH"[info.level]));
        EXPECT_EQ(s.hasEci, cases[i].eci != QR_ECI_NONE);
        // ISO/IEC 18004 gives "]Q2" to a symbol with an ECI segment; zxing-wasm
        // 3.1 says "]Q1" there too, and tells ECI by hasECI alone.
        EXPECT_EQ(s.symbologyIdentifier, "]Q1");
        EXPECT_EQ(s.sequenceSize, -1);
        EXPECT_EQ(s.sequenceIndex, -1);
    }
    // A text zxing-wasm takes as plain ASCII comes back as the same text.
    EXPECT_EQ(found[0][0].text, "HELLO WORLD");
    EXPECT_EQ(found[0][0].contentType, "Text");
    // With ECI 26 the text is the UTF-8 that was encoded.
    EXPECT_EQ(found[4][0].text, cases[4].text);
}

// An image without a symbol gives an empty list, not an error.
TEST(WasmOracle, BlankImageHoldsNoSymbol) {
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    qrtest::GreyImage blank;
    blank.width = 120;
    blank.height = 60;
    blank.pixels.assign(120 * 60, 255);
    const auto found = qrtest::DecodeWasmImages({blank});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].empty());
}

// A PNG file goes to zxing-wasm as it is: the README's picture (docs/konnichiwa.png), which
// qr-encode wrote as Shift JIS in Kanji mode.
TEST(WasmOracle, ReadsPngFilesAndReportsUnreadableOnes) {
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const auto found = qrtest::DecodeWasmFiles({QR_SOURCE_DIR "/docs/konnichiwa.png"});
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0].size(), 1u);
    EXPECT_EQ(found[0][0].format, "QRCode");
    EXPECT_EQ(found[0][0].bytes, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
    EXPECT_EQ(found[0][0].text, "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF");
    try {
        qrtest::DecodeWasmFiles({QR_SOURCE_DIR "/no such image.png"});
        ADD_FAILURE() << "no exception for a missing file";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("status 2: read.mjs: ENOENT"), std::string::npos)
            << e.what();
    }
}

TEST(WasmOracleOutput, ParsesEveryField) {
    const std::string line =
        R"([{"format":"MicroQRCode","version":"M2","ecLevel":"M","bytes":"00ff1d41",)"
        R"("text":"a\"\\\/\n\t\u0001\u00e9\ud83d\ude00","contentType":"GS1",)"
        R"("symbologyIdentifier":"]Q3","hasECI":0,"sequenceSize":3,"sequenceIndex":2,)"
        R"("sequenceId":"7f"}, {"format":"RMQRCode","version":"R13x77","bytes":"",)"
        R"("hasECI":1,"sequenceSize":-1,"sequenceIndex":-1,"sequenceId":""}])";
    const std::vector<qrtest::WasmSymbol> s = qrtest::ParseWasmLine(line);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].format, "MicroQRCode");
    EXPECT_EQ(s[0].version, "M2");
    EXPECT_EQ(s[0].ecLevel, "M");
    EXPECT_EQ(s[0].bytes, std::string("\x00\xFF\x1D\x41", 4));
    EXPECT_EQ(s[0].text, "a\"\\/\n\t\x01\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(s[0].contentType, "GS1");
    EXPECT_EQ(s[0].symbologyIdentifier, "]Q3");
    EXPECT_FALSE(s[0].hasEci);
    EXPECT_EQ(s[0].sequenceSize, 3);
    EXPECT_EQ(s[0].sequenceIndex, 2);
    EXPECT_EQ(s[0].sequenceId, "7f");
    EXPECT_EQ(s[1].version, "R13x77");
    EXPECT_TRUE(s[1].hasEci);
    EXPECT_EQ(s[1].sequenceSize, -1);
    EXPECT_TRUE(qrtest::ParseWasmLine("[]").empty());
}

TEST(WasmOracleOutput, RejectsWhatTheReaderNeverPrints) {
    for (const char *line :
         {"", "{}", "[", "[{\"a\":true}]", "[{\"bytes\":\"abc\"}]", "[] x", "[{\"a\" \"b\"}]"}) {
        EXPECT_THROW(qrtest::ParseWasmLine(line), std::runtime_error) << line;
    }
}

} // namespace
