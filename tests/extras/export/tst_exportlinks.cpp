// Where the pages of an export may lead: a table of link targets, each one the target of a link in a
// card's text, an attachment of that card and the card's title, exported to HTML and to Markdown. Web
// and mail addresses stay links (in a spelling no reader takes apart), the pages' own links stay, and
// everything else (scripts in any spelling, files, other programs' addresses) is text. The Markdown is
// read back by a Markdown reader, the HTML parsed; both ways of writing a card agree; and a browser
// clicks every link of a page full of scripts.

#include "database/CCardDatabase.h"
#include "database/rtf/CRtfReader.h"
#include "database/rtf/RtfParagraphs.h"
#include "extras/export/core/CExporter.h"
#include "extras/export/core/ExportPages.h"
#include "tests/support/CCardDbBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

struct SScheme
{
    const char* pszName;
    // The target as the database holds it, and as a field instruction of RTF writes it.
    QString strTarget;
    QByteArray rtf;
    // What a page links to for it; empty: the page shows it as text.
    QString strHref;
    // An attachment without a scheme is a file, even one that begins with "www.".
    bool bFileAttachment = false;
};

// The scripts post a message to the page that holds them, which a browser test listens for.
const QList<SScheme>& Schemes()
{
    static const QList<SScheme> schemes = {
        {"javascript", u"javascript:top.postMessage('js','*')"_s, "javascript:top.postMessage('js','*')", {}},
        {"mixed case", u"JaVaScRiPt:top.postMessage('case','*')"_s, "JaVaScRiPt:top.postMessage('case','*')", {}},
        {"blank before", u" javascript:top.postMessage('blank','*')"_s, " javascript:top.postMessage('blank','*')", {}},
        {"control character before",
         u"\x01javascript:top.postMessage('ctrl','*')"_s,
         "\\'01javascript:top.postMessage('ctrl','*')",
         {}},
        {"tab inside", u"java\tscript:top.postMessage('tab','*')"_s, "java\\tab script:top.postMessage('tab','*')", {}},
        {"colon as a reference",
         u"javascript&#58;top.postMessage('ref','*')"_s,
         "javascript&#58;top.postMessage('ref','*')",
         {}},
        {"vbscript", u"vbscript:msgbox(1)"_s, "vbscript:msgbox(1)", {}},
        {"data",
         u"data:text/html,<script>top.postMessage('data','*')</script>"_s,
         "data:text/html,<script>top.postMessage('data','*')</script>",
         {}},
        {"ssh", u"ssh://root@host"_s, "ssh://root@host", {}},
        {"apt", u"apt:hello"_s, "apt:hello", {}},
        {"smb", u"smb://server/share"_s, "smb://server/share", {}},
        {"file", u"file:///home/anna/run-me.sh"_s, "file:///home/anna/run-me.sh", {}},
        {"FILE:/", u"FILE:/home/anna/run-me.sh"_s, "FILE:/home/anna/run-me.sh", {}},
        {"file with a drive", u"FILE://C:/Daten/a.txt"_s, "FILE://C:/Daten/a.txt", {}},
        {"file on a share", u"file://server/share/a.txt"_s, "file://server/share/a.txt", {}},
        {"entry", u"zettra:L1"_s, "zettra:L1", {}},
        {"http", u"http://example.org/a"_s, "http://example.org/a", u"http://example.org/a"_s},
        {"https with brackets", u"https://example.org/wiki/A_(B)"_s, "https://example.org/wiki/A_(B)",
         u"https://example.org/wiki/A_%28B%29"_s},
        {"mailto", u"mailto:anna@example.org"_s, "mailto:anna@example.org", u"mailto:anna@example.org"_s},
        {"www", u"www.example.org/x"_s, "www.example.org/x", u"http://www.example.org/x"_s, true},
    };
    return schemes;
}

const QString LinkText = u"Verweis"_s;

QByteArray CardRtf(const QByteArray& target, bool bColoured)
{
    const QByteArray colour = bColoured ? "\\cf1 " : "";
    return "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}" + colour + "vor {\\field{\\*\\fldinst HYPERLINK \""
        + target + "\"}{\\fldrslt " + colour + LinkText.toLatin1() + "}} nach\\par}";
}

