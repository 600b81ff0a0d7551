// The all-or-nothing save: the bytes go whole to a new file of the
// program's own beside the old one, which then takes the old one's place in
// one step; where no new file can be made or filled, a writable old file is
// changed in place.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/standin/file_paths.h"
#include "platform/standin/internal.h"

namespace {

bool sync_directory_of(const std::string& path) {
    int fd = open(pc_file_folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool put_all(int fd, const uint8_t* buf, uint16_t n, off_t at) {
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = pwrite(fd, buf + done, n - done, at + off_t(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += uint32_t(put);
    }
    return true;
}

// A file beside path that no other program saving the same way can pick
// (the process id is in its name) and that is new (O_EXCL): never one that
// another program is writing, nor a stale one, nor a link.
int create_own_file(const std::string& path, std::string* own) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        *own = path + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".new";
        int fd;
        do fd = open(own->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A save takes milliseconds; a file of the save's own kind that nobody has
// touched for this long was left by a program that ended in the middle of
// one. (A program merely stopped that long and then resumed finds its file
// gone, and saves in place instead.)
constexpr time_t STALE_SECONDS = 600;

// Whether file is base + "." + digits + "-" + digits + ".new", the name
// create_own_file gives.
bool is_own_file_of(const char* file, const std::string& base) {
    if (std::strncmp(file, base.c_str(), base.size()) != 0 || file[base.size()] != '.') return false;
    const char* at = file + base.size() + 1;
    const auto digits = [&at] {
        const char* from = at;
        while (*at >= '0' && *at <= '9') ++at;
        return at > from;
    };
    if (!digits() || *at++ != '-' || !digits()) return false;
    return std::strcmp(at, ".new") == 0;
}

// The files of earlier saves of path whose programs ended mid-save.
void delete_stale_own_files(const std::string& path) {
    const std::string folder = pc_file_folder_of(path);
    const std::string base = pc_file_name_of(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!is_own_file_of(entry->d_name, base)) continue;
        const std::string file = pc_file_in_folder(folder.c_str(), entry->d_name);
        struct stat st;
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_SECONDS)
            unlink(file.c_str());
    }
    closedir(dir);
}

// The bytes and then the new name reach the disk before path changes, so a
// crash leaves either the old file or the whole new one.
bool save_through_own_file(const std::string& path, const uint8_t* buf, uint16_t n) {
    std::string own;
    int fd = create_own_file(path, &own);
    if (fd < 0) return false;
    bool ok = put_all(fd, buf, n, 0) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(own.c_str(), path.c_str()) == 0) {
        sync_directory_of(path);
        return true;
    }
    unlink(own.c_str());
    return false;
}

// Over the bytes already there, then cut: a full disk has room for that
// where it has none for a new file, and the file is never empty on the way.
bool save_in_place(const std::string& path, const uint8_t* buf, uint16_t n) {
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool ok = pc_file_is_own_regular(fd) && put_all(fd, buf, n, 0) && ftruncate(fd, off_t(n)) == 0 &&
              fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

// As DOS would refuse to delete it, a file in name's place that is read-only
// is not replaced, nor is anything that is not a regular file, nor a file
// with another name too (a hard link: the other name's file is not ours to
// change, in place or by taking its name away).
bool pc_file_save(const char* name, const void* buf, uint16_t n) {
    pc_irq_dispatch();
    std::string path = pc_file_host_path(name);
    struct stat old;
    bool there = lstat(path.c_str(), &old) == 0;
    if (!there && errno != ENOENT) return false;
    if (there && (!S_ISREG(old.st_mode) || old.st_nlink > 1 || access(path.c_str(), W_OK) != 0)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(buf);
    delete_stale_own_files(path);
    return save_through_own_file(path, bytes, n) || (there && save_in_place(path, bytes, n));
}
