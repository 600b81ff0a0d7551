// Where the machine's file names lead when the host gives the program a
// folder of its own and a folder of data beside it.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/standin/machine.h"
#include "platform/pc.h"
#include "tests/support/machine_fixture.h"

namespace {

class FileFoldersTest : public MachineTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bum-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        own_ = root_ + "/own";
        data_ = root_ + "/data";
        ASSERT_EQ(std::system(("mkdir '" + own_ + "' '" + data_ + "'").c_str()), 0);
        PcConfig config;
        config.dos_dir = own_.c_str();
        config.data_dir = data_.c_str();
        power_on(config);
    }
    void TearDown() override {
        power_on(PcConfig{});
        ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0);
    }
    static void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const char* name, int mode) {
        int h = pc_file_open(name, mode);
        if (h < 0) return "(none)";
        char buf[64] = {};
        int32_t n = pc_file_read(h, buf, sizeof buf - 1);
        pc_file_close(h);
        return n < 0 ? "(error)" : std::string(buf, size_t(n));
    }
    std::string root_, own_, data_;
};

TEST_F(FileFoldersTest, ReadingFallsBackToTheDataFolderAndNothingElseDoes) {
    put(data_ + "/pictures.spr", "from data");
    EXPECT_EQ(read("pictures.spr", PC_FILE_READ), "from data");
    // Opening for update or creating is the program's own folder's business.
    EXPECT_EQ(read("pictures.spr", PC_FILE_UPDATE), "(none)");
    int h = pc_file_open("pictures.spr", PC_FILE_CREATE);
    ASSERT_GE(h, 0);
    ASSERT_EQ(pc_file_write(h, "own", 3), 3);
    ASSERT_TRUE(pc_file_close(h));
    // The program's own copy now comes first; the data folder's is untouched.
    EXPECT_EQ(read("pictures.spr", PC_FILE_READ), "own");
    std::ifstream kept(data_ + "/pictures.spr");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "from data");
    EXPECT_FALSE(pc_dos_delete_file("pictures.spr"));
    EXPECT_EQ(access((own_ + "/pictures.spr").c_str(), F_OK), -1);
    EXPECT_EQ(access((data_ + "/pictures.spr").c_str(), F_OK), 0);
    EXPECT_EQ(read("missing.pcx", PC_FILE_READ), "(none)");
}

TEST_F(FileFoldersTest, ANameWithAHostFolderOfItsOwnIsTakenAsItIs) {
    put(root_ + "/elsewhere.pal", "direct");
    EXPECT_EQ(read((root_ + "/elsewhere.pal").c_str(), PC_FILE_READ), "direct");
}

}  // namespace
