// Micro QR M1 to M4: capacities equal to the peers' (capacities.tsv), at
// exact capacity read back by zxing-wasm with the version and level, one
// character over refused; symbols equal module for module to zint's with the
// same version, level and mask forced, and to the peers' recorded symbols
// with the mask chosen; refusals and boost within the family.
#include "decode_wasm.h"
#include "peer_data.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Symbol {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

// Encodes a Micro QR symbol of versions [minVersion, maxVersion]; width < 0
// on refusal.
Symbol EncodeMicro(const std::string &text, int level, int minVersion, int maxVersion, int mask,
                   int kanji = QR_KANJI_OFF, int boost = 0) {
    qr_options o;
    qr_options_init(&o);
    o.family = QR_FAMILY_MICRO;
    o.level = level;
    o.min_version = minVersion;
    o.max_version = maxVersion;
    o.mask = mask;
    o.kanji = kanji;
    o.boost_level = boost;
    std::vector<unsigned char> workspace(QR_MICRO_WORKSPACE_BYTES);
    Symbol s;
    s.bitmap.assign(QR_MICRO_BITMAP_BYTES, 0xAA);
    s.width = qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                        s.bitmap.data(), s.bitmap.size(), &s.info);
    return s;
}

int LevelOf(const std::string &name) {
    return name == "L" ? LEVEL_L : name == "M" ? LEVEL_M : name == "Q" ? LEVEL_Q : LEVEL_H;
}

TEST(MicroQr, CapacitiesEqualThePeersAndReadBackAtExactCapacity) {
    std::vector<qrtest::GreyImage> images;
    std::vector<std::string> texts, versions, levels;
    int rows = 0;
    for (const auto &f : familytest::ReadTsv("capacities.tsv")) {
        if (f.size() < 7 || f[0] != "micro") {
            continue;
        }
        ++rows;
        const int version = f[1][1] - '0';
        const int level = LevelOf(f[2]);
        const int capacity = std::stoi(f[5]);
        SCOPED_TRACE(f[1] + "-" + f[2] + " " + f[3]);
        ASSERT_EQ(f[6], f[5]) << "zint's capacity";
        const int kanji = f[3] == "kanji" ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
        // The public query gives the same figure.
        qr_options query;
        qr_options_init(&query);
        query.family = QR_FAMILY_MICRO;
        query.level = level;
        EXPECT_EQ(qr_capacity(&query, version, familytest::ModeNumber(f[3])), capacity);
        // One character over the capacity: refused.
        const Symbol over = EncodeMicro(familytest::ModeText(f[3], capacity + 1), level, version,
                                        version, QR_MASK_AUTO, kanji);
        EXPECT_EQ(over.width, QR_ERROR_TOO_LONG);
        if (capacity == 0) {
            continue;
        }
        const std::string text = familytest::ModeText(f[3], capacity);
        const Symbol s = EncodeMicro(text, level, version, version, QR_MASK_AUTO, kanji);
        ASSERT_EQ(s.width, 9 + 2 * version);
        EXPECT_EQ(s.info.version, version);
        EXPECT_EQ(s.info.height, s.width);
        EXPECT_EQ(s.info.family, QR_FAMILY_MICRO);
        images.push_back(qrtest::RenderGreyImage(s.bitmap.data(), s.width, s.width, 2, 4));
        texts.push_back(text);
        versions.push_back(f[1]);
        levels.push_back(f[2]);
    }
    EXPECT_EQ(rows, 32); // 8 version and level pairs x 4 modes
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    const auto read = qrtest::DecodeWasmImages(images);
    ASSERT_EQ(read.size(), images.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(versions[i] + "-" + levels[i] + " " + texts[i]);
        ASSERT_EQ(read[i].size(), 1u);
        EXPECT_EQ(read[i][0].format, "MicroQRCode");
        EXPECT_EQ(read[i][0].version, versions[i]);
        // M1 has error detection only: zxing-wasm reports no level for it.
        if (versions[i] != "M1") {
            EXPECT_EQ(read[i][0].ecLevel, levels[i]);
        }
        EXPECT_EQ(read[i][0].bytes, texts[i]);
    }
}

// zint's symbol with the version, level and mask forced.
std::vector<std::string> ZintRows(const std::string &text, int version, int level, int mask) {
    return familytest::ZintDumpRows({"--barcode=97", "--vers=" + std::to_string(version),
                                     "--secure=" + std::to_string(level + 1),
                                     "--mask=" + std::to_string(mask), "--data=" + text});
}

