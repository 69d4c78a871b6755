/*
 * board.c - instruction counting with SysTick and stack painting, for the
 * table firmware. Both work the same on every Cortex-M core.
 */
#include "board.h"

#include <stdint.h>

extern uint32_t __stack_limit[], __stack_top[];

#define SYST_CSR (*(volatile uint32_t *)0xE000E010u) /* control and status */
#define SYST_RVR (*(volatile uint32_t *)0xE000E014u) /* reload value */
#define SYST_CVR (*(volatile uint32_t *)0xE000E018u) /* current value */
#define SYST_RELOAD 0xFFFFFFu                        /* 24-bit counter */
#define STACK_PAINT 0x5AC3A55Cu
#define CALIBRATION_LOOPS 1000000u /* two instructions each */

static volatile uint32_t systick_wraps;

/* Counts the wraps of the 24-bit counter. */
void SysTick_Handler(void) {
    systick_wraps = systick_wraps + 1;
}

void board_counter_start(void) {
    /* The clock source is chosen while the counter is stopped: qemu takes a
       change of source only from a write that does not also start it. */
    SYST_CSR = 4; /* stopped, processor clock */
    SYST_RVR = SYST_RELOAD;
    SYST_CVR = 0;
    systick_wraps = 0;
    SYST_CSR = 7; /* enabled, interrupt on wrap, processor clock */
    /* qemu starts the count only once it next handles its timers, which a
       register read lets it do: wait (boundedly) until the count moves. */
    const uint32_t first = SYST_CVR;
    for (uint32_t i = 0; i < 1000000u && SYST_CVR == first; ++i) {
    }
}

uint64_t board_ticks(void) {
    uint32_t wraps, value;
    do { /* a wrap between the two reads shows as a changed count */
        wraps = systick_wraps;
        value = SYST_CVR;
    } while (wraps != systick_wraps);
    return (uint64_t)wraps * (SYST_RELOAD + 1u) + (SYST_RELOAD - value);
}

/* Runs `loops` iterations of a two-instruction loop (subs, bne). */
static void KnownLoop(uint32_t loops) {
    __asm__ volatile(".syntax unified\n1: subs %0, %0, #1\n\tbne 1b" : "+l"(loops) : : "cc");
}

uint64_t board_calibrate(void) {
    uint64_t start = board_ticks();
    uint64_t bare = board_ticks() - start; /* the reading's own cost */
    start = board_ticks();
    KnownLoop(CALIBRATION_LOOPS);
    uint64_t ticks = board_ticks() - start - bare;
    return ticks == 0 ? 0 : (2ull * CALIBRATION_LOOPS * 1000000ull + ticks / 2) / ticks;
}

uintptr_t board_stack_pointer(void) {
    uintptr_t sp;
    __asm__ volatile("mov %0, sp" : "=r"(sp));
    return sp;
}

void board_paint_stack(void) {
    /* 64 bytes below this frame stay untouched: this function's own calls. */
    volatile uint32_t *end = (volatile uint32_t *)(board_stack_pointer() - 64);
    for (volatile uint32_t *p = __stack_limit; p < end; ++p) {
        *p = STACK_PAINT;
    }
}

uintptr_t board_stack_lowest_used(void) {
    const volatile uint32_t *p = __stack_limit;
    while (p < __stack_top && *p == STACK_PAINT) {
        ++p;
    }
    return (uintptr_t)p;
}

size_t board_stack_bytes(void) {
    return (size_t)((char *)__stack_top - (char *)__stack_limit);
}
