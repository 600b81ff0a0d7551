// Finding the card: the BLASTER variable first, then the usual places.
#include "platform/pc.h"
#include "sound/card.h"

namespace {

// Settles the card's port, interrupt line and DMA channel. card_detect takes the environment's
// setting when it parses and a DSP answers a reset at its port; otherwise it resets the ports of
// probe_bases in turn and runs a trial transfer where one answers. The trial puts in its own
// handlers, which report through probe_heard to the loop polling it, so probe_base must be set and
// probe_heard cleared before a transfer starts.
constexpr uint16_t probe_bases[] = {0x220, 0x240, 0x260, 0x280, 0x210, 0x230, 0x250};
constexpr uint8_t probe_lines[] = {5, 7, 3};
constexpr int PROBE_LINES = 3;
constexpr uint8_t probe_channels[] = {1, 3, 0};
constexpr uint8_t PROBE_TIME_CONSTANT = 0xF0;  // 16 us a byte
constexpr uint16_t PROBE_BYTES = 4;
constexpr uint16_t PIC_MASK_PORT = 0x21, PIC_COMMAND_PORT = 0x20;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;
constexpr uint8_t IRQ_VECTOR_BASE = 0x08;
const FarPtr BIOS_TICKS = {0x0040, 0x006C};

uint16_t probe_base;
volatile uint8_t probe_heard;  // the line whose interrupt came, 0: none

void heard(uint8_t line) {
    pc_in8(uint16_t(probe_base + 0xE));
    probe_heard = line;
    pc_out8(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}
void heard_3() { heard(3); }
void heard_5() { heard(5); }
void heard_7() { heard(7); }
// In the order of probe_lines, since one index serves both when the vectors are set.
const PcIsr probe_handlers[PROBE_LINES] = {heard_5, heard_7, heard_3};

bool parse_number(const char* p, uint16_t radix, uint16_t* out) {
    uint16_t v = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        const char c = *p;
        uint16_t d;
        if (c >= '0' && c <= '9') d = uint16_t(c - '0');
        else if (radix == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = uint16_t((c | 0x20) - 'a' + 10);
        else break;
        // Checked before the next digit goes in: 0FFFh x 16 + 15 is FFFFh, the most that fits, so
        // A12200 is refused at its fifth digit.
        if (v > 0x0FFF) return false;
        v = uint16_t(v * radix + d);
    }
    *out = v;
    return digits > 0;
}

// Waits until the card's interrupt comes, for two BIOS ticks at most.
uint8_t wait_for_line() {
    // The 16-bit unsigned difference holds across a wrap of the count: from FFFFh to 0001h is 2.
    const uint16_t start = pc_peek16(BIOS_TICKS);
    while (!probe_heard && uint16_t(pc_peek16(BIOS_TICKS) - start) < 3) pc_in8(uint16_t(probe_base + 0xC));
    return probe_heard;
}

// Plays a few bytes of silence on each channel; the line that interrupts
// and the channel that gave the bytes are the card's.
bool probe_line_and_channel(uint16_t base, CardSetting* out) {
    const FarPtr block = pc_far_alloc(2 * PROBE_BYTES);
    if (pc_far_is_null(block)) return false;
    pc_fill(block, 0x80, 2 * PROBE_BYTES);
    uint32_t at = pc_far_linear(block);
    // The block is twice the size needed so that one half lies within a 64 KiB page: an address
    // ending in FFFEh moves on by 4 to 0002h of the next page.
    if ((at & 0xFFFF) > 0x10000 - PROBE_BYTES) at += PROBE_BYTES;
    PcIsr saved[PROBE_LINES];
    const uint8_t mask = pc_in8(PIC_MASK_PORT);
    uint8_t lines = 0;
    for (int i = 0; i < PROBE_LINES; ++i) {
        saved[i] = pc_get_vector(uint8_t(IRQ_VECTOR_BASE + probe_lines[i]));
        pc_set_vector(uint8_t(IRQ_VECTOR_BASE + probe_lines[i]), probe_handlers[i]);
        lines = uint8_t(lines | 1 << probe_lines[i]);
    }
    probe_base = base;
    // Clears the three lines' bits (A8h together) only now that their handlers are in place.
    pc_out8(PIC_MASK_PORT, uint8_t(mask & ~lines));
    bool found = false;
    for (uint8_t ch : probe_channels) {
        probe_heard = 0;
        // Drops what the last channel's trial left unfinished: on a wrong channel the DSP is still
        // waiting for its bytes.
        card_reset(base);
        card_dma_start(ch, at, PROBE_BYTES, 0);
        card_write(base, CARD_TIME_CONSTANT);
        card_write(base, PROBE_TIME_CONSTANT);
        card_write(base, CARD_SINGLE_OUT);
        // The length goes as one less than the count, low byte first: 3, then 0.
        card_write(base, uint8_t(PROBE_BYTES - 1));
        card_write(base, 0);
        const uint8_t line = wait_for_line();
        card_dma_mask(ch);
        if (line) {
            *out = CardSetting{base, line, ch};
            found = true;
            break;
        }
    }
    card_reset(base);
    pc_cli();
    // Lines that were masked are masked again before the old vectors return.
    pc_out8(PIC_MASK_PORT, mask);
    pc_sti();
    for (int i = PROBE_LINES - 1; i >= 0; --i) pc_set_vector(uint8_t(IRQ_VECTOR_BASE + probe_lines[i]), saved[i]);
    pc_far_free(block);
    return found;
}

}  // namespace

uint8_t card_parse_blaster(const char* text, CardSetting* out) {
    uint16_t base = 0, irq = 0xFF, dma = 0xFF;
    for (const char* p = text; *p; ++p) {
        if (p != text && p[-1] != ' ' && p[-1] != '\t') continue;  // letters start words
        const char letter = char(*p & ~0x20);
        if (letter == 'A' && !parse_number(p + 1, 16, &base)) return 0;
        if (letter == 'I' && !parse_number(p + 1, 10, &irq)) return 0;
        if (letter == 'D' && !parse_number(p + 1, 10, &dma)) return 0;
    }
    // The starting values 0 and FFh fail these tests, so a missing letter is refused just as a
    // wrong number is.
    if (base < 0x200 || base > 0x2F0 || (base & 0xF) != 0) return 0;
    if (irq != 3 && irq != 5 && irq != 7) return 0;
    if (dma != 0 && dma != 1 && dma != 3) return 0;
    *out = CardSetting{base, uint8_t(irq), uint8_t(dma)};
    return 1;
}

uint8_t card_detect(CardSetting* out) {
    *out = CardSetting{0, 0, 0};
    char text[64];
    CardSetting told;
    if (pc_env_get("BLASTER", text, sizeof text) && card_parse_blaster(text, &told) && card_reset(told.base)) {
        *out = told;
        return CARD_FROM_BLASTER;
    }
    for (uint16_t base : probe_bases) {
        if (!card_reset(base)) continue;
        // A port whose trial brings no interrupt is passed over, and out keeps its zeros.
        if (probe_line_and_channel(base, out)) return CARD_PROBED;
    }
    return CARD_NONE;
}
