// The shapes' conformance run: every shape, clipped and not, under the
// logical operations and the bit mask, into a block, through a colour
// table; flood fills; collisions; turned sprites; a BMP saved and read
// back. Built for the stand-in and for DOS; the two dumps must be equal.
//
// "DRAWCONF.DMP" holds the magic "BUMDRAW1", the four pages of the four
// planes (64,000 bytes of each plane), the results (statuses, hit points,
// table entries: RESULTS bytes) and 6 register bytes (Sequencer Map Mask,
// Graphics Controller 3, 4, 5 and 8, and the Sequencer index).
// Needs no data files.
#include "tests/conformance/draw_conformance.h"

#include "bumvga/bumvga.h"
#include "platform/pc.h"

namespace {

constexpr int DUMP_CHUNK = 32;  // a divisor of 64,000: the DOS program has few bytes to spare
constexpr int RESULTS = 64;

int dump = -1;
bool dump_ok = true;
uint8_t chunk[DUMP_CHUNK];
uint8_t results[RESULTS];
int result_count = 0;

void note(uint8_t v) {
    if (result_count < RESULTS) results[result_count++] = v;
}
void note16(int16_t v) {
    note(uint8_t(v));
    note(uint8_t(uint16_t(v) >> 8));
}

void put(const void* bytes, uint16_t n) {
    if (pc_file_write(dump, bytes, n) != n) dump_ok = false;
}

void draw_page(int16_t page) { screen.draw_rows = screen.page_rows[page]; }

void clip_to(int16_t l, int16_t t, int16_t r, int16_t b) {
    screen.clip_left = l;
    screen.clip_top = t;
    screen.clip_right = r;
    screen.clip_bottom = b;
}

// Every kind of shape once, the colours moving on from c.
void all_shapes(uint8_t c) {
    for (int16_t i = 0; i < 24; ++i) scr_line(int16_t(160 - i * 13), int16_t(i * 7 - 20), int16_t(i * 17), int16_t(210 - i * 5), uint8_t(c + i));
    scr_line(-500, 17, 900, 23, uint8_t(c + 1));
    scr_rect(5, 5, 314, 194, uint8_t(c + 2));
    scr_box(30, 150, 75, 190, uint8_t(c + 3));
    scr_hspan(1, 318, 100, uint8_t(c + 4));
    scr_vspan(3, 198, 1, uint8_t(c + 5));
    scr_plot(319, 199, uint8_t(c + 6));
    scr_circle(160, 100, 90, uint8_t(c + 7));
    scr_fill_circle(250, 50, 33, uint8_t(c + 8));
    scr_ellipse(100, 60, 70, 25, uint8_t(c + 9));
    scr_fill_ellipse(60, 130, 20, 55, uint8_t(c + 10));
    const ShapePoint star[5] = {{160, 20}, {207, 165}, {83, 75}, {237, 75}, {113, 165}};
    note(scr_fill_polygon(star, 5, SHAPE_NON_ZERO, uint8_t(c + 11)));
    const ShapePoint zig[7] = {{200, 120}, {330, 140}, {210, 150}, {300, 205}, {180, 170}, {260, 130}, {190, 199}};
    note(scr_fill_polygon(zig, 7, SHAPE_EVEN_ODD, uint8_t(c + 12)));
    scr_triangle(10, 190, 60, 110, 110, 195, uint8_t(c + 13));
    scr_fill_triangle(280, 10, 318, 60, 240, 90, uint8_t(c + 14));
    scr_polygon(zig, 7, uint8_t(c + 15));
}

void shapes_plain_and_clipped() {
    draw_page(0);
    all_shapes(16);
    clip_to(37, 23, 281, 171);
    draw_page(1);
    all_shapes(48);
    clip_to(0, 0, 319, 199);
}

// Exclusive-or against the pixels, then a bit mask against a loaded colour.
void shapes_through_the_write_logic() {
    draw_page(2);
    scr_box(0, 0, 319, 199, 0x35);
    screen.read_before_write = 1;
    scr_set_logic_op(0x18, 0, 0);
    all_shapes(0x80);
    scr_set_logic_op(0, 0, 0);
    screen.read_before_write = 0;
    scr_set_bit_mask(0x0F, 0xA0);
    scr_fill_circle(160, 100, 40, 0xFF);
    scr_line(0, 0, 319, 199, 0x77);
    scr_set_bit_mask(0xFF, 0);
}

void fills_tables_and_sprites() {
    draw_page(3);
    scr_box(0, 0, 319, 199, 1);
    scr_circle(60, 60, 40, 2);
    scr_rect(20, 120, 140, 190, 2);
    scr_line(20, 120, 140, 190, 2);
    note(scr_flood_fill(60, 60, 3, SHAPE_FOUR_WAY));
    note(scr_flood_fill(100, 130, 4, SHAPE_EIGHT_WAY));
    note(scr_flood_fill(300, 10, 5, SHAPE_FOUR_WAY));
    // A blend table among the first sixteen colours of the mode's palette.
    pal_read_current();
    note(pal_nearest(&pal_current, 63, 63, 0));
    note(pal_nearest(&pal_current, 10, 40, 50, 16, 31));
    ColourTable table{};
    note(pal_table_alloc(&table) ? 1 : 0);
    if (!pc_far_is_null(table.rows[0])) {
        pal_make_blend_table(&table, &pal_current, 96, 0, 15);
        note(pal_table_entry(&table, 14, 1));
        note(pal_table_entry(&table, 200, 7));
        scr_draw_through(&table);
        scr_fill_circle(200, 100, 45, 14);
        scr_line(150, 20, 310, 190, 12);
        scr_draw_through(nullptr);
    }
    // A sprite of a pattern with holes: turned, through the table, and
    // against itself.
    Sprite s{uint16_t(24 * 17 + 4), 24, 17, pc_far_alloc(24 * 17)};
    if (pc_far_is_null(s.pixels)) return;
    for (int16_t y = 0; y < 17; ++y)
        for (int16_t x = 0; x < 24; ++x) pc_poke8(pc_far_add(s.pixels, y * 24 + x), uint8_t((x + y) % 5 == 0 ? 0 : 40 + x + y));
    spr_draw_turned(250, 40, &s, 33, BLIT_SCALE_ONE);
    spr_draw_turned(250, 150, &s, -120, 50);
    if (!pc_far_is_null(table.rows[0])) spr_draw_through(150, 150, &s, &table);
    for (uint8_t o = 0; o < 8; ++o) {
        int16_t hx = -1, hy = -1;
        note(spr_collide(100, 100, &s, o, int16_t(110 + o), 104, &s, uint8_t(7 - o), &hx, &hy));
        note16(hx);
        note16(hy);
    }
    note(spr_hit_point(100, 100, &s, 4, 105, 110));
    // A BMP of the sprite saved, read back and drawn.
    FileName name;
    sys_file_name(&name, "DRAWCONF.BMP");
    note(bmp_save(&name, &s, BMP_RLE8));
    Sprite back{};
    note(bmp_load(&name, &back));
    pc_dos_delete_file("DRAWCONF.BMP");
    if (!pc_far_is_null(back.pixels)) spr_draw(10, 10, &back, 0);
    pc_far_free(back.pixels);
    pc_far_free(s.pixels);
    pal_table_free(&table);
}

// A shape into a block, shown on the page.
void shapes_into_a_block() {
    FarPtr block = pc_far_alloc(64 * 40);
    if (pc_far_is_null(block)) return;
    pc_fill(block, 9, 64 * 40);
    scr_draw_to_block(block, 64, 40);
    scr_fill_circle(32, 20, 25, 10);
    scr_line(-5, 39, 70, 0, 11);
    scr_draw_to_page();
    Sprite s{uint16_t(64 * 40 + 4), 64, 40, block};
    draw_page(3);
    spr_draw(250, 150, &s, 0);
    pc_far_free(block);
}

void dump_planes() {
    for (uint8_t plane = 0; plane < 4; ++plane) {
        pc_out16(VGA_GC_INDEX, uint16_t(plane << 8 | VGA_GC_READ_MAP));
        for (uint16_t at = 0; at < 64000; at = uint16_t(at + DUMP_CHUNK)) {
            for (int i = 0; i < DUMP_CHUNK; ++i) chunk[i] = pc_peek8({PC_VGA_SEGMENT, uint16_t(at + i)});
            put(chunk, DUMP_CHUNK);
        }
    }
}

uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc_out8(port, index);
    return pc_in8(uint16_t(port + 1));
}

}  // namespace

int draw_conformance_main() {
    scr_init();
    shapes_plain_and_clipped();
    shapes_through_the_write_logic();
    fills_tables_and_sprites();
    shapes_into_a_block();
    uint8_t regs[6];
    regs[0] = pc_in8(VGA_SEQ_INDEX);
    regs[1] = read_indexed(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    for (int i = 0; i < 4; ++i) regs[2 + i] = read_indexed(VGA_GC_INDEX, uint8_t(i == 3 ? 8 : 3 + i));
    dump = pc_file_open("DRAWCONF.DMP", PC_FILE_CREATE);
    if (dump < 0) {
        pc_console_write("drawconf: cannot write DRAWCONF.DMP\n");
        return 3;
    }
    put("BUMDRAW1", 8);
    dump_planes();
    put(results, RESULTS);
    put(regs, sizeof regs);
    if (!pc_file_close(dump) || !dump_ok) {
        pc_console_write("drawconf: writing DRAWCONF.DMP failed\n");
        return 3;
    }
    scr_text_mode();
    pc_console_write("drawconf: DRAWCONF.DMP written\n");
    return 0;
}
