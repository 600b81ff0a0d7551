// What recording the sound costs: a whole 60-second game of the real
// program, headless on the virtual clock, with --wav and without, side by
// side in one run (rounds in an order shuffled afresh each round). The time
// of a run is the program's CPU time (user and system), which a busy
// machine does not stretch as it does the wall time; the summary gives the
// ratio of the medians against the goal of at most 1.1.
//
// The game's data files are looked for in game-data/ next to the benchmarks'
// directory (BUM_GAME_DATA overrides), the program likewise (BUM_BUMTOR).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_report.h"

namespace fs = std::filesystem;

namespace {

constexpr int ROUNDS = 15;

std::string beside_build(const char* env, const char* name) {
    if (const char* p = std::getenv(env)) return p;
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

double cpu_seconds(const struct rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One game in a fresh directory; its CPU time, or -1 when it did not run
// to its end.
double game_cpu_seconds(bool wav) {
    const std::string program = beside_build("BUM_BUMTOR", "bumtor");
    const std::string data = beside_build("BUM_GAME_DATA", "game-data");
    fs::path dir = fs::temp_directory_path() / ("bumtor-wav-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* f : {"bumtor.spr", "buback.pcx"})
        fs::copy_file(fs::path(data) / f, dir / f, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "keys.txt") << "1000 tap Space\n3000 down KP5\n";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
        if (wav)
            execl(program.c_str(), program.c_str(), "--headless", "--folder", ".", "--keys", "keys.txt", "--wav",
                  "game.wav", static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), "--headless", "--folder", ".", "--keys", "keys.txt",
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    const bool ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool recorded = !wav || fs::file_size(dir / "game.wav") > 44;
    fs::remove_all(dir);
    return ok && recorded ? cpu_seconds(usage) : -1;
}

void run_games(benchmark::State& state, bool wav) {
    for (auto _ : state) {
        const double s = game_cpu_seconds(wav);
        if (s < 0) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_game_with_wav(benchmark::State& state) { run_games(state, true); }
void BM_game_without_wav(benchmark::State& state) { run_games(state, false); }
BENCHMARK(BM_game_with_wav)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_game_without_wav)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void summarise(const BenchTimes& ns) {
    bench_print_ratios(ns, "Ratio (CPU time of a headless game with --wav / without, medians):",
                       {{"BM_game_with_wav/iterations:2/manual_time", "BM_game_without_wav/iterations:2/manual_time",
                         "goal: at most 1.1"}});
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise, ROUNDS); }
