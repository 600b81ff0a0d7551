// One run of a program in a browser tab: the page's settings of the run,
// the front end of the web (host_web_front_end) and the machine on its
// virtual clock. The program's end (pc_exit) never ends the module: the
// page is handed what the program wrote last and the module stays idle;
// the page starts a new one to run again.
#pragma once

// data_folder is where the module's file system holds the program's files;
// it becomes the current folder. Never returns.
[[noreturn]] void host_web_main(const char* data_folder, void (*entry)());
