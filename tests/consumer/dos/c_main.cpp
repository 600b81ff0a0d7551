// main as C has it.
#include <bumvga/platform/pc.h>

extern "C" int main() {
    pc_console_write("c main\n");
    return 7;
}
