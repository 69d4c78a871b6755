// The shortest segmentation of qr_encode (PlanSegments, WritePlannedSegments):
// - on a seeded corpus it gives the same bit count and the same stream as the
//   character-by-character planner it replaced, for each count-indicator
//   group of QR Code, with and without Kanji; with Kanji they differ only
//   where the old planner split a Shift JIS character or put two bytes that
//   are no character into Kanji mode;
// - on short texts its bit count is the minimum over every segmentation that
//   keeps each double-byte character whole, found by brute force, for QR
//   Code and for mode parameters with 0- to 3-bit indicators and forbidden
//   modes;
// - its stream, read back by a reader written here, gives the text, and no
//   segment boundary falls inside a double-byte character;
// - the plan stays within SegmentPlanBytes(length) <= length bytes.
#include "previous_planner.h"
#include "qr_encode_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qrenc;

// --- Shift JIS characters, read left to right ------------------------------

enum Class { DIGIT, ALNUM, BYTE, KANJI };

struct Char {
    int first;
    int bytes;
    Class cls;
};

bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// Kanji mode's ranges: 0x8140-0x9FFC and 0xE040-0xEBBF.
bool InKanjiRange(unsigned char lead, unsigned char trail) {
    const unsigned w = lead * 256u + trail;
    return (w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF);
}

const std::string kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// The characters of the text: with `kanji`, a lead byte and a trail byte
// after it are one character; otherwise every byte is one.
std::vector<Char> CharsOf(const std::string &t, bool kanji) {
    std::vector<Char> chars;
    for (size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (kanji && i + 1 < t.size() && IsLead(b) &&
            IsTrail(static_cast<unsigned char>(t[i + 1]))) {
            const bool k = InKanjiRange(b, static_cast<unsigned char>(t[i + 1]));
            chars.push_back({static_cast<int>(i), 2, k ? KANJI : BYTE});
            i += 2;
            continue;
        }
        const size_t v = kAlnum.find(static_cast<char>(b));
        const Class c = b == 0 || v == std::string::npos ? BYTE : v < 10 ? DIGIT : ALNUM;
        chars.push_back({static_cast<int>(i), 1, c});
        ++i;
    }
    return chars;
}

struct Segment {
    int mode;
    int first;
    int length; // bytes
};

// True when every segment starts at a character, and Kanji segments hold
// characters of the Kanji ranges only.
bool KeepsCharactersWhole(const std::string &t, const std::vector<Segment> &segs) {
    const std::vector<Char> chars = CharsOf(t, true);
    std::vector<int> start(t.size() + 1, 0);
    std::vector<Class> cls(t.size(), BYTE);
    for (const Char &c : chars) {
        start[static_cast<size_t>(c.first)] = 1;
        cls[static_cast<size_t>(c.first)] = c.cls;
    }
    start[t.size()] = 1;
    for (const Segment &s : segs) {
        if (!start[static_cast<size_t>(s.first)] ||
            !start[static_cast<size_t>(s.first + s.length)]) {
            return false;
        }
        if (s.mode == MODE_KANJI) {
            for (int i = s.first; i < s.first + s.length; i += 2) {
                if (!start[static_cast<size_t>(i)] || cls[static_cast<size_t>(i)] != KANJI) {
                    return false;
                }
            }
        }
    }
    return true;
}

// --- An independent reader of the segments ---------------------------------

struct Reading {
    bool ok = false;
    std::string text;
    std::vector<Segment> segments;
};

// Reads `bits` bits of segments written with `modes` back into text.
Reading ReadSegments(const std::vector<unsigned char> &stream, int bits, const ModeBits &modes) {
    Reading r;
    int pos = 0;
    const auto read = [&](int n) {
        long v = 0;
        for (int k = 0; k < n; ++k, ++pos) {
            v = v << 1 | (stream[static_cast<size_t>(pos / 8)] >> (7 - pos % 8) & 1);
        }
        return v;
    };
    while (pos < bits) {
        const long indicator = read(modes.indicatorBits);
        int mode = -1;
        for (int m = 0; m < 4; ++m) {
            if (modes.countBits[m] != 0 && modes.indicator[m] == indicator) {
                mode = m;
            }
        }
        if (mode < 0) {
            return r;
        }
        const long count = read(modes.countBits[mode]);
        const int first = static_cast<int>(r.text.size());
        for (long k = 0; k < count;) {
            if (mode == MODE_NUMERAL) {
                const long n = std::min(3L, count - k);
                const long v = read(n == 3 ? 10 : n == 2 ? 7 : 4);
                const std::string digits = std::to_string(v + (n == 3 ? 1000 : n == 2 ? 100 : 10));
                r.text += digits.substr(1);
                k += n;
            } else if (mode == MODE_ALPHABET) {
                if (count - k >= 2) {
                    const long v = read(11);
                    r.text += kAlnum[static_cast<size_t>(v / 45)];
                    r.text += kAlnum[static_cast<size_t>(v % 45)];
                    k += 2;
                } else {
                    r.text += kAlnum[static_cast<size_t>(read(6))];
                    ++k;
                }
            } else if (mode == MODE_8BIT) {
                r.text += static_cast<char>(read(8));
                ++k;
            } else {
                const long v = read(13);
                unsigned w = static_cast<unsigned>((v / 0xC0) << 8 | (v % 0xC0));
                w += w + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140;
                r.text += static_cast<char>(w >> 8);
                r.text += static_cast<char>(w & 0xFF);
                ++k;
            }
        }
        r.segments.push_back({mode, first, static_cast<int>(r.text.size()) - first});
    }
    r.ok = pos == bits;
    return r;
}

