// The first 8237 DMA controller: channels 0-3, byte transfers, ports 00h-0Fh
// and the page registers (87h, 83h, 81h, 82h).
//
// Each channel has a base and a current address and count (16 bits each,
// written low byte then high through the controller's one flip-flop), a
// page (address bits 16-23, which the 16-bit address never carries into: a
// transfer wraps inside its 64 KiB page, as on the PC), a mode and a mask
// bit. A device asks for bytes one at a time (pc_dma_read_byte); a channel
// that is masked, or not set to read memory, gives none. When the count
// passes 0 the channel reaches its terminal count: in auto-initialise mode
// it starts over from its base values, otherwise it masks itself. The
// devices are brought up to date before any change, so what they took
// before it was taken under the old settings.
#include "platform/standin/internal.h"

namespace {

constexpr int CHANNELS = 4;
constexpr uint16_t PAGE_PORTS[CHANNELS] = {0x87, 0x83, 0x81, 0x82};

constexpr uint16_t STATUS_COMMAND_PORT = 0x08;
constexpr uint16_t SINGLE_MASK_PORT = 0x0A;
constexpr uint16_t MODE_PORT = 0x0B;
constexpr uint16_t FLIP_FLOP_PORT = 0x0C;
constexpr uint16_t MASTER_CLEAR_PORT = 0x0D;
constexpr uint16_t CLEAR_MASKS_PORT = 0x0E;
constexpr uint16_t ALL_MASKS_PORT = 0x0F;

constexpr uint8_t MODE_TRANSFER_MASK = 0x0C;
constexpr uint8_t MODE_TRANSFER_READ = 0x08;  // memory to the device
constexpr uint8_t MODE_AUTO_INIT = 0x10;
constexpr uint8_t MODE_DECREMENT = 0x20;

struct DmaChannel {
    uint16_t base_address = 0, base_count = 0;
    uint16_t address = 0, count = 0;
    uint8_t page = 0;
    uint8_t mode = 0;
};

struct Dma {
    DmaChannel ch[CHANNELS];
    uint8_t mask = 0x0F;       // bit n: channel n masked
    uint8_t status = 0;        // bits 0-3: terminal count reached since the last read
    bool high_byte = false;    // the flip-flop
};

Dma dma;

uint8_t memory_byte(uint32_t linear) {
    if (linear >= PC_MEMORY_BYTES || (linear >= 0xA0000u && linear < 0xB0000u)) return 0xFF;
    return pc_memory[linear];
}

void write_register(uint16_t& base, uint16_t& current, uint8_t value) {
    if (dma.high_byte) base = uint16_t((base & 0x00FF) | value << 8);
    else base = uint16_t((base & 0xFF00) | value);
    current = base;
    dma.high_byte = !dma.high_byte;
}

uint8_t read_register(uint16_t value) {
    const uint8_t b = dma.high_byte ? uint8_t(value >> 8) : uint8_t(value);
    dma.high_byte = !dma.high_byte;
    return b;
}

int page_channel(uint16_t port) {
    for (int c = 0; c < CHANNELS; ++c)
        if (PAGE_PORTS[c] == port) return c;
    return -1;
}

}  // namespace

void pc_dma_reset() { dma = Dma{}; }

bool pc_dma_port(uint16_t port) { return port <= ALL_MASKS_PORT || page_channel(port) >= 0; }

uint8_t pc_dma_in8(uint16_t port) {
    pc_card_settle();
    if (const int c = page_channel(port); c >= 0) return dma.ch[c].page;
    if (port < STATUS_COMMAND_PORT) {
        const DmaChannel& c = dma.ch[port >> 1];
        return read_register(port & 1 ? c.count : c.address);
    }
    if (port == STATUS_COMMAND_PORT) {
        const uint8_t s = dma.status;
        dma.status = 0;
        return s;
    }
    return 0xFF;
}

void pc_dma_out8(uint16_t port, uint8_t value) {
    pc_card_settle();
    if (const int c = page_channel(port); c >= 0) {
        dma.ch[c].page = value;
        return;
    }
    if (port < STATUS_COMMAND_PORT) {
        DmaChannel& c = dma.ch[port >> 1];
        if (port & 1) write_register(c.base_count, c.count, value);
        else write_register(c.base_address, c.address, value);
        return;
    }
    const uint8_t bit = uint8_t(1 << (value & 3));
    switch (port) {
    case SINGLE_MASK_PORT: dma.mask = value & 4 ? dma.mask | bit : dma.mask & ~bit; break;
    case MODE_PORT: dma.ch[value & 3].mode = value; break;
    case FLIP_FLOP_PORT: dma.high_byte = false; break;
    case MASTER_CLEAR_PORT: dma.mask = 0x0F, dma.status = 0, dma.high_byte = false; break;
    case CLEAR_MASKS_PORT: dma.mask = 0; break;
    case ALL_MASKS_PORT: dma.mask = value & 0x0F; break;
    default: break;  // the command register and software requests change nothing here
    }
    pc_card_dma_changed();
}

bool pc_dma_read_byte(int channel, uint8_t* out) {
    DmaChannel& c = dma.ch[channel & 3];
    if (dma.mask & (1 << (channel & 3)) || (c.mode & MODE_TRANSFER_MASK) != MODE_TRANSFER_READ) return false;
    *out = memory_byte(uint32_t(c.page) << 16 | c.address);
    c.address = uint16_t(c.mode & MODE_DECREMENT ? c.address - 1 : c.address + 1);
    if (c.count-- != 0) return true;
    dma.status |= uint8_t(1 << (channel & 3));
    if (c.mode & MODE_AUTO_INIT) {
        c.address = c.base_address;
        c.count = c.base_count;
    } else {
        dma.mask |= uint8_t(1 << (channel & 3));
    }
    return true;
}

bool pc_dma_can_read(int channel) {
    const DmaChannel& c = dma.ch[channel & 3];
    return !(dma.mask & (1 << (channel & 3))) && (c.mode & MODE_TRANSFER_MASK) == MODE_TRANSFER_READ;
}

void pc_dma_state(PcDmaState* out) {
    out->mask = dma.mask;
    out->status = dma.status;
    for (int i = 0; i < CHANNELS; ++i) {
        out->channel[i] = {dma.ch[i].address, dma.ch[i].count, dma.ch[i].page, dma.ch[i].mode};
    }
}
