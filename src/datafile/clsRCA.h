#pragma once
// The scrambler of the transfer file's password line: each character's
// code raised to a key's power modulo a small modulus, four hexadecimal
// digits a character. It keeps the password out of plain sight, nothing
// more.
#include <QByteArray>
#include <QString>

namespace cv {

class clsRCA {
public:
    // Decimal texts: decode exponent (4 digits), encode exponent (5 digits),
    // modulus (5 digits, below 46341).
    QString PrivateKey;
    QString PublicKey;
    QString Modulus;

    // Message to the power key modulo Modulus; -1 when a key or the modulus
    // is not a usable number (the empty result).
    long long Crypt(long long pLngMessage, long long pLngKey) const;
    // Four upper-case hexadecimal digits per character (its Windows-1252 code).
    QString Encode(const QString& pStrMessage) const;
    // The text an encoded form stands for; groups that do not decode are skipped.
    QString Decode(const QString& pStrMessage) const;

    QByteArray encodeBytes(const QByteArray& message) const;
    QByteArray decodeBytes(const QString& message) const;

    // Gives the object the program's keys (from the settings, with the
    // built-in values as defaults).
    void setProgramKeys();
};

// Where the built-in keys can be overridden: values of this key (current
// user first, then the local machine).
inline constexpr const char* KeysKey = "Software\\Corvanta 2.0\\Keys";

// The built-in keys, each read from its value under KeysKey when set there.
QString rcaModulus();
QString rcaPrivateKey();
QString rcaPublicKey();
// The pass phrase of the older password-line form.
QString transferPassPhrase();

} // namespace cv
