#!/usr/bin/python3
"""golden.py KORVANEL SOURCE_DIR [--regenerate]

The companion's outputs on the bundled sample, held to the files in tests/golden/ beside this
script, and the documentation's copies of them held to the same files. Each output is made on a
fresh copy of sample/ whose files all carry the time 2025-06-01 10:00 UTC, with TZ=UTC and NO_COLOR
set; the copy's folder is shown as /tmp/simulator, as the documentation shows it.

A copy in a Markdown file is the fenced block right below a line `<!-- output: NAME -->`.

--regenerate writes the outputs into tests/golden/ and into every marked block, and changes
nothing else; look at `git diff` before keeping what it wrote.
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

OUTPUTS = {
    "check.txt": (None, ["check"]),
    "check.json": (None, ["check", "--json"]),
    "plan-start.txt": (None, ["plan", "start"]),
    "run-stop.txt": (None, ["run", "stop"]),
    "check-cut-off.txt": (cut_off_start, ["check"]),
    "help.txt": (None, ["--help"]),
    "help-check.txt": (None, ["check", "--help"]),
    "help-plan.txt": (None, ["plan", "--help"]),
    "help-add.txt": (None, ["add", "--help"]),
    "add-start.txt": (None, ["add", "start", "Addon Scenery\\Airfield\\scenery\\hangar.bgl"]),
    "remove-stop.txt": (None, ["remove", "stop", "2"]),
}

MARKER = re.compile(r"^<!-- output: (\S+) -->\n```[a-z]*\n(.*?)^```\n", re.M | re.S)


def output_of(tool, source, change, arguments):
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch) / "simulator"
        shutil.copytree(source / "sample", folder)
        if change:
            change(folder)
        for path in [folder, *folder.rglob("*")]:
            os.utime(path, (TIME, TIME), follow_symlinks=False)
        environment = dict(os.environ, TZ="UTC", NO_COLOR="1")
        result = subprocess.run([tool, "-C", str(folder), *arguments], capture_output=True, text=True,
                                env=environment)
        if result.stderr:
            print(f"korvanel {' '.join(arguments)}: {result.stderr}", file=sys.stderr)
        return result.stdout.replace(str(folder.resolve()), SHOWN_FOLDER)


def main():
    tool, source = sys.argv[1], pathlib.Path(sys.argv[2])
    regenerate = "--regenerate" in sys.argv[3:]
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

        if len(MARKER.findall(text)) != text.count("<!-- output: "):
            faults.append(f"{document}: a line <!-- output: NAME --> without a fenced block right below it")
        changed = MARKER.sub(held, text)
        if regenerate and changed != text:
            document.write_text(changed)

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"Regenerate with: python3 {pathlib.Path(__file__).resolve()} {tool} {source} --regenerate",
              file=sys.stderr)
        return 1
    print(f"{len(outputs)} outputs of the companion on the sample are as kept, and so are their copies in the docs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
