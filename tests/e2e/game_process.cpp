/*
 * Runs the game as a child process in a prepared directory and gathers its exit status and output.
 * Everything the child needs is written, and its permissions set, before the fork, because the
 * child may give up its rights or find the directory closed to writing. The directory outlives the
 * run so that callers can inspect it, and must be removed with game_dir_cleanup. Two helpers at
 * the end convert between retraces, key times and picture numbers.
 */
#include "tests/e2e/game_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/standin/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

// Runs in the forked child and never returns. It leaves by _exit, so the parent's exit handlers
// and buffered output are not run a second time there. Codes 120 to 123 tell which step failed and
// reach the test as the exit status.
[[noreturn]] void exec_game(const std::string& dir, const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, bool unprivileged) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    // putenv keeps the pointer itself, so the strings must live until execv; they belong to the
    // caller's setup, which does.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    // Opened by relative name, hence after chdir, and while the child still has its full rights.
    // There is no O_CREAT: the files must already exist.
    int out = open("stdout.txt", O_WRONLY | O_TRUNC);
    int err = open("stderr.txt", O_WRONLY | O_TRUNC);
    if (out < 0 || err < 0) _exit(121);
    dup2(out, 1);
    dup2(err, 2);
    if (unprivileged && geteuid() == 0) {
        // The user id goes last, since after giving up root the process could no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(122);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(123);
}

}  // namespace

std::string game_dir_create() {
    std::string pattern = (fs::temp_directory_path() / "bumtor-run-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern is the real path from here on.
    if (!mkdtemp(pattern.data())) return "";
    for (const char* name : {"bumtor.spr", "buback.pcx"}) {
        fs::copy_file(fs::path(GAME_DATA_DIR) / name, fs::path(pattern) / name);
    }
    return pattern;
}

void game_dir_cleanup(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    // A run with dir_writable false took away write permission, without which the entries could
    // not be deleted. Errors go to ec, so clean-up does not throw.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
}

GameRun game_run_in(const std::string& dir, const GameRunSetup& setup) {
    GameRun run;
    run.dir = dir;
    std::vector<std::string> argv = {BUMTOR_EXE};
    // nobody may not be able to reach the build tree (a checkout in a home
    // directory): an unprivileged run starts a copy beside its files.
    if (setup.unprivileged) {
        std::error_code ec;
        fs::copy_file(BUMTOR_EXE, dir + "/bumtor", fs::copy_options::overwrite_existing, ec);
        fs::permissions(dir + "/bumtor", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec, ec);
        // If the copy could not be made, the program in the build tree is started instead.
        if (!ec) argv[0] = dir + "/bumtor";
    }
    if (setup.headless) argv.push_back("--headless");
    if (setup.own_folder) {
        argv.push_back("--folder");
        argv.push_back(".");
    }
    if (!setup.keys.empty()) {
        file_write(dir + "/keys.txt", setup.keys);
        argv.push_back("--keys");
        argv.push_back("keys.txt");
    }
    if (setup.frames) {
        fs::create_directory(dir + "/frames");
        argv.push_back("--frames");
        argv.push_back("frames");
    }
    argv.insert(argv.end(), setup.args.begin(), setup.args.end());
    // A run that never ends is a failure, not a hang.
    argv.push_back("--max-seconds");
    argv.push_back("200");
    // The output files exist before the run, so that a run as nobody, or in
    // a directory it may not write, can still fill them.
    for (const char* name : {"/stdout.txt", "/stderr.txt"}) {
        // Emptying them also clears the output of an earlier run in the same directory.
        file_write(dir + name, "");
        fs::permissions(dir + name, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                        ~fs::perms::others_exec);
    }
    if (setup.frames) fs::permissions(dir + "/frames", fs::perms::all);
    if (setup.unprivileged) {  // whatever the umask, nobody reads what the run needs
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
            fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
            fs::permissions(e.path(), read, fs::perm_options::add, ec);
        }
    }
    // The directory is closed only now, after the last file was created in it. In the other branch
    // it is opened to everyone, because mkdtemp makes it accessible to its owner alone.
    if (!setup.dir_writable) {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    } else if (setup.unprivileged) {
        fs::permissions(dir, fs::perms::all);
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) exec_game(dir, argv, setup.env, setup.unprivileged);
    int status = 0;
    // Without a child to wait for, the result keeps exit_status -1 and empty output.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    // A child ended by a signal also keeps -1, but what it wrote until then is still collected.
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    file_read(dir + "/stdout.txt", &run.out);
    file_read(dir + "/stderr.txt", &run.err);
    return run;
}

GameRun game_run(const GameRunSetup& setup) { return game_run_in(game_dir_create(), setup); }

std::string score_box(int score) {
    char box[64];
    // The score is padded to three places, so 7 gives "|   7  |", and no line end follows the last
    // row.
    std::snprintf(box, sizeof box, "\n________\n|      |\n| %3d  |\n|______|", score);
    return box;
}

// When the file cannot be opened, out keeps its old value.
bool file_read(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool file_write(const std::string& path, const std::string& data) {
    std::ofstream o(path, std::ios::binary);
    o << data;
    return bool(o);
}

unsigned long long key_time_before_retrace(unsigned long long n) {
    // Retrace n starts n whole frames plus the lines before the retrace after time 0. Half a frame
    // is then taken off and the nanoseconds are cut down to whole milliseconds. The arithmetic is
    // unsigned, so even retrace 0 must start at least half a frame in.
    uint64_t start_ns = n * PC_FRAME_NS + uint64_t(PC_VRETRACE_FIRST_LINE) * PC_LINE_NS;
    return (start_ns - PC_FRAME_NS / 2) / 1000000;
}

// Picture N is scanned out after retrace N - 1, which took over the start
// address of the frame that began at retrace N - 2.
unsigned long long retrace_read_for_picture(unsigned long long picture) { return picture - 2; }
