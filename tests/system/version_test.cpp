// The version macros and the linked library's version agree with each
// other and with the project's own version number.
#include <gtest/gtest.h>

#include <string>

#include "bumvga/version.h"

namespace {

TEST(Version, MacrosTextAndLinkedLibraryAgreeWithTheProject) {
    EXPECT_EQ(std::string(BUMVGA_VERSION_TEXT), BUM_PROJECT_VERSION);
    EXPECT_EQ(std::to_string(BUMVGA_VERSION_MAJOR) + "." + std::to_string(BUMVGA_VERSION_MINOR) + "." +
                  std::to_string(BUMVGA_VERSION_PATCH),
              BUM_PROJECT_VERSION);
    EXPECT_EQ(BUMVGA_VERSION, BUMVGA_VERSION_MAJOR * 10000L + BUMVGA_VERSION_MINOR * 100L + BUMVGA_VERSION_PATCH);
    EXPECT_EQ(bumvga_version(), uint32_t(BUMVGA_VERSION));
    EXPECT_STREQ(bumvga_version_text(), BUMVGA_VERSION_TEXT);
}

}  // namespace
