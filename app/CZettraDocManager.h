#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class CChildFrame;
class CMainFrame;
class CReaderDoc;

// Opens databases and keeps them: one document and one database window per path, the open dialog
// with several files, and the list of recently opened files.
class CZettraDocManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int IDS_OPEN_TITLE = 125;
    static constexpr int IDS_DOCUMENT = 129;
    static constexpr int IDS_ALL_FILES = 61442;

    explicit CZettraDocManager(CMainFrame* pMainFrame, QObject* pParent = nullptr);
    ~CZettraDocManager() override;

    // Activates the window of a database that is already open; otherwise opens it in a new window.
    // Null when the database could not be opened (the reason has been reported).
    CReaderDoc* OpenDocumentFile(const QString& strPath);
    // The open command: asks for files and opens each in turn.
    void OnFileOpen();
    // Shows the open dialog; false when the user cancels. Tests replace it with SetPromptHook.
    bool DoPromptFileNames(QStringList& paths, int nTitleId, bool bOpen);
    using CPromptHook = std::function<bool(QStringList& paths)>;
    void SetPromptHook(CPromptHook hook) { m_promptHook = std::move(hook); }

    void CloseAllDocuments();
    const QList<CReaderDoc*>& Documents() const { return m_documents; }
    CChildFrame* FrameOf(const CReaderDoc* pDocument) const;

    // Newest first, at most six, kept in the settings at once.
    QStringList RecentFiles() const;
    void AddToRecentFileList(const QString& strPath);
    void RemoveFromRecentFileList(int nIndex);
    // Opens the file at this place of the recent-file list; a file that fails to open leaves the list.
    CReaderDoc* OpenRecentFile(int nIndex);

    // The filter of the open dialog, from the document string.
    static QString FileFilter();

private:
    void OnDocumentClosed(CReaderDoc* pDocument);
    static QString PathKey(const QString& strPath);

    CMainFrame* m_pMainFrame;
    QList<CReaderDoc*> m_documents;
    CPromptHook m_promptHook;
};
