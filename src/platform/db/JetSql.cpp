// Translation of the Jet dialect into SQLite, done when a statement is
// prepared. The text is cut into tokens, the tokens are nested by their
// parentheses, and each level is rewritten on its own.
#include "platform/db/Ado.h"
#include "platform/db/JetInternal.h"

#include <QHash>
#include <QSet>

namespace cv::db::detail {

namespace {

// Rewrites Jet SQL as SQLite SQL by working on tokens rather than on a full grammar. translateJet
// runs tokenize, nest and emitLevel in turn; emitLevel is entered again for the inside of each
// pair of parentheses, so a TOP or an "&" in a subquery is settled within its own level. DDL takes
// another path: planDdl recognises a statement by its first words, and the plan helpers build new
// text from its names and translated column definitions. Tokens carry no quotes, brackets or #
// signs, so code that writes one out must put them back with quoteLiteral, bracketName or
// tokensText.
enum class Tk { Space, Ident, Bracket, String, DqString, DateLit, Number, Op, LParen, RParen, Comma, Semicolon, Dot };

// For strings, bracketed names and date literals, text is the inside only; for the other kinds it
// is the characters as written. Blanks are tokens too, so a translated statement keeps its
// spacing.
struct Token {
    Tk kind;
    QString text;
};

// A digit cannot start a name, which lets tokenize tell 12 from a12 by the first character alone.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// A "#...#" date literal starting at i, or -1.
int dateLiteralEnd(const QString& s, int i) {
    const int end = s.indexOf(QLatin1Char('#'), i + 1);
    // The cap on length and the character check below keep a stray # from swallowing the text up
    // to some later #. A refused # falls through in tokenize and becomes an ordinary one-character
    // operator.
    if (end < 0 || end - i > 40) return -1;
    for (int k = i + 1; k < end; ++k) {
        const QChar c = s.at(k);
        // Digits, date and time separators, the blank, the T of an ISO date and the letters of AM
        // and PM pass. This tests only the look of the text; whether it is a real date is decided
        // later by parseJetDateLiteral.
        if (!(c.isDigit() || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('-') ||
              c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QLatin1Char('T') ||
              QStringLiteral("APMapm").contains(c)))
            return -1;
    }
    // The index of the closing #, which is at least i + 1, so tokenize can test for "> 0".
    return end;
}

// Cuts the text from left to right in one pass, with the first matching branch deciding the kind.
// Strings, brackets and dates come before the operators, so a comma, an "&" or a parenthesis
// inside them is never seen as syntax. Each branch must move i forward, or the loop would not end.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            int j = i;
            while (j < n && s.at(j).isSpace()) ++j;
            out.append({Tk::Space, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            QString body;
            while (j < n) {
                if (s.at(j) == c) {
                    // A doubled quote stands for one quote and does not end the string: 'O''Brien'
                    // gives the body O'Brien. quoteLiteral doubles it again on output.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        body += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                body += s.at(j);
                ++j;
            }
            // The two quote styles stay distinct as kinds, but both are string values in Jet and
            // both are written with single quotes by emitToken.
            out.append({c == QLatin1Char('\'') ? Tk::String : Tk::DqString, body});
            // A string with no closing quote runs to the end of the text; qMin then keeps i from
            // passing n.
            i = qMin(j + 1, n);
        } else if (c == QLatin1Char('[')) {
            int j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) j = n - 1;
            out.append({Tk::Bracket, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c == QLatin1Char('#') && dateLiteralEnd(s, i) > 0) {
            const int j = dateLiteralEnd(s, i);
            out.append({Tk::DateLit, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.'))) ++j;
            // An exponent is taken only when a digit follows the e and its optional sign. 1.5E+3
            // is one number, while in 2em the number is 2 and em becomes a name.
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-'))) ++k;
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit()) ++j;
                }
            }
            out.append({Tk::Number, s.mid(i, j - i)});
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(s.at(j))) ++j;
            out.append({Tk::Ident, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('(')) {
            out.append({Tk::LParen, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.append({Tk::RParen, QStringLiteral(")")});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.append({Tk::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == QLatin1Char(';')) {
            out.append({Tk::Semicolon, QStringLiteral(";")});
            ++i;
        } else if (c == QLatin1Char('.')) {
            out.append({Tk::Dot, QStringLiteral(".")});
            ++i;
        } else {
            // Two-character operators.
            const QString two = s.mid(i, 2);
            // Operators of two characters must be tried before single ones. Split in two, "||"
            // would no longer be recognised as arithmetic by emitToken and would end an operand of
            // "&".
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                two == QLatin1String("!=") || two == QLatin1String("||")) {
                out.append({Tk::Op, two});
                i += 2;
            } else {
                out.append({Tk::Op, QString(c)});
                ++i;
            }
        }
    }
    return out;
}

// Either a single token or a parenthesised group. For a group, tok is the "(" itself, and neither
// parenthesis appears among the children, so whoever emits the group writes them.
struct Node {
    Token tok;
    bool group = false;        // "( ... )": children hold the inside
    bool closed = true;        // the ")" was present
    QList<Node> children;
};

// Builds the tree by recursion over one shared position: the call for an inner level consumes the
// matching ")" before it returns, and the outer loop goes on right behind it. For "f(a, b)" the
// outer level holds the name f and one group, whose children are a, the comma, the blank and b.
QList<Node> nest(const QList<Token>& toks, int& pos, bool inner) {
    QList<Node> level;
    while (pos < toks.size()) {
        const Token& t = toks.at(pos);
        // Only an inner level may be ended by ")". At the outermost level a surplus ")" is kept as
        // a plain node, so the text after it is still processed and the parenthesis reaches the
        // output.
        if (t.kind == Tk::RParen) {
            if (inner) {
                ++pos;
                return level;
            }
            level.append({t, false, true, {}});
            ++pos;
            continue;
        }
        ++pos;
        if (t.kind == Tk::LParen) {
            Node g{t, true, true, {}};
            const int before = pos;
            Q_UNUSED(before);
            g.children = nest(toks, pos, true);
            // An unclosed group at the end of the text.
            if (pos >= toks.size() && (toks.isEmpty() || toks.last().kind != Tk::RParen)) g.closed = true;
            level.append(g);
        } else {
            level.append({t, false, true, {}});
        }
    }
    return level;
}

// Words that end an operand of "&" when they stand on their own. In "a & b FROM t" it is the entry
// "from" that stops the second operand at b; a word missing here would be drawn into the jet_cat
// call. Entries must be lower case, since emitIdent looks them up by the lowered text.
const QSet<QString>& keywords() {
    static const QSet<QString> k = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("like"), QStringLiteral("between"),
        QStringLiteral("is"), QStringLiteral("in"), QStringLiteral("as"), QStringLiteral("on"),
        QStringLiteral("join"), QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("outer"), QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("by"),
        QStringLiteral("having"), QStringLiteral("distinct"), QStringLiteral("union"), QStringLiteral("all"),
        QStringLiteral("case"), QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("else"),
        QStringLiteral("end"), QStringLiteral("set"), QStringLiteral("values"), QStringLiteral("into"),
        QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("insert"), QStringLiteral("asc"),
        QStringLiteral("desc"), QStringLiteral("limit"), QStringLiteral("escape"), QStringLiteral("exists"),
        QStringLiteral("top"), QStringLiteral("null"), QStringLiteral("mod"), QStringLiteral("distinctrow"),
    };
    return k;
}

// Jet functions that become engine functions of the same meaning.
const QSet<QString>& jetFunctions() {
    // A call to one of these is emitted with the prefix jet_, so each entry needs an SQL function
    // of that name on the connection. The prefix keeps them apart from SQLite's own functions such
    // as date and trim. "left" and "right" are also keywords: the parenthesis after the word
    // decides, so Left(x, 2) becomes jet_left(x, 2) while LEFT JOIN stays as it is.
    static const QSet<QString> f = {
        QStringLiteral("iif"), QStringLiteral("lcase"), QStringLiteral("ucase"), QStringLiteral("len"),
        QStringLiteral("mid"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("instr"),
        QStringLiteral("trim"), QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("cstr"),
        QStringLiteral("val"), QStringLiteral("int"), QStringLiteral("fix"), QStringLiteral("month"),
        QStringLiteral("year"), QStringLiteral("day"), QStringLiteral("hour"), QStringLiteral("minute"),
        QStringLiteral("second"), QStringLiteral("weekday"), QStringLiteral("datediff"),
        QStringLiteral("dateadd"), QStringLiteral("dateserial"), QStringLiteral("now"), QStringLiteral("date"),
        QStringLiteral("format"), QStringLiteral("cdbl"), QStringLiteral("clng"), QStringLiteral("cint"),
        QStringLiteral("cdate"), QStringLiteral("cbool"), QStringLiteral("nz"), QStringLiteral("str"),
        QStringLiteral("lower"), QStringLiteral("upper"), QStringLiteral("space"),
    };
    return f;
}

// Writes a string value for SQLite. Double-quoted Jet strings go through here too, because SQLite
// reads double quotes as an identifier first.
QString quoteLiteral(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString bracketName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// Matches bare words only. A bracketed [Top] is a different kind of token, so a column of that
// name is not mistaken for the TOP clause.
bool isWord(const Node& n, const char* word) {
    return !n.group && n.tok.kind == Tk::Ident && n.tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Gives level.size() when nothing but blanks follows, so callers must check the result before they
// index with it. A group is never skipped.
int nextNonSpace(const QList<Node>& level, int i) {
    ++i;
    while (i < level.size() && !level[i].group && level[i].tok.kind == Tk::Space) ++i;
    return i;
}

// The counterpart looking backwards; it gives -1 when nothing but blanks comes before.
int prevNonSpace(const QList<Node>& level, int i) {
    --i;
    while (i >= 0 && !level[i].group && level[i].tok.kind == Tk::Space) --i;
    return i;
}

// One emitted piece of a level: its text (with the blanks before it) and
// whether it can stand in an operand of "&".
struct Item {
    // joinAmpChains works on these roles alone. Operand, Arith and Blank items may run together
    // inside one operand of "&"; Amp separates operands; Boundary (keywords, commas, comparisons)
    // ends the chain. A new kind of output must get the right role, or a chain will take in too
    // much or stop too early.
    enum Role { Operand, Arith, Amp, Boundary, Blank };
    Role role;
    QString text;
};

// Declared ahead because the recursion is mutual: emitIdent and levelItems call it for the inside
// of parentheses, and it reaches both of them again through levelItems.
QString emitLevel(const QList<Node>& level);

// Splits the inside of a call at its commas. Commas of nested calls are hidden within group nodes,
// so IIf(a, Mid(b, 1, 2), c) gives three arguments. Empty parentheses give one empty argument, not
// zero.
QList<QList<Node>> splitArgs(const QList<Node>& inside) {
    QList<QList<Node>> args;
    args.append(QList<Node>());
    for (const Node& n : inside) {
        if (!n.group && n.tok.kind == Tk::Comma) args.append(QList<Node>());
        else args.last().append(n);
    }
    return args;
}

// SELECT [DISTINCT] TOP n ...  ->  SELECT [DISTINCT] ... LIMIT n: what
// stands between SELECT and TOP goes out, "TOP n" is dropped and n waits in
// pendingLimit. i moves past what was taken.
void emitSelect(const QList<Node>& level, int& i, QList<Item>& items, QString& pendingLimit) {
    // SELECT itself goes out in any case. On the early returns below i still points at it, so the
    // caller's loop carries on with the next node and handles DISTINCT and the rest as ordinary
    // items.
    items.append({Item::Boundary, level[i].tok.text});
    int j = nextNonSpace(level, i);
    if (j < level.size() && (isWord(level[j], "distinct") || isWord(level[j], "all") || isWord(level[j], "distinctrow")))
        j = nextNonSpace(level, j);
    if (j >= level.size() || !isWord(level[j], "top")) return;
    const int num = nextNonSpace(level, j);
    // Without a number behind it, TOP is not taken as a row limit and is left for the normal path,
    // as in "SELECT Top FROM t".
    if (num >= level.size() || level[num].group || level[num].tok.kind != Tk::Number) return;
    for (int k = i + 1; k < j; ++k) {
        if (isWord(level[k], "distinctrow")) items.append({Item::Boundary, QStringLiteral("DISTINCT")});
        else if (!level[k].group && level[k].tok.kind == Tk::Space) items.append({Item::Blank, level[k].tok.text});
        else items.append({Item::Boundary, level[k].tok.text});
    }
    // The number is held back because SQLite wants LIMIT at the end of the statement. levelItems
    // or the semicolon case of emitToken writes it: "SELECT TOP 5 a FROM t" comes out as "SELECT
    // a FROM t LIMIT 5".
    pendingLimit = level[num].tok.text;
    i = num;
    const int after = num + 1;
    if (after < level.size() && isWord(level[after], "percent")) i = after;
}

// An identifier: a name after a dot, SELECT, the Jet words and constants,
// or a function call (i moves past its parentheses).
void emitIdent(const QList<Node>& level, int& i, QList<Item>& items, QString& pendingLimit) {
    // The order of the tests matters. Names after a dot are settled first, special words next,
    // then the calls with their own translation, then the listed functions, and last any other
    // call or name.
    const Token& t = level[i].tok;
    const QString lower = t.text.toLower();
    const int prev = prevNonSpace(level, i);
    const bool afterDot = prev >= 0 && !level[prev].group && level[prev].tok.kind == Tk::Dot;
    const int next = nextNonSpace(level, i);
    const bool call = next < level.size() && level[next].group;
    // After a dot the word can only be a member of what stands before it, so T.True or T.Date is
    // written unchanged and not turned into a constant or a function.
    if (afterDot) {
        items.append({Item::Operand, t.text});
        return;
    }
    if (lower == QLatin1String("select")) {
        emitSelect(level, i, items, pendingLimit);
        return;
    }
    if (lower == QLatin1String("distinctrow")) {
        items.append({Item::Boundary, QStringLiteral("DISTINCT")});
        return;
    }
    // Jet stores True as -1, so a comparison such as Flag = True must become Flag = -1 to match
    // the stored rows. With parentheses behind it the word is treated as a function name instead.
    if (lower == QLatin1String("true") && !call) {
        items.append({Item::Operand, QStringLiteral("-1")});
        return;
    }
    if (lower == QLatin1String("false") && !call) {
        items.append({Item::Operand, QStringLiteral("0")});
        return;
    }
    if (lower == QLatin1String("mod")) {
        items.append({Item::Arith, QStringLiteral("%")});
        return;
    }
    // In SQLite ISNULL is an operator written after its operand, so the call form has to be
    // rewritten. The outer parentheses keep the test whole next to other operators: Not IsNull(x)
    // gives Not ((x) IS NULL).
    if (call && lower == QLatin1String("isnull")) {
        items.append({Item::Operand, QStringLiteral("((") + emitLevel(level[next].children) + QStringLiteral(") IS NULL)")});
        i = next;
        return;
    }
    if (call && lower == QLatin1String("iif")) {
        const auto args = splitArgs(level[next].children);
        // With exactly three arguments CASE is used, which evaluates only the branch it picks:
        // IIf(a>0,'x','y') becomes (CASE WHEN (a>0) THEN ('x') ELSE ('y') END). Any other number
        // of arguments falls through to jet_iif, as "iif" is also in jetFunctions.
        if (args.size() == 3) {
            items.append({Item::Operand, QStringLiteral("(CASE WHEN (") + emitLevel(args[0]) +
                                             QStringLiteral(") THEN (") + emitLevel(args[1]) +
                                             QStringLiteral(") ELSE (") + emitLevel(args[2]) +
                                             QStringLiteral(") END)")});
            i = next;
            return;
        }
    }
    // Only the call form is translated. A bare Date or Year with no parentheses stays a name, so
    // columns with such names keep working.
    if (call && jetFunctions().contains(lower)) {
        items.append({Item::Operand, QStringLiteral("jet_") + lower + QStringLiteral("(") +
                                         emitLevel(level[next].children) + QStringLiteral(")")});
        i = next;
        return;
    }
    if (call) {
        items.append({Item::Operand, t.text + QStringLiteral("(") + emitLevel(level[next].children) + QStringLiteral(")")});
        // The group has been emitted as part of the call. Without this step the loop in levelItems
        // would write the parentheses a second time.
        i = next;
        return;
    }
    // A bare word that is a keyword bounds the chains of "&"; any other is taken as a name and may
    // be part of an operand.
    items.append({keywords().contains(lower) ? Item::Boundary : Item::Operand, t.text});
}

// One token that is not a group, as items.
void emitToken(const QList<Node>& level, int& i, QList<Item>& items, QString& pendingLimit) {
    const Token& t = level[i].tok;
    switch (t.kind) {
    case Tk::Space:
        items.append({Item::Blank, t.text});
        break;
    case Tk::String:
    case Tk::DqString:
        items.append({Item::Operand, quoteLiteral(t.text)});
        break;
    case Tk::DateLit: {
        QDate d;
        QTime tm;
        // Dates are compared as text in the ISO form, so the literal is rewritten to match:
        // #1/15/2020# becomes '2020-01-15'. A literal that has the look of a date but does not
        // parse stops the translation with an error.
        if (parseJetDateLiteral(t.text, &d, &tm)) items.append({Item::Operand, quoteLiteral(isoText(d, tm))});
        else throw AdoError(adErrUnspecified, QStringLiteral("Syntax error in date in query expression '#%1#'.").arg(t.text));
        break;
    }
    case Tk::Number:
        items.append({Item::Operand, t.text});
        break;
    case Tk::Bracket: {
        // [T.Name] means the column Name of T.
        const int dot = t.text.indexOf(QLatin1Char('.'));
        // The split is at the first dot and needs text on both sides: [T.Name] becomes [T].[Name],
        // while a dot at either end leaves the name in one piece.
        if (dot > 0 && dot < t.text.size() - 1)
            items.append({Item::Operand, bracketName(t.text.left(dot)) + QLatin1Char('.') + bracketName(t.text.mid(dot + 1))});
        else
            items.append({Item::Operand, bracketName(t.text)});
        break;
    }
    case Tk::Dot:
        // The dot counts as arithmetic so that a qualified name stays within one operand: T.Name &
        // 'x' becomes jet_cat(T.Name, 'x'). As a boundary it would cut the name in two.
        items.append({Item::Arith, t.text});
        break;
    case Tk::Comma:
    case Tk::Semicolon:
    case Tk::RParen:
    case Tk::LParen:
        // The row limit must stand before the semicolon. It is cleared once written, so levelItems
        // does not add it again at the end.
        if (t.kind == Tk::Semicolon && !pendingLimit.isEmpty()) {
            items.append({Item::Boundary, QStringLiteral(" LIMIT ") + pendingLimit});
            pendingLimit.clear();
        }
        items.append({Item::Boundary, t.text});
        break;
    case Tk::Op: {
        const QString& o = t.text;
        // Kept under its own role, since in SQLite "&" is a bitwise operator and must not reach
        // the output as a concatenation. In Jet it binds more loosely than + and -, which is why
        // those may stay inside an operand.
        if (o == QLatin1String("&")) items.append({Item::Amp, o});
        else if (o == QLatin1String("+") || o == QLatin1String("-") || o == QLatin1String("*") ||
                 o == QLatin1String("/") || o == QLatin1String("||"))
            items.append({Item::Arith, o});
        else if (o == QLatin1String("\\"))
            items.append({Item::Arith, QStringLiteral("/")});
        else
            items.append({Item::Boundary, o});
        break;
    }
    case Tk::Ident:
        emitIdent(level, i, items, pendingLimit);
        break;
    }
}

// a & b & c  ->  jet_cat(a, b, c), each operand the longest run of
// operands and arithmetic around the "&".
QList<Item> joinAmpChains(const QList<Item>& items) {
    bool hasAmp = false;
    for (const Item& it : items)
        if (it.role == Item::Amp) hasAmp = true;
    // Levels without "&" pass through untouched.
    if (!hasAmp) return items;
    auto inOperand = [](Item::Role r) { return r == Item::Operand || r == Item::Arith || r == Item::Blank; };
    QList<Item> out;
    int i = 0;
    while (i < items.size()) {
        // Find the next chain start: a run of operand items followed by "&".
        int j = i;
        while (j < items.size() && inOperand(items[j].role)) ++j;
        // An "&" with nothing before it does not open a chain; the else branch copies it as it is.
        if (j < items.size() && items[j].role == Item::Amp && j > i) {
            // Chain: operand (& operand)+
            QStringList parts;
            // In "SELECT a & b FROM t" the run before "&" starts with the blank after SELECT. That
            // blank goes out first, so the result reads "SELECT jet_cat(a, b) FROM t" and not
            // "SELECTjet_cat(...)".
            int start = i;
            // Keep the leading blanks outside.
            while (start < j && items[start].role == Item::Blank) {
                out.append(items[start]);
                ++start;
            }
            QString cur;
            for (int k = start; k < j; ++k) cur += items[k].text;
            parts.append(cur);
            int k = j;
            // Collects all further operands in one go, so a & b & c becomes a single call with
            // three arguments instead of nested calls. The loop ends at the first boundary or at
            // the end of the level.
            while (k < items.size() && items[k].role == Item::Amp) {
                ++k;
                QString op;
                while (k < items.size() && inOperand(items[k].role)) {
                    op += items[k].text;
                    ++k;
                }
                parts.append(op);
            }
            // Blanks at the end of the last operand go after the call.
            QString trailing;
            // A reference into parts: chopping it shortens the stored operand. The blanks taken
            // off are put behind the call, so that the next word, such as FROM, does not run into
            // the closing parenthesis.
            QString& last = parts.last();
            while (!last.isEmpty() && last.back().isSpace()) {
                trailing.prepend(last.back());
                last.chop(1);
            }
            for (QString& p : parts) p = p.trimmed();
            out.append({Item::Operand, QStringLiteral("jet_cat(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")") + trailing});
            i = k;
        } else {
            // Copies the run that belongs to no chain. When i stands on a boundary the run is
            // empty and j equals i; the i + 1 then copies that one item and makes sure the loop
            // advances.
            for (int k = i; k < qMax(j, i + 1) && k < items.size(); ++k) out.append(items[k]);
            i = qMax(j, i + 1);
        }
    }
    return out;
}

// The items of one nesting level, groups emitted in place.
QList<Item> levelItems(const QList<Node>& level) {
    QList<Item> items;
    // One limit for each level, so the TOP of a subquery is written before its own ")" and does
    // not mix with the TOP of the outer SELECT.
    QString pendingLimit;
    for (int i = 0; i < level.size(); ++i) {
        const Node& n = level[i];
        if (n.group) {
            QString t = QStringLiteral("(") + emitLevel(n.children) + (n.closed ? QStringLiteral(")") : QString());
            items.append({Item::Operand, t});
            continue;
        }
        // i is passed by reference: emitIdent and emitSelect move it past the nodes they have used
        // up, and the loop goes on behind them.
        emitToken(level, i, items, pendingLimit);
    }
    // Reached when no semicolon on this level has written the limit already.
    if (!pendingLimit.isEmpty()) {
        // Before the blanks that end the level.
        int k = items.size();
        while (k > 0 && items[k - 1].role == Item::Blank) --k;
        items.insert(k, {Item::Boundary, QStringLiteral(" LIMIT ") + pendingLimit});
    }
    return items;
}

QString emitLevel(const QList<Node>& level) {
    QString result;
    // The chains are joined only after all items of the level are known, because an operand may
    // reach several items back from its "&".
    for (const Item& it : joinAmpChains(levelItems(level))) result += it.text;
    return result;
}

QString emitTokens(const QList<Token>& toks) {
    int pos = 0;
    const QList<Node> level = nest(toks, pos, false);
    return emitLevel(level);
}

// Writes tokens from index from up to, but not including, to back as Jet text, with the delimiters
// that tokenize removed. Date literals keep their # form, so the result still has to be translated
// before SQLite can read it.
QString tokensText(const QList<Token>& toks, int from, int to) {
    QString s;
    for (int i = from; i < to && i < toks.size(); ++i) {
        const Token& t = toks[i];
        switch (t.kind) {
        case Tk::Bracket: s += bracketName(t.text); break;
        case Tk::String:
        case Tk::DqString: s += quoteLiteral(t.text); break;
        case Tk::DateLit: s += QLatin1Char('#') + t.text + QLatin1Char('#'); break;
        default: s += t.text;
        }
    }
    return s;
}

// Drops the blanks so that the DDL code can address words by position, as in t[2] for the table
// name, however the statement was spaced.
QList<Token> significant(const QList<Token>& toks) {
    QList<Token> out;
    for (const Token& t : toks)
        if (t.kind != Tk::Space) out.append(t);
    return out;
}

// The test of isWord for a plain token. Bracketed and quoted names do not match, so a column
// called [Primary] is not read as the start of a constraint.
bool wordIs(const Token& t, const char* w) {
    return t.kind == Tk::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}


} // namespace

// Strips one pair of delimiters, and only when both ends match; a name without them is just
// trimmed.
QString unquoteName(const QString& name) {
    QString n = name.trimmed();
    if (n.size() >= 2 && ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) ||
                          (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) ||
                          (n.startsWith(QLatin1Char('`')) && n.endsWith(QLatin1Char('`')))))
        n = n.mid(1, n.size() - 2);
    return n;
}

QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    int depth = 0;
    QString cur;
    // Holds the character that ends the current quoted stretch, or null outside of one. For "["
    // that is "]", so the same test closes names and strings. A doubled quote closes the stretch
    // and opens it again at once, which has the same effect as staying inside.
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('[')) quote = QLatin1Char(']');
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts.append(cur.trimmed());
            cur.clear();
            continue;
        }
        cur += c;
    }
    // A blank last part is dropped, while an empty part between two commas is kept. The DDL code
    // therefore skips definitions that have no tokens.
    if (!cur.trimmed().isEmpty()) parts.append(cur.trimmed());
    return parts;
}

// CREATE INDEX and DROP INDEX must both go through here, or an index could not be found again.
// Index ix of table Orders is stored as Orders_ix, so two tables may each have an ix.
QString indexName(const QString& table, const QString& index) { return table + QLatin1Char('_') + index; }

QString translateJet(const QString& jet) { return emitTokens(tokenize(jet)); }

// Works on Jet text and returns Jet text, so it must run before translateJet. A statement whose
// first word is not SELECT comes back unchanged. name is inserted without brackets and has to be a
// plain identifier.
QString injectRowid(const QString& jet, const QString& name) {
    const QList<Token> toks = tokenize(jet);
    for (int i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Tk::Space) continue;
        if (!wordIs(toks[i], "select")) return jet;
        // After SELECT and a TOP n, if any.
        int j = i + 1;
        int k = j;
        while (k < toks.size() && toks[k].kind == Tk::Space) ++k;
        if (k < toks.size() && wordIs(toks[k], "top")) {
            int m = k + 1;
            while (m < toks.size() && toks[m].kind == Tk::Space) ++m;
            // The new column goes behind the row count: "SELECT TOP 5 a FROM t" becomes "SELECT
            // TOP 5 _rowid_ AS id, a FROM t" for the name id. Placed before TOP, it would keep
            // emitSelect from recognising the clause.
            if (m < toks.size() && toks[m].kind == Tk::Number) j = m + 1;
        }
        QList<Token> out = toks.mid(0, j);
        out.append({Tk::Space, QStringLiteral(" ")});
        out.append({Tk::Ident, QStringLiteral("_rowid_")});
        out.append({Tk::Space, QStringLiteral(" ")});
        out.append({Tk::Ident, QStringLiteral("AS")});
        out.append({Tk::Space, QStringLiteral(" ")});
        out.append({Tk::Ident, name});
        out.append({Tk::Comma, QStringLiteral(",")});
        out.append(toks.mid(j));
        return tokensText(out, 0, out.size());
    }
    return jet;
}

// Reads name, type and optional size from the front of the definition and appends the remaining
// words. The type words it writes matter twice: SQLite keeps them as the declared type, and
// derives the column's affinity from the letters in them.
QString translateColumnDef(const QString& def, bool* isCounter) {
    const QList<Token> toks = significant(tokenize(def));
    if (isCounter) *isCounter = false;
    if (toks.isEmpty()) return def;
    QString out = bracketName(toks[0].kind == Tk::Bracket || toks[0].kind == Tk::DqString ? toks[0].text : toks[0].text);
    int i = 1;
    // A name alone is a valid SQLite column without a type.
    if (i >= toks.size()) return out;
    const QString type = toks[i].text.toUpper();
    ++i;
    QString size;
    if (i < toks.size() && toks[i].kind == Tk::LParen) {
        int j = i + 1;
        while (j < toks.size() && toks[j].kind != Tk::RParen) size += toks[j++].text;
        i = j + 1;
    }
    bool text = false;
    if (type == QLatin1String("COUNTER") || type == QLatin1String("AUTOINCREMENT") || type == QLatin1String("IDENTITY")) {
        // Tells planCreateTable that the column already carries its primary key. In SQLite INTEGER
        // PRIMARY KEY makes the column an alias of the rowid, which is where the automatic numbers
        // come from.
        if (isCounter) *isCounter = true;
        out += QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    } else if (type == QLatin1String("INT") || type == QLatin1String("INTEGER") || type == QLatin1String("LONG") ||
               type == QLatin1String("SMALLINT") || type == QLatin1String("SHORT") || type == QLatin1String("BYTE") ||
               type == QLatin1String("TINYINT") || type == QLatin1String("INTEGER4") || type == QLatin1String("INT4")) {
        out += QStringLiteral(" INTEGER");
    } else if (type == QLatin1String("BIT") || type == QLatin1String("YESNO") || type == QLatin1String("LOGICAL") ||
               type == QLatin1String("BOOLEAN")) {
        // The INT within INTEGER gives the column integer affinity, and the word BOOLEAN before it
        // keeps the column recognisable as a yes/no column by its declared type.
        out += QStringLiteral(" BOOLEAN INTEGER");
    } else if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT") || type == QLatin1String("REAL") ||
               type == QLatin1String("SINGLE") || type == QLatin1String("CURRENCY") || type == QLatin1String("MONEY") ||
               type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL") || type == QLatin1String("NUMBER")) {
        out += QStringLiteral(" DOUBLE");
        if (type == QLatin1String("DOUBLE") && i < toks.size() && wordIs(toks[i], "precision")) ++i;
    } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE") || type == QLatin1String("TIME") ||
               type == QLatin1String("TIMESTAMP")) {
        // SQLite gives this type numeric affinity, but text such as '2020-01-15' does not read as
        // a number and is therefore stored unchanged.
        out += QStringLiteral(" DATETIME");
    } else if (type == QLatin1String("TEXT") || type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR") ||
               type == QLatin1String("NVARCHAR") || type == QLatin1String("STRING") || type == QLatin1String("ALPHANUMERIC")) {
        text = true;
        // A text column without a size is declared with 255. SQLite does not enforce the length;
        // it is only part of the declared type.
        out += size.isEmpty() ? QStringLiteral(" TEXT(255)") : QStringLiteral(" TEXT(") + size + QLatin1Char(')');
    } else if (type == QLatin1String("MEMO") || type == QLatin1String("LONGTEXT") || type == QLatin1String("NOTE") ||
               type == QLatin1String("LONGCHAR")) {
        text = true;
        // TEXT gives the affinity, and MEMO marks the column apart from the sized text columns.
        out += QStringLiteral(" MEMO TEXT");
    } else {
        // Unknown types are passed on in upper case, with their size.
        out += QLatin1Char(' ') + type;
        if (!size.isEmpty()) out += QLatin1Char('(') + size + QLatin1Char(')');
    }
    // The rest (NOT NULL, DEFAULT ...) as written, with Jet literals translated.
    QString rest;
    for (int k = i; k < toks.size(); ++k) {
        const Token& t = toks[k];
        // Every remaining token gets exactly one blank before it, whatever the source had.
        // planAlterTable relies on this when it searches for " NOT NULL".
        rest += QLatin1Char(' ');
        if (wordIs(t, "true")) rest += QStringLiteral("-1");
        else if (wordIs(t, "false")) rest += QStringLiteral("0");
        else if (t.kind == Tk::DateLit) {
            QDate d;
            QTime tm;
            // Unlike emitToken, this does not throw on a date that fails to parse; the text is
            // kept as a string.
            rest += parseJetDateLiteral(t.text, &d, &tm) ? quoteLiteral(isoText(d, tm)) : quoteLiteral(t.text);
        } else rest += tokensText(toks, k, k + 1);
    }
    // Drop blanks before "(" and ")" added above.
    rest.replace(QStringLiteral(" ( "), QStringLiteral("("));
    out += rest;
    // Makes comparisons, sorting and unique indexes on the column ignore the case of letters. It
    // comes last, since SQLite accepts the column constraints in any order.
    if (text) out += QStringLiteral(" COLLATE NOCASE");
    return out;
}

