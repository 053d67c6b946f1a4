#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <vector>

class CExportPlan;
struct SRtfParagraph;
class QTextDocument;

// The pages of an export in either format. Everything taken from the database (titles, ids, names,
// paths, texts) is escaped, so that a title "<script>" shows as what it is.
namespace ExportPages {

// Markdown that shows str as it is (no emphasis, link, HTML or heading made of it); line breaks
// become blanks.
QString EscapeMarkdown(const QString& str);
// HTML text and attribute values.
QString EscapeHtml(const QString& str);
// The address of an attachment as a link target: a web or mail address (CLinkPolicy::PageHref) or the
// page of an exported entry; empty for anything else, which the page shows as text.
QString AttachmentHref(const CExportPlan& plan, int nNode, int nAttachment);
// The links of a card's text as a page may carry them: web and mail addresses as PageHref spells them,
// every other link (a script, a file, another program's address) made the text it shows. Both writers
// take a card only after this.
void PageLinks(QTextDocument& document);
// The same for paragraphs: the paragraphs themselves when no link changes, else vecChanged, filled.
const std::vector<SRtfParagraph>& PageLinks(const std::vector<SRtfParagraph>& vecParagraphs,
                                            std::vector<SRtfParagraph>& vecChanged);
// Appends text, each character for which replacement(ch) gives a replacement as that, the rest in runs.
template<typename FReplacement>
void AppendReplaced(QString& strOut, QStringView text, FReplacement replacement)
{
    qsizetype nRun = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView by = replacement(text[i].unicode());
        if (by.isNull())
            continue;
        strOut += text.mid(nRun, i - nRun);
        strOut += by;
        nRun = i + 1;
    }
    strOut += text.mid(nRun);
}
// The replacement of a character special to HTML text and attribute values; null for any other.
QStringView HtmlEntity(char16_t ch);
// A YAML scalar in double quotes.
QString YamlString(const QString& str);

// The card text of a document whose pictures already carry the names of their files.
// Both settle the links first (PageLinks), and the Markdown escapes the text of the document in place:
// Qt writes it into Markdown as it stands.
QString CardMarkdown(QTextDocument& document);
QString CardHtml(QTextDocument& document);
// The same texts for a card of plain paragraphs (CRtfReader::ReadParagraphs), written without a document;
// false, with strOut empty, for paragraphs that only the document way writes right.
bool ParagraphsMarkdown(const std::vector<SRtfParagraph>& vecParagraphs, QString& strOut);
bool ParagraphsHtml(const std::vector<SRtfParagraph>& vecParagraphs, QString& strOut);
// Appends text escaped for Markdown; chBefore is the character in front of it (a blank at a line start).
void AppendEscapedMarkdown(QString& strOut, QStringView text, QChar chBefore);
// Emphasis that begins or ends with a blank ("** bold **") is no emphasis in Markdown: the blanks go
// outside it, in the format WithoutEmphasis gives. The blanks at the edges of text in fmt, none for text
// without emphasis.
void EmphasisBlanks(const QTextCharFormat& fmt, QStringView text, qsizetype& nLead, qsizetype& nTrail);
QTextCharFormat WithoutEmphasis(const QTextCharFormat& fmt);
// Whether AppendEscapedMarkdown would change the text.
bool MarkdownNeedsEscaping(QStringView text, QChar chBefore);

// Takes the beginning of a page too big to be built whole; the page function goes on after it.
using FFlush = std::function<void(const QString&)>;

// The page of a node: a card's or other entry's page with its text (empty for none), a folder's page
// with the entries in it; for the start folder the index of the whole tree. With flush, the page comes
// in pieces of about a megabyte, the last one returned.
QByteArray MarkdownPage(const CExportPlan& plan, int nNode, const QString& strText, const FFlush& flush = {});
QByteArray HtmlPage(const CExportPlan& plan, int nNode, const QString& strText, const FFlush& flush = {});
// The index at the top when the start is no folder.
QByteArray MarkdownIndex(const CExportPlan& plan);
QByteArray HtmlIndex(const CExportPlan& plan);

QByteArray StyleSheet();

// Pages are handed on in pieces from this many characters on.
constexpr qsizetype FlushChars = 1 << 20;

} // namespace ExportPages