QString CardId(qsizetype nRow)
{
    return u"L"_s + QString::number(nRow);
}

QString FolderId(qsizetype nRow)
{
    return u"T"_s + QString::number(nRow);
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page of an entry, found by the id it carries.
QString PageOf(const QString& strFolder, const QString& strId, bool bHtml)
{
    const QByteArray needle = bHtml ? QByteArray("<meta name=\"zettra-id\" content=\"" + strId.toUtf8() + "\" />")
                                    : QByteArray("---\nid: \"" + strId.toUtf8() + "\"\n");
    QDirIterator it(strFolder, {bHtml ? u"*.html"_s : u"*.md"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        if (ReadAll(strPath).contains(needle))
            return strPath;
    }
    return {};
}

struct SAnchor
{
    QString strHref;
    QString strText;
};

// The links and the text of a piece of HTML, as a parser of XML reads them (character references
// decoded, as a browser decodes them).
void ParseHtml(const QByteArray& html, QList<SAnchor>& anchors, QString& strText, QString& strHeading)
{
    QXmlStreamReader xml(html);
    int nInAnchor = 0;
    bool bInHeading = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"a"_s) {
            anchors.append({xml.attributes().value(u"href"_s).toString(), {}});
            ++nInAnchor;
        } else if (xml.isEndElement() && xml.name() == u"a"_s) {
            --nInAnchor;
        } else if (xml.isStartElement() && xml.name() == u"h1"_s) {
            bInHeading = true;
        } else if (xml.isEndElement() && xml.name() == u"h1"_s) {
            bInHeading = false;
        } else if (xml.isCharacters()) {
            strText += xml.text();
            if (nInAnchor > 0)
                anchors.last().strText += xml.text();
            if (bInHeading)
                strHeading += xml.text();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

// The links of Markdown as a Markdown reader takes them (escapes, references and bare addresses
// included); the first block's text is the heading.
void ParseMarkdown(const QString& strMarkdown, QList<SAnchor>& anchors, QString& strText, QString& strHeading)
{
    QTextDocument document;
    document.setMarkdown(strMarkdown, QTextDocument::MarkdownDialectGitHub);
    strText = document.toPlainText();
    strHeading = document.firstBlock().text();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            if (!fmt.isAnchor() && fmt.anchorHref().isEmpty())
                continue;
            if (!anchors.isEmpty() && anchors.last().strHref == fmt.anchorHref() && it != block.begin())
                anchors.last().strText += it.fragment().text();
            else
                anchors.append({fmt.anchorHref(), it.fragment().text()});
        }
    }
}

// A page of either format; Markdown after its front matter.
void Parse(const QString& strPage, bool bHtml, QList<SAnchor>& anchors, QString& strText, QString& strHeading)
{
    const QByteArray page = ReadAll(strPage);
    if (bHtml) {
        ParseHtml(page, anchors, strText, strHeading);
        return;
    }
    QString strMarkdown = QString::fromUtf8(page);
    const qsizetype nEnd = strMarkdown.indexOf(u"\n---\n"_s, 4);
    ParseMarkdown(nEnd < 0 ? strMarkdown : strMarkdown.mid(nEnd + 5), anchors, strText, strHeading);
}

// A title as a page shows it: control characters as blanks, none at either end.
QString Shown(QString str)
{
    for (QChar& ch : str) {
        if (ch.unicode() < 0x20)
            ch = u' ';
    }
    return str.trimmed();
}

// A link of the export's own: to a page, a picture or the style sheet, relative to the page.
bool IsOwnLink(const QString& strHref)
{
    // Names are percent-encoded: a colon, backslash or blank in one is a link to somewhere else.
    static const QRegularExpression s_reOwn(u"^(\\.\\./)*[^:/\\\\?# ][^:\\\\?# ]*\\.(html|md|png)$"_s);
    return s_reOwn.match(strHref).hasMatch();
}

} // namespace

