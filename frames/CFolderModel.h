#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class CCardDatabase;
class CReaderDoc;
class CEntry;
class CFolder;

// The children of one folder as rows for the folder list: title, change time, changer and type. Rows
// hold ids only and ask the database when the list draws; the order is the one of the current sort key.
class CFolderModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int EntryIdRole = Qt::UserRole;
    static constexpr int ColumnCount = 4;
    // The sort keys of each column, ascending and descending; key 1 (position) belongs to none.
    static constexpr int AscendingKey[ColumnCount] = {2, 6, 8, 4};
    static constexpr int DescendingKey[ColumnCount] = {3, 7, 9, 5};

    explicit CFolderModel(QObject* pParent = nullptr);

    // The model reads the document's database whenever it needs it: a closed document has none, and a
    // model that outlives it (a posted event, a view going later) finds nothing instead of freed memory.
    void SetDocument(const CReaderDoc* pDocument) { m_pDocument = pDocument; }
    const CCardDatabase* Database() const;
    // Lists the children of the folder with this id; an id that names no folder gives an empty list.
    void ShowFolder(const QString& strFolderId);
    // After a reload: rows of children that left go, new children join, paper clips follow.
    void Merge();
    void SetSortKey(int nSortKey);
    int SortKey() const { return m_nSortKey; }
    void Sort();

    const QString& FolderId() const { return m_strFolderId; }
    QString IdAt(int nRow) const;
    // The child entry of a row, looked up among the current folder's children; null when it left.
    CEntry* ChildAt(int nRow) const;
    int RowOf(const QString& strId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CRow
    {
        QString m_strId;
        bool bOverlay = false;
    };

    const CFolder* Folder() const;
    static CRow MakeRow(const CEntry& entry);

    QPointer<const CReaderDoc> m_pDocument;
    QString m_strFolderId;
    std::vector<CRow> m_rows;
    int m_nSortKey = 1;
};
