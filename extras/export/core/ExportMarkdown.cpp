#include "extras/export/core/CExportPlan.h"
#include "extras/export/core/ExportPages.h"
#include "resources/CStringTable.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

using namespace Qt::StringLiterals;

namespace ExportPages {

namespace {

// Characters that mean something wherever they stand.
bool AlwaysSpecial(QChar ch)
{
    switch (ch.unicode()) {
    case u'\\':
    case u'`':
    case u'*':
    case u'_':
    case u'[':
    case u']':
    case u'<':
    case u'>':
    case u'|':
    case u'~':
    case u'&':
        return true;
    default:
        return false;
    }
}

// Characters that begin a heading, list or rule at the start of a line; a wrapped line may start after
// any blank.
bool SpecialAtLineStart(QChar ch)
{
    return ch == u'#' || ch == u'-' || ch == u'+' || ch == u'=';
}

// Whether ch, between chPrev and chNext (blanks at the edges of a line), needs a backslash in front.
bool NeedsEscape(QChar ch, QChar chPrev, QChar chNext)
{
    // "1. " or "1) " would make a numbered list of a line.
    return AlwaysSpecial(ch) || (SpecialAtLineStart(ch) && chPrev.isSpace())
        || ((ch == u'.' || ch == u')') && chPrev.isDigit() && chNext.isSpace());
}

// Line breaks and control characters of a title or name, which Markdown would take for the end of a
// line, become blanks.
QChar Flat(QChar ch)
{
    return ch.unicode() < 0x20 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator ? QChar(u' ') : ch;
}

// Whether the character at text[i] makes a bare address of the text around it, which Markdown readers
// turn into a link by themselves: the colon of "https://", the '@' of a mail address, the dot of "www.".
bool MakesBareAddress(QStringView text, qsizetype i)
{
    const QChar ch = text[i];
    if (ch == u':' || ch == u'@')
        return true;
    return ch == u'.' && i >= 3 && text.mid(i - 3, 3).compare(u"www", Qt::CaseInsensitive) == 0;
}

// Appends text escaped for Markdown; chBefore is the character in front of it (a blank at a line start).
// With bFlatten (titles, names and addresses shown as text), as Flat() makes it, and no bare address in
// it left for a reader to make a link of. What needs nothing is appended in runs.
template<bool bFlatten>
void AppendEscapedAs(QString& strOut, QStringView text, QChar chBefore)
{
    auto at = [&text](qsizetype i) {
        return bFlatten ? Flat(text[i]) : text[i];
    };
    qsizetype nRun = 0;
    QChar chPrev = chBefore;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = at(i);
        const bool bEscape = NeedsEscape(ch, chPrev, i + 1 < text.size() ? at(i + 1) : QChar(u' '))
            || (bFlatten && MakesBareAddress(text, i));
        chPrev = ch;
        if (!bEscape && ch == text[i])
            continue;
        strOut += text.mid(nRun, i - nRun);
        if (bEscape)
            strOut += u'\\';
        strOut += ch;
        nRun = i + 1;
    }
    strOut += text.mid(nRun);
}

// EscapeMarkdown() appended.
void AppendMarkdown(QString& strOut, QStringView str)
{
    AppendEscapedAs<true>(strOut, str, u' ');
}

// YamlString() appended.
void AppendYaml(QString& strOut, QStringView str)
{
    strOut += u'"';
    qsizetype nRun = 0;
    for (qsizetype i = 0; i < str.size(); ++i) {
        const char16_t ch = str[i].unicode();
        if (ch >= 0x20 && ch != u'\\' && ch != u'"' && ch != 0x7F)
            continue;
        strOut += str.mid(nRun, i - nRun);
        nRun = i + 1;
        switch (ch) {
        case u'\\':
            strOut += u"\\\\"_s;
            break;
        case u'"':
            strOut += u"\\\""_s;
            break;
        case u'\n':
            strOut += u"\\n"_s;
            break;
        case u'\t':
            strOut += u"\\t"_s;
            break;
        default: {
            static constexpr char16_t s_digits[] = u"0123456789abcdef";
            const char16_t hex[] = {u'\\', u'x', s_digits[(ch >> 4) & 0xF], s_digits[ch & 0xF]};
            strOut += QStringView(hex, 4);
        }
        }
    }
    strOut += str.mid(nRun);
    strOut += u'"';
}

QStringView TypeKey(CExportPlan::EKind eKind)
{
    switch (eKind) {
    case CExportPlan::EKind::Folder:
        return u"folder";
    case CExportPlan::EKind::Card:
        return u"card";
    case CExportPlan::EKind::Other:
        break;
    }
    return u"unknown";
}

void AppendLinkLine(QString& str, const CExportPlan& plan, int nFrom, int nNode)
{
    str += u"- ["_s;
    AppendMarkdown(str, plan.Node(nNode).Shown());
    str += u"]("_s;
    plan.AppendLink(str, nFrom, nNode);
    str += u")\n"_s;
}

void AppendFrontMatter(QString& str, const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    str += u"---\nid: "_s;
    AppendYaml(str, node.strId);
    str += u"\ntitle: "_s;
    AppendYaml(str, node.strTitle);
    str += u"\ntype: "_s;
    str += TypeKey(node.eKind);
    str += u'\n';
    if (!node.strChangedAt.isEmpty()) {
        str += u"changed_at: "_s;
        str += node.strChangedAt;
        str += u'\n';
    }
    if (!node.strChangedBy.isEmpty()) {
        str += u"changed_by: "_s;
        AppendYaml(str, node.strChangedBy);
        str += u'\n';
    }
    if (!node.attachments.isEmpty()) {
        str += u"attachments:\n"_s;
        for (const CExportPlan::SAttachment& attachment : node.attachments) {
            switch (attachment.eKind) {
            case CExportPlan::SAttachment::EKind::File:
                str += u"  - kind: file\n    name: "_s;
                AppendYaml(str, attachment.strName);
                str += u"\n    path: "_s;
                break;
            case CExportPlan::SAttachment::EKind::Url:
                str += u"  - kind: url\n    name: "_s;
                AppendYaml(str, attachment.strName);
                str += u"\n    url: "_s;
                break;
            case CExportPlan::SAttachment::EKind::Link:
                str += u"  - kind: link\n    name: "_s;
                AppendYaml(str, attachment.strName);
                str += u"\n    entry: "_s;
                break;
            }
            AppendYaml(str, attachment.strTarget);
            str += u'\n';
            if (attachment.eKind == CExportPlan::SAttachment::EKind::Link && attachment.nLinkNode >= 0) {
                str += u"    file: "_s;
                AppendYaml(str, plan.Link(nNode, attachment.nLinkNode));
                str += u'\n';
            }
        }
    }
    str += u"---\n\n"_s;
}

void AppendAttachmentList(QString& str, const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    if (node.attachments.isEmpty())
        return;
    str += u"\n## "_s;
    AppendMarkdown(str, CStringTable::LoadString(108));
    str += u"\n\n"_s;
    for (qsizetype i = 0; i < node.attachments.size(); ++i) {
        const CExportPlan::SAttachment& attachment = node.attachments[i];
        const QString strHref = AttachmentHref(plan, nNode, int(i));
        if (strHref.isEmpty()) {
            str += u"- "_s;
            AppendMarkdown(str, attachment.strName);
            str += u" ("_s;
            AppendMarkdown(str, attachment.strTarget);
            str += u")\n"_s;
        } else {
            str += u"- ["_s;
            AppendMarkdown(str, attachment.strName);
            str += u"](<"_s;
            str += strHref;
            str += u">)\n"_s;
        }
    }
}

} // namespace

