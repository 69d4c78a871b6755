/* A C program built against the installed package with pkg-config: encodes a
   text with the full-range call and checks the symbol's width. */
#include <qr_encode.h>

#include <stdio.h>

static unsigned char workspace[QR_WORKSPACE_BYTES(10)];
static unsigned char bitmap[QR_BITMAP_BYTES(10)];

int main(void) {
    qr_options options;
    qr_symbol_info info;
    int width;
    qr_options_init(&options);
    options.max_version = 10;
    width = qr_encode(&options, "https://example.org", 19, workspace, sizeof workspace, bitmap,
                      sizeof bitmap, &info);
    printf("width %d version %d\n", width, info.version);
    return width == 25 && info.version == 2 ? 0 : 1;
}
