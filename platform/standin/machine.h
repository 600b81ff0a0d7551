// The stand-in PC as its owner sees it: power-on, the clock mode, the front
// end's hooks, the keyboard wire, and read access to device state for tests.
// The library never includes this header; the host and the tests do.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// ---------------------------------------------------------------------------
// Owner-only calls: the far heap's size and the machine clock, for the host
// and the tests.

// Total bytes the heap may hand out (default: what a 640 KiB machine leaves a
// program). Frees every block. For tests of exhausted memory.
void pc_far_heap_reset(uint32_t total_bytes);
constexpr uint32_t PC_FAR_HEAP_DEFAULT = 0x70000;  // 448 KiB

// The machine clock, in microseconds since power-on. Library code has no need
// of it (it waits through the BIOS); tests and the host read it.
uint64_t pc_clock_us();

// The model's memory and planes as they are (see platform/standin/pc_inline.h),
// for tests that look at or set them directly.
using pc_detail::PC_MEMORY_BYTES;
using pc_detail::pc_linear_is_vga;
using pc_detail::pc_memory;
using pc_detail::pc_vga_latch;
using pc_detail::pc_vga_planes;

enum class PcClockMode {
    virtual_time,  // time moves only while the program waits: deterministic
    real_time,     // machine time follows the wall clock; waits sleep
};

constexpr int PC_SCREEN_W = 320;
constexpr int PC_SCREEN_H = 200;
// The colour text screen: 80 x 25 cells of 8 x 16 dots.
constexpr int PC_TEXT_COLS = 80;
constexpr int PC_TEXT_ROWS = 25;
constexpr int PC_FONT_H = 16;
constexpr int PC_TEXT_W = PC_TEXT_COLS * 8;
constexpr int PC_TEXT_H = PC_TEXT_ROWS * PC_FONT_H;
// The largest graphics picture the scan-out makes: a tweaked mode's 360 x
// 480, a split inside a row of 720-dot lines, shown line by line. A larger
// one the registers ask for is cut to this.
constexpr int PC_PICTURE_MAX_W = 720;
constexpr int PC_PICTURE_MAX_H = 480;
// The largest scanned-out picture: room enough for a frame of either mode.
constexpr int PC_FRAME_MAX_PIXELS = PC_PICTURE_MAX_W * PC_PICTURE_MAX_H;
static_assert(PC_FRAME_MAX_PIXELS >= PC_TEXT_W * PC_TEXT_H);

// One scanned-out picture, 0x00RRGGBB a pixel: 320 x 200 in the graphics
// mode, 640 x 400 on the text screen.
// The pixels of a picture row that changed: columns left..right, none when
// left > right.
struct PcRowChange {
    int16_t left, right;
};

struct PcFrame {
    const uint32_t* pixels;
    uint64_t number;    // vertical retraces since power-on
    uint64_t time_us;   // machine time of the retrace
    bool text_mode;     // the adapter shows the text screen
    int width;
    int height;
    // Where the picture may differ from that of frame changed_since, one
    // entry a row (0: not known, any pixel may differ).
    uint64_t changed_since = 0;
    const PcRowChange* changed_rows = nullptr;
};

// What the front end does for the machine. Every hook may be null.
struct PcHostHooks {
    // Asked at each vertical retrace; true = scan out and call present.
    bool (*wants_frame)(uint64_t number, uint64_t time_us);
    void (*present)(const PcFrame* frame);
    // Called while the machine waits (at each retrace, and in real time
    // before a sleep when the last call is 10 ms of machine time ago or
    // more): the window pumps its events here.
    void (*pump)(uint64_t time_us);
    // Called by pc_exit before the process ends.
    void (*on_exit)(int status);
    // The console: text written by the program (default: stdout).
    void (*console_write)(const char* text);
    void (*console_clear)();
};

constexpr const char* PC_BLASTER_DEFAULT = "A220 I5 D1 H5 T6";

