/*
 * Plans an export before anything is written. One depth-first walk from a start entry produces a
 * flat list of nodes, one per reachable entry, each with a file name unique in its folder, its
 * directory path and that path percent-encoded. The walk also counts folders, cards, other entries
 * and cycles, plus, for a whole-database export, the entries the walk never reached. A second pass
 * resolves every node's attachments, because link targets need the complete id-to-node map. Links
 * between pages are computed from node indices. Cancellation is checked every 256 steps; once it
 * hits, the constructor returns early and the plan stays partial.
 */
#include "extras/export/core/CExportPlan.h"

#include "database/CAttachment.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/CWorkerPool.h"
#include "database/TreeWalk.h"
#include "database/jet/OleDate.h"
#include "extras/export/core/ExportNames.h"
#include "views/core/CAttachmentInfo.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// These names are reserved among the top-level names, so that no entry's file can take them.
const QString CExportPlan::IndexBase = u"index"_s;
const QString CExportPlan::ReportName = u"export-report.txt"_s;
const QString CExportPlan::StyleSheetName = u"style.css"_s;

namespace {

// The folder order of the contents tree: by position, ties by id.
constexpr int TreeSortKey = 1;

// An invalid or unconvertible date gives an empty string.
QString IsoUtc(const COleDateTime& dt)
{
    QDateTime utc;
    if (!dt.IsValid() || !OleDate::ToDateTime(dt.m_dt, utc))
        return {};
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Every entry has one, and the general formatting is slow for a hundred thousand of them.
    if (utc.offsetFromUtc() != 0 || date.year() < 0 || date.year() > 9999)
        return utc.toTimeZone(QTimeZone::utc()).toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
    char16_t text[] = u"0000-00-00T00:00:00Z";
    // Writes nValue right to left into nDigits places starting at nAt. For example, put(11, 7, 2)
    // writes "07" as the hour.
    auto put = [&text](int nAt, int nValue, int nDigits) {
        for (int i = nDigits - 1; i >= 0; --i, nValue /= 10)
            text[nAt + i] = char16_t(u'0' + nValue % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    // 20 is the template's length without its terminator.
    return QString(reinterpret_cast<const QChar*>(text), 20);
}

} // namespace

CExportPlan::CExportPlan(CCardDatabase& database, const CEntry& start, EExportFormat format, const CPathMap& map,
                         const std::optional<QString>& baseDir, const std::function<bool()>& cancelled)
    : m_format(format)
{
    const QString strExt = Extension();
    // The names taken in each exported folder, by node. Only the walk needs them; freeing them (a set of
    // names for every folder) is left to the shared pool, so that it holds up neither the
    // export nor a cancel.
    auto pNames = std::make_shared<QHash<int, ExportNames::CFolderNames>>();
    // The guard runs on every exit, including a cancel. It moves the name sets into a job on the
    // shared pool, so that their destruction happens there.
    const auto freeNames = qScopeGuard([&pNames] { CWorkerPool::StartShared([names = std::move(pNames)] {}); });
    QHash<int, ExportNames::CFolderNames>& names = *pNames;
    // Key -1 holds the names of the top level, where the start entry's pages and the fixed files
    // go.
    ExportNames::CFolderNames& top = names[-1];
    top.Reserve(IndexBase + strExt);
    top.Reserve(ReportName);
    top.Reserve(StyleSheetName);

    QList<const CEntry*> entries;
    m_nodeById.reserve(database.m_mapEntries.size());
    m_nodes.reserve(database.m_mapEntries.size());
    // Appends one node and returns its index. Its parent must already be added, because the depth
    // and directory are taken from the parent's node.
    auto add = [&](const CEntry& entry, int nParent) {
        SNode node;
        node.strId = entry.m_strId;
        node.strTitle = entry.m_strTitle;
        node.strChangedAt = IsoUtc(entry.m_dtChangedAt);
        node.strChangedBy = entry.ChangedBy();
        node.nParent = nParent;
        node.nDepth = nParent < 0 ? 0 : m_nodes[nParent].nDepth + 1;
        if (dynamic_cast<const CFolder*>(&entry)) {
            node.eKind = EKind::Folder;
            ++m_counts.nFolders;
        } else if (dynamic_cast<const CCard*>(&entry)) {
            node.eKind = EKind::Card;
            ++m_counts.nCards;
        } else {
            // An entry that is neither a folder nor a card is counted here and keeps the node's
            // default kind.
            ++m_counts.nOther;
        }
        const QString strSafe = ExportNames::SafeName(entry.m_strTitle, entry.m_strId);
        const int nIndex = int(m_nodes.size());
        ExportNames::CFolderNames& here = names[nParent];
        if (node.eKind == EKind::Folder) {
            if (nParent >= 0) {
                // A subfolder claims its name with no suffix. Its directory is the parent's
                // directory plus that name, and the encoded path joins the parts with "/". The
                // start folder gets neither a name nor a directory, so its pages land at the top
                // level.
                node.strBase = here.Claim(strSafe, {QString()});
                node.dir = m_nodes[nParent].dir;
                node.dir.append(node.strBase);
                const QString& strParent = m_nodes[nParent].strEncodedDir;
                node.strEncodedDir.reserve(strParent.size() + 1 + node.strBase.size());
                node.strEncodedDir += strParent;
                if (!strParent.isEmpty())
                    node.strEncodedDir += u'/';
                AppendEncoded(node.strEncodedDir, node.strBase);
            }
            // Each folder reserves its own index page, so that no child card can be named like it.
            names[nIndex].Reserve(IndexBase + strExt);
        } else {
            // A card claims its name with the page extension and ".files" as suffixes, the two
            // that PageName and PictureDir put after strBase. It lives in its parent's directory.
            node.strBase = here.Claim(strSafe, {strExt, u".files"_s});
            if (nParent >= 0)
                node.dir = m_nodes[nParent].dir;
        }
        if (nParent >= 0)
            m_nodes[nParent].children.append(nIndex);
        m_nodeById.insert(node.strId, nIndex);
        m_nodes.append(std::move(node));
        entries.append(&entry);
        return nIndex;
    };

    // Depth first, each entry once: a folder met again below itself is counted, not entered.
    struct SFrame
    {
        // The frame holds the folder's node, its sorted children and the next child to visit.
        int nNode;
        QList<CEntry*> children;
        qsizetype nNext = 0;
    };
    // Seeding the set with the start means a folder that contains its own ancestor is counted in
    // nCycles and not walked again.
    TreeWalk::CSeenSet seen;
    seen.Insert(&start);
    const int nStart = add(start, -1);
    QList<SFrame> stack;
    if (const auto* pFolder = dynamic_cast<const CFolder*>(&start))
        stack.append({nStart, TreeWalk::SortedChildren(*pFolder, TreeSortKey)});
    while (!stack.isEmpty()) {
        // The number of nodes so far serves as the step count for the cancel check.
        if (Cut(m_nodes.size(), cancelled))
            return;
        SFrame& frame = stack.last();
        if (frame.nNext >= frame.children.size()) {
            stack.removeLast();
            continue;
        }
        const CEntry* pEntry = frame.children[frame.nNext++];
        if (!seen.Insert(pEntry)) {
            ++m_counts.nCycles;
            continue;
        }
        const int nNode = add(*pEntry, frame.nNode);
        // Only folders that have children get a frame.
        if (const auto* pFolder = dynamic_cast<const CFolder*>(pEntry); pFolder && !pFolder->m_mapChildren.isEmpty())
            stack.append({nNode, TreeWalk::SortedChildren(*pFolder, TreeSortKey)});
    }

    // Unreached entries are counted only for a whole-database export: from a subtree, most entries
    // lie outside by design.
    if (&start == database.m_pRootFolder)
        CountUnreached(database, cancelled);

    CAttachmentTexts texts(&database, map);
    texts.SetBaseDir(baseDir);
    for (qsizetype n = 0; n < m_nodes.size(); ++n) {
        if (Cut(n, cancelled))
            return;
        // Attachments are sorted by position, with ties broken by id, so the order is the same on
        // every export.
        QList<const CAttachment*> attachments(entries[n]->m_mapAttachments.begin(), entries[n]->m_mapAttachments.end());
        std::sort(attachments.begin(), attachments.end(), [](const CAttachment* pA, const CAttachment* pB) {
            return pA->m_nPosition != pB->m_nPosition ? pA->m_nPosition < pB->m_nPosition : pA->m_strId < pB->m_strId;
        });
        for (const CAttachment* pAttachment : std::as_const(attachments)) {
            const CAttachmentTexts::STexts line = texts.Of(*pAttachment);
            SAttachment attachment;
            attachment.strName = line.strName;
            switch (line.eKind) {
            case EAttachmentKind::Link:
                attachment.eKind = SAttachment::EKind::Link;
                attachment.strTarget = line.strTarget;
                // A link's target is resolved to a node index by its target id.
                attachment.nLinkNode = NodeOf(line.strTarget);
                break;
            case EAttachmentKind::Url:
                attachment.eKind = SAttachment::EKind::Url;
                attachment.strTarget = pAttachment->m_strPathName;
                break;
            case EAttachmentKind::File:
                // A file attachment uses the resolved target, or the stored path name when that is
                // empty.
                attachment.strTarget = line.strTarget.isEmpty() ? pAttachment->m_strPathName : line.strTarget;
                break;
            }
            m_nodes[n].attachments.append(attachment);
        }
    }
}

// Once it returns true, it keeps returning true. The callback is asked only at steps 256, 512 and
// so on, never at 0, so a plan of fewer than 256 steps always completes.
bool CExportPlan::Cut(qsizetype nStep, const std::function<bool()>& cancelled)
{
    // A small tree is planned at once, whatever comes.
    if (!m_bCut && nStep > 0 && nStep % 256 == 0 && cancelled)
        m_bCut = cancelled();
    return m_bCut;
}

// Each database entry missing from the plan is classified by climbing its parents. Reaching a null
// parent makes it an orphan; meeting an entry twice puts it in a cycle. For example, A under B and
// B under A counts as in a cycle.
void CExportPlan::CountUnreached(const CCardDatabase& database, const std::function<bool()>& cancelled)
{
    qsizetype nStep = 0;
    for (const CEntry* pEntry : database.m_mapEntries) {
        if (Cut(++nStep, cancelled))
            return;
        if (m_nodeById.contains(pEntry->m_strId))
            continue;
        // Up the folders until one is missing (an orphan) or one comes round again (a circle).
        QSet<const CEntry*> climbed;
        const CEntry* p = pEntry;
        bool bCycle = false;
        while (p) {
            if (climbed.contains(p)) {
                bCycle = true;
                break;
            }
            climbed.insert(p);
            p = p->GetParent();
        }
        ++(bCycle ? m_counts.nInCycles : m_counts.nOrphans);
    }
}

QString CExportPlan::Extension() const
{
    return m_format == EExportFormat::Html ? u".html"_s : u".md"_s;
}

// A folder's page is the index page inside its own directory; a card's page sits beside it.
QStringList CExportPlan::PagePath(int nNode) const
{
    QStringList path = m_nodes[nNode].dir;
    path.append(PageName(nNode));
    return path;
}

QString CExportPlan::PageName(int nNode) const
{
    const SNode& node = m_nodes[nNode];
    return (node.eKind == EKind::Folder ? IndexBase : node.strBase) + Extension();
}

QStringList CExportPlan::IndexPath() const
{
    return {IndexBase + Extension()};
}

// The picture directory is strBase plus ".files", placed in the node's directory.
QStringList CExportPlan::PictureDir(int nNode) const
{
    const SNode& node = m_nodes[nNode];
    QStringList path = node.dir;
    path.append(node.strBase + u".files"_s);
    return path;
}

// Parents come before their children because the walk appends a folder before anything below it.
// The start folder's empty directory is left out.
QList<QStringList> CExportPlan::Folders() const
{
    QList<QStringList> folders;
    for (const SNode& node : m_nodes) {
        if (node.eKind == EKind::Folder && !node.dir.isEmpty())
            folders.append(node.dir);
    }
    return folders;
}

// The last element of each path is the file name. For example, from [A, B, p.html] to [A, C,
// q.html] there is one common directory, which gives "../C/q.html".
QString CExportPlan::RelativeLink(const QStringList& fromPath, const QStringList& toPath)
{
    const qsizetype nFromDirs = fromPath.size() - 1;
    const qsizetype nToDirs = toPath.size() - 1;
    qsizetype nCommon = 0;
    while (nCommon < nFromDirs && nCommon < nToDirs && fromPath[nCommon] == toPath[nCommon])
        ++nCommon;
    QString str;
    for (qsizetype i = nCommon; i < nFromDirs; ++i)
        str += u"../"_s;
    for (qsizetype i = nCommon; i < toPath.size(); ++i) {
        if (i > nCommon)
            str += u'/';
        AppendEncoded(str, toPath[i]);
    }
    return str;
}

void CExportPlan::AppendEncoded(QString& str, const QString& strComponent)
{
    // As QUrl::toPercentEncoding() has it: letters, digits and "-._~" stay, every other byte of UTF-8
    // becomes %XX. Names are mostly made of those and of blanks and umlauts, done here; the rest (pairs
    // of surrogates and what is left of broken ones) is left to Qt.
    if (std::any_of(strComponent.cbegin(), strComponent.cend(), [](QChar ch) { return ch.isSurrogate(); })) {
        // Any surrogate sends the whole component through Qt's encoder instead.
        str += QLatin1StringView(QUrl::toPercentEncoding(strComponent));
        return;
    }
    static constexpr char16_t s_hex[] = u"0123456789ABCDEF";
    auto putByte = [&str](unsigned nByte) {
        const char16_t encoded[] = {u'%', s_hex[nByte >> 4], s_hex[nByte & 0xF]};
        str += QStringView(encoded, 3);
    };
    // The loop encodes one UTF-16 unit at a time as UTF-8 bytes. For example, a blank becomes
    // "%20", and "ü" (U+00FC) becomes the bytes C3 BC, written "%C3%BC".
    for (const QChar ch : strComponent) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
            || c == u'_' || c == u'~') {
            str += ch;
        } else if (c < 0x80) {
            putByte(c);
        } else if (c < 0x800) {
            putByte(0xC0 | (c >> 6));
            putByte(0x80 | (c & 0x3F));
        } else {
            putByte(0xE0 | (c >> 12));
            putByte(0x80 | ((c >> 6) & 0x3F));
            putByte(0x80 | (c & 0x3F));
        }
    }
}

