// The fast import road against the row-by-row import members: the same
// 2 000-line statement applied to two fresh data files, once through each,
// must leave every table the same row for row and value for value, and ask
// the same questions in the same order.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"

using namespace cvtest;

namespace {

QString qifDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
QString money(int cents) {
    return QString::asprintf("%s%d.%02d", cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100);
}

// What is in the ledger before the file: accounts, a row whose payee holds
// the later lines' payee texts (the automatic category finds it), and rows
// that later lines repeat (the duplicate check finds them).
const QByteArray kSeed =
    "!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNSavings\r\nTBank\r\n^\r\n"
    "NBroker\r\nTInvst\r\n^\r\n!Clear:AutoSwitch\r\n"
    "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D12/01/2023\r\nT-40.00\r\nPACME STORES Ltd\r\nLShopping:Home\r\n^\r\n"
    "D12/02/2023\r\nT-3.10\r\nPThe Bakery\r\nLFood:Bread\r\n^\r\n"
    "D01/01/2024\r\nT-100.00\r\nPOld row\r\nLUtilities\r\n^\r\n"
    "!Account\r\nNBroker\r\nTInvst\r\n^\r\n!Type:Invst\r\n"
    "D01/03/2024\r\nNBuy\r\nYACME\r\nI10\r\nQ5\r\nO1\r\nT51\r\n^\r\n";

// About 2 000 lines of every kind the import writes: categories given and
// guessed (payees in other case, with quotes, wildcard characters and
// letters outside ASCII), splits, transfers both ways, repeats of earlier
// rows and of the seed, and investment lines with exact repeats.
QByteArray bigFile() {
    const QStringList guessed = {QStringLiteral("acme"), QStringLiteral("Bakery"), QStringLiteral("O'Brien"),
                                 QStringLiteral("50% Off_Shop"), QStringLiteral("CAFÉ"), QStringLiteral("ab"),
                                 QStringLiteral("Nobody Like This")};
    QStringList out = {QStringLiteral("!Account"), QStringLiteral("NChecking"), QStringLiteral("TBank"),
                       QStringLiteral("^"), QStringLiteral("!Type:Bank")};
    const QDate base(2024, 1, 1);
    QList<QPair<QDate, int>> written;
    for (int i = 0; i < 1600; ++i) {
        QDate date = base.addDays((i * 37) % 400);
        int cents = (i * 7919) % 20001 - 10000;
        QString payee, category;
        QStringList extra;
        switch (i % 10) {
        case 0: payee = guessed[(i / 10) % guessed.size()]; break;
        case 1: payee = QStringLiteral("Grocer %1").arg(i % 13); category = QStringLiteral("Food:Groceries"); break;
        case 2: payee = QStringLiteral("Move %1").arg(i % 7); category = QStringLiteral("[Savings]"); break;
        case 3:
            payee = QStringLiteral("Market");
            category = QStringLiteral("Food");
            extra << QStringLiteral("SFood:Groceries") << QStringLiteral("EFruit")
                  << QStringLiteral("$") + money(cents / 2) << QStringLiteral("SHome")
                  << QStringLiteral("$") + money(cents - cents / 2);
            break;
        case 4: payee = QStringLiteral("acme Stores Ltd"); category = QStringLiteral("Utilities"); break;
        case 5: // the same date and amount as an earlier line (or the seed's row)
            if (i == 5) { date = QDate(2024, 1, 1); cents = -10000; }
            else { date = written[i - 5].first; cents = written[i - 5].second; }
            payee = QStringLiteral("Repeat %1").arg(i);
            break;
        case 6: payee = QStringLiteral("Shop %1").arg(i); break;
        case 7: payee = QStringLiteral("Café Ünïcode"); category = QStringLiteral("Leisure:Dining Out"); break;
        case 8: payee = QStringLiteral("Cafe"); break;
        default: payee = QStringLiteral("ACME STORES #%1").arg(i % 3); break;
        }
        written.append({date, cents});
        out << QStringLiteral("D") + qifDate(date) << QStringLiteral("T") + money(cents)
            << QStringLiteral("P") + payee << QStringLiteral("MLine %1").arg(i);
        if (i % 4 == 0) out << QStringLiteral("N%1").arg(1000 + i);
        if (!category.isEmpty()) out << QStringLiteral("L") + category;
        out << extra << QStringLiteral("^");
    }
    out << QStringLiteral("!Account") << QStringLiteral("NSavings") << QStringLiteral("TBank") << QStringLiteral("^")
        << QStringLiteral("!Type:Bank");
    for (int i = 2; i < 1600; i += 10) { // the other side of the transfers, some of them
        if (i % 30 == 22) continue;
        out << QStringLiteral("D") + qifDate(written[i].first) << QStringLiteral("T") + money(-written[i].second)
            << QStringLiteral("PMove %1").arg(i % 7) << QStringLiteral("L[Checking]") << QStringLiteral("^");
    }
    out << QStringLiteral("!Account") << QStringLiteral("NBroker") << QStringLiteral("TInvst") << QStringLiteral("^")
        << QStringLiteral("!Type:Invst");
    const QStringList actions = {QStringLiteral("Buy"), QStringLiteral("Sell"), QStringLiteral("Div"),
                                 QStringLiteral("ReinvDiv"), QStringLiteral("ShrsIn"), QStringLiteral("ShrsOut")};
    // The seed's buy again first: a duplicate.
    out << QStringLiteral("D01/03/2024") << QStringLiteral("NBuy") << QStringLiteral("YACME") << QStringLiteral("I10")
        << QStringLiteral("Q5") << QStringLiteral("O1") << QStringLiteral("T51") << QStringLiteral("^");
    for (int i = 0; i < 360; ++i) {
        const int k = i % 7 == 6 ? i - 1 : i; // every seventh repeats the one before
        out << QStringLiteral("D") + qifDate(base.addDays(k * 3 % 365)) << QStringLiteral("N") + actions[k % 6]
            << QStringLiteral("Y") + (k % 2 ? QStringLiteral("ACME") : QStringLiteral("Globex %1").arg(k % 4))
            << QStringLiteral("I%1").arg(10 + k % 9) << QStringLiteral("Q%1").arg(1 + k % 5)
            << QStringLiteral("O%1").arg(k % 3) << QStringLiteral("T%1").arg(20 + k) << QStringLiteral("^");
    }
    return out.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Every row of the tables the import writes, in id order, each value with
// its kind.
QStringList dumpLedger() {
    QStringList lines;
    for (const QString& table : {QStringLiteral("tblAccounts"), QStringLiteral("tblPayees"),
                                 QStringLiteral("tblCategory"), QStringLiteral("tblPayments"),
                                 QStringLiteral("tblTransactions")}) {
        auto rs = q(QStringLiteral("Select * from ") + table + QStringLiteral(" Order By 1"));
        for (; !rs->Eof(); rs->MoveNext()) {
            QString line = table;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const cv::db::Variant v = rs->Fields(i).Value();
                line += QStringLiteral("|%1=%2:%3").arg(rs->Fields(i).Name()).arg(int(v.kind())).arg(v.toString());
            }
            lines << line;
        }
    }
    return lines;
}

struct Run {
    QStringList ledger;
    QList<RecordedBox> boxes;
    QString firstGuess; // payee and category of the file's first line
    int paired = 0;     // rows of transfer pairs
    int declined = 0;   // ordinary rows marked reconciled by a declined repeat
};

Run importInto(const cv::Statement& st, bool rowByRow) {
    DataFileFixture file(false);
    cv::clsCorvanta data;
    ScriptedMessages boxes;
    Run run;
    if (!cv::applyStatement(data, cv::ImportQIFFile(kSeed), {0, 2, true, true}).complete) return run;
    // Duplicate questions: yes, no, no, yes, ... then the default.
    for (int i = 0; i < 120; ++i) boxes.answer(i % 3 == 0 ? cv::vbYes : cv::vbNo);
    cv::ImportTarget target{0, 2, true, true};
    target.rowByRow = rowByRow;
    if (!cv::applyStatement(data, st, target).complete) return run;
    run.ledger = dumpLedger();
    run.boxes = boxes.boxes();
    auto first = q(QStringLiteral("Select P.Payee, C.Category, C.SubCategory From tblTransactions T, tblPayees P, "
                                  "tblCategory C Where T.PayeeID = P.PayeeID And T.CategoryID = C.CategoryID "
                                  "And T.Description = 'Line 0'"));
    if (!first->Eof())
        run.firstGuess = first->Fields(0).Value().toString() + QLatin1Char('/') + first->Fields(1).Value().toString()
                         + QLatin1Char(':') + first->Fields(2).Value().toString();
    run.paired = count(QStringLiteral("from tblTransactions Where TransferID <> 0"));
    run.declined = count(QStringLiteral("from tblTransactions Where BankRec = 1 And [Action] = 0"));
    return run;
}

} // namespace

