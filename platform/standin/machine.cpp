// Power-on and the owner's view of the machine.
#include <cstring>

#include "platform/common/exit_duties.h"
#include "platform/standin/internal.h"

// Power-on stores the configuration, clears memory and counters, then resets the devices one by
// one, so it can be repeated between runs. The host hooks are set separately and survive it.
const PcHostHooks* pc_host = nullptr;
PcConfig pc_config;
PcCounters pc_counter;

void pc_power_on(const PcConfig& config) {
    pc_config = config;
    // Cleared ahead of the resets: the BIOS data area set up during power-on would be wiped by a
    // later clearing.
    std::memset(pc_memory, 0, sizeof pc_memory);
    std::memset(&pc_counter, 0, sizeof pc_counter);
    pc_heap_reset_internal(config.far_heap_bytes);
    pc_interrupts_reset();
    pc_bios_reset();
    pc_vga_reset();
    pc_vram_blit_rows_allow(true);
    pc_port_log_stop();
    pc_clock_reset();
    pc_speaker_reset(config.sound_rate);
    pc_dma_reset();
    pc_card_reset(config.blaster, config.sound_rate);
    pc_sound_out_reset();
    pc_exit_duties_clear();
    pc_files_reset();
    pc_mouse_reset();
    pc_game_port_reset();
}

void pc_set_host(const PcHostHooks* hooks) { pc_host = hooks; }

// The pointer stays valid over a power-on, which zeroes the same object in place.
const PcCounters* pc_counters() { return &pc_counter; }

const uint32_t* pc_vga_plane_words() { return pc_vga_planes; }

uint32_t pc_vga_latches() { return pc_vga_latch; }
