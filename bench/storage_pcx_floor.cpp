// Loading a picture against the memory floor, in one run: pcx_load followed
// by rle_unpack_sprite, against a plain reading of the same file (one fread
// of the whole file, then a simple decoder that copies single pixels a byte
// at a time and expands runs with memset), that decoder alone from memory,
// and SDL2_image's IMG_Load. Goal: ours at most the plain reading.
//
// Two pictures: the game's backdrop as the asset builder saved it, and the
// same pixels as ImageMagick's convert writes them (skipped without it).
// The game's data files are looked for in game-data/ next to the
// benchmarks' directory (BUM_GAME_DATA overrides).
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

namespace fs = std::filesystem;
using bumvga_internal::spr_expand_into;

namespace {

// Bytes before the run-length stream in a PCX file. Each decoder below skips them and leaves off
// the last 769 bytes as well, the marker byte and 256 x 3 palette bytes that end a 256-colour PCX.
constexpr size_t PCX_HEADER = 128;
constexpr size_t PIXELS = 64000;

// BUM_GAME_DATA names the directory, not the picture, so the file name is added to it. Without it
// the path starts two levels above the executable. Nothing here checks that the file exists.
std::string backdrop_file() {
    if (const char* p = std::getenv("BUM_GAME_DATA")) return std::string(p) + "/buback.pcx";
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "game-data" / "buback.pcx").string();
}

