// Encodes, with qr_encode at level H, the longest text of lower-case URL
// bytes that version N holds, `count` times (default 1), for counting the
// machine instructions of qr_encode with valgrind's callgrind:
//   valgrind --tool=callgrind --toggle-collect=qr_encode qr_callgrind_probe_full N [COUNT]
#include "qr_encode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: qr_callgrind_probe_full VERSION [COUNT]\n");
        return 1;
    }
    const int version = atoi(argv[1]);
    const int count = argc > 2 ? atoi(argv[2]) : 1;
    static unsigned char workspace[QR_WORKSPACE_BYTES(QR_VERSION_MAX_FULL)];
    static unsigned char bitmap[QR_BITMAP_BYTES(QR_VERSION_MAX_FULL)];
    // Buffers sized as a caller that knows its max_version sizes them: the
    // library clears the bitmap up to the size it is given.
    if (version < 1 || version > QR_VERSION_MAX_FULL) {
        return 1;
    }
    const size_t workspaceBytes = QR_WORKSPACE_BYTES(version);
    const size_t bitmapBytes = QR_BITMAP_BYTES(version);
    qr_options options;
    qr_options_init(&options);
    options.level = LEVEL_H;
    options.max_version = version;

    // The longest text of the fill that still fits the version.
    const std::string fill =
        "https://example.org/a-path?query=value&more=abcdefghijklmnopqrstuvwxyz";
    std::string text;
    qr_symbol_info info;
    for (;;) {
        const std::string longer = text + fill[text.size() % fill.size()];
        if (qr_encode(&options, longer.data(), longer.size(), workspace, workspaceBytes, bitmap,
                      bitmapBytes, &info) < 0) {
            break;
        }
        text = longer;
    }
    options.min_version = version;
    for (int i = 0; i < count; ++i) {
        if (qr_encode(&options, text.data(), text.size(), workspace, workspaceBytes, bitmap,
                      bitmapBytes, &info) < 0 ||
            info.version != version) {
            return 2;
        }
    }
    printf("%zu bytes\n", text.size());
    return 0;
}
