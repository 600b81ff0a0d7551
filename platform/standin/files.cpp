// DOS file handles on the host's files.
//
// A handle is an index into a small table of host descriptors, numbered from
// 5 as DOS numbers the handles after its five standard ones, so that the
// program can reach nothing but the files it opened. Only regular files are
// let through: a pipe, a device or a directory is refused right after it is
// opened without waiting (O_NONBLOCK), before a byte is read or written, and
// nothing is emptied until it is known to be a regular file. Files opened
// for writing are never reached through a symbolic link (O_NOFOLLOW).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/standin/internal.h"

namespace {

constexpr int FIRST_HANDLE = 5;
constexpr uint32_t CHUNK = 4096;  // transfers through the VGA window or across a segment's end

struct OpenFile {
    int fd = -1;
    bool failed = false;  // a write went wrong: the data may be incomplete
};

OpenFile open_files[PC_FILES_OPEN_MAX];

std::string in_folder(const char* folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// The host path of a DOS name. Every name the program uses goes through
// here. A name that names its own host folder is taken as it is; any other
// is in the program's folder, or, for reading only (may_fall_back), in the
// data folder when the program's folder has no such file.
std::string host_path(const char* name, bool may_fall_back = false) {
    if (!pc_config.dos_dir || name[0] == '/') return std::string(name);
    std::string own = in_folder(pc_config.dos_dir, name);
    if (!may_fall_back || !pc_config.data_dir || access(own.c_str(), F_OK) == 0) return own;
    std::string data = in_folder(pc_config.data_dir, name);
    return access(data.c_str(), F_OK) == 0 ? data : own;
}

OpenFile* file_of(int h) {
    int slot = h - FIRST_HANDLE;
    if (slot < 0 || slot >= PC_FILES_OPEN_MAX || open_files[slot].fd < 0) return nullptr;
    return &open_files[slot];
}

int free_slot() {
    for (int slot = 0; slot < PC_FILES_OPEN_MAX; ++slot)
        if (open_files[slot].fd < 0) return slot;
    return -1;
}

int open_flags(int mode) {
    int common = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    switch (mode) {
    case PC_FILE_READ: return O_RDONLY | common;
    case PC_FILE_UPDATE: return O_RDWR | O_NOFOLLOW | common;
    case PC_FILE_CREATE: return O_WRONLY | O_CREAT | O_NOFOLLOW | common;
    default: return -1;
    }
}

bool is_regular(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A regular file, ready for blocking transfers; emptied when it is created.
bool prepare(int fd, int mode) {
    if (!is_regular(fd)) return false;
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) return false;
    return mode != PC_FILE_CREATE || ftruncate(fd, 0) == 0;
}

// Whole transfers, resumed after a signal; a short read is the end of the file.
int32_t read_all(int fd, uint8_t* buf, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        ssize_t got = read(fd, buf + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += uint32_t(got);
    }
    return int32_t(done);
}

int32_t write_all(OpenFile* f, const uint8_t* buf, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = write(f->fd, buf + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            f->failed = true;
            return done > 0 ? int32_t(done) : -1;
        }
        done += uint32_t(put);
    }
    return int32_t(done);
}

// The host bytes of a far run when it lies in plain memory of one segment.
uint8_t* plain_run(FarPtr p, uint16_t n) {
    if (uint32_t(p.off) + n > 0x10000u) return nullptr;
    uint8_t* view = pc_segment_view_mut(p.seg);
    return view ? view + p.off : nullptr;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of path, what folder_of leaves off.
std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sync_directory_of(const std::string& path) {
    int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const std::string folder = folder_of(path);
    const std::string base = name_of(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!is_own_file_of(entry->d_name, base)) continue;
        const std::string file = in_folder(folder.c_str(), entry->d_name);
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
    bool ok = is_regular(fd) && put_all(fd, buf, n, 0) && ftruncate(fd, off_t(n)) == 0 && fsync(fd) == 0;
    close(fd);
    return ok;
}

int lock_fd = -1;
// Long beside a save (a few milliseconds), short enough that a program
// stopped while holding the lock never holds up another for long.
constexpr int LOCK_WAIT_MS = 2000;

}  // namespace

bool pc_dos_delete_file(const char* name) {
    pc_irq_dispatch();
    return unlink(host_path(name).c_str()) != 0;
}

void pc_files_reset() {
    pc_file_unlock();
    for (OpenFile& f : open_files) {
        if (f.fd >= 0) close(f.fd);
        f = OpenFile{};
    }
}

int pc_file_open(const char* name, int mode) {
    pc_irq_dispatch();
    int flags = open_flags(mode);
    int slot = free_slot();
    if (flags < 0 || slot < 0) return -1;
    int fd;
    std::string path = host_path(name, mode == PC_FILE_READ);
    do fd = open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (!prepare(fd, mode)) {
        close(fd);
        return -1;
    }
    open_files[slot] = OpenFile{fd, false};
    return FIRST_HANDLE + slot;
}

int32_t pc_file_read(int h, void* buf, uint16_t n) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    if (!f) return -1;
    return read_all(f->fd, static_cast<uint8_t*>(buf), n);
}

