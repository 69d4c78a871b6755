/* qr_text.h - the text layer's text policy: the text as a user typed it
   turned into the bytes a symbol carries and the encoder options that make
   a reader show it as typed (Kanji mode, ECI, FNC1), the same for every face
   of the encoder (the programs, C callers, later Python and JavaScript).

   The rules (text.cpp gives the reasons):
    - text that is not UTF-8 is encoded as its bytes, without Kanji mode or
      ECI, since no character set describes it;
    - UTF-8 whose characters all exist in Shift JIS as double-byte
      characters, and that no reader can misread once converted, becomes
      Shift JIS with Kanji mode; ECI 20 only when an ECI is always written;
    - any other UTF-8 stays UTF-8 without Kanji mode; ECI 26 when an ECI is
      always written, and by default as soon as one byte is 0x80 or more;
    - Micro QR never gets an ECI (it cannot name a character set);
    - GS1 data in the bracketed form becomes its element string with FNC1 in
      first position (no ECI, no Kanji mode), checked by qr_gs1_parse
      (qr_gs1.h); pairings of AIs not met are warnings, or with
      QR_TEXT_GS1_STRICT the first of them is the error;
    - an AIM application indicator puts FNC1 in second position.

   A host library with a C interface; the caller owns every buffer. */
#ifndef QR_TEXT_H
#define QR_TEXT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* When the symbol names its character set with an ECI. */
enum {
    QR_TEXT_ECI_AUTO = 0, /* ECI 26 for UTF-8 with a byte of 0x80 or more, else none */
    QR_TEXT_ECI_ALWAYS,   /* ECI 26 for UTF-8 (ASCII included), 20 for Shift JIS */
    QR_TEXT_ECI_NEVER
};

/* ECI assignment number of Shift JIS (26 is UTF-8, QR_ECI_UTF8). */
#define QR_TEXT_ECI_SHIFT_JIS 20

/* How the typed text went into the bytes. */
enum {
    QR_TEXT_FORM_UTF8 = 0,  /* UTF-8 bytes in byte mode (ASCII-only texts included) */
    QR_TEXT_FORM_SHIFT_JIS, /* converted to Shift JIS, Kanji characters in Kanji mode */
    QR_TEXT_FORM_BYTES      /* not UTF-8, or a GS1 element string: the bytes as they are */
};

/* flags */
#define QR_TEXT_GS1 1u          /* the text is GS1 data in the bracketed form */
#define QR_TEXT_GS1_NO_CHECK 2u /* with QR_TEXT_GS1: skip the content linters (QR_GS1_NO_CHECK) */
#define QR_TEXT_GS1_STRICT 4u   /* with QR_TEXT_GS1: a pairing of AIs not met is an error */

typedef struct qr_text_options {
    int eci;        /* QR_TEXT_ECI_* (default QR_TEXT_ECI_AUTO) */
    int family;     /* QR_FAMILY_* of qr_encode.h (default QR_FAMILY_QR) */
    int aim;        /* the AIM application indicator as qr_options.fnc1_application takes
                       it, or -1 (default): none */
    unsigned flags; /* QR_TEXT_* above (default 0) */
} qr_text_options;

/* The defaults above. */
qr_text_options qr_text_defaults(void);

/* What qr_text_prepare decided: copy kanji, eci, fnc1 and fnc1_application
   into qr_options, and encode the `length` bytes written to `out`. */
typedef struct qr_text_result {
    size_t length;        /* bytes written to out */
    int form;             /* QR_TEXT_FORM_* */
    int kanji;            /* QR_KANJI_SHIFT_JIS or QR_KANJI_OFF */
    int eci;              /* QR_ECI_NONE or the ECI assignment number */
    int fnc1;             /* QR_FNC1_NONE, QR_FNC1_GS1 or QR_FNC1_AIM */
    int fnc1_application; /* with QR_FNC1_AIM: options.aim */
    unsigned warnings;    /* lines in messages (GS1 pairings not met) */
    size_t messages_size; /* the room messages needs, its NUL included */
} qr_text_result;

enum {
    QR_TEXT_OK = 0,
    QR_TEXT_INVALID = 1,  /* malformed GS1 data: messages holds the problem, one line */
    QR_TEXT_PAIRING = 2,  /* QR_TEXT_GS1_STRICT: messages holds the first pairing not met */
    QR_TEXT_BUFFER = 3,   /* out is smaller than QR_TEXT_OUT_BYTES(length) */
    QR_TEXT_ARGUMENT = 4, /* a null pointer, or options out of range */
    QR_TEXT_SYSTEM = 5    /* the GS1 check failed for want of memory */
};

/* Room that `out` needs for a text of `length` bytes: the prepared bytes are
   never longer than the text (Shift JIS takes two bytes for a character of
   two to four UTF-8 bytes; an element string drops the brackets). */
#define QR_TEXT_OUT_BYTES(length) ((length) + 1)

/* Prepares `typed` (`length` bytes, NULs allowed) under `options` (NULL: the
   defaults): writes the bytes to `out` and fills `result`. `messages` (may
   be NULL when messages_size is 0) gets the warnings on QR_TEXT_OK, each
   line ending in a newline, or the problem on QR_TEXT_INVALID and
   QR_TEXT_PAIRING, NUL-terminated and cut to messages_size;
   result->messages_size tells the room all of it needs (at most
   QR_GS1_MESSAGE_SIZE a line). Lines carry no program name. */
int qr_text_prepare(const char *typed, size_t length, const qr_text_options *options, char *out,
                    size_t out_size, char *messages, size_t messages_size, qr_text_result *result);

/* 1 when the bytes are well-formed UTF-8 (shortest forms only, no
   surrogates, nothing above U+10FFFF), else 0. */
int qr_text_is_utf8(const char *text, size_t length);

#ifdef __cplusplus
}
#endif

#endif /* QR_TEXT_H */
