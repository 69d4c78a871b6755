// A fingerprint of the bitmaps of a seeded corpus of encodings: texts of every
// class and length, every level, automatic and requested versions, refusals
// included. The expected value was taken from the plain form of the encoder
// (masks by division per module, the penalty rules module by module, packing
// with one putBitToPos per module), so any change to the fast forms that moves
// a single output bit, or a single result, shows here.
#include "qr_encode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

void Fold(uint64_t &hash, const unsigned char *bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
}

TEST(CorpusFingerprint, EqualsThePlainEncoder) {
    // Text classes: digits, the alphanumeric set, both with some lower case
    // and Shift JIS pairs, and arbitrary bytes 1 to 255.
    const std::string digits = "0123456789";
    const std::string alphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    const std::string mixed = alphanumeric + "abcxyz\x82\xa0\x93\x5f";

    std::mt19937 rng(20261215);
    uint64_t hash = kFnvOffset;
    int encoded = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3000; ++i) {
        const int length = 1 + static_cast<int>(rng() % 200);
        const int kind = static_cast<int>(rng() % 4);
        std::string text;
        for (int k = 0; k < length; ++k) {
            switch (kind) {
            case 0:
                text += digits[rng() % digits.size()];
                break;
            case 1:
                text += alphanumeric[rng() % alphanumeric.size()];
                break;
            case 2:
                text += mixed[rng() % mixed.size()];
                break;
            default:
                text += static_cast<char>(1 + rng() % 255);
                break;
            }
        }
        const int level = static_cast<int>(rng() % 4);
        const int version = rng() % 3 == 0 ? static_cast<int>(rng() % 9) : 0;
        unsigned char bitmap[QR_OUTPUT_BYTES];
        const int width =
            EncodeData(level, version, text.data(), static_cast<int>(text.size()), bitmap);
        Fold(hash, reinterpret_cast<const unsigned char *>(&width), sizeof width);
        Fold(hash, bitmap, sizeof bitmap);
        encoded += width > 0 ? 1 : 0;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(encoded, 2081);
    EXPECT_EQ(hash, 0x79C63CB87099BFF3ULL);
}

} // namespace
