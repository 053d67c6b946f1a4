/*
 * Implements one help window per process that browses the HTML pages of a single folder. ShowPage
 * is the entry point. It keeps the window in a function-local QPointer, rebuilds the window when a
 * page from another folder is asked for, and attaches it to a running modal dialog before it opens
 * the page. The constructor builds the contents from the start page's links. Page texts for the
 * search are read at the first search and matched word by word. Link clicks are handled here
 * rather than by the browser: web and mail links go to the desktop, local files stay in the
 * window, and each change of page moves the mark in the contents.
 */
#include "extras/CHelpWnd.h"

#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CImages.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "views/core/CShellOpen.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// QPointer becomes null by itself when the window is deleted, so Instance and ShowPage never see a
// dangling window.
QPointer<CHelpWnd>& TheWindow()
{
    static QPointer<CHelpWnd> pWindow;
    return pWindow;
}

// A missing or unreadable file gives an empty string, which yields no links, no title and no
// search text for it.
QString ReadPage(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text of a piece of HTML without its tags and entities.
QString PlainText(const QString& strHtml)
{
    QTextDocument document;
    document.setHtml(strHtml);
    // simplified collapses all whitespace runs to single spaces, so titles and search texts have
    // no line breaks.
    return document.toPlainText().simplified();
}

QString Text(int nControl)
{
    return CStringTable::DialogText(CHelpWnd::IDD, nControl);
}

} // namespace

// The folder is cleaned so that ShowPage can compare it with a cleaned page folder.
CHelpWnd::CHelpWnd(const QString& strFolder, QWidget* pParent)
    : QWidget(pParent, Qt::Window)
    , m_strFolder(QDir::cleanPath(strFolder))
{
    setObjectName(u"HelpWnd"_s);
    setWindowTitle(Text(0));
    setWindowIcon(CImages::AppIcon());
    // The program ends with its main window, whether the help is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* pButtons = new QHBoxLayout;
    const auto button = [this, pButtons](int nId, const QString& strName) {
        auto* pButton = new QToolButton(this);
        pButton->setObjectName(strName);
        pButton->setText(Text(nId));
        pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pButtons->addWidget(pButton);
        return pButton;
    };
    m_pBack = button(IDC_BACK, u"Back"_s);
    m_pForward = button(IDC_FORWARD, u"Forward"_s);
    m_pHome = button(IDC_HOME, u"Home"_s);
    pButtons->addStretch(1);

    m_pContents = new QListWidget(this);
    m_pContents->setObjectName(u"Contents"_s);

    auto* pSearch = new QWidget(this);
    auto* pSearchLayout = new QVBoxLayout(pSearch);
    auto* pPrompt = new QLabel(Text(-1), pSearch);
    m_pFind = new QLineEdit(pSearch);
    m_pFind->setObjectName(u"Find"_s);
    m_pFind->setClearButtonEnabled(true);
    pPrompt->setBuddy(m_pFind);
    m_pHitCount = new QLabel(pSearch);
    m_pHitCount->setObjectName(u"HitCount"_s);
    m_pHits = new QListWidget(pSearch);
    m_pHits->setObjectName(u"Hits"_s);
    pSearchLayout->addWidget(pPrompt);
    pSearchLayout->addWidget(m_pFind);
    pSearchLayout->addWidget(m_pHitCount);
    pSearchLayout->addWidget(m_pHits, 1);

    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(u"Tabs"_s);
    m_pTabs->addTab(m_pContents, Text(IDC_CONTENTS));
    m_pTabs->addTab(pSearch, Text(IDC_SEARCH));

    m_pPage = new QTextBrowser(this);
    m_pPage->setObjectName(u"Page"_s);
    // Links are followed here: pages of the folder in the window, the rest on the desktop.
    m_pPage->setOpenLinks(false);
    // Relative image and link paths in the pages resolve against the help folder.
    m_pPage->setSearchPaths({m_strFolder});

    auto* pSplitter = new QSplitter(Qt::Horizontal, this);
    pSplitter->setObjectName(u"Splitter"_s);
    pSplitter->addWidget(m_pTabs);
    pSplitter->addWidget(m_pPage);
    pSplitter->setStretchFactor(1, 1);
    pSplitter->setSizes({240, 560});

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(pSplitter, 1);

    // Both stay disabled until the browser reports history in either direction.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pBack, &QToolButton::clicked, m_pPage, &QTextBrowser::backward);
    connect(m_pForward, &QToolButton::clicked, m_pPage, &QTextBrowser::forward);
    connect(m_pHome, &QToolButton::clicked, this, [this] { OpenTopic(HelpTopic::Index); });
    connect(m_pPage, &QTextBrowser::backwardAvailable, m_pBack, &QToolButton::setEnabled);
    connect(m_pPage, &QTextBrowser::forwardAvailable, m_pForward, &QToolButton::setEnabled);
    connect(m_pPage, &QTextBrowser::anchorClicked, this, &CHelpWnd::OnAnchorClicked);
    connect(m_pPage, &QTextBrowser::sourceChanged, this, &CHelpWnd::OnSourceChanged);
    // Both a single click and activation (Enter or double-click) open the item's page.
    connect(m_pContents, &QListWidget::itemActivated, this, &CHelpWnd::OnHitActivated);
    connect(m_pContents, &QListWidget::itemClicked, this, &CHelpWnd::OnHitActivated);
    connect(m_pHits, &QListWidget::itemActivated, this, &CHelpWnd::OnHitActivated);
    connect(m_pHits, &QListWidget::itemClicked, this, &CHelpWnd::OnHitActivated);
    // The search runs again on every change of the text.
    connect(m_pFind, &QLineEdit::textChanged, this, &CHelpWnd::OnSearch);

    resize(820, 600);
    LoadContents();
}