// --- Running the planners ---------------------------------------------------

struct Planned {
    int bits = -1;
    int written = -1;
    std::vector<unsigned char> stream;
    std::vector<Segment> segments; // the previous planner's, from its plan
};

constexpr int kStreamBytes = 4096;

// The planner on a plan of exactly SegmentPlanBytes(n) bytes (a heap block
// of that size, so that AddressSanitizer sees any access past it) that holds
// leftovers of earlier work.
Planned PlanNew(const std::string &text, const ModeBits &modes, bool kanji) {
    const int n = static_cast<int>(text.size());
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<unsigned char> plan(SegmentPlanBytes(n), 0xA5);
    Planned p;
    p.stream.assign(kStreamBytes, 0);
    p.bits = PlanSegments(bytes.data(), n, modes, kanji, plan.data());
    if (p.bits >= 0) {
        p.written = WritePlannedSegments(bytes.data(), n, modes, plan.data(), 0, p.stream.data(),
                                         8 * kStreamBytes);
    }
    return p;
}

Planned PlanPrevious(const std::string &text, int group, bool kanji) {
    const int n = static_cast<int>(text.size());
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<unsigned char> plan(previous::SegmentPlanBytes(n));
    Planned p;
    p.stream.assign(kStreamBytes, 0);
    p.bits = previous::PlanSegments(bytes.data(), n, group, kanji, plan.data());
    if (p.bits >= 0) {
        p.written = previous::WritePlannedSegments(bytes.data(), n, group, plan.data(), 0,
                                                   p.stream.data(), 8 * kStreamBytes);
        for (const previous::Segment &s : previous::PlannedSegments(n, plan.data())) {
            p.segments.push_back({s.mode, s.first, s.length});
        }
    }
    return p;
}

std::string Hex(const std::string &t) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (const char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            s += c;
        } else {
            s += "\\x";
            s += digits[b >> 4];
            s += digits[b & 15];
        }
    }
    return s;
}

// Checks a planned stream: the written bits are the planned ones, and read
// back they give the text in segments that keep characters whole.
void ExpectSoundStream(const std::string &text, const ModeBits &modes, bool kanji,
                       const Planned &p) {
    ASSERT_GE(p.bits, 0);
    ASSERT_EQ(p.written, p.bits);
    const Reading r = ReadSegments(p.stream, p.bits, modes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.text), Hex(text));
    for (size_t k = 1; k < r.segments.size(); ++k) {
        EXPECT_NE(r.segments[k].mode, r.segments[k - 1].mode);
    }
    if (kanji) {
        EXPECT_TRUE(KeepsCharactersWhole(text, r.segments));
    } else {
        for (const Segment &s : r.segments) {
            EXPECT_NE(s.mode, MODE_KANJI);
        }
    }
}

// --- Texts -------------------------------------------------------------------

