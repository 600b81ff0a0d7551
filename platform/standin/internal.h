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
uint8_t pc_vga_status_poll();                    // the same, as the next read of a poll loop
void pc_vga_status_poll_end();                   // a call of the BIOS: no read is left out across it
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

// speaker_samples.cpp: the speaker's level over timer ticks, as samples.
// Ticks are handed over in order, each stretch starting where the last one
// ended (tick 0 at power-on).
void pc_speaker_samples_reset(uint32_t rate);  // 0: nothing is made
uint64_t pc_speaker_samples_next_end();         // the tick the sample being made ends at
// Up to tick to, no further than the sample being made ends, highs of the
// ticks were high.
void pc_speaker_samples_part(uint64_t to, uint64_t highs);
void pc_speaker_samples_steady(uint64_t from, uint64_t to, bool high);  // any length, one level
uint64_t pc_speaker_samples_made();             // samples finished since the reset
uint32_t pc_speaker_samples_take(int16_t* out, uint32_t max);

// dma.cpp: the first DMA controller (channels 0-3) and its page registers.
void pc_dma_reset();
bool pc_dma_port(uint16_t port);
uint8_t pc_dma_in8(uint16_t port);
void pc_dma_out8(uint16_t port, uint8_t value);
bool pc_dma_can_read(int channel);             // a byte from memory would come
bool pc_dma_read_byte(int channel, uint8_t* out);  // false: none came

// sound_card.cpp: the DSP at the BLASTER setting's base, line and channel.
void pc_card_reset(const char* blaster, uint32_t rate);  // null: no card
void pc_card_settle();            // brought up to the current time
void pc_card_dma_changed();       // after any change of the DMA controller
uint64_t pc_card_next_due_ns();   // the end of the block being played; UINT64_MAX: none
bool pc_card_port(uint16_t port);
uint8_t pc_card_in8(uint16_t port);
void pc_card_out8(uint16_t port, uint8_t value);
// Adds the card's output samples first to first + n - 1 (counted from
// power-on, at the speaker's rate) to out.
void pc_card_mix(int16_t* out, uint64_t first, uint32_t n);
void pc_sound_out_reset();  // sound_out.cpp

// timer.cpp: timer channel 0 and IRQ 0.
void pc_timer_reset();                // the BIOS's count: mode 3, 65536
uint64_t pc_timer_next_irq_ns();      // when IRQ 0 is next raised; UINT64_MAX: never
void pc_timer_irq_due();              // raises IRQ 0 and plans the next
uint8_t pc_timer_in8(uint16_t port);  // 40h
void pc_timer_out8(uint16_t port, uint8_t value);  // 40h, and every control word at 43h
void pc_timer_restore_bios_rate();    // the BIOS's count again, if the program took the channel

// heap.cpp
void pc_heap_reset_internal(uint32_t total);

// files.cpp
void pc_files_reset();  // closes every handle the program left open

// mouse_driver.cpp: int 33h.
void pc_mouse_reset();
void pc_mouse_service(PcRegs* regs);

// game_port.cpp: port 201h.
constexpr uint16_t PC_GAME_PORT = 0x201;
void pc_game_port_reset();
uint8_t pc_game_port_in8();
void pc_game_port_out8();
