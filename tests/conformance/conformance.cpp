// The conformance run: every drawing, text, storage, palette and display
// operation of the library on fixed inputs, then the machine's state in a
// file. Built for the stand-in and for DOS; the two files must be equal.
//
// "CONFORM.DMP" holds, in order: the magic "BUMCONF1", the DAC after each
// of 13 palette steps (768 bytes each), the four planes (65,536 bytes each,
// plane 0 first), the final DAC, and 61 register bytes (see
// dump_registers).
// The game's "bumtor.spr" and "buback.pcx" must be in the current directory.
#include "tests/conformance/conformance.h"

#include <cstring>

#include "bumvga/bumvga.h"
#include "platform/pc.h"

namespace {

constexpr int DUMP_CHUNK = 256;  // small: the DOS program shares one segment with its stack
constexpr int BANK_SPRITES = 32;

int dump = -1;
bool dump_ok = true;
bool round_trips_ok = true;
uint8_t chunk[DUMP_CHUNK];
Sprite bank[BANK_SPRITES];
Sprite background[2];
Sprite made[4];

void put(const void* bytes, uint16_t n) {
    if (pc_file_write(dump, bytes, n) != n) dump_ok = false;
}

FileName name_of(const char* text) {
    FileName name;
    sys_file_name(&name, text);
    return name;
}

// A w x h sprite of a fixed pattern, with colour 0 in a diagonal band so
// that transparency shows.
Sprite make_sprite(int16_t w, int16_t h, uint8_t seed) {
    uint16_t n = uint16_t(w * h);
    Sprite s{uint16_t(n + 4), w, h, pc_far_alloc(n)};
    if (pc_far_is_null(s.pixels)) return Sprite{0, w, h, FAR_NULL};
    for (int16_t y = 0; y < h; ++y) {
        for (int16_t x = 0; x < w; ++x) {
            uint8_t c = uint8_t(seed + x * 7 + y * 13);
            if ((x + y) % 5 == 0) c = 0;
            pc_poke8(pc_far_add(s.pixels, y * w + x), c);
        }
    }
    return s;
}

void draw_page(int16_t page) { screen.draw_rows = screen.page_rows[page]; }

void draw_orientations() {
    for (uint16_t o = 0; o < BLIT_ORIENTATIONS; ++o) {
        spr_draw(int16_t(4 + o * 30), 4, &made[0], o);
        spr_draw_noclip(int16_t(4 + o * 30), 30, &made[1], o);
    }
    screen.blit_opaque = 1;
    for (uint16_t o = 0; o < BLIT_ORIENTATIONS; ++o) spr_draw(int16_t(4 + o * 30), 56, &made[0], o);
    screen.blit_opaque = 0;
    // Clipped on every side.
    spr_draw(-7, 80, &made[0], 0);
    spr_draw(310, 82, &made[0], 5);
    spr_draw(150, -9, &made[1], 3);
    spr_draw(160, 192, &made[1], 6);
}

void draw_scaled() {
    static const int16_t factors[][2] = {{16, 16}, {45, 32}, {32, 70}, {80, 24}, {9, 9}};
    int16_t x = 2;
    for (const auto& f : factors) {
        for (uint16_t flags = 0; flags < 4; ++flags) {
            spr_draw_scaled(x, int16_t(100 + flags * 24), &made[0], f[0], f[1], flags);
        }
        x = int16_t(x + 44);
    }
    spr_draw_scaled_centred(250, 120, &made[1], 50, 40, BLIT_FLIP_X);
    spr_draw_scaled_bottom(280, 150, &made[1], 20, 60, BLIT_FLIP_Y);
    spr_draw_sized_noclip(230, 170, &made[0], 37, 21, BLIT_FLIP_X | BLIT_FLIP_Y);
    spr_draw_scaled(-20, 185, &made[0], 64, 64, 0);
    spr_draw_scaled(300, -10, &made[0], 64, 48, BLIT_FLIP_X);
}

void draw_rotated_and_mosaic() {
    static const int16_t angles[] = {384, 450, 500, 200, 700, 1000, -384, -100, 30};
    int16_t x = 20;
    for (int16_t a : angles) {
        spr_draw_rotated(x, 30, &made[0], a);
        spr_draw_rotated(x, 70, &bank[12], a);
        x = int16_t(x + 34);
    }
    static const uint8_t blocks[] = {0, 2, 3, 5, 8};
    x = 4;
    for (uint8_t b : blocks) {
        spr_draw_mosaic(x, 110, &made[1], b);
        spr_draw_mosaic(x, 150, &bank[25], b);
        x = int16_t(x + 50);
    }
    spr_draw_mosaic(-10, 185, &made[0], 3);
}

// Text in both fonts: over what is there and on cells of its own, lines
// that start again at x, a byte without a glyph, cut at each edge of a clip
// rectangle, and once with each pixel read before it is written.
void draw_text() {
    txt_draw(60, 4, "Score 0123\n~{ok}!", &txt_font_8x8, 15);
    txt_draw_on(200, 20, "Hi\x7f", &txt_font_8x16, 14, 1);
    const int16_t left = screen.clip_left, top = screen.clip_top;
    const int16_t right = screen.clip_right, bottom = screen.clip_bottom;
    screen.clip_left = 41;
    screen.clip_top = 51;
    screen.clip_right = 138;
    screen.clip_bottom = 88;
    txt_draw_on(36, 46, "EDGES\nat\nall four sides", &txt_font_8x16, 2, 9);
    screen.read_before_write = 1;
    txt_draw(100, 80, "read", &txt_font_8x8, 4);
    screen.read_before_write = 0;
    screen.clip_left = left;
    screen.clip_top = top;
    screen.clip_right = right;
    screen.clip_bottom = bottom;
}

// Captures of what was drawn, drawn again elsewhere: raw and packed.
void capture_and_redraw() {
    Sprite grab{0, 0, 0, FAR_NULL};
    Sprite packed{0, 0, 0, FAR_NULL};
    spr_grab(10, 100, &grab, 60, 40);
    spr_grab_packed(10, 100, &packed, 60, 40);
    draw_page(3);
    spr_draw(0, 0, &grab, 0);
    spr_draw_packed(70, 0, &packed, 0);
    spr_draw_packed(140, 0, &packed, 3);
    spr_draw_packed_scaled(210, 0, &packed, 40, 24, BLIT_FLIP_X);
    spr_free(&grab);
    spr_free(&packed);
}

void draw_bank() {
    for (int i = 0; i < BANK_SPRITES; ++i) {
        if (i == 1) continue;  // record 1 is never filled
        spr_draw(int16_t((i % 8) * 40), int16_t((i / 8) * 50), &bank[i], uint16_t(i % 8));
    }
}

void fills_and_logic() {
    scr_fill_rect(5, 150, 60, 190, 77);
    scr_fill_rect(58, 140, 3, 145, 78);  // corners given the other way round
    scr_fill_rect(-20, 195, 400, 230, 79);
    for (int16_t i = 0; i < 40; ++i) scr_put_pixel(int16_t(100 + i), int16_t(150 + i / 2), uint8_t(i * 3));
    scr_fill_bytes(screen.vram_segment, uint16_t(screen.draw_rows[160] + 30), 40, 0xA5);

    // Logical operations against the latches, then the bit mask.
    static const uint8_t ops[] = {0x08, 0x10, 0x18};
    int16_t x = 120;
    for (uint8_t op : ops) {
        scr_set_logic_op(op, 0, 0x3C);
        spr_draw(x, 150, &made[1], 0);
        scr_fill_rect(x, 180, int16_t(x + 20), 190, 0x5A);
        x = int16_t(x + 40);
    }
    scr_set_logic_op(0, 0, 0);
    scr_set_bit_mask(0x0F, 0x21);
    spr_draw(250, 150, &made[0], 0);
    scr_set_bit_mask(0xFF, 0);
}

// The latch copy the game uses: page 2 onto page 3 in write mode 1, then
// drawing on the copy.
void latch_copy() {
    scr_set_plane_mask(15);
    scr_set_write_mode(1);
    scr_copy_vram(screen.vram_segment, screen.page_rows[2][0], uint16_t(screen.page_bytes / 2),
                  screen.vram_segment, uint16_t(screen.page_rows[3][0] + screen.page_bytes / 2));
    scr_set_write_mode(0);
}

// Each file format saved and read back, and what came back drawn.
void storage_round_trips() {
    Sprite part{0, 0, 0, FAR_NULL};
    draw_page(2);
    spr_grab(100, 60, &part, 48, 30);
    FileName pcx = name_of("CONF1.PCX"), cel = name_of("CONF2.CEL"), sed = name_of("CONF3.SED");
    FileName spr = name_of("CONF4.SPR"), pal = name_of("CONF5.PAL");
    Sprite saved[3] = {made[0], part, made[1]};
    const uint8_t statuses[] = {pcx_save(&pcx, &part), cel_save(&cel, &part), sed_save(&sed, &part),
                                bank_save(0, 2, &spr, saved), pal_save(&pal)};
    for (uint8_t status : statuses) {
        if (status != SAVE_OK) {
            pc_console_write("conform: a saver did not report its file written\n");
            round_trips_ok = false;
        }
    }

    Sprite back[6] = {};
    pal_auto_apply = 0;
    pcx_load(&pcx, &back[0]);
    rle_unpack_sprite(&back[0]);
    cel_load(&cel, &back[1]);
    sed_load(&sed, &back[2]);
    bank_load(0, 2, &spr, &back[3]);
    pal_auto_apply = 1;
    // The savers pack; what comes back packed is drawn raw.
    for (Sprite& s : back) rle_unpack_sprite(&s);
    draw_page(3);
    for (int i = 0; i < 6; ++i) spr_draw(int16_t(i * 52), 170, &back[i], 0);
    bank_free(0, 5, back);
    spr_free(&part);
    // The palette saved above comes back over one that differs from it.
    Palette saved_palette = pal_current;
    for (int i = 0; i < 48; ++i) pal_current.rgb[i] = uint8_t(63 - pal_current.rgb[i] % 64);
    pal_dac_write_all(&pal_current);
    pal_load(&pal);
    if (std::memcmp(&pal_current, &saved_palette, sizeof saved_palette) != 0) {
        pc_console_write("conform: the palette file did not come back\n");
        round_trips_ok = false;
    }
    const FileName* files[] = {&pcx, &cel, &sed, &spr, &pal};
    for (const FileName* f : files) pc_dos_delete_file(f->text);
}

void dump_dac() {
    Palette p;
    pal_dac_read_all(&p);
    put(p.rgb, sizeof p.rgb);
}

void palette_steps() {
    Palette start;
    pal_dac_read_all(&start);
    pal_scale_range(0, 127, 100);
    dump_dac();
    pal_scale_range(128, 255, 0);
    dump_dac();
    Palette other;
    for (int i = 0; i < 768; ++i) other.rgb[i] = uint8_t((i * 5) & 63);
    pal_blend(&start, &other, 77);
    dump_dac();
    pal_blend(&start, &other, 255);
    dump_dac();
    pal_grey_range(16, 200, 1);
    dump_dac();
    pal_grey_range(16, 200, 0);
    dump_dac();
    pal_current_to_work();
    for (int i = 0; i < 5; ++i) pal_rotate(249, 254, 0);
    dump_dac();
    pal_fade_out(0, 255, 64);
    dump_dac();
    pal_fade_in(0, 255, 85);
    dump_dac();
    pal_fade_to(&other, 0);
    dump_dac();
    pal_fade_back(&other, 128);
    dump_dac();
    pal_dac_set_entry(7, 63, 1, 2);
    pal_dac_write_range(250, 255, &other);
    dump_dac();
    // A flip that uploads colours with it, then the page and the panning
    // the registers are dumped with.
    scr_show_page_palette(screen.page_rows[0][0], 240, 8, other.rgb + 30);
    dump_dac();
    scr_show_page(screen.page_rows[1][0]);
    scr_scroll_to(3, 10);
}

void dump_planes() {
    pc_out8(0x3CE, 5);
    pc_out8(0x3CF, 0x40);  // read mode 0, 256-colour shift as mode 13h has it
    for (uint8_t plane = 0; plane < 4; ++plane) {
        pc_out8(0x3CE, 4);
        pc_out8(0x3CF, plane);
        for (uint32_t off = 0; off < 0x10000u; off += DUMP_CHUNK) {
            for (int i = 0; i < DUMP_CHUNK; ++i) chunk[i] = pc_peek8(FarPtr{PC_VGA_SEGMENT, uint16_t(off + i)});
            put(chunk, DUMP_CHUNK);
        }
    }
}

uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc_out8(port, index);
    return pc_in8(uint16_t(port + 1));
}

