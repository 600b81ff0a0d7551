/* The program's own static data, the system's (the library and the game), in one stretch
   between two symbols, so that the host can keep a copy of it as loaded and
   put it back when the program is started again. Inserted into the
   linker's own layout; read-only data stays where it was. */
SECTIONS
{
  .bum_program_image :
  {
    bum_program_image_start = .;
    *libbumvga.a:*(.data .data.* .bss .bss.*)
    *libbumgame.a:*(.data .data.* .bss .bss.*)
    bum_program_image_end = .;
  }
}
INSERT BEFORE .data;
