// LEAVE.COM's own pieces in assembly (tests/dos/leave_memory.cpp).
    .code16

// The int 21h hook: the largest free block is reported leave_extra
// paragraphs larger than it is; every other call goes on to the int 21h it
// found.
    .section .text.leave_hook, "ax"
    .globl leave_hook
leave_hook:
    cmpw $0x4800, %ax
    jne 1f
    cmpw $0xFFFF, %bx
    jne 1f
    pushfw
    lcallw *%cs:leave_old_vector
    addw %cs:leave_extra, %bx
    jnc 2f
    movw $0xFFFE, %bx
2:
    // As DOS answers: carry set (no block that large), interrupts on.
    sti
    stc
    lretw $2
1:
    ljmpw *%cs:leave_old_vector

// uint16_t leave_exec(uint16_t name, uint16_t parameters): DOS's load and
// run (int 21h 4B00h), with DS:DX the program's name and ES:BX the
// parameter block, both in our segment. DOS keeps no register of ours over
// it but CS and IP: every one the compiler relies on is put back. 0 when
// the program ran, 1 when DOS could not run it.
    .section .text.leave_exec, "ax"
    .globl leave_exec
leave_exec:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw 28(%esp), %dx
    movw 32(%esp), %bx
    movw %ss, %cs:leave_saved_ss
    movl %esp, %cs:leave_saved_esp
    movw %ds, %ax
    movw %ax, %es
    movw $0x4B00, %ax
    int $0x21
    setc %cl
    cli
    movw %cs:leave_saved_ss, %ss
    movl %cs:leave_saved_esp, %esp
    sti
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    movzbl %cl, %eax
    retl

    .section .data.leave_hook, "aw"
    .globl leave_old_vector, leave_extra
leave_old_vector:
    .long 0
leave_extra:
    .word 0
leave_saved_esp:
    .long 0
leave_saved_ss:
    .word 0
