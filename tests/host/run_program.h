// Runs a program as a child process and collects its exit status and
// output, for tests where the status and the messages matter.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;      // exit status; -1 if it did not exit normally
    std::string out;      // what it wrote to stdout
    std::string err;      // and to stderr
};

// args[0] is the program's path. The child runs in dir (empty: this one).
ProgramRun run_program(const std::vector<std::string>& args, const std::string& dir = "");

// A fresh empty directory under the system's temporary one.
std::string make_temp_dir(const char* tag);

void write_text_file(const std::string& path, const std::string& text);
std::string slurp_file(const std::string& path);
