// Runs the game program as a player would start it: in a fresh directory of
// its own holding copies of the game's data files, with the stand-in's
// options, and collects what it leaves behind.
#pragma once

#include <string>
#include <vector>

struct GameRunSetup {
    std::string keys;                 // key script text; empty: no script
    std::vector<std::string> args;    // further options
    bool headless = true;
    bool frames = false;              // --frames DIR (frames/ in the run's directory)
    bool unprivileged = false;        // run as nobody when the tests run as root
    bool dir_writable = true;         // false: the program may create no file there
    bool own_folder = true;           // --folder . (else the per-user folder of the environment)
    std::vector<std::string> env;     // NAME=value settings for the run
};

struct GameRun {
    std::string dir;     // the run's directory, removed by game_run_cleanup
    int exit_status = -1;  // -1 when the program did not exit normally
    std::string out;     // what it wrote to stdout
    std::string err;
};

// A fresh directory with copies of "bumtor.spr" and "buback.pcx".
std::string game_dir_create();
void game_dir_cleanup(const std::string& dir);
// Starts the program in dir with setup and waits for it.
GameRun game_run_in(const std::string& dir, const GameRunSetup& setup);
// game_dir_create, then game_run_in.
GameRun game_run(const GameRunSetup& setup);

// The exact box the game prints at its end for score.
std::string score_box(int score);

// Whole contents of a file; false when it cannot be read.
bool file_read(const std::string& path, std::string* out);
bool file_write(const std::string& path, const std::string& data);

// Machine time (ms) in the middle between the starts of retraces n - 1 and n
// (n counted from 0): a key down then is seen by the frame that begins at
// retrace n.
unsigned long long key_time_before_retrace(unsigned long long n);
// The retrace (from 0) at whose start the frame shown in picture number N
// (as the frame files are numbered) read its keys.
unsigned long long retrace_read_for_picture(unsigned long long picture);
