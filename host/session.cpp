#include "host/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/frame_recorder.h"
#include "host/front_end.h"
#include "host/key_recorder.h"
#include "host/key_script.h"
#include "host/options.h"
#include "platform/machine.h"

namespace {

struct Session {
    const char* program = "";
    const HostFrontEnd* front_end = &host_headless_front_end;
    bool show = false;    // the front end asked for the coming frame
    bool record = false;  // so did the recorder
    bool closed = false;
    bool line_open = false;  // the console's last character was not a line end
};

Session s_run;

void complain(const std::string& line) { std::fprintf(stderr, "%s: %s\n", s_run.program, line.c_str()); }

bool run_wants_frame(uint64_t number, uint64_t time_us) {
    s_run.show = s_run.front_end->wants_frame(number, time_us);
    s_run.record = host_recorder_wants(number, time_us);
    return s_run.show || s_run.record;
}

void run_present(const PcFrame* frame) {
    if (s_run.record) {
        std::string error;
        if (!host_recorder_take(frame, &error)) {
            complain(error);
            pc_exit(HOST_EXIT_OUTPUT);
        }
    }
    if (s_run.show) s_run.front_end->present(frame);
}

void run_pump(uint64_t time_us) { s_run.front_end->pump(time_us); }

void run_console_write(const char* text) {
    size_t n = std::strlen(text);
    if (n == 0) return;
    std::fwrite(text, 1, n, stdout);
    s_run.line_open = text[n - 1] != '\n';
}

// A program's last line may lack its line end (the game's score box does);
// on a terminal the shell's prompt would then run on from it. Output to a
// pipe or file stays exactly as written.
void finish_console_line() {
    if (s_run.line_open && isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
    s_run.line_open = false;
}

// The machine itself reports a watchdog stop on stderr before it exits.
// Files still open are finished here; one that cannot be changes the status.
void run_on_exit(int) {
    if (s_run.closed) return;
    s_run.closed = true;
    std::string gif_error, keys_error;
    bool gif_ok = host_recorder_finish(pc_clock_us(), &gif_error);
    bool keys_ok = host_key_record_close(pc_clock_us(), &keys_error);
    s_run.front_end->close();
    finish_console_line();
    std::fflush(stdout);
    if (!gif_ok) complain(gif_error);
    if (!keys_ok) complain(keys_error);
    if (!gif_ok || !keys_ok) std::exit(HOST_EXIT_OUTPUT);
}

const PcHostHooks kHooks = {
    run_wants_frame, run_present, run_pump, run_on_exit, run_console_write, nullptr,
};

// The calendar starts fixed in headless runs so that they repeat exactly,
// and at the wall clock in the window, as a real machine's would.
int64_t power_on_epoch(const HostOptions& options) {
    if (options.epoch_given) return options.epoch;
    if (options.headless) return PcConfig{}.epoch;
    return int64_t(std::time(nullptr));
}

// What a replay of this run needs besides its keys, as options.
std::string replay_options(const HostOptions& options, const PcConfig& config) {
    std::string text = "--epoch " + std::to_string(config.epoch);
    if (options.heap_given) text += " --heap-kb " + std::to_string(options.heap_kb);
    return text;
}

// Null when this build has no window.
const HostFrontEnd* choose_front_end(const HostOptions& options) {
    if (options.headless) return &host_headless_front_end;
#if BUM_HAS_WINDOW
    return &host_window_front_end;
#else
    return nullptr;
#endif
}

}  // namespace

int host_main(int argc, const char* const* argv, const char* program, void (*entry)()) {
    s_run = Session{};
    s_run.program = program;
    HostOptions options;
    std::string error;
    HostParse parsed = host_options_parse(argc, argv, &options, &error);
    if (parsed == HostParse::help) {
        std::fputs(host_options_help(program).c_str(), stdout);
        return 0;
    }
    std::vector<HostKeyEvent> keys;
    if (parsed == HostParse::error ||
        (!options.keys_path.empty() && !host_key_script_load(options.keys_path, &keys, &error)) ||
        !host_recorder_open(options, &error)) {
        complain(error);
        return HOST_EXIT_USAGE;
    }
    const HostFrontEnd* front_end = choose_front_end(options);
    if (!front_end) error = "this build has no window; use --headless";
    if (!front_end || !front_end->open(options, program, &error)) {
        complain(error);
        return HOST_EXIT_FRONT_END;
    }
    s_run.front_end = front_end;

    PcConfig config;
    config.clock = options.headless ? PcClockMode::virtual_time : PcClockMode::real_time;
    config.epoch = power_on_epoch(options);
    config.watchdog_us = options.max_us;
    if (options.heap_given) config.far_heap_bytes = options.heap_kb * 1024;
    if (!options.record_path.empty() &&
        !host_key_record_open(options.record_path, program, replay_options(options, config), config.epoch,
                              &error)) {
        complain(error);
        front_end->close();
        return HOST_EXIT_USAGE;
    }
    pc_set_host(&kHooks);
    pc_power_on(config);
    host_key_script_send(keys);
    entry();
    pc_exit(0);
}
