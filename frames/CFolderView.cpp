/*
 * Shows one folder's children through a CFolderModel inside a CListPresentation, which switches
 * between icon, list and detail presentations. ShowEntry points the model at a folder, and
 * OnUpdate merges later database changes into it. Column clicks, double clicks and context-menu
 * requests arrive as signals, and presentation commands through OnCmdMsg. The presentation code
 * and the sort key are read from CSettings and written back whenever they change.
 */
#include "frames/CFolderView.h"

#include "app/core/CSettings.h"
#include "database/CEntry.h"
#include "database/CReaderDoc.h"
#include "frames/CFolderModel.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "frames/base/CListPresentation.h"
#include "frames/base/IEntryWindow.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"

#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// The columns' widths when their texts need no more; wider texts widen them as far as the list has room.
constexpr int ColumnWidths[CFolderModel::ColumnCount] = {220, 128, 128, 96};

// Pairs each presentation command id with its presentation code; OnCmdMsg scans these pairs.
struct CPresentationCommand
{
    int nId;
    int nCode;
};

constexpr CPresentationCommand PresentationCommands[] = {
    {ID_VIEW_LARGEICON, CFolderView::LargeIcons},
    {ID_VIEW_SMALLICON, CFolderView::SmallIcons},
    {ID_VIEW_LIST, CFolderView::List},
    {ID_VIEW_DETAILS, CFolderView::Details},
};

// Gives each column its width and its ascending and descending sort keys, taken from the model's
// tables in column order.
std::vector<CListPresentation::SColumn> Columns()
{
    std::vector<CListPresentation::SColumn> columns;
    for (int i = 0; i < CFolderModel::ColumnCount; ++i)
        columns.push_back({ColumnWidths[i], CFolderModel::AscendingKey[i], CFolderModel::DescendingKey[i]});
    return columns;
}

} // namespace

CFolderView::CFolderView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
    , m_pModel(new CFolderModel(this))
{
    setObjectName(u"CFolderView"_s);
    CHelp::SetTopic(this, HelpTopic::FolderList);
    // The model gets the document at once, so it can answer the list before the first ShowEntry;
    // ShowEntry and OnUpdate set it again.
    m_pModel->SetDocument(pDocument);
    // The lambda lets the presentation read the current sort key whenever it needs it, instead of
    // keeping a copy.
    m_pList = new CListPresentation(
        m_pModel, Columns(), [this] { return m_pModel->SortKey(); }, u"Folder"_s, this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pList);
    setFocusProxy(m_pList);
    connect(m_pList, &CListPresentation::ColumnClicked, this, &CFolderView::OnColumnClick);
    connect(m_pList, &CListPresentation::DoubleClicked, this, &CFolderView::OnDblClick);
    connect(m_pList, &CListPresentation::ContextMenuRequested, this, &CFolderView::ShowContextMenu);
    // Whatever was stored is taken as it is; only codes 0 to 3 have a picture of their own.
    m_pList->SetPresentation(CSettings().GetFolderViewStyle());
}

CFolderView::~CFolderView() = default;

int CFolderView::GetPresentation() const
{
    return m_pList->GetPresentation();
}

QTreeView* CFolderView::GetDetailsCtrl() const
{
    return m_pList->GetDetailsCtrl();
}

QListView* CFolderView::GetIconsCtrl() const
{
    return m_pList->GetIconsCtrl();
}

QAbstractItemView* CFolderView::GetListCtrl() const
{
    return m_pList->GetListCtrl();
}

void CFolderView::SetPresentation(int nCode)
{
    // An unchanged code returns early, so the settings are not written again.
    if (nCode == m_pList->GetPresentation())
        return;
    m_pList->SetPresentation(nCode);
    CSettings().SetFolderViewStyle(nCode);
}

void CFolderView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    // The stored key is only set, not applied; rows take its order at the next ShowFolder, Merge
    // or column click.
    m_pModel->SetSortKey(CSettings().GetFolderViewSortOrder());
    m_pList->UpdateColumnHeaders();
}

int CFolderView::GetSortKey() const
{
    return m_pModel->SortKey();
}

bool CFolderView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    // Drawing stays off through the reset and the sort, so the list is painted once with its final
    // order.
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    m_pModel->ShowFolder(strEntryId);
    setUpdatesEnabled(true);
    return true;
}

void CFolderView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    // Before the first ShowEntry there is no folder to merge.
    if (m_strEntryId.isEmpty())
        return;
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    // A folder that is gone leaves an empty list; the tree then moves the selection elsewhere.
    m_pModel->Merge();
    setUpdatesEnabled(true);
}

void CFolderView::OnColumnClick(int nColumn)
{
    // The next key follows from the clicked column and the current key; the model then sorts by it
    // and the key is saved.
    const int nKey = m_pList->NextSortKey(nColumn, m_pModel->SortKey());
    m_pModel->SetSortKey(nKey);
    m_pList->UpdateColumnHeaders();
    m_pModel->Sort();
    CSettings().SetFolderViewSortOrder(nKey);
}

void CFolderView::OnDblClick()
{
    // The current row, not the selection, picks the child; ChildAt is null once that entry has
    // left the folder.
    const QModelIndex focused = GetListCtrl()->currentIndex();
    if (!focused.isValid())
        return;
    const CEntry* pChild = m_pModel->ChildAt(focused.row());
    if (!pChild)
        return;
    if (IEntryWindow* pWindow = IEntryWindow::Of(this))
        pWindow->GoToEntry(pChild->m_strId);
}

bool CFolderView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // For a matching command, an update request only sets the radio mark of the current
    // presentation, while execution switches presentation; ids not in the table return false.
    for (const CPresentationCommand& command : PresentationCommands) {
        if (command.nId != nId)
            continue;
        if (pCmdUI)
            pCmdUI->SetRadio(m_pList->GetPresentation() == command.nCode);
        else
            SetPresentation(command.nCode);
        return true;
    }
    return false;
}

void CFolderView::ShowContextMenu()
{
    // Only the items of the menu resource's first popup are shown; an empty resource shows no
    // menu.
    const QList<CMenuResources::CItem> popups = CMenuResources::Menu(139);
    if (!popups.isEmpty())
        CListPresentation::ExecContextMenu(this, u"FOLDER"_s, popups.first().items, *this);
}
