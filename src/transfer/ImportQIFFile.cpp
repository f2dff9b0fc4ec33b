#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace cv {

// A QIF file: lines that begin with a one-letter field code, records ended by
// a line "^", sections opened by header lines that begin with "!". Bank-like
// sections give transactions with split items and transfers, the investment
// section investment records; the account list and account headers of a
// multi-account file name the accounts.

namespace {

struct Record {
    bool any = false; // a field was filled since the last record end
    int firstLine = 0;
    int dateLine = 0; // the record's "D" line; 0 before it
    bool hasAmount = false; // a "T" line with a value was read
    // The first line of a field that a record has once: its amount ("T"
    // or "U"), or an investment's action ("N").
    int keyLine = 0;
    int laterDateLine = 0;  // a "D" line after it
    QString uText;          // the "U" line's amount, read when there is no "T"
    int uLine = 0;
    QString date, payee, memo, number, category, subCategory, transferAccount;
    QString action, security;
    double amount = 0, price = 0, quantity = 0, commission = 0, transferAmount = 0;
    QList<StatementSplit> splits;
};

bool isTransfer(const QString& category) {
    return category.contains(QLatin1Char('[')) || category.contains(QLatin1Char(']'));
}

QString withoutBrackets(QString text) {
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    return text;
}

class QifReader {
public:
    // scan: a first look through the file that only shows its amounts to
    // the decimal mark, until one decides it; the read proper then takes
    // every amount with that mark.
    QifReader(bool scan, const FileDecimalMark& mark) : m_scan(scan), m_mark(mark) {}

    const FileDecimalMark& mark() const { return m_mark; }

