/*
 * Works out folders from the environment and from where the running executable lies, then checks
 * or creates them on disk. The lookups answer failure with an empty string or list, and only
 * making a folder gives an error text. Nothing is kept between calls, so each one sees the
 * environment and the disk as they are then.
 */
#include "host/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// stat follows symbolic links, so a link to a folder counts as one.
bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An environment variable that holds an absolute path, else empty: a
// relative one is to be ignored, as the XDG rules say.
std::string absolute_env(const char* variable) {
    const char* v = std::getenv(variable);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string program_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string host_user_folder(const char* name) {
    std::string base = absolute_env("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = absolute_env("HOME");
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    return base + "/" + name;
}

std::vector<std::string> host_data_folder_candidates(const char* name) {
    std::string here = program_folder();
    if (here.empty()) return {};
    // With the program in /opt/x/bin and the name foo, these are /opt/x/bin/game-data and
    // /opt/x/share/foo. The ".." is resolved in the text alone, without looking at the disk.
    return {here + "/game-data", fs::path(here + "/../share/" + name).lexically_normal().string()};
}

std::string host_data_folder(const char* name) {
    for (const std::string& candidate : host_data_folder_candidates(name)) {
        if (is_folder(candidate)) return candidate;
    }
    return "";
}

bool host_make_folder(const std::string& path, std::string* error) {
    std::string at;
    size_t from = 0;
    // Takes ever longer prefixes: "/a/b" gives "" (skipped), "/a", then "/a/b". Parents must come
    // first, as mkdir makes one level only.
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        at = path.substr(0, slash);
        from = slash + 1;
        if (at.empty() || is_folder(at)) continue;
        // EEXIST is let through because another process may make the folder after the is_folder
        // test. If a plain file has the name, a later mkdir or the last check fails instead.
        if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot make the folder '" + at + "': " + std::strerror(errno);
            return false;
        }
    }
    // An empty path also ends here, since the loop skips it.
    if (!is_folder(path)) {
        *error = "'" + path + "' is not a folder";
        return false;
    }
    return true;
}

std::string host_absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::vector<std::string> host_missing_files(const char* const* names,
                                            const std::vector<std::string>& folders) {
    std::vector<std::string> missing;
    // The list ends with a null pointer; a null list gives nothing missing.
    for (const char* const* n = names; n && *n; ++n) {
        bool found = false;
        // An empty folder name would otherwise look for the file in the root folder.
        for (const std::string& f : folders) found = found || (!f.empty() && is_file(f + "/" + *n));
        if (!found) missing.push_back(*n);
    }
    return missing;
}

namespace {

std::string joined(const std::vector<std::string>& items, const char* between, const char* last) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        // Three items give "a, b and c", two give "a and b".
        if (i > 0) s += i + 1 == items.size() ? last : between;
        s += items[i];
    }
    return s;
}

}  // namespace

std::string host_missing_files_line(const std::vector<std::string>& missing,
                                    const std::vector<std::string>& looked) {
    bool one = missing.size() == 1;
    return std::string(one ? "the data file " : "the data files ") + joined(missing, ", ", " and ") +
           (one ? " is" : " are") + " missing: looked in " + joined(looked, ", ", " and ");
}
