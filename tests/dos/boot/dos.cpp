// A minimal stand-in DOS for booting a .COM program on an emulator: it
// loads the first file of the image's pack at PSP:0100h and serves the
// int 21h calls our programs make. Files live in extended memory, one
// 512 KiB slot each, reached through the BIOS's block move (int 15h 87h),
// so that no segment limit is ever raised. What the program prints, every
// file it wrote and its exit status go out through port E9 as lines the
// check's decoder reads:
//   @@T <hex>              text on standard output or standard error
//   @@F <name> <size>      a written file: its bytes follow the line as
//                          they are (a string out, which a virtual
//                          machine takes a page at a time), then @@E
//   @@U <what>             a call this DOS does not serve (the check fails)
//   @@S <before> <after>   the machine's state the program must leave as it
//                          found it (port 61h's low four bits, the interrupt
//                          controllers' masks), in hex, at its start and end
//   @@L <mask>             at the end, the segment registers whose limit is
//                          above 64 KiB (DS 1, ES 2, FS 4, GS 8, SS 10h)
//   @@X <status>           the exit status; then the machine stops
// A file of the pack named "@FREEKIB" (a name no program can open) holds a
// number of KiB as two bytes: the DOS's memory then ends where the program
// finds just that much far memory free after its segment and its copy of
// the DAC, as on a machine with less memory.
// A test harness only: never shipped.
#include <stdint.h>

#include "dos_machine.h"
#include "dos_memory.h"

using namespace boot;

