// The conformance run, shared by its stand-in and DOS programs.
#pragma once

// Writes "CONFORM.DMP" in the current directory; 0 when it was written, 4
// when a file saved and read back did not come back the same. Otherwise no
// dump is left: 2 when the game's data files are missing (or cannot be read),
// 3 when the dump could not be written, 5 when memory ran out.
int conformance_main();
