#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// Every setting the program keeps, with its section, name and default in one place. Each object reads
// and writes the settings store directly, so two objects never disagree; writes are flushed at once.
//
// The store is the per-user one of the application (organization and application name of the
// QCoreApplication), unless UseFile() pointed all new objects at a private file (tests, tools).
class CSettings
{
public:
    CSettings();
    explicit CSettings(const QString& strFile);
    ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Makes every CSettings created afterwards use this file; an empty path goes back to the user's store.
    static void UseFile(const QString& strFile);

    // The raw values, for the few callers that keep their own format (bar state, pane arrangement).
    int GetInt(const QString& strSection, const QString& strName, int nDefault) const;
    bool SetInt(const QString& strSection, const QString& strName, int nValue);
    QByteArray GetBinary(const QString& strSection, const QString& strName) const;
    bool SetBinary(const QString& strSection, const QString& strName, const QByteArray& value);
    QString GetString(const QString& strSection, const QString& strName) const;
    bool SetString(const QString& strSection, const QString& strName, const QString& strValue);
    bool Contains(const QString& strSection, const QString& strName) const;
    bool Remove(const QString& strSection, const QString& strName);

    // "Startup"
    bool GetSplash() const;
    bool SetSplash(bool bShow);

    // "View"
    static constexpr int DefaultDesign = 10;
    static constexpr int DefaultRefreshInterval = 20;
    int GetDesign() const;
    bool SetDesign(int nDesign);
    int GetRefreshInterval() const;
    bool SetRefreshInterval(int nSeconds);

    // "MainFrame"
    struct CPlacement
    {
        int nShowCmd = 1;
        QRect rcNormal;
    };
    // False unless "ShowCmd" and all four sides are stored.
    bool GetPlacement(CPlacement& placement) const;
    bool SetPlacement(const CPlacement& placement);
    bool GetBanner() const;
    bool SetBanner(bool bShow);
    bool GetTabs() const;
    bool SetTabs(bool bShow);

    // "CommandBars" and the saved pane arrangement; empty when nothing was saved.
    QByteArray GetCommandBars() const;
    bool SetCommandBars(const QByteArray& state);
    QByteArray GetPaneLayout(const QString& strName) const;
    bool SetPaneLayout(const QString& strName, const QByteArray& state);

    // "Cards"
    int GetWordWrap() const;
    bool SetWordWrap(int nMode);
    // Left, top, right, bottom in twips.
    QList<qint32> GetPageMargins() const;
    bool SetPageMargins(const QList<qint32>& margins);

    // "FolderView" and "AttachmentsView"
    int GetFolderViewStyle() const;
    bool SetFolderViewStyle(int nStyle);
    int GetFolderViewSortOrder() const;
    bool SetFolderViewSortOrder(int nOrder);
    int GetAttachmentsViewStyle() const;
    bool SetAttachmentsViewStyle(int nStyle);
    int GetAttachmentsViewSortOrder() const;
    bool SetAttachmentsViewSortOrder(int nOrder);

    // "Attachments": the folder mapping for databases made on Windows, one stored pair per item
    // (CPathMap keeps the format of an item); empty when nothing is stored.
    QStringList GetAttachmentPathMap() const;
    bool SetAttachmentPathMap(const QStringList& items);

    // "Search"
    static constexpr int MaxPhrases = 16;
    bool GetTitlesOnly() const;
    bool SetTitlesOnly(bool bOn);
    bool GetIncremental() const;
    bool SetIncremental(bool bOn);
    QStringList GetPhrases() const;
    bool SetPhrases(const QStringList& phrases);

    // "Recent File List", newest first, at most MaxRecentFiles.
    static constexpr int MaxRecentFiles = 6;
    QStringList GetRecentFiles() const;
    bool SetRecentFiles(const QStringList& files);

    // "Settings"
    int GetPreviewPages(int nDefault) const;
    bool SetPreviewPages(int nPages);

private:
    bool Flush();

    std::unique_ptr<QSettings> m_pSettings;
};
