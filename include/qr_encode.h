/*
 * qr_encode.h - QR Code (ISO/IEC 18004, model 2) encoder.
 *
 * Two entry points share one pipeline (segmentation, version, padding, error
 * correction, layout, mask, packing); qr_encode_mode is qr_encode with the
 * whole text as one segment of a mode forced:
 *
 * qr_encode: versions 1 to 40, every level, the caller's buffers.
 *   - Reentrant: all state lives in the caller's workspace (any alignment); it
 *     writes no global or static variable, never allocates, never recurses and
 *     writes to no stream. Threads may encode at once, each with its own
 *     workspace.
 *   - It reads exactly `length` bytes of the text and writes only inside the
 *     workspace and the bitmap it is given.
 *   - Returns the symbol width, or a QR_ERROR_* code with the whole bitmap 0
 *     (but a call refused for overlapping buffers writes nothing at all).
 *
 * EncodeData: versions 1 to 8, the fixed interface of the qr program.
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

#include <stddef.h>

/* Error correction levels: the level index of EncodeData. */
#define LEVEL_L 0
#define LEVEL_M 1
#define LEVEL_Q 2
#define LEVEL_H 3

/* Limits of EncodeData. */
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

/* ------------------------------------------------------------------------ */
/* The full-range interface                                                  */
/* ------------------------------------------------------------------------ */

#define QR_VERSION_MAX_FULL 40
#define QR_WIDTH_OF(version) (4 * (version) + 17)
#define QR_BITMAP_BYTES(version) ((QR_WIDTH_OF(version) * QR_WIDTH_OF(version) + 7) / 8)

/* Workspace for symbols up to max_version (1 to 40), from its rule:
   - the layout's scratch: two bit planes (free and dark modules) of W column
     sets of ceil(W / 64) 64-bit words, and a work area of 64 words
     (QR_WORKSPACE_LAYOUT_BYTES);
   - which the data stream, the error correction work of one block (68 bytes)
     and the segmentation plan (one byte per text byte) share before the
     layout runs (QR_WORKSPACE_DATA_BYTES): the data codewords are at most 81%
     of the symbol's codewords (level L spends at least 19.3% of them on error
     correction), and no text holds more than 12 characters in 5 of them;
   - 7 bytes to reach an 8-byte boundary.
   The symbol's codewords are its data modules / 8: the W x W square less the
   finders with their separators and format area (3 x 64 + 31 modules), the
   timing lines, the alignment patterns and, from version 7, the version
   information (ISO/IEC 18004 Table 1). The interleaved codewords are staged in
   the caller's bitmap. QR_WORKSPACE_BYTES(8) is 1,303 and
   QR_WORKSPACE_BYTES(40) is 10,280. */
#define QR_COLUMN_WORDS(version) ((QR_WIDTH_OF(version) + 63) / 64)
#define QR_WORKSPACE_LAYOUT_BYTES(version)                                                         \
    (8 * (2 * QR_WIDTH_OF(version) * QR_COLUMN_WORDS(version) + 64))
#define QR_ALIGNMENT_COUNT(version) ((version) / 7 + 2) /* per side, from version 2 */
#define QR_TOTAL_CODEWORDS(version)                                                                \
    (((16 * (version) + 128) * (version) + 64 -                                                    \
      ((version) >= 2 ? (25 * QR_ALIGNMENT_COUNT(version) - 10) * QR_ALIGNMENT_COUNT(version) - 55 \
                      : 0) -                                                                       \
      ((version) >= 7 ? 36 : 0)) /                                                                 \
     8)
#define QR_DATA_CODEWORDS_BOUND(version) (QR_TOTAL_CODEWORDS(version) * 81 / 100)
#define QR_WORKSPACE_DATA_BYTES(version)                                                           \
    (QR_DATA_CODEWORDS_BOUND(version) + 68 + 12 * QR_DATA_CODEWORDS_BOUND(version) / 5 + 2)
#define QR_WORKSPACE_BYTES(max_version)                                                            \
    (7 + (QR_WORKSPACE_LAYOUT_BYTES(max_version) > QR_WORKSPACE_DATA_BYTES(max_version)            \
              ? QR_WORKSPACE_LAYOUT_BYTES(max_version)                                             \
              : QR_WORKSPACE_DATA_BYTES(max_version)))

#define QR_MASK_AUTO (-1)
#define QR_KANJI_SHIFT_JIS 0 /* byte pairs that are Shift JIS Kanji go to Kanji mode */
#define QR_KANJI_OFF 1       /* never Kanji mode: such bytes go to byte mode */
#define QR_ECI_NONE (-1)
#define QR_ECI_UTF8 26

/* Symbol families. QR Code is always built in; Micro QR and rMQR are chosen at
   build time (CMake options QR_WITH_MICRO and QR_WITH_RMQR, both on by
   default). A library built without a family refuses it: qr_encode and
   qr_sa_split return QR_ERROR_ARGUMENT for options.family naming it. */
