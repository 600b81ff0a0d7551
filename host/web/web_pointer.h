// Playing with a mouse or by touch in the page: a press on one of the
// picture's holes holds that hole's keypad key until the press ends, one
// key per finger. The holes are found as the window finds them
// (host/pointer_holes.h), in the canvas's own 320 x 200 picture whatever
// its size on the page.
#pragma once

// Listens on the canvas the CSS selector names.
void web_pointer_listen(const char* canvas);
