// The mouse on a DOS machine with no mouse driver: the program clears the
// int 33h vector for its run (as DOS leaves it when none was loaded) and
// puts it back at the end. mouse_reset must say 0 and every other call be
// harmless, each reading 0; one line tells what came back.
#include "input/mouse.h"
#include "platform/pc.h"

namespace {

constexpr FarPtr MOUSE_VECTOR = {0, 0x33 * 4};

char* put(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = '\0';
    return out;
}

char* put_number(char* out, int v) {
    char digits[6];
    int n = 0;
    if (v < 0) *out++ = '-', v = -v;
    do digits[n++] = char('0' + v % 10), v /= 10;
    while (v && n < 5);
    while (n) *out++ = digits[--n];
    *out = '\0';
    return out;
}

void set_vector(uint16_t off, uint16_t seg) {
    pc_cli();
    pc_poke16(MOUSE_VECTOR, off);
    pc_poke16(pc_far_add(MOUSE_VECTOR, 2), seg);
    pc_sti();
}

}  // namespace

int main() {
    const uint16_t off = pc_peek16(MOUSE_VECTOR), seg = pc_peek16(pc_far_add(MOUSE_VECTOR, 2));
    set_vector(0, 0);
    const uint8_t buttons = mouse_reset();
    mouse_set_range(10, 10, 20, 20);
    mouse_set_position(15, 15);
    int16_t x = 7, y = 7, px = 7, py = 7, dx = 7, dy = 7;
    const uint8_t down = mouse_read(&x, &y);
    const uint16_t presses = mouse_presses(MOUSE_LEFT, &px, &py) + mouse_releases(MOUSE_RIGHT, &px, &py);
    mouse_motion(&dx, &dy);
    mouse_cursor_show();
    const uint8_t shown = mouse_cursor_shown();
    mouse_cursor_hide();
    set_vector(off, seg);
    char line[96];
    char* p = put_number(put(line, "no driver: buttons "), buttons);
    p = put_number(put(p, " down "), down);
    p = put_number(put(p, " at "), x);
    p = put_number(put(p, ","), y);
    p = put_number(put(p, " presses "), presses);
    p = put_number(put(p, " motion "), dx);
    p = put_number(put(p, ","), dy);
    put(put_number(put(p, " cursor "), shown), "\n");
    pc_console_write(line);
    // With the driver back, it is found again.
    pc_console_write(mouse_reset() ? "driver back: found\n" : "driver back: not found\n");
    return 0;
}
