// Structured append for QR Code: qr_sa_split cuts a text into the fewest
// parts that each fit one symbol with the header (as few as a reference
// that tries every split, on UTF-8, Shift JIS and other bytes), never inside
// a UTF-8 sequence of a UTF-8 text nor a Shift JIS pair; each part encoded
// with its header is read back by zxing-wasm with the sequence size,
// position and parity, and the parts join into the whole text.
#include "decode_wasm.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Part {
    int width = 0;
    qr_symbol_info info{};
    std::vector<unsigned char> bitmap;
};

qr_options Options(int level, int maxVersion, int kanji = QR_KANJI_OFF) {
    qr_options o;
    qr_options_init(&o);
    o.level = level;
    o.max_version = maxVersion;
    o.kanji = kanji;
    return o;
}

// The part ends of qr_sa_split, or its error as the one element.
std::vector<size_t> Split(const qr_options &o, const std::string &text, int maxParts = 16) {
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    std::vector<size_t> ends(16);
    const int n =
        qr_sa_split(&o, text.data(), text.size(), maxParts, ends.data(), ws.data(), ws.size());
    if (n < 0) {
        return {static_cast<size_t>(n)};
    }
    ends.resize(static_cast<size_t>(n));
    return ends;
}

Part Encode(qr_options o, const std::string &text, int count, int index, int parity) {
    o.sa_count = count;
    o.sa_index = index;
    o.sa_parity = parity;
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    Part p;
    p.bitmap.assign(QR_BITMAP_BYTES(40), 0);
    p.width = qr_encode(&o, text.data(), text.size(), ws.data(), ws.size(), p.bitmap.data(),
                        p.bitmap.size(), &p.info);
    return p;
}

TEST(StructuredAppend, ParityIsTheXorOfEveryByte) {
    EXPECT_EQ(qr_sa_parity("", 0), 0u);
    EXPECT_EQ(qr_sa_parity("\x12\x34", 2), 0x26u);
    EXPECT_EQ(qr_sa_parity("Part one, part two, part three.", 31), 0x5Fu);
    EXPECT_EQ(qr_sa_parity(nullptr, 0), 0u);
}

