// EXITS.COM: ends in the way its command line names, with the keyboard
// handler and colour cycling installed and the display in its 256-colour
// mode, so that a check can see DOS get back its vectors, video mode and
// memory every way out:
//   EXITS R   returns from main (status 0)
//   EXITS X   calls pc_exit(5)
//   EXITS D   divides by zero (status 255)
#include "display/screen.h"
#include "palette/palette.h"
#include "platform/pc.h"
#include "system/keyboard.h"

namespace {

// The command tail DOS keeps at offset 81h of the program segment, which for
// a .COM program is our data segment too.
char first_argument() {
    const volatile char* tail = reinterpret_cast<const volatile char*>(uintptr_t(0x81));
    for (int i = 0; i < 126 && tail[i] != '\r'; ++i)
        if (tail[i] != ' ') return tail[i];
    return 0;
}

void divide_by_zero() {
    uint32_t zero = 0;
    asm volatile("xorl %%edx, %%edx\n\tmovl $1, %%eax\n\tdivl %0" : : "r"(zero) : "eax", "edx", "cc");
}

}  // namespace

int main() {
    scr_init();
    kbd_install();
    pal_cycle_start(249, 251, 1);
    FarPtr block = pc_far_alloc(40000);
    (void)block;  // left allocated: the exit frees it
    switch (first_argument()) {
    case 'X': pc_exit(5);
    case 'D': divide_by_zero(); break;
    default: break;
    }
    return 0;
}
