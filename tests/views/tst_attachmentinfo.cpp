// The texts and paths of attachments: kinds, names and locations from the stored path, resolving a
// relative, Linux or Windows path (through the folder mapping), the mapping itself and how it is kept in
// the settings, the texts of each kind on a generated database with real files, and which files start
// a program.

#include "app/core/CSettings.h"
#include "database/CAttachment.h"
#include "database/CCardDatabase.h"
#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"
#include "views/core/CAttachmentInfo.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Pairs written as "WINDOWS=LINUX" in the tables.
CPathMap MapOf(const QStringList& pairs)
{
    // Each "WINDOWS=LINUX" string goes through CPathMap::Parse, and any string it rejects is
    // dropped without a trace. A row holding a malformed pair therefore tests a map without that
    // pair: "D:\\=" fails Parse (see parse_data) and leaves the map one pair shorter.
    QList<SPathMapping> mappings;
    for (const QString& strPair : pairs) {
        SPathMapping mapping;
        if (CPathMap::Parse(strPair, mapping))
            mappings.append(mapping);
    }
    return CPathMap(mappings);
}

// Turns each mapping back into "WINDOWS=LINUX" in the order Mappings() returns them, so comparing
// two results as string lists checks both the pairs and their order.
QStringList PairsOf(const CPathMap& map)
{
    QStringList pairs;
    for (const SPathMapping& mapping : map.Mappings())
        pairs.append(mapping.strWindows + u'=' + mapping.strLinux);
    return pairs;
}

// Succeeds only if the file opens, every byte is written, the flush succeeds and chmod sets the
// mode. Flushing here lets a failed write show in the result instead of being lost when the QFile
// closes on return. nMode is an octal permission mask, 0644 by default: owner read-write, group
// and others read.
bool WriteFile(const QString& strPath, const QByteArray& content, int nMode = 0644)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
        && ::chmod(QFile::encodeName(strPath).constData(), mode_t(nMode)) == 0;
}

// The text the attachment info gives for a field it cannot fill; texts() expects it in the name,
// type and location of unresolved targets.
const QString NotFound = u"(nicht gefunden)"_s;

} // namespace

