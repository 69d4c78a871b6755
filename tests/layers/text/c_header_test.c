/* qr_gs1.h compiles as C (C99 here) and its function links from C: the
 * example of the message, and an element string with FNC1. */
#include "qr_gs1.h"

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
    return 0;
}
