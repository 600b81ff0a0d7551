// Writes the seed corpus of the fuzz targets: valid files of every kind,
// made with the library's own savers, one folder per target.
//
//   fuzz_seeds DIR   creates DIR/pcx_load, DIR/cel_load, ... and fills them
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/bmp.h"
#include "storage/picture.h"
#include "storage/rle.h"

namespace {

// Set by main from its argument before the first seed_name call, which builds every path on it.
std::string root;

// Creates the target's folder on the way. The result of mkdir is ignored because the folder exists
// from the second file on; it makes one level only, so root has to be there first.
FileName seed_name(const char* target, const std::string& file) {
    std::string dir = root + "/" + target;
    mkdir(dir.c_str(), 0777);
    FileName name;
    sys_file_name(&name, (dir + "/" + file).c_str());
    return name;
}

// Needs w and h above zero, since the position of each pixel comes from dividing by w. The caller
// owns the far block and frees it.
Sprite picture(int16_t w, int16_t h, int kind) {
    std::vector<uint8_t> pixels(size_t(w) * h);
    // Seeded from the arguments alone, so the same size and kind give the same pixels on each call
    // and each run.
    uint32_t seed = uint32_t(kind * 977 + w);
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        int x = int(i % size_t(w)), y = int(i / size_t(w));
        // Kind 0 makes bands five rows high, split in the middle: at 40 wide, x 30 and y 7 give 7
        // / 5 * 11 + 1 = 12. Kind 1 has both top bits set, which PCX reads as a run count, so such
        // pixels can't be stored there as plain bytes.
        pixels[i] = kind == 0   ? uint8_t(y / 5 * 11 + (x > w / 2))          // flat areas
                    : kind == 1 ? uint8_t(0xC0 | (seed >> 20))             // noise, high values
                                : uint8_t(x % 7 == 0 ? 0xC8 : (x + y) / 9);  // both
    }
    Sprite s{uint16_t(pixels.size() + 4), w, h, pc_far_alloc(uint32_t(pixels.size()))};
    pc_copy_in(s.pixels, pixels.data(), uint32_t(pixels.size()));
    return s;
}

void write_raw(const char* target, const std::string& file, const std::vector<uint8_t>& bytes) {
    FileName name = seed_name(target, file);
    std::FILE* f = std::fopen(name.text, "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// WAV files of each kind the loader takes, one with a chunk to step over.
void write_wav_seeds() {
    const struct {
        uint16_t channels, bits;
        uint32_t rate;
        bool extra_chunk;
    } kinds[] = {{1, 8, 8000, false}, {2, 16, 22050, true}, {1, 16, 44100, false}, {2, 8, 11025, true}};
    int n = 0;
    for (const auto& k : kinds) {
        std::vector<uint8_t> f;
        // Lowest byte first, as RIFF stores its numbers; the LIST body below comes out as 43 42 41
        // 00.
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) f.push_back(uint8_t(v >> (8 * i)));
        };
        auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
        // A frame is one sample for each channel: stereo at 16 bits takes 4 bytes, so its data
        // chunk is 1200 bytes long.
        const uint32_t frames = 300, frame = k.channels * k.bits / 8u;
        tag("RIFF");
        put(0, 4);
        tag("WAVE");
        if (k.extra_chunk) {
            tag("LIST");
            put(3, 4);
            put(0x414243, 4);  // three bytes and the pad
        }
        tag("fmt ");
        put(16, 4);
        put(1, 2);
        put(k.channels, 2);
        put(k.rate, 4);
        put(k.rate * frame, 4);
        put(frame, 2);
        put(k.bits, 2);
        tag("data");
        put(frames * frame, 4);
        // A square wave, 20 samples high and 20 low. At 8 bits put writes just the low byte, E0 or
        // 20; at 16 bits the whole word.
        for (uint32_t i = 0; i < frames * k.channels; ++i) put(i % 40 < 20 ? 0xC0E0u : 0x3020u, k.bits / 8);
        // The length is known only now, so it replaces the zero put after the tag. It leaves out
        // the first eight bytes: the second kind has 1256 bytes and stores 1248.
        const uint32_t riff = uint32_t(f.size() - 8);
        for (int i = 0; i < 4; ++i) f[4 + size_t(i)] = uint8_t(riff >> (8 * i));
        write_raw("wav_load", "kind" + std::to_string(n++) + ".wav", f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    root = argv[1];
    mkdir(root.c_str(), 0777);
    // Has to come before picture, which allocates far memory.
    pc_power_on(PcConfig{});
    // VGA colour components have six bits, hence values 0 to 63.
    for (int i = 0; i < 768; ++i) pal_current.rgb[i] = uint8_t(i % 64);
    Palette second = pal_current;
    const struct {
        int16_t w, h;
    } sizes[] = {{40, 25}, {7, 3}, {1, 1}};
    for (auto size : sizes)
        for (int kind = 0; kind < 3; ++kind) {
            std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h) + "-" + std::to_string(kind);
            Sprite s = picture(size.w, size.h, kind);
            FileName cel = seed_name("cel_load", tag + ".cel");
            cel_save(&cel, &s);
            FileName bmp = seed_name("bmp_load", tag + ".bmp");
            bmp_save(&bmp, &s, BMP_UNCOMPRESSED);
            FileName rle8 = seed_name("bmp_load", tag + "-rle8.bmp");
            bmp_save(&rle8, &s, BMP_RLE8);
            FileName pcx = seed_name("pcx_load", tag + ".pcx");
            pcx_save(&pcx, &s);
            spr_free(&s);
            // Made anew because the first sprite is freed; the next savers start from the same raw
            // pixels.
            s = picture(size.w, size.h, kind);
            FileName sed = seed_name("sed_load", tag + ".sed");
            sed_save(&sed, &s);
            FileName ovl = seed_name("ovl_load", tag + ".ovl");
            ovl_save(&ovl, &s, &pal_current, &second);
            // The unpacker's input: width, height, then the sprite's data.
            std::vector<uint8_t> stream = {uint8_t(s.width), uint8_t(s.width >> 8), uint8_t(s.height),
                                           uint8_t(s.height >> 8)};
            // The size includes four bytes that aren't data, so a size of 5 gives one byte. They
            // are read after both savers, in whatever form those left them.
            for (uint16_t i = 0; i + 4 < s.size; ++i) stream.push_back(pc_peek8(pc_far_add(s.pixels, i)));
            write_raw("rle_unpack", tag + ".rle", stream);
            spr_free(&s);
        }
    // The third slot stays empty, so the bank has a gap between its sprites.
    Sprite bank[5] = {picture(40, 25, 0), picture(7, 3, 1), Sprite{}, picture(16, 16, 2), picture(1, 1, 0)};
    bank_pack(0, 4, bank, 2);
    FileName spr = seed_name("bank_load", "bank.spr");
    bank_save(0, 4, &spr, bank);
    bank_free(0, 4, bank);
    write_wav_seeds();
    return 0;
}
