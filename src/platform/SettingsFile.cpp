/*
 * Turns a tree of settings keys into text and back, and tells from a file's metadata whether it is
 * still the one seen before. readSettingsFile reads a bounded amount and passes it to
 * parseSettingsText, which fills the tree line by line; settingsText walks the tree and writes the
 * same line forms, so quoting and unquoting must change together. Name lookups all go through
 * sameRegName, and paths reach the tree as the parts splitRegKeyPath gives. Stamps travel in
 * comment lines, apart from the values they belong to. The frozen signature cache is the only
 * changing state shared between calls.
 */
#include "platform/SettingsFile.h"

#include "platform/SafeFiles.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace cv {
namespace {

const QLatin1String kSettingsHeader("CORVANTA-SETTINGS 1");
// Starts the comment line that carries a value's stamp.
const QLatin1String kStampMark("#@");

} // namespace

// Names that differ only in case are one entry, so setting "WIDTH" after "Width" changes the
// existing value and keeps its first spelling.
bool sameRegName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Empty parts are dropped: "\A\\B\" gives A and B, and an empty path gives no parts, which the
// tree functions take as the root.
QStringList splitRegKeyPath(const QString& key) {
    QStringList parts;
    for (const QString& p : key.split(QLatin1Char('\\')))
        if (!p.isEmpty()) parts << p;
    return parts;
}

// Key names are written raw between brackets, unlike value names, which are quoted. A line break
// or a bracket in one would therefore confuse the key line when it is read back.
bool validRegKeyName(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('[') || c == QLatin1Char(']')) return false;
    return true;
}

RegKey* RegKey::child(const QString& n) const {
    for (const auto& c : children)
        if (sameRegName(c->name, n)) return c.get();
    return nullptr;
}

// Doesn't look for an existing child of that name, so callers ask child() first. The returned
// pointer stays good when more children are added, since each key has its own allocation.
RegKey* RegKey::addChild(const QString& n) {
    children.push_back(std::make_unique<RegKey>());
    children.back()->name = n;
    return children.back().get();
}

int RegKey::valueIndex(const QString& n) const {
    for (int i = 0; i < values.size(); ++i)
        if (sameRegName(values[i].first, n)) return i;
    return -1;
}

void RegKey::setValue(const QString& n, const QString& data) {
    const int i = valueIndex(n);
    if (i >= 0) values[i].second = data;
    else values.append({n, data});
}

RegKey* findRegKey(RegKey& root, const QStringList& parts) {
    RegKey* k = &root;
    for (const QString& p : parts) {
        k = k->child(p);
        if (!k) return nullptr;
    }
    return k;
}

RegKey* makeRegKey(RegKey& root, const QStringList& parts) {
    RegKey* k = &root;
    for (const QString& p : parts) {
        RegKey* c = k->child(p);
        k = c ? c : k->addChild(p);
    }
    return k;
}

// A missing key and a missing value both give nullopt, which differs from a value that is present
// with empty text.
std::optional<QString> regValueAt(RegKey& root, const QStringList& parts, const QString& name) {
    const RegKey* k = findRegKey(root, parts);
    const int i = k ? k->valueIndex(name) : -1;
    return i >= 0 ? std::optional<QString>(k->values[i].second) : std::nullopt;
}

RegStamp regStampAt(RegKey& root, const QStringList& parts, const QString& name) {
    const RegKey* k = findRegKey(root, parts);
    return k ? k->stamp(name) : 0;
}

RegStamp newRegStamp() {
    // Zero stands for "no stamp", so it is drawn again.
    RegStamp s = 0;
    while (s == 0) s = QRandomGenerator::global()->generate64();
    return s;
}

// What `into` already holds wins; `from` only fills gaps, at every depth. Stamps are not carried
// over.
void mergeRegKeys(RegKey& into, const RegKey& from) {
    for (const auto& v : from.values)
        if (into.valueIndex(v.first) < 0) into.values.append(v);
    for (const auto& c : from.children) {
        RegKey* t = into.child(c->name);
        mergeRegKeys(t ? *t : *into.addChild(c->name), *c);
    }
}

