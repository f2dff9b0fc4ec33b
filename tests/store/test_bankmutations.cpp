// The OFX and QIF fixture files damaged as downloads and hand edits damage
// them: cut short anywhere, a tag or line lost, doubled, or swapped with
// its neighbour. Each damaged file is imported into a real data file, in the
// automatic mode and into an account chosen in the dialog. An import either
// is refused or brings exactly the rows of the whole file, each with its
// date, amount and account: never a row fewer, two rows merged into one,
// or a row in another account. Only the loss of a whole transaction may
// cost its row.
#include <QtTest>

#include "StatementImportFixture.h"
#include "LedgerTestRows.h"
#include "../transfer/StatementFixtures.h"
#include "support/ScriptedMessages.h"
#include "platform/db/Ado.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"

using namespace cvtest;

namespace {

// Every top-level row as "account date amount", in the order written.
QStringList ledgerRows() {
    QStringList out;
    auto rs = q(QStringLiteral("Select A.Account, T.[Date], T.Amount From tblTransactions T "
                               "Inner Join tblAccounts A On A.AccountID = T.AccountID "
                               "Where T.AllocatedItem = 0 Order By T.TransactionID"));
    for (; !rs->Eof(); rs->MoveNext())
        out << QStringLiteral("%1 %2 %3")
                   .arg(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toDate().toString(Qt::ISODate),
                        QString::number(rs->Fields(2).Value().toDouble(), 'f', 2));
    return out;
}

struct Mutant {
    QString what;
    QByteArray bytes;
    bool dropsARecord = false; // a whole transaction removed: its row may go with it
    // Cut short. A QIF file has no end of its own to miss: cut between two
    // records it is a shorter file, whose rows are the first ones.
    bool cut = false;
    // Only fields inside one QIF record lost, doubled or swapped ("T",
    // "Q", "N" and the like; not its date, its "^" or a header), or one
    // swapped with the "^" after it: the file then holds that record with
    // other values, and its row may show them.
    bool insideARecord = false;
};

bool isQifField(const QByteArray& piece) {
    const QByteArray line = piece.trimmed();
    return !line.isEmpty() && line[0] != '^' && line[0] != '!' && line[0] != 'D';
}

// Where the file's pieces begin: in an OFX file every tag (with the text
// after it) and every line of the header before the first tag; in a QIF
// file every line.
QList<qsizetype> pieceStarts(const QByteArray& bytes, bool ofx) {
    QList<qsizetype> starts{0};
    const qsizetype firstTag = ofx ? bytes.indexOf('<') : -1;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        const bool lineStart = bytes[i - 1] == '\n' || (bytes[i - 1] == '\r' && bytes[i] != '\n');
        const bool byLine = !ofx || firstTag < 0 || i <= firstTag;
        if ((byLine && lineStart) || (ofx && bytes[i] == '<')) {
            if (starts.last() != i) starts << i;
        }
    }
    return starts;
}

QList<Mutant> mutantsOf(const QByteArray& bytes, bool ofx) {
    QList<Mutant> out;
    QList<qsizetype> starts = pieceStarts(bytes, ofx);
    starts << bytes.size();
    for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
        const qsizetype from = starts[i], to = starts[i + 1];
        const QByteArray piece = bytes.mid(from, to - from);
        const QString at = QStringLiteral(" piece %1 (%2)").arg(i).arg(QString::fromLatin1(piece.trimmed().left(30)));
        out << Mutant{QStringLiteral("cut before") + at, bytes.left(from), false, true};
        if (piece.size() > 1) out << Mutant{QStringLiteral("cut inside") + at, bytes.left(from + piece.size() / 2), false, true};
        const bool field = !ofx && isQifField(piece);
        out << Mutant{QStringLiteral("delete") + at, bytes.left(from) + bytes.mid(to), false, false, field};
        out << Mutant{QStringLiteral("double") + at, bytes.left(to) + piece + bytes.mid(to), false, false, field};
        if (i + 2 < starts.size()) {
            const QByteArray next = bytes.mid(to, starts[i + 2] - to);
            // A field swapped with its record's "^" leaves that record (for
            // the next one, where it is a field of its own or a second one):
            // the record is there with other values too.
            out << Mutant{QStringLiteral("swap with the next") + at, bytes.left(from) + next + piece + bytes.mid(starts[i + 2]),
                          false, false, field && (isQifField(next) || next.trimmed() == "^")};
        }
    }
    // Whole transactions removed.
    if (ofx) {
        for (qsizetype at = bytes.indexOf("<STMTTRN>"); at >= 0; at = bytes.indexOf("<STMTTRN>", at + 1)) {
            const qsizetype end = bytes.indexOf("</STMTTRN>", at);
            if (end < 0) continue;
            qsizetype after = end + 10;
            while (after < bytes.size() && (bytes[after] == '\r' || bytes[after] == '\n')) ++after;
            out << Mutant{QStringLiteral("delete the transaction at %1").arg(at), bytes.left(at) + bytes.mid(after), true};
        }
    } else {
        qsizetype recordStart = 0;
        for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
            const QByteArray line = bytes.mid(starts[i], starts[i + 1] - starts[i]).trimmed();
            if (line.startsWith('!')) recordStart = starts[i + 1];
            if (line != "^") continue;
            out << Mutant{QStringLiteral("delete the record ending in piece %1").arg(i),
                          bytes.left(recordStart) + bytes.mid(starts[i + 1]), true};
            recordStart = starts[i + 1];
        }
    }
    return out;
}

