// The full-range entry: qr_encode over the caller's workspace.
#include "qr_encode_internal.h"

#include <cstring>

extern "C" void qr_options_init(qr_options *options) {
    if (options == nullptr) {
        return;
    }
    options->level = LEVEL_M;
    options->min_version = 1;
    options->max_version = QR_VERSION_MAX_FULL;
    options->mask = QR_MASK_AUTO;
    options->kanji = QR_KANJI_OFF;
    options->eci = QR_ECI_NONE;
    options->boost_level = 0;
}

extern "C" size_t qr_workspace_bytes(int max_version) {
    if (max_version < 1 || max_version > QR_VERSION_MAX_FULL) {
        return 0;
    }
    return static_cast<size_t>(QR_WORKSPACE_BYTES(max_version));
}

extern "C" int qr_module_at(const unsigned char *bitmap, int width, int x, int y) {
    if (bitmap == nullptr || width <= 0 || x < 0 || y < 0 || x >= width || y >= width) {
        return 0;
    }
    const size_t k = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return (bitmap[k / 8] >> (7 - k % 8)) & 1;
}

// Placeholder until the full-range pipeline lands.
extern "C" int qr_encode(const qr_options *, const void *, size_t, void *, size_t,
                         unsigned char *bitmap, size_t bitmap_bytes, qr_symbol_info *) {
    if (bitmap != nullptr) {
        memset(bitmap, 0, bitmap_bytes);
    }
    return QR_ERROR_ARGUMENT;
}
