/* qr_gs1.h - GS1 data in the bracketed form, validated as the GS1 Syntax
 * Dictionary defines it and turned into the element string that a symbol with
 * FNC1 in first position carries (qr_encode with QR_FNC1_GS1).
 *
 * Contract
 *  - Takes `text`, `text_length` bytes (no terminator needed, any bytes): AIs
 *    in brackets, each followed by its data, e.g.
 *    "(01)09501101530003(17)270101(10)AB-123". Brackets always delimit AIs, so
 *    data cannot hold them.
 *  - Checks each AI against the dictionary: the AI exists; each component of
 *    its data has its character set (N digits, X GS1's set 82, Y set 39, Z set
 *    64) and length, optional components included; and, unless
 *    QR_GS1_NO_CHECK, the component's linters (check digits, dates and times,
 *    country and currency codes, IBAN, ...).
 *  - Writes to `elements` the element string: each AI and its data, with the
 *    byte 0x1D (FNC1) after every AI that the dictionary does not flag as of
 *    predefined length, except the last; then a terminating NUL. An element
 *    string is never longer than its bracketed text, so a capacity of
 *    text_length + 1 always suffices.
 *  - Writes to `messages` (when messages_capacity > 0) a NUL-terminated text:
 *    on QR_GS1_INVALID one line (without a newline) naming the AI and the
 *    rule, e.g. "GS1 AI (01): check digit 4, expected 3"; on QR_GS1_OK the
 *    warnings, one line each ending in '\n': an AI that GS1 wants to appear
 *    with another (req=) or never with another (ex=). Those pairings are
 *    judged over all the carriers of an item, so a symbol alone may miss one:
 *    they never make the text invalid. Only whole lines are written; a
 *    capacity of result->warnings * QR_GS1_MESSAGE_SIZE + 1 holds them all,
 *    QR_GS1_MESSAGE_SIZE holds any failure line.
 *  - Fills `*result` (never NULL): the element string's length, the number
 *    of warnings, and on failure the AI concerned.
 *  - Allocates nothing, keeps no state between calls (any number of threads
 *    may call it at once), writes nothing outside the buffers given.
 *
 * Returns QR_GS1_OK, QR_GS1_INVALID (the text breaks a rule; `elements` is
 * then the empty string), QR_GS1_BUFFER (`elements` too small; nothing is
 * written to it) or QR_GS1_ARGUMENT (a NULL pointer where a buffer is
 * needed, or unknown flags).
 *
 * Rules left out: the linters that need GS1 Company Prefix data (gcppos1,
 * gcppos2) and those of code lists not kept here (couponcode,
 * couponposoffer, packagetype, mediatype) accept any data of the right
 * character set and length. The dictionary's flag "?" is left out of the
 * table: the header of gs1/ai-syntax.txt does not say what it means, so no
 * rule is built on it. Neither are its "dlpkey" attributes (GS1 Digital
 * Link). An AI that repeats with another value is not refused.
 */
#ifndef QR_GS1_H
#define QR_GS1_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { QR_GS1_OK = 0, QR_GS1_INVALID = 1, QR_GS1_BUFFER = 2, QR_GS1_ARGUMENT = 3 };

/* Flags. */
#define QR_GS1_NO_CHECK 1u /* skip the linters (not the syntax): data known to be nonstandard */

/* Bytes that hold any one message line and its terminating NUL. */
#define QR_GS1_MESSAGE_SIZE 192

typedef struct qr_gs1_result {
    size_t length;   /* bytes of the element string, without the NUL */
    size_t warnings; /* pairing warnings found (QR_GS1_OK), whether written or not */
    char ai[5];      /* QR_GS1_INVALID: the AI that fails, "" when the text names none */
} qr_gs1_result;

int qr_gs1_parse(const char *text, size_t text_length, unsigned flags, char *elements,
                 size_t elements_capacity, char *messages, size_t messages_capacity,
                 qr_gs1_result *result);

#ifdef __cplusplus
}
#endif

#endif /* QR_GS1_H */
