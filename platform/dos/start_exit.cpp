// The DOS machine: start and exit, ports, the interrupt flag, interrupt
// vectors and BIOS calls.
//
// Every vector the program sets is saved the first time it is set and put
// back on every way out (pc_exit, a return from main, a divide error), as
// are the video mode, the DAC, the speaker's bits of port 61h, the far
// heap and, when the program took it, the timer's channel 0, after the
// exit duties the program's parts added (a sound card stopped, say).
#include "platform/common/exit_duties.h"
#include "platform/dos/internal.h"
#include "platform/vga_registers.h"

int main();

uint16_t pc_dos_psp;
bool pc_dos_letter_keypad_on;

namespace {

constexpr uint16_t PROGRAM_PARAGRAPHS = 0x1000;  // our one 64 KiB segment
constexpr uint8_t DIVIDE_ERROR_VECTOR = 0x00;
constexpr uint8_t CTRL_C_VECTOR = 0x23;
constexpr uint8_t CRITICAL_ERROR_VECTOR = 0x24;
constexpr int SAVED_VECTORS = 16;

struct SavedVector {
    uint8_t number;
    uint32_t far;  // segment << 16 | offset
};
SavedVector saved_vectors[SAVED_VECTORS];
int saved_count = 0;
uint8_t start_video_mode = 3;
uint8_t start_speaker_bits = 0;  // port 61h's gate and data bits as the program found them
// The colours as the program found them, in a DOS block of their own (the
// programs' segments have no 768 bytes to spare), not one of the far heap's:
// a BIOS's text mode sets only the first 64 and leaves the rest as the last
// mode had them. 0: no room, the colours are left as they are.
constexpr uint16_t DAC_BYTES = 768;
uint16_t start_dac_segment = 0;
uint32_t int86_vector;
bool timer0_taken;

uint32_t dos_get_vector(uint8_t n) {
    uint16_t seg, off;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w0\n\tpopw %%es"
                 : "=r"(seg), "=b"(off)
                 : "a"(uint16_t(0x3500 | n))
                 : "memory", "cc");
    return uint32_t(seg) << 16 | off;
}

void dos_set_vector(uint8_t n, uint32_t far) {
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | n)), "r"(uint16_t(far >> 16)), "d"(uint16_t(far))
                 : "memory", "cc");
}

uint32_t our_far(uint32_t offset) { return uint32_t(pc_dos_psp) << 16 | uint16_t(offset); }

void remember_vector(uint8_t n) {
    for (int i = 0; i < saved_count; ++i)
        if (saved_vectors[i].number == n) return;
    if (saved_count < SAVED_VECTORS) saved_vectors[saved_count++] = SavedVector{n, dos_get_vector(n)};
}

uint32_t handler_word(PcIsr h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }

int chain_slot_of(PcIsr h) {
    for (int i = 0; i < PC_DOS_THUNKS; ++i)
        if (pc_dos_chain_entry[i] == handler_word(h) && pc_dos_chain_vector[i] != 0) return i;
    return -1;
}

void divide_error() {
    pc_console_write("Divide error\n");
    pc_exit(255);
}

void dac_save() {
    PcDosRegs r{0x4800, DAC_BYTES / 16, 0, 0, false};
    pc_dos_call(&r);
    if (r.carry) return;
    start_dac_segment = r.ax;
    pc_out8(VGA_DAC_READ_INDEX, 0);
    uint16_t n = DAC_BYTES, at = 0;
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\trep insb\n\tpopw %%es"
                 : "+c"(n), "+D"(at)
                 : "r"(r.ax), "d"(VGA_DAC_DATA)
                 : "memory");
}

void dac_restore() {
    if (start_dac_segment == 0) return;
    pc_out8(VGA_DAC_WRITE_INDEX, 0);
    uint16_t n = DAC_BYTES, at = 0;
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\trep outsb\n\tpopw %%ds"
                 : "+c"(n), "+S"(at)
                 : "r"(start_dac_segment), "d"(VGA_DAC_DATA)
                 : "memory");
    asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tint $0x21\n\tpopw %%es"
                 :
                 : "r"(start_dac_segment), "a"(uint16_t(0x4900))
                 : "memory", "cc");
    start_dac_segment = 0;
}

