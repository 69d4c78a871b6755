// Seeded random texts for the qr_encode tests.
#ifndef QR_TESTS_FULL_RANGE_TEXTS_H
#define QR_TESTS_FULL_RANGE_TEXTS_H

#include <random>
#include <string>

namespace fullrange {

// Runs of 1 to maxRun characters of one class: digits, upper-case
// alphanumerics, lower-case letters, Shift JIS Kanji pairs (with a lone
// lead byte or a trail outside the range now and then) and arbitrary bytes,
// until `bytes` bytes.
inline std::string MixedText(std::mt19937 &rng, size_t bytes, int maxRun = 6) {
    static const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    std::string text;
    while (text.size() < bytes) {
        const int kind = pick(0, 4);
        const int run = pick(1, maxRun);
        for (int i = 0; i < run; ++i) {
            switch (kind) {
            case 0:
                text += static_cast<char>('0' + pick(0, 9));
                break;
            case 1:
                text += upper[static_cast<size_t>(pick(0, static_cast<int>(upper.size()) - 1))];
                break;
            case 2:
                text += static_cast<char>('a' + pick(0, 25));
                break;
            case 3: {
                const int lead = pick(0, 1) == 0 ? pick(0x81, 0x9F) : pick(0xE0, 0xEB);
                text += static_cast<char>(lead);
                if (pick(0, 9) != 0) {
                    text += static_cast<char>(pick(0x3E, 0xFE));
                }
                break;
            }
            default:
                text += static_cast<char>(pick(0, 255));
                break;
            }
        }
    }
    text.resize(bytes);
    return text;
}

} // namespace fullrange

#endif // QR_TESTS_FULL_RANGE_TEXTS_H
