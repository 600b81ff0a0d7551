// The conformance run, shared by its stand-in and DOS programs.
#pragma once

// Writes "CONFORM.DMP" in the current directory; 0 when it was written.
int conformance_main();
