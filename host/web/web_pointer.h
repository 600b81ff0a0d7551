// Playing with a mouse or by touch in the page: a press on a point the
// program's pointer map names (host/pointer_keys.h) holds that key until the
// press ends, one key per finger, found in the canvas's own 320 x 200
// picture whatever its size on the page.
#pragma once

// Listens on the canvas the CSS selector names.
void web_pointer_listen(const char* canvas);