// Every file the tests make, the settings file included, lives in m_dir, which QTemporaryDir
// removes along with the test object.
class TestAttachmentInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points CSettings at a file in m_dir before any slot runs, so the Save and Load calls in
        // the path-map tests read and write only that file. pathMapDamaged switches to another
        // file and then back to this same one.
        CSettings::UseFile(m_dir.filePath(u"settings.ini"_s));
    }
    // Hands CSettings an empty path once every slot has run, before m_dir and the settings file in
    // it go away.
    void cleanupTestCase() { CSettings::UseFile(QString()); }

    // The "zettra:" prefix marks a link in any case, even with nothing after it. One letter before
    // the colon is a drive, so the path is a file. Two or more scheme characters make an address;
    // digits and '+' may follow, but the first must be a letter, so "1a:x" is a file. A colon
    // after a separator, no colon at all, and an empty path all give a file.
    void kindOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");

        // The kinds go into the table as ints, which QTest columns and QFETCH handle without a
        // metatype registered for the enum.
        const int nLink = int(EAttachmentKind::Link);
        const int nUrl = int(EAttachmentKind::Url);
        const int nFile = int(EAttachmentKind::File);
        QTest::newRow("link") << u"zettra:{4711}"_s << nLink;
        QTest::newRow("link in capitals") << u"ZETTRA:abc"_s << nLink;
        QTest::newRow("link, mixed case, no id") << u"Zettra:"_s << nLink;
        QTest::newRow("drive path") << u"C:\\x"_s << nFile;
        QTest::newRow("drive path with slash") << u"c:/x.pdf"_s << nFile;
        QTest::newRow("two-letter scheme") << u"ab:"_s << nUrl;
        QTest::newRow("web") << u"https://example.org/a?b=c"_s << nUrl;
        QTest::newRow("mail") << u"mailto:anna@example.org"_s << nUrl;
        QTest::newRow("file URL") << u"file:///home/anna/a.pdf"_s << nUrl;
        QTest::newRow("scheme with digits and plus") << u"svn+ssh2://host/x"_s << nUrl;
        QTest::newRow("scheme starting with a digit") << u"1a:x"_s << nFile;
        QTest::newRow("UNC") << u"\\\\server\\share\\a.pdf"_s << nFile;
        QTest::newRow("relative") << u"Anlagen\\a.pdf"_s << nFile;
        QTest::newRow("colon after a folder") << u"Anlagen\\a:b"_s << nFile;
        QTest::newRow("prefix without colon") << u"zettra"_s << nFile;
        QTest::newRow("empty") << QString() << nFile;
    }
    void kindOf()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        // Only the path changes from row to row, so each row checks what KindOf makes of that one
        // string.
        const CAttachment attachment(nullptr, u"a"_s, u"e"_s, 1, path, COleDateTime {}, nullptr);
        QCOMPARE(int(AttachmentInfo::KindOf(attachment)), kind);
    }

    // The name is the part after the last separator and the location is the part before it, with
    // separators kept as stored. A drive root keeps its backslash and the Linux root stays "/". A
    // UNC share is the smallest location, and on its own it has no name. A bare name has no
    // location, and one trailing separator is dropped before splitting.
    void nameAndLocation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");

        QTest::newRow("Windows") << u"C:\\Daten\\Bericht.pdf"_s << u"Bericht.pdf"_s << u"C:\\Daten"_s;
        // "C:\\Bericht.pdf" splits at the backslash after the drive. The location keeps that
        // backslash, so it is "C:\\" and not the bare "C:".
        QTest::newRow("drive root keeps its backslash") << u"C:\\Bericht.pdf"_s << u"Bericht.pdf"_s << u"C:\\"_s;
        QTest::newRow("Windows with slashes") << u"C:/Daten/a.txt"_s << u"a.txt"_s << u"C:/Daten"_s;
        QTest::newRow("separators as stored") << u"C:\\Daten/Unter\\a.txt"_s << u"a.txt"_s << u"C:\\Daten/Unter"_s;
        // The empty component between the two backslashes does not reach the location, which ends
        // at "C:\\Daten".
        QTest::newRow("doubled separator") << u"C:\\Daten\\\\a.pdf"_s << u"a.pdf"_s << u"C:\\Daten"_s;
        QTest::newRow("UNC share") << u"\\\\server\\share\\a.pdf"_s << u"a.pdf"_s << u"\\\\server\\share"_s;
        QTest::newRow("UNC folder") << u"\\\\server\\share\\Akten\\a.pdf"_s << u"a.pdf"_s
                                    << u"\\\\server\\share\\Akten"_s;
        QTest::newRow("UNC share alone") << u"\\\\server\\share"_s << QString() << u"\\\\server\\share"_s;
        QTest::newRow("Linux") << u"/home/anna/a b.pdf"_s << u"a b.pdf"_s << u"/home/anna"_s;
        QTest::newRow("Linux root") << u"/a.pdf"_s << u"a.pdf"_s << u"/"_s;
        QTest::newRow("relative") << u"Anlagen\\a.pdf"_s << u"a.pdf"_s << u"Anlagen"_s;
        QTest::newRow("relative upwards") << u"..\\a.pdf"_s << u"a.pdf"_s << u".."_s;
        QTest::newRow("bare name") << u"a.pdf"_s << u"a.pdf"_s << QString();
        QTest::newRow("no extension") << u"C:\\Daten\\LIESMICH"_s << u"LIESMICH"_s << u"C:\\Daten"_s;
        // The trailing backslash goes first, so "C:\\Daten\\" splits like "C:\\Daten": the name is
        // "Daten" and the location is the drive root "C:\\".
        QTest::newRow("trailing separator") << u"C:\\Daten\\"_s << u"Daten"_s << u"C:\\"_s;
        QTest::newRow("drive root") << u"C:\\"_s << QString() << u"C:\\"_s;
        QTest::newRow("rooted") << u"\\Anlagen\\a.pdf"_s << u"a.pdf"_s << u"\\Anlagen"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void nameAndLocation()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, location);
        QCOMPARE(AttachmentInfo::FileName(path), name);
        QCOMPARE(AttachmentInfo::FileLocation(path), location);
    }

    // haveBase marks whether the database has a base-folder property at all; the row without one
    // resolves against the current folder. ok says whether ResolvePath succeeds, and result is
    // compared only when it does.
    void resolvePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("haveBase");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<bool>("ok");
        // A result beginning with "./" is relative to the current folder.
        QTest::addColumn<QString>("result");

        const QStringList zettra = {u"D:\\Zettra=/home/anna/Zettra"_s};
        // The path is 150 + 1 + 150 + 4 = 305 characters, longer than the 260 a classic Windows
        // path allows, so the long rows check that such a path still resolves in full.
        // strLongLinux is the same path with '/', used as the expected result.
        const QString strLong = QString(150, u'x') + u'\\' + QString(150, u'y') + u".pdf"_s;
        const QString strLongLinux = QString(150, u'x') + u'/' + QString(150, u'y') + u".pdf"_s;

        QTest::newRow("relative") << u"Anlagen\\a.pdf"_s << u"/srv/db"_s << true << QStringList() << true
                                  << u"/srv/db/Anlagen/a.pdf"_s;
        QTest::newRow("base with a slash at the end")
            << u"a.pdf"_s << u"/srv/db/"_s << true << QStringList() << true << u"/srv/db/a.pdf"_s;
        // Trace: "." stays in /srv/db, "Anlagen" followed by ".." returns there, and "Bilder" and
        // "." leave /srv/db/Bilder. Adding the name gives /srv/db/Bilder/b.png.
        QTest::newRow("dot and dot-dot") << u".\\Anlagen\\..\\Bilder\\.\\b.png"_s << u"/srv/db"_s << true
                                         << QStringList() << true << u"/srv/db/Bilder/b.png"_s;
        // Two ".." steps from /srv/db reach /srv and then the root, so the file lands at /x.pdf.
        QTest::newRow("above the base") << u"..\\..\\x.pdf"_s << u"/srv/db"_s << true << QStringList() << true
                                        << u"/x.pdf"_s;
        // resolvePath replaces the "./" in the expected result with the current folder. A relative
        // base such as "db" in the next row is likewise placed under the current folder.
        QTest::newRow("no property: current folder")
            << u"Anlagen\\a.pdf"_s << QString() << false << QStringList() << true << u"./Anlagen/a.pdf"_s;
        QTest::newRow("relative base: current folder")
            << u"a.pdf"_s << u"db"_s << true << QStringList() << true << u"./db/a.pdf"_s;
        // A Windows base has to be mapped itself. "D:\\Zettra\\Daten" maps through "D:\\Zettra" to
        // /home/anna/Zettra/Daten, and the relative path is appended with its backslashes turned
        // into slashes.
        QTest::newRow("Windows base, mapped") << u"Anlagen\\a.pdf"_s << u"D:\\Zettra\\Daten"_s << true << zettra << true
                                              << u"/home/anna/Zettra/Daten/Anlagen/a.pdf"_s;
        // An unmapped drive, like an empty map in the next row, gives a Windows base no Linux
        // place, so resolving fails.
        QTest::newRow("Windows base, unmapped")
            << u"Anlagen\\a.pdf"_s << u"E:\\Daten"_s << true << zettra << false << QString();
        QTest::newRow("Windows base, no mapping at all")
            << u"a.pdf"_s << u"D:\\Zettra"_s << true << QStringList() << false << QString();
        // The UNC base matches the mapping although its server and share differ in case.
        QTest::newRow("UNC base, mapped")
            << u"a.pdf"_s << u"\\\\nas\\daten\\Zettra"_s << true << QStringList {u"\\\\NAS\\Daten=/mnt/nas"_s} << true
            << u"/mnt/nas/Zettra/a.pdf"_s;
        // A Linux absolute path is returned unchanged whatever the base. Its backslash is kept as
        // part of the file name and is not read as a separator.
        QTest::newRow("Linux absolute as it stands") << u"/home/anna/a\\b.pdf"_s << u"E:\\unmapped"_s << true
                                                     << QStringList() << true << u"/home/anna/a\\b.pdf"_s;
        // An absolute Windows path is mapped on its own; the Linux base plays no part.
        QTest::newRow("Windows absolute, mapped") << u"D:\\Zettra\\Anlagen\\a.pdf"_s << u"/srv/db"_s << true << zettra
                                                  << true << u"/home/anna/Zettra/Anlagen/a.pdf"_s;
        // A lower-case drive and folder, slashes and a ".." are all accepted. The result takes the
        // mapping's own spelling "/home/anna/Zettra", and ".." removes "Anlagen".
        QTest::newRow("Windows absolute with dot-dot") << u"d:/zettra/Anlagen/../b.pdf"_s << u"/srv/db"_s << true
                                                       << zettra << true << u"/home/anna/Zettra/b.pdf"_s;
        QTest::newRow("Windows absolute, unmapped")
            << u"E:\\Anlagen\\a.pdf"_s << u"/srv/db"_s << true << zettra << false << QString();
        QTest::newRow("UNC, mapped") << u"\\\\server\\share\\Anlagen\\a.pdf"_s << u"/srv/db"_s << true
                                     << QStringList {u"\\\\server\\share=/mnt/share"_s} << true
                                     << u"/mnt/share/Anlagen/a.pdf"_s;
        // A path rooted with a single backslash takes the drive of the base, here D:, and is then
        // mapped through "D:". With a Linux base there is no drive to take, so the next row fails.
        QTest::newRow("rooted, on the base's drive")
            << u"\\Anlagen\\a.pdf"_s << u"D:\\Zettra"_s << true << QStringList {u"D:=/mnt/d"_s} << true
            << u"/mnt/d/Anlagen/a.pdf"_s;
        QTest::newRow("rooted, Linux base")
            << u"\\Anlagen\\a.pdf"_s << u"/srv/db"_s << true << QStringList() << false << QString();
        // A drive letter with no separator after it is refused, even with "C:" mapped.
        QTest::newRow("drive-relative") << u"C:a.pdf"_s << u"/srv/db"_s << true << QStringList {u"C:=/mnt/c"_s} << false
                                        << QString();
        QTest::newRow("empty") << QString() << u"/srv/db"_s << true << QStringList() << false << QString();
        QTest::newRow("long relative") << u"Anlagen\\"_s + strLong << u"/srv/db"_s << true << QStringList() << true
                                       << u"/srv/db/Anlagen/"_s + strLongLinux;
        QTest::newRow("long Windows absolute") << u"D:\\Zettra\\"_s + strLong << u"/srv/db"_s << true << zettra << true
                                               << u"/home/anna/Zettra/"_s + strLongLinux;
        // The "\\\\?\\" long-path prefix is stripped before mapping, so the result equals the one
        // for the same path without it.
        QTest::newRow("long-path prefix") << u"\\\\?\\D:\\Zettra\\"_s + strLong << u"/srv/db"_s << true << zettra
                                          << true << u"/home/anna/Zettra/"_s + strLongLinux;
    }
    void resolvePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(bool, haveBase);
        QFETCH(QStringList, pairs);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        // Expands a relative expected result: "./db/a.pdf" loses its first character and becomes
        // QDir::currentPath() + "/db/a.pdf".
        if (result.startsWith(u"./"_s))
            result = QDir::currentPath() + result.mid(1);
        // Seeded so the last comparison can check that a failing ResolvePath leaves its output
        // argument as it was.
        QString strOut = u"unchanged"_s;
        QCOMPARE(AttachmentInfo::ResolvePath(path, base, haveBase, MapOf(pairs), strOut), ok);
        QCOMPARE(strOut, ok ? result : u"unchanged"_s);
    }

    // Map matches the Windows folder against the start of the path, ignoring case, treating '/'
    // and '\\' alike, and only at whole components. The longest matching folder wins whatever the
    // order of the pairs. The rest of the path is appended to the Linux folder with slashes, and
    // no match gives a null QString.
    void map_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");

        const QStringList zettra = {u"D:\\Zettra=/home/anna/Zettra"_s};
        QTest::newRow("below the folder")
            << zettra << u"D:\\Zettra\\Anlagen\\a.pdf"_s << u"/home/anna/Zettra/Anlagen/a.pdf"_s;
        QTest::newRow("the folder itself") << zettra << u"D:\\Zettra"_s << u"/home/anna/Zettra"_s;
        QTest::newRow("case ignored") << zettra << u"d:\\ZETTRA\\Anlagen\\A.pdf"_s
                                      << u"/home/anna/Zettra/Anlagen/A.pdf"_s;
        QTest::newRow("slashes") << zettra << u"D:/Zettra/a.pdf"_s << u"/home/anna/Zettra/a.pdf"_s;
        // "D:\\ZettraX" begins with the characters of "D:\\Zettra" but not with that folder, so it
        // stays unmapped.
        QTest::newRow("whole components only") << zettra << u"D:\\ZettraX\\a.pdf"_s << QString();
        QTest::newRow("other drive") << zettra << u"E:\\Zettra\\a.pdf"_s << QString();
        QTest::newRow("shorter than the folder") << zettra << u"D:\\Zett"_s << QString();
        // The Windows side's two trailing backslashes and the Linux side's trailing slash are
        // trimmed, so the join puts exactly one slash between folder and rest.
        QTest::newRow("separators at the ends ignored") << QStringList {u"D:\\Zettra\\\\=/home/anna/Zettra/"_s}
                                                        << u"D:\\Zettra\\a.pdf"_s << u"/home/anna/Zettra/a.pdf"_s;
        QTest::newRow("longest folder wins, either order")
            << QStringList {u"D:\\Zettra\\Bilder=/mnt/bilder"_s, u"D:\\Zettra=/home/anna/Zettra"_s, u"D:\\=/mnt/d"_s}
            << u"D:\\Zettra\\Bilder\\b.png"_s << u"/mnt/bilder/b.png"_s;
        QTest::newRow("longest folder wins, other order")
            << QStringList {u"D:\\=/mnt/d"_s, u"D:\\Zettra=/home/anna/Zettra"_s, u"D:\\Zettra\\Bilder=/mnt/bilder"_s}
            << u"D:\\Zettra\\Bilder\\b.png"_s << u"/mnt/bilder/b.png"_s;
        // "D:\\Zettra\\a.pdf" is not under the Bilder folder, so the shorter "D:" pair maps it and
        // the whole rest "Zettra\\a.pdf" follows /mnt/d.
        QTest::newRow("shorter folder for the rest")
            << QStringList {u"D:\\Zettra\\Bilder=/mnt/bilder"_s, u"D:=/mnt/d"_s} << u"D:\\Zettra\\a.pdf"_s
            << u"/mnt/d/Zettra/a.pdf"_s;
        // With "/" as the Linux side, the rest is joined without a doubled slash, giving
        // "/a/b.pdf".
        QTest::newRow("drive to the root folder") << QStringList {u"D:=/"_s} << u"D:\\a\\b.pdf"_s << u"/a/b.pdf"_s;
        QTest::newRow("UNC") << QStringList {u"\\\\server\\share=/mnt/share"_s} << u"\\\\SERVER\\Share\\x\\a.pdf"_s
                             << u"/mnt/share/x/a.pdf"_s;
        QTest::newRow("UNC, other server")
            << QStringList {u"\\\\server\\share=/mnt/share"_s} << u"\\\\server2\\share\\a.pdf"_s << QString();
        QTest::newRow("UNC with slashes")
            << QStringList {u"//server/share=/mnt/share"_s} << u"\\\\server\\share\\a.pdf"_s << u"/mnt/share/a.pdf"_s;
        // The "\\\\?\\UNC\\" long-path form is read as the UNC path "\\\\server\\share\\a.pdf".
        QTest::newRow("UNC long-path prefix") << QStringList {u"\\\\server\\share=/mnt/share"_s}
                                              << u"\\\\?\\UNC\\server\\share\\a.pdf"_s << u"/mnt/share/a.pdf"_s;
        // "\\\\D" names a UNC server called D, which a drive path on D: never matches.
        QTest::newRow("drive is no UNC") << QStringList {u"\\\\D=/mnt/x"_s} << u"D:\\a.pdf"_s << QString();
        QTest::newRow("no pairs") << QStringList() << u"D:\\Zettra\\a.pdf"_s << QString();
    }
    void map()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(MapOf(pairs).Map(path), result);
    }

    // Parse splits at the first '=' only and needs text on both sides of it.
    void parse_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("windowsFolder");
        QTest::addColumn<QString>("linuxFolder");

        QTest::newRow("pair") << u"D:\\Zettra=/home/anna/Zettra"_s << true << u"D:\\Zettra"_s << u"/home/anna/Zettra"_s;
        QTest::newRow("split at the first =") << u"D:\\a=/b=c"_s << true << u"D:\\a"_s << u"/b=c"_s;
        QTest::newRow("no Windows folder") << u"=/home"_s << false << QString() << QString();
        QTest::newRow("no Linux folder") << u"D:\\="_s << false << QString() << QString();
        QTest::newRow("no =") << u"D:\\Zettra"_s << false << QString() << QString();
    }
    void parse()
    {
        QFETCH(QString, argument);
        QFETCH(bool, ok);
        QFETCH(QString, windowsFolder);
        QFETCH(QString, linuxFolder);
        SPathMapping mapping;
        QCOMPARE(CPathMap::Parse(argument, mapping), ok);
        // After a failed Parse the mapping's fields are not checked, so no row depends on what
        // Parse leaves in them.
        if (ok) {
            QCOMPARE(mapping.strWindows, windowsFolder);
            QCOMPARE(mapping.strLinux, linuxFolder);
        }
    }

    // Every pair comes back as it went in: a Linux folder that is no UTF-8 with its bytes, and the
    // characters the stored form itself uses; an empty map leaves nothing behind.
    void pathMapRoundTrip()
    {
        // The decoded folder is not plain in NativePath's sense, as the next line confirms, so the
        // round trip covers the stored form that keeps raw bytes.
        const QString strLatin1 = NativePath::Decode(QByteArray("/home/anna/B\xfcro 100%"));
        QVERIFY(!NativePath::IsPlain(strLatin1));
        // The second pair's Windows folder holds '=', a literal "%41", a comma, quotes and a
        // non-ASCII letter. The third pair's Linux folder holds ';' and '#'. Every character that
        // the stored value or the ini format treats specially has to come back unchanged.
        const CPathMap map({{u"D:\\Zettra"_s, u"/home/anna/Zettra"_s},
                            {u"\\\\nas\\Bü=ro%41, \"x\""_s, strLatin1},
                            {u"E:\\"_s, u"/mnt/e;#x"_s}});
        QVERIFY(map.Save());
        const CPathMap loaded = CPathMap::Load();
        QCOMPARE(PairsOf(loaded), PairsOf(map));
        // A string comparison could pass even if the bytes had changed, so the Linux folder is
        // encoded again and must give exactly the bytes it started from.
        QCOMPARE(NativePath::Encode(loaded.Mappings().at(1).strLinux), QByteArray("/home/anna/B\xfcro 100%"));

        // Saving an empty map removes the key rather than storing an empty value, and loading then
        // yields an empty map.
        QVERIFY(CPathMap().Save());
        QVERIFY(!CSettings().Contains(u"Attachments"_s, u"PathMap"_s));
        QVERIFY(CPathMap::Load().IsEmpty());
    }

    // A stored value edited by hand or cut short: each damaged pair is skipped, the others stay.
    void pathMapDamaged_data()
    {
        // line is one raw line of the ini file, with doubled backslashes because the ini format
        // escapes a backslash. pairs is what Load keeps, in the form PairsOf gives.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("pairs");

        const QString strGood = u"D:\\a=/a"_s;
        // Each damaged item is dropped on its own: text with no '=', an empty side, and a bare
        // second '=' (which Parse alone accepts). So are a percent escape cut short, one that is
        // not hex, one giving a zero character, and the %FF item. The last item's "%2F" is a valid
        // escape for '/', which is why its Linux side comes back as "//b".
        QTest::newRow("good ones around damaged ones")
            << QByteArray("PathMap=D:\\\\a=/a, no pair, =/x, D:\\\\b=, D:\\\\c=/c=d, D:\\\\%4=/x, D:\\\\%zz=/x, "
                          "D:%FF=/x, D:\\\\%00=/x, E:\\\\b=/%2Fb")
            << QStringList {strGood, u"E:\\b=//b"_s};
        QTest::newRow("one pair") << QByteArray("PathMap=D:\\\\a=/a") << QStringList {strGood};
        // A non-ASCII letter written raw rather than escaped damages only the first item; the good
        // pair after it is kept.
        QTest::newRow("raw non-ASCII") << QByteArray("PathMap=D:\\\\\xc3\xa4=/x, D:\\\\a=/a") << QStringList {strGood};
        // A byte array, a number, a truncated variant or an empty value is not a list of pairs,
        // and each gives an empty map rather than an error.
        QTest::newRow("bytes, not a list") << QByteArray("PathMap=@ByteArray(D:\\\\a=/a)") << QStringList();
        QTest::newRow("a number") << QByteArray("PathMap=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << QStringList();
        QTest::newRow("broken variant") << QByteArray("PathMap=@Variant(\\0\\0)") << QStringList();
        QTest::newRow("empty") << QByteArray("PathMap=") << QStringList();
    }
    void pathMapDamaged()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, pairs);
        const QString strFile = m_dir.filePath(u"damaged.ini"_s);
        // The group "Attachments" and the key "PathMap" are the ones pathMapRoundTrip finds with
        // CSettings::Contains.
        QVERIFY(WriteFile(strFile, "[Attachments]\n" + line + '\n'));
        CSettings::UseFile(strFile);
        const CPathMap loaded = CPathMap::Load();
        // Switches back before comparing, because a failed QCOMPARE returns from the slot and
        // would leave later slots on the damaged file.
        CSettings::UseFile(m_dir.filePath(u"settings.ini"_s));
        QCOMPARE(PairsOf(loaded), pairs);
    }

    void texts();
    void textsInFolderThatIsNoUtf8();

    // A file counts as a program if any execute bit is set. It also counts if its name or its
    // content marks it as a script, launcher or executable, even with no execute bit. Text, PDF
    // and text without an extension do not count.
    void isProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("program");

        QTest::newRow("script with +x") << u"run.sh"_s << QByteArray("#!/bin/sh\necho hi\n") << 0755 << true;
        // Mode 0641 means owner read-write, group read, and execute for others only; one execute
        // bit anywhere is enough.
        QTest::newRow("any file with +x for others only") << u"daten.txt"_s << QByteArray("Text\n") << 0641 << true;
        QTest::newRow("script without +x") << u"run.sh"_s << QByteArray("#!/bin/sh\necho hi\n") << 0644 << true;
        QTest::newRow("script without extension") << u"starten"_s << QByteArray("#!/bin/sh\necho hi\n") << 0644 << true;
        QTest::newRow("desktop launcher")
            << u"start.desktop"_s << QByteArray("[Desktop Entry]\nType=Application\nExec=xterm\nName=x\n") << 0644
            << true;
        // Not named among the program types, but a kind of executable in the MIME database.
        QTest::newRow("awk script") << u"zaehlen.awk"_s << QByteArray("#!/usr/bin/awk -f\n{ n++ }\n") << 0644 << true;
        // A .py file counts even without a first line naming an interpreter and without execute
        // bits.
        QTest::newRow("Python") << u"tool.py"_s << QByteArray("print(1)\n") << 0644 << true;
        QTest::newRow("Windows program") << u"setup.exe"_s << QByteArray("MZ\x90\0\x03", 5) << 0644 << true;
        QTest::newRow("plain text") << u"notiz.txt"_s << QByteArray("Nur Text.\n") << 0644 << false;
        QTest::newRow("PDF") << u"bericht.pdf"_s << QByteArray("%PDF-1.4\n%%EOF\n") << 0644 << false;
        // LIESMICH has no extension and holds plain text, so neither its name nor its content
        // makes it a program.
        QTest::newRow("text without extension") << u"LIESMICH"_s << QByteArray("Nur Text.\n") << 0644 << false;
    }
    void isProgram()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(bool, program);
        // Each row gets its own folder named after its data tag, with spaces turned into
        // underscores. The two rows that both write "run.sh" therefore do not share a file, as in
        // "prog-script_with_+x/run.sh".
        const QString strPath =
            m_dir.filePath(u"prog-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u'/' + name);
        QVERIFY(QDir().mkpath(QFileInfo(strPath).path()));
        QVERIFY(WriteFile(strPath, content, mode));
        QCOMPARE(AttachmentInfo::IsProgram(strPath), program);
    }
    // A folder, a path to nothing and an empty path are all refused.
    void isProgramNotAFile()
    {
        const QString strFolder = m_dir.filePath(u"ordner"_s);
        QVERIFY(QDir().mkpath(strFolder));
        QVERIFY(!AttachmentInfo::IsProgram(strFolder));
        QVERIFY(!AttachmentInfo::IsProgram(m_dir.filePath(u"fehlt.sh"_s)));
        QVERIFY(!AttachmentInfo::IsProgram(QString()));
    }
};