class TestImportRoads : public QObject {
    Q_OBJECT
    int m_status = 0;

private slots:
    void init() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_status = cv::mod::DefaultTransactionStatus;
        cv::mod::DefaultTransactionStatus = 1; // cleared: the flags reach the split items
    }
    void cleanup() {
        cv::mod::DefaultTransactionStatus = m_status;
        cv::clearTestLocale();
    }

    void bothRoadsWriteTheSameLedger() {
        const cv::Statement st = cv::ImportQIFFile(bigFile());
        QVERIFY2(st.ok(), qPrintable(st.errors.value(0).describe()));
        QVERIFY(st.transactions.size() + st.investments.size() >= 2000);

        const Run reference = importInto(st, true);
        const Run fast = importInto(st, false);
        QVERIFY(!reference.ledger.isEmpty());
        QCOMPARE(fast.ledger.size(), reference.ledger.size());
        for (int i = 0; i < reference.ledger.size(); ++i)
            QCOMPARE(fast.ledger[i], reference.ledger[i]);
        QCOMPARE(fast.boxes.size(), reference.boxes.size());
        for (int i = 0; i < reference.boxes.size(); ++i) {
            QCOMPARE(fast.boxes[i].text, reference.boxes[i].text);
            QCOMPARE(fast.boxes[i].title, reference.boxes[i].title);
        }

        // The file reaches what it is meant to show: questions were asked
        // (about the seed's row too) and some declined, the first line's
        // category was guessed from the seed's row with a like payee, and
        // transfers were paired.
        int questions = 0;
        bool aboutSeed = false;
        for (const RecordedBox& b : reference.boxes) {
            if (!b.text.startsWith(QStringLiteral("Duplicate record found for "))) continue;
            ++questions;
            aboutSeed = aboutSeed || b.text.contains(QStringLiteral("Matching on Old row On "));
        }
        QVERIFY(questions > 100);
        QVERIFY(aboutSeed);
        QVERIFY(reference.declined > 0);
        QCOMPARE(reference.firstGuess, QStringLiteral("ACME STORES Ltd/Shopping:Home"));
        QVERIFY(reference.paired >= 200);
    }
};

QTEST_GUILESS_MAIN(TestImportRoads)
#include "test_importroads.moc"
