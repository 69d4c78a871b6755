/* qr_gs1.h, qr_text.h and qr_content.h compile as C (C99 here) and their
 * functions link from C: the example of the message, an element
 * string with FNC1, a Japanese text as Shift JIS with Kanji mode, and a WiFi
 * login whose SSID holds a ';'. */
#include "qr_content.h"
#include "qr_encode.h"
#include "qr_gs1.h"
#include "qr_text.h"

#include <stdio.h>
#include <string.h>

int main(void) {
    char elements[64];
    char messages[QR_GS1_MESSAGE_SIZE];
    qr_gs1_result result;
    const char *bad = "(01)09501101530004";
    const char *good = "(01)09501101530003(10)AB-123(21)X7";
    if (qr_gs1_parse(bad, strlen(bad), 0, elements, sizeof elements, messages, sizeof messages,
                     &result) != QR_GS1_INVALID ||
        strcmp(messages, "GS1 AI (01): check digit 4, expected 3") != 0 ||
        strcmp(result.ai, "01") != 0) {
        fprintf(stderr, "bad check digit: %s\n", messages);
        return 1;
    }
    if (qr_gs1_parse(good, strlen(good), 0, elements, sizeof elements, messages, sizeof messages,
                     &result) != QR_GS1_OK ||
        strcmp(elements, "010950110153000310AB-123\x1D"
                         "21X7") != 0 ||
        result.warnings != 0) {
        fprintf(stderr, "good text: %s\n", messages);
        return 1;
    }
    {
        const char *typed = "\xE6\x97\xA5\xE6\x9C\xAC"; /* U+65E5 U+672C */
        char out[QR_TEXT_OUT_BYTES(6)];
        qr_text_result prepared;
        qr_text_options options = qr_text_defaults();
        if (qr_text_prepare(typed, strlen(typed), &options, out, sizeof out, NULL, 0, &prepared) !=
                QR_TEXT_OK ||
            prepared.form != QR_TEXT_FORM_SHIFT_JIS || prepared.kanji != QR_KANJI_SHIFT_JIS ||
            prepared.length != 4 || memcmp(out, "\x93\xFA\x96\x7B", 4) != 0) {
            fprintf(stderr, "Shift JIS text\n");
            return 1;
        }
    }
    {
        const char *fields[] = {"ssid=home;1", "password=secret:words"};
        char out[64];
        size_t length = 0;
        if (qr_content_build(QR_CONTENT_WIFI, fields, 2, out, sizeof out, &length, NULL, 0) !=
                QR_CONTENT_OK ||
            strcmp(out, "WIFI:T:WPA;S:home\\;1;P:secret\\:words;;") != 0 ||
            length != strlen(out)) {
            fprintf(stderr, "WiFi content\n");
            return 1;
        }
    }
    return 0;
}
