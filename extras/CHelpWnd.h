#pragma once

#include "frames/base/CCmdTarget.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

// "Zettra Reader-Hilfe": the pages of the help folder, with their contents (the links of index.html) on
// the left beside a search over the text of all pages, the page on the right, and back and forward.
// Links between pages stay in the window; links to the web and mail addresses go to the desktop. One
// window per process, raised whenever a page is asked for; it is no dialog and blocks nothing.
class CHelpWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDD = 3300;
    static constexpr int IDC_CONTENTS = 1001;
    static constexpr int IDC_SEARCH = 1002;
    static constexpr int IDC_BACK = 1003;
    static constexpr int IDC_FORWARD = 1004;
    static constexpr int IDC_HOME = 1005;

    // strFolder: the help folder, whose index.html holds the contents.
    explicit CHelpWnd(const QString& strFolder, QWidget* pParent = nullptr);

    // The viewer behind CHelp: shows the page (an absolute path into a help folder) in the process's
    // help window, made when first asked for, and raises it. False when the page cannot be read.
    static bool ShowPage(const QString& strPath);
    // The process's help window; null before the first page and after Destroy.
    static CHelpWnd* Instance();
    static void Destroy();

    // The help menu's "&Hilfethemen"; false for any other id.
    static bool OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pOwner);

    // Shows the page of the folder ("Search.html", with an anchor "#x" if need be); false when the
    // folder has no such page.
    bool OpenTopic(const QString& strTopic);
    // The page shown, as a file name of the folder.
    QString CurrentTopic() const;
    QString Folder() const { return m_strFolder; }
    // The pages whose text holds every word of the search text, in the order of the contents.
    QStringList FindPages(const QString& strText);

    QTextBrowser* Browser() const { return m_pPage; }

private:
    void LoadContents();
    void LoadPageTexts();
    void OnAnchorClicked(const QUrl& url);
    void OnSourceChanged(const QUrl& source);
    void OnSearch();
    void OnHitActivated(QListWidgetItem* pItem);
    // While a modal dialog runs, the window belongs to it; otherwise the dialog would block it.
    void FollowModalDialog();

    QString m_strFolder;
    // File names of the pages in the order of the contents, then the rest; their titles and texts.
    QStringList m_pages;
    QHash<QString, QString> m_titles;
    QHash<QString, QString> m_texts;
    QTabWidget* m_pTabs;
    QListWidget* m_pContents;
    QLineEdit* m_pFind;
    QLabel* m_pHitCount;
    QListWidget* m_pHits;
    QTextBrowser* m_pPage;
    QToolButton* m_pBack;
    QToolButton* m_pForward;
    QToolButton* m_pHome;
};
