/*
 * qr_only.c - the smallest caller of qr_encode: one text into a version 1 to
 * 10 symbol. Built with startup.c and semihosting.c alone, linked by the C
 * driver against libc and libgcc only, it is the link check of a program that
 * uses qr_encode and nothing else; less the same caller with qr_encode
 * stubbed out (qr_stub.c) its flash is the encoder's cost in a firmware.
 */
#include "board.h"
#include "qr_encode.h"

#define MAX_VERSION 10

static unsigned char workspace[QR_WORKSPACE_BYTES(MAX_VERSION)];
static unsigned char bitmap[QR_BITMAP_BYTES(MAX_VERSION)];

int main(void) {
    static const char text[] = "https://example.org/device/0042";
    qr_options options;
    qr_options_init(&options);
    options.max_version = MAX_VERSION;
    int width = qr_encode(&options, text, sizeof text - 1, workspace, sizeof workspace, bitmap,
                          sizeof bitmap, NULL);
    return width > 0 && qr_module_at(bitmap, width, 0, 0) ? 0 : 1; /* a finder's corner is dark */
}
