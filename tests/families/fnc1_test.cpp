// FNC1 in qr_encode: GS1 data (FNC1 in first position) and AIM application
// data (FNC1 in second position) read back by zxing-wasm and zxing-cpp with
// the symbology identifiers "]Q3" and "]Q5" and exactly the encoded bytes (GS,
// 0x1D, for FNC1); GS1 texts come from the bracketed form through
// qr_gs1_parse, as qr-encode reads it; the options outside their ranges are refused.
#include "decode_wasm.h"
#include "decoders.h"
#include "qr_encode.h"
#include "qr_gs1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    std::string text; // GS1: the bracketed form
    int fnc1;
    int application; // AIM
    int eci;
    int saCount; // structured append: 0, or 2 (the first of two)
    int family = QR_FAMILY_QR;
};

// GS1 examples (the general standard's element strings in bracketed form):
// fixed-length AIs only, variable-length AIs with separators, lower case and
// '%' (byte and alphanumeric segments), long numeric AIs; AIM data with a
// digit and with letter application indicators; FNC1 after ECI and after a
// structured append header.
const Case kCases[] = {
    {"gs1_fixed", "(01)09501101530003(17)270101(10)AB-123", QR_FNC1_GS1, 0, QR_ECI_NONE, 0},
    {"gs1_separators", "(10)AB-123(17)270101(21)XYZ%42(240)A1", QR_FNC1_GS1, 0, QR_ECI_NONE, 0},
    {"gs1_lower_case", "(01)09501101530003(21)abc%def(10)x1", QR_FNC1_GS1, 0, QR_ECI_NONE, 0},
    {"gs1_long_numeric",
     "(00)095011015000000013(01)09501101530003(3103)000189(11)260101(21)12345678901234567890"
     "(8004)0950110153123456789012",
     QR_FNC1_GS1, 0, QR_ECI_NONE, 0},
    {"gs1_percent_run", "(91)%%%%%%%%%%%%ABC(92)%A%B%C", QR_FNC1_GS1, 0, QR_ECI_NONE, 0},
    {"gs1_after_eci", "(01)09501101530003(10)ABC", QR_FNC1_GS1, 0, QR_ECI_UTF8, 0},
    {"gs1_after_structured_append", "(01)09501101530003(10)ABC", QR_FNC1_GS1, 0, QR_ECI_NONE, 2},
    {"aim_digits", "AB-123 PART 77", QR_FNC1_AIM, 37, QR_ECI_NONE, 0},
    {"aim_letter_upper",
     "ABC%def\x1D"
     "12345",
     QR_FNC1_AIM, 'A' + 100, QR_ECI_NONE, 0},
    {"aim_letter_lower", "hello AIM", QR_FNC1_AIM, 'z' + 100, QR_ECI_NONE, 0},
    {"aim_zero", "00", QR_FNC1_AIM, 0, QR_ECI_NONE, 0},
    // rMQR writes the same headers with its 3-bit mode indicators.
    {"rmqr_gs1_fixed", "(01)09501101530003(17)270101(10)AB-123", QR_FNC1_GS1, 0, QR_ECI_NONE, 0,
     QR_FAMILY_RMQR},
    {"rmqr_gs1_percent", "(10)AB%1(21)x%%y", QR_FNC1_GS1, 0, QR_ECI_NONE, 0, QR_FAMILY_RMQR},
    {"rmqr_gs1_after_eci", "(01)09501101530003(10)ABC", QR_FNC1_GS1, 0, QR_ECI_UTF8, 0,
     QR_FAMILY_RMQR},
    {"rmqr_aim_digits", "AB-123 PART 77", QR_FNC1_AIM, 37, QR_ECI_NONE, 0, QR_FAMILY_RMQR},
    {"rmqr_aim_letter", "hello AIM", QR_FNC1_AIM, 'z' + 100, QR_ECI_NONE, 0, QR_FAMILY_RMQR},
};

