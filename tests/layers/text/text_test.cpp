// The text layer's text policy through its C interface (qr_text.h): which
// texts become Shift JIS with Kanji mode, which stay UTF-8 or raw bytes,
// when an ECI and FNC1 are written, GS1 data and its refusals, the buffers,
// and that every character Shift JIS can carry comes back from zxing-cpp as
// typed.
#include "decoders.h"
#include "qr_encode.h"
#include "qr_gs1.h"
#include "qr_text.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

struct PreparedText {
    int status = QR_TEXT_ARGUMENT;
    int form = QR_TEXT_FORM_UTF8;
    std::string bytes;
    int kanji = QR_KANJI_OFF;
    int eci = QR_ECI_NONE;
    int fnc1 = QR_FNC1_NONE;
    std::string messages;
    unsigned warnings = 0;
};

PreparedText Prepare(const std::string &typed, const qr_text_options &options) {
    std::string out(QR_TEXT_OUT_BYTES(typed.size()), '\0');
    std::string messages(4 * QR_GS1_MESSAGE_SIZE, '\0');
    qr_text_result result{};
    PreparedText prepared;
    prepared.status = qr_text_prepare(typed.data(), typed.size(), &options, &out[0], out.size(),
                                      &messages[0], messages.size(), &result);
    prepared.form = result.form;
    prepared.bytes = out.substr(0, result.length);
    prepared.kanji = result.kanji;
    prepared.eci = result.eci;
    prepared.fnc1 = result.fnc1;
    prepared.messages = messages.c_str();
    prepared.warnings = result.warnings;
    return prepared;
}

