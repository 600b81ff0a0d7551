// KEPTCHK.COM: the kept sprites' quick draws against the column walk, on
// the machine itself. Every case draws a kept sprite on page 0 and an
// unkept copy of its pixels (which takes the walk) at the same place on
// page 1, both pages alike before; the two pages must then be alike byte
// for byte in every plane, and the Sequencer must be left the same. The
// cases: every sprite of "bumtor.spr" and two made ones at random places,
// cut at every edge of the screen, under the logical operations and the bit
// mask, and a kept sprite freed and its block taken by other pixels.
// Prints the number of cases, or the first that differs, and ends with
// status 1 when any does; with status 3 and "out of memory" when a block
// it needed (a sprite, a copy, a kept form) could not be had.
#include <cstdio>

#include "bumvga/bumvga.h"
#include "platform/pc.h"

// The game's sprites unpacked, their copies and their quick forms: it runs
// in 121 KiB in DOSBox (not in 120), and one more is for a DOS that gives a
// few bytes less.
const uint16_t pc_far_kib_needed = 122;

namespace {

constexpr int BANK = 25;  // the sprites the game keeps
constexpr int RANDOM_CASES = 400;

Sprite bank[32];
Sprite kept[BANK + 2];
Sprite walked[BANK + 2];
int cases = 0;
char line[120];

FarPtr copy_of(const Sprite& s) {
    if (pc_far_is_null(s.pixels)) return FAR_NULL;
    const uint16_t n = uint16_t(s.width * s.height);
    FarPtr p = pc_far_alloc(n);
    if (pc_far_is_null(p)) return p;
    uint8_t buf[256];
    for (uint16_t at = 0; at < n; at = uint16_t(at + sizeof buf)) {
        const uint16_t part = uint16_t(n - at < sizeof buf ? n - at : sizeof buf);
        pc_copy_out(buf, pc_far_add(s.pixels, at), part);
        pc_copy_in(pc_far_add(p, at), buf, part);
    }
    return p;
}

// A w x h sprite with colour 0 in a diagonal band, runs of every length
// and lone pixels.
Sprite made(int16_t w, int16_t h, uint8_t seed) {
    Sprite s{uint16_t(w * h + 4), w, h, pc_far_alloc(uint16_t(w * h))};
    if (pc_far_is_null(s.pixels)) return Sprite{0, w, h, FAR_NULL};
    for (int16_t y = 0; y < h; ++y)
        for (int16_t x = 0; x < w; ++x) {
            uint8_t c = uint8_t(seed + x * 7 + y * 13);
            if ((x + y) % 5 == 0 || (x * y) % 7 == 3) c = 0;
            pc_poke8(pc_far_add(s.pixels, y * w + x), c);
        }
    return s;
}

uint8_t seq_read(uint8_t index) {
    pc_out8(0x3C4, index);
    return pc_in8(0x3C5);
}

bool pages_alike() {
    pc_out8(0x3CE, 4);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        pc_out8(0x3CF, plane);
        for (uint16_t o = 0; o < uint16_t(screen.page_bytes); ++o) {
            const uint16_t a = uint16_t(screen.page_rows[0][0] + o), b = uint16_t(screen.page_rows[1][0] + o);
            if (pc_vram_read8(a) != pc_vram_read8(b)) {
                std::snprintf(line, sizeof line, "plane %u byte %u: %u kept, %u walked\n", plane, o,
                              pc_vram_read8(a), pc_vram_read8(b));
                pc_console_write(line);
                return false;
            }
        }
    }
    return true;
}

// Draws kept and walked alike at (x, y); false, with a line, when the pages
// or the Sequencer differ after.
bool same(const Sprite& k, const Sprite& w, int16_t x, int16_t y, const char* what) {
    ++cases;
    screen.draw_rows = screen.page_rows[0];
    pc_out8(0x3C4, 0);  // an index the draw must set again itself
    spr_draw(x, y, &k, 0);
    const uint8_t index_k = pc_in8(0x3C4), mask_k = seq_read(2);
    screen.draw_rows = screen.page_rows[1];
    pc_out8(0x3C4, 0);
    spr_draw(x, y, &w, 0);
    const uint8_t index_w = pc_in8(0x3C4), mask_w = seq_read(2);
    const bool alike = pages_alike();
    if (!alike || index_k != index_w || mask_k != mask_w) {
        std::snprintf(line, sizeof line, "%s %dx%d at %d,%d: Sequencer %u/%u kept, %u/%u walked\n", what,
                      k.width, k.height, x, y, index_k, mask_k, index_w, mask_w);
        pc_console_write(line);
        return false;
    }
    return true;
}

