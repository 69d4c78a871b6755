// symbols.h - the symbols the render tests draw: one text for each version 1
// to 8, encoded by the encoder under test.
#ifndef QR_RENDER_TEST_SYMBOLS_H
#define QR_RENDER_TEST_SYMBOLS_H

#include "bitmap.h"
#include "qr_picture.h"

#include <ostream>
#include <string>
#include <vector>

namespace rendertest {

struct SymbolCase {
    int version;
    int level;
    std::string text;
};

// Names the case in test failures.
inline void PrintTo(const SymbolCase &symbolCase, std::ostream *out) {
    *out << "version " << symbolCase.version << " level " << symbolCase.level;
}

// Texts in every encoding mode the decoders return unchanged (numeric,
// alphanumeric, 8-bit with NUL and high bytes), at all four levels.
const std::vector<SymbolCase> &SymbolCases();

// The packed bitmap EncodeData writes for the case, as file.tmp holds it.
std::string EncodeBitmap(const SymbolCase &symbolCase);
qrrender::Symbol EncodeSymbol(const SymbolCase &symbolCase);

// A light symbol of `width` x `height` modules, and one module set, for
// symbols built by hand.
qrrender::Symbol BlankSymbol(int width, int height);
void SetModule(qrrender::Symbol &symbol, int x, int y, bool dark);

// The picture layer's options with its defaults.
struct Look : qr_picture_options {
    Look() : qr_picture_options(qr_picture_defaults()) {}
};

// The picture layer's output for the symbol, whole (qr_picture_draw into a
// string); png fails the test if libpng does.
std::string Draw(qr_picture_type type, const qrrender::Symbol &symbol,
                 const qr_picture_options &look);
inline std::string RenderUtf8(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    return Draw(QR_PICTURE_UTF8, symbol, look);
}
inline std::string RenderAscii(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    return Draw(QR_PICTURE_ASCII, symbol, look);
}
inline std::string RenderSvg(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    return Draw(QR_PICTURE_SVG, symbol, look);
}
inline std::string RenderPng(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    return Draw(QR_PICTURE_PNG, symbol, look);
}
inline std::string RenderPbm(const qrrender::Symbol &symbol, const qr_picture_options &look) {
    return Draw(QR_PICTURE_PBM, symbol, look);
}

// The picture as pixels, quiet zone and scale included (read from its pbm):
// `dark` holds one entry per pixel, row by row.
struct Raster {
    int size = 0;   // width in pixels
    int height = 0; // height in pixels
    std::vector<bool> dark;
};
Raster Rasterize(const qrrender::Symbol &symbol, const qr_picture_options &look);

} // namespace rendertest

#endif // QR_RENDER_TEST_SYMBOLS_H
