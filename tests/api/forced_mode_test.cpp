// qr_encode_mode: the whole text as one segment of the mode asked for. Each
// symbol is compared with the tail run on a data stream built here by hand
// (the headers, one mode indicator and count, the characters by ISO/IEC 18004
// 7.4.3 to 7.4.6), so that its stream is exactly that one segment; decoders
// read it back; refusals leave the bitmap all 0.
#include "decode_wasm.h"
#include "decoders.h"
#include "qr_code_symbol.h"
#include "qr_layout.h"
#include "qr_pipeline.h"
#include "qr_symbol.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qrenc;

// A stream written bit by bit, most significant bit first.
struct Bits {
    // The bytes must start at 0, because Put only sets bits. Put does not grow the buffer, so a
    // stream has to fit in 4096 bytes.
    std::vector<unsigned char> bytes = std::vector<unsigned char>(4096, 0);
    int n = 0;
    // Writes the low `count` bits of `value`; a count of 0 writes nothing. Put(5, 4) at n = 4 sets
    // bits 5 and 7 of the first byte, which adds 0x05.
    void Put(uint32_t value, int count) {
        for (int k = count - 1; k >= 0; --k, ++n) {
            if (value >> k & 1) {
                bytes[n / 8] |= static_cast<unsigned char>(0x80 >> n % 8);
            }
        }
    }
};