void CHelpWnd::LoadContents()
{
    // The contents are the links of the start page, in its order; pages it does not name come after
    // them, so that the search covers them too.
    static const QRegularExpression link(uR"re(<a\s+href="([^"#:/]+\.html)"[^>]*>(.*?)</a>)re"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression title(uR"(<title>(.*?)</title>)"_s, QRegularExpression::DotMatchesEverythingOption);
    const QDir folder(m_strFolder);
    auto it = link.globalMatch(ReadPage(folder.filePath(HelpTopic::Index)));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString strPage = match.captured(1);
        // A page listed twice, or one whose file is missing, gets no second or dead entry.
        if (m_pages.contains(strPage) || !folder.exists(strPage))
            continue;
        m_pages.append(strPage);
        // The visible text is the link's text stripped of markup; the file name in UserRole is
        // what OnHitActivated and OnSourceChanged read.
        auto* pItem = new QListWidgetItem(PlainText(match.captured(2)), m_pContents);
        pItem->setData(Qt::UserRole, strPage);
    }
    // Pages that the start page does not link are added in name order. They are searchable but
    // have no entry in the contents.
    for (const QString& strPage : folder.entryList({u"*.html"_s}, QDir::Files, QDir::Name)) {
        if (!m_pages.contains(strPage))
            m_pages.append(strPage);
    }
    for (const QString& strPage : std::as_const(m_pages)) {
        // A page without a title, or with an empty one, is listed under its file name.
        const QString strTitle = title.match(ReadPage(folder.filePath(strPage))).captured(1);
        m_titles.insert(strPage, strTitle.isEmpty() ? strPage : PlainText(strTitle));
    }
}

void CHelpWnd::LoadPageTexts()
{
    // The pages are few and small: their texts are read once, at the first search.
    if (!m_texts.isEmpty())
        return;
    const QDir folder(m_strFolder);
    for (const QString& strPage : std::as_const(m_pages))
        m_texts.insert(strPage, PlainText(ReadPage(folder.filePath(strPage))));
}

QStringList CHelpWnd::FindPages(const QString& strText)
{
    // Matching is case-insensitive substring search, and every word must occur: "drucken seite"
    // finds only pages holding both, and "spei" also matches "Speichern".
    const QStringList words = strText.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    LoadPageTexts();
    QStringList found;
    for (const QString& strPage : std::as_const(m_pages)) {
        // Every page in m_pages has an entry after LoadPageTexts, so this lookup finds a stored
        // text.
        const QString& strPageText = m_texts[strPage];
        const bool bAll = std::all_of(words.begin(), words.end(), [&strPageText](const QString& strWord) {
            return strPageText.contains(strWord, Qt::CaseInsensitive);
        });
        if (bAll)
            found.append(strPage);
    }
    return found;
}

void CHelpWnd::OnSearch()
{
    m_pHits->clear();
    const QString strText = m_pFind->text().simplified();
    // An empty or all-blank search clears both the hits and their count.
    if (strText.isEmpty()) {
        m_pHitCount->clear();
        return;
    }
    const QStringList found = FindPages(strText);
    for (const QString& strPage : found) {
        auto* pItem = new QListWidgetItem(m_titles.value(strPage, strPage), m_pHits);
        pItem->setData(Qt::UserRole, strPage);
    }
    // The number of hits fills the placeholder of the dialog text -2.
    m_pHitCount->setText(Text(-2).arg(found.size()));
}

void CHelpWnd::OnHitActivated(QListWidgetItem* pItem)
{
    // If the page cannot be opened, the search word is not looked up either.
    if (!pItem || !OpenTopic(pItem->data(Qt::UserRole).toString()))
        return;
    // A hit of the search shows where on the page the first word stands.
    if (pItem->listWidget() == m_pHits) {
        // Only the first word of the search text is looked up on the page.
        const QString strWord = m_pFind->text().split(u' ', Qt::SkipEmptyParts).value(0);
        if (!strWord.isEmpty())
            m_pPage->find(strWord);
    }
}

bool CHelpWnd::OpenTopic(const QString& strTopic)
{
    // QUrl splits a topic such as "Search.html#x" into path "Search.html" and fragment "x". The
    // fragment is then carried over to the file URL.
    const QUrl topic(strTopic);
    const QFileInfo page(QDir(m_strFolder).filePath(topic.path()));
    // Paths with a slash are refused, so only files directly in the folder can be opened.
    if (topic.path().isEmpty() || topic.path().contains(u'/') || !page.isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    url.setFragment(topic.fragment());
    m_pPage->setSource(url);
    return true;
}

QString CHelpWnd::CurrentTopic() const
{
    return m_pPage->source().fileName();
}

void CHelpWnd::OnAnchorClicked(const QUrl& url)
{
    const QString strScheme = url.scheme();
    // Other schemes fall through. They are shown only if they resolve to an existing local file,
    // and are ignored otherwise.
    if (strScheme == u"http"_s || strScheme == u"https"_s || strScheme == u"mailto"_s) {
        // What the desktop makes of it is not reported.
        CShellOpen::Open(url.toString());
        return;
    }
    // Relative links resolve against the page shown: "#a" becomes the current file with that
    // fragment, "Other.html" a sibling file.
    const QUrl target = m_pPage->source().resolved(url);
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
        m_pPage->setSource(target);
}

void CHelpWnd::OnSourceChanged(const QUrl& source)
{
    // The contents mark the page shown, when it is one of them. The browser tells before its source()
    // has the new page.
    const QString strTopic = source.fileName();
    // Signals of the list are held back, so moving the mark triggers nothing.
    const QSignalBlocker block(m_pContents);
    // Clearing first leaves nothing marked when the new page is not in the contents.
    m_pContents->setCurrentItem(nullptr);
    for (int i = 0; i < m_pContents->count(); ++i) {
        if (m_pContents->item(i)->data(Qt::UserRole).toString() == strTopic)
            m_pContents->setCurrentRow(i);
    }
}

void CHelpWnd::FollowModalDialog()
{
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Only a QDialog is followed. When the window already belongs to this dialog, nothing changes.
    if (!pDialog || pDialog == parentWidget())
        return;
    // setParent hides the widget and can move it, so position, size and visibility are saved first
    // and restored after.
    const QRect geometry = this->geometry();
    const bool bVisible = isVisible();
    setParent(pDialog, Qt::Window);
    setGeometry(geometry);
    if (bVisible)
        show();
    // When the dialog is done, the window stands on its own again.
    connect(
        pDialog, &QDialog::finished, this,
        [this] {
            const QRect rect = this->geometry();
            const bool bShown = isVisible();
            setParent(nullptr, Qt::Window);
            setGeometry(rect);
            if (bShown)
                show();
        },
        Qt::SingleShotConnection);
}

bool CHelpWnd::ShowPage(const QString& strPath)
{
    const QFileInfo page(strPath);
    if (!page.isFile())
        return false;
    QPointer<CHelpWnd>& pWindow = TheWindow();
    // A window of another folder is deleted. The QPointer then reads null, so a new window is
    // built for the page's folder.
    if (pWindow && pWindow->Folder() != QDir::cleanPath(page.absolutePath()))
        delete pWindow.data();
    if (!pWindow)
        pWindow = new CHelpWnd(page.absolutePath());
    pWindow->FollowModalDialog();
    if (!pWindow->OpenTopic(page.fileName()))
        return false;
    // Raising and activating brings an already open window to the front.
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
    return true;
}

CHelpWnd* CHelpWnd::Instance()
{
    return TheWindow();
}

void CHelpWnd::Destroy()
{
    // Deleting a null pointer does nothing, so calling Destroy without a window is harmless.
    delete TheWindow().data();
}

bool CHelpWnd::OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* /*pOwner*/)
{
    if (nId != CommandId::ID_HELP_FINDER)
        return false;
    // A non-null pCmdUI only asks whether the id is handled; the help opens only when it is null.
    if (!pCmdUI)
        CHelp::ShowTopic(HelpTopic::Index);
    return true;
}