// Runs of digits, alphanumerics, other bytes, Shift JIS characters in and out
// of the Kanji ranges, double-byte characters whose trail byte is an
// alphanumeric character, near misses of a pair, and the classes that merge
// most often mixed byte by byte.
std::string RandomText(std::mt19937 &rng, size_t length) {
    const auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    std::string t;
    while (t.size() < length) {
        const unsigned run = 1 + below(below(4) == 0 ? 40 : 8);
        const unsigned kind = below(10);
        for (unsigned k = 0; k < run && t.size() < length; ++k) {
            switch (kind) {
            case 0:
                t += static_cast<char>('0' + below(10));
                break;
            case 1:
                t += kAlnum[10 + below(35)];
                break;
            case 2:
                t += "abcxyz#_@~?=&"[below(13)];
                break;
            case 3: { // a Kanji-mode character
                const unsigned lead = below(2) ? 0x81 + below(0x1F) : 0xE0 + below(0x0B);
                t += static_cast<char>(lead);
                t += static_cast<char>(below(2) ? 0x40 + below(0x3F) : 0x80 + below(0x7D));
                break;
            }
            case 4: { // a double-byte character outside the Kanji ranges
                const unsigned lead = below(2) ? 0xF0 + below(0x0D) : 0xEC + below(4);
                t += static_cast<char>(lead);
                t += static_cast<char>(0x40 + below(0x3F));
                break;
            }
            case 5: // katakana whose trail byte is a capital letter: ア イ ウ ...
                t += static_cast<char>(0x83);
                t += static_cast<char>(0x41 + below(26));
                break;
            case 6: {
                const char *const nearMiss[] = {"\x9F\xFD", "\xEB\xC0", "\x81\x3F", "\x81\x7F",
                                                "\x93",     "\xB1",     "\xEB\xBF", "\x82\x82\xA0"};
                t += nearMiss[below(8)];
                break;
            }
            case 7:
                t += static_cast<char>(below(256));
                break;
            default:
                t += "1Aa\x83"[below(4)];
                break;
            }
        }
    }
    t.resize(length);
    return t;
}

// --- The previous planner ----------------------------------------------------

// Plans the text with both planners. They must agree bit for bit unless the
// previous one broke a Shift JIS character (then the new one may only be
// longer). A plan with a count too large for its indicator (a text too long
// for the group) is refused by the new planner, and by the previous one's
// writer. Returns whether the streams differ.
bool ExpectAgreement(const std::string &text, int group, bool kanji) {
    const Planned old = PlanPrevious(text, group, kanji);
    const Planned now = PlanNew(text, kQrModeBits[group], kanji);
    EXPECT_GE(old.bits, 0);
    const bool whole = !kanji || KeepsCharactersWhole(text, old.segments);
    if (now.bits < 0) {
        if (whole) {
            EXPECT_EQ(old.written, -1) << Hex(text);
        } else { // only a text that no version of the group holds
            const int most = 8 * QR_VersonInfo[kGroupLastVersion[group]].ncDataWords[LEVEL_L];
            EXPECT_TRUE(old.written == -1 || old.bits > most) << Hex(text);
        }
        return false;
    }
    ExpectSoundStream(text, kQrModeBits[group], kanji, now);
    if (whole) {
        EXPECT_EQ(now.bits, old.bits) << Hex(text);
        EXPECT_EQ(now.written, old.written);
        EXPECT_TRUE(now.stream == old.stream) << Hex(text);
        return false;
    }
    EXPECT_GE(now.bits, old.bits);
    return now.stream != old.stream;
}

