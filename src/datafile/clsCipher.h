#pragma once
// A small symmetric byte cipher keyed by a text: three random bytes on each
// side of the data, four chained rounds through a key table. Used to read
// the older form of the transfer file's password line.
#include <QByteArray>
#include <QString>

#include <functional>

namespace cv {

class clsCipher {
public:
    clsCipher();

    // Called with 0..100 while bytes are mixed.
    std::function<void(int)> Progress;

    // A random whole number from Lower to Upper (the seed is not needed: the
    // system's generator is unpredictable by itself).
    double PRNG(double Lower, double Upper, double CustomSeed = 0) const;
    // Each character as two upper-case hexadecimal digits of its Windows-1252 code.
    static QString EnHex(const QString& Data);

    bool EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());
    bool DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());
    QString EncryptString(const QString& Text, const QString& Key = QString(), bool OutputInHex = false);
    QString DecryptString(const QString& Text, const QString& Key = QString(), bool IsTextInHex = false);

    void EncryptByte(QByteArray& DS, QByteArray& Key);
    void DecryptByte(QByteArray& DS, QByteArray& Key);
    void InitBox(const QByteArray& Key);

private:
    void mix(QByteArray& data, const QByteArray& key, bool decrypt);
    QByteArray m_keyTable; // 256 x 256, row = key byte, column = data byte
    QByteArray m_xorTable; // 256 x 256, r XOR c
};

// The shared cipher object, created at its first use.
clsCipher& CipherObject();

} // namespace cv
