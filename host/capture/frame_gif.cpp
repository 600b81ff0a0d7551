#include "host/capture/frame_gif.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "host/capture/output_file.h"
#include "platform/standin/machine.h"

namespace {

constexpr uint64_t TICK_US = 10000;  // the GIF's delay unit, 1/100 s
constexpr int MIN_DELAY = 2;

struct Palette {
    uint32_t rgb[256];
};

struct Frame {
    std::vector<uint32_t> pixels;
    Palette dac;
    uint64_t tick = 0;  // start, in 1/100 s after the first frame
};

struct Gif {
    GifFileType* file = nullptr;
    bool started = false;       // screen descriptor written
    bool have_pending = false;  // a frame waiting for its delay
    uint64_t first_us = 0;
    Frame pending;
    std::vector<uint32_t> canvas;  // what the frames written so far show
    Palette global{};
    uint64_t written = 0;
    // The picture's size: the first frame's (320 x 200 until one comes).
    int w = PC_SCREEN_W, h = PC_SCREEN_H;
};

Gif s_gif;

size_t gif_pixels() { return size_t(s_gif.w) * size_t(s_gif.h); }

uint32_t widen(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

Palette dac_palette(const uint8_t dac[256][3]) {
    Palette p;
    for (int i = 0; i < 256; ++i) p.rgb[i] = (widen(dac[i][0]) << 16) | (widen(dac[i][1]) << 8) | widen(dac[i][2]);
    return p;
}

ColorMapObject* color_map(const Palette& p) {
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) return nullptr;
    for (int i = 0; i < 256; ++i) {
        map->Colors[i] = GifColorType{GifByteType(p.rgb[i] >> 16), GifByteType(p.rgb[i] >> 8), GifByteType(p.rgb[i])};
    }
    return map;
}

// The frame as palette indices. Every pixel came through the DAC, so each
// colour has an index; a colour the DAC does not hold (a blanked screen's
// black) takes an index no pixel needs. used[i] says whether index i shows.
bool to_indices(const Frame& f, Palette* palette, std::vector<uint8_t>* out, bool used[256]) {
    *palette = f.dac;
    std::unordered_map<uint32_t, int> index_of;
    index_of.reserve(512);
    for (int i = 255; i >= 0; --i) index_of[palette->rgb[i]] = i;  // the lowest index wins
    std::fill(used, used + 256, false);
    const size_t pixel_count = gif_pixels();
    out->resize(pixel_count);
    std::vector<size_t> missing;
    uint32_t last_rgb = ~0u;
    int last_index = -1;
    for (size_t i = 0; i < pixel_count; ++i) {
        uint32_t c = f.pixels[i];
        if (c != last_rgb) {
            auto it = index_of.find(c);
            last_rgb = c;
            last_index = it == index_of.end() ? -1 : it->second;
        }
        if (last_index < 0) {
            missing.push_back(i);
            continue;
        }
        (*out)[i] = uint8_t(last_index);
        used[last_index] = true;
    }
    std::unordered_map<uint32_t, int> added;
    for (size_t i : missing) {
        uint32_t c = f.pixels[i];
        auto it = added.find(c);
        if (it == added.end()) {
            int spare = int(std::find(used, used + 256, false) - used);
            if (spare == 256) return false;
            used[spare] = true;
            palette->rgb[spare] = c;
            it = added.emplace(c, spare).first;
        }
        (*out)[i] = uint8_t(it->second);
    }
    return true;
}

struct Rect {
    int x0, y0, x1, y1;  // inclusive; empty when x1 < x0
};

Rect changed_rect(const std::vector<uint32_t>& now, const std::vector<uint32_t>& before) {
    const int gif_w = s_gif.w, gif_h = s_gif.h;
    Rect r{gif_w, gif_h, -1, -1};
    for (int y = 0; y < gif_h; ++y) {
        const uint32_t* a = now.data() + size_t(y) * gif_w;
        const uint32_t* b = before.data() + size_t(y) * gif_w;
        if (std::memcmp(a, b, gif_w * 4) == 0) continue;
        int x = 0;
        while (a[x] == b[x]) ++x;
        int x_last = gif_w - 1;
        while (a[x_last] == b[x_last]) --x_last;
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x_last);
        r.y0 = std::min(r.y0, y);
        r.y1 = y;
    }
    return r;
}

bool put_loop_forever(GifFileType* g) {
    static const GifByteType APP[] = "NETSCAPE2.0";
    static const GifByteType LOOP[] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
    return EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(g, 11, APP) == GIF_OK && EGifPutExtensionBlock(g, 3, LOOP) == GIF_OK &&
           EGifPutExtensionTrailer(g) == GIF_OK;
}

bool start(const Palette& first) {
    const int gif_w = s_gif.w, gif_h = s_gif.h;
    s_gif.global = first;
    ColorMapObject* map = color_map(first);
    if (!map) return false;
    EGifSetGifVersion(s_gif.file, true);
    bool ok = EGifPutScreenDesc(s_gif.file, gif_w, gif_h, 8, 0, map) == GIF_OK && put_loop_forever(s_gif.file);
    GifFreeMapObject(map);
    s_gif.canvas.assign(gif_pixels(), 0);
    s_gif.started = true;
    return ok;
}

