// rMQR R7x43 to R17x139: symbols equal module for module to zint's for a
// table of texts, sizes and levels; every size and level at exact capacity
// in each mode read back by zxing-wasm with its size name and level, one
// character over refused; seeded random mixed texts read back; the size
// chosen never larger in area than zint's; refusals, workspace and boost.
#include "decode_wasm.h"
#include "peer_data.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Width and height of the 32 sizes, by version.
constexpr int kHeights[33] = {0,  7,  7,  7,  7,  7,  9,  9,  9,  9,  9,  11, 11, 11, 11, 11, 11,
                              13, 13, 13, 13, 13, 13, 15, 15, 15, 15, 15, 17, 17, 17, 17, 17};
// Both tables share one index, and entry 0 is a placeholder because versions start at 1. Width 27
// exists at heights 11 and 13 alone (versions 11 and 17), so the position within a height does not
// give the width.
constexpr int kWidths[33] = {0,  43, 59, 77, 99, 139, 43, 59, 77, 99, 139, 27, 43, 59, 77, 99, 139,
                             27, 43, 59, 77, 99, 139, 43, 59, 77, 99, 139, 43, 59, 77, 99, 139};

// Builds the name that the capacity table and zxing-wasm use, so it serves as a lookup key as well
// as a trace label: version 11 gives "R11x27".
std::string SizeName(int version) {
    return "R" + std::to_string(kHeights[version]) + "x" + std::to_string(kWidths[version]);
}

// `width` holds qr_encode's raw result, so on refusal it is the negative error code. The bitmap
// keeps the full buffer size whatever the symbol's size; its used part follows from width and
// height.
struct Symbol {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

// Starts from the library's defaults, so a test can copy the result and change one field at a
// time. The version bounds are passed on unchecked, which lets the refusal test send bad ones.
qr_options Options(int level, int minVersion, int maxVersion) {
    qr_options o;
    qr_options_init(&o);
    o.family = QR_FAMILY_RMQR;
    o.level = level;
    o.min_version = minVersion;
    o.max_version = maxVersion;
    return o;
}

// Encodes an rMQR symbol; width < 0 on refusal.
Symbol Encode(const qr_options &o, const std::string &text) {
    std::vector<unsigned char> workspace(QR_RMQR_WORKSPACE_BYTES);
    Symbol s;
    // The alternating fill keeps modules the encoder fails to write from passing as a cleared,
    // all-light area.
    s.bitmap.assign(QR_RMQR_BITMAP_BYTES, 0xAA);
    s.width = qr_encode(&o, text.data(), text.size(), workspace.data(), workspace.size(),
                        s.bitmap.data(), s.bitmap.size(), &s.info);
    return s;
}

// Shorthand for the tests that need no further option. Equal minimum and maximum versions force
// one size; 1 to 40 leaves the choice to the encoder.
Symbol Encode(const std::string &text, int level, int minVersion, int maxVersion,
              int kanji = QR_KANJI_OFF) {
    qr_options o = Options(level, minVersion, maxVersion);
    o.kanji = kanji;
    return Encode(o, text);
}

// The symbol's rows as strings of 0 and 1.
std::vector<std::string> Rows(const Symbol &s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.info.height; ++y) {
        std::string row;
        for (int x = 0; x < s.width; ++x) {
            // Rows are packed without padding, so a row may start in the middle of a byte. At
            // width 43, the first module of row 1 is bit 43: byte 5, shifted right by 7 - 3 = 4.
            const size_t k =
                static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x);
            row += (s.bitmap[k / 8] >> (7 - k % 8)) & 1 ? '1' : '0';
        }
        rows.push_back(row);
    }
    return rows;
}

// zint's symbol, cut to its width: `version` 0 lets zint choose the size.
std::vector<std::string> ZintRows(const std::string &text, int version, int level) {
    // zint numbers the levels from 1 and the library from 0, hence the + 1: M is sent as 2 and H
    // as 4.
    std::vector<std::string> args = {"--barcode=145", "--secure=" + std::to_string(level + 1),
                                     "--data=" + text};
    if (version != 0) {
        args.push_back("--vers=" + std::to_string(version));
    }
    std::vector<std::string> rows = familytest::ZintDumpRows(args);
    // The width: the last dark module of the top row (the top-right corner).
    if (!rows.empty()) {
        // This relies on the top-right module being dark. If the row had no dark module, npos + 1
        // would wrap to 0 and every row would be cut to nothing, which the callers' comparisons
        // then show.
        const size_t width = rows[0].find_last_of('1') + 1;
        for (std::string &r : rows) {
            r.resize(width);
        }
    }
    return rows;
}

