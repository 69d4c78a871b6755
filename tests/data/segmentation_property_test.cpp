// Random texts built from runs of every character class: whatever segment list
// the optimiser settles on, it must be a valid cover of the text, no longer in
// bits than the plain classification, and written to the stream exactly as
// ISO/IEC 18004 prescribes.
#include "segment_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace qrenc;
using segtest::Seg;

// Appends runs of 1 to 12 pieces of one kind until the drawn length of 1 to maxLength is reached.
// The result is never empty, which ClassifiedBits and ExpectValidCover rely on.
std::string RandomText(std::mt19937 &rng, size_t maxLength) {
    const std::string pick[] = {"0123456789", segtest::AlphanumericSet(), "abcxyz#_@~"};
    // A plain remainder, because the standard fixes the output of mt19937 but not the algorithm of
    // its distributions: a seed gives the same texts with every library.
    const auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    const size_t length = 1 + below(static_cast<unsigned>(maxLength));
    std::string text;
    while (text.size() < length) {
        const unsigned run = 1 + below(12);
        const unsigned kind = below(7);
        for (unsigned k = 0; k < run; ++k) {
            switch (kind) {
            case 0:
            case 1:
            case 2:
                text += pick[kind][below(static_cast<unsigned>(pick[kind].size()))];
                break;
            case 3: { // a Kanji character
                // Lead bytes 0x81 to 0x9F or 0xE0 to 0xEB.
                const unsigned lead = below(2) ? 0x81 + below(0x1F) : 0xE0 + below(0x0C);
                text += static_cast<char>(lead);
                // Trail bytes run from 0x40 to 0xFC whatever the lead, so EB C0, one of the near
                // misses below, can come up here too.
                text += static_cast<char>(0x40 + below(0xBD));
                break;
            }
            case 4:
                text += static_cast<char>(below(256));
                break;
            case 5: { // near misses of a Kanji pair, and a lone lead byte
                const char *const nearMiss[] = {"\x9F\xFD", "\xEB\xC0", "\x81\x3F", "\x93"};
                // The lone 0x93 may still form a pair with whatever byte is appended next.
                text += nearMiss[below(4)];
                break;
            }
            default: // the three classes that merge most often, mixed byte by byte
                text += "1Aa"[below(3)];
                break;
            }
        }
    }
    // The last run can overshoot, so this only ever cuts. The cut may split a Kanji pair and leave
    // its lead byte at the end of the text.
    text.resize(length);
    return text;
}

// Computes the length apart from GetBitLength; n counts bytes, so a Kanji character is two. Eleven
// alphanumerics in group 0 take 4 + 9 + 55 + 6 = 74 bits.
int SegmentBits(unsigned char mode, int n, int group) {
    const int head = 4 + segtest::CountBits(mode, group);
    switch (mode) {
    case MODE_NUMERAL:
        // One or two digits left over take 4 or 7 bits: 8 digits need 20 + 7.
        return head + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
    case MODE_ALPHABET:
        return head + 11 * (n / 2) + 6 * (n % 2);
    case MODE_8BIT:
        return head + 8 * n;
    default:
        return head + 13 * (n / 2);
    }
}

// Bits of the text split into maximal runs of one character class, before any
// merging.
int ClassifiedBits(const std::string &text, int group) {
    int bits = 0;
    // -1 means that no run is open yet.
    int mode = -1;
    int run = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int m = MODE_8BIT;
        size_t step = 1;
        if (i + 1 < text.size() &&
            segtest::IsKanjiPair(c, static_cast<unsigned char>(text[i + 1]))) {
            m = MODE_KANJI;
            // Stepping over both bytes keeps a trail byte such as 0x41 from being classed as a
            // letter of its own.
            step = 2;
        } else if (segtest::IsDigit(c)) {
            m = MODE_NUMERAL;
        } else if (segtest::IsAlphanumeric(c)) {
            m = MODE_ALPHABET;
        }
        if (m != mode && mode != -1) {
            bits += SegmentBits(static_cast<unsigned char>(mode), run, group);
            run = 0;
        }
        mode = m;
        run += static_cast<int>(step);
        i += step;
    }
    // No change of mode closes the last run, so it is added here.
    return bits + SegmentBits(static_cast<unsigned char>(mode), run, group);
}

