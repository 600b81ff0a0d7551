#include "host/key_script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/capture/key_recorder.h"
#include "host/device_script.h"
#include "host/session.h"

namespace {

enum class Action { down, up, tap, bad };

struct ActionName {
    const char* name;
    Action action;
};

constexpr ActionName ACTIONS[] = {
    {"down", Action::down},
    {"up", Action::up},
    {"tap", Action::tap},
};

Action action_by_name(std::string_view word) {
    for (const ActionName& a : ACTIONS) {
        if (word == a.name) return a.action;
    }
    return Action::bad;
}

// Milliseconds as plain decimal digits; the limit keeps the microsecond
// sum of a tap far from overflow.
bool parse_ms(std::string_view word, uint64_t* ms) {
    // The limit itself has 13 digits, so the length test rejects no value in range except one
    // padded with zeros, and it keeps v below 10^13, far from overflow. At the limit, the time in
    // microseconds is 10^15.
    constexpr uint64_t MAX_MS = 1000ull * 1000 * 1000 * 1000;
    if (word.empty() || word.size() > 13) return false;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > MAX_MS) return false;
    *ms = v;
    return true;
}

// Text as an error message shows it: at most limit characters, anything that
// is not printable ASCII as \xNN, so that a hostile line can neither flood
// the terminal nor drive it.
std::string escaped(std::string_view word, size_t limit) {
    std::string out;
    size_t shown = std::min(word.size(), limit);
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so that a byte such as 0xE9 gives the hex digits e and 9 and not a negative
        // index. The backslash is escaped too, which keeps a real one apart from an escape made
        // here.
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (shown < word.size()) out += "...";
    return out;
}

std::string quoted(std::string_view word) {
    std::string out(1, '\'');
    out += escaped(word, HOST_KEY_SCRIPT_QUOTE_CHARS);
    out += '\'';
    return out;
}

// The same white space as the C locale's isspace.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Up to five words of a line before its comment; a fourth is already one
// too many for a key, a fifth for the mouse and the joysticks.
struct LineWords {
    std::string_view word[5];
    int count = 0;
};

LineWords words_of(std::string_view line) {
    LineWords w;
    size_t end = std::min(line.find('#'), line.size());
    size_t i = 0;
    while (i < end && w.count < 5) {
        while (i < end && is_blank(line[i])) ++i;
        size_t start = i;
        while (i < end && !is_blank(line[i])) ++i;
        if (i > start) w.word[w.count++] = line.substr(start, i - start);
    }
    return w;
}

// One line; true with nothing added for a blank or comment line.
bool parse_line(const std::string& line, std::vector<HostKeyEvent>* events, std::string* what) {
    if (line.find('\0') != std::string::npos) {
        *what = "NUL byte in the line";
        return false;
    }
    const LineWords w = words_of(line);
    const std::string_view* words = w.word;
    if (w.count == 0) return true;
    // The mouse's and the joysticks' lines.
    if (w.count >= 2 && host_device_script_word(words[1])) {
        uint64_t ms = 0;
        if (!parse_ms(words[0], &ms)) {
            *what = "bad time " + quoted(words[0]) + " (milliseconds, a whole number)";
            return false;
        }
        if (events->size() >= HOST_KEY_SCRIPT_MAX_EVENTS) {
            *what = "more than " + std::to_string(HOST_KEY_SCRIPT_MAX_EVENTS) + " key events";
            return false;
        }
        return host_device_script_line(ms * 1000, words + 1, w.count - 1, events, what);
    }
    if (w.count < 3) {
        *what = "expected '<milliseconds> <down|up|tap> <key>'";
        return false;
    }
    if (w.count > 3) {
        *what = "unexpected " + quoted(words[3]) + " after the key name";
        return false;
    }
    uint64_t ms = 0;
    if (!parse_ms(words[0], &ms)) {
        *what = "bad time " + quoted(words[0]) + " (milliseconds, a whole number)";
        return false;
    }
    Action action = action_by_name(words[1]);
    if (action == Action::bad) {
        *what = "bad action " + quoted(words[1]) + " (down, up or tap)";
        return false;
    }
    HostKey key{};
    if (!host_key_by_name(std::string(words[2]).c_str(), &key)) {
        *what = "unknown key " + quoted(words[2]);
        return false;
    }
    size_t adding = action == Action::tap ? 2 : 1;
    if (events->size() + adding > HOST_KEY_SCRIPT_MAX_EVENTS) {
        *what = "more than " + std::to_string(HOST_KEY_SCRIPT_MAX_EVENTS) + " key events";
        return false;
    }
    uint64_t at_us = ms * 1000;
    if (action == Action::tap) {
        events->push_back({at_us, key, true});
        events->push_back({at_us + uint64_t(HOST_TAP_MS) * 1000, key, false});
    } else {
        events->push_back({at_us, key, action == Action::down});
    }
    return true;
}

// Splits what the source delivers into lines and parses each as soon as it
// is whole, so that memory stays bounded by the line limit and the events.
struct ScriptReader {
    std::string name;
    std::vector<HostKeyEvent> events;
    std::string line;
    int number = 1;
    // Bytes accepted so far; it never exceeds the limit, so the subtraction in feed cannot wrap.
    size_t bytes = 0;
    bool too_long = false;
    std::string error;

    // The message is never empty, as it holds at least the punctuation and the number, so a
    // non-empty error serves as the failure flag that deliver tests.
    bool fail(const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    }

