/* The public header compiles as C, and a C program links and calls EncodeData and
   qr_encode_mode. */
#include "qr_encode.h"

#include <stdio.h>

int main(void) {
    static unsigned char bitmap[QR_OUTPUT_BYTES];
    const int width = EncodeData(LEVEL_H, 0, "HELLO WORLD", 0, bitmap);
    /* HELLO WORLD needs version 2 at level H; the first module is a dark finder corner. */
    if (width != 25 || (bitmap[0] & 0x80) == 0) {
        fprintf(stderr, "EncodeData from C: width %d\n", width);
        return 1;
    }
    {
        static unsigned char workspace[QR_WORKSPACE_BYTES(1)];
        qr_options options;
        qr_options_init(&options);
        options.max_version = 1;
        if (qr_encode_mode(&options, QR_MODE_BYTE, "12345", 5, workspace, sizeof workspace, bitmap,
                           QR_BITMAP_BYTES(1), NULL) != 21 ||
            qr_encode_mode(&options, QR_MODE_NUMERIC, "12a", 3, workspace, sizeof workspace, bitmap,
                           QR_BITMAP_BYTES(1), NULL) != QR_ERROR_MODE) {
            fprintf(stderr, "qr_encode_mode from C\n");
            return 1;
        }
    }
    return EncodeData(LEVEL_H, 0, "", 0, bitmap) == -1 ? 0 : 1;
}
