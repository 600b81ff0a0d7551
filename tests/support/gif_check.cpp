/*
 * Turns an animated GIF into the full pictures a viewer would show, then compares them and their
 * timing with PNG frames. gif_read paints every image onto one canvas that carries over to the
 * next, and stores a copy after each. That matches playback only when no image is disposed of,
 * which gif_plays_frames therefore insists on. It then adds the delays up into start times and
 * walks both lists together, stopping at the first difference.
 */
#include "tests/support/gif_check.h"

#include <gif_lib.h>

#include <cstring>

#include "platform/standin/machine.h"

namespace {

uint32_t rgb_of(const GifColorType& c) { return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue; }

bool has_loop(const SavedImage& first) {
    // The loop count sits in the block after the name, so a name in the last block does not count.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& e = first.ExtensionBlocks[i];
        if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
            std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0) {
            return true;
        }
    }
    return false;
}

// Ticks of 1/100 s from the first frame to refresh n.
uint64_t tick_of(uint64_t n, uint64_t first) {
    // Measured from the first refresh every time, so rounding errors do not add up. Adding 5000
    // rounds to the nearest tick: 14,285 us gives 1, 15,000 us gives 2. n must not be below first,
    // or the unsigned difference wraps.
    uint64_t us = (n - first) * PC_FRAME_NS / 1000;
    return (us + 5000) / 10000;
}

}  // namespace

bool gif_read(const std::string& path, GifMovie* out, std::string* error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        *error = "cannot open: " + std::string(GifErrorString(code));
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        *error = "cannot decode: " + std::string(GifErrorString(gif->Error));
        DGifCloseFile(gif, &code);
        return false;
    }
    out->w = gif->SWidth;
    out->h = gif->SHeight;
    out->frames.clear();
    out->loops = gif->ImageCount > 0 && has_loop(gif->SavedImages[0]);
    std::vector<uint32_t> canvas(size_t(out->w) * size_t(out->h), 0);
    bool ok = true;
    for (int k = 0; k < gif->ImageCount && ok; ++k) {
        const SavedImage& img = gif->SavedImages[k];
        const GifImageDesc& d = img.ImageDesc;
        GraphicsControlBlock gcb{};
        // A plain zero here would mean that colour 0 is transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, k, &gcb);
        // An image's own palette goes before the one shared by the whole file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || d.Left + d.Width > out->w || d.Top + d.Height > out->h || d.Interlace) {
            *error = "frame " + std::to_string(k) + " has no palette, lies off the screen or is interlaced";
            ok = false;
            break;
        }
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                int index = img.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                if (index == gcb.TransparentColor) continue;
                if (index >= map->ColorCount) {
                    *error = "frame " + std::to_string(k) + " uses an index past its palette";
                    // Leaves only the current row; ok then ends the loop over the images and makes
                    // the result false.
                    ok = false;
                    break;
                }
                canvas[size_t(d.Top + y) * size_t(out->w) + size_t(d.Left + x)] = rgb_of(map->Colors[index]);
            }
        }
        out->frames.push_back(GifShownFrame{canvas, gcb.DelayTime, d.ColorMap != nullptr, gcb.DisposalMode});
    }
    DGifCloseFile(gif, &code);
    return ok;
}

std::string gif_plays_frames(const GifMovie& movie, const std::vector<PngFrame>& frames) {
    if (movie.w != PC_SCREEN_W || movie.h != PC_SCREEN_H) return "the screen is not 320 x 200";
    if (movie.frames.empty() || frames.empty()) return "no frames";
    if (!movie.loops) return "the movie does not loop";
    uint64_t first = frames.front().number;
    // Frame k starts at the sum of the delays before it.
    std::vector<uint64_t> start;
    uint64_t t = 0;
    for (const GifShownFrame& f : movie.frames) {
        if (f.delay < 2) return "a delay under 2/100 s";
        if (f.disposal != DISPOSE_DO_NOT) return "a frame is disposed of";
        // Delays of 3, 3 and 4 give starts of 0, 3 and 6.
        start.push_back(t);
        t += uint64_t(f.delay);
    }
    size_t k = 0;
    for (const PngFrame& png : frames) {
        uint64_t tick = tick_of(png.number, first);
        size_t before = k;
        while (k + 1 < start.size() && start[k + 1] <= tick) ++k;
        // k moves to the last GIF frame that has started by this tick. Moving by more than one
        // means a frame was passed over: with starts 0, 3 and 6, going from tick 0 straight to
        // tick 6 skips frame 1.
        if (k > before + 1) return "GIF frame " + std::to_string(before + 1) + " stands for no refresh";
        std::string where = "refresh " + std::to_string(png.number) + " (GIF frame " + std::to_string(k) + ")";
        if (start[k] > tick) return where + " comes before its frame starts";
        if (movie.frames[k].rgb != png.rgb) return where + " does not show what the PNG does";
        // A refresh may fall later than its GIF frame's start only if it repeats the picture
        // before it, so one GIF frame can cover several equal refreshes. The first has none before
        // it and must match exactly; testing that first also keeps &png - 1 inside the vector.
        if (start[k] != tick && (&png == &frames.front() || movie.frames[k].rgb != (&png - 1)->rgb)) {
            return where + " starts at " + std::to_string(start[k]) + "/100 s, not at " + std::to_string(tick);
        }
    }
    if (k + 1 != movie.frames.size()) return "frames after the last refresh";
    return "";
}
