// The VGA's memory side: the four planes and latches, the write logic (write
// modes, rotation, logic functions, Set/Reset, Bit Mask, Map Mask) and the
// read modes, the fast-path record the inline accessors go by, and the log
// of CPU accesses.
#include <bit>
#include <cstring>

#include "platform/standin/vga_state.h"

namespace pc_vga {

// Models CPU access to the four VGA planes, turning each byte or word read or written into plane
// data according to the current registers. Register changes call update_fast_path or
// update_map_mask, which condense the state into pc_vga_fast. The slow entry points go through
// read_raw and write_raw, and writes end in store_planes, which merges plane_result into one
// interleaved word. Reads leave their word in pc_vga_latch, and later writes combine with it, so
// the order of reads and writes matters. Logging forces the slow path, where accesses are
// recorded.
std::vector<PcVramAccess> vram_log;
uint32_t vram_log_capacity = 0;
bool vram_logging = false;

namespace {

// Byte lanes of the planes a Map Mask enables.
constexpr uint32_t LANES[16] = {
    0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
    0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};
// Mask 0x05 gives 0x00FF00FF, the bytes of planes 0 and 2.
uint32_t lanes_of(uint8_t mask) { return LANES[mask & 0x0F]; }

}  // namespace

void update_fast_path() {
    uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    pc_vga_fast.lanes = lanes_of(mask);
    bool plain = !vram_logging && !chained();
    // A plain CPU store needs the whole rotate register at 0, since it holds both the rotate count
    // and the logic function.
    bool cpu_store = plain && (vga.gc[VGA_GC_MODE] & VGA_GC_MODE_WRITE) == 0 && vga.gc[VGA_GC_DATA_ROTATE] == 0 &&
                     vga.gc[VGA_GC_BIT_MASK] == 0xFF && (vga.gc[VGA_GC_ENABLE_SET_RESET] & 0x0F) == 0;
    // Write mode 1 ignores rotation, Bit Mask and Set/Reset, so none of them is tested here.
    bool latch_store = plain && (vga.gc[VGA_GC_MODE] & VGA_GC_MODE_WRITE) == 1;
    bool read_plain = plain && (vga.gc[VGA_GC_MODE] & VGA_GC_MODE_READ_COMPARE) == 0;
    pc_vga_fast.read_shift = read_plain ? uint8_t(8 * (vga.gc[VGA_GC_READ_MAP] & 3)) : PC_VGA_READ_SLOW;
    pc_vga_fast.write_kind = cpu_store ? PC_VGA_WRITE_CPU : latch_store ? PC_VGA_WRITE_LATCHES : PC_VGA_WRITE_SLOW;
    // Clearing the lowest set bit leaves 0 only for a single-plane mask: 0x04 & 0x03 is 0, and the
    // trailing zero count gives plane 2.
    if (cpu_store && mask != 0 && (mask & (mask - 1)) == 0) {
        pc_vga_fast.write_kind = PC_VGA_WRITE_ONE_PLANE;
        pc_vga_fast.one_plane = uint8_t(std::countr_zero(unsigned(mask)));
    }
}

// What a new Map Mask changes in the fast path: the lanes, and which of the
// plain CPU stores it is (every other kind is the same for any mask).
void update_map_mask() {
    const uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    pc_vga_fast.lanes = lanes_of(mask);
    const uint8_t kind = pc_vga_fast.write_kind;
    if (kind != PC_VGA_WRITE_CPU && kind != PC_VGA_WRITE_ONE_PLANE) return;
    if (mask != 0 && (mask & (mask - 1)) == 0) {
        pc_vga_fast.write_kind = PC_VGA_WRITE_ONE_PLANE;
        pc_vga_fast.one_plane = uint8_t(std::countr_zero(unsigned(mask)));
    } else {
        pc_vga_fast.write_kind = PC_VGA_WRITE_CPU;
    }
}

// Leaves pc_vga_fast as it was; pc_vga_reset refreshes it later, through pc_vga_set_mode.
void memory_reset() {
    std::memset(planes, 0, sizeof planes);
    pc_vga_latch = 0;
    vram_log.clear();
    vram_logging = false;
}

namespace {

// The & 7 turns the left shift for n = 0 into 0 instead of 8, so v comes back unchanged. Rotating
// 0x01 by 3 gives 0x20.
uint8_t rotate_right(uint8_t v, int n) { return uint8_t((v >> n) | (v << ((8 - n) & 7))); }

uint8_t apply_function(uint8_t data, uint8_t latch) {
    switch ((vga.gc[VGA_GC_DATA_ROTATE] >> 3) & 3) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// What the write logic stores into plane p for a CPU byte, given the latch.
uint8_t plane_result(int p, uint8_t cpu, uint8_t latch) {
    uint8_t mask = vga.gc[VGA_GC_BIT_MASK];
    uint8_t set_reset = (vga.gc[VGA_GC_SET_RESET] >> p) & 1 ? 0xFF : 0x00;
    uint8_t rotated = rotate_right(cpu, vga.gc[VGA_GC_DATA_ROTATE] & 7);
    uint8_t data;
    switch (vga.gc[VGA_GC_MODE] & VGA_GC_MODE_WRITE) {
    // Returns before the logic function and Bit Mask can touch the latch.
    case 1: return latch;
    // Each low CPU bit fills a whole plane byte: 0x05 gives FFh in planes 0 and 2, 0 in the
    // others.
    case 2: data = (cpu >> p) & 1 ? 0xFF : 0x00; break;
    case 3:
        data = set_reset;
        // Here the CPU byte only narrows the Bit Mask: F0h with a rotated 3Ch leaves 30h.
        mask &= rotated;
        break;
    default: data = (vga.gc[VGA_GC_ENABLE_SET_RESET] >> p) & 1 ? set_reset : rotated; break;
    }
    uint8_t f = apply_function(data, latch);
    // Bits outside the mask come from the latch: f = FFh, mask 0Fh and latch A0h store AFh.
    return uint8_t((f & mask) | (latch & ~mask));
}

void store_planes(uint16_t offset, uint8_t cpu, uint8_t plane_mask) {
    uint32_t word = planes[offset];
    for (int p = 0; p < 4; ++p) {
        if (!(plane_mask & (1 << p))) continue;
        // The latch dates from the last read, not from this offset, so a masked write keeps the
        // old bits only if the same word was read first.
        uint8_t latch = uint8_t(pc_vga_latch >> (8 * p));
        uint8_t r = plane_result(p, cpu, latch);
        word = (word & ~(0xFFu << (8 * p))) | (uint32_t(r) << (8 * p));
    }
    planes[offset] = word;
}

uint8_t read_raw(uint16_t offset) {
    if (chained()) {
        int p = offset & 3;
        // Chain-4 takes the plane from the low two offset bits and clears them for the word:
        // 0x1235 is plane 1 of word 0x1234.
        pc_vga_latch = planes[offset & 0xFFFC];
        return uint8_t(pc_vga_latch >> (8 * p));
    }
    pc_vga_latch = planes[offset];
    if (vga.gc[VGA_GC_MODE] & VGA_GC_MODE_READ_COMPARE) {  // read mode 1: colour compare
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; ++p) {
            // Planes whose bit is 0 are left out of the comparison; with all four out, the result
            // stays FFh.
            if (!((vga.gc[VGA_GC_COLOR_DONT_CARE] >> p) & 1)) continue;
            uint8_t want = (vga.gc[VGA_GC_COLOR_COMPARE] >> p) & 1 ? 0xFF : 0x00;
            result &= uint8_t(~(uint8_t(pc_vga_latch >> (8 * p)) ^ want));
        }
        return result;
    }
    return uint8_t(pc_vga_latch >> (8 * (vga.gc[VGA_GC_READ_MAP] & 3)));
}

void write_raw(uint16_t offset, uint8_t value) {
    uint8_t mask = vga.seq[VGA_SEQ_MAP_MASK] & 0x0F;
    if (chained()) {
        int p = offset & 3;
        // The Map Mask still applies under chain-4: if the selected plane is disabled, the word is
        // stored back unchanged.
        store_planes(offset & 0xFFFC, value, uint8_t(mask & (1 << p)));
        return;
    }
    store_planes(offset, value, mask);
}

void log_access(uint16_t offset, uint16_t value, uint8_t width, bool write) {
    // Once the log is full, further accesses are dropped, so it keeps the earliest ones.
    if (vram_logging && vram_log.size() < vram_log_capacity)
        vram_log.push_back(PcVramAccess{offset, value, width, write});
}

}  // namespace

}  // namespace pc_vga

