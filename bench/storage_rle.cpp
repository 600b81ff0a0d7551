// Run-length packing and unpacking of a 320 x 200 picture, in one run with
// memcpy of the same 64,000 bytes:
//
// - a picture of large flat areas (bands and panels, as the game's
//   background has them) and one of noise (no two neighbours equal, no value
//   that needs a count byte: one stream byte per pixel, the unpacker's
//   slowest case and a packer that scans everything before it gives up);
// - rle_unpack and rle_pack between far heap blocks, as the sprite
//   operations call them.
//
// Throughput is in bytes of pixels per second; the summary at the end gives
// each as a ratio to memcpy.
#include <benchmark/benchmark.h>

#include "bench/bench_report.h"
#include "bench/memory_baselines.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/standin/machine.h"
#include "storage/rle.h"

namespace {

constexpr uint16_t PIXELS = 64000;

std::vector<uint8_t> flat_picture() {
    std::vector<uint8_t> p(PIXELS);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[size_t(y) * 320 + x] = uint8_t(y < 30 ? 3 : (x > 60 && x < 230 && y > 40 && y < 90) ? 200 + y / 10 : 10 + y / 20);
    return p;
}

std::vector<uint8_t> noise_picture() {
    std::vector<uint8_t> p(PIXELS);
    uint32_t seed = 99;
    uint8_t prev = 0xFF;
    for (auto& v : p) {
        seed = seed * 1103515245u + 12345u;
        v = uint8_t((seed >> 16) % 0xC0);
        if (v == prev) v = uint8_t((v + 1) % 0xC0);
        prev = v;
    }
    return p;
}

struct Blocks {
    FarPtr raw, packed, out;
    uint16_t packed_len;
};

// The picture raw in one block and its packed stream in another (the noise
// stream is the pixels themselves: every byte is one pixel).
Blocks blocks_for(const std::vector<uint8_t>& pixels) {
    pc_power_on(PcConfig{});
    Blocks b{pc_far_alloc(PIXELS), pc_far_alloc(PIXELS), pc_far_alloc(PIXELS), 0};
    pc_copy_in(b.raw, pixels.data(), PIXELS);
    b.packed_len = rle_pack(b.raw, PIXELS, 0, b.packed);
    if (b.packed_len == 0) {
        pc_copy_in(b.packed, pixels.data(), PIXELS);
        b.packed_len = PIXELS;
    }
    return b;
}

void unpack(benchmark::State& state, const std::vector<uint8_t>& pixels) {
    Blocks b = blocks_for(pixels);
    for (auto _ : state) benchmark::DoNotOptimize(rle_unpack(b.packed, b.packed_len, b.out, PIXELS));
    state.SetBytesProcessed(int64_t(state.iterations()) * PIXELS);
    state.counters["stream_bytes"] = b.packed_len;
}

void pack(benchmark::State& state, const std::vector<uint8_t>& pixels) {
    Blocks b = blocks_for(pixels);
    for (auto _ : state) benchmark::DoNotOptimize(rle_pack(b.raw, PIXELS, 0, b.out));
    state.SetBytesProcessed(int64_t(state.iterations()) * PIXELS);
}

void BM_unpack_flat(benchmark::State& state) { unpack(state, flat_picture()); }
void BM_unpack_noise(benchmark::State& state) { unpack(state, noise_picture()); }
void BM_pack_flat(benchmark::State& state) { pack(state, flat_picture()); }
void BM_pack_noise(benchmark::State& state) { pack(state, noise_picture()); }
BENCHMARK(BM_unpack_flat);
BENCHMARK(BM_unpack_noise);
BENCHMARK(BM_pack_flat);
BENCHMARK(BM_pack_noise);

BENCHMARK(BM_memcpy_64000);

void summarise(const BenchTimes& ns) {
    const char* names[] = {"BM_unpack_flat", "BM_unpack_noise", "BM_pack_flat", "BM_pack_noise"};
    const char* base = "BM_memcpy_64000";
    auto b = ns.find(base);
    if (b == ns.end()) return;
    std::printf("\nThroughput of 64,000 pixels (MB/s) and as a ratio to memcpy of the same bytes:\n");
    std::printf("  %-18s %9.0f MB/s\n", base, 64000.0 / b->second * 1e3);
    for (const char* name : names) {
        auto n = ns.find(name);
        if (n == ns.end() || n->second <= 0) continue;
        std::printf("  %-18s %9.0f MB/s  %6.3fx memcpy (%.1fx its time)\n", name,
                    64000.0 / n->second * 1e3, b->second / n->second, n->second / b->second);
    }
}

}  // namespace

int main(int argc, char** argv) { return bench_run(argc, argv, summarise); }