// The three columns of every kind on a generated database, with real files beside it.
void TestAttachmentInfo::texts()
{
    // The database and its Anlagen folder sit in strDbDir, and strMapped plays D:\Zettra through
    // the map given below. bericht.pdf and LIESMICH exist; fehlt.pdf does not.
    const QString strDbDir = m_dir.filePath(u"texts"_s);
    const QString strMapped = m_dir.filePath(u"mapped"_s);
    QVERIFY(QDir().mkpath(strDbDir + u"/Anlagen"_s));
    QVERIFY(QDir().mkpath(strMapped));
    QVERIFY(WriteFile(strDbDir + u"/Anlagen/bericht.pdf"_s, "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n"));
    QVERIFY(WriteFile(strMapped + u"/notiz.txt"_s, "Eine Notiz.\n"));
    QVERIFY(WriteFile(strDbDir + u"/Anlagen/LIESMICH"_s, "Text ohne Endung.\n"));

    // Card "W" hangs under a folder id that is never created, which makes it an orphan. The empty
    // BaseDir makes relative paths resolve against the database's folder. The l* ids are links (to
    // a card, a folder with an upper-case prefix, the root, the orphan, and an unknown id), u1 is
    // a web address and the f* ids are files.
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Folder(u"F"_s, u"R"_s, u"Projekte"_s)
        .Card(u"C"_s, u"F"_s, u"Angebot"_s)
        .Card(u"W"_s, u"missing"_s, u"Waise"_s)
        .Property(u"BaseDir"_s, QString())
        .Attachment({u"l1"_s, u"C"_s, 1, u"zettra:C"_s, {}, {}})
        .Attachment({u"l2"_s, u"C"_s, 2, u"ZETTRA:F"_s, {}, {}})
        .Attachment({u"l3"_s, u"C"_s, 3, u"zettra:R"_s, {}, {}})
        .Attachment({u"l4"_s, u"C"_s, 4, u"zettra:W"_s, {}, {}})
        .Attachment({u"l5"_s, u"C"_s, 5, u"zettra:gone"_s, {}, {}})
        .Attachment({u"u1"_s, u"C"_s, 6, u"https://example.org/x"_s, {}, {}})
        .Attachment({u"f1"_s, u"C"_s, 7, u"Anlagen\\bericht.pdf"_s, {}, {}})
        .Attachment({u"f2"_s, u"C"_s, 8, u"Anlagen\\fehlt.pdf"_s, {}, {}})
        .Attachment({u"f3"_s, u"C"_s, 9, u"D:\\Zettra\\notiz.txt"_s, {}, {}})
        .Attachment({u"f4"_s, u"C"_s, 10, u"E:\\Zettra\\notiz.txt"_s, {}, {}})
        .Attachment({u"f5"_s, u"C"_s, 11, u"Anlagen"_s, {}, {}})
        .Attachment({u"f6"_s, u"C"_s, 12, u"Anlagen\\LIESMICH"_s, {}, {}});
    const QString strDb = strDbDir + u"/karten.zdb"_s;
    QVERIFY(db.Write(strDb));
    // Its messages must be empty at the end, so resolving these attachments, the missing ones
    // included, reports nothing.
    CRecordingSinks sinks;
    CCardDatabase database;
    QVERIFY(database.Open(strDb));

    // Only D:\Zettra is mapped, so f4 on E: cannot be resolved.
    CAttachmentTexts texts(&database, CPathMap({{u"D:\\Zettra"_s, strMapped}}));
    auto of = [&](const QString& strId) {
        return texts.Of(*database.FindAttachment(strId));
    };
    // A link shows its target's title, "Karte" or "Ordner", and the parent folder's title, which
    // is empty for the root and the orphan. An unknown link gives NotFound in all three columns
    // but keeps its id as target. A missing file keeps its name and location from the stored path;
    // its target is the resolved path, or empty when it cannot be mapped, as for f4.
    struct SRow
    {
        const char* pId;
        EAttachmentKind eKind;
        QString strName;
        QString strType;
        QString strLocation;
        QString strTarget;
        bool bFound;
    };
    // Expected file targets are built from the cleaned folder path, the form the resolved targets
    // are compared in.
    const QString strDir = QDir::cleanPath(strDbDir);
    const QList<SRow> rows = {
        {"l1", EAttachmentKind::Link, u"Angebot"_s, u"Karte"_s, u"Projekte"_s, u"C"_s, true},
        {"l2", EAttachmentKind::Link, u"Projekte"_s, u"Ordner"_s, u"Wurzel"_s, u"F"_s, true},
        {"l3", EAttachmentKind::Link, u"Wurzel"_s, u"Ordner"_s, QString(), u"R"_s, true},
        {"l4", EAttachmentKind::Link, u"Waise"_s, u"Karte"_s, QString(), u"W"_s, true},
        {"l5", EAttachmentKind::Link, NotFound, NotFound, NotFound, u"gone"_s, false},
        {"f2", EAttachmentKind::File, u"fehlt.pdf"_s, NotFound, u"Anlagen"_s, strDir + u"/Anlagen/fehlt.pdf"_s, false},
        {"f4", EAttachmentKind::File, u"notiz.txt"_s, NotFound, u"E:\\Zettra"_s, QString(), false},
    };
    for (const SRow& row : rows) {
        const CAttachmentTexts::STexts got = of(QString::fromLatin1(row.pId));
        QVERIFY2(got.eKind == row.eKind, row.pId);
        QCOMPARE(got.strName, row.strName);
        QCOMPARE(got.strType, row.strType);
        QCOMPARE(got.strLocation, row.strLocation);
        QCOMPARE(got.strTarget, row.strTarget);
        QCOMPARE(got.bFound, row.bFound);
        // None of these rows has a MIME type, whether the target was found or not.
        QCOMPARE(got.strMimeType, QString());
    }

    // A web address gets the MIME type application/x-mswinurl, and its type text is that type's
    // comment from the MIME database. Its name is the address itself; its location and target stay
    // empty.
    const QMimeDatabase mimeDb;
    const CAttachmentTexts::STexts url = of(u"u1"_s);
    QVERIFY(url.eKind == EAttachmentKind::Url);
    QCOMPARE(url.strName, u"https://example.org/x"_s);
    QCOMPARE(url.strMimeType, u"application/x-mswinurl"_s);
    QVERIFY(!url.strType.isEmpty());
    QCOMPARE(url.strType, mimeDb.mimeTypeForName(url.strMimeType).comment());
    QCOMPARE(url.strLocation, QString());
    QCOMPARE(url.strTarget, QString());

    // Files that exist: the type of their content, relative to the database's folder (empty "BaseDir")
    // or through the mapping.
    const struct
    {
        const char* pId;
        QString strTarget;
        QString strMimeType;
        QString strName;
    } found[] = {
        {"f1", strDir + u"/Anlagen/bericht.pdf"_s, u"application/pdf"_s, u"bericht.pdf"_s},
        {"f3", QDir::cleanPath(strMapped) + u"/notiz.txt"_s, u"text/plain"_s, u"notiz.txt"_s},
        {"f5", strDir + u"/Anlagen"_s, u"inode/directory"_s, u"Anlagen"_s},
        // The list names types by extension alone, as the shell does; no extension is plain data.
        {"f6", strDir + u"/Anlagen/LIESMICH"_s, u"application/octet-stream"_s, u"LIESMICH"_s},
    };
    // For every found file the type text must equal TypeName of its MIME type, so the list and
    // TypeName agree.
    for (const auto& file : found) {
        const CAttachmentTexts::STexts got = of(QString::fromLatin1(file.pId));
        QVERIFY2(got.eKind == EAttachmentKind::File && got.bFound, file.pId);
        QCOMPARE(got.strName, file.strName);
        QCOMPARE(got.strTarget, file.strTarget);
        QCOMPARE(got.strMimeType, file.strMimeType);
        QVERIFY(!got.strType.isEmpty() && got.strType != NotFound);
        QCOMPARE(got.strType, texts.TypeName(file.strMimeType));
    }
    QVERIFY(sinks.messages.isEmpty());
}