// The bytes a case encodes: GS1's element string, or the AIM text as it is.
std::string DataOf(const Case &c) {
    if (c.fnc1 != QR_FNC1_GS1) {
        return c.text;
    }
    std::vector<char> elements(c.text.size() + 1);
    char message[QR_GS1_MESSAGE_SIZE] = "";
    qr_gs1_result result{};
    EXPECT_EQ(qr_gs1_parse(c.text.data(), c.text.size(), 0, elements.data(), elements.size(),
                           message, sizeof message, &result),
              QR_GS1_OK)
        << c.name << ": " << message;
    return std::string(elements.data(), result.length);
}

// The application indicator as a decoder puts it before the data: two digits,
// or the letter.
std::string ApplicationPrefix(int application) {
    if (application >= 100) {
        return std::string(1, static_cast<char>(application - 100));
    }
    return std::string(1, static_cast<char>('0' + application / 10)) +
           static_cast<char>('0' + application % 10);
}

struct Encoded {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

Encoded Encode(const Case &c, const std::string &data) {
    qr_options o;
    qr_options_init(&o);
    o.family = c.family;
    o.fnc1 = c.fnc1;
    o.fnc1_application = c.application;
    o.eci = c.eci;
    if (c.saCount != 0) {
        o.sa_count = c.saCount;
        o.sa_parity = static_cast<int>(qr_sa_parity(data.data(), data.size()));
    }
    std::vector<unsigned char> workspace(qr_workspace_bytes(QR_VERSION_MAX_FULL));
    Encoded e;
    e.bitmap.assign(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL), 0);
    e.width = qr_encode(&o, data.data(), data.size(), workspace.data(), workspace.size(),
                        e.bitmap.data(), e.bitmap.size(), &e.info);
    return e;
}

TEST(Fnc1, ReadsBackThroughZxingWasmAsGs1OrAimData) {
    const std::string why = qrtest::WasmReaderUnavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<std::string> data;
    std::vector<qrtest::GreyImage> images;
    for (const Case &c : kCases) {
        data.push_back(DataOf(c));
        const Encoded e = Encode(c, data.back());
        ASSERT_GT(e.width, 0) << c.name;
        images.push_back(
            qrtest::RenderGreyImage(e.bitmap.data(), e.info.width, e.info.height, 4, 4));
    }
    const auto found = qrtest::DecodeWasmImages(images);
    ASSERT_EQ(found.size(), std::size(kCases));
    for (size_t i = 0; i < found.size(); ++i) {
        const Case &c = kCases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(found[i].size(), 1u);
        const qrtest::WasmSymbol &s = found[i][0];
        if (c.fnc1 == QR_FNC1_GS1) {
            EXPECT_EQ(s.bytes, data[i]) << qrtest::Printable(s.bytes);
            EXPECT_EQ(s.contentType, "GS1");
            EXPECT_EQ(s.symbologyIdentifier, "]Q3");
        } else {
            EXPECT_EQ(s.bytes, ApplicationPrefix(c.application) + data[i])
                << qrtest::Printable(s.bytes);
            EXPECT_EQ(s.symbologyIdentifier, "]Q5");
        }
        EXPECT_EQ(s.format, c.family == QR_FAMILY_RMQR ? "RMQRCode" : "QRCode");
        EXPECT_EQ(s.hasEci, c.eci != QR_ECI_NONE);
        EXPECT_EQ(s.sequenceSize, c.saCount != 0 ? c.saCount : -1);
    }
    // GS1 text in the reader's human-readable form is the bracketed input.
    EXPECT_EQ(found[0][0].text, kCases[0].text);
}

