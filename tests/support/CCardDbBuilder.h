#pragma once

#include "tools/jetwriter/CJetWriter.h"

#include <QString>
#include <QVariant>

#include <optional>

// Builds card databases for tests: the four tables of a card database with the usual column types,
// rows given as plain values (an invalid QVariant is NULL), and switches to leave tables out, change a
// column or damage the result.
class CCardDbBuilder
{
public:
    struct CEntryRow
    {
        QVariant id;
        QVariant folderId; // invalid = NULL (a root)
        QVariant position = 0;
        QVariant title;
        QVariant type = QStringLiteral("C");
        QVariant changedAt; // QDateTime (UTC) or double
        QVariant changedBy;
    };
    struct CAttachmentRow
    {
        QVariant id;
        QVariant entryId;
        QVariant position = 1;
        QVariant pathName;
        QVariant changedAt;
        QVariant changedBy;
    };
    struct CCardRow
    {
        QVariant cardId;
        QVariant richText; // QByteArray
        QVariant plainText; // QString
    };

    CCardDbBuilder& Entry(const CEntryRow& row);
    // Shorthand: a folder or card with a position.
    CCardDbBuilder& Folder(const QString& strId, const QVariant& folderId, const QString& strTitle, int nPosition = 0);
    CCardDbBuilder& Card(const QString& strId, const QVariant& folderId, const QString& strTitle, int nPosition = 0);
    CCardDbBuilder& Attachment(const CAttachmentRow& row);
    CCardDbBuilder& CardText(const QString& strCardId, const QVariant& richText, const QVariant& plainText = {});
    CCardDbBuilder& Property(const QString& strField, const QVariant& value);

    CCardDbBuilder& WithoutProperties()
    {
        m_bProperties = false;
        return *this;
    }
    CCardDbBuilder& Password(const QString& strPassword)
    {
        m_options.strPassword = strPassword;
        return *this;
    }
    // Stores "Position" of Entries as text instead of a long integer.
    CCardDbBuilder& PositionAsText()
    {
        m_bPositionAsText = true;
        return *this;
    }
    // Leaves one column out of a table.
    CCardDbBuilder& DropColumn(const QString& strTable, const QString& strColumn)
    {
        m_dropTable = strTable;
        m_dropColumn = strColumn;
        return *this;
    }

    QByteArray Build(CJetFileLayout* pLayout = nullptr) const;
    // Writes the database; QFAIL-style errors are left to the caller (empty result on failure).
    bool Write(const QString& strPath, CJetFileLayout* pLayout = nullptr) const;

private:
    QList<CJetRow> m_entries;
    QList<CJetRow> m_attachments;
    QList<CJetRow> m_cards;
    QList<CJetRow> m_properties;
    bool m_bProperties = true;
    bool m_bPositionAsText = false;
    QString m_dropTable;
    QString m_dropColumn;
    CJetWriterOptions m_options;
};
