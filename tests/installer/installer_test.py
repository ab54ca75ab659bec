#!/usr/bin/python3
"""installer_test.py WORK SETUP UNINSTALLER STAND_IN MODULE COMPANION MANAGER GUIDE SAMPLE CASE

Runs the release's installer SETUP silently under Wine, in a Wine prefix of the case's own made in
WORK, on made-up simulator folders, and checks what it leaves, as a user would find it: the
programs, the guide and the uninstaller in Modules byte for byte as built (UNINSTALLER is the copy
that makensis kept; MODULE, COMPANION, MANAGER, GUIDE and SAMPLE are the files of the release), a
user's Korvanel.ini and scenery untouched, the Start menu entries and the entry in the list of
installed programs. It uninstalls the way Windows does, through that entry. STAND_IN is a program
that stands in for the running simulator. CASE is one of the functions named in CASES."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

SIMULATOR_KEY = r"HKLM\SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# The one entry that installs before each folder had one of its own wrote.
EARLIER_ENTRY = UNINSTALL_ROOT + r"\Korvanel"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Korvanel"
UNINSTALLER_NAME = "Uninstall Korvanel.exe"
# The installer's exit codes for its two refusals (packaging/Korvanel.nsi).
NOT_THE_SIMULATOR, IN_USE = 3, 4


def entry_key(folder):
    """The key of the entry in the list of installed programs for the install in FOLDER."""
    return UNINSTALL_ROOT + "\\Korvanel " + folder.replace("\\", "/")


def shortcuts(folder):
    """The Start menu shortcuts of the install in FOLDER, by name, with what each points to."""
    told = folder.replace(":", "").replace("\\", " - ")
    return {f"Korvanel Manager ({told}).lnk": "KorvanelManager.exe", f"Korvanel guide ({told}).lnk": "Korvanel.txt"}

work, setup, uninstaller, stand_in, module, companion, manager, guide, sample, case = sys.argv[1:]
# What the installer puts into Modules, each as the release has it.
INSTALLED = {"Korvanel.dll": module, "korvanel.exe": companion, "KorvanelManager.exe": manager,
             "Korvanel.txt": guide, UNINSTALLER_NAME: uninstaller}
VERSION = pathlib.Path(setup).name.removeprefix("Korvanel-").removesuffix("-setup.exe")


class Prefix:
    """A Wine prefix of this test's own. Its wine server is not kept running, so that waiting for it
    to end (`wineserver -w`) waits for every Windows program started in the prefix, as an uninstall
    that Windows starts runs on in a copy of the uninstaller after the first program ends."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.env = dict(os.environ, WINEPREFIX=str(self.folder), WINEARCH="win32", WINEDEBUG="-all",
                        LC_ALL="C.UTF-8",
                        # No Mono or Gecko dialogs, and no menu entries of the host for the shortcuts.
                        WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d")
        self.kill()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.parent.mkdir(parents=True, exist_ok=True)
        # Wine's services keep the standard streams of whoever starts them: every stream goes to a
        # file or to /dev/null, never to a pipe that this test would read to its end.
        subprocess.run(["wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        self.wait()

    def path(self, windows):
        """The Linux path of a path on the prefix's drive C:."""
        drive, _, rest = windows.partition(":\\")
        assert drive.upper() == "C", windows
        return self.folder / "drive_c" / rest.replace("\\", "/")

    def run(self, *arguments):
        """Runs a Windows program under Wine and waits for it: its exit code and its output."""
        with tempfile.TemporaryFile() as output:
            code = subprocess.run(["wine", *arguments], env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                  stderr=subprocess.STDOUT).returncode
            output.seek(0)
            return code, output.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def start(self, *arguments):
        return subprocess.Popen(["wine", *arguments], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait(self):
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def reg(self, *arguments):
        code, output = self.run("reg", *arguments)
        return output if code == 0 else None

    def install(self, *arguments):
        """Runs the installer silently: its exit code."""
        return self.run(setup, "/S", *arguments)[0]

    def uninstall_as_windows_does(self, folder):
        """Runs the quiet uninstall that the entry in the list of installed programs gives for the
        install in FOLDER, and waits for it to end."""
        command = self.value(entry_key(folder), "QuietUninstallString")
        check(command is not None, "the entry in the list of installed programs gives no QuietUninstallString")
        program, _, options = command.partition('" ')
        code, _ = self.run(program.strip('"'), *options.split())
        self.wait()
        check(code == 0, f"{command} ended with exit code {code}")

    def value(self, key, name):
        """The data of one registry value, or None."""
        output = self.reg("query", key, "/v", name)
        if output is None:
            return None
        for line in output.splitlines():
            fields = line.strip().split("    ")
            if len(fields) == 3 and fields[0] == name:
                return fields[2]
        return None


def check(condition, fault):
    if not condition:
        raise AssertionError(fault)


def snapshot(folder):
    """Every file and folder below FOLDER: a file's bytes and modification time, None for a folder.
    The temporary folders, where an installer unpacks what it runs and removes it again, are left out."""
    folder = pathlib.Path(folder)
    if not folder.exists():
        return {}
    found = {}
    for path in sorted(folder.rglob("*")):
        name = path.relative_to(folder)
        if "Temp" in name.parts[:3] and name.parts[0] == "users":
            continue
        found[str(name)] = None if path.is_dir() else (path.read_bytes(), path.stat().st_mtime_ns)
    return found


def differences(before, after):
    added = sorted(set(after) - set(before))
    removed = sorted(set(before) - set(after))
    changed = sorted(name for name in set(before) & set(after) if before[name] != after[name])
    return [f"{what}: {', '.join(names)}" for what, names in
            (("added", added), ("removed", removed), ("changed", changed)) if names]


def check_unchanged(before, after, what):
    faults = differences(before, after)
    check(not faults, f"{what} changed: {'; '.join(faults)}")


def make_simulator(prefix, folder, configuration=None, program="FS9.exe"):
    """A made-up simulator's folder: the simulator's PROGRAM, a Modules folder with a module of
    someone else's and, if given, a user's Korvanel.ini, and scenery in both kinds of groups, some of
    it under its holding name as a pass cut off leaves it. Gives its Linux path."""
    root = prefix.path(folder)
    files = {
        program: b"the simulator",
        "Modules/other.dll": b"someone else's module",
        "Addon Scenery/Harbour/scenery/harbour.bgl": b"harbour, active",
        "Addon Scenery/Harbour/scenery/harbour.bgl2": b"harbour, second",
        "Addon Scenery/Seasons/texture/trees.bmp": b"trees, active",
        "Addon Scenery/Seasons/texture/trees.bmp3": b"trees, third",
        "Addon Scenery/Seasons/texture/trees.bmpx": b"trees, held",
    }
    if configuration is not None:
        files["Modules/Korvanel.ini"] = configuration
    for name, content in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_bytes(content)
    # An old time, so that any file written again shows.
    for path in root.rglob("*"):
        os.utime(path, (1_000_000_000, 1_000_000_000))
    return root


# A user's configuration, in UTF-16 with a byte order mark and no line end at its end: kept byte for byte.
USER_CONFIGURATION = "\ufeff[PathSwap2]\r\nDynamicScenery1=Addon Scenery\\Harbour\\scenery\\harbour.bgl\r\n" \
                     "[PathSwap3]\r\nDynamicScenery1=Addon Scenery\\Seasons\\texture\\trees.bmp".encode("utf-16-le")
# The user's labels of files, which the tools keep beside the configuration, in a file of their own.
USER_LABELS = b"; Korvanel.labels\nlabel=Harbour: winter\tfile=windows:1:2\tsize=31\tmodified=4\t" \
              b"name=Addon Scenery\\Harbour\\scenery\\harbour.bgl2\n"


def check_installed(prefix, folder, configuration):
    """Korvanel as installed into FOLDER: its files in Modules as the release has them, the
    configuration (the sample where CONFIGURATION is None), the shortcuts and the entry."""
    modules = prefix.path(folder) / "Modules"
    for name, release in INSTALLED.items():
        check((modules / name).is_file(), f"{modules / name} is missing")
        check((modules / name).read_bytes() == pathlib.Path(release).read_bytes(),
              f"{modules / name} is not the release's {release}")
    expected = configuration if configuration is not None else pathlib.Path(sample).read_bytes()
    check((modules / "Korvanel.ini").read_bytes() == expected,
          f"{modules / 'Korvanel.ini'} is not {'the user configuration' if configuration else 'the sample'}")

    for shortcut, target in shortcuts(folder).items():
        link = prefix.path(START_MENU) / shortcut
        check(link.is_file(), f"the Start menu has no {shortcut} ({link})")
        target = f"{folder}\\Modules\\{target}"
        check(target.encode("utf-16-le") in link.read_bytes() or target.encode("cp1252", "replace") in link.read_bytes(),
              f"{shortcut} does not point to {target}")

    entry = entry_key(folder)
    listed_as = f"{entry.rpartition(chr(92))[2]}|||Korvanel ({folder})"
    _, listed = prefix.run("uninstaller", "--list")
    check(listed_as in listed.splitlines(), f"the list of installed programs shows no {listed_as}: {listed!r}")
    expected = {"DisplayName": f"Korvanel ({folder})", "DisplayVersion": VERSION, "Publisher": "Korvanel",
                "InstallLocation": f"{folder}\\Modules",
                "UninstallString": f'"{folder}\\Modules\\{UNINSTALLER_NAME}"',
                "QuietUninstallString": f'"{folder}\\Modules\\{UNINSTALLER_NAME}" /S',
                "NoModify": "0x1", "NoRepair": "0x1"}
    for name, data in expected.items():
        found = prefix.value(entry, name)
        check(found == data, f"{entry} {name} is {found!r}, expected {data!r}")
    size = prefix.value(entry, "EstimatedSize")
    kilobytes = sum(pathlib.Path(release).stat().st_size for release in INSTALLED.values()) // 1024
    check(size is not None and int(size, 16) >= kilobytes,
          f"{entry} EstimatedSize is {size}, below the {kilobytes} KB installed")


def check_nothing_left(prefix, before, folder):
    """After the uninstall: the simulator's folder as BEFORE, no shortcuts, no entry."""
    check_unchanged(before, snapshot(prefix.path(folder)), f"{folder}, after the uninstall,")
    check(not prefix.path(START_MENU).exists(), f"{START_MENU} is still there after the uninstall")
    check(prefix.reg("query", entry_key(folder)) is None, f"{entry_key(folder)} is still there after the uninstall")


def install_and_uninstall():
    """With the simulator's folder in the registry (a final backslash after it), the installer puts
    Korvanel into its Modules folder and keeps the user's Korvanel.ini; the uninstall takes out what
    it put in, and the configuration and every scenery file stay under the names they have then."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    folder = r"C:\Games\FS9"
    root = make_simulator(prefix, folder, USER_CONFIGURATION)
    before = snapshot(root)
    check(prefix.reg("add", SIMULATOR_KEY, "/v", "EXE Path", "/d", folder + "\\", "/f") is not None,
          "could not set the simulator's registry value")

    code = prefix.install()
    check(code == 0, f"the installer ended with exit code {code}")
    check_installed(prefix, folder, USER_CONFIGURATION)
    added = [f"Modules/{name}" for name in INSTALLED]
    check(sorted(set(snapshot(root)) - set(before)) == sorted(added),
          f"the installer added {sorted(set(snapshot(root)) - set(before))}, expected {sorted(added)}")
    check_unchanged(before, {name: found for name, found in snapshot(root).items() if name not in added},
                    f"{folder} apart from Korvanel's files")

    # The user edits the configuration (the tools leave their edits' lock file, which the uninstall
    # takes away), and a pass moves scenery on, before the uninstall.
    scenery = root / "Addon Scenery/Harbour/scenery"
    (scenery / "harbour.bgl").rename(scenery / "harbour.bglx")
    (root / "Modules/Korvanel.ini").write_bytes(USER_CONFIGURATION + b"\r\n\0")
    (root / "Modules/Korvanel.labels").write_bytes(USER_LABELS)
    before = snapshot(root)
    for name in added:
        del before[name]
    (root / "Modules/Korvanel.ini.korvanel-edit.lock").write_bytes(b"")
    prefix.uninstall_as_windows_does(folder)
    check_nothing_left(prefix, before, folder)


def upgrade():
    """Installing over an earlier install replaces its programs, its guide and its uninstaller and
    keeps the configuration; the folder's entry then gives the new version, and the one entry that an
    earlier install wrote for this folder, with its shortcuts, is gone."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    folder = r"C:\FS9"
    root = make_simulator(prefix, folder, USER_CONFIGURATION)
    for name in INSTALLED:
        (root / "Modules" / name).write_bytes(b"an earlier version's " + name.encode())
    (root / "Modules/Korvanel.labels").write_bytes(USER_LABELS)
    prefix.reg("add", EARLIER_ENTRY, "/v", "DisplayVersion", "/d", "0.9.0", "/f")
    prefix.reg("add", EARLIER_ENTRY, "/v", "DisplayName", "/d", "Korvanel", "/f")
    prefix.reg("add", EARLIER_ENTRY, "/v", "InstallLocation", "/d", folder + "\\Modules", "/f")
    menu = prefix.path(START_MENU)
    menu.mkdir(parents=True)
    for shortcut in ("Korvanel Manager.lnk", "Korvanel guide.lnk"):
        (menu / shortcut).write_bytes(b"an earlier version's shortcut")

    code = prefix.install(f"/D={folder}")
    check(code == 0, f"the installer ended with exit code {code}")
    check_installed(prefix, folder, USER_CONFIGURATION)
    check((root / "Modules/Korvanel.labels").read_bytes() == USER_LABELS, "the upgrade did not keep Korvanel.labels")
    check(prefix.reg("query", EARLIER_ENTRY) is None, f"the earlier install's {EARLIER_ENTRY} is still there")
    check(sorted(path.name for path in menu.iterdir()) == sorted(shortcuts(folder)),
          f"the Start menu holds {sorted(path.name for path in menu.iterdir())}")


def several_simulators():
    """Each simulator's folder gets an entry and shortcuts of its own: uninstalling one leaves the
    others whole, installing again into one replaces that folder's own entry, and an entry that an
    earlier install wrote for another folder stays for that folder's own uninstaller."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    # The usual folder, proposed without /D= (which takes no quotes, so no blanks here), and two more;
    # the second one's program in other letters, as Windows finds it all the same.
    folders = [(r"C:\Program Files\Microsoft Games\Flight Simulator 9", "FS9.exe"),
               (r"C:\Spiele\FlugSimulator9", "fs9.exe"), (r"C:\FS9", "FS9.EXE")]
    roots = [make_simulator(prefix, folder, USER_CONFIGURATION, program) for folder, program in folders]
    prefix.reg("add", EARLIER_ENTRY, "/v", "InstallLocation", "/d", r"D:\Elsewhere\Modules", "/f")

    def install(folder):
        return prefix.install() if folder == folders[0][0] else prefix.install(f"/D={folder}")
    for folder, _ in folders:
        check(install(folder) == 0, f"installing into {folder} failed")
    for folder, _ in folders:
        check_installed(prefix, folder, USER_CONFIGURATION)
    check(install(folders[1][0]) == 0, f"installing into {folders[1][0]} again failed")
    _, listed = prefix.run("uninstaller", "--list")
    check(sum("|||Korvanel (" in line for line in listed.splitlines()) == 3, f"not three entries: {listed!r}")

    before = snapshot(roots[2])
    for name in INSTALLED:
        del before[f"Modules/{name}"]
    prefix.uninstall_as_windows_does(folders[2][0])
    check_unchanged(before, snapshot(roots[2]), f"{folders[2][0]}, after its uninstall,")
    check(prefix.reg("query", entry_key(folders[2][0])) is None, f"the entry of {folders[2][0]} is still there")
    for folder, _ in folders[:2]:
        check_installed(prefix, folder, USER_CONFIGURATION)
    check(prefix.value(EARLIER_ENTRY, "InstallLocation") == r"D:\Elsewhere\Modules",
          "the entry of an earlier install in another folder is gone")


def folder_without_modules():
    """A folder that is not the simulator's (no Modules folder in it, or not there at all, or an
    older simulator's, with Modules and FS2002.EXE alone) is refused with its own exit code, and
    nothing is written: not there, not in the Start menu, not in the registry."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    drive = prefix.path("C:\\")
    (drive / "NotTheSimulator/Scenery").mkdir(parents=True)
    (drive / "NotTheSimulator/Scenery/harbour.bgl").write_bytes(b"harbour")
    (drive / "NotTheSimulator/modules.txt").write_bytes(b"a file, not a folder")
    make_simulator(prefix, r"C:\Flight Simulator 2002", program="FS2002.EXE")
    for folder in (r"C:\NotTheSimulator", r"C:\NotThere", r"C:\Flight Simulator 2002"):
        before = snapshot(drive)
        code = prefix.install(f"/D={folder}")
        check(code == NOT_THE_SIMULATOR,
              f"installing into {folder} ended with exit code {code}, expected {NOT_THE_SIMULATOR}")
        check_unchanged(before, snapshot(drive), f"drive C:, after installing into {folder},")
        check(prefix.reg("query", entry_key(folder)) is None, f"installing into {folder} wrote {entry_key(folder)}")


def simulator_running():
    """While the simulator runs (a process named FS9.exe), or while a program of Korvanel's is in
    use (the DLL loaded by a process of another name, the manager running), neither the installer
    nor the uninstaller changes anything: each ends with its own exit code."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    folder = r"C:\FS9"
    root = make_simulator(prefix, folder, USER_CONFIGURATION)
    check(prefix.install(f"/D={folder}") == 0, "the first install failed")
    # An earlier version stands installed, so that a write of any of its files would show: the
    # programs that the stand-in maps, and the uninstaller, stay real programs.
    for name in ("korvanel.exe", "Korvanel.txt"):
        (root / "Modules" / name).write_bytes(b"an earlier version's " + name.encode())
    for path in root.rglob("*"):
        os.utime(path, (1_000_000_000, 1_000_000_000))
    drive = prefix.path("C:\\")
    shutil.copy(stand_in, drive / "FS9.EXE")
    shutil.copy(stand_in, drive / "loader.exe")

    for program, held in (("FS9.EXE", None), ("loader.exe", "Korvanel.dll"), ("loader.exe", "KorvanelManager.exe")):
        ready, release = drive / "ready", drive / "release"
        ready.unlink(missing_ok=True)
        release.unlink(missing_ok=True)
        arguments = [f"C:\\{program}", r"C:\ready", r"C:\release"] + ([f"{folder}\\Modules\\{held}"] if held else [])
        standing = prefix.start(*arguments)
        what = f"{program} holding {held}" if held else program
        try:
            for _ in range(600):
                if ready.exists() or standing.poll() is not None:
                    break
                time.sleep(0.1)
            check(ready.exists(), f"the stand-in {what} did not start (exit code {standing.poll()})")
            before = snapshot(drive)
            code = prefix.install(f"/D={folder}")
            check(code == IN_USE, f"installing while {what} runs ended with exit code {code}, expected {IN_USE}")
            check_unchanged(before, snapshot(drive), f"drive C:, after installing while {what} runs,")
            # Run in place (_?=), so that its exit code is the uninstall's.
            code, _ = prefix.run(f"{folder}\\Modules\\{UNINSTALLER_NAME}", "/S", f"_?={folder}\\Modules")
            check(code == IN_USE, f"uninstalling while {what} runs ended with exit code {code}, expected {IN_USE}")
            check_unchanged(before, snapshot(drive), f"drive C:, after uninstalling while {what} runs,")
            check(prefix.reg("query", entry_key(folder)) is not None, f"uninstalling while {what} runs removed the entry")
        finally:
            release.write_bytes(b"")
            standing.wait(60)


def proposed_folder():
    """Without /D=, the folder comes from the simulator's registry value: an expandable string, the
    value for this user only, the first recorded folder that holds a Modules folder; without a
    value, the simulator's usual folder."""
    prefix = Prefix(pathlib.Path(work) / "prefix")
    user_key = SIMULATOR_KEY.replace("HKLM", "HKCU")
    cases = [
        ("an expandable string", [(SIMULATOR_KEY, "REG_EXPAND_SZ", r"%SystemDrive%\Expanded\FS9")], r"C:\Expanded\FS9"),
        ("for this user only", [(user_key, "REG_SZ", "C:\\ForOneUser\\FS9\\")], r"C:\ForOneUser\FS9"),
        ("for all users a folder without Modules, for this user the simulator's",
         [(SIMULATOR_KEY, "REG_SZ", r"C:\Gone"), (user_key, "REG_SZ", r"C:\ForOneUser\FS9")], r"C:\ForOneUser\FS9"),
        ("no value", [], r"C:\Program Files\Microsoft Games\Flight Simulator 9"),
    ]
    for what, values, folder in cases:
        for key in (SIMULATOR_KEY, user_key):
            prefix.reg("delete", key, "/f")
        for key, kind, data in values:
            check(prefix.reg("add", key, "/v", "EXE Path", "/t", kind, "/d", data, "/f") is not None,
                  f"could not set {key} EXE Path")
        root = make_simulator(prefix, folder)
        before = snapshot(root)
        code = prefix.install()
        check(code == 0, f"{what}: the installer ended with exit code {code}")
        check((root / "Modules/Korvanel.dll").is_file(), f"{what}: nothing was installed into {folder}")
        check_installed(prefix, folder, None)
        prefix.uninstall_as_windows_does(folder)
        after = snapshot(root)
        check(after.pop("Modules/Korvanel.ini", (None,))[0] == pathlib.Path(sample).read_bytes(),
              f"{what}: the uninstall did not leave the sample Korvanel.ini")
        check_unchanged(before, after, f"{what}: {folder} after install and uninstall")
        shutil.rmtree(root)


CASES = {function.__name__: function for function in
         (install_and_uninstall, upgrade, several_simulators, folder_without_modules, simulator_running,
          proposed_folder)}

if __name__ == "__main__":
    prefix_folder = pathlib.Path(work) / "prefix"
    try:
        CASES[case]()
    except AssertionError as fault:
        print(f"{case}: {fault}", file=sys.stderr)
        sys.exit(1)
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix_folder)),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(f"{case}: passed")
