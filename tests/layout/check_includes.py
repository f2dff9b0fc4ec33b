#!/usr/bin/env python3
"""Every #include "..." in src/ must go down the layers: a folder may include its
own files and those of the folders the table below allows, nothing else.

Usage: check_includes.py <source root>   (exit 1 and a list of wrong includes)
"""
import os
import re
import sys

# Each folder with the folders it may include. Lower layers come first; a
# folder not in the table is itself an error (add it where it belongs).
BASE = ["platform"]
DATA = BASE + ["platform/db", "common"]
WINDOW_BASE = DATA + ["platform/ui", "store", "datafile", "transfer",
                      "common/ui", "store/ui", "controls"]
SUBSYSTEM = WINDOW_BASE + ["panes", "reportframe"]
ALLOWED = {
    "platform": [],
    "platform/db": BASE,
    "platform/ui": BASE,
    "common": BASE + ["platform/db"],
    "store": DATA,
    "datafile": DATA + ["store"],
    "transfer": DATA + ["store"],
    "common/ui": DATA + ["platform/ui", "store"],
    "store/ui": DATA + ["platform/ui", "store", "common/ui"],
    "datafile/ui": DATA + ["platform/ui", "store", "datafile", "common/ui"],
    "controls": BASE + ["platform/ui"],
    # The interfaces between the main window, its panes and the dialogs.
    "panes": BASE + ["platform/ui", "common"],
    "reportframe": WINDOW_BASE + ["panes"],
    # Subsystems: each reaches the others only through panes/.
    "entry": SUBSYSTEM,
    "registers": SUBSYSTEM,
    "refdata": SUBSYSTEM,
    "invest": SUBSYSTEM,
    "reports": SUBSYSTEM,
    "transfer/ui": SUBSYSTEM,
    # The main window builds and wires every subsystem.
    "shell": SUBSYSTEM + ["entry", "registers", "refdata", "invest", "reports", "transfer/ui"],
    # The update program stands on the platform alone.
    "updater": BASE + ["platform/ui"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check(root):
    src = os.path.join(root, "src")
    wrong = []
    for folder, _, files in os.walk(src):
        rel = os.path.relpath(folder, src).replace(os.sep, "/")
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = os.path.dirname(m.group(1))
                    if target in ("", rel):
                        continue
                    where = f"src/{rel}/{name}:{number}"
                    if rel not in ALLOWED:
                        wrong.append(f"{where}: folder {rel} has no place in the layer table")
                    elif target not in ALLOWED[rel]:
                        wrong.append(f"{where}: {rel} may not include {m.group(1)}")
    return wrong


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    wrong = check(root)
    for w in wrong:
        print(w)
    if wrong:
        print(f"{len(wrong)} include(s) against the layer direction")
        return 1
    print("every include goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
