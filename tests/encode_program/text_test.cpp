// Text preparation: which texts become Shift JIS with Kanji mode, which stay
// UTF-8 or raw bytes, and that every character Shift JIS can carry comes back
// from zxing-cpp as typed.
#include "decoders.h"
#include "encode.h"
#include "text.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

using qrencode::PreparedText;
using qrencode::TextForm;

TEST(IsUtf8, AcceptsOnlyWellFormedText) {
    const struct {
        std::string text;
        bool valid;
    } kCases[] = {
        {"", true},
        {"plain ASCII \x01\x7F", true},
        {"\xC2\x80 \xDF\xBF", true},                 // U+0080, U+07FF
        {"\xE0\xA0\x80 \xEF\xBF\xBF", true},         // U+0800, U+FFFF
        {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true}, // U+10000, U+10FFFF
        {"\xC0\xAF", false},                         // overlong '/'
        {"\xE0\x9F\xBF", false},                     // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", false},                 // overlong U+FFFF
        {"\xED\xA0\x80", false},                     // surrogate U+D800
        {"\xF4\x90\x80\x80", false},                 // U+110000
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},         // continuation without lead
        {"\xE3\x81", false},     // cut short
        {"\xE3\x81\x41", false}, // continuation missing
        {"caf\xE9", false},      // Latin-1
        {"\xFF\xFE", false},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(qrencode::IsUtf8(c.text), c.valid) << qrtest::Printable(c.text);
    }
}

