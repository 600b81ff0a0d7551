// Start of the stand-in DOS and its int 21h entry. The boot sector jumps
// here with CS = 1000h; the DOS's code, data and stack lie in this one
// segment, with DS = ES = SS = CS whenever its C++ code runs.
    .code16
    .set FRAME_BYTES, 42        // pushal, DS, ES and the interrupt's IP, CS, FLAGS

    .section .startup, "ax"
    .globl _start
_start:
    cli
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movl $dos_stack_top, %esp
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    sti
    calll dos_main
1:
    cli
    hlt
    jmp 1b

// int 21h: the caller's registers are copied into dos_frame, dos_int21
// runs on our stack and may change them, and they are copied back.
    .section .text.dos_int21_entry, "ax"
    .globl dos_int21_entry
dos_int21_entry:
    pushal
    pushw %ds
    pushw %es
    cld
    movw %cs, %ax
    movw %ax, %es
    movw %ss, %es:caller_ss
    movl %esp, %es:caller_esp
    movw %ss, %ax
    movw %ax, %ds
    movw %sp, %si
    movw $dos_frame, %di
    movw $FRAME_BYTES, %cx
    rep movsb
    movw %es, %ax
    movw %ax, %ds
    movw %ax, %ss
    movl $dos_stack_top, %esp
    calll dos_int21
    cli
    cld
    movw caller_ss, %ax
    movw %ax, %es
    movw caller_esp, %di
    movw $dos_frame, %si
    movw $FRAME_BYTES, %cx
    rep movsb
    movw %ax, %ss
    movl caller_esp, %esp
    popw %es
    popw %ds
    popal
    iret

// Starts the program at seg:0100h as DOS starts a .COM: every segment
// register = seg, SP = FFFEh with a zero word there.
    .section .text.dos_run, "ax"
    .globl dos_run
dos_run:
    movw 4(%esp), %ax
    cli
    movw %ax, %ss
    movl $0xFFFE, %esp
    movw %ax, %ds
    movw %ax, %es
    movw $0, 0xFFFE
    xorw %bx, %bx
    movw %bx, %fs
    movw %bx, %gs
    sti
    pushw %ax
    pushw $0x100
    xorl %eax, %eax
    xorl %ebx, %ebx
    xorl %ecx, %ecx
    xorl %edx, %edx
    xorl %esi, %esi
    xorl %edi, %edi
    xorl %ebp, %ebp
    lretw

// Which segment registers have a limit above 64 KiB, a bit each (DS 1,
// ES 2, FS 4, GS 8, SS 10h): a byte at offset 10000h is read through each,
// and where that faults (#GP, #SS: int 0Dh, 0Ch) the limit is 64 KiB. The
// BIOS's block move leaves the limits as it likes; dos_raise_limits puts
// back what a program had raised, so that the harness hides no fault and
// makes none.
    .section .text.dos_raised_limits, "ax"
    .globl dos_raised_limits
dos_raised_limits:
    pushfw
    cli
    pushl %ebx
    pushw %ds
    pushw %es
    xorw %ax, %ax
    movw %ax, %es
    pushl %es:0x30
    pushl %es:0x34
    movw $probe_fault, %es:0x30
    movw %cs, %es:0x32
    movw $probe_fault, %es:0x34
    movw %cs, %es:0x36
    movl $0x10000, %ebx
    xorb %dl, %dl
    .macro PROBE seg, bit
    movb $0, %cs:probe_faulted
    movw $1f, %cs:probe_resume
    movb %\seg:(%ebx), %al
1:
    cmpb $0, %cs:probe_faulted
    jne 2f
    orb $\bit, %dl
2:
    .endm
    PROBE ds, 1
    PROBE es, 2
    PROBE fs, 4
    PROBE gs, 8
    PROBE ss, 16
    popl %es:0x34
    popl %es:0x30
    popw %es
    popw %ds
    popl %ebx
    popfw
    movzbl %dl, %eax
    retl

probe_fault:
    pushw %bp
    movw %sp, %bp
    pushw %ax
    movw %cs:probe_resume, %ax
    movw %ax, 2(%bp)
    movb $1, %cs:probe_faulted
    popw %ax
    popw %bp
    iret

// Gives the registers of the mask (as dos_raised_limits tells it) a 4 GiB
// limit again: protected mode for a moment, as the program's start-up did.
// Called with DS = ES = SS = CS.
    .section .text.dos_raise_limits, "ax"
    .globl dos_raise_limits
dos_raise_limits:
    movb 4(%esp), %cl
    pushfw
    cli
    pushw %fs
    pushw %gs
    lgdtl flat_gdt_pointer
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    jmp 3f
3:
    movw $8, %dx
    .macro RAISE seg, bit
    testb $\bit, %cl
    jz 1f
    movw %dx, %\seg
1:
    .endm
    RAISE ds, 1
    RAISE es, 2
    RAISE fs, 4
    RAISE gs, 8
    RAISE ss, 16
    andb $0xFE, %al
    movl %eax, %cr0
    jmp 4f
4:
    movw %cs, %ax
    movw %ax, %ss
    movw %ax, %ds
    movw %ax, %es
    popw %gs
    popw %fs
    popfw
    retl

    .section .data.flat_gdt, "aw"
    .p2align 3
flat_gdt:
    .quad 0
    .quad 0x008F92000000FFFF
flat_gdt_pointer:
    .word 15
    .long 0x10000 + flat_gdt
probe_resume:
    .word 0
probe_faulted:
    .byte 0

// The end of a run: interrupts off and the CPU stopped.
    .section .text.dos_halt, "ax"
    .globl dos_halt
dos_halt:
    cli
2:
    hlt
    jmp 2b

    .section .bss.dos_entry, "aw", @nobits
    .globl dos_frame
caller_esp:
    .skip 4
caller_ss:
    .skip 2
    .p2align 2
dos_frame:
    .skip FRAME_BYTES
    .p2align 4
dos_stack:
    .skip 4096
    .globl dos_stack_top
dos_stack_top:
