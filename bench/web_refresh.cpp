// The web page's work per refresh against the native build's, side by side
// in one run, for the same refreshes: the game played by the web checks' key
// script (tests/web/game.keys, every key at a fixed machine time), with the
// sound on, from power-on to the score box.
//
// - Web: the real page in headless Chromium, paced to the wall clock
//   (bench/web_refresh_page.py): the median of the page's own time per
//   refresh, from its wake after one wait for the wall to the next wait:
//   the program and the machine, the scan-out of the frame and its
//   hand-over to the canvas, the sound to the page and the pads read.
// - Native: the same program on the stand-in built here, in a child process,
//   with a front end that does the native share of that: every frame scanned
//   out and its changed rows taken into a picture of its own (as the window
//   takes them for its texture), the sound taken at every refresh, paced to
//   the wall clock as the page paces itself. The median of the time from
//   the wake after one wait for the wall to the next wait, as the page's.
//   (Unpaced, back to back, the same refreshes take less: the caches stay
//   warm; a paced refresh starts cold after 14 ms of sleep, in both.)
//
// The two play at the same time (each sleeps most of a refresh, so they
// hardly meet), three rounds; the summary sets the medians side by side.
// Goal: web at most 3x native. The two runs must refresh as often and end
// with the same score box, or nothing is reported. Needs the web build's site
// (cmake --preset web && cmake --build --preset web): BUM_WEB_SITE, or
// build/web/site in the source tree; skipped without it or without Chromium.
// The game's data files are looked for in game-data/ next to the
// benchmarks' directory (BUM_GAME_DATA overrides).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "game/game.h"
#include "host/held_keys.h"
#include "host/key_script.h"
#include "platform/standin/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t EPOCH = 946684800;  // as the page is given it
// Behind the wall by more than this, the run stops trying to catch up.
constexpr std::chrono::nanoseconds MOST_LAG{4 * PC_FRAME_NS};

std::string beside_build(const char* env, const char* name) {
    if (const char* p = std::getenv(env)) return p;
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

std::string keys_file() { return std::string(BUM_SOURCE_DIR) + "/tests/web/game.keys"; }

std::string web_site() {
    if (const char* p = std::getenv("BUM_WEB_SITE")) return p;
    return std::string(BUM_SOURCE_DIR) + "/build/web/site";
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ------------------------------------------------------------ the native run

struct NativeFrontEnd {
    std::vector<double> refresh_ns;
    std::chrono::steady_clock::time_point last;    // the wake after the last wait
    std::chrono::steady_clock::time_point origin;  // the wall time of machine time 0
    bool started = false;
    uint64_t shown_number = 0;
    uint32_t shown[PC_FRAME_MAX_PIXELS];
    int16_t sound[4096];
    std::string console;
    int result_fd = -1;
};
NativeFrontEnd s_native;

bool native_wants_frame(uint64_t, uint64_t) { return true; }

void native_present(const PcFrame* frame) {
    const size_t w = size_t(frame->width);
    if (frame->changed_rows && frame->changed_since != 0 && frame->changed_since == s_native.shown_number) {
        for (int y = 0; y < frame->height; ++y) {
            const PcRowChange& r = frame->changed_rows[y];
            if (r.left > r.right) continue;
            const size_t from = size_t(y) * w + size_t(r.left);
            std::memcpy(s_native.shown + from, frame->pixels + from, sizeof(uint32_t) * size_t(r.right - r.left + 1));
        }
    } else {
        std::memcpy(s_native.shown, frame->pixels, sizeof(uint32_t) * w * size_t(frame->height));
    }
    s_native.shown_number = frame->number;
    benchmark::DoNotOptimize(s_native.shown);
}

// Paced as the page paces itself (host/web/web_front_end.cpp): the time
// worked is from the wake after one wait for the wall to the next wait, and
// a run fallen behind by more than a few refreshes moves its origin.
void native_pump(uint64_t time_us) {
    using Clock = std::chrono::steady_clock;
    while (pc_sound_take(s_native.sound, 4096) > 0) benchmark::DoNotOptimize(s_native.sound);
    Clock::time_point now = Clock::now();
    if (s_native.started) s_native.refresh_ns.push_back(std::chrono::duration<double, std::nano>(now - s_native.last).count());
    if (!s_native.started) s_native.origin = now - std::chrono::microseconds(time_us);
    Clock::time_point due = s_native.origin + std::chrono::microseconds(time_us);
    if (now > due + MOST_LAG) {
        s_native.origin = now - std::chrono::microseconds(time_us);
        due = now;
    }
    if (due > now) std::this_thread::sleep_until(due);
    s_native.started = true;
    s_native.last = Clock::now();
}

void native_console(const char* text) { s_native.console += text; }
void native_console_clear() { s_native.console.clear(); }

// The child's answer: the median in ns, the refreshes, then the console.
void native_exit(int) {
    const std::string head = std::to_string(median(s_native.refresh_ns)) + " " +
                             std::to_string(s_native.refresh_ns.size()) + "\n";
    const std::string all = head + s_native.console;
    if (write(s_native.result_fd, all.data(), all.size()) != ssize_t(all.size())) _exit(125);
}

const PcHostHooks NATIVE_HOOKS = {
    native_wants_frame, native_present, native_pump, native_exit, native_console, native_console_clear,
};

[[noreturn]] void native_child(int fd, const fs::path& dir, const std::vector<HostKeyEvent>& keys) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    s_native.result_fd = fd;
    PcConfig config;
    config.clock = PcClockMode::virtual_time;
    config.epoch = EPOCH;
    config.sound_rate = PC_SOUND_RATE;
    pc_set_host(&NATIVE_HOOKS);
    pc_power_on(config);
    host_held_reset();
    host_key_script_send(keys);
    game_main();
}

struct RunFigures {
    double refresh_ns = -1;  // median; -1: the run failed
    long refreshes = 0;
    std::string console;
};

// A native run under way: its child, the pipe its answer comes by, its folder.
struct NativeRun {
    pid_t pid = -1;
    int fd = -1;
    fs::path dir;
};

NativeRun native_start(const std::vector<HostKeyEvent>& keys) {
    NativeRun run;
    run.dir = fs::temp_directory_path() / ("bumtor-refresh-" + std::to_string(getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    const std::string data = beside_build("BUM_GAME_DATA", "game-data");
    for (const char* f : {"bumtor.spr", "buback.pcx"}) fs::copy_file(fs::path(data) / f, run.dir / f);
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::fflush(stdout);
    run.pid = fork();
    if (run.pid == 0) {
        close(fds[0]);
        native_child(fds[1], run.dir, keys);
    }
    close(fds[1]);
    run.fd = fds[0];
    return run;
}

RunFigures native_finish(const NativeRun& run) {
    RunFigures out;
    std::string text;
    char buf[4096];
    for (ssize_t n; run.fd >= 0 && (n = read(run.fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    if (run.fd >= 0) close(run.fd);
    int status = 0;
    const bool ok =
        run.pid > 0 && waitpid(run.pid, &status, 0) == run.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    fs::remove_all(run.dir);
    const size_t line = text.find('\n');
    if (!ok || line == std::string::npos ||
        std::sscanf(text.c_str(), "%lf %ld", &out.refresh_ns, &out.refreshes) != 2) {
        out.refresh_ns = -1;
        return out;
    }
    out.console = text.substr(line + 1);
    return out;
}

bool load_keys(std::vector<HostKeyEvent>* keys, std::string* error) {
    std::ifstream in(keys_file());
    if (!in) {
        *error = "no key script " + keys_file();
        return false;
    }
    return host_key_script_parse(in, "keys", keys, error);
}

// ------------------------------------------------------------ the page

// The value of "name": in the page driver's one line of JSON: a number, or
// a string with its escapes undone.
std::string json_field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    size_t at = json.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (json[at] != '"') return json.substr(at, json.find_first_of(",}", at) - at);
    std::string s;
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            s += json[i];
            continue;
        }
        const char c = json[++i];
        s += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return s;
}

RunFigures page_run(std::string* error) {
    RunFigures out;
    const std::string command = "/usr/bin/python3 '" + std::string(BUM_SOURCE_DIR) + "/bench/web_refresh_page.py' --site '" +
                                web_site() + "' --keys '" + keys_file() + "'";
    std::fflush(stdout);
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *error = "cannot start the page driver";
        return out;
    }
    std::string json;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) json.append(buf, n);
    pclose(p);
    const std::string median_ms = json_field(json, "busy_ms_median");
    if (median_ms.empty()) {
        *error = "the page: " + (json_field(json, "error").empty() ? json : json_field(json, "error"));
        return out;
    }
    out.refresh_ns = std::atof(median_ms.c_str()) * 1e6;
    out.refreshes = std::atol(json_field(json, "refreshes").c_str());
    out.console = json_field(json, "console");
    if (json_field(json, "clock_isolated") != "true") *error = "the page's clock is rounded";
    return out;
}

// Each round's two medians, for the summary.
std::vector<double> s_web_ns, s_native_ns;

// Both runs at once, so that both meet whatever else the machine is doing:
// the native child starts first (before the page driver's process exists),
// then the page plays; the time reported is the page's.
void BM_web_against_native(benchmark::State& state) {
    std::vector<HostKeyEvent> keys;
    std::string error;
    if (!load_keys(&keys, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!fs::exists(fs::path(web_site()) / "bumtor.wasm")) {
        state.SkipWithError(("no web build in " + web_site()).c_str());
        return;
    }
    for (auto _ : state) {
        const NativeRun started = native_start(keys);
        const RunFigures page = page_run(&error);
        const RunFigures native = native_finish(started);
        if (native.refresh_ns < 0) error = "the native game did not run to its end";
        if (error.empty() && page.console != native.console) error = "the page's game ended otherwise than the native one";
        if (error.empty() && page.refreshes != native.refreshes) error = "the page and the native run refreshed a different number of times";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(page.refresh_ns / 1e9);
        state.counters["native_us"] = native.refresh_ns / 1e3;
        state.counters["ratio"] = page.refresh_ns / native.refresh_ns;
        state.counters["refreshes"] = double(page.refreshes);
        s_web_ns.push_back(page.refresh_ns);
        s_native_ns.push_back(native.refresh_ns);
    }
}
BENCHMARK(BM_web_against_native)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void summarise(const BenchTimes&) {
    if (s_web_ns.empty()) return;
    const double web = median(s_web_ns), native = median(s_native_ns);
    std::printf("\nThe page's time per refresh against the native build's (medians of %zu runs side by side):\n"
                "  web %.1f us / native %.1f us  %7.2f  (goal at most 3)\n",
                s_web_ns.size(), web / 1e3, native / 1e3, web / native);
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise, 3); }