TEST(StructuredAppend, SplitsIntoTheFewestPartsAndReadsBackAt2And5And16) {
    if (!qrtest::WasmReaderUnavailable().empty()) {
        GTEST_SKIP() << qrtest::WasmReaderUnavailable();
    }
    // Version 1-L holds 17 bytes alone and 15 with the 20-bit header:
    // 15 * (parts - 1) + 1 lower-case letters (18 for two) need `parts`
    // symbols.
    for (int parts : {2, 5, 16}) {
        SCOPED_TRACE(parts);
        std::string text;
        for (int i = 0; i < (parts == 2 ? 18 : 15 * (parts - 1) + 1); ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        const qr_options o = Options(LEVEL_L, 1);
        const std::vector<size_t> ends = Split(o, text);
        ASSERT_EQ(static_cast<int>(ends.size()), parts);
        EXPECT_EQ(ends.back(), text.size());
        const int parity = static_cast<int>(qr_sa_parity(text.data(), text.size()));
        std::vector<qrtest::GreyImage> images;
        std::vector<std::string> pieces;
        size_t start = 0;
        for (int i = 0; i < parts; ++i) {
            pieces.push_back(text.substr(start, ends[i] - start));
            start = ends[i];
            const Part p = Encode(o, pieces.back(), parts, i, parity);
            ASSERT_EQ(p.width, 21);
            images.push_back(qrtest::RenderGreyImage(p.bitmap.data(), p.width, p.width, 4, 4));
            // The part is the longest that fits: one byte more does not.
            if (i + 1 < parts) {
                EXPECT_EQ(
                    Encode(o, text.substr(ends[i] - pieces.back().size(), pieces.back().size() + 1),
                           parts, i, parity)
                        .width,
                    QR_ERROR_TOO_LONG);
            }
        }
        const auto read = qrtest::DecodeWasmImages(images);
        ASSERT_EQ(read.size(), images.size());
        std::string joined;
        for (int i = 0; i < parts; ++i) {
            ASSERT_EQ(read[i].size(), 1u) << "part " << i;
            EXPECT_EQ(read[i][0].bytes, pieces[i]);
            EXPECT_EQ(read[i][0].sequenceSize, parts);
            EXPECT_EQ(read[i][0].sequenceIndex, i);
            EXPECT_EQ(read[i][0].sequenceId, std::to_string(parity));
            joined += read[i][0].bytes;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(StructuredAppend, NeverBreaksInsideAUtf8SequenceOrAShiftJisPair) {
    struct Case {
        const char *what;
        std::string unit;
        int kanji;
    };
    const std::vector<Case> cases = {
        {"UTF-8, 2 bytes", "\xC3\xA9", QR_KANJI_OFF},
        {"UTF-8, 3 bytes", "\xE2\x82\xAC", QR_KANJI_OFF},
        {"UTF-8, 4 bytes", "\xF0\x9F\x98\x80", QR_KANJI_OFF},
        {"Shift JIS", "\x93\x5F", QR_KANJI_SHIFT_JIS},
        // UTF-8 read as Shift JIS: the pairs E3 81, 82 E3, 81 82 and the
        // sequences E3 81 82 end together every 6 bytes.
        {"UTF-8 read as Shift JIS", "\xE3\x81\x82\xE3\x81\x82", QR_KANJI_SHIFT_JIS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text += c.unit;
        }
        const std::vector<size_t> ends = Split(Options(LEVEL_L, 1, c.kanji), "a" + text);
        ASSERT_GT(ends.size(), 1u);
        for (size_t e : ends) {
            EXPECT_EQ((e - 1) % c.unit.size(), 0u) << "break at " << e;
        }
    }
}

// A text of one of the three kinds, with the offsets where a part may end:
// UTF-8 (between code points), Shift JIS read with Kanji mode (between
// characters; it is no UTF-8: it opens with a double-byte character whose
// lead byte is 0x81-0x9F), and bytes that are no UTF-8 (anywhere).
struct KindedText {
    std::string bytes;
    std::vector<bool> mayEnd; // by offset, 0 .. size
    int kanji;
};

// Seeded and the same on every platform: the generator's raw numbers only.
class Draw {
  public:
    explicit Draw(unsigned seed) : random_(seed) {}
    unsigned Below(unsigned n) {
        return static_cast<unsigned>(random_() % n);
    }
    template <size_t N> const char *OneOf(const char *const (&choices)[N]) {
        return choices[Below(N)];
    }

  private:
    std::mt19937 random_;
};

void Append(KindedText &t, const std::string &character) {
    t.bytes += character;
    t.mayEnd.resize(t.bytes.size() + 1, false);
    t.mayEnd[t.bytes.size()] = true;
}

KindedText Utf8Text(Draw &draw, size_t characters) {
    static const char *const kCharacters[] = {"7",
                                              "0",
                                              "A",
                                              "Z",
                                              " ",
                                              "a",
                                              "q",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xE3\x81\x82",
                                              "\xF0\x9F\x98\x80"};
    KindedText t{"", {true}, QR_KANJI_OFF};
    while (t.bytes.size() < characters) {
        Append(t, draw.OneOf(kCharacters));
    }
    return t;
}

KindedText ShiftJisText(Draw &draw, size_t characters) {
    // Kanji-mode characters, double-byte ones outside its ranges, digits,
    // capitals, lower case and single-byte katakana (0xA1-0xDF); none of the
    // single bytes is a lead byte, so the characters are the text's reading.
    static const char *const kCharacters[] = {"\x82\xA0", "\x93\xFA", "\x9F\xFC", "\xE0\x40",
                                              "\xEB\xBF", "\xF0\x40", "\xFC\xFC", "\x81\x80",
                                              "5",        "9",        "K",        "%",
                                              "x",        "\xB1",     "\xDF",     "\xA1"};
    KindedText t{"", {true}, QR_KANJI_SHIFT_JIS};
    Append(t, "\x88\x9F");
    while (t.bytes.size() < characters) {
        Append(t, draw.OneOf(kCharacters));
    }
    return t;
}

KindedText ArbitraryBytes(Draw &draw, size_t length) {
    // Runs of one class (UTF-8 continuation bytes, Shift JIS lead bytes,
    // digits, letters) and single bytes of any value; a lone continuation
    // byte first, so that the text is no UTF-8.
    KindedText t{"\x80", {true, true}, QR_KANJI_OFF};
    while (t.bytes.size() < length) {
        const unsigned kind = draw.Below(5);
        const unsigned run = 1 + draw.Below(6);
        for (unsigned i = 0; i < run; ++i) {
            const unsigned b = kind == 0   ? 0x80 + draw.Below(0x40)
                               : kind == 1 ? 0x81 + draw.Below(0x1F)
                               : kind == 2 ? '0' + draw.Below(10)
                               : kind == 3 ? 'A' + draw.Below(26)
                                           : draw.Below(256);
            Append(t, std::string(1, static_cast<char>(b)));
        }
    }
    return t;
}

// Whether bytes [start, end) fit one symbol of the options, with the
// structured append header or without.
bool Fits(qr_options o, const std::string &text, size_t start, size_t end, bool header) {
    o.sa_count = header ? 2 : 0;
    return Encode(o, text.substr(start, end - start), o.sa_count, 0, 0).width > 0;
}

// The fewest parts, by every split at the offsets where a part may end: the
// fewest parts that end at each offset, from the fewest that end at each
// one before it. 0 when no split exists.
int FewestParts(const qr_options &o, const KindedText &t) {
    const size_t n = t.bytes.size();
    if (Fits(o, t.bytes, 0, n, false)) {
        return 1;
    }
    constexpr int kNone = 1 << 20;
    std::vector<int> fewest(n + 1, kNone);
    fewest[0] = 0;
    for (size_t end = 1; end <= n; ++end) {
        for (size_t start = 0; start < end && t.mayEnd[end]; ++start) {
            if (t.mayEnd[start] && fewest[start] + 1 < fewest[end] &&
                Fits(o, t.bytes, start, end, true)) {
                fewest[end] = fewest[start] + 1;
            }
        }
    }
    return fewest[n] == kNone ? 0 : fewest[n];
}

// qr_sa_split against every split, on seeded texts of the three kinds at
// levels L and H of versions 1 to 1, 2 or 3: as few parts as the best split,
// each ending where a part may end and fitting its symbol with the header.
TEST(StructuredAppend, SplitsIntoAsFewPartsAsEverySplitAllows) {
    Draw draw(20270103);
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        for (int kind = 0; kind < 3; ++kind) {
            const size_t length = 20 + draw.Below(70);
            const KindedText t = kind == 0   ? Utf8Text(draw, length)
                                 : kind == 1 ? ShiftJisText(draw, length)
                                             : ArbitraryBytes(draw, length);
            qr_options o = Options(round % 2 == 0 ? LEVEL_L : LEVEL_H, 1 + round % 3, t.kanji);
            SCOPED_TRACE(qrtest::Printable(t.bytes) + " level " + "LMQH"[o.level] + " versions 1-" +
                         std::to_string(o.max_version));
            const int fewest = FewestParts(o, t);
            const std::vector<size_t> ends = Split(o, t.bytes);
            if (fewest == 0 || fewest > 16) {
                EXPECT_EQ(ends, std::vector<size_t>{static_cast<size_t>(QR_ERROR_TOO_LONG)});
                continue;
            }
            ++compared;
            ASSERT_EQ(static_cast<int>(ends.size()), fewest);
            size_t start = 0;
            for (size_t end : ends) {
                ASSERT_GT(end, start);
                ASSERT_LE(end, t.bytes.size());
                EXPECT_TRUE(t.mayEnd[end]) << "part ends at " << end;
                EXPECT_TRUE(Fits(o, t.bytes, start, end, fewest > 1)) << start << "-" << end;
                start = end;
            }
            EXPECT_EQ(start, t.bytes.size());
        }
    }
    EXPECT_GE(compared, 150);
}

// Shift JIS hiragana 'a' (0x82 0xA0: a lead byte 0x81-0x9F, then a byte
// 0x80-0xBF) in Kanji mode: 40 at version 1-M take 6 symbols of at most 7,
// 2,000 at version 40-M 2 (the first holds 1,433); the same bytes without
// Kanji mode 7 symbols of at most 12 bytes at version 1-M (a part may end
// between the two bytes of a character).
TEST(StructuredAppend, ShiftJisAndOtherBytesBreakWhereverTheirRuleAllows) {
    std::string few, many;
    for (int i = 0; i < 2000; ++i) {
        (i < 40 ? few : many) += "\x82\xA0";
    }
    many += few;
    std::vector<size_t> six, two, seven;
    for (size_t i = 1; i <= 6; ++i) {
        six.push_back(std::min<size_t>(14 * i, 80));
    }
    for (size_t i = 1; i <= 7; ++i) {
        seven.push_back(std::min<size_t>(12 * i, 80));
    }
    EXPECT_EQ(Split(Options(LEVEL_M, 1, QR_KANJI_SHIFT_JIS), few), six);
    EXPECT_EQ(Split(Options(LEVEL_M, 40, QR_KANJI_SHIFT_JIS), many),
              (std::vector<size_t>{2866, 4000}));
    EXPECT_EQ(Split(Options(LEVEL_M, 1, QR_KANJI_OFF), few), seven);
}

TEST(StructuredAppend, OneSymbolWhenItFitsAndRefusals) {
    EXPECT_EQ(Split(Options(LEVEL_M, 40), "hello"), std::vector<size_t>{5});
    // More than 16 symbols of version 1-L: too long.
    EXPECT_EQ(Split(Options(LEVEL_L, 1), std::string(15 * 16 + 1, 'a')),
              std::vector<size_t>{static_cast<size_t>(QR_ERROR_TOO_LONG)});
    EXPECT_EQ(Split(Options(LEVEL_L, 1), std::string(40, 'a'), 2),
              std::vector<size_t>{static_cast<size_t>(QR_ERROR_TOO_LONG)});
    for (int maxParts : {1, 17}) {
        EXPECT_EQ(Split(Options(LEVEL_L, 1), "a", maxParts),
                  std::vector<size_t>{static_cast<size_t>(QR_ERROR_ARGUMENT)});
    }
    qr_options micro = Options(LEVEL_L, 4);
    micro.family = QR_FAMILY_MICRO;
    EXPECT_EQ(Split(micro, "a"), std::vector<size_t>{static_cast<size_t>(QR_ERROR_ARGUMENT)});
    // Fields outside their range.
    struct Bad {
        int count, index, parity;
    };
    for (const Bad &b : {Bad{1, 0, 0}, Bad{17, 0, 0}, Bad{2, 2, 0}, Bad{2, -1, 0}, Bad{2, 0, 256},
                         Bad{2, 0, -1}}) {
        EXPECT_EQ(Encode(Options(LEVEL_L, 40), "a", b.count, b.index, b.parity).width,
                  QR_ERROR_ARGUMENT)
            << b.count << " " << b.index << " " << b.parity;
    }
    EXPECT_EQ(Encode(micro, "1", 2, 0, 0).width, QR_ERROR_ARGUMENT);
}

} // namespace