// Writes the pending frame to last delay ticks, as the rectangle that
// changed since the frames before it.
bool emit(int delay) {
    const int gif_w = s_gif.w, gif_h = s_gif.h;
    Frame& f = s_gif.pending;
    Palette palette;
    std::vector<uint8_t> indices;
    bool used[256];
    if (!to_indices(f, &palette, &indices, used)) return false;
    bool first = !s_gif.started;
    if (first && !start(palette)) return false;
    Rect r = first ? Rect{0, 0, gif_w - 1, gif_h - 1} : changed_rect(f.pixels, s_gif.canvas);
    if (r.x1 < r.x0) r = Rect{0, 0, 0, 0};  // only a new palette: one pixel carries the delay
    // An index no changed pixel uses stands for the pixels that stay.
    bool in_rect_used[256] = {};
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            size_t i = size_t(y) * gif_w + size_t(x);
            if (first || f.pixels[i] != s_gif.canvas[i]) in_rect_used[indices[i]] = true;
        }
    }
    int clear = first ? 256 : int(std::find(in_rect_used, in_rect_used + 256, false) - in_rect_used);
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delay;
    gcb.TransparentColor = clear < 256 ? clear : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool same_palette = std::memcmp(palette.rgb, s_gif.global.rgb, sizeof palette.rgb) == 0;
    ColorMapObject* local = same_palette ? nullptr : color_map(palette);
    if (!same_palette && !local) return false;
    int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
    // The encoder keeps a copy of the last local palette and forgets it,
    // unfreed, when an image has none: free it first.
    if (!local && s_gif.file->Image.ColorMap) {
        GifFreeMapObject(s_gif.file->Image.ColorMap);
        s_gif.file->Image.ColorMap = nullptr;
    }
    bool ok = EGifPutExtension(s_gif.file, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(s_gif.file, r.x0, r.y0, w, h, false, local) == GIF_OK;
    GifFreeMapObject(local);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = r.y0; ok && y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            size_t i = size_t(y) * gif_w + size_t(x);
            bool stays = clear < 256 && f.pixels[i] == s_gif.canvas[i];
            line[size_t(x - r.x0)] = stays ? GifPixelType(clear) : indices[i];
        }
        ok = EGifPutLine(s_gif.file, line.data(), w) == GIF_OK;
    }
    s_gif.canvas = f.pixels;
    ++s_gif.written;
    return ok;
}

}  // namespace

bool host_gif_open(const std::string& path, std::string* error) {
    s_gif = Gif{};
    // Made as any other output file is, as the umask allows.
    int fd = host_output_open(path);
    int code = 0;
    s_gif.file = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &code);
    if (!s_gif.file) {
        int err = fd < 0 ? errno : ENOMEM;
        if (fd >= 0) close(fd);
        *error = host_output_error("cannot create", path, err);
        return false;
    }
    return true;
}

void host_gif_abandon() {
    if (!s_gif.file) return;
    int code = 0;
    EGifCloseFile(s_gif.file, &code);
    s_gif = Gif{};
}

bool host_gif_is_open() { return s_gif.file != nullptr; }

namespace {

// A frame of another size than the first goes in resampled to it, dot by
// dot: a GIF has one size.
const uint32_t* fitted(const uint32_t* pixels, int width, int height) {
    if (width == s_gif.w && height == s_gif.h) return pixels;
    static std::vector<uint32_t> resampled;
    resampled.resize(gif_pixels());
    for (int y = 0; y < s_gif.h; ++y)
        for (int x = 0; x < s_gif.w; ++x)
            resampled[size_t(y) * size_t(s_gif.w) + size_t(x)] =
                pixels[size_t(y * height / s_gif.h) * size_t(width) + size_t(x * width / s_gif.w)];
    return resampled.data();
}

}  // namespace

bool host_gif_add(const uint32_t* given, int width, int height, const uint8_t dac[256][3], uint64_t time_us) {
    if (!s_gif.file) return true;
    if (!s_gif.started && !s_gif.have_pending) {
        s_gif.w = width;
        s_gif.h = height;
    }
    const uint32_t* pixels = fitted(given, width, height);
    const size_t pixel_count = gif_pixels();
    if (!s_gif.have_pending) s_gif.first_us = time_us;
    uint64_t tick = (time_us - s_gif.first_us + TICK_US / 2) / TICK_US;
    Frame& p = s_gif.pending;
    if (s_gif.have_pending) {
        if (std::memcmp(p.pixels.data(), pixels, pixel_count * 4) == 0) return true;
        if (tick - p.tick >= uint64_t(MIN_DELAY)) {
            if (!emit(int(std::min<uint64_t>(tick - p.tick, 65535)))) return false;
            p.tick = tick;
        }
    } else {
        p.tick = tick;
    }
    p.pixels.assign(pixels, pixels + pixel_count);
    p.dac = dac_palette(dac);
    s_gif.have_pending = true;
    return true;
}

bool host_gif_finish(uint64_t end_us) {
    if (!s_gif.file) return true;
    bool ok = true;
    if (s_gif.have_pending) {
        uint64_t end_tick = end_us > s_gif.first_us ? (end_us - s_gif.first_us + TICK_US / 2) / TICK_US : 0;
        uint64_t delay = end_tick > s_gif.pending.tick ? end_tick - s_gif.pending.tick : 0;
        ok = emit(int(std::clamp<uint64_t>(delay, MIN_DELAY, 65535)));
    } else {
        // Nothing was chosen: a valid, empty picture of the screen's size.
        Palette black{};
        ok = start(black);
    }
    int code = 0;
    ok = EGifCloseFile(s_gif.file, &code) == GIF_OK && ok;
    s_gif.file = nullptr;
    s_gif.have_pending = false;
    return ok;
}

uint64_t host_gif_frames_written() { return s_gif.written; }
