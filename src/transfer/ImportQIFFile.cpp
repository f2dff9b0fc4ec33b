#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "transfer/ImportDate.h"
#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace cv {

// A QIF file: lines that begin with a one-letter field code, records ended by
// a line "^", sections opened by header lines that begin with "!". Bank-like
// sections give transactions with split items and transfers, the investment
// section investment records; the account list and account headers of a
// multi-account file name the accounts.
//
// The forms read (codes and headers in either case; blanks and TABs around a
// line, blank lines, CR LF, LF or CR line ends; the fields of a record in
// any order, one a line, the record ended by "^"; a "^" with no field before
// it is no record):
//
//   Headers. !Type:Bank, !Type:Cash, !Type:CCard, !Type:CC, !Type:Oth A and
//   !Type:Oth L open a bank section, !Type:Invst an investment section; each
//   turns the other off. !Type:Cat, !Type:Class, !Type:Memorized,
//   !Type:Security, !Type:Prices, !Type:Invitem, !Type:Template, !Type:Tag
//   and !Type:Budget are lists whose entries are passed over untold. Other
//   !Type: headers are sections not imported (named in the message).
//   !Option:AutoSwitch opens the account list, !Clear:AutoSwitch closes it;
//   other !Option: and !Clear: headers (!Option:AllXfr, !Option:MDY) are
//   passed over. None of them opens or ends a section: the bank or
//   investment section before one stays in force (Quicken writes
//   !Option:AllXfr right after the section's header), and a record after
//   one where no section is in force has lost its header. !Account opens an
//   account header (or, under the option, the account list).
//
//   Bank record. D date (the record's first "D" is its date), T amount
//   (once), U amount (read when there is no T), P payee, M memo, N cheque
//   number, reference or a bank's word for the payment (DEP, TXFR, XFER, ATM,
//   EFT, POS, INT, Print, Cash, DIV for a share dividend; never one of the
//   other investment action words below), L category,
//   "Category:Sub" or "[Account]" for a transfer, either perhaps followed by
//   a class ("/" and its name: "Category:Sub/Class", "[Account]/Class",
//   "/Class" alone; the same in S lines); C cleared, A address lines, F and
//   the like are passed over.
//   Then its split items, each an S line (category or [Account]) and after
//   it, in any order, E memo, $ amount, % percent and, from some writers,
//   the item's own D date (passed over, and named in the message); some
//   writers put T, P and the like after the split items (a T there is the
//   sum of the items' amounts, give or take a cent an item for rounding).
//
//   Investment record. D date, N action word (once), Y security, I price,
//   Q quantity, O commission, T amount (once), U amount, $ transfer amount,
//   P payee, M memo, L category or [Account], C. Quicken writes N in every
//   record; a record without N is read when it holds no bank record's
//   fields, one whose N is no action word only with a security, price,
//   quantity or commission. The action words are those of the action table,
//   in any case, with or without the "X" of a cash move, and Quicken's Cash,
//   ContribX, WithdrwX, ShtSell, Grant, Vest, Exercise, Expire and Reprice.
//   A buy or sale gives its amount by Q, I and O, or by T or U; the actions
//   that move shares alone (ShrsIn, ShrsOut, StkSplit, Reminder, Grant,
//   Vest, Expire, Reprice) go without any.
//
//   Account header. !Account, then N name, T type ("Bank", "CCard",
//   "Invst"), D description, L credit limit, $ balance and / balance date in
//   any order, "^". The N names the account of the section that follows.
//   Some programs write several such entries under one !Account, each ended
//   by "^", as a list without the option.
//
//   Account list. !Option:AutoSwitch, !Account, then entries as above, each
//   ended by "^", then !Clear:AutoSwitch. In the automatic mode a listed
//   account is created when missing.
//
//   List entries, each ended by "^": a category's N name, D description, T
//   tax mark (often empty), I, E, B and R; a memorized transaction's K line
//   (KC, KD, KP, KI, KE), D date, T amount, P, M, L, split lines and the
//   amortization lines 1 to 7; a security's N name, S symbol, T type word,
//   G goal and D description; a class's N and D. A D line there holds a
//   date when the import's date check reads it in some order (1/5'24,
//   2024-01-05, 03-Feb-24); only a memorized entry holds one beside an
//   amount. Each entry ends with its "^"; some writers leave out the
//   file's last one (its last line then has its line break).
//
// What a block of lines ended by "^" is (a bank record, an investment
// record, an entry of a list, an account entry) is decided in one place,
// kindOf, from the section or list it stands in and the fields it holds.
//
// Each refusal below names the damage it answers: a "^" lost between two
// records, a section header lost between sections of two kinds, after a
// list, an option header or an account header, a header, account block or
// list entry cut off at the file's end.

