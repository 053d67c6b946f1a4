#pragma once

#include "database/CDocument.h"

#include <QPointer>
#include <QWidget>

class CReaderDoc;

// A view of a database window attached to the window's document: it registers with the document for
// its lifetime and gets the document's updates.
class CPaneView : public QWidget, public IDocumentView
{
    Q_OBJECT

public:
    CPaneView(CReaderDoc* pDocument, QWidget* pParent);
    ~CPaneView() override;

    CReaderDoc* GetDocument() const;
    // Leaves the document early: for a view that is on its way out but cannot be deleted at once.
    void Detach();
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;

    // How often the view was set up (once, whether its pane floats or not).
    int InitialUpdateCount() const { return m_nInitialUpdates; }

    // How often the document told this view about a change (tests, and views that only count).
    int UpdateCount() const { return m_nUpdates; }

private:
    QPointer<CDocument> m_pDocument;
    int m_nUpdates = 0;
    int m_nInitialUpdates = 0;
};
