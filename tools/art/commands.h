// The subcommands. Each takes the words after its name and returns the
// process status; a failure ends the process through art_fail.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int art_import(const Args& args);
int art_export(const Args& args);
int art_info(const Args& args);
int art_palette(const Args& args);
int art_remap(const Args& args);
int art_new(const Args& args);