struct PcConfig {
    PcClockMode clock = PcClockMode::virtual_time;
    int64_t epoch = 946684800;              // calendar seconds at power-on (2000-01-01)
    uint32_t far_heap_bytes = PC_FAR_HEAP_DEFAULT;
    uint64_t watchdog_us = 0;               // 0 = none; else exit 3 past this machine time
    // Where the program's file names lead (host folders; null: the host's
    // current directory). A name without a folder of its own is the
    // program's current folder's, dos_dir; a file opened for reading that
    // is not there is looked for in data_dir too, the folder of the data
    // that came with the program. The strings must outlive the run.
    const char* dos_dir = nullptr;
    const char* data_dir = nullptr;
    // Samples a second the speaker and the sound card are heard at
    // (pc_sound_take, pc_speaker_take); 0: neither is turned into sound.
    uint32_t sound_rate = 0;
    // The sound card's setting, as the BLASTER variable gives it to the
    // program (base A in hexadecimal, line I, channel D); null: no card and
    // no variable. The string must outlive the run.
    const char* blaster = PC_BLASTER_DEFAULT;
    bool blaster_variable = true;  // false: the card is there, the variable is not
    // A mouse driver answers int 33h; false: the vector is an IRET.
    bool mouse_driver = true;
};

// Power-on: memory cleared, BIOS data area and vectors set up, VGA in text
// mode, clock at 0. May be called again (tests do, between cases). The
// mouse and the joysticks are the player's: they keep their state over it.
void pc_power_on(const PcConfig& config);
void pc_set_host(const PcHostHooks* hooks);

// The keyboard wire: one scan-code byte sent at machine time at_us (or now,
// if that has passed). Bytes are handed to the program one per interrupt 9.
void pc_kbd_send(uint64_t at_us, uint8_t byte);
bool pc_kbd_idle();  // nothing queued or pending

// Waits as the CPU would spin: deliver interrupts and move the clock.
// Reading Input Status 1 over and over is such a wait too: from the third
// read in a row that would find the vertical retrace bit as it was, each
// read lets twice as much machine time pass as the one before (from 1 us),
// never beyond the next change of the status (of either bit).
void pc_wait_until(uint64_t time_us);
void pc_wait_us(uint64_t us);

// Scan-out of what the display shows now, independent of the retrace: the
// graphics picture (320 x 200 black while the text screen is up), of the
// size pc_scan_out_size gives, row after row; out has room for
// PC_FRAME_MAX_PIXELS.
void pc_scan_out(uint32_t* out);
void pc_scan_out_size(int* width, int* height);
// The same for either mode: out has room for PC_FRAME_MAX_PIXELS; the size
// of what was drawn comes back in width and height.
void pc_scan_out_frame(uint32_t* out, int* width, int* height);
// The 16 rows of the adapter's picture of a character code, bit 7 the
// leftmost dot. Front ends draw their own lines with it too.
const uint8_t* pc_font_glyph(uint8_t code);

// Real time: the wall time that passed since the machine last ran (a pause
// of the front end's) is not the machine's; it goes on from where it
// stopped instead of catching up. Nothing in virtual time.
void pc_clock_resync();

// The speaker as sound: 16-bit signed mono samples at the configured rate,
// sample i being the mean of what the speaker did in the i-th 1/rate of a
// second of machine time since power-on. Makes the samples up to the
// current machine time, then moves up to max of the oldest not yet taken
// to out and returns how many (0 whenever sound_rate is 0).
constexpr uint32_t PC_SOUND_RATE = 44100;  // what the front ends ask for
uint32_t pc_speaker_take(int16_t* out, uint32_t max);
// What the machine sounds like: the speaker's samples with the sound
// card's mixed in (clipped to 16 bits). Takes from the same samples as
// pc_speaker_take: a run uses the one or the other.
uint32_t pc_sound_take(int16_t* out, uint32_t max);

