#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

class CEntry;
class CReaderDoc;

// The hits of the search pane: one row per hit with the title and the folder path. Rows keep entry ids
// and look the entries up again for every request, since a refresh replaces every entry object; a hit
// whose entry has gone shows nothing until the next update removes it.
class CSearchResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum EColumn { ColumnTitle = 0, ColumnFolder = 1, ColumnCount = 2 };

    explicit CSearchResultModel(CReaderDoc* pDocument, QObject* pParent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;

    // Replaces all rows by these hits, in their order.
    void SetHits(const QList<CEntry*>& hits);
    // After a refresh: drops the rows whose id names no entry any more and marks anew which entries
    // have attachments.
    void Update();

    QString EntryId(int nRow) const;
    // Whether the row carries the attachment mark.
    bool HasOverlay(int nRow) const;

private:
    struct CRow
    {
        QString strId;
        bool bOverlay = false;
    };
    CEntry* FindEntry(const QString& strId) const;

    QPointer<CReaderDoc> m_pDocument;
    QList<CRow> m_rows;
};