TEST(MicroQr, EqualsZintModuleForModuleWithVersionLevelAndMaskForced) {
    struct Case {
        std::string text;
        int version, level;
    };
    const std::vector<Case> cases = {
        {"12345", 1, LEVEL_L},
        {"1", 1, LEVEL_L},
        {"123", 1, LEVEL_L},
        {"12345678", 2, LEVEL_L},
        {"AB-1", 2, LEVEL_M},
        {"HELLO", 2, LEVEL_L},
        {"abc", 3, LEVEL_L},
        {"abc", 3, LEVEL_M},
        {"Micro 42", 3, LEVEL_L},
        {"hello world", 4, LEVEL_L},
        {"HELLO 0123456", 4, LEVEL_M},
        {"a1B2c3", 4, LEVEL_Q},
        {"31415926535897932384626433", 4, LEVEL_L},
    };
    for (const Case &c : cases) {
        for (int mask = 0; mask < 4; ++mask) {
            SCOPED_TRACE(c.text + " M" + std::to_string(c.version) + " level " +
                         std::to_string(c.level) + " mask " + std::to_string(mask));
            const Symbol s = EncodeMicro(c.text, c.level, c.version, c.version, mask);
            ASSERT_EQ(s.width, 9 + 2 * c.version);
            EXPECT_EQ(s.info.mask, mask);
            const std::vector<std::string> rows = ZintRows(c.text, c.version, c.level, mask);
            ASSERT_EQ(static_cast<int>(rows.size()), s.width);
            for (int y = 0; y < s.width; ++y) {
                std::string ours;
                for (int x = 0; x < s.width; ++x) {
                    ours += qr_module_at(s.bitmap.data(), s.width, x, y) ? '1' : '0';
                }
                EXPECT_EQ(ours, rows[y].substr(0, static_cast<size_t>(s.width))) << "row " << y;
            }
        }
    }
}

std::string FromHex(const std::string &hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The peers' recorded symbols (peer_symbols.tsv), with the mask our edge
// evaluation chooses: the same symbol, bit for bit.
TEST(MicroQr, EqualsThePeersRecordedSymbolsWithTheMaskChosen) {
    int compared = 0;
    for (const auto &f : familytest::ReadTsv("peer_symbols.tsv")) {
        if (f.size() != 13 || f[3] != "MicroQRCode") {
            continue;
        }
        SCOPED_TRACE(f[0]);
        const int version = f[4][1] - '0';
        const Symbol s = EncodeMicro(FromHex(f[6]), LevelOf(f[5]), version, version, QR_MASK_AUTO,
                                     QR_KANJI_SHIFT_JIS);
        ASSERT_EQ(s.width, std::stoi(f[1]));
        EXPECT_EQ(FromHex(f[12]),
                  std::string(s.bitmap.begin(), s.bitmap.begin() + (s.width * s.width + 7) / 8));
        ++compared;
    }
    EXPECT_EQ(compared, 5);
}

TEST(MicroQr, RefusesWhatTheFamilyCannotCarry) {
    qr_options o;
    qr_options_init(&o);
    o.family = QR_FAMILY_MICRO;
    std::vector<unsigned char> ws(QR_MICRO_WORKSPACE_BYTES), bm(QR_MICRO_BITMAP_BYTES);
    auto encode = [&](const qr_options &opt, const std::string &text) {
        return qr_encode(&opt, text.data(), text.size(), ws.data(), ws.size(), bm.data(), bm.size(),
                         nullptr);
    };
    EXPECT_EQ(encode(o, "1"), 13); // the defaults mean any Micro QR version: M2 at level M
    qr_options a = o;
    a.level = LEVEL_H;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.eci = QR_ECI_UTF8;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.fnc1 = QR_FNC1_GS1;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.sa_count = 2;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.mask = 4;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.family = 3;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.min_version = 0;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    // A letter in M1, a byte in M2: what the forced version cannot carry.
    a = o;
    a.level = LEVEL_L;
    a.max_version = 1;
    EXPECT_EQ(encode(a, "A"), QR_ERROR_TOO_LONG);
    a.max_version = 2;
    EXPECT_EQ(encode(a, "a"), QR_ERROR_TOO_LONG);
    // One byte less than the constants: QR_ERROR_BUFFER.
    EXPECT_EQ(qr_encode(&o, "1", 1, ws.data(), ws.size() - 1, bm.data(), bm.size(), nullptr),
              QR_ERROR_BUFFER);
    a = o;
    a.min_version = 4;
    EXPECT_EQ(qr_encode(&a, "1", 1, ws.data(), ws.size(), bm.data(), bm.size() - 1, nullptr),
              QR_ERROR_BUFFER);
}

TEST(MicroQr, BoostRaisesTheLevelWithinTheVersion) {
    struct Case {
        std::string text;
        int level, version, boosted;
    };
    const std::vector<Case> cases = {
        {"1", LEVEL_L, 1, LEVEL_L},   // M1 stays L
        {"1", LEVEL_L, 2, LEVEL_M},   // M2 up to M
        {"abc", LEVEL_L, 3, LEVEL_M}, // M3 up to M
        {"1", LEVEL_L, 4, LEVEL_Q},   // M4 up to Q
    };
    for (const Case &c : cases) {
        const Symbol s = EncodeMicro(c.text, c.level, c.version, 40, QR_MASK_AUTO, QR_KANJI_OFF, 1);
        ASSERT_EQ(s.info.version, c.version) << c.text;
        EXPECT_EQ(s.info.level, c.boosted) << c.text << " M" << c.version;
    }
}

} // namespace