// A card's folder is its parent, which is -1 for a card that is itself the start.
int CExportPlan::FolderOf(int nNode) const
{
    const SNode& node = m_nodes[nNode];
    return node.eKind == EKind::Folder ? nNode : node.nParent;
}

QString CExportPlan::Link(int nFrom, int nTo) const
{
    QString str;
    AppendLink(str, nFrom, nTo);
    return str;
}

// Builds the relative link from node nFrom's page to node nTo's page. It takes the nearest folder
// both lie in, writes one "../" per level that separates nFrom's folder from it, then nTo's
// encoded directory below that folder, then its page name.
void CExportPlan::AppendLink(QString& str, int nFrom, int nTo) const
{
    const int nFromFolder = FolderOf(nFrom);
    const int nToFolder = FolderOf(nTo);
    // The deepest folder both lie in.
    int a = nFromFolder;
    int b = nToFolder;
    // Each round moves up from whichever side has the larger DirSize, and from both sides when the
    // sizes are equal, until the two sides meet; -1 stays -1.
    while (a != b) {
        const int nA = DirSize(a);
        const int nB = DirSize(b);
        if (nA >= nB)
            a = a < 0 ? -1 : m_nodes[a].nParent;
        if (nB >= nA)
            b = b < 0 ? -1 : m_nodes[b].nParent;
    }
    const int nCommon = DirSize(a);
    for (int n = DirSize(nFromFolder) - nCommon; n > 0; --n)
        str += u"../"_s;
    if (nToFolder >= 0 && DirSize(nToFolder) > nCommon) {
        const QString& strDir = m_nodes[nToFolder].strEncodedDir;
        // The common folder's encoded path plus its slash is cut from the front. For example,
        // common "A" and target "A/B%20C" leave "B%20C/".
        const qsizetype nSkip = nCommon == 0 ? 0 : m_nodes[a].strEncodedDir.size() + 1;
        str += QStringView(strDir).mid(nSkip);
        str += u'/';
    }
    // A folder's page is its index page; a card's page is its encoded name.
    const SNode& to = m_nodes[nTo];
    if (to.eKind == EKind::Folder)
        str += IndexBase;
    else
        AppendEncoded(str, to.strBase);
    str += m_format == EExportFormat::Html ? u".html"_s : u".md"_s;
}
