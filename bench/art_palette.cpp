// The art tool's palettes against pngquant's on the same pictures: the
// mean error of each and the time each takes, dithered and not. Goal: the
// tool's error at or below pngquant's, and the tool at least 5 times faster.
//
// The pictures are painted by code (tests/tools/art_pictures.cpp): a
// photo-like landscape, the game's backdrop and sprite sheet (at twice the
// size, smoothed), and the tests' set. Each is written as an RGBA PNG, then
//   ours:     bumvga-art palette IN.png P.pal; bumvga-art remap IN.png OUT.png
//             --palette P.pal [--diffuse]
//   pngquant: pngquant 256 [--nofs] --output OUT.png IN.png (its default speed)
// both as whole processes (each reads and writes its PNGs).
//
// Error: each output PNG is decoded and compared with the source, pixel by
// pixel over the opaque ones, both first taken to the 6 bits the DAC holds
// (the top six bits, as the tool reads a PNG) and widened back to 8 bits;
// the figure is the mean Euclidean distance in 8-bit RGB. The dithered
// figures smooth both pictures first by a 3 x 3 binomial kernel, as the
// eye mixes a dither. Times are the median run, whole processes.
//
// Without pngquant on the PATH its columns say so and the rest runs.
// --errors-only prints the table without the times; --pictures DIR writes the
// pictures there to look at.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "tests/tools/art_pictures.h"

extern char** environ;

namespace {

std::string s_dir;
std::vector<ArtPicture> s_pictures;

// With one_thread, pngquant's OpenMP runs it on one core, as the tool runs.
bool run(const std::vector<std::string>& args, bool search_path, bool one_thread = false) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (!one_thread || std::string(*e).rfind("OMP_NUM_THREADS=", 0) != 0) env_text.push_back(*e);
    if (one_thread) env_text.push_back("OMP_NUM_THREADS=1");
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = search_path ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data())
                         : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string file(const ArtPicture& p, const char* what) { return s_dir + "/" + p.name + what; }

bool ours(const ArtPicture& p, bool dither) {
    return run({ART_TOOL, "palette", file(p, ".png"), file(p, ".pal")}, false) &&
           run(dither ? std::vector<std::string>{ART_TOOL, "remap", file(p, ".png"), file(p, "_ours_d.png"),
                                                 "--palette", file(p, ".pal"), "--diffuse"}
                      : std::vector<std::string>{ART_TOOL, "remap", file(p, ".png"), file(p, "_ours.png"),
                                                 "--palette", file(p, ".pal")},
               false);
}

bool pngquant(const ArtPicture& p, bool dither, bool one_thread = false) {
    std::vector<std::string> args{"pngquant", "--force", "256"};
    if (!dither) args.push_back("--nofs");
    args.insert(args.end(), {"--output", file(p, dither ? "_pq_d.png" : "_pq.png"), file(p, ".png")});
    return run(args, true, one_thread);
}

bool s_has_pngquant = false;

enum class Who { ours, pngquant, pngquant_one_thread };

void timed(benchmark::State& state, const ArtPicture* p, Who who) {
    for (auto _ : state)
        if (!(who == Who::ours ? ours(*p, false) : pngquant(*p, false, who == Who::pngquant_one_thread)))
            state.SkipWithError("the run failed");
}

double error_of(const ArtPicture& p, const char* what, bool blur) {
    ArtPicture out;
    if (!art_picture_read_png(file(p, what), &out)) return NAN;
    return art_picture_error(p, out, blur);
}

void summarise(const BenchTimes& ns) {
    std::printf("\nMean error (8-bit RGB after 6-bit rounding; dithered after a 3 x 3 blur) and time:\n");
    std::printf("  %-10s %8s %8s %8s %8s %8s %8s %8s %7s %7s\n", "picture", "ours", "pngquant", "ours FS", "pq FS",
                "ours ms", "pq ms", "pq1 ms", "speed", "speed1");
    for (const ArtPicture& p : s_pictures) {
        bool ok = ours(p, false) && ours(p, true);
        bool pq = s_has_pngquant && pngquant(p, false) && pngquant(p, true);
        auto t = [&](const char* who) {
            const std::string name = std::string("BM_") + who + "/" + p.name;
            for (const auto& [run, ms] : ns)  // the name, then "/iterations:N" and the like
                if (run == name || run.rfind(name + "/", 0) == 0) return ms;
            return double(NAN);
        };
        double e = ok ? error_of(p, "_ours.png", false) : NAN, ed = ok ? error_of(p, "_ours_d.png", true) : NAN;
        double q = pq ? error_of(p, "_pq.png", false) : NAN, qd = pq ? error_of(p, "_pq_d.png", true) : NAN;
        std::printf("  %-10s %8.2f %8.2f %8.2f %8.2f %8.1f %8.1f %8.1f %6.1fx %6.1fx\n", p.name.c_str(), e, q, ed, qd,
                    t("ours"), t("pngquant"), t("pngquant1"), t("pngquant") / t("ours"), t("pngquant1") / t("ours"));
    }
    if (!s_has_pngquant) std::printf("  (pngquant is not on the PATH: its columns are not measured)\n");
    std::printf("  pq: pngquant as it runs by default, on every core;"
                " pq1: on one core (OMP_NUM_THREADS=1), as ours runs\n");
    std::printf("  goal: ours <= pngquant, ours FS <= pq FS, speed >= 5x\n");
}

}  // namespace

int main(int argc, char** argv) {
    s_dir = (std::filesystem::temp_directory_path() / ("bench_art_palette_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(s_dir);
    s_pictures = art_pictures_main();
    for (ArtPicture& p : art_pictures_set()) s_pictures.push_back(std::move(p));
    for (const ArtPicture& p : s_pictures) art_picture_write_png(file(p, ".png"), p);
    s_has_pngquant = run({"pngquant", "--version"}, true);
    for (const ArtPicture& p : s_pictures) {
        benchmark::RegisterBenchmark(("BM_ours/" + p.name).c_str(), timed, &p, Who::ours)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        if (!s_has_pngquant) continue;
        benchmark::RegisterBenchmark(("BM_pngquant/" + p.name).c_str(), timed, &p, Who::pngquant)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        benchmark::RegisterBenchmark(("BM_pngquant1/" + p.name).c_str(), timed, &p, Who::pngquant_one_thread)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    int rc = 0;
    if (argc == 3 && std::string(argv[1]) == "--pictures") {
        for (const ArtPicture& p : s_pictures) art_picture_write_png(std::string(argv[2]) + "/" + p.name + ".png", p);
    } else if (argc == 2 && std::string(argv[1]) == "--errors-only")
        summarise({});
    else
        rc = bench_run(argc, argv, summarise, 5);
    std::filesystem::remove_all(s_dir);
    return rc;
}