namespace {

// Only builds the error; the callers throw it.
AdoError ddlSyntax(const QString& what) {
    return AdoError(adErrUnspecified, QStringLiteral("Syntax error in %1 statement.").arg(what));
}

// CREATE TABLE: the column definitions translated; a one-column primary
// key on the counter column is left to the counter.
DdlPlan planCreateTable(const QString& s, const QList<Token>& t) {
    // planDdl has checked that there are at least three tokens, so t[2] exists. "CREATE TABLE T
    // (Id COUNTER, Name TEXT(50), CONSTRAINT PK PRIMARY KEY (Id))" gives "CREATE TABLE [T] ([Id]
    // INTEGER PRIMARY KEY AUTOINCREMENT, [Name] TEXT(50) COLLATE NOCASE)".
    DdlPlan plan;
    plan.kind = DdlPlan::Plain;
    const QString table = t[2].text;
    const int open = s.indexOf(QLatin1Char('('));
    // The last ")" closes the list; the first one could belong to a size such as TEXT(50).
    const int close = s.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) throw ddlSyntax(QStringLiteral("CREATE TABLE"));
    const QStringList defs = splitTopLevel(s.mid(open + 1, close - open - 1));
    QStringList out;
    QString counterColumn;
    QStringList constraints;
    for (const QString& d : defs) {
        const QList<Token> dt = significant(tokenize(d));
        if (dt.isEmpty()) continue;
        // Constraints are put aside until all columns are translated. They can then be compared
        // with the counter column wherever it stands, and they follow the columns in the output,
        // as SQLite requires.
        if (wordIs(dt[0], "constraint") || wordIs(dt[0], "primary") || wordIs(dt[0], "unique")) {
            constraints.append(d);
            continue;
        }
        bool counter = false;
        out.append(translateColumnDef(d, &counter));
        if (counter) counterColumn = unquoteName(dt[0].text);
    }
    for (const QString& c : constraints) {
        const QList<Token> ct = significant(tokenize(c));
        // CONSTRAINT name PRIMARY KEY (col[, col])
        int i = 0;
        QString cname;
        if (wordIs(ct[0], "constraint") && ct.size() > 1) {
            cname = ct[1].text;
            i = 2;
        }
        const bool pk = i + 1 < ct.size() && wordIs(ct[i], "primary") && wordIs(ct[i + 1], "key");
        QStringList cols;
        for (int k = i; k < ct.size(); ++k)
            if (ct[k].kind == Tk::Ident || ct[k].kind == Tk::Bracket)
                if (!wordIs(ct[k], "primary") && !wordIs(ct[k], "key") && !wordIs(ct[k], "unique")) cols.append(ct[k].text);
        // The counter column was already written with PRIMARY KEY, and SQLite refuses a table with
        // two. A key over several columns, or over another column, is not dropped here.
        if (pk && cols.size() == 1 && cols[0].compare(counterColumn, Qt::CaseInsensitive) == 0) continue;
        QString o;
        if (!cname.isEmpty()) o = QStringLiteral("CONSTRAINT ") + bracketName(cname) + QLatin1Char(' ');
        QStringList qc;
        for (const QString& col : cols) qc.append(bracketName(col));
        o += (pk ? QStringLiteral("PRIMARY KEY (") : QStringLiteral("UNIQUE (")) + qc.join(QStringLiteral(", ")) + QLatin1Char(')');
        out.append(o);
    }
    plan.table = unquoteName(table);
    plan.sql = QStringLiteral("CREATE TABLE ") + bracketName(unquoteName(table)) + QStringLiteral(" (") +
               out.join(QStringLiteral(", ")) + QStringLiteral(")");
    return plan;
}

