#!/usr/bin/env python3
"""The include check itself: run on a small source tree, it lets through what
the layer table allows and names what it does not (the test of a checker that
passes everything would pass too)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# (folder of the including file, include line, allowed)
CASES = [
    # The report page is the main window's own: no subsystem reaches it.
    ("registers", '#include "reportframe/ReportPage.h"', False),
    ("entry", '#include "reportframe/ReportPanel.h"', False),
    ("invest", '#include "reportframe/IReportHost.h"', False),
    ("shell", '#include "reportframe/ReportPage.h"', True),
    # The list printer and the preview are shared windows.
    ("registers", '#include "common/ui/LVPrint.h"', True),
    ("refdata", '#include "common/ui/FrmPreview.h"', True),
    # Subsystems speak through panes/ only.
    ("registers", '#include "entry/FrmReconcile.h"', False),
    ("registers", '#include "panes/PaneInterfaces.h"', True),
    ("registers", '#include "registers/ListPane.h"', True),
    # Nothing outside the shell includes the main window.
    ("reportframe", '#include "shell/FrmMain.h"', False),
    # Lower layers do not reach up.
    ("store", '#include "common/ui/LVPrint.h"', False),
    ("nowhere", '#include "platform/Clock.h"', False),
    # A widget-free folder includes no Qt Widgets header.
    ("store", "#include <QWidget>", False),
    ("common/ui", "#include <QWidget>", True),
]


class CheckIncludes(unittest.TestCase):
    def test_table(self):
        for folder, line, allowed in CASES:
            with self.subTest(folder=folder, line=line), tempfile.TemporaryDirectory() as root:
                path = os.path.join(root, "src", folder)
                os.makedirs(path)
                with open(os.path.join(path, "Probe.cpp"), "w", encoding="utf-8") as f:
                    f.write(line + "\n")
                wrong = check_includes.check(root, {"QWidget", "QtWidgets/QWidget"})
                if allowed:
                    self.assertEqual(wrong, [])
                else:
                    self.assertEqual(len(wrong), 1, wrong)
                    self.assertIn(f"src/{folder}/Probe.cpp:1", wrong[0])


if __name__ == "__main__":
    unittest.main()
