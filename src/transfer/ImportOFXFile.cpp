#include "transfer/Statement.h"
#include "transfer/StatementText.h"

#include <QDate>
#include <cmath>

#include "platform/CurrencyDecimals.h"
#include <QHash>
#include <QSet>

#include <deque>

namespace cv {

// An OFX file is read as a stream of tags and texts, the same way for the
// SGML of OFX 1.x (leaf elements left unclosed, any line layout) and the XML
// of OFX 2.x. The aggregates of statements and their lists are open until
// their end tag; every other element is a leaf, with the text after its tag
// as its value (none when it has none). End tags are read as SGML reads
// omitted ones: the end tag of an aggregate further out closes those inside
// it, and one that closes nothing open is passed over. Only leaves inside
// <STMTTRN> are transaction fields, and only the <ACCTID> of a statement's
// own account names an account. The file is refused where a row's account
// or amount would be in doubt, or where it is cut short.
//
// The forms read. Each must stay readable whatever refusal is added below
// (the reader tests hold one file of each in their table of valid forms).
//
//   Framing. OFX 1.x: header lines "OFXHEADER:100", "DATA:OFXSGML", ...
//   (CR LF or LF), a blank line, then SGML: aggregates always have end
//   tags, leaves may or may not ("<TRNAMT>-5.00" or
//   "<TRNAMT>-5.00</TRNAMT>"). OFX 2.x: "<?xml ...?>", "<?OFX ...?>", then
//   XML, every element closed. QFX is either form with Intuit's leaves
//   beside the standard ones (<INTU.BID>, <INTU.USERID> in <SONRS>). Tags in any case
//   (some writers use lower case), one tag a line or a whole file on one
//   line, blank lines anywhere, a value on its tag's line or the next.
//
//   Where each aggregate stands (> inside; * repeats; (...) leaves):
//   OFX
//     SIGNONMSGSRSV1 > SONRS (STATUS, DTSERVER, LANGUAGE, FI, INTU.BID ...)
//     SIGNUPMSGSRSV1 > ACCTINFOTRNRS > ACCTINFORS > ACCTINFO*
//                      > BANKACCTINFO | CCACCTINFO | INVACCTINFO
//                      (an account list: its <ACCTID>s name no statement)
//     BANKMSGSRSV1 > STMTTRNRS* > (TRNUID, STATUS) STMTRS
//                  > INTRATRNRS > INTRARS > XFERINFO (a transfer order;
//                      counted as not imported)
//     CREDITCARDMSGSRSV1 > CCSTMTTRNRS* > CCSTMTRS
//     INVSTMTMSGSRSV1 > INVSTMTTRNRS* > INVSTMTRS
//     SECLISTMSGSRSV1 > SECLIST (securities: leaves, passed over)
//   STMTRS    > (CURDEF) BANKACCTFROM (BANKID BRANCHID ACCTID ACCTTYPE)
//               BANKTRANLIST, LEDGERBAL, AVAILBAL, BALLIST, MKTGINFO
//   CCSTMTRS  > (CURDEF) CCACCTFROM (ACCTID), then as STMTRS
//   BANKTRANLIST > (DTSTART DTEND) STMTTRN*
//   STMTTRN   > (TRNTYPE DTPOSTED DTUSER TRNAMT FITID CHECKNUM NAME MEMO
//               ...), PAYEE (its NAME is the payee), BANKACCTTO or CCACCTTO
//               (the other account of a transfer: names no statement),
//               CURRENCY (CURRATE CURSYM): the amounts are in CURSYM, and
//               TRNAMT x CURRATE is the statement's (CURDEF) amount; or
//               ORIGCURRENCY (CURRATE CURSYM): the amounts are converted
//               already, the aggregate tells from what. Some writers give
//               the currency as CURRENCY's own text ("<CURRENCY>EUR").
//   INVSTMTRS > (DTASOF CURDEF) INVACCTFROM (BROKERID ACCTID) INVTRANLIST,
//               INVPOSLIST, INVBAL, INVOOLIST, INV401K ... (leaves)
//   INVTRANLIST > (DTSTART DTEND) records*:
//               INVBANKTRAN > STMTTRN (SUBACCTFUND): a cash row, imported;
//               BUYDEBT BUYMF BUYOPT BUYOTHER BUYSTOCK > INVBUY > INVTRAN SECID;
//               SELLDEBT SELLMF SELLOPT SELLOTHER SELLSTOCK > INVSELL > ...;
//               CLOSUREOPT INCOME INVEXPENSE JRNLFUND JRNLSEC MARGININTEREST
//               REINVEST RETOFCAP SPLIT TRANSFER > INVTRAN SECID ...: counted
//               as not imported. A <TRANSFER> holds its own INVACCTFROM,
//               the account the shares came from: the record's, not the
//               statement's. A record of a kind not named here (a broker's
//               own, <XYZ.SWEEP>) is counted the same way; it holds any
//               aggregates and leaves, up to its own end tag, and never a
//               record.
//   Several statements of any kinds stand in one file, and several
//   STMTTRNRS in one BANKMSGSRSV1; a statement names its account once.
//   Any value may be written in CDATA sections, alone or beside plain text
//   ("<MEMO><![CDATA[Order #1 & <gift>]]></MEMO>"): a section's text is
//   the value's as written, entities and tags in it being plain text.
//   Writers also put the statement's account aggregate inside its list,
//   after DTSTART and DTEND: there it is the statement's account when the
//   statement has named none, as before the list.
namespace {

QString decodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semi < 0 || semi - i > 10) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString replacement;
        if (name == QLatin1String("amp")) replacement = QStringLiteral("&");
        else if (name == QLatin1String("lt")) replacement = QStringLiteral("<");
        else if (name == QLatin1String("gt")) replacement = QStringLiteral(">");
        else if (name == QLatin1String("quot")) replacement = QStringLiteral("\"");
        else if (name == QLatin1String("apos")) replacement = QStringLiteral("'");
        else if (name == QLatin1String("nbsp")) replacement = QStringLiteral(" ");
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t cp = code;
                replacement = QString::fromUcs4(&cp, 1);
            }
        }
        if (replacement.isNull()) {
            out += c;
            continue;
        }
        out += replacement;
        i = semi;
    }
    return out;
}

// A value: entities decoded, line breaks inside it joined by a blank, blanks
// trimmed. Most values are plain: one word or words with single blanks, no
// break, no entity. They are the raw text as it is, a view over the file's
// text; any other is made in *made and the view is over that.
QStringView valueText(QStringView raw, QString* made) {
    // The SGML form ends nearly every value with the line break before the
    // next tag: trimmed first, such a value is plain too.
    raw = raw.trimmed();
    bool plain = !raw.isEmpty();
    for (qsizetype i = 0; plain && i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('&') || (c.isSpace() && (c != QLatin1Char(' ') || raw[i + 1] == QLatin1Char(' '))))
            plain = false;
    }
    if (plain || raw.isEmpty()) return raw;
    QString s = raw.toString();
    for (QChar& c : s)
        if (isStatementLineBreak(c)) c = QLatin1Char(' ');
    *made = decodeEntities(s.simplified());
    return *made;
}

// Plain text of a value beside its CDATA sections, read as valueText reads
// a value (line breaks and runs of blanks one blank, entities decoded), but
// not trimmed: the value as a whole is.
void appendPlainValueText(QStringView raw, QString* out) {
    QString s;
    s.reserve(raw.size());
    bool blank = false;
    for (const QChar c : raw) {
        if (c.isSpace()) {
            if (!blank) s += QLatin1Char(' ');
            blank = true;
        } else {
            s += c;
            blank = false;
        }
    }
    *out += decodeEntities(s);
}

// A CDATA section's text as written, each line break in it one blank.
void appendSectionText(QStringView raw, QString* out) {
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\r') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char('\n')) continue;
        *out += isStatementLineBreak(c) ? QLatin1Char(' ') : c;
    }
}

struct Transaction {
    bool open = false;
    StatementTransaction row;
    bool hasDate = false;
    bool hasAmount = false;
    // Its <CURRENCY> or <ORIGCURRENCY> (0: none): the line of the first,
    // and whether it is a <CURRENCY> (the amount in another currency).
    int currencyLine = 0;
    bool foreign = false;
    // The <CURRENCY>'s rate and currency as written (rateLine 0: no rate).
    int rateLine = 0;
    QString rate;
    QString symbol;
    QString statementCurrency; // its statement's <CURDEF>, as it stood when it began
};

// The file is read through a window of its text (m_text), a piece at a time:
// positions count from the window's start, and a search that runs off its
// end takes the next piece in before it gives up.
class OfxReader {
public:
    OfxReader(const QByteArray& bytes, qsizetype pieceBytes) : m_pieces(bytes, pieceBytes), m_pieceChars(pieceBytes) {
        // Room for the transactions the file announces (as OFX writes the
        // tag), made once instead of copied as the list grows.
        m_st.transactions.reserve(bytes.count("<STMTTRN>"));
    }

    Statement read() {
        while (m_st.ok() && (m_pos < m_text.size() || more())) {
            // What is read is dropped from the window once it is a piece long.
            if (m_pos >= m_pieceChars) {
                m_text.remove(0, m_pos);
                m_pos = 0;
            }
            step();
        }
        // Damage: the file cut inside a transaction.
        if (m_st.ok() && m_trn.open)
            fail(m_trn.row.line, QStringLiteral("The file ends inside the transaction that begins here."));
        // Damage: an OFX header (the SGML form's lines or the XML form's
        // <?OFX ...?>) and no element after it: the download stopped before
        // the body.
        if (m_st.ok() && !m_anyTag &&
            (m_ofxHeader || (m_xmlDeclaration && m_firstText.line == 0)
             || m_firstText.text.startsWith(QLatin1String("OFXHEADER:"), Qt::CaseInsensitive)))
            fail(0, QStringLiteral("The file ends after its header, before its statement starts: it is cut short."));
        // Damage: a download that stopped between two transactions leaves
        // its statement open: the rows after the cut are missing.
        for (qsizetype i = m_stack.size() - 1; m_st.ok() && i >= 0; --i)
            if (isStatementFrame(m_stack[i].name))
                fail(m_stack[i].line, QStringLiteral("The file is cut short: the <%1> that begins here is never closed.")
                                          .arg(m_stack[i].name));
        // The count is the whole file's, also after an early end.
        do {
            moveTo(m_text.size());
            m_text.clear();
            m_pos = 0;
        } while (more());
        m_st.lineCount = !m_anyText ? 0 : m_line - (isStatementLineBreak(m_last) ? 1 : 0);
        // A misspelt cash line's entry is withdrawn: its row is imported.
        m_st.passedOver.removeIf([](const StatementPassedOver& p) { return p.kind.isEmpty(); });
        if (m_st.ok()) explainRowsOutsideStatements();
        if (m_st.ok() && m_st.transactions.isEmpty()) m_st.whyNoRows = whyNoRows();
        return std::move(m_st);
    }

private:
    struct Open {
        QString name;
        int line = 0;
        int account = NoAccount; // a statement: the account it names (an index into accounts)
        bool ofRecord = false;   // an account aggregate: a record's, not the statement's
        bool listEnded = false;  // a statement: its list was closed by the list's own end tag
        QString currency = {};   // a statement: its <CURDEF>, in capitals
        // A record of a kind not known here, standing in an investment
        // list: its entry in passedOver; and whether it held a <STMTTRN>
        // (a cash line whose tag is misspelt, imported as one).
        int unknownRecord = -1;
        bool cashLine = false;
    };

    // A read ends at its first error: one step may meet a second (a value
    // refused, then the transaction it ends), which is not told.
    void fail(int line, const QString& text) {
        if (m_st.errors.isEmpty()) m_st.errors << StatementError{line, text};
    }

    // Rows that stand in no statement have no account. In a file that names
    // accounts (a statement whose start tag is lost still names its own, in
    // no statement) the automatic mode's refusal names the first of them.
    void explainRowsOutsideStatements() {
        if (m_st.accounts.isEmpty() && m_strayAccountLine == 0) return;
        int first = 0;
        for (StatementTransaction& t : m_st.transactions) {
            if (t.account != NoAccount || t.statementLine != 0) continue;
            if (first == 0) first = t.line;
            t.statementLine = first;
        }
        if (first > 0)
            m_st.accountUnknown << StatementError{
                first, QStringLiteral("The transaction that begins here stands in no statement, so its account is not "
                                      "known (is the <STMTRS> before it lost?): choose the account for it in the import "
                                      "dialog.")};
    }

    // What a file without rows held, for the message that says so.
    QString whyNoRows() const {
        if (m_firstText.line == 0 && !m_anyTag) return QStringLiteral("the file is empty");
        if (!m_anyTag) return lineNotRead(m_firstText.line, m_firstText.text);
        if (m_statements == 0) return QStringLiteral("this OFX file holds no bank or card statement");
        if (m_statements == 1) return QStringLiteral("its statement holds no bank or card transactions");
        return QStringLiteral("its %1 statements hold no bank or card transactions").arg(m_statements);
    }

    // The first line of text before the file's first tag.
    void noteText(qsizetype from, qsizetype to) {
        if (m_anyTag || m_firstText.line != 0) return;
        int line = m_line;
        for (qsizetype i = from; i < to;) {
            qsizetype end = i;
            while (end < to && !isStatementLineBreak(m_text[end])) ++end;
            const QStringView text = QStringView(m_text).mid(i, end - i).trimmed();
            if (!text.isEmpty()) {
                m_firstText = {text.toString(), line};
                return;
            }
            if (end < to && m_text[end] == QLatin1Char('\r') && end + 1 < to && m_text[end + 1] == QLatin1Char('\n')) ++end;
            i = end + 1;
            ++line;
        }
    }

    // Takes the next piece of the file into the window; false at its end.
    bool more() {
        const qsizetype before = m_text.size();
        if (!m_pieces.appendTo(&m_text)) return false;
        if (m_text.size() > before) {
            m_last = m_text.back();
            m_anyText = true;
        }
        return true;
    }

    template <typename What> qsizetype find(What what, qsizetype from) {
        for (;;) {
            const qsizetype at = m_text.indexOf(what, from);
            if (at >= 0 || !more()) return at;
        }
    }

