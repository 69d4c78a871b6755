// zxing-cpp as a test oracle.

#include "decoders.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace qrtest {

std::vector<ZxingSymbol> DecodeZxingSymbols(const uint8_t *grey, int w, int h) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(false);
    const ZXing::ImageView view(grey, w, h, ZXing::ImageFormat::Lum);

    std::vector<ZxingSymbol> found;
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (r.isValid()) {
            // bytes() is the content as decoded from the segments, before any
            // character set interpretation.
            const ZXing::ByteArray &b = r.bytes();
            found.push_back({std::string(b.begin(), b.end()), r.ecLevel(), r.text(), r.hasECI(),
                             r.symbologyIdentifier()});
        }
    }
    return found;
}

std::vector<std::string> DecodeZxing(const uint8_t *grey, int w, int h) {
    std::vector<std::string> found;
    for (const ZxingSymbol &s : DecodeZxingSymbols(grey, w, h)) {
        found.push_back(s.bytes);
    }
    return found;
}

} // namespace qrtest
