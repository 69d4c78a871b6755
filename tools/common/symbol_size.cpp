// symbol_size.cpp - see symbol_size.h.
#include "symbol_size.h"

#include "qr_encode.h"

namespace qrtools {

namespace {

// The sizes as the library gives them (qr_symbol_size): QR Code and Micro QR
// square, rMQR by height, then width (ISO/IEC 23941), named R, rows, x,
// columns.
std::vector<SymbolSize> MakeSizes() {
    std::vector<SymbolSize> sizes;
    const struct {
        int family, last;
        const char *prefix;
    } families[] = {{QR_FAMILY_QR, QR_VERSION_MAX_FULL, ""},
                    {QR_FAMILY_MICRO, QR_MICRO_VERSION_MAX, "M"},
                    {QR_FAMILY_RMQR, QR_RMQR_VERSION_MAX, "R"}};
    for (const auto &f : families) {
        for (int version = 1; version <= f.last; ++version) {
            int width = 0, height = 0;
            if (qr_symbol_size(f.family, version, &width, &height) != 0) {
                break; // a family the library was built without
            }
            const std::string name = f.family == QR_FAMILY_RMQR
                                         ? std::to_string(height) + "x" + std::to_string(width)
                                         : std::to_string(version);
            sizes.push_back({width, height, f.prefix + name});
        }
    }
    return sizes;
}

} // namespace

const std::vector<SymbolSize> &AllSizes() {
    static const std::vector<SymbolSize> sizes = MakeSizes();
    return sizes;
}

bool ParseSymbolSize(const std::string &text, int &width, int &height) {
    for (const SymbolSize &size : AllSizes()) {
        if (text == size.name || (text.size() > 1 && (text[0] == 'm' || text[0] == 'r') &&
                                  static_cast<char>(text[0] - 32) + text.substr(1) == size.name)) {
            width = size.width;
            height = size.height;
            return true;
        }
    }
    return false;
}

} // namespace qrtools
