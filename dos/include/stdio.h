/* The C library calls the DOS programs make, as the DOS runtime gives
 * them. */
#ifndef DOS_STDIO_H
#define DOS_STDIO_H

extern "C" int printf(const char *format, ...);

#endif
