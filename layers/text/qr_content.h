/* qr_content.h - typed contents: the text that readers turn into a WiFi
   login, a contact, a call, a message, a place or a payment, built from named
   fields with every value escaped as its format requires.

   The formats (content.cpp gives the rules field by field):
    - wifi:   WIFI:T:WPA;S:ssid;P:password;H:true;;  (the de facto form that
              phones read; WPA covers WPA2 and WPA3 personal; H only when hidden)
    - mecard: MECARD:N:name;TEL:...;EMAIL:...;;      (NTT DoCoMo)
    - vcard:  vCard 3.0 (RFC 2426), UTF-8, CRLF lines folded at 75 octets
    - geo:    geo:LAT,LON                            (RFC 5870)
    - tel:    tel:NUMBER, spaces removed             (RFC 3966)
    - mailto: mailto:TO?subject=...&body=...         (RFC 6068 percent-encoding)
    - sms:    SMSTO:NUMBER:TEXT                      (the form readers parse)
    - epc:    the EPC069-12 SEPA credit transfer, version 002, UTF-8; its
              symbol must be level M without boost and at most version 13
              (qr_content_symbol_rules)
   WiFi and MeCard escape \ ; , : " with a backslash; vCard escapes \ ; , and
   line breaks in its text values.

   A host library with a C interface; the caller owns every buffer. */
#ifndef QR_CONTENT_H
#define QR_CONTENT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QR_CONTENT_WIFI = 0,
    QR_CONTENT_MECARD,
    QR_CONTENT_VCARD,
    QR_CONTENT_GEO,
    QR_CONTENT_TEL,
    QR_CONTENT_MAILTO,
    QR_CONTENT_SMS,
    QR_CONTENT_EPC,
    QR_CONTENT_KINDS /* the number of kinds */
};

enum {
    QR_CONTENT_OK = 0,
    QR_CONTENT_INVALID = 1, /* a field unknown, missing, repeated or refused: message names it */
    QR_CONTENT_BUFFER = 2,  /* out is too small: *length is the room needed, its NUL included */
    QR_CONTENT_ARGUMENT = 3 /* a null pointer or a kind out of range */
};

/* Room that `message` needs for any problem. */
#define QR_CONTENT_MESSAGE_SIZE 256

/* The kind's name ("wifi", "mecard", ...), or NULL when out of range. */
const char *qr_content_kind_name(int kind);

/* The kind named `name`; 1 when there is one, else 0. */
int qr_content_kind_parse(const char *name, int *kind);

/* The fields a kind takes, for help texts: one line of "name" for required
   fields and "[name]" for optional ones, separated by spaces. */
const char *qr_content_fields(int kind);

/* What the symbol of a kind must be. */
typedef struct qr_content_rules {
    int level;       /* LEVEL_L .. LEVEL_H of qr_encode.h, or -1: any */
    int boost;       /* 0: the level stays as it is; 1: it may be raised */
    int max_version; /* the largest QR Code version; 0: any (and any family) */
    int no_eci;      /* 1: the content names its character set itself, so no ECI */
} qr_content_rules;
qr_content_rules qr_content_symbol_rules(int kind);

/* Builds the content of `kind` from `count` fields, each a NUL-terminated
   "NAME=VALUE" (values in UTF-8; NAME in lower case). Writes the text,
   NUL-terminated, to `out` and its length without the NUL to *length;
   with QR_CONTENT_BUFFER *length is the room needed. `message` (may be NULL
   when message_size is 0) gets the problem on QR_CONTENT_INVALID, one line
   naming the field, NUL-terminated and cut to message_size. */
int qr_content_build(int kind, const char *const *fields, size_t count, char *out, size_t out_size,
                     size_t *length, char *message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif /* QR_CONTENT_H */
