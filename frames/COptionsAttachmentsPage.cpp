/*
 * Shows the folder mapping from the settings as a read-only list of pairs, with one button that
 * opens the mapping dialog. The page keeps no copy of the mapping: Fill loads it again each time,
 * both when the page is built and after the dialog closes.
 */
#include "frames/COptionsAttachmentsPage.h"

#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "views/CPathMapDlg.h"
#include "views/core/CAttachmentInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Dialog id under which the string table keeps this page's texts: 0 the title, 1 the button, -1
// the explanation, -2 the line shown for an empty mapping.
constexpr int IDD = 3201;
} // namespace

COptionsAttachmentsPage::COptionsAttachmentsPage(QWidget* pParent)
    : QWidget(pParent)
    , m_pPairs(new QListWidget(this))
    , m_pEdit(new QPushButton(CStringTable::DialogText(IDD, 1), this))
{
    setObjectName(u"AttachmentsPage"_s);
    auto* pText = new QLabel(CStringTable::DialogText(IDD, -1), this);
    pText->setWordWrap(true);
    m_pPairs->setObjectName(u"Pairs"_s);
    // The list is display only, so it takes neither selection nor focus.
    m_pPairs->setSelectionMode(QAbstractItemView::NoSelection);
    m_pPairs->setFocusPolicy(Qt::NoFocus);
    m_pEdit->setObjectName(u"Edit"_s);
    connect(m_pEdit, &QPushButton::clicked, this, &COptionsAttachmentsPage::OnEdit);

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pEdit);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pText);
    pLayout->addWidget(m_pPairs);
    pLayout->addLayout(pButtons);
    Fill();
}

QString COptionsAttachmentsPage::Title()
{
    return CStringTable::DialogText(IDD, 0);
}

void COptionsAttachmentsPage::Fill()
{
    // Cleared first, so calling Fill again replaces the lines instead of adding to them.
    m_pPairs->clear();
    const CPathMap map = CPathMap::Load();
    if (map.IsEmpty()) {
        m_pPairs->addItem(CStringTable::DialogText(IDD, -2));
        return;
    }
    // Each pair shows as the Windows path, an arrow, and the native path formatted for display.
    for (const SPathMapping& mapping : map.Mappings())
        m_pPairs->addItem(mapping.strWindows + u"  \u2192  "_s + NativePath::ForDisplay(mapping.strLinux));
}

void COptionsAttachmentsPage::OnEdit()
{
    // The dialog starts from a fresh load, and its result is ignored: the list reloads whether the
    // reader accepted or cancelled.
    CPathMapDlg dialog(CPathMap::Load(), this);
    dialog.exec();
    Fill();
}