TEST(SegmentPlan, AgreesWithThePreviousPlannerOnASeededCorpus) {
    std::mt19937 rng(20261216);
    int differing = 0;
    int texts = 0;
    for (int i = 0; i < 10000; ++i) {
        const unsigned r = rng() % 100;
        const size_t length = r < 2 ? rng() % 3000 : r < 15 ? rng() % 400 : rng() % 120;
        const std::string text = RandomText(rng, length);
        ++texts;
        for (int group = 0; group < 3; ++group) {
            for (const bool kanji : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "text " << i << " (" << length << " bytes), group " << group
                             << (kanji ? ", Kanji" : ""));
                differing += ExpectAgreement(text, group, kanji);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    EXPECT_EQ(texts, 10000);
    // The corpus does exercise the pair rule.
    EXPECT_GT(differing, 100);
}

// Texts that the corpus above reaches rarely: long runs around the plan's
// record sizes, and every class next to every other.
TEST(SegmentPlan, AgreesWithThePreviousPlannerOnRunsOfEveryLength) {
    const std::string units[] = {"7", "K", "k", std::string("\x88\x9F", 2),
                                 std::string("\xF0\x40", 2)};
    for (const std::string &a : units) {
        for (const std::string &b : units) {
            for (const int run : {1, 2, 3, 4, 5, 6, 127, 128, 255, 256, 257, 1000}) {
                std::string text;
                for (int k = 0; k < run; ++k) {
                    text += a;
                }
                text += b;
                text += text;
                for (int group = 0; group < 3; ++group) {
                    for (const bool kanji : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "run " << run << " of " << Hex(a) << " then " << Hex(b)
                                     << ", group " << group);
                        ExpectAgreement(text, group, kanji);
                    }
                }
            }
        }
    }
}

// --- Brute force -------------------------------------------------------------

// Mode parameters besides QR Code's: 0- to 3-bit indicators with values 0 to
// 3, modes that a version forbids (count width 0), as Micro QR and rMQR have.
const ModeBits kOtherModes[] = {
    {0, {0, 0, 0, 0}, {3, 0, 0, 0}}, // numeric only, no indicator
    {1, {0, 1, 0, 0}, {4, 3, 0, 0}}, // numeric and alphanumeric
    {2, {0, 1, 2, 3}, {5, 4, 4, 3}}, {3, {0, 1, 2, 3}, {6, 5, 5, 4}},
    {3, {1, 2, 3, 4}, {4, 3, 3, 2}}, {4, {1, 2, 4, 8}, {10, 9, 8, 0}}, // Kanji forbidden
};

// Fewest bits over every assignment of a mode to each character (segments
// being the maximal stretches of one mode), or -1 when none is allowed.
int BruteForceBits(const std::string &text, const ModeBits &modes, bool kanji) {
    const std::vector<Char> chars = CharsOf(text, kanji);
    std::vector<std::vector<int>> options;
    for (const Char &c : chars) {
        std::vector<int> o;
        if (c.cls == DIGIT) {
            o = {MODE_NUMERAL, MODE_ALPHABET, MODE_8BIT};
        } else if (c.cls == ALNUM) {
            o = {MODE_ALPHABET, MODE_8BIT};
        } else if (c.cls == KANJI) {
            o = {MODE_KANJI, MODE_8BIT};
        } else {
            o = {MODE_8BIT};
        }
        o.erase(std::remove_if(o.begin(), o.end(), [&](int m) { return modes.countBits[m] == 0; }),
                o.end());
        if (o.empty()) {
            return -1;
        }
        options.push_back(o);
    }
    std::vector<size_t> pick(chars.size(), 0);
    int best = INT_MAX;
    for (;;) {
        int bits = 0;
        for (size_t i = 0; i < chars.size();) {
            const int mode = options[i][pick[i]];
            size_t j = i;
            int count = 0;
            while (j < chars.size() && options[j][pick[j]] == mode) {
                ++count;
                ++j;
            }
            const int bytes = chars[j - 1].first + chars[j - 1].bytes - chars[i].first;
            const int n = mode == MODE_KANJI ? count : bytes;
            if (n > (1 << modes.countBits[mode]) - 1) {
                bits = INT_MAX;
                break;
            }
            bits += modes.indicatorBits + modes.countBits[mode];
            bits += mode == MODE_NUMERAL    ? 10 * (n / 3) + (n % 3 == 1   ? 4
                                                              : n % 3 == 2 ? 7
                                                                           : 0)
                    : mode == MODE_ALPHABET ? 11 * (n / 2) + 6 * (n % 2)
                    : mode == MODE_8BIT     ? 8 * n
                                            : 13 * n;
            i = j;
        }
        best = std::min(best, bits);
        size_t k = 0;
        while (k < chars.size() && ++pick[k] == options[k].size()) {
            pick[k++] = 0;
        }
        if (k == chars.size()) {
            break;
        }
    }
    return best == INT_MAX ? -1 : best;
}

TEST(SegmentPlan, ShortestOverEverySegmentationThatKeepsCharactersWhole) {
    std::vector<ModeBits> all(std::begin(kQrModeBits), std::end(kQrModeBits));
    all.insert(all.end(), std::begin(kOtherModes), std::end(kOtherModes));
    std::mt19937 rng(16);
    for (int i = 0; i < 3000; ++i) {
        // At most 7 bytes: no count overflows the narrowest indicators above.
        const std::string text = RandomText(rng, rng() % 8);
        for (size_t m = 0; m < all.size(); ++m) {
            for (const bool kanji : {false, true}) {
                SCOPED_TRACE(testing::Message() << "text " << Hex(text) << ", modes " << m
                                                << (kanji ? ", Kanji" : ""));
                const int expected = BruteForceBits(text, all[m], kanji);
                const Planned now = PlanNew(text, all[m], kanji);
                ASSERT_EQ(now.bits, expected);
                if (expected >= 0) {
                    ExpectSoundStream(text, all[m], kanji, now);
                }
            }
        }
    }
}

// --- The pair rule on chosen texts --------------------------------------------

TEST(SegmentPlan, ADoubleByteCharacterIsNeverSplit) {
    struct Case {
        std::string text;
        bool previousBreaksRule; // the previous planner did not keep it whole (versions 1-9)
    };
    const Case cases[] = {
        {"ID: \x83\x41"
         "ABC123",
         true},                      // ア (83 41) before capitals: 83 in byte mode, 41 with ABC
        {"\x83\x41\x83\x42", false}, // アイ in Kanji mode
        {"\x82\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0", true}, // 82 82, A0, 82 A0 ...
        {"\xF0\x41"
         "BCDEFGHIJ",
         true},                           // a user-defined character whose trail byte is a capital
        {"\x81\x7F", true},               // no character: two bytes, not Kanji
        {"\xEB\xC0\xEB\xBF", false},      // outside and inside the Kanji range
        {"\x93\x8C\x8B\x9E 333M", false}, // 東京 333M
    };
    for (const Case &c : cases) {
        for (int group = 0; group < 3; ++group) {
            SCOPED_TRACE(testing::Message() << Hex(c.text) << ", group " << group);
            const Planned now = PlanNew(c.text, kQrModeBits[group], true);
            ExpectSoundStream(c.text, kQrModeBits[group], true, now);
            EXPECT_EQ(now.bits, BruteForceBits(c.text, kQrModeBits[group], true));
            const Planned old = PlanPrevious(c.text, group, true);
            if (group == 0) {
                EXPECT_EQ(!KeepsCharactersWhole(c.text, old.segments), c.previousBreaksRule);
            }
            // Without Kanji the text is plain bytes, as before.
            const Planned plain = PlanNew(c.text, kQrModeBits[group], false);
            const Planned oldPlain = PlanPrevious(c.text, group, false);
            EXPECT_EQ(plain.bits, oldPlain.bits);
            EXPECT_TRUE(plain.stream == oldPlain.stream);
        }
    }
}

// --- Limits ---------------------------------------------------------------------

TEST(SegmentPlan, RefusesWhatNoModeTakesAndCountsTooLarge) {
    const ModeBits numericOnly = kOtherModes[0];
    EXPECT_EQ(PlanNew("12345", numericOnly, false).bits, 0 + 3 + 10 + 7); // 3-bit count
    EXPECT_EQ(PlanNew("1234A", numericOnly, false).bits, -1);             // no mode for A
    EXPECT_EQ(PlanNew("12345678", numericOnly, false).bits, -1);          // count 8 > 7
    const ModeBits noByte = kOtherModes[1];
    EXPECT_EQ(PlanNew("AB12", noByte, false).bits, 1 + 3 + 11 + 11);
    EXPECT_EQ(PlanNew("ab", noByte, false).bits, -1);
    // Kanji forbidden: a Kanji character goes to byte mode whole.
    const Planned p = PlanNew("\x88\x9F", kOtherModes[5], true);
    EXPECT_EQ(p.bits, 4 + 8 + 16);
    EXPECT_EQ(PlanNew("", kQrModeBits[0], true).bits, 0);
    EXPECT_EQ(SegmentPlanBytes(0), 0u);
    EXPECT_EQ(SegmentPlanBytes(-1), 0u);
    for (const int n : {1, 100, 7089, kMaxPlanLength}) {
        EXPECT_LE(SegmentPlanBytes(n), static_cast<size_t>(n) + 64);
    }
    const unsigned char byte = 'a';
    unsigned char plan[1];
    EXPECT_EQ(PlanSegments(&byte, -1, kQrModeBits[0], false, plan), -1);
    EXPECT_EQ(PlanSegments(&byte, kMaxPlanLength + 1, kQrModeBits[0], false, plan), -1);
}

TEST(SegmentPlan, WritesAfterEarlierBitsAndRefusesWhatDoesNotFit) {
    const std::string text = "HELLO 12345678 world";
    const int n = static_cast<int>(text.size());
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    std::vector<unsigned char> plan(SegmentPlanBytes(n));
    const int bits = PlanSegments(t, n, kQrModeBits[1], false, plan.data());
    ASSERT_GT(bits, 0);
    for (const int pos : {0, 1, 7, 8, 13}) {
        SCOPED_TRACE(testing::Message() << "at bit " << pos);
        std::vector<unsigned char> now(64, 0), old(64, 0);
        for (int k = 0; k < pos; ++k) { // earlier bits, all set
            now[static_cast<size_t>(k / 8)] |= static_cast<unsigned char>(0x80 >> (k % 8));
        }
        old = now;
        EXPECT_EQ(WritePlannedSegments(t, n, kQrModeBits[1], plan.data(), pos, now.data(), 8 * 64),
                  pos + bits);
        std::vector<unsigned char> oldPlan(previous::SegmentPlanBytes(n));
        ASSERT_EQ(previous::PlanSegments(t, n, 1, false, oldPlan.data()), bits);
        EXPECT_EQ(previous::WritePlannedSegments(t, n, 1, oldPlan.data(), pos, old.data(), 8 * 64),
                  pos + bits);
        EXPECT_TRUE(now == old);
        // One bit short, and the sticky refusal.
        std::vector<unsigned char> small(64, 0);
        EXPECT_EQ(WritePlannedSegments(t, n, kQrModeBits[1], plan.data(), pos, small.data(),
                                       pos + bits - 1),
                  -1);
    }
    std::vector<unsigned char> stream(64, 0);
    EXPECT_EQ(WritePlannedSegments(t, n, kQrModeBits[1], plan.data(), -1, stream.data(), 512), -1);
}

// The plan keeps to its bytes whatever the runs, including alternating
// classes (one record byte per text byte) and runs of 256 bytes and more.
TEST(SegmentPlan, StaysWithinItsBytes) {
    std::mt19937 rng(3);
    std::vector<std::string> texts = {std::string(7089, '7'), std::string(300, 'a'),
                                      std::string(256, 'A') + "a" + std::string(255, '1')};
    std::string alternating;
    for (int i = 0; i < 2000; ++i) {
        alternating += "a1A\x88\x9F"[i % 5];
    }
    texts.push_back(alternating);
    for (int i = 0; i < 200; ++i) {
        texts.push_back(RandomText(rng, rng() % 600));
    }
    for (const std::string &text : texts) {
        for (const bool kanji : {false, true}) {
            const int n = static_cast<int>(text.size());
            const size_t bytes = SegmentPlanBytes(n);
            std::vector<unsigned char> plan(bytes + 64, 0xA5);
            PlanSegments(reinterpret_cast<const unsigned char *>(text.data()), n, kQrModeBits[2],
                         kanji, plan.data());
            for (size_t k = bytes; k < plan.size(); ++k) {
                ASSERT_EQ(plan[k], 0xA5) << "byte " << k << " past a plan of " << bytes;
            }
        }
    }
}

// --- FNC1 ------------------------------------------------------------------------
// Under FNC1 byte 0x1D (GS) is an alphanumeric character written as '%', and
// a '%' is written as '%%' in alphanumeric mode (two characters of the count)
// and as itself in byte mode.

const char GS = '\x1D';

// Texts of digits, capitals, '%', GS, lower case and other bytes in runs.
std::string RandomFnc1Text(std::mt19937 &rng, size_t length) {
    const auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    const std::string pool[] = {"0123456789",       "ABCXYZ -./", "%",
                                std::string(1, GS), "abz#",       std::string("%") + GS + "A1a"};
    std::string t;
    while (t.size() < length) {
        const std::string &p = pool[below(6)];
        const unsigned run = 1 + below(below(3) == 0 ? 30 : 5);
        for (unsigned k = 0; k < run && t.size() < length; ++k) {
            t += p[below(static_cast<unsigned>(p.size()))];
        }
    }
    return t;
}

// Alphanumeric characters that byte k costs under FNC1: 2 for '%', 1 for GS
// and the rest of the set, 0 for a byte that alphanumeric mode cannot take:
// outside the set, or a GS before a GS or '%' (its '%' would pair with the
// next one into a literal '%').
int Fnc1AlnumChars(const std::string &t, size_t k) {
    const char c = t[k];
    if (c == GS && k + 1 < t.size() && (t[k + 1] == GS || t[k + 1] == '%')) {
        return 0;
    }
    return c == '%' ? 2 : c == GS || kAlnum.find(c) != std::string::npos ? 1 : 0;
}

// Data bits of a segment of bytes [i, j) in a mode under FNC1.
int Fnc1SegmentBits(const std::string &t, size_t i, size_t j, int mode, const ModeBits &modes,
                    bool *countFits) {
    int n = static_cast<int>(j - i);
    if (mode == MODE_ALPHABET) {
        n = 0;
        for (size_t k = i; k < j; ++k) {
            n += Fnc1AlnumChars(t, k);
        }
    }
    *countFits = n <= (1 << modes.countBits[mode]) - 1;
    const int data = mode == MODE_NUMERAL    ? 10 * (n / 3) + (n % 3 == 1   ? 4
                                                               : n % 3 == 2 ? 7
                                                                            : 0)
                     : mode == MODE_ALPHABET ? 11 * (n / 2) + 6 * (n % 2)
                                             : 8 * n;
    return modes.indicatorBits + modes.countBits[mode] + data;
}

// Fewest bits over every assignment of a mode to each byte under FNC1 that
// reads back as the text, or -1.
int BruteForceFnc1Bits(const std::string &text, const ModeBits &modes) {
    std::vector<std::vector<int>> options;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        std::vector<int> o = {MODE_8BIT};
        if (Fnc1AlnumChars(text, k) > 0) {
            o.insert(o.begin(), MODE_ALPHABET);
        }
        if (c >= '0' && c <= '9') {
            o.insert(o.begin(), MODE_NUMERAL);
        }
        o.erase(std::remove_if(o.begin(), o.end(), [&](int m) { return modes.countBits[m] == 0; }),
                o.end());
        if (o.empty()) {
            return -1;
        }
        options.push_back(o);
    }
    std::vector<size_t> pick(text.size(), 0);
    int best = INT_MAX;
    for (;;) {
        int bits = 0;
        for (size_t i = 0; i < text.size() && bits != INT_MAX;) {
            const int mode = options[i][pick[i]];
            size_t j = i;
            while (j < text.size() && options[j][pick[j]] == mode) {
                ++j;
            }
            bool fits = true;
            const int b = Fnc1SegmentBits(text, i, j, mode, modes, &fits);
            bits = fits ? bits + b : INT_MAX;
            i = j;
        }
        best = std::min(best, bits);
        size_t k = 0;
        while (k < text.size() && ++pick[k] == options[k].size()) {
            pick[k++] = 0;
        }
        if (k == text.size()) {
            break;
        }
    }
    return best == INT_MAX ? -1 : best;
}

// Fewest bits under FNC1 by a character-by-character program over the mode of
// the last segment with its count modulo 3 (numeric) or 2 (alphanumeric), for
// texts whose counts fit (no count check), or -1.
int DynamicFnc1Bits(const std::string &text, const ModeBits &modes) {
    enum { N1, N2, N0, A1, A0, B, START, STATES };
    const int inf = INT_MAX / 4;
    const int modeOf[STATES] = {
        MODE_NUMERAL, MODE_NUMERAL, MODE_NUMERAL, MODE_ALPHABET, MODE_ALPHABET, MODE_8BIT, -1};
    std::vector<int> cost(STATES, inf);
    cost[START] = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // The cheapest way to open a segment of a mode here.
        const auto open = [&](int mode) {
            if (modes.countBits[mode] == 0) {
                return inf;
            }
            int best = inf;
            for (int s = 0; s < STATES; ++s) {
                if (modeOf[s] != mode) {
                    best = std::min(best, cost[static_cast<size_t>(s)]);
                }
            }
            return best + modes.indicatorBits + modes.countBits[mode];
        };
        std::vector<int> next(STATES, inf);
        if (c >= '0' && c <= '9' && modes.countBits[MODE_NUMERAL] != 0) {
            next[N1] = std::min(cost[N0], open(MODE_NUMERAL)) + 4;
            next[N2] = cost[N1] + 3;
            next[N0] = cost[N2] + 3;
        }
        const int chars = Fnc1AlnumChars(text, k);
        if (chars == 1 && modes.countBits[MODE_ALPHABET] != 0) {
            next[A1] = std::min(cost[A0], open(MODE_ALPHABET)) + 6;
            next[A0] = cost[A1] + 5;
        } else if (chars == 2 && modes.countBits[MODE_ALPHABET] != 0) {
            next[A0] = std::min(cost[A0], open(MODE_ALPHABET)) + 11;
            next[A1] = cost[A1] + 11;
        }
        if (modes.countBits[MODE_8BIT] != 0) {
            next[B] = std::min(cost[B], open(MODE_8BIT)) + 8;
        }
        for (int &v : next) {
            v = std::min(v, inf);
        }
        cost = next;
    }
    const int best = *std::min_element(cost.begin(), cost.begin() + START);
    return text.empty() ? 0 : best >= inf ? -1 : best;
}

