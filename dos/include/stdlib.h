#ifndef DOS_STDLIB_H
#define DOS_STDLIB_H

extern "C" [[noreturn]] void exit(int status);

#endif
