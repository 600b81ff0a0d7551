/*
 * Checks how a command line becomes a set of options, a request for help or a one-line error, and
 * what the help text says. Tests list arguments without the program's name and give them to parse,
 * which runs host_options_parse on a fresh HostOptions and returns the outcome, the options and
 * the error together. Accepted and refused values sit in tables with one command line per row, so
 * a new limit mostly means a new row in each. The help tests also depend on
 * host_set_program_options, whose setting lasts beyond the call, so the test that changes it must
 * put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"
#include "host/program_options.h"

namespace {

struct Parsed {
    // Tests look at the options after a result of run; after an error they look at the message
    // instead.
    HostParse result;
    HostOptions options;
    std::string error;
};

// Takes args by value because it puts a program name in front, where main has argv[0]:
// parse({"-h"}) reaches the parser with a count of 2.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<const char*> argv;
    // Collected only after the insert, which can move the strings and leave earlier pointers
    // dangling. The pointers last until parse returns, and no null follows them, so the count
    // alone marks the end.
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p;
    p.result = host_options_parse(int(argv.size()), argv.data(), &p.options, &p.error);
    return p;
}

TEST(Options, DefaultsWithNoArguments) {
    Parsed p = parse({});
    ASSERT_EQ(p.result, HostParse::run);
    EXPECT_FALSE(p.options.headless);
    EXPECT_TRUE(p.options.keys_path.empty());
    EXPECT_TRUE(p.options.frames_dir.empty());
    EXPECT_FALSE(p.options.epoch_given);
    // No limit was asked for. The value 0 cannot be given for --max-seconds; the table of bad
    // command lines has it refused.
    EXPECT_EQ(p.options.max_us, 0u);
    EXPECT_EQ(p.options.scale, 3);
    EXPECT_FALSE(p.options.fullscreen);
    EXPECT_TRUE(p.options.keypad_letters);
    EXPECT_FALSE(p.options.integer_scale);
}

TEST(Options, TheLetterKeypadCanStartOff) {
    Parsed p = parse({"--no-keypad-letters"});
    ASSERT_EQ(p.result, HostParse::run) << p.error;
    EXPECT_FALSE(p.options.keypad_letters);
}

TEST(Options, EveryOptionTakesItsValue) {
    // Mixes the two spellings of a value, "--keys play.keys" and "--frames=shots", and gives
    // --frame-at once in each.
    Parsed p = parse({"--headless", "--keys", "play.keys", "--frames=shots", "--frame-every", "7",
                      "--frame-at", "250", "--frame-at=1000", "--epoch", "123456", "--max-seconds",
                      "2.5", "--scale=5", "--fullscreen", "--keypad-letters", "--integer-scale"});
    ASSERT_EQ(p.result, HostParse::run) << p.error;
    const HostOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.keys_path, "play.keys");
    EXPECT_EQ(o.frames_dir, "shots");
    EXPECT_EQ(o.frame_every, 7u);
    // The option counts milliseconds and the field microseconds, so 250 becomes 250000. A second
    // --frame-at adds to the list and does not replace the first.
    EXPECT_EQ(o.frame_at_us, (std::vector<uint64_t>{250000, 1000000}));
    EXPECT_TRUE(o.epoch_given);
    EXPECT_EQ(o.epoch, 123456);
    // Seconds may have a fraction: 2.5 becomes 2500000 microseconds.
    EXPECT_EQ(o.max_us, 2500000u);
    EXPECT_EQ(o.scale, 5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.keypad_letters);
    EXPECT_TRUE(o.integer_scale);
}

// The last values inside each range. Their neighbours outside are refused in
// BadCommandLinesNameTheOffender: scale 16 here and 17 there, heap 576 and 577, epoch 2147483647
// and 2147483648. Move both rows when a limit changes.
TEST(Options, RangeEndsAreAccepted) {
    struct Case {
        std::vector<std::string> args;
        // Lambdas without captures convert to this plain function pointer. Null marks a row whose
        // command line must be refused.
        bool (*check)(const HostOptions&);
    };
    // Zero is a real value for --heap-kb and --epoch, so those rows look at heap_given and
    // epoch_given too; the row with no arguments shows heap_given staying false.
    const Case cases[] = {
        {{"--scale", "1"}, [](const HostOptions& o) { return o.scale == 1; }},
        {{"--scale", "16"}, [](const HostOptions& o) { return o.scale == 16; }},
        {{"--heap-kb", "0"}, [](const HostOptions& o) { return o.heap_given && o.heap_kb == 0; }},
        {{"--heap-kb", "576"}, [](const HostOptions& o) { return o.heap_kb == 576; }},
        {{}, [](const HostOptions& o) { return !o.heap_given; }},
        {{"--epoch", "0"}, [](const HostOptions& o) { return o.epoch_given && o.epoch == 0; }},
        {{"--epoch", "2147483647"}, [](const HostOptions& o) { return o.epoch == 2147483647; }},
        {{"--max-seconds", "0.001"}, [](const HostOptions& o) { return o.max_us == 1000; }},
        {{"--max-seconds", "90"}, [](const HostOptions& o) { return o.max_us == 90000000; }},
        {{"--frames", "d", "--frame-at", "0"},
         [](const HostOptions& o) { return o.frame_at_us == std::vector<uint64_t>{0}; }},
        {{"--frames", "d", "--frame-every", "1"}, [](const HostOptions& o) { return o.frame_every == 1; }},
        {{"--gif", "a.gif", "--frame-at", "20000-23000"},
         [](const HostOptions& o) {
             // A span goes to frame_ranges and leaves the list of single moments empty. Both ends
             // are turned into microseconds, 20000-23000 becoming 20000000 and 23000000. The next
             // row shows that a span may start and end at the same moment.
             return o.gif_path == "a.gif" && o.frame_at_us.empty() && o.frame_ranges.size() == 1 &&
                    o.frame_ranges[0].from_us == 20000000 && o.frame_ranges[0].to_us == 23000000;
         }},
        {{"--gif", "a.gif", "--frame-at", "5-5"},
         [](const HostOptions& o) { return o.frame_ranges.size() == 1 && o.frame_ranges[0].to_us == 5000; }},
        {{"--record", "k.txt", "--frame-every=1"}, nullptr},
        {{"--wav", "s.wav", "--mute"}, [](const HostOptions& o) { return o.wav_path == "s.wav" && o.mute; }},
        {{"--wav=s.wav", "--headless"}, [](const HostOptions& o) { return o.wav_path == "s.wav" && !o.mute; }},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        if (!c.check) {  // a bad combination
            EXPECT_EQ(p.result, HostParse::error) << c.args[0];
            // The null check must not be reached below, where it would be called.
            continue;
        }
        ASSERT_EQ(p.result, HostParse::run) << c.args[0] << " " << c.args[1] << ": " << p.error;
        EXPECT_TRUE(c.check(p.options)) << c.args[0] << " " << c.args[1];
    }
}

// The parser has to read past --headless to find -h, and then reports help where the first option
// alone would have given run.
TEST(Options, HelpWinsWherever) {
    EXPECT_EQ(parse({"--help"}).result, HostParse::help);
    EXPECT_EQ(parse({"--headless", "-h"}).result, HostParse::help);
}

// Each bad command line gives one line that names what was wrong.
TEST(Options, BadCommandLinesNameTheOffender) {
    struct Case {
        std::vector<std::string> args;
        // A piece of the expected message, not the whole of it, so the wording around it can
        // change freely.
        const char* named;
    };
    // The quotes hold the option when it is unknown, lacks a value or takes none, and the value
    // when that is what was refused. "--fast=1" is named without its "=1", and "--scale -2"
    // complains of '-2', so a leading dash does not stop a word from being read as a value. Rows
    // with a bad --frame-every or --frame-at also give --frames or --gif, or the missing output
    // could be refused instead, as in the last two rows.
    const Case cases[] = {
        {{"--fast"}, "'--fast'"},
        {{"--fast=1"}, "'--fast'"},
        {{"-x"}, "'-x'"},
        {{"game.exe"}, "'game.exe'"},
        {{"--scale"}, "'--scale' needs a value"},
        {{"--keys"}, "'--keys' needs a value"},
        {{"--scale", "0"}, "'0' for --scale"},
        {{"--scale", "17"}, "'17' for --scale"},
        {{"--scale", "3x"}, "'3x' for --scale"},
        {{"--scale", "-2"}, "'-2' for --scale"},
        {{"--scale", ""}, "'' for --scale"},
        {{"--wav"}, "'--wav' needs a value"},
        {{"--wav", ""}, "'' for --wav"},
        {{"--mute=yes"}, "'--mute' takes no value"},
        {{"--heap-kb", "577"}, "'577' for --heap-kb"},
        {{"--heap-kb", "-1"}, "'-1' for --heap-kb"},
        {{"--heap-kb", "64k"}, "'64k' for --heap-kb"},
        {{"--max-seconds", "0"}, "'0' for --max-seconds"},
        {{"--max-seconds", "-1"}, "'-1' for --max-seconds"},
        {{"--max-seconds", "nan"}, "'nan' for --max-seconds"},
        {{"--max-seconds", "inf"}, "'inf' for --max-seconds"},
        {{"--max-seconds", "1e999"}, "'1e999' for --max-seconds"},
        {{"--max-seconds", "2s"}, "'2s' for --max-seconds"},
        {{"--epoch", "-5"}, "'-5' for --epoch"},
        {{"--epoch", "2147483648"}, "'2147483648' for --epoch"},
        {{"--epoch", "99999999999999999999999"}, "for --epoch"},
        {{"--frames", "d", "--frame-every", "0"}, "'0' for --frame-every"},
        {{"--frames", "d", "--frame-at", "-1"}, "'-1' for --frame-at"},
        {{"--frames", "d", "--frame-at", "1.5"}, "'1.5' for --frame-at"},
        {{"--gif", "a.gif", "--frame-at", "3000-2000"}, "'3000-2000' for --frame-at"},
        {{"--gif", "a.gif", "--frame-at", "3000-"}, "'3000-' for --frame-at"},
        {{"--gif", "a.gif", "--frame-at", "-3000"}, "'-3000' for --frame-at"},
        {{"--gif", "a.gif", "--frame-at", "1-2-3"}, "'1-2-3' for --frame-at"},
        {{"--gif="}, "'' for --gif"},
        {{"--record="}, "'' for --record"},
        {{"--keys="}, "'' for --keys"},
        {{"--headless=yes"}, "'--headless' takes no value"},
        {{"--frame-every", "5"}, "--frame-every needs --frames"},
        {{"--frame-at", "5"}, "--frame-at needs --frames"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.result, HostParse::error) << c.args[0];
        EXPECT_NE(p.error.find(c.named), std::string::npos) << "error: " << p.error;
        // Not even a final line end belongs to the message.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// The help with its lines run together, for looking for phrases that the
// filling of lines may break.
std::string one_line(std::string text) {
    // A space, and not nothing, keeps the words apart: "letter" and "keypad" on two lines become
    // "letter keypad". Spaces that indent a line stay, so a phrase broken before an indented line
    // would still not match.
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

TEST(Options, HelpDocumentsEveryOptionAndTheKeys) {
    HostProgramOptions asked;
    // The help mentions these four conveniences only when the program asks for them, so all are
    // switched on before the text is made.
    asked.letter_keypad = asked.pause_key = asked.mute_key = asked.scale_key = true;
    asked.help = "The program's own line.\n";
    host_set_program_options(&asked);
    std::string help = one_line(host_options_help("prog"));
    // The next test calls host_options_help without setting anything and expects no conveniences,
    // so it relies on this reset when both run in one process.
    host_set_program_options(nullptr);
    for (const char* said : {"F12 the letter keypad", "M the sound", "F10 whole-multiple", "P or Pause pauses",
                             " The program's own line. "}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
    for (const char* name : {"--headless", "--keys", "--frames", "--frame-every", "--frame-at",
                             "--epoch", "--max-seconds", "--heap-kb", "--scale", "--fullscreen",
                             "--keypad-letters", "--gif", "--record", "--help"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
    // The spaces around each name make it stand as a word of its own; a bare Z could be found
    // inside another word.
    for (const char* key : {" Esc ", " KP0 ", " PgDn ", " F12 ", " Z "}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
}

// A program that asks for no convenience hears of none: its help names
// only the keys the window keeps whatever the program, and nothing of a
// game.
TEST(Options, HelpOfAProgramThatAsksForNothingNamesNoConvenience) {
    std::string help = one_line(host_options_help("prog"));
    // Without its leading dashes, "keypad-letters" catches both --keypad-letters and
    // --no-keypad-letters.
    for (const char* unsaid : {"keypad-letters", "letter keypad", "M the sound", "F10 whole", "P or Pause", "best score",
                               "game's box"}) {
        EXPECT_EQ(help.find(unsaid), std::string::npos) << unsaid;
    }
    for (const char* said : {"F11 or Alt+Enter", "F9 opens", "Every other key goes to the program"}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
}

}  // namespace
