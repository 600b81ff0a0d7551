// What playing costs in the window: the real program plays a whole game (the
// opening passed with Space, keypad 5 held from then on, to the end at the
// clock) in a real SDL window, and its CPU time is compared with the wall
// time, that is with one core. Goal: under 2% of one core.
//
// The share is taken over the play itself, from 5 s after the start to 5 s
// before the end; the whole life's CPU time is reported too.
//
// Needs a display: run under xvfb-run (or on a desktop). The game's data
// files are looked for in game-data/ next to the benchmarks' directory
// (BUM_GAME_DATA overrides), the program likewise (BUM_BUMTOR).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr double FROM_SECONDS = 5.0;   // after the window is up and play has begun
constexpr double UNTIL_SECONDS = 58.0; // the game ends at about 63 s
constexpr double END_SECONDS = 66.0;   // then its end screen waits: leave it as the player would

std::string beside_build(const char* env, const char* name) {
    if (const char* p = std::getenv(env)) return p;
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

// User and system time of every thread of a running process so far.
double cpu_so_far(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* p = std::strrchr(buf, ')');  // fields after the command name
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
        return -1;
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Play {
    bool ok = false;
    double share = 0;      // CPU / wall over the measured stretch
    double wall_s = 0;     // of that stretch
    double life_cpu_s = 0; // start to exit
    double life_wall_s = 0;
};

Play play_a_game() {
    Play play;
    fs::path dir = fs::temp_directory_path() / ("bumtor-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string data = beside_build("BUM_GAME_DATA", "game-data");
    for (const char* f : {"bumtor.spr", "buback.pcx"}) {
        fs::copy_file(fs::path(data) / f, dir / f, fs::copy_options::overwrite_existing);
    }
    std::ofstream(dir / "keys.txt") << "1000 tap Space\n3000 down KP5\n";
    std::string program = beside_build("BUM_BUMTOR", "bumtor");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
        execl(program.c_str(), program.c_str(), "--folder", ".", "--keys", "keys.txt",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return play;
    std::this_thread::sleep_for(std::chrono::duration<double>(FROM_SECONDS));
    double cpu0 = cpu_so_far(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(UNTIL_SECONDS - FROM_SECONDS));
    double cpu1 = cpu_so_far(pid);
    play.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(END_SECONDS) -
                                (std::chrono::steady_clock::now() - start));
    kill(pid, SIGTERM);  // at the end screen, the way out that needs no key
    int status = 0;
    rusage use{};
    bool ended = wait4(pid, &status, 0, &use) == pid;
    play.life_wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    play.life_cpu_s = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                      double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    play.share = (cpu1 - cpu0) / play.wall_s;
    play.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && cpu0 >= 0 && cpu1 >= 0;
    fs::remove_all(dir);
    return play;
}

void BM_game_in_window(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    Play play;
    for (auto _ : state) {
        play = play_a_game();
        state.SetIterationTime(play.wall_s);
    }
    if (!play.ok) {
        state.SkipWithError("the game did not run to its end in the window");
        return;
    }
    state.counters["core_share"] = play.share;
    state.counters["goal"] = 0.02;
    state.counters["life_core_share"] = play.life_cpu_s / play.life_wall_s;
}
BENCHMARK(BM_game_in_window)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
