/*
 * Starts a child process with its output sent to two files in a scratch directory, waits for it,
 * then reads the files back. Files rather than pipes mean that a child with much to say cannot
 * block on a full pipe while the parent waits. The helpers for temporary directories and whole
 * files serve the tests directly too.
 */
#include "tests/host/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ProgramRun run_program(const std::vector<std::string>& args, const std::string& dir) {
    std::string scratch = make_temp_dir("run");
    std::string out_path = scratch + "/out", err_path = scratch + "/err";
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Empties the stdio buffers, so the child does not inherit a copy of unwritten output.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit, so the parent's exit handlers and buffers are not run a
        // second time. Status 127 means it never became the program.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        // The directory changes before execv, so a relative args[0] is looked up from dir. No
        // search of PATH is made.
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    int wstatus = 0;
    // A child killed by a signal fails WIFEXITED and keeps the status -1.
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        run.status = WEXITSTATUS(wstatus);
    }
    run.out = slurp_file(out_path);
    run.err = slurp_file(err_path);
    std::filesystem::remove_all(scratch);
    return run;
}

std::string make_temp_dir(const char* tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bum-host-").string() + tag + "-XXXXXX";
    // mkdtemp writes the name it chose over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

void write_text_file(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed when the statement ends, so a child started next can read
    // the text.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text.
std::string slurp_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
