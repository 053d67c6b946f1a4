// The rows of the pane "Eigenschaften" as data: which database items exist under which stored
// properties, the values of an entry's items, and file names that are no UTF-8.

#include "database/CCardDatabase.h"
#include "database/jet/NativePath.h"
#include "properties/core/CNumberFormat.h"
#include "properties/core/PropertyRows.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using PropertyRows::EItem;

namespace {

// "Caption=Value" per item, in order.
QStringList Rows(const PropertyRows::CCategory& category)
{
    // Joins each item as caption and value, so a whole category compares with one string list.
    QStringList rows;
    for (const PropertyRows::CItem& item : category.items)
        rows += item.strCaption + u'=' + item.strValue;
    return rows;
}

// The smallest tree used here: a root folder R named "Wurzel" holding one card k named "Karte".
CCardDbBuilder Tree()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s).Card(u"k"_s, u"R"_s, u"Karte"_s, 1);
    return db;
}

} // namespace

class TestPropertyRows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers each written file db1.zdb, db2.zdb and so on, so every test writes a new file.
    // databaseItems uses the current number to predict the Name row.
    int m_nFile = 0;

    // Returns an empty path when the builder fails, so the following Open fails under QVERIFY.
    QString Write(const CCardDbBuilder& db)
    {
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        return db.Write(strPath) ? strPath : QString();
    }

