/* The public header compiles as C, and a C program links and calls EncodeData. */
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
    return EncodeData(LEVEL_H, 0, "", 0, bitmap) == -1 ? 0 : 1;
}
