#!/usr/bin/python3
"""golden.py KORVANEL SOURCE_DIR [--tables DOC_TABLES] [--regenerate]

The companion's outputs on the bundled sample, held to the files in tests/golden/ beside this
script, and the documentation's copies of them held to the same files. Each output is made on a
fresh copy of sample/ whose files all carry the time 2025-06-01 10:00 UTC, with TZ=UTC and NO_COLOR
set; the copy's folder is shown as /tmp/simulator, as the documentation shows it.

A copy in a Markdown file is the fenced block right below a line `<!-- output: NAME -->`. An
excerpt is the fenced block right below a line `<!-- excerpt: NAME -->`: its pieces between lines
`...` must stand in the output, whole lines, in that order. Excerpts are not regenerated: a fault
names the one to copy anew.

The documentation's tables of the passes (their steps and outcomes) are held to what the program
DOC_TABLES (doc_tables.cpp beside this script) prints from the pass records and the outcome tables:
a copy is the Markdown table right below a line `<!-- table: NAME -->`, and every table it prints
must stand somewhere in the docs. Without --tables, the program is looked for in the build folder
that KORVANEL lies in (BUILD/tools/korvanel/korvanel, BUILD/tests/korvanel/doc_tables).

--regenerate writes the outputs into tests/golden/ and into every marked block and table, and
changes nothing else; look at `git diff` before keeping what it wrote.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SHOWN_FOLDER = "/tmp/simulator"
TIME = 1748772000  # 2025-06-01 10:00 UTC

# name: (how the sample is changed first, the command's arguments)
def cut_off_start(folder):
    scenery = folder / "Addon Scenery" / "Harbour" / "scenery"
    (scenery / "harbour.bgl").rename(scenery / "harbour.bglx")

def saved_in_notepad(folder):
    """The configuration edited in Notepad and saved as its "UTF-8", without a byte-order mark: a
    comment after a value, and a new path with a letter above 127."""
    config = folder / "modules" / "Korvanel.ini"
    text = config.read_text(encoding="cp1252").replace(
        "harbour.bgl\n", "harbour.bgl ; the summer harbour\n").replace(
        "apron.bgl\n", "apron.bgl\nDynamicScenery3=Addon Scenery\\Caf\u00e9\\scenery\\terrace.bgl\n")
    config.write_bytes(text.replace("\n", "\r\n").encode("utf-8"))
    scenery = folder / "Addon Scenery" / "Caf\u00e9" / "scenery"
    scenery.mkdir(parents=True)
    for name in ["terrace.bgl", "terrace.bgl2"]:
        (scenery / name).write_text("a terrace\n")

def modules_listed(folder):
    config = folder / "modules" / "Korvanel.ini"
    text = config.read_bytes().replace(b"DynamicScenery2=Addon", b"DynamicScenery3=Addon", 1)
    text = text.replace(b"DynamicScenery1=Addon", b"DynamicScenery2=Addon", 1)
    config.write_bytes(text.replace(b"[PathSwap2]\r\n", b"[PathSwap2]\r\nDynamicScenery1=Modules\r\n", 1))


OUTPUTS = {
    "check.txt": (None, ["check"]),
    "check.json": (None, ["check", "--json"]),
    "plan-start.txt": (None, ["plan", "start"]),
    "run-stop.txt": (None, ["run", "stop"]),
    "check-cut-off.txt": (cut_off_start, ["check"]),
    "check-notepad.txt": (saved_in_notepad, ["check"]),
    "check-unsafe.txt": (modules_listed, ["check"]),
    "help.txt": (None, ["--help"]),
    "help-check.txt": (None, ["check", "--help"]),
    "help-plan.txt": (None, ["plan", "--help"]),
    "help-add.txt": (None, ["add", "--help"]),
    "add-start.txt": (None, ["add", "start", "Addon Scenery\\Airfield\\scenery\\hangar.bgl"]),
    "help-choose.txt": (None, ["choose", "--help"]),
    "choose-stop.txt": (None, ["choose", "stop", "1", "third"]),
    "remove-stop.txt": (None, ["remove", "stop", "2"]),
}

MARKER = re.compile(r"^<!-- output: (\S+) -->\n```[a-z]*\n(.*?)^```\n", re.M | re.S)
EXCERPT = re.compile(r"^<!-- excerpt: (\S+) -->\n```[a-z]*\n(.*?)^```\n", re.M | re.S)
TABLE = re.compile(r"^<!-- table: (\S+) -->\n((?:\|[^\n]*\n)*)", re.M)


def output_of(tool, source, change, arguments):
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch) / "simulator"
        shutil.copytree(source / "sample", folder)
        if change:
            change(folder)
        for path in [folder, *folder.rglob("*")]:
            os.utime(path, (TIME, TIME), follow_symlinks=False)
        environment = dict(os.environ, TZ="UTC", NO_COLOR="1")
        # Started as `korvanel`, as the user who found it on the PATH types it: the advice names it so.
        result = subprocess.run(["korvanel", "-C", str(folder), *arguments], executable=tool, capture_output=True,
                                text=True, env=environment)
        if result.stderr:
            print(f"korvanel {' '.join(arguments)}: {result.stderr}", file=sys.stderr)
        return result.stdout.replace(str(folder.resolve()), SHOWN_FOLDER)


def tables_of(program):
    """The tables that DOC_TABLES prints, by name."""
    result = subprocess.run([str(program)], capture_output=True, text=True, check=True)
    return {match.group(1): match.group(2) for match in TABLE.finditer(result.stdout)}


def main():
    tool, source = sys.argv[1], pathlib.Path(sys.argv[2])
    options = sys.argv[3:]
    regenerate = "--regenerate" in options
    if "--tables" in options:
        tables_program = pathlib.Path(options[options.index("--tables") + 1])
    else:
        tables_program = pathlib.Path(tool).resolve().parents[2] / "tests" / "korvanel" / "doc_tables"
    if not tables_program.is_file():
        print(f"{tables_program}: no such program to print the tables of the passes; build it "
              f"(cmake --build --preset native) or name it with --tables", file=sys.stderr)
        return 1
    tables = tables_of(tables_program)
    shown = set()
    golden = pathlib.Path(__file__).resolve().parent
    faults = []
    outputs = {}
    for name, (change, arguments) in OUTPUTS.items():
        outputs[name] = output_of(tool, source, change, arguments)
        kept = golden / name
        if regenerate:
            kept.write_text(outputs[name])
        elif not kept.exists() or kept.read_text() != outputs[name]:
            faults.append(f"{kept}: the output of `korvanel {' '.join(arguments)}` on the sample differs from it")

    for document in [source / "README.md", *sorted((source / "docs").glob("*.md"))]:
        text = document.read_text()

        def held(match):
            name = match.group(1)
            if name not in outputs:
                faults.append(f"{document}: no output named {name}; the outputs are {', '.join(OUTPUTS)}")
                return match.group(0)
            if match.group(2) != outputs[name]:
                if not regenerate:
                    faults.append(f"{document}: the block below <!-- output: {name} --> differs from {golden / name}")
                return match.group(0).replace(match.group(2), outputs[name], 1) if match.group(2) else \
                    match.group(0).replace("\n```\n", "\n" + outputs[name] + "```\n", 1)
            return match.group(0)

        def excerpt_held(match):
            name = match.group(1)
            if name not in outputs:
                faults.append(f"{document}: no output named {name}; the outputs are {', '.join(OUTPUTS)}")
                return
            at = 0
            for piece in re.split(r"^\.\.\.\n", match.group(2), flags=re.M):
                at = ("\n" + outputs[name]).find("\n" + piece, at) if piece else at
                if at < 0:
                    faults.append(f"{document}: the excerpt below <!-- excerpt: {name} --> is no longer part of "
                                  f"{golden / name}; copy it anew from there")
                    return
                at += len(piece)

        def table_held(match):
            name = match.group(1)
            if name not in tables:
                faults.append(f"{document}: no table named {name}; the tables are {', '.join(tables)}")
                return match.group(0)
            shown.add(name)
            if match.group(2) != tables[name]:
                if not regenerate and not match.group(2):
                    faults.append(f"{document}: a line <!-- table: {name} --> without a table right below it")
                elif not regenerate:
                    faults.append(f"{document}: the table below <!-- table: {name} --> differs from what "
                                  f"{tables_program.name} prints from the code")
                return match.group(0)[:len(match.group(0)) - len(match.group(2))] + tables[name]
            return match.group(0)

        if len(MARKER.findall(text)) != text.count("<!-- output: "):
            faults.append(f"{document}: a line <!-- output: NAME --> without a fenced block right below it")
        if len(EXCERPT.findall(text)) != text.count("<!-- excerpt: "):
            faults.append(f"{document}: a line <!-- excerpt: NAME --> without a fenced block right below it")
        for match in EXCERPT.finditer(text):
            excerpt_held(match)
        if len(TABLE.findall(text)) != text.count("<!-- table: "):
            faults.append(f"{document}: a line <!-- table: NAME --> that does not stand on a line of its own")
        changed = TABLE.sub(table_held, MARKER.sub(held, text))
        if regenerate and changed != text:
            document.write_text(changed)

    for name in tables:
        if name not in shown:
            faults.append(f"the table {name} that {tables_program.name} prints stands in no doc below a line "
                          f"<!-- table: {name} -->")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"Regenerate with: python3 {pathlib.Path(__file__).resolve()} {tool} {source} --regenerate",
              file=sys.stderr)
        return 1
    print(f"{len(outputs)} outputs of the companion on the sample are as kept, and so are their copies in the docs; "
          f"so are the docs' {len(tables)} tables of the passes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
