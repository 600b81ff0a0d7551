// Bad input of every kind: one line on stderr, status 1 (2 for a bad
// command line), no crash, and nothing written or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "storage/bank.h"
#include "tests/tools/art_fixture.h"

namespace {

// Runs the art tool on deliberately broken files and command lines and checks how it refuses them.
// Each row of a table carries a function that writes its starting files into the test's folder,
// the arguments, the expected status and a fragment of the message; one parameterised test plays
// every row and compares the folder before and after. The helpers build the broken bytes, from
// halved PNGs to headers whose claimed size has no pixels behind it. Two further tests reuse them
// for info, once with errors as JSON and once for a size that info must still report.
struct BadCase {
    const char* name;
    std::function<void(const ArtTool*)> make;  // the files the case starts with
    std::vector<std::string> args;
    int status;
    const char* says;  // part of the message
};

// Goes through a scratch file because the PNG writer takes a path; removing it leaves only the
// case's own files in the folder. The PNG is valid, every pixel index 3, so callers can cut or
// misuse it.
std::vector<uint8_t> small_png_bytes(const ArtTool* t, int w, int h) {
    std::string path = t->dir_ + "/.small.png";
    write_indexed_png(path, w, h, std::vector<uint8_t>(size_t(w) * h, 3), test_palette());
    std::vector<uint8_t> bytes = read_bytes(path);
    std::filesystem::remove(path);
    return bytes;
}

void file(const ArtTool* t, const char* name, const std::vector<uint8_t>& bytes) {
    write_bytes(t->dir_ + "/" + name, bytes);
}
void text(const ArtTool* t, const char* name, const std::string& s) { write_text_file(t->dir_ + "/" + name, s); }

// A CEL header claiming 300 x 200 with far too few pixels after it.
std::vector<uint8_t> short_cel() {
    std::vector<uint8_t> b(800 + 100, 0);
    // Sizes are stored low byte first: 44 + 1 * 256 = 300 wide, 200 high. That asks for 60000
    // pixels, while the whole file has 900 bytes.
    b[0] = 0x19, b[1] = 0x91, b[2] = 44, b[3] = 1, b[4] = 200;
    return b;
}

// A bank whose second entry's data runs past the end: two 2 x 2 raw
// entries, the second cut after two of its four pixels.
std::vector<uint8_t> cut_bank() {
    const uint8_t entry[] = {8, 0, 2, 0, 2, 0, 1, 2, 3, 4};
    // The 18 bytes are one whole 10-byte entry and the first 8 bytes of another. Entries count
    // from 0, so the cut one is the "sprite 1" that BankCut expects in the message.
    std::vector<uint8_t> b(BANK_MAGIC_BYTES + 768 + 18, 0);
    std::memcpy(b.data(), bank_magic, BANK_MAGIC_BYTES);
    std::memcpy(b.data() + BANK_MAGIC_BYTES + 768, entry, 10);
    std::memcpy(b.data() + BANK_MAGIC_BYTES + 768 + 10, entry, 8);
    return b;
}

// The CRC a PNG chunk ends with, computed bit by bit. 0u - (c & 1) is all ones when the low bit is
// set and 0 otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c >> 1 ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Appends v high byte first, as PNG stores its integers: 70000 becomes 00 01 11 70.
void put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) b->push_back(uint8_t(v >> shift));
}

// A PNG's signature and header claiming w x h pixels of 8-bit RGB, and
// nothing after it: the size alone must refuse it, before any decoding.
std::vector<uint8_t> png_claiming(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunk's length counts its data alone: 4 bytes of width, 4 of height and the 5 that
    // follow.
    put32(&b, 13);
    size_t type = b.size();
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    put32(&b, w);
    put32(&b, h);
    b.insert(b.end(), {8, 2, 0, 0, 0});
    // The CRC covers the chunk's type and data but not its length, hence the start at type. It has
    // to be right, or the header could be refused as damaged before its size is looked at.
    put32(&b, crc32(b.data() + type, b.size() - type));
    return b;
}

