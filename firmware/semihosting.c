/*
 * semihosting.c - output and exit through ARM semihosting (the debugger's
 * BKPT 0xAB call that qemu serves with -semihosting-config enable=on).
 */
#include "board.h"

enum {
    SYS_WRITE0 = 0x04,        /* write a NUL-terminated text */
    SYS_EXIT_EXTENDED = 0x20, /* exit with a reason and a status */
    ADP_Stopped_ApplicationExit = 0x20026,
};

/* One semihosting call: the operation in r0, its argument in r1. */
static int Semihost(int op, const void *arg) {
    register int r0 __asm__("r0") = op;
    register const void *r1 __asm__("r1") = arg;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

void board_write(const char *text) {
    Semihost(SYS_WRITE0, text);
}

void board_exit(int status) {
    const unsigned block[2] = {ADP_Stopped_ApplicationExit, (unsigned)status};
    Semihost(SYS_EXIT_EXTENDED, block);
    for (;;) {
    }
}