// Miscellaneous Output, Sequencer 1-4, CRTC 0-18h, Graphics 0-8, Attribute
// 0-14h and the DAC's pixel mask. The Sequencer's Reset register is the
// BIOS's alone, and DOSBox reads it as 0 where a VGA gives back the 03h its
// BIOS wrote.
void dump_registers() {
    uint8_t regs[1 + 4 + 25 + 9 + 21 + 1];
    int n = 0;
    regs[n++] = pc_in8(0x3CC);
    for (uint8_t i = 1; i < 5; ++i) regs[n++] = read_indexed(0x3C4, i);
    for (uint8_t i = 0; i < 25; ++i) regs[n++] = read_indexed(0x3D4, i);
    for (uint8_t i = 0; i < 9; ++i) regs[n++] = read_indexed(0x3CE, i);
    for (uint8_t i = 0; i < 21; ++i) {
        pc_in8(0x3DA);
        pc_out8(0x3C0, uint8_t(0x20 | i));  // keep the display on
        regs[n++] = pc_in8(0x3C1);
    }
    pc_in8(0x3DA);
    regs[n++] = pc_in8(0x3C6);
    put(regs, uint16_t(n));
}

// Whatever the run drew with too little memory (a picture not loaded, a
// sprite not made or not unpacked) is not what it must dump.
int out_of_memory() {
    pc_console_write("conform: out of memory\n");
    return 5;
}

}  // namespace

