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

// The reads of the status back to back, with nothing else between.
struct Poll {
    uint64_t read_end_ns;  // where its last read left the clock
    bool on;               // a read has been made since the poll was last broken off
    int run;               // reads in a row of the status last read
    int blank_changes;     // changes of the blank in the picture since it began or the retrace bit changed
};
Poll poll;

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
    poll = Poll{};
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
// that a read lands on every change, while a few reads in a row still see
// what the real bus would. The horizontal blanks of a frame do not start the
// doubling over.

namespace {

uint64_t poll_step_ns(int repeats) { return uint64_t(1000) << (repeats - 2 < 24 ? repeats - 2 : 24); }

}  // namespace

uint8_t pc_vga_status_read() {
    vga.attr_data_next = false;
    const StatusSpan& span = span_at(pc_now_ns);
    uint8_t s = span.status;
    const bool same = !pc_vga_status_fresh && ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) == 0;
    vga.status_repeats = same ? vga.status_repeats + 1 : 0;
    if (vga.status_repeats >= 2) {
        const uint64_t step = poll_step_ns(vga.status_repeats);
        const uint64_t change = span.until;
        pc_clock_move_to(change - pc_now_ns < step ? change : pc_now_ns + step);
        s = span_at(pc_now_ns).status;
        if ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) vga.status_repeats = 0;
    }
    pc_vga_status_fresh = false;
    vga.last_status = s;
    return s;
}

// A poll loop that reads the status back to back need not make each of its
// reads: the reads after which the program would only have gone on polling
// are worked out here, with the clock, the doubling and every event exactly
// where they would have been, and only the reads the program may act on are
// made. A program is taken to decide by the status alone, and a loop that
// ends may be followed at once by a second that ends on its first read, but
// not by a third: so from the fourth read of a status on, a read that finds
// it again is left out. A poll that has gone on across four changes of the
// blank in the picture's lines waits for the retrace: until the retrace bit
// changes, it goes over the lines of the picture in one step, and a wait for
// the retrace costs a handful of reads however long it is. (A program that
// counts the lines by their blanks would miss them: none of ours does.)
// A read after any other port access, wait of the clock or call of the
// BIOS starts a new poll; a read that lets an event fall due, that an
// interrupt would interrupt, or that is made while ports are logged or the
// clock is paced by the wall, is made as it comes.

namespace {

constexpr int POLL_RUN_KNOWN = 3;      // reads of one status before the next may be left out
constexpr int POLL_WAITS_RETRACE = 4;  // changes of the picture's blank that show a retrace wait


bool picture_status(uint8_t s) { return (s & VGA_STATUS_VRETRACE) == 0; }

void poll_note(uint8_t before, uint8_t s) {
    if (s == before) {
        ++poll.run;
        return;
    }
    poll.run = 1;
    if ((s ^ before) & VGA_STATUS_VRETRACE) poll.blank_changes = 0;
    else if (picture_status(s)) ++poll.blank_changes;
}

bool waits_for_retrace() { return poll.blank_changes >= POLL_WAITS_RETRACE; }

// Whether the program would go on polling after a read of s: the retrace
// bit as it was, and either a status it has gone on after at length, or the
// picture's statuses in a wait for the retrace.
bool goes_on_after(uint8_t s) {
    if ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) return false;
    if (s == vga.last_status && poll.run >= POLL_RUN_KNOWN) return true;
    return waits_for_retrace() && picture_status(s);
}

bool no_interrupt_due() { return (pc_pic_irr & ~pc_pic_imr) == 0 || !pc_if || pc_isr_depth > 0; }

// In a wait for the retrace, saturated (every step reaches the next change),
// from a change of the picture's lines with the retrace clear of them: each
// read lands on the next line's start or display end. Jumps to the last such
// landing before an event would be touched, at most the picture's last
// display end; nothing if the reads are not of that kind here.
void skip_picture_lines(uint64_t last_end) {
    const Timing& f = frame_timing;
    const uint64_t io = PC_PORT_IO_NS;
    if (!waits_for_retrace() || f.vretrace_first < f.display_lines) return;
    if (f.display_ns <= io || f.line_ns - f.display_ns <= io) return;
    if (poll_step_ns(vga.status_repeats + 1) < f.line_ns) return;
    const Beam b = beam_near_last_span(last_end);
    if (b.line >= f.display_lines || (b.in_line != 0 && b.in_line != f.display_ns)) return;
    const uint64_t from = uint64_t(2 * b.line) + (b.in_line != 0);
    // A landing must be before the quiet end, and its next bus cycle too.
    const uint64_t limit = std::min(pc_clock_quiet_until_ns, pc_next_event_ns > io ? pc_next_event_ns - io : 0);
    if (limit <= last_end) return;
    const uint64_t d = limit - 1 - b.frame_start;
    uint64_t to = 2 * (d / f.line_ns) + (d % f.line_ns >= f.display_ns);
    to = std::min(to, uint64_t(2 * f.display_lines - 1));
    if (to <= from) return;
    const uint64_t end = b.frame_start + (to / 2) * f.line_ns + (to & 1) * f.display_ns;
    vga.status_repeats += int(to - from);
    vga.last_status = uint8_t((to & 1) ? VGA_STATUS_BLANK : 0);
    poll.run = 1;
    poll.blank_changes += int(to - from);
    pc_now_ns = end + io;
}

// One read the program would go on after, at the current time (its bus
// cycle done), with the next one's bus cycle: false, with nothing changed,
// if it is not such a read.
bool skip_one_read() {
    const uint64_t at = pc_now_ns;
    const StatusSpan& span = span_at(at);
    uint8_t s = span.status;
    if ((s ^ vga.last_status) & VGA_STATUS_VRETRACE) return false;
    const int repeats = vga.status_repeats + 1;
    uint64_t end = at;
    if (repeats >= 2) {
        const uint64_t step = poll_step_ns(repeats);
        end = span.until - at < step ? span.until : at + step;
        if (end >= pc_clock_quiet_until_ns) return false;
        s = span_at(end).status;
    }
    if (!goes_on_after(s) || end + PC_PORT_IO_NS >= pc_next_event_ns) return false;
    vga.status_repeats = repeats;
    poll_note(vga.last_status, s);
    vga.last_status = s;
    pc_now_ns = end + PC_PORT_IO_NS;
    skip_picture_lines(end);
    return true;
}

}  // namespace

// A program that calls the BIOS or a driver between its reads does more
// than poll: each of its reads is made (the doubling goes on as before).
void pc_vga_status_poll_end() { poll.on = false; }

uint8_t pc_vga_status_poll() {
    const bool back_to_back = poll.on && !pc_vga_status_fresh && pc_now_ns == poll.read_end_ns + PC_PORT_IO_NS;
    if (!back_to_back) {
        poll.run = 0;
        poll.blank_changes = 0;
    } else if (no_interrupt_due()) {
        while (skip_one_read()) {
        }
    }
    const uint8_t before = vga.last_status;
    const uint8_t s = pc_vga_status_read();
    if (poll.run == 0) poll.run = 1;
    else poll_note(before, s);
    poll.read_end_ns = pc_now_ns;
    poll.on = true;
    return s;
}

namespace {

const Port STATUS_PORTS[] = {
    {VGA_INPUT_STATUS_1, [](uint16_t) { return pc_vga_status_read(); }, nullptr},
};

}  // namespace

void pc_vga::attach_status() { attach(STATUS_PORTS); }
