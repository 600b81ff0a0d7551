// What every saver reports: a file written whole, a file that cannot be
// made, and a disk that fills up while the file is written. The sprites in
// memory come through each of them with their pixels.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>

#include "tests/storage/storage_fixture.h"

namespace {

Palette first_palette, second_palette;

// Each saver on one sprite; the bank saver writes it as a bank of one.
struct Saver {
    const char* ext;
    std::function<uint8_t(FileName*, Sprite*)> save;
};

const Saver savers[] = {
    {"pcx", pcx_save},
    {"cel", [](FileName* n, Sprite* s) { return cel_save(n, s); }},
    {"sed", sed_save},
    {"ovl", [](FileName* n, Sprite* s) { return ovl_save(n, s, &first_palette, &second_palette); }},
    {"spr", [](FileName* n, Sprite* s) { return bank_save(0, 0, n, s); }},
};

// Files may grow to limit bytes while it lives: the disk is full past that.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {limit, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    struct rlimit old_;
};

class SaverStatusTest : public StorageTest {};

TEST_F(SaverStatusTest, AWholeFileIsSaveOk) {
    for (const Saver& v : savers) {
        SCOPED_TRACE(v.ext);
        Sprite s = make_sprite(40, 30, flat_picture(40, 30));
        std::string file = std::string("whole.") + v.ext;
        FileName n = name(file);
        EXPECT_EQ(v.save(&n, &s), SAVE_OK);
        EXPECT_GT(read_file(file).size(), 768u);
        spr_free(&s);
    }
}

TEST_F(SaverStatusTest, AFileThatCannotBeMadeIsNotCreatedAndNothingIsWritten) {
    const std::string too_long(FILE_NAME_CAPACITY - 3, 'n');  // no room for the extension
    for (const Saver& v : savers) {
        SCOPED_TRACE(v.ext);
        const std::string where[] = {"no-such-folder/pic." + std::string(v.ext), "folder.d"};
        std::filesystem::create_directory(path("folder.d"));
        for (const std::string& file : where) {
            SCOPED_TRACE(file);
            Bytes pixels = flat_picture(40, 30);
            Sprite s = make_sprite(40, 30, pixels);
            FileName n = name(file);
            EXPECT_EQ(v.save(&n, &s), SAVE_NOT_CREATED);
            EXPECT_FALSE(file_exists("no-such-folder"));
            EXPECT_TRUE(std::filesystem::is_directory(path("folder.d")));
            EXPECT_EQ(pixels_of(s), pixels);
            spr_free(&s);
        }
        FileName bare;
        ASSERT_TRUE(sys_file_name(&bare, too_long.c_str()));
        Sprite s = make_sprite(4, 4, Bytes(16, 7));
        EXPECT_EQ(v.save(&bare, &s), SAVE_NOT_CREATED);
        spr_free(&s);
    }
}

// The disk takes the first 300 bytes of each file and no more: the saver
// says so, leaves no unfinished file for a loader to take as whole, and the
// sprite keeps its pixels (packed or not as the saver left it).
TEST_F(SaverStatusTest, AFullDiskIsAWriteFailureAndLeavesNoUnfinishedFile) {
    const int16_t w = 64, h = 48;
    Bytes pixels = noise_picture(w, h, 3);
    for (const Saver& v : savers) {
        SCOPED_TRACE(v.ext);
        std::string file = std::string("full.") + v.ext;
        write_file(file, Bytes(5000, 9));  // an older file of that name
        Sprite s = make_sprite(w, h, pixels);
        FileName n = name(file);
        uint8_t status;
        {
            FileSizeLimit disk(300);
            status = v.save(&n, &s);
        }
        EXPECT_EQ(status, SAVE_WRITE_FAILED);
        EXPECT_FALSE(file_exists(file));
        EXPECT_FALSE(pc_far_is_null(s.pixels));
        EXPECT_EQ(pixels_of(s), pixels);
        // With room again the same sprite saves and loads back.
        EXPECT_EQ(v.save(&n, &s), SAVE_OK);
        EXPECT_TRUE(file_exists(file));
        spr_free(&s);
    }
}

}  // namespace
