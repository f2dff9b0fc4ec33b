// The two scramblers of the transfer file's password line.
#include <QtTest>

#include "platform/ModRegAPI.h"
#include "datafile/clsCipher.h"
#include "datafile/clsRCA.h"
#include "platform/TextCodec.h"
#include "support/TempEnv.h"

// Exercises two reversible encodings. clsRCA raises each character code to a power under a modulus
// and writes the result as four hexadecimal digits; clsCipher works with a text key on strings,
// optionally as hexadecimal, and on files. Both are checked mainly by round trips, with fixed
// values where the exact output matters. clsRCA needs setProgramKeys before it can encode or
// decode, and those keys can be replaced by settings. Tests that load them therefore declare a
// TempEnv first, so that keys written by one test do not reach another.
class TestScramblers : public QObject {
    Q_OBJECT
private slots:
    void rcaRoundTripsEveryByte() {
        cvtest::TempEnv env;
        cv::clsRCA rca;
        rca.setProgramKeys();
        QByteArray all;
        for (int c = 0; c < 256; ++c) all.append(static_cast<char>(c));
        const QByteArray encoded = rca.encodeBytes(all);
        // Results stay below the modulus 45151, which fits four hexadecimal digits, so 256 bytes
        // become 1024 characters.
        QCOMPARE(encoded.size(), 4 * 256);
        QCOMPARE(encoded, encoded.toUpper());
        QCOMPARE(rca.decodeBytes(QString::fromLatin1(encoded)), all);
        // Texts go through Windows-1252.
        const QString text = QStringLiteral("999@123456789 \u20ac\u00e9");
        // The euro sign lies outside Latin-1 but is the single byte 80 in Windows-1252, so it
        // still has a code from 0 to 255 and survives.
        QCOMPARE(rca.Decode(rca.Encode(text)), text);
        QCOMPARE(rca.Encode(QString()), QString());
    }

    // Each row expects message to the power of key, modulo 45151, or -1 where the message cannot
    // be squared in 32 bits. 50000 squared is 2,500,000,000, above the signed limit 2,147,483,647.
    // Values already reduced by the modulus always fit, as 45150 squared is 2,038,522,500.
    void rcaCrypt_data() {
        QTest::addColumn<long long>("message");
        QTest::addColumn<long long>("key");
        QTest::addColumn<long long>("expected");
        QTest::newRow("key 0") << 7LL << 0LL << 1LL;
        QTest::newRow("key 1 keeps the message") << 250LL << 1LL << 250LL;
        // 90000 exceeds the modulus once, so the expected value is 90000 - 45151 = 44849.
        QTest::newRow("key 2") << 300LL << 2LL << (300LL * 300LL) % 45151;
        QTest::newRow("key 5") << 3LL << 5LL << 243LL;
        // A message whose square does not fit 32 bits cannot be raised.
        QTest::newRow("overflow") << 50000LL << 3LL << -1LL;
    }
    void rcaCrypt() {
        QFETCH(long long, message);
        QFETCH(long long, key);
        QFETCH(long long, expected);
        cv::clsRCA rca;
        // Crypt takes its exponent as an argument, so the modulus alone is enough and no program
        // keys are loaded.
        rca.Modulus = QStringLiteral("45151");
        QCOMPARE(rca.Crypt(message, key), expected);
    }

