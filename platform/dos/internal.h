// What the parts of the DOS machine share among themselves.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// start.S
extern "C" {
extern const uint32_t pc_dos_thunk_entry[];   // offsets of the thunks
extern const uint32_t pc_dos_chain_entry[];   // offsets of the chain stubs
extern uint32_t pc_dos_thunk_handler[];       // the handler each thunk calls
extern uint32_t pc_dos_chain_vector[];        // the far vector each chain stub calls
void pc_dos_break_handler();
void pc_dos_critical_handler();
}
constexpr int PC_DOS_THUNKS = 8;

// start_exit.cpp
extern uint16_t pc_dos_psp;        // our segment: code, data and stack
void pc_dos_vectors_restore();
// Everything pc_exit puts back before it ends the program: the console's
// last line, the vectors, port 61h, the video mode, the DAC, the far heap.
void pc_dos_give_back();

// memory.cpp: whether n bytes at p are plain memory below the VGA window
// or above it, with no wrap at the segment's end (DOS can move them itself).
bool pc_dos_plain_run(FarPtr p, uint32_t n);

// services.cpp: ends the console's last line on the screen if it is open.
void pc_dos_console_finish();

// heap.cpp
void pc_dos_heap_init();
void pc_dos_heap_release();

// The registers of a DOS call (int 21h) with DS = our segment.
struct PcDosRegs {
    uint16_t ax, bx, cx, dx;
    bool carry;
};
void pc_dos_call(PcDosRegs* r);

// A host pointer as the 16-bit offset DOS takes in DX (our data lies in
// the first 64 KiB of our segment).
inline uint16_t pc_dos_near(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }
