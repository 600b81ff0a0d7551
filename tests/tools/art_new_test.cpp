// bumvga-art new: the project's files with its name and kits filled in, its
// sprite bank as the library reads it, and the names and folders it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/art_fixture.h"

namespace {

// Runs the tool's new command and checks both what it creates and what it refuses. The first test
// makes a project called blaster, looks in its text files for the name and the three kit paths,
// then loads its sprite bank through the library. The second goes through bad names, bad arguments
// and a folder already in use, and checks that nothing is left behind.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ArtTool, NewWritesAProjectForTheThreeKits) {
    ProgramRun run = art({"new", "blaster", "--native-kit", "/k/native", "--dos-kit", "/k/dos", "--web-kit", "/k/web"});
    ASSERT_EQ(run.status, 0) << run.err;
    // folder_names sorts, so the expected list must be in sorted order too, capitals first. An
    // extra file fails the comparison as well.
    EXPECT_EQ(folder_names(at("blaster")),
              (std::vector<std::string>{"CMakeLists.txt", "CMakePresets.json", "README.md", "data", "main.cpp"}));
    EXPECT_EQ(folder_names(at("blaster/data")), std::vector<std::string>{"hero.spr"});
    const std::string presets = text_of(at("blaster/CMakePresets.json"));
    EXPECT_NE(presets.find("\"CMAKE_PREFIX_PATH\": \"/k/native\""), std::string::npos);
    EXPECT_NE(presets.find("\"/k/dos/lib/cmake/bumvga/bumvga-dos-toolchain.cmake\""), std::string::npos);
    EXPECT_NE(presets.find("\"CMAKE_FIND_ROOT_PATH\": \"/k/web\""), std::string::npos);
    const std::string main = text_of(at("blaster/main.cpp"));
    EXPECT_NE(main.find("host_main(argc, argv, \"blaster\", run)"), std::string::npos);
    EXPECT_NE(text_of(at("blaster/CMakeLists.txt")).find("project(blaster LANGUAGES CXX)"), std::string::npos);
    EXPECT_NE(text_of(at("blaster/README.md")).find("build/dos/BLASTER.COM"), std::string::npos);
    // A file that cannot be opened reads as empty and would pass here; the folder listing above is
    // what shows they exist.
    for (const char* file : {"CMakeLists.txt", "CMakePresets.json", "main.cpp", "README.md"})
        EXPECT_EQ(text_of(at(std::string("blaster/") + file)).find('@'), std::string::npos) << file;

    Dac palette{};
    std::vector<LoadedSprite> bank = library_bank(at("blaster/data/hero.spr"), &palette);
    // Stops the test here, since library_bank returns an empty list on failure and bank[0] would
    // then be out of bounds.
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].width, 32);
    EXPECT_EQ(bank[0].height, 32);
    EXPECT_EQ(bank[0].pixels[0], 0);           // clear in the corner
    EXPECT_NE(bank[0].pixels[16 * 32 + 16], 0);  // the face in the middle
    // The backdrop and the text colours main.cpp draws with.
    EXPECT_NE(palette[3 * 1 + 2], 0);
    // Byte 6 is the red of entry 2, at 63, the most a 6-bit component holds.
    EXPECT_EQ(palette[3 * 2], 63);
}

TEST_F(ArtTool, NewRefusesBadNamesAndUsedFolders) {
    std::filesystem::create_directories(at("used"));
    write_text_file(at("used/notes.txt"), "mine\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
        const char* folder;  // must not be there afterwards (or not changed)
    };
    // In the --name row the folder "ok" is itself a valid name, so the refusal must come from a-b,
    // and before the folder is made.
    const Case cases[] = {
        {{"new", "Hello"}, 2, "is not 1-8 of a-z", "Hello"},
        {{"new", "toolongname"}, 2, "is not 1-8 of a-z", "toolongname"},
        {{"new", "9lives"}, 2, "is not 1-8 of a-z", "9lives"},
        {{"new", "ok", "--name", "a-b"}, 2, "is not 1-8 of a-z", "ok"},
        {{"new", "quote", "--dos-kit", "/k/a\"b"}, 2, "has a quote", "quote"},
        {{"new", "one", "two"}, 2, "give one DIR", "one"},
        {{"new", "used"}, 1, "is there and not empty", nullptr},
    };
    for (const Case& c : cases) {
        ProgramRun run = art(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args[1] << ": " << run.err;
        if (c.folder) {
            EXPECT_FALSE(std::filesystem::exists(at(c.folder))) << c.folder;
        }
    }
    // The folder in use must not have gained or lost a file.
    EXPECT_EQ(folder_names(at("used")), std::vector<std::string>{"notes.txt"});
}

}  // namespace