namespace {

// Where a block of lines stands: the section or list of the header before it.
enum class Place {
    None,          // before any header, or under one whose lines are not read
    Bank,          // !Type:Bank, Cash, CCard, CC, Oth A, Oth L
    Invest,        // !Type:Invst
    Categories,    // !Type:Cat
    Memorized,     // !Type:Memorized
    Securities,    // !Type:Security
    OtherList,     // !Type:Class, Prices, Invitem, Template, Tag, Budget
    AccountHeader, // !Account outside the account list, until its own "^"
    Accounts,      // the account list's entries: under the option, or after an account header's own block
    Unsectioned,   // after an !Option: or !Clear: header: no section is in force
    List,          // in the table below: any of the lists
};

enum class Kind {
    BankRecord,
    InvestRecord,
    ListEntry,
    AccountEntry,
    // A record that lost the section header before it: refused, since it
    // would be read as a record of another kind or passed over untold.
    InvestInBank,     // a security, price or quantity in a bank section
    BankInInvest,     // a bank record's fields in an investment section
    RecordInList,     // a record in a list
    RecordInAccounts, // a record among account entries
    RecordUnsectioned, // a record where no section is in force
};

// A block holds its field codes (in capitals) and these facts about them
// (in small letters): d its D reads as a date; t its T or U reads as an
// amount; n its N names no investment action (a cheque number, "DEP",
// "TXFR", "ATM"); a its N is an investment action that no bank writes in
// its N ("IntInc", "MiscExpX"; not "Cash" or "DIV").
struct KindRow {
    Place place;
    const char* all;  // it holds every one of these
    const char* any;  // and at least one of these ("": none needed)
    const char* none; // and none of these
    Kind kind;
};

// The first row that matches decides.
constexpr KindRow kinds[] = {
    // A bank record has no security, price or quantity, and its N is no
    // investment action.
    {Place::Bank, "", "YIQa", "", Kind::InvestInBank},
    {Place::Bank, "", "", "", Kind::BankRecord},
    // Quicken writes an action in every investment record; one without it
    // that has a payee, category or split, or one whose N is a bank's
    // number, and none of an investment's own fields is a bank record.
    // Records with an action keep their payee, memo and category (XIn,
    // XOut, MiscExpX).
    {Place::Invest, "", "PLSE", "NYIQO", Kind::BankInInvest},
    {Place::Invest, "n", "", "YIQO", Kind::BankInInvest},
    {Place::Invest, "", "", "", Kind::InvestRecord},
    // A memorized transaction (its K line) may hold a date and an amount;
    // no other entry of a list holds both (a category's T is its tax mark,
    // a security's its type word), nor a security's a date beside an
    // investment record's security, price or quantity.
    {Place::Memorized, "K", "", "", Kind::ListEntry},
    {Place::List, "dt", "", "", Kind::RecordInList},
    {Place::Securities, "d", "YIQ", "", Kind::RecordInList},
    {Place::List, "", "", "", Kind::ListEntry},
    // An account entry: N name, T type word, D description, L credit limit,
    // $ balance, / balance date.
    {Place::Accounts, "", "", "N", Kind::RecordInAccounts},
    {Place::Accounts, "", "UPMCASEYIQO", "", Kind::RecordInAccounts},
    {Place::Accounts, "t", "", "", Kind::RecordInAccounts},
    {Place::Accounts, "", "", "", Kind::AccountEntry},
    // After an option or clear header: a date and an amount, or a date
    // beside an investment's security, price or quantity, is a record; other
    // lines are passed over.
    {Place::Unsectioned, "dt", "", "", Kind::RecordUnsectioned},
    {Place::Unsectioned, "d", "YIQ", "", Kind::RecordUnsectioned},
    {Place::Unsectioned, "", "", "", Kind::ListEntry},
};

bool isListPlace(Place place) {
    return place == Place::Categories || place == Place::Memorized || place == Place::Securities
           || place == Place::OtherList;
}

Kind kindOf(Place place, const QString& held) {
    const auto holds = [&](char c) { return held.contains(QLatin1Char(c)); };
    for (const KindRow& row : kinds) {
        if (row.place != place && !(row.place == Place::List && isListPlace(place))) continue;
        bool match = std::all_of(row.all, row.all + std::strlen(row.all), holds)
                     && std::none_of(row.none, row.none + std::strlen(row.none), holds);
        if (*row.any) match = match && std::any_of(row.any, row.any + std::strlen(row.any), holds);
        if (match) return row.kind;
    }
    return Kind::ListEntry; // lines under no section are passed over
}

// The action words of investment records, in lower case, each also with
// "x" after it (the cash moves to or from another account).
bool isInvestAction(const QString& word) {
    static const QStringList actions = {
        QStringLiteral("buy"),      QStringLiteral("buytocover"), QStringLiteral("sell"),     QStringLiteral("sellshort"),
        QStringLiteral("cvrshrt"),  QStringLiteral("shtsell"),    QStringLiteral("div"),      QStringLiteral("intinc"),
        QStringLiteral("cglong"),   QStringLiteral("cgmid"),      QStringLiteral("cgshort"),  QStringLiteral("margint"),
        QStringLiteral("miscinc"),  QStringLiteral("miscexp"),    QStringLiteral("reinvdiv"), QStringLiteral("reinvint"),
        QStringLiteral("reinvlg"),  QStringLiteral("reinvmd"),    QStringLiteral("reinvsh"),  QStringLiteral("reminder"),
        QStringLiteral("rtrncap"),  QStringLiteral("shrsin"),     QStringLiteral("shrsout"),  QStringLiteral("stksplit"),
        QStringLiteral("xin"),      QStringLiteral("xout"),       QStringLiteral("cash"),     QStringLiteral("contrib"),
        QStringLiteral("withdrw"),  QStringLiteral("grant"),      QStringLiteral("vest"),     QStringLiteral("exercise"),
        QStringLiteral("expire"),   QStringLiteral("reprice"),
    };
    const QString w = word.trimmed().toLower();
    return actions.contains(w) || (w.endsWith(QLatin1Char('x')) && actions.contains(w.chopped(1)));
}

// The base word of an action, without the "x" of a cash move.
QString actionBase(const QString& word) {
    const QString w = word.trimmed().toLower();
    return w.endsWith(QLatin1Char('x')) && isInvestAction(w.chopped(1)) ? w.chopped(1) : w;
}

// An action word that no bank writes in a record's N line. A bank's N is
// free text: besides cheque numbers, banks and registers write DEP, ATM,
// EFT, POS, XFER, TXFR, INT, Print, Transfer, Deposit, "Cash" for a cash
// withdrawal and "DIV" for a credit union's share dividend; of the action
// words only those two are among them.
bool isOnlyInvestAction(const QString& word) {
    if (!isInvestAction(word)) return false;
    const QString w = word.trimmed().toLower();
    return actionBase(w) != QLatin1String("cash") && w != QLatin1String("div");
}

// The date text of a "D" line as a record takes it: without the blanks
// that Quicken pads dates with ("D1/ 5'24"), at most 10 characters.
QStringView recordDateText(QStringView rest, QString* buffer) {
    if (!rest.contains(QLatin1Char(' '))) return rest.left(10);
    *buffer = rest.toString();
    buffer->remove(QLatin1Char(' '));
    return QStringView(*buffer).left(10);
}

// An entry of a list or of the account list, until its "^".
struct Entry {
    bool any = false;
    int firstLine = 0;
    QString held; // its field codes and facts, as the table above reads them
};

struct Record {
    bool any = false; // a field was filled since the last record end
    int firstLine = 0;
    int dateLine = 0; // the record's "D" line; 0 before it
    bool hasAmount = false; // a "T" line with a value was read
    // The first line of a field that a record has once: its amount ("T"
    // or "U"), or an investment's action ("N").
    int keyLine = 0;
    int laterDateLine = 0;  // a "D" line after it
    // Split items: in one (after its "S" and before the record's next field
    // of its own), and the last "D" line that was a split item's own date.
    bool inSplit = false;
    int splitDateLine = 0;
    bool splitAmounts = false; // a split item's "$" line was read
    QString codes;          // the field codes read, once each
    QList<int> codeLines;   // the line of each one's first
    QString uText;          // the "U" line's amount, read when there is no "T"
    int uLine = 0;
    QString date, payee, memo, number, category, subCategory, transferAccount;
    StatementClass withClass; // the L line's class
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
            // The file's last line may stop without a line break: cut there?
            m_lineEnded = end < text.size();
            readLine(text.mid(pos, end - pos), lineNo++);
            // A piece never ends between the CR and LF of one break.
            if (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ++end;
            pos = end + 1;
        }
        if (m_st.ok()) endOfFile();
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
        const int previousLine = m_lastTextLine;
        m_lastTextLine = lineNo;
        m_lastTextEnded = m_lineEnded;
        const QChar code = line[0].toUpper();
        const QStringView rest = line.mid(1);
        if (code == QLatin1Char('!')) {
            m_anyHeader = true;
            header(line.toString().toLower(), lineNo, previousLine);
            return;
        }
        // Before any header no line is read: prose, a one-column list.
        if (!m_anyHeader && m_unread.line == 0) m_unread = {lineNo, line.toString()};
        // There, lines ended by a "^" are a record whose section header is
        // lost (endOfFile).
        if (!m_anyHeader) {
            if (code != QLatin1Char('^')) {
                if (m_headerlessOpen == 0) m_headerlessOpen = lineNo;
            } else {
                if (m_headerlessRecord == 0) m_headerlessRecord = m_headerlessOpen;
                m_headerlessOpen = 0;
            }
        }
        // Under an account header: the entry (or the header's own block)
        // whose "^" is still to come, so that a file cut inside it is told.
        if (m_accountRegion) {
            if (code == QLatin1Char('^')) m_blockOpenLine = 0;
            else if (m_blockOpenLine == 0) m_blockOpenLine = lineNo;
        }
        // The account list's names; a record's "N" (its number) names none.
        if (m_listMode && m_place == Place::Accounts && code == QLatin1Char('N'))
            addAccount(StatementAccount::Role::Listed, rest, lineNo);
        if (m_accountBlock && !m_listMode && code == QLatin1Char('N')) {
            addAccount(StatementAccount::Role::Selected, rest, lineNo);
            m_current = int(m_st.accounts.size()) - 1;
            m_accountBlock = false;
            if (inSection()) m_place = Place::None;
            m_headerLine = m_unnamedLine = 0;
            return;
        }
        // Under a header the reader does not take: the record whose "^" is
        // still to come, so that a file cut inside it is told.
        if (m_place == Place::None && m_unreadSection) {
            if (code == QLatin1Char('^')) m_unreadOpenLine = 0;
            else if (m_unreadOpenLine == 0) m_unreadOpenLine = lineNo;
        }
        // The lines under a header the reader does not take are passed
        // over: the header is named once, so that its records are not lost
        // untold.
        if (m_place == Place::None && m_otherHeaderLine > 0 && code != QLatin1Char('^')) {
            m_st.passedOver << StatementPassedOver{
                m_otherHeaderLine,
                QStringLiteral("sections whose header names no bank, cash, card or investment section (their records "
                               "are not imported)"),
                true};
            m_otherHeaderLine = 0;
        }
        if (code == QLatin1Char('^')) {
            // A "^" with no field before it (common after headers) is no record.
            if (inSection() && m_rec.any) endRecord(lineNo);
            else if (m_place == Place::AccountHeader) m_place = Place::Accounts;
            else if (m_entry.any) endEntry();
            return;
        }
        if (isListPlace(m_place) || m_place == Place::Accounts || m_place == Place::Unsectioned) {
            entryLine(code, rest, lineNo);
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
        if (m_place == Place::Bank) bankField(code, rest, lineNo);
        else if (m_place == Place::Invest) investField(code, rest, lineNo);
    }

