// libFuzzer target for qr_encode. The first eight input bytes choose the
// options (levels, version ranges, masks, Kanji, ECI and boost, also outside
// their valid ranges) and the sizes of the workspace and the bitmap (too small
// ones included); the rest is the text. Every buffer has exactly the size
// given, so that any access beyond it is an overflow. Every call must return
// a QR_ERROR_* code with an all-zero bitmap, or the width of a version in the
// range asked for, with every bit past the symbol clear.
#include "qr_encode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) {
        return 0;
    }
    qr_options options;
    qr_options_init(&options);
    options.level = data[0] % 6 - 1;        // -1 to 4
    options.min_version = data[1] % 43 - 1; // -1 to 41
    options.max_version = data[2] % 43 - 1;
    options.mask = data[3] % 11 - 2; // -2 to 8
    options.kanji = data[4] & 3;     // 0 to 3
    static const int kEci[] = {QR_ECI_NONE, 3, 20, QR_ECI_UTF8, 127, 128, 16383, 16384, 999999,
                               1000000, -2};
    options.eci = kEci[(data[4] >> 2) % 11];
    options.boost_level = data[4] >> 7;

    // Sizes: the exact need of the largest version allowed, or something
    // near it, larger or smaller.
    const int maxVersion = options.max_version >= 1 && options.max_version <= 40
                               ? options.max_version
                               : QR_VERSION_MAX_FULL;
    const size_t needWorkspace = QR_WORKSPACE_BYTES(maxVersion);
    const size_t needBitmap = QR_BITMAP_BYTES(maxVersion);
    const int ws = static_cast<int8_t>(data[5]);
    const int bm = static_cast<int8_t>(data[6]);
    const size_t workspaceBytes = ws >= 0 ? needWorkspace + static_cast<size_t>(ws % 16)
                                          : needWorkspace * static_cast<size_t>(128 + ws) / 128;
    const size_t bitmapBytes = bm >= 0 ? needBitmap + static_cast<size_t>(bm % 16)
                                       : needBitmap * static_cast<size_t>(128 + bm) / 128;
    const size_t offset = data[7] & 7; // any alignment of the workspace

    std::vector<unsigned char> workspaceStore(workspaceBytes + offset, 0xA5);
    std::vector<unsigned char> bitmap(bitmapBytes, 0x5A);
    const std::vector<unsigned char> text(data + 8, data + size);
    qr_symbol_info info;
    const int width = qr_encode(&options, text.data(), text.size(), workspaceStore.data() + offset,
                                workspaceBytes, bitmap.data(), bitmap.size(), &info);

    if (width < 0) {
        if (width != QR_ERROR_ARGUMENT && width != QR_ERROR_TOO_LONG && width != QR_ERROR_BUFFER) {
            std::abort();
        }
        for (const unsigned char b : bitmap) {
            if (b != 0) {
                std::abort(); // a failed call must leave the bitmap all 0
            }
        }
        return 0;
    }
    if (info.width != width || width != QR_WIDTH_OF(info.version) ||
        info.version < options.min_version || info.version > options.max_version ||
        info.level < options.level || info.level > LEVEL_H ||
        (!options.boost_level && info.level != options.level) || info.mask < 0 || info.mask > 7 ||
        (options.mask != QR_MASK_AUTO && info.mask != options.mask) || info.data_bits < 0 ||
        static_cast<size_t>(QR_BITMAP_BYTES(info.version)) > bitmap.size()) {
        std::abort();
    }
    const int modules = width * width;
    if ((bitmap[modules / 8] & (0xFF >> (modules % 8))) != 0) {
        std::abort(); // bits after the last module
    }
    for (size_t i = modules / 8 + 1; i < bitmap.size(); ++i) {
        if (bitmap[i] != 0) {
            std::abort(); // bytes past the symbol
        }
    }
    return 0;
}
