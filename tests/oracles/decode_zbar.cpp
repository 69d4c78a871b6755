// zbar as a test oracle. Its C++ wrapper headers clash with zxing-cpp's error
// macros, so each decoder lives in a translation unit of its own.
#include "decoders.h"

#include <zbar.h>

#include <memory>

namespace qrtest {

using namespace zbar; // zbar.h puts its C interface into this namespace under C++

std::vector<std::string> DecodeZbar(const uint8_t *grey, int w, int h) {
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Without BINARY zbar guesses a character set and converts to UTF-8.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(),
                                                                  zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar_image_set_data(image.get(), grey, static_cast<unsigned long>(w) * h, nullptr);

    std::vector<std::string> found;
    if (zbar_scan_image(scanner.get(), image.get()) > 0) {
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s != nullptr;
             s = zbar_symbol_next(s)) {
            if (zbar_symbol_get_type(s) == ZBAR_QRCODE) {
                found.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
            }
        }
    }
    return found;
}

} // namespace qrtest
