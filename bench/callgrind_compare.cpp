// Encodes, `count` times, the longest byte or numeric text that a version
// holds at a level, with qr_encode or with libqrencode (the peer), for
// counting machine instructions per encode with valgrind's callgrind
// (scripts/callgrind_compare.sh):
//   qr_callgrind_compare ours|peer byte|numeric M|H VERSION COUNT [fit|v40]
// The text is found with qr_encode (which a toggle on the peer's entry does
// not count); for "ours", a run with COUNT 0 measures that search. The
// caller is "fit" (buffers and max_version sized for the version, the
// default) or "v40" (buffers for version 40 and max_version 40, as a caller
// that does not know its texts sizes them); the text is the same for both.
// libqrencode's header first: its mode enum has a QR_MODE_KANJI that
// qr_encode.h's macro of that name would otherwise rewrite.
#include <qrencode.h>

#include "longest_text.h"
#include "qr_encode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc != 6 && argc != 7) {
        fprintf(stderr,
                "usage: qr_callgrind_compare ours|peer byte|numeric M|H VERSION COUNT [fit|v40]\n");
        return 1;
    }
    const bool ours = strcmp(argv[1], "ours") == 0;
    const bool numeric = strcmp(argv[2], "numeric") == 0;
    const bool high = strcmp(argv[3], "H") == 0;
    const int version = atoi(argv[4]);
    const int count = atoi(argv[5]);
    const bool wide = argc == 7 && strcmp(argv[6], "v40") == 0;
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
    options.level = high ? LEVEL_H : LEVEL_M;
    options.min_version = version;
    options.max_version = version;

    const std::string text =
        LongestFittingText(options, numeric, 4096, workspace, workspaceBytes, bitmap, bitmapBytes);
    if (wide) {
        options.max_version = QR_VERSION_MAX_FULL;
    }
    const size_t encodeWorkspaceBytes = wide ? sizeof workspace : workspaceBytes;
    const size_t encodeBitmapBytes = wide ? sizeof bitmap : bitmapBytes;
    for (int i = 0; i < count; ++i) {
        if (ours) {
            if (qr_encode(&options, text.data(), text.size(), workspace, encodeWorkspaceBytes,
                          bitmap, encodeBitmapBytes, nullptr) != QR_WIDTH_OF(version)) {
                return 2;
            }
        } else {
            const QRecLevel level = high ? QR_ECLEVEL_H : QR_ECLEVEL_M;
            QRcode *code =
                numeric ? QRcode_encodeString(text.c_str(), version, level, QR_MODE_8, 1)
                        : QRcode_encodeData(static_cast<int>(text.size()),
                                            reinterpret_cast<const unsigned char *>(text.data()),
                                            version, level);
            if (code == nullptr || code->version != version) {
                return 2;
            }
            QRcode_free(code);
        }
    }
    printf("%zu\n", text.size());
    return 0;
}
