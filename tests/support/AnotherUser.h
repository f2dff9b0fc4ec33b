#pragma once
// Another local user's place, as far as a test can take it: while the object
// lives, the process works as another user (its effective ids those of
// "nobody", 65534) when the test runs as root, so that a file of root's with
// mode 0600 really cannot be opened; the folders handed over become that
// user's first, so the test's own files stay within reach. Without root the
// ids stay as they are (the caller then takes the file out of its own reach
// by its mode). The ids are put back at the end; the saved id keeps the way
// back open.
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace cvtest {

class AnotherUser {
public:
    static constexpr uid_t Id = 65534;

    explicit AnotherUser(const QStringList& ownFolders) {
        if (::geteuid() != 0) return;
        for (const QString& folder : ownFolders) {
            giveAway(folder);
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) giveAway(it.next());
        }
        m_switched = ::setresgid(gid_t(-1), Id, gid_t(-1)) == 0 && ::setresuid(uid_t(-1), Id, uid_t(-1)) == 0;
    }
    ~AnotherUser() {
        if (!m_switched) return;
        (void)!::setresuid(uid_t(-1), 0, uid_t(-1));
        (void)!::setresgid(gid_t(-1), 0, gid_t(-1));
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;

    // True when the process now works as the other user.
    bool switched() const { return m_switched; }

private:
    static void giveAway(const QString& path) { (void)!::lchown(QFile::encodeName(path).constData(), Id, Id); }
    bool m_switched = false;
};

} // namespace cvtest
