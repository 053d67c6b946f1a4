/*
 * Edits a list of Windows-to-Linux folder pairs in a two-column table seeded from a copy of a
 * CPathMap. Each Linux cell shows a display form of the folder and keeps the exact name under
 * ExactPathRole. Map reads the rows back, preferring the exact name while the cell is untouched.
 * accept saves only when the pairs differ from the copy, records the result in m_bSaved and takes
 * the edited map as the new copy on success.
 */
#include "views/CPathMapDlg.h"

#include "database/jet/NativePath.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CStringTable.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ColumnWindows = 0;
constexpr int ColumnLinux = 1;
// The Linux folder exactly as given, beside the text shown for it.
constexpr int ExactPathRole = Qt::UserRole;

QString Text(int nControlId)
{
    return CStringTable::DialogText(CPathMapDlg::IDD, nControlId);
}

// Order counts: {A→x, B→y} against {B→y, A→x} gives false, so a reordering alone is saved.
bool SamePairs(const CPathMap& a, const CPathMap& b)
{
    const QList<SPathMapping>& left = a.Mappings();
    const QList<SPathMapping>& right = b.Mappings();
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].strWindows != right[i].strWindows || left[i].strLinux != right[i].strLinux)
            return false;
    }
    return true;
}

} // namespace

CPathMapDlg::CPathMapDlg(const CPathMap& map, QWidget* pParent)
    : QDialog(pParent)
    , m_map(map)
{
    setObjectName(u"CPathMapDlg"_s);
    CHelp::SetTopic(this, HelpTopic::Attachments);
    setWindowTitle(Text(0));

    auto* pLabel = new QLabel(Text(IDC_LABEL), this);
    pLabel->setWordWrap(true);
    m_pTable = new QTableWidget(0, 2, this);
    m_pTable->setObjectName(u"IDC_PATHMAP"_s);
    m_pTable->setHorizontalHeaderLabels({Text(IDC_WINDOWS), Text(IDC_LINUX)});
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->verticalHeader()->hide();
    // One whole row at a time, so currentRow names the pair for Remove and Browse.
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pLabel->setBuddy(m_pTable);
    for (const SPathMapping& mapping : map.Mappings())
        AppendRow(mapping);

    m_pAdd = new QPushButton(Text(IDC_ADD), this);
    m_pAdd->setObjectName(u"IDC_ADD"_s);
    m_pRemove = new QPushButton(Text(IDC_REMOVE), this);
    m_pRemove->setObjectName(u"IDC_REMOVE"_s);
    m_pBrowse = new QPushButton(Text(IDC_BROWSE), this);
    m_pBrowse->setObjectName(u"IDC_BROWSE"_s);
    connect(m_pAdd, &QPushButton::clicked, this, &CPathMapDlg::OnAdd);
    connect(m_pRemove, &QPushButton::clicked, this, &CPathMapDlg::OnRemove);
    connect(m_pBrowse, &QPushButton::clicked, this, &CPathMapDlg::OnBrowse);
    connect(m_pTable, &QTableWidget::currentCellChanged, this, &CPathMapDlg::UpdateButtons);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)->setObjectName(u"IDOK"_s);
    pButtons->button(QDialogButtonBox::Cancel)->setObjectName(u"IDCANCEL"_s);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPathMapDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPathMapDlg::reject);

    auto* pSide = new QVBoxLayout;
    pSide->addWidget(m_pAdd);
    pSide->addWidget(m_pRemove);
    pSide->addWidget(m_pBrowse);
    pSide->addStretch();
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pTable, 1);
    pRow->addLayout(pSide);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pLabel);
    pLayout->addLayout(pRow, 1);
    pLayout->addWidget(pButtons);
    resize(640, 320);
    // With no current row yet, Remove and Browse start disabled.
    UpdateButtons();
}

