/*
 * Turns the command line into HostOptions and writes the help text, both from the one OPTIONS
 * table. host_options_parse walks argv; parse_one finds the option's row, obtains its value and
 * passes that to the row's setter, which checks and stores it. Setters report a bad value by
 * returning false, and parse_one words the message. The work is done on a local HostOptions, moved
 * to the caller only after the arguments and the check across options have passed.
 * host_options_help prints the same rows, leaving out what the program at hand lacks.
 */
#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/key_names.h"
#include "host/key_script.h"
#include "host/program_options.h"

namespace {

// Plain decimal digits only, in [lo, hi].
bool parse_whole(const char* text, uint64_t lo, uint64_t hi, uint64_t* out) {
    // Nineteen digits at most, since 9999999999999999999 still fits 64 bits while twenty could
    // overflow v unnoticed. Leading zeros count towards the limit.
    if (*text == '\0' || std::strlen(text) > 19) return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + uint64_t(*p - '0');
    }
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool set_keys(HostOptions* o, const char* v) {
    // Like the other setters for names, stores first and judges after; a rejected empty name goes
    // no further, because host_options_parse then drops the whole set.
    o->keys_path = v;
    return *v != '\0';
}

bool set_folder(HostOptions* o, const char* v) {
    o->folder = v;
    return *v != '\0';
}

bool set_end_frame(HostOptions* o, const char* v) {
    o->end_frame_path = v;
    return *v != '\0';
}

bool set_frames(HostOptions* o, const char* v) {
    o->frames_dir = v;
    return *v != '\0';
}

bool set_frame_every(HostOptions* o, const char* v) {
    uint64_t n = 0;
    // Zero is refused because host_options_parse reads a frame_every of 0 as the option not being
    // given.
    if (!parse_whole(v, 1, 1000000000, &n)) return false;
    o->frame_every = uint32_t(n);
    return true;
}

// MS, or FROM-TO for a stretch of refreshes.
bool set_frame_at(HostOptions* o, const char* v) {
    constexpr uint64_t MAX_MS = 1000000000000ull;
    std::string text = v;
    size_t dash = text.find('-');
    uint64_t ms = 0, to_ms = 0;
    if (dash == std::string::npos) {
        if (!parse_whole(v, 0, MAX_MS, &ms)) return false;
        o->frame_at_us.push_back(ms * 1000);
        return true;
    }
    // The first number is the lower limit for the second, so 200-100 fails and 100-100 passes. A
    // leading dash leaves an empty first part, which parse_whole refuses. 100-250 is stored as
    // 100000 to 250000 us.
    if (!parse_whole(text.substr(0, dash).c_str(), 0, MAX_MS, &ms) ||
        !parse_whole(text.substr(dash + 1).c_str(), ms, MAX_MS, &to_ms)) {
        return false;
    }
    o->frame_ranges.push_back({ms * 1000, to_ms * 1000});
    return true;
}

bool set_gif(HostOptions* o, const char* v) {
    o->gif_path = v;
    return *v != '\0';
}

bool set_wav(HostOptions* o, const char* v) {
    o->wav_path = v;
    return *v != '\0';
}

bool set_mute(HostOptions* o, const char*) {
    o->mute = true;
    return true;
}

// The letters and numbers of a card's setting, or "none".
bool set_blaster(HostOptions* o, const char* v) {
    o->blaster = v;
    if (o->blaster == "none") return true;
    // The cast matters: isalnum is undefined for negative values other than EOF, which a plain
    // char above 127 can become. An empty setting skips the loop and fails at the return below.
    for (const char* p = v; *p; ++p)
        if (!std::isalnum(uint8_t(*p)) && *p != ' ') return false;
    return *v != '\0';
}

bool set_record(HostOptions* o, const char* v) {
    o->record_path = v;
    return *v != '\0';
}

// The machine's calendar is 32-bit seconds.
bool set_epoch(HostOptions* o, const char* v) {
    uint64_t s = 0;
    if (!parse_whole(v, 0, 0x7FFFFFFF, &s)) return false;
    o->epoch = int64_t(s);
    // Lets 0, a valid epoch, be told from an option that wasn't given.
    o->epoch_given = true;
    return true;
}

bool set_max_seconds(HostOptions* o, const char* v) {
    // strtod on its own would take leading blanks, signs, 'inf' and 'nan'; asking for a digit or a
    // point first shuts these out.
    if (*v == '\0' || !std::strchr("0123456789.", *v)) return false;
    char* end = nullptr;
    double s = std::strtod(v, &end);
    // Refuses leftovers such as the s in '5s', and an overflow such as 1e999, which strtod turns
    // into infinity. The upper limit of 1e9 keeps the microseconds at 10^15 or less.
    if (*end != '\0' || !std::isfinite(s) || s <= 0 || s > 1e9) return false;
    uint64_t us = uint64_t(std::llround(s * 1e6));
    // A positive time too short to survive rounding, such as 0.0000001 s, becomes 1 us rather than
    // 0.
    o->max_us = us == 0 ? 1 : us;
    return true;
}

bool set_heap_kb(HostOptions* o, const char* v) {
    uint64_t kb = 0;
    if (!parse_whole(v, 0, HOST_HEAP_KB_MAX, &kb)) return false;
    o->heap_kb = uint32_t(kb);
    o->heap_given = true;
    return true;
}

bool set_scale(HostOptions* o, const char* v) {
    uint64_t n = 0;
    if (!parse_whole(v, 1, HOST_SCALE_MAX, &n)) return false;
    o->scale = int(n);
    return true;
}

bool set_headless(HostOptions* o, const char*) {
    o->headless = true;
    return true;
}

bool set_fullscreen(HostOptions* o, const char*) {
    o->fullscreen = true;
    return true;
}

bool set_inspect(HostOptions* o, const char*) {
    o->inspect = true;
    return true;
}

bool set_keypad_letters(HostOptions* o, const char*) {
    o->keypad_letters = true;
    return true;
}

bool set_no_keypad_letters(HostOptions* o, const char*) {
    o->keypad_letters = false;
    return true;
}

bool set_integer_scale(HostOptions* o, const char*) {
    o->integer_scale = true;
    return true;
}

// value_name decides whether parse_one fetches a value; an option that has one must also have
// expects, which goes into the error message untested. A switch's setter must return true, because
// the message for a failure is built from the value, and a switch has none.
struct OptionSpec {
    const char* name;
    const char* value_name;  // null: a switch without a value
    const char* expects;     // what a good value looks like, for errors
    bool (*apply)(HostOptions*, const char*);
    const char* help[3];     // lines of the help text; unused ones null
};

// The order here is the order in the help text. A setter runs each time its option appears: a
// repeated path replaces the earlier one, while each --frame-at adds to a list.
constexpr OptionSpec OPTIONS[] = {
    {"--headless", nullptr, nullptr, set_headless,
     {"no window; virtual clock: runs flat out, the same", "every time"}},
    {"--keys", "FILE", "a file name", set_keys,
     {"key script: '<ms> <down|up|tap> <key>' a line, in", "machine time; '#' starts a comment; the mouse:",
      "'<ms> mouse <x>,<y> [left|right]', a stick likewise"}},
    {"--folder", "DIR", "a folder name", set_folder,
     {"the program's own folder, where it keeps its files", "(default: $XDG_DATA_HOME/<name>, else",
      "~/.local/share/<name>)"}},
    {"--end-frame", "FILE", "a file name", set_end_frame,
     {"write the screen as the program ends (what it left", "on the text screen, say) as a PNG file"}},
    {"--frames", "DIR", "a directory name", set_frames,
     {"write frames as DIR/frame-NNNNNN.png by refresh",
      "number: every one, unless --frame-every or", "--frame-at choose"}},
    {"--gif", "FILE", "a file name", set_gif,
     {"write the chosen refreshes (as for --frames) as an",
      "animated GIF at the machine's speed"}},
    {"--wav", "FILE", "a file name", set_wav,
     {"write what the speaker and the sound card play as a", "WAV file (44,100 Hz, mono, 16-bit), in machine time"}},
    {"--mute", nullptr, nullptr, set_mute,
     {"start with the sound off"}},
    {"--blaster", "SETTING", "letters and numbers, or none", set_blaster,
     {"the sound card and the BLASTER variable the program", "sees (default \"A220 I5 D1 H5 T6\"); none: no card"}},
    {"--frame-every", "N", "a whole number 1-1000000000", set_frame_every,
     {"with --frames or --gif: every Nth refresh (of the", "--frame-at stretches, if any)"}},
    {"--frame-at", "MS", "whole milliseconds, or FROM-TO", set_frame_at,
     {"with --frames or --gif: the first refresh at or",
      "after MS of machine time, or all from FROM to TO ms;", "may be given again"}},
    {"--epoch", "SECONDS", "whole seconds 0-2147483647", set_epoch,
     {"calendar time at power-on (default: 946684800", "headless, the wall clock in the window)"}},
    {"--max-seconds", "S", "seconds greater than 0", set_max_seconds,
     {"watchdog: exit status 3 after S seconds of machine", "time"}},
    {"--heap-kb", "N", "a whole number 0-576", set_heap_kb,
     {"far heap of N KiB (default 448, what a 640 KiB", "machine leaves the program)"}},
    {"--scale", "N", "a whole number 1-16", set_scale,
     {"window size N x 320 by N x 240 (default 3), at most", "what the desktop has room for"}},
    {"--fullscreen", nullptr, nullptr, set_fullscreen,
     {"start full screen, in the desktop's own mode"}},
    {"--integer-scale", nullptr, nullptr, set_integer_scale,
     {"show the picture at whole multiples of its size only"}},
    {"--record", "FILE", "a file name", set_record,
     {"write the keys played in the window as a key script", "that --headless --keys replays"}},
    {"--inspect", nullptr, nullptr, set_inspect,
     {"start with the inspector open beside the picture", "(F9 opens and closes it)"}},
    {"--keypad-letters", nullptr, nullptr, set_keypad_letters,
     {"the letter keypad on (the default): Q W E / A S D /", "Z X C give keypad 7 8 9 / 4 5 6 / 1 2 3"}},
    {"--no-keypad-letters", nullptr, nullptr, set_no_keypad_letters,
     {"start with the letter keypad off"}},
};

const OptionSpec* find_option(const std::string& name) {
    for (const OptionSpec& s : OPTIONS) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

// One argument (and its value, if it takes one); advances *i past them.
bool parse_one(int argc, const char* const* argv, int* i, HostOptions* out, std::string* error) {
    std::string arg = argv[*i];
    std::string name = arg;
    const char* value = nullptr;
    size_t eq = arg.find('=');
    // Splits at the first '=' only, so --keys=a=b names the file a=b. value points into argv,
    // which outlives this call, not into the local arg. An empty value after '=' isn't null and
    // goes to the setter to be judged.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = argv[*i] + eq + 1;
    }
    const OptionSpec* spec = find_option(name);
    if (!spec) {
        *error = arg.rfind("-", 0) == 0 ? "unknown option '" + name + "' (see --help)"
                                        : "unexpected argument '" + arg + "' (see --help)";
        return false;
    }
    if (!spec->value_name) {
        if (value) {
            *error = "option '" + name + "' takes no value";
            return false;
        }
    } else if (!value) {
        // The next argument is the value whatever it looks like: '--keys --mute' takes --mute as
        // the file name.
        if (*i + 1 >= argc) {
            *error = "option '" + name + "' needs a value (" + spec->value_name + ")";
            return false;
        }
        // Leaves *i on the value; the step at the end then passes it. From 1, '--scale 4' ends at
        // 3 and '--scale=4' at 2.
        value = argv[++*i];
    }
    if (!spec->apply(out, value ? value : "")) {
        *error = "bad value '" + std::string(value) + "' for " + name + ": expected " + spec->expects;
        return false;
    }
    ++*i;
    return true;
}

void append_name(const char* name, void* context) {
    std::string* text = static_cast<std::string*>(context);
    size_t line_start = text->rfind('\n') + 1;
    // Counts the name without its blank, so a line can reach 79 columns. The newline brings one
    // blank and the name its own, which indents a new line by two.
    if (text->size() - line_start + std::strlen(name) > 78) *text += "\n ";
    *text += ' ';
    *text += name;
}

}  // namespace

