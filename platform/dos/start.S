// Start-up code of a flat .COM program, the interrupt thunks and the far
// calls to saved interrupt vectors.
//
// DOS loads the program at PSP:0100h with CS = DS = ES = SS = PSP. The
// compiler's code is 32-bit code run with 16-bit defaults: near pointers are
// 32-bit offsets from DS, and the compiler takes EBP as a base register like
// any other, whose accesses go through SS. So the start-up code gives DS,
// ES, FS, GS and SS a 4 GiB limit (on a real 386 the limit of a real-mode
// segment is 64 KiB otherwise) and then hands over to pc_dos_start.
    .code16

    .section .startup, "ax"
    .globl _start
_start:
    cld
    // In virtual 8086 mode (a memory manager or a multitasker runs) the
    // segment limits cannot be raised.
    smsw %ax
    testb $1, %al
    jz 1f
    movw $v86_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21
1:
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
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    rep stosb
    call unreal
    movw $0xA000, %ax
    movw %ax, %gs
    xorl %eax, %eax
    movw %cs, %ax
    pushl %eax
    calll pc_dos_start
    // pc_dos_start never returns; should it, end with an error status.
    movw $0x4CFF, %ax
    int $0x21

// Protected mode for a moment, to load the data and stack segment registers
// with a 4 GiB descriptor; back in real mode they keep that limit. The
// stack is not touched until SS is ours again.
unreal:
    pushfw
    cli
    xorl %eax, %eax
    movw %cs, %ax
    shll $4, %eax
    addl $gdt, %eax
    movl %eax, gdt_pointer + 2
    lgdtl gdt_pointer
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    jmp 3f
3:
    movw $8, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %bx, %fs
    movw %bx, %gs
    movw %bx, %ss
    andb $0xFE, %al
    movl %eax, %cr0
    jmp 4f
4:
    movw %cs, %ax
    movw %ax, %ss
    movw %ax, %ds
    movw %ax, %es
    xorw %ax, %ax
    movw %ax, %fs
    popfw
    ret

    .section .data
    .p2align 3
gdt:
    .quad 0
    .quad 0x008F92000000FFFF  // data, base 0, limit 4 GiB, writable, 16-bit (SP, not ESP)
gdt_pointer:
    .word 15
    .long 0

    .section .rodata
v86_message:
    .ascii "This program needs a 386 in real mode; it cannot run in virtual 8086 mode.\r\n"
    .ascii "Start it without a memory manager or multitasker.\r\n$"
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