// A failed ASSERT returns from this function only; CheckText carries on, and the tests stop
// through HasFailure.
void ExpectValidCover(const std::string &text, const std::vector<Seg> &segs) {
    ASSERT_FALSE(segs.empty());
    size_t o = 0;
    for (size_t k = 0; k < segs.size(); ++k) {
        const Seg &s = segs[k];
        SCOPED_TRACE(testing::Message() << "segment " << k);
        ASSERT_LE(s.mode, MODE_KANJI);
        ASSERT_GE(s.length, 1);
        // Checked before the bytes are read, so a wrong length cannot index past the text.
        ASSERT_LE(o + static_cast<size_t>(s.length), text.size());
        if (k > 0) {
            // Equal neighbours would pay for a second header where one segment would do.
            EXPECT_NE(s.mode, segs[k - 1].mode);
        }
        for (int i = 0; i < s.length; ++i) {
            const auto c = static_cast<unsigned char>(text[o + static_cast<size_t>(i)]);
            if (s.mode == MODE_NUMERAL) {
                EXPECT_TRUE(segtest::IsDigit(c)) << "byte " << int{c};
            } else if (s.mode == MODE_ALPHABET) {
                EXPECT_TRUE(segtest::IsAlphanumeric(c)) << "byte " << int{c};
            } else if (s.mode == MODE_KANJI && i % 2 == 0) {
                // Keeps the trail byte read below inside the segment.
                ASSERT_LT(i + 1, s.length) << "odd Kanji segment";
                EXPECT_TRUE(segtest::IsKanjiPair(
                    c, static_cast<unsigned char>(text[o + static_cast<size_t>(i) + 1])));
            }
        }
        o += static_cast<size_t>(s.length);
    }
    EXPECT_EQ(o, text.size());
}

void CheckText(const std::string &text) {
    for (int group = 0; group < 3; ++group) {
        SCOPED_TRACE(testing::Message() << "group " << group);
        const segtest::Segmented got = segtest::Segment(text, group);
        ASSERT_EQ(got.built, 1);
        const std::vector<Seg> &segs = got.segments;
        ExpectValidCover(text, segs);

        const segtest::RefStream ref = segtest::Emit(text, segs, group);
        EXPECT_EQ(got.bits, ref.bits);
        EXPECT_EQ(got.stream, ref.bytes);
        // With -1 the stream outgrew its buffer and there is no total to compare.
        if (ref.bits != -1) {
            int sum = 0;
            for (const Seg &s : segs) {
                sum += GetBitLength(s.mode, s.length, group);
            }
            EXPECT_EQ(sum, ref.bits);
            EXPECT_LE(ref.bits, ClassifiedBits(text, group));
        }
    }

    const int version = segtest::ChooseVersion(text, LEVEL_H);
    // The expected version is derived from the group 0 stream.
    const int bits = segtest::Segment(text, 0).bits;
    int expected = 0;
    if (bits >= 0) {
        // Rounds up to whole codewords: 71 bits need 9, 74 need 10.
        const int codewords = (bits + 7) / 8;
        // Counting down leaves the smallest version that fits; 0 remains if none does or the
        // stream failed.
        for (int v = QR_MAX_VERSION; v >= 1; --v) {
            if (QR_VersonInfo[v].ncDataWords[LEVEL_H] >= codewords) {
                expected = v;
            }
        }
    }
    EXPECT_EQ(version, expected);
}

TEST(SegmentationProperties, ShortRandomTexts) {
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        const std::string text = RandomText(rng, 120);
        SCOPED_TRACE(testing::Message() << "text " << i << " of " << text.size() << " bytes");
        CheckText(text);
        if (HasFailure()) {
            break;
        }
    }
}

// Up to the size of the segment arrays, where the stream may outgrow its buffer.
TEST(SegmentationProperties, LongRandomTexts) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20; ++i) {
        // At most one segment per byte, so the list always fits its arrays and CheckText may
        // demand that it is built.
        const std::string text = RandomText(rng, QR_MAX_DATA_BYTES);
        SCOPED_TRACE(testing::Message() << "text " << i << " of " << text.size() << " bytes");
        CheckText(text);
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