// Device state, for tests.
struct PcVgaState {
    uint8_t seq[8];
    uint8_t gc[16];
    uint8_t crtc[32];
    uint8_t attr[32];
    uint8_t seq_index, gc_index, crtc_index, attr_index;
    bool attr_flipflop_data;       // true = the next 3C0h write is data
    uint16_t shown_start;          // start address the display took at the last retrace
    uint8_t shown_panning;         // panning taken at the end of the last retrace
    uint8_t dac[256][3];
    uint8_t dac_write_index, dac_read_index;
    bool refresh_off;
    bool text_mode;
};
void pc_vga_state(PcVgaState* out);
struct PcSpeakerState {
    uint8_t port61;  // bits 0-3 of the system control port as last written
    uint8_t mode;    // timer channel 2's counting mode, 0-5
    uint32_t count;  // its count, 1-65536 (10000 at most in BCD); 0: none since the control word
    bool out;        // its output now
    bool sounding;   // the speaker's line: the data bit and the output
};
void pc_speaker_state(PcSpeakerState* out);
struct PcDmaChannelState {
    uint16_t address, count;  // current
    uint8_t page, mode;
};
struct PcDmaState {
    uint8_t mask;    // bit n: channel n masked
    uint8_t status;  // terminal counts reached (not cleared by this look)
    PcDmaChannelState channel[4];
};
void pc_dma_state(PcDmaState* out);
struct PcCardState {
    bool present;
    uint16_t base;
    uint8_t irq, dma;
    bool playing;     // a DMA transfer under way (or paused, or stalled)
    bool stalled;     // waiting for a byte the channel does not give
    bool paused;
    bool speaker_on;
    bool irq_high;    // the card's line is up, not yet acknowledged
    uint8_t level;    // the byte the card's output holds
};
void pc_card_state(PcCardState* out);
struct PcTimerState {
    uint8_t mode;    // timer channel 0's counting mode, 0-5
    uint8_t access;  // 1 low byte, 2 high byte, 3 both
    uint32_t count;  // its count, 1-65536; 0 while it waits for one
};
void pc_timer_state(PcTimerState* out);
uint8_t pc_vga_plane_byte(int plane, uint16_t offset);
void pc_vga_set_plane_byte(int plane, uint16_t offset, uint8_t value);

// Counters of what the program did, for tests (reset by pc_power_on).
struct PcCounters {
    uint64_t port_writes;
    uint64_t port_reads;
    uint64_t dac_writes;          // 3C9h data writes
    uint64_t retraces;            // vertical retraces begun
    uint64_t timer_ticks;         // timer interrupts raised
    uint64_t kbd_interrupts;      // keyboard interrupts raised
    uint64_t interrupts[256];     // by vector: hardware interrupts delivered, BIOS calls made
    uint64_t blits_by_rows;       // pc_vram_blit calls that went in row by row, and
                                  // pc_vram_blit_turned calls that took the tables
    uint64_t lines_whole;         // pc_vram_line calls that stored their pixels
};
const PcCounters* pc_counters();

// The display as its registers make it, for the inspector and the tests:
// the timing of the frames (the text screen's own while it is up), the
// picture's size and where it comes from.
struct PcDisplay {
    uint32_t dot_clock_hz;
    int total_chars, display_chars, dots_per_char;  // a line, in character clocks
    uint64_t line_ns, frame_ns;
    double refresh_hz;
    int lines, display_lines;          // a frame, in scan lines
    int vretrace_first, vretrace_lines;
    int width, height;                 // the picture, in pixels and picture rows
    int lines_per_row;                 // scan lines a picture row stands for
    int scan_lines_per_row;            // the CRTC's: maximum scan line and double scan
    uint16_t row_bytes;                // plane bytes from one row to the next
    uint16_t start;                    // the start address taken at the last retrace
    uint8_t panning;                   // the pixel panning taken at its end
    uint8_t preset_row;                // the preset row scan taken with the start
    int line_compare;                  // the scan line after which address 0 is shown
};
void pc_vga_display(PcDisplay* out);
// Machine time, in microseconds, at which the first vertical retrace that
// begins after t_us ends, as the display's timing now stands.
uint64_t pc_vga_retrace_end_after_us(uint64_t t_us);

// Read-only views of the machine for the owner's tools (the inspector).
// Video memory as the planes hold it: 65536 words, plane p in byte p.
const uint32_t* pc_vga_plane_words();
uint32_t pc_vga_latches();           // the four latches, plane p in byte p
uint32_t pc_far_heap_total();        // bytes the far heap may hand out in all
// The keys the wire has reported down so far, by set 1 make code, plus
// 80h for the codes that came after an E0h prefix: 256 flags.
const bool* pc_kbd_down_codes();

