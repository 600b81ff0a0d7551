// LEAVE.COM: a memory-eating stand-in for the checks of the programs'
// stated memory needs. It holds all of DOS's free memory but what it is
// told to leave and runs a program in what is left:
//   LEAVE K PROGRAM [ARGUMENT...]
//       PROGRAM finds K KiB of far memory free (and up to a few paragraphs
//       more) beside its own segment, its copy of the environment and its
//       copy of the DAC
//   LEAVE K:T PROGRAM [ARGUMENT...]
//       the same, and PROGRAM is told T KiB more than there is when it asks
//       for the largest free block (int 21h 48h with BX = FFFFh), so that
//       its start-up finds enough and its allocations fail later, as they
//       would under a stated need that is wrong
// Ends with PROGRAM's status, or with 255 and a line when it cannot do what
// it was told.
#include "platform/dos/internal.h"

extern "C" {
// tests/dos/leave_hook.S
void leave_hook();
extern uint32_t leave_old_vector;  // the int 21h the hook passes every other call to
extern uint16_t leave_extra;       // paragraphs it adds to the largest block
uint16_t leave_exec(uint16_t name, uint16_t parameters);  // int 21h 4B00h: 0, or 1 when it failed
}

namespace {

constexpr uint16_t SEGMENT_PARAGRAPHS = 0x1000;
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t PSP_FCB1 = 0x5C, PSP_FCB2 = 0x6C;
// What the program takes before its far heap beside its segment and an
// environment the size of ours: the arena headers of the environment, the
// segment, the DAC's copy and the free block after them, the copy itself,
// and a few paragraphs for a longer name in the environment than ours.
constexpr uint16_t START_PARAGRAPHS = 4 + 48 + 4;

struct ExecParameters {
    uint16_t environment;  // 0: a copy of ours
    uint16_t tail_off, tail_seg;
    uint16_t fcb1_off, fcb1_seg;
    uint16_t fcb2_off, fcb2_seg;
};

[[noreturn]] void fail(const char* why) {
    pc_console_write("LEAVE: ");
    pc_console_write(why);
    pc_console_write("\n");
    pc_exit(255);
}

// A whole number of KiB below 1,024, up to the first character not a digit.
uint16_t kib(const char*& s) {
    uint32_t v = 0;
    const char* start = s;
    for (; *s >= '0' && *s <= '9' && v < 1024; ++s) v = v * 10 + uint32_t(*s - '0');
    if (s == start || v >= 1024) fail("not a number of KiB below 1024");
    return uint16_t(v);
}

uint16_t environment_paragraphs() {
    uint16_t env = pc_peek16(FarPtr{pc_dos_psp, PSP_ENVIRONMENT});
    return env == 0 ? 0 : pc_peek16(FarPtr{uint16_t(env - 1), 3});
}

uint16_t dos_alloc(uint16_t paragraphs) {
    PcDosRegs r{0x4800, paragraphs, 0, 0, false};
    pc_dos_call(&r);
    return r.carry ? 0 : r.ax;
}

void dos_free(uint16_t seg) {
    asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tint $0x21\n\tpopw %%es" : : "r"(seg), "a"(uint16_t(0x4900)) : "memory", "cc");
}

uint32_t get_vector21() {
    uint16_t seg, off;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w0\n\tpopw %%es" : "=r"(seg), "=b"(off) : "a"(uint16_t(0x3521)) : "memory", "cc");
    return uint32_t(seg) << 16 | off;
}

void set_vector21(uint32_t far) {
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(uint16_t(0x2521)), "r"(uint16_t(far >> 16)), "d"(uint16_t(far))
                 : "memory", "cc");
}

constexpr int TAIL_TEXT_MAX = 126;  // and the carriage return: DOS's 127

// The command tail as DOS keeps it: a length, the text (each argument after
// a blank), a carriage return.
void make_tail(char* tail, int argc, char** argv) {
    int n = 0;
    for (int i = 3; i < argc; ++i) {
        const char* p = argv[i];
        if (n < TAIL_TEXT_MAX) tail[1 + n++] = ' ';
        while (*p && n < TAIL_TEXT_MAX) tail[1 + n++] = *p++;
    }
    tail[0] = char(n);
    tail[1 + n] = '\r';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: LEAVE KIB[:KIB_TOLD] PROGRAM [ARGUMENT...]");
    const char* s = argv[1];
    uint16_t leave = kib(s), told = 0;
    if (*s == ':') told = kib(++s);
    if (*s) fail("not a number of KiB");
    PcDosRegs largest{0x4800, 0xFFFF, 0, 0, false};
    pc_dos_call(&largest);
    uint32_t left = uint32_t(leave) * 64 + SEGMENT_PARAGRAPHS + environment_paragraphs() + START_PARAGRAPHS;
    if (largest.bx < left + 1) fail("there is not that much to leave");
    uint16_t eaten = uint16_t(largest.bx - left - 1);  // the block, and the arena header after it
    uint16_t eater = eaten ? dos_alloc(eaten) : 0;
    if (eaten && !eater) fail("the free memory cannot be taken");

    char tail[128];
    make_tail(tail, argc, argv);
    ExecParameters exec{0, pc_dos_near(tail), pc_dos_psp, PSP_FCB1, pc_dos_psp, PSP_FCB2, pc_dos_psp};
    uint32_t dos_vector = get_vector21();
    if (told) {
        leave_old_vector = dos_vector;
        leave_extra = uint16_t(told * 64);
        set_vector21(uint32_t(pc_dos_psp) << 16 | pc_dos_near(reinterpret_cast<const void*>(leave_hook)));
    }
    bool ran = leave_exec(pc_dos_near(argv[2]), pc_dos_near(&exec)) == 0;
    if (told) set_vector21(dos_vector);
    if (eater) dos_free(eater);
    if (!ran) fail("the program could not be run");
    PcDosRegs code{0x4D00, 0, 0, 0, false};
    pc_dos_call(&code);
    return pc_lo(code.ax);
}