// The backdrop's pixels through our loader, as convert writes them: an RGB
// picture it makes a palette for, so that the stream is its own.
std::string convert_file() {
    // Kept between calls, so that the conversion runs once and every benchmark of this picture
    // reads the same file. A failed attempt leaves it empty: the caller gets an empty path, and
    // the next call tries again.
    static std::string made;
    if (!made.empty()) return made;
    pc_power_on(PcConfig{});
    pal_auto_apply = 0;
    FileName name;
    const std::string from = backdrop_file();
    sys_file_name(&name, from.c_str());
    Sprite s{};
    if (pcx_load(&name, &s) != 1) return "";
    rle_unpack_sprite(&s);
    std::vector<uint8_t> idx(PIXELS);
    pc_copy_out(idx.data(), s.pixels, PIXELS);
    spr_free(&s);
    // The process id in the name keeps two benchmark programs running at once from writing over
    // each other's pictures.
    const std::string dir = (fs::temp_directory_path() / ("bench-pcx-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    const std::string ppm = dir + "/backdrop.ppm", pcx = dir + "/backdrop.pcx";
    std::FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n320 200\n255\n");
    // Each index becomes three bytes of the PPM. Palette components run from 0 to 63, so the shift
    // by two brings them to the 8-bit scale: index 2 takes rgb[6] to rgb[8], and a component of 63
    // is written as 252.
    for (uint8_t i : idx)
        for (int c = 0; c < 3; ++c) std::fputc(pal_loaded.rgb[3 * i + c] << 2, f);
    // Closing flushes the buffered pixels to disk; convert, a separate process, would otherwise
    // read a cut-off picture.
    std::fclose(f);
    // A missing convert also gives a non-zero status here, which ends as an empty path and a
    // skipped benchmark. The path is remembered only after success.
    if (std::system(("convert " + ppm + " -type Palette " + pcx + " 2>/dev/null").c_str()) != 0) return "";
    made = pcx;
    return made;
}

std::string picture(bool third_party) { return third_party ? convert_file() : backdrop_file(); }

// The simple decoder: single pixels a byte at a time, runs by memset.
size_t plain_decode(const uint8_t* s, size_t len, uint8_t* d, size_t n) {
    // r counts the bytes read and w the pixels written. The loop ends at whichever runs out first,
    // so a short stream returns fewer than n pixels.
    size_t r = 0, w = 0;
    while (w < n && r < len) {
        const uint8_t b = s[r++];
        // Bytes below C0h are pixels themselves; from C0h on, the low six bits are a count for the
        // byte that follows. C5h 07h gives five pixels of 7, and a pixel of C8h has to be stored
        // as a run of one, C1h C8h.
        if (b < 0xC0) {
            d[w++] = b;
            continue;
        }
        // A count as the last byte has no value after it, so decoding stops before reading past
        // the input.
        if (r == len) break;
        // The run is cut to the room left: with 63,990 of 64,000 pixels written, a run of 63
        // stores 10.
        const size_t run = std::min<size_t>(b & 0x3F, n - w);
        std::memset(d + w, s[r++], run);
        w += run;
    }
    return w;
}

void ours(benchmark::State& state, bool third_party) {
    // Fetched before the machine is set up, since making the converted picture powers the machine
    // on itself, and outside the loop, so that the conversion is not timed.
    const std::string path = picture(third_party);
    if (path.empty()) return state.SkipWithError("no picture (convert missing?)");
    pc_power_on(PcConfig{});
    pal_auto_apply = 0;
    for (auto _ : state) {
        FileName name;
        sys_file_name(&name, path.c_str());
        Sprite s{};
        if (pcx_load(&name, &s) != 1) state.SkipWithError("pcx_load failed");
        rle_unpack_sprite(&s);
        benchmark::DoNotOptimize(s.pixels);
        // Freed in every round, so far memory does not fill up over the iterations; the release is
        // part of the measured time, as SDL_FreeSurface is in theirs.
        spr_free(&s);
    }
}

void plain(benchmark::State& state, bool third_party) {
    const std::string path = picture(third_party);
    if (path.empty()) return state.SkipWithError("no picture (convert missing?)");
    std::vector<uint8_t> out(PIXELS);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        // A new buffer each round, so the allocation and the zero-filling by resize count towards
        // the plain reading's time.
        std::vector<uint8_t> file;
        file.resize(size_t(size));
        if (std::fread(file.data(), 1, file.size(), f) != file.size()) state.SkipWithError("fread failed");
        std::fclose(f);
        // The stream is what remains between header and palette: a file of 30,000 bytes leaves
        // 29,103. Using the returned count, together with ClobberMemory, keeps the compiler from
        // dropping the decoding.
        benchmark::DoNotOptimize(plain_decode(file.data() + PCX_HEADER, file.size() - PCX_HEADER - 769,
                                              out.data(), PIXELS));
        benchmark::ClobberMemory();
    }
}

void plain_from_memory(benchmark::State& state, bool third_party) {
    const std::string path = picture(third_party);
    if (path.empty()) return state.SkipWithError("no picture (convert missing?)");
    // Read once ahead of the loop, so that the timing covers plain_decode without any file access.
    std::vector<uint8_t> file(fs::file_size(path)), out(PIXELS);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(file.data(), 1, file.size(), f) != file.size()) state.SkipWithError("fread failed");
    if (f) std::fclose(f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain_decode(file.data() + PCX_HEADER, file.size() - PCX_HEADER - 769,
                                              out.data(), PIXELS));
        benchmark::ClobberMemory();
    }
}

// Our unpacking alone, from the file's stream in memory.
void ours_from_memory(benchmark::State& state, bool third_party) {
    const std::string path = picture(third_party);
    if (path.empty()) return state.SkipWithError("no picture (convert missing?)");
    pc_power_on(PcConfig{});
    std::vector<uint8_t> file(fs::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(file.data(), 1, file.size(), f) != file.size()) state.SkipWithError("fread failed");
    if (f) std::fclose(f);
    // Sprite sizes are 16 bits wide and the size below adds four, so this holds for streams of up
    // to 65,531 bytes.
    const uint16_t len = uint16_t(file.size() - PCX_HEADER - 769);
    FarPtr src = pc_far_alloc(len), dst = pc_far_alloc(PIXELS);
    pc_copy_in(src, file.data() + PCX_HEADER, len);
    // The size counts four bytes more than the pixel data. The packed source is reused in every
    // iteration while dst is overwritten, so no allocation is timed.
    const Sprite packed{uint16_t(len + 4), 320, 200, src};
    for (auto _ : state) {
        spr_expand_into(&packed, dst, PIXELS);
        benchmark::ClobberMemory();
    }
    pc_far_free(src);
    pc_far_free(dst);
}

