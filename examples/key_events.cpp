// Key events and typed text: a line to type into, the last key events, and
// Space counted three ways once a frame: by key_held alone (which misses a
// tap that begins and ends between two frames), by its latch and by the
// event queue (which see every one). The program asks the front ends for
// no convenience, so every key is its own: A is A. Esc ends, and the
// counts, the text and the keys pressed go to the console.
#include <cstdio>

#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t INK = 15, DIM = 7, BACK = 1;  // colours of the mode's own palette
constexpr int LOG_LINES = 10;
constexpr int KEYS_KEPT = 24;

struct Counts {
    int held_seen, latched, queued;
};

Counts space;
char field[36] = "";
char log_lines[LOG_LINES][40];
int log_next;
char pressed[KEYS_KEPT * 3 + 1];  // the fresh presses' codes, "1e 1f "
int pressed_count;

void note_event(const KeyEvent& e) {
    const bool press = e.flags & KBD_EVENT_PRESSED;
    std::snprintf(log_lines[log_next], sizeof log_lines[0], "%s %s%02x %c%s%s", press ? "make " : "break",
                  (e.flags & KBD_EVENT_EXTENDED) ? "E0 " : "   ", e.code, e.ch >= 32 && e.ch < 127 ? e.ch : ' ',
                  (e.flags & KBD_EVENT_REPEAT) ? " repeat" : "", (e.modifiers & KBD_MOD_SHIFT) ? " shift" : "");
    log_next = (log_next + 1) % LOG_LINES;
    if (!press || (e.flags & KBD_EVENT_REPEAT)) return;
    if (e.code == KEY_SPACE) ++space.queued;
    else if (e.code != KEY_ESC && pressed_count < KEYS_KEPT)
        std::snprintf(pressed + 3 * pressed_count++, 4, "%02x ", e.code);
}

void draw(bool esc_down) {
    scr_fill_rect(0, 0, 319, 199, BACK);
    txt_draw(8, 6, "Type:", &txt_font_8x8, DIM);
    txt_draw(56, 6, field, &txt_font_8x8, INK);
    char line[48];
    std::snprintf(line, sizeof line, "Space: held %d  latched %d  queued %d", space.held_seen, space.latched,
                  space.queued);
    txt_draw(8, 22, line, &txt_font_8x8, INK);
    for (int i = 0; i < LOG_LINES; ++i)
        txt_draw(8, int16_t(40 + 12 * i), log_lines[(log_next + i) % LOG_LINES], &txt_font_8x8, DIM);
    txt_draw(8, 186, esc_down ? "Bye" : "Esc ends", &txt_font_8x8, DIM);
}

void run() {
    scr_init();
    kbd_install();
    kbd_flush();
    bool space_was_held = false;
    bool esc = false;
    for (int16_t page = 0; !esc; page ^= 1) {
        // Once a frame, as a game looks at its keys.
        if (key_held[KEY_SPACE] && !space_was_held) ++space.held_seen;
        space_was_held = key_held[KEY_SPACE];
        space.latched += kbd_was_pressed(KEY_SPACE);
        KeyEvent e;
        while (kbd_next_event(&e)) {
            note_event(e);
            if (e.code == KEY_ESC && (e.flags & KBD_EVENT_PRESSED)) esc = true;
        }
        for (uint8_t ch = kbd_read_char(); ch != 0; ch = kbd_read_char()) kbd_text_edit(field, sizeof field, ch);
        screen.draw_rows = screen.page_rows[page];
        draw(esc);
        scr_show_page(screen.page_rows[page][0]);
    }
    kbd_remove();
    scr_text_mode();
    char summary[200];
    std::snprintf(summary, sizeof summary, "space: held %d latched %d queued %d\ntyped: %s\nkeys: %s\ndropped: %u\n",
                  space.held_seen, space.latched, space.queued, field, pressed, unsigned(kbd_events_dropped));
    pc_console_write(summary);
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "key_events", run); }