uint8_t video_mode() {
    PcRegs r{0x0F00, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    return pc_lo(r.ax) & 0x7F;
}

// The digits of v, at the end of buf (which holds 6), and where they begin.
const char* decimal(uint16_t v, char* buf) {
    char* p = buf + 5;
    *p = '\0';
    do *--p = char('0' + v % 10);
    while ((v /= 10) != 0);
    return p;
}

// The program's stated need against what DOS has left it.
void refuse_short_memory() {
    uint32_t free_kib = pc_far_free_bytes() / 1024;
    if (free_kib >= pc_far_kib_needed) return;
    char need[6], have[6];
    pc_console_write("Not enough memory: needs ");
    pc_console_write(decimal(pc_far_kib_needed, need));
    pc_console_write(" KiB, ");
    pc_console_write(decimal(uint16_t(free_kib), have));
    pc_console_write(" KiB free\n");
    pc_exit(1);
}

}  // namespace

extern "C" [[noreturn]] void pc_dos_start(uint16_t psp) {
    pc_dos_psp = psp;
    // Give DOS back all but our segment; the far heap comes from the rest.
    PcDosRegs shrink{0x4A00, PROGRAM_PARAGRAPHS, 0, 0, false};
    pc_dos_call(&shrink);
    start_video_mode = video_mode();
    start_speaker_bits = pc_in8(PC_SYSTEM_CONTROL_PORT) & (PC_SPEAKER_GATE | PC_SPEAKER_DATA);
    dac_save();
    dos_set_vector(CTRL_C_VECTOR, our_far(handler_word(pc_dos_break_handler)));
    dos_set_vector(CRITICAL_ERROR_VECTOR, our_far(handler_word(pc_dos_critical_handler)));
    pc_set_vector(DIVIDE_ERROR_VECTOR, divide_error);
    pc_dos_heap_init();
    refuse_short_memory();
    pc_exit(main());
}

// 4Ah works on the block at ES: ours. Every other call here takes DS = ours,
// which it is.
void pc_dos_call(PcDosRegs* r) {
    uint16_t ax = r->ax, bx = r->bx, cx = r->cx, dx = r->dx;
    uint16_t carry;
    asm volatile("int $0x21\n\tsbbw %w4, %w4"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=r"(carry)
                 :
                 : "memory", "cc");
    r->ax = ax;
    r->bx = bx;
    r->cx = cx;
    r->dx = dx;
    r->carry = carry != 0;
}

void pc_dos_vectors_restore() {
    pc_cli();
    for (int i = saved_count - 1; i >= 0; --i) dos_set_vector(saved_vectors[i].number, saved_vectors[i].far);
    saved_count = 0;
    pc_sti();
}

void pc_timer0_taken(bool taken) { timer0_taken = taken; }

void pc_exit(int status) {
    pc_dos_give_back();
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | uint8_t(status))) : "memory");
    __builtin_unreachable();
}

void pc_dos_give_back() {
    pc_exit_duties_run();
    pc_dos_console_finish();
    // The BIOS's count before its handler is back, so that its tick never
    // runs at the program's rate.
    if (timer0_taken) {
        pc_cli();
        pc_out8(PC_PIT_CONTROL_PORT, 0x36);
        pc_out8(PC_PIT_CHANNEL0_PORT, 0);
        pc_out8(PC_PIT_CHANNEL0_PORT, 0);
        timer0_taken = false;
        pc_sti();
    }
    pc_dos_vectors_restore();
    // With the tick handlers gone nothing would end a tone still sounding:
    // the speaker's two bits go back as they were found (some BIOSes leave
    // the timer's gate set), the rest of the port as it is.
    constexpr uint8_t SPEAKER_BITS = PC_SPEAKER_GATE | PC_SPEAKER_DATA;
    pc_out8(PC_SYSTEM_CONTROL_PORT, uint8_t((pc_in8(PC_SYSTEM_CONTROL_PORT) & ~SPEAKER_BITS) | start_speaker_bits));
    if (video_mode() != start_video_mode) {
        PcRegs r{uint16_t(start_video_mode), 0, 0, 0, false, false};
        pc_int86(0x10, &r);
    }
    dac_restore();
    pc_dos_heap_release();
}

