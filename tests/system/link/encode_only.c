/* A program that calls qr_encode and nothing else of the library: linked with
   -Os and --gc-sections, it must carry none of EncodeData, its record or
   printf, and no indirect-function symbol (link_hygiene.cmake). */
#include "qr_encode.h"

static unsigned char workspace[QR_WORKSPACE_BYTES(40)];
static unsigned char bitmap[QR_BITMAP_BYTES(40)];

int main(int argc, char **argv) {
    qr_options options = {LEVEL_M, 1, 40, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_NONE, 0};
    const char *text = argc > 1 ? argv[1] : "HELLO";
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return qr_encode(&options, text, length, workspace, sizeof workspace, bitmap, sizeof bitmap,
                     0) > 0
               ? 0
               : 1;
}
