#include "host/program_image.h"

#include <cstddef>
#include <vector>

// Set by the program's linker script around its data; null where the
// program was linked without one.
extern "C" {
extern char bum_program_image_start[] __attribute__((weak));
extern char bum_program_image_end[] __attribute__((weak));
}

namespace {

std::vector<char> s_image;
bool s_kept = false;

// Byte by byte through volatile pointers: with the address sanitizer the
// stretch holds the poisoned gaps between its variables, which a checked
// copy would report.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
void copy_bytes(volatile char* to, const volatile char* from, size_t n) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

size_t image_bytes() {
    if (!bum_program_image_start || !bum_program_image_end) return 0;
    return size_t(bum_program_image_end - bum_program_image_start);
}

}  // namespace

void host_program_image_keep() {
    size_t n = image_bytes();
    if (n == 0) return;
    s_image.resize(n);
    copy_bytes(s_image.data(), bum_program_image_start, n);
    s_kept = true;
}

bool host_program_image_kept() { return s_kept; }

void host_program_image_restore() {
    if (s_kept) copy_bytes(bum_program_image_start, s_image.data(), s_image.size());
}
