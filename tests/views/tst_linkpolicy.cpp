// What a link target is taken for, read as a browser, a Markdown reader and the desktop read it; the
// address a page may link to; and the last door to the desktop, which lets no script through.

#include "views/core/CLinkPolicy.h"
#include "views/core/CShellOpen.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CLinkPolicy::EKind)

class TestLinkPolicy : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        QTest::addColumn<QString>("target");
        // The EKind column only works because of the Q_DECLARE_METATYPE at the top.
        QTest::addColumn<CLinkPolicy::EKind>("kind");
        QTest::addColumn<QString>("scheme");
        // The path is filled only for File and Entry rows; every other row expects an empty
        // QString.
        QTest::addColumn<QString>("path");
        using K = CLinkPolicy::EKind;

        // Scripts in every spelling a browser or a Markdown reader turns into one.
        QTest::newRow("javascript") << u"javascript:alert(document.title)"_s << K::Script << u"javascript"_s
                                    << QString();
        // The scheme comes back lower-cased whatever the spelling, so callers compare against
        // lower-case names only.
        QTest::newRow("mixed case") << u"JaVaScRiPt:alert(1)"_s << K::Script << u"javascript"_s << QString();
        QTest::newRow("blank before") << u" javascript:alert(1)"_s << K::Script << u"javascript"_s << QString();
        // Control characters and blanks at either end are stripped before the scheme is read:
        // \x01, \x1f and the space in front, \x7f and \n behind.
        QTest::newRow("control characters around")
            << u"\x01\x1f javascript:alert(1)\x7f\n"_s << K::Script << u"javascript"_s << QString();
        // A tab, CR or LF inside the scheme is dropped, as a browser's URL parser drops them, so
        // "java\tscript" still reads as javascript.
        QTest::newRow("tab inside") << u"java\tscript:alert(1)"_s << K::Script << u"javascript"_s << QString();
        QTest::newRow("line breaks inside")
            << u"jav\r\nascri\npt:alert(1)"_s << K::Script << u"javascript"_s << QString();
        // HTML character references are decoded before the scheme is read, so &#58; counts as the
        // colon.
        QTest::newRow("colon as a reference")
            << u"javascript&#58;alert(1)"_s << K::Script << u"javascript"_s << QString();
        // A numeric reference is decoded even without its closing semicolon; here &#x3A followed
        // by a blank still counts as a colon.
        QTest::newRow("colon as a hex reference without ;")
            << u"javascript&#x3A alert(1)"_s << K::Script << u"javascript"_s << QString();
        QTest::newRow("colon by name") << u"javascript&colon;alert(1)"_s << K::Script << u"javascript"_s << QString();
        QTest::newRow("tab as a reference")
            << u"java&Tab;script:alert(1)"_s << K::Script << u"javascript"_s << QString();
        // A reference may also stand for a letter of the scheme, not only for the colon.
        QTest::newRow("letter as a reference")
            << u"&#x6A;avascript:alert(1)"_s << K::Script << u"javascript"_s << QString();
        // A leading NUL counts as a control character and is stripped like the others.
        QTest::newRow("NUL before") << QStringLiteral("\0javascript:alert(1)") << K::Script << u"javascript"_s
                                    << QString();
        // A backslash in front of the colon does not hide the scheme.
        QTest::newRow("escaped colon") << u"javascript\\:alert(1)"_s << K::Script << u"javascript"_s << QString();
        QTest::newRow("vbscript") << u"VBScript:MsgBox(1)"_s << K::Script << u"vbscript"_s << QString();
        // A data: URL is classed as Script, because it can carry a whole HTML page with scripts in
        // it.
        QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << K::Script << u"data"_s << QString();
        // Not a scheme for anybody: a control character inside, a look-alike letter or colon.
        QTest::newRow("control character inside") << u"java\x01script:alert(1)"_s << K::None << QString() << QString();
        // The expected None means Classify must not fold the long s to s, which full Unicode case
        // folding would do.
        QTest::newRow("long s") << u"javaſcript:alert(1)"_s << K::None << QString() << QString();
        QTest::newRow("full-width colon") << u"javascript\uff1aalert(1)"_s << K::None << QString() << QString();
        // References are decoded only once: &amp;#58; becomes the text &#58; and not a colon, so
        // there is no scheme.
        QTest::newRow("reference of a reference")
            << u"javascript&amp;#58;alert(1)"_s << K::None << QString() << QString();
        // Two readers, two schemes: trusted by neither.
        QTest::newRow("scheme only after decoding") << u"ssh&#58;//host"_s << K::Other << u"ssh"_s << QString();
        // This is Other even for http, so such a link is never treated as a web address.
        QTest::newRow("web only after decoding") << u"http&#58;//x.org"_s << K::Other << u"http"_s << QString();

        QTest::newRow("http") << u"http://example.org/a"_s << K::Web << u"http"_s << QString();
        QTest::newRow("HTTPS") << u"HTTPS://example.org/"_s << K::Web << u"https"_s << QString();
        // ftp is Web, and no // is needed after the colon.
        QTest::newRow("ftp") << u"FtP:server/datei"_s << K::Web << u"ftp"_s << QString();
        QTest::newRow("www") << u"WWW.example.org/pfad"_s << K::Web << QString() << QString();
        QTest::newRow("www with a port") << u"www.example.org:8080/x"_s << K::Web << QString() << QString();
        // A reference inside the query does not change the kind.
        QTest::newRow("query with references")
            << u"https://example.org/?a=1&amp;b=2"_s << K::Web << u"https"_s << QString();
        QTest::newRow("mailto") << u"MailTo:anna@example.org"_s << K::Mail << u"mailto"_s << QString();
        // For an Entry the path is the text after the colon, kept as written.
        QTest::newRow("entry") << u"zettra:{7A}"_s << K::Entry << u"zettra"_s << u"{7A}"_s;
        QTest::newRow("ssh") << u"ssh://root@host"_s << K::Other << u"ssh"_s << QString();
        QTest::newRow("apt") << u"apt:hello"_s << K::Other << u"apt"_s << QString();
        QTest::newRow("smb") << u"SMB://server/share"_s << K::Other << u"smb"_s << QString();
        QTest::newRow("a protocol handler of Windows")
            << u"ms-msdt:/id PCWDiagnostic"_s << K::Other << u"ms-msdt"_s << QString();
        // view-source is Other even when it wraps a script; only the outer scheme counts.
        QTest::newRow("view-source") << u"view-source:javascript:alert(1)"_s << K::Other << u"view-source"_s
                                     << QString();
        // A relative path has no scheme, so it is None with everything empty.
        QTest::newRow("relative") << u"Anlagen/a.txt"_s << K::None << QString() << QString();
        QTest::newRow("empty") << QString() << K::None << QString() << QString();

        // Files in every spelling, as the paths they name.
        QTest::newRow("file:///") << u"file:///home/anna/run-me.sh"_s << K::File << u"file"_s
                                  << u"/home/anna/run-me.sh"_s;
        // One slash after "file:" gives the same path as three.
        QTest::newRow("FILE:/") << u"FILE:/home/anna/run-me.sh"_s << K::File << u"file"_s << u"/home/anna/run-me.sh"_s;
        // The host localhost is matched in any case and dropped from the path.
        QTest::newRow("localhost") << u"file://LocalHost/home/anna/a.txt"_s << K::File << u"file"_s
                                   << u"/home/anna/a.txt"_s;
        // Percent escapes are decoded as UTF-8; here %20 becomes a blank and %C3%A4 becomes ä.
        QTest::newRow("percent-encoded") << u"file:///home/anna/mein%20Plan%C3%A4.txt"_s << K::File << u"file"_s
                                         << u"/home/anna/mein Planä.txt"_s;
        // A byte that is not valid UTF-8 becomes the lone surrogate 0xDC00 plus the byte, here
        // 0xDC00 + 0xE4 = 0xDCE4, so the original byte can still be recovered.
        QTest::newRow("bytes that are no UTF-8")
            << u"file:///tmp/a%E4.txt"_s << K::File << u"file"_s << (u"/tmp/a"_s + QChar(0xDCE4) + u".txt"_s);
        // The query and fragment are cut off and do not become part of the path.
        QTest::newRow("query and fragment") << u"file:///home/a.txt?x#y"_s << K::File << u"file"_s << u"/home/a.txt"_s;
        // A drive letter in the host position gives a Windows path with backslashes.
        QTest::newRow("drive as host") << u"FILE://C:/Daten/a.txt"_s << K::File << u"file"_s << u"C:\\Daten\\a.txt"_s;
        // The drive letter keeps its case, and escapes after the drive are decoded too.
        QTest::newRow("drive after three slashes")
            << u"file:///c:/Daten/a%20b.txt"_s << K::File << u"file"_s << u"c:\\Daten\\a b.txt"_s;
        // A bar after the drive letter is read as its colon.
        QTest::newRow("drive with a bar")
            << u"file:///C|/Daten/a.txt"_s << K::File << u"file"_s << u"C:\\Daten\\a.txt"_s;
        QTest::newRow("drive with backslashes")
            << u"file:C:\\Daten\\a.txt"_s << K::File << u"file"_s << u"C:\\Daten\\a.txt"_s;
        // Any host other than localhost gives a UNC share path.
        QTest::newRow("share") << u"file://server/share/a.txt"_s << K::File << u"file"_s
                               << u"\\\\server\\share\\a.txt"_s;
        // An empty host followed by a further pair of slashes also names a share.
        QTest::newRow("share behind an empty host")
            << u"file:////server/share/a.txt"_s << K::File << u"file"_s << u"\\\\server\\share\\a.txt"_s;
        // A relative file path keeps its forward slashes and gets no drive.
        QTest::newRow("relative file") << u"file:Anlagen/a.txt"_s << K::File << u"file"_s << u"Anlagen/a.txt"_s;
        // A decoded NUL leaves the kind as File but empties the path, so a caller has nothing to
        // open.
        QTest::newRow("NUL in the path") << u"file:///tmp/a%00.sh"_s << K::File << u"file"_s << QString();
        // A bare drive path is File even though Classify reports the drive letter, lower-cased, as
        // its scheme.
        QTest::newRow("a drive") << u"C:\\Daten\\a.txt"_s << K::File << u"c"_s << u"C:\\Daten\\a.txt"_s;
    }

    void classify()
    {
        QFETCH(QString, target);
        QFETCH(CLinkPolicy::EKind, kind);
        QFETCH(QString, scheme);
        QFETCH(QString, path);
        const CLinkPolicy::SLink link = CLinkPolicy::Classify(target);
        QCOMPARE(link.eKind, kind);
        QCOMPARE(link.strScheme, scheme);
        QCOMPARE(link.strPath, path);
    }

    void pageHref_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("href");
        QTest::newRow("plain") << u"https://example.org/a"_s << u"https://example.org/a"_s;
        // Blanks at either end are trimmed before the address is built.
        QTest::newRow("blanks around") << u" https://example.org/ "_s << u"https://example.org/"_s;
        QTest::newRow("www") << u"www.Example.org/x"_s << u"http://www.example.org/x"_s;
        // Nothing that would end a Markdown link or an attribute early, or leave an escape to a reader.
        QTest::newRow("brackets and quotes")
            << u"https://example.org/a_(b)?q=\"c\"&d='e'"_s << u"https://example.org/a_%28b%29?q=%22c%22&d=%27e%27"_s;
        // After the encoding, the text ")x[y](javascript:…" stays inside this one href; brackets
        // are kept, but the parentheses that would open a second link are encoded.
        QTest::newRow("markdown after a bracket")
            << u"http://a.org/)x[y](javascript:alert(1)"_s << u"http://a.org/%29x[y]%28javascript:alert%281%29"_s;
        // A blank becomes %20 and a backslash becomes %5C, so no reader is left with an escape to
        // interpret.
        QTest::newRow("blank and backslash") << u"https://a.org/x y\\z"_s << u"https://a.org/x%20y%5Cz"_s;
        // mailto is allowed, with blanks in its query encoded.
        QTest::newRow("mail") << u"mailto:anna@example.org?subject=Hallo Welt"_s
                              << u"mailto:anna@example.org?subject=Hallo%20Welt"_s;
        // Every target here must give an empty href: scripts in any spelling, file, ssh and entry
        // links, in-page anchors, relative paths, drive paths and the empty string.
        for (const QString& strTarget :
             {u"javascript:alert(1)"_s, u"java\tscript:alert(1)"_s, u"javascript&#58;alert(1)"_s, u"vbscript:x"_s,
              u"data:text/html,x"_s, u"file:///etc/passwd"_s, u"ssh://host"_s, u"zettra:C1"_s, u"#Kapitel"_s,
              u"../../a.html"_s, u"C:\\a.txt"_s, QString()})
            QTest::addRow("no link: %s", qPrintable(strTarget)) << strTarget << QString();
    }

    void pageHref()
    {
        QFETCH(QString, target);
        QFETCH(QString, href);
        QCOMPARE(CLinkPolicy::PageHref(target), href);
    }

    // Whatever a caller forgot, a script does not reach the desktop.
    void shellRefusesScripts_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("bHandedOn");
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("mixed case") << u"JaVaScRiPt:alert(1)"_s << false;
        QTest::newRow("blank before") << u" javascript:alert(1)"_s << false;
        QTest::newRow("tab inside") << u"java\tscript:alert(1)"_s << false;
        QTest::newRow("vbscript") << u"vbscript:x"_s << false;
        QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << false;
        QTest::newRow("web") << u"https://example.org/"_s << true;
        QTest::newRow("www") << u"www.example.org"_s << true;
        QTest::newRow("mail") << u"mailto:a@b.de"_s << true;
    }

    void shellRefusesScripts()
    {
        QFETCH(QString, target);
        QFETCH(bool, bHandedOn);
        QStringList handedOn;
        // The hook collects what Open would pass to the desktop, so no real program is started
        // during the test.
        CShellOpen::SetHook([&handedOn](const QString& strTarget) { handedOn.append(strTarget); });
        const bool bOpened = CShellOpen::Open(target);
        // The hook captures a local by reference, so it is cleared before that local goes out of
        // scope and before the next row runs.
        CShellOpen::SetHook({});
        // Open returns true exactly when it passed the target on.
        QCOMPARE(bOpened, bHandedOn);
        // The target is passed on unchanged and only once.
        QCOMPARE(handedOn, bHandedOn ? QStringList {target} : QStringList());
    }

    // A "www." word is a web address for the desktop too, whatever follows it: never the scheme of
    // another program, made of its host name.
    void wwwWordsAreWebAddresses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("path") << u"www.example.org/pfad"_s;
        QTest::newRow("port") << u"www.example.org:8080/x"_s;
        QTest::newRow("capitals") << u"WWW.EXAMPLE.ORG"_s;
        QTest::newRow("no port after the colon") << u"www.example.org:x"_s;
        QTest::newRow("a script after the colon") << u"www.javascript:alert(1)"_s;
    }

    void wwwWordsAreWebAddresses()
    {
        QFETCH(QString, target);
        const QUrl url = CShellOpen::UrlOf(target);
        QVERIFY2(url.scheme() == u"http"_s || !url.isValid(), qPrintable(url.toString()));
        // Classify must agree that every one of these words is Web.
        QCOMPARE(CLinkPolicy::Classify(target).eKind, CLinkPolicy::EKind::Web);
    }
};

QTEST_MAIN(TestLinkPolicy)
#include "tst_linkpolicy.moc"
