/*
 * every_family.c - qr_only.c with the other families: one QR Code, one Micro
 * QR and one rMQR symbol, linked against the library with every family. Less
 * the startup-only program (empty_main.c) its flash is the cost of the whole
 * encoder in a firmware; qr_only.c, linked against the QR-only library
 * (QR_WITH_MICRO and QR_WITH_RMQR off), is the cost of QR Code alone.
 */
#include "board.h"
#include "qr_encode.h"

#define MAX_VERSION 10

/* Buffers for every symbol of the three families up to QR Code version 10. */
#define MAX(a, b) ((a) > (b) ? (a) : (b))
static unsigned char workspace[MAX(QR_WORKSPACE_BYTES(MAX_VERSION),
                                   MAX(QR_MICRO_WORKSPACE_BYTES, QR_RMQR_WORKSPACE_BYTES))];
static unsigned char
    bitmap[MAX(QR_BITMAP_BYTES(MAX_VERSION), MAX(QR_MICRO_BITMAP_BYTES, QR_RMQR_BITMAP_BYTES))];

int main(void) {
    static const char text[] = "https://example.org/device/0042";
    static const int families[] = {QR_FAMILY_QR, QR_FAMILY_MICRO, QR_FAMILY_RMQR};
    for (int i = 0; i < 3; ++i) {
        qr_options options;
        qr_options_init(&options);
        options.family = families[i];
        if (families[i] == QR_FAMILY_QR) {
            options.max_version = MAX_VERSION; /* the others: any size of the family */
        }
        /* level M (rMQR has M and H only); M4-M holds the first 12 bytes */
        int width = qr_encode(&options, text, families[i] == QR_FAMILY_MICRO ? 12 : sizeof text - 1,
                              workspace, sizeof workspace, bitmap, sizeof bitmap, NULL);
        if (width <= 0 || !qr_module_at(bitmap, width, 0, 0)) { /* a finder's corner is dark */
            return 1;
        }
    }
    return 0;
}
