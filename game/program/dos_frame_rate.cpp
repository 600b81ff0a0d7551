// FRAMES.COM: how many frames a second the game holds on this machine. The
// game starts as usual (without its opening) and plays 2,100 frames (30 s at
// 70 a second) while the keys of the holes are held in turn, so that strikes
// run too; the BIOS tick count times them. Prints the rate and the far heap
// left after loading. On a slow machine the 2,100 frames outlast the game's
// clock: it is wound back now and then, so that play goes on. Also prints
// how many of the game's pictures are missing or still packed after loading
// and how many far allocations were refused: none of either where the
// machine has the memory the game states it needs.
#include <cstdio>

#include "display/screen.h"
#include "game/game.h"
#include "game/holes.h"
#include "game/numbers.h"
#include "game/state.h"
#include "platform/pc.h"
#include "system/keyboard.h"
#include "system/sound.h"

const uint16_t pc_far_kib_needed = GAME_FAR_KIB_NEEDED;

namespace {

constexpr int FRAMES = 2100;  // 30 s at 70 a second
constexpr int CLOCK_CHECK = 14;  // frames between looks at the clock

uint32_t ticks() {
    return pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS}) |
           uint32_t(pc_peek16(FarPtr{PC_BDA_SEGMENT, PC_BDA_TICKS + 2})) << 16;
}

// The keys of the holes held in turn: each hole's for 3 frames of 7. Counted
// rather than worked out from the frame number, so that nothing of it can be
// moved ahead of the frame by the compiler.
constexpr int16_t TURN_FRAMES = 7;
constexpr int16_t TURN_HELD = 3;
int16_t turn_frame;  // the frame's place in its hole's turn
int16_t turn_hole;
int16_t clock_wait = 1;  // frames to the next look at the clock

void hold_keys() { key_held[hole_key(turn_hole)] = turn_frame < TURN_HELD; }

// The keys of the next frame and the look at the clock come after the
// drawing, where the game has time to spare, not between the retrace and
// the colour tick, where the game itself only tests Esc.
[[gnu::noinline]] void between_frames() {
    if (++turn_frame == TURN_FRAMES) {
        turn_frame = 0;
        if (++turn_hole == HOLE_COUNT) turn_hole = 0;
    }
    hold_keys();
    if (--clock_wait != 0) return;
    clock_wait = CLOCK_CHECK;
    if (clock_seconds_left() < 30) start_time = pc_time();
}

bool ready(const Sprite& s) { return !pc_far_is_null(s.pixels) && s.size == uint16_t(s.width * s.height + 4); }

int pictures_missing() {
    int missing = ready(background[0]) ? 0 : 1;
    for (const Sprite& s : game_sprites) missing += ready(s) ? 0 : 1;
    return missing;
}

}  // namespace

int main() {
    game_start();
    pc_srand(1);  // the same targets every run, whatever the date
    uint32_t heap_left = pc_far_free_bytes();
    int missing = pictures_missing();
    start_time = pc_time();
    int16_t page = 1;
    // Start on a tick, so that the count is whole ticks.
    uint32_t t0 = ticks();
    while (ticks() == t0) {}
    t0 = ticks();
    hold_keys();
    for (int f = 0; f < FRAMES; ++f) {
        game_frame(page);
        between_frames();
        scr_show_page(screen.page_rows[page][0]);
        page = int16_t(1 - page);
    }
    uint32_t t = ticks() - t0;
    snd_remove();
    kbd_remove();
    scr_text_mode();
    // 18.2065 ticks a second; tenths of a frame a second.
    uint32_t tenths = t ? uint32_t(FRAMES) * 182065u / (t * 1000u) : 0;
    char line[96];
    std::snprintf(line, sizeof line, "frames %d ticks %u rate %u.%u\nfar heap left after loading %u bytes\n", FRAMES,
                  unsigned(t), unsigned(tenths / 10), unsigned(tenths % 10), unsigned(heap_left));
    pc_console_write(line);
    std::snprintf(line, sizeof line, "pictures missing %d, far allocations refused %u\n", missing,
                  unsigned(pc_far_alloc_failures()));
    pc_console_write(line);
    return 0;
}
