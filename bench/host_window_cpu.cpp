// What a program that waits for the retrace costs in the window: the test
// card (which flips pages at the retrace and fades the DAC) runs in a real
// window for a while as a child process, and its CPU time is compared with
// the wall time, that is with one core. Goal: under 5% of one core.
//
// The share is taken in the steady state, between a warm-up of two seconds
// (start-up opens the window and probes the renderer) and the end of the run;
// the whole life's CPU time, start-up and shutdown included, is reported too.
//
// Needs a display: run under xvfb-run (or on a desktop). A second case runs
// the card with SDL's dummy video driver, which shows nothing, to tell the
// machine's own pacing apart from the cost of putting pictures on screen.
//
// BUM_CARD_SECONDS sets how long each run lasts (default 10); BUM_TESTCARD
// the card's path (default: next to the benchmarks' directory).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string card_path() {
    if (const char* p = std::getenv("BUM_TESTCARD")) return p;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "testcard";
    std::string dir(self, size_t(n));
    dir.erase(dir.rfind('/'));
    return dir + "/../testcard";
}

double run_seconds() {
    const char* s = std::getenv("BUM_CARD_SECONDS");
    double v = s ? std::atof(s) : 10.0;
    return v > 0 ? v : 10.0;
}

constexpr double WARM_UP_SECONDS = 2.0;

struct CardRun {
    bool ok = false;
    double steady_cpu_s = 0;  // CPU time used in the measured stretch
    double steady_wall_s = 0;
    double life_cpu_s = 0;    // from start to exit
};

// User and system time of every thread of a running process so far.
double cpu_so_far(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Fields after the command name, which is in parentheses: utime is the
    // 12th of them and stime the 13th.
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
        return 0;
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Starts the card, lets it run, ends it the way closing the window does and
// reads its CPU time (user and system, every thread) from the kernel.
CardRun run_card(const char* video_driver) {
    CardRun run;
    std::string path = card_path();
    pid_t pid = fork();
    if (pid == 0) {
        if (video_driver) setenv("SDL_VIDEODRIVER", video_driver, 1);
        execl(path.c_str(), path.c_str(), "--scale", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return run;
    std::this_thread::sleep_for(std::chrono::duration<double>(WARM_UP_SECONDS));
    double cpu0 = cpu_so_far(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(run_seconds()));
    double cpu1 = cpu_so_far(pid);
    run.steady_wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.steady_cpu_s = cpu1 - cpu0;
    kill(pid, SIGTERM);
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid) return run;
    run.life_cpu_s = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                     double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && cpu1 > 0;
    return run;
}

void report(benchmark::State& state, const char* video_driver) {
    if (!video_driver && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    CardRun run;
    for (auto _ : state) {
        run = run_card(video_driver);
        state.SetIterationTime(run.steady_wall_s);
    }
    if (!run.ok) {
        state.SkipWithError("the test card did not run and end cleanly");
        return;
    }
    state.counters["core_share"] = run.steady_cpu_s / run.steady_wall_s;
    state.counters["goal"] = 0.05;
    state.counters["life_cpu_s"] = run.life_cpu_s;
}

void BM_TestCardInWindow(benchmark::State& state) { report(state, nullptr); }
void BM_TestCardNoDrawing(benchmark::State& state) { report(state, "dummy"); }

BENCHMARK(BM_TestCardInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TestCardNoDrawing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
