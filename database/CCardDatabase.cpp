/*
 * Holds the in-memory model of a card database: the folder tree, every entry and every attachment,
 * each indexed by id, read in one pass over the Entries and Attachments tables. Open checks the
 * file, connects (asking for a password as often as needed), refuses schema versions above 4, then
 * loads. Reload loads again over the same connection. Each load builds a complete model in a
 * CContents and swaps it in only after all rows were read and the registered readers were stopped,
 * so a failed load leaves the current model and its readers alone.
 */
#include "database/CCardDatabase.h"

#include "database/CAttachment.h"
#include "database/CCard.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/CDbStatement.h"
#include "database/CFolder.h"
#include "database/CMessageBox.h"
#include "database/CModelStore.h"
#include "database/CPasswordPrompt.h"
#include "database/CWaitCursor.h"
#include "database/DatabaseErrorReport.h"
#include "database/jet/CDbError.h"
#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A Date column gives its number directly. Any other non-null value counts only if it converts to
// a date; anything else gives a default COleDateTime.
COleDateTime ReadDate(const CDbVariant& value)
{
    double dDate = 0;
    if (value.Type() == CDbVariant::EType::Date)
        return COleDateTime::Valid(value.DoubleValue());
    if (!value.IsNull() && value.ToDate(dDate))
        return COleDateTime::Valid(dDate);
    return {};
}

QString TextOrEmpty(const CDbVariant& value)
{
    QString str;
    value.ToText(str);
    return str;
}

// Reads up to four dot-separated integers as "%d.%d.%d.%d" would; missing numbers are 0.
int SchemaMajorVersion(const QString& strVersion)
{
    qsizetype i = 0;
    while (i < strVersion.size() && strVersion[i].isSpace())
        ++i;
    bool bNegative = false;
    if (i < strVersion.size() && (strVersion[i] == u'-' || strVersion[i] == u'+'))
        bNegative = strVersion[i++] == u'-';
    qint64 nValue = 0;
    bool bDigits = false;
    while (i < strVersion.size() && strVersion[i].isDigit() && strVersion[i].unicode() < 0x80) {
        nValue = std::min<qint64>(nValue * 10 + (strVersion[i].unicode() - u'0'), 0x7FFFFFFF);
        bDigits = true;
        ++i;
    }
    if (!bDigits)
        return 0;
    return int(bNegative ? -nValue : nValue);
}

} // namespace

// A model read beside the current one. Whatever it holds when it goes is destroyed: the old model after
// a load swapped it out, the half-read new one after a load failed. The objects live in the store, which
// frees their memory in blocks afterwards.
struct CCardDatabase::CContents
{
    // Taken from a row whose FolderId is null; it is null when no such row was a folder.
    CFolder* pRootFolder = nullptr;
    CIdHash<CEntry> mapEntries;
    CIdHash<CAttachment> mapAttachments;
    // Entries pushed out of mapEntries by a later row with the same id, kept only so the
    // destructor can run theirs.
    QList<CEntry*> replacedEntries;
    QList<CAttachment*> replacedAttachments;
    // Members are destroyed after the destructor body, so this memory goes only after every object
    // in it has been destroyed.
    std::unique_ptr<CModelStore> pStore;

    // The destructors are called by hand because the objects live in the store's memory, which is
    // released with pStore, not here.
    ~CContents()
    {
        for (CEntry* pEntry : mapEntries)
            pEntry->~CEntry();
        for (CAttachment* pAttachment : mapAttachments)
            pAttachment->~CAttachment();
        for (CEntry* pEntry : std::as_const(replacedEntries))
            pEntry->~CEntry();
        for (CAttachment* pAttachment : std::as_const(replacedAttachments))
            pAttachment->~CAttachment();
    }
};

CCardDatabase::CCardDatabase()
{
    m_mapEntries.reserve(17);
    m_mapAttachments.reserve(17);
}

CCardDatabase::~CCardDatabase()
{
    StopReaders();
    DeleteContents();
}

void CCardDatabase::AddReader(IReader* pReader)
{
    // A reader registered twice is kept once, so StopReaders stops it once.
    if (!m_readers.contains(pReader))
        m_readers.append(pReader);
}

void CCardDatabase::RemoveReader(IReader* pReader)
{
    m_readers.removeOne(pReader);
}

