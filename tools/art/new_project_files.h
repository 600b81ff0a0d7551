// The files a new project is made of (bumvga-art new), as text with
// @NAME@, @NAME_UPPER@, @NATIVE_KIT@, @DOS_KIT@ and @WEB_KIT@ to fill in.
#pragma once

#include <cstddef>

struct NewProjectFile {
    const char* path;  // inside the project's folder
    const char* text;
};

const NewProjectFile* new_project_files(size_t* count);
