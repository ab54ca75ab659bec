#!/usr/bin/python3
"""check_imports.py AFTER_XP PROGRAM...

Checks what Windows XP SP3 needs to start each PROGRAM (a .exe or .dll): that it imports only from
system DLLs that XP has, names every function it imports, imports none of the functions that came
after XP listed in AFTER_XP, and declares an operating system and subsystem version of at most 5.1.
Wine starts a program whatever it imports, so only its import table tells. Prints each fault, and exits
with 1 if there is one."""
import fnmatch
import pathlib
import sys

import pefile

# The system DLLs of Windows XP that a console tool or a small window of ours may need.
XP_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "comctl32.dll",
           "comdlg32.dll", "ole32.dll", "shlwapi.dll", "msvcrt.dll"}
XP_VERSION = (5, 1)


def read_after_xp(path):
    """The (DLL pattern, function pattern, reason) lines of the list of functions that came after XP."""
    functions = []
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split(None, 2)
        if len(fields) < 3:
            sys.exit(f"{path}:{number}: give a DLL, a function and the reason, not {line!r}")
        functions.append((fields[0].lower(), fields[1], fields[2]))
    return functions


def imports_of(pe):
    """(DLL, function name or None for an import by number) for every import, delay-loaded ones too."""
    for directory in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, directory, []):
            dll = entry.dll.decode("ascii")
            for function in entry.imports:
                yield dll, function.name.decode("ascii") if function.name else None


def faults_of(program, after_xp):
    pe = pefile.PE(program)
    faults = []
    optional = pe.OPTIONAL_HEADER
    for field, name in (("OperatingSystem", "operating system"), ("Subsystem", "subsystem")):
        version = (getattr(optional, f"Major{field}Version"), getattr(optional, f"Minor{field}Version"))
        if version > XP_VERSION:
            faults.append(f"declares {name} version {version[0]}.{version[1]}, above Windows XP's 5.1; "
                          f"link it with korvanel_windows_xp")
    imports = sorted(set(imports_of(pe)), key=str)
    for dll in sorted({dll for dll, _ in imports if dll.lower() not in XP_DLLS}):
        faults.append(f"imports from {dll}, which is none of the Windows XP DLLs we allow ({', '.join(sorted(XP_DLLS))})")
    for dll, function in imports:
        if function is None:
            faults.append(f"imports a function of {dll} by number only, which cannot be checked; import it by name")
            continue
        for dll_pattern, function_pattern, reason in after_xp:
            if fnmatch.fnmatchcase(dll.lower(), dll_pattern) and fnmatch.fnmatchcase(function, function_pattern):
                faults.append(f"imports {function} from {dll}, which Windows XP lacks ({reason}); "
                              f"look it up at run time with GetProcAddress and fall back")
                break
    return faults


def main():
    after_xp = read_after_xp(sys.argv[1])
    faulty = False
    for program in sys.argv[2:]:
        faults = faults_of(program, after_xp)
        for fault in faults:
            print(f"{program}: {fault}")
        print(f"{program}: {'Windows XP refuses to start it' if faults else 'imports only what Windows XP SP3 has'}")
        faulty = faulty or bool(faults)
    sys.exit(1 if faulty else 0)


if __name__ == "__main__":
    main()
