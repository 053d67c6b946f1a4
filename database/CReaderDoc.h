#pragma once

#include "database/CDocument.h"
#include "database/CFileStamp.h"

#include <memory>

class CCardDatabase;

// The document of one open card database. It never modifies anything, so it never asks to be saved.
class CReaderDoc : public CDocument
{
    Q_OBJECT

public:
    // Command ids the document handles itself.
    static constexpr int ID_FILE_CLOSE = 145;
    static constexpr int ID_REFRESH = 32801;

    explicit CReaderDoc(QObject* pParent = nullptr);
    ~CReaderDoc() override;

    bool OnOpenDocument(const QString& strPath) override;
    void OnCloseDocument() override;
    bool IsModified() const override { return false; }

    // Reloads the database and, when that worked, tells every view. True also when there is nothing
    // open to reload. The automatic refresh leaves a file alone that has not changed since it was last
    // read (true, nothing reloaded, no view told). A failed reload leaves the model and the views as
    // they were; the automatic refresh then tries again only once the file changed, so that the reader
    // hears of it once.
    bool Refresh(bool bAutomatic = false);

    // The commands the document handles itself (close, refresh); false for any other id.
    bool OnCommand(int nId);

    // The open database; null before a successful open and after closing. The document owns it; hold
    // ids, not its entries, across calls, since a refresh replaces them all.
    CCardDatabase* GetCardDatabase() const { return m_pCardDatabase; }

private:
    CCardDatabase* m_pCardDatabase = nullptr;
    std::unique_ptr<CCardDatabase> m_pOwnedDatabase;
    // The file as it was when it was last read successfully.
    CFileStamp m_loadedStamp;
    // The file as it was when a reload of it failed; invalid after a good one.
    CFileStamp m_failedStamp;
};
