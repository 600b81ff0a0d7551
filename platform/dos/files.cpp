// Binary files by DOS handle: int 21h 3Ch/3Dh/3Eh/3Fh/40h/41h/42h/43h.
//
// Only files open: a device name (CON, NUL, ...) opens a device, which is
// closed again at once, before a byte moves. Reads and writes into plain far
// memory go straight to DOS at their segment:offset; a run through the VGA
// window or across the end of its segment goes through a small buffer, byte
// by byte into far memory as the stand-in does it.
#include <algorithm>
#include <cstring>

#include "platform/dos/internal.h"

namespace {

constexpr int MAX_HANDLE = 64;
constexpr uint16_t CHUNK = 512;

uint8_t chunk[CHUNK];
bool failed[MAX_HANDLE];  // a write went wrong on this handle
int open_count = 0;

bool is_device(uint16_t h) {
    PcDosRegs r{0x4400, h, 0, 0, false};
    pc_dos_call(&r);
    return r.carry || (r.dx & 0x0080) != 0;
}

bool valid(int h) { return h >= 5 && h < MAX_HANDLE; }

// Read (3Fh) or write (40h) of n bytes at seg:off.
int32_t transfer(uint8_t ah, int h, uint16_t seg, uint16_t off, uint16_t n) {
    uint16_t ax = uint16_t(ah << 8);
    uint8_t carry;
    asm volatile("pushw %%ds\n\tmovw %w5, %%ds\n\tint $0x21\n\tpopw %%ds\n\tsetc %b1"
                 : "+a"(ax), "=q"(carry)
                 : "b"(uint16_t(h)), "c"(n), "d"(off), "r"(seg)
                 : "memory", "cc");
    return carry ? -1 : int32_t(ax);
}

int32_t transfer_near(uint8_t ah, int h, const void* buf, uint16_t n) {
    return transfer(ah, h, pc_dos_psp, pc_dos_near(buf), n);
}

// The whole of n bytes, in pieces DOS can take.
int32_t read_far(int h, FarPtr dst, uint16_t n) {
    if (pc_dos_plain_run(dst, n)) return transfer(0x3F, h, dst.seg, dst.off, n);
    int32_t done = 0;
    while (done < n) {
        uint16_t want = uint16_t(std::min<int32_t>(CHUNK, n - done));
        int32_t got = transfer_near(0x3F, h, chunk, want);
        if (got < 0) return -1;
        pc_copy_in(pc_far_add(dst, done), chunk, uint32_t(got));
        done += got;
        if (got < want) break;
    }
    return done;
}

int32_t write_far(int h, FarPtr src, uint16_t n) {
    if (pc_dos_plain_run(src, n)) return transfer(0x40, h, src.seg, src.off, n);
    int32_t done = 0;
    while (done < n) {
        uint16_t want = uint16_t(std::min<int32_t>(CHUNK, n - done));
        pc_copy_out(chunk, pc_far_add(src, done), want);
        int32_t put = transfer_near(0x40, h, chunk, want);
        if (put < 0) return done > 0 ? done : -1;
        done += put;
        if (put < want) break;
    }
    return done;
}

int32_t note_write(int h, int32_t put, uint16_t n) {
    if (put < int32_t(n)) failed[h] = true;
    return put == 0 && n > 0 ? -1 : put;
}

// 4300h: the attributes of name, or -1 when it is not there.
int32_t attributes(const char* name) {
    PcDosRegs r{0x4300, 0, 0, pc_dos_near(name), false};
    pc_dos_call(&r);
    return r.carry ? -1 : int32_t(r.cx);
}

// Whether the file holds the n bytes at buf from its start. Some drives
// take bytes they cannot keep (a network or host drive that writes them out
// only later, onto a full disk) and report every step done: what they hand
// back is what the disk holds.
bool reads_back(int h, const void* buf, uint16_t n) {
    if (pc_file_seek(h, 0, 0) != 0) return false;
    const uint8_t* want = static_cast<const uint8_t*>(buf);
    for (uint16_t done = 0; done < n;) {
        uint16_t piece = uint16_t(std::min<uint32_t>(CHUNK, n - done));
        if (pc_file_read(h, chunk, piece) != piece || std::memcmp(chunk, want + done, piece) != 0) return false;
        done = uint16_t(done + piece);
    }
    return true;
}

}  // namespace

