/* Stack depth of qr_encode: each call runs on a stack of its own, filled with
   a pattern beforehand; the bytes the call changed, less those of a call that
   does nothing, are its depth. Fails above 1,024 bytes. Cases: versions 1, 8
   and 40, chosen and forced masks, Kanji and ECI, a text that does not fit. */
#define _XOPEN_SOURCE 700
#include "qr_encode.h"

#include <stdio.h>
#include <string.h>
#include <ucontext.h>

enum { STACK_BYTES = 65536, LIMIT = 1024 };

static unsigned char g_stack[STACK_BYTES];
static unsigned char g_workspace[QR_WORKSPACE_BYTES(40)];
static unsigned char g_bitmap[QR_BITMAP_BYTES(40)];
static unsigned char g_text[3000];
static ucontext_t g_main, g_call;
static qr_options g_options;
static size_t g_length;
static int g_result;

static void run_encode(void) {
    g_result = qr_encode(&g_options, g_text, g_length, g_workspace, sizeof g_workspace, g_bitmap,
                         sizeof g_bitmap, NULL);
}

static void run_nothing(void) {
    g_result = 0;
}

/* Bytes of the stack that `body` changed, measured from its top. */
static size_t depth_of(void (*body)(void)) {
    memset(g_stack, 0xA5, sizeof g_stack);
    getcontext(&g_call);
    g_call.uc_stack.ss_sp = g_stack;
    g_call.uc_stack.ss_size = sizeof g_stack;
    g_call.uc_link = &g_main;
    makecontext(&g_call, body, 0);
    swapcontext(&g_main, &g_call);
    size_t untouched = 0;
    while (untouched < sizeof g_stack && g_stack[untouched] == 0xA5) {
        ++untouched;
    }
    return sizeof g_stack - untouched;
}

int main(void) {
    struct {
        const char *what;
        int level, max_version, mask, kanji, eci;
        size_t length;
        char fill;
    } cases[] = {
        {"version 1, mask chosen", LEVEL_M, 40, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_NONE, 10, 'A'},
        {"version 8, mask 5", LEVEL_H, 40, 5, QR_KANJI_OFF, QR_ECI_NONE, 80, 'q'},
        {"version 40, mask chosen", LEVEL_L, 40, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_NONE, 2900,
         '7'},
        {"Kanji and ECI", LEVEL_Q, 40, QR_MASK_AUTO, QR_KANJI_SHIFT_JIS, QR_ECI_UTF8, 600, 0},
        {"too long", LEVEL_H, 2, QR_MASK_AUTO, QR_KANJI_OFF, QR_ECI_NONE, 1000, 'x'},
    };
    const size_t base = depth_of(run_nothing);
    int failed = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        qr_options_init(&g_options);
        g_options.level = cases[i].level;
        g_options.max_version = cases[i].max_version;
        g_options.mask = cases[i].mask;
        g_options.kanji = cases[i].kanji;
        g_options.eci = cases[i].eci;
        g_length = cases[i].length;
        for (size_t k = 0; k < g_length; ++k) {
            /* Kanji case: Shift JIS 0x88 0x9F repeated, with digits between */
            g_text[k] = (unsigned char)(cases[i].fill != 0 ? cases[i].fill
                                        : k % 3 == 2       ? '5'
                                        : k % 3 == 0       ? 0x88
                                                           : 0x9F);
        }
        const size_t depth = depth_of(run_encode) - base;
        printf("%-24s result %4d, stack %zu bytes\n", cases[i].what, g_result, depth);
        if (depth > LIMIT || (g_result <= 0 && cases[i].max_version != 2)) {
            failed = 1;
        }
    }
    if (failed) {
        printf("qr_encode must return a symbol and use at most %d bytes of stack\n", LIMIT);
    }
    return failed;
}
