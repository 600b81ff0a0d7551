// Paths and files: the directory of a path, deleting and testing for a file.
#include <cstring>

#include "system/utilities.h"

// A path with no backslash has no directory to keep but may name a drive:
// "A:NAME.EXT" keeps "A:", anything else becomes empty, the current
// directory, so that a file name appended to the result stays where it was.
void sys_strip_file_name(char* path) {
    char* last = std::strrchr(path, '\\');
    if (last) {
        last[1] = 0;
        return;
    }
    bool drive = path[0] != 0 && path[1] == ':';
    path[drive ? 2 : 0] = 0;
}

int sys_delete_file(const char* name) { return pc_dos_delete_file(name) ? -1 : 0; }

uint8_t sys_file_exists(const char* name) {
    int file = pc_file_open(name, PC_FILE_READ);
    if (file < 0) return 0;
    pc_file_close(file);
    return 1;
}
