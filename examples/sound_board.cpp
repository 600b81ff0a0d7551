// A sound board: six effects on the keys 1-6, made in memory, played
// through the mixer: several at once on a sound card (a bar for each voice
// sounding), one at a time on the speaker without one. 5 starts and stops
// a loop; Up and Down set the volume of what starts next. Esc ends.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {

constexpr uint8_t OFF = 2, LIT = 3, INK = 4, BAR = 5;  // the colours set below
constexpr int EFFECTS = 6;
constexpr uint16_t EFFECT_RATE = 11025;

enum Shape : uint8_t { SWEEP_DOWN, NOISE, BLIP, SWEEP_UP, HUM, DRUM };
struct Effect {
    const char* name;
    Shape shape;
    uint16_t hz;   // where it starts
    uint16_t ms;
};
const Effect effects[EFFECTS] = {
    {"1 LASER", SWEEP_DOWN, 1800, 350}, {"2 BLAST", NOISE, 0, 600},  {"3 COIN", BLIP, 990, 250},
    {"4 RISE", SWEEP_UP, 200, 500},     {"5 HUM", HUM, 110, 400},    {"6 DRUM", DRUM, 90, 300},
};
const uint8_t effect_keys[EFFECTS] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6};

SoundSample sounds[EFFECTS];
int8_t voice_of[EFFECTS];
uint8_t was_down[EFFECTS];
uint8_t volume = MIX_VOLUME_FULL;

// One sample of an effect: a square wave whose pitch moves, or noise, under
// an envelope that dies away (the hum holds, as it loops).
uint8_t effect_sample(const Effect& e, uint32_t i, uint32_t length, uint32_t* phase, uint16_t* noise) {
    uint32_t hz = e.hz;
    if (e.shape == SWEEP_DOWN || e.shape == DRUM) hz = e.hz - e.hz * i / (2 * length);
    if (e.shape == SWEEP_UP) hz = e.hz + 4 * e.hz * i / length;
    if (e.shape == BLIP && i > length / 3) hz = e.hz * 4 / 3;
    *phase += hz * 65536 / EFFECT_RATE;
    int level = (*phase & 0x8000) ? 60 : -60;
    if (e.shape == NOISE) {
        *noise = uint16_t(*noise * 25173u + 13849u);
        level = int(*noise >> 9) - 64;
    }
    const uint32_t left = e.shape == HUM ? length : length - i;
    return uint8_t(0x80 + level * int(left) / int(length));
}

void make_effects() {
    for (int k = 0; k < EFFECTS; ++k) {
        const Effect& e = effects[k];
        const uint16_t length = uint16_t(uint32_t(EFFECT_RATE) * e.ms / 1000);
        sounds[k] = SoundSample{pc_far_alloc(length), length, EFFECT_RATE, 0};
        if (pc_far_is_null(sounds[k].data)) continue;
        uint32_t phase = 0;
        uint16_t noise = 1;
        for (uint16_t i = 0; i < length; ++i)
            pc_poke8(pc_far_add(sounds[k].data, i), effect_sample(e, i, length, &phase, &noise));
        sounds[k].tone_hz = e.shape == NOISE ? 150 : wav_tone_hz(&sounds[k]);
    }
}

void press(int k) {
    const bool loop = effects[k].shape == HUM;
    if (loop && mix_playing(voice_of[k])) {
        mix_stop(voice_of[k]);
        voice_of[k] = MIX_NO_VOICE;
        return;
    }
    const int8_t v = mix_play(&sounds[k], volume, loop, uint8_t(effects[k].shape == BLIP ? 2 : 1));
    for (int8_t& other : voice_of)
        if (other == v) other = MIX_NO_VOICE;  // the voice it took is no longer theirs
    voice_of[k] = v;
}

void draw(uint8_t output) {
    scr_fill_rect(0, 0, 319, 199, 0);
    for (int k = 0; k < EFFECTS; ++k) {
        const int16_t x = int16_t(10 + (k % 3) * 104), y = int16_t(20 + (k / 3) * 70);
        const bool on = voice_of[k] != MIX_NO_VOICE && mix_playing(voice_of[k]);
        scr_fill_rect(x, y, int16_t(x + 95), int16_t(y + 55), on ? LIT : OFF);
        txt_draw(int16_t(x + 6), int16_t(y + 6), effects[k].name, &txt_font_8x8, INK);
    }
    txt_draw(10, 4, output == MIX_CARD ? "SOUND CARD" : "PC SPEAKER", &txt_font_8x8, INK);
    scr_fill_rect(10, 170, int16_t(10 + mix_busy() * 30), 180, BAR);
    scr_fill_rect(10, 186, int16_t(10 + volume * 4), 192, INK);
}

void run() {
    make_effects();
    scr_init();
    kbd_install();
    const uint8_t output = mix_install();
    pal_dac_set_entry(OFF, 8, 12, 20);
    pal_dac_set_entry(LIT, 63, 40, 0);
    pal_dac_set_entry(INK, 63, 63, 63);
    pal_dac_set_entry(BAR, 0, 50, 20);
    for (int8_t& v : voice_of) v = MIX_NO_VOICE;
    int16_t page = 0;
    uint8_t arrows = 0;
    while (!key_held[KEY_ESC]) {
        for (int k = 0; k < EFFECTS; ++k) {
            if (key_held[effect_keys[k]] && !was_down[k]) press(k);
            was_down[k] = key_held[effect_keys[k]];
        }
        const uint8_t now = uint8_t(key_held[KEY_UP] | key_held[KEY_DOWN] << 1);
        if ((now & 1) && !(arrows & 1) && volume < MIX_VOLUME_FULL) volume = uint8_t(volume + 8);
        if ((now & 2) && !(arrows & 2) && volume > 0) volume = uint8_t(volume - 8);
        arrows = now;
        screen.draw_rows = screen.page_rows[page];
        draw(output);
        scr_show_page(screen.page_rows[page][0]);
        page ^= 1;
    }
    mix_remove();
    for (SoundSample& s : sounds) wav_free(&s);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return host_main(argc, argv, "sound_board", run); }
