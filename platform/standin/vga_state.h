// What the parts of the stand-in's VGA share: the registers of every block,
// the planes, the access log, the helpers more than one block asks, and the
// table by which each block attaches its ports. Private to the VGA files.
//
// The planes are stored interleaved: byte p of word o is plane p at offset o,
// so a latch load is one word read, a write to all planes one masked word
// store, and the scan-out of four neighbouring pixels one word. Whenever a
// register that shapes CPU accesses changes, the fast-path record in
// pc_vga_fast is brought up to date; the inline accessors in pc.h use it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/standin/internal.h"

namespace pc_vga {

inline uint32_t (&planes)[0x10000] = pc_vga_planes;  // the model's own short name

struct Vga {
    uint8_t seq[8];
    uint8_t gc[16];
    uint8_t crtc[32];
    uint8_t attr[32];
    uint8_t seq_index, gc_index, crtc_index, attr_index;
    bool attr_data_next;
    uint8_t misc_output;
    uint8_t dac[256][3];
    uint8_t dac_write_index, dac_read_index;
    uint8_t dac_write_component, dac_read_component;
    bool dac_reading;
    uint8_t pel_mask;
    uint16_t shown_start;
    uint8_t shown_panning;
    uint8_t shown_preset_row;
    bool text_mode;
    uint8_t last_status;
    int status_repeats;
};
extern Vga vga;

// vga_memory.cpp: the write logic, the fast path and the access log.
extern std::vector<PcVramAccess> vram_log;
extern uint32_t vram_log_capacity;
extern bool vram_logging;
void update_fast_path();
void update_map_mask();  // what a new Map Mask changes in the fast path
void memory_reset();     // planes and latches cleared, no log

// vga_timing.cpp: one frame's timing, as the registers gave it when the
// frame began (a change takes effect at the next frame).
struct Timing {
    uint64_t line_ns;      // one whole scan line, blanks included
    uint64_t display_ns;   // its displayed part, from the line's start
    int lines;             // scan lines a frame, vertical total
    int display_lines;     // the displayed ones, from the frame's start
    int vretrace_first;    // the line the vertical retrace begins on
    int vretrace_lines;
    uint32_t dot_clock_hz;
    int dots_per_char;     // dots per character clock, halving included
    int total_chars, display_chars;
    uint64_t frame_ns() const { return line_ns * uint64_t(lines); }
};
Timing timing_of_registers();
extern Timing frame_timing;        // the frame being shown
extern uint64_t frame_start_ns;    // machine time its first line began
void timing_reset();

// vga_default_dac.cpp
void load_default_dac();  // the 256-colour mode's palette
void load_text_dac();     // the text mode's 64 colours, the rest black

inline bool chained() { return vga.seq[VGA_SEQ_MEMORY_MODE] & VGA_SEQ_MEMORY_CHAIN4; }
inline bool display_blank() { return vga.text_mode || (vga.seq[VGA_SEQ_CLOCKING] & VGA_SEQ_CLOCKING_SCREEN_OFF); }
inline bool palette_to_display() { return (vga.attr_index & VGA_ATTR_PALETTE_SOURCE) != 0; }

// vga_ports.cpp: each block attaches its own ports; a port nobody attached
// reads FFh and ignores writes.
struct Port {
    uint16_t port;
    uint8_t (*in)(uint16_t port);             // null: reads FFh
    void (*out)(uint16_t port, uint8_t value);  // null: writes are ignored
};
void attach(const Port* ports, int count);
template <int N>
void attach(const Port (&ports)[N]) { attach(ports, N); }

// Each block's attach, called at every reset.
void attach_sequencer();
void attach_graphics();
void attach_crtc();
void attach_attribute();
void attach_dac();
void attach_status();

}  // namespace pc_vga
