/*
 * Checks the list, decimal and thousand separators and the currency that the cv locale readers
 * return for three locales, each installed as the test locale before the readers are called.
 */
#include <QtTest>

#include "common/ModLocaleInfo.h"
#include "platform/Locale.h"

class TestLocaleInfo : public QObject {
    Q_OBJECT
private slots:
    void readers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("thousand");
        QTest::addColumn<QString>("currency");
        // The comma is the decimal sign here, and the list separator is a semicolon.
        QTest::newRow("de_DE") << "de_DE" << ";" << "," << "." << "EUR";
        QTest::newRow("en_GB") << "en_GB" << "," << "." << "," << "GBP";
        QTest::newRow("en_US") << "en_US" << "," << "." << "," << "USD";
    }
    void readers() {
        QFETCH(QString, locale);
        cv::setTestLocale(QLocale(locale));
        QTEST(cv::GetLocaleListSeparator(), "list");
        QTEST(cv::GetLocaleDecimalSeparator(), "decimal");
        QTEST(cv::GetLocaleThousandSeparator(), "thousand");
        QTEST(cv::GetLocaleCurrencySymbol(), "currency");
        cv::clearTestLocale();
    }
};

QTEST_GUILESS_MAIN(TestLocaleInfo)
#include "test_localeinfo.moc"