void CPathMapDlg::AppendRow(const SPathMapping& mapping)
{
    const int nRow = m_pTable->rowCount();
    m_pTable->insertRow(nRow);
    m_pTable->setItem(nRow, ColumnWindows, new QTableWidgetItem(mapping.strWindows));
    // Created empty first, because SetLinuxFolder does nothing when the cell has no item.
    m_pTable->setItem(nRow, ColumnLinux, new QTableWidgetItem);
    SetLinuxFolder(nRow, mapping.strLinux);
}

void CPathMapDlg::SetLinuxFolder(int nRow, const QString& strFolder)
{
    QTableWidgetItem* pItem = m_pTable->item(nRow, ColumnLinux);
    if (!pItem)
        return;
    pItem->setText(NativePath::ForDisplay(strFolder));
    pItem->setData(ExactPathRole, strFolder);
}

CPathMap CPathMapDlg::Map() const
{
    QList<SPathMapping> mappings;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        const QTableWidgetItem* pWindows = m_pTable->item(nRow, ColumnWindows);
        const QTableWidgetItem* pLinux = m_pTable->item(nRow, ColumnLinux);
        if (!pWindows || !pLinux)
            continue;
        SPathMapping mapping;
        mapping.strWindows = pWindows->text().trimmed();
        // A folder typed over keeps what was typed; one left alone keeps its exact name.
        const QString strExact = pLinux->data(ExactPathRole).toString();
        // An untouched cell whose text still equals the display form of "/mnt/a" yields "/mnt/a"
        // as stored; typed text such as " /mnt/b " differs and yields "/mnt/b".
        mapping.strLinux = pLinux->text() == NativePath::ForDisplay(strExact) ? strExact : pLinux->text().trimmed();
        // Rows with either side empty after trimming are dropped, such as a row added and left
        // blank.
        if (!mapping.strWindows.isEmpty() && !mapping.strLinux.isEmpty())
            mappings.append(mapping);
    }
    return CPathMap(std::move(mappings));
}

void CPathMapDlg::OnAdd()
{
    AppendRow({});
    const int nRow = m_pTable->rowCount() - 1;
    m_pTable->setCurrentCell(nRow, ColumnWindows);
    // The editor is opened only on a shown table; a hidden dialog just gets the new row as
    // current.
    if (m_pTable->isVisible())
        m_pTable->editItem(m_pTable->item(nRow, ColumnWindows));
}

void CPathMapDlg::OnRemove()
{
    const int nRow = m_pTable->currentRow();
    if (nRow >= 0)
        m_pTable->removeRow(nRow);
    // Removing the last row can leave no current row, so the buttons are checked again.
    UpdateButtons();
}

void CPathMapDlg::OnBrowse()
{
    const int nRow = m_pTable->currentRow();
    const QTableWidgetItem* pLinux = nRow >= 0 ? m_pTable->item(nRow, ColumnLinux) : nullptr;
    // Without a current row or its Linux item nothing happens.
    if (!pLinux)
        return;
    const QString strCurrent = pLinux->data(ExactPathRole).toString();
    // Starts in the row's folder only when it is non-empty and IsPlain accepts it; otherwise in
    // the home folder.
    const QString strStart = NativePath::IsPlain(strCurrent) && !strCurrent.isEmpty() ? strCurrent : QDir::homePath();
    const QString strPicked = QFileDialog::getExistingDirectory(this, Text(IDC_BROWSE_TITLE), strStart);
    // The dialog gives names that are no UTF-8 with U+FFFD in them; the folder on disk has the bytes.
    if (!strPicked.isEmpty())
        SetLinuxFolder(nRow, NativePath::Recover(strPicked));
}

void CPathMapDlg::UpdateButtons()
{
    const bool bRow = m_pTable->currentRow() >= 0;
    m_pRemove->setEnabled(bRow);
    m_pBrowse->setEnabled(bRow);
}

void CPathMapDlg::accept()
{
    const CPathMap edited = Map();
    // Save runs only for a changed list; when nothing changed, m_bSaved keeps its earlier value.
    if (!SamePairs(edited, m_map)) {
        m_bSaved = edited.Save();
        if (m_bSaved)
            m_map = edited;
    }
    // Accepts even when Save failed; m_map then still holds the old pairs.
    QDialog::accept();
}
