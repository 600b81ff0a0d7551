// SNDTABLE: a table of sounds played through the mixer by its own clock,
// the same on every machine: several voices at once, a loop, a volume
// change. The checks record it (the stand-in's --wav, QEMU's sound card
// into a WAV file) and compare the notes' times, pitches and loudness.
//
// It prints how the card was found, then, after the table, the interrupt
// controller's mask before and after, whether the card is quiet again, and
// whether its DMA channel gave bytes before and gives them after.
// On DOS, "SNDTABLE X" leaves by pc_exit and "SNDTABLE D" by a divide
// error in the middle of the table, for the checks of every way out.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

#include <cstdio>

namespace {

struct Tone {
    uint16_t hz, rate, ms;
};
// Triangle waves, each at a rate of its own.
const Tone tones[] = {{440, 11025, 300}, {660, 8000, 400}, {880, 22050, 100}, {330, 16000, 250}};
constexpr int TONES = 4;

enum Action : uint8_t { PLAY, LOOP, VOLUME, STOP };
struct Event {
    uint16_t at_ms;  // on the mixer's clock
    Action action;
    uint8_t tone;    // PLAY and LOOP: the tone; VOLUME and STOP: the voice of that tone
    uint8_t volume;
};
const Event table[] = {
    {200, PLAY, 0, 64},   {500, PLAY, 1, 48}, {600, LOOP, 2, 24},  {950, VOLUME, 2, 64},
    {1300, STOP, 2, 0},   {1400, PLAY, 0, 64}, {1400, PLAY, 3, 64}, {1900, PLAY, 1, 32},
};
constexpr uint16_t END_MS = 2500;

SoundSample samples[TONES];
int8_t voice_of[TONES];
char way_out = 0;  // 'X' or 'D': leave that way at the volume change
volatile int zero = 0;

void leave_midway() {
    if (way_out == 'X') pc_exit(5);
    if (way_out == 'D') zero = way_out / zero;  // the divide error (an idiv: 1 / x needs none)
}

void make(SoundSample* s, const Tone& t) {
    const uint16_t length = uint16_t(uint32_t(t.rate) * t.ms / 1000);
    *s = SoundSample{pc_far_alloc(length), length, t.rate, t.hz};
    if (pc_far_is_null(s->data)) return;
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t phase = uint8_t(uint32_t(i) * t.hz * 256 / t.rate);
        const uint8_t tri = phase < 128 ? uint8_t(phase * 2) : uint8_t(255 - (phase - 128) * 2);
        pc_poke8(pc_far_add(s->data, i), uint8_t(0x20 + tri * 3 / 4));
    }
}

uint32_t clock_ms() { return mix_clock() * 1000u / MIX_RATE; }

// Whether the card's DMA channel gives bytes as the channel stands: the
// DSP asked for four with no DMA programming of ours interrupts only if
// the channel is open (the controller's mask cannot be read back).
volatile uint8_t interrupted;
uint16_t asked_base;
void asked_isr() {
    pc_in8(uint16_t(asked_base + 0xE));
    interrupted = 1;
    pc_out8(0x20, 0x20);
}
bool channel_open(const CardSetting& card) {
    const uint8_t vector = uint8_t(0x08 + card.irq), mask = pc_in8(0x21);
    const PcIsr saved = pc_get_vector(vector);
    asked_base = card.base;
    interrupted = 0;
    pc_set_vector(vector, asked_isr);
    pc_out8(0x21, uint8_t(mask & ~(1 << card.irq)));
    card_reset(card.base);
    card_write(card.base, CARD_TIME_CONSTANT);
    card_write(card.base, 0xF0);
    card_write(card.base, CARD_SINGLE_OUT);
    card_write(card.base, 3);
    card_write(card.base, 0);
    const FarPtr ticks{0x0040, 0x006C};
    const uint16_t start = pc_peek16(ticks);
    while (!interrupted && uint16_t(pc_peek16(ticks) - start) < 3) pc_in8(uint16_t(card.base + 0xC));
    card_reset(card.base);
    pc_cli();
    pc_out8(0x21, mask);
    pc_sti();
    pc_set_vector(vector, saved);
    return interrupted;
}

void say(const char* text) { pc_console_write(text); }

void run() {
    char line[80];
    const uint8_t mask_before = pc_in8(0x21);
    for (int i = 0; i < TONES; ++i) make(&samples[i], tones[i]);
    CardSetting found;
    const uint8_t how = card_detect(&found);
    const bool open_before = how != CARD_NONE && channel_open(found);
    const uint8_t output = mix_install();
    const CardSetting* card = mix_card();
    if (output == MIX_CARD)
        std::snprintf(line, sizeof line, "card A%x I%u D%u, %s\n", unsigned(card->base), unsigned(card->irq),
                      unsigned(card->dma), how == CARD_FROM_BLASTER ? "from BLASTER" : "probed");
    else
        std::snprintf(line, sizeof line, "no card: the speaker\n");
    say(line);
    int played = 0;
    for (const Event& e : table) {
        while (clock_ms() < e.at_ms) sys_wait_ms(1);
        switch (e.action) {
        case PLAY:
        case LOOP: {
            const int8_t v = mix_play(&samples[e.tone], e.volume, e.action == LOOP, 1);
            voice_of[e.tone] = v;
            played += v != MIX_NO_VOICE;
            break;
        }
        case VOLUME:
            leave_midway();
            mix_set_volume(voice_of[e.tone], e.volume);
            break;
        case STOP: mix_stop(voice_of[e.tone]); break;
        }
    }
    while (clock_ms() < END_MS) sys_wait_ms(1);
    const uint16_t base = output == MIX_CARD ? card->base : 0;
    mix_remove();
    for (SoundSample& s : samples) wav_free(&s);
    const bool quiet = base == 0 || card_reset(base);
    const bool open_after = how != CARD_NONE && channel_open(found);
    std::snprintf(line, sizeof line, "played %d\npic mask %02x before, %02x after\ncard %s\n", played,
                  unsigned(mask_before), unsigned(pc_in8(0x21)), quiet ? "quiet" : "not answering");
    say(line);
    std::snprintf(line, sizeof line, "dma channel %s before, %s after\n", open_before ? "open" : "masked",
                  open_after ? "open" : "masked");
    say(line);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (argv[1][0] == 'X' || argv[1][0] == 'D') && argv[1][1] == '\0') {
        way_out = argv[1][0];
        argc = 1;
    }
    return host_main(argc, argv, "sound_table", run);
}
