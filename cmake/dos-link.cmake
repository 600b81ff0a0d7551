# How a DOS program is linked: ld.lld puts its code, data and stack in one
# 64 KiB segment by the linker script given, as a flat .COM loaded at 100h,
# with a map beside it that tells the size of each part. A program that
# does not fit fails to link with "the program does not fit its 64 KiB
# segment". Used by the toolchain files of the tree and of the installed
# DOS package.
macro(bum_dos_link_rule script)
  set(CMAKE_CXX_LINK_EXECUTABLE
      "ld.lld -m elf_i386 -T \"${script}\" --gc-sections --oformat=binary -Map=<TARGET>.map <LINK_FLAGS> --start-group <OBJECTS> <LINK_LIBRARIES> --end-group -o <TARGET>")
  set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
  set(CMAKE_EXECUTABLE_SUFFIX .COM)
  set(CMAKE_EXECUTABLE_SUFFIX_CXX .COM)
  set(CMAKE_EXECUTABLE_SUFFIX_C .COM)
  set(BUM_DOS_LINKER_SCRIPT "${script}")
endmacro()
