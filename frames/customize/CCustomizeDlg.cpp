/*
 * Builds the customize sheet: a tab widget with four pages, a close button that accepts, and a
 * toolbar editor that keeps the bars in customize mode while the sheet exists. All texts come from
 * dialog IDD through Text, which the pages use as well. ExecBesideBars stands in for exec(). It
 * disables the frame's central widget and status bar, refuses the frame's close through an event
 * filter, and runs a local loop until the sheet finishes. The toolbars and the menu bar stay
 * usable for dragging.
 */
#include "frames/customize/CCustomizeDlg.h"

#include "frames/customize/CCommandsPage.h"
#include "frames/customize/CCustomizeOptionsPage.h"
#include "frames/customize/CKeyboardPage.h"
#include "frames/customize/CToolbarEditor.h"
#include "frames/customize/CToolbarsPage.h"
#include "resources/CStringTable.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString CCustomizeDlg::Text(int nControl)
{
    return CStringTable::DialogText(IDD, nControl);
}

QPushButton* CCustomizeDlg::MakeButton(QWidget* pParent, int nText, const QString& strName)
{
    auto* pButton = new QPushButton(Text(nText), pParent);
    pButton->setObjectName(strName);
    return pButton;
}

CCustomizeDlg::CCustomizeDlg(CCommandBars* pBars, QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(u"CustomizeDlg"_s);
    setWindowTitle(Text(0));
    // Removes the context-help title button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The sheet belongs to the bars it changes: it wears the design of their window.
    if (pParent)
        setPalette(pParent->window()->palette());

    m_pPages = new QTabWidget(this);
    m_pPages->setObjectName(u"Pages"_s);
    m_pToolbars = new CToolbarsPage(pBars, m_pPages);
    m_pPages->addTab(m_pToolbars, Text(10));
    m_pCommands = new CCommandsPage(m_pPages);
    m_pPages->addTab(m_pCommands, Text(11));
    m_pKeyboard = new CKeyboardPage(pBars, m_pPages);
    m_pPages->addTab(m_pKeyboard, Text(12));
    m_pOptions = new CCustomizeOptionsPage(pBars, m_pPages);
    m_pPages->addTab(m_pOptions, Text(13));

    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pClose = pButtons->addButton(Text(1), QDialogButtonBox::AcceptRole);
    pClose->setObjectName(u"Close"_s);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPages);
    pLayout->addWidget(pButtons);

    // The editor is created last and parented to the dialog. It attaches in its constructor and
    // detaches in its destructor, so customize mode ends when the dialog is destroyed.
    m_pEditor = new CToolbarEditor(pBars, this);
}

CCustomizeDlg::~CCustomizeDlg() = default;

bool CCustomizeDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Only while ExecBesideBars runs is m_pBesideFrame set. A close of the frame is then refused,
    // and the sheet is brought forward instead.
    if (pWatched == m_pBesideFrame && pEvent->type() == QEvent::Close) {
        pEvent->ignore();
        raise();
        activateWindow();
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

int CCustomizeDlg::ExecBesideBars(QMainWindow* pFrame)
{
    QList<QPointer<QWidget>> disabled;
    // The menu bar stays: it takes commands dropped on its menus, and the editor keeps its menus shut.
    for (QWidget* pWidget : {pFrame->centralWidget(), static_cast<QWidget*>(pFrame->statusBar())}) {
        // Only widgets enabled now are disabled and remembered, so a widget that was already
        // disabled stays disabled afterwards.
        if (pWidget && pWidget->isEnabled()) {
            pWidget->setEnabled(false);
            // QPointer lets the restore step skip a widget destroyed while the loop ran.
            disabled.append(pWidget);
        }
    }
    // The window stays open as long as the sheet is: the sheet lives inside one of its commands.
    m_pBesideFrame = pFrame;
    pFrame->installEventFilter(this);
    // A modal sheet would block input to the toolbars; disabling the central widget and status bar
    // stands in for modality.
    setWindowModality(Qt::NonModal);
    QEventLoop loop;
    // Connected before show(), so any way of finishing the dialog ends the loop.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    // The filter is removed and m_pBesideFrame reset before the widgets are enabled, so the frame
    // can close again afterwards.
    pFrame->removeEventFilter(this);
    m_pBesideFrame = nullptr;
    for (const QPointer<QWidget>& pWidget : std::as_const(disabled)) {
        if (pWidget)
            pWidget->setEnabled(true);
    }
    // Returns the value done() set, for example Accepted from the close button.
    return result();
}
