#!/usr/bin/env python3
"""Writes the worker script of the browser page's DOSBox-X.

    unwinds.py WASM JS GUARD OUT

WASM and JS are the emulator's wdosbox-x.wasm and wdosbox-x.js (the
asyncify build of the npm package emulators); GUARD is sleepguard.js.
OUT gets a line that says what it is, GUARD, with the functions that
asyncify instrumented in WASM listed in place of its [/*INSTRUMENTED*/],
a line that says where JS begins, and JS unchanged.

Asyncify can unwind the stack only through the functions it
instrumented; each of those starts by reading its state global (after
at most a few block openings), which no other function does. The state
global is the one that the build's asyncify_start_unwind sets first.
The script stops with a message if the build does not look that way.
"""

import re
import sys

# The file is the package's, changed: it says so, and where the
# package's own text starts.
HEAD = ("// dist/wdosbox-x.js of the npm package emulators (GPL-2.0), changed "
        "by PELTRAX:\n// its guard, up to the line that says where the "
        "package's script begins,\n// is put in front of it. See NOTICE.txt "
        "at the top of the site.\n")
START = ("// The package's dist/wdosbox-x.js begins here and runs to the end, "
         "unchanged.\n")


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def sections(data):
    if data[:8] != b"\0asm\1\0\0\0":
        raise ValueError("not a WebAssembly module")
    i = 8
    while i < len(data):
        kind = data[i]
        size, i = leb(data, i + 1)
        yield kind, i, i + size
        i += size


def skip_limits(data, i):
    flags, i = leb(data, i)
    _, i = leb(data, i)
    if flags & 1:
        _, i = leb(data, i)
    return i


def imported_functions(data, i):
    count, i = leb(data, i)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            size, i = leb(data, i)
            i += size
        kind = data[i]
        i += 1
        if kind == 0:  # function: its type index
            _, i = leb(data, i)
            functions += 1
        elif kind == 1:  # table: element type, limits
            i = skip_limits(data, i + 1)
        elif kind == 2:  # memory
            i = skip_limits(data, i)
        elif kind == 3:  # global: type, mutability
            i += 2
        elif kind == 4:  # tag
            _, i = leb(data, i + 1)
        else:
            raise ValueError(f"unknown import kind {kind}")
    return functions


def exported_function(data, i, name):
    count, i = leb(data, i)
    for _ in range(count):
        size, i = leb(data, i)
        field = data[i:i + size].decode()
        kind = data[i + size]
        index, i = leb(data, i + size + 1)
        if field == name and kind == 0:
            return index
    raise ValueError(f"no exported function {name}")


def bodies(data, i):
    count, i = leb(data, i)
    for _ in range(count):
        size, i = leb(data, i)
        end = i + size
        groups, p = leb(data, i)
        for _ in range(groups):
            _, p = leb(data, p)
            p += 1
        yield p, end
        i = end


def instrumented(wasm, start_unwind):
    parts = {kind: (start, end) for kind, start, end in sections(wasm)}
    first = imported_functions(wasm, parts[2][0])
    target = exported_function(wasm, parts[7][0], start_unwind) - first
    starts = [p for p, _ in bodies(wasm, parts[10][0])]
    # asyncify_start_unwind: i32.const 1, global.set STATE
    p = starts[target]
    if wasm[p:p + 3] != b"\x41\x01\x24":
        raise ValueError("asyncify_start_unwind does not set its state first")
    state, _ = leb(wasm, p + 3)
    read_state = b"\x23" + bytes([state])
    found = []
    for n, p in enumerate(starts):
        while wasm[p] == 0x02:  # block with its type
            p += 2
        if wasm[p:p + 2] == read_state:
            found.append(first + n)
    return found


def main():
    wasm_path, js_path, guard_path, out_path = sys.argv[1:]
    js = open(js_path, encoding="utf-8").read()
    m = re.search(r'_asyncify_start_unwind=wasmExports\["(\w+)"\]', js)
    needed = ("function syncSleep(", "var _emscripten_sleep=")
    if not m or not all(n in js for n in needed):
        sys.exit(f"unwinds.py: {js_path} is not the asyncify build this "
                 f"page was written for (emulators 8.4.2)")
    try:
        found = instrumented(open(wasm_path, "rb").read(), m.group(1))
    except (ValueError, IndexError, KeyError) as e:
        sys.exit(f"unwinds.py: {wasm_path}: {e}")
    if not found:
        sys.exit(f"unwinds.py: {wasm_path}: no function reads the asyncify state")
    guard = open(guard_path, encoding="utf-8").read()
    mark = "[/*INSTRUMENTED*/]"
    if guard.count(mark) != 1:
        sys.exit(f"unwinds.py: {guard_path} has no single {mark}")
    guard = guard.replace(mark, "[" + ",".join(map(str, found)) + "]")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(HEAD + guard + START + js)


if __name__ == "__main__":
    main()
