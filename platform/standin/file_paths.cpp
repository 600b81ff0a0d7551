/*
 * Joins names to the configured folders, probing the disk only for reads that may fall back, and
 * splits the resulting paths so a save can work beside its target.
 */
#include "platform/standin/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/standin/internal.h"

std::string pc_file_in_folder(const char* folder, const char* name) {
    std::string path = folder;
    // An empty folder gets no slash, which would turn a relative name into one at the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

std::string pc_file_host_path(const char* name, bool may_fall_back) {
    if (!pc_config.dos_dir || name[0] == '/') return std::string(name);
    std::string own = pc_file_in_folder(pc_config.dos_dir, name);
    if (!may_fall_back || !pc_config.data_dir || access(own.c_str(), F_OK) == 0) return own;
    std::string data = pc_file_in_folder(pc_config.data_dir, name);
    // When neither folder has the file, the program's own path is returned, not an error.
    return access(data.c_str(), F_OK) == 0 ? data : own;
}

std::string pc_file_folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/" and "/d/a" gives "/d", so the result is never empty for these.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string pc_file_name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool pc_file_is_own_regular(int fd) {
    struct stat st;
    // Asks the open descriptor, not a path, so the answer holds for the very file about to be
    // written; a link count of 0, an already unlinked file, passes.
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink <= 1;
}