// The value is the position in the set: 'A' gives 10 and '%' gives 38. The character must be in
// the set, since the result of strchr is used unchecked.
unsigned AlnumValueOf(char c, bool fnc1) {
    static const char set[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    if (fnc1 && c == 0x1D) {
        c = '%'; // FNC1 is written as '%'
    }
    return static_cast<unsigned>(strchr(set, c) - set);
}

const SymbolDescription &Family(int family) {
    return family == QR_FAMILY_MICRO  ? kMicroSymbol
           : family == QR_FAMILY_RMQR ? kRmqrSymbol
                                      : kQrSymbol;
}

// The mode indicators of ISO/IEC 18004 Table 2 and ISO/IEC 23941 Table 3:
// their length and value.
void PutModeIndicator(Bits &b, int family, int version, int mode) {
    if (family == QR_FAMILY_QR) {
        // Modes 0 to 3 become 0001, 0010, 0100 and 1000.
        b.Put(1u << mode, 4);
    } else if (family == QR_FAMILY_MICRO) {
        b.Put(static_cast<uint32_t>(mode), version - 1); // M1: none, M2: 1 bit, ...
    } else {
        // Modes 0 to 3 become 001 to 100.
        b.Put(static_cast<uint32_t>(mode + 1), 3);
    }
}

// The members with defaults come last, so that a row of the tables names them only when it needs a
// header.
struct Case {
    int family, mode;
    std::string text;
    int minVersion, maxVersion;
    int eci = QR_ECI_NONE;
    int fnc1 = QR_FNC1_NONE;
    int saCount = 0;
};

// The stream of `c` as one segment in the version and level chosen.
Bits ExpectedStream(const Case &c, int version) {
    Bits b;
    const std::string &t = c.text;
    const bool fnc1 = c.fnc1 != QR_FNC1_NONE;
    if (c.saCount != 0) { // QR Code only in the table: 0011, index, count - 1, parity
        b.Put(3, 4);
        b.Put(0, 4);
        // A count of 3 is written as 0010. The parity covers the whole text, as in OptionsOf, and
        // the header takes 20 bits.
        b.Put(static_cast<uint32_t>(c.saCount - 1), 4);
        b.Put(qr_sa_parity(t.data(), t.size()), 8);
    }
    if (c.eci != QR_ECI_NONE) { // QR Code, an assignment below 128
        b.Put(7, 4);
        b.Put(static_cast<uint32_t>(c.eci), 8);
    }
    if (c.fnc1 == QR_FNC1_GS1) {
        b.Put(5, 4);
    }
    // Without text there is neither a mode indicator nor a count, only the headers written so far.
    if (t.empty()) {
        return b;
    }
    const SymbolDescription &d = Family(c.family);
    const int countBits = d.modes[d.modeGroup[version]].countBits[c.mode];
    PutModeIndicator(b, c.family, version, c.mode);
    std::vector<unsigned> alnum;
    switch (c.mode) {
    case QR_MODE_NUMERIC:
        b.Put(static_cast<uint32_t>(t.size()), countBits);
        // "01234567" splits into 012, 345 and 67, written as 12 and 345 in 10 bits each and 67 in
        // 7. The width follows the number of digits and not the value, so leading zeros are kept.
        for (size_t k = 0; k < t.size(); k += 3) {
            const std::string group = t.substr(k, 3);
            b.Put(static_cast<uint32_t>(std::stoi(group)), group.size() == 3   ? 10
                                                           : group.size() == 2 ? 7
                                                                               : 4);
        }
        break;
    case QR_MODE_ALPHANUMERIC:
        // The values are listed before the count is written, because the count includes doubled
        // '%' signs. The GS1 row of kCases has 8 characters but 9 values.
        for (char ch : t) {
            alnum.push_back(AlnumValueOf(ch, fnc1));
            if (fnc1 && ch == '%') {
                alnum.push_back(AlnumValueOf(ch, fnc1)); // '%' as "%%"
            }
        }
        b.Put(static_cast<uint32_t>(alnum.size()), countBits);
        for (size_t k = 0; k < alnum.size(); k += 2) {
            if (k + 1 < alnum.size()) {
                // "AC" gives 10 x 45 + 12 = 462.
                b.Put(alnum[k] * 45 + alnum[k + 1], 11);
            } else {
                b.Put(alnum[k], 6);
            }
        }
        break;
    case QR_MODE_BYTE:
        b.Put(static_cast<uint32_t>(t.size()), countBits);
        for (char ch : t) {
            b.Put(static_cast<unsigned char>(ch), 8);
        }
        break;
    default:
        // The count is in characters of two bytes each, so the text must have an even length.
        b.Put(static_cast<uint32_t>(t.size() / 2), countBits);
        for (size_t k = 0; k < t.size(); k += 2) {
            const unsigned code =
                static_cast<unsigned char>(t[k]) << 8 | static_cast<unsigned char>(t[k + 1]);
            const unsigned v = code - (code <= 0x9FFC ? 0x8140 : 0xC140);
            // For 0x935F, v is 0x121F, and 0x12 x 0xC0 + 0x1F gives 0xD9F.
            b.Put((v >> 8) * 0xC0 + (v & 0xFF), 13);
        }
        break;
    }
    return b;
}

qr_options OptionsOf(const Case &c) {
    qr_options o;
    qr_options_init(&o);
    o.family = c.family;
    // M1 does not offer level M, and rMQR has no level L, so one level cannot serve all families.
    o.level = c.family == QR_FAMILY_MICRO ? LEVEL_L : LEVEL_M;
    o.min_version = c.minVersion;
    o.max_version = c.maxVersion;
    o.eci = c.eci;
    o.fnc1 = c.fnc1;
    o.sa_count = c.saCount;
    o.sa_parity = static_cast<int>(qr_sa_parity(c.text.data(), c.text.size()));
    return o;
}

// The bitmap has the size of version 40 whatever the symbol, so whole bitmaps can be compared with
// each other. It and info start all 0.
struct Made {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap = std::vector<unsigned char>(QR_BITMAP_BYTES(40));
};

// The mode is a parameter beside c.mode, so that one case can be tried in several modes. Here
// c.mode is not read.
Made MakeForced(const Case &c, int mode) {
    const qr_options o = OptionsOf(c);
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(40));
    Made m;
    m.width = qr_encode_mode(&o, mode, c.text.data(), c.text.size(), workspace.data(),
                             workspace.size(), m.bitmap.data(), m.bitmap.size(), &m.info);
    return m;
}

