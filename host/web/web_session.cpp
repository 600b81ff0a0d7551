/*
 * Runs a program from start to end on the page's settings. host_web_main parses the key script,
 * enters the data folder, powers the machine on with HOOKS installed, opens the front end and
 * calls the program's entry. While it runs, the hooks pass frames and pumping to the front end and
 * gather console text in s_session. The exit hook shows the last screen and hands the page the
 * text, the status and a closing note.
 */
#include "host/web/web_session.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/end_note.h"
#include "host/front_end.h"
#include "host/held_keys.h"
#include "host/key_script.h"
#include "host/last_screen.h"
#include "host/session.h"
#include "host/web/page.h"
#include "platform/standin/machine.h"

namespace {

struct WebSession {
    const HostFrontEnd* front_end = &host_web_front_end;
    std::string console;  // what the program has written since the last clear
    std::string folder;   // the program's own
    uint64_t refresh = 0;
};

WebSession s_session;

bool run_wants_frame(uint64_t number, uint64_t time_us) {
    // Kept for run_on_exit, which needs the latest refresh number to build the last screen.
    s_session.refresh = number;
    return s_session.front_end->wants_frame(number, time_us);
}

void run_present(const PcFrame* frame) { s_session.front_end->present(frame); }
void run_pump(uint64_t time_us) { s_session.front_end->pump(time_us); }
void run_console_write(const char* text) { s_session.console += text; }
void run_console_clear() { s_session.console.clear(); }

// The last screen is shown before the front end closes. The PcFrame is a local, so the pointer
// given to at_end is good only until this function returns.
void run_on_exit(int status) {
    const PcFrame last = host_last_screen(s_session.refresh);
    s_session.front_end->at_end(&last);
    s_session.front_end->close();
    const std::string note = host_end_note_lines(s_session.folder, s_session.console);
    web_page_finish(s_session.console.c_str(), status, note.c_str());
}

const PcHostHooks HOOKS = {
    run_wants_frame, run_present, run_pump, run_on_exit, run_console_write, run_console_clear,
};

// The page's settings as the stand-in's options: an unpaced run is the
// headless one.
HostOptions options_of(const WebRun& run) {
    HostOptions options;
    options.headless = !run.paced;
    options.epoch_given = run.epoch_given;
    options.epoch = run.epoch;
    options.frame_at_us = run.frame_at_us;
    return options;
}

}  // namespace

void host_web_main(const char* data_folder, void (*entry)()) {
    WebRun run;
    web_page_run(&run);
    HostOptions options = options_of(run);
    std::vector<HostKeyEvent> keys;
    std::string error;
    std::istringstream script(run.keys);
    if (!host_key_script_parse(script, "keys", &keys, &error)) {
        // No return follows: the steps below count on web_page_finish not coming back.
        web_page_finish(error.c_str(), HOST_EXIT_USAGE);
    }
    // Makes the program's relative paths resolve in its data folder, so it has to come before
    // entry.
    if (chdir(data_folder) != 0) web_page_finish("the program's files are missing", HOST_EXIT_DATA);
    // The page's store has put back what the program kept before main ran.
    s_session.folder = data_folder;
    host_end_note_start(s_session.folder);

    PcConfig config;
    config.clock = PcClockMode::virtual_time;
    // An epoch given by the page is used as it is; otherwise the machine's date starts from the
    // page's wall clock.
    config.epoch = options.epoch_given ? options.epoch : int64_t(web_page_wall_epoch());
    config.sound_rate = run.paced ? PC_SOUND_RATE : 0;  // an unpaced run is a test's, unheard
    // The hooks go in before the machine is powered on and before the script's keys are sent.
    pc_set_host(&HOOKS);
    pc_power_on(config);
    host_held_reset();
    host_key_script_send(keys);
    if (!s_session.front_end->open(options, "", &error)) {
        web_page_finish(error.c_str(), HOST_EXIT_FRONT_END);
    }
    entry();
    // A program that simply returns from entry ends with status 0.
    pc_exit(0);
}
