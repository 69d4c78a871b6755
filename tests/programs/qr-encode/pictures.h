// pictures.h - every output type of qr-encode turned back into a grey image,
// by readers that share no code with the renderer: libpng, a PBM reader,
// rsvg-convert, and a terminal's reading of the text formats.
#ifndef QR_ENCODE_PROGRAM_TEST_PICTURES_H
#define QR_ENCODE_PROGRAM_TEST_PICTURES_H

#include "oracles.h"

#include <string>

namespace encodetest {

// The picture in `content`, of qr-encode type `type` ("utf8", "ascii",
// "svg", "png", "pbm" or "bitmap"). The text formats become one module per
// 4 x 4 pixels; the bitmap gets a 4-module quiet zone. Failures are test
// failures and an empty image.
rendertest::GreyImage ToImage(const std::string &type, const std::string &content);

// The width of the symbol in a packed bitmap of `bytes` bytes, or 0.
int WidthOfBitmap(size_t bytes);

// Binary PGM (P5), as pdftoppm and Ghostscript write it, as a grey image;
// comments allowed in the header.
rendertest::GreyImage ReadPgm(const std::string &bytes);
// Poppler paints a fraction of a pixel beyond the right and lower edge of a
// fill: every pixel set to black below half grey, otherwise white.
rendertest::GreyImage Threshold(rendertest::GreyImage image);

} // namespace encodetest

#endif // QR_ENCODE_PROGRAM_TEST_PICTURES_H
