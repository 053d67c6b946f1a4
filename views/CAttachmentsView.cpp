/*
 * Shows the attachments model through a CListPresentation that switches among four presentations.
 * The presentation and sort key come from CSettings and are written back when the reader changes
 * them. ShowEntry and OnUpdate both rerun the model's Update with repaints turned off. OnCmdMsg
 * answers its commands both as state queries (pCmdUI set) and as actions (pCmdUI null). Opening an
 * attachment dispatches on its kind to the link opener, the entry window or the file opener.
 */
#include "views/CAttachmentsView.h"

#include "app/core/CSettings.h"
#include "database/CAttachment.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "frames/base/CListPresentation.h"
#include "frames/base/IEntryWindow.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"
#include "views/CAttachmentsModel.h"
#include "views/CPathMapDlg.h"
#include "views/core/CLinkOpener.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// The columns "Name", "Typ" and "Im Ordner" when their texts need no more.
constexpr int ColumnWidths[CAttachmentsModel::ColumnCount] = {200, 160, 320};

struct SPresentationCommand
{
    int nId;
    int nCode;
};

// With this table, OnCmdMsg handles the four presentation commands in one loop, for both radio
// state and switching.
constexpr SPresentationCommand PresentationCommands[] = {
    {ID_VIEW_LARGEICON, CAttachmentsView::LargeIcons},
    {ID_VIEW_SMALLICON, CAttachmentsView::SmallIcons},
    {ID_VIEW_LIST, CAttachmentsView::List},
    {ID_VIEW_DETAILS, CAttachmentsView::Details},
};

// Gives each column its width and its ascending and descending sort keys, taken from the model.
std::vector<CListPresentation::SColumn> Columns()
{
    std::vector<CListPresentation::SColumn> columns;
    for (int i = 0; i < CAttachmentsModel::ColumnCount; ++i)
        columns.push_back({ColumnWidths[i], CAttachmentsModel::AscendingKey[i], CAttachmentsModel::DescendingKey[i]});
    return columns;
}

// The popup "ATTACHMENTS" of the context menus.
QList<CMenuResources::CItem> ContextMenuItems()
{
    // Searches the popups of this menu resource for the one titled "ATTACHMENTS"; without one, the
    // list is empty and ShowContextMenu shows nothing.
    for (const CMenuResources::CItem& popup : CMenuResources::Menu(139)) {
        if (popup.strText == u"ATTACHMENTS")
            return popup.items;
    }
    return {};
}

} // namespace

CAttachmentsView::CAttachmentsView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
    , m_pModel(new CAttachmentsModel(this))
{
    setObjectName(u"CAttachmentsView"_s);
    CHelp::SetTopic(this, HelpTopic::Attachments);
    m_pModel->SetDocument(pDocument);
    // The presentation is given a callback, so it reads the model's current sort key each time
    // instead of keeping a copy.
    m_pList = new CListPresentation(
        m_pModel, Columns(), [this] { return m_pModel->SortKey(); }, u"Attachments"_s, this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pList);
    // Focus given to the view passes on to the list.
    setFocusProxy(m_pList);
    connect(m_pList, &CListPresentation::ColumnClicked, this, &CAttachmentsView::OnColumnClick);
    connect(m_pList, &CListPresentation::DoubleClicked, this, &CAttachmentsView::OnOpen);
    connect(m_pList, &CListPresentation::ContextMenuRequested, this, &CAttachmentsView::ShowContextMenu);
    // Whatever was stored is taken as it is; only codes 0 to 3 have a picture of their own.
    m_pList->SetPresentation(CSettings().GetAttachmentsViewStyle());
}

CAttachmentsView::~CAttachmentsView() = default;

int CAttachmentsView::GetPresentation() const
{
    return m_pList->GetPresentation();
}

int CAttachmentsView::GetSortKey() const
{
    return m_pModel->SortKey();
}

QTreeView* CAttachmentsView::GetDetailsCtrl() const
{
    return m_pList->GetDetailsCtrl();
}

QListView* CAttachmentsView::GetIconsCtrl() const
{
    return m_pList->GetIconsCtrl();
}

QAbstractItemView* CAttachmentsView::GetListCtrl() const
{
    return m_pList->GetListCtrl();
}

