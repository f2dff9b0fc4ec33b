#include "transfer/StatementFile.h"

#include "platform/SafeFiles.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

namespace {

// An import's peak memory grows in step with its file (bench_import_peak,
// Release): about 18 times a CSV file of short rows (24 bytes a row), 10
// times one of 45-byte rows, 8 times a QIF file and 4.5 times an OFX file.
// 24 GB then holds a CSV file of about 1.3 GB at most; 512 MB keeps more
// than half of that memory free (a peak of 9.4 GB at the worst).
constexpr qint64 RealLimit = qint64(512) * 1024 * 1024;
qint64 g_limit = 0;

QString megabytes(qint64 bytes) { return QLocale().toString((bytes + (1 << 20) - 1) >> 20); }

QString tooLarge(qint64 size, qint64 limit) {
    return QStringLiteral("it is too large to import (%1 MB; an import takes at most %2 MB)")
        .arg(megabytes(size), megabytes(limit));
}

} // namespace

qint64 statementSizeLimit() { return g_limit > 0 ? g_limit : RealLimit; }

void setStatementSizeLimitForTesting(qint64 bytes) { g_limit = bytes; }

StatementFile::~StatementFile() { close(); }

void StatementFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool StatementFile::open(const QString& path) {
    close();
    m_error.clear();
    struct stat st {};
    const int fd = openPlainFile(path, O_RDONLY, &st);
    if (fd < 0) {
        m_error = plainFileRefusal(st, errno);
        return false;
    }
    if (st.st_size > statementSizeLimit()) {
        m_error = tooLarge(st.st_size, statementSizeLimit());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = st.st_size;
    return true;
}

bool StatementFile::readAll(QByteArray* bytes) {
    bytes->clear();
    if (m_fd < 0) {
        if (m_error.isEmpty()) m_error = QStringLiteral("it is not open");
        return false;
    }
    const qint64 limit = statementSizeLimit();
    // The size fstat gave, and a little more for a file still being written;
    // past the limit the read stops.
    QByteArray out;
    out.resize(qsizetype(std::min(m_size, limit)) + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == out.size()) {
            if (filled > limit) {
                m_error = tooLarge(filled, limit);
                return false;
            }
            out.resize(qsizetype(std::min(limit + 1, filled + std::max<qint64>(filled / 2, 65536))));
        }
        const ssize_t got = ::read(m_fd, out.data() + filled, size_t(out.size() - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (got == 0) break;
        filled += got;
    }
    if (filled > limit) {
        m_error = tooLarge(filled, limit);
        return false;
    }
    out.resize(qsizetype(filled));
    *bytes = std::move(out);
    return true;
}

} // namespace cv
