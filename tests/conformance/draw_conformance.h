// The shapes' conformance run, shared by its stand-in and DOS programs.
#pragma once

// Writes "DRAWCONF.DMP" in the current directory; 0 when it was written.
int draw_conformance_main();
