/*
 * Checks the built-in palette and the loading and saving of palettes as raw 768-byte files. The
 * tests write or read real files in the working directory and compare them with pal_current, a
 * caller's buffer and the DAC. pal_load and pal_save work on pal_current, and loading also shows
 * it; pal_load_into and pal_save_from work on a caller's buffer and leave the display alone. Names
 * are completed in place with ".pal", so the FileName is checked after the call too.
 */
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "tests/palette/palette_fixture.h"

namespace {

class PaletteFileTest : public PaletteTest {
protected:
    // Removes the files noted in made, even when a test stopped early at a failed ASSERT. Removing
    // a name that does not exist only returns an error, which is ignored.
    void TearDown() override {
        for (const std::string& f : made) std::remove(f.c_str());
        PaletteTest::TearDown();
    }

    FileName name(const char* text) {
        FileName n;
        EXPECT_TRUE(sys_file_name(&n, text));
        return n;
    }

    void write_file(const std::string& path, const uint8_t* bytes, size_t n) {
        made.push_back(path);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes, 1, n, f), n);
        std::fclose(f);
    }

    std::vector<uint8_t> read_file(const std::string& path) {
        // Files read here were made by the savers under test, so they are noted for removal as
        // well.
        made.push_back(path);
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A missing file gives an empty vector, which cannot equal the 768 bytes a caller expects.
        if (!f) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
        return bytes;
    }

    bool exists(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    }

    std::vector<std::string> made;
};

// Two pointers in braces select the vector's iterator constructor, so this copies the whole
// palette.
std::vector<uint8_t> bytes_of(const Palette& p) { return {p.rgb, p.rgb + 768}; }

