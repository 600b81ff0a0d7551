/* A .COM program: code, constants, data, uninitialised data and the stack
   in one 64 KiB segment, loaded at offset 100h. */
ENTRY(_start)

STACK_BYTES = 8192;

SECTIONS {
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  __text_end = .;
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __data_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  .init_array : { *(.init_array .init_array.*) }
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run on DOS")
ASSERT(__bss_end <= 0x10000 - STACK_BYTES, "the program does not fit its 64 KiB segment")
