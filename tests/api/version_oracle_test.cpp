// The version qr_encode chooses is never larger than the one libqrencode
// picks for the same text and level: byte, numeric, alphanumeric and mixed
// texts around the capacity of every version, at every level.
#include "full_range_reference.h"
#include "full_range_texts.h"
#include "libqrencode_oracle.h"

#include <gtest/gtest.h>

#include <functional>

namespace fullrange {
namespace {

struct Kind {
    const char *name;
    Mode capacityMode; // the mode whose capacity sizes the texts
    int kanji;         // qr_encode's Kanji option
    std::vector<Libqrencode> oracles;
    std::function<std::string(std::mt19937 &, size_t)> make;
};

std::string Random(std::mt19937 &rng, size_t n, const std::string &alphabet) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    }
    return s;
}

std::string NulFree(std::string s) {
    for (char &c : s) {
        if (c == '\0') {
            c = '\x01';
        }
    }
    return s;
}

const Kind kKinds[] = {
    {"bytes",
     BYTE,
     QR_KANJI_OFF,
     {Libqrencode::DATA},
     [](std::mt19937 &rng, size_t n) {
         std::string s;
         for (size_t i = 0; i < n; ++i) {
             s += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
         }
         return s;
     }},
    {"numeric",
     NUMERIC,
     QR_KANJI_OFF,
     {Libqrencode::STRING, Libqrencode::STRING_8BIT},
     [](std::mt19937 &rng, size_t n) { return Random(rng, n, "0123456789"); }},
    {"alphanumeric",
     ALPHANUMERIC,
     QR_KANJI_OFF,
     {Libqrencode::STRING, Libqrencode::STRING_8BIT},
     [](std::mt19937 &rng, size_t n) {
         return Random(rng, n, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:");
     }},
    {"mixed",
     BYTE,
     QR_KANJI_OFF,
     {Libqrencode::STRING, Libqrencode::STRING_8BIT},
     [](std::mt19937 &rng, size_t n) { return NulFree(MixedText(rng, n, 12)); }},
    {"mixed with Kanji",
     BYTE,
     QR_KANJI_SHIFT_JIS,
     {Libqrencode::STRING_KANJI},
     [](std::mt19937 &rng, size_t n) { return NulFree(MixedText(rng, n, 12)); }},
};

TEST(FullVersionOracle, NeverLargerThanLibqrencode) {
    std::mt19937 rng(5150);
    int compared = 0;
    int smaller = 0;
    for (const Kind &kind : kKinds) {
        for (const int l : kLevels) {
            for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
                // Around the capacity of the version: a little under it, at
                // it, or a little over it.
                const int cap = Capacity(v, l, kind.capacityMode);
                const int spread = 1 + cap / 12;
                const int n = cap + std::uniform_int_distribution<int>(-spread, spread / 3)(rng);
                const std::string text = kind.make(rng, static_cast<size_t>(n > 0 ? n : 1));
                SCOPED_TRACE(testing::Message() << kind.name << ", level " << kLevelNames[l]
                                                << ", text " << Show(text));
                const Encoding ours = Encode(Options(l, 1, 40, QR_MASK_AUTO, kind.kanji), text);
                for (const Libqrencode how : kind.oracles) {
                    const int theirs = LibqrencodeVersion(how, text, l);
                    if (theirs == 0) {
                        continue; // refused by libqrencode: no bound
                    }
                    ASSERT_GT(ours.result, 0) << "libqrencode makes version " << theirs;
                    EXPECT_LE(ours.info.version, theirs) << "oracle " << static_cast<int>(how);
                    ++compared;
                    smaller += ours.info.version < theirs;
                }
            }
        }
    }
    // Most texts fit version 40, so libqrencode bounds nearly every one.
    EXPECT_GT(compared, 1000);
    RecordProperty("comparisons", compared);
    RecordProperty("smaller_than_libqrencode", smaller);
}

} // namespace
} // namespace fullrange