using namespace pc_vga;

uint32_t pc_detail::pc_vga_planes[0x10000];
// Starts on the slow kinds, so accesses before the first update consult the registers.
PcVgaFast pc_detail::pc_vga_fast = {0, PC_VGA_READ_SLOW, PC_VGA_WRITE_SLOW, 0};
uint32_t pc_detail::pc_vga_latch = 0;

uint8_t pc_detail::pc_vga_read_slow(uint16_t offset) {
    uint8_t v = read_raw(offset);
    log_access(offset, v, 8, false);
    return v;
}

void pc_detail::pc_vga_write_slow(uint16_t offset, uint8_t value) {
    log_access(offset, value, 8, true);
    write_raw(offset, value);
}

uint16_t pc_detail::pc_vram_read16(uint16_t offset) {
    // The second offset wraps within 64 Ki: a word at 0xFFFF takes its high byte from 0.
    uint16_t v = uint16_t(read_raw(offset) | (read_raw(uint16_t(offset + 1)) << 8));
    log_access(offset, v, 16, false);
    return v;
}

void pc_detail::pc_vram_write16_slow(uint16_t offset, uint16_t value) {
    // One 16-bit entry covers both byte writes, because write_raw itself does not log.
    log_access(offset, value, 16, true);
    write_raw(offset, uint8_t(value));
    write_raw(uint16_t(offset + 1), uint8_t(value >> 8));
}

// Bypasses registers, latches and log, so inspecting a plane does not disturb later CPU writes.
uint8_t pc_vga_plane_byte(int plane, uint16_t offset) {
    return uint8_t(planes[offset] >> (8 * (plane & 3)));
}

void pc_vga_set_plane_byte(int plane, uint16_t offset, uint8_t value) {
    int shift = 8 * (plane & 3);
    planes[offset] = (planes[offset] & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

void pc_vram_log_start(uint32_t capacity) {
    vram_log.clear();
    vram_log.reserve(capacity);
    vram_log_capacity = capacity;
    vram_logging = true;
    // Without this, the inline accessors could keep their fast kinds and bypass the log.
    update_fast_path();
}

uint32_t pc_vram_log_count() { return uint32_t(vram_log.size()); }
// The pointer holds until the next start or reset; logging never grows past the reserved capacity.
const PcVramAccess* pc_vram_log() { return vram_log.data(); }

// Entries stay readable after the stop; only a new start or a reset clears them.
void pc_vram_log_stop() {
    vram_logging = false;
    update_fast_path();
}
