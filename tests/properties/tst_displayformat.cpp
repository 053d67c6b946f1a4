// Change times in local time, numbers with the locale's grouping, file sizes in KB, type names.

#include "database/jet/OleDate.h"
#include "properties/core/CNumberFormat.h"
#include "properties/core/DisplayFormat.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Each test function runs between init and cleanup, so every row is formatted with the German
// locale override unless a test installs another one itself.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

    static double Utc(int y, int mo, int d, int h, int mi, int s)
    {
        // Turns a UTC wall time into the double that FormatChangedAt takes, so each row names its
        // instant in UTC while the expected text shows the same instant in Berlin time.
        return OleDate::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()));
    }

private slots:
    void init()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        // The expected strings assume German formatting: dd.MM.yyyy dates, 24-hour times and '.'
        // between groups of digits; cleanup sets the override back to nullptr after every test.
        CNumberFormat::SetLocaleOverride(&german);
    }
    void cleanup() { CNumberFormat::SetLocaleOverride(nullptr); }

    // If initTestCase fails, QTest skips the remaining test functions, so a machine in another
    // zone stops here instead of failing every row by an hour.
    void initTestCase()
    {
        // The tests pin the zone; everything below is Central European Time.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    }

    void changedAt_data()
    {
        QTest::addColumn<double>("utc");
        QTest::addColumn<QString>("text");
        // In winter Berlin is UTC+1, so 13:35:07 UTC reads 14:35:07.
        QTest::newRow("winter") << Utc(2008, 2, 2, 13, 35, 7) << u"02.02.2008 14:35:07"_s;
        // The one-hour shift crosses both a day and a year: 23:30 UTC on 31 December is 00:30
        // local on 1 January.
        QTest::newRow("new year in local time") << Utc(2007, 12, 31, 23, 30, 0) << u"01.01.2008 00:30:00"_s;
        // Summer time starts at 01:00 UTC on 30 March 2008, when local time jumps from 02:00 to
        // 03:00. So 01:00:00 UTC reads 03:00:00, one second earlier reads 01:59:59, and no local
        // 02:xx time can appear.
        QTest::newRow("summer time begins") << Utc(2008, 3, 30, 1, 0, 0) << u"30.03.2008 03:00:00"_s;
        QTest::newRow("just before") << Utc(2008, 3, 30, 0, 59, 59) << u"30.03.2008 01:59:59"_s;
        // In summer the offset is two hours: 10:00 UTC reads 12:00:00.
        QTest::newRow("summer") << Utc(2008, 7, 15, 10, 0, 0) << u"15.07.2008 12:00:00"_s;
        // 22:00 UTC on 30 June is exactly 00:00:00 local on 1 July, and a value at local midnight
        // is shown as the date alone, with no time part.
        QTest::newRow("local midnight shows the date") << Utc(2008, 6, 30, 22, 0, 0) << u"01.07.2008"_s;
        // One day is 1.0 in this value, so 0.4 / 86400 adds 0.4 seconds; the text stays 14:35:07,
        // so a fraction under half a second does not raise the seconds.
        QTest::newRow("rounded to the second") << Utc(2008, 2, 2, 13, 35, 7) + 0.4 / 86400 << u"02.02.2008 14:35:07"_s;
    }

    void changedAt()
    {
        QFETCH(double, utc);
        QFETCH(QString, text);
        QString str;
        // On success the call returns true and writes the text into str.
        QVERIFY(DisplayFormat::FormatChangedAt(utc, str));
        QCOMPARE(str, text);
    }

    void changedAtOtherLocales()
    {
        const double dUtc = Utc(2008, 2, 2, 13, 35, 7);
        QString str;
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        CNumberFormat::SetLocaleOverride(&us);
        QVERIFY(DisplayFormat::FormatChangedAt(dUtc, str));
        // The US locale gives the month without a leading zero, then the day, and a 12-hour time
        // with PM.
        QCOMPARE(str, u"2/2/2008 2:35:07 PM"_s);
        const QLocale c = QLocale::c();
        CNumberFormat::SetLocaleOverride(&c);
        QVERIFY(DisplayFormat::FormatChangedAt(dUtc, str));
        // The C locale's exact layout is not pinned here; only the year and the 24-hour local time
        // are required to appear.
        QVERIFY2(str.contains(u"2008"_s) && str.contains(u"14:35:07"_s), qPrintable(str));
    }

    void changedAtWithoutText()
    {
        // str is filled beforehand, so the final compare proves that both failing calls leave it
        // untouched.
        QString str = u"unverändert"_s;
        QVERIFY(!DisplayFormat::FormatChangedAt(std::numeric_limits<double>::quiet_NaN(), str));
        // Neither NaN nor a value as large as 1e12 yields a date; both calls return false.
        QVERIFY(!DisplayFormat::FormatChangedAt(1e12, str));
        QCOMPARE(str, u"unverändert"_s);
    }

    void groupingValue_data()
    {
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<int>("value");
        // The semicolon list is packed into one integer. A trailing ";0" means the last group size
        // repeats and is dropped, so "3;0" gives 3. Without it a 0 is appended to stop grouping,
        // so "3" gives 30 and "3;2" gives 320; "0" gives 0.
        QTest::newRow("3;0") << u"3;0"_s << 3;
        QTest::newRow("3") << u"3"_s << 30;
        QTest::newRow("3;2;0") << u"3;2;0"_s << 32;
        QTest::newRow("3;2") << u"3;2"_s << 320;
        QTest::newRow("0") << u"0"_s << 0;
    }

    void groupingValue()
    {
        QFETCH(QString, grouping);
        QFETCH(int, value);
        QCOMPARE(CNumberFormat::GroupingValue(grouping), value);
    }

    void group_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("text");
        // Groups are cut from the right. With 3, threes repeat: 1.234.567. With 30, one group of
        // three and then none: 1234.567. With 32, three and then twos repeat: 12.34.56.789. With
        // 320, three, then two, then the rest stays whole: 1234.56.789.
        QTest::newRow("repeat three") << u"1234567"_s << 3 << u"1.234.567"_s;
        QTest::newRow("one group") << u"1234567"_s << 30 << u"1234.567"_s;
        QTest::newRow("three then pairs") << u"123456789"_s << 32 << u"12.34.56.789"_s;
        QTest::newRow("three, two, stop") << u"123456789"_s << 320 << u"1234.56.789"_s;
        QTest::newRow("none") << u"1234567"_s << 0 << u"1234567"_s;
        // Edge cases: a single digit and exactly three digits get no separator; the first
        // separator appears at four digits.
        QTest::newRow("zero") << u"0"_s << 3 << u"0"_s;
        QTest::newRow("exactly three") << u"999"_s << 3 << u"999"_s;
        QTest::newRow("thousand") << u"1000"_s << 3 << u"1.000"_s;
    }

    void group()
    {
        QFETCH(QString, digits);
        QFETCH(int, grouping);
        QFETCH(QString, text);
        QCOMPARE(CNumberFormat::Group(digits, grouping, u"."_s), text);
    }

    void localeGrouping_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << u"3;0"_s << u"1.234.567"_s;
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << u"3;0"_s << u"1,234,567"_s;
        // The Indian grouping is three, then twos: 1234567 becomes 12,34,567.
        QTest::newRow("India") << QLocale(QLocale::English, QLocale::India) << u"3;2;0"_s << u"12,34,567"_s;
        // The C locale has no grouping, so its string is "0" and the digits stay together.
        QTest::newRow("C") << QLocale::c() << u"0"_s << u"1234567"_s;
    }

    void localeGrouping()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, grouping);
        QFETCH(QString, text);
        QCOMPARE(CNumberFormat::GroupingString(locale), grouping);
        // The override switches to the row's locale; cleanup clears it again.
        CNumberFormat::SetLocaleOverride(&locale);
        QString str;
        // A default-constructed CNumberFormat takes its separator and grouping from the current
        // override.
        QVERIFY(CNumberFormat().Format(quint64(1234567), str));
        QCOMPARE(str, text);
    }

    void counts()
    {
        // CountText groups with the German override set in init.
        QCOMPARE(DisplayFormat::CountText(0), u"0"_s);
        QCOMPARE(DisplayFormat::CountText(1000), u"1.000"_s);
        QCOMPARE(DisplayFormat::CountText(1234567), u"1.234.567"_s);
    }

    void fileSize_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // Sizes are divided by 1024 and rounded down: 1023 gives 0 KB, 2047 gives 1 KB, and
        // 1048575 / 1024 = 1023.999 gives 1.023 KB with the German separator.
        QTest::newRow("0") << quint64(0) << u"0 KB"_s;
        QTest::newRow("1023") << quint64(1023) << u"0 KB"_s;
        QTest::newRow("1024") << quint64(1024) << u"1 KB"_s;
        QTest::newRow("2047") << quint64(2047) << u"1 KB"_s;
        QTest::newRow("1048575") << quint64(1048575) << u"1.023 KB"_s;
        // 5 GiB is 5368709120 bytes, which is above 2^32; it must come out as 5242880 KB, i.e.
        // 5.242.880.
        QTest::newRow("5 GiB") << quint64(5) * 1024 * 1024 * 1024 << u"5.242.880 KB"_s;
    }

    void fileSize()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DisplayFormat::FileSizeText(bytes), text);
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication; these tests need no widgets.
QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
