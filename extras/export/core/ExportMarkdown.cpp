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

QString TypeKey(CExportPlan::EKind eKind)
{
    switch (eKind) {
    case CExportPlan::EKind::Folder:
        return u"folder"_s;
    case CExportPlan::EKind::Card:
        return u"card"_s;
    case CExportPlan::EKind::Other:
        break;
    }
    return u"unknown"_s;
}

QString LinkLine(const CExportPlan& plan, int nFrom, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    return u"- ["_s + EscapeMarkdown(node.Shown()) + u"]("_s + plan.Link(nFrom, nNode) + u")\n"_s;
}

QString FrontMatter(const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    QString str = u"---\nid: "_s + YamlString(node.strId) + u"\ntitle: "_s + YamlString(node.strTitle) + u"\ntype: "_s
        + TypeKey(node.eKind) + u'\n';
    if (!node.strChangedAt.isEmpty())
        str += u"changed_at: "_s + node.strChangedAt + u'\n';
    if (!node.strChangedBy.isEmpty())
        str += u"changed_by: "_s + YamlString(node.strChangedBy) + u'\n';
    if (!node.attachments.isEmpty()) {
        str += u"attachments:\n"_s;
        for (const CExportPlan::SAttachment& attachment : node.attachments) {
            switch (attachment.eKind) {
            case CExportPlan::SAttachment::EKind::File:
                str += u"  - kind: file\n    name: "_s + YamlString(attachment.strName) + u"\n    path: "_s
                    + YamlString(attachment.strTarget) + u'\n';
                break;
            case CExportPlan::SAttachment::EKind::Url:
                str += u"  - kind: url\n    name: "_s + YamlString(attachment.strName) + u"\n    url: "_s
                    + YamlString(attachment.strTarget) + u'\n';
                break;
            case CExportPlan::SAttachment::EKind::Link:
                str += u"  - kind: link\n    name: "_s + YamlString(attachment.strName) + u"\n    entry: "_s
                    + YamlString(attachment.strTarget) + u'\n';
                if (attachment.nLinkNode >= 0)
                    str += u"    file: "_s + YamlString(plan.Link(nNode, attachment.nLinkNode)) + u'\n';
                break;
            }
        }
    }
    return str + u"---\n\n"_s;
}

QString AttachmentList(const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    if (node.attachments.isEmpty())
        return {};
    QString str = u"\n## "_s + EscapeMarkdown(CStringTable::LoadString(108)) + u"\n\n"_s;
    for (qsizetype i = 0; i < node.attachments.size(); ++i) {
        const CExportPlan::SAttachment& attachment = node.attachments[i];
        const QString strHref = AttachmentHref(plan, nNode, int(i));
        if (strHref.isEmpty())
            str += u"- "_s + EscapeMarkdown(attachment.strName) + u" ("_s + EscapeMarkdown(attachment.strTarget)
                + u")\n"_s;
        else
            str += u"- ["_s + EscapeMarkdown(attachment.strName) + u"](<"_s + strHref + u">)\n"_s;
    }
    return str;
}

} // namespace

namespace {

// Whether the character at i needs a backslash in front; chBefore stands in front of the text.
bool NeedsEscape(QStringView text, qsizetype i, QChar chBefore)
{
    const QChar ch = text[i];
    if (AlwaysSpecial(ch))
        return true;
    const QChar chPrev = i > 0 ? text[i - 1] : chBefore;
    if (SpecialAtLineStart(ch) && chPrev.isSpace())
        return true;
    // "1. " or "1) " would make a numbered list of a line.
    return (ch == u'.' || ch == u')') && chPrev.isDigit() && (i + 1 >= text.size() || text[i + 1].isSpace());
}

} // namespace

void AppendEscapedMarkdown(QString& strOut, QStringView text, QChar chBefore)
{
    qsizetype nCopied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text, i, chBefore))
            continue;
        strOut += text.mid(nCopied, i - nCopied);
        strOut += u'\\';
        nCopied = i;
    }
    strOut += text.mid(nCopied);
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

bool MarkdownNeedsEscaping(QStringView text, QChar chBefore)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (NeedsEscape(text, i, chBefore))
            return true;
    }
    return false;
}

QString EscapeMarkdown(const QString& str)
{
    QString strFlat = str;
    for (QChar& ch : strFlat) {
        if (ch.unicode() < 0x20 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    }
    QString strOut;
    strOut.reserve(strFlat.size() + 8);
    AppendEscapedMarkdown(strOut, strFlat, u' ');
    return strOut;
}

QString YamlString(const QString& str)
{
    QString strOut = u"\""_s;
    for (const QChar ch : str) {
        switch (ch.unicode()) {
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
        default:
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                strOut += u"\\x"_s + QString::number(ch.unicode(), 16).rightJustified(2, u'0');
            else
                strOut += ch;
        }
    }
    return strOut + u'"';
}

QString CardMarkdown(QTextDocument& document)
{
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
    QString str = FrontMatter(plan, nNode);
    if (node.eKind == CExportPlan::EKind::Folder) {
        str += u"# "_s + EscapeMarkdown(node.Shown()) + u"\n\n"_s;
        if (nNode == 0) {
            // The index at the top: the whole tree.
            for (qsizetype n = 1; n < plan.Nodes().size(); ++n) {
                str += QString(2 * (plan.Node(int(n)).nDepth - 1), u' ') + LinkLine(plan, 0, int(n));
                if (flush && str.size() >= FlushChars) {
                    flush(str);
                    str.clear();
                }
            }
        } else {
            for (const int nChild : node.children)
                str += LinkLine(plan, nNode, nChild);
        }
    } else {
        str += strText;
        if (!str.endsWith(u'\n'))
            str += u'\n';
    }
    str += AttachmentList(plan, nNode);
    return str.toUtf8();
}

QByteArray MarkdownIndex(const CExportPlan& plan)
{
    QString str;
    // The index of a start that is no folder lies in the start's own folder, the top.
    for (qsizetype n = 0; n < plan.Nodes().size(); ++n)
        str += QString(2 * plan.Node(int(n)).nDepth, u' ') + LinkLine(plan, 0, int(n));
    return str.toUtf8();
}

} // namespace ExportPages
