#include "tests/e2e/window_run.h"

#include <cstdlib>

#include "tests/e2e/game_process.h"

const char* const WINDOW_PLAYER_PRELUDE = R"(
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
start() {
  "$@" >stdout.txt 2>stderr.txt &
  game=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^bumtor' | head -n 1)
  if [ -z "$win" ]; then kill $game; echo nowindow >status.txt; exit 0; fi
  # The window that shows first may give way to another (a different way of
  # drawing): take the one that stays.
  sleep 0.5
  win=$(xdotool search --onlyvisible --name '^bumtor' | tail -n 1)
  if [ -z "$win" ]; then kill $game; echo nowindow >status.txt; exit 0; fi
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}
wait_end() {
  ended=running
  if timeout "$1" sh -c "while kill -0 $game 2>/dev/null; do sleep 0.1; done"; then
    wait $game; ended=$?
  else
    kill -9 $game
  fi
}
)";

const char* const WINDOW_MACHINE_CLOCK = R"sh(
refresh() { ls frames 2>/dev/null | tail -n 1 | awk -F'[-.]' '{ n = $2 } END { print n + 0 }'; }
at() { n=0; while [ "$(refresh)" -lt "$1" ] && [ $n -lt 1200 ]; do sleep 0.02; n=$((n+1)); done; }
before() { [ "$(refresh)" -lt "$1" ]; }
)sh";

// The X server picks a free display itself, so runs side by side never race
// for one. The display's libraries (D-Bus, the GL driver) keep blocks until
// the process ends, which a leak check would report as the game's: leak
// checking is off for the game in the window (its headless runs keep it).
const char* const WINDOW_DISPLAY_SCRIPT = R"(#!/bin/sh
f=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$f" 2>/dev/null & x=$!
n=0; while [ ! -s "$f" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done
export DISPLAY=:$(cat "$f"); rm -f "$f"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
sh player.sh "$@"
kill $x; wait $x 2>/dev/null
)";

std::string window_play_twice_player(const std::string& again, int wait_end_s) {
    return "start \"$@\"\nsleep 2\npress Escape 0.1; sleep 1.5\n" + again +
           "\nsleep 2\npress Escape 0.1; sleep 1.5; press Escape 0.1\nwait_end " + std::to_string(wait_end_s) +
           "\necho \"$ended\" >status.txt\n";
}

bool have_program(const char* program) {
    std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

bool can_run_window() { return have_program("xdotool") && have_program("Xvfb"); }

std::string run_window_player(const std::string& dir, const std::string& player,
                              const std::string& args, int timeout_s) {
    file_write(dir + "/player.sh", std::string("#!/bin/sh\n") + WINDOW_PLAYER_PRELUDE + player);
    file_write(dir + "/display.sh", WINDOW_DISPLAY_SCRIPT);
    std::string command = "cd '" + dir + "' && timeout " + std::to_string(timeout_s) +
                          " sh display.sh '" + BUMTOR_EXE + "' --folder . " + args + " >display.txt 2>&1";
    std::system(command.c_str());
    std::string status, err;
    file_read(dir + "/status.txt", &status);
    // What the game said goes with any verdict but a clean end.
    if (status != "0\n" && file_read(dir + "/stderr.txt", &err) && !err.empty()) status += "stderr: " + err;
    return status;
}
