// What the web front end asks of its page (the kit's script
// host/web/page/page.js, on the kit's generic page index.html.in or on a
// page of the program's own, with the store program_store.js): the canvas,
// the settings of the run, the frame clock's figures and the end of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The run as the page sets it up. A player's run is paced to the wall clock
// with the calendar at the wall's; a test may ask for an unpaced run with a
// key script, a fixed calendar and frames kept at machine times.
struct WebRun {
    bool paced = true;
    bool epoch_given = false;
    int64_t epoch = 0;
    std::string keys;                  // a key script's text; empty: none
    std::vector<uint64_t> frame_at_us; // ascending
};

void web_page_run(WebRun* out);
double web_page_wall_epoch();  // the wall clock, in calendar seconds

// Whether the page is played by touch (a phone or a tablet): then the
// program's own words on the picture speak of taps, not keys.
bool web_page_touch();
// The page is told the words the picture's pause veil shows (empty: none).
void web_page_veiled(const char* hint);

// Shows a picture of RGBA bytes on the canvas, at its own size: the page
// puts the box x, y, w x h of it on the canvas, straight from the module's
// memory (the rest of the canvas shows the same picture already, unless
// the size changed).
void web_page_draw(const uint32_t* rgba, int width, int height, int x, int y, int w, int h);
// Hands a picture (0x00RRGGBB pixels) taken at a chosen time to the page.
void web_page_keep_frame(uint64_t number, uint64_t time_us, const uint32_t* pixels, int width,
                         int height);
// One refresh of a paced run: wall milliseconds since the last and the
// milliseconds spent working in it.
void web_page_refresh_times(double interval_ms, double busy_ms);
// Has the page copy what the program keeps (a best score file, say) into
// the browser's store and waits for it to be written; then the page shows
// what the program wrote last, and note: the end note's lines (separated by
// '\n', host/end_note.h), empty for none. Never returns: the module stays
// idle until the page drops it.
[[noreturn]] void web_page_finish(const char* console, int status, const char* note = "");