void CCardDatabase::StopReaders()
{
    // A reader may add or remove readers while it stops; every one met is stopped once.
    while (!m_readers.isEmpty())
        m_readers.takeFirst()->StopReading();
}

void CCardDatabase::SwapContents(CContents& contents)
{
    // All parts are swapped together, so the database and the CContents each hold one whole model,
    // the store with the objects it holds.
    std::swap(m_pRootFolder, contents.pRootFolder);
    m_mapEntries.swap(contents.mapEntries);
    m_mapAttachments.swap(contents.mapAttachments);
    m_replacedEntries.swap(contents.replacedEntries);
    m_replacedAttachments.swap(contents.replacedAttachments);
    m_pStore.swap(contents.pStore);
}

void CCardDatabase::DeleteContents()
{
    CContents empty;
    // The old model ends up in empty and is destroyed when empty leaves scope.
    SwapContents(empty);
}

bool CCardDatabase::IsOpen() const
{
    return m_pConnection && m_pConnection->IsOpen();
}

bool CCardDatabase::Open(const QString& strPath)
{
    CWaitCursor wait;
    // A missing file is reported with its display path and never reaches the connection.
    if (!NativePath::Exists(strPath)) {
        CMessageBox::Show(CStringTable::LoadString(113).arg(NativePath::ForDisplay(strPath)),
                          CMessageBox::EIcon::Exclamation);
        return false;
    }

    if (!Connect(strPath))
        return false;

    QString strVersion;
    // A database without a Version property is loaded unchecked. One above 4 is refused before
    // loading, version 5 with a message of its own and higher ones with another.
    if (GetProperty(u"Version"_s, strVersion)) {
        const int nMajor = SchemaMajorVersion(strVersion);
        if (nMajor > 4) {
            CMessageBox::Show(CStringTable::LoadString(nMajor == 5 ? 151 : 150), CMessageBox::EIcon::Exclamation);
            return false;
        }
    }
    return Load();
}

bool CCardDatabase::Connect(const QString& strPath)
{
    auto pConnection = std::make_unique<CDbConnection>();
    QString strPassword;
    // Starts with no password (an empty one is passed as none) and tries again after each password
    // entered. The loop ends when the connection opens, the prompt is cancelled or another error
    // occurs.
    for (;;) {
        try {
            pConnection->Open(strPath, strPassword.isEmpty() ? std::nullopt : std::optional<QString>(strPassword));
            break;
        } catch (const CDbError& error) {
            if (error.Code() == DbCode::AuthenticationFailed) {
                // The normal arrow shows while the prompt waits, despite the caller's wait cursor.
                CWaitCursor::CSuspend arrow;
                if (!CPasswordPrompt::AskPassword(NativePath::ForDisplay(QFileInfo(strPath).fileName()), strPassword))
                    return false;
                continue;
            }
            if (error.Code() == DbCode::ProviderNotFound) {
                CMessageBox::Show(CStringTable::LoadString(110), CMessageBox::EIcon::Stop);
                return false;
            }
            ReportDatabaseError(error, u"#0001"_s);
            return false;
        } catch (const std::exception&) {
            ReportUnknownError(u"#0002"_s);
            return false;
        }
    }
    // Reached only on success; a failed attempt leaves the earlier connection and path as they
    // were.
    m_pConnection = std::move(pConnection);
    m_strPathName = strPath;
    return true;
}

bool CCardDatabase::Close()
{
    StopReaders();
    try {
        if (m_pConnection && m_pConnection->IsOpen())
            m_pConnection->Close();
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0003"_s);
    } catch (const std::exception&) {
        ReportUnknownError(u"#0004"_s);
    }
    // The connection is dropped and the model deleted even when closing reported an error, so
    // Close always returns true.
    m_pConnection.reset();
    DeleteContents();
    m_strPathName.clear();
    return true;
}

bool CCardDatabase::Reload()
{
    // Without a root folder there is nothing to reload: before any successful load, after Close,
    // or when the last load found no folder row with a null FolderId.
    if (!m_pRootFolder)
        return false;
    return Load();
}

