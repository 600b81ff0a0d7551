/* The stand-in DOS: code, data, uninitialised data and stack in one
   segment, from offset 0. The files to run and serve come 64 KiB after the
   DOS's start in the image. */
ENTRY(_start)
SECTIONS {
  . = 0;
  .text : { KEEP(*(.startup)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.fini_array*) }
}
ASSERT(__bss_end <= 0x10000, "the stand-in DOS does not fit its 64 KiB")
