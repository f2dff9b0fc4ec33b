/*
 * Scrambles text by raising each byte to a key's power modulo a small modulus, and reverses it
 * with the other key. Encode and Decode convert to and from Windows-1252 around encodeBytes and
 * decodeBytes, which both rely on Crypt and its -1 for failure. The three keys are public texts
 * that must be filled, for instance by setProgramKeys, before any of this works.
 */
#include "datafile/clsRCA.h"

#include "platform/ModRegAPI.h"
#include "platform/TextCodec.h"

namespace cv {

namespace {

bool toNumber(const QString& text, long long& out) {
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

// A blank value counts as not set, so it falls through from the user's setting to the machine's
// and then to the built-in one.
QString programKey(const char* name, const char* builtIn) {
    QString value;
    const QString valueName = QString::fromLatin1(name);
    if (!QueryRegString(HKEY_CURRENT_USER, QString::fromLatin1(KeysKey), valueName, value) || value.trimmed().isEmpty()) {
        value.clear();
        if (!QueryRegString(HKEY_LOCAL_MACHINE, QString::fromLatin1(KeysKey), valueName, value)
            || value.trimmed().isEmpty())
            value = QString::fromLatin1(builtIn);
    }
    return value.trimmed();
}

} // namespace

QString rcaModulus() { return programKey("RCAModulus", "45151"); }
QString rcaPrivateKey() { return programKey("RCAPrivateKey", "4001"); }
QString rcaPublicKey() { return programKey("RCAPublicKey", "14213"); }
QString transferPassPhrase() { return programKey("TransferPassPhrase", "Qx7Lumen4Harbor2Zed"); }

// Each key is looked up on its own, so an override must set all three values to keep them a
// matching set.
void clsRCA::setProgramKeys() {
    Modulus = rcaModulus();
    PrivateKey = rcaPrivateKey();
    PublicKey = rcaPublicKey();
}

// Multiplies by the square of m once for every two in k, starting from m when k is odd. For m = 3,
// k = 5, n = 7 the square leaves 2, and the result goes 3, 6, 5. A modulus below 46341 keeps the
// product of two remainders within 31 bits.
long long clsRCA::Crypt(long long m, long long k) const {
    long long n = 0;
    if (!toNumber(Modulus, n) || n <= 0 || n >= 46341 || k < 0 || m < 0) return -1;
    long long result = (k % 2 == 0) ? 1 : m;
    const long long half = k / 2;
    // Each product must fit a signed 32-bit integer, as the keys' sizes ensure.
    constexpr long long kMax = 0x7fffffffLL;
    for (long long i = 0; i < half; ++i) {
        if (m * m > kMax) return -1;
        const long long t = (m * m) % n;
        if (result * t > kMax) return -1;
        result = (result * t) % n;
    }
    return result;
}

QByteArray clsRCA::encodeBytes(const QByteArray& message) const {
    long long e = 0;
    if (!toNumber(PublicKey, e)) return QByteArray();
    QByteArray out;
    for (char ch : message) {
        const long long c = Crypt(static_cast<unsigned char>(ch), e);
        // One failing byte empties the whole result, so a partly encoded text is never returned.
        if (c < 0) return QByteArray(); // the key cannot encode
        out += QByteArray::number(c, 16).toUpper().rightJustified(4, '0').right(4);
    }
    return out;
}

QByteArray clsRCA::decodeBytes(const QString& message) const {
    long long d = 0;
    if (!toNumber(PrivateKey, d)) return QByteArray();
    QByteArray out;
    for (int i = 0; i < message.size(); i += 4) {
        bool ok = false;
        const long long value = message.mid(i, 4).toLongLong(&ok, 16);
        if (!ok) continue;
        const long long c = Crypt(value, d);
        // A power above 255 is no byte, so the group is dropped and the result becomes shorter.
        if (c < 0 || c > 255) continue;
        out += static_cast<char>(c);
    }
    return out;
}

QString clsRCA::Encode(const QString& pStrMessage) const {
    return QString::fromLatin1(encodeBytes(toWindows1252(pStrMessage)));
}

QString clsRCA::Decode(const QString& pStrMessage) const {
    return fromWindows1252(decodeBytes(pStrMessage));
}

} // namespace cv
