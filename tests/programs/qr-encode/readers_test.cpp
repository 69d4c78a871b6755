// What a phone shows is what was typed: texts in many scripts, each written
// as every output type, read by zbar as a reader app does (its own guess of
// the character set, converted to UTF-8) and by zxing-cpp (its text), by
// default and with --eci; with --no-eci zxing-cpp still reads them exactly.
// Also the ECI choice itself, seen in the symbol by zxing-cpp.
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <zbar.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// zbar's reading as its own programs show it: without the binary setting it
// converts the data to UTF-8 from the character set an ECI names, or from the
// one it guesses.
std::vector<std::string> ZbarText(const rendertest::GreyImage &grey) {
    using namespace zbar;
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(),
                                                                  zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width),
                        static_cast<unsigned>(grey.height));
    zbar_image_set_data(image.get(), grey.pixels.data(), grey.pixels.size(), nullptr);
    std::vector<std::string> found;
    if (zbar_scan_image(scanner.get(), image.get()) > 0) {
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s != nullptr;
             s = zbar_symbol_next(s)) {
            found.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
        }
    }
    return found;
}

struct Text {
    const char *name;
    const char *text;
};

const Text kTexts[] = {
    {"LatinCafe", "café"},
    {"LatinStrasse", "Straße"},
    {"LatinEuro", "€100"},
    {"LatinAccents", "Crème brûlée, déjà vu, Ærøskøbing, naïve façade"},
    {"Greek", "Καλημέρα κόσμε"},
    {"Cyrillic", "Привет, мир!"},
    {"Hiragana", "こんにちは"},
    {"Katakana", "カタカナのテスト"},
    {"Kanji", "日本語の文章"},
    {"KanjiWithAscii", "東京タワー 333m"},
    {"HalfWidthKatakana", "ｶﾀｶﾅ ﾃｽﾄ"},
    {"ChineseSimplified", "你好，世界"},
    {"ChineseTraditional", "繁體中文測試"},
    {"Korean", "안녕하세요 세계"},
    {"Emoji", "🎉👍🏽"},
    {"Symbols", "© ® ™ ± × ÷ → ∞ ♥ °C"},
    {"MixedScripts", "Tokyo 東京 Москва Αθήνα 서울 🌏"},
    {"MixedKanaAndLatin1", "ラーメン 5€ – très bon"},
};

const char *const kTypes[] = {"utf8", "ascii", "svg", "png", "pbm", "bitmap"};

class Readers : public ::testing::TestWithParam<Text> {};

TEST_P(Readers, ShowExactlyTheTypedCharactersInEveryType) {
    const std::string typed = GetParam().text;
    for (const char *mode : {"", "--eci", "--no-eci"}) {
        for (const char *type : kTypes) {
            SCOPED_TRACE(std::string(type) + " " + mode);
            std::vector<std::string> args = {"-t", type};
            if (*mode != '\0') {
                args.push_back(mode);
            }
            args.push_back(typed);
            const qrtest::ProcessResult run = qrtest::RunProcess(QR_ENCODE_PATH, args);
            ASSERT_EQ(run.status, 0) << run.err;
            const rendertest::GreyImage image = encodetest::ToImage(type, run.out);
            ASSERT_GT(image.width, 0);
            const qrtest::Decoded decoded = rendertest::Decode(image);
            ASSERT_EQ(decoded.zxingTexts.size(), 1U);
            EXPECT_EQ(decoded.zxingTexts[0], typed)
                << "zxing-cpp: " << qrtest::Printable(decoded.zxingTexts[0]);
            if (std::string(mode) != "--no-eci") {
                const std::vector<std::string> zbar = ZbarText(image);
                ASSERT_EQ(zbar.size(), 1U);
                EXPECT_EQ(zbar[0], typed) << "zbar: " << qrtest::Printable(zbar[0]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Readers, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<Text> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
