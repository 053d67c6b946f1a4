#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

class CCardDatabase;
class CEntry;
class CPathMap;

enum class EExportFormat { Html, Markdown };

// What an export writes and where, decided before the first file is written: the entries below the
// start in the order the contents tree shows them, each with its file names and its attachments as
// texts. Everything here is plain data, so that conversions on other threads may read it while the
// database is busy on the one that owns it.
class CExportPlan
{
public:
    enum class EKind { Folder, Card, Other };

    struct SAttachment
    {
        enum class EKind { File, Url, Link };
        EKind eKind = EKind::File;
        QString strName;
        // Files: the resolved path, or the stored one when it could not be resolved; web addresses: the
        // address; links: the target id.
        QString strTarget;
        // Links to an exported entry: the index of its node; else -1.
        int nLinkNode = -1;
    };

    struct SNode
    {
        QString strId;
        QString strTitle;
        EKind eKind = EKind::Other;
        // What links, headings and path bars show: the title, or the id when the title shows nothing,
        // so that no link is invisible.
        // A reference, not a copy: the titles of folders high up are shown on every page below them, by
        // every worker at once.
        const QString& Shown() const
        {
            return std::all_of(strTitle.cbegin(), strTitle.cend(), [](QChar ch) { return ch.isSpace(); }) ? strId
                                                                                                          : strTitle;
        }
        // The change time in ISO 8601 UTC, empty when the entry has none.
        QString strChangedAt;
        QString strChangedBy;
        int nParent = -1;
        int nDepth = 0;
        QList<int> children;
        QList<SAttachment> attachments;
        // The folder of the node's files, relative to the output folder (for a folder: its own folder).
        QStringList dir;
        // The name of the node's page and picture folder without extension (folders: their folder name).
        QString strBase;
        // Folders: dir percent-encoded and joined with '/', so that links need not encode it again.
        QString strEncodedDir;
    };

    struct SCounts
    {
        qint64 nFolders = 0;
        qint64 nCards = 0;
        qint64 nOther = 0;
        // Met again below themselves: a folder that is its own descendant.
        qint64 nCycles = 0;
        // Entries out of reach of the start (whole database only): under a folder that is missing, or
        // in a circle of folders that hangs from nothing.
        qint64 nOrphans = 0;
        qint64 nInCycles = 0;
    };

    // Plans the export of pStart and everything below it (the root folder: the whole database).
    // CPathMap resolves Windows paths of file attachments, baseDir relative ones (GetBaseDir(strOut, false)
    // read by the caller; nullopt when it could not be read). Only the model is read, never the database's
    // connection, so that the plan may be made on another thread than the database's own. Planning a big
    // tree takes a while: it stops short, IsCut(), once cancelled() says so.
    CExportPlan(CCardDatabase& database, const CEntry& start, EExportFormat format, const CPathMap& map,
                const std::optional<QString>& baseDir, const std::function<bool()>& cancelled = {});

    bool IsCut() const { return m_bCut; }

    EExportFormat Format() const { return m_format; }
    // ".md" or ".html".
    QString Extension() const;
    const QList<SNode>& Nodes() const { return m_nodes; }
    const SNode& Node(int n) const { return m_nodes[n]; }
    int NodeOf(const QString& strId) const { return m_nodeById.value(strId, -1); }
    const SCounts& Counts() const { return m_counts; }

    // The page of a node, relative to the output folder, as components. The start's page, when it is a
    // folder, is the index page at the top; for other starts the index page is a list of one entry.
    QStringList PagePath(int nNode) const;
    // The last component of PagePath(), whose folder is Node(nNode).dir.
    QString PageName(int nNode) const;
    QStringList IndexPath() const;
    // The folder of a card's pictures.
    QStringList PictureDir(int nNode) const;
    // The folders to create, parents first.
    QList<QStringList> Folders() const;

    // A relative address from the file at fromPath to toPath, each component percent-encoded.
    static QString RelativeLink(const QStringList& fromPath, const QStringList& toPath);
    // The same from the page of one node to the page of another, without encoding the folders again: a
    // deep tree makes long paths, and the index links to every page.
    QString Link(int nFrom, int nTo) const;
    void AppendLink(QString& str, int nFrom, int nTo) const;
    // Appends a component percent-encoded as links want it.
    static void AppendEncoded(QString& str, const QString& strComponent);

    static const QString IndexBase;
    static const QString ReportName;
    static const QString StyleSheetName;

private:
    void AddChildren(int nParent, CCardDatabase& database);
    int AddNode(const CEntry& entry, int nParent);
    void CountUnreached(const CCardDatabase& database, const std::function<bool()>& cancelled);
    // Looks for a cancel now and then (every few hundred steps).
    bool Cut(qsizetype nStep, const std::function<bool()>& cancelled);
    // The folder node whose folder holds the node's page; -1 for the top.
    int FolderOf(int nNode) const;
    int DirSize(int nFolder) const { return nFolder < 0 ? 0 : int(m_nodes[nFolder].dir.size()); }

    EExportFormat m_format;
    QList<SNode> m_nodes;
    QHash<QString, int> m_nodeById;
    SCounts m_counts;
    bool m_bCut = false;
};
