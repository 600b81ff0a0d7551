// host_main in a browser tab. The page, not a command line, sets the run up
// (host/web/page.h), so the arguments are not read. The program's folder is
// WEB_PROGRAM_FOLDER in the module's file system: the web page kit
// (cmake/web_page.cmake) preloads the data files there and the page's store
// (host/web/page/program_store.js) keeps what the program writes there
// between visits.
#include <unistd.h>

#include <string>

#include "host/session.h"
#include "host/web/page.h"
#include "host/web/web_session.h"

namespace {

// The same folder as the kit's preload and the store's.
constexpr const char* WEB_PROGRAM_FOLDER = "/program";

const char* const* s_data_files = nullptr;

// The files of data_files that are not in the folder, as the stand-in's
// message names them.
std::string missing_files(const char* const* data_files) {
    std::string missing;
    int count = 0;
    for (const char* const* name = data_files; name && *name; ++name) {
        std::string path = std::string(WEB_PROGRAM_FOLDER) + "/" + *name;
        if (access(path.c_str(), R_OK) == 0) continue;
        missing += (count++ ? ", " : "") + std::string(*name);
    }
    if (count == 0) return "";
    return std::string(count == 1 ? "the data file " : "the data files ") + missing +
           (count == 1 ? " is" : " are") + " missing: looked in " + WEB_PROGRAM_FOLDER;
}

}  // namespace

// The folder's name picks the page's store when the page is made (the
// kit's STORE), so only the data files matter here.
void host_set_program_files(const char*, const char* const* data_files) {
    s_data_files = data_files;
}

int host_main(int, const char* const*, const char* program, void (*entry)()) {
    std::string missing = missing_files(s_data_files);
    if (!missing.empty()) {
        web_page_finish((std::string(program) + ": " + missing + "\n").c_str(), HOST_EXIT_DATA);
    }
    host_web_main(WEB_PROGRAM_FOLDER, entry);
}
