#pragma once

#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

class CPropertyGrid;
class CPropertyGridItem;

// The view of the pane "Eigenschaften": a read-only grid with the facts about the database, filled once,
// and about the current entry, which follow ShowEntry. After every refresh the values that can change
// with the file (its size, the base directory, the entry's title and change) are read again.
class CPropertiesView : public CPaneView, public CEntryView
{
    Q_OBJECT

public:
    CPropertiesView(CReaderDoc* pDocument, QWidget* pParent);
    ~CPropertiesView() override;

    bool ShowEntry(const QString& strEntryId) override;
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;

    // Gives the grid the look of the current design; with bRedraw the view is repainted at once.
    void ApplyDesign(bool bRedraw);

    CPropertyGrid* GetGrid() const { return m_pGrid; }
    const QString& GetEntryId() const { return m_strEntryId; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Sets the entry's values; with bAll also its type and id, which cannot change for the same id.
    void SetEntryValues(bool bAll);

    CPropertyGrid* m_pGrid;
    // Items whose values change later; the grid owns them. Null until the initial update; the base
    // directory stays null when the database has no such property.
    CPropertyGridItem* m_pItemSize = nullptr;
    CPropertyGridItem* m_pItemBaseDir = nullptr;
    CPropertyGridItem* m_pItemTitle = nullptr;
    CPropertyGridItem* m_pItemType = nullptr;
    CPropertyGridItem* m_pItemChangedAt = nullptr;
    CPropertyGridItem* m_pItemChangedBy = nullptr;
    CPropertyGridItem* m_pItemEntryId = nullptr;
    QString m_strEntryId;
};
