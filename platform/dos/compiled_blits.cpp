// Kept blocks as compiled sprites: each kept block becomes, for each of its
// four column classes (the source columns 4m + k that share a plane), a far
// routine of immediate stores, one instruction for every opaque pixel or
// pair of opaque pixels side by side in the plane. A blit enables the plane
// of each class once and calls its routine; transparent pixels cost nothing.
// The routines store the rows from the bottom up, and a table at the start
// of the block tells where each row's stores begin, so that a blit cut off
// at the bottom (a target sinking below the screen's edge) starts lower down
// in the same code.
//
// Everything stays in real mode's own terms: the routines live in far heap
// blocks and run with CS their segment and DS the VGA segment, addressing
// by DI plus an 8- or 16-bit displacement; the pixels and the table are
// read through the seam's block moves.
#include "platform/dos/compiled_blits.h"

#include "platform/dos/internal.h"

namespace {

constexpr int KEPT_SLOTS = 64;  // a power of 2; the game keeps 25
constexpr int16_t KEPT_WIDTH_MAX = 320;
constexpr uint16_t FREE_SLOT = 0;       // segment of a slot never used
constexpr uint16_t GONE_SLOT = 0xFFFF;  // segment of a slot forgotten

// Where the stores of a row of a class begin, and what DI must hold there,
// less the blit's first plane byte of the class. The block starts with one
// of these for each row and class: row r's four at 16 r.
struct RowEntry {
    uint16_t code;
    uint16_t di;
};
constexpr uint16_t ENTRY_ROW_BYTES = 4 * sizeof(RowEntry);

struct Kept {
    FarPtr src;
    int16_t width, height;
    uint16_t row_bytes;
    uint16_t code_seg;
    RowEntry whole[4];  // the bottom row's, for a blit of the whole block
};

Kept kept[KEPT_SLOTS];

unsigned slot_of(uint16_t seg) { return (seg ^ (seg >> 6)) & (KEPT_SLOTS - 1); }

// The slots from seg's own on, each once at most, until stop says so: the
// slot it stopped at, or null.
template <typename Stop>
Kept* probe(uint16_t seg, Stop stop) {
    for (unsigned i = slot_of(seg), n = 0; n < KEPT_SLOTS; i = (i + 1) & (KEPT_SLOTS - 1), ++n)
        if (stop(kept[i])) return &kept[i];
    return nullptr;
}

// A block is kept between its own slot and the first slot never used.
Kept* find_kept(FarPtr src) {
    Kept* k = probe(src.seg, [&](const Kept& at) { return at.src.seg == FREE_SLOT || pc_far_equal(at.src, src); });
    return k != nullptr && k->src.seg != FREE_SLOT ? k : nullptr;
}

Kept* free_slot_for(uint16_t seg) {
    return probe(seg, [](const Kept& at) { return at.src.seg == FREE_SLOT || at.src.seg == GONE_SLOT; });
}

// Machine code, counted in a first pass and written into the far block in
// a second, through a near buffer.
struct Emitter {
    FarPtr out;  // null while counting
    uint32_t size;
    uint16_t held;
    uint8_t buf[128];
};

void flush(Emitter& e) {
    if (!pc_far_is_null(e.out) && e.held > 0)
        pc_copy_in(pc_far_add(e.out, int32_t(e.size - e.held)), e.buf, e.held);
    e.held = 0;
}

void emit(Emitter& e, uint8_t byte) {
    if (e.held == sizeof e.buf) flush(e);
    e.buf[e.held++] = byte;
    ++e.size;
}

void emit16(Emitter& e, uint16_t word) {
    emit(e, uint8_t(word));
    emit(e, uint8_t(word >> 8));
}

// mov byte/word [di + disp], imm: C6/C7 with ModRM mod 00/01/10, r/m 101.
void emit_store(Emitter& e, int32_t disp, bool word, uint8_t low, uint8_t high) {
    emit(e, word ? 0xC7 : 0xC6);
    if (disp == 0) {
        emit(e, 0x05);
    } else if (disp >= -128 && disp <= 127) {
        emit(e, 0x45);
        emit(e, uint8_t(disp));
    } else {
        emit(e, 0x85);
        emit16(e, uint16_t(disp));
    }
    emit(e, low);
    if (word) emit(e, high);
}

// add di, imm: 83 C7 ib for a sign-extended byte, 81 C7 iw otherwise.
void emit_add_di(Emitter& e, int32_t delta) {
    if (delta >= -128 && delta <= 127) {
        emit(e, 0x83);
        emit(e, 0xC7);
        emit(e, uint8_t(delta));
    } else {
        emit(e, 0x81);
        emit(e, 0xC7);
        emit16(e, uint16_t(delta));
    }
}

// The routine of class cls, rows from the bottom up, ending in retf. DI
// moves up with the rows so that stores take a byte displacement: when a
// row does not reach from DI, DI is moved to put that row's last byte at
// +127, which serves the rows above it too while they fit.
void emit_class(Emitter& e, const Kept& k, int16_t cls, uint8_t* row) {
    const int32_t last_column = (k.width - 1) >> 2;
    int32_t base = 0;
    for (int16_t r = int16_t(k.height - 1); r >= 0; --r) {
        if (!pc_far_is_null(e.out)) {
            const RowEntry entry{uint16_t(e.size), uint16_t(base)};
            pc_copy_in(pc_far_add(e.out, int32_t(r) * ENTRY_ROW_BYTES + cls * int32_t(sizeof entry)), &entry,
                       sizeof entry);
        }
        pc_copy_out(row, pc_far_add(k.src, int32_t(r) * k.width), uint16_t(k.width));
        const int32_t row_start = int32_t(r) * k.row_bytes;
        for (int16_t c = cls; c < k.width; c = int16_t(c + 4)) {
            if (row[c] == 0) continue;
            const bool pair = c + 4 < k.width && row[c + 4] != 0;
            const int32_t at = row_start + (c >> 2);
            if (at - base < -128 || at - base > 127) {
                const int32_t moved = row_start + last_column - 127;
                emit_add_di(e, moved - base);
                base = moved;
            }
            emit_store(e, at - base, pair, row[c], pair ? row[c + 4] : 0);
            if (pair) c = int16_t(c + 4);
        }
    }
    emit(e, 0xCB);  // retf
}

// Both passes: the table, then the four routines; the size of it all.
uint32_t emit_all(Emitter& e, const Kept& k, uint8_t* row) {
    e.size = uint32_t(k.height) * ENTRY_ROW_BYTES;
    for (int16_t cls = 0; cls < 4; ++cls) emit_class(e, k, cls, row);
    flush(e);
    return e.size;
}

// A far call of a class routine with DS at the VGA segment and DI at the
// routine's first plane byte. The far pointer is read from the stack, so
// that the change of DS does not touch it.
void call_class(uint16_t seg, uint16_t entry, uint16_t di) {
    uint32_t edi = di;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %w1\n\t"
        "pushw %w2\n\t"
        "movw %%sp, %%bx\n\t"
        "pushw %3\n\t"
        "popw %%ds\n\t"
        "lcallw *%%ss:(%%bx)\n\t"
        "addw $4, %%sp\n\t"
        "popw %%ds"
        : "+D"(edi)
        : "r"(seg), "r"(entry), "i"(PC_VGA_SEGMENT)
        : "ebx", "memory", "cc");
}

