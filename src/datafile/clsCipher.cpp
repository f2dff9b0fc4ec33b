/*
 * Encrypts and decrypts byte arrays, texts and whole files with a table built from the key. The
 * text and file methods convert their input and hand it to EncryptByte or DecryptByte, which pad
 * the key, rebuild the table through InitBox and run mix over the data. The table is a member that
 * each of these runs overwrites, so mix relies on InitBox having just run with the same key.
 */
#include "datafile/clsCipher.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <memory>

#include "common/ModPaths.h"
#include "platform/TextCodec.h"

namespace cv {

// Callers share one key table and one Progress callback, so a callback set by one caller stays in
// place for the next.
clsCipher& CipherObject() {
    static std::unique_ptr<clsCipher> object;
    if (!object) object = std::make_unique<clsCipher>();
    return *object;
}

clsCipher::clsCipher() = default;

// Rounds the limits inward, so 1.2 to 3.7 can give 2 or 3; hi + 1 is passed because bounded leaves
// out its upper limit. With no whole number between them, as in 1.2 to 1.8, the result is the
// lower limit rounded up, here 2.
double clsCipher::PRNG(double Lower, double Upper, double /*CustomSeed*/) const {
    const qint64 lo = static_cast<qint64>(std::ceil(Lower));
    const qint64 hi = static_cast<qint64>(std::floor(Upper));
    if (hi < lo) return static_cast<double>(lo);
    return static_cast<double>(QRandomGenerator::system()->bounded(lo, hi + 1));
}

QString clsCipher::EnHex(const QString& Data) {
    return QString::fromLatin1(toWindows1252(Data).toHex().toUpper());
}

namespace {

// mix takes key bytes in neighbouring pairs and divides by the key size less one, so a key needs
// at least two bytes. The caller's own array is changed.
void padKey(QByteArray& key) {
    if (key.isEmpty()) key = QByteArray("\x01\x01", 2);
    else if (key.size() == 1) key.append('\x01');
}

} // namespace

void clsCipher::InitBox(const QByteArray& Key) {
    m_xorTable.resize(256 * 256);
    m_keyTable.resize(256 * 256);
    const int klen = int(Key.size());
    int k = 0;
    // stir runs on from cell to cell, so a cell also depends on the key bytes used before it.
    // Changing a constant or the loop order would make existing encrypted data unreadable.
    quint32 stir = 0x9E3779B9u;
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            m_xorTable[r * 256 + c] = static_cast<char>(r ^ c);
            const quint32 kb = klen ? static_cast<unsigned char>(Key[k]) : 1u;
            k = klen ? (k + 1) % klen : 0;
            stir = stir * 1103515245u + 12345u + kb * 2654435761u;
            const quint32 v = (static_cast<quint32>(r) * 167u + static_cast<quint32>(c) * 31u + kb * 73u
                               + (stir >> 16)) & 0xffu;
            m_keyTable[r * 256 + c] = static_cast<char>(v);
        }
    }
}

void clsCipher::mix(QByteArray& data, const QByteArray& key, bool decrypt) {
    const int n = int(data.size());
    const int pairs = n - 1;
    if (pairs < 1) return;
    const int positions = int(key.size()) - 1; // the position after it always exists
    const long long total = 4LL * pairs;
    auto table = [this](unsigned char row, unsigned char col) {
        return static_cast<unsigned char>(m_keyTable[row * 256 + col]);
    };
    auto* b = reinterpret_cast<unsigned char*>(data.data());
    // Eight bytes have 7 neighbouring pairs and so 28 steps, four passes along the data; a 3-byte
    // key has 2 positions, used in turn. Decryption takes the steps from 27 down to 0, because the
    // last change must be undone first.
    for (long long step = 0; step < total; ++step) {
        const long long s = decrypt ? total - 1 - step : step;
        const int i = int(s % pairs);
        const int pos = int(s % positions);
        const unsigned char k1 = static_cast<unsigned char>(key[pos]);
        const unsigned char k2 = static_cast<unsigned char>(key[pos + 1]);
        if (!decrypt) {
            b[i] ^= table(k1, b[i + 1]);
            b[i + 1] ^= b[i];
            b[i] ^= table(k2, b[i + 1]);
        } else {
            // XOR undoes itself, so the encryption's three lines run backwards, k2 before k1, and
            // each lookup sees the same b[i + 1] as it did then.
            b[i] ^= table(k2, b[i + 1]);
            b[i + 1] ^= b[i];
            b[i] ^= table(k1, b[i + 1]);
        }
        if (Progress) Progress(int(std::lround(double(step + 1) / double(total) * 100.0)));
    }
}

void clsCipher::EncryptByte(QByteArray& DS, QByteArray& Key) {
    padKey(Key);
    InitBox(Key);
    QByteArray data;
    data.reserve(DS.size() + 6);
    for (int i = 0; i < 3; ++i) data.append(static_cast<char>(PRNG(1, 255)));
    data.append(DS);
    for (int i = 0; i < 3; ++i) data.append(static_cast<char>(PRNG(1, 255)));
    mix(data, Key, false);
    DS = data;
}

void clsCipher::DecryptByte(QByteArray& DS, QByteArray& Key) {
    padKey(Key);
    InitBox(Key);
    mix(DS, Key, true);
    // Fewer than six bytes cannot hold the random edges and give an empty result; 11 bytes give
    // back the 5 in the middle.
    DS = DS.size() >= 6 ? DS.mid(3, DS.size() - 6) : QByteArray();
}

QString clsCipher::EncryptString(const QString& Text, const QString& Key, bool OutputInHex) {
    QByteArray data = toWindows1252(Text);
    QByteArray key = toWindows1252(Key);
    EncryptByte(data, key);
    if (OutputInHex) return QString::fromLatin1(data.toHex().toUpper());
    return fromWindows1252(data);
}

QString clsCipher::DecryptString(const QString& Text, const QString& Key, bool IsTextInHex) {
    QByteArray data;
    if (IsTextInHex) {
        const QByteArray hex = Text.trimmed().toLatin1();
        // A pair that is not hexadecimal becomes a zero byte, so the bytes after it keep their
        // positions; an odd last digit is ignored.
        for (int i = 0; i + 1 < hex.size(); i += 2) {
            bool ok = false;
            const int v = QByteArray(hex.constData() + i, 2).toInt(&ok, 16);
            data.append(static_cast<char>(ok ? v : 0));
        }
    } else {
        data = toWindows1252(Text);
    }
    QByteArray key = toWindows1252(Key);
    DecryptByte(data, key);
    return fromWindows1252(data);
}

namespace {

bool cryptFile(clsCipher& cipher, const QString& in, const QString& out, bool overwrite, const QString& keyText,
               bool decrypt) {
    if (!fileExists(in)) return false;
    if (fileExists(out) && !overwrite) return false;
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly)) return false;
    QByteArray data = source.readAll();
    source.close();
    QByteArray key = toWindows1252(keyText);
    if (decrypt) cipher.DecryptByte(data, key);
    else cipher.EncryptByte(data, key);
    // The input is already in memory and closed here, so with overwrite set the output may be the
    // same file as the input.
    if (QFile::exists(out) && !QFile::remove(out)) return false;
    QFile target(out);
    if (!target.open(QIODevice::WriteOnly)) return false;
    return target.write(data) == data.size();
}

} // namespace

bool clsCipher::EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite, const QString& Key) {
    return cryptFile(*this, InFile, OutFile, Overwrite, Key, false);
}

bool clsCipher::DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite, const QString& Key) {
    return cryptFile(*this, InFile, OutFile, Overwrite, Key, true);
}

} // namespace cv
