#pragma once
// How long a settings write waits for another program's lock on the settings
// folder, and who that program is, in words for the message that says the
// settings could not be saved.
#include <QString>

#include <chrono>

namespace cv {

// Another program of the user's (a second Corvanta, Tarnwick) may change the
// same file at the same moment: each write reads the file, alters it and
// writes it whole, which would undo a change written in between. A write is
// therefore made under the settings folder's lock (FileLocks.h), held from
// the read to the rename, and only for that: never while a message is shown.
//
// Another Corvanta holds it for the few milliseconds of one write; a holder
// that keeps it longer is stuck, and the write gives up rather than freeze
// the window. Once a holder is known stuck, later writes only look whether
// it has let go.
class SettingsLockWait {
public:
    static constexpr std::chrono::milliseconds Wait{2000};
    static constexpr std::chrono::milliseconds StuckWait{100};

    // How long the next write waits for the folder's lock.
    std::chrono::milliseconds waitFor(const QString& folder) const;
    // The lock was held past the wait: remembers its holder, and names it
    // ("another program, "corvanta" (process 42)", "a program of user bob
    // (process 42)").
    QString heldPastWait(const QString& folder);
    // The lock was taken.
    void taken() { m_stuck = false; }

private:
    bool m_stuck = false;   // the last write found the folder held past its wait
    qint64 m_stuckPid = 0;  // by this process (0: not known)
};

} // namespace cv
