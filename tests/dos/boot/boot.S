// Boot sector of the emulator test image (a 1.44 MB floppy, or the same
// bytes as a hard disk): loads the sectors after it to 1000h:0000h, one at a
// time so that no read crosses a 64 KiB boundary, and jumps to the stand-in
// DOS at their start. A floppy is read by cylinder, head and sector, a hard
// disk by sector number (int 13h 42h). The image builder puts the count of
// sectors to load at offset 1FCh.
    .code16
    .section .text, "ax"
    .globl _start
_start:
    ljmp $0, $1f
1:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %ss
    movw $0x7C00, %sp
    sti
    cld
    movb %dl, drive
    movw $0x1000, %ax
    movw %ax, %es
    movw $1, %si            // the sector to read, counted from 0
    movw sectors, %di       // how many are left
next:
    movw $4, %bp            // tries for this sector
retry:
    testb $0x80, drive
    jz floppy
    movw %si, packet_lba
    movw %es, packet_seg
    movw $packet, %si
    movb drive, %dl
    movb $0x42, %ah
    int $0x13
    movw packet_lba, %si
    jmp done
floppy:
    // LBA to cylinder, head and sector: 18 sectors a track, 2 heads.
    movw %si, %ax
    xorw %dx, %dx
    movw $18, %cx
    divw %cx
    movb %dl, %cl
    incb %cl                // sector, from 1
    movb %al, %dh
    andb $1, %dh            // head
    shrw $1, %ax
    movb %al, %ch           // cylinder
    movb drive, %dl
    xorw %bx, %bx
    movw $0x0201, %ax
    int $0x13
done:
    jnc read
    xorb %ah, %ah
    int $0x13
    decw %bp
    jnz retry
    movw $failed, %si
    jmp say
read:
    movw %es, %ax
    addw $0x20, %ax
    movw %ax, %es
    incw %si
    decw %di
    jnz next
    movb drive, %dl
    ljmp $0x1000, $0

say:
    lodsb
    testb %al, %al
    jz stop
    movb $0x0E, %ah
    xorw %bx, %bx
    int $0x10
    movw $0xE9, %dx
    outb %al, %dx
    jmp say
stop:
    cli
    hlt
    jmp stop

failed:
    .asciz "@@U boot: disk read failed\n"
drive:
    .byte 0
    .p2align 2
packet:                     // int 13h 42h: one sector to packet_seg:0000h
    .byte 16, 0
    .word 1, 0
packet_seg:
    .word 0
packet_lba:
    .word 0, 0, 0, 0

    .org 0x1FC
sectors:
    .word 0
    .word 0xAA55
