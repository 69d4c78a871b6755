// Encodes, `count` times, the longest byte or numeric text that an rMQR size
// holds at a level, with qr_encode or with libzint (the peer), for counting
// machine instructions per encode with valgrind's callgrind
// (scripts/callgrind_rmqr.sh):
//   qr_callgrind_rmqr ours|peer byte|numeric M|H VERSION COUNT
// VERSION is 1 (R7x43) to 32 (R17x139). The text is found with qr_encode
// (which a toggle on the peer's entry does not count); for "ours", a run with
// COUNT 0 measures that search.
#include "qr_encode.h"

#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: qr_callgrind_rmqr ours|peer byte|numeric M|H VERSION COUNT\n");
        return 1;
    }
    const bool ours = strcmp(argv[1], "ours") == 0;
    const bool numeric = strcmp(argv[2], "numeric") == 0;
    const bool high = strcmp(argv[3], "H") == 0;
    const int version = atoi(argv[4]);
    const int count = atoi(argv[5]);
    static unsigned char workspace[QR_RMQR_WORKSPACE_BYTES];
    static unsigned char bitmap[QR_RMQR_BITMAP_BYTES];
    qr_options options;
    qr_options_init(&options);
    options.family = QR_FAMILY_RMQR;
    options.level = high ? LEVEL_H : LEVEL_M;
    options.min_version = version;
    options.max_version = version;

    // The longest text of the fill that fits the size: grow by halves.
    const std::string fill =
        numeric ? "3141592653589793238462643383279502884197169399375105820974944592"
                : "https://example.org/a-path?query=value&more=abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (size_t step = 512; step > 0; step /= 2) {
        std::string longer = text;
        while (longer.size() < text.size() + step) {
            longer += fill[longer.size() % fill.size()];
        }
        if (qr_encode(&options, longer.data(), longer.size(), workspace, sizeof workspace, bitmap,
                      sizeof bitmap, nullptr) > 0) {
            text = longer;
        }
    }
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
            symbol->symbology = BARCODE_RMQR;
            symbol->option_1 = high ? 4 : 2;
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
