#include "extras/export/core/CExportPlan.h"
#include "extras/export/core/ExportPages.h"
#include "resources/CStringTable.h"
#include "resources/PropertyTextIds.h"
#include "views/core/CLinkPolicy.h"

#include <QDir>

#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <QVarLengthArray>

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

// EscapeHtml() appended; what needs nothing is appended in runs.
void AppendHtml(QString& strOut, QStringView str)
{
    AppendReplaced(strOut, str, [](char16_t ch) {
        const QStringView entity = HtmlEntity(ch);
        // Control characters are no characters of XML; a tab and a line break stay.
        if (!entity.isNull() || ch >= 0x20 || ch == u'\t' || ch == u'\n')
            return entity;
        return QStringView(u" ");
    });
}

void AppendUp(QString& str, qsizetype nLevels)
{
    // A page deep down has a step up for each folder above it, and a path bar with all of them.
    static const QString s_strUp = u"../"_s.repeated(128);
    for (; nLevels > 128; nLevels -= 128)
        str += s_strUp;
    str += QStringView(s_strUp).left(3 * nLevels);
}

void AppendAnchor(QString& str, const QString& strHref, QStringView text)
{
    str += u"<a href=\""_s;
    AppendHtml(str, strHref);
    str += u"\">"_s;
    str += text;
    str += u"</a>"_s;
}

// A link to a node's page, with its title after strPrefix. The address needs no escaping: it is made of
// percent-encoded names, dots and slashes.
void AppendNodeAnchor(QString& str, const CExportPlan& plan, int nFrom, int nNode, QStringView prefix = {},
                      QStringView rel = {})
{
    str += u"<a"_s;
    if (!rel.isEmpty()) {
        str += u" rel=\""_s;
        str += rel;
        str += u'"';
    }
    str += u" href=\""_s;
    plan.AppendLink(str, nFrom, nNode);
    str += u"\">"_s;
    str += prefix;
    AppendHtml(str, plan.Node(nNode).Shown());
    str += u"</a>"_s;
}

// The path from the top to the node, each step a link, the node itself plain.
void AppendPathBar(QString& str, const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    str += u"<nav class=\"path\">"_s;
    if (plan.Node(0).eKind != CExportPlan::EKind::Folder) {
        // The index lies at the top, and its name needs no encoding.
        str += u"<a href=\""_s;
        AppendUp(str, node.dir.size());
        str += CExportPlan::IndexBase;
        str += plan.Extension();
        str += u"\">\u2302</a> / "_s;
    }
    QVarLengthArray<int, 128> up;
    for (int n = node.nParent; n >= 0; n = plan.Node(n).nParent)
        up.append(n);
    // Every folder on the way up is one level further: its page is the index there. A folder's own page
    // lies in its folder, so its parent is one level up; a card's folder is where the card lies.
    const qsizetype nOwn = node.eKind == CExportPlan::EKind::Folder ? 1 : 0;
    const QString strIndex = CExportPlan::IndexBase + plan.Extension();
    for (qsizetype i = up.size() - 1; i >= 0; --i) {
        str += u"<a href=\""_s;
        AppendUp(str, i + nOwn);
        str += strIndex;
        str += u"\">"_s;
        AppendHtml(str, plan.Node(up[i]).Shown());
        str += u"</a> / "_s;
    }
    str += u"<span>"_s;
    AppendHtml(str, node.Shown());
    str += u"</span></nav>\n"_s;
}

void AppendNeighbours(QString& str, const CExportPlan& plan, int nNode)
{
    const int nParent = plan.Node(nNode).nParent;
    if (nParent < 0)
        return;
    const QList<int>& siblings = plan.Node(nParent).children;
    // The children are in the order of the nodes.
    const qsizetype i = std::lower_bound(siblings.cbegin(), siblings.cend(), nNode) - siblings.cbegin();
    str += u"<nav class=\"neighbours\">"_s;
    if (i > 0) {
        AppendNodeAnchor(str, plan, nNode, siblings[i - 1], u"\u2190 ", u"prev");
        str += u" | "_s;
    }
    AppendNodeAnchor(str, plan, nNode, nParent, u"\u2191 ", u"up");
    if (i + 1 < siblings.size()) {
        str += u" | "_s;
        AppendNodeAnchor(str, plan, nNode, siblings[i + 1], u"\u2192 ", u"next");
    }
    str += u"</nav>\n"_s;
}

void AppendDetails(QString& str, const CExportPlan::SNode& node)
{
    str += u"<dl class=\"details\">\n<dt>"_s;
    AppendHtml(str, CStringTable::LoadString(PropertyTextId::Type));
    str += u"</dt><dd>"_s;
    AppendHtml(str, TypeName(node.eKind));
    str += u"</dd>\n"_s;
    if (!node.strChangedAt.isEmpty()) {
        str += u"<dt>"_s;
        AppendHtml(str, CStringTable::LoadString(PropertyTextId::ChangedAt));
        str += u"</dt><dd><time>"_s;
        str += node.strChangedAt;
        str += u"</time></dd>\n"_s;
    }
    if (!node.strChangedBy.isEmpty()) {
        str += u"<dt>"_s;
        AppendHtml(str, CStringTable::LoadString(PropertyTextId::ChangedBy));
        str += u"</dt><dd>"_s;
        AppendHtml(str, node.strChangedBy);
        str += u"</dd>\n"_s;
    }
    str += u"</dl>\n"_s;
}