// Each case pins the size by passing its version as both minimum and maximum, so a difference lies
// in the symbol's contents and not in the choice of size.
TEST(Rmqr, EqualsZintModuleForModule) {
    struct Case {
        std::string text;
        int version, level;
    };
    // Every version from 1 to 32 appears, with 1, 11 and 32 at both levels. Keep that when editing
    // the list. "12345" also fills version 1 at H exactly.
    const std::vector<Case> cases = {
        {"1", 1, LEVEL_M},
        {"12345", 1, LEVEL_H},
        {"HELLO", 2, LEVEL_M},
        {"hello", 3, LEVEL_H},
        {"rMQR 2026", 4, LEVEL_M},
        {"0123456789012345678901234567890123456789", 5, LEVEL_M},
        {"CABLE 7", 6, LEVEL_H},
        {"abc", 7, LEVEL_M},
        {"TEST TUBE 42", 8, LEVEL_H},
        {"https://example.com/a", 9, LEVEL_M},
        {"Lot 1234567890", 10, LEVEL_H},
        {"R11", 11, LEVEL_M},
        {"42", 11, LEVEL_H},
        {"hello world", 12, LEVEL_M},
        {"ABCDEFGHIJ", 13, LEVEL_H},
        {"box edge", 14, LEVEL_M},
        {"3141592653589793238462643383279502884197", 15, LEVEL_H},
        {"The quick brown fox jumps over the lazy dog", 16, LEVEL_M},
        {"x", 17, LEVEL_H},
        {"A1B2C3", 18, LEVEL_M},
        {"lower case", 19, LEVEL_H},
        {"12345678901234567890", 20, LEVEL_M},
        {"MIXED case 123", 21, LEVEL_H},
        {"rectangular micro qr", 22, LEVEL_M},
        {"999", 23, LEVEL_H},
        {"SERIAL 0042", 24, LEVEL_M},
        {"tag", 25, LEVEL_H},
        {"0000000000", 26, LEVEL_M},
        {"The quick brown fox jumps over the lazy dog 0123456789", 27, LEVEL_H},
        {"AB", 28, LEVEL_M},
        {"label", 29, LEVEL_H},
        {"https://example.org/path?q=1", 30, LEVEL_M},
        {"7", 31, LEVEL_H},
        {"The quick brown fox jumps over the lazy dog", 32, LEVEL_M},
        {"ALL UPPER AND 1234567890 DIGITS", 32, LEVEL_H},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + " " + SizeName(c.version) + " level " + std::to_string(c.level));
        const Symbol s = Encode(c.text, c.level, c.version, c.version);
        ASSERT_EQ(s.width, kWidths[c.version]);
        EXPECT_EQ(s.info.height, kHeights[c.version]);
        EXPECT_EQ(s.info.version, c.version);
        EXPECT_EQ(s.info.level, c.level);
        // rMQR has a single fixed mask, which the library reports as 0.
        EXPECT_EQ(s.info.mask, 0);
        EXPECT_EQ(s.info.family, QR_FAMILY_RMQR);
        const std::vector<std::string> ours = Rows(s);
        const std::vector<std::string> theirs = ZintRows(c.text, c.version, c.level);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // row; zint's list is empty if it gave no symbol.
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t y = 0; y < ours.size(); ++y) {
            EXPECT_EQ(ours[y], theirs[y]) << "row " << y;
        }
    }
}

// Inverse of SizeName by linear search. The result 0 marks an unknown name, which is free for that
// use because versions start at 1.
int VersionOf(const std::string &name) {
    for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
        if (SizeName(v) == name) {
            return v;
        }
    }
    return 0;
}