void copy_game_bank(const ArtTool* t, const char* name) {
    std::filesystem::copy_file(std::string(GAME_DATA_DIR) + "/bumtor.spr", t->dir_ + "/" + name);
}

// Status 1 goes with a file that cannot be read, used or written, status 2 with a command line
// that is wrong in itself. GridWrapsAround passes 2^64 + 8, which would come out as a valid 8 if
// the parser let it wrap.
const BadCase CASES[] = {
    {"MissingInput", [](const ArtTool*) {}, {"import", "none.png", "out.pcx"}, 1, "none.png: no such file"},
    {"NotAPng", [](const ArtTool* t) { text(t, "in.png", "hello"); }, {"import", "in.png", "out.pcx"}, 1,
     "not a PNG"},
    {"TruncatedPng",
     [](const ArtTool* t) {
         std::vector<uint8_t> b = small_png_bytes(t, 40, 40);
         // Half the file still holds the PNG signature, so the tool must call it damaged and not
         // "not a PNG".
         b.resize(b.size() / 2);
         file(t, "in.png", b);
     },
     {"import", "in.png", "out.pcx"}, 1, "damaged PNG"},
    {"PictureTooLarge", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 400, 200)); },
     {"import", "in.png", "out.pcx"}, 1, "64000 pixels"},
    {"GridNotWhole", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 30, 16)); },
     {"import", "in.png", "out.spr", "--grid", "16x16"}, 1, "not a whole number"},
    {"RectOutside",
     [](const ArtTool* t) {
         file(t, "in.png", small_png_bytes(t, 30, 16));
         // The first rectangle fits. The second reaches x = 20 + 16 = 36 in a picture 30 wide and
         // y = 10 + 16 = 26 in one 16 high. The message counts sprites from 0.
         text(t, "r.txt", "0 0 8 8\n20 10 16 16\n");
     },
     {"import", "in.png", "out.spr", "--rects", "r.txt"}, 1, "sprite 1: rectangle 20 10 16 16"},
    {"RectLineBad",
     [](const ArtTool* t) {
         file(t, "in.png", small_png_bytes(t, 30, 16));
         // Line numbers in the message count from 1, so the bad second line is r.txt:2.
         text(t, "r.txt", "0 0 8 8\n1 2 three 4\n");
     },
     {"import", "in.png", "out.spr", "--rects", "r.txt"}, 1, "r.txt:2:"},
    {"PaletteWrongSize",
     [](const ArtTool* t) {
         file(t, "in.png", small_png_bytes(t, 8, 8));
         file(t, "p.pal", std::vector<uint8_t>(700, 1));
     },
     {"import", "in.png", "out.pcx", "--palette", "p.pal"}, 1, "not the 768"},
    {"PaletteComponentTooBig",
     [](const ArtTool* t) {
         std::vector<uint8_t> p(768, 1);
         // Byte 28 is the green of entry 9, and 64 is one more than a 6-bit component can hold.
         // The other bytes are valid, so the message must single out entry 9.
         p[3 * 9 + 1] = 64;
         file(t, "p.pal", p);
     },
     {"export", "p.pal", "out.png"}, 1, "entry 9"},
    {"PcxNotAPcx", [](const ArtTool* t) { file(t, "in.pcx", std::vector<uint8_t>(2000, 0x55)); },
     {"export", "in.pcx", "out.png"}, 1, "not a PCX"},
    {"PcxTooShort", [](const ArtTool* t) { file(t, "in.pcx", std::vector<uint8_t>(300, 0x0A)); },
     {"export", "in.pcx", "out.png"}, 1, "too short"},
    {"CelShort", [](const ArtTool*) {}, {"export", "in.cel", "out.png"}, 1, "no such file"},
    {"CelCut", [](const ArtTool* t) { file(t, "in.cel", short_cel()); }, {"export", "in.cel", "out.png"}, 1,
     "ends before"},
    {"SedEmpty", [](const ArtTool* t) { file(t, "in.sed", std::vector<uint8_t>(800, 0)); },
     {"export", "in.sed", "out.png"}, 1, "no pixel data"},
    {"OvlNoMagic", [](const ArtTool* t) { file(t, "in.ovl", std::vector<uint8_t>(2000, 0)); },
     {"export", "in.ovl", "out.png"}, 1, "no magic"},
    {"BankNoMagic", [](const ArtTool* t) { text(t, "in.spr", std::string(900, 'x')); },
     {"export", "in.spr", "out"}, 1, "not a sprite bank"},
    {"BankCut", [](const ArtTool* t) { file(t, "in.spr", cut_bank()); }, {"export", "in.spr", "out"}, 1,
     "ends inside sprite 1"},
    {"OutputFolderMissing", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"import", "in.png", "no/such/out.pcx"}, 1, "cannot write"},
    {"DirectoryAsInput", [](const ArtTool* t) { std::filesystem::create_directory(t->dir_ + "/d.pcx"); },
     {"export", "d.pcx", "out.png"}, 1, "not a regular file"},
    {"UnknownOutputKind", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"import", "in.png", "out.bmp"}, 2, "write .pcx"},
    {"UnknownCommand", [](const ArtTool*) {}, {"paint"}, 2, "Usage"},
    {"BankToAPngName", [](const ArtTool* t) { copy_game_bank(t, "in.spr"); }, {"export", "in.spr", "big.png"}, 2,
     "a bank exports to a folder"},
    {"SheetTooLargeASide", [](const ArtTool* t) { file(t, "in.png", png_claiming(70000, 4)); },
     {"import", "in.png", "out.spr", "--grid", "4x4"}, 1, "70000 x 4 is larger than the 65535 a side"},
    {"SheetTooManyPixels",
     [](const ArtTool* t) {
         // Each side is under the 65535 that SheetTooLargeASide runs into, so it is the product,
         // 3.6 billion pixels, that must be refused.
         file(t, "in.png", png_claiming(60000, 60000));
         file(t, "p.pal", std::vector<uint8_t>(768, 0));
     },
     {"remap", "in.png", "out.png", "--palette", "p.pal"}, 1, "60000 x 60000 is larger than"},
    {"PictureTooWideForASprite", [](const ArtTool* t) { file(t, "in.png", png_claiming(40000, 1)); },
     {"import", "in.png", "out.pcx"}, 1, "40000 x 1 is not a sprite's"},
    {"PaletteFromTooLargeASheet", [](const ArtTool* t) { file(t, "in.png", png_claiming(9, 1u << 20)); },
     {"palette", "in.png", "out.pal"}, 1, "is larger than"},
    {"RemapWithoutPalette", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"remap", "in.png", "out.png"}, 2, "--palette"},
    {"GridMalformed", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"import", "in.png", "out.spr", "--grid", "8by8"}, 2, "WxH"},
    // Numbers are whole fields of digits in range: no sign, no space, no
    // wrap-around past the integer's size.
    {"GridSigned", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"import", "in.png", "out.spr", "--grid", "+8x8"}, 2, "WxH"},
    {"GridWrapsAround", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"import", "in.png", "out.spr", "--grid", "18446744073709551624x8"}, 2, "WxH"},
    {"RectNegative",
     [](const ArtTool* t) {
         file(t, "in.png", small_png_bytes(t, 30, 16));
         // -0 equals 0, so a check on the value alone would let it pass; the sign itself must be
         // refused.
         text(t, "r.txt", "0 0 8 8\n-0 0 8 8\n");
     },
     {"import", "in.png", "out.spr", "--rects", "r.txt"}, 1, "r.txt:2:"},
    {"ColoursSpaced", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"palette", "in.png", "out.pal", "--colours", " 16"}, 2, "--colours wants"},
    {"ColoursSigned", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"palette", "in.png", "out.pal", "--colours", "+16"}, 2, "--colours wants"},
    {"FixedColourNegative", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"palette", "in.png", "out.pal", "--fixed", "1=#-00001"}, 2, "--fixed wants"},
    {"FixedColourSigned", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"palette", "in.png", "out.pal", "--fixed", "1=#+fffff"}, 2, "--fixed wants"},
    {"FixedIndexSpaced", [](const ArtTool* t) { file(t, "in.png", small_png_bytes(t, 8, 8)); },
     {"palette", "in.png", "out.pal", "--fixed", " 1=#ffffff"}, 2, "--fixed wants"},
    {"FixedRangeWrapsAround",
     [](const ArtTool* t) {
         file(t, "in.png", small_png_bytes(t, 8, 8));
         // The palette file exists, so only the range can be at fault. Its end is 2^32 + 1, which
         // would wrap to 1 in 32 bits.
         file(t, "x.pal", std::vector<uint8_t>(768, 0));
     },
     {"palette", "in.png", "out.pal", "--fixed", "1-4294967297=x.pal"}, 2, "--fixed wants"},
};

