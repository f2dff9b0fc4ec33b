#!/usr/bin/env python3
"""Every #include "..." in src/ must go down the layers: a folder may include its
own files and those of the folders the table below allows, nothing else.

Folders that stay free of widgets include no Qt Widgets header either.

Usage: check_includes.py <source root> [Qt include folders...]
       (exit 1 and a list of wrong includes)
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
SUBSYSTEM = WINDOW_BASE + ["panes", "reports"]
ALLOWED = {
    "platform": [],
    "platform/db": BASE,
    "platform/ui": BASE,
    "common": BASE + ["platform/db"],
    # Statement readers and writers convert bytes only: the platform is all
    # they stand on. The importer that applies a statement lives in store.
    "transfer": BASE,
    "store": DATA + ["transfer"],
    "datafile": DATA + ["store"],
    # The report core: conditions, currency, report tables and dispatch.
    "reports": DATA + ["store"],
    "common/ui": DATA + ["platform/ui", "store"],
    "store/ui": DATA + ["platform/ui", "store", "common/ui"],
    "controls": BASE + ["platform/ui"],
    # The interfaces between the main window, its panes and the dialogs.
    "panes": BASE + ["platform/ui", "common", "reports"],
    "reportframe": WINDOW_BASE + ["panes", "reports"],
    # Subsystems: each reaches the others only through panes/.
    "entry": SUBSYSTEM,
    "registers": SUBSYSTEM,
    "refdata": SUBSYSTEM,
    "invest": SUBSYSTEM,
    "transfer/ui": SUBSYSTEM,
    # The main window builds and wires every subsystem and the report page.
    "shell": SUBSYSTEM + ["entry", "registers", "refdata", "invest", "transfer/ui",
                          "reportframe"],
    # The update program stands on the platform alone.
    "updater": BASE + ["platform/ui"],
}

# These folders reach the user through the message service, never a widget.
WIDGET_FREE = ["platform", "platform/db", "common", "store", "datafile", "transfer", "reports"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')


def widget_headers(include_dirs):
    """The header names Qt Widgets installs (QWidget, QtWidgets/QDialog, ...)."""
    names = set()
    for d in include_dirs:
        if os.path.basename(os.path.normpath(d)) == "QtWidgets" and os.path.isdir(d):
            for name in os.listdir(d):
                if not name.endswith(".h"):
                    names.add(name)
                    names.add("QtWidgets/" + name)
            names.add("QtWidgets")
    return names


def check(root, widgets):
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
                    where = f"src/{rel}/{name}:{number}"
                    s = SYSTEM_INCLUDE.match(line)
                    if s and rel in WIDGET_FREE and s.group(1) in widgets:
                        wrong.append(f"{where}: {rel} is widget-free but includes <{s.group(1)}>")
                        continue
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = os.path.dirname(m.group(1))
                    if target in ("", rel):
                        continue
                    if rel not in ALLOWED:
                        wrong.append(f"{where}: folder {rel} has no place in the layer table")
                    elif target not in ALLOWED[rel]:
                        wrong.append(f"{where}: {rel} may not include {m.group(1)}")
    return wrong


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    include_dirs = [d for arg in sys.argv[2:] for d in arg.split(";") if d]
    wrong = check(root, widget_headers(include_dirs))
    for w in wrong:
        print(w)
    if wrong:
        print(f"{len(wrong)} include(s) against the layer direction")
        return 1
    print("every include goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