bool CCardDatabase::Load()
{
    try {
        if (!m_pConnection)
            throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
        // Values repeat: the folder and entry ids of links, the names of the editors. Sharing one copy of
        // each keeps the model small.
        CContents fresh;
        fresh.pStore = std::make_unique<CModelStore>();
        CModelStore& store = *fresh.pStore;
        // The folder ids as read, until they are linked; most then share the folder's own id. Being a store
        // of their own, they go in a few blocks rather than leave holes all over the heap.
        CModelStore scratch;
        CDbRecordset rs;
        rs.Open(u"Entries"_s, *m_pConnection, CDbRecordset::ECursorType::ForwardOnly,
                CDbRecordset::ECommandType::Table);
        fresh.mapEntries.reserve(rs.RowCountHint());
        // The entries in the order they were read, and the folders among them: walking these lists
        // afterwards is much faster than walking the hash table.
        QList<CEntry*> loaded;
        QList<CFolder*> folders;
        loaded.reserve(rs.RowCountHint());
        {
            CDbField fieldId = rs.Field(u"UId"_s);
            CDbField fieldFolderId = rs.Field(u"FolderId"_s);
            CDbField fieldPosition = rs.Field(u"Position"_s);
            CDbField fieldTitle = rs.Field(u"Title"_s);
            CDbField fieldType = rs.Field(u"Type"_s);
            CDbField fieldChangedAt = rs.Field(u"ChangedAt"_s);
            CDbField fieldChangedBy = rs.Field(u"ChangedBy"_s);
            while (!rs.IsEOF()) {
                const CDbVariant folderId = fieldFolderId.Value();
                // Anything thrown in this loop abandons fresh through the handlers below and keeps
                // the current model.
                const QString strId = fieldId.Value().ToTextOrThrow();
                const QString strTitle = fieldTitle.Value().ToTextOrThrow();
                const QString strType = fieldType.Value().ToTextOrThrow();
                const COleDateTime dtChangedAt = ReadDate(fieldChangedAt.Value());
                // The folder id stays in the scratch store until the linking below decides which
                // text it should share.
                const QString strFolderId = scratch.Text(TextOrEmpty(folderId));
                const QString* pChangedBy = store.Name(TextOrEmpty(fieldChangedBy.Value()));
                // The type is one character: "C" or "c" makes a card, "F" or "f" a folder. Any
                // other value, or a type of another length such as "CF", makes a plain entry.
                const char16_t chType = strType.size() == 1 ? strType[0].unicode() : u'\0';
                CEntry* pEntry = nullptr;
                CFolder* pFolder = nullptr;
                if (chType == u'C' || chType == u'c') {
                    pEntry = store.Make<CCard>(this, store.Text(strId), strFolderId, fieldPosition.Value(),
                                               store.Text(strTitle), dtChangedAt, pChangedBy);
                } else if (chType == u'F' || chType == u'f') {
                    pEntry = pFolder = store.Make<CFolder>(this, store.Text(strId), strFolderId, fieldPosition.Value(),
                                                           store.Text(strTitle), dtChangedAt, pChangedBy);
                    folders.append(pFolder);
                } else {
                    pEntry = store.Make<CEntry>(this, store.Text(strId), strFolderId, fieldPosition.Value(),
                                                store.Text(strTitle), dtChangedAt, pChangedBy);
                }
                loaded.append(pEntry);
                // For a duplicate id, the later row takes the slot and the earlier entry is kept
                // for destruction only.
                if (CEntry* pOld = fresh.mapEntries.insert(pEntry))
                    fresh.replacedEntries.append(pOld);
                // The last row with a null FolderId wins. If that row is no folder, pFolder is
                // null and the root becomes null again.
                if (folderId.IsNull())
                    fresh.pRootFolder = pFolder;
                rs.MoveNext();
            }
        }
        rs.Close();

        // Entries whose id a later row took over have no place in the tree.
        const QSet<const CEntry*> replaced(fresh.replacedEntries.cbegin(), fresh.replacedEntries.cend());
        if (!replaced.isEmpty()) {
            auto isReplaced = [&replaced](const CEntry* p) {
                return replaced.contains(p);
            };
            // They leave both lists so they neither join a folder nor get finished below.
            loaded.removeIf(isReplaced);
            folders.removeIf(isReplaced);
        }
        for (CEntry* pEntry : std::as_const(loaded)) {
            // Entries with an empty folder id belong to no folder.
            if (pEntry->m_strFolderId.isEmpty())
                continue;
            // Only a folder adopts children. A parent id that names a card, a plain entry or
            // nothing leaves the entry outside the tree.
            if (auto* pFolder = dynamic_cast<CFolder*>(fresh.mapEntries.value(pEntry->m_strFolderId))) {
                pEntry->m_strFolderId = pFolder->m_strId; // share the text
                pFolder->m_mapChildren.Insert(pEntry);
            } else {
                // The text moves from the scratch store, which ends with this function, into the
                // model's store.
                pEntry->m_strFolderId = store.Text(pEntry->m_strFolderId);
            }
        }

        rs.Open(u"Attachments"_s, *m_pConnection, CDbRecordset::ECursorType::ForwardOnly,
                CDbRecordset::ECommandType::Table);
        {
            CDbField fieldId = rs.Field(u"UId"_s);
            CDbField fieldEntryId = rs.Field(u"EntryId"_s);
            CDbField fieldPosition = rs.Field(u"Position"_s);
            CDbField fieldPathName = rs.Field(u"PathName"_s);
            CDbField fieldChangedAt = rs.Field(u"ChangedAt"_s);
            CDbField fieldChangedBy = rs.Field(u"ChangedBy"_s);
            while (!rs.IsEOF()) {
                QString strId = fieldId.Value().ToTextOrThrow();
                QString strEntryId = fieldEntryId.Value().ToTextOrThrow();
                QString strPathName = fieldPathName.Value().ToTextOrThrow();
                qint32 nPosition = 0;
                // A position that doesn't convert stays 0.
                fieldPosition.Value().ToInt32(nPosition);
                CEntry* pEntry = fresh.mapEntries.value(strEntryId);
                // A known entry lends its own id text; attachments of unknown entries get an
                // interned copy.
                strEntryId = pEntry ? pEntry->m_strId : store.Text(strEntryId);
                auto* pAttachment = store.Make<CAttachment>(this, store.Text(strId), strEntryId, nPosition,
                                                            store.Text(strPathName), ReadDate(fieldChangedAt.Value()),
                                                            store.Name(TextOrEmpty(fieldChangedBy.Value())));
                // Duplicate attachment ids follow the same rule as entries: the later row is kept.
                if (CAttachment* pOld = fresh.mapAttachments.insert(pAttachment))
                    fresh.replacedAttachments.append(pOld);
                // An attachment whose entry is missing stays in mapAttachments but belongs to no
                // entry's list.
                if (pEntry)
                    pEntry->m_mapAttachments.Insert(pAttachment);
                rs.MoveNext();
            }
        }
        rs.Close();
        // Finish runs once per list, after every row is in, and only on the entries and folders
        // that survived.
        for (CEntry* pEntry : std::as_const(loaded))
            pEntry->m_mapAttachments.Finish();
        for (CFolder* pFolder : std::as_const(folders))
            pFolder->m_mapChildren.Finish();
        // The old model goes with fresh: whoever reads it elsewhere stops first. A reload that failed
        // has left them alone.
        StopReaders();
        // After the swap, fresh holds the old model, which is destroyed when fresh leaves scope.
        SwapContents(fresh);
        return true;
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0140"_s);
    } catch (const std::exception&) {
        ReportUnknownError(u"#0069"_s);
    }
    return false;
}

bool CCardDatabase::GetProperty(const QString& strName, QString& strOut)
{
    try {
        if (!m_pConnection)
            throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
        CDbRecordset rs;
        rs.Open(u"SELECT [Value] FROM [Properties] WHERE [Field]="_s + CDbStatement::Quote(strName), *m_pConnection,
                CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Text);
        // A missing row returns false with strOut untouched; a null value gives an empty string
        // and true.
        if (rs.IsEOF())
            return false;
        const CDbVariant value = rs.Field(u"Value"_s).Value();
        strOut = value.IsNull() ? QString() : value.ToTextOrThrow();
        rs.Close();
        return true;
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0005"_s);
    } catch (const std::exception&) {
        ReportUnknownError(u"#0006"_s);
    }
    return false;
}

bool CCardDatabase::GetBaseDir(QString& strOut, bool bRaw)
{
    QString strBaseDir;
    if (!GetProperty(u"BaseDir"_s, strBaseDir))
        return false;
    // With bRaw false, an empty BaseDir means the folder of the database file: "/data/x.zdb" gives
    // "/data". A missing property still returns false.
    if (!bRaw && strBaseDir.isEmpty())
        strBaseDir = QFileInfo(m_strPathName).path();
    strOut = strBaseDir;
    return true;
}
