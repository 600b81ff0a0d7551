// What every benchmark program here shares: the console output of Google
// Benchmark, then a summary of the measured times (real time per iteration,
// by benchmark name), usually ratios against the comparison run beside them.
// With repetitions (best interleaved: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true) the summary takes the median.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using BenchTimes = std::map<std::string, double>;

struct BenchPair {
    std::string measured;
    std::string comparison;
    std::string note;  // the goal, or why the pair is shown
};

// "  measured / comparison  ratio  (note)" for each pair that ran.
inline void bench_print_ratios(const BenchTimes& ns, const char* heading,
                               const std::vector<BenchPair>& pairs) {
    std::printf("\n%s\n", heading);
    for (const BenchPair& p : pairs) {
        auto a = ns.find(p.measured), b = ns.find(p.comparison);
        if (a == ns.end() || b == ns.end() || b->second <= 0) continue;
        std::printf("  %-45s / %-46s %7.2f%s%s%s\n", p.measured.c_str(), p.comparison.c_str(),
                    a->second / b->second, p.note.empty() ? "" : "  (", p.note.c_str(),
                    p.note.empty() ? "" : ")");
    }
}

namespace bench_detail {

struct SummaryReporter : benchmark::ConsoleReporter {
    BenchTimes ns;
    std::map<std::string, bool> medians;  // names whose time is a median
    void (*summarise)(const BenchTimes&) = nullptr;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.str()))
                ns[run.benchmark_name()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                ns[run.run_name.str()] = run.GetAdjustedRealTime();
                medians[run.run_name.str()] = true;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (summarise) summarise(ns);
    }
};

}  // namespace bench_detail

// The program's main(): runs the registered benchmarks, then the summary.
// With rounds > 0 and no --benchmark_repetitions of the caller's own, every
// benchmark runs that many times in an order shuffled afresh each round, and
// the summary takes the medians: ours and the comparison then share whatever
// the machine is doing.
inline int bench_run(int argc, char** argv, void (*summarise)(const BenchTimes&), int rounds = 0) {
    std::vector<char*> args(argv, argv + argc);
    bool has_repetitions = false;
    for (int i = 1; i < argc; ++i)
        has_repetitions = has_repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    static std::string repetitions, interleaving = "--benchmark_enable_random_interleaving=true",
                                    aggregates = "--benchmark_report_aggregates_only=true";
    if (rounds > 0 && !has_repetitions) {
        repetitions = "--benchmark_repetitions=" + std::to_string(rounds);
        args.insert(args.begin() + 1, {repetitions.data(), interleaving.data(), aggregates.data()});
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_detail::SummaryReporter reporter;
    reporter.summarise = summarise;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
