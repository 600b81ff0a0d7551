// What a file's own bytes say before the library reads it: the header
// fields, and whether they describe a file of that kind that a sprite can
// hold. A file that fails gets one line naming what is wrong.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/art/art.h"

struct FileFacts {
    std::vector<std::pair<std::string, long>> fields;  // header fields in file order
    std::string problem;                               // empty: the file looks whole
};

FileFacts file_facts(FileKind kind, const std::vector<uint8_t>& bytes);
// art_fail with path and the problem, if there is one.
void check_file(const std::string& path, FileKind kind, const std::vector<uint8_t>& bytes);
// art_fail unless a sprite can be width x height (1-32767 each, at most
// 64,000 pixels).
void check_sprite_size(long width, long height, const std::string& what);
