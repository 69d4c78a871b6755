/*
 * board.h - what a firmware program gets from its board: semihosting output
 * and exit, an instruction counter and stack painting. Compiles as C and C++.
 */
#ifndef QR_FIRMWARE_BOARD_H
#define QR_FIRMWARE_BOARD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes a NUL-terminated text to the host's standard output (semihosting). */
void board_write(const char *text);

/* Ends the program; qemu exits with this status (semihosting). */
void board_exit(int status) __attribute__((noreturn));

/* Starts SysTick on the processor clock, counting its wraps. */
void board_counter_start(void);

/* SysTick ticks since board_counter_start. */
uint64_t board_ticks(void);

/* Instructions per 1,000,000 ticks, measured on a loop of known length (qemu
   runs one instruction per nanosecond under -icount shift=0). */
uint64_t board_calibrate(void);

/* The stack pointer of the caller. */
uintptr_t board_stack_pointer(void);

/* Fills the free stack, from its lowest word up to just below the caller's
   frame, with a pattern; board_stack_lowest_used then finds the deepest word
   written since. */
void board_paint_stack(void);
uintptr_t board_stack_lowest_used(void);

/* Bytes of the stack region (from the linker script). */
size_t board_stack_bytes(void);

#ifdef __cplusplus
}
#endif

#endif /* QR_FIRMWARE_BOARD_H */
