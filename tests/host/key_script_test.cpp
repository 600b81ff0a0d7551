/*
 * Feeds key scripts to the parser and the file loader and checks the timed events or the one error
 * message that comes back. Most tests go through parse(), which reads a string and returns the
 * result, events and error together; the loader tests use real paths, pipes and device files. The
 * later tests push at the limits on line length, events, lines and bytes, where a script is to be
 * refused with the line at which it was cut.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <streambuf>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "tests/host/run_program.h"

namespace {

struct Script {
    bool ok;
    std::vector<HostKeyEvent> events;
    std::string error;
};

// "play.keys" is just the label that error messages begin with; the text comes from the string and
// no such file is opened.
Script parse(const std::string& text) {
    std::istringstream in(text);
    Script s;
    s.ok = host_key_script_parse(in, "play.keys", &s.events, &s.error);
    return s;
}

HostKey key(const char* name) {
    HostKey k{};
    EXPECT_TRUE(host_key_by_name(name, &k)) << name;
    return k;
}

// Looks the name up afresh and compares code and grey flag, so the spelling used in the script,
// such as "space", does not matter.
void expect_event(const HostKeyEvent& e, uint64_t at_us, const char* name, bool down) {
    HostKey k = key(name);
    EXPECT_EQ(e.at_us, at_us) << name;
    EXPECT_EQ(e.key.code, k.code) << name;
    EXPECT_EQ(e.key.grey, k.grey) << name;
    EXPECT_EQ(e.down, down) << name;
}

TEST(KeyScript, CommentsBlanksAndEvents) {
    Script s = parse(
        "# the opening, then a strike\n"
        "\n"
        "   \t\n"
        "500 down Space   # leave the opening\n"
        "600 up space\n"
        "2000 tap KP7\n"
        "3000\tdown\tUp\n");
    ASSERT_TRUE(s.ok) << s.error;
    // Four event lines give five events because a tap is a down and an up. Script times are
    // milliseconds and event times microseconds, so 500 becomes 500000.
    ASSERT_EQ(s.events.size(), 5u);
    expect_event(s.events[0], 500000, "Space", true);
    expect_event(s.events[1], 600000, "Space", false);
    expect_event(s.events[2], 2000000, "KP7", true);
    expect_event(s.events[3], 2000000 + HOST_TAP_MS * 1000, "KP7", false);
    expect_event(s.events[4], 3000000, "Up", true);
}

// Events come out in time order; those of one time keep the file's order,
// so a down and an up written at the same moment stay a press.
TEST(KeyScript, EventsAreSortedStably) {
    Script s = parse(
        "900 down B\n"
        "100 tap A\n"
        "150 down C\n"
        "150 up C\n"
        "0 down Esc\n");
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(s.events.size(), 6u);
    expect_event(s.events[0], 0, "Esc", true);
    expect_event(s.events[1], 100000, "A", true);
    expect_event(s.events[2], 150000, "C", true);
    expect_event(s.events[3], 150000, "C", false);
    // The up that the tap on the second line creates is sorted as well: it has to land after both
    // events at 150 ms and before B at 900.
    expect_event(s.events[4], (100 + HOST_TAP_MS) * 1000, "A", false);
    expect_event(s.events[5], 900000, "B", true);
}

TEST(KeyScript, EmptyScriptHasNoEvents) {
    Script s = parse("# nothing\n\n");
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.events.empty());
}

// The bad line is line 3 in every case, after two good ones.
TEST(KeyScript, BadLinesNameFileAndLine) {
    struct Case {
        const char* line;
        const char* what;
    };
    // Actions must be in lower case although key names ignore case, and a line takes exactly three
    // words. The long row of nines fits 64 bits as milliseconds but no longer does once multiplied
    // by 1000 for microseconds.
    const Case cases[] = {
        {"abc down A", "bad time 'abc'"},
        {"-5 down A", "bad time '-5'"},
        {"1.5 down A", "bad time '1.5'"},
        {"99999999999999999 down A", "bad time"},
        {"10 press A", "bad action 'press'"},
        {"10 DOWN A", "bad action 'DOWN'"},
        {"10 down Foo", "unknown key 'Foo'"},
        {"10 tap F13", "unknown key 'F13'"},
        {"10 down", "expected"},
        {"10", "expected"},
        {"10 down A B", "unexpected 'B'"},
    };
    for (const Case& c : cases) {
        Script s = parse(std::string("0 down A\n# fine\n") + c.line + "\n20 up A\n");
        EXPECT_FALSE(s.ok) << c.line;
        // rfind with start 0 can match at the very beginning only, so this asks whether the error
        // starts with the file and line.
        EXPECT_EQ(s.error.rfind("play.keys:3: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.what), std::string::npos) << s.error;
    }
}

TEST(KeyScript, MissingFileIsAnError) {
    std::vector<HostKeyEvent> events;
    std::string error;
    EXPECT_FALSE(host_key_script_load("/nonexistent/dir/none.keys", &events, &error));
    EXPECT_NE(error.find("/nonexistent/dir/none.keys"), std::string::npos) << error;
}

TEST(KeyScript, LoadsFromAFile) {
    std::string dir = make_temp_dir("keys");
    write_text_file(dir + "/k.keys", "10 tap Esc\n");
    std::vector<HostKeyEvent> events;
    std::string error;
    ASSERT_TRUE(host_key_script_load(dir + "/k.keys", &events, &error)) << error;
    ASSERT_EQ(events.size(), 2u);
    expect_event(events[0], 10000, "Esc", true);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A source that fails part-way, as a disk or a network file system can.
struct FailingBuf : std::streambuf {
    std::string head;
    bool served = false;
    explicit FailingBuf(std::string text) : head(std::move(text)) {}
    // The first call hands over the whole text, and the next one, made when that is used up,
    // throws. The stream catches the exception and sets badbit, so a reader sees a failed stream
    // and not a plain end of file. The text must not be empty, as its first character is returned,
    // and it stays in head because the get area points into it.
    int_type underflow() override {
        if (!served) {
            served = true;
            setg(head.data(), head.data(), head.data() + head.size());
            return traits_type::to_int_type(head[0]);
        }
        throw std::ios_base::failure("device gone");
    }
};

TEST(KeyScript, ReadErrorIsNotTheEnd) {
    FailingBuf buf("0 down A\n10 up A\n");
    std::istream in(&buf);
    std::vector<HostKeyEvent> events;
    std::string error;
    // Both lines before the failure are good, so a parser that took the failure for the end would
    // report success with two events.
    EXPECT_FALSE(host_key_script_parse(in, "play.keys", &events, &error));
    EXPECT_NE(error.find("play.keys:"), std::string::npos) << error;
    EXPECT_NE(error.find("read error"), std::string::npos) << error;
}

// A regular file whose reads fail: the process's own memory file refuses a
// read at offset 0, which nothing maps.
TEST(KeyScript, FileReadErrorIsNotTheEnd) {
    std::vector<HostKeyEvent> events;
    std::string error;
    if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
    EXPECT_FALSE(host_key_script_load("/proc/self/mem", &events, &error));
    EXPECT_NE(error.find("read error"), std::string::npos) << error;
}

TEST(KeyScript, OnlyRegularFilesAndPipes) {
    std::string dir = make_temp_dir("keys");
    // A directory, a source that never ends and one that is always empty, which might otherwise
    // pass for a script without events.
    for (const std::string& path : {dir, std::string("/dev/zero"), std::string("/dev/null")}) {
        std::vector<HostKeyEvent> events;
        std::string error;
        EXPECT_FALSE(host_key_script_load(path, &events, &error)) << path;
        EXPECT_NE(error.find("not a key script"), std::string::npos) << error;
    }
    // A named pipe is read to its end like a file.
    std::string fifo = dir + "/k.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a named pipe waits until the other end is opened too, so the writer needs a thread
    // of its own. It is joined before the directory is removed.
    std::thread writer([&] {
        std::ofstream out(fifo);
        out << "5 tap KP5\n";
    });
    std::vector<HostKeyEvent> events;
    std::string error;
    EXPECT_TRUE(host_key_script_load(fifo, &events, &error)) << error;
    writer.join();
    ASSERT_EQ(events.size(), 2u);
    expect_event(events[0], 5000, "KP5", true);
    std::filesystem::remove_all(dir);
}

TEST(KeyScript, LineLengthIsCapped) {
    // A line at the limit is fine; one byte more is refused at once, even
    // with no newline ever coming (an endless stream stops there).
    std::string fits = "10 down A";
    // Pads with blanks to exactly the limit, the newline not counted; trailing blanks add no word,
    // so the line still parses.
    fits += std::string(HOST_KEY_SCRIPT_MAX_LINE - fits.size(), ' ');
    Script s = parse("0 up A\n" + fits + "\n");
    EXPECT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.events.size(), 2u);

    s = parse("0 up A\n" + fits + " \n");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error.rfind("play.keys:2: line longer than 4096 bytes", 0), 0u) << s.error;

    // A megabyte without a newline. The message must not carry the line along, hence the check on
    // its size below.
    s = parse("0 up A\n" + std::string(1 << 20, '7'));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error.rfind("play.keys:2: line longer", 0), 0u) << s.error.substr(0, 80);
    EXPECT_LT(s.error.size(), 100u);
}

TEST(KeyScript, EventCountIsCapped) {
    std::string taps;
    // Each tap counts as two events, so half as many lines fill the limit exactly.
    for (size_t i = 0; i < HOST_KEY_SCRIPT_MAX_EVENTS / 2; ++i) taps += "1 tap A\n";
    Script s = parse(taps);
    EXPECT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.events.size(), HOST_KEY_SCRIPT_MAX_EVENTS);
    s = parse(taps + "# the next is one too many\n2 down B\n");
    EXPECT_FALSE(s.ok);
    // The taps take the first half-limit of lines and the comment the next, which puts the refused
    // event at half the limit plus 2.
    std::string at = "play.keys:" + std::to_string(HOST_KEY_SCRIPT_MAX_EVENTS / 2 + 2) + ": more than";
    EXPECT_EQ(s.error.rfind(at, 0), 0u) << s.error;
}

// However little is in each line, a script ends at its limits in lines and
// bytes, with the line where it was cut: a stream of comments that never
// stops is refused rather than read for ever.
TEST(KeyScript, ScriptSizeIsCapped) {
    const std::string comment_line = std::string(4000, '#') + "\n";
    // Rounded down, so this many lines of 4001 bytes fit and one more goes over the byte limit.
    const size_t lines_in_limit = HOST_KEY_SCRIPT_MAX_BYTES / comment_line.size();
    const struct {
        const char* name;
        std::string line;
        size_t lines;
        bool ok;
        std::string error;
    } cases[] = {
        {"lines at the limit", "#\n", HOST_KEY_SCRIPT_MAX_LINES, true, ""},
        {"a line too many", "#\n", HOST_KEY_SCRIPT_MAX_LINES + 1, false,
         "play.keys:" + std::to_string(HOST_KEY_SCRIPT_MAX_LINES + 1) + ": more than " +
             std::to_string(HOST_KEY_SCRIPT_MAX_LINES) + " lines"},
        {"bytes within the limit", comment_line, lines_in_limit, true, ""},
        {"a byte too many", comment_line, lines_in_limit + 1, false,
         "play.keys:" + std::to_string(lines_in_limit + 1) + ": more than " +
             std::to_string(HOST_KEY_SCRIPT_MAX_BYTES) + " bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        text.reserve(c.line.size() * c.lines + 16);
        for (size_t i = 0; i < c.lines; ++i) text += c.line;
        // The failing cases get a good line after the cut, so the error must name the first line
        // past the limit and not the last one in the text.
        Script s = parse(text + (c.ok ? "" : "5 down A\n"));
        EXPECT_EQ(s.ok, c.ok) << s.error;
        EXPECT_EQ(s.error, c.error);
    }
    // Exactly the byte limit, the last line without its newline.
    std::string exact(HOST_KEY_SCRIPT_MAX_BYTES - 8, ' ');
    // "1 down A" takes the 8 bytes left free above. A newline at every 4001st place keeps the
    // lines under their own limit: the first is 8 + 4000 = 4008 bytes long, the following ones at
    // most 4000.
    for (size_t i = 4000; i < exact.size(); i += 4001) exact[i] = '\n';
    Script s = parse("1 down A" + exact);
    EXPECT_TRUE(s.ok) << s.error;
}

TEST(KeyScript, NulBytesAreRefused) {
    // The explicit lengths keep what follows the NUL, where a plain C string would end. The third
    // case shows that a NUL is refused inside a comment too.
    for (const std::string& line : {std::string("10 down KP5\0junk", 16), std::string("10\0 down KP5", 12),
                                    std::string("10 down KP5 #\0", 14)}) {
        Script s = parse("0 up A\n" + line + "\n");
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error.rfind("play.keys:2: NUL byte", 0), 0u) << s.error;
    }
}

TEST(KeyScript, BadWordsAreQuotedShortAndEscaped) {
    std::string long_key(3000, 'Q');
    Script s = parse("10 down " + long_key + "\n");
    EXPECT_FALSE(s.ok);
    // Of the 3000 letters, 40 are quoted and "..." stands for the rest.
    EXPECT_EQ(s.error, "play.keys:1: unknown key '" + std::string(40, 'Q') + "...'");

    s = parse("10 down \x1b[31m\x7f\xff\n");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, "play.keys:1: unknown key '\\x1b[31m\\x7f\\xff'");
    // Where char is signed, FFh is negative and fails the first comparison; where it is unsigned,
    // it fails the second.
    for (char c : s.error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);

    s = parse("1\x07 down A\n");
    EXPECT_EQ(s.error, "play.keys:1: bad time '1\\x07' (milliseconds, a whole number)");
}

}  // namespace
