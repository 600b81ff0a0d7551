// A program with files of its own, to see the page's store from inside: it
// reads the data file it came with and the count of its runs it keeps in
// its folder, writes the count one up and prints both. Built with
// NEEDS_ABSENT_FILE it also asks for a data file it did not come with; built
// with LOSES_FOLDER (the program's folder) it takes no data and removes its
// folder before host_main, as if the page had lost it. Its end note names
// the count it wrote, for the page's end.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>
#include <bumvga/host/end_note.h>
#include <unistd.h>

#include <string>

namespace {

#if defined(NEEDS_ABSENT_FILE)
constexpr const char* DATA_FILES[] = {"shipped.txt", "absent.txt", nullptr};
#elif defined(LOSES_FOLDER)
constexpr const char* DATA_FILES[] = {nullptr};
#else
constexpr const char* DATA_FILES[] = {"shipped.txt", nullptr};
#endif

// The file's first bytes, up to size - 1, as a string; empty when it is not there.
void read_text(const char* name, char* out, uint16_t size) {
    out[0] = 0;
    int h = pc_file_open(name, PC_FILE_READ);
    if (h < 0) return;
    int32_t n = pc_file_read(h, out, uint16_t(size - 1));
    out[n > 0 ? n : 0] = 0;
    pc_file_close(h);
}

void run() {
    char shipped[64], runs_text[16];
    read_text("shipped.txt", shipped, sizeof shipped);
    read_text("runs.txt", runs_text, sizeof runs_text);
    int runs = 0;
    for (const char* c = runs_text; *c >= '0' && *c <= '9'; ++c) runs = runs * 10 + (*c - '0');
    ++runs;
    char digits[16];
    int n = 0;
    for (int r = runs; r > 0; r /= 10) digits[n++] = char('0' + r % 10);
    char text[16];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    if (!pc_file_save("runs.txt", text, uint16_t(n))) pc_exit(1);
    pc_console_write("shipped: ");
    pc_console_write(shipped);
    pc_console_write("runs: ");
    pc_console_write(text);
    pc_console_write("\n");
    pc_exit(0);
}

// The console's "runs: N" line and a second line, for the page to join.
std::string end_note(const std::string&, const std::string& console) {
    size_t at = console.rfind("runs: ");
    if (at == std::string::npos) return "";
    return console.substr(at, console.find('\n', at) - at) + "\nkept";
}

constexpr HostEndNote END_NOTE = {nullptr, end_note};

}  // namespace

int main(int argc, char** argv) {
    host_set_program_files("store_program", DATA_FILES);
    host_set_end_note(&END_NOTE);
#ifdef LOSES_FOLDER
    if (rmdir(LOSES_FOLDER) != 0) return 1;
#endif
    return host_main(argc, argv, "store_program", run);
}
