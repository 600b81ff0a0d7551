// Prints its command line, one argument a line, and lines ended each way:
// "\n" and "\r\n" must both reach DOS as CR LF.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

#include <cstdio>
#include <cstring>

namespace {

int s_argc;
char** s_argv;

void run() {
    char line[96];
    std::snprintf(line, sizeof line, "%d arguments\n", s_argc);
    pc_console_write(line);
    // argv[0] is the program's path, which ends in its name.
    const char* name = std::strrchr(s_argv[0], '\\');
    pc_console_write(name ? name + 1 : s_argv[0]);
    pc_console_write("\n");
    for (int i = 1; i < s_argc; ++i) {
        std::snprintf(line, sizeof line, "[%s]\n", s_argv[i]);
        pc_console_write(line);
    }
    pc_console_write(s_argv[s_argc] == nullptr ? "ends in null\n" : "no null at the end\n");
    pc_console_write("bare\nafter cr\r\n\nlast");
}

}  // namespace

int main(int argc, char** argv) {
    s_argc = argc;
    s_argv = argv;
    return host_main(argc, argv, "lines", run);
}