    bool inSection() const { return m_place == Place::Bank || m_place == Place::Invest; }

    // Damage: a section header lost after an account header. After the "^"
    // of an account header's block, before a section header, stands the
    // account list that some programs write without the autoswitch option:
    // for each account its name ("N"), type, description, credit limit,
    // balance and balance date lines in any order, ended by "^". Those lines
    // are the list's. A record there (an entry without a name, an amount
    // where the type stands, or a field only records have) has lost the
    // section header that should come before it: it would be passed over
    // untold.
    void lostSection(int line) {
        fail(line, QStringLiteral("This line begins a record after the account header of line %1, but no section "
                                  "header (such as !Type:Bank) comes between them: is one missing?")
                       .arg(m_blockLine));
    }

    void entryLine(QChar code, QStringView rest, int lineNo) {
        if (!m_entry.any) m_entry.firstLine = lineNo;
        m_entry.any = true;
        const auto hold = [&](QChar c) {
            if (!m_entry.held.contains(c)) m_entry.held += c;
        };
        hold(code);
        double amount = 0;
        // A date as the import reads one, in whichever order the user chooses.
        QString buffer;
        if (code == QLatin1Char('D') && readsAsImportDate(recordDateText(rest, &buffer).toString()))
            hold(QLatin1Char('d'));
        if ((code == QLatin1Char('T') || code == QLatin1Char('U'))
            && readStatementAmount(rest.trimmed(), &amount, m_mark.mark()))
            hold(QLatin1Char('t'));
    }

