// What every benchmark program here shares: the console output of Google
// Benchmark, then a summary of the measured times (real time per iteration,
// by benchmark name), usually ratios against the comparison run beside them.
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
    void (*summarise)(const BenchTimes&) = nullptr;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) ns[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (summarise) summarise(ns);
    }
};

}  // namespace bench_detail

// The program's main(): runs the registered benchmarks, then the summary.
inline int bench_run(int argc, char** argv, void (*summarise)(const BenchTimes&)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_detail::SummaryReporter reporter;
    reporter.summarise = summarise;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