void AppendEscapedMarkdown(QString& strOut, QStringView text, QChar chBefore)
{
    AppendEscapedAs<false>(strOut, text, chBefore);
}

bool MarkdownNeedsEscaping(QStringView text, QChar chBefore)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (NeedsEscape(text[i], i > 0 ? text[i - 1] : chBefore, i + 1 < text.size() ? text[i + 1] : QChar(u' ')))
            return true;
    }
    return false;
}

void EmphasisBlanks(const QTextCharFormat& fmt, QStringView text, qsizetype& nLead, qsizetype& nTrail)
{
    nLead = 0;
    nTrail = 0;
    if (fmt.fontWeight() <= QFont::Normal && !fmt.fontItalic() && !fmt.fontStrikeOut())
        return;
    while (nLead < text.size() && text[nLead].isSpace())
        ++nLead;
    while (nTrail < text.size() - nLead && text[text.size() - 1 - nTrail].isSpace())
        ++nTrail;
}

QTextCharFormat WithoutEmphasis(const QTextCharFormat& fmt)
{
    QTextCharFormat plain = fmt;
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setFontStrikeOut(false);
    return plain;
}

QString EscapeMarkdown(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size() + 8);
    AppendMarkdown(strOut, str);
    return strOut;
}

QString YamlString(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size() + 8);
    AppendYaml(strOut, str);
    return strOut;
}

