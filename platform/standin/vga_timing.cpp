// The display's timing as the CPU sees it: Input Status 1 (display enable
// and vertical retrace) at any machine time, and the polls of it. Time 0 is
// the start of a frame's first visible line.
#include "platform/standin/vga_state.h"

using namespace pc_vga;

namespace {

struct Beam {
    uint64_t frame_start;
    int line;
    uint64_t in_line;
};

Beam beam_at(uint64_t t) {
    uint64_t in_frame = t % PC_FRAME_NS;
    return Beam{t - in_frame, int(in_frame / PC_LINE_NS), in_frame % PC_LINE_NS};
}

uint64_t line_start(const Beam& b, int line) { return b.frame_start + uint64_t(line) * PC_LINE_NS; }

uint8_t status_at(const Beam& b) {
    bool retrace = b.line >= PC_VRETRACE_FIRST_LINE &&
                   b.line < PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES;
    bool blank = b.line >= PC_VBLANK_FIRST_LINE || b.in_line >= PC_LINE_NS - PC_HBLANK_NS;
    return uint8_t((blank ? VGA_STATUS_BLANK : 0) | (retrace ? VGA_STATUS_VRETRACE : 0));
}

uint64_t next_change_after(const Beam& b) {
    if (b.line < PC_VBLANK_FIRST_LINE) {
        if (b.in_line < PC_LINE_NS - PC_HBLANK_NS) return line_start(b, b.line) + PC_LINE_NS - PC_HBLANK_NS;
        if (b.line + 1 < PC_VBLANK_FIRST_LINE) return line_start(b, b.line + 1);
        return line_start(b, PC_VRETRACE_FIRST_LINE);
    }
    if (b.line < PC_VRETRACE_FIRST_LINE) return line_start(b, PC_VRETRACE_FIRST_LINE);
    if (b.line < PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES)
        return line_start(b, PC_VRETRACE_FIRST_LINE + PC_VRETRACE_LINES);
    return b.frame_start + PC_FRAME_NS;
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
    if (t >= status_frame_start && t - status_frame_start < PC_FRAME_NS) {
        const uint32_t in_frame = uint32_t(t - status_frame_start);
        return Beam{status_frame_start, int(in_frame / uint32_t(PC_LINE_NS)), in_frame % uint32_t(PC_LINE_NS)};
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

void pc_vga::timing_reset() {
    status_span = StatusSpan{1, 0, 0};
    status_frame_start = 0;
    pc_vga_status_fresh = false;
}

uint8_t pc_vga_status(uint64_t t) { return span_at(t).status; }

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
