#include "extras/export/core/CExportPlan.h"
#include "extras/export/core/ExportPages.h"
#include "resources/CStringTable.h"
#include "resources/PropertyTextIds.h"

#include <QDir>

#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ExportPages {

namespace {

QString TypeName(CExportPlan::EKind eKind)
{
    switch (eKind) {
    case CExportPlan::EKind::Folder:
        return CStringTable::LoadString(116);
    case CExportPlan::EKind::Card:
        return CStringTable::LoadString(117);
    case CExportPlan::EKind::Other:
        break;
    }
    return CStringTable::LoadString(115);
}

QString Anchor(const QString& strHref, const QString& strText, const QString& strRel = {})
{
    QString str = u"<a"_s;
    if (!strRel.isEmpty())
        str += u" rel=\""_s + strRel + u'"';
    return str + u" href=\""_s + EscapeHtml(strHref) + u"\">"_s + strText + u"</a>"_s;
}

QString NodeAnchor(const CExportPlan& plan, int nFrom, int nNode, const QString& strPrefix = {},
                   const QString& strRel = {})
{
    return Anchor(plan.Link(nFrom, nNode), strPrefix + EscapeHtml(plan.Node(nNode).Shown()), strRel);
}

// The path from the top to the node, each step a link, the node itself plain.
QString PathBar(const CExportPlan& plan, int nNode)
{
    const QStringList page = plan.PagePath(nNode);
    QStringList steps;
    // Every folder on the way up is one level further: its page is the index there. A folder's own page
    // lies in its folder, so its parent is one level up; a card's folder is where the card lies.
    QString strUp = plan.Node(nNode).eKind == CExportPlan::EKind::Folder ? u"../"_s : QString();
    const QString strIndex = CExportPlan::IndexBase + plan.Extension();
    for (int n = plan.Node(nNode).nParent; n >= 0; n = plan.Node(n).nParent) {
        // Dots and slashes: nothing to escape in the address.
        steps.prepend(u"<a href=\""_s + strUp + strIndex + u"\">"_s + EscapeHtml(plan.Node(n).Shown()) + u"</a>"_s);
        strUp += u"../"_s;
    }
    if (plan.Node(0).eKind != CExportPlan::EKind::Folder)
        steps.prepend(Anchor(CExportPlan::RelativeLink(page, plan.IndexPath()), u"\u2302"_s));
    steps.append(u"<span>"_s + EscapeHtml(plan.Node(nNode).Shown()) + u"</span>"_s);
    return u"<nav class=\"path\">"_s + steps.join(u" / "_s) + u"</nav>\n"_s;
}

QString Neighbours(const CExportPlan& plan, int nNode)
{
    const int nParent = plan.Node(nNode).nParent;
    if (nParent < 0)
        return {};
    const QList<int>& siblings = plan.Node(nParent).children;
    // The children are in the order of the nodes.
    const qsizetype i = std::lower_bound(siblings.cbegin(), siblings.cend(), nNode) - siblings.cbegin();
    QStringList links;
    if (i > 0)
        links.append(NodeAnchor(plan, nNode, siblings[i - 1], u"\u2190 "_s, u"prev"_s));
    links.append(NodeAnchor(plan, nNode, nParent, u"\u2191 "_s, u"up"_s));
    if (i + 1 < siblings.size())
        links.append(NodeAnchor(plan, nNode, siblings[i + 1], u"\u2192 "_s, u"next"_s));
    return u"<nav class=\"neighbours\">"_s + links.join(u" | "_s) + u"</nav>\n"_s;
}

QString Details(const CExportPlan::SNode& node)
{
    QString str = u"<dl class=\"details\">\n<dt>"_s + EscapeHtml(CStringTable::LoadString(PropertyTextId::Type))
        + u"</dt><dd>"_s + EscapeHtml(TypeName(node.eKind)) + u"</dd>\n"_s;
    if (!node.strChangedAt.isEmpty())
        str += u"<dt>"_s + EscapeHtml(CStringTable::LoadString(PropertyTextId::ChangedAt)) + u"</dt><dd><time>"_s
            + node.strChangedAt + u"</time></dd>\n"_s;
    if (!node.strChangedBy.isEmpty())
        str += u"<dt>"_s + EscapeHtml(CStringTable::LoadString(PropertyTextId::ChangedBy)) + u"</dt><dd>"_s
            + EscapeHtml(node.strChangedBy) + u"</dd>\n"_s;
    return str + u"</dl>\n"_s;
}

QString AttachmentList(const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    if (node.attachments.isEmpty())
        return {};
    QString str = u"<h2>"_s + EscapeHtml(CStringTable::LoadString(108)) + u"</h2>\n<ul class=\"attachments\">\n"_s;
    for (qsizetype i = 0; i < node.attachments.size(); ++i) {
        const CExportPlan::SAttachment& attachment = node.attachments[i];
        const QString strHref = AttachmentHref(plan, nNode, int(i));
        const QString strName = EscapeHtml(attachment.strName);
        str += u"<li>"_s + (strHref.isEmpty() ? strName : Anchor(strHref, strName)) + u" <span class=\"target\">"_s
            + EscapeHtml(attachment.strTarget) + u"</span></li>\n"_s;
    }
    return str + u"</ul>\n"_s;
}

// The whole tree below the top as nested lists, linked from the top folder.
void TreeList(QString& str, const CExportPlan& plan, int nFirst, const FFlush& flush)
{
    str += u"<ul class=\"tree\">\n"_s;
    const int nTop = plan.Node(nFirst).nDepth;
    int nLevel = nTop;
    bool bOpen = false;
    for (qsizetype n = nFirst; n < plan.Nodes().size(); ++n) {
        const int nDepth = plan.Node(int(n)).nDepth;
        if (nDepth > nLevel) {
            str += u"\n<ul>\n"_s;
            nLevel = nDepth;
        } else {
            if (bOpen)
                str += u"</li>\n"_s;
            for (; nLevel > nDepth; --nLevel)
                str += u"</ul>\n</li>\n"_s;
        }
        str += u"<li>"_s + NodeAnchor(plan, 0, int(n));
        bOpen = true;
        if (flush && str.size() >= FlushChars) {
            flush(str);
            str.clear();
        }
    }
    if (bOpen)
        str += u"</li>\n"_s;
    for (; nLevel > nTop; --nLevel)
        str += u"</ul>\n</li>\n"_s;
    str += u"</ul>\n"_s;
}

QString Head(const QString& strTitle, const QStringList& page, const QString& strId)
{
    QString str = u"<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\" />\n<title>"_s
        + EscapeHtml(strTitle) + u"</title>\n"_s;
    if (!strId.isNull())
        str += u"<meta name=\"zettra-id\" content=\""_s + EscapeHtml(strId) + u"\" />\n"_s;
    return str + u"<link rel=\"stylesheet\" href=\""_s
        + EscapeHtml(CExportPlan::RelativeLink(page, {CExportPlan::StyleSheetName})) + u"\" />\n</head>\n<body>\n"_s;
}

} // namespace