// The symbol that the tail makes of `stream` at the version, level and mask
// of `info`.
std::vector<unsigned char> TailOf(int family, const Bits &stream, const qr_symbol_info &info) {
    // The stream is copied because the tail takes writable buffers and `stream` is const.
    std::vector<unsigned char> data = stream.bytes, ecc(4096), codewords(4096),
                               bitmap(QR_BITMAP_BYTES(40));
    // Elements of uint64_t give the scratch space 8-byte alignment. The division rounds down, and
    // the 64 extra words more than cover the remainder.
    std::vector<uint64_t> scratch(LayoutScratchBytes(kQrCodeLayout, 40) / 8 + 64);
    const TailBuffers b{data.data(), ecc.data(), codewords.data(), scratch.data(), bitmap.data()};
    // The mask is passed in and not chosen again, so a difference in the bitmaps cannot come from
    // another choice of mask.
    EXPECT_EQ(FinishSymbol(Family(family), info.version, info.level, info.mask, stream.n, b),
              info.mask);
    return bitmap;
}

const std::string kKanji = "\x93\x5F\xE4\xAA"; // two Kanji characters, ISO/IEC 18004 7.4.6

// Tests below use rows 14 and 15 by number, so new rows belong after them. kKanji has to be
// defined above this table, because both are initialised at run time in the order written. The
// text with a null byte needs its explicit length.
const Case kCases[] = {
    {QR_FAMILY_QR, QR_MODE_NUMERIC, "01234567", 1, 40},
    {QR_FAMILY_QR, QR_MODE_ALPHANUMERIC, "AC-42 $%*+./:", 1, 40},
    {QR_FAMILY_QR, QR_MODE_ALPHANUMERIC, "0123456789", 1, 40}, // digits as alphanumeric
    {QR_FAMILY_QR, QR_MODE_BYTE, "0123456789", 1, 40},         // digits as bytes
    {QR_FAMILY_QR, QR_MODE_BYTE, std::string("a\0b\xFFZ", 5), 1, 40},
    {QR_FAMILY_QR, QR_MODE_KANJI, kKanji, 1, 40},
    {QR_FAMILY_QR, QR_MODE_BYTE, kKanji, 1, 40},                    // Shift JIS as bytes
    {QR_FAMILY_QR, QR_MODE_NUMERIC, std::string(1500, '7'), 1, 40}, // a wide count indicator
    {QR_FAMILY_QR, QR_MODE_BYTE, std::string(300, 'q'), 12, 40},    // from a version up
    {QR_FAMILY_QR, QR_MODE_NUMERIC, "123456", 1, 40, 26},           // after ECI
    {QR_FAMILY_QR, QR_MODE_ALPHANUMERIC,
     "01A\x1D"
     "21B%",
     1, 40, QR_ECI_NONE, QR_FNC1_GS1},
    {QR_FAMILY_QR, QR_MODE_BYTE, "part", 1, 40, QR_ECI_NONE, QR_FNC1_NONE, 3}, // after SA
    {QR_FAMILY_QR, QR_MODE_NUMERIC, "", 1, 40},                                // no segment
    {QR_FAMILY_MICRO, QR_MODE_NUMERIC, "12345", 1, 4},
    {QR_FAMILY_MICRO, QR_MODE_ALPHANUMERIC, "AB12", 1, 4}, // not M1: M2
    {QR_FAMILY_MICRO, QR_MODE_BYTE, "123", 1, 4},          // not M1 or M2: M3
    {QR_FAMILY_MICRO, QR_MODE_KANJI, kKanji, 1, 4},
    {QR_FAMILY_RMQR, QR_MODE_NUMERIC, "0123456789", 1, 32},
    {QR_FAMILY_RMQR, QR_MODE_ALPHANUMERIC, "HELLO WORLD", 1, 32},
    {QR_FAMILY_RMQR, QR_MODE_BYTE, "12345", 1, 32},
    {QR_FAMILY_RMQR, QR_MODE_KANJI, kKanji, 1, 32},
};

TEST(ForcedMode, EachModeWritesExactlyOneSegmentInEveryFamily) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(qrtest::Printable(c.text.substr(0, 40)) + " family " +
                     std::to_string(c.family) + " mode " + std::to_string(c.mode));
        const Made m = MakeForced(c, c.mode);
        ASSERT_GT(m.width, 0);
        const Bits stream = ExpectedStream(c, m.info.version);
        EXPECT_EQ(m.info.data_bits, stream.n);
        EXPECT_GE(m.info.version, c.minVersion);
        const std::vector<unsigned char> expected = TailOf(c.family, stream, m.info);
        // Modules are packed as one run of bits, rounded up to whole bytes: 21 x 21 = 441 bits
        // take 56 bytes.
        const size_t used = (static_cast<size_t>(m.info.width) * m.info.height + 7) / 8;
        EXPECT_EQ(0, memcmp(expected.data(), m.bitmap.data(), used));
    }
}