void fill_pages() {
    for (int16_t p = 0; p < 2; ++p) {
        screen.draw_rows = screen.page_rows[p];
        scr_fill_rect(0, 0, 319, 199, 0x21);
        scr_fill_rect(40, 30, 200, 120, 0x5E);
    }
}

int16_t random_in(int16_t low, int16_t high) { return int16_t(low + pc_rand() % (high - low + 1)); }

bool random_cases(int n) {
    for (int i = 0; i < n; ++i) {
        const int s = pc_rand() % (BANK + 2);
        if (pc_far_is_null(kept[s].pixels)) continue;
        const int16_t x = random_in(int16_t(-kept[s].width), 330), y = random_in(int16_t(-kept[s].height), 210);
        if (!same(kept[s], walked[s], x, y, "random")) return false;
    }
    return true;
}

// Each sprite at each plane, and cut at each edge.
bool edge_cases() {
    for (int s = 0; s < BANK + 2; ++s) {
        if (pc_far_is_null(kept[s].pixels)) continue;
        const int16_t w = kept[s].width, h = kept[s].height;
        const int16_t places[][2] = {{100, 50}, {101, 51}, {102, 52}, {103, 53}, {int16_t(320 - w), int16_t(200 - h)},
                                     {150, int16_t(200 - h / 2)}, {151, 199}, {150, int16_t(-h / 2)},
                                     {int16_t(-w / 2), 90}, {int16_t(320 - w / 2), 90}};
        for (const auto& at : places)
            if (!same(kept[s], walked[s], at[0], at[1], "edge")) return false;
    }
    return true;
}

bool logic_cases() {
    static const uint8_t ops[] = {0x08, 0x10, 0x18};
    for (uint8_t op : ops) {
        scr_set_logic_op(op, 0, 0x3C);
        if (!random_cases(20)) return false;
    }
    scr_set_logic_op(0, 0, 0);
    scr_set_bit_mask(0x0F, 0x21);
    const bool ok = random_cases(20);
    scr_set_bit_mask(0xFF, 0);
    return ok;
}

// A kept sprite's block freed and taken again by other pixels: the draw
// must show the new ones.
bool reuse_case() {
    const Sprite old = kept[BANK];
    pc_far_free(old.pixels);
    kept[BANK] = made(old.width, old.height, 201);
    if (pc_far_equal(kept[BANK].pixels, old.pixels)) pc_console_write("the freed block was taken again\n");
    walked[BANK] = kept[BANK];
    walked[BANK].pixels = copy_of(kept[BANK]);
    return same(kept[BANK], walked[BANK], 60, 60, "reused block");
}

}  // namespace

int main() {
    scr_init();
    FileName name;
    sys_file_name(&name, "bumtor.spr");
    bank_load(0, 31, &name, bank);
    bank_unpack(0, 31, bank, 24);
    for (int i = 0; i < BANK; ++i) kept[i] = bank[i];
    kept[BANK] = made(19, 13, 1);
    kept[BANK + 1] = made(61, 23, 100);
    int kept_count = 0;
    for (int i = 0; i < BANK + 2; ++i) {
        if (pc_far_is_null(kept[i].pixels)) continue;
        walked[i] = kept[i];
        walked[i].pixels = copy_of(kept[i]);
        if (spr_keep(&kept[i])) ++kept_count;
    }
    pc_srand(7);
    fill_pages();
    const bool ok = pc_far_alloc_failures() == 0 && kept_count == BANK + 2 && edge_cases() &&
                    random_cases(RANDOM_CASES) && logic_cases() && reuse_case();
    scr_text_mode();
    if (pc_far_alloc_failures() != 0) {
        pc_console_write("kept blits: out of memory\n");
        return 3;
    }
    std::snprintf(line, sizeof line, "kept blits: %d of %d sprites kept, %d cases, %s\n", kept_count, BANK + 2, cases,
                  ok ? "all alike" : "a case differs");
    pc_console_write(line);
    return ok ? 0 : 1;
}
