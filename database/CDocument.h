#pragma once

#include <QList>
#include <QObject>
#include <QString>

class CDocument;

// A view of a document: it is told once when it is first shown, and again whenever the document
// changes (sender, hint), so that it can bring itself up to date.
class IDocumentView
{
public:
    virtual ~IDocumentView() = default;
    virtual void OnInitialUpdate() { }
    // pSender is the view that caused the change, or null; lHint 0 means "everything may have changed".
    virtual void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) = 0;
};

// The document side of our small document/view layer: one document per open file, knowing its views.
class CDocument : public QObject
{
    Q_OBJECT

public:
    explicit CDocument(QObject* pParent = nullptr);
    ~CDocument() override;

    const QString& GetPathName() const { return m_strPathName; }
    const QString& GetTitle() const { return m_strTitle; }
    void SetPathName(const QString& strPath);

    virtual bool OnOpenDocument(const QString& strPath) = 0;
    // Lets go of the file. The owner deletes the document afterwards.
    virtual void OnCloseDocument();
    virtual bool IsModified() const { return false; }

    void AddView(IDocumentView* pView);
    void RemoveView(IDocumentView* pView);
    const QList<IDocumentView*>& GetViews() const { return m_views; }
    void UpdateAllViews(IDocumentView* pSender, qint64 lHint = 0, QObject* pHint = nullptr);

signals:
    // Emitted by OnCloseDocument, so that windows showing the document can go.
    void Closed();

private:
    QString m_strPathName;
    QString m_strTitle;
    QList<IDocumentView*> m_views;
};
