// The version of the library a program is linked with.
#include "bumvga/version.h"

uint32_t bumvga_version() { return uint32_t(BUMVGA_VERSION); }

const char* bumvga_version_text() { return BUMVGA_VERSION_TEXT; }
