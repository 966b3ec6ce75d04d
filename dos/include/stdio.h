/* The few C library calls PELTRAX makes, as the DOS runtime gives them. */
#ifndef DOS_STDIO_H
#define DOS_STDIO_H

extern "C" int printf(const char *format, ...);

#endif
