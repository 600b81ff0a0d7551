// A program that cannot do without its data file: without NEEDS.DAT in the
// current folder it must not start.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

namespace {
constexpr const char* DATA_FILES[] = {"NEEDS.DAT", nullptr};

void run() { pc_console_write("started\n"); }
}  // namespace

int main(int argc, char** argv) {
    host_set_program_files("needs", DATA_FILES);
    return host_main(argc, argv, "needs", run);
}
