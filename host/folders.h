// Where a program's files are, wherever it is started from: a folder of its
// own per user for what it writes (the XDG data home, "<name>/"), which is
// also its current folder on the DOS side, and the data it came with beside
// the program ("game-data/" next to it in the build tree, "../share/<name>/"
// in an installed tree).
#pragma once

#include <string>
#include <vector>

// $XDG_DATA_HOME/name, or $HOME/.local/share/name; empty when neither is
// set to an absolute path.
std::string host_user_folder(const char* name);

// Where the data beside the running program may be, in the order looked at.
std::vector<std::string> host_data_folder_candidates(const char* name);
// The first of those that is a folder; empty when there is none.
std::string host_data_folder(const char* name);

// Makes the folder and any missing parents (mode 0700 for those it makes,
// as the XDG folders have it). False with error set if it cannot.
bool host_make_folder(const std::string& path, std::string* error);

// An absolute form of path (taken from the current directory); path itself
// when it cannot be worked out.
std::string host_absolute(const std::string& path);

// The names of files that are in none of the folders (empty folders are
// skipped).
std::vector<std::string> host_missing_files(const char* const* names,
                                            const std::vector<std::string>& folders);

// The one line that says which data files are missing and where they were
// looked for: "the data file a is missing: looked in /x and /y".
std::string host_missing_files_line(const std::vector<std::string>& missing,
                                    const std::vector<std::string>& looked);
