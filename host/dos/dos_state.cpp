// DOSSTATE.COM: what a program must leave as it found it, as text on
// standard output, one row of the table below after another: the interrupt
// vector table, the video mode, the largest free block of memory, the
// processor's mode, port 61h, the timer's channel 0, the interrupt
// controllers' masks, the VGA's registers, the DAC, the sound card's DMA
// channel and the sound card's DSP. Run before and after
// another program, the two outputs must be equal. A row prints only what
// stays still while nothing runs: bits that follow a running counter, and
// the text cursor (which the shell moves as it echoes a command), are left
// out.
#include <cstdio>

#include "platform/pc.h"
#include "platform/vga_registers.h"

namespace {

char line[112];

void print(const char* text) { pc_console_write(text); }

void vectors() {
    for (uint16_t n = 0; n < 256; n += 4) {
        int len = 0;
        for (uint16_t k = n; k < n + 4; ++k) {
            uint16_t off = pc_peek16(FarPtr{0, uint16_t(k * 4)});
            uint16_t seg = pc_peek16(FarPtr{0, uint16_t(k * 4 + 2)});
            len += std::snprintf(line + len, sizeof line - size_t(len), "%02x=%04x:%04x ", unsigned(k), unsigned(seg),
                                 unsigned(off));
        }
        std::snprintf(line + len, sizeof line - size_t(len), "\n");
        print(line);
    }
}

void video_mode() {
    PcRegs r{0x0F00, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    std::snprintf(line, sizeof line, "video mode %02x\n", unsigned(pc_lo(r.ax)));
    print(line);
}

void free_memory() {
    std::snprintf(line, sizeof line, "largest free block %u bytes\n", unsigned(pc_far_free_bytes()));
    print(line);
}

// The machine status word's PE bit: set in virtual 8086 mode.
void processor_mode() {
    uint16_t msw;
    asm volatile("smsw %0" : "=r"(msw));
    print((msw & 1) ? "processor mode virtual 8086\n" : "processor mode real\n");
}

// The timer's gate, the speaker's data and the parity and channel checks;
// the upper four bits are the refresh toggle and the timers' outputs.
void system_control_port() {
    std::snprintf(line, sizeof line, "port 61h %02x\n", unsigned(pc_in8(PC_SYSTEM_CONTROL_PORT) & 0x0F));
    print(line);
}

// Channel 0's mode, access and counting, by the read-back command (status
// only), without the output and null-count bits, which follow the count.
void timer_channel0() {
    constexpr uint8_t READ_BACK_STATUS_CHANNEL0 = 0xE2;
    pc_cli();
    pc_out8(PC_PIT_CONTROL_PORT, READ_BACK_STATUS_CHANNEL0);
    uint8_t status = pc_in8(0x40);
    pc_sti();
    std::snprintf(line, sizeof line, "timer channel 0 status %02x\n", unsigned(status & 0x3F));
    print(line);
}

void interrupt_masks() {
    std::snprintf(line, sizeof line, "interrupt masks %02x %02x\n", unsigned(pc_in8(0x21)), unsigned(pc_in8(0xA1)));
    print(line);
}

uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc_out8(port, index);
    return pc_in8(uint16_t(port + 1));
}

// A row of hex bytes after a name.
void hex_row(const char* name, const uint8_t* bytes, int n) {
    int len = std::snprintf(line, sizeof line, "%s", name);
    for (int i = 0; i < n && len < int(sizeof line) - 4; ++i)
        len += std::snprintf(line + len, sizeof line - size_t(len), " %02x", unsigned(bytes[i]));
    std::snprintf(line + len, sizeof line - size_t(len), "\n");
    print(line);
}

constexpr uint8_t CRTC_CURSOR_HIGH = 0x0E, CRTC_CURSOR_LOW = 0x0F;

// Miscellaneous Output, Sequencer 1-4, CRTC 0-18h (the cursor's place
// left out), Graphics 0-8, Attribute 0-14h and the DAC's pixel mask.
void vga_registers() {
    uint8_t regs[25];
    regs[0] = pc_in8(VGA_MISC_READ);
    for (uint8_t i = 1; i < 5; ++i) regs[i] = read_indexed(VGA_SEQ_INDEX, i);
    regs[5] = pc_in8(VGA_DAC_PEL_MASK);
    hex_row("vga misc, sequencer 1-4, pixel mask", regs, 6);
    for (uint8_t i = 0; i < 25; ++i) {
        bool cursor = i == CRTC_CURSOR_HIGH || i == CRTC_CURSOR_LOW;
        regs[i] = cursor ? 0 : read_indexed(VGA_CRTC_INDEX, i);
    }
    hex_row("vga crtc 0-18h", regs, 25);
    for (uint8_t i = 0; i < 9; ++i) regs[i] = read_indexed(VGA_GC_INDEX, i);
    hex_row("vga graphics 0-8", regs, 9);
    for (uint8_t i = 0; i < 21; ++i) {
        pc_in8(VGA_INPUT_STATUS_1);
        pc_out8(VGA_ATTR_INDEX, uint8_t(0x20 | i));  // keep the display on
        regs[i] = pc_in8(VGA_ATTR_DATA_READ);
    }
    pc_in8(VGA_INPUT_STATUS_1);
    hex_row("vga attribute 0-14h", regs, 21);
}

void dac() {
    constexpr int ROW_BYTES = 24;  // eight colours a row
    uint8_t rgb[ROW_BYTES];
    pc_out8(VGA_DAC_READ_INDEX, 0);
    for (int row = 0; row < 768 / ROW_BYTES; ++row) {
        for (uint8_t& c : rgb) c = pc_in8(VGA_DAC_DATA);
        char name[16];
        std::snprintf(name, sizeof name, "dac %3d", row * ROW_BYTES / 3);
        hex_row(name, rgb, ROW_BYTES);
    }
}

// The sound card's place: the BLASTER variable's base (A) and 8-bit DMA
// channel (D), else the usual 220h and channel 1. A base out of the cards'
// range is not looked at (port 6 would be the DMA controller's), and a
// channel out of 0-3 stays 1.
struct SoundPlace {
    uint16_t base;  // 0: none to look at
    uint8_t dma;
    bool told;
};
SoundPlace sound;

uint16_t blaster_number(const char* p, uint16_t radix) {
    uint16_t v = 0;
    for (int digits = 0; digits < 4; ++digits, ++p) {
        const char c = char(*p | 0x20);
        if (c >= '0' && c <= '9') v = uint16_t(v * radix + uint16_t(c - '0'));
        else if (radix == 16 && c >= 'a' && c <= 'f') v = uint16_t(v * radix + uint16_t(c - 'a' + 10));
        else break;
    }
    return v;
}

void sound_card_place() {
    char text[64];
    sound = SoundPlace{0x220, 1, pc_env_get("BLASTER", text, sizeof text)};
    for (const char* p = text; sound.told && *p; ++p) {
        if (p != text && p[-1] != ' ') continue;
        const char letter = char(*p | 0x20);
        const uint16_t v = blaster_number(p + 1, letter == 'a' ? 16 : 10);
        if (letter == 'a') sound.base = v >= 0x200 && v <= 0x2F0 && (v & 0xF) == 0 ? v : 0;
        if (letter == 'd' && v <= 3) sound.dma = uint8_t(v);
    }
    std::snprintf(line, sizeof line, "sound card %s: base %xh, dma channel %u\n",
                  sound.told ? "from BLASTER" : "not told", unsigned(sound.base), unsigned(sound.dma));
    print(line);
}

constexpr uint16_t DMA_STATUS = 0x08, DMA_CLEAR_FLIP_FLOP = 0x0C;

uint16_t dma_count(uint8_t channel) {
    pc_cli();
    pc_out8(DMA_CLEAR_FLIP_FLOP, 0);
    const uint8_t low = pc_in8(uint16_t(channel * 2 + 1));
    const uint8_t high = pc_in8(uint16_t(channel * 2 + 1));
    pc_sti();
    return uint16_t(high << 8 | low);
}

// The card's DMA channel: its request bit and whether its count moves over
// two BIOS ticks (the channel left running by a card left playing). The
// mask register cannot be compared (it reads back FFh in one emulator, 00h
// in another), nor the address and count themselves, which stay where the
// last transfer left them. Reading the status clears its terminal-count
// bits, which nothing waits on between programs and which any program that
// played leaves set; they are left out. The flip-flop is cleared, as every
// program that programs a channel does first.
void sound_dma_channel() {
    const uint8_t request = uint8_t(pc_in8(DMA_STATUS) >> (4 + sound.dma) & 1);
    const uint16_t first = dma_count(sound.dma);
    const FarPtr ticks{0x0040, 0x006C};
    const uint16_t start = pc_peek16(ticks);
    // Bounded by port reads too, for a machine whose timer was left stopped.
    for (uint32_t i = 0; i < 2000000 && uint16_t(pc_peek16(ticks) - start) < 2; ++i) pc_in8(PC_SYSTEM_CONTROL_PORT);
    const bool still = dma_count(sound.dma) == first;
    std::snprintf(line, sizeof line, "dma channel %u request %u, count %s\n", unsigned(sound.dma), unsigned(request),
                  still ? "still" : "moving");
    print(line);
}

int16_t dsp_read(uint16_t base) {
    for (uint16_t i = 0; i < 0xFFFF; ++i)
        if (pc_in8(uint16_t(base + 0xE)) & 0x80) return pc_in8(uint16_t(base + 0xA));
    return -1;
}

void dsp_write(uint16_t base, uint8_t value) {
    for (uint16_t i = 0; i < 0xFFFF; ++i) {
        if (!(pc_in8(uint16_t(base + 0xC)) & 0x80)) {
            pc_out8(uint16_t(base + 0xC), value);
            return;
        }
    }
}

// Whether a DSP answers the reset at the card's base with AAh, and its
// version. The reset is harmless when nothing plays, and after the DMA
// row, so that a card left playing is seen there first.
void sound_dsp() {
    const uint16_t base = sound.base;
    if (base == 0) return print("dsp: no base to look at\n");
    pc_out8(uint16_t(base + 6), 1);
    for (int i = 0; i < 8; ++i) pc_in8(uint16_t(base + 6));  // the pulse's 3 microseconds
    pc_out8(uint16_t(base + 6), 0);
    const int16_t answer = dsp_read(base);
    int16_t major = -1, minor = -1;
    if (answer == 0xAA) {
        dsp_write(base, 0xE1);  // the version
        major = dsp_read(base);
        minor = dsp_read(base);
    }
    if (answer != 0xAA)
        std::snprintf(line, sizeof line, "dsp at %xh: no answer to a reset\n", unsigned(base));
    else
        std::snprintf(line, sizeof line, "dsp at %xh: reset answered aa, version %d.%02d\n", unsigned(base), major,
                      minor);
    print(line);
}

// One row for each thing a program must give back; a new one goes at the
// end, so that the rows before it read as they did.
void (*const rows[])() = {
    vectors, video_mode, free_memory, processor_mode, system_control_port, timer_channel0, interrupt_masks,
    vga_registers, dac, sound_card_place, sound_dma_channel, sound_dsp,
};

}  // namespace

int main() {
    for (auto row : rows) row();
    return 0;
}
