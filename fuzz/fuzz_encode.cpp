// libFuzzer target for EncodeData. The first input byte chooses the level and
// the second the requested version, both also outside their valid ranges; the
// third chooses between an explicit length and a NUL-terminated text; the rest
// is the text. Every call must return -1 with an all-zero bitmap, or the width
// of the version in use with every bit past the symbol clear.
#include "qr_encode.h"
#include "qr_encode_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // EncodeData announces every symbol on stdout; millions of lines would
    // only slow the fuzzer down.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const int level = data[0] % 7 - 1;      // -1 to 5
    const int requested = data[1] % 12 - 1; // -1 to 10
    const bool terminated = (data[2] & 1) != 0;
    // The text in a buffer of exactly its size (plus the NUL when the length
    // is to be found from it), so that any read beyond is an overflow.
    std::vector<char> text(data + 3, data + size);
    int length = static_cast<int>(text.size());
    if (terminated) {
        text.push_back('\0');
        length = (data[2] & 2) != 0 ? 0 : -1 - data[2];
    }

    unsigned char bitmap[QR_OUTPUT_BYTES];
    std::memset(bitmap, 0x5A, sizeof bitmap);
    const int width = EncodeData(level, requested, text.data(), length, bitmap);

    if (width == -1) {
        for (const unsigned char b : bitmap) {
            if (b != 0) {
                std::abort(); // a failed call must leave the bitmap all 0
            }
        }
        return 0;
    }
    const int version = qrenc::g_state.QR_m_nVersion;
    if (level < 0 || level > 3 || requested < 0 || requested > QR_MAX_VERSION || version < 1 ||
        version > QR_MAX_VERSION || width != 4 * version + 17 ||
        (requested != 0 && version != requested)) {
        std::abort();
    }
    const int modules = width * width;
    if ((bitmap[modules / 8] & (0xFF >> (modules % 8))) != 0) {
        std::abort(); // bits after the last module
    }
    for (int i = modules / 8 + 1; i < QR_OUTPUT_BYTES; ++i) {
        if (bitmap[i] != 0) {
            std::abort(); // bytes past the symbol
        }
    }
    return 0;
}