void theirs(benchmark::State& state, bool third_party) {
    const std::string path = picture(third_party);
    if (path.empty()) return state.SkipWithError("no picture (convert missing?)");
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) state.SkipWithError("IMG_Load failed");
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void BM_pcx_load_unpack_backdrop(benchmark::State& s) { ours(s, false); }
void BM_plain_fread_decode_backdrop(benchmark::State& s) { plain(s, false); }
void BM_plain_decode_from_memory_backdrop(benchmark::State& s) { plain_from_memory(s, false); }
void BM_IMG_Load_backdrop(benchmark::State& s) { theirs(s, false); }
void BM_unpack_from_memory_backdrop(benchmark::State& s) { ours_from_memory(s, false); }
void BM_unpack_from_memory_convert(benchmark::State& s) { ours_from_memory(s, true); }
void BM_pcx_load_unpack_convert(benchmark::State& s) { ours(s, true); }
void BM_plain_fread_decode_convert(benchmark::State& s) { plain(s, true); }
void BM_plain_decode_from_memory_convert(benchmark::State& s) { plain_from_memory(s, true); }
void BM_IMG_Load_convert(benchmark::State& s) { theirs(s, true); }
BENCHMARK(BM_pcx_load_unpack_backdrop);
BENCHMARK(BM_plain_fread_decode_backdrop);
BENCHMARK(BM_plain_decode_from_memory_backdrop);
BENCHMARK(BM_IMG_Load_backdrop);
BENCHMARK(BM_unpack_from_memory_backdrop);
BENCHMARK(BM_unpack_from_memory_convert);
BENCHMARK(BM_pcx_load_unpack_convert);
BENCHMARK(BM_plain_fread_decode_convert);
BENCHMARK(BM_plain_decode_from_memory_convert);
BENCHMARK(BM_IMG_Load_convert);

void summarise(const BenchTimes& ns) {
    // Cases are named by their function names as registered above, so renaming a function means
    // changing its entry here too. A ratio below 1 means the first of the pair was faster: 80
    // against 100 microseconds gives 0.8.
    bench_print_ratios(ns, "Ratios (time of pcx_load + rle_unpack_sprite / time of the comparison, medians):",
                       {{"BM_pcx_load_unpack_backdrop", "BM_plain_fread_decode_backdrop", "goal at most 1"},
                        {"BM_pcx_load_unpack_convert", "BM_plain_fread_decode_convert", "goal at most 1"},
                        {"BM_pcx_load_unpack_backdrop", "BM_plain_decode_from_memory_backdrop", "the aim"},
                        {"BM_pcx_load_unpack_convert", "BM_plain_decode_from_memory_convert", "the aim"},
                        {"BM_unpack_from_memory_backdrop", "BM_plain_decode_from_memory_backdrop", "decoders alone"},
                        {"BM_unpack_from_memory_convert", "BM_plain_decode_from_memory_convert", "decoders alone"},
                        {"BM_pcx_load_unpack_backdrop", "BM_IMG_Load_backdrop", "for reference"},
                        {"BM_pcx_load_unpack_convert", "BM_IMG_Load_convert", "for reference"}});
    // Removes the converted picture's directory. This has to come after the last benchmark,
    // because the remembered path stays set although its file is gone. If the convert cases were
    // filtered out of the run, the first call makes the picture just before it is deleted.
    if (!convert_file().empty()) fs::remove_all(fs::path(convert_file()).parent_path());
}

}  // namespace

// The last argument is the number of rounds, which sound_wav.cpp passes as ROUNDS.
int main(int argc, char** argv) { return bench_run(argc, argv, summarise, 5); }