    // Moves to position to, counting the line breaks passed over.
    void moveTo(qsizetype to) {
        for (qsizetype i = m_pos; i < to; ++i) {
            const QChar c = m_text[i];
            if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= m_text.size() || m_text[i + 1] != QLatin1Char('\n'))))
                ++m_line;
        }
        m_pos = to;
    }

    void step() {
        const qsizetype lt = find(QLatin1Char('<'), m_pos);
        noteText(m_pos, lt < 0 ? m_text.size() : lt);
        if (lt < 0) {
            moveTo(m_text.size());
            return;
        }
        moveTo(lt);
        const int tagLine = m_line;
        while (m_text.size() < lt + 9 && more()) {
        }
        // Comments, declarations and processing instructions carry nothing.
        if (QStringView(m_text).mid(lt).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = find(QLatin1String("-->"), lt + 4);
            moveTo(end < 0 ? m_text.size() : end + 3);
            return;
        }
        // Nor does a CDATA section that is no element's value; the tags in
        // it are its text.
        if (sectionAt(lt)) {
            const qsizetype end = find(QLatin1String("]]>"), lt + 9);
            // Damage: the file cut inside it.
            if (end < 0) {
                fail(tagLine, QStringLiteral("A <![CDATA[ section is not closed: the file is cut short."));
                return;
            }
            moveTo(end + 3);
            return;
        }
        const qsizetype gt = find(QLatin1Char('>'), lt + 1);
        // Damage: the file cut inside a tag.
        if (gt < 0) {
            fail(tagLine, QStringLiteral("A tag is not closed: the file is cut short."));
            return;
        }
        QStringView inner = QStringView(m_text).mid(lt + 1, gt - lt - 1).trimmed();
        moveTo(gt + 1);
        if (inner.startsWith(QLatin1String("?OFX"), Qt::CaseInsensitive)) m_ofxHeader = true;
        if (inner.startsWith(QLatin1String("?xml"), Qt::CaseInsensitive)) m_xmlDeclaration = true;
        if (inner.startsWith(QLatin1Char('?')) || inner.startsWith(QLatin1Char('!'))) return;
        bool closing = false, selfClosing = false;
        if (inner.startsWith(QLatin1Char('/'))) {
            closing = true;
            inner = inner.mid(1).trimmed();
        } else if (inner.endsWith(QLatin1Char('/'))) {
            selfClosing = true;
            inner.chop(1);
        }
        qsizetype nameEnd = 0;
        while (nameEnd < inner.size() && !inner[nameEnd].isSpace()) ++nameEnd;
        const QString name = upperName(inner.left(nameEnd));
        if (name.isEmpty()) return;
        m_anyTag = true;
        if (closing) {
            close(name);
            return;
        }
        if (selfClosing) {
            leaf(name, QStringView(), tagLine);
            return;
        }
        // The text up to the next tag is the element's value.
        qsizetype next = find(QLatin1Char('<'), m_pos);
        if (next < 0) next = m_text.size();
        QString made;
        QStringView value;
        if (sectionAt(next)) {
            if (!valueWithSections(next, &made)) return;
            value = made;
        } else {
            value = valueText(QStringView(m_text).mid(m_pos, next - m_pos), &made);
            moveTo(next);
        }
        // No record stands inside another: a record of a known kind ends one
        // of an unknown kind (a misspelt start tag, or an end tag lost), so
        // that it is read and counted in the list as ever.
        if (isInvestmentRecord(name))
            if (const qsizetype unknown = openUnknownRecord(); unknown >= 0) closeAt(unknown);
        // An element without value is a leaf too ("<BRANCHID>" left empty):
        // opened as a container, it would hide the elements after it. A
        // statement's own aggregates stay aggregates whatever text follows
        // their tag ("<STMTTRN>pending"): that text is passed over, and the
        // elements inside are read as ever.
        if (!m_stack.isEmpty() && m_stack.last().name == QLatin1String("INVTRANLIST")) {
            investmentListElement(name, value, tagLine);
            return;
        }
        if (m_trn.open && isCurrencyAggregate(name)) openCurrency(name, value, tagLine);
        else if (isAggregate(name)) open(name, tagLine);
        else leaf(name, value, tagLine);
    }

    // A CDATA section begins at pos.
    bool sectionAt(qsizetype pos) {
        if (pos >= m_text.size()) return false;
        // The window may end right after the "<".
        while (m_text.size() < pos + 9 && more()) {
        }
        return pos + 1 < m_text.size() && m_text[pos + 1] == QLatin1Char('!')
               && QStringView(m_text).mid(pos).startsWith(QLatin1String("<![CDATA["));
    }

    // A value whose text holds CDATA sections, the first at `section`:
    // made in *made, up to the next tag after them, which it moves to.
    // False when a section is not closed (the read then ends).
    bool valueWithSections(qsizetype section, QString* made) {
        QString out;
        for (;;) {
            appendPlainValueText(QStringView(m_text).mid(m_pos, section - m_pos), &out);
            moveTo(section);
            const qsizetype end = find(QLatin1String("]]>"), section + 9);
            // Damage: the file cut inside it.
            if (end < 0) {
                fail(m_line, QStringLiteral("A <![CDATA[ section is not closed: the file is cut short."));
                return false;
            }
            appendSectionText(QStringView(m_text).mid(section + 9, end - section - 9), &out);
            moveTo(end + 3);
            section = find(QLatin1Char('<'), m_pos);
            if (section < 0) section = m_text.size();
            if (!sectionAt(section)) break;
        }
        appendPlainValueText(QStringView(m_text).mid(m_pos, section - m_pos), &out);
        moveTo(section);
        *made = out.trimmed();
        return true;
    }

    static bool isCurrencyAggregate(const QString& name) {
        return name == QLatin1String("CURRENCY") || name == QLatin1String("ORIGCURRENCY");
    }

    // A transaction's <CURRENCY> or <ORIGCURRENCY>: its rate and currency
    // are read inside it. A <CURRENCY> written with its code as its own
    // text holds no more.
    void openCurrency(const QString& name, QStringView value, int line) {
        const bool foreign = name == QLatin1String("CURRENCY");
        // Damage: two of them, one a <CURRENCY>: whether the amount is in
        // another currency or converted already is in doubt (a valid
        // transaction has one at most).
        if (m_trn.currencyLine > 0 && (foreign || m_trn.foreign)) {
            fail(line, QStringLiteral("The transaction that begins on line %1 has a second currency here: its amount "
                                      "is in doubt.")
                           .arg(m_trn.row.line));
            return;
        }
        if (m_trn.currencyLine == 0) {
            m_trn.currencyLine = line;
            m_trn.foreign = foreign;
            if (foreign) m_trn.symbol = value.trimmed().toString().toUpper();
        }
        open(name, line);
    }

    // The currency of the statement around, for its account and rows: the
    // first <CURDEF> inside it, outside its transactions.
    void statementCurrency(QStringView value) {
        const qsizetype statement = innermostStatement();
        if (statement < 0 || m_trn.open) return;
        Open& named = m_stack[statement];
        if (!named.currency.isEmpty()) return;
        named.currency = value.trimmed().toString().toUpper();
        if (named.account != NoAccount) m_st.accounts[named.account].currency = named.currency;
    }

    // A <CURRENCY>'s rate or currency, or that of an <ORIGCURRENCY> (which
    // changes nothing: the amount is the statement's already).
    void currencyField(const QString& name, QStringView value, int line) {
        const QString& parent = m_stack.isEmpty() ? QString() : m_stack.last().name;
        // Damage: the aggregate's start tag lost. Converted already or to
        // be converted: the amount is in doubt.
        if (!isCurrencyAggregate(parent)) {
            fail(line, QStringLiteral("This <%1> stands in the transaction that begins on line %2 outside a <CURRENCY> "
                                      "or <ORIGCURRENCY>: its amount is in doubt.")
                           .arg(name)
                           .arg(m_trn.row.line));
            return;
        }
        if (parent != QLatin1String("CURRENCY")) return;
        if (name == QLatin1String("CURSYM")) {
            m_trn.symbol = value.trimmed().toString().toUpper();
        } else {
            m_trn.rate = value.toString();
            m_trn.rateLine = line;
        }
    }

    // A transaction's amount in another currency becomes its statement's:
    // the file's figure times its rate, worked out in decimals and rounded
    // to the statement currency's minor unit. False when the rate does not
    // give it (the read then ends).
    bool convertAmount() {
        StatementTransaction& t = m_trn.row;
        const QString& mine = m_trn.statementCurrency;
        // The statement's own currency: the amount as it is.
        if (!m_trn.symbol.isEmpty() && m_trn.symbol == mine) return true;
        // Damage: no rate, or none that converts.
        if (m_trn.rateLine == 0) {
            fail(m_trn.currencyLine, QStringLiteral("The <CURRENCY> of the transaction that begins on line %1 gives no "
                                                    "rate (<CURRATE>): the transaction's amount in the statement's "
                                                    "currency is not known.")
                                         .arg(t.line));
            return false;
        }
        QString rate, figure;
        double rateValue = 0;
        if (!readStatementDecimal(m_trn.rate, &rate) || !readStatementAmount(m_trn.rate, &rateValue, true)
            || !(rateValue > 0) || !std::isfinite(rateValue) || !readStatementDecimal(m_amountText, &figure)) {
            fail(m_trn.rateLine, QStringLiteral("\"%1\" is not a rate: the amount of the transaction that begins on "
                                                "line %2 in the statement's currency is not known.")
                                     .arg(m_trn.rate.trimmed())
                                     .arg(t.line));
            return false;
        }
        const QString amount = multiplyDecimals(figure, rate, currencyDecimals(mine, 2));
        bool ok = false;
        const double value = amount.toDouble(&ok);
        // Damage: a figure or rate beyond any amount.
        if (!ok || !std::isfinite(value)) {
            fail(m_trn.rateLine, QStringLiteral("The amount of the transaction that begins on line %1 times the rate "
                                                "\"%2\" is not an amount.")
                                     .arg(t.line)
                                     .arg(m_trn.rate.trimmed()));
            return false;
        }
        t.amount = value;
        m_st.conversions << StatementConversion{t.line, m_amountText.trimmed(), m_trn.symbol, m_trn.rate.trimmed(),
                                                amount, mine};
        return true;
    }

    // An element standing directly in an investment statement's list: its
    // dates, a record, or the statement's account.
    void investmentListElement(const QString& name, QStringView value, int line) {
        // Damage: a cash line's <INVBANKTRAN> and <STMTTRN> lost, its fields
        // left in the list itself, and the row with them. (Read as a record,
        // the first field would swallow them and the record after them.)
        if (isTransactionField(name)) {
            fail(line, QStringLiteral("This <%1> stands in the list of investment transactions outside any "
                                      "transaction: are an <INVBANKTRAN> and its <STMTTRN> missing before it?")
                           .arg(name));
            return;
        }
        // An account aggregate: the statement's (named after the list's
        // dates), or, inside a record whose start tag is lost, that record's.
        if (isAccountFrom(name)) {
            open(name, line, m_looseRecord >= 0);
            return;
        }
        if (isInvestmentRecord(name)) {
            m_looseRecord = -1;
            m_looseRecordHasTrade = false;
            const QString kind = recordKind(name);
            if (!kind.isEmpty()) m_st.passedOver << StatementPassedOver{line, kind};
            open(name, line);
            return;
        }
        // The aggregates of statements (a cash line's <STMTTRN> whose
        // <INVBANKTRAN> is lost, a statement nested in the list) open as
        // anywhere else.
        if (isAggregate(name)) {
            if (name == QLatin1String("STMTTRN")) m_looseRecord = -1;
            open(name, line);
            return;
        }
        // A leaf of the list (its dates; a cash line's fund when its
        // <INVBANKTRAN> is lost), or one of a record whose start tag is lost
        // (<UNITS>12.5): a value marks a leaf.
        if (name == QLatin1String("DTSTART") || name == QLatin1String("DTEND") || name == QLatin1String("SUBACCTFUND")
            || !value.isEmpty()) {
            leaf(name, value, line);
            return;
        }
        // Damage: a record's start tag lost, its parts (<INVTRAN>, <SECID>,
        // ...) left in the list. The record is counted once, at its first
        // part, and its kind is told by its end tag when that is there; its
        // parts after the first are the same record's, until a second trade
        // (each record has one <INVTRAN>) shows another one.
        if (isRecordPart(name)) {
            const bool trade = name == QLatin1String("INVTRAN") || name == QLatin1String("INVBUY")
                               || name == QLatin1String("INVSELL");
            if (m_looseRecord < 0 || (trade && m_looseRecordHasTrade)) {
                m_looseRecord = int(m_st.passedOver.size());
                m_looseRecordHasTrade = false;
                m_st.passedOver << StatementPassedOver{line, QStringLiteral("other investment transactions")};
            }
            m_looseRecordHasTrade = m_looseRecordHasTrade || trade;
            open(name, line);
            return;
        }
        // An aggregate of no kind known here: a record of another kind. It
        // ends at its own end tag, at a known record's end tag that closes
        // nothing (its start tag misspelt), or where the next known record
        // begins.
        m_looseRecord = -1;
        const int passed = int(m_st.passedOver.size());
        m_st.passedOver << StatementPassedOver{line, recordKind(name)};
        open(name, line);
        if (!m_stack.isEmpty() && m_stack.last().name == name) m_stack.last().unknownRecord = passed;
    }

    // The record of an unknown kind open in the innermost investment list,
    // or -1.
    qsizetype openUnknownRecord() const {
        for (qsizetype i = m_stack.size() - 1; i > 0; --i)
            if (m_stack[i - 1].name == QLatin1String("INVTRANLIST")) return m_stack[i].unknownRecord >= 0 ? i : -1;
        return -1;
    }

    // The aggregates that make up a statement and its list of transactions.
    // (The records of an investment statement's list, a buy, a sale, ...,
    // are opened where they stand: investmentListElement.)
    static bool isAggregate(const QString& name) {
        static const QSet<QString> names = {
            QStringLiteral("OFX"),          QStringLiteral("SIGNONMSGSRSV1"), QStringLiteral("SONRS"),
            QStringLiteral("BANKMSGSRSV1"), QStringLiteral("CREDITCARDMSGSRSV1"), QStringLiteral("INVSTMTMSGSRSV1"),
            QStringLiteral("SIGNUPMSGSRSV1"), QStringLiteral("STMTTRNRS"), QStringLiteral("CCSTMTTRNRS"),
            QStringLiteral("INVSTMTTRNRS"), QStringLiteral("STMTRS"),     QStringLiteral("CCSTMTRS"),
            QStringLiteral("INVSTMTRS"),    QStringLiteral("BANKACCTFROM"), QStringLiteral("CCACCTFROM"),
            QStringLiteral("INVACCTFROM"),  QStringLiteral("BANKACCTTO"), QStringLiteral("CCACCTTO"),
            QStringLiteral("BANKTRANLIST"), QStringLiteral("STMTTRN"),    QStringLiteral("LEDGERBAL"),
            QStringLiteral("AVAILBAL"),     QStringLiteral("INVTRANLIST"), QStringLiteral("INVBANKTRAN"),
            QStringLiteral("ACCTINFOTRNRS"), QStringLiteral("ACCTINFORS"), QStringLiteral("ACCTINFO"),
            QStringLiteral("BANKACCTINFO"), QStringLiteral("CCACCTINFO"), QStringLiteral("INVACCTINFO"),
            QStringLiteral("INTRATRNRS"),   QStringLiteral("INTRARS"),    QStringLiteral("INTERRS"),
            QStringLiteral("WIRERS"),       QStringLiteral("XFERINFO"),
        };
        return names.contains(name);
    }

    // A statement: its account, then its transactions.
    static bool isStatement(const QString& name) {
        return name == QLatin1String("STMTRS") || name == QLatin1String("CCSTMTRS") || name == QLatin1String("INVSTMTRS");
    }

    // The aggregates that frame a statement's rows, up to the file's own
    // <OFX>: one still open at the file's end means the file is cut.
    static bool isStatementFrame(const QString& name) {
        static const QSet<QString> names = {
            QStringLiteral("OFX"),          QStringLiteral("BANKMSGSRSV1"), QStringLiteral("CREDITCARDMSGSRSV1"),
            QStringLiteral("INVSTMTMSGSRSV1"), QStringLiteral("STMTTRNRS"), QStringLiteral("CCSTMTTRNRS"),
            QStringLiteral("INVSTMTTRNRS"), QStringLiteral("STMTRS"),       QStringLiteral("CCSTMTRS"),
            QStringLiteral("INVSTMTRS"),    QStringLiteral("BANKTRANLIST"), QStringLiteral("INVTRANLIST"),
        };
        return names.contains(name);
    }

    // The innermost statement still open, or -1: its account is that of
    // the rows inside it.
    qsizetype innermostStatement() const {
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
            if (isStatement(m_stack[i].name)) return i;
        return -1;
    }
    bool insideStatement() const { return innermostStatement() >= 0; }

    // The lists whose own elements are transactions: a transaction's field
    // standing directly in one has lost its <STMTTRN>.
    static bool isTransactionList(const QString& name) {
        return name == QLatin1String("BANKTRANLIST") || name == QLatin1String("INVBANKTRAN");
    }
    // A <STMTTRN> opened now stands in its statement's list: a bank or
    // card list, or an investment list's cash line (also one inside a
    // record whose end tag is lost), or, where that line's <INVBANKTRAN>
    // is lost, the investment list itself.
    bool standsInAList() const {
        if (m_stack.isEmpty()) return false;
        const QString& parent = m_stack.last().name;
        if (parent == QLatin1String("BANKTRANLIST") || parent == QLatin1String("INVTRANLIST")) return true;
        if (parent != QLatin1String("INVBANKTRAN")) return false;
        for (qsizetype i = m_stack.size() - 2; i > innermostStatement(); --i)
            if (m_stack[i].name == QLatin1String("INVTRANLIST")) return true;
        return false;
    }
    static bool isTransactionField(const QString& name) {
        static const QSet<QString> names = {
            QStringLiteral("TRNTYPE"), QStringLiteral("DTPOSTED"),   QStringLiteral("DTUSER"),
            QStringLiteral("DTAVAIL"), QStringLiteral("TRNAMT"),     QStringLiteral("FITID"),
            QStringLiteral("CORRECTFITID"), QStringLiteral("CORRECTACTION"), QStringLiteral("SRVRTID"),
            QStringLiteral("CHECKNUM"), QStringLiteral("REFNUM"),    QStringLiteral("SIC"),
            QStringLiteral("PAYEEID"), QStringLiteral("NAME"),       QStringLiteral("EXTDNAME"),
            QStringLiteral("MEMO"),    QStringLiteral("INV401KSOURCE"),
        };
        return names.contains(name);
    }
    qsizetype indexOpen(const QString& name) const {
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
            if (m_stack[i].name == name) return i;
        return -1;
    }

    // A tag's name in capitals. Names repeat (a few dozen kinds in a file):
    // each is made once and shared after.
    QString upperName(QStringView raw) {
        const auto known = m_names.constFind(raw);
        if (known != m_names.constEnd()) return known.value();
        QString name = raw.toString();
        const QString upper = name.toUpper();
        // Keyed by the text as written, which the key view must outlive.
        m_names.insert(QStringView(m_keys.emplace_back(std::move(name))), upper);
        return upper;
    }

    // The records of an investment statement's list. Only the cash lines
    // (<INVBANKTRAN>, which hold a <STMTTRN>) are imported.
    static bool isInvestmentRecord(const QString& name) {
        static const QSet<QString> names = {
            QStringLiteral("INVBANKTRAN"), QStringLiteral("BUYDEBT"),   QStringLiteral("BUYMF"),
            QStringLiteral("BUYOPT"),      QStringLiteral("BUYOTHER"),  QStringLiteral("BUYSTOCK"),
            QStringLiteral("SELLDEBT"),    QStringLiteral("SELLMF"),    QStringLiteral("SELLOPT"),
            QStringLiteral("SELLOTHER"),   QStringLiteral("SELLSTOCK"), QStringLiteral("CLOSUREOPT"),
            QStringLiteral("INCOME"),      QStringLiteral("INVEXPENSE"), QStringLiteral("JRNLFUND"),
            QStringLiteral("JRNLSEC"),     QStringLiteral("MARGININTEREST"), QStringLiteral("REINVEST"),
            QStringLiteral("RETOFCAP"),    QStringLiteral("SPLIT"),     QStringLiteral("TRANSFER"),
        };
        return names.contains(name);
    }
    // The aggregates inside an investment record (a trade's <INVTRAN>, in
    // a buy's <INVBUY> or a sale's <INVSELL>; the security; currencies).
    static bool isRecordPart(const QString& name) {
        return name == QLatin1String("INVTRAN") || name == QLatin1String("INVBUY") || name == QLatin1String("INVSELL")
               || name == QLatin1String("SECID") || name == QLatin1String("CURRENCY")
               || name == QLatin1String("ORIGCURRENCY");
    }
    static bool isAccountFrom(const QString& name) {
        return name == QLatin1String("BANKACCTFROM") || name == QLatin1String("CCACCTFROM")
               || name == QLatin1String("INVACCTFROM");
    }
    // An investment record not imported, in the completion message's words
    // (empty for a cash line, which is).
    static QString recordKind(const QString& name) {
        if (name == QLatin1String("INVBANKTRAN")) return QString();
        if (name.startsWith(QLatin1String("BUY"))) return QStringLiteral("investment purchases");
        if (name.startsWith(QLatin1String("SELL"))) return QStringLiteral("investment sales");
        if (name == QLatin1String("INCOME")) return QStringLiteral("investment income");
        if (name == QLatin1String("REINVEST")) return QStringLiteral("reinvestments");
        return QStringLiteral("other investment transactions");
    }

    // ofRecord: an account aggregate that stands in a record of the
    // investment list (a record whose start tag is lost), not the
    // statement's.
    void open(const QString& name, int line, bool ofRecord = false) {
        // A transfer order between the bank's own accounts carries no
        // statement line.
        if (name == QLatin1String("INTRARS") || name == QLatin1String("INTERRS") || name == QLatin1String("WIRERS"))
            m_st.passedOver << StatementPassedOver{line, QStringLiteral("transfers between accounts")};
        if (name == QLatin1String("INVTRANLIST")) m_looseRecord = -1;
        if (isStatement(name)) {
            // Damage: the end tags of a transaction and of its list and
            // statement lost before the next statement begins.
            if (m_trn.open) {
                fail(line, QStringLiteral("A statement begins here inside the transaction that begins on line %1: "
                                          "that transaction's account is in doubt.")
                               .arg(m_trn.row.line));
                return;
            }
            // Each statement names its own account (on its entry of the
            // stack): rows never fall back on the one before, and those of
            // an outer statement keep its account after an inner one ends.
            ++m_statements;
        }
        if (name == QLatin1String("STMTTRN")) {
            // SGML that leaves a transaction's end tag out: it ends where the
            // next begins.
            if (m_trn.open) close(name);
            // A transaction in a record of unknown kind: a cash line whose
            // <INVBANKTRAN> is misspelt. Its row is imported, so it is not
            // counted as passed over; and a transaction's fields left in it
            // are refused as in a cash line.
            if (!m_stack.isEmpty() && m_stack.last().unknownRecord >= 0 && !m_stack.last().cashLine) {
                m_stack.last().cashLine = true;
                m_st.passedOver[m_stack.last().unknownRecord].kind.clear();
            }
            // Damage: an end tag too many (or a statement's start tag lost
            // after a sound one): after a statement's end a transaction
            // belongs to none.
            if (m_statements > 0 && !insideStatement()) {
                fail(line, QStringLiteral("The transaction that begins here is outside its statement: its account "
                                          "is in doubt."));
                return;
            }
            // Damage: a transaction after the end tag of its statement's
            // list, outside any list (the end tag of a statement nested in
            // the list damaged, so that the rows of the statement around it
            // seem to stand in the nested one after its list). A transaction
            // stands in its statement's list, or in an investment list's
            // cash line. (Where the list's own end tag was not met, as where
            // its start tag is lost or an end tag out of order closed it,
            // the statement keeps its rows.)
            if (insideStatement() && !standsInAList() && m_stack[innermostStatement()].listEnded) {
                fail(line, QStringLiteral("The transaction that begins here stands in its statement outside the "
                                          "statement's list of transactions (is an end tag before it damaged?): its "
                                          "account is in doubt."));
                return;
            }
            m_trn = Transaction();
            m_trn.open = true;
            m_trn.row.line = line;
            const qsizetype statement = innermostStatement();
            m_trn.row.account = statement < 0 ? NoAccount : m_stack[statement].account;
            m_trn.row.statementLine = statement < 0 ? 0 : m_stack[statement].line;
            m_trn.row.dateOrder = 3;
            if (statement >= 0) m_trn.statementCurrency = m_stack[statement].currency;
        }
        // Damage (or no OFX at all): statements nest a dozen deep; empty
        // SGML elements left open add a few per transaction until it closes.
        // Thousands are no statement.
        if (m_stack.size() >= MaxDepth) {
            fail(line, QStringLiteral("The elements of the file are nested too deeply."));
            return;
        }
        m_stack << Open{name, line, NoAccount, ofRecord, false};
    }

    // An end tag closes the innermost open element of its name and every
    // element inside it. One that closes nothing open (a leaf's, in the XML
    // form, or one too many) is passed over.
    void close(const QString& name) {
        const qsizetype at = indexOpen(name);
        if (at < 0) {
            // The end tag of a known record ends the one of unknown kind
            // whose start tag is misspelt, and tells its kind (a cash line's
            // row is imported).
            if (isInvestmentRecord(name)) {
                if (const qsizetype unknown = openUnknownRecord(); unknown >= 0) {
                    const Open& record = m_stack[unknown];
                    if (const QString kind = recordKind(name); !kind.isEmpty() && !record.cashLine)
                        m_st.passedOver[record.unknownRecord].kind = kind;
                    closeAt(unknown);
                    return;
                }
            }
            // The end tag of a record whose start tag is lost ends it, and
            // tells its kind.
            if (m_looseRecord >= 0 && isInvestmentRecord(name)) {
                if (const QString kind = recordKind(name); !kind.isEmpty()) m_st.passedOver[m_looseRecord].kind = kind;
                m_looseRecord = -1;
            }
            return;
        }
        closeAt(at);
    }

    // Closes the open element at index at and every element inside it.
    void closeAt(qsizetype at) {
        const QString& name = m_stack[at].name;
        if (name == QLatin1String("BANKTRANLIST") || name == QLatin1String("INVTRANLIST")) {
            for (qsizetype i = at - 1; i >= 0; --i) {
                if (!isStatement(m_stack[i].name)) continue;
                m_stack[i].listEnded = true;
                break;
            }
        }
        bool endsTransaction = false;
        for (qsizetype i = at; i < m_stack.size(); ++i) {
            endsTransaction = endsTransaction || m_stack[i].name == QLatin1String("STMTTRN");
            if (m_stack[i].name == QLatin1String("INVTRANLIST")) m_looseRecord = -1;
        }
        m_stack.resize(at);
        if (endsTransaction && m_trn.open) finishTransaction();
    }

    void leaf(const QString& name, QStringView value, int line) {
        if (name == QLatin1String("ACCTID")) {
            account(value.toString(), line);
            return;
        }
        if (name == QLatin1String("CURDEF")) {
            statementCurrency(value);
            return;
        }
        if (!m_trn.open) {
            // Only a transaction's own fields count. Damage: one standing in
            // the list itself is a transaction that lost its start tag, and
            // would be lost with it.
            if (!m_stack.isEmpty() && (isTransactionList(m_stack.last().name) || m_stack.last().cashLine)
                && isTransactionField(name))
                fail(line, QStringLiteral("This <%1> stands in the list of transactions outside any transaction: "
                                          "is a <STMTTRN> missing before it?")
                               .arg(name));
            return;
        }
        if (name == QLatin1String("CURRATE") || name == QLatin1String("CURSYM")) {
            currencyField(name, value, line);
            return;
        }
        StatementTransaction& t = m_trn.row;
        // Damage: a second date or amount is another transaction's, merged
        // into this one where the tags between them are lost.
        if ((name == QLatin1String("DTPOSTED") && m_trn.hasDate) || (name == QLatin1String("TRNAMT") && m_trn.hasAmount)) {
            fail(line, QStringLiteral("The transaction that begins on line %1 has a second %2 here: its %2 is in doubt.")
                           .arg(m_trn.row.line)
                           .arg(name == QLatin1String("TRNAMT") ? QStringLiteral("amount") : QStringLiteral("date")));
            return;
        }
        if (name == QLatin1String("DTPOSTED")) {
            // yyyyMMdd, then perhaps a time of day and a zone: the date is the first eight.
            const QStringView date = value.left(8);
            bool digits = date.size() == 8;
            for (QChar c : date) digits = digits && c.isDigit() && c.unicode() < 128;
            // Damage, or a date in another form than OFX's.
            if (!digits || !QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt()).isValid()) {
                fail(line, QStringLiteral("\"%1\" is not a date.").arg(value));
                return;
            }
            t.date = m_shared.get(date);
            t.dateLine = line;
            m_trn.hasDate = true;
        } else if (name == QLatin1String("TRNAMT")) {
            // Damage, or an amount in no form that reads.
            if (!readStatementAmount(value, &t.amount, true)) fail(line, QStringLiteral("\"%1\" is not an amount.").arg(value));
            m_trn.hasAmount = true;
            // Kept as written, for a conversion (without a new string a row).
            m_amountText.resize(0);
            m_amountText.append(value);
        } else if (name == QLatin1String("NAME")) {
            t.payee = m_shared.get(value);
        } else if (name == QLatin1String("MEMO")) {
            t.description = value.toString();
        } else if (name == QLatin1String("FITID")) {
            t.reference = value.left(50).toString();
        }
    }

    // The <ACCTID> of the account a statement is about (not that of a
    // transfer's other account, nor of the sign-on).
    void account(const QString& number, int line) {
        if (m_stack.isEmpty()) return;
        const QString& parent = m_stack.last().name;
        if (parent != QLatin1String("BANKACCTFROM") && parent != QLatin1String("CCACCTFROM") &&
            parent != QLatin1String("INVACCTFROM"))
            return;
        const qsizetype statement = innermostStatement();
        if (statement < 0) {
            if (m_strayAccountLine == 0) m_strayAccountLine = line;
            return;
        }
        // Damage: the end tags of a transaction, its list and its statement
        // lost before the next statement's account.
        if (m_trn.open) {
            fail(line, QStringLiteral("The statement's account changes inside the transaction that begins on line %1: "
                                      "that transaction's account is in doubt.")
                           .arg(m_trn.row.line));
            return;
        }
        // An account inside a record of the investment list is the record's
        // (the account a <TRANSFER> of shares came from), not the
        // statement's; one standing in the list itself (after its dates) is
        // the statement's, as in a bank statement's list.
        const Open& from = m_stack.last();
        if (from.ofRecord) return;
        for (qsizetype i = statement + 1; i + 1 < m_stack.size(); ++i)
            if (m_stack[i].name == QLatin1String("INVTRANLIST") && i + 2 != m_stack.size()) return;
        // Damage: the account's number lost (its rows would go to no
        // account, or to one made without a number).
        if (number.isEmpty()) {
            fail(line, QStringLiteral("The statement's account has no number."));
            return;
        }
        Open& named = m_stack[statement];
        // Damage: the end of one statement and the start of the next lost
        // (also between two investment statements, the second's account
        // then standing in the first one's list): the rows after it are not
        // the first account's.
        if (named.account != NoAccount) {
            if (m_st.accounts[named.account].number == number) return; // the same account again
            fail(line, QStringLiteral("The statement that begins on line %1 names a second account here: the account "
                                      "of its rows is in doubt.")
                           .arg(named.line));
            return;
        }
        StatementAccount a;
        a.role = StatementAccount::Role::Numbered;
        a.name = number;
        a.number = number;
        a.line = line;
        a.currency = named.currency;
        named.account = int(m_st.accounts.size());
        m_st.accounts << a;
    }

    void finishTransaction() {
        StatementTransaction& t = m_trn.row;
        m_trn.open = false;
        // Damage: a date or an amount lost.
        if (!m_trn.hasDate) {
            fail(t.line, QStringLiteral("The transaction has no date."));
            return;
        }
        if (!m_trn.hasAmount) {
            fail(t.line, QStringLiteral("The transaction has no amount."));
            return;
        }
        if (m_trn.foreign && !convertAmount()) return;
        if (t.payee.trimmed().isEmpty()) t.payee = QStringLiteral("Transfer");
        m_st.transactions << std::move(t);
    }

    static constexpr qsizetype MaxDepth = 1000;
    StatementPieces m_pieces;
    qsizetype m_pieceChars;
    QString m_text; // the window
    QChar m_last;   // the file's last character
    bool m_anyText = false;
    qsizetype m_pos = 0;
    int m_line = 1;
    Statement m_st;
    SharedTexts m_shared;
    QList<Open> m_stack;
    std::deque<QString> m_keys;             // the names as written, for m_names
    QHash<QStringView, QString> m_names;    // a name as written -> in capitals
    Transaction m_trn;
    QString m_amountText; // the transaction's <TRNAMT> as written
    int m_statements = 0; // statements opened so far
    bool m_anyTag = false;
    bool m_ofxHeader = false; // an XML form's <?OFX ...?> was read
    bool m_xmlDeclaration = false; // an XML form's <?xml ...?> was read
    int m_strayAccountLine = 0;    // the first account named in no statement
    // A record of the investment list whose start tag is lost, while its
    // parts are read: its entry in passedOver, or -1; and whether its trade
    // (<INVTRAN>) has been met.
    int m_looseRecord = -1;
    bool m_looseRecordHasTrade = false;
    struct {
        QString text;
        int line = 0;
    } m_firstText; // the first line of text before any tag
};

} // namespace

Statement ImportOFXFile(const QByteArray& bytes, qsizetype pieceBytes) {
    return OfxReader(bytes, pieceBytes).read();
}

} // namespace cv