    // The file is decoded a piece at a time: the window holds the lines not
    // yet read, and the last one is read once its end is in (or the file's).
    Statement read(const QByteArray& bytes, qsizetype pieceBytes) {
        StatementPieces pieces(bytes, pieceBytes);
        if (!m_scan) {
            m_st.lineCount = pieces.lineCount();
            // Every record ends at a "^": room for that many rows at most,
            // made once instead of copied as the list grows.
            m_st.transactions.reserve(bytes.count('^'));
        }
        QString window;
        qsizetype pos = 0;
        bool whole = false; // the window holds the file's end
        for (int lineNo = 1; m_st.ok() && !(m_scan && m_mark.decided());) {
            const QStringView text(window);
            qsizetype end = pos;
            while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
            if (end == window.size() && !whole) {
                window.remove(0, pos);
                pos = 0;
                whole = !pieces.appendTo(&window);
                continue;
            }
            if (pos >= text.size()) break;
            readLine(text.mid(pos, end - pos), lineNo++);
            // A piece never ends between the CR and LF of one break.
            if (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ++end;
            pos = end + 1;
        }
        if (m_st.ok() && m_rec.any)
            fail(m_rec.firstLine, QStringLiteral("The record that begins here has no closing \"^\" line."));
        if (m_st.ok() && m_st.transactions.isEmpty() && m_st.investments.isEmpty()) m_st.whyNoRows = whyNoRows();
        return std::move(m_st);
    }

private:
    // The first look reads on past what the read proper refuses: a later
    // amount may still decide the mark.
    void fail(int line, const QString& text) {
        if (!m_scan) m_st.errors << StatementError{line, text};
    }

    // What a file without rows held, for the message that says so.
    QString whyNoRows() const {
        if (!m_anyText) return QStringLiteral("the file is empty");
        if (!m_anyHeader) return lineNotRead(m_unread.line, m_unread.text);
        if (!m_anySection) return QStringLiteral("this QIF file holds no bank, cash, card or investment section");
        return QStringLiteral("its bank and investment sections hold no records");
    }

    void readLine(QStringView raw, int lineNo) {
        // Views over the file's text: a line is copied only when it holds a TAB.
        QString withoutTabs;
        if (raw.contains(QLatin1Char('\t'))) {
            withoutTabs = raw.toString();
            withoutTabs.remove(QLatin1Char('\t'));
            raw = withoutTabs;
        }
        const QStringView line = raw.trimmed();
        if (line.isEmpty()) return;
        m_anyText = true;
        const QChar code = line[0].toUpper();
        const QStringView rest = line.mid(1);
        if (code == QLatin1Char('!')) {
            m_anyHeader = true;
            header(line.toString().toLower(), lineNo);
            return;
        }
        // Before any header no line is read: prose, a one-column list.
        if (!m_anyHeader && m_unread.line == 0) m_unread = {lineNo, line.toString()};
        if (m_listMode && code == QLatin1Char('N')) addAccount(StatementAccount::Role::Listed, rest, lineNo);
        if (m_accountBlock && !m_listMode && code == QLatin1Char('N')) {
            addAccount(StatementAccount::Role::Selected, rest, lineNo);
            m_current = int(m_st.accounts.size()) - 1;
            m_accountBlock = m_bank = m_invest = false;
            m_headerLine = m_unnamedLine = 0;
            return;
        }
        // The lines under a header the reader does not take are passed
        // over: the header is named once, so that its records are not lost
        // untold (the names of an account list are read as ever).
        if (!m_bank && !m_invest && m_otherHeaderLine > 0 && code != QLatin1Char('^')
            && !(m_listMode && code == QLatin1Char('N'))) {
            m_st.passedOver << StatementPassedOver{
                m_otherHeaderLine,
                QStringLiteral("sections whose header names no bank, cash, card or investment section (their records "
                               "are not imported)"),
                true};
            m_otherHeaderLine = 0;
        }
        if (code == QLatin1Char('^')) {
            // A "^" with no field before it (common after headers) is no record.
            if ((m_bank || m_invest) && m_rec.any) endRecord(lineNo);
            if (!m_bank && !m_invest && m_blockLine > 0) {
                m_blockEnd = lineNo;
                m_entryLine = 0;
            }
            return;
        }
        if (!m_bank && !m_invest && (m_blockEnd > 0 || m_entryLine > 0)) {
            accountBlockLine(code, rest, lineNo);
            return;
        }
        // A date after the record's amount (or action), then any other
        // field: a second record whose "^" before it is lost. Read on, it
        // would lend this record its payee, splits or security, and be lost
        // itself.
        if (m_rec.laterDateLine > 0 && !m_scan) {
            secondRecord();
            return;
        }
        if (m_bank) bankField(code, rest, lineNo);
        else if (m_invest) investField(code, rest, lineNo);
    }

    // After the "^" of an account header's block, before a section header:
    // the account list that some programs write without the autoswitch
    // option, an "N" line and its type and description lines for each
    // account, each ended by "^". Those lines are the list's. A record there
    // (its date first, or an amount, payee or split among the lines after
    // its "N") has lost the section header that should come before it: it
    // would be passed over untold.
    void accountBlockLine(QChar code, QStringView rest, int lineNo) {
        const auto lostSection = [&](int line) {
            fail(line, QStringLiteral("This line begins a record after the account header of line %1, but no section "
                                      "header (such as !Type:Bank) comes between them: is one missing?")
                           .arg(m_blockLine));
        };
        if (m_entryLine == 0) {
            if (code == QLatin1Char('N')) m_entryLine = lineNo;
            else if (code == QLatin1Char('D')) lostSection(lineNo);
            return;
        }
        // An account's lines: name, type ("Bank", "CCard"), description,
        // credit limit, balance and its date. An amount where the type
        // stands, or a field only records have, is a record's.
        static const QString recordOnly = QStringLiteral("UPMCASEYIQO");
        double amount = 0;
        if (recordOnly.contains(code)
            || (code == QLatin1Char('T') && readStatementAmount(rest.trimmed(), &amount, m_mark.mark())))
            lostSection(m_entryLine);
    }

    void secondRecord() {
        fail(m_rec.laterDateLine, QStringLiteral("A second record seems to begin here, inside the record that begins on "
                                                 "line %1: is a ^ missing before line %2?")
                                      .arg(m_rec.firstLine)
                                      .arg(m_rec.laterDateLine));
    }

    // The lists that are no section of transactions: passed over untold.
    static bool isList(const QString& lower) {
        static const QStringList lists = {
            QStringLiteral("!type:cat"),    QStringLiteral("!type:class"),  QStringLiteral("!type:memorized"),
            QStringLiteral("!type:security"), QStringLiteral("!type:prices"), QStringLiteral("!type:invitem"),
            QStringLiteral("!type:template"), QStringLiteral("!type:tag"),  QStringLiteral("!type:budget"),
        };
        return lists.contains(lower);
    }

    void header(const QString& lower, int lineNo) {
        if (m_rec.any) {
            fail(m_rec.firstLine, QStringLiteral("The record that begins here has no closing \"^\" line."));
            return;
        }
        m_blockLine = 0;
        m_entryLine = 0;
        m_otherHeaderLine = 0;
        static const QStringList bankTypes = {QStringLiteral("!type:bank"), QStringLiteral("!type:cash"),
                                              QStringLiteral("!type:ccard"), QStringLiteral("!type:cc"),
                                              QStringLiteral("!type:oth a"), QStringLiteral("!type:oth l")};
        // A section after an account header that named no account, or after
        // the account list with the list still open (its !Clear:AutoSwitch
        // lost, so that the header before the section only listed its
        // account): its rows are not the previous account's.
        const auto section = [&] {
            if (m_headerLine == 0 && !m_listMode) {
                // A section without an account header of its own in a file
                // that names accounts (after its account list): its rows'
                // account is not known.
                if (m_current == NoAccount && m_unnamedLine == 0 && !m_st.accounts.isEmpty()) {
                    m_unnamedLine = lineNo;
                    m_st.accountUnknown << StatementError{
                        lineNo, QStringLiteral("The section that begins here has no account header (!Account and its "
                                               "N line) before it: choose the account for its rows in the import "
                                               "dialog.")};
                }
                return;
            }
            m_current = NoAccount;
            m_unnamedLine = lineNo;
            m_headerLine = 0;
            m_accountBlock = false;
        };
        m_blockEnd = 0;
        // A section header turns the other section off: a record is never
        // read as both a transaction and an investment.
        if (bankTypes.contains(lower)) {
            section();
            m_bank = m_anySection = true;
            m_invest = false;
        } else if (lower == QLatin1String("!type:invst")) {
            section();
            m_invest = m_anySection = true;
            m_bank = false;
        } else if (lower == QLatin1String("!option:autoswitch") && !m_autoswitchSeen) {
            m_listMode = m_autoswitchSeen = true;
        } else if (lower == QLatin1String("!clear:autoswitch")) {
            m_listMode = false;
        } else if (lower == QLatin1String("!account")) {
            // An account block's own lines ("N" name, "T" type, "D", "L",
            // "$") are no transaction fields: the section before it ends.
            m_accountBlock = true;
            m_bank = m_invest = false;
            if (!m_listMode) m_headerLine = m_blockLine = lineNo;
        } else {
            m_bank = m_invest = m_accountBlock = false;
            const bool option = lower.startsWith(QLatin1String("!option:")) || lower.startsWith(QLatin1String("!clear:"));
            if (!option && !isList(lower)) m_otherHeaderLine = lineNo;
            // A header that is none of these, nor a section's, is an account
            // header that does not read ("!Acount"): the rows after it are
            // not the previous account's.
            if (!option && !lower.startsWith(QLatin1String("!type:"))) {
                m_current = NoAccount;
                m_headerLine = 0;
                m_unnamedLine = lineNo;
                m_st.accountUnknown << StatementError{
                    lineNo, QStringLiteral("This header is not one the import reads (is it a damaged !Account?): "
                                           "choose the account for the rows after it in the import dialog.")};
            }
        }
    }

    void addAccount(StatementAccount::Role role, QStringView name, int lineNo) {
        StatementAccount a;
        a.role = role;
        a.name = name.toString();
        a.line = lineNo;
        m_st.accounts << a;
    }

    void touch(int lineNo) {
        if (!m_rec.any) m_rec.firstLine = lineNo;
        m_rec.any = true;
    }

    // A number field: empty is 0, anything else must read with the file's
    // decimal mark.
    bool number(QStringView text, double* value, int lineNo) {
        if (text.trimmed().isEmpty()) {
            *value = 0;
            return true;
        }
        if (m_scan) {
            m_mark.notice(text, lineNo);
            return true;
        }
        bool against = false;
        if (m_mark.read(text, value, &against)) return true;
        fail(lineNo, QStringLiteral("\"%1\" %2.")
                         .arg(text.toString(), against ? m_mark.againstText() : QStringLiteral("is not a number")));
        return false;
    }

    // "U" carries the amount of "T" (some programs write only "U"): it is
    // read when the record has no "T", and shown to the decimal mark.
    void uAmount(QStringView rest, int lineNo) {
        keyField(lineNo);
        m_rec.uText = rest.toString();
        m_rec.uLine = lineNo;
        double ignored = 0;
        if (m_scan) number(rest, &ignored, lineNo);
    }

    // "T": the amount. An empty one is none, so that a "U" beside it is
    // read; a second one is another record's.
    void tAmount(QStringView rest, int lineNo) {
        if (!keyField(lineNo) || rest.trimmed().isEmpty()) return;
        if (m_rec.hasAmount && !m_scan) {
            fail(lineNo, QStringLiteral("The record that begins on line %1 has a second amount here: its amount is in "
                                        "doubt.")
                             .arg(m_rec.firstLine));
            return;
        }
        m_rec.hasAmount = true;
        number(rest, &m_rec.amount, lineNo);
    }

    // A date after the record's amount or action, and then another amount
    // or action: that is the next record, its "^" lost, and read on it
    // would take the place of this one's. False when so (the first look
    // reads on, to show every amount to the decimal mark).
    bool keyField(int lineNo) {
        touch(lineNo);
        if (m_rec.laterDateLine > 0 && !m_scan) {
            secondRecord();
            return false;
        }
        if (m_rec.keyLine == 0) m_rec.keyLine = lineNo;
        return true;
    }

    // Quicken pads dates with blanks ("D1/ 5'24"); the date is read without them.
    QString dateText(QStringView rest) {
        if (!rest.contains(QLatin1Char(' '))) return m_shared.get(rest.left(10));
        QString d = rest.toString();
        d.remove(QLatin1Char(' '));
        return m_shared.get(QStringView(d).left(10));
    }

    // A record has one date, its first: a later "D" line (a second one, or
    // one among the split lines) would move the whole record to another
    // day. It is passed over, and the completion message names it; unless
    // it follows the amount and another amount follows it (keyField).
    void date(QStringView rest, int lineNo) {
        touch(lineNo);
        if (rest.trimmed().isEmpty()) {
            fail(lineNo, QStringLiteral("The record has no date."));
            return;
        }
        if (m_rec.dateLine != 0) {
            if (m_rec.keyLine > 0 && m_rec.laterDateLine == 0) m_rec.laterDateLine = lineNo;
            m_st.passedOver << StatementPassedOver{
                lineNo, QStringLiteral("second dates in a record (its first date is kept)"), true};
            return;
        }
        m_rec.dateLine = lineNo;
        m_rec.date = dateText(rest);
    }

    void bankField(QChar code, QStringView rest, int lineNo) {
        switch (code.unicode()) {
        case 'D': date(rest, lineNo); break;
        case 'T': tAmount(rest, lineNo); break;
        case 'U': uAmount(rest, lineNo); break;
        case 'P': touch(lineNo); m_rec.payee = m_shared.get(rest); break;
        case 'M': touch(lineNo); m_rec.memo = rest.toString(); break;
        case 'N': touch(lineNo); m_rec.number = rest.toString(); break;
        case 'L':
            touch(lineNo);
            m_shared.category(rest, &m_rec.category, &m_rec.subCategory);
            m_rec.transferAccount.clear();
            if (isTransfer(m_rec.category)) {
                m_rec.transferAccount = withoutBrackets(m_rec.category);
                m_rec.category.clear();
            }
            break;
        case 'S': {
            touch(lineNo);
            StatementSplit s;
            m_shared.category(rest, &s.category, &s.subCategory);
            if (isTransfer(s.category)) s.category = QStringLiteral("Account:") + withoutBrackets(s.category);
            m_rec.splits << s;
            break;
        }
        case 'E':
            // Before the first "S" line there is no split item to take it.
            if (!m_rec.splits.isEmpty()) m_rec.splits.last().memo = rest.toString();
            break;
        case '$':
            if (m_rec.splits.isEmpty()) break;
            number(rest, &m_rec.splits.last().amount, lineNo);
            break;
        default: break; // C, A and the like carry nothing we keep
        }
    }

    void investField(QChar code, QStringView rest, int lineNo) {
        switch (code.unicode()) {
        case 'D': date(rest, lineNo); break;
        case 'T': tAmount(rest, lineNo); break;
        case 'U': uAmount(rest, lineNo); break;
        case 'P': touch(lineNo); m_rec.payee = rest.toString(); break;
        case 'M': touch(lineNo); m_rec.memo = rest.toString(); break;
        case 'N':
            if (keyField(lineNo)) m_rec.action = rest.toString();
            break;
        case 'Y': touch(lineNo); m_rec.security = rest.toString(); break;
        case 'I': touch(lineNo); number(rest, &m_rec.price, lineNo); break;
        case 'Q': touch(lineNo); number(rest, &m_rec.quantity, lineNo); break;
        case 'O': touch(lineNo); number(rest, &m_rec.commission, lineNo); break;
        case '$': touch(lineNo); number(rest, &m_rec.transferAmount, lineNo); break;
        default: break;
        }
    }

    void endRecord(int lineNo) {
        if (m_scan) {
            m_rec = Record();
            return;
        }
        // A record without a date could only be refused when it is written.
        if (m_rec.dateLine == 0) {
            fail(m_rec.firstLine, QStringLiteral("The record that begins here has no date."));
            return;
        }
        if (!m_rec.hasAmount && m_rec.uLine > 0 && !number(m_rec.uText, &m_rec.amount, m_rec.uLine)) return;
        if (m_bank) {
            StatementTransaction t;
            t.line = lineNo;
            t.account = m_current;
            t.statementLine = m_current == NoAccount ? m_unnamedLine : 0;
            t.date = m_rec.date;
            t.dateLine = m_rec.dateLine;
            t.amount = m_rec.amount;
            t.payee = m_rec.payee.isEmpty() ? QStringLiteral("Transfer") : m_rec.payee;
            t.category = m_rec.category;
            t.subCategory = m_rec.subCategory;
            t.transferAccount = m_rec.transferAccount;
            t.description = m_rec.memo;
            t.reference = m_rec.number;
            t.splits = std::move(m_rec.splits);
            m_st.transactions << std::move(t);
        } else {
            StatementInvestment v;
            v.line = lineNo;
            v.account = m_current;
            v.statementLine = m_current == NoAccount ? m_unnamedLine : 0;
            v.date = m_rec.date;
            v.dateLine = m_rec.dateLine;
            v.action = m_rec.action;
            v.security = m_rec.security;
            v.price = m_rec.price;
            v.quantity = m_rec.quantity;
            v.commission = m_rec.commission;
            v.amount = m_rec.amount;
            v.transferAmount = m_rec.transferAmount;
            v.description = m_rec.payee.isEmpty() ? m_rec.memo : m_rec.memo + QStringLiteral("\r\n") + m_rec.payee;
            m_st.investments << std::move(v);
        }
        m_rec = Record();
    }

    const bool m_scan;
    FileDecimalMark m_mark;
    Statement m_st;
    SharedTexts m_shared;
    Record m_rec;
    bool m_anyText = false, m_anyHeader = false, m_anySection = false;
    struct {
        int line = 0;
        QString text;
    } m_unread; // the first line before any header
    bool m_bank = false, m_invest = false, m_accountBlock = false, m_listMode = false, m_autoswitchSeen = false;
    int m_current = NoAccount;
    int m_headerLine = 0;  // an account header that has named no account yet
    int m_unnamedLine = 0; // the header of the rows' section named none
    int m_blockLine = 0;   // the account header (outside the list) of the block in hand
    int m_blockEnd = 0;    // the "^" that ended that block, before any other header
    int m_entryLine = 0;   // after it, the "N" of an account list's entry whose "^" is still to come
    int m_otherHeaderLine = 0; // a header the reader does not take, whose lines are not yet named
};

} // namespace

// One decimal mark for the whole file, as the CSV reader has: a first look
// finds the amount that decides it, then the file is read with it.
Statement ImportQIFFile(const QByteArray& bytes, qsizetype pieceBytes) {
    QifReader scan(true, FileDecimalMark());
    scan.read(bytes, pieceBytes);
    return QifReader(false, scan.mark()).read(bytes, pieceBytes);
}

} // namespace cv