// The planner under FNC1, on a plan of exactly SegmentPlanBytes(n) bytes.
Planned PlanFnc1(const std::string &text, const ModeBits &modes) {
    const int n = static_cast<int>(text.size());
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<unsigned char> plan(SegmentPlanBytes(n), 0xA5);
    Planned p;
    p.stream.assign(kStreamBytes, 0);
    p.bits = PlanSegments(bytes.data(), n, modes, false, plan.data(), true);
    if (p.bits >= 0) {
        p.written = WritePlannedSegments(bytes.data(), n, modes, plan.data(), 0, p.stream.data(),
                                         8 * kStreamBytes, true);
    }
    return p;
}

// Checks a stream planned under FNC1: read back, with '%%' in alphanumeric
// segments as '%' and a single '%' as GS, it gives the text.
void ExpectSoundFnc1Stream(const std::string &text, const ModeBits &modes, const Planned &p) {
    ASSERT_GE(p.bits, 0);
    ASSERT_EQ(p.written, p.bits);
    const Reading r = ReadSegments(p.stream, p.bits, modes);
    ASSERT_TRUE(r.ok);
    std::string read;
    for (const Segment &s : r.segments) {
        const std::string part =
            r.text.substr(static_cast<size_t>(s.first), static_cast<size_t>(s.length));
        if (s.mode != MODE_ALPHABET) {
            read += part;
            continue;
        }
        for (size_t k = 0; k < part.size(); ++k) {
            if (part[k] == '%' && k + 1 < part.size() && part[k + 1] == '%') {
                read += '%';
                ++k;
            } else {
                read += part[k] == '%' ? GS : part[k];
            }
        }
    }
    EXPECT_EQ(Hex(read), Hex(text));
}

