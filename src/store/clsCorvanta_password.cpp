// The account password that guards start-up and the deletion of accounts.
// It is stored as "pbkdf2$<iterations>$<salt>$<hash>" (PBKDF2-SHA256, salt
// and hash in unpadded base64url) in the one row of tblVerification, and
// the clear text is never stored, returned or shown.
#include "store/clsCorvanta.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {

constexpr int kIterations = 120000;
constexpr int kSaltBytes = 9;  // 12 characters: the whole text fits the 50 of the column
constexpr int kHashBytes = 15; // 20 characters
const QLatin1String kPrefix("pbkdf2$");

constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int length) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(length));
}

bool equalConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

QString hashPassword(const QString& password) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = derive(password, salt, kIterations, kHashBytes);
    return kPrefix + QString::number(kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64(kB64)) + QLatin1Char('$')
           + QString::fromLatin1(hash.toBase64(kB64));
}

// What the Password column holds.
enum class Stored { None, Set, Unreadable };

Stored readStored(QString* text) {
    // No data file open: there is no ledger and so no password to guard.
    if (DataConnection().State() == db::adStateClosed) return Stored::None;
    try {
        db::RecordsetPtr rs = read(QStringLiteral("tblVerification"));
        if (rs->Eof()) return Stored::None;
        const db::Variant v = rs->value(QStringLiteral("Password"));
        if (v.isNull() || v.isEmpty() || v.toString().isEmpty()) return Stored::None;
        *text = v.toString();
        return Stored::Set;
    } catch (...) {
        // Not reported here: the callers treat the file as protected, so a
        // login or an account deletion is refused rather than let through.
        return Stored::Unreadable;
    }
}

// Writes the Password column; throws when it cannot.
void writeStored(const QString& text) {
    db::RecordsetPtr rs = db::Recordset::open(QStringLiteral("tblVerification"), DataConnection(),
                                              db::adOpenKeyset, db::adLockPessimistic);
    // No verification row: nothing is added, and nothing would guard the file.
    if (rs->Eof())
        throw db::AdoError(db::adErrNoCurrentRecord, QStringLiteral("The data file has no row to keep it in."));
    rs->Fields(QStringLiteral("Password")) = db::Variant(text);
    rs->Update();
}

} // namespace

QString clsCorvanta::PasswordMarker() {
    return QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
}

bool clsCorvanta::SetPassword(const QString& strPassword) {
    if (strPassword == PasswordMarker()) return true; // the shown marker, unchanged
    try {
        // Blanks alone are no password: the password dialog trims what is
        // typed, so a hash of blanks could never be matched again.
        writeStored(strPassword.trimmed().isEmpty() ? QString() : hashPassword(strPassword));
        return true;
    } catch (const std::exception& e) {
        // What was stored before stays; the caller must not take it as saved.
        ShowError(QStringLiteral("The account password was not saved.\r\n\r\n") + errorText(e));
        return false;
    }
}

QString clsCorvanta::GetPassword() {
    QString stored;
    switch (readStored(&stored)) {
    case Stored::None: return QString();
    case Stored::Set:
    case Stored::Unreadable: break; // an unreadable file counts as protected
    }
    return PasswordMarker();
}

bool clsCorvanta::CheckPassword(const QString& strPassword) {
    QString stored;
    if (readStored(&stored) != Stored::Set) return false;
    if (stored.startsWith(kPrefix)) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() != 4) return false;
        bool ok = false;
        const int iterations = parts[1].toInt(&ok);
        if (!ok || iterations < 1) return false;
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1(), kB64);
        const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1(), kB64);
        if (salt.isEmpty() || expected.isEmpty()) return false;
        return equalConstantTime(derive(strPassword, salt, iterations, int(expected.size())),
                                 expected);
    }
    // A password stored in the clear by an older data file: compare it, and
    // when it matches store it hashed from now on.
    const bool match = equalConstantTime(stored.toUtf8(), strPassword.toUtf8());
    if (match) {
        try {
            writeStored(hashPassword(strPassword));
        } catch (...) {
            // The clear text stays as it was and still guards the file; the
            // next match tries again. The user asked to log in, not to save.
        }
    }
    return match;
}

} // namespace cv
