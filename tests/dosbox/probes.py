# SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers
# SPDX-License-Identifier: MIT
"""Small DOS programs that the DOSBox tests build at test time, with the
system's as --32, ld and objcopy, to look at DOS from inside.

    build(directory, name, source) -> path of NAME.COM
    T, SPIN, HOOK, FREE, HIGH_ESP: sources of T.COM, SPIN.COM, HOOK.COM,
        FREE.COM and HIGHESP.COM
    stack_fill(start, end), stack_use(start, end): sources of the
        programs that fill and read NWSIM's handler stack

Each source is 16-bit GNU assembly for a .COM program at 100h, in
8086 instructions, so that the probes run on every CPU model, but for
HIGHESP.COM, which needs a 386.
"""

import os
import subprocess

# Prints AX in decimal and CR LF on standard output (INT 21h function
# 02h, so it can be redirected).
_PRINT = r"""
print:
    mov $10, %bx
    xor %cx, %cx
1:  xor %dx, %dx
    div %bx
    push %dx
    inc %cx
    test %ax, %ax
    jnz 1b
2:  pop %dx
    add $'0', %dl
    mov $0x02, %ah
    int $0x21
    loop 2b
    mov $0x02, %ah
    mov $13, %dl
    int $0x21
    mov $10, %dl
    int $0x21
    ret
"""

# Finds the resident NWSIM through its private call: ES = its segment,
# or the program ends with ERRORLEVEL 1.
_FIND_NWSIM = r"""
    mov $0xE9F0, %ax
    mov $0x4E57, %bx
    int $0x21
    cmp $0x534D, %bx
    je 1f
    mov $0x4C01, %ax
    int $0x21
1:  mov %dx, %es
"""

# T.COM n: writes "HI" CR LF BEL to handle 1, exits with the decimal n;
# for the runners' own tests.
T = r"""
    mov $0x40, %ah
    mov $1, %bx
    mov $5, %cx
    mov $msg, %dx
    int $0x21
    mov $0x81, %si          # command tail
    xor %bx, %bx
skip:
    lodsb
    cmp $' ', %al
    je skip
digit:
    sub $'0', %al
    cmp $9, %al
    ja done
    mov %al, %dl
    mov %bl, %al
    mov $10, %cl
    mul %cl
    add %dl, %al
    mov %al, %bl
    lodsb
    jmp digit
done:
    mov %bl, %al
    mov $0x4c, %ah
    int $0x21
msg:
    .ascii "HI\r\n"
    .byte 7
"""
T_SAYS = b"HI\r\n\x07"

# SPIN.COM: keeps the CPU busy for 100 times 65536 turns of a loop,
# about 0.65 s of DOS time in DOSBox-X (10000 instructions a
# millisecond), and ends; for the runners' own tests.
SPIN = r"""
    mov $100, %dx
1:  xor %cx, %cx
2:  loop 2b
    dec %dx
    jnz 1b
    mov $0x4C00, %ax
    int $0x21
"""

# HOOK.COM: hooks INT 21h, passing every call on, and stays resident.
HOOK = r"""
    mov $0x3521, %ax
    int $0x21
    mov %bx, old
    mov %es, old + 2
    mov $0x2521, %ax
    mov $handler, %dx
    int $0x21
    mov $0x3100, %ax
    mov $0x20, %dx
    int $0x21
handler:
    ljmp *%cs:old
old:
    .word 0, 0
"""

# FREE.COM: the largest free memory block, in paragraphs.  It keeps only
# its first 400h bytes (program and stack), so what it prints is the
# memory that DOS would give the next program, less the probe's own
# environment, program segment and their two control blocks.
FREE = r"""
    mov $0x400, %sp
    mov $0x4A00, %ax
    mov $0x40, %bx
    int $0x21
    mov $0x4800, %ax
    mov $0xFFFF, %bx
    int $0x21
    mov %bx, %ax
    call print
    mov $0x4C00, %ax
    int $0x21
""" + _PRINT

# HIGHESP.COM: with garbage in the upper half of ESP, as a real-mode
# caller may leave it, asks the shell to assign SYS:HOME\GUEST\DOCS as
# the root of F: (AX = E905h) and how deep F: then is (E907h); prints
# each answer in AL, then that upper half as it came back.
HIGH_ESP = r"""
    .arch i386
    movl %esp, %eax
    andl $0xFFFF, %eax
    orl $0x5A5A0000, %eax
    movl %eax, %esp
    mov $0xE905, %ax
    mov $6, %bl
    mov $path, %dx
    int $0x21
    push %ax
    mov $0xE907, %ax
    mov $6, %bl
    int $0x21
    movl %esp, %ebx
    andl $0xFFFF, %esp
    shrl $16, %ebx
    pop %cx
    push %bx
    push %ax
    mov %cl, %al
    xor %ah, %ah
    call print
    pop %ax
    xor %ah, %ah
    call print
    pop %ax
    call print
    mov $0x4C00, %ax
    int $0x21
path:
    .asciz "SYS:HOME\\GUEST\\DOCS"
""" + _PRINT

# The pattern that stands for stack NWSIM has not used.
STACK_PATTERN = 0xA5


def stack_fill(start, end):
    """STKFILL.COM: fills offsets start to end of the resident NWSIM with
    the pattern."""
    return _FIND_NWSIM + rf"""
    cld
    mov ${start}, %di
    mov ${end - start}, %cx
    mov ${STACK_PATTERN}, %al
    rep stosb
    mov $0x4C00, %ax
    int $0x21
"""


def stack_use(start, end):
    """STKUSE.COM: how many bytes below end the resident NWSIM's stack was
    used down to: the first byte from start up that is not the pattern."""
    return _FIND_NWSIM + rf"""
    cld
    mov ${start}, %di
    mov ${end - start}, %cx
    mov ${STACK_PATTERN}, %al
    repe scasb
    mov $0, %ax
    je 1f
    dec %di
    mov ${end}, %ax
    sub %di, %ax
1:  call print
    mov $0x4C00, %ax
    int $0x21
""" + _PRINT


def build(directory, name, source):
    """Assembles source into directory/NAME.COM and returns its path."""
    base = os.path.join(directory, name.lower())
    subprocess.run(["as", "--32", "-o", base + ".o", "-"],
                   input=(".code16\n.arch i8086\n" + source).encode(),
                   check=True)
    subprocess.run(["ld", "-m", "elf_i386", "-Ttext=0x100", "-e", "0",
                    "-o", base + ".elf", base + ".o"], check=True)
    com = os.path.join(directory, name.upper() + ".COM")
    subprocess.run(["objcopy", "-O", "binary", "-j", ".text", base + ".elf",
                    com], check=True)
    return com