TEST(ForcedMode, ModesThatTheSmallVersionsLackMoveUpAVersion) {
    EXPECT_EQ(MakeForced(kCases[14], QR_MODE_ALPHANUMERIC).info.version, 2);
    // Row 15 is "123", which needs M3 as bytes but fits M1 as digits, so the version follows the
    // forced mode and not the text alone.
    EXPECT_EQ(MakeForced(kCases[15], QR_MODE_BYTE).info.version, 3);
    EXPECT_EQ(MakeForced(kCases[15], QR_MODE_NUMERIC).info.version, 1);
}

TEST(ForcedMode, DecodersReadTheTextBack) {
    std::vector<qrtest::GreyImage> wasmImages;
    std::vector<std::string> wasmTexts;
    for (const Case &c : kCases) {
        if (c.fnc1 != QR_FNC1_NONE || c.saCount != 0 || c.text.empty()) {
            continue; // read back as GS1 data or a sequence by their own tests
        }
        const Made m = MakeForced(c, c.mode);
        ASSERT_GT(m.width, 0);
        if (c.family == QR_FAMILY_QR) {
            const qrtest::Decoded read = qrtest::DecodeBitmap(m.bitmap.data(), m.width);
            // Comparing with a list of one text also fails if a reader finds nothing or finds a
            // second symbol.
            EXPECT_EQ(read.zxing, std::vector<std::string>{c.text}) << qrtest::Printable(c.text);
            EXPECT_EQ(read.zbar, std::vector<std::string>{c.text}) << qrtest::Printable(c.text);
        } else {
            // Micro QR and rMQR images are collected and read together in one call after the loop.
            wasmImages.push_back(
                qrtest::RenderGreyImage(m.bitmap.data(), m.info.width, m.info.height, 2, 4));
            wasmTexts.push_back(c.text);
        }
    }
    // The skip comes after the loop, so the QR Code symbols are checked even where this reader is
    // unavailable.
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << "Micro QR and rMQR: " << qrtest::WasmReaderUnavailable();
    }
    const auto read = qrtest::DecodeWasmImages(wasmImages);
    // Results are matched to texts by position, so the two lists must be equally long before they
    // are indexed.
    ASSERT_EQ(read.size(), wasmTexts.size());
    for (size_t k = 0; k < read.size(); ++k) {
        ASSERT_EQ(read[k].size(), 1u) << qrtest::Printable(wasmTexts[k]);
        EXPECT_EQ(read[k][0].bytes, wasmTexts[k]) << qrtest::Printable(wasmTexts[k]);
    }
}

TEST(ForcedMode, DigitsAsBytesDifferFromTheShortestSegmentation) {
    const Case c{QR_FAMILY_QR, QR_MODE_BYTE, "0123456789", 1, 40};
    const Made forced = MakeForced(c, QR_MODE_BYTE);
    const qr_options o = OptionsOf(c);
    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(40));
    Made plain;
    plain.width = qr_encode(&o, c.text.data(), c.text.size(), workspace.data(), workspace.size(),
                            plain.bitmap.data(), plain.bitmap.size(), &plain.info);
    ASSERT_GT(plain.width, 0);
    EXPECT_EQ(plain.info.data_bits, 4 + 10 + 34); // numeric: 0001, count, 3 x 10 + 4
    // That makes 92 bits against 48. Both fit the 128 data bits of version 1-M, so the symbols
    // have the same size and differ in their modules.
    EXPECT_EQ(forced.info.data_bits, 4 + 8 + 80);
    EXPECT_NE(forced.bitmap, plain.bitmap);
    // And the numeric mode forced is the shortest segmentation's symbol.
    EXPECT_EQ(MakeForced(c, QR_MODE_NUMERIC).bitmap, plain.bitmap);
}

