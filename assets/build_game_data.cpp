// Writes the game's data files, "bumtor.spr" and "buback.pcx", into the
// folder given, with the library's own savers:
//     build_game_data DIR [--preview PREVIEW_DIR]
// With --preview it also writes PNG pictures of the art: every sprite
// enlarged, and a scene of the playfield with targets, digits and a strike
// drawn where the game draws them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/art.h"
#include "assets/art_palette.h"
#include "assets/game_art.h"
#include "assets/preview_png.h"
#include "game/holes.h"
#include "game/state.h"
#include "palette/palette.h"
#include "platform/standin/machine.h"
#include "storage/bank.h"
#include "storage/picture.h"
#include "storage/rle.h"

namespace {

// These live in static storage because a Canvas holds 64,000 bytes of pixels, and the 32 pictures
// alone come to about 2 MB, too much for a usual stack.
Canvas field;
Canvas pictures[ART_SPRITES];
Sprite bank[ART_SPRITES];
Sprite backdrop;

// Copies the canvas into a newly allocated far block and fills in the sprite's header; false means
// the allocation failed. One copy is enough because canvas rows are packed at width w, with no
// padding between them.
bool sprite_from_canvas(Sprite* s, const Canvas* c) {
    uint32_t n = uint32_t(c->w) * uint32_t(c->h);
    s->pixels = pc_far_alloc(n);
    if (pc_far_is_null(s->pixels)) return false;
    pc_copy_in(s->pixels, c->px, n);
    s->width = int16_t(c->w);
    s->height = int16_t(c->h);
    // A full 320 x 200 canvas gives 64,004, which still fits in 16 bits.
    s->size = uint16_t(n + 4);
    return true;
}

void draw_at(Canvas* scene, int16_t sprite, int x, int y) {
    canvas_blit(scene, &pictures[sprite], x, y);
}

// What the game shows in one frame, without the game: a few targets in
// their states, the numbers, a strike landing.
void compose_scene(Canvas* scene) {
    *scene = field;
    // The hole positions are read below, so they have to be set first.
    holes_reset();
    // Rows by which each target stands above its hole's y; at 0 it is fully down.
    const int16_t rise[HOLE_COUNT] = {28, 0, 13, 28, 28, 0, 22, 28, 7};
    const int16_t pose[HOLE_COUNT] = {12, 12, 12, 13, 12, 12, 14, 12, 12};
    const int digits_best[] = {1, 2, 7};
    // The three digits land at x = 157, 165 and 173.
    for (int i = 0; i < 3; ++i) draw_at(scene, int16_t(SPR_DIGIT + digits_best[i]), 181 - 24 + 8 * i, 39);
    draw_at(scene, SPR_DIGIT + 4, 165, 55);
    draw_at(scene, SPR_DIGIT + 2, 173, 55);
    draw_at(scene, SPR_DIGIT + 3, 156, 71);
    draw_at(scene, SPR_DIGIT + 8, 164, 71);
    for (int i = 0; i < HOLE_COUNT; ++i) {
        const Hole& h = holes[i];
        // The hit picture is 4 rows taller, so it starts 4 rows higher and both end on the same
        // row: at rise 28, y + 8.
        int ty = h.y - rise[i] - (pose[i] == SPR_TARGET_HIT ? 4 : 0);
        draw_at(scene, pose[i], h.x + 3, ty);
        // The target goes first, so that the hole front drawn next covers whatever is still below
        // ground.
        draw_at(scene, int16_t(SPR_HOLE_FRONT + i), h.x, h.y);
    }
    draw_at(scene, SPR_STRIKE_LAST, holes[4].x + 5, holes[4].y - 35);
    draw_at(scene, SPR_STRIKE_FIRST, holes[8].x + 35, holes[8].y - 35);
    draw_at(scene, SPR_FIGURE_BOUNCE + 2, 250, 10);
}

// Lays the pictures out in rows from left to right with 3-pixel gaps. A 44-wide picture at x = 272
// ends at 316 and stays; the next would start at 319, so it opens a new row below the tallest
// picture of the last one.
void compose_sheet(Canvas* sheet) {
    canvas_init(sheet, 320, 200, 0);
    int x = 2, y = 2, row_h = 0;
    for (int i = 0; i < ART_SPRITES; ++i) {
        const Canvas& p = pictures[i];
        if (x + p.w > 318) {
            x = 2;
            y += row_h + 3;
            row_h = 0;
        }
        canvas_blit(sheet, &p, x, y);
        x += p.w + 3;
        if (p.h > row_h) row_h = p.h;
    }
}

bool write_previews(const std::string& dir) {
    static Canvas scene, sheet;
    compose_scene(&scene);
    compose_sheet(&sheet);
    // The chain stops at the first picture that fails to write.
    return preview_write_png((dir + "/scene.png").c_str(), &scene, &pal_current, 3, false) &&
           preview_write_png((dir + "/sheet.png").c_str(), &sheet, &pal_current, 4, true) &&
           preview_write_png((dir + "/field.png").c_str(), &field, &pal_current, 3, false);
}

bool save_files() {
    FileName name;
    for (int i = 0; i < ART_SPRITES; ++i) {
        if (!sprite_from_canvas(&bank[i], &pictures[i])) return false;
    }
    // Packing works on the bank in place, so it comes after the sprites are filled and before they
    // are saved.
    bank_pack(0, ART_SPRITES - 1, bank, 24);
    sys_file_name(&name, "bumtor.spr");
    if (bank_save(0, ART_SPRITES - 1, &name, bank) != SAVE_OK) return false;
    if (!sprite_from_canvas(&backdrop, &field)) return false;
    sys_file_name(&name, "buback.pcx");
    return pcx_save(&name, &backdrop) == SAVE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: %s DIR [--preview PREVIEW_DIR]\n", argv[0]);
        return 2;
    }
    pc_power_on(PcConfig{});
    art_palette_build(&pal_current);
    art_playfield(&field);
    for (int i = 0; i < ART_SPRITES; ++i) art_sprite(i, &field, &pictures[i]);
    // Previews are written before the chdir below, so a relative PREVIEW_DIR still counts from the
    // starting folder.
    if (argc == 4 && !write_previews(argv[3])) {
        std::fprintf(stderr, "%s: cannot write the previews into %s\n", argv[0], argv[3]);
        return 1;
    }
    // The data files are saved under bare names, so the target folder has to be the current one.
    if (chdir(argv[1]) != 0 || !save_files()) {
        std::fprintf(stderr, "%s: cannot write the game's data into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