// CREATE [UNIQUE] INDEX name ON table (columns): the index named after its table.
DdlPlan planCreateIndex(const QString& s, const QList<Token>& t) {
    // "CREATE UNIQUE INDEX ix ON Orders (No DESC)" becomes "CREATE UNIQUE INDEX [Orders_ix] ON
    // [Orders] ([No] DESC)".
    DdlPlan plan;
    const bool unique = wordIs(t[1], "unique");
    // The position of the index name, one further along when UNIQUE is present. ON and the table
    // name are expected in the two places after it.
    int i = unique ? 3 : 2;
    if (i + 2 >= t.size() || !wordIs(t[i + 1], "on")) throw ddlSyntax(QStringLiteral("CREATE INDEX"));
    const QString index = t[i].text;
    const QString table = t[i + 2].text;
    const int open = s.indexOf(QLatin1Char('('));
    const int close = s.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) throw ddlSyntax(QStringLiteral("CREATE INDEX"));
    QStringList cols;
    for (const QString& c : splitTopLevel(s.mid(open + 1, close - open - 1))) {
        const QList<Token> ct = significant(tokenize(c));
        if (ct.isEmpty()) continue;
        QString col = bracketName(ct[0].text);
        // The sort direction is kept only when it directly follows the column name.
        if (ct.size() > 1 && (wordIs(ct[1], "desc") || wordIs(ct[1], "asc"))) col += QLatin1Char(' ') + ct[1].text.toUpper();
        cols.append(col);
    }
    plan.kind = DdlPlan::Plain;
    plan.sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
               bracketName(indexName(table, index)) + QStringLiteral(" ON ") + bracketName(table) +
               QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    return plan;
}

