// DOS file handles on the host's files.
//
// A handle is an index into a small table of host descriptors, numbered from
// 5 as DOS numbers the handles after its five standard ones, so that the
// program can reach nothing but the files it opened. Only regular files are
// let through: a pipe, a device or a directory is refused right after it is
// opened without waiting (O_NONBLOCK), before a byte is read or written, and
// nothing is emptied until it is known to be a regular file. Files opened
// for writing are never reached through a symbolic link (O_NOFOLLOW), nor
// when they have another name (a hard link), which the write would change.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/standin/file_paths.h"
#include "platform/standin/internal.h"

namespace {

constexpr int FIRST_HANDLE = 5;
constexpr uint32_t CHUNK = 4096;  // transfers through the VGA window or across a segment's end

struct OpenFile {
    int fd = -1;
    bool failed = false;  // a write went wrong: the data may be incomplete
};

OpenFile open_files[PC_FILES_OPEN_MAX];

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
    if (mode == PC_FILE_READ ? !is_regular(fd) : !pc_file_is_own_regular(fd)) return false;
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

}  // namespace

bool pc_dos_delete_file(const char* name) {
    pc_irq_dispatch();
    return unlink(pc_file_host_path(name).c_str()) != 0;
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
    std::string path = pc_file_host_path(name, mode == PC_FILE_READ);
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
