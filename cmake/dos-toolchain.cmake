# Cross build for DOS: 16-bit real-mode .COM programs for a 386, by clang
# and ld.lld. The compiler's code keeps 32-bit registers and near pointers
# (32-bit offsets from DS) with 16-bit defaults; there is no C library, the
# DOS platform (platform/dos/) supplies what is needed.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The stack is kept to the 4-byte alignment the 386 wants: no call pays
# instructions to pad it to 16.
set(bum_dos_flags "-m16 -march=i386 -mstack-alignment=4 -mno-x87 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -fno-pic -ffunction-sections -fdata-sections -nostdlibinc -nostdinc++")
set(CMAKE_C_FLAGS_INIT "${bum_dos_flags}")
set(CMAKE_CXX_FLAGS_INIT "${bum_dos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "")

set(BUM_DOS ON CACHE BOOL "Build the DOS programs")

# Every program of a project on this toolchain, the tree's own or those of
# a project that takes the tree in with add_subdirectory, links as a .COM.
include(${CMAKE_CURRENT_LIST_DIR}/dos-link.cmake)
bum_dos_link_rule(${CMAKE_CURRENT_LIST_DIR}/../platform/dos/com.ld)
