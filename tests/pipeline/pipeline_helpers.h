// Shared helpers of the EncodeData tests: one call with its printed output,
// and texts that fill a symbol to its capacity.
#ifndef QR_TESTS_PIPELINE_HELPERS_H
#define QR_TESTS_PIPELINE_HELPERS_H

#include "process.h"
#include "qr_encode.h"

#include <array>
#include <string>

namespace qrtest {

struct Encoding {
    int width = 0;
    std::string printed; // what EncodeData wrote to stdout
    std::array<unsigned char, QR_OUTPUT_BYTES> bitmap{};
};

// Calls EncodeData on a bitmap pre-filled with a non-zero pattern, so that a
// byte the encoder forgets to clear shows up.
inline Encoding Encode(int level, int version, const std::string &text, int length) {
    Encoding e;
    e.bitmap.fill(0xA5);
    StdoutCapture capture;
    e.width = EncodeData(level, version, text.c_str(), length, e.bitmap.data());
    e.printed = capture.Finish();
    return e;
}

// Texts given with their exact length, so that NUL bytes are data.
inline Encoding Encode(int level, int version, const std::string &text) {
    return Encode(level, version, text, static_cast<int>(text.size()));
}

enum Mode { NUMERIC, ALPHANUMERIC, BYTE, KANJI };

// `count` characters of one mode, chosen so that the segmentation keeps them
// as one segment of that mode: numeric digits; alphanumeric characters without
// digits (a run of digits could be cheaper as a numeric segment); lower-case
// letters for byte mode; Shift JIS Kanji pairs.
inline std::string TextOfMode(Mode mode, int count) {
    static const std::string alnum = "HELLO WORLD$%*+-./:ABCDEFGIJKMNPQSTUVXYZ";
    std::string text;
    for (int i = 0; i < count; ++i) {
        switch (mode) {
        case NUMERIC:
            text += static_cast<char>('0' + (i * 7) % 10);
            break;
        case ALPHANUMERIC:
            text += alnum[static_cast<size_t>(i) % alnum.size()];
            break;
        case BYTE:
            text += static_cast<char>('a' + (i * 5) % 26);
            break;
        case KANJI:
            text += static_cast<char>(0x88 + i % 8);
            text += static_cast<char>(0x9F + i % 90);
            break;
        }
    }
    return text;
}

// Characters of each mode that fill versions 1 to 8 at each level exactly:
// the character capacities of ISO/IEC 18004, table 7.
// kCapacity[version - 1][level][mode].
constexpr int kCapacity[QR_MAX_VERSION][4][4] = {
    {{41, 25, 17, 10}, {34, 20, 14, 8}, {27, 16, 11, 7}, {17, 10, 7, 4}},
    {{77, 47, 32, 20}, {63, 38, 26, 16}, {48, 29, 20, 12}, {34, 20, 14, 8}},
    {{127, 77, 53, 32}, {101, 61, 42, 26}, {77, 47, 32, 20}, {58, 35, 24, 15}},
    {{187, 114, 78, 48}, {149, 90, 62, 38}, {111, 67, 46, 28}, {82, 50, 34, 21}},
    {{255, 154, 106, 65}, {202, 122, 84, 52}, {144, 87, 60, 37}, {106, 64, 44, 27}},
    {{322, 195, 134, 82}, {255, 154, 106, 65}, {178, 108, 74, 45}, {139, 84, 58, 36}},
    {{370, 224, 154, 95}, {293, 178, 122, 75}, {207, 125, 86, 53}, {154, 93, 64, 39}},
    {{461, 279, 192, 118}, {365, 221, 152, 93}, {259, 157, 108, 66}, {202, 122, 84, 52}},
};

inline int WidthOf(int version) {
    return 4 * version + 17;
}

} // namespace qrtest

#endif // QR_TESTS_PIPELINE_HELPERS_H