std::string Repeat(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(PrepareText, ChoosesShiftJisOnlyWhereNoReaderCanMisreadIt) {
    const std::string kanji12 = Repeat("漢", 12);
    const std::string kanji13 = Repeat("漢", 13);
    const struct {
        const char *what;
        std::string text;
        bool marked;
        TextForm form;
        int eci;
    } kCases[] = {
        {"ASCII", "https://example.org", false, TextForm::kUtf8, QR_ECI_NONE},
        {"ASCII, marked", "https://example.org", true, TextForm::kUtf8, QR_ECI_UTF8},
        {"kana", "こんにちは", false, TextForm::kShiftJis, QR_ECI_NONE},
        {"kana, marked", "こんにちは", true, TextForm::kShiftJis, qrencode::kEciShiftJis},
        {"13 Kanji beside ASCII", "a" + kanji13 + "b" + kanji13, false, TextForm::kShiftJis,
         QR_ECI_NONE},
        {"12 Kanji beside ASCII", "a" + kanji12 + "b" + kanji13, false, TextForm::kUtf8,
         QR_ECI_NONE},
        {"12 Kanji at the end", kanji13 + "b" + kanji12, false, TextForm::kUtf8, QR_ECI_NONE},
        {"12 Kanji beside ASCII, marked", "a" + kanji12, true, TextForm::kShiftJis,
         qrencode::kEciShiftJis},
        {"backslash", kanji13 + "\\" + kanji13, false, TextForm::kUtf8, QR_ECI_NONE},
        {"tilde, marked", "漢~", true, TextForm::kUtf8, QR_ECI_UTF8},
        // glibc's Shift JIS takes U+00A5 to byte 0x5C, a backslash to others.
        {"yen sign", "円¥", false, TextForm::kUtf8, QR_ECI_NONE},
        // Single-byte katakana would sit in byte mode.
        {"half-width katakana", "ｶﾀｶﾅ", false, TextForm::kUtf8, QR_ECI_NONE},
        // U+FF5E has no Shift JIS code in glibc.
        {"fullwidth tilde", "波～", false, TextForm::kUtf8, QR_ECI_NONE},
        {"emoji", "日本🎌", false, TextForm::kUtf8, QR_ECI_NONE},
        {"Cyrillic alone", "Привет", false, TextForm::kShiftJis, QR_ECI_NONE},
        {"accented Latin", "déjà", true, TextForm::kUtf8, QR_ECI_UTF8},
        {"Latin-1 bytes", "caf\xE9", false, TextForm::kRawBytes, QR_ECI_NONE},
        {"Latin-1 bytes, marked", "caf\xE9", true, TextForm::kRawBytes, QR_ECI_NONE},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        const PreparedText prepared = qrencode::PrepareText(c.text, c.marked);
        EXPECT_EQ(prepared.form, c.form);
        EXPECT_EQ(prepared.eci, c.eci);
        EXPECT_EQ(prepared.kanji,
                  c.form == TextForm::kShiftJis ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF);
        if (c.form != TextForm::kShiftJis) {
            EXPECT_EQ(prepared.bytes, c.text);
        }
    }
    // The Shift JIS codes of JIS X 0208 row 4 (hiragana) and of ASCII.
    EXPECT_EQ(qrencode::PrepareText("こんにちは", false).bytes,
              "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
    EXPECT_EQ(qrencode::PrepareText("a" + kanji13, false).bytes, "a" + Repeat("\x8A\xBF", 13));
}

// Every double-byte character of Shift JIS that glibc knows, typed as UTF-8,
// encoded the way qr-encode encodes it and read by zxing-cpp: the text must
// come back as typed. All of them take Shift JIS and Kanji mode except the
// seven whose codes the JIS X 0208 table and Windows code page 932 map to
// different characters (zxing-cpp, for one, reads 0x817C as U+FF0D, where
// glibc has U+2212); those stay UTF-8.
TEST(PrepareText, EveryShiftJisCharacterComesBackAsTyped) {
    iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::vector<std::string> characters;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char utf8[8];
            char *in = sjis;
            size_t inLeft = 2;
            char *out = utf8;
            size_t outLeft = sizeof utf8;
            if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
                characters.emplace_back(utf8, sizeof utf8 - outLeft);
            }
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    EXPECT_EQ(characters.size(), 6879U) << "the characters of JIS X 0208";

    std::vector<std::string> chunks(1);
    std::vector<std::string> stayUtf8;
    for (const std::string &character : characters) {
        if (qrencode::PrepareText(character, false).form == TextForm::kShiftJis) {
            if (chunks.back().size() >= 3000) {
                chunks.emplace_back();
            }
            chunks.back() += character;
        } else {
            stayUtf8.push_back(character);
            chunks.push_back(character); // alone, and through UTF-8
            chunks.emplace_back();
        }
    }
    EXPECT_EQ(stayUtf8, (std::vector<std::string>{"＼", "〜", "‖", "−", "¢", "£", "¬"}));

    qrencode::Options options;
    options.level = LEVEL_L;
    for (const std::string &typed : chunks) {
        if (typed.empty()) {
            continue;
        }
        const PreparedText prepared = qrencode::PrepareText(typed, false);
        qrencode::Encoded encoded;
        ASSERT_EQ(qrencode::EncodeText(options, prepared, encoded), "");
        const qrtest::Decoded decoded = qrtest::DecodeBitmap(
            reinterpret_cast<const unsigned char *>(encoded.bitmap.data()), encoded.width);
        ASSERT_EQ(decoded.zxingTexts.size(), 1U);
        EXPECT_EQ(decoded.zxing[0], prepared.bytes);
        EXPECT_EQ(decoded.zbar, std::vector<std::string>{prepared.bytes});
        const std::string &text = decoded.zxingTexts[0];
        // Each character is one code point in both readings: step through
        // them together and name every one read differently.
        std::vector<std::string> misread;
        for (size_t at = 0, typedAt = 0; typedAt < typed.size();) {
            size_t length = 1;
            while (typedAt + length < typed.size() &&
                   (static_cast<unsigned char>(typed[typedAt + length]) & 0xC0U) == 0x80) {
                ++length;
            }
            size_t readLength = 1;
            while (at + readLength < text.size() &&
                   (static_cast<unsigned char>(text[at + readLength]) & 0xC0U) == 0x80) {
                ++readLength;
            }
            if (text.compare(at, readLength, typed, typedAt, length) != 0) {
                misread.push_back(typed.substr(typedAt, length) + " read as " +
                                  text.substr(at, readLength));
            }
            at += readLength;
            typedAt += length;
        }
        EXPECT_EQ(misread, std::vector<std::string>());
        EXPECT_EQ(text.size(), typed.size());
    }
}

} // namespace
