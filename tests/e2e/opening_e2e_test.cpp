// The opening seen in the frames: the figure bounces at column 140 until
// Space, gestures, moves off to the right and falls to the bottom edge.
#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr int FIGURE_COLUMN = 140;
constexpr int FIGURE_FIRST = 25;
constexpr int FIGURE_PICTURES = 7;

struct FigureSeen {
    int row = -1;
    int sprite = -1;
};

// The figure in one of its pictures at column x; row -1 when not seen.
FigureSeen figure_at(const GameArt& art, const Picture& p, int sprite_first, int sprite_last, int x) {
    for (int row = 40; row < 200; ++row) {
        for (int s = sprite_first; s <= sprite_last; ++s) {
            if (sprite_seen(art, p, s, x, row)) return FigureSeen{row, s};
        }
    }
    return FigureSeen{};
}

int figure_row(const GameArt& art, const Picture& p, int sprite_first, int sprite_last, int x) {
    return figure_at(art, p, sprite_first, sprite_last, x).row;
}

struct Bounce {
    unsigned long long picture;
    int row;
    int sprite;
};

struct Fall {
    int frames = 0;
    int first_row = -1;
    int last_row = -1;
};

}  // namespace

class OpeningE2eTest : public GameE2eTest {
protected:
    // Pictures of the bouncing phase, with the figure's row and picture.
    std::vector<Bounce> bounce_rows() {
        GameRunSetup s;
        s.keys = key_line(4000, "down", "Esc");
        s.frames = true;
        GameRun r = run(s);
        std::vector<Bounce> rows;
        for (unsigned long long n : pictures(r)) {
            FigureSeen f = figure_at(art, picture(r, n), FIGURE_FIRST, FIGURE_FIRST + 3, FIGURE_COLUMN);
            if (f.row >= 0) rows.push_back({n, f.row, f.sprite});
        }
        return rows;
    }

    // The middle picture of the first run of pictures at row (its index in
    // rows).
    size_t middle_at_row(const std::vector<Bounce>& rows, int row) {
        size_t first = 0;
        while (first < rows.size() && rows[first].row != row) ++first;
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1].row == row &&
               rows[last + 1].picture == rows[last].picture + 1) {
            ++last;
        }
        EXPECT_LT(first, rows.size()) << "the figure never reached row " << row;
        return first < rows.size() ? (first + last) / 2 : 0;
    }

    // Plays the opening with Space seen at the top of the frame of picture
    // n, and measures the fall at column 170.
    Fall fall_after_space_at(unsigned long long n) {
        unsigned long long at = key_time_before_retrace(retrace_read_for_picture(n));
        GameRunSetup s;
        s.keys = key_line(at, "down", "Space") + key_line(at + 30, "up", "Space") +
                 key_line(at + 3000, "down", "Esc");
        s.frames = true;
        GameRun r = run(s);
        Fall f;
        for (unsigned long long k : pictures(r)) {
            if (k <= n) continue;
            int row = figure_row(art, picture(r, k), SPRITE_FIGURE_FALL, SPRITE_FIGURE_FALL, 170);
            if (row < 0) continue;
            if (f.frames == 0) f.first_row = row;
            f.last_row = row;
            ++f.frames;
        }
        return f;
    }
};

TEST_F(OpeningE2eTest, BouncesBetweenRows55And110) {
    std::vector<Bounce> rows = bounce_rows();
    ASSERT_GT(rows.size(), 100u);
    int top = 1000, bottom = -1;
    for (const Bounce& r : rows) {
        top = std::min(top, r.row);
        bottom = std::max(bottom, r.row);
    }
    EXPECT_EQ(top, 55);
    EXPECT_EQ(bottom, 110);
}

struct SpaceCase {
    const char* name;
    int row;          // the figure's row when Space is seen
    int fall_frames;  // frames of the falling phase
    int first_row, last_row;
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class OpeningSpaceTest : public OpeningE2eTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(OpeningSpaceTest, FallLengthFollowsTheRowAtSpace) {
    const SpaceCase& c = GetParam();
    std::vector<Bounce> rows = bounce_rows();
    size_t i = middle_at_row(rows, c.row);
    ASSERT_GT(i, 0u);
    Fall f = fall_after_space_at(rows[i].picture);
    EXPECT_EQ(f.frames, c.fall_frames);
    EXPECT_EQ(f.first_row, c.first_row);
    EXPECT_EQ(f.last_row, c.last_row);
}

INSTANTIATE_TEST_SUITE_P(Swing, OpeningSpaceTest,
                         ::testing::Values(SpaceCase{"top", 55, 37, 115, 187},
                                           SpaceCase{"bottom", 110, 9, 170, 186}),
                         [](const ::testing::TestParamInfo<SpaceCase>& i) {
                             return std::string(i.param.name);
                         });

// After Space: the seven gestures at the same place, then 30 frames moving
// one column right and two rows down per frame.
TEST_F(OpeningE2eTest, GesturesThenMovesOff) {
    std::vector<Bounce> rows = bounce_rows();
    size_t i = middle_at_row(rows, 55);
    ASSERT_GT(i, 0u);
    // The last bounce picture stays on screen through the first pause; it
    // must not be the picture the gestures begin with.
    if (rows[i - 1].sprite == 27) ++i;
    unsigned long long n = rows[i].picture;
    unsigned long long at = key_time_before_retrace(retrace_read_for_picture(n));
    GameRunSetup s;
    s.keys = key_line(at, "tap", "Space") + key_line(at + 3000, "down", "Esc");
    s.frames = true;
    GameRun r = run(s);
    std::vector<int> gesture_pictures;
    std::vector<std::pair<int, int>> moving;  // column, row
    int last_gesture = rows[i - 1].sprite;
    for (unsigned long long k : pictures(r)) {
        if (k <= n) continue;
        Picture p = picture(r, k);
        for (int sprite = FIGURE_FIRST; sprite < FIGURE_FIRST + FIGURE_PICTURES; ++sprite) {
            if (sprite_seen(art, p, sprite, FIGURE_COLUMN, 55) && sprite != last_gesture) {
                gesture_pictures.push_back(sprite);
                last_gesture = sprite;
            }
        }
        for (int col = FIGURE_COLUMN; col < 170; ++col) {
            int row = figure_row(art, p, SPRITE_FIGURE_FALL, SPRITE_FIGURE_FALL, col);
            if (row >= 0 && (col != FIGURE_COLUMN || row != 55)) moving.push_back({col, row});
        }
    }
    EXPECT_EQ(gesture_pictures, (std::vector<int>{27, 30, 29, 31, 27, 30, 29}));
    ASSERT_EQ(moving.size(), 30u);
    for (size_t i = 0; i < moving.size(); ++i) {
        EXPECT_EQ(moving[i].first, FIGURE_COLUMN + int(i));
        EXPECT_EQ(moving[i].second, 57 + 2 * int(i));
    }
}
