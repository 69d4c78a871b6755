// Encodes, `count` times, the longest byte or numeric text that a Micro QR
// or rMQR symbol holds at a level, with qr_encode or with libzint (the peer),
// for counting machine instructions per encode with valgrind's callgrind
// (scripts/callgrind_families.sh):
//   qr_callgrind_families micro|rmqr ours|peer byte|numeric L|M|Q|H VERSION COUNT
// VERSION is 1 to 4 (M1 to M4) or 1 (R7x43) to 32 (R17x139). The text is
// found with qr_encode (which a toggle on the peer's entry does not count);
// for "ours", a run with COUNT 0 measures that search.
#include "longest_text.h"
#include "qr_encode.h"

#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: qr_callgrind_families micro|rmqr ours|peer byte|numeric L|M|Q|H "
                        "VERSION COUNT\n");
        return 1;
    }
    const bool micro = strcmp(argv[1], "micro") == 0;
    const bool ours = strcmp(argv[2], "ours") == 0;
    const bool numeric = strcmp(argv[3], "numeric") == 0;
    const char level = argv[4][0];
    const int version = atoi(argv[5]);
    const int count = atoi(argv[6]);
    static unsigned char workspace[QR_RMQR_WORKSPACE_BYTES > QR_MICRO_WORKSPACE_BYTES
                                       ? QR_RMQR_WORKSPACE_BYTES
                                       : QR_MICRO_WORKSPACE_BYTES];
    static unsigned char bitmap[QR_RMQR_BITMAP_BYTES];
    qr_options options;
    qr_options_init(&options);
    options.family = micro ? QR_FAMILY_MICRO : QR_FAMILY_RMQR;
    options.level = level == 'L'   ? LEVEL_L
                    : level == 'M' ? LEVEL_M
                    : level == 'Q' ? LEVEL_Q
                                   : LEVEL_H;
    options.min_version = version;
    options.max_version = version;

    const std::string text = LongestFittingText(options, numeric, 512, workspace, sizeof workspace,
                                                bitmap, sizeof bitmap);
    for (int i = 0; i < count; ++i) {
        if (ours) {
            qr_symbol_info info;
            if (qr_encode(&options, text.data(), text.size(), workspace, sizeof workspace, bitmap,
                          sizeof bitmap, &info) <= 0 ||
                info.version != version) {
                return 2;
            }
        } else {
            zint_symbol *symbol = ZBarcode_Create();
            // zint numbers the levels 1 to 4 (L to H); Micro QR's M1 has
            // error detection only, given as level 1.
            symbol->symbology = micro ? BARCODE_MICROQR : BARCODE_RMQR;
            symbol->option_1 = options.level == LEVEL_L   ? 1
                               : options.level == LEVEL_M ? 2
                               : options.level == LEVEL_Q ? 3
                                                          : 4;
            symbol->option_2 = version;
            symbol->input_mode = DATA_MODE;
            const int error =
                ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(text.data()),
                                static_cast<int>(text.size()));
            if (error >= ZINT_ERROR) {
                return 2;
            }
            ZBarcode_Delete(symbol);
        }
    }
    printf("%zu\n", text.size());
    return 0;
}
