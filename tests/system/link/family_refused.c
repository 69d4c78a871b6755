/* A library built without Micro QR and rMQR (QR_WITH_MICRO and QR_WITH_RMQR
   off) refuses both families with QR_ERROR_ARGUMENT, in qr_encode and
   qr_sa_split, and still encodes QR Code. */
#include "qr_encode.h"

#include <stdio.h>

/* Tries each family in turn and then plain default options, sharing one pair of static buffers
   sized for version 40, and gathers every mismatch in one flag that becomes the exit status. */
static unsigned char workspace[QR_WORKSPACE_BYTES(40)];
static unsigned char bitmap[QR_BITMAP_BYTES(40)];

int main(void) {
    static const char text[] = "12345";
    const int families[] = {QR_FAMILY_MICRO, QR_FAMILY_RMQR};
    int failed = 0;
    for (int i = 0; i < 2; ++i) {
        qr_options options;
        qr_options_init(&options);
        options.family = families[i];
        /* The length is sizeof text - 1, which is 5 here: the digits without the closing null
           byte. */
        const int width = qr_encode(&options, text, sizeof text - 1, workspace, sizeof workspace,
                                    bitmap, sizeof bitmap, NULL);
        size_t ends[2];
        const int parts =
            qr_sa_split(&options, text, sizeof text - 1, 2, ends, workspace, sizeof workspace);
        printf("family %d: qr_encode %d, qr_sa_split %d\n", families[i], width, parts);
        /* Or-ing the result in, with no early exit, lets the second family and the QR Code check
           still run and print after a mismatch. */
        failed |= width != QR_ERROR_ARGUMENT || parts != QR_ERROR_ARGUMENT;
    }
    qr_options options;
    qr_options_init(&options);
    const int width = qr_encode(&options, text, sizeof text - 1, workspace, sizeof workspace,
                                bitmap, sizeof bitmap, NULL);
    printf("QR Code: width %d\n", width);
    /* Five digits fit version 1, whose side is 17 + 4 * 1 = 21 modules. */
    failed |= width != 21;
    if (failed) {
        printf("a family left out must be refused with QR_ERROR_ARGUMENT, QR Code encoded\n");
    }
    return failed;
}
