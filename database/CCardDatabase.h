#pragma once

#include "database/CIdHash.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CDbConnection;
class CFolder;
class CModelStore;

#include "database/CAttachment.h"
#include "database/CEntry.h"

// One open card database: the connection and the whole entry tree with its attachments, read at once.
// Every operation reports its own failures (message box with a location code) and returns false.
class CCardDatabase
{
public:
    CCardDatabase();
    ~CCardDatabase();
    CCardDatabase(const CCardDatabase&) = delete;
    CCardDatabase& operator=(const CCardDatabase&) = delete;

    // Checks the file, connects (asking for the password while the file refuses it), checks the schema
    // version and loads everything. False when anything failed or the user cancelled; the reason has
    // then been shown.
    bool Open(const QString& strPath);
    // The connection alone, with the same password questions as Open and the same reports: for readers
    // of the raw tables, which neither check the schema version nor load the tree.
    bool Connect(const QString& strPath);
    bool IsOpen() const;
    bool Close();
    // Reads everything anew on the open connection. Does nothing and returns false without a root.
    bool Reload();
    // Reads the Entries and Attachments tables and builds the tree beside the current one, which it
    // replaces only when everything was read: after a failure the model stays as it was.
    bool Load();

    bool GetProperty(const QString& strName, QString& strOut);
    // The folder relative attachment paths start from. Unless bRaw, an empty stored value means the
    // folder of the database file. False when the property is absent.
    bool GetBaseDir(QString& strOut, bool bRaw);

    // Work on another thread that reads the model (an export). The model is neither replaced (Load) nor
    // freed (Close, destruction) while a reader is registered: each is stopped first, and StopReading must
    // have ended all reading when it returns; the database forgets the reader then. Readers are added,
    // removed and stopped on the thread that owns the database.
    class IReader
    {
    public:
        virtual ~IReader() = default;
        virtual void StopReading() = 0;
    };
    void AddReader(IReader* pReader);
    void RemoveReader(IReader* pReader);
    bool HasReaders() const { return !m_readers.isEmpty(); }

    CEntry* FindEntry(const QString& strId) const { return m_mapEntries.value(strId); }
    CAttachment* FindAttachment(const QString& strId) const { return m_mapAttachments.value(strId); }

    std::unique_ptr<CDbConnection> m_pConnection;
    QString m_strPathName;
    CFolder* m_pRootFolder = nullptr; // not owning
    CIdHash<CEntry> m_mapEntries; // owning
    CIdHash<CAttachment> m_mapAttachments; // owning

private:
    struct CContents;
    // Exchanges the model with the given contents, which then hold the old model.
    void SwapContents(CContents& contents);
    void DeleteContents();
    void StopReaders();

    QList<IReader*> m_readers;
    // Objects whose id a later row took over; they stay alive until the next reload so that nothing
    // pointing at them dangles.
    QList<CEntry*> m_replacedEntries;
    QList<CAttachment*> m_replacedAttachments;
    // The memory of the entries, attachments and their texts.
    std::unique_ptr<CModelStore> m_pStore;
};