// A database in a folder whose name is no UTF-8: the base folder comes from the database's own path
// and must still find the file beside it.
void TestAttachmentInfo::textsInFolderThatIsNoUtf8()
{
    // The folder name is built from raw bytes. strFolder is its QString form from
    // NativePath::Decode, and it is the only form the code under test is handed.
    const QByteArray baFolder = QFile::encodeName(m_dir.path()) + "/Akten-B\xfcro";
    const QString strFolder = NativePath::Decode(baFolder);
    // Created with ::mkdir on the bytes, so no Qt path conversion takes part in making it.
    QVERIFY(::mkdir(baFolder.constData(), 0755) == 0);
    // QTemporaryDir cannot remove a name that is no UTF-8; it goes here.
    const auto removeFolder = qScopeGuard([&baFolder] {
        ::unlink(QByteArray(baFolder + "/k.zdb").constData());
        ::unlink(QByteArray(baFolder + "/notiz.txt").constData());
        ::rmdir(baFolder.constData());
    });
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Property(u"BaseDir"_s, QString())
        .Attachment({u"a"_s, u"R"_s, 1, u".\\notiz.txt"_s, {}, {}});
    // The database is written under a plain name and then moved into the folder with ::rename on
    // bytes, and the note goes the same way. The builder and QFile therefore never handle the
    // unusual name.
    const QString strPlain = m_dir.filePath(u"plain.zdb"_s);
    QVERIFY(db.Write(strPlain));
    QVERIFY(::rename(QFile::encodeName(strPlain).constData(), QByteArray(baFolder + "/k.zdb").constData()) == 0);
    QFile note(m_dir.filePath(u"note.txt"_s));
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("Text\n") == 5);
    note.close();
    QVERIFY(::rename(QFile::encodeName(note.fileName()).constData(), QByteArray(baFolder + "/notiz.txt").constData())
            == 0);

    CRecordingSinks sinks;
    CCardDatabase database;
    // Open gets only the decoded path, and with BaseDir empty the base folder for ".\\notiz.txt"
    // comes from it.
    QVERIFY(database.Open(strFolder + u"/k.zdb"_s));
    CAttachmentTexts texts(&database, CPathMap());
    const CAttachmentTexts::STexts got = texts.Of(*database.FindAttachment(u"a"_s));
    // Encoded back to bytes, the target must equal the real file's bytes, so the folder name has
    // to survive Decode, base-folder resolution and Encode.
    QCOMPARE(NativePath::Encode(got.strTarget), baFolder + "/notiz.txt");
    QVERIFY(got.bFound);
    QCOMPARE(got.strMimeType, u"text/plain"_s);
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAttachmentInfo)
#include "tst_attachmentinfo.moc"
