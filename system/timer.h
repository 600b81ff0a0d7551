// A timer of the program's own at a rate it chooses, and a millisecond
// clock.
//
// sys_timer_install reprograms channel 0 of the interval timer (mode 2,
// the count for the rate) and takes over interrupt 8, calling the
// program's callback at every interrupt. The handler before it (the BIOS's
// tick, which counts the time of day and calls interrupt 1Ch) is called at
// its own 18.2 Hz still: the handler adds up the timer's cycles and chains
// each time a whole BIOS tick's 65,536 have passed. sys_timer_remove, and
// every way out of the program, give the channel the BIOS's count again
// (mode 3, 65,536) and interrupt 8 its handler.
//
// The callback runs inside the interrupt, with interrupts off: it should be
// short, and share only single bytes or words with the program, or data
// the program reads with interrupts off.
#pragma once

#include <cstdint>

// What the timer calls at each of its interrupts.
using SysTimerCallback = void (*)();

// The rates a timer may have, in interrupts a second.
constexpr uint16_t SYS_TIMER_HZ_MIN = 19;
constexpr uint16_t SYS_TIMER_HZ_MAX = 10000;

// The interrupt 8 service routine while a timer is installed; never called
// directly.
void sys_timer_isr();
// Calls callback (which may be null) hz times a second from now on, in
// place of any timer installed before. 1 when installed; 0 for a rate out of
// range, and nothing changes.
uint8_t sys_timer_install(uint16_t hz, SysTimerCallback callback);
// Puts the BIOS's rate and handler back; nothing when none is installed.
void sys_timer_remove();
// Interrupts the timer has had since it was installed (0 while none is).
uint32_t sys_timer_count();
// The count channel 0 divides the timer's clock by for hz (0 for a rate
// out of range).
uint16_t sys_timer_divisor(uint16_t hz);

// Milliseconds since some moment before the first call, from the timer's
// own count (the interrupts counted, and the cycles of the one under way),
// with or without a timer of the program's installed. It never goes
// backwards, and wraps only after 49 days.
uint32_t sys_clock_ms();
