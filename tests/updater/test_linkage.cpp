#include <QtTest>

// The update program stands on the platform alone: it must not carry the
// data file engine, so it never opens or locks a data file it is about to
// have repaired.
class TestLinkage : public QObject {
    Q_OBJECT
private:
    static QString ldd(const QString& program) {
        QProcess p;
        p.start(QStringLiteral("ldd"), {program});
        if (!p.waitForFinished(30000)) return QString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private slots:
    void tarnwickLinksNoDataFileEngine() {
        const QString tarnwick = ldd(QStringLiteral(CV_BINARY_DIR "/apps/tarnwick"));
        QVERIFY2(tarnwick.contains("libQt6Widgets"), qPrintable(tarnwick));
        QVERIFY2(!tarnwick.contains("sqlcipher", Qt::CaseInsensitive), qPrintable(tarnwick));
        QVERIFY2(!tarnwick.contains("libsqlite", Qt::CaseInsensitive), qPrintable(tarnwick));
        // The main program does: the look is a real one.
        const QString corvanta = ldd(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"));
        QVERIFY2(corvanta.contains("sqlcipher", Qt::CaseInsensitive), qPrintable(corvanta));
    }
};

QTEST_GUILESS_MAIN(TestLinkage)
#include "test_linkage.moc"
