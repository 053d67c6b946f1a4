// The dialog "Ordnerzuordnung" driven without showing it: adding and removing pairs, which pairs OK
// keeps, and that OK writes the settings only when something changed.

#include "app/core/CSettings.h"
#include "database/jet/NativePath.h"
#include "tests/support/CQtWarnings.h"
#include "views/CPathMapDlg.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Formats each mapping as "windows=linux", in the order the map lists them, so whole maps can be
// compared as string lists.
QStringList PairsOf(const CPathMap& map)
{
    QStringList pairs;
    for (const SPathMapping& mapping : map.Mappings())
        pairs.append(mapping.strWindows + u'=' + mapping.strLinux);
    return pairs;
}
} // namespace

class TestPathMapDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strSettings;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // Any Qt warning during the test makes it fail.
        CQtWarnings::FailOnWarnings();
        static int nFile = 0;
        // The static counter gives each test its own settings file that does not exist yet, so a
        // check that the file exists tells whether this test wrote anything.
        m_strSettings = m_dir.filePath(u"settings%1.ini"_s.arg(++nFile));
        CSettings::UseFile(m_strSettings);
    }
    // UseFile with an empty string ends the use of the test file before the temporary folder is
    // removed.
    void cleanupTestCase() { CSettings::UseFile(QString()); }

    void okWithoutChangeWritesNothing()
    {
        // The bytes of this path are not valid UTF-8, so NativePath has to carry them through
        // decoding and display.
        const QString strLatin1 = NativePath::Decode(QByteArray("/home/anna/B\xfcro"));
        CPathMapDlg dialog(CPathMap({{u"D:\\Zettra"_s, strLatin1}}));
        QCOMPARE(dialog.m_pTable->rowCount(), 1);
        // The table shows the display form of the path, not the stored string.
        QCOMPARE(dialog.m_pTable->item(0, 1)->text(), NativePath::ForDisplay(strLatin1));
        // Adding a row and leaving it half empty is no change either.
        dialog.m_pAdd->click();
        dialog.m_pTable->item(1, 0)->setText(u"E:\\"_s);
        // A row with only one side filled is left out of Map(), so the map still equals the
        // original.
        QCOMPARE(PairsOf(dialog.Map()), QStringList {u"D:\\Zettra="_s + strLatin1});
        dialog.accept();
        QVERIFY(!dialog.Saved());
        // Since nothing changed, accept() writes no settings file at all.
        QVERIFY(!QFileInfo::exists(m_strSettings));
    }

    void addRemoveAndSave()
    {
        CPathMapDlg dialog(CPathMap({{u"D:\\Zettra"_s, u"/home/anna/Zettra"_s}, {u"E:\\Alt"_s, u"/mnt/alt"_s}}));
        // Remove stays disabled until a row is current.
        QVERIFY(!dialog.m_pRemove->isEnabled());
        dialog.m_pAdd->click();
        // The new row becomes the current row, here index 2 after the two existing pairs.
        QCOMPARE(dialog.m_pTable->currentRow(), 2);
        dialog.m_pTable->item(2, 0)->setText(u"\\\\nas\\daten"_s);
        dialog.m_pTable->item(2, 1)->setText(u"/mnt/nas"_s);
        dialog.m_pTable->setCurrentCell(1, 0);
        QVERIFY(dialog.m_pRemove->isEnabled());
        // This removes row 1, the pair for E:\Alt, so the expected list is the first pair followed
        // by the new one.
        dialog.m_pRemove->click();
        const QStringList expected = {u"D:\\Zettra=/home/anna/Zettra"_s, u"\\\\nas\\daten=/mnt/nas"_s};
        QCOMPARE(PairsOf(dialog.Map()), expected);
        dialog.accept();
        QVERIFY(dialog.Saved());
        // The saved map reads back in the same order as the dialog's map.
        QCOMPARE(PairsOf(CPathMap::Load()), expected);
    }

    void cancelKeepsTheSettings()
    {
        QVERIFY(CPathMap({{u"D:\\"_s, u"/mnt/d"_s}}).Save());
        CPathMapDlg dialog(CPathMap::Load());
        dialog.m_pTable->setCurrentCell(0, 0);
        dialog.m_pRemove->click();
        QCOMPARE(dialog.m_pTable->rowCount(), 0);
        // The removal only changed the table; reject() writes nothing, so the saved pair is still
        // there.
        dialog.reject();
        QCOMPARE(PairsOf(CPathMap::Load()), QStringList {u"D:\\=/mnt/d"_s});
    }
};

QTEST_MAIN(TestPathMapDlg)
#include "tst_pathmapdlg.moc"
