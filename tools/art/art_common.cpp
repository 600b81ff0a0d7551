/*
 * Turns a failure into one message and an exit status, and moves whole files in and out of memory.
 * Failures end in fail_with, which never returns, so callers get no error value to test; files
 * must be closed and temporaries removed before it is called, as std::exit runs no destructors of
 * local objects. The state shared here is the JSON switch, which stays on once set. Reading
 * gathers a file chunk by chunk up to a limit, and writing fills a hidden temporary that takes the
 * target's name only when complete.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tools/art/art.h"

namespace {

// One table serves both directions: art_kind searches it by ext, art_kind_name by kind.
// FileKind::other has no row, so it falls out of either loop to the default.
struct KindName {
    const char* ext;
    FileKind kind;
    const char* name;
};
constexpr KindName kind_names[] = {
    {".png", FileKind::png, "png"}, {".pcx", FileKind::pcx, "pcx"},
    {".cel", FileKind::cel, "cel"}, {".sed", FileKind::sed, "sed"},
    {".ovl", FileKind::ovl, "ovl"}, {".spr", FileKind::spr, "spr"},
    {".pal", FileKind::pal, "pal"}, {".gpl", FileKind::gpl, "gpl"},
};

std::string lower(std::string s) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative, and tolower is
    // undefined for negative values other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string os_error() { return std::strerror(errno); }

// The mask can be read only by setting it, so it is cleared and put straight back. A mask of 022
// gives 0644, as for an ordinary new file.
mode_t file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// write may take fewer bytes than asked, so each turn goes on from done, and a call interrupted by
// a signal is repeated. An empty vector succeeds without a write.
bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool s_json = false;

[[noreturn]] void fail_with(const std::string& message, int status) {
    if (s_json)
        std::fprintf(stderr, "{\"error\": %s, \"status\": %d}\n", art_json_string(message).c_str(), status);
    else
        std::fprintf(stderr, "bumvga-art: %s\n", message.c_str());
    std::exit(status);
}

}  // namespace

FileKind art_kind(const std::string& path) {
    std::string ext = lower(std::filesystem::path(path).extension().string());
    for (const KindName& k : kind_names)
        if (ext == k.ext) return k.kind;
    return FileKind::other;
}

const char* art_kind_name(FileKind kind) {
    for (const KindName& k : kind_names)
        if (k.kind == kind) return k.name;
    return "unknown";
}

void art_fail(const std::string& message) { fail_with(message, 1); }

void art_usage(const std::string& message) { fail_with(message, 2); }

void art_errors_as_json() { s_json = true; }

std::string art_json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::vector<uint8_t> art_read_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (!std::filesystem::exists(path, ec)) art_fail(path + ": no such file");
        art_fail(path + ": not a regular file");
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) art_fail(path + ": " + os_error());
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Tested after the append, so exactly 64 MiB still passes and the content never exceeds
        // the limit by more than one chunk.
        if (bytes.size() > (64u << 20)) {
            std::fclose(f);
            art_fail(path + ": larger than any picture this tool reads");
        }
    }
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) art_fail(path + ": read error");
    return bytes;
}

void art_publish(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // out/a.pal gives out/.a.pal.XXXXXX. The temporary shares the target's folder because rename
    // replaces a file in one step only within one file system.
    std::string temp = folder.string();
    temp += "/.";
    temp += target.filename().string();
    temp += ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) art_fail(path + ": cannot write: " + os_error());
    // mkstemp makes the file readable by its owner alone, hence fchmod. fsync comes before the
    // rename, so that the new name does not appear before the data is flushed.
    bool ok = write_all(fd, bytes) && fchmod(fd, file_mode()) == 0 && fsync(fd) == 0;
    // Taken before close and unlink, which may change errno.
    std::string why = os_error();
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        why = os_error();
    }
    if (!ok) {
        ::unlink(name.data());
        art_fail(path + ": cannot write: " + why);
    }
}

std::vector<std::string> art_parse_options(const char* verb, const std::vector<std::string>& args,
                                           std::initializer_list<ArtOption> options) {
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const ArtOption* option = nullptr;
        // The first equal name wins, and whole words are compared, so "--grid=8x8" does not match
        // "--grid".
        for (const ArtOption& o : options) option = option ? option : (a == o.name ? &o : nullptr);
        if (!option) {
            if (a.size() > 1 && a[0] == '-') art_usage(std::string(verb) + ": unknown option " + a);
            plain.push_back(a);
            continue;
        }
        if (!option->has_value) {
            option->take("");
            continue;
        }
        if (i + 1 >= args.size()) art_usage(std::string(verb) + ": " + a + " needs a value");
        // The next word is the value even if it starts with '-'; stepping i keeps it out of plain.
        option->take(args[++i]);
    }
    return plain;
}