#define QR_FAMILY_QR 0    /* QR Code: versions 1 to 40 */
#define QR_FAMILY_MICRO 1 /* Micro QR Code: versions 1 to 4 are M1 to M4 */
/* rMQR: versions 1 to 32 are R7x43 ... R17x139, ordered by height, then width */
#define QR_FAMILY_RMQR 2
#define QR_MICRO_VERSION_MAX 4
#define QR_RMQR_VERSION_MAX 32

#define QR_FNC1_NONE 0
/* FNC1 in first position: GS1 data; byte 0x1D (GS) in the text stands for FNC1 */
#define QR_FNC1_GS1 1
#define QR_FNC1_AIM 2 /* FNC1 in second position, after options.fnc1_application */

/* Constants: enough for every symbol of the family; one byte less is QR_ERROR_BUFFER. */
#define QR_MICRO_WORKSPACE_BYTES 423 /* 7 + 8 * (2 * 17 + 18): the layout scratch of M4 */
#define QR_MICRO_BITMAP_BYTES 37     /* (17 * 17 + 7) / 8 */
#define QR_RMQR_WORKSPACE_BYTES 1143 /* 7 + 4 * (2 * 139 + 6): the layout scratch of R17x139 */
#define QR_RMQR_BITMAP_BYTES 296     /* (139 * 17 + 7) / 8 */

#define QR_ERROR_ARGUMENT                                                                          \
    (-1)                       /* a level, version range, mask, ECI or pointer outside its range   \
                                */
#define QR_ERROR_TOO_LONG (-2) /* the text does not fit max_version at the level */
#define QR_ERROR_BUFFER (-3)   /* workspace or bitmap smaller than needed */
#define QR_ERROR_MODE (-4)     /* qr_encode_mode: the mode cannot write a character of the text */

/* Options of qr_encode and qr_sa_split. Start from qr_options_init, the only
   valid start: a zeroed struct is not the defaults (QR_KANJI_SHIFT_JIS is 0, so
   zero means Kanji on, where qr_options_init means off; the values are part of
   the ABI of 2.0.0 and stay as they are). */
typedef struct qr_options {
    int level;            /* LEVEL_L .. LEVEL_H */
    int min_version;      /* 1 .. 40 */
    int max_version;      /* min_version .. 40 */
    int mask;             /* QR_MASK_AUTO or 0 .. 7 */
    int kanji;            /* QR_KANJI_SHIFT_JIS or QR_KANJI_OFF */
    int eci;              /* QR_ECI_NONE or an ECI assignment number 0 .. 999999, written first */
    int boost_level;      /* non-zero: raise the level as far as the chosen version allows,
                             among the levels that version has */
    int family;           /* QR_FAMILY_* (default QR_FAMILY_QR) */
    int fnc1;             /* QR_FNC1_* (default QR_FNC1_NONE) */
    int fnc1_application; /* with QR_FNC1_AIM: the application indicator as ISO/IEC 18004
                             writes it: 0..99 for a two-digit number, a letter's ASCII
                             value + 100 for a letter */
    int sa_count;         /* structured append: 0 (none) or 2..16 symbols in the sequence */
    int sa_index;         /* this symbol's position, 0 .. sa_count - 1 */
    int sa_parity;        /* 0..255: the XOR of every byte of the whole message */
} qr_options;

typedef struct qr_symbol_info {
    int version, width, level, mask, data_bits; /* data_bits: length of the data bit stream;
                                                   width = columns */
    int height;                                 /* rows: equal to width for QR and Micro QR */
    int family;
} qr_symbol_info;

/* Level M, versions 1..40, mask auto, Kanji off, no ECI, no boost. */
void qr_options_init(qr_options *options);

/* Bytes of workspace that qr_encode needs for max_version (1 to 40), or 0. */
size_t qr_workspace_bytes(int max_version);

/* Encodes `length` bytes of `text` (any bytes, NUL included) into the smallest
   version from min_version to max_version that holds it at the level, with the
   shortest segmentation. Returns the width, or a QR_ERROR_*. The symbol is
   packed into `bitmap` exactly as EncodeData packs it (module (x, y) is bit
   y * width + x from the most significant bit of byte 0); the bytes of
   `bitmap` after the symbol, up to bitmap_bytes, are set to 0.
   workspace_bytes must be at least QR_WORKSPACE_BYTES(max_version) and
   bitmap_bytes at least QR_BITMAP_BYTES of the version chosen
   (QR_BITMAP_BYTES(max_version) is always enough). `info` may be NULL.
   The text, the workspace and the bitmap must not overlap: a text that shares
   a byte with the workspace or the bitmap, or a bitmap that shares one with
   the workspace, is refused with QR_ERROR_ARGUMENT before any buffer (`info`
   included) is written, so that they stay as they were, as is a family the
   library was built without (QR_WITH_MICRO, QR_WITH_RMQR). */
int qr_encode(const qr_options *options, const void *text, size_t length, void *workspace,
              size_t workspace_bytes, unsigned char *bitmap, size_t bitmap_bytes,
              qr_symbol_info *info);

/* The parity byte of structured append: the XOR of all `length` bytes. */
unsigned qr_sa_parity(const void *text, size_t length);