namespace {

QString quoteRegText(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text at line[pos]; advances pos past the closing quote.
bool unquoteRegText(const QString& line, int& pos, QString* out) {
    // Without an opening quote `pos` stays put; on a later failure `pos` and `out` are left part
    // way, so callers must stop at false.
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
    ++pos;
    out->clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"')) return true;
        if (c != QLatin1Char('\\')) { *out += c; continue; }
        if (pos >= line.size()) return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case '\\': *out += QLatin1Char('\\'); break;
        case '"': *out += QLatin1Char('"'); break;
        case 'n': *out += QLatin1Char('\n'); break;
        case 'r': *out += QLatin1Char('\r'); break;
        case 't': *out += QLatin1Char('\t'); break;
        case 'u': {
            if (pos + 4 > line.size()) return false;
            bool ok = false;
            const uint code = line.mid(pos, 4).toUInt(&ok, 16);
            if (!ok) return false;
            *out += QChar(char16_t(code));
            pos += 4;
            break;
        }
        default: return false;
        }
    }
    return false; // no closing quote
}

void skipRegBlanks(const QString& line, int& pos) {
    while (pos < line.size() && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t'))) ++pos;
}

// A stamp line ("#@", the quoted value name, the stamp in hexadecimal) gives
// the value its stamp. It is a comment to every reader: one that cannot be
// read is passed over like any other comment, never taken as damage.
void readRegStamp(const QString& line, RegKey* key) {
    if (!key) return;
    int pos = line.indexOf(kStampMark) + kStampMark.size();
    skipRegBlanks(line, pos);
    QString name;
    if (!unquoteRegText(line, pos, &name)) return;
    bool ok = false;
    const RegStamp stamp = line.mid(pos).trimmed().toULongLong(&ok, 16);
    if (ok && stamp != 0) key->setStamp(name, stamp);
}

} // namespace

// `why` must not be null. On failure the tree keeps what was read before the bad line, so the
// caller has to clear it.
bool parseSettingsText(const QByteArray& bytes, RegKey& root, QString* why) {
    root.clear();
    const QString text = QString::fromUtf8(bytes);
    // Decoding replaces invalid bytes with U+FFFD, so encoding again gives other bytes. Comparing
    // the two catches damage that would otherwise be saved back as changed text.
    if (text.toUtf8() != bytes) { *why = QStringLiteral("it is not UTF-8 text"); return false; }
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool headerSeen = false;
    RegKey* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (!headerSeen) {
            if (trimmed.isEmpty()) continue;
            if (trimmed != kSettingsHeader) { *why = QStringLiteral("it does not start with \"%1\"").arg(kSettingsHeader); return false; }
            headerSeen = true;
            continue;
        }
        // Must come before the test for '#', which would skip stamp lines as plain comments.
        if (trimmed.startsWith(kStampMark)) {
            readRegStamp(line, current);
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']'))) { *why = QStringLiteral("line %1 is not a key").arg(i + 1); return false; }
            const QString path = trimmed.mid(1, trimmed.size() - 2);
            // A key line creates its key even when no values follow, and a repeated one continues
            // the same key. "[]" has no parts and so selects the root.
            current = makeRegKey(root, splitRegKeyPath(path));
            continue;
        }
        if (!current) { *why = QStringLiteral("line %1 holds a value outside any key").arg(i + 1); return false; }
        int pos = 0;
        skipRegBlanks(line, pos);
        QString name, data;
        bool ok = unquoteRegText(line, pos, &name);
        if (ok) { skipRegBlanks(line, pos); ok = pos < line.size() && line[pos] == QLatin1Char('='); ++pos; }
        if (ok) { skipRegBlanks(line, pos); ok = unquoteRegText(line, pos, &data); }
        // Only blanks may follow the closing quote; a comment after a value counts as damage.
        if (ok) { skipRegBlanks(line, pos); ok = pos == line.size(); }
        if (!ok) { *why = QStringLiteral("line %1 is damaged").arg(i + 1); return false; }
        // When a name occurs twice under a key, the last line wins.
        current->setValue(name, data);
    }
    if (!headerSeen) { *why = QStringLiteral("it is empty"); return false; }
    return true;
}