// A batch of symbols for zxing-wasm, with what each must read back as.
struct Batch {
    // The four vectors are parallel: entry i of each belongs to the same symbol, so they must grow
    // together, as Add does.
    std::vector<qrtest::GreyImage> images;
    std::vector<std::string> texts, versions, levels;
    // Takes size and level from what the encoder reported, not from what was asked, so the reader
    // checks that report too. The symbol must have been encoded successfully, because its width is
    // used to draw the image.
    void Add(const Symbol &s, const std::string &text) {
        images.push_back(qrtest::RenderGreyImage(s.bitmap.data(), s.width, s.info.height, 2, 4));
        texts.push_back(text);
        versions.push_back(SizeName(s.info.version));
        levels.push_back(s.info.level == LEVEL_M ? "M" : "H");
    }
    // What zxing-wasm read goes to `out`, when given, for further checks.
    void ExpectReadBack(std::vector<std::vector<qrtest::WasmSymbol>> *out = nullptr) const {
        // The whole batch is read in one call, and results are matched to symbols by position. The
        // size check that follows keeps that indexing in range.
        const auto read = qrtest::DecodeWasmImages(images);
        ASSERT_EQ(read.size(), images.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(versions[i] + "-" + levels[i] + " " + texts[i]);
            ASSERT_EQ(read[i].size(), 1u);
            EXPECT_EQ(read[i][0].format, "RMQRCode");
            EXPECT_EQ(read[i][0].version, versions[i]);
            EXPECT_EQ(read[i][0].ecLevel, levels[i]);
            EXPECT_EQ(read[i][0].bytes, texts[i]);
        }
        // Reached only if every image gave exactly one symbol. A failed ASSERT above returns from
        // this method alone and leaves `out` untouched, so the caller has to check it before use.
        if (out != nullptr) {
            *out = read;
        }
    }
};

TEST(Rmqr, CapacitiesEqualThePeerAndReadBackAtExactCapacity) {
    Batch batch;
    int rows = 0;
    for (const auto &f : familytest::ReadTsv("capacities.tsv")) {
        // The length test comes first and protects the reads up to f[6]; rows of other families
        // are passed over.
        if (f.size() < 7 || f[0] != "rmqr") {
            continue;
        }
        ++rows;
        const int version = VersionOf(f[1]);
        ASSERT_NE(version, 0) << f[1];
        const int level = f[2] == "M" ? LEVEL_M : LEVEL_H;
        const int capacity = std::stoi(f[5]);
        SCOPED_TRACE(f[1] + "-" + f[2] + " " + f[3]);
        // Compares the two columns as text, so the library's expected figure must be zint's before
        // it is used as the limit below.
        ASSERT_EQ(f[6], f[5]) << "zint's capacity";
        // Kanji mode is on for the Kanji rows alone, so it cannot shorten the texts of the other
        // modes.
        const int kanji = f[3] == "kanji" ? QR_KANJI_SHIFT_JIS : QR_KANJI_OFF;
        // The public query gives the same figure.
        qr_options query;
        qr_options_init(&query);
        query.family = QR_FAMILY_RMQR;
        query.level = level;
        // Three checks fix each figure: the query returns it, one character more is refused at the
        // pinned size, and exactly that many are accepted.
        EXPECT_EQ(qr_capacity(&query, version, familytest::ModeNumber(f[3])), capacity);
        const Symbol over =
            Encode(familytest::ModeText(f[3], capacity + 1), level, version, version, kanji);
        EXPECT_EQ(over.width, QR_ERROR_TOO_LONG);
        const std::string text = familytest::ModeText(f[3], capacity);
        const Symbol s = Encode(text, level, version, version, kanji);
        // Stops here on a refusal, since a symbol without a valid width cannot go into the batch.
        ASSERT_EQ(s.width, kWidths[version]);
        EXPECT_EQ(s.info.version, version);
        EXPECT_EQ(s.info.level, level);
        batch.Add(s, text);
    }
    // Guards against a missing or shortened table, with which the loop would pass having checked
    // little or nothing.
    EXPECT_EQ(rows, 256); // 32 sizes x 2 levels x 4 modes
    // The skip comes after the encoder's own checks, so those still run where the reader is
    // unavailable.
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    batch.ExpectReadBack();
}

