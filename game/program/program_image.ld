/* The game's static data and its library's, in one stretch between two
   symbols, so that the host (host/program_image.h) can keep a copy of it as
   loaded and put it back when the game is started again. Inserted into the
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
