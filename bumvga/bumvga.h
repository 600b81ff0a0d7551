// The whole library in one include: the display and its pages, sprite
// drawing, sprites and their files, the palette, the keyboard and the
// system services, over the machine seam of platform/pc.h.
//
// A program that runs on the stand-in PC also includes "bumvga/host.h"
// for host_main, which gives it the window, headless runs, key scripts and
// frame capture.
#pragma once

#include "bumvga/version.h"
#include "display/screen.h"
#include "display/modes.h"
#include "draw/blit.h"
#include "draw/collision.h"
#include "draw/shapes.h"
#include "draw/table_draw.h"
#include "draw/turned.h"
#include "draw/text.h"
#include "palette/colour_table.h"
#include "input/joystick.h"
#include "input/mouse.h"
#include "palette/palette.h"
#include "storage/bank.h"
#include "storage/bmp.h"
#include "storage/picture.h"
#include "storage/rle.h"
#include "storage/sprite.h"
#include "system/file_name.h"
#include "system/keyboard.h"
#include "system/key_events.h"
#include "system/scan_codes.h"
#include "system/sound.h"
#include "system/timer.h"
#include "system/utilities.h"
#include "sound/mixer.h"
#include "storage/wav.h"