// QR Code with an ECI always (marked) or never.
PreparedText PrepareText(const std::string &typed, bool marked) {
    qr_text_options options = qr_text_defaults();
    options.eci = marked ? QR_TEXT_ECI_ALWAYS : QR_TEXT_ECI_NEVER;
    PreparedText prepared = Prepare(typed, options);
    EXPECT_EQ(prepared.status, QR_TEXT_OK);
    return prepared;
}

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
        EXPECT_EQ(qr_text_is_utf8(c.text.data(), c.text.size()) == 1, c.valid)
            << qrtest::Printable(c.text);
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
        int form;
        int eci;
    } kCases[] = {
        {"ASCII", "https://example.org", false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        {"ASCII, marked", "https://example.org", true, QR_TEXT_FORM_UTF8, QR_ECI_UTF8},
        {"kana", "こんにちは", false, QR_TEXT_FORM_SHIFT_JIS, QR_ECI_NONE},
        {"kana, marked", "こんにちは", true, QR_TEXT_FORM_SHIFT_JIS, QR_TEXT_ECI_SHIFT_JIS},
        {"13 Kanji beside ASCII", "a" + kanji13 + "b" + kanji13, false, QR_TEXT_FORM_SHIFT_JIS,
         QR_ECI_NONE},
        {"12 Kanji beside ASCII", "a" + kanji12 + "b" + kanji13, false, QR_TEXT_FORM_UTF8,
         QR_ECI_NONE},
        {"12 Kanji at the end", kanji13 + "b" + kanji12, false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        {"12 Kanji beside ASCII, marked", "a" + kanji12, true, QR_TEXT_FORM_SHIFT_JIS,
         QR_TEXT_ECI_SHIFT_JIS},
        {"backslash", kanji13 + "\\" + kanji13, false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        {"tilde, marked", "漢~", true, QR_TEXT_FORM_UTF8, QR_ECI_UTF8},
        // glibc's Shift JIS takes U+00A5 to byte 0x5C, a backslash to others.
        {"yen sign", "円¥", false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        // Single-byte katakana would sit in byte mode.
        {"half-width katakana", "ｶﾀｶﾅ", false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        // U+FF5E has no Shift JIS code in glibc.
        {"fullwidth tilde", "波～", false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        {"emoji", "日本🎌", false, QR_TEXT_FORM_UTF8, QR_ECI_NONE},
        {"Cyrillic alone", "Привет", false, QR_TEXT_FORM_SHIFT_JIS, QR_ECI_NONE},
        {"accented Latin", "déjà", true, QR_TEXT_FORM_UTF8, QR_ECI_UTF8},
        {"Latin-1 bytes", "caf\xE9", false, QR_TEXT_FORM_BYTES, QR_ECI_NONE},
        {"Latin-1 bytes, marked", "caf\xE9", true, QR_TEXT_FORM_BYTES, QR_ECI_NONE},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        const PreparedText prepared = PrepareText(c.text, c.marked);
        EXPECT_EQ(prepared.form, c.form);
        EXPECT_EQ(prepared.eci, c.eci);
        EXPECT_EQ(prepared.kanji,
                  c.form == QR_TEXT_FORM_SHIFT_JIS ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF);
        if (c.form != QR_TEXT_FORM_SHIFT_JIS) {
            EXPECT_EQ(prepared.bytes, c.text);
        }
    }
    // The Shift JIS codes of JIS X 0208 row 4 (hiragana) and of ASCII.
    EXPECT_EQ(PrepareText("こんにちは", false).bytes, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
    EXPECT_EQ(PrepareText("a" + kanji13, false).bytes, "a" + Repeat("\x8A\xBF", 13));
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
        if (PrepareText(character, false).form == QR_TEXT_FORM_SHIFT_JIS) {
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

    std::vector<unsigned char> workspace(QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL));
    std::vector<unsigned char> bitmap(QR_BITMAP_BYTES(QR_VERSION_MAX_FULL));
    for (const std::string &typed : chunks) {
        if (typed.empty()) {
            continue;
        }
        const PreparedText prepared = PrepareText(typed, false);
        qr_options options;
        qr_options_init(&options);
        options.level = LEVEL_L;
        options.kanji = prepared.kanji;
        options.eci = prepared.eci;
        const int width =
            qr_encode(&options, prepared.bytes.data(), prepared.bytes.size(), workspace.data(),
                      workspace.size(), bitmap.data(), bitmap.size(), nullptr);
        ASSERT_GT(width, 0);
        const qrtest::Decoded decoded = qrtest::DecodeBitmap(bitmap.data(), width);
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

// The options a face passes decide the ECI and FNC1: the default ECI 26 for
// text beyond ASCII, none for Micro QR, FNC1 for GS1 and AIM.
TEST(PrepareText, FamilyAimAndDefaults) {
    qr_text_options options = qr_text_defaults();
    EXPECT_EQ(Prepare("déjà", options).eci, QR_ECI_UTF8);
    EXPECT_EQ(Prepare("deja", options).eci, QR_ECI_NONE);
    options.family = QR_FAMILY_MICRO;
    EXPECT_EQ(Prepare("déjà", options).eci, QR_ECI_NONE);
    options.eci = QR_TEXT_ECI_ALWAYS;
    EXPECT_EQ(Prepare("déjà", options).eci, QR_ECI_NONE) << "Micro QR names no character set";
    options = qr_text_defaults();
    options.aim = 37;
    const PreparedText aim = Prepare("ABC", options);
    EXPECT_EQ(aim.fnc1, QR_FNC1_AIM);
    EXPECT_EQ(aim.bytes, "ABC");
    EXPECT_EQ(Prepare("ABC", qr_text_defaults()).fnc1, QR_FNC1_NONE);
}

TEST(PrepareText, Gs1DataAndItsRefusals) {
    qr_text_options options = qr_text_defaults();
    options.flags = QR_TEXT_GS1;
    const PreparedText gs1 = Prepare("(01)09501101530003(17)270101(10)AB-123", options);
    EXPECT_EQ(gs1.status, QR_TEXT_OK);
    EXPECT_EQ(gs1.bytes, "010950110153000317270101"
                         "10AB-123");
    EXPECT_EQ(gs1.form, QR_TEXT_FORM_BYTES);
    EXPECT_EQ(gs1.fnc1, QR_FNC1_GS1);
    EXPECT_EQ(gs1.eci, QR_ECI_NONE);
    EXPECT_EQ(gs1.kanji, QR_KANJI_OFF);

    const PreparedText wrongDigit = Prepare("(01)09501101530004", options);
    EXPECT_EQ(wrongDigit.status, QR_TEXT_INVALID);
    EXPECT_NE(wrongDigit.messages.find("(01)"), std::string::npos) << wrongDigit.messages;
    options.flags |= QR_TEXT_GS1_NO_CHECK;
    EXPECT_EQ(Prepare("(01)09501101530004", options).status, QR_TEXT_OK);

    // (02) asks for (37) beside it: a warning, or with STRICT the error.
    options.flags = QR_TEXT_GS1;
    const PreparedText pairing = Prepare("(02)09501101530003", options);
    EXPECT_EQ(pairing.status, QR_TEXT_OK);
    ASSERT_EQ(pairing.warnings, 1U);
    EXPECT_EQ(pairing.messages.back(), '\n');
    options.flags |= QR_TEXT_GS1_STRICT;
    const PreparedText strict = Prepare("(02)09501101530003", options);
    EXPECT_EQ(strict.status, QR_TEXT_PAIRING);
    EXPECT_EQ(strict.messages + "\n", pairing.messages);
}

TEST(PrepareText, BuffersAndArguments) {
    const std::string typed = "(02)09501101530003";
    qr_text_options options = qr_text_defaults();
    options.flags = QR_TEXT_GS1;
    char out[64];
    char messages[8];
    qr_text_result result{};
    EXPECT_EQ(qr_text_prepare(typed.data(), typed.size(), &options, out, typed.size(), messages,
                              sizeof messages, &result),
              QR_TEXT_BUFFER);
    // Messages are cut to the room given; messages_size tells what all needs.
    ASSERT_EQ(qr_text_prepare(typed.data(), typed.size(), &options, out, sizeof out, messages,
                              sizeof messages, &result),
              QR_TEXT_OK);
    EXPECT_EQ(std::string(messages).size(), sizeof messages - 1);
    EXPECT_GT(result.messages_size, sizeof messages);
    ASSERT_EQ(
        qr_text_prepare(typed.data(), typed.size(), &options, out, sizeof out, nullptr, 0, &result),
        QR_TEXT_OK);
    EXPECT_EQ(qr_text_prepare(nullptr, 1, nullptr, out, sizeof out, nullptr, 0, &result),
              QR_TEXT_ARGUMENT);
    EXPECT_EQ(qr_text_prepare("a", 1, nullptr, nullptr, 0, nullptr, 0, &result), QR_TEXT_ARGUMENT);
    options.eci = 7;
    EXPECT_EQ(qr_text_prepare("a", 1, &options, out, sizeof out, nullptr, 0, &result),
              QR_TEXT_ARGUMENT);
    // The empty text, and NUL bytes, are texts like any other.
    ASSERT_EQ(qr_text_prepare(nullptr, 0, nullptr, out, sizeof out, nullptr, 0, &result),
              QR_TEXT_OK);
    EXPECT_EQ(result.length, 0U);
    ASSERT_EQ(qr_text_prepare("a\0b", 3, nullptr, out, sizeof out, nullptr, 0, &result),
              QR_TEXT_OK);
    EXPECT_EQ(std::string(out, result.length), std::string("a\0b", 3));
}

} // namespace
