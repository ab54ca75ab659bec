#!/usr/bin/env python3
"""check_package.py CPACK CONFIG FOLDER NAME PROGRAM...

Builds the release archive with CPack into FOLDER and checks it: it holds exactly the programs (the
module, the companion and its window, the manager), the sample configuration and the guide, under
the folder NAME; each program is byte for byte the PROGRAM that was built and tested; both texts have Windows line ends."""
import pathlib
import shutil
import subprocess
import sys
import zipfile

cpack, config, folder, name, *programs = sys.argv[1:]
folder = pathlib.Path(folder)
shutil.rmtree(folder, ignore_errors=True)
subprocess.run([cpack, "--config", config, "-B", str(folder)], check=True, stdout=subprocess.DEVNULL)
archive = folder / (name + ".zip")

faults = []
with zipfile.ZipFile(archive) as zip:
    files = sorted(entry for entry in zip.namelist() if not entry.endswith("/"))
    built = {pathlib.Path(program).name: pathlib.Path(program) for program in programs}
    if sorted(built) != ["Korvanel.dll", "KorvanelManager.exe", "korvanel.exe"]:
        faults.append(f"the release programs are {sorted(built)}, expected the module, the companion and the manager")
    expected = sorted(f"{name}/{file}" for file in [*built, "Korvanel.ini", "Korvanel.txt"])
    if files != expected:
        faults.append(f"the archive holds {files}, expected {expected}")
    for file, program in built.items():
        if f"{name}/{file}" in files and zip.read(f"{name}/{file}") != program.read_bytes():
            faults.append(f"{file} in the archive is not the one built and tested, {program}")
    for file in ["Korvanel.ini", "Korvanel.txt"]:
        if f"{name}/{file}" not in files:
            continue
        text = zip.read(f"{name}/{file}")
        if text.count(b"\n") == 0 or text.count(b"\r\n") != text.count(b"\n"):
            faults.append(f"{file} in the archive does not have Windows line ends throughout")
        if b"@" in text:
            faults.append(f"{file} in the archive holds a placeholder left unfilled")

for fault in faults:
    print(f"{archive}: {fault}", file=sys.stderr)
print(f"{archive}: {'faulty' if faults else 'holds the tested module, companion and manager, the sample and the guide'}")
sys.exit(1 if faults else 0)