TEST(BuiltinPalette, HoldsTheRampsTheirEndsAndTheExceptions) {
    struct Case {
        int entry;
        uint8_t r, g, b;
    };
    // A sample of entries, many in pairs where a ramp begins and ends, such as 13 with green 10
    // and 23 with green 60. Entries not listed are held only to the 0-63 limit by the last loop.
    const Case cases[] = {
        {0, 0, 0, 0},        {1, 63, 63, 63},     {2, 8, 0, 7},        {12, 58, 0, 27},
        {13, 0, 10, 0},      {23, 0, 60, 0},      {24, 0, 0, 20},      {34, 0, 0, 60},
        {35, 8, 8, 3},       {45, 58, 58, 33},    {46, 10, 0, 10},     {56, 60, 0, 60},
        {57, 0, 10, 10},     {67, 0, 60, 60},     {68, 4, 4, 4},       {69, 15, 15, 15},
        {78, 60, 60, 60},    {79, 20, 15, 10},    {85, 50, 45, 40},    {86, 55, 50, 40},
        {87, 60, 55, 50},    {96, 50, 55, 60},    {104, 55, 45, 40},   {112, 55, 45, 55},
        {113, 60, 55, 60},   {122, 60, 50, 55},   {131, 55, 50, 60},   {132, 24, 20, 16},
        {141, 53, 49, 45},   {142, 59, 55, 51},   {143, 63, 59, 55},   {144, 63, 15, 15},
        {148, 63, 39, 39},   {149, 63, 44, 39},   {150, 63, 51, 51},   {151, 63, 57, 57},
        {159, 63, 55, 40},   {166, 50, 60, 40},   {167, 55, 63, 45},   {168, 34, 30, 38},
        {175, 59, 55, 63},   {176, 0, 63, 63},    {182, 0, 63, 24},    {183, 0, 63, 30},
        {184, 10, 15, 25},   {185, 10, 20, 30},   {186, 14, 24, 34},   {191, 34, 44, 54},
        {198, 0, 45, 40},    {199, 0, 50, 44},    {207, 54, 40, 40},   {215, 34, 44, 44},
        {223, 50, 60, 63},   {231, 62, 62, 0},    {238, 52, 52, 47},   {239, 60, 56, 52},
        {240, 56, 40, 32},   {248, 20, 16, 12},   {249, 28, 24, 20},   {251, 44, 40, 36},
        {252, 23, 33, 43},   {255, 20, 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry_of(pal_builtin, c.entry), (std::vector<uint8_t>{c.r, c.g, c.b})) << c.entry;
    for (uint8_t v : pal_builtin.rgb) ASSERT_LE(v, 63);
}

TEST_F(PaletteFileTest, AMissingFileShowsAndKeepsTheBuiltinPalette) {
    // A file left by an earlier run would make the load succeed.
    std::remove("paltest_missing.pal");
    pal_current = distinct_palette(1);
    FileName n = name("paltest_missing");
    // The status reports the failure although a full palette is shown, so a caller can tell the
    // fallback from a loaded file.
    EXPECT_EQ(pal_load(&n), LOAD_NOT_OPENED);
    EXPECT_STREQ(n.text, "paltest_missing.pal");
    EXPECT_EQ(bytes_of(pal_current), bytes_of(pal_builtin));
    EXPECT_EQ(bytes_of(dac_now()), bytes_of(pal_builtin));
    EXPECT_EQ(entry_of(dac_now(), 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(entry_of(dac_now(), 1), (std::vector<uint8_t>{63, 63, 63}));
}

TEST_F(PaletteFileTest, AShortFileReplacesItsFirstBytesAndTheWholePaletteIsShown) {
    Palette file = distinct_palette(2);
    // 300 bytes are entries 0 to 99; the other 468 bytes must stay as they were in pal_current.
    write_file("paltest_short.pal", file.rgb, 300);
    Palette before = distinct_palette(3);
    pal_current = before;
    uint64_t dac_writes = pc_counters()->dac_writes;
    FileName n = name("paltest_short");
    pal_load(&n);
    EXPECT_EQ(0, std::memcmp(pal_current.rgb, file.rgb, 300));
    EXPECT_EQ(0, std::memcmp(pal_current.rgb + 300, before.rgb + 300, 468));
    EXPECT_EQ(pc_counters()->dac_writes - dac_writes, 768u);
    EXPECT_EQ(bytes_of(dac_now()), bytes_of(pal_current));
}

TEST_F(PaletteFileTest, SaveThenLoadRestoresTheCurrentPalette) {
    Palette saved = distinct_palette(4);
    pal_current = saved;
    FileName n = name("paltest_round");
    EXPECT_EQ(pal_save(&n), SAVE_OK);
    EXPECT_STREQ(n.text, "paltest_round.pal");
    EXPECT_EQ(read_file("paltest_round.pal"), bytes_of(saved));
    // A different palette goes in first, so that only the file can bring the saved one back. The
    // name already ends in ".pal" from the save and must not be given a second ending.
    pal_current = distinct_palette(5);
    EXPECT_EQ(pal_load(&n), LOAD_OK);
    EXPECT_EQ(bytes_of(pal_current), bytes_of(saved));
    EXPECT_EQ(bytes_of(dac_now()), bytes_of(saved));

    // An existing file is replaced, not appended to.
    pal_current = distinct_palette(6);
    pal_save(&n);
    EXPECT_EQ(read_file("paltest_round.pal"), bytes_of(distinct_palette(6)));
}

TEST_F(PaletteFileTest, CallerBuffersRoundTripWithoutTouchingTheDisplay) {
    Palette shown = distinct_palette(7);
    show(shown);
    Palette mine = distinct_palette(8);
    FileName n = name("paltest_buffer");
    EXPECT_EQ(pal_save_from(&n, &mine), SAVE_OK);
    EXPECT_EQ(read_file("paltest_buffer.pal"), bytes_of(mine));
    Palette back{};
    FileName again = name("paltest_buffer");
    EXPECT_EQ(pal_load_into(&again, &back), LOAD_OK);
    EXPECT_STREQ(again.text, "paltest_buffer.pal");
    EXPECT_EQ(bytes_of(back), bytes_of(mine));
    EXPECT_EQ(bytes_of(pal_current), bytes_of(shown));
    EXPECT_EQ(bytes_of(dac_now()), bytes_of(shown));
}

TEST_F(PaletteFileTest, LoadIntoOfAMissingFileLeavesTheBufferAndDacAlone) {
    std::remove("paltest_none.pal");
    Palette shown = distinct_palette(9);
    show(shown);
    Palette mine = distinct_palette(10);
    FileName n = name("paltest_none");
    uint64_t dac_writes = pc_counters()->dac_writes;
    // Unlike pal_load, this does not fall back to the built-in palette: the caller's buffer keeps
    // what it held.
    EXPECT_EQ(pal_load_into(&n, &mine), LOAD_NOT_OPENED);
    EXPECT_EQ(bytes_of(mine), bytes_of(distinct_palette(10)));
    EXPECT_EQ(pc_counters()->dac_writes, dac_writes);
    EXPECT_EQ(bytes_of(pal_current), bytes_of(shown));
}

TEST_F(PaletteFileTest, ANameWithADotAnywhereIsUsedAsItStands) {
    Palette file = distinct_palette(11);
    write_file("paltest_colors.dat", file.rgb, 768);
    write_file("paltest_plain", file.rgb, 768);
    // In the second name the only dot belongs to the folder part, yet it still stops ".pal" from
    // being added.
    for (const char* text : {"paltest_colors.dat", "./paltest_plain"}) {
        SCOPED_TRACE(text);
        // Clearing pal_current makes each round prove its own load, as both files hold the same
        // bytes.
        pal_current = Palette{};
        FileName n = name(text);
        pal_load(&n);
        EXPECT_STREQ(n.text, text);
        EXPECT_EQ(bytes_of(pal_current), bytes_of(file));
    }
}

// A name with no room for ".pal" is never completed past its buffer; it
// counts as a file that cannot be opened or created.
TEST_F(PaletteFileTest, ANameWithNoRoomForTheExtensionCountsAsMissing) {
    // With its terminating zero this text leaves one byte of the buffer free, while ".pal" needs
    // four.
    std::string text(FILE_NAME_CAPACITY - 2, 'p');
    Palette file = distinct_palette(12);
    // A file does exist under the bare name, so a loader that opened the uncompleted name would
    // show this palette instead of the built-in one.
    write_file(text, file.rgb, 768);
    FileName n = name(text.c_str());
    pal_load(&n);
    EXPECT_EQ(std::string(n.text), text);
    EXPECT_EQ(bytes_of(pal_current), bytes_of(pal_builtin));
    EXPECT_EQ(bytes_of(dac_now()), bytes_of(pal_builtin));

    Palette mine = distinct_palette(13);
    pal_load_into(&n, &mine);
    EXPECT_EQ(bytes_of(mine), bytes_of(distinct_palette(13)));

    // The file must be gone before the saves, or the check that they create nothing would find
    // this one.
    std::remove(text.c_str());
    EXPECT_EQ(pal_save(&n), SAVE_NOT_CREATED);
    EXPECT_EQ(pal_save_from(&n, &mine), SAVE_NOT_CREATED);
    EXPECT_FALSE(exists(text));
    EXPECT_EQ(std::string(n.text), text);
}

// A folder that is not there, and a disk that fills up after 100 bytes: the
// savers say which, no unfinished file is left for a load to take as whole,
// and the palettes in memory are as they were.
TEST_F(PaletteFileTest, SaversReportAFileThatCannotBeMadeOrFilled) {
    Palette mine = distinct_palette(14);
    pal_current = distinct_palette(15);
    FileName nowhere = name("paltest_no_folder/p");
    EXPECT_EQ(pal_save(&nowhere), SAVE_NOT_CREATED);
    EXPECT_EQ(pal_save_from(&nowhere, &mine), SAVE_NOT_CREATED);

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    struct rlimit small = {100, old.rlim_max};
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the savers can report.
    signal(SIGXFSZ, SIG_IGN);
    FileName a = name("paltest_full_a"), b = name("paltest_full_b");
    // Noted by hand, so that TearDown clears them should a saver leave one behind.
    made.push_back("paltest_full_a.pal");
    made.push_back("paltest_full_b.pal");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and judged only after the limit is lifted, because it holds for the
    // whole process and could also cut off a test report written to a file.
    uint8_t current_status = pal_save(&a);
    uint8_t buffer_status = pal_save_from(&b, &mine);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(current_status, SAVE_WRITE_FAILED);
    EXPECT_EQ(buffer_status, SAVE_WRITE_FAILED);
    EXPECT_FALSE(exists("paltest_full_a.pal"));
    EXPECT_FALSE(exists("paltest_full_b.pal"));
    EXPECT_EQ(bytes_of(pal_current), bytes_of(distinct_palette(15)));
    EXPECT_EQ(bytes_of(mine), bytes_of(distinct_palette(14)));
}

}  // namespace
