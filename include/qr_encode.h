/*
 * qr_encode.h - QR Code (ISO/IEC 18004, model 2) encoder, versions 1 to 8.
 *
 * Contract:
 *   - EncodeData turns one text, taken as raw bytes without any character set
 *     conversion, into one QR Code symbol at the requested error correction
 *     level and packs it into the caller's bitmap of QR_OUTPUT_BYTES bytes.
 *     Module (x, y) of a symbol of width W is bit y * W + x of the bitmap,
 *     counted from the most significant bit of byte 0; a set bit is dark.
 *   - It never allocates and never recurses: all working data lives in fixed
 *     buffers of static storage sized by the limits below.
 *   - It is not reentrant: one encoding at a time per process.
 *   - On success it prints "Using version N" on standard output and returns the
 *     symbol width (21 to 49). On failure (empty text, a text that does not fit
 *     version 8 at the level, a requested version too small, a level outside 0
 *     to 3 or a version outside 0 to 8) it prints nothing, leaves all
 *     QR_OUTPUT_BYTES bytes of the bitmap 0 and returns -1.
 *
 * This header compiles as C and as C++.
 */
#ifndef QR_ENCODE_H
#define QR_ENCODE_H

/* Error correction levels: the level index of EncodeData. */
#define LEVEL_L 0
#define LEVEL_M 1
#define LEVEL_Q 2
#define LEVEL_H 3

/* Limits of the encoder. */
#define QR_MAX_VERSION 8       /* largest version */
#define QR_MAX_WIDTH 49        /* 4 * QR_MAX_VERSION + 17 modules */
#define QR_MAX_DATA_BYTES 2956 /* data bit stream bytes and segment entries */
#define QR_MAX_DATA_BITS 23648 /* 8 * QR_MAX_DATA_BYTES */
#define QR_MAX_BLOCK_BYTES 153 /* Reed-Solomon work buffer */
#define QR_OUTPUT_BYTES 301    /* packed bitmap: ceil(49 * 49 / 8) */

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Encodes `sourcelen` bytes of `lpsSource` (or, when sourcelen <= 0, the
 * NUL-terminated text) at level nLevel (LEVEL_L..LEVEL_H) into QR_m_data
 * (QR_OUTPUT_BYTES bytes). nVersion 0 picks the smallest version that holds
 * the data; 1 to 8 asks for that version. Returns the width or -1.
 */
int EncodeData(int nLevel, int nVersion, const char *lpsSource, int sourcelen,
               unsigned char *QR_m_data);

#ifdef __cplusplus
}
#endif

#endif /* QR_ENCODE_H */