/* Splits a text into the fewest parts, at most max_parts (2..16), that each fit one symbol of
   the options' family QR, level and version range with a structured append header (and the
   options' ECI and FNC1 headers, which every part repeats). Writes the
   end offset of part i to ends[i] and returns the number of parts (1, with no header, when one
   symbol holds the whole text), or a QR_ERROR_*. A reader joins the parts' bytes, so a part
   may end after any byte, except inside a UTF-8 sequence of a text that is UTF-8 throughout,
   and inside a Shift JIS double-byte character (read from the text's start) when
   options->kanji is QR_KANJI_SHIFT_JIS (both rules for a UTF-8 text read as Shift JIS). The
   workspace is as for qr_encode; the text, the workspace and the max_parts ends must not
   overlap (QR_ERROR_ARGUMENT, nothing written). */
int qr_sa_split(const qr_options *options, const void *text, size_t length, int max_parts,
                size_t *ends, void *workspace, size_t workspace_bytes);

/* Data modes, for qr_encode_mode and qr_capacity (ISO/IEC 18004 7.4.3 to 7.4.6). */
#define QR_MODE_NUMERIC 0      /* digits 0-9 */
#define QR_MODE_ALPHANUMERIC 1 /* 0-9, A-Z, space and $ % * + - . / : */
#define QR_MODE_BYTE 2         /* any byte */
#define QR_MODE_KANJI 3        /* Shift JIS double-byte characters 0x8140-0x9FFC, 0xE040-0xEBBF */

/* qr_encode with the whole text as one segment of `mode` (QR_MODE_*), as a
   caller that names the mode expects: the smallest version from min_version
   to max_version (in rMQR's order of preference) that has the mode and holds
   the segment after the headers the options ask for (structured append, ECI,
   FNC1, written as qr_encode writes them). An empty text has no segment, as
   with qr_encode. The contract is qr_encode's (buffers, overlap, the bitmap
   cleared, `info`), and also:
   - QR_ERROR_ARGUMENT for a mode outside QR_MODE_*, or one that no version
     of the range has (Micro QR M1 writes digits only, M2 no bytes or Kanji);
   - QR_ERROR_MODE for a text that the mode cannot write: a byte that is no
     digit (numeric); one outside 0-9, A-Z, space and $ % * + - . / :
     (alphanumeric; with FNC1 also GS (0x1D), written as '%', but not a GS
     before a GS or a '%', which would read back as a literal '%'); an odd
     length or a byte pair outside the Kanji ranges (Kanji, whatever
     options->kanji says). Byte mode writes any text;
   - QR_ERROR_TOO_LONG when the segment fits no version of the range (with
     FNC1 a '%' counts as two alphanumeric characters).
   options->kanji is read for its range only. */
int qr_encode_mode(const qr_options *options, int mode, const void *text, size_t length,
                   void *workspace, size_t workspace_bytes, unsigned char *bitmap,
                   size_t bitmap_bytes, qr_symbol_info *info);

/* The longest text of one mode that one symbol holds: the number of
   characters (digits, alphanumeric characters, bytes or Kanji characters) of
   a single segment of `mode` in version `version` (1 .. the family's last) of
   options->family at options->level, after the headers the options ask for:
   structured append (options->sa_count non-zero), ECI (options->eci) and FNC1
   (options->fnc1, with its application indicator). It is the largest count
   whose segment (mode and count indicators, then the characters) fits the
   version's data bits, and no more than the count indicator can state.
   Returns 0 where the version has no such mode (Micro QR M1 holds digits
   only, M2 no bytes or Kanji), or QR_ERROR_ARGUMENT for options that
   qr_encode would refuse (a family not built in, a level the family lacks, an
   ECI, FNC1 or structured append it lacks or outside its range), a version
   outside the family, a level that version does not offer, or a mode outside
   QR_MODE_*. Read from options: family, level, eci, fnc1, fnc1_application,
   sa_count, sa_index, sa_parity (and kanji, mask only for their range); the
   version range and boost_level are not read. qr_encode at that version holds
   a text of exactly that many characters of the mode and refuses one more
   (with QR_FNC1_GS1 or QR_FNC1_AIM a '%' counts as two alphanumeric
   characters; Kanji characters go to Kanji mode only with
   QR_KANJI_SHIFT_JIS). */
int qr_capacity(const qr_options *options, int version, int mode);

/* Columns and rows of version `version` of `family` (QR_FAMILY_*): QR Code
   4 * version + 17 square, Micro QR 2 * version + 9 square, rMQR R7x43 to
   R17x139 as ISO/IEC 23941 lists them. Writes them to *width and *height
   (either may be NULL) and returns 0, or returns QR_ERROR_ARGUMENT, writing
   nothing, for a family not built in or a version outside it. */
int qr_symbol_size(int family, int version, int *width, int *height);

/* 1 when module (x, y) of a packed symbol of the given width is dark, else 0
   (also for coordinates outside the symbol). */
int qr_module_at(const unsigned char *bitmap, int width, int x, int y);

#ifdef __cplusplus
}
#endif

#endif /* QR_ENCODE_H */
