// symbol_size.h - the sizes of the QR family (qr_symbol_size) by the names users give them,
// for qr-encode -v and qr-render --size and its reading of bitmaps.
#ifndef QR_TOOLS_SYMBOL_SIZE_H
#define QR_TOOLS_SYMBOL_SIZE_H

#include <string>
#include <vector>

namespace qrtools {

struct SymbolSize {
    int width;  // columns
    int height; // rows
    std::string name;
};

// QR Code versions 1 to 40 ("1".."40"), Micro QR M1 to M4 and rMQR R7x43 to
// R17x139 (R, rows, x, columns, as ISO/IEC 23941 names them), in that order.
const std::vector<SymbolSize> &AllSizes();

// Reads a symbol size by its name (m and r in either case). True when it
// names one; `width` gets the columns and `height` the rows.
bool ParseSymbolSize(const std::string &text, int &width, int &height);

} // namespace qrtools

#endif // QR_TOOLS_SYMBOL_SIZE_H