int conformance_main() {
    scr_init();
    FileName sprites = name_of("bumtor.spr"), picture = name_of("buback.pcx");
    bank_load(0, BANK_SPRITES - 1, &sprites, bank);
    pcx_load(&picture, &background[0]);
    if (pc_far_alloc_failures() != 0) return out_of_memory();
    if (pc_far_is_null(bank[0].pixels) || pc_far_is_null(background[0].pixels)) {
        pc_console_write("conform: the game's data files are missing\n");
        return 2;
    }
    bank_unpack(0, BANK_SPRITES - 1, bank, 24);
    rle_unpack_sprite(&background[0]);
    made[0] = make_sprite(19, 13, 1);
    made[1] = make_sprite(24, 17, 100);

    draw_page(2);
    spr_draw(0, 0, &background[0], 0);
    draw_page(0);
    draw_orientations();
    draw_scaled();
    draw_page(1);
    draw_rotated_and_mosaic();
    draw_text();
    capture_and_redraw();
    draw_page(1);
    fills_and_logic();
    latch_copy();
    draw_page(3);
    draw_bank();
    storage_round_trips();
    if (pc_far_alloc_failures() != 0) return out_of_memory();

    dump = pc_file_open("CONFORM.DMP", PC_FILE_CREATE);
    if (dump < 0) {
        pc_console_write("conform: cannot write CONFORM.DMP\n");
        return 3;
    }
    put("BUMCONF1", 8);
    palette_steps();
    dump_planes();
    dump_dac();
    dump_registers();
    if (!pc_file_close(dump) || !dump_ok) {
        pc_dos_delete_file("CONFORM.DMP");  // a dump cut short must not pass for one
        pc_console_write("conform: writing CONFORM.DMP failed\n");
        return 3;
    }
    scr_text_mode();
    pc_console_write("conform: CONFORM.DMP written\n");
    return round_trips_ok ? 0 : 4;
}