class TestExportLinks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CCardDatabase m_database;

    QString Export(EExportFormat format)
    {
        const QString strOut = m_dir.filePath(format == EExportFormat::Html ? u"html"_s : u"markdown"_s);
        if (QDir(strOut).exists())
            return strOut;
        CExporter::SOptions options;
        options.strFolder = strOut;
        options.format = format;
        const CExporter::SResult result = CExporter::Run(m_database, options);
        if (result.eStatus != CExporter::EStatus::Done)
            return {};
        return strOut;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One card for each target: titled with it, linking to it in its text and holding it as an attachment;
        // and a folder titled with it, which has a heading in both formats.
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s);
        for (qsizetype n = 0; n < Schemes().size(); ++n) {
            const SScheme& scheme = Schemes()[n];
            db.Folder(FolderId(n), u"R"_s, scheme.strTarget, int(n) + 1);
            db.Card(CardId(n), u"R"_s, scheme.strTarget, int(n) + 1);
            db.CardText(CardId(n), CardRtf(scheme.rtf, false));
            db.Attachment({QString(u"A"_s + QString::number(n)), CardId(n), 1, scheme.strTarget, {}, {}});
        }
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        const QString strDb = m_dir.filePath(u"links.zdb"_s);
        QVERIFY(db.Write(strDb));
        QVERIFY(m_database.Open(strDb));
    }

    void targets_data()
    {
        QTest::addColumn<int>("nRow");
        QTest::addColumn<bool>("bHtml");
        for (qsizetype n = 0; n < Schemes().size(); ++n) {
            QTest::addRow("%s, html", Schemes()[n].pszName) << int(n) << true;
            QTest::addRow("%s, markdown", Schemes()[n].pszName) << int(n) << false;
        }
    }

    void targets()
    {
        QFETCH(int, nRow);
        QFETCH(bool, bHtml);
        const SScheme& scheme = Schemes()[nRow];
        const QString strOut = Export(bHtml ? EExportFormat::Html : EExportFormat::Markdown);
        QVERIFY(!strOut.isEmpty());
        const QString strPage = PageOf(strOut, CardId(nRow), bHtml);
        QVERIFY(!strPage.isEmpty());

        QList<SAnchor> anchors;
        QString strText;
        QString strHeading;
        Parse(strPage, bHtml, anchors, strText, strHeading);
        if (QTest::currentTestFailed())
            return;
        int nCardLinks = 0;
        int nAttachmentLinks = 0;
        for (const SAnchor& anchor : std::as_const(anchors)) {
            const QString strWhat = u"<%1> \"%2\""_s.arg(anchor.strHref, anchor.strText);
            if (IsOwnLink(anchor.strHref))
                continue;
            // Every other link leads where the target of this card leads, and only a web or mail target
            // leads anywhere.
            QVERIFY2(!scheme.strHref.isEmpty(), qPrintable(u"a link: "_s + strWhat));
            QVERIFY2(anchor.strHref == scheme.strHref, qPrintable(strWhat));
            if (anchor.strText == LinkText)
                ++nCardLinks;
            else if (anchor.strText.trimmed() == scheme.strTarget.trimmed())
                ++nAttachmentLinks;
            else
                QFAIL(qPrintable(u"a link of the title: "_s + strWhat));
        }
        const int nLinks = scheme.strHref.isEmpty() ? 0 : 1;
        QCOMPARE(nCardLinks, nLinks);
        QCOMPARE(nAttachmentLinks, scheme.bFileAttachment ? 0 : nLinks);
        // What is no link shows as text.
        QVERIFY(strText.contains(u"vor "_s + LinkText + u" nach"_s));

        // The title stays the heading of its folder, as text: the folder's page links only to pages.
        const QString strFolderPage = PageOf(strOut, FolderId(nRow), bHtml);
        QVERIFY(!strFolderPage.isEmpty());
        anchors.clear();
        strHeading.clear();
        Parse(strFolderPage, bHtml, anchors, strText, strHeading);
        QCOMPARE(Shown(strHeading), Shown(scheme.strTarget));
        for (const SAnchor& anchor : std::as_const(anchors))
            QVERIFY2(IsOwnLink(anchor.strHref), qPrintable(anchor.strHref + u" \""_s + anchor.strText + u'"'));
    }

    // The links of the folder's page, where every card is listed by its title.
    void titlesInTheFolderPage_data()
    {
        QTest::addColumn<bool>("bHtml");
        QTest::newRow("html") << true;
        QTest::newRow("markdown") << false;
    }

    void titlesInTheFolderPage()
    {
        QFETCH(bool, bHtml);
        const QString strOut = Export(bHtml ? EExportFormat::Html : EExportFormat::Markdown);
        QVERIFY(!strOut.isEmpty());
        const QString strIndex = PageOf(strOut, u"R"_s, bHtml);
        QList<SAnchor> anchors;
        QString strText;
        QString strHeading;
        Parse(strIndex, bHtml, anchors, strText, strHeading);
        // The whole tree: the folder and the card of each target.
        QCOMPARE(anchors.size(), 2 * Schemes().size());
        for (const SAnchor& anchor : std::as_const(anchors))
            QVERIFY2(IsOwnLink(anchor.strHref), qPrintable(anchor.strHref + u" \""_s + anchor.strText + u'"'));
    }

    // Both ways of writing a card settle its links alike, whether the link looks like its neighbours or not.
    void bothWaysAlike_data()
    {
        QTest::addColumn<int>("nRow");
        QTest::addColumn<bool>("bColoured");
        for (qsizetype n = 0; n < Schemes().size(); ++n) {
            QTest::addRow("%s", Schemes()[n].pszName) << int(n) << false;
            QTest::addRow("%s, coloured", Schemes()[n].pszName) << int(n) << true;
        }
    }

    void bothWaysAlike()
    {
        QFETCH(int, nRow);
        QFETCH(bool, bColoured);
        const SScheme& scheme = Schemes()[nRow];
        const QByteArray rtf = CardRtf(scheme.rtf, bColoured);
        std::vector<SRtfParagraph> vecParagraphs;
        QVERIFY(CRtfReader::ReadParagraphs(rtf, vecParagraphs));
        QString strDirectHtml;
        QString strDirectMarkdown;
        QVERIFY(ExportPages::ParagraphsHtml(vecParagraphs, strDirectHtml));
        QVERIFY(ExportPages::ParagraphsMarkdown(vecParagraphs, strDirectMarkdown));
        QTextDocument document;
        CRtfReader::Read(rtf, &document);
        QCOMPARE(strDirectHtml, ExportPages::CardHtml(document));
        QCOMPARE(strDirectMarkdown, ExportPages::CardMarkdown(document));

        QList<SAnchor> anchors;
        QString strText;
        QString strHeading;
        ParseHtml(strDirectHtml.toUtf8(), anchors, strText, strHeading);
        QList<SAnchor> markdownAnchors;
        ParseMarkdown(strDirectMarkdown, markdownAnchors, strText, strHeading);
        for (const QList<SAnchor>& list : {anchors, markdownAnchors}) {
            QCOMPARE(list.size(), scheme.strHref.isEmpty() ? 0 : 1);
            if (!list.isEmpty()) {
                QCOMPARE(list[0].strHref, scheme.strHref);
                QCOMPARE(list[0].strText, LinkText);
            }
        }
        QVERIFY(strText.contains(u"vor "_s + LinkText + u" nach"_s));
    }

    // A browser loads the page of every script target, clicks each link of it, and nothing runs. The
    // page that clicks is written beside the export; it first proves on a page of its own that it sees
    // a script run.
    void noScriptRunsInABrowser()
    {
        QString strBrowser = QStandardPaths::findExecutable(u"chromium"_s);
        if (strBrowser.isEmpty())
            strBrowser = QStandardPaths::findExecutable(u"chromium-browser"_s);
        if (strBrowser.isEmpty()) {
            if (qEnvironmentVariable("CI") == u"true"_s)
                QFAIL("chromium is missing (scripts/install-deps --test installs it)");
            QSKIP("chromium is not installed");
        }
        const QString strOut = Export(EExportFormat::Html);
        QVERIFY(!strOut.isEmpty());
        QStringList pages;
        for (qsizetype n = 0; n < Schemes().size(); ++n) {
            if (Schemes()[n].strTarget.contains(u"postMessage"_s))
                pages.append(QDir(strOut).relativeFilePath(PageOf(strOut, CardId(n), true)));
        }
        QVERIFY(pages.size() >= 5);
        // A control page whose one link runs a script, to show that the clicking sees it.
        {
            QFile control(strOut + u"/control.html"_s);
            QVERIFY(control.open(QIODevice::WriteOnly));
            control.write("<!DOCTYPE html><html><body><a href=\"javascript:top.postMessage('control','*')\">x</a>"
                          "</body></html>");
        }
        auto run = [&](const QStringList& list, int& nLinks, QString& strRan) {
            QString strPages;
            for (const QString& strPage : list)
                strPages += u'"' + QString::fromLatin1(QUrl::toPercentEncoding(strPage, "/")) + u"\","_s;
            const QByteArray harness = "<!DOCTYPE html><html><head><title>clicks</title><script>\n"
                                       "var pages = ["
                + strPages.toUtf8()
                + "];\n"
                  "var ran = [], links = 0, waiting = 0;\n"
                  "window.addEventListener('message', function (e) { ran.push(String(e.data)); });\n"
                  "function load(page, i) {\n"
                  "  var f = document.createElement('iframe');\n"
                  "  ++waiting;\n"
                  "  f.onload = function () {\n"
                  "    f.onload = null;\n"
                  "    var a = f.contentDocument.querySelectorAll('a');\n"
                  "    if (i < 0) { for (var k = 0; k < a.length; ++k) load(page, k); links += a.length; }\n"
                  "    else if (i < a.length) a[i].click();\n"
                  "    if (--waiting == 0) setTimeout(done, 1500);\n"
                  "  };\n"
                  "  f.src = page;\n"
                  "  document.body.appendChild(f);\n"
                  "}\n"
                  "function done() {\n"
                  "  document.body.setAttribute('data-links', links);\n"
                  "  document.body.setAttribute('data-ran', ran.join(' '));\n"
                  "}\n"
                  "window.onload = function () { pages.forEach(function (p) { load(p, -1); }); };\n"
                  "</script></head><body></body></html>\n";
            QFile file(strOut + u"/clicks.html"_s);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(harness);
            file.close();
            QTemporaryDir profile;
            QProcess browser;
            browser.start(strBrowser,
                          {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--disable-background-networking"_s,
                           u"--disable-component-update"_s, u"--disable-sync"_s, u"--no-first-run"_s,
                           u"--allow-file-access-from-files"_s, u"--user-data-dir="_s + profile.path(),
                           u"--virtual-time-budget=10000"_s, u"--dump-dom"_s,
                           QUrl::fromLocalFile(file.fileName()).toString()});
            QVERIFY2(browser.waitForFinished(120000), "the browser did not finish");
            const QString strDom = QString::fromUtf8(browser.readAllStandardOutput());
            static const QRegularExpression s_reResult(u"data-links=\"(\\d+)\" data-ran=\"([^\"]*)\""_s);
            const QRegularExpressionMatch match = s_reResult.match(strDom);
            QVERIFY2(match.hasMatch(), qPrintable(strDom + QString::fromUtf8(browser.readAllStandardError())));
            nLinks = match.captured(1).toInt();
            strRan = match.captured(2);
        };
        int nLinks = 0;
        QString strRan;
        run({u"control.html"_s}, nLinks, strRan);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(nLinks, 1);
        QCOMPARE(strRan, u"control"_s);
        run(pages, nLinks, strRan);
        if (QTest::currentTestFailed())
            return;
        // The pages' own links were clicked too: there were more links than pages.
        QVERIFY2(nLinks > pages.size(), qPrintable(QString::number(nLinks)));
        QCOMPARE(strRan, QString());
    }
};

QTEST_MAIN(TestExportLinks)
#include "tst_exportlinks.moc"