void AppendAttachmentList(QString& str, const CExportPlan& plan, int nNode)
{
    const CExportPlan::SNode& node = plan.Node(nNode);
    if (node.attachments.isEmpty())
        return;
    str += u"<h2>"_s;
    AppendHtml(str, CStringTable::LoadString(108));
    str += u"</h2>\n<ul class=\"attachments\">\n"_s;
    for (qsizetype i = 0; i < node.attachments.size(); ++i) {
        const CExportPlan::SAttachment& attachment = node.attachments[i];
        const QString strHref = AttachmentHref(plan, nNode, int(i));
        const QString strName = EscapeHtml(attachment.strName);
        str += u"<li>"_s;
        if (strHref.isEmpty())
            str += strName;
        else
            AppendAnchor(str, strHref, strName);
        str += u" <span class=\"target\">"_s;
        AppendHtml(str, attachment.strTarget);
        str += u"</span></li>\n"_s;
    }
    str += u"</ul>\n"_s;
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
        str += u"<li>"_s;
        AppendNodeAnchor(str, plan, 0, int(n));
        bOpen = true;
        if (flush && str.size() >= FlushChars) {
            flush(str);
            str.resize(0);
        }
    }
    if (bOpen)
        str += u"</li>\n"_s;
    for (; nLevel > nTop; --nLevel)
        str += u"</ul>\n</li>\n"_s;
    str += u"</ul>\n"_s;
}

// nDirs: how deep in the output folder the page lies.
void AppendHead(QString& str, const QString& strTitle, qsizetype nDirs, const QString& strId)
{
    str += u"<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\" />\n<title>"_s;
    AppendHtml(str, strTitle);
    str += u"</title>\n"_s;
    if (!strId.isNull()) {
        str += u"<meta name=\"zettra-id\" content=\""_s;
        AppendHtml(str, strId);
        str += u"\" />\n"_s;
    }
    // The style sheet lies at the top, and its name needs no encoding.
    str += u"<link rel=\"stylesheet\" href=\""_s;
    AppendUp(str, nDirs);
    str += CExportPlan::StyleSheetName;
    str += u"\" />\n</head>\n<body>\n"_s;
}

} // namespace

QStringView HtmlEntity(char16_t ch)
{
    switch (ch) {
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'&':
        return u"&amp;";
    case u'"':
        return u"&quot;";
    default:
        return {};
    }
}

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
    AppendHtml(strOut, str);
    return strOut;
}

QString AttachmentHref(const CExportPlan& plan, int nNode, int nAttachment)
{
    const CExportPlan::SAttachment& attachment = plan.Node(nNode).attachments[nAttachment];
    switch (attachment.eKind) {
    case CExportPlan::SAttachment::EKind::Link:
        return attachment.nLinkNode < 0 ? QString() : plan.Link(nNode, attachment.nLinkNode);
    case CExportPlan::SAttachment::EKind::Url:
        return CLinkPolicy::PageHref(attachment.strTarget);
    case CExportPlan::SAttachment::EKind::File:
        // A page that opens a file hands it to whatever the desktop starts for it.
        break;
    }
    return {};
}

QString CardHtml(QTextDocument& document)
{
    PageLinks(document);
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
    const QString& strShown = node.Shown();
    QString str;
    // The head, and the path bar with its steps up, which grows with the depth of the page.
    str.reserve(1024 + strText.size() + 4 * node.nDepth * (node.nDepth + 16) + 160 * node.children.size());
    AppendHead(str, strShown, node.dir.size(), node.strId);
    AppendPathBar(str, plan, nNode);
    AppendNeighbours(str, plan, nNode);
    str += u"<h1>"_s;
    AppendHtml(str, strShown);
    str += u"</h1>\n"_s;
    AppendDetails(str, node);
    if (node.eKind == CExportPlan::EKind::Folder) {
        if (nNode == 0 && plan.Nodes().size() > 1) {
            TreeList(str, plan, 1, flush);
        } else if (!node.children.isEmpty()) {
            str += u"<ul class=\"children\">\n"_s;
            for (const int nChild : node.children) {
                str += u"<li>"_s;
                AppendNodeAnchor(str, plan, nNode, nChild);
                str += u"</li>\n"_s;
            }
            str += u"</ul>\n"_s;
        }
    } else {
        str += strText;
    }
    AppendAttachmentList(str, plan, nNode);
    str += u"</body>\n</html>\n"_s;
    return str.toUtf8();
}

QByteArray HtmlIndex(const CExportPlan& plan)
{
    QString str;
    AppendHead(str, plan.Node(0).Shown(), 0, QString());
    str += u"<h1>"_s;
    AppendHtml(str, plan.Node(0).Shown());
    str += u"</h1>\n"_s;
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
