// The links of a card as the pages may carry them, settled before either writer sees the card: web and
// mail addresses in the spelling CLinkPolicy::PageHref gives, everything else (scripts, files, other
// programs' schemes, addresses relative to nothing) as the plain text it shows.

#include "database/rtf/RtfParagraphs.h"
#include "extras/export/core/ExportPages.h"
#include "views/core/CLinkPolicy.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ExportPages {

namespace {

// The format a link of the card takes in a page; false when it stays as it is.
bool PageFormat(const QTextCharFormat& fmt, QTextCharFormat& out)
{
    if (!fmt.hasProperty(QTextFormat::AnchorHref))
        return false;
    const QString strHref = fmt.anchorHref();
    // A card has a handful of links, mostly to the same few addresses.
    thread_local QHash<QString, QString> t_hrefs;
    auto it = t_hrefs.constFind(strHref);
    if (it == t_hrefs.cend()) {
        if (t_hrefs.size() >= 256)
            t_hrefs.clear();
        it = t_hrefs.insert(strHref, CLinkPolicy::PageHref(strHref));
    }
    const QString& strPageHref = *it;
    if (!strPageHref.isEmpty() && fmt.isAnchor() && strPageHref == strHref)
        return false;
    out = fmt;
    if (strPageHref.isEmpty()) {
        // A named anchor stays one; only where it leads goes.
        if (!fmt.hasProperty(QTextFormat::AnchorName))
            out.clearProperty(QTextFormat::IsAnchor);
        out.clearProperty(QTextFormat::AnchorHref);
    } else {
        out.setAnchor(true);
        out.setAnchorHref(strPageHref);
    }
    return true;
}

} // namespace

void PageLinks(QTextDocument& document)
{
    struct SChange
    {
        int nPosition;
        int nLength;
        QTextCharFormat fmt;
    };
    QList<SChange> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat fmt;
            if (fragment.isValid() && PageFormat(fragment.charFormat(), fmt))
                changes.append({fragment.position(), fragment.length(), fmt});
        }
    }
    QTextCursor cursor(&document);
    for (const SChange& change : std::as_const(changes)) {
        cursor.setPosition(change.nPosition);
        cursor.setPosition(change.nPosition + change.nLength, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.fmt);
    }
}

const std::vector<SRtfParagraph>& PageLinks(const std::vector<SRtfParagraph>& vecParagraphs,
                                            std::vector<SRtfParagraph>& vecChanged)
{
    bool bChanged = false;
    for (size_t p = 0; p < vecParagraphs.size(); ++p) {
        const std::vector<SRtfRun>& vecRuns = vecParagraphs[p].vecRuns;
        for (size_t r = 0; r < vecRuns.size(); ++r) {
            QTextCharFormat fmt;
            if (!PageFormat(vecRuns[r].fmt, fmt))
                continue;
            if (!bChanged) {
                vecChanged = vecParagraphs;
                bChanged = true;
            }
            vecChanged[p].vecRuns[r].fmt = fmt;
        }
    }
    if (!bChanged)
        return vecParagraphs;
    // A link that became text may now look like the text beside it: one run then, as in a document.
    for (SRtfParagraph& paragraph : vecChanged) {
        std::vector<SRtfRun>& vecRuns = paragraph.vecRuns;
        size_t nOut = 0;
        for (size_t r = 0; r < vecRuns.size(); ++r) {
            if (nOut > 0 && vecRuns[nOut - 1].fmt == vecRuns[r].fmt) {
                vecRuns[nOut - 1].strText += vecRuns[r].strText;
                continue;
            }
            if (nOut != r)
                vecRuns[nOut] = std::move(vecRuns[r]);
            ++nOut;
        }
        vecRuns.resize(nOut);
    }
    return vecChanged;
}

} // namespace ExportPages
