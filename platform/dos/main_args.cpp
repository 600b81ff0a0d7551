// A program's main may take its command line: int main(int argc, char**
// argv). The start-up code calls int main(); a program that defines that
// form gets it, and this file is not linked in. Otherwise the weak one here
// splits DOS's command tail into argv and calls main(argc, argv).
//
// argv[0] is the program's path as DOS 3 and later give it after the
// environment; the words after it are split at blanks, and a pair of double
// quotes keeps blanks inside a word. The strings live on the stack below
// main, which they outlive no call of.
#include "platform/dos/internal.h"

int main(int argc, char** argv);

namespace {

constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t PSP_TAIL = 0x80;  // length byte, then the text up to CR
constexpr int PATH_MAX_BYTES = 80;
constexpr int TAIL_MAX_BYTES = 127;
constexpr int ARGS_MAX = TAIL_MAX_BYTES / 2 + 2;  // words of one letter and a blank each, argv[0], null

// The program's path after the environment's strings and the count word
// that follows them; empty where DOS gives none.
void program_path(char* out) {
    FarPtr env{pc_peek16(FarPtr{pc_dos_psp, PSP_ENVIRONMENT}), 0};
    int n = 0;
    if (env.seg != 0) {
        while (env.off < 0x8000 && (pc_peek8(env) != 0 || pc_peek8(pc_far_add(env, 1)) != 0)) ++env.off;
        if (env.off < 0x8000 && pc_peek16(pc_far_add(env, 2)) >= 1) {
            FarPtr p = pc_far_add(env, 4);
            for (uint8_t c; n < PATH_MAX_BYTES - 1 && (c = pc_peek8(pc_far_add(p, n))) != 0; ++n) out[n] = char(c);
        }
    }
    out[n] = '\0';
}

// Splits the command tail, copied into text, into argv from argv[1] on.
int split_tail(char* text, char** argv) {
    FarPtr tail{pc_dos_psp, PSP_TAIL};
    int length = pc_peek8(tail);
    if (length > TAIL_MAX_BYTES) length = TAIL_MAX_BYTES;
    int argc = 1, out = 0;
    bool in_word = false, quoted = false;
    for (int i = 1; i <= length; ++i) {
        char c = char(pc_peek8(pc_far_add(tail, i)));
        if (c == '\r') break;
        bool blank = !quoted && (c == ' ' || c == '\t');
        if (blank) {
            if (in_word) text[out++] = '\0';
            in_word = false;
            continue;
        }
        if (!in_word) argv[argc++] = text + out;
        in_word = true;
        if (c == '"') quoted = !quoted;
        else text[out++] = c;
    }
    text[out] = '\0';
    argv[argc] = nullptr;
    return argc;
}

}  // namespace

[[gnu::weak]] int main() {
    char path[PATH_MAX_BYTES];
    char text[TAIL_MAX_BYTES + 1];
    char* argv[ARGS_MAX];
    program_path(path);
    argv[0] = path;
    int argc = split_tail(text, argv);
    return main(argc, argv);
}