TEST(Fnc1, ReadsBackThroughZxingCppWithItsSymbologyIdentifier) {
    for (const Case &c : kCases) {
        // zxing-cpp 1.4 gives a part of a sequence as it is, and drops the
        // rest of an alphanumeric segment after a literal '%' ('%%') under
        // FNC1; zxing-wasm reads those texts whole.
        // Nor does it read rMQR.
        if (c.saCount != 0 || DataOf(c).find('%') != std::string::npos ||
            c.family != QR_FAMILY_QR) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const std::string data = DataOf(c);
        const Encoded e = Encode(c, data);
        ASSERT_GT(e.width, 0);
        const qrtest::GreyImage image =
            qrtest::RenderGreyImage(e.bitmap.data(), e.width, e.width, 4, 4);
        const auto found =
            qrtest::DecodeZxingSymbols(image.pixels.data(), image.width, image.height);
        ASSERT_EQ(found.size(), 1u);
        const std::string prefix =
            c.fnc1 == QR_FNC1_AIM ? ApplicationPrefix(c.application) : std::string();
        EXPECT_EQ(found[0].bytes, prefix + data) << qrtest::Printable(found[0].bytes);
        EXPECT_EQ(found[0].symbologyIdentifier, c.fnc1 == QR_FNC1_GS1 ? "]Q3" : "]Q5");
    }
}