TEST(SegmentPlanFnc1, ShortestOverEverySegmentation) {
    std::vector<ModeBits> all(std::begin(kQrModeBits), std::end(kQrModeBits));
    all.insert(all.end(), std::begin(kOtherModes), std::end(kOtherModes));
    std::mt19937 rng(117);
    for (int i = 0; i < 3000; ++i) {
        // At most 7 bytes; the narrowest indicators only where no count can
        // pass 7 (the planner refuses an overflowing shortest plan outright).
        const std::string text = RandomFnc1Text(rng, rng() % 8);
        const size_t modeSets =
            text.size() + std::count(text.begin(), text.end(), '%') <= 7 ? all.size() : 3;
        for (size_t m = 0; m < modeSets; ++m) {
            SCOPED_TRACE(testing::Message() << "text " << Hex(text) << ", modes " << m);
            const int expected = BruteForceFnc1Bits(text, all[m]);
            const Planned now = PlanFnc1(text, all[m]);
            ASSERT_EQ(now.bits, expected);
            if (expected >= 0) {
                ExpectSoundFnc1Stream(text, all[m], now);
            }
        }
    }
}

TEST(SegmentPlanFnc1, ShortestOnLongerTextsByACharacterProgram) {
    std::mt19937 rng(1171);
    for (int i = 0; i < 2000; ++i) {
        // At most 255 bytes: every count fits versions 1-9.
        const std::string text = RandomFnc1Text(rng, rng() % 256);
        for (int group = 0; group < 3; ++group) {
            SCOPED_TRACE(testing::Message() << "text " << Hex(text) << ", group " << group);
            const Planned now = PlanFnc1(text, kQrModeBits[group]);
            ASSERT_EQ(now.bits, DynamicFnc1Bits(text, kQrModeBits[group]));
            ExpectSoundFnc1Stream(text, kQrModeBits[group], now);
        }
    }
}

