// host_main on real DOS: the same entry as on the stand-in, so that one
// program's main builds for every machine. DOS has no front end to open and
// the stand-in's options do not apply: the command line is the program's
// own. The program's data files are looked for in the current folder, which
// on DOS is also where the program keeps what it writes.
#include "host/session.h"
#include "platform/pc.h"

namespace {

const char* const* s_data_files = nullptr;
bool s_quit_asked = false;

// True when every file of the list opens for reading; otherwise says which
// is missing, in one line.
bool data_files_there(const char* program) {
    for (const char* const* name = s_data_files; name && *name; ++name) {
        int h = pc_file_open(*name, PC_FILE_READ);
        if (h >= 0) {
            pc_file_close(h);
            continue;
        }
        pc_console_write(program);
        pc_console_write(": ");
        pc_console_write(*name);
        pc_console_write(" is missing (looked in the current folder)\n");
        return false;
    }
    return true;
}

}  // namespace

void host_set_program_files(const char*, const char* const* data_files) { s_data_files = data_files; }

int host_main(int, const char* const*, const char* program, void (*entry)()) {
    if (!data_files_there(program)) return HOST_EXIT_DATA;
    entry();
    pc_exit(0);
}

// On DOS there is no window to close and no signal: only the program itself
// asks, and the request is kept for host_quit_asked.
void host_quit(uint64_t) { s_quit_asked = true; }

bool host_quit_asked() { return s_quit_asked; }
