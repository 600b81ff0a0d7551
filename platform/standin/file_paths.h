// The host paths behind the machine's file names, shared by its handles,
// its saves and its folder lock.
#pragma once

#include <string>

// The host path of a DOS name. Every name the program uses goes through
// here. A name that names its own host folder is taken as it is; any other
// is in the program's folder, or, for reading only (may_fall_back), in the
// data folder when the program's folder has no such file.
std::string pc_file_host_path(const char* name, bool may_fall_back = false);
std::string pc_file_in_folder(const char* folder, const char* name);
std::string pc_file_folder_of(const std::string& path);
std::string pc_file_name_of(const std::string& path);  // the last part, what pc_file_folder_of leaves off
// A regular file with no other name: the only kind the machine writes. A
// second hard link would be written through, changing a file elsewhere.
bool pc_file_is_own_regular(int fd);