    // Groups that are not hexadecimal, or whose value does not decode to a
    // character code (0 to 255), are skipped; the rest decodes as it stands.
    // Worked out with the built-in keys (modulus 45151, decode exponent 4001):
    // 18^4001 mod 45151 = 40088, no character; "FFFF" (65535) is above the
    // modulus and cannot be raised; '7' and '9' encode as 2328 and 75CF.
    void rcaDecodeOfGarbage_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("not hexadecimal, then a value that is no character") << "ZZZZ12" << "";
        QTest::newRow("above the modulus") << "FFFFFFFF" << "";
        // The lone last digit is read as the value 1, and 1 to any power is 1, which is a valid
        // character code.
        QTest::newRow("short last group taken whole") << "ZZZZ1" << QString(QChar(1));
        QTest::newRow("garbage between characters") << "2328ZZZZ75CF" << "79";
        // Encode writes capitals, but Decode must read either case.
        QTest::newRow("lower-case digits") << "2328ffff75cf" << "79";
        QTest::newRow("empty") << "" << "";
    }
    void rcaDecodeOfGarbage() {
        QFETCH(QString, encoded);
        QFETCH(QString, decoded);
        cvtest::TempEnv env;
        cv::clsRCA rca;
        rca.setProgramKeys();
        // Confirms that the built-in keys are in use; the expected texts in the table hold for no
        // other pair.
        QCOMPARE(rca.Encode(QStringLiteral("79")), QString("232875CF"));
        QCOMPARE(rca.Decode(encoded), decoded);
    }

    void rcaWithoutKeysGivesNothing() {
        cv::clsRCA noKeys;
        QCOMPARE(noKeys.Encode(QStringLiteral("12")), QString());
        QCOMPARE(noKeys.Decode(QStringLiteral("2328")), QString());
    }

    void keysComeFromSettings() {
        cvtest::TempEnv env;
        cv::clsRCA builtIn;
        builtIn.setProgramKeys();
        // Encoded before the settings change, to serve as the built-in result for comparison.
        const QString line = builtIn.Encode(QStringLiteral("999@42"));
        // Another key pair for modulus 10403 (101 x 103).
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::KeysKey, "RCAModulus", "10403");
        // The exponents undo each other modulo 5100, the least common multiple of 100 and 102:
        // 10207 leaves 7, and 7 x 3643 = 25501 = 5 x 5100 + 1. The modulus is also above 255, so
        // every character code can be encoded.
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::KeysKey, "RCAPublicKey", "10207");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::KeysKey, "RCAPrivateKey", "3643");
        cv::SetRegString(cv::HKEY_CURRENT_USER, cv::KeysKey, "TransferPassPhrase", "other phrase");
        // A new object is needed because the keys are read when setProgramKeys is called.
        cv::clsRCA configured;
        configured.setProgramKeys();
        QCOMPARE(configured.Modulus, QString("10403"));
        QVERIFY(configured.Encode(QStringLiteral("999@42")) != line);
        QCOMPARE(configured.Decode(configured.Encode(QStringLiteral("999@42"))), QString("999@42"));
        QCOMPARE(cv::transferPassPhrase(), QString("other phrase"));
    }

    void cipherRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("digits, pass phrase") << "123456789" << "Qx7Lumen4Harbor2Zed";
        QTest::newRow("empty key") << "some text" << "";
        QTest::newRow("one-byte key") << "a text long enough to check" << "k";
        QTest::newRow("one-character text") << "x" << "k";
        QTest::newRow("high characters") << QStringLiteral("caf\u00e9 \u20ac\u0001") << "key";
    }
    void cipherRoundTrip() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        cv::clsCipher cipher;
        const QString first = cipher.EncryptString(text, key, true);
        const QString second = cipher.EncryptString(text, key, true);
        // Two hexadecimal digits for each character plus 12 for six extra bytes: nine digits of
        // text give 30.
        QCOMPARE(first.size(), 2 * text.size() + 12);
        // Equal input must not give equal output. Both results still decrypt with the key alone,
        // so whatever makes them differ travels inside the text.
        QVERIFY(first != second);
        QCOMPARE(cipher.DecryptString(first, key, true), text);
        QCOMPARE(cipher.DecryptString(second, key, true), text);
        // The last argument chooses hexadecimal and must be the same in both directions.
        QCOMPARE(cipher.DecryptString(cipher.EncryptString(text, key, false), key, false), text);
        // A wrong key gives back the text only by coincidence: about once
        // in 256 for each character, so only texts of six characters or
        // more (one chance in 2^48) are checked.
        if (text.size() >= 6 && !key.isEmpty())
            QVERIFY(cipher.DecryptString(first, key + QLatin1Char('!'), true) != text);
    }

    void cipherProgressAndHex() {
        cv::clsCipher cipher;
        // Starts at -1, a value no percentage has, so a callback that is never called fails the
        // check.
        int last = -1;
        cipher.Progress = [&last](int p) { last = p; };
        cipher.EncryptString(QStringLiteral("abc"), QStringLiteral("key"), true);
        QCOMPARE(last, 100);
        // Code 10 must come out as 0A with its leading zero, or the digits could not be split into
        // pairs again.
        QCOMPARE(cv::clsCipher::EnHex(QString(QChar(10)) + QStringLiteral("A")), QString("0A41"));
    }

    void cipherFiles() {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain.bin"), enc = dir.filePath("enc.bin"), back = dir.filePath("back.bin");
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end. 2 + 7 + 1 bytes are written out, and the eleventh is the literal's closing
        // zero.
        f.write(QByteArray("\x00\x01payload\xff", 11));
        f.close();
        cv::clsCipher cipher;
        QVERIFY(!cipher.EncryptFile(dir.filePath("missing"), enc, true, "k"));
        // The flag allows overwriting. It is false here, so this succeeds only if the failed call
        // before it left no output file; the same call again is refused because the file now
        // exists.
        QVERIFY(cipher.EncryptFile(plain, enc, false, "k"));
        QVERIFY(!cipher.EncryptFile(plain, enc, false, "k"));
        QVERIFY(cipher.DecryptFile(enc, back, true, "k"));
        QFile b(back);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("\x00\x01payload\xff", 11));
    }
};

QTEST_GUILESS_MAIN(TestScramblers)
#include "test_scramblers.moc"
