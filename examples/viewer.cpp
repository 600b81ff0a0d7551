// A picture viewer: PCX, CEL, SED, OVL and BMP files named on the command line,
// before the stand-in's own options (viewer a.pcx b.cel --scale 2).
// A picture wider or taller than the screen is scrolled by the hardware:
// the logical width holds it whole, the arrow keys move the display's start
// address and the pixel panning.
// Keys: arrows scroll, Space shows the next file, Esc ends.
#include <cstdio>
#include <cstring>

#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr int MAX_FILES = 64;

const char* files[MAX_FILES];
int file_count = 0;

uint8_t load(const char* path, Sprite* s) {
    FileName name;
    if (!sys_file_name(&name, path)) return 0;
    const char* dot = std::strrchr(path, '.');
    Palette first, second;
    if (dot && !std::strcmp(dot, ".cel")) return cel_load(&name, s);
    if (dot && !std::strcmp(dot, ".sed")) return sed_load(&name, s);
    if (dot && !std::strcmp(dot, ".ovl")) return ovl_load(&name, s, &first, &second);
    if (dot && !std::strcmp(dot, ".bmp")) {
        const uint8_t status = bmp_load(&name, s);
        return status == BMP_DAMAGED ? LOAD_OK : status;  // a damaged file shows what it holds
    }
    return pcx_load(&name, s);
}

int16_t at_least(int16_t v, int16_t floor) { return v > floor ? v : floor; }

// Shows one picture until Space (false) or Esc (true).
bool view(Sprite* s) {
    int16_t width = scr_set_logical_size(at_least(s->width, 320), at_least(s->height, 200));
    screen.clip_right = int16_t(width - 1);
    screen.clip_bottom = int16_t(screen.page_height - 1);
    screen.draw_rows = screen.page_rows[0];
    scr_fill_rect(0, 0, screen.clip_right, screen.clip_bottom, 0);
    spr_draw(0, 0, s, 0);
    int x = 0, y = 0, max_x = width - 320, max_y = screen.page_height - 200;
    while (!key_held[KEY_ESC] && !key_held[KEY_SPACE]) {
        x += key_held[KEY_RIGHT] - key_held[KEY_LEFT];
        y += key_held[KEY_DOWN] - key_held[KEY_UP];
        x = x < 0 ? 0 : x > max_x ? max_x : x;
        y = y < 0 ? 0 : y > max_y ? max_y : y;
        scr_scroll_to(uint16_t(x), uint16_t(y));  // returns at the next retrace
    }
    bool quit = key_held[KEY_ESC];
    while (key_held[KEY_SPACE]) scr_show_page(screen.line_offsets[y]);
    return quit;
}

void run() {
    scr_init();
    kbd_install();
    for (int i = 0; i < file_count; ++i) {
        Sprite s{};
        if (load(files[i], &s) != LOAD_OK || (rle_unpack_sprite(&s), spr_is_packed(&s))) {
            spr_free(&s);
            continue;  // nothing to show for a file that will not load
        }
        bool quit = view(&s);
        spr_free(&s);
        if (quit) break;
    }
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

// The files come first; the stand-in's options start at the first "-".
int main(int argc, char** argv) {
    int first_option = 1;
    while (first_option < argc && argv[first_option][0] != '-' && file_count < MAX_FILES)
        files[file_count++] = argv[first_option++];
    if (file_count == 0 && (argc < 2 || std::strcmp(argv[1], "--help") != 0)) {
        std::fputs("usage: viewer FILE.pcx|.cel|.sed|.ovl|.bmp ... [options; --help lists them]\n", stderr);
        return 2;
    }
    argv[first_option - 1] = argv[0];
    return host_main(argc - first_option + 1, argv + first_option - 1, "viewer", run);
}
