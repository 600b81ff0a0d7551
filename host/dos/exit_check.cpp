// EXITS.COM: ends in the way its command line names, with the keyboard
// handler and colour cycling installed and the display in its 256-colour
// mode, so that a check can see DOS get back its vectors, video mode and
// memory every way out:
//   EXITS R   returns from main (status 0)
//   EXITS X   calls pc_exit(5)
//   EXITS D   divides by zero (status 255)
//   EXITS S   calls a handler of ours from a stack of somebody else's and
//             returns 0 when the thunk ran it on our own stack and gave
//             every register back, 7 when not
#include "display/screen.h"
#include "palette/palette.h"
#include "platform/pc.h"
#include "system/keyboard.h"

// The block left for the exit to free and the foreign stack: 40,000 and
// 4,096 bytes and their arena headers, just over 43 KiB.
const uint16_t pc_far_kib_needed = 44;

namespace {

// The command tail DOS keeps at offset 81h of the program segment, which for
// a .COM program is our data segment too.
char first_argument() {
    const volatile char* tail = reinterpret_cast<const volatile char*>(uintptr_t(0x81));
    for (int i = 0; i < 126 && tail[i] != '\r'; ++i)
        if (tail[i] != ' ') return tail[i];
    return 0;
}

constexpr uint8_t USER_VECTOR = 0x60;
uint16_t handler_calls = 0;
uint16_t handler_stack = 0;

void user_handler() {
    ++handler_calls;
    asm volatile("movw %%ss, %0" : "=r"(handler_stack));
}

}  // namespace

// What the foreign-stack call leaves, outside any frame: SS and ESP change
// under it.
extern "C" {
uint16_t exits_ss;
uint32_t exits_esp, exits_ebp;
uint32_t exits_regs[6];
}

namespace {

// int 60h with SS:SP in a far block and known values in every register.
void interrupt_on_foreign_stack(uint16_t stack_seg) {
    asm volatile(
        "movl %%ebp, exits_ebp\n\t"
        "movw %%ss, exits_ss\n\t"
        "movl %%esp, exits_esp\n\t"
        "cli\n\t"
        "movw %%ax, %%ss\n\t"
        "movl $0xFFC, %%esp\n\t"
        "sti\n\t"
        "movl $0x11111111, %%ebx\n\t"
        "movl $0x22222222, %%ecx\n\t"
        "movl $0x33333333, %%edx\n\t"
        "movl $0x44444444, %%esi\n\t"
        "movl $0x55555555, %%edi\n\t"
        "movl $0x66666666, %%ebp\n\t"
        "int $0x60\n\t"
        "movl %%ebx, exits_regs\n\t"
        "movl %%ecx, exits_regs+4\n\t"
        "movl %%edx, exits_regs+8\n\t"
        "movl %%esi, exits_regs+12\n\t"
        "movl %%edi, exits_regs+16\n\t"
        "movl %%ebp, exits_regs+20\n\t"
        "cli\n\t"
        "movw exits_ss, %%ss\n\t"
        "movl exits_esp, %%esp\n\t"
        "sti\n\t"
        "movl exits_ebp, %%ebp"
        :
        : "a"(stack_seg)
        : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}

int foreign_stack_check() {
    FarPtr stack = pc_far_alloc(0x1000);
    if (pc_far_is_null(stack)) return 7;
    pc_set_vector(USER_VECTOR, user_handler);
    interrupt_on_foreign_stack(stack.seg);
    uint16_t ours;
    asm volatile("movw %%ds, %0" : "=r"(ours));
    bool ok = handler_calls == 1 && handler_stack == ours;
    for (int i = 0; i < 6; ++i) ok = ok && exits_regs[i] == 0x11111111u * uint32_t(i + 1);
    pc_console_write(ok ? "foreign stack: handler on our stack, registers kept\n"
                        : "foreign stack: FAILED\n");
    return ok ? 0 : 7;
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
    case 'S': return foreign_stack_check();
    default: break;
    }
    return 0;
}
