// The hand-off socket stays up for the whole run: idle connections from the
// same user cannot use up the running program's descriptors (a failed
// accept closes the server for good), and a server that stopped anyway
// listens again. Under a descriptor limit of 1 024, a desktop's usual one.
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/CloseRequest.h"
#include "shell/CloseRequestListener.h"
#include "support/TempEnv.h"
#include "support/TestFiles.h"

using namespace cv;

namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// A child process of the test that opens connections to a socket and
// leaves them idle; ended (and reaped) with the object however the test ends.
class IdleClients {
public:
    // Connects `count` times, one after the other, and reports 'c' on the
    // pipe; then waits until the server has dropped every one of them and
    // reports 'd' (or 'x' when some are still open after two minutes).
    IdleClients(const QString& socketPath, int count) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), size_t(qMin<qsizetype>(path.size(), sizeof address.sun_path - 1)));
        if (::pipe2(m_pipe, O_CLOEXEC) != 0) return;
        m_child = ::fork();
        if (m_child != 0) {
            ::close(m_pipe[1]);
            return;
        }
        // Only system calls from here: the child of a threaded process.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<pollfd> open;
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(fd);
                continue;
            }
            open.push_back({fd, POLLIN, 0});
        }
        ::write(m_pipe[1], "c", 1);
        size_t dropped = 0;
        for (int waited = 0; dropped < open.size() && waited < 120000; waited += 100) {
            ::poll(open.data(), open.size(), 100);
            for (pollfd& p : open) {
                char byte;
                if (p.fd >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && ::read(p.fd, &byte, 1) <= 0) {
                    ::close(p.fd);
                    p.fd = -1;
                    ++dropped;
                }
            }
        }
        ::write(m_pipe[1], dropped == open.size() ? "d" : "x", 1);
        ::_exit(0);
    }
    ~IdleClients() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_pipe[0] >= 0) ::close(m_pipe[0]);
    }
    bool started() const { return m_child > 0; }
    bool hasReport() const { return readable(m_pipe[0]); }
    char report() const {
        char c = 0;
        return ::read(m_pipe[0], &c, 1) == 1 ? c : 0;
    }

private:
    int m_pipe[2] = {-1, -1};
    pid_t m_child = -1;
};

// A real hand-off from another thread (the request waits for the answer,
// which the listener gives from this thread's event loop).
QByteArray handOff(const QString& dataFile, const QString& statement) {
    QByteArray answer;
    std::atomic<bool> done = false;
    std::thread asker([&] {
        answer = askRunningProgram(dataFile, importRequestLine(statement));
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 30000);
    asker.join();
    return answer;
}

bool closeRequest() {
    bool sent = false;
    std::atomic<bool> done = false;
    std::thread asker([&] {
        sent = sendCloseRequest();
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 30000);
    asker.join();
    return sent;
}

} // namespace

class TestHandOffSocket : public QObject {
    Q_OBJECT
    rlimit m_limit{};

private slots:
    void initTestCase() {
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &m_limit), 0);
        rlimit lowered = m_limit;
        lowered.rlim_cur = qMin<rlim_t>(1024, m_limit.rlim_max);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    void cleanupTestCase() { ::setrlimit(RLIMIT_NOFILE, &m_limit); }

    // 1 500 connections that never send a line: the running program still
    // takes a statement handed over and a close request while they are
    // open, and drops every one of them.
    void theSocketAnswersAfterManyIdleConnections() {
        cvtest::TempEnv env;
        const QString dataFile = env.path("ledger/Corvanta.dat");
        cvtest::writeFile(dataFile, "held by the running program");
        shell::CloseRequestListener running;
        QVERIFY(running.listen(closeRequestServerName(dataFile)));
        QSignalSpy handed(&running, &shell::CloseRequestListener::importRequested);
        QSignalSpy closes(&running, &shell::CloseRequestListener::closeRequested);

        IdleClients idle(running.serverName(), 1500);
        QVERIFY(idle.started());
        QTRY_VERIFY_WITH_TIMEOUT(idle.hasReport(), 120000);
        QCOMPARE(idle.report(), 'c');

        const QString statement = env.path("May.qif");
        QCOMPARE(handOff(dataFile, statement), QByteArray(HandOffTaken));
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.first().first().toString(), statement);
        QVERIFY(closeRequest());
        QTRY_COMPARE(closes.count(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(idle.hasReport(), 150000);
        QCOMPARE(idle.report(), 'd');
        QVERIFY(running.isListening());
    }

    // Every descriptor in use when a connection comes: the accept fails
    // and the server stops; once descriptors are free again it listens
    // again and answers.
    void aServerThatStoppedListensAgain() {
        cvtest::TempEnv env;
        const QString dataFile = env.path("ledger/Corvanta.dat");
        cvtest::writeFile(dataFile, "held by the running program");
        shell::CloseRequestListener running;
        QVERIFY(running.listen(closeRequestServerName(dataFile)));

        std::vector<int> filler;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
        QCOMPARE(errno, EMFILE);
        QVERIFY(filler.size() > 2);
        // Room for the client's report pipe, and none after it.
        for (int i = 0; i < 2; ++i) {
            ::close(filler.back());
            filler.pop_back();
        }
        {
            IdleClients one(running.serverName(), 1);
            QVERIFY(one.started());
            // The write end of its pipe, closed here, is taken again.
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
            QTRY_VERIFY_WITH_TIMEOUT(!running.isListening(), 30000);
        }
        for (int fd : filler) ::close(fd);
        QTRY_VERIFY_WITH_TIMEOUT(running.isListening(), 30000);
        QCOMPARE(handOff(dataFile, env.path("June.ofx")), QByteArray(HandOffTaken));
    }
};

QTEST_MAIN(TestHandOffSocket)
#include "test_handoffsocket.moc"