    bool end_line() {
        // Blank and comment lines count towards the limit as well, because number advances for
        // every line.
        if (size_t(number) > HOST_KEY_SCRIPT_MAX_LINES)
            return fail("more than " + std::to_string(HOST_KEY_SCRIPT_MAX_LINES) + " lines");
        if (too_long) return fail("line longer than " + std::to_string(HOST_KEY_SCRIPT_MAX_LINE) + " bytes");
        std::string what;
        if (!parse_line(line, &events, &what)) return fail(what);
        line.clear();
        ++number;
        return true;
    }

    // What lies beyond the byte limit is never parsed: the error names the
    // line it cuts.
    bool feed(const char* data, size_t n) {
        size_t room = HOST_KEY_SCRIPT_MAX_BYTES - bytes;
        bool over = n > room;
        bytes += over ? room : n;
        if (!feed_lines(data, over ? room : n)) return false;
        return !over || fail("more than " + std::to_string(HOST_KEY_SCRIPT_MAX_BYTES) + " bytes");
    }

    bool feed_lines(const char* data, size_t n) {
        while (n > 0) {
            // Given "5 tap A\n7 d", the first pass takes 7 bytes and parses them, leaving n at 11
            // - 8 = 3; "7 d" then stays in line until the next chunk completes it.
            const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
            size_t take = nl ? size_t(nl - data) : n;
            // Tested before appending, so line never grows past its limit even when no newline
            // ever comes. end_line then turns too_long into the error, unless the line count is
            // exceeded first.
            if (line.size() + take > HOST_KEY_SCRIPT_MAX_LINE) {
                too_long = true;
                return end_line();
            }
            line.append(data, take);
            if (!nl) return true;
            if (!end_line()) return false;
            data = nl + 1;
            n -= take + 1;
        }
        return true;
    }

    // Handles a last line that has no newline after it.
    bool finish() { return line.empty() || end_line(); }
};

bool deliver(ScriptReader& reader, std::vector<HostKeyEvent>* events, std::string* error) {
    if (!reader.error.empty()) {
        *error = reader.error;
        return false;
    }
    // A tap's release is stored right behind its press, ahead of later lines that may have earlier
    // times, hence the sort. It must be stable, so that events at the same time keep the order of
    // the script.
    std::stable_sort(reader.events.begin(), reader.events.end(),
                     [](const HostKeyEvent& a, const HostKeyEvent& b) { return a.at_us < b.at_us; });
    *events = std::move(reader.events);
    return true;
}

}  // namespace

bool host_key_script_parse(std::istream& in, const std::string& name,
                           std::vector<HostKeyEvent>* events, std::string* error) {
    ScriptReader reader;
    reader.name = escaped(name, SIZE_MAX);
    char chunk[4096];
    bool ok = true;
    while (ok && in) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and puts the stream in a failed state, yet its
        // bytes still count; gcount tells how many there are.
        ok = reader.feed(chunk, size_t(in.gcount()));
    }
    if (ok && in.bad()) ok = reader.fail("read error");
    // The result can be ignored, since a failure is kept in the reader's error and deliver reports
    // it.
    if (ok) reader.finish();
    return deliver(reader, events, error);
}

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the key script looks for a caught signal.
constexpr int SIGNAL_LOOK_MS = 50;

// Waits until fd has bytes or its writer has gone (a FIFO that no writer has
// opened yet has neither). 1 when it has, 0 past the deadline, -1 on error.
// A signal the run catches (Ctrl+C, say) ends the wait with EINTR, also
// one that came just before the wait began: the wait looks for it between
// short polls, since a poll begun after it would never be woken.
int wait_readable(int fd, bool limited, Clock::time_point deadline) {
    for (;;) {
        if (host_quit_asked()) {
            errno = EINTR;
            return -1;
        }
        int ms = SIGNAL_LOOK_MS;
        if (limited) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return 0;
            ms = int(std::min<decltype(left)>(left, SIGNAL_LOOK_MS));
        }
        struct pollfd p = {fd, POLLIN, 0};
        int n = poll(&p, 1, ms);
        if (n > 0) return 1;
        if (n < 0 && errno != EINTR) return -1;
    }
}

}  // namespace

bool host_key_script_load(const std::string& path, std::vector<HostKeyEvent>* events, std::string* error,
                          uint64_t wait_limit_us, bool* timed_out) {
    ScriptReader reader;
    reader.name = escaped(path, SIZE_MAX);
    if (timed_out) *timed_out = false;
    // Non-blocking, so that a FIFO with no writer yet opens at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = reader.name + ": cannot open the key script (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        *error = reader.name + ": not a key script (neither a regular file nor a pipe)";
        return false;
    }
    const bool limited = wait_limit_us != 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(limited ? wait_limit_us : 0);
    char chunk[65536];
    for (bool ok = true; ok;) {
        if (S_ISFIFO(st.st_mode)) {
            int ready = wait_readable(fd, limited, deadline);
            if (ready == 0) {
                ::close(fd);
                if (timed_out) *timed_out = true;
                *error = reader.name + ": the key script was not all there within --max-seconds";
                return false;
            }
            if (ready < 0) {
                reader.fail(errno == EINTR ? std::string("stopped by a signal while waiting for the key script")
                                           : std::string("read error (") + std::strerror(errno) + ")");
                break;
            }
        }
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) {
            reader.fail(std::string("read error (") + std::strerror(errno) + ")");
            break;
        }
        if (got == 0) {
            reader.finish();
            break;
        }
        ok = reader.feed(chunk, size_t(got));
    }
    ::close(fd);
    return deliver(reader, events, error);
}

void host_key_script_send(const std::vector<HostKeyEvent>& events) {
    for (const HostKeyEvent& e : events) {
        if (e.device != HOST_DEVICE_KEY) {
            host_device_script_send(e);
            continue;
        }
        host_key_send(e.key, e.down, e.at_us);
    }
}
