// Start-up code of a .COM program, the interrupt thunks and the far calls
// to saved interrupt vectors.
//
// DOS loads the program at PSP:0100h with CS = DS = ES = SS = PSP. The
// compiler's code is 32-bit code run with 16-bit defaults: near pointers are
// 32-bit offsets from DS (or SS, through EBP), and every one of them stays
// inside this one 64 KiB segment; far memory is reached by loading a
// segment register, never through a raised limit. The program runs in
// plain real mode, so in virtual 8086 mode too (under a memory manager or
// a multitasker). The start-up code checks the memory, clears the
// uninitialised data and hands over to pc_dos_start.
    .code16

    .section .startup, "ax"
    .globl _start
_start:
    cld
    // The program needs its whole 64 KiB segment: DOS puts the top of the
    // memory it gave us at PSP:0002.
    movw 2, %ax
    movw %cs, %bx
    subw %bx, %ax
    cmpw $0x1000, %ax
    jae 2f
    movw $memory_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21
2:
    // Our stack at the top of the segment, the upper halves clear.
    cli
    xorl %esp, %esp
    movw $0xFFFC, %sp
    sti
    xorl %ebp, %ebp
    // Zero the uninitialised data.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    xorw %ax, %ax
    movw %ax, %fs
    movw $0xA000, %ax
    movw %ax, %gs
    xorl %eax, %eax
    movw %cs, %ax
    pushl %eax
    calll pc_dos_start
    // pc_dos_start never returns; should it, end with an error status.
    movw $0x4CFF, %ax
    int $0x21

    .section .rodata
memory_message:
    .ascii "Not enough memory.\r\n$"

// ---------------------------------------------------------------------------
// Interrupt thunks. The vector of an installed handler points at the thunk
// of its slot; the thunk saves every register, loads our segments, moves to
// our own stack when the interrupt arrived on somebody else's (DOS's, the
// BIOS's), calls the handler and returns with iret.

    .set THUNKS, 8
    .section .text.pc_dos_thunks, "ax"
    .macro THUNK i
thunk_\i:
    pushw $\i
    jmp thunk_common
    .endm
    THUNK 0
    THUNK 1
    THUNK 2
    THUNK 3
    THUNK 4
    THUNK 5
    THUNK 6
    THUNK 7

thunk_common:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw $0xA000, %bx
    movw %bx, %gs
    cld
    movw %sp, %bp
    movzwl 40(%bp), %esi
    xorl %edx, %edx
    movw %ss, %dx
    movl %esp, %ecx
    cmpw %ax, %dx
    je 5f
    movw %ax, %ss
    movl $pc_dos_isr_stack_top, %esp
5:
    pushl %edx
    pushl %ecx
    calll *pc_dos_thunk_handler(,%esi,4)
    cli
    popl %ecx
    popl %edx
    movw %dx, %ss
    movl %ecx, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    addw $2, %sp
    iret

// A call of a saved vector from C: what int does (flags pushed, a far call),
// for a near caller.
    .macro CHAIN i
chain_\i:
    pushfw
    lcallw *%cs:(pc_dos_chain_vector + 4 * \i)
    retl
    .endm
    CHAIN 0
    CHAIN 1
    CHAIN 2
    CHAIN 3
    CHAIN 4
    CHAIN 5
    CHAIN 6
    CHAIN 7

// DOS's Ctrl-C and critical error vectors, which DOS itself puts back when
// the program ends: Ctrl-C is ignored, a disk error fails the call.
    .globl pc_dos_break_handler, pc_dos_critical_handler
pc_dos_break_handler:
    iret
pc_dos_critical_handler:
    movb $3, %al
    iret

    .section .rodata.pc_dos_thunks, "a"
    .globl pc_dos_thunk_entry, pc_dos_chain_entry
    .p2align 2
pc_dos_thunk_entry:
    .long thunk_0, thunk_1, thunk_2, thunk_3, thunk_4, thunk_5, thunk_6, thunk_7
pc_dos_chain_entry:
    .long chain_0, chain_1, chain_2, chain_3, chain_4, chain_5, chain_6, chain_7

    .section .bss.pc_dos_thunks, "aw", @nobits
    .globl pc_dos_thunk_handler, pc_dos_chain_vector
    .p2align 2
pc_dos_thunk_handler:
    .skip 4 * THUNKS
pc_dos_chain_vector:
    .skip 4 * THUNKS
pc_dos_isr_stack:
    .skip 4096
pc_dos_isr_stack_top:
