#!/usr/bin/env python3
"""Events are let in at one place only: platform/EventYield (yieldToEvents,
EventWait, pauseForEvents). There the program holds back what must not run
inside work that has the data file in hand (a close request, a statement
handed over, a menu command). A source under src/ or apps/ that processes
events or runs an event loop of its own would let those in unheld.

Modal dialogs' own loops (QDialog::exec, QMessageBox::exec, QMenu::exec, the
message service's boxes) and the application's one exec() in main are not
event loops of this kind: a modal window is closed by the close request
itself. A poll that sleeps between yields is a wait of its own: it belongs in
EventWait (or pauseForEvents) too.

Usage: check_event_loops.py <source root>   (exit 1 and a list of the places)
"""
import os
import re
import sys

# The one place, as paths under the source root.
ALLOWED_FILES = {"src/platform/EventYield.h", "src/platform/EventYield.cpp"}
FOLDERS = ["src", "apps"]
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")

# What lets events in (or sleeps the program's one thread), with the reason.
FORBIDDEN = [
    (re.compile(r"\bprocessEvents\s*\("), "processes events"),
    (re.compile(r"\bsendPostedEvents\s*\("), "delivers posted events"),
    # A loop object of its own, or the class's exec. The flags
    # (QEventLoop::ExcludeUserInputEvents, ...) are names only.
    (re.compile(r"\bQEventLoop\b(?!\s*::\s*(?:ProcessEventsFlags?|AllEvents|ExcludeUserInputEvents|"
                r"ExcludeSocketNotifiers|WaitForMoreEvents|EventLoopExec|DialogExec|ApplicationExec)\b)"),
     "runs an event loop of its own"),
    (re.compile(r"\bQEventLoopLocker\b"), "runs an event loop of its own"),
    (re.compile(r"\bQTest\s*::\s*qWait\w*\s*\("), "processes events"),
]

# A poll that sleeps between yields is a wait of its own: it belongs in
# EventWait or pauseForEvents. (A sleep alone lets no event in: a short lock
# wait that never yields is no concern here.)
SLEEP = re.compile(r"\bQThread\s*::\s*(?:m|u)?sleep\s*\(|\bstd\s*::\s*this_thread\s*::\s*sleep_(?:for|until)\s*\("
                   r"|(?<![\w:.>])(?:u|nano)?sleep\s*\(")
YIELD = re.compile(r"\byieldToEvents\s*\(")

INCLUDE = re.compile(r"^\s*#\s*include\b")


def strip_comments_and_strings(text):
    """The code with comments, string and character literals blanked (lines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and re.match(r'R"([^(\s]*)\(', text[i:i + 20]):
            m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def check(root):
    """The places outside EventYield that let events in, as "path:line: why"."""
    wrong = []
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if rel in ALLOWED_FILES:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    code = strip_comments_and_strings(f.read())
                yields = bool(YIELD.search(code))
                for number, line in enumerate(code.split("\n"), 1):
                    if INCLUDE.match(line):
                        continue
                    why = next((why for pattern, why in FORBIDDEN if pattern.search(line)), None)
                    if not why and yields and SLEEP.search(line):
                        why = "sleeps between yields (a wait of its own)"
                    if why:
                        wrong.append(f"{rel}:{number}: {why}: {line.strip()}")
    return wrong


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    wrong = check(argv[1])
    for w in wrong:
        print(w)
    if wrong:
        print(f"{len(wrong)} place(s) let events in outside platform/EventYield; "
              "yield or wait through it instead.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
