#include "host/session.h"

#include <unistd.h>

#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/end_note.h"
#include "host/folders.h"
#include "host/capture/frame_recorder.h"
#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/capture/key_recorder.h"
#include "host/capture/wav_recorder.h"
#include "host/key_script.h"
#include "host/last_screen.h"
#include "host/options.h"
#include "host/pause.h"
#include "host/program_image.h"
#include "host/sound.h"
#include "host/stalled_run.h"
#include "platform/standin/machine.h"

namespace {

// A program asked to end by the host has this long (wall clock) to do so.
constexpr std::chrono::seconds QUIT_GRACE{3};
constexpr HostKey ESC = {0x01, false};

struct Session {
    const char* program = "";
    void (*entry)() = nullptr;
    HostOptions options;
    std::vector<HostKeyEvent> keys;  // the first run's key script
    int runs = 0;
    int64_t first_epoch = 0;  // the calendar at the first power-on
    const HostFrontEnd* front_end = &host_headless_front_end;
    bool show = false;    // the front end asked for the coming frame
    bool record = false;  // so did the recorder
    bool closed = false;
    bool line_open = false;  // the console's last character was not a line end
    bool quit_asked = false;
    std::chrono::steady_clock::time_point quit_asked_at;
    bool forced = false;  // the host ends the run, not the program
    bool recording_failed = false;
    uint64_t refresh = 0;
    std::string dos_dir, data_dir;  // the folders the machine's file names lead to
    std::string console;            // what the program wrote in this run (its end, if long)
    std::string end_lines;          // what the end screen says of the run
};

// The console kept for the end note: the program's last words are what count.
constexpr size_t CONSOLE_KEPT = 4096;

struct ProgramFiles {
    const char* folder_name = nullptr;
    const char* const* data_files = nullptr;
};
ProgramFiles s_files;

Session s_run;
std::jmp_buf s_restart;  // playing again starts over here
volatile std::sig_atomic_t s_signal = 0;

void complain(const std::string& line) { std::fprintf(stderr, "%s: %s\n", s_run.program, line.c_str()); }

void on_signal(int sig) { s_signal = sig; }

// Ctrl+C, SIGTERM and SIGHUP end the program the way its player would, so
// that it keeps what it keeps; the handler only notes the signal, the next
// pump acts on it. An output whose reader has gone fails its write instead
// of ending the run (SIGPIPE ignored).
void catch_signals() {
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

[[noreturn]] void force_exit(int status) {
    s_run.forced = true;
    pc_exit(status);
}

bool run_wants_frame(uint64_t number, uint64_t time_us) {
    s_run.refresh = number;
    s_run.show = s_run.front_end->wants_frame(number, time_us);
    s_run.record = s_run.runs == 1 && host_recorder_wants(number, time_us);
    return s_run.show || s_run.record;
}

void run_present(const PcFrame* frame) {
    host_pause_note_refresh(frame->number);
    // A recording that cannot be written stops; the run goes on and ends
    // with HOST_EXIT_OUTPUT.
    if (s_run.record) {
        std::string error;
        if (!host_recorder_take(frame, &error)) {
            complain(error);
            host_recorder_stop();
            s_run.recording_failed = true;
        }
    }
    if (s_run.show) s_run.front_end->present(frame);
}

void check_quit(uint64_t time_us) {
    if (s_signal) host_quit(time_us);
    std::string stalled;
    if (host_stall_check(time_us, &stalled)) {
        complain(stalled);
        force_exit(HOST_EXIT_STALLED);
    }
    if (s_run.quit_asked && std::chrono::steady_clock::now() - s_run.quit_asked_at >= QUIT_GRACE) {
        force_exit(0);
    }
}

// The machine stands still while the pause holds: the pump does not return.
void run_pump(uint64_t time_us) {
    host_sound_pump();
    s_run.front_end->pump(time_us);
    check_quit(time_us);
    if (!host_pause_holds() || !s_run.front_end->paused) return;
    while (host_pause_holds() && !s_signal && !s_run.quit_asked) s_run.front_end->paused();
    pc_clock_resync();
    check_quit(time_us);
}

void run_console_write(const char* text) {
    size_t n = std::strlen(text);
    if (n == 0) return;
    std::fwrite(text, 1, n, stdout);
    s_run.line_open = text[n - 1] != '\n';
    s_run.console += text;
    if (s_run.console.size() > 2 * CONSOLE_KEPT) s_run.console.erase(0, s_run.console.size() - CONSOLE_KEPT);
}

// A program's last line may lack its line end (a score box written last, say);
// on a terminal the shell's prompt would then run on from it. Output to a
// pipe or file stays exactly as written.
void finish_console_line() {
    if (s_run.line_open && isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
    s_run.line_open = false;
}

bool play_again(const PcFrame& last) {
    bool watchdog = s_run.options.max_us != 0 && pc_clock_us() > s_run.options.max_us;
    if (s_run.forced || watchdog || s_run.quit_asked || s_signal || !s_run.front_end->at_end) return false;
    // A program that cannot start again still gets its end screen, with
    // only the choice to quit.
    s_run.end_lines = host_end_note_lines(s_run.dos_dir, s_run.console);
    bool again = s_run.front_end->at_end(&last);
    return again && host_program_image_kept() && !s_signal;
}

// Finishes the files still open; false when one could not be, each fault
// said. The recordings are of the first run; later ones are not recorded.
// Its strings are gone when it returns, before run_on_exit may jump.
bool finish_outputs(const PcFrame& last) {
    std::string end_error, gif_error, keys_error, wav_error;
    bool end_ok = s_run.runs > 1 || host_recorder_take_end(&last, &end_error);
    bool gif_ok = host_recorder_finish(pc_clock_us(), &gif_error);
    bool keys_ok = host_key_record_close(pc_clock_us(), &keys_error);
    host_sound_pump();
    bool wav_ok = host_wav_close(&wav_error);
    if (!end_ok) complain(end_error);
    if (!gif_ok) complain(gif_error);
    if (!keys_ok) complain(keys_error);
    if (!wav_ok) complain(wav_error);
    return end_ok && gif_ok && keys_ok && wav_ok && !s_run.recording_failed;
}

// The machine itself reports a watchdog stop on stderr before it exits.
// Files still open are finished here; one that cannot be changes the status.
// Nothing alive here has a destructor: playing again jumps out of it.
void run_on_exit(int) {
    if (s_run.closed) return;
    finish_console_line();
    std::fflush(stdout);
    const PcFrame last = host_last_screen(s_run.refresh);
    bool outputs_ok = finish_outputs(last);
    if (outputs_ok && play_again(last)) std::longjmp(s_restart, 1);
    s_run.closed = true;
    s_run.front_end->close();
    if (!outputs_ok) std::exit(HOST_EXIT_OUTPUT);
}

const PcHostHooks HOOKS = {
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
std::string replay_options(const HostOptions& options, int64_t epoch) {
    std::string text = "--epoch " + std::to_string(epoch);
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

// The program's own folder and its data. False with error set to the one
// line to show when the data files are not to be found.
bool set_up_folders(std::string* error) {
    if (!s_files.folder_name) return true;
    const HostOptions& o = s_run.options;
    s_run.dos_dir = o.folder.empty() ? host_user_folder(s_files.folder_name) : host_absolute(o.folder);
    if (s_run.dos_dir.empty()) {
        *error = "no folder for the program's files: HOME and XDG_DATA_HOME are not set (see --folder)";
        return false;
    }
    std::string make_error;
    bool made = host_make_folder(s_run.dos_dir, &make_error);
    s_run.data_dir = host_data_folder(s_files.folder_name);
    std::vector<std::string> missing = host_missing_files(s_files.data_files, {s_run.dos_dir, s_run.data_dir});
    if (!missing.empty()) {
        std::vector<std::string> looked = {s_run.dos_dir};
        std::vector<std::string> beside = host_data_folder_candidates(s_files.folder_name);
        if (s_run.data_dir.empty()) looked.insert(looked.end(), beside.begin(), beside.end());
        else looked.push_back(s_run.data_dir);
        *error = host_missing_files_line(missing, looked);
        return false;
    }
    if (!made) complain(make_error + "; the best score cannot be kept");
    return true;
}

// Power-on and the program, once per run. Reads only the session, which
// outlives the jump back for playing again.
[[noreturn]] void run_program() {
    if (s_run.runs++ > 0) host_program_image_restore();
    s_run.quit_asked = false;
    s_run.line_open = false;
    s_run.console.clear();
    s_run.end_lines.clear();
    s_run.refresh = 0;
    host_pause_reset();
    host_held_reset();
    PcConfig config;
    config.clock = s_run.options.headless ? PcClockMode::virtual_time : PcClockMode::real_time;
    config.epoch = s_run.runs == 1 ? s_run.first_epoch : power_on_epoch(s_run.options);
    config.watchdog_us = s_run.options.max_us;
    if (s_run.options.heap_given) config.far_heap_bytes = s_run.options.heap_kb * 1024;
    config.dos_dir = s_run.dos_dir.empty() ? nullptr : s_run.dos_dir.c_str();
    config.data_dir = s_run.data_dir.empty() ? nullptr : s_run.data_dir.c_str();
    config.sound_rate = host_sound_wanted() ? PC_SOUND_RATE : 0;
    config.blaster = s_run.options.blaster == "none" ? nullptr : s_run.options.blaster.c_str();
    pc_set_host(&HOOKS);
    pc_power_on(config);
    host_end_note_start(s_run.dos_dir);
    if (s_run.runs == 1) host_key_script_send(s_run.keys);
    host_stall_watch(s_run.options.headless && s_run.runs == 1 ? &s_run.keys : nullptr);
    s_run.entry();
    pc_exit(0);
}

}  // namespace

void host_set_program_files(const char* folder_name, const char* const* data_files) {
    s_files = ProgramFiles{folder_name, data_files};
}

void host_quit(uint64_t time_us) {
    if (s_run.quit_asked) return;
    s_run.quit_asked = true;
    s_run.quit_asked_at = std::chrono::steady_clock::now();
    host_pause_set(false, time_us);
    host_key_send(ESC, true, time_us);
}

bool host_quit_asked() { return s_run.quit_asked || s_signal; }

const std::string& host_end_lines() { return s_run.end_lines; }

int host_main(int argc, const char* const* argv, const char* program, void (*entry)()) {
    catch_signals();
    s_run = Session{};
    s_run.program = program;
    s_run.entry = entry;
    std::string error;
    HostParse parsed = host_options_parse(argc, argv, &s_run.options, &error);
    if (parsed == HostParse::help) {
        std::fputs(host_options_help(program).c_str(), stdout);
        return 0;
    }
    const HostOptions& options = s_run.options;
    bool keys_late = false;  // a piped key script outlasted --max-seconds
    if (parsed == HostParse::error ||
        (!options.keys_path.empty() &&
         !host_key_script_load(options.keys_path, &s_run.keys, &error, options.max_us, &keys_late)) ||
        !host_recorder_open(options, &error) ||
        (!options.wav_path.empty() && !host_wav_open(options.wav_path, PC_SOUND_RATE, &error))) {
        complain(error);
        return keys_late ? HOST_EXIT_WATCHDOG : HOST_EXIT_USAGE;
    }
    if (!set_up_folders(&error)) {
        complain(error);
        return HOST_EXIT_DATA;
    }
    host_sound_set_muted(options.mute);
    const HostFrontEnd* front_end = choose_front_end(options);
    if (!front_end) error = "this build has no window; use --headless";
    if (!front_end || !front_end->open(options, program, &error)) {
        complain(error);
        return HOST_EXIT_FRONT_END;
    }
    s_run.front_end = front_end;
    s_run.first_epoch = power_on_epoch(options);
    if (!options.record_path.empty() &&
        !host_key_record_open(options.record_path, program, replay_options(options, s_run.first_epoch),
                              s_run.first_epoch, &error)) {
        complain(error);
        front_end->close();
        return HOST_EXIT_USAGE;
    }
    host_program_image_keep();
    setjmp(s_restart);
    run_program();
}