// ---------------------------------------------------------------------------
// Vectors. A handler of ours is reached through a thunk; a vector that was
// somebody else's comes back as a chain stub that calls it as int would.

PcIsr pc_get_vector(uint8_t n) {
    uint32_t far = dos_get_vector(n);
    if (uint16_t(far >> 16) == pc_dos_psp) {
        for (int i = 0; i < PC_DOS_THUNKS; ++i)
            if (pc_dos_thunk_handler[i] != 0 && uint16_t(pc_dos_thunk_entry[i]) == uint16_t(far))
                return reinterpret_cast<PcIsr>(uintptr_t(pc_dos_thunk_handler[i]));
    }
    int free_slot = -1;
    for (int i = 0; i < PC_DOS_THUNKS; ++i) {
        if (pc_dos_chain_vector[i] == far) return reinterpret_cast<PcIsr>(uintptr_t(pc_dos_chain_entry[i]));
        if (pc_dos_chain_vector[i] == 0 && free_slot < 0) free_slot = i;
    }
    if (free_slot < 0 || far == 0) return nullptr;
    pc_dos_chain_vector[free_slot] = far;
    return reinterpret_cast<PcIsr>(uintptr_t(pc_dos_chain_entry[free_slot]));
}

void pc_set_vector(uint8_t n, PcIsr handler) {
    remember_vector(n);
    uint32_t far = 0;
    int chain = chain_slot_of(handler);
    if (chain >= 0) {
        far = pc_dos_chain_vector[chain];
    } else if (handler == nullptr) {
        for (int i = 0; i < saved_count; ++i)
            if (saved_vectors[i].number == n) far = saved_vectors[i].far;
    } else {
        int slot = -1;
        for (int i = 0; i < PC_DOS_THUNKS && slot < 0; ++i)
            if (pc_dos_thunk_handler[i] == handler_word(handler)) slot = i;
        for (int i = 0; i < PC_DOS_THUNKS && slot < 0; ++i)
            if (pc_dos_thunk_handler[i] == 0) slot = i;
        if (slot < 0) return;  // every thunk is taken: the vector stays as it is
        pc_dos_thunk_handler[slot] = handler_word(handler);
        far = our_far(pc_dos_thunk_entry[slot]);
    }
    dos_set_vector(n, far);
}

void pc_call_isr(PcIsr handler) {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
    handler();
    asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc");
}

// ---------------------------------------------------------------------------
// BIOS services: what int n does, through the vector table.

void pc_int86(uint8_t n, PcRegs* regs) {
    int86_vector = uint32_t(pc_peek16(FarPtr{0, uint16_t(n * 4 + 2)})) << 16 | pc_peek16(FarPtr{0, uint16_t(n * 4)});
    // A vector nobody set (a mouse driver not loaded, say) leads nowhere: the
    // call is an IRET, leaving the registers as they were.
    if (int86_vector == 0) return;
    uint16_t ax = regs->ax, bx = regs->bx, cx = regs->cx, dx = regs->dx, flags;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushfw\n\t"
        "cli\n\t"
        "lcallw *%[vec]\n\t"
        "pushfw\n\t"
        "popw %%si\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        "movw %[vga], %%di\n\t"
        "movw %%di, %%gs"
        : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=S"(flags)
        : [vec] "m"(int86_vector), [vga] "i"(PC_VGA_SEGMENT)
        : "edi", "memory", "cc");
    regs->ax = ax;
    regs->bx = bx;
    regs->cx = cx;
    regs->dx = dx;
    regs->carry = (flags & 0x0001) != 0;
    regs->zero = (flags & 0x0040) != 0;
}
