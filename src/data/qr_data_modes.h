// The data-mode parameters of one symbol version: what the segmentation and
// the segment writer need to know of a family and version, and nothing else.
#ifndef QR_DATA_MODES_H
#define QR_DATA_MODES_H

#include <cstdint>

namespace qrenc {

// Mode indicator and count indicator of each data mode (ISO/IEC 18004 7.4.1,
// Tables 2 and 3), indexed by the segment mode codes MODE_NUMERAL (0),
// MODE_ALPHABET (1), MODE_8BIT (2) and MODE_KANJI (3). A count width of 0
// means the version does not allow the mode (as in the smaller Micro QR
// versions); a family whose symbols have one data mode only writes no
// indicator (indicatorBits 0).
struct ModeBits {
    uint8_t indicatorBits; // length of the mode indicator
    uint8_t indicator[4];  // mode indicator value of each mode
    uint8_t countBits[4];  // count indicator width of each mode; 0 = not allowed
};

// QR Code: 4-bit indicators 0001, 0010, 0100, 1000; count widths by
// count-indicator group (versions 1-9, 10-26, 27-40). Inline, one object for
// the program: kQrSymbol (inline) points to it, and a constant of each
// object's own would be placed in kQrSymbol's group, which the link keeps
// from one object only, while AddressSanitizer's list of globals of every
// object still names it.
inline constexpr ModeBits kQrModeBits[3] = {
    {4, {1, 2, 4, 8}, {10, 9, 8, 8}},
    {4, {1, 2, 4, 8}, {12, 11, 16, 10}},
    {4, {1, 2, 4, 8}, {14, 13, 16, 12}},
};

} // namespace qrenc

#endif // QR_DATA_MODES_H
