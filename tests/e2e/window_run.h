// Runs of the game in a real SDL window on a virtual X display of its own,
// played by a shell script with xdotool as a player would.
#pragma once

#include <string>

// True when the program can be found on the PATH.
bool have_program(const char* program);
// True when Xvfb and xdotool are there.
bool can_run_window();

// Writes player.sh into dir and runs it under a fresh X server with "$@"
// the game's command (BUMTOR_EXE --folder . and args); the script writes
// its verdict to status.txt. Returns what status.txt holds afterwards, with
// the game's stderr after it when that is not "0\n".
std::string run_window_player(const std::string& dir, const std::string& player,
                              const std::string& args, int timeout_s = 90);

// A player who ends the first game in its opening with Esc, plays again by
// the shell lines `again` (a key press, a click), ends the second game the
// same way and quits from its end screen, waiting up to wait_end_s for the
// game to end; the game's status goes to status.txt.
std::string window_play_twice_player(const std::string& again, int wait_end_s);

// Shell functions the player scripts share:
//   press KEY SECONDS     hold a key for a while
//   start                 starts "$@" as $game, finds its window as $win
//   wait_end SECONDS      waits for the game to end; its status in $ended
extern const char* const WINDOW_PLAYER_PRELUDE;

// The same game every time: a fixed calendar (so a fixed seed) for
// --epoch, and Space at a fixed machine time for a --keys file. The window
// plays it in real time, frame for frame as the headless run does.
constexpr const char* WINDOW_FIXED_START = "1000 tap Space\n";
constexpr const char* WINDOW_FIXED_EPOCH = "1234567890";

// Shell lines that wait for the machine rather than the wall clock, for a
// game run with --frames frames: the newest picture written is the refresh
// the machine has reached, however late it runs.
//   at N                  waits until refresh N
//   before N              true until refresh N
extern const char* const WINDOW_MACHINE_CLOCK;

// display.sh: starts an X server of its own on a free display and runs
// player.sh under it with the same arguments.
extern const char* const WINDOW_DISPLAY_SCRIPT;