namespace {

void writeRegKey(const RegKey& k, const QString& path, QString& out) {
    // The root gets its "[]" line only when it has something to hold, while other keys always get
    // theirs, so empty keys survive a save.
    if (!path.isEmpty() || !k.values.isEmpty() || !k.stamps.isEmpty()) {
        out += QLatin1Char('[') + path + QLatin1String("]\n");
        for (const auto& v : k.values)
            out += quoteRegText(v.first) + QLatin1Char('=') + quoteRegText(v.second) + QLatin1Char('\n');
        // Goes through the stamps, not the values, because a deleted value keeps a stamp after its
        // text has gone.
        for (auto it = k.stamps.cbegin(); it != k.stamps.cend(); ++it)
            out += kStampMark + QLatin1Char(' ') + quoteRegText(it.key()) + QLatin1Char(' ')
                   + QString::number(it.value(), 16) + QLatin1Char('\n');
    }
    // Children come after the key's own lines, since the next key line changes where the parser
    // puts values. Key B under A is written as "[A\B]".
    for (const auto& c : k.children)
        writeRegKey(*c, path.isEmpty() ? c->name : path + QLatin1Char('\\') + c->name, out);
}

} // namespace

QByteArray settingsText(const RegKey& root) {
    QString out = kSettingsHeader + QLatin1Char('\n');
    writeRegKey(root, QString(), out);
    return out.toUtf8();
}

namespace {

// The test seam's cache of file states (setFileAttributesFrozenForTesting).
bool g_settingsAttributesFrozen = false;
QHash<QString, QPair<QByteArray, bool>>& frozenSettingsStates() {
    static QHash<QString, QPair<QByteArray, bool>> states;
    return states;
}

} // namespace

void setFileAttributesFrozenForTesting(bool frozen) {
    g_settingsAttributesFrozen = frozen;
    // Cleared on freezing and on thawing alike, so no state from an earlier freeze is served
    // again.
    frozenSettingsStates().clear();
}

// Device and inode are included so that a file renamed over the path gives a new signature even if
// its size and modification time match the old one's.
QByteArray settingsFileSignature(const QString& path, bool* exists) {
    if (g_settingsAttributesFrozen) {
        if (const auto it = frozenSettingsStates().constFind(path); it != frozenSettingsStates().constEnd()) {
            *exists = it->second;
            return it->first;
        }
    }
    struct stat st {};
    QByteArray sig;
    *exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!*exists)
        sig = QByteArray("absent");
    else
        sig = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
              + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
              + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':'
              + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
    // While frozen, the first look at a path is the answer for all later ones, whatever happens to
    // the file.
    if (g_settingsAttributesFrozen) frozenSettingsStates().insert(path, {sig, *exists});
    return sig;
}

SettingsRead readSettingsFile(const QString& path, RegKey& root, QString* why) {
    root.clear();
    PlainFileHead head;
    // A file that can't be opened or read also ends as Damaged, with the reason in `why`.
    if (!readPlainFileHead(path, MaxSettingsFileBytes, &head, why)) return SettingsRead::Damaged;
    // A cut-off text could end at a line break and parse without error, silently losing the
    // remaining settings, so it is refused before parsing.
    if (!head.whole) {
        *why = QStringLiteral("it is larger than the %1 MB a settings file can hold").arg(MaxSettingsFileBytes >> 20);
        return SettingsRead::Damaged;
    }
    if (!parseSettingsText(head.bytes, root, why)) {
        // Drops the keys read before the bad line, so a caller never sees half a file.
        root.clear();
        return SettingsRead::Damaged;
    }
    return SettingsRead::Read;
}

} // namespace cv