int32_t pc_file_read_far(int h, FarPtr dst, uint16_t n) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    if (!f) return -1;
    if (uint8_t* run = plain_run(dst, n)) return read_all(f->fd, run, n);
    uint8_t chunk[CHUNK];
    int32_t done = 0;
    while (done < n) {
        uint32_t want = std::min<uint32_t>(CHUNK, uint32_t(n - done));
        int32_t got = read_all(f->fd, chunk, want);
        if (got < 0) return -1;
        pc_copy_in(pc_far_add(dst, done), chunk, uint32_t(got));
        done += got;
        if (uint32_t(got) < want) break;
    }
    return done;
}

// As DOS has it, a write of 0 bytes cuts the file off at the position.
int32_t pc_file_write(int h, const void* buf, uint16_t n) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    if (!f) return -1;
    if (n == 0) {
        off_t at = lseek(f->fd, 0, SEEK_CUR);
        if (at >= 0 && ftruncate(f->fd, at) == 0) return 0;
        f->failed = true;
        return -1;
    }
    return write_all(f, static_cast<const uint8_t*>(buf), n);
}

int32_t pc_file_write_far(int h, FarPtr src, uint16_t n) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    if (!f) return -1;
    if (const uint8_t* run = plain_run(src, n)) return write_all(f, run, n);
    uint8_t chunk[CHUNK];
    int32_t done = 0;
    while (done < n) {
        uint32_t want = std::min<uint32_t>(CHUNK, uint32_t(n - done));
        pc_copy_out(chunk, pc_far_add(src, done), want);
        int32_t put = write_all(f, chunk, want);
        if (put < 0) return done > 0 ? done : -1;
        done += put;
        if (uint32_t(put) < want) break;
    }
    return done;
}

int32_t pc_file_seek(int h, int32_t offset, int whence) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    static const int host_whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!f || whence < 0 || whence > 2) return -1;
    off_t at = lseek(f->fd, off_t(offset), host_whence[whence]);
    if (at < 0 || at > INT32_MAX) return -1;
    return int32_t(at);
}

bool pc_file_close(int h) {
    pc_irq_dispatch();
    OpenFile* f = file_of(h);
    if (!f) return false;
    bool ok = !f->failed;
    if (close(f->fd) != 0 && errno != EINTR) ok = false;
    *f = OpenFile{};
    return ok;
}

// As DOS would refuse to delete it, a file in name's place that is read-only
// is not replaced, nor is anything that is not a regular file.
bool pc_file_save(const char* name, const void* buf, uint16_t n) {
    pc_irq_dispatch();
    std::string path = host_path(name);
    struct stat old;
    bool there = lstat(path.c_str(), &old) == 0;
    if (!there && errno != ENOENT) return false;
    if (there && (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(buf);
    delete_stale_own_files(path);
    return save_through_own_file(path, bytes, n) || (there && save_in_place(path, bytes, n));
}

// flock on the folder itself: it needs no file of its own there, nor the
// right to write the folder, and ends with the process, however it ends.
bool pc_file_lock(const char* name) {
    pc_irq_dispatch();
    pc_file_unlock();
    int fd = open(folder_of(host_path(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    for (int waited = 0;; ++waited) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_fd = fd;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= LOCK_WAIT_MS) break;
        usleep(1000);
    }
    close(fd);
    return false;
}

void pc_file_unlock() {
    if (lock_fd >= 0) close(lock_fd);
    lock_fd = -1;
}
