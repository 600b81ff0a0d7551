// The sound card: where it is (the BLASTER variable, or a probe of the
// usual places) and its DSP's reset, commands and answers.
//
// The probe looks for a DSP that answers its reset at 220h-280h, then finds
// its line and channel by playing four bytes of silence on each channel in
// turn (1, 3, 0) with handlers on lines 5, 7 and 3: the line whose
// interrupt comes is the card's. Every vector and the interrupt
// controller's mask are as they were after it. Lines of the second
// controller (2 and 9 among them) are not used.
#pragma once

#include <cstdint>

// Where the card is: its ports, its interrupt line and its DMA channel.
struct CardSetting {
    uint16_t base;  // 220h ...
    uint8_t irq;    // 3, 5 or 7
    uint8_t dma;    // 0, 1 or 3
};

// How card_detect found the card.
constexpr uint8_t CARD_NONE = 0;
constexpr uint8_t CARD_FROM_BLASTER = 1;  // the variable's setting, and a DSP answers there
constexpr uint8_t CARD_PROBED = 2;        // no variable (or a wrong one); found where it answered

// The DSP's commands this library sends.
constexpr uint8_t CARD_DIRECT_OUT = 0x10;
constexpr uint8_t CARD_SINGLE_OUT = 0x14;
constexpr uint8_t CARD_AUTO_OUT = 0x1C;
constexpr uint8_t CARD_TIME_CONSTANT = 0x40;
constexpr uint8_t CARD_BLOCK_SIZE = 0x48;
constexpr uint8_t CARD_PAUSE = 0xD0;
constexpr uint8_t CARD_SPEAKER_ON = 0xD1;
constexpr uint8_t CARD_SPEAKER_OFF = 0xD3;
constexpr uint8_t CARD_EXIT_AUTO = 0xDA;
constexpr uint8_t CARD_VERSION = 0xE1;

// Fills out and says how; out is zero for CARD_NONE.
uint8_t card_detect(CardSetting* out);
// Reads "A220 I5 D1 ..." (any order, other letters ignored); 0 when A, I or
// D is missing or out of range.
uint8_t card_parse_blaster(const char* text, CardSetting* out);
// The reset pulse: 1 when the DSP at base answered it.
uint8_t card_reset(uint16_t base);
// A byte to the DSP once it takes one (a DSP that never does gets none).
void card_write(uint16_t base, uint8_t value);
// A byte from the DSP, or -1 when none comes.
int16_t card_read(uint16_t base);
// The DSP's major and minor version, 0 when it gives none.
uint16_t card_version(uint16_t base);
// Channel dma reading bytes bytes (1-65536) from linear address at, in
// auto-initialise mode or once. The block must not cross a 64 KiB page.
void card_dma_start(uint8_t dma, uint32_t at, uint32_t bytes, uint8_t auto_init);
void card_dma_mask(uint8_t dma);
