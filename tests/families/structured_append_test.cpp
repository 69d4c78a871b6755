// Structured append for QR Code: qr_sa_split cuts a text into the fewest
// parts that each fit one symbol with the header, never inside a UTF-8
// sequence nor a Shift JIS pair; each part encoded with its header is read
// back by zxing-wasm with the sequence size, position and parity, and the
// parts join into the whole text.
#include "decode_wasm.h"

#include "qr_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests splitting a text over several QR symbols and encoding each piece with its sequence header.
// Split turns a text into end offsets, the test cuts the text at them, and Encode writes one piece
// with the count, its index and the parity. That parity comes from the whole text, so it has to be
// computed before the pieces are encoded. The read-back test needs the wasm reader and skips
// itself without it; the others call just the encoder.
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
    // Sized for version 40 whatever o.max_version says, so a small workspace cannot be the cause
    // of an error.
    std::vector<unsigned char> ws(QR_WORKSPACE_BYTES(40));
    std::vector<size_t> ends(16);
    const int n =
        qr_sa_split(&o, text.data(), text.size(), maxParts, ends.data(), ws.data(), ws.size());
    if (n < 0) {
        // The negative code wraps to a huge size_t; the expected values are cast the same way, so
        // the two compare equal.
        return {static_cast<size_t>(n)};
    }
    ends.resize(static_cast<size_t>(n));
    return ends;
}

// The options come by value, so setting the header fields leaves the caller's copy as it was for
// the next part. On failure width holds the error code, which the refusal tests compare.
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
    // 0x12 is 0001 0010 and 0x34 is 0011 0100, which differ in 0010 0110, or 0x26.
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
        // Two parts are the exception because 15 + 1 = 16 letters still fit one symbol without a
        // header; 18 is the first length over 17. Five parts take 61 letters, four full pieces and
        // one letter.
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
                // start has already moved to the next part, so this part's beginning is recovered
                // as its end less its length. The last part is left out because no byte follows
                // it.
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text += c.unit;
        }
        // The leading byte puts the units off the multiples of their size. With 15 bytes a symbol,
        // the 3-byte unit fits 1 + 4 * 3 = 13, and filling up to 15 would cut the fifth sequence.
        const std::vector<size_t> ends = Split(Options(LEVEL_L, 1, c.kanji), "a" + text);
        // An error comes back as a single element, so this also rejects a failed split.
        ASSERT_GT(ends.size(), 1u);
        for (size_t e : ends) {
            EXPECT_EQ((e - 1) % c.unit.size(), 0u) << "break at " << e;
        }
    }
}

TEST(StructuredAppend, OneSymbolWhenItFitsAndRefusals) {
    EXPECT_EQ(Split(Options(LEVEL_M, 40), "hello"), std::vector<size_t>{5});
    // More than 16 symbols of version 1-L: too long.
    EXPECT_EQ(Split(Options(LEVEL_L, 1), std::string(15 * 16 + 1, 'a')),
              std::vector<size_t>{static_cast<size_t>(QR_ERROR_TOO_LONG)});
    // Two parts hold 2 * 15 = 30 letters, so 40 exceed the limit of two although three symbols
    // would do.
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
    // The index counts from 0, so 2 of 2 lies past the last part, and the parity has to fit one
    // byte.
    for (const Bad &b : {Bad{1, 0, 0}, Bad{17, 0, 0}, Bad{2, 2, 0}, Bad{2, -1, 0}, Bad{2, 0, 256},
                         Bad{2, 0, -1}}) {
        EXPECT_EQ(Encode(Options(LEVEL_L, 40), "a", b.count, b.index, b.parity).width,
                  QR_ERROR_ARGUMENT)
            << b.count << " " << b.index << " " << b.parity;
    }
    EXPECT_EQ(Encode(micro, "1", 2, 0, 0).width, QR_ERROR_ARGUMENT);
}

} // namespace
