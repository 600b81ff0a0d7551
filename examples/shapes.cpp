// Shapes and colour tables: lines, circles, ellipses, polygons by both
// fill rules and a flood fill, drawn once on a backdrop page; then a
// translucent disc, drawn through a blend table built from the palette,
// slides over them. The colours are found by name in the palette at run
// time. Keys: Left/Right move the disc, Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr int16_t BACKDROP_PAGE = 2;

uint8_t colour(uint8_t r, uint8_t g, uint8_t b) { return pal_nearest(&pal_current, r, g, b); }

// sin and cos of whole degrees from the library's quarter-wave table, x 8192.
int32_t sine(int32_t degrees) {
    degrees %= 360;
    if (degrees < 90) return sine_table[size_t(degrees)];
    if (degrees < 180) return sine_table[size_t(180 - degrees)];
    if (degrees < 270) return -sine_table[size_t(degrees - 180)];
    return -sine_table[size_t(360 - degrees)];
}

void draw_scene() {
    scr_box(0, 0, 319, 199, colour(0, 0, 20));
    for (int32_t a = 0; a < 360; a += 12)  // a fan of lines
        scr_line(60, 60, int16_t(60 + 50 * sine(a + 90) / 8192), int16_t(60 + 50 * sine(a) / 8192), colour(63, 63, 0));
    scr_circle(160, 60, 45, colour(63, 63, 63));
    scr_flood_fill(160, 60, colour(50, 0, 0), SHAPE_FOUR_WAY);  // the circle's inside
    scr_fill_ellipse(260, 60, 50, 30, colour(0, 40, 0));
    scr_ellipse(260, 60, 50, 30, colour(63, 63, 63));
    const ShapePoint star[5] = {{60, 110}, {90, 190}, {20, 140}, {100, 140}, {30, 190}};
    scr_fill_polygon(star, 5, SHAPE_EVEN_ODD, colour(0, 40, 63));
    const ShapePoint star2[5] = {{160, 110}, {190, 190}, {120, 140}, {200, 140}, {130, 190}};
    scr_fill_polygon(star2, 5, SHAPE_NON_ZERO, colour(0, 40, 63));
    scr_fill_triangle(230, 190, 310, 190, 270, 115, colour(63, 32, 0));
    scr_rect(0, 0, 319, 199, colour(63, 63, 63));
}

void restore_from_backdrop(int16_t page) {
    scr_set_plane_mask(15);
    scr_set_write_mode(1);
    scr_copy_vram(screen.vram_segment, screen.page_rows[BACKDROP_PAGE][0], screen.page_bytes, screen.vram_segment,
                  screen.page_rows[page][0]);
    scr_set_write_mode(0);
}

void run() {
    scr_init();
    kbd_install();
    pal_read_current();  // the mode's own palette, to find colours in
    ColourTable blend{};
    if (!pal_table_alloc(&blend)) pc_exit(1);
    // Mixes among the mode's first 32 colours (its 16 bright ones and 16
    // greys): 65,536 searches of 32 entries build quickly on any machine.
    pal_make_blend_table(&blend, &pal_current, 128, 0, 31);
    screen.draw_rows = screen.page_rows[BACKDROP_PAGE];
    draw_scene();
    const uint8_t white = colour(63, 63, 63);
    int16_t x = 80, page = 0;
    while (!key_held[KEY_ESC]) {
        if (key_held[KEY_LEFT] && x > 0) x = int16_t(x - 2);
        if (key_held[KEY_RIGHT] && x < 319) x = int16_t(x + 2);
        screen.draw_rows = screen.page_rows[page];
        restore_from_backdrop(page);
        scr_draw_through(&blend);
        scr_fill_circle(x, 100, 35, white);
        scr_draw_through(nullptr);
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    pal_table_free(&blend);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "shapes", run); }