// Seeded random texts mixing digits, capitals, bytes and Kanji at both
// levels, the size left to the encoder.
TEST(Rmqr, RandomMixedTextsReadBack) {
    // The fixed seed and plain remainders give the same texts with every standard library; the
    // results of the standard distributions may differ between them.
    std::mt19937 rng(2317);
    const std::string digits = "0123456789", capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    Batch batch;
    for (int i = 0; i < 60; ++i) {
        std::string text;
        // One to four runs of one to twelve characters: at most 48 characters, or 96 bytes if all
        // are Kanji, which has to fit the largest size at H too.
        const int runs = 1 + static_cast<int>(rng() % 4);
        for (int r = 0; r < runs; ++r) {
            const int n = 1 + static_cast<int>(rng() % 12);
            const unsigned kind = rng() % 4;
            for (int k = 0; k < n; ++k) {
                if (kind == 0) {
                    text += digits[rng() % digits.size()];
                } else if (kind == 1) {
                    text += capitals[rng() % capitals.size()];
                } else if (kind == 2) {
                    // Any byte value, zero included; the text's length is passed separately, so a
                    // zero does not end it. Neighbouring bytes may also happen to form a Shift JIS
                    // pair.
                    text += static_cast<char>(rng() % 256);
                } else {
                    text += "\x88\x9F"; // a Kanji character in Shift JIS
                }
            }
        }
        const int level = i % 2 == 0 ? LEVEL_M : LEVEL_H;
        const Symbol s = Encode(text, level, 1, 40, QR_KANJI_SHIFT_JIS);
        ASSERT_GT(s.width, 0) << i;
        batch.Add(s, text);
    }
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    batch.ExpectReadBack();
}

// An ECI header (mode 111, then the assignment number) before UTF-8 text:
// read back with the ECI flag and the same bytes, at several sizes.
TEST(Rmqr, EciTextsReadBack) {
    const std::vector<std::string> texts = {"caf\xC3\xA9", "\xE3\x81\x93\xE3\x82\x93",
                                            "Stra\xC3\x9F"
                                            "e 12, K\xC3\xB6ln"};
    Batch batch;
    for (const std::string &text : texts) {
        // Version 0 is this loop's own mark for "any size" and is turned into 1 to 40 below; the
        // library itself refuses a minimum of 0.
        for (int version : {0, 10, 32}) {
            qr_options o =
                Options(LEVEL_M, version == 0 ? 1 : version, version == 0 ? 40 : version);
            o.eci = QR_ECI_UTF8;
            const Symbol s = Encode(o, text);
            ASSERT_GT(s.width, 0) << text;
            batch.Add(s, text);
        }
    }
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    std::vector<std::vector<qrtest::WasmSymbol>> read;
    batch.ExpectReadBack(&read);
    // Needed because a failure inside ExpectReadBack does not end this test, and an empty `read`
    // would let the loop below pass unnoticed.
    ASSERT_EQ(read.size(), batch.images.size());
    for (const auto &symbols : read) {
        ASSERT_EQ(symbols.size(), 1u);
        // The bytes alone would match without the header, so the flag is what shows that the ECI
        // was written.
        EXPECT_TRUE(symbols[0].hasEci);
    }
}

// The smallest area that holds the text, against zint's own choice.
TEST(Rmqr, SizeNeverLargerInAreaThanZints) {
    const std::vector<std::string> texts = {
        "1",
        "12345678",
        "HELLO",
        "hello",
        "Cable 17 / rack B",
        "0123456789012345678901234567890123456789",
        "https://example.com/",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "The quick brown fox jumps over the lazy dog",
        "LOT 2026-12-16 SN 000123",
        "mixed UPPER lower 1234567890 text",
        std::string(100, '7'),
        std::string(60, 'x'),
        std::string(140, '3'),
    };
    for (const std::string &text : texts) {
        for (int level : {LEVEL_M, LEVEL_H}) {
            SCOPED_TRACE(text + " level " + std::to_string(level));
            const Symbol s = Encode(text, level, 1, 40);
            const std::vector<std::string> theirs = ZintRows(text, 0, level);
            // Also keeps theirs[0] below from being read on an empty list.
            if (theirs.empty()) {
                continue; // zint refuses it
            }
            ASSERT_GT(s.width, 0);
            EXPECT_LE(s.width * s.info.height, static_cast<int>(theirs.size() * theirs[0].size()));
            // No size in the range of smaller area holds the text.
            for (int v = 1; v <= QR_RMQR_VERSION_MAX; ++v) {
                // Tries each size that should have been preferred and expects a refusal. The
                // second condition settles ties in favour of the lower version: R7x99 and R9x77
                // both have 693 modules, so version 8 is right only if version 4 cannot hold the
                // text.
                if (kWidths[v] * kHeights[v] < s.width * s.info.height ||
                    (kWidths[v] * kHeights[v] == s.width * s.info.height && v < s.info.version)) {
                    EXPECT_LT(Encode(text, level, v, v).width, 0) << SizeName(v);
                }
            }
        }
    }
}