bool blit_kept(const PcKeptBlit& b);
void forget_kept(uint16_t seg);

}  // namespace

bool (*pc_dos_blit_kept)(const PcKeptBlit& blit) = nullptr;
void (*pc_dos_forget_kept)(uint16_t seg) = nullptr;

bool pc_blit_keep(FarPtr pixels, int16_t width, int16_t height, uint16_t row_bytes) {
    if (pc_far_is_null(pixels) || width < 1 || width > KEPT_WIDTH_MAX || height < 1 || row_bytes == 0) return false;
    if (uint32_t(pixels.off) + uint32_t(width) * uint32_t(height) > 0x10000u) return false;
    if (const Kept* k = find_kept(pixels))  // kept already, perhaps for other blits
        return k->width == width && k->height == height && k->row_bytes == row_bytes;
    Kept* slot = free_slot_for(pixels.seg);
    if (slot == nullptr) return false;
    Kept k{pixels, width, height, row_bytes, 0, {}};
    uint8_t row[KEPT_WIDTH_MAX];
    Emitter count{FAR_NULL, 0, 0, {}};
    const uint32_t size = emit_all(count, k, row);
    if (size > 0xFFFFu) return false;
    FarPtr code = pc_far_alloc(size);
    if (pc_far_is_null(code)) return false;
    Emitter write{code, 0, 0, {}};
    emit_all(write, k, row);
    k.code_seg = code.seg;
    pc_copy_out(k.whole, FarPtr{code.seg, uint16_t((height - 1) * ENTRY_ROW_BYTES)}, sizeof k.whole);
    *slot = k;
    pc_dos_blit_kept = blit_kept;
    pc_dos_forget_kept = forget_kept;
    return true;
}

namespace {

// The whole block, or its first rows. A blit that would wrap round the end
// of video memory's 64 KiB is left to the walk.
bool blit_kept(const PcKeptBlit& b) {
    const Kept* k = find_kept(b.src);
    if (k == nullptr || b.stride != k->width || b.cols != k->width || b.rows > k->height ||
        b.row_bytes != k->row_bytes)
        return false;
    const uint32_t last = uint32_t(b.rows - 1) * b.row_bytes + uint32_t((b.cols - 1) >> 2) + 1;
    if (b.dst + last > 0xFFFFu) return false;
    RowEntry cut[4];
    const RowEntry* entries = k->whole;
    if (b.rows < k->height) {
        pc_copy_out(cut, FarPtr{k->code_seg, uint16_t((b.rows - 1) * ENTRY_ROW_BYTES)}, sizeof cut);
        entries = cut;
    }
    for (uint8_t cls = 0; cls < 4; ++cls) {
        const uint8_t plane = uint8_t(b.plane + cls);
        pc_out16(VGA_SEQ_INDEX, uint16_t(pc_plane_mask(plane) << 8 | VGA_SEQ_MAP_MASK));
        call_class(k->code_seg, entries[cls].code, uint16_t(b.dst + (plane >> 2) + entries[cls].di));
    }
    // The walk ends on the mask of the plane after its last column.
    pc_out16(VGA_SEQ_INDEX, uint16_t(pc_plane_mask(unsigned(b.plane) + unsigned(b.cols)) << 8 | VGA_SEQ_MAP_MASK));
    return true;
}

void forget_kept(uint16_t seg) {
    probe(seg, [&](Kept& k) {
        if (k.src.seg == FREE_SLOT) return true;
        if (k.src.seg == seg) {
            const uint16_t code = k.code_seg;
            k.src.seg = GONE_SLOT;
            pc_far_free(FarPtr{code, 0});
        }
        return false;
    });
}

}  // namespace
