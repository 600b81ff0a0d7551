/*
 * Reads a sprite's pixels one at a time from raw or packed data and packs pixels again as they
 * arrive. rle_write_stream joins the two halves: each pixel pulled from a PixelReader goes into an
 * RleWriter, which gathers equal pixels into a run and sends the finished run through a small
 * buffer to a file or far memory. Both need their start call first, and the writer needs its
 * finish call, which sends the open run and the buffered rest.
 */
#include "storage/pixel_stream.h"

#include "storage/far_span.h"
#include "storage/file_stream.h"
#include "storage/rle.h"
#include "storage/sprite_pixels.h"

namespace bumvga_internal {

namespace {

constexpr uint8_t COUNT_MARK = 0xC0;
constexpr uint8_t COUNT_MASK = 0x3F;
constexpr uint8_t MAX_RUN = 63;

uint8_t data_byte(const PixelReader* r, uint16_t i) {
    return r->view ? r->view[i] : pc_peek8(pc_far_add(r->data, i));
}

bool counts_only(const RleWriter* w) { return w->file < 0 && pc_far_is_null(w->dest); }

void flush(RleWriter* w) {
    if (w->used == 0) return;
    if (w->file >= 0) {
        file_write_bytes(w->file, w->out, w->used);
    } else if (!pc_far_is_null(w->dest)) {
        far_copy_in(w->dest, w->out, w->used);
        w->dest = pc_far_add(w->dest, w->used);
    }
    w->used = 0;
}

void emit(RleWriter* w, uint8_t byte) {
    ++w->total;
    // The total is raised before this return, so a counting pass gives the same length as a real
    // write.
    if (counts_only(w)) return;
    if (w->used == sizeof w->out) flush(w);
    w->out[w->used++] = byte;
}

void end_run(RleWriter* w) {
    if (w->run == 0) return;
    // A lone 05h goes out as itself, but a lone C5h must become C1h C5h, or a reader would take it
    // for a count byte.
    if (w->run > 1 || w->value >= COUNT_MARK) emit(w, uint8_t(COUNT_MARK | w->run));
    emit(w, w->value);
    w->run = 0;
}

}  // namespace

void pixel_reader_start(PixelReader* r, const Sprite* sprite) {
    r->data = sprite->pixels;
    r->len = pc_far_is_null(sprite->pixels) ? 0 : spr_data_length(sprite);
    r->view = far_span(r->data, r->len);
    r->pos = 0;
    r->packed = spr_is_packed(sprite);
    r->run = 0;
    r->value = 0;
}

uint8_t pixel_reader_next(PixelReader* r) {
    if (!r->packed) return r->pos < r->len ? data_byte(r, r->pos++) : 0;
    // A count byte C0h gives a run of 0, so the loop goes on to the next code.
    while (r->run == 0) {
        if (r->pos >= r->len) return 0;
        uint8_t b = data_byte(r, r->pos++);
        if (b < COUNT_MARK) return b;
        if (r->pos >= r->len) return 0;  // a count byte without its value
        r->value = data_byte(r, r->pos++);
        r->run = b & COUNT_MASK;
    }
    --r->run;
    return r->value;
}

void rle_writer_start(RleWriter* w, int file, FarPtr dest, uint16_t row_width) {
    w->file = file;
    w->dest = dest;
    w->raw = false;
    w->row_width = row_width;
    w->col = 0;
    w->value = 0;
    w->run = 0;
    w->total = 0;
    w->used = 0;
}

void rle_writer_put(RleWriter* w, uint8_t pixel) {
    if (w->raw) {
        emit(w, pixel);
        return;
    }
    // The count has six bits, so 70 equal pixels become a run of 63 and one of 7.
    if (w->run != 0 && (pixel != w->value || w->run == MAX_RUN)) end_run(w);
    w->value = pixel;
    ++w->run;
    if (w->row_width != 0 && ++w->col == w->row_width) {
        end_run(w);
        w->col = 0;
    }
}

uint32_t rle_writer_finish(RleWriter* w) {
    end_run(w);
    flush(w);
    return w->total;
}

uint32_t rle_write_stream(int file, FarPtr dest, const Sprite* sprite, uint16_t row_width, uint16_t pad) {
    PixelReader r;
    pixel_reader_start(&r, sprite);
    RleWriter w;
    rle_writer_start(&w, file, dest, uint16_t(row_width + pad));
    uint16_t col = 0;
    for (uint16_t n = spr_pixel_count(sprite); n > 0; --n) {
        rle_writer_put(&w, pixel_reader_next(&r));
        // With row_width 5 and pad 3 the writer's rows are 8 wide, so zeros ending a picture row
        // share a run with the padding.
        if (pad != 0 && ++col == row_width) {
            for (col = 0; col < pad; ++col) rle_writer_put(&w, 0);
            col = 0;
        }
    }
    return rle_writer_finish(&w);
}

uint32_t rle_stream_length(const Sprite* sprite, uint16_t row_width) {
    return rle_write_stream(-1, FAR_NULL, sprite, row_width);
}

}  // namespace bumvga_internal