TEST(Rmqr, RefusesWhatTheFamilyCannotCarry) {
    const qr_options o = Options(LEVEL_M, 1, 40);
    // Buffers of exactly the documented sizes, shared by all calls here, so that taking one byte
    // off either must be noticed.
    std::vector<unsigned char> ws(QR_RMQR_WORKSPACE_BYTES), bm(QR_RMQR_BITMAP_BYTES);
    auto encode = [&](const qr_options &opt, const std::string &text) {
        return qr_encode(&opt, text.data(), text.size(), ws.data(), ws.size(), bm.data(), bm.size(),
                         nullptr);
    };
    // R11x27 has 297 modules against 301 for R7x43, so the smallest area is not version 1.
    EXPECT_EQ(encode(o, "1"), 27); // the defaults mean any size: R11x27, the smallest area
    for (int level : {LEVEL_L, LEVEL_Q}) {
        qr_options a = o;
        a.level = level;
        EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT) << level;
    }
    // Mask 0 may be requested by name, as it is the one the symbol has; another number is an
    // argument error, not ignored.
    qr_options a = o;
    a.mask = 0;
    EXPECT_EQ(encode(a, "1"), 27);
    a.mask = 1;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.sa_count = 2;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    // The minimum must be a real version, 1 to 32, although a maximum of 40 is accepted.
    a.min_version = 0;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    a = o;
    a.min_version = 33;
    EXPECT_EQ(encode(a, "1"), QR_ERROR_ARGUMENT);
    // One height: its range of versions.
    a = o;
    // Versions 28 to 32 are all 17 high, so the narrowest of them, 43, is chosen.
    a.min_version = 28;
    EXPECT_EQ(encode(a, "1"), 43);
    // ECI: mode 111 and the assignment, read back as UTF-8.
    a = o;
    a.eci = QR_ECI_UTF8;
    EXPECT_GT(encode(a, "\xC3\xA9t\xC3\xA9"), 0);
    // One byte less than the constants: QR_ERROR_BUFFER.
    EXPECT_EQ(qr_encode(&o, "1", 1, ws.data(), ws.size() - 1, bm.data(), bm.size(), nullptr),
              QR_ERROR_BUFFER);
    a = o;
    // Forces R17x139, whose 2363 modules take 296 bytes. With the size left free, "1" would go
    // into R11x27 and a bitmap one byte short might still be enough.
    a.min_version = 32;
    EXPECT_EQ(qr_encode(&a, "1", 1, ws.data(), ws.size(), bm.data(), bm.size() - 1, nullptr),
              QR_ERROR_BUFFER);
    // The same call with the full bitmap succeeds, so the refusal above came from the missing
    // byte.
    EXPECT_EQ(qr_encode(&a, "1", 1, ws.data(), ws.size(), bm.data(), bm.size(), nullptr), 139);
    // Too long for the largest size.
    EXPECT_EQ(encode(o, std::string(362, '1')), QR_ERROR_TOO_LONG);
    // With the line above, this sets the limit at level M: 361 digits fit the largest size and 362
    // do not.
    EXPECT_EQ(encode(o, std::string(361, '1')), 139);
}

// Both texts get version 11, so boosting uses the room left in the chosen size and does not move
// to a larger one.
TEST(Rmqr, BoostRaisesMToHWhenTheSizeAllows) {
    qr_options o = Options(LEVEL_M, 1, 40);
    o.boost_level = 1;
    Symbol s = Encode(o, "12345");
    EXPECT_EQ(s.info.version, 11); // R11x27 holds 9 digits at H
    EXPECT_EQ(s.info.level, LEVEL_H);
    s = Encode(o, "12345678901234"); // 14 digits: R11x27 at M only
    EXPECT_EQ(s.info.version, 11);
    EXPECT_EQ(s.info.level, LEVEL_M);
}

} // namespace
