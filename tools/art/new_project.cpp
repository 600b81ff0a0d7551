// bumvga-art new DIR: a project for the three machines, with presets that
// name the kits, a main that shows text and a sprite, and its data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <unistd.h>

#include "tools/art/art.h"
#include "tools/art/commands.h"
#include "tools/art/library_files.h"
#include "tools/art/new_project_files.h"

namespace fs = std::filesystem;

namespace {

// Where the DOS and web kits go when their installs are given no prefix
// (cmake/package.cmake, cmake/dos-package.cmake).
constexpr const char* DEFAULT_DOS_KIT = "/opt/bumvga-dos";
constexpr const char* DEFAULT_WEB_KIT = "/opt/bumvga-web";

// The hero's colours, the bank's palette (6-bit): the program's text uses 2
// and 3 on the backdrop, 1.
constexpr uint8_t HERO_PALETTE[][3] = {
    {0, 0, 0}, {4, 8, 28}, {63, 63, 63}, {44, 48, 56}, {63, 52, 8}, {40, 24, 0}, {12, 6, 2}, {58, 12, 14},
};
constexpr int HERO_SIZE = 32;

// A round face: a dark rim, a shaded body, two eyes and a smile; colour 0
// (clear) outside.
uint8_t hero_pixel(int x, int y) {
    const int dx = 2 * x + 1 - HERO_SIZE, dy = 2 * y + 1 - HERO_SIZE;  // doubled, from the centre
    const int d = dx * dx + dy * dy;
    if (d > 30 * 30) return 0;
    if (d > 27 * 27) return 5;
    const int eye_y = dy + 8;
    if (eye_y * eye_y + (dx - 10) * (dx - 10) < 16 || eye_y * eye_y + (dx + 10) * (dx + 10) < 16) return 6;
    const int smile = dx * dx + (dy - 2) * (dy - 2);
    if (dy > 6 && smile > 14 * 14 && smile < 18 * 18) return 7;
    return dx + dy < -18 ? 2 : 4;
}

BankFile hero_bank() {
    BankFile bank;
    for (size_t i = 0; i < sizeof HERO_PALETTE / sizeof HERO_PALETTE[0]; ++i)
        for (int c = 0; c < 3; ++c) bank.palette[3 * i + c] = HERO_PALETTE[i][c];
    BankSprite hero;
    hero.image.width = hero.image.height = HERO_SIZE;
    for (int y = 0; y < HERO_SIZE; ++y)
        for (int x = 0; x < HERO_SIZE; ++x) hero.image.pixels.push_back(hero_pixel(x, y));
    bank.sprites.push_back(hero);
    return bank;
}

// The prefix the running tool was installed to: bin/.. of its own file.
std::string own_prefix() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return self.parent_path().parent_path().lexically_normal().string();
}

std::string filled(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// A name that is a C identifier, a CMake target and a DOS 8.3 file name.
bool good_name(const std::string& name) {
    if (name.empty() || name.size() > 8 || !(name[0] >= 'a' && name[0] <= 'z')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Paths go into JSON and CMake strings as they are.
bool plain_path(const std::string& path) {
    return !path.empty() && path[0] == '/' && path.find_first_of("\"\\$;\n") == std::string::npos;
}

}  // namespace

int art_new(const Args& args) {
    std::string name, native = own_prefix(), dos = DEFAULT_DOS_KIT, web = DEFAULT_WEB_KIT;
    Args plain = art_parse_options("new", args,
                                   {{"--name", true, [&](const std::string& v) { name = v; }},
                                    {"--native-kit", true, [&](const std::string& v) { native = v; }},
                                    {"--dos-kit", true, [&](const std::string& v) { dos = v; }},
                                    {"--web-kit", true, [&](const std::string& v) { web = v; }}});
    if (plain.size() != 1) art_usage("new: give one DIR (see --help)");
    const fs::path dir = fs::absolute(plain[0]).lexically_normal();
    if (name.empty()) name = dir.filename().string();
    if (!good_name(name))
        art_usage("new: the name '" + name + "' is not 1-8 of a-z, 0-9 and _ starting with a letter " +
                  "(a DOS file name and a C name); give one with --name");
    for (std::string* kit : {&native, &dos, &web}) {
        *kit = fs::absolute(*kit).lexically_normal().string();
        if (!plain_path(*kit)) art_usage("new: the kit folder '" + *kit + "' has a quote, $, ; or \\ in it");
    }
    std::error_code error;
    if (fs::exists(dir, error) && !fs::is_empty(dir, error))
        art_fail(dir.string() + " is there and not empty: a new project goes in a new folder");
    if (!fs::create_directories(dir / "data", error) && error)
        art_fail("cannot make " + (dir / "data").string() + ": " + error.message());

    std::string upper = name;
    for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    size_t count = 0;
    const NewProjectFile* files = new_project_files(&count);
    for (size_t i = 0; i < count; ++i) {
        std::string text = files[i].text;
        text = filled(text, "@NAME_UPPER@", upper);
        text = filled(text, "@NAME@", name);
        text = filled(text, "@NATIVE_KIT@", native);
        text = filled(text, "@DOS_KIT@", dos);
        text = filled(text, "@WEB_KIT@", web);
        art_publish((dir / files[i].path).string(), std::vector<uint8_t>(text.begin(), text.end()));
    }
    library_start();
    library_save_bank((dir / "data" / "hero.spr").string(), hero_bank());

    std::printf("%s: a project for the stand-in PC, DOS and the web\n", dir.c_str());
    std::printf("  cd %s && cmake --workflow --preset linux   # or dos, or web\n", dir.c_str());
    for (const auto& [machine, kit, probe] :
         {std::tuple{"stand-in", native, "/lib/cmake/bumvga/bumvgaConfig.cmake"},
          std::tuple{"DOS", dos, "/lib/cmake/bumvga/bumvga-dos-toolchain.cmake"},
          std::tuple{"web", web, "/lib/cmake/bumvga/bumvgaWebPage.cmake"}})
        if (access((kit + probe).c_str(), R_OK) != 0)
            std::printf("  note: no %s kit in %s yet (install it there, or change CMakePresets.json)\n",
                        machine, kit.c_str());
    return 0;
}