int pc_file_open(const char* name, int mode) {
    if (open_count >= PC_FILES_OPEN_MAX) return -1;
    PcDosRegs r{};
    switch (mode) {
    case PC_FILE_READ: r = PcDosRegs{0x3D00, 0, 0, pc_dos_near(name), false}; break;
    case PC_FILE_UPDATE: r = PcDosRegs{0x3D02, 0, 0, pc_dos_near(name), false}; break;
    case PC_FILE_CREATE: {
        // A device or a directory by that name is left alone, never created over.
        int32_t attr = attributes(name);
        if (attr >= 0 && (attr & 0x18) != 0) return -1;
        r = PcDosRegs{0x3C00, 0, 0, pc_dos_near(name), false};
        break;
    }
    default: return -1;
    }
    pc_dos_call(&r);
    if (r.carry) return -1;
    int h = r.ax;
    if (!valid(h) || is_device(uint16_t(h))) {
        PcDosRegs c{0x3E00, uint16_t(h), 0, 0, false};
        pc_dos_call(&c);
        return -1;
    }
    failed[h] = false;
    ++open_count;
    return h;
}

int32_t pc_file_read(int h, void* buf, uint16_t n) {
    if (!valid(h)) return -1;
    return transfer_near(0x3F, h, buf, n);
}

int32_t pc_file_read_far(int h, FarPtr dst, uint16_t n) {
    if (!valid(h)) return -1;
    return read_far(h, dst, n);
}

int32_t pc_file_write(int h, const void* buf, uint16_t n) {
    if (!valid(h)) return -1;
    return note_write(h, transfer_near(0x40, h, buf, n), n);
}

int32_t pc_file_write_far(int h, FarPtr src, uint16_t n) {
    if (!valid(h)) return -1;
    return note_write(h, write_far(h, src, n), n);
}

int32_t pc_file_seek(int h, int32_t offset, int whence) {
    if (!valid(h) || whence < 0 || whence > 2) return -1;
    PcDosRegs r{uint16_t(0x4200 | whence), uint16_t(h), uint16_t(uint32_t(offset) >> 16), uint16_t(offset), false};
    pc_dos_call(&r);
    if (r.carry) return -1;
    uint32_t at = uint32_t(r.dx) << 16 | r.ax;
    return at > 0x7FFFFFFFu ? -1 : int32_t(at);
}

bool pc_file_close(int h) {
    if (!valid(h)) return false;
    PcDosRegs r{0x3E00, uint16_t(h), 0, 0, false};
    pc_dos_call(&r);
    if (r.carry) return false;
    --open_count;
    return !failed[h];
}

// DOS renames only onto a free name: replacing a file that way would delete
// it first and leave no file at all, should the power fail in between. A
// file that is there is changed in place instead (for a small file one
// sector written), and one is created only where there is none. A
// read-only, hidden, system or directory entry in name's place stays. A
// file created here that did not take the bytes (a full disk), or does not
// give them back, is deleted again: there was no file before, and there is
// none after.
bool pc_file_save(const char* name, const void* buf, uint16_t n) {
    int32_t attr = attributes(name);
    if (attr >= 0 && (attr & 0x1F) != 0) return false;
    bool created = attr < 0;
    int h = pc_file_open(name, created ? PC_FILE_CREATE : PC_FILE_UPDATE);
    if (h < 0) return false;
    bool ok = pc_file_write(h, buf, n) == int32_t(n) && pc_file_write(h, buf, 0) == 0 && reads_back(h, buf, n);
    ok = pc_file_close(h) && ok;
    if (!ok && created) pc_dos_delete_file(name);
    return ok;
}

// One program at a time runs on DOS: there is no one to lock out.
bool pc_file_lock(const char*) { return true; }
void pc_file_unlock() {}
