// QR Code's description, versions 1 to 40 (the codeword rows kQrCodewords
// below; the layout kQrCodeLayout, qr_layout.h). Defined
// where its users see it, so that a library of QR Code alone, whose every
// description is this one, folds the fields it reads into its code.
#ifndef QR_CODE_SYMBOL_H
#define QR_CODE_SYMBOL_H

#include "qr_code_layout.h"
#include "qr_data.h"
#include "qr_layout.h"

#include <cstdint>

namespace qrenc {

// Mode group of each QR version (the count-indicator groups of ISO/IEC 18004
// Table 3) and the terminator of each group, in qr_code_symbol.cpp: the
// description holds their addresses, so they are kept once in the library.
extern const uint8_t kQrModeGroup[QR_VERSION_MAX_FULL + 1];
extern const uint8_t kQrTerminatorBits[3];

// Count-indicator groups of QR Code (ISO/IEC 18004 Table 3): versions 1-9,
// 10-26 and 27-40 (kQrModeGroup gives the group of each version).
constexpr int kGroupFirstVersion[3] = {1, 10, 27};
constexpr int kGroupLastVersion[3] = {9, 26, 40};

// ISO/IEC 18004 Table 9 as (error correction codewords per block, blocks)
// by version and level L, M, Q, H; the totals by the rule of the public
// header (QR_TOTAL_CODEWORDS: the data modules / 8), and everything else of
// the block groups by the rule of BlockCode. legacy/qr_version_info.cpp checks
// every version and level against the record's table QR_VersonInfo at
// compile time; this form is the one qr_encode reads, a quarter of the size.
constexpr BlockCode kQrBlockCodes[QR_VERSION_MAX_FULL][4] = {
    {{7, 1}, {10, 1}, {13, 1}, {17, 1}},      // 1
    {{10, 1}, {16, 1}, {22, 1}, {28, 1}},     // 2
    {{15, 1}, {26, 1}, {18, 2}, {22, 2}},     // 3
    {{20, 1}, {18, 2}, {26, 2}, {16, 4}},     // 4
    {{26, 1}, {24, 2}, {18, 4}, {22, 4}},     // 5
    {{18, 2}, {16, 4}, {24, 4}, {28, 4}},     // 6
    {{20, 2}, {18, 4}, {18, 6}, {26, 5}},     // 7
    {{24, 2}, {22, 4}, {22, 6}, {26, 6}},     // 8
    {{30, 2}, {22, 5}, {20, 8}, {24, 8}},     // 9
    {{18, 4}, {26, 5}, {24, 8}, {28, 8}},     // 10
    {{20, 4}, {30, 5}, {28, 8}, {24, 11}},    // 11
    {{24, 4}, {22, 8}, {26, 10}, {28, 11}},   // 12
    {{26, 4}, {22, 9}, {24, 12}, {22, 16}},   // 13
    {{30, 4}, {24, 9}, {20, 16}, {24, 16}},   // 14
    {{22, 6}, {24, 10}, {30, 12}, {24, 18}},  // 15
    {{24, 6}, {28, 10}, {24, 17}, {30, 16}},  // 16
    {{28, 6}, {28, 11}, {28, 16}, {28, 19}},  // 17
    {{30, 6}, {26, 13}, {28, 18}, {28, 21}},  // 18
    {{28, 7}, {26, 14}, {26, 21}, {26, 25}},  // 19
    {{28, 8}, {26, 16}, {30, 20}, {28, 25}},  // 20
    {{28, 8}, {26, 17}, {28, 23}, {30, 25}},  // 21
    {{28, 9}, {28, 17}, {30, 23}, {24, 34}},  // 22
    {{30, 9}, {28, 18}, {30, 25}, {30, 30}},  // 23
    {{30, 10}, {28, 20}, {30, 27}, {30, 32}}, // 24
    {{26, 12}, {28, 21}, {30, 29}, {30, 35}}, // 25
    {{28, 12}, {28, 23}, {28, 34}, {30, 37}}, // 26
    {{30, 12}, {28, 25}, {30, 34}, {30, 40}}, // 27
    {{30, 13}, {28, 26}, {30, 35}, {30, 42}}, // 28
    {{30, 14}, {28, 28}, {30, 38}, {30, 45}}, // 29
    {{30, 15}, {28, 29}, {30, 40}, {30, 48}}, // 30
    {{30, 16}, {28, 31}, {30, 43}, {30, 51}}, // 31
    {{30, 17}, {28, 33}, {30, 45}, {30, 54}}, // 32
    {{30, 18}, {28, 35}, {30, 48}, {30, 57}}, // 33
    {{30, 19}, {28, 37}, {30, 51}, {30, 60}}, // 34
    {{30, 19}, {28, 38}, {30, 53}, {30, 63}}, // 35
    {{30, 20}, {28, 40}, {30, 56}, {30, 66}}, // 36
    {{30, 21}, {28, 43}, {30, 59}, {30, 70}}, // 37
    {{30, 22}, {28, 45}, {30, 62}, {30, 74}}, // 38
    {{30, 24}, {28, 47}, {30, 65}, {30, 77}}, // 39
    {{30, 25}, {28, 49}, {30, 68}, {30, 81}}, // 40
};
struct QrCodewordTable {
    CodewordRow row[QR_VERSION_MAX_FULL + 1]; // row 0: no version
};
constexpr QrCodewordTable MakeQrCodewords() {
    QrCodewordTable t{};
    for (int v = 1; v <= QR_VERSION_MAX_FULL; ++v) {
        t.row[v].total = static_cast<uint16_t>(QR_TOTAL_CODEWORDS(v));
        for (int l = 0; l < 4; ++l) {
            t.row[v].level[l] = kQrBlockCodes[v - 1][l];
        }
    }
    return t;
}
inline constexpr QrCodewordTable kQrCodewords = MakeQrCodewords();

// Built by field name (a constexpr builder: the description stays a
// constant that a QR-only library folds).
inline constexpr SymbolDescription kQrSymbol = [] {
    SymbolDescription d{};
    d.firstVersion = 1;
    d.lastVersion = QR_VERSION_MAX_FULL;
    d.levels = 0x0F;      // L, M, Q, H
    d.versions = nullptr; // the record's rows (QR_VersonInfo) stay out of qr_encode
    d.codewords = kQrCodewords.row;
    d.modeGroup = kQrModeGroup;
    d.modes = kQrModeBits;
    d.terminatorBits = kQrTerminatorBits;
    d.eci = EciForm{4, 7};  // ECI mode indicator 0111
    d.halfWordVersions = 0; // every data codeword has 8 bits
    d.layout = &kQrCodeLayout;
    d.formatLevel = nullptr;    // format words by level
    d.structuredAppend = 3;     // 0011
    d.fnc1 = Fnc1Form{4, 5, 9}; // FNC1 first 0101, second 1001
    d.preference = nullptr;     // ascending versions
    return d;
}();

} // namespace qrenc

#endif // QR_CODE_SYMBOL_H
