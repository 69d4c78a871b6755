/*
 * peer_only.c - the smallest caller of the qrcodegen peer, as qr_only.c is
 * of qr_encode: one text into a version 1 to 10 symbol, for the flash figure
 * of scripts/firmware_peer.sh.
 */
#include "board.h"

#include <qrcodegen.h>

#define MAX_VERSION 10

static uint8_t temp[qrcodegen_BUFFER_LEN_FOR_VERSION(MAX_VERSION)];
static uint8_t symbol[qrcodegen_BUFFER_LEN_FOR_VERSION(MAX_VERSION)];

int main(void) {
    bool ok =
        qrcodegen_encodeText("https://example.org/device/0042", temp, symbol, qrcodegen_Ecc_MEDIUM,
                             1, MAX_VERSION, qrcodegen_Mask_AUTO, false);
    return ok && qrcodegen_getModule(symbol, 0, 0) ? 0 : 1;
}