// `mode` is what is asked for, and the mode inside `c` stays 0. `error` is the expected return
// value, which is a width in the row that succeeds.
struct Refusal {
    Case c;
    int mode, error;
};

TEST(ForcedMode, RefusesWhatTheModeCannotWriteWithTheBitmapAllZero) {
    // Characters outside the mode give QR_ERROR_MODE, while a version range in which no version
    // has the mode gives QR_ERROR_ARGUMENT. Version 1-M has 128 data bits: 30 digits take 4 + 10 +
    // 100 = 114 and fit, 42 digits take 154, and 15 bytes take 4 + 8 + 120 = 132.
    const Refusal refusals[] = {
        {{QR_FAMILY_QR, 0, "12a", 1, 40}, QR_MODE_NUMERIC, QR_ERROR_MODE},
        {{QR_FAMILY_QR, 0, "12 3", 1, 40}, QR_MODE_NUMERIC, QR_ERROR_MODE},
        {{QR_FAMILY_QR, 0, "ABc", 1, 40}, QR_MODE_ALPHANUMERIC, QR_ERROR_MODE},
        {{QR_FAMILY_QR, 0, "A\x1D", 1, 40}, QR_MODE_ALPHANUMERIC, QR_ERROR_MODE}, // no FNC1
        {{QR_FAMILY_QR, 0, "A\x1D\x1D", 1, 40, QR_ECI_NONE, QR_FNC1_GS1},
         QR_MODE_ALPHANUMERIC,
         QR_ERROR_MODE}, // GS GS would read as '%'
        {{QR_FAMILY_QR, 0, "\x93\x5F\xE4", 1, 40}, QR_MODE_KANJI, QR_ERROR_MODE}, // odd
        {{QR_FAMILY_QR, 0, "AB", 1, 40}, QR_MODE_KANJI, QR_ERROR_MODE},
        {{QR_FAMILY_QR, 0, "\xEC\x40", 1, 40}, QR_MODE_KANJI, QR_ERROR_MODE}, // past 0xEBBF
        {{QR_FAMILY_QR, 0, "\x81\x3F", 1, 40}, QR_MODE_KANJI, QR_ERROR_MODE}, // no trail byte
        {{QR_FAMILY_QR, 0, "1", 1, 40}, 4, QR_ERROR_ARGUMENT},
        {{QR_FAMILY_QR, 0, "1", 1, 40}, -1, QR_ERROR_ARGUMENT},
        {{QR_FAMILY_MICRO, 0, "A", 1, 1}, QR_MODE_ALPHANUMERIC, QR_ERROR_ARGUMENT}, // M1
        {{QR_FAMILY_MICRO, 0, "a", 1, 2}, QR_MODE_BYTE, QR_ERROR_ARGUMENT},         // M2
        {{QR_FAMILY_MICRO, 0, kKanji, 2, 2}, QR_MODE_KANJI, QR_ERROR_ARGUMENT},
        {{QR_FAMILY_QR, 0, std::string(42, '1'), 1, 1},
         QR_MODE_NUMERIC,
         QR_ERROR_TOO_LONG}, // version 1-M holds 34 digits
        {{QR_FAMILY_QR, 0, std::string(15, '1'), 1, 1},
         QR_MODE_BYTE,
         QR_ERROR_TOO_LONG},                                                  // but 14 bytes
        {{QR_FAMILY_QR, 0, std::string(30, '1'), 1, 1}, QR_MODE_NUMERIC, 21}, // it fits
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(qrtest::Printable(r.c.text) + " mode " + std::to_string(r.mode));
        const Made m = MakeForced(r.c, r.mode);
        EXPECT_EQ(m.width, r.error);
        // The row that fits returns 21 and has a drawn bitmap, so it is left out here.
        if (m.width < 0) {
            // The whole buffer is compared, not just the bytes a small symbol would use.
            EXPECT_EQ(m.bitmap, std::vector<unsigned char>(m.bitmap.size(), 0));
            EXPECT_EQ(m.info.version, 0);
        }
    }
}

} // namespace
