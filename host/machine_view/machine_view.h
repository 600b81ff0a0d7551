// The inspector: a live view of the machine's video hardware and of what
// drives it, drawn into a buffer of its own beside the program's picture.
//
// It shows the four pages of video memory (320 x 200 each, laid end to end
// at the CRTC's row length) as half-size thumbnails through the current DAC,
// the shown page and the page being drawn marked; the four planes of the
// shown page as grey maps; the DAC as 16 x 16 swatches, those changed in the
// last second outlined; the main registers, the latches, the keys down on
// the wire, interrupts and refreshes per second and the far heap. It reads
// the machine through its owner's side only and changes nothing in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int HOST_INSPECT_W = 640;
constexpr int HOST_INSPECT_H = 400;

struct HostInspectRect {
    int x, y, w, h;
};

// Where things lie in the buffer. Thumbnail pixel (i, j) is pixel (2i, 2j)
// of its page; grey-map pixel (i, j) is byte i of row 2j of the shown page
// in that plane; a swatch is filled with its DAC entry's colour (an outline
// of one pixel inside it when the entry changed in the last second).
HostInspectRect host_inspect_page_rect(int page);
HostInspectRect host_inspect_plane_rect(int plane);
HostInspectRect host_inspect_swatch_rect(int index);

// What the front end adds to the picture.
struct HostInspectHost {
    double drawn_per_second = 0;  // pictures the front end put on screen
    bool paused = false;          // the machine's clock is stopped
};

// Forgets all history (DAC changes, rates, the draw page).
void host_inspect_reset();

// Takes note of the machine at machine time time_us; called at every
// refresh while the inspector is shown. The rates and the outlines come
// from these notes.
void host_inspect_observe(uint64_t time_us);

// Draws the inspector into pixels (HOST_INSPECT_W x HOST_INSPECT_H,
// 0x00RRGGBB) from the machine as it is now and the notes taken.
void host_inspect_render(uint32_t* pixels, const HostInspectHost& host);

// The lines of text the last render drew, top to bottom, left column first.
const std::vector<std::string>& host_inspect_text();

// The page the last notes found being drawn (written since the refresh
// before, other than the shown page when another was), -1 before any.
int host_inspect_draw_page();
