// The game's own speed, in one run:
//
// - one frame of play without its page flip (rules, the restore of the draw
//   page from page 2, the three numbers, targets, hole fronts and strike),
//   with the game's own pictures and a strike under way most of the time, as
//   a share of the display's refresh period of 14.3 ms, and the port reads
//   (of every port, the flip's wait for the retrace among them) a frame;
// - a whole 60-second game of the real program, headless on the virtual
//   clock with no frames written, in wall time against the goal of 0.2 s,
//   and its CPU time (on a busy machine the wall time also holds the waits
//   for a core).
//
// The game's data files are looked for in game-data/ next to the benchmarks'
// directory (BUM_GAME_DATA overrides), the program likewise (BUM_BUMTOR).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/screen.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/standin/machine.h"
#include "system/keyboard.h"

namespace fs = std::filesystem;

namespace {

constexpr double REFRESH_NS = double(PC_FRAME_NS);  // about 14.27 ms

std::string beside_build(const char* env, const char* name) {
    if (const char* p = std::getenv(env)) return p;
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

void BM_game_frame(benchmark::State& state) {
    pc_power_on(PcConfig{});
    fs::path back = fs::current_path();
    fs::current_path(beside_build("BUM_GAME_DATA", "game-data"));
    game_start();
    fs::current_path(back);
    if (game_sprites[SPR_TARGET].pixels.seg == 0) {
        state.SkipWithError("the game's data files were not found");
        return;
    }
    key_held[0x4C] = 1;  // keypad 5 held: a strike on hole 4 every six frames
    int16_t page = 1;
    double total_s = 0;
    const uint64_t reads_before = pc_counters()->port_reads;
    for (auto _ : state) {
        start_time = pc_time();  // the clock never runs out here
        auto t0 = std::chrono::steady_clock::now();
        game_frame(page);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total_s += s;
        // The flip waits for the retrace, as in play; it is not the frame's work.
        scr_show_page(screen.page_rows[page][0]);
        page = int16_t(1 - page);
    }
    state.counters["share_of_refresh"] = total_s / double(state.iterations()) / (REFRESH_NS / 1e9);
    // Port reads of every kind, the flip's wait for the retrace among them.
    state.counters["port_reads_a_frame"] =
        double(pc_counters()->port_reads - reads_before) / double(state.iterations());
}
BENCHMARK(BM_game_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct GameRun {
    double wall_s = -1;  // -1: it did not run to its end
    double cpu_s = 0;    // user and system time of the program
};

// The whole program as a player starts it, in a fresh directory.
GameRun whole_game(const std::string& program, const std::string& data) {
    fs::path dir = fs::temp_directory_path() / ("bumtor-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* f : {"bumtor.spr", "buback.pcx"}) {
        fs::copy_file(fs::path(data) / f, dir / f, fs::copy_options::overwrite_existing);
    }
    std::ofstream(dir / "keys.txt") << "1000 tap Space\n3000 down KP5\n";
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
        execl(program.c_str(), program.c_str(), "--headless", "--folder", ".", "--keys", "keys.txt",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    bool ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    GameRun run;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.wall_s = ok ? s : -1;
    run.cpu_s = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    fs::remove_all(dir);
    return run;
}

void BM_whole_game_headless(benchmark::State& state) {
    std::string program = beside_build("BUM_BUMTOR", "bumtor");
    std::string data = beside_build("BUM_GAME_DATA", "game-data");
    GameRun run;
    for (auto _ : state) {
        run = whole_game(program, data);
        if (run.wall_s < 0) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        state.SetIterationTime(run.wall_s);
    }
    state.counters["share_of_goal"] = run.wall_s / 0.2;
    state.counters["cpu_s"] = run.cpu_s;
}
BENCHMARK(BM_whole_game_headless)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
