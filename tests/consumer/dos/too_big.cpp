// 60,000 bytes of data besides the code and the stack: more than a .COM's
// one 64 KiB segment holds.
#include <bumvga/platform/pc.h>

#include <cstdint>

static uint8_t s_big[60000];

int main(int argc, char**) {
    s_big[argc] = 1;
    return s_big[argc + 1];
}