HostParse host_options_parse(int argc, const char* const* argv, HostOptions* out,
                             std::string* error) {
    // Filled in place of *out, so the caller's options stay untouched on help or an error.
    HostOptions o;
    for (int i = 1; i < argc;) {
        std::string arg = argv[i];
        // Looked at only where an option may start, so in '--keys --help' it is a file name.
        // Arguments after it aren't examined, but a mistake before it is reported first.
        if (arg == "--help" || arg == "-h") return HostParse::help;
        if (!parse_one(argc, argv, &i, &o, error)) return HostParse::error;
    }
    bool choosing = o.frame_every || !o.frame_at_us.empty() || !o.frame_ranges.empty();
    // A choice of refreshes has no use without an output to write them to. The test waits until
    // the loop is done so that --frame-at may stand before --frames.
    if (o.frames_dir.empty() && o.gif_path.empty() && choosing) {
        *error = std::string(o.frame_every ? "--frame-every" : "--frame-at") +
                 " needs --frames DIR or --gif FILE";
        return HostParse::error;
    }
    *out = std::move(o);
    return HostParse::run;
}

namespace {

// The options of the letter keypad mean something only to a program that
// has it.
bool shown(const OptionSpec& s, const HostProgramOptions& program) {
    // The search finds both --keypad-letters and --no-keypad-letters. It governs the help text
    // alone; parse_one accepts the two for any program.
    return program.letter_keypad || std::strstr(s.name, "keypad-letters") == nullptr;
}

// Words filled into lines of at most width columns.
std::string wrapped(const std::string& words, size_t width) {
    std::string text, line;
    size_t at = 0;
    while (at < words.size()) {
        size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        // The 1 is the blank before the word: at width 7, 'ab cd ef' breaks after 'ab cd', since 5
        // + 1 + 2 is 8. A word longer than width gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return text + line + "\n";
}

// What the window does with the keys, for the program at hand.
std::string window_text(const HostProgramOptions& program) {
    std::string keys = "In the window: F11 or Alt+Enter toggles full screen, F9 opens and closes the inspector";
    if (program.scale_key) keys += ", F10 whole-multiple scaling";
    if (program.letter_keypad) keys += ", F12 the letter keypad";
    if (program.mute_key) keys += ", M the sound";
    keys += program.pause_key ? ". P or Pause pauses (so does leaving the window) and goes on"
                              : ". Leaving the window pauses and P goes on";
    keys += "; while paused '.' steps one refresh. Every other key goes to the program. A click or "
            "touch is the program's mouse (int 33h) where the pointer is, and holds the keys the program "
            "has mapped to that point, if any (the game's holes). When the program ends, its last screen "
            "stays with what the program says of the run: Space or a click runs it again (a program that "
            "can start again, as the game can), Esc quits (as "
            "does Esc pressed twice within 3 seconds just before the program ended).";
    return wrapped(keys, 76);
}

}  // namespace

std::string host_options_help(const char* program) {
    const HostProgramOptions& asked = host_program_options();
    std::string text = std::string("Usage: ") + program + " [options]\n\nOptions:\n";
    constexpr size_t COLUMN = 23;
    for (const OptionSpec& s : OPTIONS) {
        if (!shown(s, asked)) continue;
        std::string left = std::string("  ") + s.name + (s.value_name ? std::string(" ") + s.value_name : "");
        // Pads to 23 columns, so '  --scale N' with its 11 gets 12 blanks; a longer left part
        // still gets one blank before its help.
        left.resize(std::max(left.size() + 1, COLUMN), ' ');
        text += left + s.help[0] + "\n";
        for (int i = 1; i < 3 && s.help[i]; ++i) text += std::string(COLUMN, ' ') + s.help[i] + "\n";
    }
    // --help has no row in OPTIONS, as host_options_parse handles it itself, so its line is
    // written here, spaced to match COLUMN.
    text += "  --help               this text\n\n";
    text += "A tap holds its key for " + std::to_string(HOST_TAP_MS) + " ms. Key names (any case):\n ";
    host_key_names_each(append_name, &text);
    text += "\n\n" + window_text(asked) +
            "Closing the window, Ctrl+C, SIGTERM and SIGHUP hold Esc down, as the\n"
            "player would to quit; a program still running 3 seconds later is\n"
            "ended.\n"
            "Exit status: the program's own; 1 if the window cannot open; 2 for a bad\n"
            "option or key script; 3 when the watchdog fires; 4 if a frame, the GIF,\n"
            "the WAV file or the recording cannot be written; 5 if the program's data\n"
            "files are missing; 6 when a headless run goes on two minutes of machine\n"
            "time past its key script's end (waiting for a key that cannot come).\n";
    if (asked.help) text += std::string("\n") + asked.help;
    return text;
}
