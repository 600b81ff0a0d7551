// The boot DOS's memory: blocks of paragraphs from POOL_START to pool_end,
// handed out first fit, and the int 21h calls that ask for them.
#pragma once

#include <stdint.h>

namespace boot {

constexpr uint16_t POOL_START = 0x2000;  // paragraphs from here on are DOS memory

extern uint16_t pool_end;
uint16_t largest_gap();
uint16_t mem_alloc(uint16_t paras);  // its segment; 0: no room
void mem_call();                     // int 21h 48h, 49h and 4Ah

}  // namespace boot