void CAttachmentsView::SetPresentation(int nCode)
{
    // The same code returns early, so the settings are not written again.
    if (nCode == m_pList->GetPresentation())
        return;
    m_pList->SetPresentation(nCode);
    CSettings().SetAttachmentsViewStyle(nCode);
}

void CAttachmentsView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    m_pModel->SetSortKey(CSettings().GetAttachmentsViewSortOrder());
    m_pList->UpdateColumnHeaders();
}

bool CAttachmentsView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    // Repaints stay off during Update, so removals, inserts and sorting appear as one change.
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    m_pModel->Update(strEntryId);
    setUpdatesEnabled(true);
    return true;
}

void CAttachmentsView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    // Before the first ShowEntry there is no entry to refresh.
    if (m_strEntryId.isEmpty())
        return;
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    m_pModel->Update(m_strEntryId);
    setUpdatesEnabled(true);
}

void CAttachmentsView::OnColumnClick(int nColumn)
{
    // The key is set, the headers are updated, the rows are sorted, and only then is the key
    // stored.
    const int nKey = m_pList->NextSortKey(nColumn, m_pModel->SortKey());
    m_pModel->SetSortKey(nKey);
    m_pList->UpdateColumnHeaders();
    m_pModel->Sort();
    CSettings().SetAttachmentsViewSortOrder(nKey);
}

bool CAttachmentsView::HasSelection() const
{
    const QItemSelectionModel* pSelection = GetListCtrl()->selectionModel();
    return pSelection && pSelection->hasSelection();
}

void CAttachmentsView::OnOpen()
{
    // Only the focused attachment opens, however many are selected.
    const QModelIndex focused = GetListCtrl()->currentIndex();
    // A current index left behind after the selection was cleared does not open anything.
    if (!focused.isValid() || !HasSelection())
        return;
    CCardDatabase* pDatabase = m_pModel->Database();
    // The id is looked up in the database again, so an attachment removed since the last update is
    // skipped without a message.
    const CAttachment* pAttachment = pDatabase ? pDatabase->FindAttachment(m_pModel->IdAt(focused.row())) : nullptr;
    if (!pAttachment)
        return;
    switch (AttachmentInfo::KindOf(*pAttachment)) {
    case EAttachmentKind::Url:
        CLinkOpener::Open(pAttachment->m_strPathName, pDatabase, CLinkOpener::EFrom::Attachment);
        return;
    case EAttachmentKind::Link: {
        QString strTarget;
        IEntryWindow* pWindow = IEntryWindow::Of(this);
        // A link without a target id, or a view outside an entry window, does nothing.
        if (pWindow && pAttachment->GetLinkTargetId(strTarget))
            pWindow->GoToEntry(strTarget);
        return;
    }
    case EAttachmentKind::File:
        CLinkOpener::OpenFile(pAttachment->m_strPathName, pDatabase, CLinkOpener::EFrom::Attachment);
        return;
    }
}

void CAttachmentsView::EditPathMap()
{
    // The dialog starts from the stored map. On cancel, the rows stay as they are; on accept,
    // Update loads the new map.
    CPathMapDlg dialog(CPathMap::Load(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_strEntryId.isEmpty())
        m_pModel->Update(m_strEntryId);
}

bool CAttachmentsView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // pCmdUI set means a state query; null means carry out the command.
    if (nId == ID_ATTACHMENT_OPEN) {
        if (pCmdUI)
            pCmdUI->Enable(HasSelection());
        else
            OnOpen();
        return true;
    }
    if (nId == ID_ATTACHMENT_PATHMAP) {
        // A state query leaves this command's state as it is.
        if (!pCmdUI)
            EditPathMap();
        return true;
    }
    for (const SPresentationCommand& command : PresentationCommands) {
        if (command.nId != nId)
            continue;
        if (pCmdUI)
            pCmdUI->SetRadio(m_pList->GetPresentation() == command.nCode);
        else
            SetPresentation(command.nCode);
        return true;
    }
    // Unknown ids return false, which hands them on.
    return false;
}

void CAttachmentsView::ShowContextMenu()
{
    const QList<CMenuResources::CItem> items = ContextMenuItems();
    // Without the popup, no menu appears.
    if (!items.isEmpty())
        CListPresentation::ExecContextMenu(this, u"ATTACHMENTS"_s, items, *this, ID_ATTACHMENT_OPEN);
}
