// The conformance run, shared by its stand-in and DOS programs.
#pragma once

// Writes "CONFORM.DMP" in the current directory; 0 when it was written, 4
// when a file saved and read back did not come back the same.
int conformance_main();
