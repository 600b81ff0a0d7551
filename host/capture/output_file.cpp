/*
 * Opens output files without waiting, then hands back an ordinary blocking descriptor, and turns
 * the errno of a failure into a one-line message.
 */
#include "host/capture/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int host_output_open(const std::string& path) {
    int fd;
    do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // close can change errno, so the fcntl failure is kept across it for the caller.
        int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

std::string host_output_error(const std::string& what, const std::string& path, int err) {
    const char* reason = err == ENXIO ? "it is a FIFO that nothing reads" : std::strerror(err);
    return what + " '" + path + "': " + reason;
}
