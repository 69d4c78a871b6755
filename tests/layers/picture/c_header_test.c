/* qr_picture.h as a C99 program sees it: the interface is C. */
#include "qr_picture.h"

#include <string.h>

static int Count(void *context, const void *data, size_t size) {
    (void)data;
    *(size_t *)context += size;
    return 0;
}

int main(void) {
    static const unsigned char blank[56];
    qr_picture_options options = qr_picture_defaults();
    qr_picture_type type = QR_PICTURE_UTF8;
    size_t bytes = 0;
    if (qr_picture_type_parse("pbm", &type) != 1 ||
        qr_picture_draw(type, blank, 21, 21, &options, Count, &bytes) != QR_PICTURE_OK) {
        return 1;
    }
    /* P4, 232 x 232 pixels at scale 8 with the quiet zone of 4: 29 bytes a row. */
    if (bytes != strlen("P4\n232 232\n") + 29 * 232) {
        return 1;
    }
    /* 2 cm at 300 dpi: 8 pixels a module, 232 again. */
    bytes = 0;
    options.scale = 1;
    options.dpi = 300;
    if (qr_picture_parse_length("20mm", &options.symbol_mm) != 1 ||
        qr_picture_check_size(type, 21, &options, NULL, 0) != QR_PICTURE_OK ||
        qr_picture_draw(type, blank, 21, 21, &options, Count, &bytes) != QR_PICTURE_OK) {
        return 1;
    }
    return bytes == strlen("P4\n232 232\n") + 29 * 232 ? 0 : 1;
}
