// QR Code's tables of ISO/IEC 18004 that qr_encode reads at run time (the
// rest of its description is in qr_code_symbol.h).
#include "qr_code_symbol.h"

namespace qrenc {

// Mode group of each QR version: the count-indicator groups of ISO/IEC 18004
// Table 3, versions 1-9 (0), 10-26 (1) and 27-40 (2); row 0 has no version.
constexpr uint8_t kQrModeGroup[QR_VERSION_MAX_FULL + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0-9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 10-19
    1, 1, 1, 1, 1, 1, 1, 2, 2, 2, // 20-29
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 30-39
    2,                            // 40
};

// The terminator is four 0 bits in every QR version (ISO/IEC 18004 7.4.9).
constexpr uint8_t kQrTerminatorBits[3] = {4, 4, 4};

} // namespace qrenc