// ArtTool is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ArtBadInput : public ArtTool, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ArtBadInput, OneLineNoOutput) {
    const BadCase& c = GetParam();
    c.make(this);
    // An output that exists already must come through untouched.
    text(this, "out.pcx", "old");
    // Taken after the case's files and out.pcx are written, so any difference later comes from the
    // tool's run.
    std::vector<std::string> before = folder_names(dir_);
    ProgramRun run = art(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // A wrong command line may print the usage over several lines, so the one-line form is asked
    // of status 1 only.
    if (c.status == 1) {
        EXPECT_EQ(run.err.rfind("bumvga-art: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(run.out, "");
    // This compares names only, which catches a new or missing file; the contents are checked for
    // out.pcx alone.
    EXPECT_EQ(folder_names(dir_), before);
    EXPECT_EQ(slurp_file(at("out.pcx")), "old");
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ArtBadInput, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Under --json an error is one JSON object on stderr, with the message and
// the status, and nothing on stdout.
TEST_F(ArtTool, JsonErrorsAreJson) {
    text(this, "bad.spr", std::string(900, 'x'));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // --json counts before or after the file. The row with both two files and --deep expects the
    // unknown option to be the one reported.
    const Case cases[] = {
        {{"info", "none.spr", "--json"}, 1, "none.spr: no such file"},
        {{"info", "--json", "bad.spr"}, 1, "not a sprite bank"},
        {{"info", "--json"}, 2, "give one FILE"},
        {{"info", "a.spr", "b.spr", "--json", "--deep"}, 2, "unknown option --deep"},
        {{"info", "cut.png", "--json"}, 1, "damaged PNG"},
    };
    std::vector<uint8_t> png = small_png_bytes(this, 40, 40);
    png.resize(png.size() / 2);
    file(this, "cut.png", png);
    for (const Case& c : cases) {
        ProgramRun run = art(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, "");
        // Python reads stderr back from this file, rewritten for each case. json.load fails on
        // text after the first object, so a stray extra line gives a non-zero status.
        write_text_file(at("err.json"), run.err);
        ProgramRun check = other({"/usr/bin/python3", "-c",
                                  "import json; d = json.load(open('err.json')); print(d['status']); "
                                  "print(d['error'])"});
        EXPECT_EQ(check.status, 0) << run.err << check.err;
        // The script prints the status first, so its one digit and the newline are the first two
        // characters.
        EXPECT_EQ(check.out.substr(0, 2), std::to_string(c.status) + "\n") << run.err;
        EXPECT_NE(check.out.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// info tells the size of a PNG from its header even where it is too large
// for anything else.
TEST_F(ArtTool, InfoTellsTheSizeOfAPngTooLargeToRead) {
    // The same bytes that import refuses in SheetTooLargeASide; with no pixel data present, the
    // size can only come from the header.
    file(this, "huge.png", png_claiming(70000, 4));
    ProgramRun run = art({"info", "huge.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("width=70000 height=4"), std::string::npos) << run.out;
}

}  // namespace
