// QR Code's description, versions 1 to 40 (the rows are QR_VersonInfo,
// qr_version_table.cpp; the layout kQrCodeLayout, qr_layout.h). Defined
// where its users see it, so that a library of QR Code alone, whose every
// description is this one, folds the fields it reads into its code.
#ifndef QR_CODE_SYMBOL_H
#define QR_CODE_SYMBOL_H

#include "qr_layout.h"
#include "qr_stages.h"

#include <cstdint>

namespace qrenc {

// Mode group of each QR version (the count-indicator groups of ISO/IEC 18004
// Table 3) and the terminator of each group, in qr_version_table.cpp: the
// description holds their addresses, so they are kept once in the library.
extern const uint8_t kQrModeGroup[QR_VERSION_MAX_FULL + 1];
extern const uint8_t kQrTerminatorBits[3];

inline constexpr SymbolDescription kQrSymbol = {
    1,
    QR_VERSION_MAX_FULL,
    0x0F, // L, M, Q, H
    QR_VersonInfo,
    kQrModeGroup,
    kQrModeBits,
    kQrTerminatorBits,
    EciForm{4, 7}, // ECI mode indicator 0111
    0,             // every data codeword has 8 bits
    &kQrCodeLayout,
    nullptr,           // format words by level
    3,                 // structured append 0011
    Fnc1Form{4, 5, 9}, // FNC1 first 0101, second 1001
    nullptr,           // ascending versions
};

} // namespace qrenc

#endif // QR_CODE_SYMBOL_H
