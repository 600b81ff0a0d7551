// The window's sound: the machine's samples queued to an SDL audio device.
// The device is opened the first time sound is to be heard (not at all for
// a run that stays muted); a machine without one stays silent.
#pragma once

#include <cstdint>

void host_window_audio_open(bool muted);
void host_window_audio_set_muted(bool muted);
void host_window_audio_close();
