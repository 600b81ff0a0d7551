// A small program on the installed library: page 1 gets a frame of colour
// 200 (set to orange in the DAC) around a black middle, is shown at the
// retrace, and stays up until Esc.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t ESC = 0x01;
constexpr uint8_t ORANGE = 200;

void run() {
    if (bumvga_version() != BUMVGA_VERSION) pc_exit(1);  // headers and library from one install
    scr_init();
    kbd_install();
    pal_dac_set_entry(ORANGE, 63, 32, 0);
    screen.draw_rows = screen.page_rows[1];
    scr_fill_rect(0, 0, 319, 199, ORANGE);
    scr_fill_rect(100, 50, 219, 149, 0);
    while (!key_held[ESC]) scr_show_page(screen.page_rows[1][0]);
    kbd_remove();
    scr_text_mode();
    pc_console_write("consumer: done\n");
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "consumer", run); }
