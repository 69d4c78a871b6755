/*
 * startup.c - reset, vector table and fault handling for a Cortex-M core
 * (M0 and M4 alike): copies .data, zeroes .bss, runs main and ends through
 * semihosting with main's status. A fault ends the run with status 3. It
 * calls no C library routine (word loops, kept loops by the build), so every
 * memcpy, memset or memmove a program holds is its own: the flash figures
 * count them as the encoder's.
 */
#include "board.h"

#include <stdint.h>

extern uint32_t __data_load[], __data_start[], __data_end[], __bss_start[], __bss_end[];
extern uint32_t __stack_top[];
int main(void);

/* Sets up the C environment and hands main's status to the host. */
__attribute__((noreturn)) void Reset_Handler(void) {
#if defined(__ARM_FP)
    /* Code built for the FPU needs it on before the first floating-point
       instruction: full access for coprocessors 10 and 11 (CPACR). */
    *(volatile uint32_t *)0xE000ED88u |= 0xFu << 20;
    __asm__ volatile("dsb\n\tisb" ::: "memory");
#endif
    const uint32_t *from = __data_load;
    for (uint32_t *to = __data_start; to < __data_end; ++to) {
        *to = *from++;
    }
    for (uint32_t *to = __bss_start; to < __bss_end; ++to) {
        *to = 0;
    }
    board_exit(main());
}

/* Any fault (a stack overflow into unmapped memory among them) ends the run. */
__attribute__((noreturn)) static void Fault_Handler(void) {
    board_write("firmware: fault\n");
    board_exit(3);
}

/* SysTick wraps, counted by board.c; weak so that a program without the
   counter needs no board.c. */
__attribute__((weak)) void SysTick_Handler(void) {}

typedef void (*Handler)(void);

/* The first 16 entries: initial stack pointer, reset and the core's
   exceptions. No peripheral interrupt is enabled. */
__attribute__((section(".vectors"), used)) const Handler qr_vectors[16] = {
    (Handler)(uintptr_t)__stack_top, /* initial SP */
    Reset_Handler,
    Fault_Handler, /* NMI */
    Fault_Handler, /* HardFault */
    Fault_Handler, /* MemManage */
    Fault_Handler, /* BusFault */
    Fault_Handler, /* UsageFault */
    0,
    0,
    0,
    0,
    Fault_Handler, /* SVCall */
    Fault_Handler, /* DebugMonitor */
    0,
    Fault_Handler, /* PendSV */
    SysTick_Handler,
};
