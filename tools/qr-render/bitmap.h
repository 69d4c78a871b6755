// bitmap.h - reading the packed bitmap that qr wrote to file.tmp (or
// qr-encode -t bitmap wrote anywhere): its size from the byte count or
// --size, and its bits checked, never unpacked.
#ifndef QR_RENDER_BITMAP_H
#define QR_RENDER_BITMAP_H

#include "qr_encode.h"

#include <string>

namespace qrrender {

// A symbol of the QR family as the encoder packs it: module (x, y) is bit
// y * width + x counted from the most significant bit of byte 0, rows
// unpadded, ceil(width * rows / 8) bytes, unused low bits of the last clear.
struct Symbol {
    int width = 0;      // columns
    int height = 0;     // rows; 0 stands for `width` (a square symbol)
    std::string bitmap; // the packed modules

    int Rows() const {
        return height > 0 ? height : width;
    }
    bool IsDark(int x, int y) const {
        return y < Rows() && qr_module_at(reinterpret_cast<const unsigned char *>(bitmap.data()),
                                          width, x, y) != 0;
    }
};

// The bitmap of a QR Code symbol: the byte count decides the version.
// Returns an empty string on success, otherwise what is wrong with the bytes
// (one line, no file name, no trailing newline) and leaves `symbol`
// untouched.
std::string ParseBitmap(const std::string &bytes, Symbol &symbol);

// The same bitmap for a symbol whose size is known: `width` columns and
// `height` rows. Returns the problem as one line when the bytes do not fit it.
std::string ParseBitmap(const std::string &bytes, int width, int height, Symbol &symbol);

// The bitmap of any symbol of the QR family, as qr-encode -t bitmap writes
// it. The byte count decides the size when one symbol size has it (QR Code
// versions 1 to 40 keep the reading of ParseBitmap above). Three QR Code
// sizes share their byte count with an rMQR size, and three pairs of rMQR
// sizes share theirs; such a bitmap is drawn at the one size whose finder
// patterns stand where that family puts them, and refused (with the sizes
// it could be, for --size) when that does not single one out.
std::string ParseAnyBitmap(const std::string &bytes, Symbol &symbol);

} // namespace qrrender

#endif // QR_RENDER_BITMAP_H
