/*
 * qr_stub.c - the library's entries that qr_only.c calls, stubbed: they touch
 * none of the library (no memset, memcpy or libgcc helper). qr_only.c linked
 * with this file instead of the library is the baseline of the independent
 * flash count: the QR-only firmware's flash less this one's is everything the
 * encoder brings, the C library and libgcc routines it pulls in included.
 */
#include "qr_encode.h"

void qr_options_init(qr_options *options) {
    options->max_version = 0;
}

int qr_encode(const qr_options *options, const void *text, size_t length, void *workspace,
              size_t workspace_bytes, unsigned char *bitmap, size_t bitmap_bytes,
              qr_symbol_info *info) {
    (void)options, (void)text, (void)length, (void)workspace, (void)workspace_bytes;
    (void)bitmap, (void)bitmap_bytes, (void)info;
    return 0;
}

int qr_module_at(const unsigned char *bitmap, int width, int x, int y) {
    (void)bitmap, (void)width, (void)x, (void)y;
    return 0;
}
