// The DSP's ports (reset at base+6, data at base+Ah, command at base+Ch,
// status at base+Eh) and the DMA controller's channel for it.
#include "platform/pc.h"
#include "sound/card.h"

namespace {

constexpr uint16_t RESET = 0x6, READ_DATA = 0xA, WRITE = 0xC, READ_STATUS = 0xE;
constexpr uint8_t RESET_ANSWER = 0xAA;
// Polls before a DSP is taken for gone: far longer than any answers.
constexpr uint16_t POLLS = 0xFFFF;
// Port reads that stand for the reset pulse's 3 microseconds on any bus.
constexpr int PULSE_READS = 8;

constexpr uint16_t DMA_SINGLE_MASK = 0x0A, DMA_MODE = 0x0B, DMA_FLIP_FLOP = 0x0C;
constexpr uint8_t DMA_MASK_ON = 0x04;
constexpr uint8_t DMA_READ_SINGLE = 0x48, DMA_AUTO_INIT = 0x10;
const uint8_t dma_page_ports[4] = {0x87, 0x83, 0x81, 0x82};

}  // namespace

uint8_t card_reset(uint16_t base) {
    pc_out8(uint16_t(base + RESET), 1);
    for (int i = 0; i < PULSE_READS; ++i) pc_in8(uint16_t(base + RESET));
    pc_out8(uint16_t(base + RESET), 0);
    return card_read(base) == RESET_ANSWER ? 1 : 0;
}

void card_write(uint16_t base, uint8_t value) {
    for (uint16_t i = 0; i < POLLS; ++i) {
        if (!(pc_in8(uint16_t(base + WRITE)) & 0x80)) {
            pc_out8(uint16_t(base + WRITE), value);
            return;
        }
    }
}

int16_t card_read(uint16_t base) {
    for (uint16_t i = 0; i < POLLS; ++i) {
        if (pc_in8(uint16_t(base + READ_STATUS)) & 0x80) return pc_in8(uint16_t(base + READ_DATA));
    }
    return -1;
}

uint16_t card_version(uint16_t base) {
    card_write(base, CARD_VERSION);
    const int16_t major = card_read(base), minor = card_read(base);
    return major < 0 || minor < 0 ? 0 : uint16_t(major << 8 | minor);
}

void card_dma_mask(uint8_t dma) { pc_out8(DMA_SINGLE_MASK, uint8_t(DMA_MASK_ON | (dma & 3))); }

void card_dma_start(uint8_t dma, uint32_t at, uint32_t bytes, uint8_t auto_init) {
    const uint8_t ch = dma & 3;
    const uint16_t count = uint16_t(bytes - 1);
    card_dma_mask(ch);
    pc_out8(DMA_FLIP_FLOP, 0);
    pc_out8(DMA_MODE, uint8_t(DMA_READ_SINGLE | (auto_init ? DMA_AUTO_INIT : 0) | ch));
    pc_out8(uint16_t(ch * 2), uint8_t(at));
    pc_out8(uint16_t(ch * 2), uint8_t(at >> 8));
    pc_out8(dma_page_ports[ch], uint8_t(at >> 16));
    pc_out8(uint16_t(ch * 2 + 1), uint8_t(count));
    pc_out8(uint16_t(ch * 2 + 1), uint8_t(count >> 8));
    pc_out8(DMA_SINGLE_MASK, ch);
}
