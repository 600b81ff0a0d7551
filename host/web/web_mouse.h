// The page's pointer as the machine's mouse (int 33h): pointer events on the
// canvas give the place on its 320 x 200 picture, whatever its size on the
// page, and the buttons down, at the machine time they come. A touch is the
// mouse with its left button down while the finger stays; the pen likewise.
// The canvas keeps its right button for the program (no context menu).
#pragma once

// Listens on the canvas the CSS selector names.
void web_mouse_listen(const char* canvas);