// The FNC1 header's bits: 4 for GS1, 4 + 8 for AIM, after the ECI header; a
// '%' in alphanumeric mode counts twice; GS is alphanumeric.
TEST(Fnc1, HeaderAndCharacterCostsInTheDataBits) {
    struct Bits {
        std::string text;
        int fnc1;
        int eci;
        int bits;
    };
    const Bits cases[] = {
        {"ABCD", QR_FNC1_NONE, QR_ECI_NONE, 4 + 9 + 22},
        {"ABCD", QR_FNC1_GS1, QR_ECI_NONE, 4 + 4 + 9 + 22},
        {"ABCD", QR_FNC1_AIM, QR_ECI_NONE, 4 + 8 + 4 + 9 + 22},
        {"ABCD", QR_FNC1_GS1, QR_ECI_UTF8, 4 + 8 + 4 + 4 + 9 + 22},
        {"AB%CD", QR_FNC1_NONE, QR_ECI_NONE, 4 + 9 + 22 + 6},
        {"AB%CD", QR_FNC1_GS1, QR_ECI_NONE, 4 + 4 + 9 + 33},
        {"AB\x1D"
         "CD",
         QR_FNC1_GS1, QR_ECI_NONE, 4 + 4 + 9 + 22 + 6},
        {"AB\x1D"
         "CD",
         QR_FNC1_NONE, QR_ECI_NONE, 4 + 8 + 40},
    };
    std::vector<unsigned char> workspace(qr_workspace_bytes(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    for (const Bits &b : cases) {
        SCOPED_TRACE(qrtest::Printable(b.text) + " fnc1 " + std::to_string(b.fnc1));
        qr_options o;
        qr_options_init(&o);
        o.fnc1 = b.fnc1;
        o.fnc1_application = 99;
        o.eci = b.eci;
        qr_symbol_info info;
        ASSERT_GT(qr_encode(&o, b.text.data(), b.text.size(), workspace.data(), workspace.size(),
                            bitmap.data(), bitmap.size(), &info),
                  0);
        EXPECT_EQ(info.data_bits, b.bits);
    }
}

// Capacity counts the doubled '%': version 1-L holds 19 data codewords (152
// bits); with the GS1 indicator 152 - 4 - 4 - 9 = 135 bits are left for
// alphanumeric data, 24 characters (132 bits): 12 '%' fit, 13 do not.
TEST(Fnc1, CapacityCountsADoubledPercentTwice) {
    std::vector<unsigned char> workspace(qr_workspace_bytes(1));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(1));
    qr_options o;
    qr_options_init(&o);
    o.level = LEVEL_L;
    o.max_version = 1;
    o.fnc1 = QR_FNC1_GS1;
    const std::string fits = std::string(12, '%');
    qr_symbol_info info;
    // In bytes 12 '%' are 4 + 4 + 8 + 96 = 112 bits: byte mode is shorter.
    ASSERT_EQ(qr_encode(&o, fits.data(), fits.size(), workspace.data(), workspace.size(),
                        bitmap.data(), bitmap.size(), &info),
              21);
    EXPECT_EQ(info.data_bits, 4 + 4 + 8 + 96);
    // Mostly capitals, alphanumeric mode: "AAA%" x 4 + "AAAA" is 20 bytes,
    // 24 characters.
    std::string mixed;
    for (int k = 0; k < 4; ++k) {
        mixed += "AAA%";
    }
    mixed += "AAAA";
    ASSERT_EQ(qr_encode(&o, mixed.data(), mixed.size(), workspace.data(), workspace.size(),
                        bitmap.data(), bitmap.size(), &info),
              21);
    EXPECT_EQ(info.data_bits, 4 + 4 + 9 + 12 * 11);
    // One more: 25 characters (4 + 4 + 9 + 138 bits) do not fit, though 21
    // characters without FNC1 would.
    mixed += "A";
    EXPECT_EQ(qr_encode(&o, mixed.data(), mixed.size(), workspace.data(), workspace.size(),
                        bitmap.data(), bitmap.size(), &info),
              QR_ERROR_TOO_LONG);
    o.fnc1 = QR_FNC1_NONE;
    EXPECT_EQ(qr_encode(&o, mixed.data(), mixed.size(), workspace.data(), workspace.size(),
                        bitmap.data(), bitmap.size(), &info),
              21);
}

TEST(Fnc1, RefusesOptionsOutsideTheirRanges) {
    struct Refused {
        int family;
        int fnc1;
        int application;
    };
    const Refused cases[] = {
        {QR_FAMILY_QR, -1, 0},
        {QR_FAMILY_QR, 3, 0},
        {QR_FAMILY_QR, QR_FNC1_AIM, -1},
        {QR_FAMILY_QR, QR_FNC1_AIM, 100},
        {QR_FAMILY_QR, QR_FNC1_AIM, 'A' + 99},
        {QR_FAMILY_QR, QR_FNC1_AIM, 'Z' + 101},
        {QR_FAMILY_QR, QR_FNC1_AIM, 'a' - 1 + 100},
        {QR_FAMILY_QR, QR_FNC1_AIM, 'z' + 101},
        {QR_FAMILY_QR, QR_FNC1_AIM, 256},
        {QR_FAMILY_MICRO, QR_FNC1_GS1, 0},
        {QR_FAMILY_MICRO, QR_FNC1_AIM, 37},
    };
    std::vector<unsigned char> workspace(qr_workspace_bytes(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    const std::string text = "0123";
    for (const Refused &r : cases) {
        SCOPED_TRACE(testing::Message() << "family " << r.family << " fnc1 " << r.fnc1
                                        << " application " << r.application);
        qr_options o;
        qr_options_init(&o);
        o.family = r.family;
        o.fnc1 = r.fnc1;
        o.fnc1_application = r.application;
        EXPECT_EQ(qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                            bitmap.data(), bitmap.size(), nullptr),
                  QR_ERROR_ARGUMENT);
    }
    // The edges of the ranges are taken; the application is read with AIM only.
    for (const int application : {0, 99, 'A' + 100, 'Z' + 100, 'a' + 100, 'z' + 100}) {
        qr_options o;
        qr_options_init(&o);
        o.fnc1 = QR_FNC1_AIM;
        o.fnc1_application = application;
        EXPECT_GT(qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                            bitmap.data(), bitmap.size(), nullptr),
                  0)
            << application;
    }
    qr_options o;
    qr_options_init(&o);
    o.fnc1 = QR_FNC1_GS1;
    o.fnc1_application = -5;
    EXPECT_GT(qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                        bitmap.data(), bitmap.size(), nullptr),
              0);
}

} // namespace