private slots:
    // A German locale override makes numbers formatted through CNumberFormat follow German rules
    // on any system. cleanup clears it by passing null.
    void init()
    {
        static const QLocale german(QLocale::German, QLocale::Germany);
        CNumberFormat::SetLocaleOverride(&german);
    }
    void cleanup() { CNumberFormat::SetLocaleOverride(nullptr); }

    // Every caption with its own description, in the order the grid shows them.
    void captionsAndDescriptions()
    {
        // The sinks record every message. None are expected for a complete database.
        CRecordingSinks sinks;
        CCardDbBuilder db = Tree();
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, u"D:\\Anlagen"_s).Property(u"UId"_s, u"{X}"_s);
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        const PropertyRows::CCategory dbRows = PropertyRows::Database(database);
        const PropertyRows::CCategory entryRows = PropertyRows::Entry(&database, u"k"_s);
        QCOMPARE(dbRows.strCaption, u"Datenbank"_s);
        QCOMPARE(dbRows.strDescription, u"Eigenschaften der Datenbank"_s);
        QCOMPARE(entryRows.strCaption, u"Eintrag"_s);
        QCOMPARE(entryRows.strDescription, u"Eigenschaften des aktuellen Eintrags"_s);
        QStringList described;
        // Database items come first, then entry items, so the list follows the grid. Both
        // categories have an "Id" item, each with its own description.
        for (const auto* pCategory : {&dbRows, &entryRows}) {
            for (const PropertyRows::CItem& item : pCategory->items)
                described += item.strCaption + u": "_s + item.strDescription;
        }
        QCOMPARE(described,
                 (QStringList {
                     u"Name: Der Dateiname der Datenbank"_s,
                     u"Ort: Der Ordner, in dem die Datenbank gespeichert ist"_s,
                     u"Größe: Die Dateigröße der Datenbank"_s,
                     u"Schema: Die Version des Datenbank-Schemas"_s,
                     u"Basisverzeichnis: Das Basisverzeichnis für Anlagen mit relativen Pfadangaben"_s,
                     u"Id: Die eindeutige Kennung der Datenbank"_s,
                     u"Titel: Der Titel des Eintrags"_s,
                     u"Typ: Der Typ des Eintrags"_s,
                     u"Geändert am: Der Zeitpunkt der letzten Änderung des Eintrags"_s,
                     u"Geändert von: Der Benutzer, der den Eintrag zuletzt geändert hat"_s,
                     u"Id: Die eindeutige Kennung des Eintrags"_s,
                 }));
        QVERIFY(sinks.messages.isEmpty());
    }

    // Which stored properties give which items. Name, folder and size are there whatever is stored.
    void databaseItems_data()
    {
        // The "-" key means the builder writes no Properties table at all.
        QTest::addColumn<QVariantMap>("properties"); // field -> value; "-" for no Properties table
        QTest::addColumn<QStringList>("rows"); // after Name, Ort, Größe
        QTest::addColumn<bool>("reported");
        QTest::newRow("all three") << QVariantMap {{u"Version"_s, u"4.0.0.0"_s},
                                                   {u"BaseDir"_s, u"D:\\Anlagen"_s},
                                                   {u"UId"_s, u"{42}"_s}}
                                   << QStringList {u"Schema=4.0.0.0"_s, u"Basisverzeichnis=D:\\Anlagen"_s, u"Id={42}"_s}
                                   << false;
        QTest::newRow("no BaseDir row") << QVariantMap {{u"Version"_s, u"4.0"_s}, {u"UId"_s, u"{42}"_s}}
                                        << QStringList {u"Schema=4.0"_s, u"Id={42}"_s} << false;
        // An empty base directory stands for the database's folder when attachments are opened; shown, it
        // stays as stored.
        QTest::newRow("empty BaseDir") << QVariantMap {{u"BaseDir"_s, QString(u""_s)}}
                                       << QStringList {u"Basisverzeichnis="_s} << false;
        // A NULL BaseDir is shown like an empty one, as an empty value.
        QTest::newRow("NULL BaseDir") << QVariantMap {{u"BaseDir"_s, QVariant()}}
                                      << QStringList {u"Basisverzeichnis="_s} << false;
        QTest::newRow("empty table") << QVariantMap() << QStringList() << false;
        // Without the table only Name, Ort and Größe remain, and three messages are expected.
        QTest::newRow("no Properties table") << QVariantMap {{u"-"_s, {}}} << QStringList() << true;
    }

    void databaseItems()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QStringList, rows);
        QFETCH(bool, reported);
        CCardDbBuilder db = Tree();
        if (properties.contains(u"-"_s))
            db.WithoutProperties();
        else {
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                db.Property(it.key(), it.value());
        }
        const QString strPath = Write(db);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(strPath));
        // Messages from opening are dropped, so only those raised while building the rows are
        // counted.
        sinks.messages.clear();
        const PropertyRows::CCategory category = PropertyRows::Database(database);
        // Kilobytes are bytes divided by 1024, truncated: 5000 bytes gives "4 KB".
        const QString strSize = QString::number(QFile(strPath).size() / 1024) + u" KB"_s;
        // The Name row is the file just written, named by the current m_nFile, and Ort is the
        // temporary folder.
        QCOMPARE(Rows(category),
                 QStringList({u"Name=db%1.zdb"_s.arg(m_nFile), u"Ort="_s + m_dir.path(), u"Größe="_s + strSize})
                     + rows);
        // A property that cannot be read has been reported by the database itself, once per property.
        QCOMPARE(sinks.messages.size(), reported ? 3 : 0);
        // Every reported message ends in "#0005".
        for (const QString& strText : sinks.Texts())
            QVERIFY2(strText.endsWith(u"#0005"_s), qPrintable(strText));
    }

    // The size is the file's as it is now; a file that is gone has none.
    void sizeOfTheFileNow()
    {
        CRecordingSinks sinks;
        CCardDbBuilder db = Tree();
        // Forty cards with 3000 bytes of text each make the file larger than 100 KB. The expected
        // value is then formatted through the German locale.
        for (int i = 0; i < 40; ++i)
            db.Card(u"c%1"_s.arg(i), u"R"_s, u"Karte %1"_s.arg(i)).CardText(u"c%1"_s.arg(i), QByteArray(3000, 'x'));
        const QString strPath = Write(db);
        CCardDatabase database;
        QVERIFY(database.Open(strPath));
        const qint64 nSize = QFile(strPath).size();
        QVERIFY(nSize > 100 * 1024);
        QCOMPARE(PropertyRows::Database(database).Find(EItem::Size)->strValue,
                 QLocale(QLocale::German).toString(nSize / 1024) + u" KB"_s);
        // The file is removed while the database stays open. The size is read from the file on
        // each call, so it drops to 0 KB.
        QVERIFY(QFile::remove(strPath));
        QCOMPARE(PropertyRows::FileSize(strPath), quint64(0));
        QCOMPARE(PropertyRows::Database(database).Find(EItem::Size)->strValue, u"0 KB"_s);
        QVERIFY(sinks.messages.isEmpty());
    }

    // A file name with a byte that is no UTF-8: shown with a replacement character, and still found for
    // its size.
    void nameThatIsNoUtf8()
    {
        // A lone byte above 0x7f is not valid UTF-8, so neither the folder name nor the file name
        // can be held exactly in a QString.
        const QByteArray folder = QFile::encodeName(m_dir.path()) + "/Ordner\xe4";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray path = folder + "/K\xf6rbe.zdb";
        const QString strPlain = Write(Tree());
        // The builder writes under an ordinary name. The file is then renamed with raw bytes,
        // which a QString path could not spell.
        QCOMPARE(std::rename(QFile::encodeName(strPlain).constData(), path.constData()), 0);
        // The temporary folder cannot take away names that it cannot spell.
        const auto removeAfterwards = qScopeGuard([&] {
            ::unlink(path.constData());
            ::rmdir(folder.constData());
        });

        CRecordingSinks sinks;
        CCardDatabase database;
        // NativePath::Decode turns the raw byte path into one the database can open.
        QVERIFY(database.Open(NativePath::Decode(path)));
        const PropertyRows::CCategory category = PropertyRows::Database(database);
        // The invalid byte is shown as U+FFFD in both the name and the folder.
        QCOMPARE(category.Find(EItem::Name)->strValue, u"K\uFFFDrbe.zdb"_s);
        QCOMPARE(category.Find(EItem::Folder)->strValue, m_dir.path() + u"/Ordner\uFFFD"_s);
        // The size is looked up through the decoded path and still finds the file, so it is not 0
        // KB.
        QVERIFY(PropertyRows::FileSize(NativePath::Decode(path)) > 0);
        QCOMPARE(category.Find(EItem::Size)->strValue,
                 QString::number(PropertyRows::FileSize(NativePath::Decode(path)) / 1024) + u" KB"_s);
        QVERIFY(category.Find(EItem::Size)->strValue != u"0 KB"_s);
    }

    // The card shows date and time, and the folder shows only the date. The expected times are one
    // hour ahead of UTC in February and two in summer.
    void entryItems_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("values"); // Titel, Typ, Geändert am, Geändert von, Id
        QTest::newRow("card") << u"k"_s
                              << QStringList {u"Brief an\tAnna"_s, u"Karte"_s, u"02.02.2008 14:35:07"_s, u"Zoe"_s,
                                              u"k"_s};
        QTest::newRow("folder") << u"f"_s << QStringList {u"Ablage"_s, u"Ordner"_s, u"01.07.2008"_s, u"Bert"_s, u"f"_s};
        // Type letter Z is unknown and shows as "(unbekannt)". A missing user shows empty.
        QTest::newRow("unknown type") << u"u"_s
                                      << QStringList {u"Fremd"_s, u"(unbekannt)"_s, u"02.02.2008 14:35:07"_s, QString(),
                                                      u"u"_s};
        QTest::newRow("no change time") << u"n"_s << QStringList {u"Ohne"_s, u"Karte"_s, QString(), u"Zoe"_s, u"n"_s};
        // A change time of 1.0e9 cannot be shown as a date, so it stays empty.
        QTest::newRow("change time out of range")
            << u"x"_s << QStringList {u"Weit"_s, u"Karte"_s, QString(), u"Zoe"_s, u"x"_s};
        // An unknown id and an empty id both leave every value empty while keeping all five items.
        QTest::newRow("unknown id") << u"fehlt"_s
                                    << QStringList {QString(), QString(), QString(), QString(), QString()};
        QTest::newRow("empty id") << QString() << QStringList {QString(), QString(), QString(), QString(), QString()};
    }

    void entryItems()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, values);
        // 13:35:07 UTC shows as 14:35:07. 22:00 UTC on 30 June shows as 01.07.2008.
        const QDateTime winter(QDate(2008, 2, 2), QTime(13, 35, 7), QTimeZone::utc());
        const QDateTime localMidnight(QDate(2008, 6, 30), QTime(22, 0), QTimeZone::utc());
        CCardDbBuilder db;
        // Type letters C and F show as Karte and Ordner. The tab in the card's title is kept as
        // stored.
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Entry({u"k"_s, u"R"_s, 1, u"Brief an\tAnna"_s, u"C"_s, winter, u"Zoe"_s})
            .Entry({u"f"_s, u"R"_s, 2, u"Ablage"_s, u"F"_s, localMidnight, u"Bert"_s})
            .Entry({u"u"_s, u"R"_s, 3, u"Fremd"_s, u"Z"_s, winter, {}})
            .Entry({u"n"_s, u"R"_s, 4, u"Ohne"_s, u"C"_s, {}, u"Zoe"_s})
            .Entry({u"x"_s, u"R"_s, 5, u"Weit"_s, u"C"_s, 1.0e9, u"Zoe"_s});
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        const PropertyRows::CCategory category = PropertyRows::Entry(&database, id);
        QCOMPARE(Rows(category),
                 (QStringList {u"Titel="_s + values[0], u"Typ="_s + values[1], u"Geändert am="_s + values[2],
                               u"Geändert von="_s + values[3], u"Id="_s + values[4]}));
        // No messages are expected, even for an unknown id.
        QVERIFY(sinks.messages.isEmpty());
    }

    // Without a database (a view before its document is open) the entry's items stand empty.
    void entryWithoutDatabase()
    {
        // A null database is allowed and gives the five items with empty values.
        const PropertyRows::CCategory category = PropertyRows::Entry(nullptr, u"k"_s);
        QCOMPARE(Rows(category),
                 (QStringList {u"Titel="_s, u"Typ="_s, u"Geändert am="_s, u"Geändert von="_s, u"Id="_s}));
    }
};

// Only data is checked here, so no widgets are needed.
QTEST_GUILESS_MAIN(TestPropertyRows)
#include "tst_propertyrows.moc"
