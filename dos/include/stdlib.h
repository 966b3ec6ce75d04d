#ifndef DOS_STDLIB_H
#define DOS_STDLIB_H

/* exit(status): INT 21h function 4Ch, one interrupt, so written out
 * where it is called. */
[[noreturn]] inline void exit(int status)
{
	asm volatile("movb $0x4C, %%ah; int $0x21" : : "a"(status));
	__builtin_unreachable();
}

#endif