    // The entry in hand ends (at its "^", or cut off by a header or the
    // file's end). False when it is a record that lost its section header.
    bool endEntry() {
        const Entry entry = std::exchange(m_entry, Entry());
        switch (kindOf(m_place, entry.held)) {
        case Kind::RecordInAccounts: lostSection(entry.firstLine); return m_scan;
        case Kind::RecordInList:
            fail(entry.firstLine, QStringLiteral("This line begins a record (a date and an amount, or an investment's "
                                                 "security, price or quantity) inside the list that begins on line %1, "
                                                 "which holds no records: is a section header (such as !Type:Bank or "
                                                 "!Type:Invst) missing before it?")
                                      .arg(m_sectionLine));
            return m_scan;
        case Kind::RecordUnsectioned:
            fail(entry.firstLine, QStringLiteral("This line begins a record (a date and an amount, or an investment's "
                                                 "security, price or quantity), but the header of line %1 before it "
                                                 "opens no section: is a section header (such as !Type:Bank or "
                                                 "!Type:Invst) missing before it?")
                                      .arg(m_sectionLine));
            return m_scan;
        default: return true;
        }
    }

    // Damage: a "^" lost between two records. The second one's date is the
    // line named.
    void secondRecord() { secondRecordAt(m_rec.laterDateLine); }
    void secondRecordAt(int dateLine) {
        fail(dateLine, QStringLiteral("A second record seems to begin here, inside the record that begins on "
                                      "line %1: is a ^ missing before line %2?")
                           .arg(m_rec.firstLine)
                           .arg(dateLine));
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

    static const QStringList& bankTypes() {
        static const QStringList types = {QStringLiteral("!type:bank"), QStringLiteral("!type:cash"),
                                          QStringLiteral("!type:ccard"), QStringLiteral("!type:cc"),
                                          QStringLiteral("!type:oth a"), QStringLiteral("!type:oth l")};
        return types;
    }

    // The headers the reader takes (sections, lists, the option and the
    // account header), in lower case.
    static bool isKnownHeader(const QString& lower) {
        return bankTypes().contains(lower) || isList(lower) || lower == QLatin1String("!type:invst")
               || lower == QLatin1String("!option:autoswitch") || lower == QLatin1String("!clear:autoswitch")
               || lower == QLatin1String("!account");
    }

    // A header cut short: the start of one the reader takes, and none itself.
    static bool isCutHeader(const QString& lower) {
        static const QStringList known = [] {
            QStringList all = bankTypes();
            all << QStringLiteral("!type:invst") << QStringLiteral("!type:cat") << QStringLiteral("!type:class")
                << QStringLiteral("!type:memorized") << QStringLiteral("!type:security") << QStringLiteral("!type:prices")
                << QStringLiteral("!type:invitem") << QStringLiteral("!type:template") << QStringLiteral("!type:tag")
                << QStringLiteral("!type:budget") << QStringLiteral("!option:autoswitch")
                << QStringLiteral("!clear:autoswitch") << QStringLiteral("!account");
            return all;
        }();
        if (isKnownHeader(lower)) return false;
        return std::any_of(known.cbegin(), known.cend(), [&](const QString& k) { return k.startsWith(lower); });
    }

    // At the file's end: what a file cut short leaves open.
    void endOfFile() {
        if (m_scan) return;
        if (m_rec.any) {
            fail(m_rec.firstLine, QStringLiteral("The record that begins here has no closing \"^\" line."));
            return;
        }
        // The same for a record of a section that is not imported: the
        // sections after it may be lost.
        if (m_unreadOpenLine > 0) {
            fail(m_unreadOpenLine, QStringLiteral("The record that begins here has no closing \"^\" line."));
            return;
        }
        // Damage: a cut inside an entry of a list: the entries and sections
        // after it are lost. A cut shows where the last line stops without
        // its line break; a whole last line is no sign of one, for writers
        // leave out the last entry's "^". That the file ends there cannot be
        // told from a cut at a line break, so the entry is named.
        if (m_entry.any) {
            const int open = m_entry.firstLine;
            const bool list = isListPlace(m_place) || m_place == Place::Unsectioned;
            if (!endEntry()) return;
            if (list && !m_lastTextEnded) {
                fail(open, QStringLiteral("The file ends inside the list entry that begins here, before its closing "
                                          "\"^\" line: it is cut short."));
                return;
            }
            if (list) m_st.passedOver << StatementPassedOver{open, lastEntryOpen(), true};
        }
        // Damage: a cut inside a header line ("!Type:CCa"). A header that
        // does not read, as the file's last line, may be one too: it is
        // named. (A cut exactly after a "^" leaves a sound, shorter file.)
        if (m_lastHeaderLine > 0 && m_lastHeaderLine == m_lastTextLine && !m_lastHeaderKnown) {
            if (m_lastHeaderCut) {
                fail(m_lastHeaderLine, QStringLiteral("The file ends inside this header line: it is cut short."));
                return;
            }
            m_st.passedOver << StatementPassedOver{
                m_lastHeaderLine,
                QStringLiteral("headers the import does not read, as the file's last line (is the file cut short?)"),
                true};
        }
        // A section header as the file's last line: the file may be cut
        // right after it, its records lost. It is named.
        if (m_lastHeaderLine > 0 && m_lastHeaderLine == m_lastTextLine && inSection() && m_sectionLine == m_lastHeaderLine)
            m_st.passedOver << StatementPassedOver{
                m_lastHeaderLine,
                QStringLiteral("section headers as the file's last line, with no records after them (is the file cut "
                               "short?)"),
                true};
        // Damage: a cut inside an account header or an entry of the account
        // list: the account it names, and the rows after it, are lost. As for
        // a list entry, only a last line without its line break shows it.
        if (m_accountRegion && m_blockOpenLine > 0) {
            if (!m_lastTextEnded) {
                fail(m_blockOpenLine, QStringLiteral("The file ends inside the account block that begins here, before "
                                                     "its closing \"^\" line: it is cut short."));
                return;
            }
            m_st.passedOver << StatementPassedOver{m_blockOpenLine, lastEntryOpen(), true};
        }
        // Damage: the file's first section header lost. Its records would be
        // passed over while the sections after them are imported. (A file
        // with no rows at all says why it has none.)
        if (m_headerlessRecord > 0 && (!m_st.transactions.isEmpty() || !m_st.investments.isEmpty()))
            fail(m_headerlessRecord, QStringLiteral("The record that begins here stands before the file's first "
                                                    "header: is a section header (such as !Type:Bank) missing before "
                                                    "it?"));
    }

    static QString lastEntryOpen() {
        return QStringLiteral("list or account entries at the file's end without their closing \"^\" line (is the "
                              "file cut short?)");
    }

    void header(const QString& lower, int lineNo, int previousLine) {
        if (m_rec.any) {
            fail(m_rec.firstLine, QStringLiteral("The record that begins here has no closing \"^\" line."));
            return;
        }
        // An entry of a list cut off by the header: still one to decide.
        if (m_entry.any && !endEntry()) return;
        m_blockLine = 0;
        m_otherHeaderLine = 0;
        m_unreadSection = false;
        m_unreadOpenLine = 0;
        m_lastHeaderLine = lineNo;
        m_lastHeaderKnown = isKnownHeader(lower);
        m_lastHeaderCut = !m_scan && isCutHeader(lower);
        m_accountRegion = lower == QLatin1String("!account");
        m_blockOpenLine = m_accountRegion ? lineNo : 0;
        const QStringList& bankTypes = this->bankTypes();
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
        // A section header turns the other section off: a record is never
        // read as both a transaction and an investment.
        if (bankTypes.contains(lower)) {
            section();
            m_place = Place::Bank;
            m_anySection = true;
            m_sectionLine = lineNo;
        } else if (lower == QLatin1String("!type:invst")) {
            section();
            m_place = Place::Invest;
            m_anySection = true;
            m_sectionLine = lineNo;
        } else if (lower == QLatin1String("!option:autoswitch") && !m_autoswitchSeen) {
            m_listMode = m_autoswitchSeen = true;
        } else if (lower == QLatin1String("!clear:autoswitch")) {
            m_listMode = false;
            // The list ends, and its account blocks with it: an "N" after
            // it (a record's number) names no account.
            m_accountBlock = false;
            // The section of its records is still to come.
            if (m_place == Place::Accounts) {
                m_place = Place::Unsectioned;
                m_sectionLine = lineNo;
            }
        } else if (lower == QLatin1String("!account")) {
            // An account block's own lines ("N" name, "T" type, "D", "L",
            // "$") are no transaction fields: the section before it ends.
            // Under the option every block is an entry of the list.
            m_accountBlock = true;
            m_place = m_listMode ? Place::Accounts : Place::AccountHeader;
            m_blockLine = lineNo;
            if (!m_listMode) m_headerLine = lineNo;
            // Damage: the option header before an account list does not
            // read ("!Option:AutoSwtich"): its accounts are not created, and
            // the rows of an account that is not in the data file would have
            // none; that header is named.
            if (m_unreadOptionLine > 0 && m_unreadOptionLine == previousLine && m_listLostLine == 0) {
                m_listLostLine = m_unreadOptionLine;
                m_st.accountUnknown << StatementError{
                    m_listLostLine,
                    QStringLiteral("This header is not one the import reads (is it a damaged !Option:AutoSwitch?), so "
                                   "the account list after it was not read and its accounts were not added: mend the "
                                   "header, or choose the account for the rows in the import dialog.")};
            }
        } else {
            const Place before = m_place;
            m_place = lower == QLatin1String("!type:cat")         ? Place::Categories
                      : lower == QLatin1String("!type:memorized") ? Place::Memorized
                      : lower == QLatin1String("!type:security")  ? Place::Securities
                      : isList(lower)                             ? Place::OtherList
                                                                  : Place::None;
            m_accountBlock = false;
            const bool option = lower.startsWith(QLatin1String("!option:")) || lower.startsWith(QLatin1String("!clear:"));
            // An option or clear header opens no section and ends none:
            // Quicken writes !Option:AllXfr right after the header of the
            // section it qualifies. Where no section is in force it leaves
            // none (a second !Option:AutoSwitch only ends the one before).
            const bool keepsSection = option && lower != QLatin1String("!option:autoswitch")
                                      && (before == Place::Bank || before == Place::Invest);
            if (keepsSection) m_place = before;
            else if (option && lower != QLatin1String("!option:autoswitch")) m_place = Place::Unsectioned;
            if (m_place != Place::None && !keepsSection) m_sectionLine = lineNo;
            if (lower.startsWith(QLatin1String("!option:")) && lower != QLatin1String("!option:autoswitch"))
                m_unreadOptionLine = lineNo;
            if (!option && !isList(lower)) m_otherHeaderLine = lineNo;
            m_unreadSection = m_place == Place::None;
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
        QString buffer;
        return m_shared.get(recordDateText(rest, &buffer));
    }

    // A record has one date, its first: a later "D" line (a second one, or
    // a split item's own) would move the whole record to another day. It is
    // passed over, and the completion message names it. One after the
    // record's amount or action (not inside a split item) begins a second
    // record when any field follows it (keyField, readLine); a split item's
    // date does when a field the record already holds follows it
    // (recordField).
    void date(QStringView rest, int lineNo) {
        touch(lineNo);
        const bool splitDate = m_rec.inSplit && m_rec.dateLine != 0;
        if (rest.trimmed().isEmpty() && !splitDate) {
            fail(lineNo, QStringLiteral("The record has no date."));
            return;
        }
        if (m_rec.dateLine != 0) {
            if (splitDate) m_rec.splitDateLine = lineNo;
            else if (m_rec.keyLine > 0 && m_rec.laterDateLine == 0) m_rec.laterDateLine = lineNo;
            m_st.passedOver << StatementPassedOver{
                lineNo, QStringLiteral("second dates in a record (its first date is kept)"), true};
            return;
        }
        m_rec.dateLine = lineNo;
        m_rec.date = dateText(rest);
    }

    // A field of the record's own (not of a split item), after the split
    // items: the record's again. Damage: a "^" lost after a record with
    // split items, whose last item has a date of its own: the next record's
    // date reads as that item's. A field the record already holds after it
    // shows the next record (T and U are one amount). False when so.
    bool recordField(QChar code, int lineNo) {
        touch(lineNo);
        m_rec.inSplit = false;
        if (m_rec.splitDateLine > 0 && !m_scan) {
            // T and U are one amount: after the items, as before them, the
            // one beside the other is no second amount.
            const bool amount = code == QLatin1Char('T') || code == QLatin1Char('U');
            const bool held = m_rec.codes.contains(code)
                              || (amount && firstLineOf("TU") > 0 && firstLineOf("TU") < m_rec.splitDateLine);
            if (held) {
                secondRecordAt(m_rec.splitDateLine);
                return false;
            }
        }
        return true;
    }

    // Damage: a "^" lost after a record whose amount is only in its split
    // items, the last with a date of its own: the next record's date reads
    // as that item's, and its amount as this record's. The record's amount
    // after its items is their sum, give or take a cent for each item that
    // was rounded (three thirds of -100.00 are -33.33 each); another one is
    // the next record's. True when so.
    bool againstSplits(QStringView rest) {
        if (m_scan || m_rec.splitDateLine == 0 || !m_rec.splitAmounts) return false;
        double amount = 0;
        if (rest.trimmed().isEmpty() || !m_mark.read(rest, &amount)) return false;
        // In whole cents, as floating point: no amount of a file overflows it.
        double cents = 0;
        for (const StatementSplit& s : m_rec.splits) cents += std::round(s.amount * 100);
        if (std::fabs(std::round(amount * 100) - cents) <= double(m_rec.splits.size())) return false;
        secondRecordAt(m_rec.splitDateLine);
        return true;
    }

    // Damage: a section header lost between a bank section and an
    // investment section: an investment record would be read as a deposit
    // or payment. A bank record has no security, price or quantity, and no
    // investment action in its N line.
    void investActionInBank(int lineNo) {
        fail(lineNo, QStringLiteral("A bank record's N line holds its number, but the record that begins on line %1 "
                                    "has the investment action \"%2\" here: is a !Type:Invst header missing before it? "
                                    "(It stands in the bank section that begins on line %3.)")
                         .arg(m_rec.firstLine)
                         .arg(m_rec.number.trimmed())
                         .arg(m_sectionLine));
    }
    void investmentFieldInBank(int lineNo) {
        fail(lineNo, QStringLiteral("A bank record has no security, price or quantity, but the record that begins on "
                                    "line %1 has one here: is a !Type:Invst header missing before it? (It stands in the "
                                    "bank section that begins on line %2.)")
                         .arg(m_rec.firstLine)
                         .arg(m_sectionLine));
    }

    void bankField(QChar code, QStringView rest, int lineNo) {
        bankFieldValue(code, rest, lineNo);
        holdCode(code, lineNo);
    }

    void holdCode(QChar code, int lineNo) {
        if (m_rec.codes.contains(code)) return;
        m_rec.codes += code;
        m_rec.codeLines << lineNo;
    }

    // The line of the record's first field of these codes.
    int firstLineOf(const char* codes) const {
        for (qsizetype i = 0; i < m_rec.codes.size(); ++i)
            if (const char c = m_rec.codes[i].toLatin1(); c != 0 && std::strchr(codes, c)) return m_rec.codeLines[i];
        return 0;
    }

    // The text of an "L" or "S" line: a category ("Food:Dining", its
    // sub-category after the first ":") or a transfer ("[Savings]"), and
    // after it perhaps a class: "/" and the class's name ("Food:Dining/
    // Business", "[Savings]/Household", "/Business" alone). The class mark
    // is the first "/" after the account's closing bracket, or without one
    // the text's first; the category or account is what stands before it.
    // A category of the data file may hold a "/" of its own: the whole text
    // is read as a category beside it, for the importer to choose.
    void categoryText(QStringView text, int lineNo, QString* category, QString* subCategory,
                      StatementClass* withClass) {
        *withClass = StatementClass();
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        const qsizetype mark = text.indexOf(QLatin1Char('/'), close < 0 ? 0 : close + 1);
        if (mark < 0) {
            m_shared.category(text, category, subCategory);
            return;
        }
        m_shared.category(text.left(mark).trimmed(), category, subCategory);
        withClass->line = lineNo;
        if (isTransfer(*category)) return;
        m_shared.category(text, &withClass->category, &withClass->subCategory);
        if (isTransfer(withClass->category)) *withClass = StatementClass{lineNo, QString(), QString()};
    }

    void bankFieldValue(QChar code, QStringView rest, int lineNo) {
        switch (code.unicode()) {
        case 'D': date(rest, lineNo); break;
        case 'T':
            if (recordField(code, lineNo) && !againstSplits(rest)) tAmount(rest, lineNo);
            break;
        case 'U':
            if (recordField(code, lineNo) && !againstSplits(rest)) uAmount(rest, lineNo);
            break;
        case 'P':
            if (recordField(code, lineNo)) m_rec.payee = m_shared.get(rest);
            break;
        case 'M':
            if (recordField(code, lineNo)) m_rec.memo = rest.toString();
            break;
        case 'N':
            if (recordField(code, lineNo)) m_rec.number = rest.toString();
            break;
        case 'Y':
        case 'I':
        case 'Q': touch(lineNo); break; // an investment record's (kindOf)
        case 'L':
            if (!recordField(code, lineNo)) break;
            categoryText(rest, lineNo, &m_rec.category, &m_rec.subCategory, &m_rec.withClass);
            m_rec.transferAccount.clear();
            if (isTransfer(m_rec.category)) {
                m_rec.transferAccount = withoutBrackets(m_rec.category);
                m_rec.category.clear();
            }
            break;
        case 'S': {
            touch(lineNo);
            m_rec.inSplit = true;
            StatementSplit s;
            categoryText(rest, lineNo, &s.category, &s.subCategory, &s.withClass);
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
            m_rec.splitAmounts = true;
            number(rest, &m_rec.splits.last().amount, lineNo);
            break;
        default: break; // C, A and the like carry nothing we keep
        }
    }

    void investField(QChar code, QStringView rest, int lineNo) {
        investFieldValue(code, rest, lineNo);
        holdCode(code, lineNo);
    }

    void investFieldValue(QChar code, QStringView rest, int lineNo) {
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
        // Damage: a section header lost between an investment section and a
        // bank section: a bank record would be read as an investment record
        // without action, its amount lost. Quicken writes an action in every
        // investment record; one without it, and without security, price,
        // quantity or commission, that has a payee, category or split is a
        // bank record's.
        const bool named = m_rec.codes.contains(QLatin1Char('N'));
        QString held = m_rec.codes;
        if (named && !isInvestAction(m_rec.action)) held += QLatin1Char('n');
        const bool actionInBank = m_place == Place::Bank && named && isOnlyInvestAction(m_rec.number);
        if (actionInBank) held += QLatin1Char('a');
        switch (kindOf(m_place, held)) {
        case Kind::InvestInBank: {
            // Named by its security, price or quantity, else by its action.
            if (const int field = firstLineOf("YIQ"); field > 0) investmentFieldInBank(field);
            else investActionInBank(firstLineOf("N"));
            return;
        }
        case Kind::BankRecord:
            // Damage: the amount line lost. The record is written with the
            // amount 0, and named.
            if (firstLineOf("TU") == 0)
                m_st.passedOver << StatementPassedOver{
                    m_rec.firstLine, QStringLiteral("bank records without an amount (T or U) line, imported with the "
                                                    "amount 0"),
                    true};
            break;
        case Kind::BankInInvest:
            if (!named)
                fail(m_rec.firstLine, QStringLiteral("The record that begins here has no action (N line) but a payee, "
                                                     "category or split, as a bank record has: is a !Type:Bank header "
                                                     "missing before it? (It stands in the investment section that "
                                                     "begins on line %1.)")
                                          .arg(m_sectionLine));
            else if (firstLineOf("PLSE") > 0)
                fail(m_rec.firstLine, QStringLiteral("The record that begins here has a payee, category or split, and "
                                                     "its N line (\"%1\") names no investment action but a number, as "
                                                     "a bank record's does: is a !Type:Bank header missing before it? "
                                                     "(It stands in the investment section that begins on line %2.)")
                                          .arg(m_rec.action)
                                          .arg(m_sectionLine));
            else
                fail(m_rec.firstLine, QStringLiteral("The record that begins here has no security, price, quantity or "
                                                     "commission, and its N line (\"%1\") names no investment action "
                                                     "but a number, as a bank record's does: is a !Type:Bank header "
                                                     "missing before it? (It stands in the investment section that "
                                                     "begins on line %2.)")
                                          .arg(m_rec.action)
                                          .arg(m_sectionLine));
            return;
        case Kind::InvestRecord:
            // An investment record's amount comes from its lines by its
            // action (shares, price and commission, else T or U); the import
            // names the records that were written with 0.
            break;
        default: break;
        }
        if (m_place == Place::Bank) {
            StatementTransaction t;
            t.line = lineNo;
            t.account = m_current;
            t.statementLine = m_current == NoAccount ? m_unnamedLine : m_listLostLine;
            t.date = m_rec.date;
            t.dateLine = m_rec.dateLine;
            t.amount = m_rec.amount;
            t.payee = m_rec.payee.isEmpty() ? QStringLiteral("Transfer") : m_rec.payee;
            t.category = m_rec.category;
            t.subCategory = m_rec.subCategory;
            t.transferAccount = m_rec.transferAccount;
            t.withClass = std::move(m_rec.withClass);
            t.description = m_rec.memo;
            t.reference = m_rec.number;
            t.splits = std::move(m_rec.splits);
            m_st.transactions << std::move(t);
        } else {
            StatementInvestment v;
            v.line = lineNo;
            v.account = m_current;
            v.statementLine = m_current == NoAccount ? m_unnamedLine : m_listLostLine;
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
    Place m_place = Place::None;
    Entry m_entry; // in a list, or among account entries: the entry whose "^" is still to come
    bool m_accountBlock = false, m_listMode = false, m_autoswitchSeen = false;
    int m_current = NoAccount;
    int m_headerLine = 0;  // an account header that has named no account yet
    int m_unnamedLine = 0; // the header of the rows' section named none
    int m_blockLine = 0;   // the account header of the block or list in hand
    int m_otherHeaderLine = 0; // a header the reader does not take, whose lines are not yet named
    int m_sectionLine = 0;      // the header of the section or list in hand
    int m_lastTextLine = 0;     // the last line that is not blank
    bool m_lineEnded = false;   // the line in hand has its line break
    bool m_lastTextEnded = false; // and so has the last line that is not blank
    bool m_unreadSection = false; // under a header whose lines are not read
    int m_unreadOpenLine = 0;     // there, the first line since the last "^"
    int m_lastHeaderLine = 0;   // the last header, whether it is known, and whether it is a cut one
    bool m_lastHeaderKnown = false, m_lastHeaderCut = false;
    bool m_accountRegion = false; // after an !Account header, before the next header
    int m_blockOpenLine = 0;      // there, the block or entry whose "^" is still to come
    int m_unreadOptionLine = 0;   // the last !Option: header the reader does not take
    int m_listLostLine = 0;       // such a header before an account list
    int m_headerlessOpen = 0;     // before any header: the first line since the last "^"
    int m_headerlessRecord = 0;   // there, the first record ended by a "^"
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
