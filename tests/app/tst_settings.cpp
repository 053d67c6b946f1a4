// The settings: every default of the settings table, what is absent stays absent, and the formats of
// the values other programs of the family read (placement sides, margins, numbered lists).

#include "app/core/CSettings.h"
#include "database/jet/NativePath.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests CSettings against the INI file it writes, taking a fresh file from NewFile for each test
// so no test sees another's values. Most tests set values through CSettings, then read them back
// through CSettings or through a raw QSettings in IniFormat on the same path. The raw reads check
// the section and key names on disk as well as the round trip. The last test covers the static
// UseFile redirect and passes an empty path to it before reading back.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Holds every settings file; each NewFile call yields a distinct name inside it.
    QTemporaryDir m_dir;
    int m_nFile = 0;
    // Pre-increment makes the first file s1.ini, the next s2.ini, and so on.
    QString NewFile() { return m_dir.filePath(u"s%1.ini"_s.arg(++m_nFile)); }

private slots:
    // All values are read from one new, empty file, so each row pairs the getter's result for an
    // absent key with the expected default. Bool getters are cast to int so one column type serves
    // every row.
    void defaults_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        CSettings settings(NewFile());
        QTest::newRow("Startup/Splash") << int(settings.GetSplash()) << 1;
        QTest::newRow("View/Design") << settings.GetDesign() << 10;
        QTest::newRow("View/RefreshInterval") << settings.GetRefreshInterval() << 20;
        QTest::newRow("MainFrame/Banner") << int(settings.GetBanner()) << 1;
        QTest::newRow("MainFrame/Tabs") << int(settings.GetTabs()) << 1;
        QTest::newRow("Cards/WordWrap") << settings.GetWordWrap() << 1;
        QTest::newRow("FolderView/Style") << settings.GetFolderViewStyle() << 1;
        QTest::newRow("FolderView/SortOrder") << settings.GetFolderViewSortOrder() << 1;
        QTest::newRow("AttachmentsView/Style") << settings.GetAttachmentsViewStyle() << 1;
        QTest::newRow("AttachmentsView/SortOrder") << settings.GetAttachmentsViewSortOrder() << 1;
        QTest::newRow("Search/TitlesOnly") << int(settings.GetTitlesOnly()) << 0;
        QTest::newRow("Search/Incremental") << int(settings.GetIncremental()) << 0;
        QTest::newRow("Settings/PreviewPages") << settings.GetPreviewPages(1) << 1;
    }

    void defaults()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        QCOMPARE(value, expected);
    }

    // The inner block ends the CSettings object before the raw QSettings opens the same file.
    void valuesLandUnderTheirSectionAndName()
    {
        const QString strFile = NewFile();
        {
            CSettings settings(strFile);
            QVERIFY(settings.SetSplash(false));
            QVERIFY(settings.SetDesign(14));
            QVERIFY(settings.SetRefreshInterval(45));
            QVERIFY(settings.SetBanner(false));
            QVERIFY(settings.SetTabs(false));
            QVERIFY(settings.SetFolderViewSortOrder(7));
            QVERIFY(settings.SetIncremental(true));
        }
        QSettings raw(strFile, QSettings::IniFormat);
        // Bools land as integers: false is stored as 0, true as 1.
        QCOMPARE(raw.value(u"Startup/Splash"_s).toInt(), 0);
        QCOMPARE(raw.value(u"View/Design"_s).toInt(), 14);
        QCOMPARE(raw.value(u"View/RefreshInterval"_s).toInt(), 45);
        QCOMPARE(raw.value(u"MainFrame/Banner"_s).toInt(), 0);
        QCOMPARE(raw.value(u"MainFrame/Tabs"_s).toInt(), 0);
        QCOMPARE(raw.value(u"FolderView/SortOrder"_s).toInt(), 7);
        QCOMPARE(raw.value(u"Search/Incremental"_s).toInt(), 1);
        // Nothing else was written along the way.
        QCOMPARE(raw.allKeys().size(), 7);
    }

    // Each row writes only the listed MainFrame keys; a placement comes back only when all five
    // are present.
    void placementNeedsAllFiveValues_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("restored");
        QTest::newRow("all") << QStringList {u"ShowCmd"_s, u"Top"_s, u"Left"_s, u"Bottom"_s, u"Right"_s} << true;
        QTest::newRow("only ShowCmd") << QStringList {u"ShowCmd"_s} << false;
        QTest::newRow("no ShowCmd") << QStringList {u"Top"_s, u"Left"_s, u"Bottom"_s, u"Right"_s} << false;
        QTest::newRow("no Right") << QStringList {u"ShowCmd"_s, u"Top"_s, u"Left"_s, u"Bottom"_s} << false;
        QTest::newRow("nothing") << QStringList {} << false;
    }

    void placementNeedsAllFiveValues()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, restored);
        const QString strFile = NewFile();
        {
            QSettings raw(strFile, QSettings::IniFormat);
            // The numbers make the rectangle checkable: width 610 - 10 = 600, height 420 - 20 =
            // 400, giving QRect(10, 20, 600, 400).
            const QHash<QString, int> values = {
                {u"ShowCmd"_s, 3}, {u"Top"_s, 20}, {u"Left"_s, 10}, {u"Bottom"_s, 420}, {u"Right"_s, 610}};
            for (const QString& strName : present)
                raw.setValue(u"MainFrame/"_s + strName, values.value(strName));
        }
        CSettings settings(strFile);
        CSettings::CPlacement placement;
        QCOMPARE(settings.GetPlacement(placement), restored);
        if (restored) {
            QCOMPARE(placement.nShowCmd, 3);
            // Right and bottom lie outside the rectangle.
            QCOMPARE(placement.rcNormal, QRect(10, 20, 600, 400));
        }
    }

    // Right is stored as left plus width, 5 + 700 = 705; the -1 fallback of GetInt would show the
    // key was never written.
    void placementRoundTrip()
    {
        CSettings settings(NewFile());
        QVERIFY(settings.SetPlacement({1, QRect(5, 6, 700, 500)}));
        CSettings::CPlacement placement;
        QVERIFY(settings.GetPlacement(placement));
        QCOMPARE(placement.nShowCmd, 1);
        QCOMPARE(placement.rcNormal, QRect(5, 6, 700, 500));
        QCOMPARE(settings.GetInt(u"MainFrame"_s, u"Right"_s, -1), 705);
    }

    void pageMarginsAreSixteenLittleEndianBytes()
    {
        CSettings settings(NewFile());
        // With no PageMargins key the getter returns the defaults 1417, 1417, 1417, 1133.
        QCOMPARE(settings.GetPageMargins(), (QList<qint32> {1417, 1417, 1417, 1133}));
        QVERIFY(settings.SetPageMargins({1, 2, 3, 0x01020304}));
        const QByteArray data = settings.GetBinary(u"Cards"_s, u"PageMargins"_s);
        QCOMPARE(data.size(), 16);
        // The fourth margin fills bytes 12 to 15 with its lowest byte first: 0x01020304 becomes 04
        // 03 02 01.
        QCOMPARE(data.mid(12), QByteArray("\x04\x03\x02\x01", 4));
        QCOMPARE(settings.GetPageMargins(), (QList<qint32> {1, 2, 3, 0x01020304}));
        // A value of the wrong size is no set of margins.
        QVERIFY(settings.SetBinary(u"Cards"_s, u"PageMargins"_s, QByteArray(12, '\0')));
        // The 12-byte value is not taken as margins, so the defaults come back.
        QCOMPARE(settings.GetPageMargins(), (QList<qint32> {1417, 1417, 1417, 1133}));
    }

    // Recent files go under 1-based keys File1, File2, ...; phrases use two digits, Phrase01,
    // Phrase02.
    void numberedLists()
    {
        const QString strFile = NewFile();
        CSettings settings(strFile);
        QStringList files;
        // Eight paths are built, but only the first six are stored.
        for (int i = 1; i <= 8; ++i)
            files.append(u"/daten/%1.zdb"_s.arg(i));
        QVERIFY(settings.SetRecentFiles(files.mid(0, 6)));
        QVERIFY(settings.SetPhrases({u"eins"_s, u"zwei"_s}));
        {
            QSettings raw(strFile, QSettings::IniFormat);
            QCOMPARE(raw.value(u"Recent File List/File1"_s).toString(), u"/daten/1.zdb"_s);
            QCOMPARE(raw.value(u"Recent File List/File6"_s).toString(), u"/daten/6.zdb"_s);
            QCOMPARE(raw.value(u"Search/Phrase02"_s).toString(), u"zwei"_s);
        }
        // A shorter list removes the places it no longer fills.
        QVERIFY(settings.SetRecentFiles({u"/x.zdb"_s}));
        // Going from six entries to one leaves a single entry, and File2 is removed from the file.
        QCOMPARE(settings.GetRecentFiles(), QStringList {u"/x.zdb"_s});
        QVERIFY(!settings.Contains(u"Recent File List"_s, u"File2"_s));
        QCOMPARE(settings.GetPhrases(), (QStringList {u"eins"_s, u"zwei"_s}));
    }

    // The first name holds a byte that is not valid UTF-8 on its own; the check is that Encode
    // returns exactly those bytes after the round trip.
    void recentFilesKeepNamesThatAreNoUtf8()
    {
        const QString strFile = NewFile();
        const QString strLatin1 = NativePath::Decode("/daten/K\xe4rtchen.zdb");
        QVERIFY(CSettings(strFile).SetRecentFiles({strLatin1, u"/daten/Übersicht.zdb"_s}));
        // Read back by a new object, from the file.
        const QStringList files = CSettings(strFile).GetRecentFiles();
        QCOMPARE(files, (QStringList {strLatin1, u"/daten/Übersicht.zdb"_s}));
        QCOMPARE(NativePath::Encode(files[0]), QByteArray("/daten/K\xe4rtchen.zdb"));
        // Names that are UTF-8 stay plain text in the file.
        QSettings raw(strFile, QSettings::IniFormat);
        // The second entry reads back as a QString, so plain UTF-8 names are stored as text.
        QCOMPARE(raw.value(u"Recent File List/File2"_s).typeId(), QMetaType::QString);
    }

    // While UseFile holds strFile, a default-constructed CSettings writes there.
    void useFileRedirectsNewObjects()
    {
        const QString strFile = NewFile();
        CSettings::UseFile(strFile);
        QVERIFY(CSettings().SetDesign(15));
        CSettings::UseFile(QString());
        // The read names the file explicitly after the redirect is cleared, so it proves the value
        // reached strFile.
        QCOMPARE(CSettings(strFile).GetDesign(), 15);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
