// Expanding a stream of zero runs and literals.
//
// A stream is records of a zero count (8 bits), a literal count (16 bits,
// little-endian) and that many literal bytes; its length comes separately.
// The output ends with 200 zero bytes.
//
// A record whose literal count claims more bytes than the stream still holds
// is cut short: the bytes that are there are copied and the stream ends, as it
// does when a record's literal count itself is missing. The expander so never
// reads past the stream's length, and never writes more than the stream's own
// bytes describe: at most 255 zeros per zero count, one byte per literal byte
// present, and the closing 200 zeros.
#include "display/pixels.h"

namespace {

constexpr uint16_t CLOSING_ZEROS = 200;

FarPtr write_zeros(FarPtr out, uint16_t count) {
    for (; count > 0; --count) {
        pc_poke8(out, 0);
        out = pc_far_add(out, 1);
    }
    return out;
}

}  // namespace

uint16_t mem_expand_zero_runs(FarPtr source, FarPtr destination, int16_t length) {
    FarPtr in = source;
    FarPtr out = destination;
    int32_t remaining = length;
    while (remaining >= 1) {
        out = write_zeros(out, pc_peek8(in));
        in = pc_far_add(in, 1);
        remaining -= 1;
        if (remaining < 2) break;
        uint16_t literals = pc_peek16(in);
        in = pc_far_add(in, 2);
        remaining -= 2;
        if (literals > remaining) literals = uint16_t(remaining);
        remaining -= literals;
        for (; literals > 0; --literals) {
            pc_poke8(out, pc_peek8(in));
            in = pc_far_add(in, 1);
            out = pc_far_add(out, 1);
        }
    }
    out = write_zeros(out, CLOSING_ZEROS);
    return uint16_t(out.off - destination.off);
}
