/*
 * Collects rows for the Entries, Attachments, Cards and optional Properties tables through chained
 * calls, and Build() turns them into a Jet file image. Each row-adding call appends a CJetRow
 * whose values follow the column order Build() declares, so the two must change together. Build()
 * applies the position-as-text and drop-column switches, then hands the tables and options to
 * CJetWriter. Write() saves that image to disk.
 */
#include "tests/support/CCardDbBuilder.h"

#include <QFile>

using namespace Qt::StringLiterals;

CCardDbBuilder& CCardDbBuilder::Entry(const CEntryRow& row)
{
    // Positions given as numbers go into a text column as their digits.
    const QVariant position = m_bPositionAsText && row.position.typeId() == QMetaType::Int
        ? QVariant(QString::number(row.position.toInt()))
        : row.position;
    // The order must match the Entries columns declared in Build(): UId, FolderId, Position,
    // Title, Type, ChangedAt, ChangedBy. A value in the wrong slot lands in the wrong column.
    m_entries.append({row.id, row.folderId, position, row.title, row.type, row.changedAt, row.changedBy});
    return *this;
}

CCardDbBuilder& CCardDbBuilder::Folder(const QString& strId, const QVariant& folderId, const QString& strTitle,
                                       int nPosition)
{
    // A folder row gets type "F", an invalid (NULL) ChangedAt and ChangedBy "test"; Card() below
    // differs only in type "C".
    return Entry({strId, folderId, nPosition, strTitle, u"F"_s, {}, u"test"_s});
}

CCardDbBuilder& CCardDbBuilder::Card(const QString& strId, const QVariant& folderId, const QString& strTitle,
                                     int nPosition)
{
    return Entry({strId, folderId, nPosition, strTitle, u"C"_s, {}, u"test"_s});
}

CCardDbBuilder& CCardDbBuilder::Attachment(const CAttachmentRow& row)
{
    // Matches the Attachments column order in Build(): UId, EntryId, Position, PathName,
    // ChangedAt, ChangedBy.
    m_attachments.append({row.id, row.entryId, row.position, row.pathName, row.changedAt, row.changedBy});
    return *this;
}

CCardDbBuilder& CCardDbBuilder::CardText(const QString& strCardId, const QVariant& richText, const QVariant& plainText)
{
    // The three values fill CardId, RichText (OLE) and PlainText (Memo); the default plain text is
    // an invalid QVariant, so NULL.
    m_cards.append({strCardId, richText, plainText});
    return *this;
}

CCardDbBuilder& CCardDbBuilder::Property(const QString& strField, const QVariant& value)
{
    // Rows are kept even after WithoutProperties(); Build() then simply leaves the table out.
    m_properties.append({strField, value});
    return *this;
}

QByteArray CCardDbBuilder::Build(CJetFileLayout* pLayout) const
{
    // The writer gets twice the character count as size, two bytes per character: text("UId", 50)
    // declares 100.
    auto text = [](const QString& strName, int nChars) {
        return CJetColumnDef {strName, EJetType::Text, nChars * 2};
    };
    auto column = [](const QString& strName, EJetType type) {
        return CJetColumnDef {strName, type};
    };

    QList<CJetTableDef> tables;
    tables.append(
        {u"Entries"_s,
         {text(u"UId"_s, 50), text(u"FolderId"_s, 50),
          m_bPositionAsText ? text(u"Position"_s, 20) : column(u"Position"_s, EJetType::Long), text(u"Title"_s, 255),
          text(u"Type"_s, 10), column(u"ChangedAt"_s, EJetType::DateTime), text(u"ChangedBy"_s, 50)},
         m_entries,
         {},
         {}});
    tables.append({u"Attachments"_s,
                   {text(u"UId"_s, 50), text(u"EntryId"_s, 50), column(u"Position"_s, EJetType::Long),
                    text(u"PathName"_s, 255), column(u"ChangedAt"_s, EJetType::DateTime), text(u"ChangedBy"_s, 50)},
                   m_attachments,
                   {},
                   {}});
    tables.append(
        {u"Cards"_s,
         {text(u"CardId"_s, 50), column(u"RichText"_s, EJetType::OLE), column(u"PlainText"_s, EJetType::Memo)},
         m_cards,
         {},
         {}});
    // Without Properties the image has three tables, and rows added with Property() are not
    // written.
    if (m_bProperties)
        tables.append({u"Properties"_s, {text(u"Field"_s, 50), text(u"Value"_s, 255)}, m_properties, {}, {}});

    // Only the first column of that name in the named table is removed, and the same index is
    // removed from every row so values stay aligned with the remaining columns. An unknown table
    // or column changes nothing.
    if (!m_dropTable.isEmpty()) {
        for (CJetTableDef& table : tables) {
            if (table.strName != m_dropTable)
                continue;
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                if (table.columns[c].strName != m_dropColumn)
                    continue;
                table.columns.remove(c);
                for (CJetRow& row : table.rows)
                    row.remove(c);
                break;
            }
        }
    }

    CJetWriter writer;
    writer.SetOptions(m_options);
    for (const CJetTableDef& table : tables)
        writer.AddTable(table);
    QString strError;
    const QByteArray image = writer.Build(pLayout, &strError);
    // An empty image means the writer failed; the reason is only logged, so callers see just the
    // empty result.
    if (image.isEmpty())
        qWarning("CCardDbBuilder: %s", qPrintable(strError));
    return image;
}

bool CCardDbBuilder::Write(const QString& strPath, CJetFileLayout* pLayout) const
{
    const QByteArray image = Build(pLayout);
    if (image.isEmpty())
        return false;
    QFile file(strPath);
    // True only if the file opens and every byte is written; a short write returns false and
    // leaves the partial file.
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}