TEST(SegmentPlanFnc1, ChosenTexts) {
    struct Case {
        std::string text;
        int bits; // versions 1-9
    };
    const Case cases[] = {
        {"%", 4 + 8 + 8},                                        // one byte, not '%%'
        {std::string(1, GS), 4 + 9 + 6},                         // GS as '%'
        {"A%B", 4 + 9 + 11 + 11},                                // A % % B
        {"a%", 4 + 8 + 16},                                      // '%' is itself in bytes
        {"01" + std::string(1, GS) + "17", 4 + 9 + 11 + 11 + 6}, // five alphanumeric
        // The '%' run leaves alphanumeric mode: 13 pairs, then 30 bytes.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ" + std::string(30, '%'), 4 + 9 + 13 * 11 + 4 + 8 + 30 * 8},
        // A '%' between letters stays: A B % % C D.
        {"AB%CD", 4 + 9 + 3 * 11},
        // A GS before a GS or '%' is a byte: A GS GS B all in bytes.
        {"A" + std::string(2, GS) + "B", 4 + 8 + 4 * 8},
        {std::string(1, GS) + "%", 4 + 8 + 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Hex(c.text));
        const Planned now = PlanFnc1(c.text, kQrModeBits[0]);
        EXPECT_EQ(now.bits, c.bits);
        EXPECT_EQ(now.bits, DynamicFnc1Bits(c.text, kQrModeBits[0]));
        ExpectSoundFnc1Stream(c.text, kQrModeBits[0], now);
    }
    // Without FNC1, GS is a byte and '%' one alphanumeric character.
    EXPECT_EQ(PlanNew(std::string(1, GS), kQrModeBits[0], false).bits, 4 + 8 + 8);
    EXPECT_EQ(PlanNew("%", kQrModeBits[0], false).bits, 4 + 9 + 6);
}

} // namespace