// A log of port accesses, for tests that check order and width.
struct PcPortAccess {
    uint16_t port;
    uint16_t value;
    uint8_t width;  // 8 or 16
    bool write;
};
void pc_port_log_start(uint32_t capacity);  // starts empty; later accesses past capacity are dropped
uint32_t pc_port_log_count();
const PcPortAccess* pc_port_log();
void pc_port_log_stop();

// A log of CPU accesses to video memory, for tests that check widths and
// order. While it runs, every access takes the slow path.
struct PcVramAccess {
    uint16_t offset;
    uint16_t value;
    uint8_t width;  // 8 or 16
    bool write;
};
void pc_vram_log_start(uint32_t capacity);
uint32_t pc_vram_log_count();
const PcVramAccess* pc_vram_log();
void pc_vram_log_stop();

// Blits (pc_vram_blit) go in row by row, and turned blocks
// (pc_vram_blit_turned) through their tables, whenever the result is the
// column walk's; with false every blit takes the column walk itself, for
// tests that hold the two side by side. Power-on allows them again. Lines
// (pc_vram_line) go in whole on the same switch.
void pc_vram_blit_rows_allow(bool allowed);

// The widest registers the row path's copies may take from now on, in bytes:
// 64, 32, 16, or 1 for plain byte loops. A width the processor lacks gives
// the widest it has below that, so that one machine can hold every copy to
// the column walk. The default is 64; power-on leaves it as it is, since it
// is the host's choice, not the machine's.
void pc_vram_copies_limit(uint32_t bytes);

// Timing of the display, in nanoseconds.
constexpr uint64_t PC_LINE_NS = 31778;        // 800 dots at 25.175 MHz
constexpr int PC_LINES_PER_FRAME = 449;
constexpr uint64_t PC_FRAME_NS = PC_LINE_NS * PC_LINES_PER_FRAME;  // ~70.09 Hz
constexpr int PC_VRETRACE_FIRST_LINE = 412;
constexpr int PC_VRETRACE_LINES = 2;
constexpr int PC_VBLANK_FIRST_LINE = 400;     // lines 400-448 are blanked
constexpr uint64_t PC_HBLANK_NS = 6356;       // last 160 dots of each line
constexpr uint64_t PC_TICK_NS = 54925494;     // 65536 / 1.193182 MHz
// Every port access takes this long, as on the bus of the real machine: a
// full palette upload (768 data writes) thus outlasts one vertical retrace.
constexpr uint64_t PC_PORT_IO_NS = 500;

// ---------------------------------------------------------------------------
// The mouse behind int 33h and the joysticks on the game port (201h), as the
// front ends feed them.

// From machine time at_us on (or now, if that has passed; reports keep the
// order they were sent in), the pointer lies at x, y of the picture, each
// from 0 (left or top edge) to PC_MOUSE_FULL (right or bottom), with the
// buttons of bit 0 (left), bit 1 (right) and bit 2 (middle) down.
constexpr uint16_t PC_MOUSE_FULL = 0xFFFF;
struct PcMouseReport {
    uint16_t x, y;
    uint8_t buttons;
};
void pc_mouse_send(uint64_t at_us, const PcMouseReport& report);

// The driver as the program has it now, for tests and the inspector.
struct PcMouseState {
    int16_t x, y;          // in the driver's range
    uint8_t buttons;
    int16_t cursor_level;  // its own cursor's show count: shown while 0
    bool reports_waiting;  // reports sent and not yet taken (not due when last looked)
};
void pc_mouse_state(PcMouseState* out);

// Joystick stick (0: A, 1: B) from machine time at_us on (or now, as for
// the mouse): plugged in or not, its axes from -32768 (left, up) to 32767
// (right, down), buttons bit 0 and bit 1 down.
struct PcJoystick {
    bool attached;
    int16_t x, y;
    uint8_t buttons;
};
constexpr int PC_JOYSTICKS = 2;
void pc_joystick_send(uint64_t at_us, int stick, const PcJoystick& state);