// ALTER TABLE ... ADD, ALTER or DROP [COLUMN].
DdlPlan planAlterTable(const QList<Token>& all, const QList<Token>& t) {
    // Needs at least five significant tokens, which planDdl checks; t[3] and t[4] are read below
    // without another test. ADD yields finished SQL, while ALTER and DROP leave sql empty and give
    // the table and column in separate fields for the caller to carry out.
    DdlPlan plan;
    const QString table = t[2].text;
    const Token& verb = t[3];
    // The text after the verb (and the optional COLUMN word).
    auto restAfter = [&](int sigIndex) {
        // Position of significant token sigIndex in the full token list.
        int seen = -1;
        // Counts the non-blank tokens of the full list up to the wanted one and returns the text
        // from there on. In "ALTER TABLE T ADD COLUMN Qty INT" index 5 gives "Qty INT". Gives an
        // empty text when there is no such token.
        for (int k = 0; k < all.size(); ++k) {
            if (all[k].kind == Tk::Space) continue;
            if (++seen == sigIndex) return tokensText(all, k, all.size()).trimmed();
        }
        return QString();
    };
    if (wordIs(verb, "add")) {
        if (wordIs(t[4], "constraint") || wordIs(t[4], "primary"))
            throw AdoError(adErrUnspecified, QStringLiteral("Table '%1' already has a primary key.").arg(table));
        const int at = wordIs(t[4], "column") ? 5 : 4;
        QString def = translateColumnDef(restAfter(at));
        // SQLite cannot add a NOT NULL column without a default: the
        // rows already there get Null, as in Jet.
        if (def.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive) && !def.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) {
            def.replace(QStringLiteral(" NOT NULL"), QString(), Qt::CaseInsensitive);
        }
        // Also catches a counter column, for which translateColumnDef writes PRIMARY KEY itself.
        // SQLite cannot add a primary key column to an existing table.
        if (def.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
            throw AdoError(adErrUnspecified, QStringLiteral("Table '%1' already has a primary key.").arg(table));
        plan.kind = DdlPlan::Plain;
        plan.sql = QStringLiteral("ALTER TABLE ") + bracketName(table) + QStringLiteral(" ADD COLUMN ") + def;
        return plan;
    }
    if (wordIs(verb, "alter")) {
        const int at = wordIs(t[4], "column") ? 5 : 4;
        if (at >= t.size()) throw ddlSyntax(QStringLiteral("ALTER TABLE"));
        // SQLite has no statement to change a column's type, so only the parts are returned.
        // columnDef begins with the column name, because the text is taken from that name onwards.
        plan.kind = DdlPlan::AlterColumn;
        plan.table = table;
        plan.column = t[at].text;
        plan.columnDef = translateColumnDef(restAfter(at));
        return plan;
    }
    if (wordIs(verb, "drop")) {
        if (wordIs(t[4], "constraint"))
            throw AdoError(adErrUnspecified, QStringLiteral("Cannot drop the constraint of table '%1'.").arg(table));
        const int at = wordIs(t[4], "column") ? 5 : 4;
        if (at >= t.size()) throw ddlSyntax(QStringLiteral("ALTER TABLE"));
        plan.kind = DdlPlan::DropColumn;
        plan.table = table;
        plan.column = t[at].text;
        return plan;
    }
    throw ddlSyntax(QStringLiteral("ALTER TABLE"));
}

} // namespace

