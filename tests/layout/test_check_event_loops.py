#!/usr/bin/env python3
"""The event-loop check itself: on a small source tree it names every planted
way of letting events in outside platform/EventYield, and lets through what
only looks like one (a modal dialog's exec, the event-loop flags, comments)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_event_loops  # noqa: E402

# (file under the root, code, allowed)
CASES = [
    ("src/registers/Probe.cpp", "void f() { QCoreApplication::processEvents(); }", False),
    ("src/registers/Probe.cpp", "void f() { qApp->processEvents(QEventLoop::AllEvents, 50); }", False),
    ("src/invest/Probe.cpp", "void f() { QCoreApplication::sendPostedEvents(); }", False),
    ("src/store/Probe.cpp", "void f() { QEventLoop loop; loop.exec(); }", False),
    ("src/store/Probe.cpp", "auto* l = new QEventLoop(this);", False),
    ("src/platform/Probe.cpp", "connect(r, &QNetworkReply::finished, &l, &QEventLoop::quit);", False),
    ("apps/tarnwick/Probe.cpp", "void f() { QEventLoop().exec(QEventLoop::ExcludeUserInputEvents); }", False),
    ("src/updater/Probe.cpp", "void f() { QTest::qWait(100); }", False),
    # A poll that sleeps between yields.
    ("src/shell/Probe.cpp", "void f() { while (x) { yieldToEvents(); QThread::msleep(10); } }", False),
    ("src/shell/Probe.cpp", "void f() { yieldToEvents();\n std::this_thread::sleep_for(1ms); }", False),
    # The one place itself.
    ("src/platform/EventYield.cpp", "void f() { QEventLoop l; QCoreApplication::processEvents(); }", True),
    # Modal loops, the application's loop, the flags, words in comments and texts.
    ("src/entry/Probe.cpp", "int f(QDialog& d) { return d.exec(); }", True),
    ("src/entry/Probe.cpp", "void f(QMenu& m) { m.exec(QCursor::pos()); QMessageBox b; b.exec(); }", True),
    ("apps/corvanta/Probe.cpp", "int main() { return app.exec(); }", True),
    ("src/registers/Probe.cpp", "void f() { yieldToEvents(QEventLoop::ExcludeUserInputEvents); }", True),
    ("src/registers/Probe.cpp", "void f(QEventLoop::ProcessEventsFlags flags);", True),
    ("src/registers/Probe.cpp", "#include <QEventLoop>", True),
    ("src/registers/Probe.cpp", "// never processEvents() here, nor a QEventLoop of its own\nint x;", True),
    ("src/registers/Probe.cpp", "/* QCoreApplication::processEvents(); */ int x;", True),
    ("src/registers/Probe.cpp", 'const char* t = "processEvents() QEventLoop";', True),
    # A short lock wait that sleeps but never yields lets no event in.
    ("src/platform/Probe.cpp", "void f() { while (busy()) std::this_thread::sleep_for(2ms); }", True),
    # Outside src/ and apps/ (the tests drive their own loops).
    ("tests/shell/Probe.cpp", "void f() { QCoreApplication::processEvents(); }", True),
]


class CheckEventLoops(unittest.TestCase):
    def test_table(self):
        for rel, code, allowed in CASES:
            with self.subTest(rel=rel, code=code), tempfile.TemporaryDirectory() as root:
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path))
                with open(path, "w", encoding="utf-8") as f:
                    f.write(code + "\n")
                wrong = check_event_loops.check(root)
                if allowed:
                    self.assertEqual(wrong, [])
                else:
                    self.assertTrue(wrong, "the planted call was not found")
                    self.assertTrue(all(w.startswith(rel + ":") for w in wrong), wrong)

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "shell"))
            path = os.path.join(root, "src", "shell", "Probe.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("void f() {}\n")
            self.assertEqual(check_event_loops.main(["check", root]), 0)
            with open(path, "a", encoding="utf-8") as f:
                f.write("void g() { QCoreApplication::processEvents(); }\n")
            self.assertEqual(check_event_loops.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
