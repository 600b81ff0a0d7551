// The machine clock and the events that fall due as it moves.
//
// Time is kept in nanoseconds. In virtual time it moves only when the
// program waits (polling the display status, the BIOS wait and key wait)
// or spends bus time on port accesses, so a run is exactly repeatable. In
// real time the same clock is paced by the wall: at each refresh, once the
// picture is out, the machine sleeps until the wall reaches it; when the
// program has been busy and the machine has fallen behind, the wall's origin
// moves up at the next wait instead of the machine racing after it. Machine
// time never jumps, so a run in the window and its recorded keys replayed
// headless see the same refreshes at the same times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/standin/internal.h"

uint64_t pc_now_ns = 0;
uint64_t pc_next_event_ns = 0;
uint64_t pc_clock_quiet_until_ns = 0;

namespace {

// The refresh is where the machine waits for the wall, so between two it
// runs up to a refresh ahead; the slack only holds a machine whose refreshes
// have stopped coming.
constexpr uint64_t REAL_TIME_SLACK_NS = PC_FRAME_NS + 3'000'000;
// How far the machine may fall behind the wall before the wall gives way:
// a few refreshes, so a short stall is made up and a long one is forgotten.
constexpr uint64_t REAL_TIME_BEHIND_NS = 50'000'000;

uint64_t frame_index = 0;  // retraces begun so far
std::chrono::steady_clock::time_point wall_origin;
uint32_t frame_rgb[PC_FRAME_MAX_PIXELS];
uint64_t frame_rgb_number = 0;  // the frame whose picture frame_rgb holds; 0: none

// Per frame: the start of its retrace, its end, and the start of the next
// visible picture (when the frame that retrace prepared is scanned out).
// The display's registers say when each falls.
enum class Stage { start, end, picture };
Stage stage = Stage::start;
uint64_t stage_ns = 0;  // when the stage falls due

void schedule_stage() {
    const PcFrameTimes f = pc_vga_frame_times();
    stage_ns = stage == Stage::start ? f.retrace_start_ns : stage == Stage::end ? f.retrace_end_ns : f.next_start_ns;
}

uint64_t stage_time() { return stage_ns; }

bool real_time() { return pc_config.clock == PcClockMode::real_time; }

uint64_t wall_ns() {
    auto d = std::chrono::steady_clock::now() - wall_origin;
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

uint64_t last_pump_ns = 0;  // machine time of the last pump

void host_pump() {
    last_pump_ns = pc_now_ns;
    if (pc_host && pc_host->pump) pc_host->pump(pc_now_ns / 1000);
}

// Before a sleep of the slack the front end pumps its events only when the
// last pump (each refresh has one) is a while ago: each pump costs the window
// a round of system calls.
constexpr uint64_t SLEEP_PUMP_GAP_NS = 10'000'000;

// Real time: never let the machine run more than the slack ahead of the wall.
// The wall is read again only when the machine may have caught up with what
// was last seen of it, so a poll of the display status, which moves the clock
// in many small steps, costs few clock reads.
uint64_t wall_seen_ns = 0;

void pace(uint64_t target_ns) {
    if (!real_time() || target_ns <= wall_seen_ns + REAL_TIME_SLACK_NS) return;
    wall_seen_ns = wall_ns();
    if (target_ns <= wall_seen_ns + REAL_TIME_SLACK_NS) return;
    if (pc_now_ns - last_pump_ns >= SLEEP_PUMP_GAP_NS) host_pump();
    std::this_thread::sleep_for(std::chrono::nanoseconds(target_ns - wall_seen_ns));
    wall_seen_ns = wall_ns();
}

// One sleep a refresh: the picture goes out as soon as the machine has made
// it, evenly spaced, and the keys pumped after the sleep are stamped with
// the time the wall has reached.
void wait_for_the_wall() {
    if (!real_time()) return;
    wall_seen_ns = wall_ns();
    if (pc_now_ns <= wall_seen_ns) return;
    std::this_thread::sleep_for(std::chrono::nanoseconds(pc_now_ns - wall_seen_ns));
    wall_seen_ns = wall_ns();
}

void present_picture() {
    uint64_t number = frame_index;
    bool wants = pc_host && pc_host->present &&
                 (!pc_host->wants_frame || pc_host->wants_frame(number, pc_now_ns / 1000));
    if (wants) {
        PcFrame frame{frame_rgb, number, pc_now_ns / 1000, pc_vga_text_mode(), 0, 0};
        static PcRowChange rows[PC_PICTURE_MAX_H];
        const bool told = pc_scan_out_frame_changes(frame_rgb, &frame.width, &frame.height, rows);
        if (told && frame_rgb_number != 0) {
            frame.changed_since = frame_rgb_number;
            frame.changed_rows = rows;
        }
        frame_rgb_number = number;
        pc_host->present(&frame);
    }
    wait_for_the_wall();
    host_pump();
}

void handle_display_stage() {
    switch (stage) {
    case Stage::start:
        ++pc_counter.retraces;
        pc_vga_retrace_start();
        stage = Stage::end;
        break;
    case Stage::end:
        pc_vga_retrace_end();
        stage = Stage::picture;
        break;
    case Stage::picture:
        stage = Stage::start;
        ++frame_index;
        pc_vga_frame_begin(stage_ns);
        schedule_stage();
        present_picture();
        return;
    }
    schedule_stage();
}

void check_watchdog() {
    if (pc_config.watchdog_us == 0 || pc_now_ns / 1000 <= pc_config.watchdog_us) return;
    std::fprintf(stderr, "machine time limit of %.3f s reached\n",
                 double(pc_config.watchdog_us) / 1e6);
    pc_exit(3);
}

// Handles one due event, if any is due at the current time.
bool handle_due_event() {
    if (stage_time() <= pc_now_ns) {
        handle_display_stage();
        return true;
    }
    if (pc_timer_next_irq_ns() <= pc_now_ns) {
        pc_timer_irq_due();
        return true;
    }
    if (pc_kbd_next_due_ns() <= pc_now_ns) {
        pc_kbd_update();
        return true;
    }
    if (pc_card_next_due_ns() <= pc_now_ns) {
        pc_card_settle();
        return true;
    }
    return false;
}

}  // namespace

void pc_clock_schedule() {
    pc_next_event_ns = std::min({stage_time(), pc_timer_next_irq_ns(), pc_kbd_next_due_ns(), pc_card_next_due_ns()});
    // The watchdog lets the clock reach its limit's last nanosecond.
    const uint64_t watchdog = pc_config.watchdog_us == 0 ? UINT64_MAX : (pc_config.watchdog_us + 1) * 1000;
    pc_clock_quiet_until_ns = real_time() ? 0 : std::min(pc_next_event_ns, watchdog);
}

void pc_clock_reset() {
    pc_now_ns = 0;
    pc_timer_reset();
    frame_index = 0;
    frame_rgb_number = 0;
    stage = Stage::start;
    pc_vga_frame_begin(0);
    schedule_stage();
    wall_origin = std::chrono::steady_clock::now();
    wall_seen_ns = 0;
    last_pump_ns = 0;
    pc_clock_schedule();
}

void pc_clock_run_to(uint64_t t_ns) {
    if (t_ns < pc_next_event_ns) {  // nothing falls due on the way
        pace(t_ns);
        pc_now_ns = std::max(pc_now_ns, t_ns);
        check_watchdog();
        return;
    }
    for (;;) {
        pc_clock_schedule();
        uint64_t e = pc_next_event_ns;
        if (e > t_ns) break;
        pace(e);
        pc_now_ns = std::max(pc_now_ns, e);
        while (handle_due_event()) {
        }
        pc_irq_dispatch();
        check_watchdog();
    }
    pace(t_ns);
    pc_now_ns = std::max(pc_now_ns, t_ns);
    pc_clock_schedule();
    check_watchdog();
}

void pc_clock_resync() {
    if (!real_time()) return;
    wall_origin = std::chrono::steady_clock::now() - std::chrono::nanoseconds(pc_now_ns);
    wall_seen_ns = pc_now_ns;
}

void pc_clock_catch_up() {
    if (!real_time()) return;
    uint64_t wall = wall_ns();
    if (wall <= pc_now_ns + REAL_TIME_BEHIND_NS) return;
    wall_origin += std::chrono::nanoseconds(wall - pc_now_ns - REAL_TIME_BEHIND_NS);
    wall_seen_ns = pc_now_ns + REAL_TIME_BEHIND_NS;
}

void pc_wait_until(uint64_t time_us) {
    pc_clock_catch_up();
    pc_clock_run_to(std::max(pc_now_ns, time_us * 1000));
    pc_irq_dispatch();
}

void pc_wait_us(uint64_t us) { pc_wait_until(pc_now_ns / 1000 + us); }

uint64_t pc_clock_us() { return pc_now_ns / 1000; }