namespace {

constexpr uint32_t PACK_LINEAR = 0x20000;  // 64 KiB after the DOS
constexpr uint32_t SLOT_BASE = 0x100000;   // files from 1 MiB up
constexpr uint32_t SLOT_BYTES = 0x80000;
constexpr int SLOTS = 16;
constexpr int HANDLES = 20;
constexpr int FIRST_FILE_HANDLE = 5;
constexpr uint16_t BOUNCE = 4096;

// DOS error codes (the memory calls' own are in dos_memory.cpp).
constexpr uint16_t E_FUNCTION = 1, E_NOT_FOUND = 2, E_TOO_MANY = 4, E_DENIED = 5, E_HANDLE = 6;

struct File {
    char name[13];
    bool used, written;
    uint32_t size;
};
struct Handle {
    int8_t file;  // -1: closed
    uint32_t pos;
};

File files[SLOTS];
Handle handles[HANDLES];
uint8_t bounce[BOUNCE + 2];

// What the program must give back (machine_state), as it was at its start.
uint32_t state_at_start;

// --- files ---

// The caller's ASCIIZ name at seg:off, upper case, without a drive.
bool take_name(uint16_t seg, uint16_t off, char* out) {
    char raw[80];
    int n = 0;
    while (n < 79 && (raw[n] = char(peek(seg, uint16_t(off + n)))) != 0) ++n;
    raw[n] = 0;
    const char* s = raw;
    if (s[0] && s[1] == ':') s += 2;
    if (*s == '\\') ++s;
    int k = 0;
    for (; *s; ++s) {
        if (k == 12 || *s == '\\') return false;
        char c = *s;
        out[k++] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    out[k] = 0;
    return k > 0;
}

bool same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

int find_file(const char* name) {
    for (int i = 0; i < SLOTS; ++i)
        if (files[i].used && same(files[i].name, name)) return i;
    return -1;
}

int new_file(const char* name) {
    for (int i = 0; i < SLOTS; ++i) {
        if (files[i].used) continue;
        files[i] = File{};
        memcpy(files[i].name, name, 13);
        files[i].used = true;
        return i;
    }
    return -1;
}

int new_handle(int file) {
    for (int h = FIRST_FILE_HANDLE; h < HANDLES; ++h) {
        if (handles[h].file >= 0) continue;
        handles[h] = Handle{int8_t(file), 0};
        return h;
    }
    return -1;
}

Handle* handle_of(uint16_t h) { return h < HANDLES && handles[h].file >= 0 ? &handles[h] : nullptr; }

uint32_t slot_linear(int file, uint32_t pos) { return SLOT_BASE + uint32_t(file) * SLOT_BYTES + pos; }

// Moves between a file and the caller's seg:off through the bounce buffer.
bool file_read(int file, uint32_t pos, uint16_t seg, uint16_t off, uint16_t n) {
    while (n > 0) {
        uint16_t piece = n < BOUNCE ? n : BOUNCE;
        if (!block_move(our_linear(bounce), slot_linear(file, pos), piece)) return false;
        far_out(seg, off, bounce, piece);
        pos += piece, off = uint16_t(off + piece), n = uint16_t(n - piece);
    }
    return true;
}

// The block move takes whole words: the byte after an odd piece is read
// first and written back as it was.
bool file_write(int file, uint32_t pos, uint16_t seg, uint16_t off, uint16_t n) {
    while (n > 0) {
        uint16_t piece = n < BOUNCE ? n : BOUNCE;
        if (!block_move(our_linear(bounce), slot_linear(file, pos), piece)) return false;
        if (seg) {
            far_in(bounce, seg, off, piece);
        } else {
            memset(bounce, 0, piece);
        }
        if (!block_move(slot_linear(file, pos), our_linear(bounce), piece)) return false;
        pos += piece, off = uint16_t(off + piece), n = uint16_t(n - piece);
    }
    return true;
}

void open_call(int file) {
    if (file < 0) return fail(E_NOT_FOUND);
    int h = new_handle(file);
    if (h < 0) return fail(E_TOO_MANY);
    ok_ax(uint16_t(h));
}

void create_call() {
    char name[13];
    if (!take_name(f.ds, dx(), name)) return fail(E_NOT_FOUND);
    int file = find_file(name);
    if (file < 0) file = new_file(name);
    if (file < 0) return fail(E_DENIED);
    files[file].size = 0;
    files[file].written = true;
    open_call(file);
}

void read_call() {
    if (bx() < FIRST_FILE_HANDLE) return ok_ax(0);  // standard input: at its end
    Handle* h = handle_of(bx());
    if (!h) return fail(E_HANDLE);
    const File& file = files[h->file];
    uint32_t left = file.size > h->pos ? file.size - h->pos : 0;
    uint16_t n = left < cx() ? uint16_t(left) : cx();
    if (!file_read(h->file, h->pos, f.ds, dx(), n)) return fail(E_DENIED);
    h->pos += n;
    ok_ax(n);
}

void console_out(uint16_t seg, uint16_t off, uint16_t n) {
    while (n > 0) {
        uint8_t line[32];
        uint16_t piece = n < 32 ? n : 32;
        far_in(line, seg, off, piece);
        e9_text("@@T ");
        e9_bytes(line, piece);
        e9('\n');
        off = uint16_t(off + piece), n = uint16_t(n - piece);
    }
}

void write_call() {
    if (bx() == 1 || bx() == 2) {
        console_out(f.ds, dx(), cx());
        return ok_ax(cx());
    }
    Handle* h = handle_of(bx());
    if (!h) return fail(E_HANDLE);
    File& file = files[h->file];
    file.written = true;
    if (cx() == 0) {  // a write of nothing cuts the file at the position
        file.size = h->pos;
        return ok_ax(0);
    }
    uint32_t room = h->pos < SLOT_BYTES ? SLOT_BYTES - h->pos : 0;
    uint16_t n = room < cx() ? uint16_t(room) : cx();
    while (file.size < h->pos) {  // a gap left by a seek past the end reads as zeros
        uint32_t gap = h->pos - file.size;
        uint16_t piece = gap < BOUNCE ? uint16_t(gap) : BOUNCE;
        if (!file_write(h->file, file.size, 0, 0, piece)) return fail(E_DENIED);
        file.size += piece;
    }
    if (!file_write(h->file, h->pos, f.ds, dx(), n)) return fail(E_DENIED);
    h->pos += n;
    if (h->pos > file.size) file.size = h->pos;
    ok_ax(n);
}

void seek_call() {
    Handle* h = handle_of(bx());
    if (!h) return fail(E_HANDLE);
    int32_t offset = int32_t(uint32_t(cx()) << 16 | dx());
    int32_t from = al() == 0 ? 0 : al() == 1 ? int32_t(h->pos) : int32_t(files[h->file].size);
    if (al() > 2) return fail(E_FUNCTION);
    int32_t at = from + offset;
    if (at < 0) return fail(E_FUNCTION);
    h->pos = uint32_t(at);
    set16(f.edx, uint16_t(h->pos >> 16));
    ok_ax(uint16_t(h->pos));
}

void name_call() {
    char name[13];
    int file = take_name(f.ds, dx(), name) ? find_file(name) : -1;
    switch (ah()) {
    case 0x3D: return open_call(file);
    case 0x41:
        if (file < 0) return fail(E_NOT_FOUND);
        files[file].used = false;
        return ok();
    case 0x43:
        if (file < 0) return fail(E_NOT_FOUND);
        if (al() == 0) set16(f.ecx, 0x20);
        return ok();
    default: {  // 56h: to the name at ES:DI
        char to[13];
        if (file < 0) return fail(E_NOT_FOUND);
        if (!take_name(f.es, uint16_t(f.edi), to) || find_file(to) >= 0) return fail(E_DENIED);
        memcpy(files[file].name, to, 13);
        files[file].written = true;
        return ok();
    }
    }
}

void ioctl_call() {
    if (al() != 0) return report("int 21h ax", ax());
    uint16_t h = bx();
    // The standard handles are character devices (output not the console,
    // as when it is redirected); files are on drive C.
    if (h < FIRST_FILE_HANDLE) {
        set16(f.edx, h == 0 ? 0x81 : 0x80);
        return ok();
    }
    if (!handle_of(h)) return fail(E_HANDLE);
    set16(f.edx, 0x0002);
    ok();
}

uint8_t from_bcd(uint8_t v) { return uint8_t((v >> 4) * 10 + (v & 15)); }

// Date and time from the real-time clock.
void clock_call() {
    uint16_t cx_ = 0, dx_ = 0;
    uint16_t ax_ = ah() == 0x2A ? 0x0400 : 0x0200;
    asm volatile("int $0x1A" : "+a"(ax_), "+c"(cx_), "+d"(dx_) : : "memory", "cc");
    if (ah() == 0x2A) {
        set16(f.ecx, uint16_t(from_bcd(uint8_t(cx_ >> 8)) * 100 + from_bcd(uint8_t(cx_))));
        set16(f.edx, uint16_t(from_bcd(uint8_t(dx_ >> 8)) << 8 | from_bcd(uint8_t(dx_))));
        set16(f.eax, uint16_t(ax() & 0xFF00));  // the weekday is not kept
    } else {
        set16(f.ecx, uint16_t(from_bcd(uint8_t(cx_ >> 8)) << 8 | from_bcd(uint8_t(cx_))));
        set16(f.edx, uint16_t(from_bcd(uint8_t(dx_ >> 8)) << 8));
    }
}

void vector_call() {
    uint16_t at = uint16_t(al() * 4);
    if (ah() == 0x25) {
        asm volatile("cli");
        poke16(0, at, dx());
        poke16(0, uint16_t(at + 2), f.ds);
        asm volatile("sti");
        return;
    }
    set16(f.ebx, peek16(0, at));
    f.es = peek16(0, uint16_t(at + 2));
}

void print_call() {
    uint16_t off = dx(), n = 0;
    while (n < 0xFFFF && peek(f.ds, uint16_t(off + n)) != '$') ++n;
    console_out(f.ds, off, n);
}

void send_file(int i) {
    const File& file = files[i];
    e9_text("@@F ");
    e9_text(file.name);
    e9(' ');
    e9_decimal(file.size);
    e9('\n');
    for (uint32_t pos = 0; pos < file.size; pos += BOUNCE) {
        uint16_t n = file.size - pos < BOUNCE ? uint16_t(file.size - pos) : BOUNCE;
        if (!block_move(our_linear(bounce), slot_linear(i, pos), n)) memset(bounce, 0, n);
        const uint8_t* p = bounce;
        asm volatile("rep outsb" : "+S"(p), "+c"(n) : "d"(uint16_t(0xE9)) : "memory");
    }
    e9_text("\n@@E\n");
}

// The end of the run: the written files, the status, and the emulator
// told to stop (QEMU's isa-debug-exit at F4h; a magic breakpoint, which
// the Bochs run's debugger answers with quit).
[[noreturn]] void exit_call(uint8_t status) {
    for (int i = 0; i < SLOTS; ++i)
        if (files[i].used && files[i].written) send_file(i);
    e9_text("@@S ");
    e9_hex(state_at_start, 6);
    e9(' ');
    e9_hex(machine_state(), 6);
    e9('\n');
    e9_text("@@L ");
    e9_hex(dos_raised_limits(), 2);
    e9('\n');
    e9_text("@@X ");
    e9_decimal(status);
    e9('\n');
    asm volatile("cli\n\toutb %b0, $0xF4\n\txchgw %%bx, %%bx" : : "a"(uint8_t(0)));
    dos_halt();
}

struct Service {
    uint8_t ah;
    void (*serve)();
};

const Service services[] = {
    {0x02, [] { e9_text("@@T "), e9_hex(uint8_t(dx()), 2), e9('\n'); }},
    {0x09, print_call},
    {0x25, vector_call},
    {0x2A, clock_call},
    {0x2C, clock_call},
    {0x30, [] { ok_ax(0x0005); }},  // DOS 5.0
    {0x35, vector_call},
    {0x3C, create_call},
    {0x3D, name_call},
    {0x3E,
     [] {
         Handle* h = handle_of(bx());
         if (!h || bx() < FIRST_FILE_HANDLE) return fail(E_HANDLE);
         h->file = -1;
         ok();
     }},
    {0x3F, read_call},
    {0x40, write_call},
    {0x41, name_call},
    {0x42, seek_call},
    {0x43, name_call},
    {0x44, ioctl_call},
    {0x48, mem_call},
    {0x49, mem_call},
    {0x4A, mem_call},
    {0x4C, [] { exit_call(al()); }},
    {0x56, name_call},
};

// The image's pack: 16-byte headers (name, size) each followed by the
// file's bytes to the next paragraph; an empty name ends it.
void unpack_files() {
    uint32_t at = PACK_LINEAR;
    for (;;) {
        uint16_t seg = uint16_t(at >> 4);
        char name[13] = {};
        for (int i = 0; i < 12; ++i) name[i] = char(peek(seg, uint16_t(i)));
        if (!name[0]) return;
        uint32_t size = peek16(seg, 12) | uint32_t(peek16(seg, 14)) << 16;
        int file = new_file(name);
        if (file < 0 || size > SLOT_BYTES) {
            report("pack", uint16_t(file));
            exit_call(255);
        }
        for (uint32_t pos = 0; pos < size; pos += BOUNCE) {
            uint16_t n = size - pos < BOUNCE ? uint16_t(size - pos) : BOUNCE;
            block_move(slot_linear(file, pos), at + 16 + pos, n);
        }
        files[file].size = size;
        at += 16 + ((size + 15) & ~15u);
    }
}

}  // namespace

extern "C" void dos_int21() {
    dos_note_program_limits();
    asm volatile("sti");
    for (const Service& s : services) {
        if (s.ah == ah()) {
            s.serve();
            return;
        }
    }
    report("int 21h ax", ax());
    fail(E_FUNCTION);
}

// The memory's end that "@FREEKIB" asks for, if it is there and below the
// machine's own.
void limit_memory() {
    constexpr uint16_t PROGRAM_PARAGRAPHS = 0x1000, DAC_PARAGRAPHS = 48;
    int file = find_file("@FREEKIB");
    if (file < 0) return;
    uint8_t kib[2];
    block_move(our_linear(kib), slot_linear(file, 0), 2);
    files[file].used = false;
    uint32_t end = POOL_START + PROGRAM_PARAGRAPHS + DAC_PARAGRAPHS + uint32_t(kib[0] | kib[1] << 8) * 64;
    if (end < pool_end) pool_end = uint16_t(end);
}

extern "C" [[noreturn]] void dos_main() {
    for (Handle& h : handles) h.file = -1;
    uint16_t kib;
    asm volatile("int $0x12" : "=a"(kib) : : "memory", "cc");
    pool_end = uint16_t(kib * 64);
    unpack_files();
    limit_memory();
    // The program is the pack's first file; like DOS, it gets the largest block.
    uint16_t paras = largest_gap();
    uint16_t psp = mem_alloc(paras);
    if (files[0].size > 0xFF00 || paras < 0x1000) {
        report("program size", uint16_t(files[0].size));
        exit_call(255);
    }
    for (uint16_t i = 0; i < 0x100; ++i) poke(psp, i, 0);
    poke16(psp, 0, 0x20CD);
    poke16(psp, 2, uint16_t(psp + paras));
    poke(psp, 0x81, 0x0D);
    file_read(0, 0, psp, 0x100, uint16_t(files[0].size));
    files[0].used = false;
    asm volatile("cli");
    poke16(0, 0x21 * 4, uint16_t(reinterpret_cast<uintptr_t>(dos_int21_entry)));
    poke16(0, 0x21 * 4 + 2, DOS_SEGMENT);
    asm volatile("sti");
    state_at_start = machine_state();
    dos_run(psp);
}
