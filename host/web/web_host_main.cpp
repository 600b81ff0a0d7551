// host_main in a browser tab. The page, not a command line, sets the run up
// (host/web/page.h), so the arguments are not read. The program's folder is
// BUM_WEB_PROGRAM_FOLDER in the module's file system, named by the web page
// kit (cmake/web_page.cmake), which preloads the data files there and the page's store
// (host/web/page/program_store.js) keeps what the program writes there
// between visits.
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/session.h"
#include "host/web/page.h"
#include "host/web/web_session.h"

namespace {

const char* const* s_data_files = nullptr;

}  // namespace

// The folder's name picks the page's store when the page is made (the
// kit's STORE), so only the data files matter here.
void host_set_program_files(const char*, const char* const* data_files) {
    s_data_files = data_files;
}

int host_main(int, const char* const*, const char* program, void (*entry)()) {
    const std::vector<std::string> folder = {BUM_WEB_PROGRAM_FOLDER};
    std::vector<std::string> missing = host_missing_files(s_data_files, folder);
    if (!missing.empty()) {
        std::string line = std::string(program) + ": " + host_missing_files_line(missing, folder) + "\n";
        web_page_finish(line.c_str(), HOST_EXIT_DATA);
    }
    host_web_main(BUM_WEB_PROGRAM_FOLDER, entry);
}
