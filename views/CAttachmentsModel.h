#pragma once

#include "database/CReaderDoc.h"
#include "views/CAttachmentIcons.h"
#include "views/core/CAttachmentInfo.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class CCardDatabase;

// The attachments of one entry as rows of the attachments list: name, type and location. A row keys on
// the attachment's id and keeps the texts and icon it was last given; every update forms them anew.
class CAttachmentsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int AttachmentIdRole = Qt::UserRole;
    static constexpr int ColumnCount = 3;
    // The sort keys of each column, ascending and descending; key 1 (position) belongs to none.
    static constexpr int AscendingKey[ColumnCount] = {2, 4, 10};
    static constexpr int DescendingKey[ColumnCount] = {3, 5, 11};

    explicit CAttachmentsModel(QObject* pParent = nullptr);

    void SetDocument(const CReaderDoc* pDocument) { m_pDocument = pDocument; }
    CCardDatabase* Database() const;

    // Brings the rows up to date with the attachments of the entry: rows of attachments it no longer
    // has go, the others get their texts and icons anew, its new attachments are appended, and the
    // whole is sorted. An id that names no entry empties the list.
    void Update(const QString& strEntryId);
    void SetSortKey(int nSortKey);
    int SortKey() const { return m_nSortKey; }
    void Sort();
    // The folder mapping the paths were resolved with at the last update: the settings' at that time,
    // so that a change made in any window counts from the next update on.
    const CPathMap& PathMap() const { return m_pathMap; }

    QString IdAt(int nRow) const;
    int RowOf(const QString& strId) const;
    const CAttachmentTexts::STexts* TextsAt(int nRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct SRow
    {
        QString strId;
        qint32 nPosition = 0;
        CAttachmentTexts::STexts texts;
        QIcon icon;
    };

    static int Compare(const SRow& a, const SRow& b, int nSortKey);

    QPointer<const CReaderDoc> m_pDocument;
    std::vector<SRow> m_rows;
    CAttachmentIcons m_icons;
    CPathMap m_pathMap;
    int m_nSortKey = 1;
};
