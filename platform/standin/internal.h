// What the parts of the stand-in PC share among themselves.
#pragma once

#include <cstdint>

#include "platform/standin/machine.h"

// The inline accessors' side of the model is the stand-in's own.
using namespace pc_detail;

// machine.cpp
extern const PcHostHooks* pc_host;
extern PcConfig pc_config;
extern PcCounters pc_counter;

// clock.cpp: machine time in nanoseconds, and the events that fall due.
extern uint64_t pc_now_ns;
extern uint64_t pc_next_event_ns;  // earliest time something must be handled
void pc_clock_reset();
void pc_clock_run_to(uint64_t t_ns);  // moves time on, handling events on the way
void pc_clock_catch_up();               // real time: a machine far behind moves the wall up
void pc_clock_schedule();               // recompute pc_next_event_ns
// Below this time a move of the clock is only that: no event falls due, the
// clock is virtual (nothing to pace) and the watchdog is not reached.
extern uint64_t pc_clock_quiet_until_ns;
inline void pc_clock_move_to(uint64_t t_ns) {  // pc_clock_run_to, cheaply where it can be
    if (t_ns < pc_clock_quiet_until_ns) {
        if (t_ns > pc_now_ns) pc_now_ns = t_ns;
        return;
    }
    pc_clock_run_to(t_ns);
}
inline void pc_clock_spend(uint64_t ns) {
    pc_now_ns += ns;
    if (pc_now_ns >= pc_next_event_ns) pc_clock_run_to(pc_now_ns);
}

// vga.cpp
void pc_vga_reset();
void pc_vga_set_mode(uint8_t mode, bool clear);
uint8_t pc_vga_in8(uint16_t port);
void pc_vga_out8(uint16_t port, uint8_t value);
void pc_vga_retrace_start();  // the CRTC takes over the start address
void pc_vga_retrace_end();    // the attribute controller takes over the panning
void pc_vga_set_refresh(bool on);
bool pc_vga_text_mode();
extern bool pc_vga_status_fresh;  // some other port was accessed since the last status read
inline void pc_vga_status_poll_break() { pc_vga_status_fresh = true; }  // any other port access ends a status poll
uint8_t pc_vga_status(uint64_t t_ns);            // Input Status 1 at a time
uint8_t pc_vga_status_read();                    // what a CPU read of 3DAh returns and does
uint64_t pc_vga_next_status_change(uint64_t t_ns);
// The frame being shown: when it began, when its vertical retrace begins and
// ends, and when the next begins. A frame takes its timing from the
// registers as they are when it begins.
struct PcFrameTimes {
    uint64_t start_ns, retrace_start_ns, retrace_end_ns, next_start_ns;
};
PcFrameTimes pc_vga_frame_times();
void pc_vga_frame_begin(uint64_t start_ns);
// Scan-out into a picture that holds what the last such call put there:
// only rows whose words or colours changed are made again. True when rows
// tells what changed since that call (one entry a picture row); false when the
// picture was made whole.
bool pc_scan_out_changes(uint32_t* out, PcRowChange* rows);
void pc_scan_out_forget();  // the next call makes its picture whole

// vram_blit.cpp, vram_blit_turned.cpp: the blocks that go in whole.
constexpr uint32_t PC_VRAM_RING_BYTES = 0x40000;  // the plane store, as bytes
extern bool pc_vram_rows_allowed;  // see pc_vram_blit_rows_allow
// True when every CPU store to video memory is a plain byte store.
inline bool pc_vram_write_path_plain() {
    const uint8_t kind = pc_vga_fast.write_kind;
    return kind == PC_VGA_WRITE_CPU || kind == PC_VGA_WRITE_ONE_PLANE;
}

// ports.cpp
// How many port writes made from now on would only take their bus time (no
// port log running, no interrupt waiting to be let in, nothing falling due
// before they end); pc_ports_account_writes may stand for that many.
uint32_t pc_ports_uneventful_writes();
void pc_ports_account_writes(uint32_t writes);

// text_screen.cpp: the text buffer at B8000h and the BIOS teletype.
void pc_text_mode_set(bool clear);       // what mode 03h's set does to the buffer and the BIOS data
void pc_text_clear();                    // blank cells, cursor home
void pc_text_write(const char* text);    // through the teletype, from the cursor on
void pc_text_cursor(int* row, int* column);
void pc_text_place_cursor(int row, int column);
void pc_text_scan_out(uint32_t* out);    // PC_TEXT_W x PC_TEXT_H
// pc_scan_out_frame, keeping track of changed rows as pc_scan_out_changes does.
bool pc_scan_out_frame_changes(uint32_t* out, int* width, int* height, PcRowChange* rows);

// interrupts.cpp
void pc_interrupts_reset();
void pc_irq_raise(int line);     // 0 timer, 1 keyboard
extern uint8_t pc_pic_irr;       // interrupt requests not yet delivered
extern uint8_t pc_pic_imr;       // masked lines
extern uint8_t pc_pic_isr;       // lines in service: delivered, not yet acknowledged
void pc_irq_deliver();
// Delivers what is pending, if allowed now. Called at every port access, so
// the common case (nothing pending) stays inline.
inline void pc_irq_dispatch() {
    if (pc_pic_irr & ~pc_pic_imr) pc_irq_deliver();
}
uint8_t pc_pic_in8(uint16_t port);
void pc_pic_out8(uint16_t port, uint8_t value);

// keyboard_controller.cpp
void pc_kbd_reset();             // nothing queued, nothing held, no key down
uint8_t pc_kbd_in8(uint16_t port);
void pc_kbd_update();            // hand the next due byte to the wire, if free
uint64_t pc_kbd_next_due_ns();   // UINT64_MAX when nothing can be handed over
extern bool pc_if;
extern int pc_isr_depth;

// bios.cpp
void pc_bios_reset();
void pc_bios_timer_isr();
void pc_bios_keyboard_isr();
void pc_bios_dummy_isr();

// speaker.cpp: timer channel 2 and port 61h.
void pc_speaker_reset(uint32_t rate);  // samples a second; 0: none made
bool pc_speaker_port(uint16_t port);
uint8_t pc_speaker_in8(uint16_t port);
void pc_speaker_out8(uint16_t port, uint8_t value);

// heap.cpp
void pc_heap_reset_internal(uint32_t total);

// files.cpp
void pc_files_reset();  // closes every handle the program left open