DdlPlan planDdl(const QString& jet) {
    DdlPlan plan;
    // Only statements that begin with CREATE, ALTER or DROP are DDL.
    {
        int i = 0;
        while (i < jet.size() && jet.at(i).isSpace()) ++i;
        // A cheap look at the first letters spares ordinary queries the tokenizing. It compares
        // prefixes only; the whole words are checked on the tokens below.
        const QStringView head = QStringView(jet).mid(i, 6);
        if (!head.startsWith(QLatin1String("create"), Qt::CaseInsensitive) &&
            !head.startsWith(QLatin1String("alter"), Qt::CaseInsensitive) &&
            !head.startsWith(QLatin1String("drop"), Qt::CaseInsensitive))
            return plan;
    }
    QString s = jet.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s.chop(1);
    const QList<Token> all = tokenize(s);
    const QList<Token> t = significant(all);
    // Guarantees t[0] to t[2] for the tests below and for the helpers. The result stays NotDdl for
    // shorter texts, and likewise for statements that match none of the forms, such as CREATE
    // VIEW.
    if (t.size() < 3) return plan;
    if (wordIs(t[0], "create") && wordIs(t[1], "table")) return planCreateTable(s, t);
    if (wordIs(t[0], "create") && (wordIs(t[1], "index") || (wordIs(t[1], "unique") && wordIs(t[2], "index"))))
        return planCreateIndex(s, t);
    if (wordIs(t[0], "drop") && wordIs(t[1], "index")) {
        // The table is required, as the stored name is built from it: "DROP INDEX ix ON Orders"
        // becomes "DROP INDEX [Orders_ix]".
        if (t.size() < 5 || !wordIs(t[3], "on")) throw ddlSyntax(QStringLiteral("DROP INDEX"));
        plan.kind = DdlPlan::Plain;
        plan.sql = QStringLiteral("DROP INDEX ") + bracketName(indexName(t[4].text, t[2].text));
        return plan;
    }
    if (wordIs(t[0], "drop") && wordIs(t[1], "table")) {
        plan.kind = DdlPlan::Plain;
        plan.sql = QStringLiteral("DROP TABLE ") + bracketName(t[2].text);
        return plan;
    }
    if (wordIs(t[0], "alter") && wordIs(t[1], "table") && t.size() >= 5) return planAlterTable(all, t);
    return plan;
}

} // namespace cv::db::detail