// The same rows, each with its account and date, one of them perhaps with
// another amount.
bool oneAmountOtherAtMost(const QStringList& got, const QStringList& whole) {
    if (got.size() != whole.size()) return false;
    int other = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (got[i] == whole[i]) continue;
        if (got[i].section(QLatin1Char(' '), 0, -2) != whole[i].section(QLatin1Char(' '), 0, -2)) return false;
        ++other;
    }
    return other <= 1;
}

// rows with exactly one of them removed, or none.
bool oneRowFewerAtMost(const QStringList& got, const QStringList& whole) {
    if (got == whole) return true;
    if (got.size() + 1 != whole.size()) return false;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QStringList less = whole;
        less.removeAt(i);
        if (less == got) return true;
    }
    return false;
}

} // namespace

class TestBankMutations : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementImportFixture> m_fx;

private slots:
    void init() { m_fx = std::make_unique<StatementImportFixture>(); }
    void cleanup() { m_fx.reset(); }

    void damagedFilesLoseNoRowUntold() {
        const QStringList files{QStringLiteral("bank-sgml.ofx"),   QStringLiteral("card-xml.ofx"),
                                QStringLiteral("broker-invest.ofx"), QStringLiteral("signon-profile.ofx"),
                                QStringLiteral("two-accounts.qfx"), QStringLiteral("checking.qif"),
                                QStringLiteral("multi-account.qif"), QStringLiteral("account-list-after-rows.qif"),
                                QStringLiteral("broker-transfer.ofx"), QStringLiteral("account-list-described.qif"),
                                QStringLiteral("brokerage.qif"), QStringLiteral("split-dates.qif"),
                                QStringLiteral("bank-and-invest.qif"), QStringLiteral("lists-and-sections.qif"),
                                QStringLiteral("options-and-cheque-words.qif"), QStringLiteral("credit-union.qif")};
        const int checking = addAccount(QStringLiteral("Everyday Checking"));
        cv::clsCorvanta data;
        ScriptedMessages boxes;
        // One import, undone after: the rows it brought when it told "File
        // Import Complete"; else it was refused, or told that the file held
        // no transaction, and imported nothing.
        const auto import = [&](const QByteArray& bytes, bool ofx, int target, bool* complete) {
            cv::DataConnection().BeginTrans();
            const cv::Statement st = ofx ? cv::ImportOFXFile(bytes) : cv::ImportQIFFile(bytes);
            *complete = cv::applyStatement(data, st, {target, ofx ? 3 : 2, true, !ofx}).complete
                        && boxes.last().text.startsWith(QLatin1String("File Import Complete"));
            const QStringList rows = *complete ? ledgerRows() : QStringList();
            cv::DataConnection().RollbackTrans();
            boxes.clear();
            return rows;
        };
        int fileCount = 0, mutantFiles = 0, imports = 0, imported = 0, refused = 0;
        QStringList bad;
        for (const QString& file : files) {
            const QByteArray bytes = statementFixture(file);
            const bool ofx = cv::statementKindOf(file) == cv::StatementKind::Ofx;
            // The accounts that these files' account headers select (an
            // import creates only the accounts of a list or a statement),
            // added before their turn so that the files before them meet the
            // data file as ever.
            if (file == QLatin1String("account-list-described.qif")) {
                addAccount(QStringLiteral("Checking"));
                addAccount(QStringLiteral("Savings"));
            }
            if (file == QLatin1String("brokerage.qif")) addAccount(QStringLiteral("Brokerage"));
            if (file == QLatin1String("credit-union.qif")) {
                addAccount(QStringLiteral("Share Draft"));
                addAccount(QStringLiteral("Share Savings"));
            }
            const QList<Mutant> all = mutantsOf(bytes, ofx);
            ++fileCount;
            mutantFiles += int(all.size());
            for (const int target : {0, checking}) {
                // A file the mode does not import (one without statements;
                // checking.qif, which names no account, in the automatic
                // mode) has no row to lose: none of its mutants may bring one.
                bool complete = false;
                const QStringList whole = import(bytes, ofx, target, &complete);
                for (const Mutant& m : all) {
                    ++imports;
                    const QStringList rows = import(m.bytes, ofx, target, &complete);
                    if (!complete) {
                        ++refused;
                        continue;
                    }
                    ++imported;
                    if (rows == whole || (m.dropsARecord && oneRowFewerAtMost(rows, whole))
                        || (m.cut && !ofx && whole.mid(0, rows.size()) == rows)
                        || (m.insideARecord && oneAmountOtherAtMost(rows, whole)))
                        continue;
                    bad << QStringLiteral("%1 (%2), %3:\n  got  %4\n  file %5")
                               .arg(file, target == 0 ? QStringLiteral("automatic") : QStringLiteral("dialog"), m.what,
                                    rows.join(QStringLiteral("; ")), whole.join(QStringLiteral("; ")));
                }
            }
        }
        qInfo("%d files, %d damaged files, %d imports of them (automatic and dialog), %d imported, %d refused or "
              "told they held no transaction, %lld bad",
              fileCount, mutantFiles, imports, imported, refused, qlonglong(bad.size()));
        QVERIFY(imported > 0 && refused > 0);
        for (const QString& b : bad) qWarning("%s", qPrintable(b));
        QVERIFY2(bad.isEmpty(), "an import lost, merged or moved a row (above)");
    }
};

QTEST_GUILESS_MAIN(TestBankMutations)
#include "test_bankmutations.moc"