QString CardMarkdown(QTextDocument& document)
{
    PageLinks(document);
    struct SPiece
    {
        QString strText;
        QTextCharFormat format;
    };
    struct SEdit
    {
        int nPosition;
        int nLength;
        QList<SPiece> pieces;
    };
    QList<SEdit> edits;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString strBlock = block.text();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || format.isImageFormat())
                continue;
            const int nOffset = fragment.position() - block.position();
            const QString strText = fragment.text();
            qsizetype nLead = 0;
            qsizetype nTrail = 0;
            EmphasisBlanks(format, strText, nLead, nTrail);
            QString strEscaped;
            AppendEscapedMarkdown(strEscaped, QStringView(strText).mid(nLead, strText.size() - nLead - nTrail),
                                  nOffset + nLead > 0 ? strBlock[nOffset + nLead - 1] : QChar(u' '));
            if (nLead == 0 && nTrail == 0 && strEscaped == strText)
                continue;
            const QTextCharFormat plain = WithoutEmphasis(format);
            SEdit edit {fragment.position(), fragment.length(), {}};
            if (nLead > 0)
                edit.pieces.append({strText.left(nLead), plain});
            edit.pieces.append({strEscaped, format});
            if (nTrail > 0)
                edit.pieces.append({strText.right(nTrail), plain});
            edits.append(edit);
        }
    }
    // From the end, so that the positions ahead stay true.
    QTextCursor cursor(&document);
    for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
        cursor.setPosition(it->nPosition);
        cursor.setPosition(it->nPosition + it->nLength, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        for (const SPiece& piece : it->pieces)
            cursor.insertText(piece.strText, piece.format);
    }
    QString strMarkdown = document.toMarkdown(QTextDocument::MarkdownDialectGitHub);
    // Qt writes the rule under the head of a narrow table column with fewer than the three dashes that
    // Markdown readers want, and the table reads back as text.
    static const QRegularExpression s_reRule(QStringLiteral("^\\|(?::?-+:?\\|)+$"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression s_reShortDashes(QStringLiteral("(?<=[|:])-{1,2}(?=[|:])"));
    QRegularExpressionMatchIterator rules = s_reRule.globalMatch(strMarkdown);
    QList<QRegularExpressionMatch> matches;
    while (rules.hasNext())
        matches.append(rules.next());
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        QString strRule = it->captured();
        strRule.replace(s_reShortDashes, u"---"_s);
        strMarkdown.replace(it->capturedStart(), it->capturedLength(), strRule);
    }
    return strMarkdown;
}

QByteArray MarkdownPage(const CExportPlan& plan, int nNode, const QString& strText, const FFlush& flush)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    QString str;
    // The front matter and a line for each entry in a folder mostly fit.
    str.reserve(512 + strText.size() + 128 * node.children.size());
    AppendFrontMatter(str, plan, nNode);
    if (node.eKind == CExportPlan::EKind::Folder) {
        str += u"# "_s;
        AppendMarkdown(str, node.Shown());
        str += u"\n\n"_s;
        if (nNode == 0) {
            // The index at the top: the whole tree.
            for (qsizetype n = 1; n < plan.Nodes().size(); ++n) {
                str.resize(str.size() + 2 * (plan.Node(int(n)).nDepth - 1), u' ');
                AppendLinkLine(str, plan, 0, int(n));
                if (flush && str.size() >= FlushChars) {
                    flush(str);
                    str.resize(0);
                }
            }
        } else {
            for (const int nChild : node.children)
                AppendLinkLine(str, plan, nNode, nChild);
        }
    } else {
        str += strText;
        if (!str.endsWith(u'\n'))
            str += u'\n';
    }
    AppendAttachmentList(str, plan, nNode);
    return str.toUtf8();
}

QByteArray MarkdownIndex(const CExportPlan& plan)
{
    QString str;
    // The index of a start that is no folder lies in the start's own folder, the top.
    for (qsizetype n = 0; n < plan.Nodes().size(); ++n) {
        str.resize(str.size() + 2 * plan.Node(int(n)).nDepth, u' ');
        AppendLinkLine(str, plan, 0, int(n));
    }
    return str.toUtf8();
}

} // namespace ExportPages