QString EscapeHtml(const QString& str)
{
    // Most titles and every link of our own need nothing: they are handed back without a copy.
    const bool bPlain = std::none_of(str.cbegin(), str.cend(), [](QChar ch) {
        return ch == u'<' || ch == u'>' || ch == u'&' || ch == u'"'
            || (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n');
    });
    if (bPlain)
        return str;
    QString strOut;
    strOut.reserve(str.size() + 8);
    for (const QChar ch : str) {
        switch (ch.unicode()) {
        case u'<':
            strOut += u"&lt;"_s;
            break;
        case u'>':
            strOut += u"&gt;"_s;
            break;
        case u'&':
            strOut += u"&amp;"_s;
            break;
        case u'"':
            strOut += u"&quot;"_s;
            break;
        default:
            // Control characters are no characters of XML; a tab and a line break stay.
            if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n')
                strOut += u' ';
            else
                strOut += ch;
        }
    }
    return strOut;
}

QString AttachmentHref(const CExportPlan& plan, int nNode, int nAttachment)
{
    const CExportPlan::SAttachment& attachment = plan.Node(nNode).attachments[nAttachment];
    switch (attachment.eKind) {
    case CExportPlan::SAttachment::EKind::Link:
        return attachment.nLinkNode < 0 ? QString() : plan.Link(nNode, attachment.nLinkNode);
    case CExportPlan::SAttachment::EKind::Url: {
        const QUrl url(attachment.strTarget, QUrl::TolerantMode);
        const QString strScheme = url.scheme().toLower();
        // The pages run no scripts, not even one an attachment brings along.
        if (!url.isValid() || strScheme == u"javascript"_s || strScheme == u"vbscript"_s || strScheme == u"data"_s)
            return {};
        return QString::fromLatin1(url.toEncoded());
    }
    case CExportPlan::SAttachment::EKind::File:
        if (!attachment.strTarget.startsWith(u'/'))
            return {};
        return QString::fromLatin1(QUrl::fromLocalFile(attachment.strTarget).toEncoded());
    }
    return {};
}

QString CardHtml(const QTextDocument& document)
{
    const QString strHtml = document.toHtml();
    // The body without its own style: that holds only the defaults of the program that converts, which
    // the style sheet sets for every page alike.
    const qsizetype nBody = strHtml.indexOf(u"<body"_s);
    const qsizetype nStart = nBody < 0 ? -1 : strHtml.indexOf(u'>', nBody);
    const qsizetype nEnd = strHtml.lastIndexOf(u"</body>"_s);
    if (nStart < 0 || nEnd < nStart)
        return {};
    QString strBody = strHtml.mid(nStart + 1, nEnd - nStart - 1);
    // Qt gives a list item the style of its characters and that of its paragraph as two attributes of
    // the same name, which no parser of XML accepts: one attribute holds both.
    static const QRegularExpression s_reTwoStyles(QStringLiteral("(<li[^>]*) style=\"([^\"]*)\" style=\"([^\"]*)\""));
    strBody.replace(s_reTwoStyles, QStringLiteral("\\1 style=\"\\2 \\3\""));
    return u"<div class=\"card\">"_s + strBody + u"</div>\n"_s;
}

QByteArray HtmlPage(const CExportPlan& plan, int nNode, const QString& strText, const FFlush& flush)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    const QStringList page = plan.PagePath(nNode);
    QString str = Head(node.Shown(), page, node.strId) + PathBar(plan, nNode) + Neighbours(plan, nNode) + u"<h1>"_s
        + EscapeHtml(node.Shown()) + u"</h1>\n"_s + Details(node);
    if (node.eKind == CExportPlan::EKind::Folder) {
        if (nNode == 0 && plan.Nodes().size() > 1) {
            TreeList(str, plan, 1, flush);
        } else if (!node.children.isEmpty()) {
            str += u"<ul class=\"children\">\n"_s;
            for (const int nChild : node.children)
                str += u"<li>"_s + NodeAnchor(plan, nNode, nChild) + u"</li>\n"_s;
            str += u"</ul>\n"_s;
        }
    } else {
        str += strText;
    }
    str += AttachmentList(plan, nNode) + u"</body>\n</html>\n"_s;
    return str.toUtf8();
}

