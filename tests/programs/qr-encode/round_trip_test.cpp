// What a reader shows for qr-encode's output: every output type of every kind
// of text, with and without --eci, decoded by zbar (bytes) and zxing-cpp
// (bytes and text). The text zxing-cpp reports must be exactly what was typed.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

// How the symbol holds the text.
enum class Held {
    kUtf8,     // the typed bytes
    kShiftJis, // Shift JIS bytes that glibc converts back to the typed text
    kRaw,      // the typed bytes, which are not UTF-8
};

struct TextCase {
    const char *name;
    std::string text;
    Held plain;  // without --eci
    Held marked; // with --eci
};

void PrintTo(const TextCase &textCase, std::ostream *out) {
    *out << textCase.name;
}

std::string LongUrl() {
    std::string url = "https://example.org/search?";
    while (url.size() < 900) {
        url += "q=qr+code&lang=en&page=" + std::to_string(url.size()) + "&";
    }
    return url;
}

const std::vector<TextCase> &TextCases() {
    static const std::vector<TextCase> cases = {
        {"Ascii", "Hello, World! 0123456789 https://example.org/?q=a+b", Held::kUtf8, Held::kUtf8},
        {"LongUrl", LongUrl(), Held::kUtf8, Held::kUtf8},
        {"KanaAndKanji", "こんにちは、世界。日本語の文章です。", Held::kShiftJis, Held::kShiftJis},
        // A run of 15 double-byte characters keeps Kanji mode beside ASCII.
        {"JapaneseLongRunWithAscii", "Tokyo: 東京都千代田区千代田一丁目一番 (2024)",
         Held::kShiftJis, Held::kShiftJis},
        // A short run beside ASCII may share a byte segment; only an ECI makes
        // that segment Shift JIS for every reader.
        {"JapaneseShortRunWithAscii", "東京 Tower 333m", Held::kUtf8, Held::kShiftJis},
        // 0x5C and 0x7E are yen sign and overline to some Shift JIS readers.
        {"JapaneseWithBackslashAndTilde", "C:\\ユーザー\\山田\\文書 ~/メモ.txt", Held::kUtf8,
         Held::kUtf8},
        {"AccentedLatin", "Crème brûlée, déjà vu, Ærøskøbing, naïve façade", Held::kUtf8,
         Held::kUtf8},
        // Cyrillic letters exist in Shift JIS (JIS X 0208 row 7).
        {"Cyrillic", "Привет, мир! Съешь же ещё этих мягких булок", Held::kUtf8, Held::kShiftJis},
        {"Emoji", "Party \xF0\x9F\x8E\x89 time \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", Held::kUtf8,
         Held::kUtf8},
        {"InvalidUtf8", "caf\xE9 na\xEFve \xFF\xFE\x80", Held::kRaw, Held::kRaw},
    };
    return cases;
}

// glibc's reading of Shift JIS bytes as UTF-8; empty when they do not convert.
std::string ShiftJisToUtf8(const std::string &sjis) {
    iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no Shift JIS converter";
        return "";
    }
    std::string out(sjis.size() * 3 + 4, '\0');
    char *in = const_cast<char *>(sjis.data());
    size_t inLeft = sjis.size();
    char *outPointer = &out[0];
    size_t outLeft = out.size();
    const bool ok =
        iconv(converter, &in, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return ok ? out : "";
}

void ExpectHeld(const std::string &bytes, const TextCase &textCase, Held held,
                const char *decoder) {
    if (held == Held::kShiftJis && bytes == textCase.text) {
        // zbar converts data that an ECI marks as Shift JIS, even in binary
        // mode; its reading must then be the typed text.
        EXPECT_EQ(std::string(decoder), "zbar with an ECI") << "not converted";
    } else if (held == Held::kShiftJis) {
        EXPECT_NE(bytes, textCase.text) << decoder << ": not converted";
        EXPECT_EQ(ShiftJisToUtf8(bytes), textCase.text)
            << decoder << ": " << qrtest::Printable(bytes);
    } else {
        EXPECT_EQ(bytes, textCase.text) << decoder << ": " << qrtest::Printable(bytes);
    }
}

const char *const kTypes[] = {"utf8", "ascii", "svg", "png", "pbm", "bitmap"};

class EveryText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EveryText, EveryTypeDecodesToTheTypedText) {
    const TextCase &textCase = GetParam();
    for (bool eci : {false, true}) {
        const Held held = eci ? textCase.marked : textCase.plain;
        for (const char *type : kTypes) {
            SCOPED_TRACE(std::string(type) + (eci ? " with --eci" : ""));
            std::vector<std::string> args = {"-t", type};
            if (eci) {
                args.push_back("--eci");
            }
            args.push_back(textCase.text);
            const qrtest::ProcessResult run = qrtest::RunProcess(QR_ENCODE_PATH, args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            if (std::string(type) == "bitmap" && textCase.text.size() > 800) {
                EXPECT_GT(encodetest::WidthOfBitmap(run.out.size()), 4 * 20 + 17)
                    << "a version above 20";
            }
            const rendertest::GreyImage image = encodetest::ToImage(type, run.out);
            ASSERT_GT(image.width, 0);
            const qrtest::Decoded decoded = rendertest::Decode(image);
            ASSERT_EQ(decoded.zbar.size(), 1U) << "zbar finds one symbol";
            ASSERT_EQ(decoded.zxing.size(), 1U) << "zxing-cpp finds one symbol";
            ExpectHeld(decoded.zbar[0], textCase, held, eci ? "zbar with an ECI" : "zbar");
            ExpectHeld(decoded.zxing[0], textCase, held, "zxing-cpp bytes");
            if (held != Held::kRaw) {
                EXPECT_EQ(decoded.zxingTexts[0], textCase.text)
                    << "zxing-cpp text: " << qrtest::Printable(decoded.zxingTexts[0]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EveryText, ::testing::ValuesIn(TextCases()),
                         [](const ::testing::TestParamInfo<TextCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
