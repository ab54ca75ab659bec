#!/usr/bin/python3
"""check_dlls.py PROGRAM DLL...

Checks that PROGRAM imports from the DLLs named and no others: each DLL a program imports from is
loaded, with what it loads in turn, before the program's first line runs, so that korvanel.exe
starts on KERNEL32, ADVAPI32 and the C runtime alone, and KorvanelManager.exe on what its window needs. Prints each DLL too many, and exits with 1 if
there is one."""
import sys

import pefile

from check_imports import imports_of


def main():
    program = sys.argv[1]
    allowed = {dll.lower() for dll in sys.argv[2:]}
    imports = set(imports_of(pefile.PE(program)))
    extra = sorted({dll for dll, _ in imports if dll.lower() not in allowed})
    for dll in extra:
        functions = sorted(function or "?" for name, function in imports if name == dll)
        print(f"{program}: imports from {dll} ({', '.join(functions)}), which it may not load at its start")
    print(f"{program}: {'loads more than it needs' if extra else 'imports only from ' + ', '.join(sorted(allowed))}")
    sys.exit(1 if extra else 0)


if __name__ == "__main__":
    main()