QByteArray HtmlIndex(const CExportPlan& plan)
{
    const QStringList index = plan.IndexPath();
    QString str =
        Head(plan.Node(0).Shown(), index, QString()) + u"<h1>"_s + EscapeHtml(plan.Node(0).Shown()) + u"</h1>\n"_s;
    TreeList(str, plan, 0, {});
    str += u"</body>\n</html>\n"_s;
    return str.toUtf8();
}

QByteArray StyleSheet()
{
    return "body { font-family: sans-serif; font-size: 10pt; max-width: 60em; margin: 1em auto; padding: 0 1em; }\n"
           "nav { font-size: 90%; color: #555; margin-bottom: 0.3em; }\n"
           "nav a { color: inherit; }\n"
           "h1 { font-size: 160%; margin: 0.6em 0 0.3em; }\n"
           "dl.details { display: grid; grid-template-columns: max-content auto; gap: 0 1em; font-size: 90%; "
           "color: #555; }\n"
           "dl.details dd { margin: 0; }\n"
           "div.card { border-top: 1px solid #ccc; padding-top: 0.5em; }\n"
           "div.card p, div.card li { white-space: pre-wrap; }\n"
           "div.card table { border-collapse: collapse; }\n"
           "div.card img { max-width: 100%; }\n"
           "ul.attachments span.target { color: #777; font-size: 90%; }\n"
           "ul.tree, ul.tree ul { list-style: none; padding-left: 1.2em; }\n";
}

} // namespace ExportPages
