// The display's timing as the CPU sees it: Input Status 1 (display enable
// and vertical retrace) at any machine time, and the polls of it. Each frame
// takes its timing from the CRTC, the Sequencer's clocking and the Misc
// Output's dot clock when it begins; time is counted from the start of the
// frame's first visible line.
#include <algorithm>

#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

// The text screen is the model's own picture of the cells: it keeps the
// 400-line timing of the graphics mode, so that the text shown before and
// after a program's graphics is timed as it always was.
constexpr Timing TEXT_TIMING = {PC_LINE_NS, PC_LINE_NS - PC_HBLANK_NS, PC_LINES_PER_FRAME,
                                PC_VBLANK_FIRST_LINE, PC_VRETRACE_FIRST_LINE, PC_VRETRACE_LINES,
                                VGA_DOT_CLOCK_25MHZ, 8, 100, 80};

uint64_t dots_ns(uint64_t dots, uint32_t clock_hz) { return (dots * 1'000'000'000ull + clock_hz / 2) / clock_hz; }

// A vertical register with its bits 8 and 9 from wherever the VGA keeps them.
int vertical(uint8_t low, uint8_t bit8_reg, uint8_t bit8, uint8_t bit9_reg, uint8_t bit9) {
    return low | ((bit8_reg & bit8) ? 0x100 : 0) | ((bit9_reg & bit9) ? 0x200 : 0);
}

}  // namespace

namespace pc_vga {
Timing frame_timing = TEXT_TIMING;
uint64_t frame_start_ns = 0;
}  // namespace pc_vga

// Registers no monitor would take (a total below the display end, a retrace
// beyond the total) still give a frame with a retrace in it, so that a
// program waiting for one goes on.
Timing pc_vga::timing_of_registers() {
    if (vga.text_mode) return TEXT_TIMING;
    const uint8_t* c = vga.crtc;
    const uint8_t ov = c[VGA_CRTC_OVERFLOW];
    Timing t{};
    t.dot_clock_hz = (vga.misc_output & VGA_MISC_CLOCK_MASK) == VGA_MISC_CLOCK_28MHZ ? VGA_DOT_CLOCK_28MHZ
                                                                                     : VGA_DOT_CLOCK_25MHZ;
    t.dots_per_char = (vga.seq[VGA_SEQ_CLOCKING] & VGA_SEQ_CLOCKING_8_DOTS) ? 8 : 9;
    if (vga.seq[VGA_SEQ_CLOCKING] & VGA_SEQ_CLOCKING_HALF_DOTS) t.dots_per_char *= 2;
    t.total_chars = c[VGA_CRTC_H_TOTAL] + 5;
    t.display_chars = std::min(c[VGA_CRTC_H_DISPLAY_END] + 1, t.total_chars);
    t.line_ns = dots_ns(uint64_t(t.total_chars) * uint64_t(t.dots_per_char), t.dot_clock_hz);
    t.display_ns = t.line_ns - dots_ns(uint64_t(t.total_chars - t.display_chars) * uint64_t(t.dots_per_char),
                                       t.dot_clock_hz);
    t.lines = vertical(c[VGA_CRTC_V_TOTAL], ov, VGA_CRTC_OVERFLOW_VT8, ov, VGA_CRTC_OVERFLOW_VT9) + 2;
    t.display_lines = std::min(vertical(c[VGA_CRTC_V_DISPLAY_END], ov, VGA_CRTC_OVERFLOW_VDE8, ov,
                                        VGA_CRTC_OVERFLOW_VDE9) + 1, t.lines - 1);
    t.vretrace_first = std::min(vertical(c[VGA_CRTC_V_RETRACE_START], ov, VGA_CRTC_OVERFLOW_VRS8, ov,
                                         VGA_CRTC_OVERFLOW_VRS9), t.lines - 1);
    // The retrace ends on the first line after its start whose low four
    // bits equal the register's.
    const int to_end = (c[VGA_CRTC_VRETRACE_END] - t.vretrace_first) & VGA_CRTC_VRETRACE_END_LINES;
    t.vretrace_lines = std::min(to_end == 0 ? 16 : to_end, t.lines - t.vretrace_first);
    return t;
}

PcFrameTimes pc_vga_frame_times() {
    const Timing& t = frame_timing;
    const uint64_t retrace = frame_start_ns + uint64_t(t.vretrace_first) * t.line_ns;
    return PcFrameTimes{frame_start_ns, retrace, retrace + uint64_t(t.vretrace_lines) * t.line_ns,
                        frame_start_ns + t.frame_ns()};
}

namespace {

struct Beam {
    uint64_t frame_start;
    int line;
    uint64_t in_line;
};

// The frames after the one being shown are taken to keep its timing: that
// is what the display does until the clock starts the next.
Beam beam_at(uint64_t t) {
    const uint64_t frame = frame_timing.frame_ns();
    uint64_t start = frame_start_ns;
    if (t >= start) start += (t - start) / frame * frame;
    else start -= (start - t + frame - 1) / frame * frame;
    const uint64_t in_frame = t - start;
    return Beam{start, int(in_frame / frame_timing.line_ns), in_frame % frame_timing.line_ns};
}

uint64_t line_start(const Beam& b, int line) { return b.frame_start + uint64_t(line) * frame_timing.line_ns; }

uint8_t status_at(const Beam& b) {
    const Timing& f = frame_timing;
    bool retrace = b.line >= f.vretrace_first && b.line < f.vretrace_first + f.vretrace_lines;
    bool blank = b.line >= f.display_lines || b.in_line >= f.display_ns;
    return uint8_t((blank ? VGA_STATUS_BLANK : 0) | (retrace ? VGA_STATUS_VRETRACE : 0));
}

// The next moment either bit changes: a line's blank, the vertical blank,
// the retrace's start and end, the next frame.
uint64_t next_change_after(const Beam& b) {
    const Timing& f = frame_timing;
    if (b.line < f.display_lines) {
        if (b.in_line < f.display_ns) return line_start(b, b.line) + f.display_ns;
        if (b.line + 1 < f.display_lines) return line_start(b, b.line + 1);
    }
    if (b.line < f.vretrace_first) return line_start(b, f.vretrace_first);
    if (b.line < f.vretrace_first + f.vretrace_lines) return line_start(b, f.vretrace_first + f.vretrace_lines);
    return b.frame_start + f.frame_ns();
}

// The stretch of time over which the status last read stays as it is: a
// poll asks again and again inside one such stretch, and need not work the
// beam out each time.
struct StatusSpan {
    uint64_t from, until;
    uint8_t status;
};
StatusSpan status_span = {1, 0, 0};  // empty
uint64_t status_frame_start = 0;       // the frame status_span lies in

// beam_at, the cheap way for a time in the frame of the last span: polls go
// from span to span, so that is nearly always where the next one lies.
Beam beam_near_last_span(uint64_t t) {
    if (t >= status_frame_start && t - status_frame_start < frame_timing.frame_ns()) {
        const uint32_t in_frame = uint32_t(t - status_frame_start);
        const uint32_t line = uint32_t(frame_timing.line_ns);
        return Beam{status_frame_start, int(in_frame / line), in_frame % line};
    }
    return beam_at(t);
}

const StatusSpan& span_at(uint64_t t) {
    if (t < status_span.from || t >= status_span.until) {
        const Beam b = beam_near_last_span(t);
        status_frame_start = b.frame_start;
        status_span = StatusSpan{t, next_change_after(b), status_at(b)};
    }
    return status_span;
}

}  // namespace

bool pc_vga_status_fresh = false;

// A span found under the frame before may not be measured by this one's lines.
void pc_vga_frame_begin(uint64_t start_ns) {
    frame_start_ns = start_ns;
    frame_timing = timing_of_registers();
    status_span = StatusSpan{1, 0, 0};
    status_frame_start = start_ns;
}

void pc_vga::timing_reset() {
    frame_start_ns = 0;
    frame_timing = TEXT_TIMING;
    status_span = StatusSpan{1, 0, 0};
    status_frame_start = 0;
    pc_vga_status_fresh = false;
}

uint8_t pc_vga_status(uint64_t t) { return span_at(t).status; }

// The frames to come are taken to keep the shown frame's timing.
uint64_t pc_vga_retrace_end_after_us(uint64_t t_us) {
    const uint64_t t = t_us * 1000;
    const Beam b = beam_at(t);
    const Timing& f = frame_timing;
    uint64_t start = b.frame_start + uint64_t(f.vretrace_first) * f.line_ns;
    if (start <= t) start += f.frame_ns();
    return (start + uint64_t(f.vretrace_lines) * f.line_ns) / 1000;
}

uint64_t pc_vga_next_status_change(uint64_t t) { return span_at(t).until; }

// Polling: from the third read in a row that would find the vertical
// retrace as it was, each read lets twice as much time pass as the one
// before (1, 2, 4 ... us), never beyond the next change of the status, so
// that a read lands on every change and a wait for the retrace costs about
// two reads a line, while a few reads in a row still see what the real bus
// would. The horizontal blanks of a frame do not start the doubling over.

uint8_t pc_vga_status_read() {
    vga.attr_data_next = false;
    const StatusSpan& span = span_at(pc_now_ns);
    uint8_t s = span.status;
    const bool same = !pc_vga_status_fresh && ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) == 0;
    vga.status_repeats = same ? vga.status_repeats + 1 : 0;
    if (vga.status_repeats >= 2) {
        const int doublings = vga.status_repeats - 2 < 24 ? vga.status_repeats - 2 : 24;
        const uint64_t step = uint64_t(1000) << doublings;
        const uint64_t change = span.until;
        pc_clock_move_to(change - pc_now_ns < step ? change : pc_now_ns + step);
        s = span_at(pc_now_ns).status;
        if ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) vga.status_repeats = 0;
    }
    pc_vga_status_fresh = false;
    vga.last_status = s;
    return s;
}

namespace {

const Port STATUS_PORTS[] = {
    {VGA_INPUT_STATUS_1, [](uint16_t) { return pc_vga_status_read(); }, nullptr},
};

}  // namespace

void pc_vga::attach_status() { attach(STATUS_PORTS); }
