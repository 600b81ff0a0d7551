// The best score under a hostile system (tests/game/lock_shim.h): a folder
// whose flock is refused, always busy or slow, a save whose fsync outlasts
// the lock wait, and a folder that cannot be read. Many rounds run at once,
// each in a folder of its own; every one must end holding the highest.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "game/best_score_file.h"
#include "game/state.h"
#include "tests/game/game_test_support.h"
#include "tests/game/lock_shim.h"

namespace {

constexpr int ROUNDS = 100;
constexpr uid_t NOBODY = 65534;

struct Game {
    int start_ms;  // after the round starts
    LockShim shim;
};

struct RaceCase {
    const char* name;
    std::vector<Game> games;  // game i scores 10 * (i + 1), unless shuffled
    bool shuffled;            // each round gives the scores out afresh
    mode_t folder_mode;
    int most_seconds;  // for all the rounds together: a wait timed by tries overruns it
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One game saving its best into folder once the round's barrier opens.
pid_t start_game(const Game& g, int best, const std::string& folder, bool other_user, int barrier,
                 int barrier_writer) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    close(barrier_writer);
    char c;
    if (read(barrier, &c, 1) != 0) _exit(3);
    if (g.start_ms) usleep(useconds_t(g.start_ms) * 1000);
    // The unreadable folder is another user's: the superuser reads any.
    if (other_user && geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(4);
    if (chdir(folder.c_str()) != 0) _exit(5);
    lock_shim = g.shim;
    best_score = int16_t(best);
    best_score_save();
    _exit(0);
}

class BestScoreLockTest : public GameTest, public ::testing::WithParamInterface<RaceCase> {};

}  // namespace

TEST_P(BestScoreLockTest, EveryRoundKeepsTheHighest) {
    const RaceCase& c = GetParam();
    std::mt19937 random(29);
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    const bool other_user = (c.folder_mode & S_IRUSR) == 0;
    if (other_user) {
        ASSERT_EQ(chmod(dir_.c_str(), 0711), 0);
    }
    std::vector<pid_t> games;
    std::vector<int> highest(ROUNDS);
    for (int round = 0; round < ROUNDS; ++round) {
        std::string folder = dir_ + "/round" + std::to_string(round);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        // Half the rounds start over a stored best, half in an empty folder.
        if (round % 2) {
            std::ofstream(folder + "/hiscore.dat", std::ios::binary) << '\x01';
            ASSERT_EQ(chmod((folder + "/hiscore.dat").c_str(), 0666), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
        std::vector<int> scores(c.games.size());
        std::iota(scores.begin(), scores.end(), 1);
        if (c.shuffled) std::shuffle(scores.begin(), scores.end(), random);
        for (size_t i = 0; i < c.games.size(); ++i)
            games.push_back(start_game(c.games[i], 10 * scores[i], folder, other_user, barrier[0], barrier[1]));
        highest[size_t(round)] = 10 * int(c.games.size());
    }
    auto start = std::chrono::steady_clock::now();
    close(barrier[1]);
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    auto took = std::chrono::steady_clock::now() - start;
    close(barrier[0]);
    int kept = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        std::string folder = dir_ + "/round" + std::to_string(round);
        chmod(folder.c_str(), 0777);
        kept += read_all(folder + "/hiscore.dat") == std::string(1, char(highest[size_t(round)]));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"hiscore.dat"}) << "round " << round << " left files behind";
    }
    EXPECT_EQ(kept, ROUNDS) << "rounds that kept the highest";
    EXPECT_LT(took, std::chrono::seconds(c.most_seconds));
}

namespace {

LockShim shim(FlockShim flock, int flock_delay_ms = 0, int fsync_delay_ms = 0) {
    return LockShim{flock, flock_delay_ms, fsync_delay_ms};
}

std::vector<Game> alike(int n, LockShim s) { return std::vector<Game>(size_t(n), Game{0, s}); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    HostileSystems, BestScoreLockTest,
    ::testing::Values(
        // The lower game's fsync takes longer than the flock wait; the
        // higher ends half a second after it started saving.
        RaceCase{"save_slower_than_the_wait",
                 {Game{0, shim(FlockShim::real, 0, 3000)}, Game{500, shim(FlockShim::real)}}, false, 0777, 30},
        RaceCase{"flock_refused_two_games", alike(2, shim(FlockShim::refused)), true, 0777, 30},
        RaceCase{"flock_refused_eight_games", alike(8, shim(FlockShim::refused)), true, 0777, 30},
        // Each try takes 20 ms: 2,000 tries would take 40 s.
        RaceCase{"flock_busy_and_slow", alike(4, shim(FlockShim::busy, 20)), true, 0777, 12},
        RaceCase{"folder_unreadable", alike(4, shim(FlockShim::real)), true, 0333, 30}),
    [](const ::testing::TestParamInfo<RaceCase>& i) { return std::string(i.param.name); });
