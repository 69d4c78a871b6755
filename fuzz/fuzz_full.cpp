// libFuzzer target for qr_encode, qr_encode_mode and qr_sa_split. The first eight input bytes
// choose the options (family, levels, version ranges, masks, Kanji, ECI,
// boost, FNC1 and structured append, also outside their valid ranges) and the
// sizes of the workspace and the bitmap (too small ones included); the rest
// is the text. Every buffer has exactly the size
// given, so that any access beyond it is an overflow. Every call must return
// a QR_ERROR_* code with an all-zero bitmap, or the width of a version in the
// range asked for (for rMQR the size of that version: columns and rows), with
// every bit past the symbol clear. qr_encode_mode takes a mode from data[1]
// (-1 to 4, two outside QR_MODE_*) and may also return QR_ERROR_MODE.
#include "qr_encode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Columns and rows of rMQR version v (R7x43 ... R17x139).
constexpr int kRmqrWidths[33] = {0,   43, 59, 77, 99, 139, 43, 59, 77, 99, 139,
                                 27,  43, 59, 77, 99, 139, 27, 43, 59, 77, 99,
                                 139, 43, 59, 77, 99, 139, 43, 59, 77, 99, 139};
constexpr int kRmqrHeights[33] = {0,  7,  7,  7,  7,  7,  9,  9,  9,  9,  9,
                                  11, 11, 11, 11, 11, 11, 13, 13, 13, 13, 13,
                                  13, 15, 15, 15, 15, 15, 17, 17, 17, 17, 17};

// Width and height a family gives version v (within its range).
void SizeOf(int family, int v, int &width, int &height) {
    if (family == QR_FAMILY_RMQR) {
        width = v >= 1 && v <= QR_RMQR_VERSION_MAX ? kRmqrWidths[v] : -1;
        height = v >= 1 && v <= QR_RMQR_VERSION_MAX ? kRmqrHeights[v] : -1;
        return;
    }
    width = height = family == QR_FAMILY_MICRO ? 9 + 2 * v : QR_WIDTH_OF(v);
}

// Aborts unless `width` is a QR_ERROR_* code with the bitmap all 0, or the
// width of a symbol of the options' family and range with nothing set past it.
void CheckResult(const qr_options &options, int width, const qr_symbol_info &info,
                 const std::vector<unsigned char> &bitmap, bool forced) {
    if (width < 0) {
        if (width != QR_ERROR_ARGUMENT && width != QR_ERROR_TOO_LONG && width != QR_ERROR_BUFFER &&
            (!forced || width != QR_ERROR_MODE)) {
            std::abort();
        }
        for (const unsigned char b : bitmap) {
            if (b != 0) {
                std::abort(); // a failed call must leave the bitmap all 0
            }
        }
        return;
    }
    int expectWidth = 0, expectHeight = 0;
    SizeOf(options.family, info.version, expectWidth, expectHeight);
    if (info.width != width || info.height != expectHeight || info.family != options.family ||
        width != expectWidth || info.version < options.min_version ||
        info.version > options.max_version || info.level < options.level || info.level > LEVEL_H ||
        (!options.boost_level && info.level != options.level) || info.mask < 0 || info.mask > 7 ||
        (options.mask != QR_MASK_AUTO && info.mask != options.mask) || info.data_bits < 0 ||
        static_cast<size_t>((width * info.height + 7) / 8) > bitmap.size()) {
        std::abort();
    }
    const int modules = width * info.height;
    if ((bitmap[modules / 8] & (0xFF >> (modules % 8))) != 0) {
        std::abort(); // bits after the last module
    }
    for (size_t i = modules / 8 + 1; i < bitmap.size(); ++i) {
        if (bitmap[i] != 0) {
            std::abort(); // bytes past the symbol
        }
    }
}

} // namespace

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
    static const int kEci[] = {QR_ECI_NONE, 3,     20,     QR_ECI_UTF8, 127, 128,
                               16383,       16384, 999999, 1000000,     -2};
    options.eci = kEci[(data[4] >> 2) % 11];
    options.boost_level = data[4] >> 7;
    options.family = (data[7] >> 3) & 3; // QR, Micro QR, rMQR, none
    static const int kSa[4][3] = {{0, 0, 0}, {3, 1, 0x5A}, {2, 2, 0}, {17, 0, 256}};
    options.sa_count = kSa[(data[7] >> 5) & 3][0];
    options.sa_index = kSa[(data[7] >> 5) & 3][1];
    options.sa_parity = kSa[(data[7] >> 5) & 3][2];
    // FNC1: none, or (top bit of data[7]) GS1, AIM with a digit or letter
    // application indicator, and values outside the ranges.
    static const int kFnc1[7][2] = {{QR_FNC1_GS1, 0},
                                    {QR_FNC1_AIM, 37},
                                    {QR_FNC1_AIM, 'a' + 100},
                                    {QR_FNC1_AIM, 'Z' + 100},
                                    {QR_FNC1_AIM, 100},
                                    {3, 0},
                                    {-1, 0}};
    if (data[7] >> 7) {
        options.fnc1 = kFnc1[(data[0] / 6) % 7][0];
        options.fnc1_application = kFnc1[(data[0] / 6) % 7][1];
    }
    const bool micro = options.family == QR_FAMILY_MICRO;
    const bool rmqr = options.family == QR_FAMILY_RMQR;

    // Sizes: the exact need of the largest version allowed, or something
    // near it, larger or smaller.
    const int maxVersion = options.max_version >= 1 && options.max_version <= 40
                               ? options.max_version
                               : QR_VERSION_MAX_FULL;
    const size_t needWorkspace = micro  ? QR_MICRO_WORKSPACE_BYTES
                                 : rmqr ? QR_RMQR_WORKSPACE_BYTES
                                        : QR_WORKSPACE_BYTES(maxVersion);
    const size_t needBitmap = micro  ? QR_MICRO_BITMAP_BYTES
                              : rmqr ? QR_RMQR_BITMAP_BYTES
                                     : QR_BITMAP_BYTES(maxVersion);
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

    // The split over the same buffers: ends ascending, the last the length.
    size_t ends[16];
    const int parts = qr_sa_split(&options, text.data(), text.size(), 2 + data[3] % 15, ends,
                                  workspaceStore.data() + offset, workspaceBytes);
    for (int i = 0; i < parts; ++i) {
        if (ends[i] > text.size() || (i > 0 && ends[i] <= ends[i - 1]) ||
            (i == parts - 1 && ends[i] != text.size())) {
            std::abort();
        }
    }
    if (parts < 0 && parts != QR_ERROR_ARGUMENT && parts != QR_ERROR_TOO_LONG &&
        parts != QR_ERROR_BUFFER) {
        std::abort();
    }

    CheckResult(options, width, info, bitmap, false);

    // The mode forced, over the same buffers.
    const int mode = data[1] / 43 % 6 - 1;
    std::fill(bitmap.begin(), bitmap.end(), 0x5A);
    const int forced =
        qr_encode_mode(&options, mode, text.data(), text.size(), workspaceStore.data() + offset,
                       workspaceBytes, bitmap.data(), bitmap.size(), &info);
    CheckResult(options, forced, info, bitmap, true);
    return 0;
}
